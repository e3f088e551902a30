// The Sweda driver's X reading and Z reduction, managerial reports and linked
// vouchers with their copies, non-fiscal vouchers, feed, cut, drawer and
// daylight-saving time, the PAF identification and the cheque.

#include "VURuECF.h"
#include "VURuECFSweda.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace sweda {
namespace {
// A progress text with its %s and %d filled in order; a text with any other
// conversion, or with them in another order, is shown as it stands.
std::string TextoVia(const std::string& Texto, const std::string& Nome, int Via) {
  const std::size_t s = Texto.find("%s");
  const std::size_t d = Texto.find("%d");
  if (s == std::string::npos || d == std::string::npos || d < s) return Texto;
  std::string r = Texto.substr(0, s) + Nome + Texto.substr(s + 2, d - s - 2) + std::to_string(Via) + Texto.substr(d + 2);
  return r.find('%') == std::string::npos ? r : Texto;
}
std::string EmCentavos(double Valor, int n) {
  return InteiroComZeros(static_cast<std::int64_t>(ArredondarMeioPar(Valor * 100, 0)), n);
}
}  // namespace
}  // namespace sweda

#define VURU_C(Chamada) (c ? c->Chamada : Chamada)

// A wait set for this command only: one refused before it reached the
// printer must not hold back the next command's poll.
void TVURuECFSweda::EnviaComandoComEspera(const AnsiString& Comando, int TimeOut) {
  try {
    EnviaComando(Comando, TimeOut);
  } catch (...) {
    fsEsperaMinima = TVURuECFPrazo{};
    throw;
  }
}

void TVURuECFSweda::LeituraX() {
  AguardaImpressao = true;
  EnviaComando("13N", GetVersaoSweda() == swdST ? 20 : 120);
}

void TVURuECFSweda::ReducaoZ(TDateTime DataHora) {
  const TVURuECFSwedaVersao v = GetVersaoSweda();
  std::string cmd = v >= swdB ? "14N" : "14";
  if (DataHora != 0) cmd += FormatDateTime("ddmmyy", DataHora, FormatoBrasileiro());
  AguardaImpressao = true;
  // The older families print the reduction for a while before they answer a poll.
  if (v < swdST) fsEsperaMinima = TVURuECFRelogio::now() + std::chrono::seconds(30);
  EnviaComandoComEspera(cmd, 180);
  AguardaEstado({estLivre, estRequerX}, 5000);
}

void TVURuECFSweda::AbreRelatorioGerencial(int Indice) {
  const TVURuECFSwedaVersao v = GetVersaoSweda();
  std::string cmd = "13S";
  if (Indice > 0) {
    const TVURuECFRelatorioGerencial* rg = AchaRGIndice(InteiroComZeros(Indice, 2));
    if (!rg) throw EVURuECFErro("Relatório Gerencial: " + IntToStr(Indice) + " não foi cadastrado.");
    cmd += CompletarDireita(rg->Descricao, 15);
  }
  AguardaImpressao = true;
  if (v < swdST) fsEsperaMinima = TVURuECFRelogio::now() + std::chrono::seconds(30);
  EnviaComandoComEspera(cmd, v == swdST ? 10 : 50);
}

void TVURuECFSweda::LinhaRelatorioGerencial(const AnsiString& Linha, int) { ImprimeLinhaALinha(Linha, "080"); }

void TVURuECFSweda::LinhaCupomVinculado(const AnsiString& Linha) { ImprimeLinhaALinha(Linha, "080"); }

void TVURuECFSweda::AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto, const std::string&,
                                       double) {
  const TVURuECFSwedaVersao v = GetVersaoSweda();
  std::int32_t n = 0;
  const std::string coo = TryStrToInt(Trim(COO), n) ? InteiroComZeros(n, 4) : std::string(4, ' ');
  fsCMDVinculado = coo + CodFormaPagto;
  std::string cmd = "1900" + fsCMDVinculado;
  if (v == swdB || v == swdD || v == swdST) cmd += std::string(20, ' ') + "01";
  AguardaImpressao = true;
  EnviaComando(cmd, v == swdST ? 5 : 10);
  AguardaEstado({estNaoFiscal}, 2000);
  fsEmVinculado = true;
}

