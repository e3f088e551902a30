// The Epson driver's other documents: the non-fiscal voucher, managerial
// reports and linked vouchers, the X reading and the Z reduction, and the
// small printer actions (drawer, feed, cut, summer time, operator).

#include <chrono>
#include <thread>

#include "VURuECF.h"
#include "VURuECFEpson.h"
#include "VURuECFEpsonTags.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {


// The reduction's date and time are held within 5 minutes of the printer's.
constexpr double kEpsonCincoMinutos = 5.0 / (24 * 60);

}  // namespace

// ---- Non-fiscal voucher ----

void TVURuECFEpson::AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) {
  if (!Trim(CPF_CNPJ).empty()) Consumidor().AtribuiConsumidor(CPF_CNPJ, Nome, Endereco);
  if (Consumidor().GetAtribuido()) EnviaConsumidor("0001");
  Comando("0E01").AddParamString("");
  Envia();
  LimpaCache(true);
}

void TVURuECFEpson::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString&) {
  auto& cmd = Comando("0E15");
  cmd.AddParamString(CodCNF);
  cmd.AddParamDouble(Valor, 2);
  Envia();
  fsTotalPago = 0;
  LimpaCache(true);
}

void TVURuECFEpson::SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString&) {
  fsTotalPago = 0;
  if (DescontoAcrescimo == 0) return;
  Comando("0E16", DescontoAcrescimo < 0 ? "0006" : "0007").AddParamDouble(std::abs(DescontoAcrescimo), 2);
  Envia();
  LimpaCache(true);
  GuardaResposta("SubTotal", 0);
}

void TVURuECFEpson::EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor,
                                             const AnsiString& Observacao, bool) {
  EnviaPagamento("0E1A", CodFormaPagto, Valor, Observacao);
}

void TVURuECFEpson::FechaNaoFiscal(const AnsiString& Observacao, int) {
  if (!Trim(Observacao).empty()) EnviaObservacao(Observacao);
  ImprimeLinhasPAF();
  Comando("0E06", "0001");
  Envia();
  LimpaCache(true);
}

void TVURuECFEpson::CancelaNaoFiscal() {
  Comando("0E18", "0008").AddParamInteger(1);
  Envia();
  LimpaCache(true);
  GuardaResposta("SubTotal", 0);
  GuardaResposta("ValorCancelado", 1);
}

void TVURuECFEpson::CancelaItemNaoFiscal(int AItem) {
  Comando("0E18", "0004").AddParamInteger(AItem);
  Envia();
}

// Each step through the owning component, so it keeps its own records of the
// voucher; a printer that cannot print the promotional message closes
// without the observation.
void TVURuECFEpson::NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                                      const AnsiString& Obs, int IndiceBMP) {
  // The printer takes the payment of a voucher of one item by itself, and
  // refuses a closing text it cannot print (0A27): the close goes without it.
  NaoFiscalEmPassos(CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP,
                    {.SubtotalEPagamentoNumPasso = true, .FechaDeNovoSemTexto = [](const std::exception& e) {
                       const auto* r = dynamic_cast<const EVURuECFEpsonRecusa*>(&e);
                       return r && r->Retorno == "0A27";
                     }});
}

void TVURuECFEpson::Suprimento(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                               const std::string& DescricaoFPG, int IndiceBMP) {
  const std::string cnf = UpperCase(Trim(DescricaoCNF)) == "SUPRIMENTO" ? std::string("FUNDO DE TROCO") : DescricaoCNF;
  TVURuECFClass::Suprimento(Valor, Obs, cnf, DescricaoFPG, IndiceBMP);
}

// Credit and debit vouchers of the last coupon, newest first, down to the
// COO the printer gives as the last one that may not be reversed.
int TVURuECFEpson::EstornaCCD(bool Todos) {
  if (GetTipoUltimoDocumento() != docCCD) return 0;
  Comando("0907");
  Envia();
  const int a = vuruecf::Contador(Campo(0));
  const int b = vuruecf::Contador(Campo(12));
  int n = 0;
  while (a - n > b) {
    auto& cmd = Comando("0E30", "0001");
    for (int i = 0; i < 3; ++i) cmd.AddParamString("");
    cmd.AddParamInteger(a - n);
    Envia();
    FechaRelatorio();
    ++n;
    if (!Todos) break;
  }
  return n;
}

// ---- Reports and linked vouchers ----

void TVURuECFEpson::AbreRelatorioGerencial(int Indice) {
  Comando("0E01", "0004").AddParamInteger(std::max(Indice, 1));
  Envia();
  LimpaCache(true);
}

// A report that has run out of lines is closed before the refusal goes up.
void TVURuECFEpson::LinhaRelatorioGerencial(const AnsiString& Linha, int) {
  TStringList linhas;
  linhas.SetText(AjustarTextoColunas(Linha, fpColunas));
  for (int i = 0; i < linhas.Count(); ++i) {
    try {
      Comando("0E02").AddParamString(linhas[i]);
      Envia();
    } catch (const EVURuECFEpsonRecusa& e) {
      if (e.Retorno == "0E01") FechaRelatorio();
      throw;
    }
  }
}

