/*
 * Carries the SAT commands to the integrator component instead of a manufacturer's library. Each
 * command calls Preparar to start a request, adds its parameters by name and ends with Enviar, so
 * that order must be kept. The integrator belongs to neither command nor driver: it comes from the
 * owner, and its two events are redirected while the driver lives and given back on destruction.
 * The payment exchanges use the integrator's own typed calls and open and close the owner's
 * command themselves.
 */
#include "VURuSATMFe_integrador.h"

#include "VURuIntegradorVFPe.h"
#include "VURuSAT.h"
#include "VURuUtilTexto.h"

namespace {
const char* const kSemIntegrador = "Componente VURuIntegrador não atribuido a VURuSAT";

// The document travels as the value of a parameter, so it is wrapped as character data and its
// tags are not read as part of the request. "<a> <b/></a>" becomes "<![CDATA[<a><b/></a>]]>".
std::string CData(const std::string& XML, const char* Fim = "]]>") {
  return "<![CDATA[" + CompactarXMLIntegrador(XML) + Fim;
}
}  // namespace

// Works in three passes whose order matters: line breaks go first, then runs of blanks shrink to
// one, then a blank between two tags is dropped. A line break and two blanks between "<a>" and
// "<b>" become two blanks, then one, then none. Tabs are kept.
std::string CompactarXMLIntegrador(const std::string& XML) {
  std::string s;
  s.reserve(XML.size());
  for (char c : XML)
    if (c != '\r' && c != '\n') s += c;
  // One pass keeps a blank only when the previous kept character is not one:
  // the same result as replacing pairs until none is left.
  std::string r;
  r.reserve(s.size());
  for (char c : s)
    if (!(c == ' ' && !r.empty() && r.back() == ' ')) r += c;
  std::string out;
  out.reserve(r.size());
  for (std::size_t i = 0; i < r.size(); ++i) {
    // Looks for exactly one blank between ">" and "<", which is enough because the runs were
    // already reduced. Blanks next to text are kept, but an element holding only blanks ends up
    // empty.
    if (r[i] == ' ' && i > 0 && r[i - 1] == '>' && i + 1 < r.size() && r[i + 1] == '<') continue;
    out += r[i];
  }
  return out;
}

TVURuSATMFe_integrador_XML::TVURuSATMFe_integrador_XML(TComponent* AOwner) : TVURuSATClass(AOwner) {
  fpModeloStr = "MFe_Integrador_XML";
  FIntegrador = fpOwner->Integrador();
  // Throws before the events are touched. The destructor does not run for an object whose
  // constructor threw, so a replacement made earlier would never be undone.
  if (!FIntegrador) throw EVURuSATErro(kSemIntegrador);
  // The handlers in place are kept so that the destructor can give them back.
  FOldOnGetNumeroSessao = FIntegrador->OnGetNumeroSessao;
  FOldOnGravarLog = FIntegrador->OnGravarLog;
  TVURuSAT* sat = fpOwner;
  FIntegrador->OnGetNumeroSessao = [sat](std::int64_t& NumeroSessao) {
    // With no session open in the component, the integrator keeps the number it already had.
    // Otherwise both use the same one.
    if (sat->numeroSessao() > 0) NumeroSessao = sat->numeroSessao();
  };
  FIntegrador->OnGravarLog = [sat](const std::string& ALogLine, bool& Tratado) {
    sat->DoLog(ALogLine);
    // Marks the line as handled, since it has just gone to the component's log.
    Tratado = true;
  };
}

TVURuSATMFe_integrador_XML::~TVURuSATMFe_integrador_XML() {
  if (FIntegrador) {
    // The integrator may live on after this driver, for instance when another model is chosen, so
    // it gets its former handlers back.
    FIntegrador->OnGetNumeroSessao = FOldOnGetNumeroSessao;
    FIntegrador->OnGravarLog = FOldOnGravarLog;
  }
}

TVURuIntegrador& TVURuSATMFe_integrador_XML::Integrador() {
  if (!FIntegrador) throw EVURuSATErro(kSemIntegrador);
  return *FIntegrador;
}

void TVURuSATMFe_integrador_XML::Preparar(const std::string& Metodo) {
  // Clearing comes first so that a request does not start with what the previous one left in the
  // integrator.
  TVURuIntegrador& i = Integrador();
  i.Clear();
  i.NomeComponente = "MF-e";
  i.NomeMetodo = Metodo;
}

