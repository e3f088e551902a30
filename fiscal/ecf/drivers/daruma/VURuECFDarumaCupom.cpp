// The Daruma sale coupon: opening, items by family and firmware version,
// discounts, subtotal, payments, closing, cancellations and the readings that
// follow the coupon. Amounts go out as whole hundredths rounded half to even.

#include "VURuECF.h"
#include "VURuECFDaruma.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace daruma;

namespace {

const char kFF = '\xFF';
const std::string kCampoDesconto = "Desconto/acréscimo";

// The text cut to N bytes with its trailing blanks removed.
std::string Corta(const std::string& Texto, std::size_t N) { return TrimRight(Texto.substr(0, N)); }
std::string Preenche(const std::string& Texto, int N) { return CompletarDireitaAnsi(Texto, N); }

// The quantity of the older families: the pinned pt-BR text of the number,
// fitted to Largura digits, its decimal separator replaced by Separador.
std::string QuantidadeTexto(double Qtd, int Largura, const std::string& Separador) {
  std::string t = FloatToStr(Qtd, FormatoECF());
  const auto virgula = t.find(',');
  if (static_cast<int>(t.size()) > Largura && virgula != std::string::npos) {
    const int casas = std::max(0, Largura - static_cast<int>(virgula + 1));
    t = FloatToStr(ArredondarMeioPar(Qtd, -casas), FormatoECF());
  }
  const auto k = t.find(',');
  if (k != std::string::npos) t.replace(k, 1, Separador);
  if (static_cast<int>(t.size()) < Largura) t = std::string(static_cast<std::size_t>(Largura) - t.size(), '0') + t;
  return t.substr(0, static_cast<std::size_t>(Largura));
}

}  // namespace

std::string TVURuECFDaruma::CamposConsumidor() {
  const TVURuECFConsumidor& c = Consumidor();
  return c.GetDocumento().substr(0, 20) + kFF + c.GetNome().substr(0, 30) + kFF + c.GetEndereco().substr(0, 79) + kFF;
}

bool TVURuECFDaruma::UsaPreVenda() const { return ModoPreVenda && fsModeloDaruma > fs700M; }

void TVURuECFDaruma::Resposta(const std::string& Nome, const std::string& Valor) {
  RespostasComando().AddField(Nome, Valor);
}

void TVURuECFDaruma::AbreCupom() {
  fsSubTotal = 0;
  fsNumCupom.clear();
  fsNumCCF.clear();
  fsNumUltimoItem = 0;
  fpUltimaMsgPoucoPapel = 0;
  RespostasComando().Clear();
  AguardaImpressao = true;
  if (fpMFD) {
    const AnsiString r = EnviaComando("\x1C" "F\xC8" + CamposConsumidor());
    Consumidor().SetEnviado(true);
    fsNumCupom = Trim(TextoEm(r, 10, 6));
    fsNumCCF = Trim(TextoEm(r, 16, 6));
    Resposta("COO", fsNumCupom);
    Resposta("CCF", fsNumCCF);
    if (UsaPreVenda()) EnviaComando("\x1C" "C\xE2" "1");
  } else {
    EnviaComando("\x1B\xC8", 8);
  }
  LimpaEstadoPagamento();
}

void TVURuECFDaruma::LegendaInmetroProximoItem() {
  if (fpMFD) EnviaComando("\x1C" "C\xD7" "1");
}

