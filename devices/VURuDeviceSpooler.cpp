// The spooler back end: one raw print job per send, to an installed printer
// named after "RAW:" ("*" is the default printer).

#include "VURuDevice.h"
#include "VURuSpooler.h"

namespace {

// The share name of a printer shared by another computer ("\\server\share").
std::string NomeCompartilhamento(const std::string& Impressora) {
  if (Impressora.rfind("\\\\", 0) != 0) return {};
  const std::size_t k = Impressora.find('\\', 2);
  return k == std::string::npos ? std::string() : Impressora.substr(k + 1);
}

}  // namespace

void TVURuDeviceRaw::AcharPortasRAW(TStringList& AStringList) {
  for (const std::string& nome : SpoolerAtual().Impressoras()) AStringList.Add("RAW:" + nome);
}

int TVURuDeviceRaw::GetLabelPrinterIndex(const std::string& APrinterName) {
  const std::vector<std::string> lista = SpoolerAtual().Impressoras();
  for (std::size_t i = 0; i < lista.size(); ++i)
    if (AnsiSameText(lista[i], APrinterName)) return static_cast<int>(i);
  return -1;
}

std::string TVURuDeviceRaw::ResolverImpressora(const std::string& APorta) {
  GravaLog("GetPrinterIndex");
  std::string nome = APorta;
  if (UpperCase(nome.substr(0, 4)) == "RAW:") nome.erase(0, 4);
  TVURuSpooler& spooler = SpoolerAtual();
  const std::vector<std::string> lista = spooler.Impressoras();
  int indice = -1;
  std::string escolhida;
  if (nome == "*") {
    escolhida = spooler.ImpressoraPadrao();
    if (escolhida.empty()) {
      if (lista.empty()) DoException(Exception("Erro Nenhuma impressora Padrão foi detectada"));
      escolhida = lista[0];
    }
    for (std::size_t i = 0; i < lista.size() && indice < 0; ++i)
      if (lista[i] == escolhida) indice = static_cast<int>(i);
  } else {
    for (std::size_t i = 0; i < lista.size() && indice < 0; ++i)
      if (AnsiSameText(lista[i], nome)) indice = static_cast<int>(i);
    for (std::size_t i = 0; i < lista.size() && indice < 0; ++i) {
      const std::string share = NomeCompartilhamento(lista[i]);
      if (!share.empty() && AnsiSameText(share, nome)) indice = static_cast<int>(i);
    }
    if (indice < 0) DoException(Exception(FormatarMensagem("Impressora não encontrada [%s]", nome)));
    escolhida = lista[static_cast<std::size_t>(indice)];
  }
  GravaLog("  " + std::to_string(indice));
  return escolhida;
}

void TVURuDeviceRaw::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
  TVURuDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
  ResolverImpressora(APorta);  // a printer that does not exist fails here, not at the first receipt
}

void TVURuDeviceRaw::EnviaString(const AnsiString& AString) {
  GravaLog("  TVURuDeviceRaw.EnviaStringWindows");
  const std::string impressora = ResolverImpressora(fpPorta);
  std::string erro;
  switch (SpoolerAtual().ImprimirRaw(impressora, Owner()->GetNomeDocumento(), AString, erro)) {
    case TVURuResultadoSpooler::Impresso:
      return;
    case TVURuResultadoSpooler::ImpressoraNaoEncontrada:
      GravaLog("  " + erro);
      DoException(Exception(FormatarMensagem("Impressora não encontrada [%s]", impressora)));
    case TVURuResultadoSpooler::Falhou:
      // A job the spooler refused must not pass for a printed receipt.
      GravaLog("  " + erro);
      DoException(Exception(FormatarMensagem("Erro ao enviar dados para a porta: %s", fpPorta)));
  }
}
