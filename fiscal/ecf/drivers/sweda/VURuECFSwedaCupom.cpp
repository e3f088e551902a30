// The Sweda fiscal coupon: opening, items and their discounts, the subtotal,
// payments with the running paid total, closing and cancelling; and the close
// of the open report or voucher, which the cancel ends with.

#include <chrono>
#include <cmath>
#include <thread>

#include "VURuECFSweda.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace sweda {
namespace {
// The value in units of 1/Escala, halves to the even unit, in n digits.
std::string Digitos(double Valor, double Escala, int n) {
  return InteiroComZeros(static_cast<std::int64_t>(ArredondarMeioPar(Valor * Escala, 0)), n);
}
}  // namespace
}  // namespace sweda

double TVURuECFSweda::GetSubtotal() { return sweda::LeStatus28(EnviaComando("28"), fsVersaoSweda).Subtotal; }

double TVURuECFSweda::TotalPagoLido() {
  if (fsTotalPago >= 0) return fsTotalPago;
  const sweda::Status28 s = sweda::LeStatus28(EnviaComando("28"), fsVersaoSweda);
  if (!s.Valido || s.Letra != 'P') return 0;
  const double pago = ArredondarPara(s.Subtotal - s.Restante, -2);
  return pago > 0 ? pago : 0;
}

double TVURuECFSweda::GetTotalPago() { return TotalPagoLido(); }

void TVURuECFSweda::AbreCupom() {
  ReiniciaAvisoPoucoPapel();
  const std::string doc = Consumidor().GetDocumento();
  const std::string documento = GetVersaoSweda() >= swdB && !doc.empty() ? CompletarDireita(doc, 20) : "";
  AguardaImpressao = true;
  EnviaComando("17" + documento, fsVersaoSweda == swdST ? 5 : 10);
  fsTotalPago = -1;
  Consumidor().SetEnviado(!documento.empty() && Trim(Consumidor().GetNome()).empty() &&
                          Trim(Consumidor().GetEndereco()).empty());
  AguardaEstado({estVenda}, 2000);
}

void TVURuECFSweda::VendeItem(const std::string& Codigo, const std::string& Descricao,
                              const std::string& AliquotaECF, double Qtd, double ValorUnitario,
                              double ValorDescontoAcrescimo, const std::string& Unidade,
                              const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                              int) {
  if (Qtd > 9999) throw EVURuECFCMDInvalido("Quantidade deve ser inferior a 9999.");
  if (ValorDescontoAcrescimo > 0 && UpperCase(DescontoAcrescimo) == "A")
    throw EVURuECFCMDInvalido("ECF " + fpModeloStr + " não permite Acréscimo por Item");
  const TVURuECFSwedaVersao v = GetVersaoSweda();
  std::string descricao = Descricao;
  if (!Unidade.empty()) descricao += " " + CompletarDireita(Unidade, 2);
  std::string linha2;
  if (DescricaoGrande && TamanhoTexto(descricao) > 23) {
    // Cut by characters, as the printer counts them.
    const std::string resto = descricao.substr(InicioTexto(descricao, 23).size());
    linha2 = InicioTexto(resto, v == swdST ? 209 : 40);
    if (Trim(linha2).empty())
      linha2.clear();
    else
      linha2 = v == swdST ? TrimRight(linha2) : CompletarDireita(linha2, 40);
  }
  descricao = CompletarDireita(descricao, 23);
  const double total = GetArredonda() ? ArredondarNormaABNT(Qtd * ValorUnitario, -2)
                                      : static_cast<double>(TruncarComCorrecao(Qtd * ValorUnitario * 100)) / 100;
  const int intervalo = IntervaloAposComando;
  if (!fpMFD && IntervaloAposComando < 200) IntervaloAposComando = 200;
  try {
    EnviaComando("01" + CompletarDireita(Codigo, 13) + sweda::Digitos(Qtd, 1000, 7) + sweda::Digitos(ValorUnitario, 1000, 9) +
                     sweda::Digitos(total, 100, 12) + "~" + descricao + AliquotaECF + linha2,
                 5, 5);
    fsTotalPago = -1;
    if (ValorDescontoAcrescimo > 0) {
      const double quantia = TipoDescontoAcrescimo == "%" ? ArredondarPara(ValorDescontoAcrescimo / 100 * total, -2)
                                                          : ValorDescontoAcrescimo;
      ComandoDesconto(ValorDescontoAcrescimo, quantia);
    }
  } catch (...) {
    IntervaloAposComando = intervalo;
    throw;
  }
  IntervaloAposComando = intervalo;
}

