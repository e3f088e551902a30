/*
 * Forwards each SAT command to the function of the same name in the manufacturer's library.
 * LoadDLLFunctions resolves the exports into the xSAT_ pointers, and unbinding or destruction sets
 * them back to null. In between, each command goes through VURU_SAT_CHAMAR, which copies the reply
 * or throws when the pointer is null. The session number and the configured activation code come
 * from the base class at the time of the call, so callers pass only the data of the command
 * itself.
 */
#include "VURuSATDinamico.h"

namespace {
// The library's buffer is copied at once and never kept nor freed: it may be
// reused by the next call.
std::string Copia(const char* r) { return r ? std::string(r) : std::string(); }

// Gives BindDLLFunction the address of the member, so the resolved export is written straight into
// it; f must be the member, not a copy. The cast needs function and data pointers of the same
// size, as platforms that load symbols by name have.
template <class F>
void** Slot(F& f) {
  return reinterpret_cast<void**>(&f);
}
}  // namespace

TVURuSATDinamico::TVURuSATDinamico(TComponent* AOwner, const char* AModeloStr) : TVURuSATClass(AOwner) {
  fpModeloStr = AModeloStr;
}

TVURuSATDinamico::~TVURuSATDinamico() { LimparPonteiros(); }

// The text is the exact export name, and the cast in Slot hides the signature from the compiler. A
// pointer type that does not match the library would still compile and only go wrong at the call.
// A new command needs its line here, its line in LimparPonteiros and its own wrapper.
void TVURuSATDinamico::LoadDLLFunctions() {
  BindDLLFunction("AssociarAssinatura", Slot(xSAT_AssociarAssinatura));
  BindDLLFunction("AtivarSAT", Slot(xSAT_AtivarSAT));
  BindDLLFunction("AtualizarSoftwareSAT", Slot(xSAT_AtualizarSoftwareSAT));
  BindDLLFunction("BloquearSAT", Slot(xSAT_BloquearSAT));
  BindDLLFunction("CancelarUltimaVenda", Slot(xSAT_CancelarUltimaVenda));
  BindDLLFunction("ComunicarCertificadoICPBRASIL", Slot(xSAT_ComunicarCertificadoICPBRASIL));
  BindDLLFunction("ConfigurarInterfaceDeRede", Slot(xSAT_ConfigurarInterfaceDeRede));
  BindDLLFunction("ConsultarNumeroSessao", Slot(xSAT_ConsultarNumeroSessao));
  BindDLLFunction("ConsultarSAT", Slot(xSAT_ConsultarSAT));
  BindDLLFunction("ConsultarStatusOperacional", Slot(xSAT_ConsultarStatusOperacional));
  BindDLLFunction("DesbloquearSAT", Slot(xSAT_DesbloquearSAT));
  BindDLLFunction("EnviarDadosVenda", Slot(xSAT_EnviarDadosVenda));
  BindDLLFunction("ExtrairLogs", Slot(xSAT_ExtrairLogs));
  BindDLLFunction("TesteFimAFim", Slot(xSAT_TesteFimAFim));
  BindDLLFunction("TrocarCodigoDeAtivacao", Slot(xSAT_TrocarCodigoDeAtivacao));
}

// The pointers are cleared along with the unbinding because an address left over from an unloaded
// library is not null: it would pass the test in VURU_SAT_CHAMAR and be called.
void TVURuSATDinamico::UnbindDLLFunctions() {
  TVURuSATClass::UnbindDLLFunctions();
  LimparPonteiros();
}

// Must list every pointer that LoadDLLFunctions binds, as the null test can only stop a call
// through a pointer that was reset here.
void TVURuSATDinamico::LimparPonteiros() {
  xSAT_AssociarAssinatura = nullptr;
  xSAT_AtivarSAT = nullptr;
  xSAT_AtualizarSoftwareSAT = nullptr;
  xSAT_BloquearSAT = nullptr;
  xSAT_CancelarUltimaVenda = nullptr;
  xSAT_ComunicarCertificadoICPBRASIL = nullptr;
  xSAT_ConfigurarInterfaceDeRede = nullptr;
  xSAT_ConsultarNumeroSessao = nullptr;
  xSAT_ConsultarSAT = nullptr;
  xSAT_ConsultarStatusOperacional = nullptr;
  xSAT_DesbloquearSAT = nullptr;
  xSAT_EnviarDadosVenda = nullptr;
  xSAT_ExtrairLogs = nullptr;
  xSAT_TesteFimAFim = nullptr;
  xSAT_TrocarCodigoDeAtivacao = nullptr;
}

// A command is only called between a binding that succeeded and the unbinding,
// but a pointer is checked all the same: a null call would end the program.
#define VURU_SAT_CHAMAR(f, nome, ...) \
  (f ? Copia(f(__VA_ARGS__))  \
     : (throw EVURuSATErro("Erro ao carregar a função: " nome " na Biblioteca: " + \
                           (NomeDLL().empty() ? std::string("(\"Caminho DLL\" vazio)") : NomeDLL()))))