void TVURuECFDaruma::VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF,
                               double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                               const std::string& Unidade, const std::string& TipoDescontoAcrescimo,
                               const std::string& DescontoAcrescimo, int) {
  if (Qtd > 99999) throw EVURuECFCMDInvalido(TextoNativo("Quantidade deve ser inferior a 99999."));
  RespostasComando().Clear();
  const bool desconto = DescontoAcrescimo == "D";
  const bool percentual = TipoDescontoAcrescimo == "%";
  if (fpMFD) {
    const std::string descricao = Corta(Descricao, 233) + kFF;
    const std::string tamanho = DescricaoGrande ? "00" : "18";
    const std::string qtd = CampoNumerico("Quantidade", Qtd, fpDecimaisQtd, 7),
                      preco = CampoNumerico("Preço unitário", ValorUnitario, fpDecimaisPreco, 8);
    const std::string campos = AliquotaECF + qtd + preco + std::string(12, '0') + tamanho + Preenche(Codigo, 14) +
                               Preenche(Unidade, 3);
    AnsiString r;
    if (fsModeloDaruma > fs700L || (fsModeloDaruma == fs700L && StrToIntDef(fsNumVersao, 0) > 10000)) {
      r = EnviaComando("\x1C" "F\xCF" + campos + (ArredondaItemMFD ? "A" : "T") + descricao);
    } else {
      if (ArredondaItemMFD) {
        try {
          EnviaComando("\x1C" "C\xDB" "A");
        } catch (const EVURuECFErro&) {
          // An older firmware without the rounding switch truncates: the item still goes.
          ArredondaItemMFD = false;
        }
      }
      r = EnviaComando("\x1C" "F\xC9" + campos + descricao);
    }
    Resposta("NumeroItem", TextoEm(r, 10, 3));
    Resposta("ValorLiquido", TextoEm(r, 14, 11));
    fsNumUltimoItem = InteiroEm(r, 10, 3);
    if (ValorDescontoAcrescimo > 0)
      DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo, fsNumUltimoItem);
  } else if (FS2000()) {
    ArredondaItemMFD = false;
    std::string campoDesconto(10, '0');
    if (ValorDescontoAcrescimo > 0) {
      if (!percentual) campoDesconto = (desconto ? "1" : "3") + CampoCentesimos(kCampoDesconto, ValorDescontoAcrescimo, 9);
      else campoDesconto = (desconto ? "0" : "2") + std::string("00000") + CampoCentesimos(kCampoDesconto, ValorDescontoAcrescimo, 4);
    }
    EnviaComando("\x1B\xCA" + AliquotaECF + Preenche(Codigo, 18) + campoDesconto +
                 CampoNumerico("Preço unitário", ValorUnitario, 3, 10) + CampoNumerico("Quantidade", Qtd, 3, 8) + Preenche(Unidade, 2) + Corta(Descricao, 200) + kFF);
  } else {
    ArredondaItemMFD = false;
    const double percentualDesconto =
        percentual ? ValorDescontoAcrescimo
                   : (ValorUnitario * Qtd == 0 ? 0 : ValorDescontoAcrescimo / (ValorUnitario * Qtd) * 100);
    const std::string campoDesconto = (desconto ? "0" : "1") + CampoCentesimos(kCampoDesconto, percentualDesconto, 4);
    const int versao = StrToInt(fsNumVersao);
    const bool fracionada = ArredondarPara(Qtd, 0) != Qtd;
    std::string codigo = Preenche(Codigo, 13), descricao, preco, qtd;
    char comando = 0;
    if (versao < 345) {
      // These firmwares take the quantity without a separator: 1.5 would be 15 units.
      if (fracionada)
        throw EVURuECFCMDInvalido(
            TextoNativo("Quantidade fracionária não é aceita pela impressora " + fpModeloStr + " versão " + fsNumVersao));
      descricao = Preenche(Descricao, 30);
      preco = CampoCentesimos("Preço unitário", ValorUnitario, 9);
      codigo += "000";
      comando = '\xD7';
      qtd = QuantidadeTexto(Qtd, 5, "");
    } else if (ArredondarPara(Qtd, -2) != Qtd) {
      descricao = Corta(Descricao, 174) + kFF;
      preco = CampoNumerico("Preço unitário", ValorUnitario, 3, 10);
      comando = '\xDF';
      qtd = CampoNumerico("Quantidade", ArredondarPara(Qtd, -3), 3, 8);
    } else {
      descricao = Corta(Descricao, 174) + kFF;
      preco = CampoNumerico("Preço unitário", ValorUnitario, 3, 9);
      codigo += "000";
      comando = '\xE1';
      qtd = QuantidadeTexto(Qtd, 6, ",");
    }
    EnviaComando(std::string("\x1B") + comando + AliquotaECF + codigo + campoDesconto + preco + qtd +
                 Preenche(Unidade, 2) + descricao);
  }
  LimpaEstadoPagamento();
}

void TVURuECFDaruma::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                                   const std::string& TipoDescontoAcrescimo, int NumItem) {
  if (!fpMFD) {
    TVURuECFClass::DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo, NumItem);
    return;
  }
  const bool desconto = DescontoAcrescimo == "D";
  const std::string campo = TipoDescontoAcrescimo != "%"
                                ? (desconto ? "1" : "3") + CampoCentesimos(kCampoDesconto, ValorDescontoAcrescimo, 11)
                                : (desconto ? "0" : "2") + CampoCentesimos(kCampoDesconto, ValorDescontoAcrescimo, 4) +
                                      std::string(7, '0');
  EnviaComando("\x1C" "F\xCA" + CampoInteiro("Item", NumItem, 3) + campo);
}