// The item discount: before swdD the argument itself (a percentage or an
// amount) goes along with the amount in cents.
void TVURuECFSweda::ComandoDesconto(double Valor, double Quantia) {
  if (GetVersaoSweda() < swdD)
    EnviaComando("02" + CompletarDireita(FormatFloat("00.00", Valor, FormatoBrasileiro()), 10) +
                 sweda::Digitos(Quantia, 100, 12));
  else
    EnviaComando("020000" + sweda::Digitos(Quantia, 100, 12));
}

void TVURuECFSweda::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                                  const std::string& TipoDescontoAcrescimo, int) {
  // The printer takes only an amount off the last item: a surcharge would go
  // out as a discount, and a percentage needs the item's value, which is not
  // known here.
  if (UpperCase(DescontoAcrescimo) == "A")
    throw EVURuECFCMDInvalido("ECF " + fpModeloStr + " não permite Acréscimo por Item");
  if (TipoDescontoAcrescimo == "%")
    throw EVURuECFCMDInvalido("ECF " + fpModeloStr + " não permite Desconto percentual no Item anterior");
  ComandoDesconto(ValorDescontoAcrescimo, ValorDescontoAcrescimo);
}

void TVURuECFSweda::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString&) {
  const TVURuECFSwedaVersao v = GetVersaoSweda();
  if (DescontoAcrescimo < 0) {
    const std::string valor = sweda::Digitos(std::fabs(DescontoAcrescimo), 100, 12);
    const bool v11 = Trim(fsNumVersao) == "1.1";
    std::string cmd;
    switch (v) {
      case swdA: cmd = "03        R$" + valor; break;
      case swdB: cmd = v11 ? "030000" + valor + "S" : "03        R$" + valor + "S"; break;
      case swdC: cmd = "03        R$" + valor + "S"; break;
      case swdD: cmd = "030000" + valor + "S"; break;
      default: cmd = "030000" + valor; break;
    }
    EnviaComando(cmd, 10);
  } else if (DescontoAcrescimo > 0) {
    const std::string valor = sweda::Digitos(DescontoAcrescimo, 100, 11);
    if (v < swdB)
      EnviaComando("11530000" + valor + "   N", 3);
    else
      EnviaComando("11510000" + valor + (v == swdD ? "" : "S"), 3);
  }
  if (v >= swdB) EnviaComando("10");
  fsVinculado = 0;
  fsTotalPago = 0;
}

void TVURuECFSweda::CancelaDescontoAcrescimoSubTotal(char) { EnviaComando("630"); }

void TVURuECFSweda::CancelaItemVendido(int NumItem) { EnviaComando("04" + InteiroComZeros(NumItem, 3)); }

void TVURuECFSweda::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                    bool ImprimeVinculado, int) {
  const TVURuECFSwedaVersao v = GetVersaoSweda();
  if (ImprimeVinculado) {
    if (v < swdD && fsVinculado > 0)
      throw EVURuECFErro("Já existe Forma de Pagamento com \r\ncomprovante NAO fiscal vinculado pendente. \r\n"
                         "Impressora: " + fpModeloStr + " Modelo: " + std::string(1, ModeloSweda()) +
                         "\r\n aceita apenas 1 Compr.NAO Fiscal Viculado por Cupom.");
    ++fsVinculado;
  }
  const std::string obs = v >= swdB && !Trim(Observacao).empty() ? "{" + InicioTexto(Observacao, 80) : "";
  const char modelo = ModeloSweda();
  AguardaImpressao = modelo == 'B' || modelo == 'C';
  EnviaComando("10" + CodFormaPagto + sweda::Digitos(Valor, 100, 12) + obs);
  if (fsTotalPago <= 0) {
    if (v < swdST) {
      // The printer takes a moment to book the first payment.
      for (int i = 0; i < 10; ++i) {
        try {
          if (TotalPagoLido() != 0) break;
        } catch (const std::exception&) {
          break;
        }
        vuruecf::Pausa(200);
      }
    }
    fsTotalPago = 0;
  }
  fsTotalPago += Valor;
}

