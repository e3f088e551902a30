// The Quattro driver's bank cheques: the layouts by bank (a file or the
// built-in table) and the cheque sent field by field before it prints.

#include <filesystem>

#include "VURuECFQuattro.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

void TVURuECFQuattro::CarregaModelosCheque() {
  if (!fsArqFormato_ChequeTXT.empty() && !std::filesystem::exists(fsArqFormato_ChequeTXT)) {
    // Forgotten, so the next load takes the default file or the built-in lines.
    const std::string arquivo = fsArqFormato_ChequeTXT;
    fsArqFormato_ChequeTXT.clear();
    throw EVURuECFErro("Arquivo " + arquivo + " não encontrado. Valores padrões serão utilizados.");
  }
  const std::string arquivo = fsArqFormato_ChequeTXT.empty()
                                  ? CaminhoComBarra(PastaAplicacao()) + "Formato_cheque.txt"
                                  : fsArqFormato_ChequeTXT;
  fsModelosCheque.Clear();
  if (std::filesystem::exists(arquivo))
    fsModelosCheque.LoadFromFile(arquivo);
  else
    fsModelosCheque.Lines = quattro::kModelosCheque;
}

TStringList& TVURuECFQuattro::ModelosCheque() {
  if (fsModelosCheque.Count() == 0) CarregaModelosCheque();
  return fsModelosCheque;
}

void TVURuECFQuattro::SetArqFormato_ChequeTXT(const std::string& Arquivo) {
  fsArqFormato_ChequeTXT = Arquivo;
  CarregaModelosCheque();
}

std::string TVURuECFQuattro::AchaModeloBanco(const std::string& Banco) {
  return quattro::AchaModeloBanco(ModelosCheque().Lines, Banco);
}

void TVURuECFQuattro::ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido,
                                    const std::string& Cidade, TDateTime Data, const std::string& Observacao) {
  const std::string banco = quattro::BancoCheque(Banco);
  const std::vector<AnsiString> comandos =
      quattro::ComandosCheque({Banco, Favorecido, Cidade, Observacao, Valor, Data}, AchaModeloBanco(banco));
  // A field the printer refuses stops the cheque before it prints.
  for (std::size_t i = 0; i + 1 < comandos.size(); ++i) EnviaComando(comandos[i]);
  AguardaImpressao = true;
  EnviaComando(comandos.back(), 30);
}

void TVURuECFQuattro::CancelaImpressaoCheque() {
  throw EVURuECFErro("Impressora " + fpModeloStr + " não possui comando para cancelar a impressão de cheques. \r\n" +
                     "Por favor desligue e ligue a impressora ou insira um documento.");
}
