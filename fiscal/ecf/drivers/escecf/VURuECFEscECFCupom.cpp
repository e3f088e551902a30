// The ESC/ECF fiscal coupon: items, discounts, payments and their records in
// the memory file, closing, cancelling (also a closed coupon, reversing its
// linked vouchers first), linked credit/debit vouchers (CCD) and their reversal.

#include <algorithm>

#include "VURuECF.h"
#include "VURuECFCampos.h"
#include "VURuECFEscECF.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

// ---- The memory of reply values ----

void TVURuECFEscECF::DefineMemoria(const std::string& Nome, const std::string& Valor) {
  if (TVURuInformacao* f = RespostasComando().FindFieldByName(Nome))
    f->SetAsString(Valor);
  else
    RespostasComando().AddField(Nome, Valor);
}

std::string TVURuECFEscECF::LeMemoria(const std::string& Nome, const std::string& Padrao) {
  const TVURuInformacao* f = RespostasComando().FindFieldByName(Nome);
  return f ? f->GetAsString() : Padrao;
}

void TVURuECFEscECF::GuardaCampos(std::initializer_list<std::pair<const char*, int>> Campos) {
  const TStringList& p = fsEscECFResposta->Params();
  int maior = -1;
  for (const auto& c : Campos) maior = std::max(maior, c.second);
  // A reply shorter than expected leaves the values as they were.
  if (p.Count() <= maior) return;
  for (const auto& c : Campos) DefineMemoria(c.first, p[c.second]);
}

void TVURuECFEscECF::GuardaDocumento(bool ComSerie) {
  if (ComSerie)
    GuardaCampos({{"COO", 0}, {"DataHora", 1}, {"VendaBruta", 2}, {"NumSerie", 3}});
  else
    GuardaCampos({{"COO", 0}, {"DataHora", 1}, {"VendaBruta", 2}});
}

void TVURuECFEscECF::ConcluiDocumento() {
  GuardaDocumento(false);
  fsEmPagamento = false;
  SalvaRespostasMemoria();
}

void TVURuECFEscECF::AdicionaConsumidor() {
  const TVURuECFConsumidor& c = Consumidor();
  TVURuECFEscECFComando& cmd = *fsEscECFComando;
  if (!c.GetAtribuido()) {
    for (int i = 0; i < 3; ++i) cmd.AddParamString("");
    return;
  }
  cmd.AddParamString(InicioTexto(FiltrarDigitos(c.GetDocumento()), 14));
  cmd.AddParamString(CodificarPaginaDeCodigoECF(InicioTexto(c.GetNome(), 30)));
  cmd.AddParamString(CodificarPaginaDeCodigoECF(InicioTexto(c.GetEndereco(), 79)));
}

// ---- The coupon ----

void TVURuECFEscECF::AbreCupom() {
  NovoComando(1);
  AdicionaConsumidor();
  EnviaComando("");
  RespostasComando().Clear();
  GuardaDocumento(true);
  Consumidor().SetEnviado(true);
  fsEmPagamento = false;
  SalvaRespostasMemoria();
}

void TVURuECFEscECF::VendeItem(const std::string& Codigo, const std::string& Descricao,
                               const std::string& AliquotaECF, double Qtd, double ValorUnitario,
                               double ValorDescontoAcrescimo, const std::string& Unidade,
                               const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                               int) {
  std::string codigo = InicioTexto(Codigo, 14);
  if (TamanhoTexto(codigo) < 3) codigo = CompletarEsquerda(codigo, 3, U'0');
  NovoComando(2);
  TVURuECFEscECFComando& c = *fsEscECFComando;
  c.AddParamString(codigo);
  c.AddParamString(Descricao.substr(0, 233));
  c.AddParamString(AliquotaECF);
  c.AddParamString(Trim(InicioTexto(FiltrarLetrasDigitos(Unidade), 3)));
  c.AddParamDouble(Qtd, static_cast<std::uint8_t>(fpDecimaisQtd));
  c.AddParamInteger(fpDecimaisQtd);
  c.AddParamDouble(ValorUnitario, static_cast<std::uint8_t>(fpDecimaisPreco));
  c.AddParamInteger(fpDecimaisPreco);
  c.AddParamString(ArredondaItemMFD ? "A" : "T");
  EnviaComando("");
  GuardaCampos({{"NumUltItem", 0}, {"TotalItem", 1}, {"SubTotal", 2}});
  fsEmPagamento = false;
  SalvaRespostasMemoria(true);
  if (ValorDescontoAcrescimo > 0)
    DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo, 0);
}