void TVURuECFEpson::AbreCupomVinculado(const std::string&, const std::string& CodFormaPagto, const std::string&,
                                       double Valor) {
  if (!AchaFPGIndice(CodFormaPagto))
    throw EVURuECFErro(TextoNativo("Forma de Pagamento: " + CodFormaPagto + " não foi cadastrada."));
  auto& cmd = Comando("0E30");
  cmd.AddParamString(CodFormaPagto);
  cmd.AddParamDouble(Valor, 2);
  cmd.AddParamInteger(1);
  cmd.AddParamString("");
  Envia();
  LimpaCache(true);
}

void TVURuECFEpson::LinhaCupomVinculado(const AnsiString& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TVURuECFEpson::FechaRelatorio() {
  if (GetEstado() == estRelatorio) {
    ImprimeLinhasPAF();
    Comando("0E06", "0001");
    try {
      Envia();
    } catch (...) {
      LimpaCache(true);
      throw;
    }
  }
  LimpaCache(true);
}

// ---- Readings of the day ----

void TVURuECFEpson::LeituraX() {
  Comando(GetEstado() == estRequerX ? "0805" : "0802").TimeOut = TempoInicioMsg + 2;
  Envia();
  LimpaCache(true);
}

void TVURuECFEpson::ReducaoZ(TDateTime DataHora) { EnviaReducaoZ(DataHora, true, true); }

// The printer's refusals that a repeat can mend are mended once each: a date
// it will not take (repeat without date and time), an open document (cancel
// it, repeat); a second refusal of the same kind is raised.
void TVURuECFEpson::EnviaReducaoZ(TDateTime DataHora, bool PodeSemData, bool PodeCancelar) {
  if (DataHora != 0) {
    const TDateTime t = GetDataHora();
    DataHora = std::max(std::min(DataHora, t + kEpsonCincoMinutos), t - kEpsonCincoMinutos);
  }
  auto& cmd = Comando("0801", DataHora != 0 ? "0001" : "");
  cmd.TimeOut = TempoInicioMsg + 30;
  if (DataHora != 0) {
    cmd.AddParamDateTime(DataHora, 'D');
    cmd.AddParamDateTime(DataHora, 'H');
  } else {
    cmd.AddParamString("");
    cmd.AddParamString("");
  }
  try {
    Envia();
  } catch (const EVURuECFEpsonRecusa& e) {
    LimpaCache(true);
    if ((e.Retorno == "0107" || e.Retorno == "0503") && PodeSemData) {
      EnviaReducaoZ(0, false, PodeCancelar);
      return;
    }
    if (e.Retorno == "0102" && PodeCancelar) {
      CancelaCupom(0);
      EnviaReducaoZ(DataHora, PodeSemData, false);
      return;
    }
    throw;
  }
  LimpaCache(true);
}

// ---- Printer actions ----

void TVURuECFEpson::AbreGaveta() {
  Comando("0707", "0000");
  Envia();
  Comando("0707", "0001");
  Envia();
}

void TVURuECFEpson::PulaLinhas(int NumLinhas) {
  Comando("0701").AddParamInteger(NumLinhas == 0 ? LinhasEntreCupons : NumLinhas);
  Envia();
}

void TVURuECFEpson::CortaPapel(bool) {
  Comando("0702");
  Envia();
  vuruecf::Pausa(100);
}

void TVURuECFEpson::MudaHorarioVerao() { MudaHorarioVerao(!GetHorarioVerao()); }

// The printer toggles its summer time; there is nothing to tell it.
void TVURuECFEpson::MudaHorarioVerao(bool) {
  Comando("0510");
  Envia();
}

void TVURuECFEpson::CorrigeEstadoErro(bool Reducao) {
  try {
    TVURuECFClass::CorrigeEstadoErro(Reducao);
    if (GetEstado() != estLivre) {
      try {
        Comando("0210");
        Envia();
        vuruecf::Pausa(500);
      } catch (const std::exception&) {
        // Only an attempt to free the printer; the state says the rest.
      }
    }
  } catch (...) {
    LimpaCache(true);
    throw;
  }
  LimpaCache(true);
}

// After a change of operator the printer is busy for a moment: the coupon
// number is read until it answers, for at most TimeOut seconds.
void TVURuECFEpson::IdentificaOperador(const std::string& Nome) {
  std::string atual;
  try {
    Comando("0551");
    Envia();
    atual = UpperCase(Trim(Campo(0)));
  } catch (const std::exception&) {
    atual.clear();
  }
  if (UpperCase(Trim(Nome)) == atual) return;
  try {
    Comando("0550", "0001").AddParamString(InicioTexto(Nome, 20));
    Envia();
  } catch (const std::exception&) {
    return;
  }
  const TVURuECFPrazo limite = PrazoEm(GetTimeOut() * 1000);
  while (true) {
    try {
      LimpaCache(false);
      if (!GetNumCupom().empty()) return;
    } catch (const std::exception&) {
      // Still busy.
    }
    if (TVURuECFRelogio::now() >= limite) break;
    vuruecf::Pausa(100);
  }
  throw EVURuECFTimeOut(TextoNativo("Impressora " + fpModeloStr + " não está respondendo"));
}

// ---- Tags ----

AnsiString TVURuECFEpson::TraduzirTag(const AnsiString& ATag) { return EpsonTraduzirTag(ATag, this); }

AnsiString TVURuECFEpson::TraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo) {
  return EpsonTraduzirTagBloco(ATag, Conteudo, this);
}
