// The device commands of the SAT component and their reading of the reply.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <memory>

#include "VURuPlataforma.h"
#include "VURuSAT.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace {

// DecodificaRetorno6000 puts this in front of a signed sale that comes without a declaration of
// its own.
const char* const kDeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// A code in a log line is replaced by a row of fixed length: neither the code nor
// its size shows.
const char* const kCodigoOculto = "********";

// Looks at direct children only and returns the first match. Text and comment nodes are passed
// over, so indentation in the document does not matter. A null parent gives null, which lets the
// result of one lookup be tested later or fed to another.
const xmlNode* Filho(const xmlNode* pai, const char* nome) {
  for (const xmlNode* n = pai ? pai->children : nullptr; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST nome) == 0) return n;
  return nullptr;
}

// Whether a signed sale came whole: well-formed XML (no entity substitution, no
// DTD, no network) whose root is a CFe with the 44-digit key the device gives,
// its items and its total. A reply cut short or garbled fails here (read
// leniently it would give a sale without key, items or total), and so does the
// application's own sale, which has no key.
bool CFeAssinadoInteiro(const std::string& xml) {
  // The smart pointer frees the tree on every return below. raiz and inf point into that tree and
  // must not outlive doc. Recovery mode is not requested, so malformed text gives a null document
  // rather than a partial one.
  const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      &xmlFreeDoc);
  if (!doc) return false;
  const xmlNode* raiz = xmlDocGetRootElement(doc.get());
  if (!raiz || xmlStrcmp(raiz->name, BAD_CAST "CFe") != 0) return false;
  const xmlNode* inf = Filho(raiz, "infCFe");
  if (!inf) return false;
  // xmlGetProp returns a copy that the caller must free, or null when the attribute is absent. It
  // is copied into chave before being freed; an absent Id leaves chave empty and the length test
  // below refuses it.
  xmlChar* id = xmlGetProp(inf, BAD_CAST "Id");
  std::string chave = id ? reinterpret_cast<const char*>(id) : "";
  xmlFree(id);
  // An Id of "CFe" plus 44 digits has 47 characters and is left with 44 once the prefix is cut, in
  // whatever case it is written. A bare 44-digit key passes too, while "CFe" alone becomes empty
  // and is refused.
  if (UpperCase(chave).starts_with("CFE")) chave.erase(0, 3);
  if (chave.size() != 44 || !SoDigitos(chave)) return false;
  return Filho(inf, "det") && Filho(inf, "total");
}

}  // namespace

// Every command runs its device call through here, between IniciaComando and FinalizaComando.
// Callers fill fsComandoLog beforehand and read fsResposta and fsRecuperado afterwards, so
// decoding belongs after this returns, not inside Trabalho.
template <class F>
std::string TVURuSAT::Executar(F&& Trabalho) {
  IniciaComando();
  std::string retorno;
  try {
    retorno = Trabalho();
  } catch (...) {
    // A call that throws still closes the command, with an empty reply, so each IniciaComando that
    // returned has its FinalizaComando. The original exception then goes on to the caller, and
    // fsRecuperado keeps its earlier value.
    FinalizaComando("");
    throw;
  }
  // FinalizaComando gets the reply as the driver gave it; the code page is converted only in the
  // text returned to the caller.
  fsRecuperado = FinalizaComando(retorno);
  // The result is the reply first received, even when a re-query replaced what
  // Resposta holds.
  return PaginaCodigoParaWide(retorno, fsConfig->PaginaDeCodigo);
}

// ---- Commands without processing ----

std::string TVURuSAT::AssociarAssinatura(const AnsiString& CNPJvalue, const AnsiString& assinaturaCNPJs) {
  // Punctuation is dropped, so "12.345.678/0001-95" goes to the driver as "12345678000195".
  const std::string cnpj = FiltrarDigitos(CNPJvalue);
  fsComandoLog = "AssociarAssinatura( " + cnpj + ", " + assinaturaCNPJs + " )";
  return Executar([&] { return fsSATClass->AssociarAssinatura(cnpj, assinaturaCNPJs); });
}