void TVURuSATMFe_integrador_XML::Parametro(const std::string& Nome, const std::string& Valor) {
  Integrador().Parametros.Add(Nome + "=" + Valor);
}

// A driver answers in the device's 8-bit form, the ANSI code page, which the
// component decodes; the integrator's reply is already text.
std::string TVURuSATMFe_integrador_XML::Enviar() { return TextoParaBytesAnsi(Integrador().Enviar(true)); }

std::string TVURuSATMFe_integrador_XML::AssociarAssinatura(const std::string& CNPJvalue,
                                                           const std::string& assinaturaCNPJs) {
  Preparar("AssociarAssinatura");
  Parametro("codigoDeAtivacao", codigoDeAtivacao());
  Parametro("cnpjValue", CNPJvalue);
  Parametro("assinaturaCNPJs", assinaturaCNPJs);
  return Enviar();
}

std::string TVURuSATMFe_integrador_XML::AtivarSAT(int subComando, const std::string& CNPJ, int cUF) {
  // The method name sent is not always the name of the C++ method: activation, update, blocking,
  // unblocking, network setup and the two queries of device and status use the integrator's MFe
  // names.
  Preparar("AtivarMFe");
  Parametro("subComando", std::to_string(subComando));
  Parametro("codigoDeAtivacao", codigoDeAtivacao());
  Parametro("CNPJ", CNPJ);
  Parametro("cUF", std::to_string(cUF));
  return Enviar();
}

std::string TVURuSATMFe_integrador_XML::AtualizarSoftwareSAT() {
  Preparar("AtualizarSoftwareMFe");
  Parametro("codigoDeAtivacao", codigoDeAtivacao());
  return Enviar();
}

std::string TVURuSATMFe_integrador_XML::BloquearSAT() {
  Preparar("BloquearMFe");
  Parametro("codigoDeAtivacao", codigoDeAtivacao());
  return Enviar();
}

std::string TVURuSATMFe_integrador_XML::CancelarUltimaVenda(const std::string& chave,
                                                            const std::string& dadosCancelamento) {
  Preparar("CancelarUltimaVenda");
  Parametro("codigoDeAtivacao", codigoDeAtivacao());
  // Only the digits are sent, so a key written as "CFe" plus 44 digits goes out as the 44 digits.
  Parametro("chave", FiltrarDigitos(chave));
  Parametro("dadosCancelamento", CData(dadosCancelamento));
  return Enviar();
}

std::string TVURuSATMFe_integrador_XML::ComunicarCertificadoICPBRASIL(const std::string& certificado) {
  Preparar("ComunicarCertificadoICPBRASIL");
  Parametro("codigoDeAtivacao", codigoDeAtivacao());
  Parametro("certificado", certificado);
  return Enviar();
}

std::string TVURuSATMFe_integrador_XML::ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao) {
  Preparar("ConfigurarInterfaceDeRedeMFE");
  Parametro("codigoDeAtivacao", codigoDeAtivacao());
  // The integrator reads the network document up to "|||".
  Parametro("dadosConfiguracao", CData(dadosConfiguracao, "|||]]>"));
  return Enviar();
}

std::string TVURuSATMFe_integrador_XML::ConsultarNumeroSessao(int cNumeroDeSessao) {
  Preparar("ConsultarNumeroSessao");
  Parametro("codigoDeAtivacao", codigoDeAtivacao());
  Parametro("cNumeroDeSessao", std::to_string(cNumeroDeSessao));
  return Enviar();
}

std::string TVURuSATMFe_integrador_XML::ConsultarSAT() {
  // No activation code is added here, in contrast to the other commands.
  Preparar("ConsultarMFe");
  return Enviar();
}

std::string TVURuSATMFe_integrador_XML::ConsultarStatusOperacional() {
  Preparar("ConsultarStatusOperacionalMFE");
  Parametro("codigoDeAtivacao", codigoDeAtivacao());
  return Enviar();
}

std::string TVURuSATMFe_integrador_XML::DesbloquearSAT() {
  Preparar("DesbloquearMFe");
  Parametro("codigoDeAtivacao", codigoDeAtivacao());
  return Enviar();
}

std::string TVURuSATMFe_integrador_XML::EnviarDadosVenda(const std::string& dadosVenda) {
  Preparar("EnviarDadosVenda");
  Parametro("codigoDeAtivacao", codigoDeAtivacao());
  Parametro("dadosVenda", CData(dadosVenda));
  // The document number is the SAT session: the integrator's answers and the
  // SAT's log speak of the same number.
  Parametro("nrDocumento", std::to_string(numeroSessao()));
  return Enviar();
}

