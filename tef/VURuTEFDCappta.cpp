#include "VURuTEFDCappta.h"

#include "VURuUtilArquivos.h"

namespace {
const char* const kBiblioteca = "Cappta.Gp.Api.Com.dll";
}

const char* const TVURuTEFDCappta::kNomesFuncoes[kFuncoes] = {
    "AutenticarPdv",  "CancelarPagamento",   "ConfirmarPagamentos", "DesfazerPagamentos",   "EnviarParametro",
    "IniciarMultiCartoes", "PagamentoDebito", "ReimprimirCupom",     "ReimprimirUltimoCupom"};

TVURuTEFDCappta::TVURuTEFDCappta(TComponent* AOwner) : TVURuTEFDClass(AOwner) {
  SetArqReq("");
  SetArqResp("");
  SetArqSTS("");
  SetArqTemp("");
  SetGPExeName("");
  Name = "Cappta";
  TrocarResp(new TVURuTEFDResp());
  SetTipo(gpCappta);
}

// PathDLL with one separator before the library's name; the name alone (the
// system's search order) without PathDLL.
std::string TVURuTEFDCappta::Biblioteca() const {
  if (PathDLL.empty()) return kBiblioteca;
  return CaminhoComBarra(PathDLL) + kBiblioteca;
}

void TVURuTEFDCappta::Inicializar() {
  if (Inicializado()) return;
  const std::string biblioteca = Biblioteca();
  for (int i = 0; i < kFuncoes; ++i) {
    if (fFuncoes[i]) continue;
    if (!CarregarFuncaoDLL(biblioteca, kNomesFuncoes[i], fFuncoes[i]))
      throw EVURuTEFDErro(std::string("Erro ao carregar a função:") + kNomesFuncoes[i] + " de: " + kBiblioteca);
    fBibliotecaCarregada = biblioteca;
  }
  GravaLog(Name + " Inicializado Cappta");
  VerificarTransacoesPendentesClass(true);
  MarcarInicializado(true);
}

void TVURuTEFDCappta::DesInicializar() {
  // Each bound function took a reference on the library: give them all back.
  for (void*& p : fFuncoes)
    if (p) {
      DescarregarDLL(fBibliotecaCarregada);
      p = nullptr;
    }
  fBibliotecaCarregada.clear();
  TVURuTEFDClass::DesInicializar();
}

void TVURuTEFDCappta::AtivarGP() { throw EVURuTEFDErro("Cappta não pode ser ativado localmente"); }