std::string TVURuSAT::AtivarSAT(int subComando, const AnsiString& CNPJ, int cUF) {
  const std::string cnpj = FiltrarDigitos(CNPJ);
  fsComandoLog = "AtivarSAT( " + std::to_string(subComando) + ", " + cnpj + ", " + std::to_string(cUF) + " )";
  return Executar([&] { return fsSATClass->AtivarSAT(subComando, cnpj, cUF); });
}

std::string TVURuSAT::AtualizarSoftwareSAT() {
  fsComandoLog = "AtualizarSoftwareSAT";
  return Executar([&] { return fsSATClass->AtualizarSoftwareSAT(); });
}

std::string TVURuSAT::BloquearSAT() {
  fsComandoLog = "BloquearSAT";
  return Executar([&] { return fsSATClass->BloquearSAT(); });
}

std::string TVURuSAT::DesbloquearSAT() {
  fsComandoLog = "DesbloquearSAT";
  return Executar([&] { return fsSATClass->DesbloquearSAT(); });
}

std::string TVURuSAT::ComunicarCertificadoICPBRASIL(const AnsiString& certificado) {
  fsComandoLog = "ComunicarCertificadoICPBRASIL( " + certificado + " )";
  return Executar([&] { return fsSATClass->ComunicarCertificadoICPBRASIL(certificado); });
}

std::string TVURuSAT::ConfigurarInterfaceDeRede(const AnsiString& dadosConfiguracao) {
  // Text passed in is loaded into fsRede and sent as given; empty text sends what fsRede already
  // holds. Either way fsRede and the document sent speak of the same settings. An exception while
  // loading leaves before the device is called.
  std::string dados = dadosConfiguracao;
  if (!dados.empty())
    fsRede.SetAsXMLString(dados);
  else
    dados = fsRede.AsXMLString();
  // The document carries the pass phrase and passwords; the log never does.
  fsComandoLog = "ConfigurarInterfaceDeRede( " + MascararSegredosRede(dados) + " )";
  return Executar([&] { return fsSATClass->ConfigurarInterfaceDeRede(dados); });
}

std::string TVURuSAT::ConsultarSAT() {
  fsComandoLog = "ConsultarSAT";
  // A handler assigned to the event gets the first chance to answer. If it leaves the text empty,
  // or no handler is assigned, the driver is called. The sale, cancellation, session, status and
  // log commands follow the same rule.
  return Executar([&] {
    std::string r;
    if (OnConsultarSAT) OnConsultarSAT(r);
    return r.empty() ? fsSATClass->ConsultarSAT() : r;
  });
}

std::string TVURuSAT::TrocarCodigoDeAtivacao(const AnsiString& codigoDeAtivacaoOuEmergencia, int opcao,
                                             const AnsiString& novoCodigo) {
  // Both codes are masked here, but the real ones go to the driver. An empty first code is passed
  // on as it is, and the log row looks the same in that case.
  fsComandoLog = std::string("TrocarCodigoDeAtivacao(") + kCodigoOculto + ", " + std::to_string(opcao) + ", " +
                 kCodigoOculto + " )";
  return Executar([&] { return fsSATClass->TrocarCodigoDeAtivacao(codigoDeAtivacaoOuEmergencia, opcao, novoCodigo); });
}

// ---- Sale ----

std::string TVURuSAT::EnviarDadosVenda() { return EnviarDadosVenda(fsCFe.GerarXML(true)); }