void TVURuECFSweda::ImprimeViasRelatorioGerencial(TStringList& Relatorio, int Vias, int) {
  TVURuECF* c = ComponenteECFDoDriver(this);
  const bool antigas = GetVersaoSweda() < swdC;
  for (int i = 1; i <= Vias; ++i) {
    FormMsgPinta(sweda::TextoVia(antigas ? "Enviando %s  %dª Via " : MsgRelatorio, "Relatório Gerencial", i));
    for (int k = 0; k < Relatorio.Count(); ++k) {
      VURU_C(LinhaRelatorioGerencial(InicioTexto(Relatorio[k], fpColunas), 0));
      if (fpDevice && fpDevice->GetProcessMessages() && JanelasECF()) JanelasECF()->ProcessarMensagens();
    }
    if (i < Vias) {
      VURU_C(PulaLinhas(0));
      VURU_C(CortaPapel(false));
      if (!antigas) PausaEntreVias(i);
    }
  }
  FormMsgPinta(antigas ? "Imprimindo Relatório Gerencial" : "Fechando Relatório Gerencial");
  VURU_C(FechaRelatorio());
}

void TVURuECFSweda::ImprimeViasCupomVinculado(TStringList& Relatorio, int Vias) {
  if (GetVersaoSweda() >= swdC) {
    TVURuECFClass::ImprimeViasCupomVinculado(Relatorio, Vias);
    return;
  }
  // The older families reopen the same voucher for each copy and close them
  // all at the end.
  for (int i = 1; i <= Vias; ++i) {
    FormMsgPinta(sweda::TextoVia("Enviando %s  %dª Via ", "Cupom Vinculado", i));
    for (int k = 0; k < Relatorio.Count(); ++k) LinhaCupomVinculado(InicioTexto(Relatorio[k], fpColunas));
    if (i < Vias) {
      PulaLinhas(0);
      EnviaComando("1900" + fsCMDVinculado);
    }
  }
  for (int i = 1; i <= Vias; ++i) {
    if (i < Vias) PausaEntreVias(i);
    FechaRelatorio();
  }
}

void TVURuECFSweda::PulaLinhas(int NumLinhas) {
  int n = NumLinhas == 0 ? LinhasEntreCupons : NumLinhas;
  n = std::max(0, std::min(n, 9));
  EnviaComando((GetVersaoSweda() == swdA ? "089D" : "089") + std::to_string(n));
}

void TVURuECFSweda::CortaPapel(bool CorteParcial) {
  if (fpMFD)
    EnviaComando("087");
  else
    TVURuECFClass::CortaPapel(CorteParcial);
}

void TVURuECFSweda::AbreGaveta() {
  const char m = ModeloSweda();
  try {
    EnviaComando(m == 'B' || m == 'C' || m == 'E' || m == 'H' ? "21" : "42");
  } catch (const std::exception&) {
    // A drawer that does not open is no reason to stop the sale.
    vuruecf::Pausa(300);
  }
}

void TVURuECFSweda::MudaHorarioVerao() { MudaHorarioVerao(!GetHorarioVerao()); }

void TVURuECFSweda::MudaHorarioVerao(bool EHorarioVerao) { EnviaComando(EHorarioVerao ? "36S" : "36N", 3); }

void TVURuECFSweda::CorrigeEstadoErro(bool Reducao) {
  TVURuECFClass::CorrigeEstadoErro(Reducao);
  try {
    EnviaComando("35" + FormatDateTime("hhnnssddmmyy", Now(), FormatoBrasileiro()));
  } catch (const std::exception&) {
    // Setting the clock is a courtesy; the correction itself is done.
  }
}

void TVURuECFSweda::AbreNaoFiscal(const std::string&, const std::string&, const std::string&) {}

void TVURuECFSweda::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString&) {
  const TVURuECFSwedaVersao v = GetVersaoSweda();
  if (GetEstado() != estNaoFiscal) {
    // The voucher opens under its group: the nearest title ("&") above it.
    std::string grupo;
    std::int32_t n = 0;
    if (TryStrToInt(Trim(CodCNF), n)) {
      for (int i = n - 1; i >= 1; --i) {
        const TVURuECFComprovanteNaoFiscal* cnf = AchaCNFIndice(InteiroComZeros(i, 2));
        if (!cnf) break;
        if (InicioTexto(cnf->Descricao, 3).find('&') != std::string::npos) {
          grupo = cnf->Indice;
          break;
        }
      }
    }
    if (grupo.empty()) grupo = CodCNF;
    AguardaImpressao = true;
    EnviaComando("19" + grupo, v == swdST ? 5 : 15);
    fsTotalPago = -1;
  }
  EnviaComando("07" + CodCNF + sweda::EmCentavos(Valor, 12) + (v >= swdB ? std::string(40, ' ') : ""));
}