void TVURuECFDaruma::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString&) {
  RespostasComando().Clear();
  const std::string campo = (DescontoAcrescimo <= 0 ? "1" : "3") + CampoCentesimos(kCampoDesconto, std::abs(DescontoAcrescimo), 12);
  if (fpMFD) {
    const AnsiString r = EnviaComando("\x1C" "F\xCE" + campo, 5);
    Resposta("SubTotal", TextoEm(r, 10, 12));
    fsSubTotal = DinheiroEm(r, 10, 12);
  } else {
    EnviaComando((FS2000() ? "\x1B\xCE" : "\x1B\xF1") + campo, 5);
  }
  fsEmPagamento = true;
  fsTotalAPagar = GetSubtotal();
  fsRet244.clear();
}

void TVURuECFDaruma::CancelaDescontoAcrescimoSubTotal(char TipoAcrescimoDesconto) {
  if (!fpMFD) {
    TVURuECFClass::CancelaDescontoAcrescimoSubTotal(TipoAcrescimoDesconto);
    return;
  }
  const char c = TipoAcrescimoDesconto == 'D' ? '0' : TipoAcrescimoDesconto == 'A' ? '1' : TipoAcrescimoDesconto;
  EnviaComando("\x1C" "F\xD0" + std::string(1, c));
}

void TVURuECFDaruma::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                     bool, int) {
  RespostasComando().Clear();
  const std::string valor = CampoCentesimos("Valor do pagamento", Valor, 12);
  if (fpMFD) {
    const AnsiString r = EnviaComando("\x1C" "F\xD1" + CodFormaPagto + valor + Observacao.substr(0, 84) + kFF, 2);
    const std::string saldo = TextoEm(r, 10, 13);
    const std::string digitos = TextoEm(r, 11, 12);
    const double absoluto = Dinheiro(digitos);
    const bool positivo = saldo.rfind('+', 0) == 0;
    fsTotalAPagar = positivo ? absoluto : -absoluto;
    Resposta("Saldo", positivo ? digitos : FloatToStr(-static_cast<double>(StrToInt64Def(Trim(digitos), 0))));
  } else {
    EnviaComando((FS2000() ? "\x1B\xCF" : "\x1B\xF2") + IndiceFormaPagamento(CodFormaPagto) + valor +
                     Observacao.substr(0, 48) + kFF,
                 2);
    fsTotalAPagar = ArredondarPara(fsTotalAPagar - Valor, -2);
  }
  fsEmPagamento = true;
  fsRet244.clear();
}

void TVURuECFDaruma::EstornaPagamento(const std::string& CodFormaPagtoEstornar, const std::string& CodFormaPagtoEfetivar,
                                      double Valor, const AnsiString& Observacao) {
  if (!fpMFD) {
    // The older families have no reversal: saying nothing would let the caller think it was made.
    TVURuECFClass::EstornaPagamento(CodFormaPagtoEstornar, CodFormaPagtoEfetivar, Valor, Observacao);
    return;
  }
  EnviaComando("\x1C" "F\xE4" + CodFormaPagtoEstornar + CodFormaPagtoEfetivar + CampoCentesimos("Valor do estorno", Valor, 12) +
               Observacao.substr(0, 619) + kFF);
}

void TVURuECFDaruma::FechaCupom(const AnsiString& Observacao, int IndiceBMP) {
  RespostasComando().Clear();
  TVURuECFConsumidor& consumidor = Consumidor();
  if (!consumidor.GetEnviado()) {
    try {
      AguardaImpressao = true;
      if (fpMFD && fsNumVersao != "010400")
        EnviaComando("\x1C" "F\xF0" + CamposConsumidor());
      else if (!FS2000())
        EnviaComando("\x1B\xC9" + Preenche(consumidor.GetNome(), 84) + Preenche(consumidor.GetEndereco(), 84) +
                     Preenche(consumidor.GetDocumento(), 84));
      else
        EnviaComando("\x1B\xD0" + Preenche(Preenche(consumidor.GetDocumento(), 27) + Preenche(consumidor.GetNome(), 42) +
                                               Preenche(consumidor.GetEndereco(), 42),
                                           153));
      consumidor.SetEnviado(true);
    } catch (const EVURuECFErro&) {
      // The coupon closes without the consumer rather than stay open.
    }
  }
  std::string texto = Observacao;
  TrocarTodasOcorrencias(texto, "\n", "\r\n");
  texto += kFF;
  AguardaImpressao = true;
  if (fpMFD) {
    int indice = IndiceBMP;
    ValidaIndiceBitmap(indice, Observacao);
    if (indice > 0) texto = "\x1B" "B" + std::to_string(indice) + texto;
    const AnsiString r = EnviaComando("\x1C" "F\xD2" "0" + texto, 5);
    Resposta("COO", TextoEm(r, 10, 6));
    Resposta("TotalLiquido", TextoEm(r, 16, 12));
    fsSubTotal = DinheiroEm(r, 16, 12);
  } else {
    EnviaComando((FS2000() ? "\x1B\xD1" : "\x1B\xF3") + texto, 10);
  }
  LimpaEstadoPagamento();
}