// Sends the sale and, on a 6000 reply, leaves the signed document in fsCFe. Empty text is refused
// before Executar, so no command is opened for it. The conversion to UTF-8 comes before the saving
// and the sending, so the file and the device get the same text.
std::string TVURuSAT::EnviarDadosVenda(const AnsiString& dadosVenda) {
  std::string dados = Trim(dadosVenda);
  fsComandoLog = "EnviarDadosVenda( " + dados + " )";
  if (dados.empty()) throw EVURuSATErro("Parâmetro: \"dadosVenda\" não informado");
  dados = GarantirXmlUTF8(dados);
  const std::string r = Executar([&] {
    if (fsConfigArquivos->SalvarEnvio) {
      // The name joins the prefix, the moment and the session padded to six digits. With session
      // 1234 at 14:07:09 on 5 January 2030, the part after the prefix is "20300105140709-001234".
      // In this format "nn" stands for minutes, since "mm" is the month.
      const std::string nome = CalcCFeNomeArq(
          fsConfigArquivos->PastaEnvio(),
          fsConfigArquivos->PrefixoArqCFe + FormatDateTime("yyyymmddhhnnss", Now()) + "-" +
              PreencherNumeroZeros(fsnumeroSessao, 6),
          "-env", ".xml");
      // Written before the device is called, so a copy of what was sent remains even when the call
      // throws or brings no answer.
      GravarArquivo(nome, dados);
      DoLog("  Gravando XML Venda enviado: " + nome);
    }
    DoLog("  Inicio do Envio");
    // A steady clock is used so that a change of the system time during the call cannot distort
    // the measure. The time covers the event handler as well as the driver.
    const auto inicio = std::chrono::steady_clock::now();
    std::string retorno;
    if (OnEnviarDadosVenda) OnEnviarDadosVenda(dados, retorno);
    if (retorno.empty()) retorno = fsSATClass->EnviarDadosVenda(dados);
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    DoLog("  Tempo de Processamento: " + FormatFloat("##0.000", segundos) + " segundos");
    return retorno;
  });
  // Decoding is skipped when FinalizaComando reported a recovery, because fsResposta may then hold
  // the re-query's reply instead of this one.
  if (!fsRecuperado) DecodificaRetorno6000("EnviarDadosVenda");
  return r;
}

// Shared by the sale and the session query; Comando only tells ExigirCampo which command is being
// decoded. The illegible flag is reset before the code is tested, so it never carries over from an
// earlier reply, while any code other than 6000 leaves fsCFe as it was.
void TVURuSAT::DecodificaRetorno6000(const char* Comando) {
  fsCFeIlegivel = false;
  if (fsResposta.codigoDeRetorno != 6000) return;
  // Fields count from zero: index 6 is the seventh field, which holds the signed sale in Base64.
  // Its presence is required before the list is indexed.
  ExigirCampo(Comando, 6);
  std::string xml;
  bool inteiro = false;
  try {
    xml = Base64ParaBytes(fsResposta.RetornoLst()[6]);
    if (!TrimLeft(xml).starts_with("<?xml")) xml = kDeclaracaoUTF8 + xml;
    inteiro = CFeAssinadoInteiro(xml);
    // fsCFe is only loaded once the text has passed the check, so a reply that fails it never
    // reaches the parser of the sale.
    if (inteiro) fsCFe.SetAsXMLString(xml);
  } catch (const std::exception&) {
    // When SetAsXMLString is what threw, inteiro is already true. Without this reset a partly
    // loaded sale would be kept and saved as a good one.
    inteiro = false;
  }
  if (!inteiro) {
    // The device signed a sale under this session, but what came back cannot
    // stand for it: neither the sale sent nor a half-read one is left in CFe.
    // The reply itself is in the log; the caller reads the CF-e again by session.
    fsCFe.Clear();
    // The command still returns normally and the return code is still 6000. This flag is what sets
    // an unreadable signed sale apart from one that was loaded.
    fsCFeIlegivel = true;
    DoLog("  CF-e assinado ilegível na resposta da sessão " + std::to_string(fsResposta.numeroSessao) +
          ": ler novamente com ConsultarNumeroSessao");
    return;
  }
  // Reached only with a whole sale in fsCFe, so an unreadable reply never produces a saved file.
  if (fsConfigArquivos->SalvarCFe) {
    const std::string nome = CalcCFeNomeArq(fsConfigArquivos->PastaCFeVenda());
    fsCFe.SaveToFile(nome);
    DoLog("  Gravando XML Venda recebido: " + nome);
  }
}