void TVURuECFSweda::NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                                      const AnsiString& Obs, int IndiceBMP) {
  TVURuECF* c = ComponenteECFDoDriver(this);
  VURU_C(AbreNaoFiscal("", "", ""));
  try {
    VURU_C(RegistraItemNaoFiscal(CodCNF, Valor, ""));
    try {
      VURU_C(SubtotalizaNaoFiscal(0, ""));
      VURU_C(EfetuaPagamentoNaoFiscal(CodFormaPagto, Valor, "", false));
    } catch (const std::exception&) {
      // The printer settles the voucher's payment itself on the close.
    }
    VURU_C(FechaNaoFiscal(Obs, IndiceBMP));
  } catch (...) {
    // No voucher is left open; the step's own error is the one to tell.
    try {
      VURU_C(CancelaNaoFiscal());
    } catch (const std::exception&) {
    }
    throw;
  }
}

void TVURuECFSweda::IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) {
  EnviaComando("57" + CompletarDireita(MD5, 42) + CompletarDireita(NomeVersao, 42));
}

bool TVURuECFSweda::GetChequePronto() { return sweda::CampoBrancos(EnviaComando("23"), 5, 1) == "0"; }

void TVURuECFSweda::ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido,
                                  const std::string& Cidade, TDateTime Data, const std::string& Observacao) {
  // The bank picks the cheque's layout: one that is not a number would print
  // on another bank's.
  std::int32_t banco = 0;
  if (!TryStrToInt(Trim(Banco), banco) || banco < 0)
    throw EVURuECFCMDInvalido("Banco do cheque inválido: " + Banco);
  if (!GetChequePronto()) throw EVURuECFErro("Cheque não está posicionado");
  EnviaComando("44" + CompletarDireita(Favorecido, 80) + CompletarDireita(Cidade, 30) + CompletarDireita("Real", 20) +
               CompletarDireita("Reais", 20));
  vuruecf::Pausa(300);
  const std::string cmd = "24" + InteiroComZeros(banco, 3) + sweda::EmCentavos(Valor, 12) + " " +
                          CompletarDireita(Observacao, 120) + "4" +
                          FormatDateTime("ddmmyyyy", Data, FormatoBrasileiro());
  const bool retentar = Retentar;
  Retentar = false;
  try {
    TVURuECFPrazo inicio = TVURuECFRelogio::now();
    AguardaImpressao = true;
    EnviaComando(cmd, 25);
    if (GetVersaoSweda() == swdB) {
      inicio = TVURuECFRelogio::now();
      AguardaImpressao = true;
      EnviaComando(cmd, 25);
    }
    // Until the cheque is taken out; past the limit the operator is asked.
    auto limite = fsEsperaRetiradaCheque;
    for (;;) {
      bool presente = true;
      try {
        presente = GetChequePronto();
      } catch (const std::exception&) {
        presente = true;
      }
      if (!presente) break;
      if (TVURuECFRelogio::now() - inicio > limite) {
        bool continuar = false;
        NotificaEstadoCheque(chqRetire, continuar);
        if (!continuar) break;
        inicio = TVURuECFRelogio::now();
        limite = fsEsperaRetiradaChequeDepois;
      }
      vuruecf::Pausa(100);
    }
  } catch (...) {
    Retentar = retentar;
    throw;
  }
  Retentar = retentar;
}

void TVURuECFSweda::CancelaImpressaoCheque() { EnviaComando("25"); }

AnsiString TVURuECFSweda::LeituraCMC7() {
  AnsiString r;
  if (fpMFD && GetVersaoSweda() == swdST) {
    const AnsiString resposta = EnviaComando("492", 13);
    if (sweda::Comeca(resposta, ".{") && resposta.size() >= 3) r = resposta.substr(2, resposta.size() - 3);
  }
  vuruecf::Pausa(100);
  return r;
}

#undef VURU_C