void TVURuECFEscECF::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                                   const std::string& TipoDescontoAcrescimo, int NumItem) {
  NovoComando(27);
  TVURuECFEscECFComando& c = *fsEscECFComando;
  c.AddParamInteger(DescontoAcrescimo == "D" ? 0 : 1);
  c.AddParamInteger(TipoDescontoAcrescimo == "%" ? 0 : 1);
  c.AddParamDouble(ValorDescontoAcrescimo, 2);
  c.AddParamInteger(NumItem);
  EnviaComando("");
  GuardaCampos({{"TotalItem", 0}, {"SubTotal", 1}});
  SalvaRespostasMemoria();
}

void TVURuECFEscECF::CancelaItemVendido(int NumItem) {
  NovoComando(3);
  fsEscECFComando->AddParamInteger(NumItem);
  EnviaComando("");
  GuardaCampos({{"SubTotal", 0}});
  SalvaRespostasMemoria();
}

void TVURuECFEscECF::CancelaItemVendidoParcial(int NumItem, double Quantidade) {
  NovoComando(151);
  fsEscECFComando->AddParamInteger(NumItem);
  fsEscECFComando->AddParamDouble(Quantidade, 3);
  EnviaComando("");
  GuardaCampos({{"TotalItem", 0}, {"SubTotal", 1}});
  SalvaRespostasMemoria();
}

void TVURuECFEscECF::CancelaDescontoAcrescimoItem(int NumItem, const std::string& TipoAcrescimoDesconto) {
  NovoComando(28);
  fsEscECFComando->AddParamInteger(TipoAcrescimoDesconto == "D" ? 0 : 1);
  fsEscECFComando->AddParamInteger(NumItem);
  EnviaComando("");
  GuardaCampos({{"TotalItem", 0}, {"SubTotal", 1}});
  SalvaRespostasMemoria();
}

void TVURuECFEscECF::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString&) {
  if (DescontoAcrescimo != 0) {
    NovoComando(29);
    fsEscECFComando->AddParamInteger(DescontoAcrescimo < 0 ? 0 : 1);
    fsEscECFComando->AddParamInteger(1);
    fsEscECFComando->AddParamDouble(std::abs(DescontoAcrescimo), 2);
    EnviaComando("");
    GuardaCampos({{"SubTotal", 0}});
    SalvaRespostasMemoria();
  }
  fsEmPagamento = true;
}

void TVURuECFEscECF::CancelaDescontoAcrescimoSubTotal(char TipoAcrescimoDesconto) {
  NovoComando(30);
  fsEscECFComando->AddParamInteger(TipoAcrescimoDesconto == 'D' ? 0 : 1);
  EnviaComando("");
  GuardaCampos({{"SubTotal", 0}});
  SalvaRespostasMemoria();
}

void TVURuECFEscECF::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                     bool, int CodMeioPagamento) {
  const int meio = CodMeioPagamento < 1 || CodMeioPagamento > 7 ? 7 : CodMeioPagamento;
  NovoComando(4);
  TVURuECFEscECFComando& c = *fsEscECFComando;
  c.AddParamString(CodFormaPagto);
  c.AddParamDouble(Valor, 2);
  c.AddParamInteger(1);
  c.AddParamString(Observacao.substr(0, 84));
  c.AddParamInteger(meio);
  EnviaComando("");

  // The payment's record: the voucher opened for it later finds its sequence here.
  const int n = vuruecfcampos::CampoContador(LeMemoria("NumPagtos", "0"));
  const double pago = StrToFloatDef(LeMemoria("TotalPago", "0"), 0) / 100;
  const TStringList& p = fsEscECFResposta->Params();
  const std::string resta = p.Count() > 0 ? p[0] : "000";
  DefineMemoria("NumPagtos", std::to_string(n + 1));
  DefineMemoria("Pagto" + std::to_string(n + 1),
                CodFormaPagto + "|" + FloatToStr(Valor) + "|" + std::to_string(meio));
  DefineMemoria("TotalAPagar", resta);
  DefineMemoria("TotalPago", FloatParaTextoInteiro(pago + Valor, 2));
  SalvaRespostasMemoria();
}