// ---- Cancellation ----

std::string TVURuSAT::CancelarUltimaVenda() {
  // Has to run first, because the key and the document passed on the next line are both read from
  // fsCFeCanc.
  CFe2CFeCanc();
  return CancelarUltimaVenda(fsCFeCanc.infCFe.chCanc, fsCFeCanc.GerarXML(true));
}

std::string TVURuSAT::CancelarUltimaVenda(const AnsiString& chave, const AnsiString& dadosCancelamento) {
  fsComandoLog = "CancelarUltimaVenda( " + chave + ", " + dadosCancelamento + " )";
  const std::string ch = Trim(chave);
  std::string dados = Trim(dadosCancelamento);
  // Both parameters are tested after trimming, so blanks alone count as missing. The tests come
  // before any file is written or any command opened.
  if (ch.empty()) throw EVURuSATErro("Parâmetro: \"chave\" não informado");
  if (dados.empty()) throw EVURuSATErro("Parâmetro: \"dadosCancelamento\" não informado");
  dados = GarantirXmlUTF8(dados);
  // Unlike the sale, the file is saved before Executar. An exception while writing it therefore
  // leaves with no command opened and nothing sent to the device.
  if (fsConfigArquivos->SalvarEnvio) {
    const std::string nome = CalcCFeCancNomeArq(fsConfigArquivos->PastaEnvio(), "", "-env", ".xml");
    GravarArquivo(nome, dados);
    DoLog("  Gravando XML Cancelamento enviado: " + nome);
  }
  const std::string r = Executar([&] {
    std::string retorno;
    if (OnCancelarUltimaVenda) OnCancelarUltimaVenda(dados, retorno);
    return retorno.empty() ? fsSATClass->CancelarUltimaVenda(ch, dados) : retorno;
  });
  if (!fsRecuperado) DecodificaRetorno7000("CancelarUltimaVenda");
  return r;
}

// Does nothing unless the code is 7000, and then replaces fsCFeCanc with the signed cancellation
// in field 6. There is no catch here, unlike in the 6000 case: an exception from the Base64 or XML
// reading goes to the caller.
void TVURuSAT::DecodificaRetorno7000(const char* Comando) {
  if (fsResposta.codigoDeRetorno != 7000) return;
  ExigirCampo(Comando, 6);
  fsCFeCanc.SetAsXMLString(Base64ParaBytes(fsResposta.RetornoLst()[6]));
  if (fsConfigArquivos->SalvarCFeCanc) {
    const std::string nome = CalcCFeCancNomeArq(fsConfigArquivos->PastaCFeCancelamento());
    fsCFeCanc.SaveToFile(nome);
    DoLog("  Gravando XML Cancelamento recebido: " + nome);
  }
}

// ---- Session query ----

std::string TVURuSAT::ConsultarNumeroSessao(int cNumeroDeSessao) {
  fsComandoLog = "ConsultarNumeroSessao( " + std::to_string(cNumeroDeSessao) + " )";
  // The destructor sets the member back to 0 through the reference, on a normal return and also
  // when Executar or a decoder throws. Otherwise the queried number would still be the accepted
  // one for the next command.
  struct Fim {
    int& sessao;
    ~Fim() { sessao = 0; }
  } fim{fsSessaoAVerificar};
  const std::string r = Executar([&] {
    // The reply carries the queried session's number: that is the one accepted.
    fsSessaoAVerificar = cNumeroDeSessao;
    std::string retorno;
    if (OnConsultarNumeroSessao) OnConsultarNumeroSessao(std::to_string(cNumeroDeSessao), retorno);
    return retorno.empty() ? fsSATClass->ConsultarNumeroSessao(cNumeroDeSessao) : retorno;
  });
  if (!fsRecuperado) {
    // The session asked for may have been a sale or a cancellation. Both decoders are tried, and
    // since each tests its own code at most one of them changes a document.
    DecodificaRetorno6000("ConsultarNumeroSessao");
    DecodificaRetorno7000("ConsultarNumeroSessao");
  }
  return r;
}

