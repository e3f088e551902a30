// Cheques on the printer's slip station: the wait for the cheque, the cheque
// layout placed in page mode, the CMC7 line.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "VURuCMC7.h"
#include "VURuDevice.h"
#include "VURuExtenso.h"
#include "VURuPlataforma.h"
#include "VURuPosCheque.h"
#include "VURuPosPrinter.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// Indexed by month minus one. The names are UTF-8, so the ç of "Março" reaches the paper only
// through the code page conversion in CampoCheque.
const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

}  // namespace

// ---- Cheques ----

bool TVURuPosPrinter::AguardarCheque(TVURuPosOperacaoCheque AOperacao, int SegundosEspera) {
  // Only a definite 1 from TemCheque allows the wait. This exit and the next return false without
  // calling OnAguardarCheque or sending an eject command.
  if (!PodeLerDaPorta() || TemCheque() != 1) return false;
  TVURuPosPrinterStatus status;
  fPosPrinterClass->LerStatus(status);
  if (!status.Contem(stAguardandoSlip)) return false;
  // The printer gives up on the cheque after SegundosEspera (one byte of tenths:
  // 25.5 s at most); the station waits that long plus the time to load it, and
  // stops at once when the printer no longer answers. Either ends as cancelled.
  using Relogio = std::chrono::steady_clock;
  // With the defaults, 5 s plus 3000 ms gives a limit of 8 s. A request for 40 s is cut to 25 and
  // ends after 28 s; 0 is raised to 1 and ends after 4 s.
  const auto limite = Relogio::now() + std::chrono::seconds(std::clamp(SegundosEspera, 1, 25)) +
                      std::chrono::milliseconds(std::max(FolgaChequeMs, 0));
  // EjetarCheque leaves this flag set when no wait is running; without the reset, the next wait
  // would end as cancelled before it began.
  fCancelarEspera = false;
  bool desistiu = false;
  while (!fCancelarEspera && !status.Contem(stTOF)) {
    if (status.Contem(stErroLeitura) || Relogio::now() >= limite) {
      GravarLog(status.Contem(stErroLeitura) ? "   Cheque: impressora não responde" : "   Cheque: tempo esgotado");
      desistiu = true;
      break;
    }
    // The handler receives the member itself by reference, so it can cancel either by setting its
    // argument or by calling EjetarCheque.
    if (OnAguardarCheque) OnAguardarCheque(status, AOperacao, fCancelarEspera);
    if (!fCancelarEspera) {
      const auto inicio = std::chrono::steady_clock::now();
      // Half a second passes between status reads, cut into 50 ms sleeps. The handler gets
      // agcSleep on each slice, so a cancel takes effect without waiting for the next read.
      while (!fCancelarEspera && std::chrono::steady_clock::now() - inicio < std::chrono::milliseconds(500)) {
        if (OnAguardarCheque) OnAguardarCheque(status, agcSleep, fCancelarEspera);
        EsperarMs(50);
      }
    }
    status.Limpar();
    fPosPrinterClass->LerStatus(status);
  }
  const bool concluido = !fCancelarEspera && !desistiu;
  // The closing notification cannot change the outcome: whatever the handler writes here is
  // dropped.
  bool ignorar = false;
  if (OnAguardarCheque) OnAguardarCheque(status, concluido ? agcConcluido : agcCancelado, ignorar);
  if (!concluido) ImprimirCmd(fPosPrinterClass->ComandoEjetarCheque());
  fCancelarEspera = false;
  return concluido;
}

AnsiString TVURuPosPrinter::ComandoInicioCheque() {
  // The whole cheque, turned by a quarter, is the page.
  ConfigModoPagina.Direcao = dirBaixoParaTopo;
  ConfigModoPagina.Esquerda = 0;
  ConfigModoPagina.Topo = 0;
  ConfigModoPagina.Largura = 540;
  ConfigModoPagina.Altura = 858;
  ConfigModoPagina.EspacoEntreLinhas = 0;
  return fPosPrinterClass->Cmd.LigaModoPagina + fPosPrinterClass->ComandoConfiguraModoPagina();
}

AnsiString TVURuPosPrinter::CampoCheque(const TVURuPonto& APonto, const std::string& ATexto) {
  const TVURuPonto& dim = fCheques->Dimensao;
  TVURuPonto p;
  // Layout millimetres, measured from the cheque's far corner, to dots.
  p.X = static_cast<int>(std::trunc(std::max(dim.X - APonto.X, 1) * 5.65));
  // A field 10 mm from the far edge in X lands on dot 56 (56.5 truncated), and one 11 mm away in Y
  // on dot 68 (68.2). Points on or past the edge count as 1 mm, which gives dots 5 and 6, so a
  // coordinate never becomes zero or negative.
  p.Y = static_cast<int>(std::trunc(std::max(dim.Y - APonto.Y, 1) * 6.2));
  AnsiString r = fPosPrinterClass->ComandoPosicionaModoPagina(p);
  // The code page conversion comes before tag decoding because decoding yields command bytes,
  // which a later conversion could alter.
  r += DecodificarTexto(NormalizarQuebras(CodificarPaginaDeCodigo(ATexto)));
  r += fPosPrinterClass->Cmd.PuloDeLinha;
  return r;
}

// The page must be printed while page mode is still on, as the fields are only gathered there
// until then. The form feed comes last, once the printer is out of page mode.
AnsiString TVURuPosPrinter::FimCheque() {
  const TVURuPosComandos& c = fPosPrinterClass->Cmd;
  return c.ImprimePagina + c.DesligaModoPagina + c.PuloDePagina;
}