void TVURuECFEscECF::EstornaPagamento(const std::string& CodFormaPagtoEstornar,
                                      const std::string& CodFormaPagtoEfetivar, double Valor,
                                      const AnsiString& Observacao) {
  NovoComando(19);
  TVURuECFEscECFComando& c = *fsEscECFComando;
  c.AddParamString(CodFormaPagtoEstornar);
  c.AddParamString(CodFormaPagtoEfetivar);
  c.AddParamDouble(Valor, 2);
  c.AddParamInteger(1);
  c.AddParamString(Observacao.substr(0, 84));
  EnviaComando("");
  GuardaDocumento(true);
  SalvaRespostasMemoria();
}

void TVURuECFEscECF::FechaCupom(const AnsiString& Observacao, int) {
  if (!Consumidor().GetEnviado()) EnviaConsumidor();
  AnsiString obs = Observacao;
  InsereCR(obs);
  NovoComando(5);
  fsEscECFComando->AddParamInteger(0);
  fsEscECFComando->AddParamInteger(1);
  fsEscECFComando->AddParamString(obs);
  EnviaComando("");
  ConcluiDocumento();
}

// ---- Cancelling ----

void TVURuECFEscECF::CancelaCupom(int NumCOOCancelar) {
  TVURuECF* comp = ComponenteECFDoDriver(this);
  RespostasComando().Clear();
  const TVURuECFEstado estado = comp ? comp->GetEstado() : GetEstado();
  if (estado == estVenda || estado == estPagamento || estado == estNaoFiscal) {
    NovoComando(31);
    try {
      EnviaComando("");
    } catch (const EVURuECFErro&) {
      if (!(fsEmPagamento && fsEscECFResposta->CAT() == 11)) throw;
      fsEmPagamento = false;
      CancelaCupom(0);
      return;
    }
  } else if (estado == estRelatorio) {
    FechaRelatorio();
  } else {
    const int ultimo = StrToInt(Trim(comp ? comp->GetNumCupom() : GetNumCupom()));
    int coo = NumCOOCancelar;
    int estornados = 0;
    if (NumCOOCancelar == 0 || NumCOOCancelar == ultimo) {
      coo = ultimo;
      const TVURuECFTipoDocumento tipo = comp ? comp->GetTipoUltimoDocumento() : GetTipoUltimoDocumento();
      if (tipo == docCCD) {
        estornados = EstornaCCDs(ultimo, false, 0);
        coo = ultimo - estornados;
      }
    }
    NovoComando(7);
    fsEscECFComando->AddParamInteger(coo);
    try {
      EnviaComando("");
    } catch (const EVURuECFErro&) {
      const TVURuECFEscECFResposta& r = *fsEscECFResposta;
      const int cat = r.CAT(), motivo = r.RET().ECF();
      const bool depois = (cat == 5 && motivo == 10) || (IsEpson() && cat == 16 && motivo == 21);
      const bool bematechAntes = !depois && IsBematech() && cat == 2 && motivo == 2;
      const bool antes = !depois && (bematechAntes || (IsEpson() && cat == 16 && motivo == 18) ||
                                     (IsDaruma() && cat == 16 && motivo == 146));
      if (!depois && !antes) throw;
      // The vouchers tied to the coupon go first, then the coupon again.
      const std::exception_ptr recusa = std::current_exception();
      int agora = 0;
      try {
        agora = EstornaCCDs(depois ? coo + 1 : coo, depois, 0);
      } catch (const std::exception&) {
        agora = 0;
      }
      if (antes) coo -= agora;
      estornados += agora;
      if (estornados == 0) {
        if (bematechAntes) throw EVURuECFErro(TextoNativo("Cancelamento não permitido"));
        std::rethrow_exception(recusa);
      }
      CancelaCupom(coo);
      return;
    }
  }
  fsEmPagamento = false;
  SalvaRespostasMemoria();
}