void TVURuECFSweda::FechaCupom(const AnsiString& Observacao, int) {
  const TVURuECFSwedaVersao v = GetVersaoSweda();
  TStringList linhas;
  if (!Trim(Observacao).empty()) linhas.SetText(AjustarTextoColunas(Observacao, fpColunas, 8));
  std::string rodape;
  for (int i = 0; i < linhas.Count() && i < 8; ++i) rodape += "0" + CompletarDireita(linhas[i], fpColunas);
  std::string flags;
  if (v >= swdB) {
    if (Trim(fsNumVersao) != "1.1" && v != swdD) flags += fsVinculado < 1 ? "N" : "S";
    flags += "N";
  }
  if (v < swdST) vuruecf::Pausa(1000);
  AguardaImpressao = true;
  EnviaComando("12" + flags + rodape, v == swdST ? 5 : 20);
  fsVinculado = 0;
  fsTotalPago = -1;
  AguardaEstado({estLivre}, 5000);
}

void TVURuECFSweda::CancelaCupom(int) {
  const TVURuECFSwedaVersao v = GetVersaoSweda();
  const int prazo = v == swdST ? 10 : 25;
  std::string pendente;
  auto tenta = [&](const std::function<void()>& Passos) {
    try {
      Passos();
    } catch (const std::exception& e) {
      pendente = e.what();
    }
  };
  AguardaImpressao = true;
  fsTotalPago = -1;
  tenta([&] { EnviaComando("05", prazo); });
  // A refused cancellation is told as it is: paying and closing the coupon
  // to cancel it afterwards would leave the sale on the fiscal memory when
  // the second request is refused too. The state is read again so that it
  // follows the printer.
  if (!pendente.empty() && v == swdST) {
    // The printer asks for its credit/debit vouchers to be reversed first,
    // once for each of them.
    for (int i = 0; i < 10 && pendente.find("ESTORNAR CCD") != std::string::npos; ++i) {
      pendente.clear();
      tenta([&] {
        EnviaComando("53");
        EnviaComando("12");
        EnviaComando("05", prazo);
      });
    }
  }
  if (!pendente.empty()) {
    try {
      GetEstado();
    } catch (const std::exception&) {
      // The refusal is what the caller is told.
    }
  }
  if (!pendente.empty()) throw EVURuECFErro(pendente);
  FechaRelatorio();
}

void TVURuECFSweda::FechaRelatorio() {
  const TVURuECFSwedaVersao v = GetVersaoSweda();
  const sweda::Status28 s = sweda::LeStatus28(EnviaComando("28"), v);
  bool espera = false;
  if (s.Valido) {
    const bool v11 = v == swdB && Trim(fsNumVersao) == "1.1";
    const std::string sufixo = v == swdST ? "N" : ((v == swdB && !v11) || v == swdC) ? "NN" : "";
    if ((s.Nome == "N.FISCAL" && s.Letra != 'C') || (s.Codigo == "08" && s.Nome == "VENDAS")) {
      AguardaImpressao = true;
      EnviaComando("12" + sufixo, 10);
      if (v == swdD) {
        AguardaImpressao = true;
        EnviaComando("12N", 10);
        espera = true;
      }
    } else if (s.Letra != 'C' && s.Nome == "LEIT. X") {
      AguardaImpressao = true;
      EnviaComando("08", 10);
      espera = true;
    }
  }
  if (v == swdB && fsNumVersao == "1.1" && fsEmVinculado) {
    fsEmVinculado = false;
    try {
      EnviaComando("13N");
      GetDataHora();
    } catch (const std::exception&) {
      // Only a way to make the printer settle; its answer does not matter.
    }
  }
  if (espera) AguardaEstado({estLivre}, 2000);
}