std::string TVURuSATMFe_integrador_XML::ExtrairLogs() {
  Preparar("ExtrairLogs");
  Parametro("codigoDeAtivacao", codigoDeAtivacao());
  return Enviar();
}

std::string TVURuSATMFe_integrador_XML::TesteFimAFim(const std::string& dadosVenda) {
  Preparar("TesteFimAFim");
  Parametro("codigoDeAtivacao", codigoDeAtivacao());
  Parametro("dadosVenda", CData(dadosVenda));
  return Enviar();
}

std::string TVURuSATMFe_integrador_XML::TrocarCodigoDeAtivacao(const std::string& codigoDeAtivacaoOuEmergencia,
                                                               int opcao, const std::string& novoCodigo) {
  Preparar("TrocarCodigoDeAtivacao");
  // An empty code falls back to the configured one, the same rule as in the driver that calls the
  // library.
  Parametro("codigoDeAtivacao",
            codigoDeAtivacaoOuEmergencia.empty() ? codigoDeAtivacao() : codigoDeAtivacaoOuEmergencia);
  Parametro("opcao", std::to_string(opcao));
  Parametro("novoCodigo", novoCodigo);
  // The new code is sent a second time as its own confirmation, so the two values cannot differ.
  Parametro("confNovoCodigo", novoCodigo);
  return Enviar();
}

// ---- VFP-e exchanges ----

template <class R, class F>
std::unique_ptr<R> TVURuSATMFe_integrador_XML::Pagamento(const char* Nome, F&& Chamada) {
  // These exchanges do not pass through the component's command methods, so the opening, the log
  // line and the closing are done here. Chamada receives the integrator and returns the typed
  // response.
  TVURuSAT& sat = *fpOwner;
  sat.DoLog(Nome);
  sat.IniciaComando();
  std::unique_ptr<R> resposta;
  try {
    // Integrador() is evaluated inside the try, so even a missing integrator leads to the command
    // being closed.
    resposta = Chamada(Integrador());
  } catch (...) {
    // Closes the command with an empty reply before the exception goes on, as the component does
    // for its own commands.
    sat.FinalizaComando("");
    throw;
  }
  // The response goes to the component as XML in the ANSI code page, the form it expects from a
  // driver. A null response closes the command with empty text and is returned as null, so callers
  // must test it.
  sat.FinalizaComando(resposta ? TextoParaBytesAnsi(resposta->XML()) : std::string());
  return resposta;
}

std::unique_ptr<TRespostaPagamento> TVURuSATMFe_integrador_XML::EnviarPagamento(TEnviarPagamento& Pagamento_) {
  // The lambda refers to the caller's request without copying it. That is enough because Pagamento
  // runs it before returning and does not keep it.
  return Pagamento<TRespostaPagamento>("EnviarPagamento",
                                       [&](TVURuIntegrador& i) { return i.EnviarPagamento(Pagamento_); });
}

std::unique_ptr<TRespostaStatusPagamento> TVURuSATMFe_integrador_XML::EnviarStatusPagamento(
    TStatusPagamento& StatusPagamento) {
  return Pagamento<TRespostaStatusPagamento>(
      "EnviarStatusPagamento", [&](TVURuIntegrador& i) { return i.EnviarStatusPagamento(StatusPagamento); });
}

std::unique_ptr<TRespostaVerificarStatusValidador> TVURuSATMFe_integrador_XML::VerificarStatusValidador(
    TVerificarStatusValidador& AVerificarStatusValidador) {
  return Pagamento<TRespostaVerificarStatusValidador>("VerificarStatusValidador", [&](TVURuIntegrador& i) {
    return i.VerificarStatusValidador(AVerificarStatusValidador);
  });
}

std::unique_ptr<TRetornoRespostaFiscal> TVURuSATMFe_integrador_XML::RespostaFiscal(TRespostaFiscal& ARespostaFiscal) {
  // The response type is given explicitly because it cannot be deduced from the lambda. The caller
  // becomes the owner of the object returned.
  return Pagamento<TRetornoRespostaFiscal>("RespostaFiscal",
                                           [&](TVURuIntegrador& i) { return i.RespostaFiscal(ARespostaFiscal); });
}