// ---- Linked vouchers ----

void TVURuECFEscECF::AbreCupomVinculado(const std::string&, const std::string& CodFormaPagto, const std::string&,
                                        double Valor) {
  int seq = 1, i = 1;
  std::string registro;
  try {
    const int n = StrToInt(RespostasComando().FieldByName("NumPagtos")->GetAsString());
    for (; i <= n; ++i) {
      registro = RespostasComando().FieldByName("Pagto" + std::to_string(i))->GetAsString();
      const std::size_t barra = registro.find('|');
      const std::string codigo = registro.substr(0, barra);
      if (codigo == CodFormaPagto) {
        const std::size_t fim = registro.find('|', barra + 1);
        const double valor =
            Valor > 0 ? TextoParaFloatPadrao(registro.substr(barra + 1, fim - barra - 1), 0) : 0;
        if (Valor == valor) {
          registro = "*" + registro;
          break;
        }
      }
      // A record already marked ("*") is a payment whose voucher was printed.
      if (IsEpson()) {
        const std::string indice = codigo.empty() || codigo[0] != '*' ? codigo : codigo.substr(1);
        TVURuECFFormaPagamento* f = fpFormasPagamentos ? AchaFPGIndice(indice) : nullptr;
        if (f && f->PermiteVinculado) ++seq;
      } else {
        ++seq;
      }
    }
  } catch (const std::exception&) {
    // No record to match: the voucher goes with what was found.
  }
  NovoComando(8);
  TVURuECFEscECFComando& c = *fsEscECFComando;
  c.AddParamInteger(seq);
  c.AddParamString(CodFormaPagto);
  c.AddParamInteger(1);
  c.AddParamInteger(1);
  AdicionaConsumidor();
  EnviaComando("");
  if (fsEscECFResposta->Params().Count() > 6) {
    DefineMemoria("Pagto" + std::to_string(i), registro);
    GuardaCampos({{"COO", 0}, {"DataHora", 1}, {"VendaBruta", 2}, {"NumSerie", 3}, {"SeqPagto", 4},
                  {"NumParcela", 5}, {"NumParcelaFalta", 6}});
  }
  Consumidor().SetEnviado(true);
  fsEmPagamento = false;
  SalvaRespostasMemoria();
}

int TVURuECFEscECF::EstornaCCDs(int NumCupomFiscal, bool ADiante, int Maximo) {
  int estornados = 0;
  for (;;) {
    try {
      NovoComando(13);
      fsEscECFComando->AddParamInteger(NumCupomFiscal);
      AdicionaConsumidor();
      EnviaComando("");
      RespostasComando().Clear();
      GuardaCampos({{"COO", 0}, {"DataHora", 1}, {"VendaBruta", 2}, {"NumSerie", 3}, {"SeqPagto", 4},
                    {"NumParcela", 5}});
      FechaRelatorio();
    } catch (const std::exception&) {
      if (estornados == 0) throw;
      return estornados;
    }
    ++estornados;
    if (Maximo > 0 && estornados >= Maximo) return estornados;
    NumCupomFiscal += ADiante ? 1 : -1;
  }
}

int TVURuECFEscECF::EstornaCCD(bool Todos) {
  TVURuECF* comp = ComponenteECFDoDriver(this);
  const int ultimo = StrToInt(Trim(comp ? comp->GetNumCupom() : GetNumCupom()));
  // Only the last voucher unless all were asked for: vouchers meant to stay
  // are never reversed.
  const int r = EstornaCCDs(ultimo, false, Todos ? 0 : 1);
  Consumidor().SetEnviado(true);
  fsEmPagamento = false;
  return r;
}