void TVURuPosPrinter::ImprimirCheque(int CodBanco, double AValor, TDateTime ADataEmissao,
                                     const std::string& AFavorecido, const std::string& ACidade,
                                     const std::string& AComplemento, bool LerCMC7, int SegundosEspera) {
  GravarLog("ImprimirCheque( " + std::to_string(CodBanco) + ", " + FormatarFloatBrasil(AValor) + ", " +
            FormatDateTime("dd/mm/yyyy", ADataEmissao) + ", " + AFavorecido + ", " + ACidade + ", " + AComplemento +
            ", " + (LerCMC7 ? "LerCMC7" : "NaoLerCMC7") + ", " + std::to_string(SegundosEspera) + " )");
  // Only a known absence stops the job. Any other answer than 0 passes, so printing stays possible
  // where the station cannot be confirmed.
  if (TemCheque() == 0) throw EPosPrinterException("Sem Impressora de Cheques");
  // If the band cannot be read on this port or printer, the request is dropped silently and
  // CodBanco is used as given.
  const bool lerCMC7 = LerCMC7 && PodeLerDaPorta() && TemMICR() == 1;
  // Lines still waiting in the buffer are discarded, so they cannot end up on the cheque.
  Buffer.Clear();
  ImprimirCmd(fPosPrinterClass->ComandoCarregaCheque(lerCMC7, SegundosEspera));
  if (lerCMC7) {
    if (!AguardarCheque(agcImpressao, SegundosEspera)) return;
    try {
      TVURuCMC7 cmc7;
      cmc7.SetCMC7(GetLeituraCheque());
      // A bank field that is not a number falls back to CodBanco. A band holding "001" with
      // CodBanco 341 switches the layout to bank 1.
      const int banco = StrToIntDef(cmc7.Banco(), CodBanco);
      if (banco != CodBanco) {
        GravarLog("   Usando CodBanco " + std::to_string(banco) + ", lido do CMC7");
        CodBanco = banco;
      }
    } catch (...) {
      // An unreadable band: the cheque is printed for the bank given.
    }
  }
  // The search may answer with another bank's layout, which is why the code found is compared and
  // logged below.
  TVURuPosCheque* layout = fCheques->FindPosCheque(CodBanco, true);
  if (!layout) throw EPosPrinterException("Erro ao ler coordenadas do Banco: " + std::to_string(CodBanco));
  if (layout->CodBanco != CodBanco)
    GravarLog("   Banco " + std::to_string(CodBanco) + " nao encontrado, usando Banco: " + std::to_string(layout->CodBanco));

  int ano = 0, mes = 0, dia = 0;
  DecodeDate(ADataEmissao, ano, mes, dia);
  TVURuExtenso extenso;
  AnsiString cmd = ComandoInicioCheque();
  cmd += CampoCheque(layout->Valor, "#" + FormatarFloatBrasil(AValor, ",0.00") + "#");
  cmd += CampoCheque(layout->Extenso, "#" + extenso.ValorToTexto(AValor) + "#");
  cmd += CampoCheque(layout->Favorecido, AFavorecido);
  cmd += CampoCheque(layout->Cidade, ACidade);
  cmd += CampoCheque(layout->Dia, InteiroComZeros(dia, 2));
  // March, 3, picks index 2. The clamp keeps the index inside the table even if the month stayed
  // at its initial 0.
  cmd += CampoCheque(layout->Mes, kMeses[std::clamp(mes, 1, 12) - 1]);
  cmd += CampoCheque(layout->Ano, InteiroComZeros(ano, 4));
  cmd += CampoCheque(layout->Complemento, AComplemento);
  cmd += FimCheque();
  ImprimirCmd(cmd);
}

void TVURuPosPrinter::ImprimirTextoCheque(int X, int Y, const std::string& AString, bool AguardaCheque,
                                          int SegundosEspera) {
  GravarLog("ImprimirTextoCheque( " + std::to_string(X) + ", " + std::to_string(Y) + ", " + AString + " )");
  if (TemCheque() == 0) throw EPosPrinterException("Sem Impressora de Cheques");
  Buffer.Clear();
  ImprimirCmd(fPosPrinterClass->ComandoCarregaCheque(false, SegundosEspera));
  // On a port that cannot be read the wait is skipped and the text is sent straight after the load
  // command. Where the wait does run, a false result means nothing is printed.
  if (AguardaCheque && PodeLerDaPorta() && !AguardarCheque(agcImpressao, SegundosEspera)) return;
  ImprimirCmd(ComandoInicioCheque() + CampoCheque(TVURuPonto{X, Y}, AString) + FimCheque());
}

void TVURuPosPrinter::EjetarCheque() {
  GravarLog("EjetarCheque");
  ImprimirCmd(fPosPrinterClass->ComandoEjetarCheque());
  // Ends an AguardarCheque in progress, which then reports agcCancelado and returns false.
  fCancelarEspera = true;
}

AnsiString TVURuPosPrinter::LerCMC7(bool AguardaCheque, int SegundosEspera) {
  GravarLog("LerCMC7");
  if (!PodeLerDaPorta()) {
    throw EPosPrinterException("Leitura de Informações não disponível na porta: " +
                               NomeDeviceType(fDevice->GetDeviceType()));
  }
  // Looser than the test in ImprimirCheque, which wants a definite 1: here only a definite 0 is
  // refused.
  if (TemMICR() == 0) throw EPosPrinterException("Sem leitor MICR");
  ImprimirCmd(fPosPrinterClass->ComandoLerCMC7(0));
  if (AguardaCheque) AguardarCheque(agcLerCMC7, SegundosEspera);
  return GetLeituraCheque();
}

AnsiString TVURuPosPrinter::GetLeituraCheque() {
  GravarLog("GetLeituraCheque");
  return fPosPrinterClass->LeituraCheque();
}