void TVURuECFDaruma::CancelaCupom(int) {
  fsNumCupom.clear();
  RespostasComando().Clear();
  AguardaImpressao = true;
  if (fpMFD) {
    const AnsiString r46 = EnviaComando(ComandoRegistrador(46));
    if (TextoEm(r46, 6, 1) == "0") throw EVURuECFCMDInvalido(TextoNativo("Não existe documento para cancelar."));
    try {
      // The linked vouchers printed since the last coupon are reversed first,
      // newest first; one that cannot be reversed does not stop the cancellation.
      const int ultimo = InteiroEm(EnviaComando(ComandoRegistrador(50)), 6, 6);
      for (int n = Inteiro(GetNumCupom()); n > ultimo; --n) {
        EnviaComando("\x1C" "F\xD6", 15);
        EnviaComando("\x1C" "F\xDA" + InteiroComZeros(n, 6) + "\xFF\xFF\xFF", 15);
        EnviaComando("\x1C" "F\xD6", 15);
      }
    } catch (const EVURuECFErro&) {
    }
    AguardaImpressao = true;
    const AnsiString r = EnviaComando("\x1C" "F\xD3", 15);
    Resposta("COO", TextoEm(r, 10, 6));
    Resposta("CCF", TextoEm(r, 16, 6));
    Resposta("ValorCancelado", TextoEm(r, 22, 12));
    fsNumCupom.clear();
    fsNumCCF.clear();
  } else {
    EnviaComando(FS2000() ? "\x1B\xD3" : "\x1B\xCE", 15);
  }
  LimpaEstadoPagamento();
  FechaRelatorio();
}

void TVURuECFDaruma::CancelaItemVendido(int NumItem) {
  RespostasComando().Clear();
  if (fpMFD) {
    const AnsiString r = EnviaComando("\x1C" "F\xCB" + CampoInteiro("Item", NumItem, 3));
    Resposta("ValorCancelado", TextoEm(r, 13, 11));
  } else {
    EnviaComando((FS2000() ? "\x1B\xCC" : "\x1B\xCD") + CampoInteiro("Item", NumItem, 3));
  }
}

void TVURuECFDaruma::CancelaItemVendidoParcial(int NumItem, double Quantidade) {
  if (!fpMFD) {
    TVURuECFClass::CancelaItemVendidoParcial(NumItem, Quantidade);
    return;
  }
  RespostasComando().Clear();
  const AnsiString r = EnviaComando("\x1C" "F\xCC" + CampoInteiro("Item", NumItem, 3) +
                                    CampoNumerico("Quantidade", Quantidade, fpDecimaisQtd, 7));
  Resposta("ValorCancelado", TextoEm(r, 10, 11));
}

void TVURuECFDaruma::CancelaDescontoAcrescimoItem(int NumItem, const std::string& TipoAcrescimoDesconto) {
  if (!fpMFD) {
    TVURuECFClass::CancelaDescontoAcrescimoItem(NumItem, TipoAcrescimoDesconto);
    return;
  }
  EnviaComando("\x1C" "F\xCD" + CampoInteiro("Item", NumItem, 3));
}

// ---- Readings of the open coupon ----

double TVURuECFDaruma::GetSubtotal() {
  if (fpMFD) return fsSubTotal > 0 ? fsSubTotal : Dinheiro(Registrador(47));
  if (FS2000()) {
    const AnsiString r = EnviaComando("\x1B\xEB");
    return r.rfind(':', 0) == 0 ? DinheiroEm(r, 29, 12) : 0;
  }
  const AnsiString r = EnviaComando("\x1B\xEF");
  if (r.compare(0, 3, ":\x1B\xEF") != 0) return 0;
  return StrToIntDef(fsNumVersao, 0) < 345 ? DinheiroEm(r, 31, 21) : DinheiroEm(r, 29, 14);
}

double TVURuECFDaruma::GetTotalPago() {
  if (fpMFD) return Dinheiro(Registrador(48));
  if (fsTotalAPagar == -987654) return 0;
  return ArredondarPara(GetSubtotal() - fsTotalAPagar, -2);
}

int TVURuECFDaruma::GetNumUltItem() {
  if (fpMFD) return fsNumUltimoItem > 0 ? fsNumUltimoItem : Inteiro(Registrador(58));
  if (FS2000()) {
    const AnsiString r = EnviaComando("\x1B\xEB");
    return r.rfind(':', 0) == 0 ? InteiroEm(r, 14, 3) : 0;
  }
  return 0;
}