// ---- Status ----

std::string TVURuSAT::ConsultarStatusOperacional() {
  fsComandoLog = "ConsultarStatusOperacional";
  const std::string r = Executar([&] {
    std::string retorno;
    if (OnConsultaStatusOperacional) OnConsultaStatusOperacional(retorno);
    return retorno.empty() ? fsSATClass->ConsultarStatusOperacional() : retorno;
  });
  // Only a 10000 reply carries the status table. With any other code fsStatus and fsRede keep the
  // values of the last status that was read.
  if (fsResposta.codigoDeRetorno == 10000) DecodificaRetorno10000();
  return r;
}

void TVURuSAT::DecodificaRetorno10000() {
  const TStringList& f = fsResposta.RetornoLst();
  // A reply shorter than the status table is refused before anything is
  // written: a half-filled status would read as a device state.
  const bool comListaFinal = f.Count() >= 28;
  // k is the index of DH_CFe, the first field after the lists. A reply of 28 fields has
  // LISTA_FINAL at 22, so k is 23 and the last field is 27; one of 27 fields has no LISTA_FINAL,
  // so k is 22 and the last is 26. With 26 fields, index 26 is missing and the reply is refused.
  const int k = comListaFinal ? 23 : 22;
  ExigirCampo("ConsultarStatusOperacional", k + 4);
  bool ok = true;
  // The network fields go into the same fsRede that ConfigurarInterfaceDeRede sends when it is
  // given empty text, so a status query changes what such a call would send. Field 8, the MAC
  // address, lies between them and belongs to fsStatus.
  fsRede.tipoLan = StrToTipoLan(ok, f[6]);
  fsRede.lanIP = f[7];
  fsRede.lanMask = f[9];
  fsRede.lanGW = f[10];
  fsRede.lanDNS1 = f[11];
  fsRede.lanDNS2 = f[12];
  // Clearing first matters for LISTA_FINAL, which the shorter reply does not set: the value of an
  // earlier reply would otherwise remain.
  fsStatus.Clear();
  fsStatus.NSERIE = f[5];
  fsStatus.LAN_MAC = f[8];
  fsStatus.STATUS_LAN = TVURuSATStatus::StrToStatusLan(ok, f[13]);
  fsStatus.NIVEL_BATERIA = TVURuSATStatus::StrToNivelBateria(ok, f[14]);
  fsStatus.MT_TOTAL = f[15];
  fsStatus.MT_USADA = f[16];
  fsStatus.DH_ATUAL = LerDataHoraCompacta(f[17]);
  fsStatus.VER_SB = f[18];
  fsStatus.VER_LAYOUT = f[19];
  fsStatus.ULTIMO_CFe = f[20];
  fsStatus.LISTA_INICIAL = f[21];
  if (comListaFinal) fsStatus.LISTA_FINAL = f[22];
  fsStatus.DH_CFe = LerDataHoraCompacta(f[k]);
  fsStatus.DH_ULTIMA = LerDataHoraCompacta(f[k + 1]);
  fsStatus.CERT_EMISSAO = LerDataHoraCompacta(f[k + 2]);
  fsStatus.CERT_VENCIMENTO = LerDataHoraCompacta(f[k + 3]);
  const std::string estado = Trim(f[k + 4]);
  // The state may come as a number or as text. A number is taken as the ordinal of the enum, and
  // one outside opDESBLOQUEADO to opBLOQUEIO_DESATIVACAO becomes opDESBLOQUEADO instead of being
  // cast to a value the enum does not have.
  if (SoDigitos(estado)) {
    const int ordinal = StrToIntDef(estado, 0);
    fsStatus.ESTADO_OPERACAO = ordinal >= opDESBLOQUEADO && ordinal <= opBLOQUEIO_DESATIVACAO
                                   ? static_cast<TVURuSATEstadoOperacao>(ordinal)
                                   : opDESBLOQUEADO;
  } else {
    fsStatus.ESTADO_OPERACAO = TVURuSATStatus::StrToEstadoOperacao(ok, estado);
  }
}