// The arguments are evaluated only when the pointer is set. The c_str() of any temporary stays
// valid until the whole expression ends, and by then Copia has already taken its copy of the
// reply.
std::string TVURuSATDinamico::AssociarAssinatura(const std::string& CNPJvalue, const std::string& assinaturaCNPJs) {
  return VURU_SAT_CHAMAR(xSAT_AssociarAssinatura, "AssociarAssinatura", numeroSessao(), codigoDeAtivacao().c_str(),
                         CNPJvalue.c_str(), assinaturaCNPJs.c_str());
}
// Here the subcommand comes between the session and the activation code, unlike in the other
// calls, which is why this pointer has a type of its own.
std::string TVURuSATDinamico::AtivarSAT(int subComando, const std::string& CNPJ, int cUF) {
  return VURU_SAT_CHAMAR(xSAT_AtivarSAT, "AtivarSAT", numeroSessao(), subComando, codigoDeAtivacao().c_str(),
                         CNPJ.c_str(), cUF);
}
std::string TVURuSATDinamico::AtualizarSoftwareSAT() {
  return VURU_SAT_CHAMAR(xSAT_AtualizarSoftwareSAT, "AtualizarSoftwareSAT", numeroSessao(),
                         codigoDeAtivacao().c_str());
}
std::string TVURuSATDinamico::BloquearSAT() {
  return VURU_SAT_CHAMAR(xSAT_BloquearSAT, "BloquearSAT", numeroSessao(), codigoDeAtivacao().c_str());
}
std::string TVURuSATDinamico::CancelarUltimaVenda(const std::string& chave, const std::string& dadosCancelamento) {
  return VURU_SAT_CHAMAR(xSAT_CancelarUltimaVenda, "CancelarUltimaVenda", numeroSessao(), codigoDeAtivacao().c_str(),
                         chave.c_str(), dadosCancelamento.c_str());
}
std::string TVURuSATDinamico::ComunicarCertificadoICPBRASIL(const std::string& certificado) {
  return VURU_SAT_CHAMAR(xSAT_ComunicarCertificadoICPBRASIL, "ComunicarCertificadoICPBRASIL", numeroSessao(),
                         codigoDeAtivacao().c_str(), certificado.c_str());
}
std::string TVURuSATDinamico::ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao) {
  return VURU_SAT_CHAMAR(xSAT_ConfigurarInterfaceDeRede, "ConfigurarInterfaceDeRede", numeroSessao(),
                         codigoDeAtivacao().c_str(), dadosConfiguracao.c_str());
}
// Two session numbers travel here: numeroSessao() is that of this query, while cNumeroDeSessao,
// placed last, is the one being asked about.
std::string TVURuSATDinamico::ConsultarNumeroSessao(int cNumeroDeSessao) {
  return VURU_SAT_CHAMAR(xSAT_ConsultarNumeroSessao, "ConsultarNumeroSessao", numeroSessao(),
                         codigoDeAtivacao().c_str(), cNumeroDeSessao);
}
// The only export called without the activation code.
std::string TVURuSATDinamico::ConsultarSAT() {
  return VURU_SAT_CHAMAR(xSAT_ConsultarSAT, "ConsultarSAT", numeroSessao());
}
std::string TVURuSATDinamico::ConsultarStatusOperacional() {
  return VURU_SAT_CHAMAR(xSAT_ConsultarStatusOperacional, "ConsultarStatusOperacional", numeroSessao(),
                         codigoDeAtivacao().c_str());
}
std::string TVURuSATDinamico::DesbloquearSAT() {
  return VURU_SAT_CHAMAR(xSAT_DesbloquearSAT, "DesbloquearSAT", numeroSessao(), codigoDeAtivacao().c_str());
}
// The library receives a C string, so the text ends at its first NUL character. The caller hands
// it over already converted to UTF-8.
std::string TVURuSATDinamico::EnviarDadosVenda(const std::string& dadosVenda) {
  return VURU_SAT_CHAMAR(xSAT_EnviarDadosVenda, "EnviarDadosVenda", numeroSessao(), codigoDeAtivacao().c_str(),
                         dadosVenda.c_str());
}
std::string TVURuSATDinamico::ExtrairLogs() {
  return VURU_SAT_CHAMAR(xSAT_ExtrairLogs, "ExtrairLogs", numeroSessao(), codigoDeAtivacao().c_str());
}
std::string TVURuSATDinamico::TesteFimAFim(const std::string& dadosVenda) {
  return VURU_SAT_CHAMAR(xSAT_TesteFimAFim, "TesteFimAFim", numeroSessao(), codigoDeAtivacao().c_str(),
                         dadosVenda.c_str());
}
std::string TVURuSATDinamico::TrocarCodigoDeAtivacao(const std::string& codigoDeAtivacaoOuEmergencia, int opcao,
                                                     const std::string& novoCodigo) {
  // An empty code means the one configured in the component. When a code is given, such as the
  // emergency one, it takes the place of the configured code for this call only.
  const std::string codigo = codigoDeAtivacaoOuEmergencia.empty() ? codigoDeAtivacao() : codigoDeAtivacaoOuEmergencia;
  // The new code is passed twice: the second is the device's confirmation.
  return VURU_SAT_CHAMAR(xSAT_TrocarCodigoDeAtivacao, "TrocarCodigoDeAtivacao", numeroSessao(), codigo.c_str(), opcao,
                         novoCodigo.c_str(), novoCodigo.c_str());
}