// ---- End-to-end test ----

std::string TVURuSAT::TesteFimAFim(const AnsiString& dadosVenda) {
  fsComandoLog = "TesteFimAFim(" + dadosVenda + " )";
  const std::string r = Executar([&] {
    if (fsConfigArquivos->SalvarEnvio) {
      const std::string nome = CalcCFeNomeArq(
          fsConfigArquivos->PastaEnvio(),
          fsConfigArquivos->PrefixoArqCFe + FormatDateTime("yyyymmddhhnnss", Now()) + "-" +
              PreencherNumeroZeros(fsnumeroSessao, 6),
          "-teste-env", ".xml");
      GravarArquivo(nome, dadosVenda);
      DoLog("  Gravando XML TesteFimAFim enviado: " + nome);
    }
    return fsSATClass->TesteFimAFim(dadosVenda);
  });
  if (fsResposta.codigoDeRetorno == 9000) DecodificaRetorno9000();
  return r;
}

// The signed test sale is in field 5, not 6 as in a real sale. It replaces whatever fsCFe held. It
// is saved in the same folder as real sales, and the "-teste" suffix tells the two apart.
void TVURuSAT::DecodificaRetorno9000() {
  ExigirCampo("TesteFimAFim", 5);
  fsCFe.SetAsXMLString(Base64ParaBytes(fsResposta.RetornoLst()[5]));
  if (fsConfigArquivos->SalvarCFe) {
    const std::string nome = CalcCFeNomeArq(fsConfigArquivos->PastaCFeVenda(), "", "-teste", ".xml");
    fsCFe.SaveToFile(nome);
    DoLog("  Gravando XML TesteFimAFim recebido: " + nome);
  }
}

// ---- Device log ----

void TVURuSAT::ExtrairLogs(std::stringstream& Stream) {
  fsComandoLog = "ExtrairLogs";
  // The returned text is not needed, since the log is read from the fields of fsResposta. The
  // other two overloads build on this one: the list reads from a stream, and the file is saved
  // from a list.
  Executar([&] {
    std::string retorno;
    if (OnExtrairLogs) OnExtrairLogs(retorno);
    return retorno.empty() ? fsSATClass->ExtrairLogs() : retorno;
  });
  if (fsResposta.codigoDeRetorno != 15000) return;
  // A 15000 without the log field is refused: an empty log saved as the
  // device's would read as a device that logged nothing.
  ExigirCampo("ExtrairLogs", 5);
  const std::string log = Base64ParaBytes(fsResposta.RetornoLst()[5]);
  // str() drops the old content and clear() resets the state flags. A stream already read to its
  // end would otherwise ignore the write that follows.
  Stream.str(std::string());
  Stream.clear();
  Stream << log;
}

void TVURuSAT::ExtrairLogs(TStringList& Lista) {
  std::stringstream s;
  ExtrairLogs(s);
  Lista.SetText(s.str());
}

void TVURuSAT::ExtrairLogs(const std::string& NomeArquivo) {
  // Tested before the device is asked, so a missing name does not cost an extraction.
  if (NomeArquivo.empty()) throw EVURuSATErro("Nome para Arquivo de Log não especificado");
  TStringList l;
  ExtrairLogs(l);
  l.SaveToFile(NomeArquivo);
}
