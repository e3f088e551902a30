// The NF-e component: lifecycle, the DANFE link, the batch and event rules,
// the service operations, printing and e-mail, and the schema naming.

#include "VURuNFeComponente.h"

#include "VURuDFeDANFeReport.h"
#include "VURuNFeDistribuicao.h"
#include "VURuNFeEnvEvento.h"
#include "VURuNFeWebServices.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {
// Both limits are repeated as text in the error messages below, so a change here has to be made
// there too.
constexpr int kMaximoNotasLote = 50;
constexpr int kMaximoEventosLote = 20;
}  // namespace

// A virtual call made inside the base constructor could not reach this class's CriarConfiguracoes.
// The deferred-creation tag leaves that work to Iniciar, which runs once this class's own
// constructor body has started.
TVURuNFe::TVURuNFe(TComponent* AOwner) : TVURuDFe(AOwner, CriacaoAdiada{}) {
  Iniciar();
  FNotasFiscais = std::make_unique<TNotasFiscais>(*this);
  FCartaCorrecao = std::make_unique<TCartaCorrecao>();
  FEventoNFe = std::make_unique<TEventoNFe>();
  FInutNFe = std::make_unique<TinutNFe>();
  FWebServices = std::make_unique<TWebServices>(*this);
}

TVURuNFe::~TVURuNFe() {
  // The printer learns that its component goes while this is still one.
  AvisarLiberacao();
  // The services go first because they hold references to the note collection, as TNFeConsulta
  // does, and it must outlive them.
  FWebServices.reset();
  FNotasFiscais.reset();
  FCartaCorrecao.reset();
  FEventoNFe.reset();
  FInutNFe.reset();
}

// The static_cast in Configuracoes() relies on this override returning a TConfiguracoesNFe.
std::unique_ptr<TConfiguracoes> TVURuNFe::CriarConfiguracoes() { return std::make_unique<TConfiguracoesNFe>(this); }

// FDANFE is replaced before either printer is told, so a call back into this setter with the same
// printer ends at the first test instead of looping. Null unlinks the current printer.
void TVURuNFe::SetDANFE(TVURuDFeDANFeReport* Value) {
  if (Value == FDANFE) return;
  TVURuDFeDANFeReport* antigo = FDANFE;
  if (antigo) antigo->RemoveFreeNotification(this);
  FDANFE = Value;
  // The old printer is released only while it still points here; one already linked to another
  // component keeps that link.
  if (antigo && antigo->VURuNFe() == this) antigo->SetVURuNFe(nullptr);
  if (Value) {
    Value->FreeNotification(this);
    Value->SetVURuNFe(this);
  }
}

void TVURuNFe::Notification(TComponent* AComponent, TOperation Operation) {
  TVURuDFe::Notification(AComponent, Operation);
  if (Operation == opRemove && FDANFE && dynamic_cast<TVURuDFeDANFeReport*>(AComponent)) FDANFE = nullptr;
}

// The new status is stored before the event fires, so a handler reads the new value. Setting the
// current status again fires nothing.
void TVURuNFe::SetStatus(TStatusVURuNFe stNewStatus) {
  if (stNewStatus == FStatus) return;
  FStatus = stNewStatus;
  if (OnStatusChange) OnStatusChange(this);
}

std::string TVURuNFe::GetNomeModeloDFe() { return ModeloDFParaPrefixo(Configuracoes().Geral().ModeloDF()); }
std::string TVURuNFe::GetNameSpaceURI() { return kNameSpaceNFe; }

bool TVURuNFe::ServicoIndisponivel(const std::string& Operacao) {
  GerarException(Operacao + " não implementado em: TVURuNFe");
  return false;
}

// ---- Sending and querying ----

bool TVURuNFe::Enviar(const std::string& ALote, bool Imprimir, bool Sincrono, bool Zipado) {
  const int n = FNotasFiscais->Count();
  // An empty batch leaves nothing to send, so a treated error stops here. The size limit below
  // only reports: 50 notes pass unremarked, while 51 raise, or go on if the handler treats the
  // error.
  if (n <= 0 && ErroTratado("ERRO: Nenhuma NF-e adicionada ao Lote")) return false;
  if (n > kMaximoNotasLote)
    GerarException("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                   std::to_string(n));
  // A note that cannot be signed or is not valid is an error of this
  // operation like any other: the log handler sees it and may treat it.
  try {
    // Signing comes first because the NF-e schema requires the signature, and an unsigned note
    // would fail validation.
    FNotasFiscais->Assinar();
    FNotasFiscais->Validar();
  } catch (const std::exception& E) {
    if (ErroTratado(E.what())) return false;
  }
  const bool resultado = FWebServices->Envia(ALote, Sincrono, Zipado);
  // Printing looks at each note and not at the batch result, so the confirmed notes of a partly
  // refused batch still get their DANFE.
  if (Imprimir && FDANFE)
    for (int i = 0; i < FNotasFiscais->Count(); ++i)
      if (FNotasFiscais->Items(i).Confirmada()) FNotasFiscais->Items(i).Imprimir();
  return resultado;
}

bool TVURuNFe::Enviar(int ALote, bool Imprimir, bool Sincrono, bool Zipado) {
  return Enviar(std::to_string(ALote), Imprimir, Sincrono, Zipado);
}

// True means the queries were issued, not that a note was found. The situation is read from the
// Consulta service, which after several notes holds the answer for the last one.
bool TVURuNFe::Consultar(const std::string& AChave, bool AExtrairEventos) {
  if (FNotasFiscais->Count() == 0 && Trim(AChave).empty() &&
      ErroTratado("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"))
    return false;
  TNFeConsulta& consulta = FWebServices->Consulta();
  consulta.ExtrairEventos = AExtrairEventos;
  if (!Trim(AChave).empty()) {
    // An explicit key drops the loaded notes, so the answer updates none of them and the query
    // takes its environment from the configuration instead of from the first note.
    FNotasFiscais->Clear();
    consulta.SetNFeChave(AChave);
    consulta.Executar();
    return true;
  }
  for (int i = 0; i < FNotasFiscais->Count(); ++i) {
    consulta.SetNFeChave(FNotasFiscais->Items(i).NumID());
    consulta.Executar();
  }
  return true;
}

// Completes each event from the loaded notes and then sends the batch. What the caller filled in
// is kept, except the environment, which comes from the configuration.
bool TVURuNFe::EnviarEvento(int idLote) {
  TInfEventoCollection& eventos = FEventoNFe->Evento;
  const int n = eventos.Count();
  if (n <= 0 && ErroTratado("ERRO: Nenhum Evento adicionado ao Lote")) return false;
  if (n > kMaximoEventosLote)
    GerarException("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: " +
                   std::to_string(n));
  FEventoNFe->idLote = idLote;
  for (int i = 0; i < n; ++i) {
    TInfEvento& ev = eventos.Items(i)->InfEvento;
    // Zero counts as not set, and the first event of a kind has sequence 1.
    if (ev.nSeqEvento == 0) ev.nSeqEvento = 1;
    ev.tpAmb = Configuracoes().WebServices().Ambiente();
    // With no notes loaded there is nothing to complete from, and the event goes out as the caller
    // filled it.
    if (FNotasFiscais->Count() == 0) continue;
    // NumID is compared as plain digits, so a key given with a prefix or separators has to be
    // reduced first.
    const std::string chave = FiltrarDigitos(ev.chNFe);
    NotaFiscal* nota = nullptr;
    if (chave.empty()) {
      // An event without a key is taken to belong to the first loaded note, whose key is written
      // into it below.
      nota = &FNotasFiscais->Items(0);
    } else {
      for (int j = 0; j < FNotasFiscais->Count() && !nota; ++j)
        if (FNotasFiscais->Items(j).NumID() == chave) nota = &FNotasFiscais->Items(j);
      // A treated miss leaves the event as the caller made it.
      if (!nota && ErroTratado("Não existe NFe com a chave [" + chave + "] carregada")) continue;
    }
    if (Trim(ev.CNPJ).empty()) ev.CNPJ = nota->NFe().Emit.CNPJCPF;
    if (chave.empty()) ev.chNFe = nota->NumID();
    // A cancellation has to quote the authorization protocol. The one stored in the note is tried
    // first, and the query below is made only when that is blank.
    if (ev.tpEvento == teCancelamento && Trim(ev.detEvento.nProt).empty()) {
      ev.detEvento.nProt = nota->NFe().procNFe.nProt;
      // A protocol known only to the authority is asked of the query service.
      if (Trim(ev.detEvento.nProt).empty()) {
        TNFeConsulta& consulta = FWebServices->Consulta();
        consulta.SetNFeChave(ev.chNFe);
        if (!consulta.Executar()) {
          GerarException(consulta.Msg());
          // Reached when the handler treated the failed query: the whole batch stays unsent,
          // including events already completed.
          return false;
        }
        ev.detEvento.nProt = consulta.Protocolo();
      }
    }
  }
  TNFeEnvEvento& envio = FWebServices->EnvEvento();
  // The batch number goes both to the event document and to the service.
  envio.idLote = idLote;
  const bool resultado = envio.Executar();
  // A transport error was already raised (or treated) by the service.
  if (!resultado && !envio.Msg().empty()) GerarException(envio.Msg());
  return resultado;
}

// Rebuilds the event batch from the correction letters and sends it through EnviarEvento, which
// supplies missing sequence numbers and sets the environment. Events waiting in the batch are
// discarded, while the letters themselves stay unchanged. With no letters the batch is empty and
// EnviarEvento reports it.
bool TVURuNFe::EnviarCartaCorrecao(int idLote) {
  FEventoNFe->Evento.Clear();
  const TInfEventoCollection& cartas = FCartaCorrecao->CCe.Evento;
  for (int i = 0; i < cartas.Count(); ++i) {
    const TInfEvento& c = cartas.Items(i)->InfEvento;
    TInfEvento& ev = FEventoNFe->Evento.New()->InfEvento;
    // The copy goes field by field, so a field that a letter needs reaches the authority only if
    // it is listed here.
    ev.id = c.id;
    ev.SetcOrgao(c.cOrgao());
    ev.tpAmb = c.tpAmb;
    ev.CNPJ = c.CNPJ;
    ev.chNFe = c.chNFe;
    ev.dhEvento = c.dhEvento;
    // The type is forced, whatever the letter says.
    ev.tpEvento = teCCe;
    ev.nSeqEvento = c.nSeqEvento;
    ev.versaoEvento = c.versaoEvento;
    ev.detEvento.versao = c.detEvento.versao;
    ev.detEvento.descEvento = c.detEvento.descEvento;
    ev.detEvento.SetxCondUso(c.detEvento.xCondUso());
    ev.detEvento.xCorrecao = c.detEvento.xCorrecao;
  }
  return EnviarEvento(idLote);
}

// Sends one batch per note and stops at the first failure. With three notes and the second
// refused, the first is already cancelled and the third is not tried.
bool TVURuNFe::Cancelamento(const std::string& AJustificativa, int ALote) {
  if (FNotasFiscais->Count() == 0 && ErroTratado("ERRO: Nenhuma Nota Fiscal Eletrônica Informada!"))
    return false;
  for (int i = 0; i < FNotasFiscais->Count(); ++i) {
    // The protocol to cancel is the one the authority holds now.
    TNFeConsulta& consulta = FWebServices->Consulta();
    consulta.SetNFeChave(FNotasFiscais->Items(i).NumID());
    if (!consulta.Executar()) {
      GerarException(consulta.Msg());
      return false;
    }
    const std::string chave = consulta.NFeChave();
    // Each pass starts from an empty batch, so the note just handled is the only event in it and
    // its answer can be read at index 0.
    FEventoNFe->Evento.Clear();
    TInfEvento& ev = FEventoNFe->Evento.New()->InfEvento;
    ev.CNPJ = FNotasFiscais->Items(i).NFe().Emit.CNPJCPF;
    // An access key starts with the IBGE code of the issuer's state: a key beginning with 35 gives
    // organ 35. Text that is not a number gives 0.
    ev.SetcOrgao(StrToIntDef(chave.substr(0, 2), 0));
    ev.dhEvento = Now();
    ev.tpEvento = teCancelamento;
    ev.chNFe = chave;
    // With the protocol filled in, EnviarEvento has no need to query it again.
    ev.detEvento.nProt = consulta.Protocolo();
    ev.detEvento.xJust = AJustificativa;
    bool enviado = false;
    std::string erro;
    // The exception is held back so that the authority's own reason, when there is one, can
    // replace its text.
    try {
      enviado = EnviarEvento(ALote);
    } catch (const std::exception& e) {
      erro = e.what();
    }
    if (enviado) continue;
    // The note stays authorized: the cashier is told why, in the event's own
    // words when the authority refused it.
    const TRetInfEvento& ret = FEventoNFe->Evento.Items(0)->RetInfEvento;
    const TNFeEnvEvento& envio = FWebServices->EnvEvento();
    // The reason is picked from the most specific source down: the event's own answer, the batch
    // answer, the exception text, then the fixed sentence. A batch status of 128 is passed over:
    // with no event status and no exception text, it ends in "Cancelamento não registrado".
    if (ret.cStat != 0)
      erro = std::to_string(ret.cStat) + " - " + ret.xMotivo;
    else if (envio.cStat() != 0 && envio.cStat() != 128)
      erro = std::to_string(envio.cStat()) + " - " + envio.xMotivo();
    if (erro.empty()) erro = "Cancelamento não registrado";
    GerarException(erro);
    return false;
  }
  return true;
}

bool TVURuNFe::Inutilizar(const std::string& ACNPJ, const std::string& AJustificativa, int AAno, int ASerie,
                          int ANumInicial, int ANumFinal) {
  // The service's result: a voiding refused with the error treated by the log
  // handler is not reported as done.
  return FWebServices->Inutiliza(ACNPJ, AJustificativa, AAno, Configuracoes().Geral().ModeloDFCodigo(), ASerie,
                                 ANumInicial, ANumFinal);
}

bool TVURuNFe::AdministrarCSC(const std::string& ARaizCNPJ, TVURuIndOperacao AIndOP, int AIdCSC,
                              const std::string& ACodigoCSC) {
  // The service object is shared between calls, so all four inputs are assigned every time.
  TAdministrarCSCNFCe& s = FWebServices->AdministrarCSCNFCe();
  s.RaizCNPJ = ARaizCNPJ;
  s.indOP = AIndOP;
  s.idCsc = AIdCSC;
  s.codigoCsc = ACodigoCSC;
  const bool resultado = s.Executar();
  if (!resultado && !s.Msg().empty()) GerarException(s.Msg());
  return resultado;
}

// The three variants below each fill one selector (last NSU, one NSU or a key) and pass the others
// empty. As all five fields are assigned on each call, nothing remains from an earlier search.
bool TVURuNFe::DistribuicaoDFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU,
                               const std::string& ANSU, const std::string& AchNFe) {
  TDistribuicaoDFe& s = FWebServices->DistribuicaoDFe();
  s.cUFAutor = AcUFAutor;
  s.CNPJCPF = ACNPJCPF;
  s.ultNSU = AultNSU;
  s.NSU = ANSU;
  s.chNFe = AchNFe;
  const bool resultado = s.Executar();
  if (!resultado && !s.Msg().empty()) GerarException(s.Msg());
  return resultado;
}
bool TVURuNFe::DistribuicaoDFePorUltNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU) {
  return DistribuicaoDFe(AcUFAutor, ACNPJCPF, AultNSU, "", "");
}
bool TVURuNFe::DistribuicaoDFePorNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& ANSU) {
  return DistribuicaoDFe(AcUFAutor, ACNPJCPF, "", ANSU, "");
}
bool TVURuNFe::DistribuicaoDFePorChaveNFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AchNFe) {
  return DistribuicaoDFe(AcUFAutor, ACNPJCPF, "", "", AchNFe);
}

// ---- Printing and e-mail ----

namespace {
// Thrown directly and not through GerarException, so the log handler gets no chance to treat it
// and callers can use the returned reference without a null test.
TVURuDFeDANFeReport& Impressora(TVURuDFeDANFeReport* d) {
  if (!d) throw EVURuNFeException("Componente DANFE não associado.");
  return *d;
}
}  // namespace

void TVURuNFe::ImprimirEvento() { Impressora(FDANFE).ImprimirEVENTO(nullptr); }
void TVURuNFe::ImprimirEventoPDF() { Impressora(FDANFE).ImprimirEVENTOPDF(nullptr); }
void TVURuNFe::ImprimirInutilizacao() { Impressora(FDANFE).ImprimirINUTILIZACAO(nullptr); }
void TVURuNFe::ImprimirInutilizacaoPDF() { Impressora(FDANFE).ImprimirINUTILIZACAOPDF(nullptr); }

bool TVURuNFe::GravarStream(std::stringstream& AStream) {
  // Text already generated is reused, so events changed after that do not show in the stream.
  if (FEventoNFe->Gerador.ArquivoFormatoXML().empty()) FEventoNFe->GerarXML();
  AStream.str(TextoParaBytesAnsi(FEventoNFe->Gerador.ArquivoFormatoXML()));
  // Replacing the buffer leaves the end-of-file and failure flags of earlier reads in place;
  // without this a reused stream could not be read again.
  AStream.clear();
  return true;
}

// Holds the e-mail status while the base class sends. It goes back to idle on success and on
// failure alike, and the original exception is passed on unchanged.
void TVURuNFe::EnviarEmail(const std::string& sPara, const std::string& sAssunto, const TStringList* sMensagem,
                           const TStringList* sCC, const TStringList* Anexos, std::istream* StreamNFe,
                           const std::string& NomeArq, const TStringList* sReplyTo) {
  SetStatus(stNFeEmail);
  try {
    TVURuDFe::EnviarEmail(sPara, sAssunto, sMensagem, sCC, Anexos, StreamNFe, NomeArq, sReplyTo);
  } catch (...) {
    SetStatus(stIdle);
    throw;
  }
  SetStatus(stIdle);
}

void TVURuNFe::EnviarEmailEvento(const std::string& sPara, const std::string& sAssunto,
                                 const TStringList* sMensagem, const TStringList* sCC, const TStringList* Anexos,
                                 const TStringList* sReplyTo) {
  // The PDF is added to a copy, so the caller's attachment list stays as it was.
  TStringList anexos;
  if (Anexos) anexos = *Anexos;
  std::stringstream xml;
  GravarStream(xml);
  // Raises without a printer: no mail goes without its PDF.
  ImprimirEventoPDF();
  // The path is read after printing because the print is what sets it.
  anexos.Add(FDANFE->ArquivoPDF());
  // The attachment is named after the first event alone, by the digits of its id. An empty batch
  // or id leaves just "-procEventoNFe.xml".
  const std::string id = FEventoNFe->Evento.Count() > 0 ? FEventoNFe->Evento.Items(0)->InfEvento.id : "";
  EnviarEmail(sPara, sAssunto, sMensagem, sCC, &anexos, &xml, FiltrarDigitos(id) + "-procEventoNFe.xml", sReplyTo);
}

// ---- Answer codes and layouts ----

bool TVURuNFe::CstatConfirmada(int AValue) {
  // These codes and those of CstatCancelada do not overlap, and TNFeConsulta accepts an answer
  // only if its status is in one of the two lists. Adding a code here therefore also widens what
  // the query accepts and which protocols it attaches to a note.
  switch (AValue) {
    case 100: case 110: case 150: case 301: case 302: case 303: return true;
    default: return false;
  }
}
bool TVURuNFe::CstatProcessado(int AValue) { return CstatConfirmada(AValue); }
bool TVURuNFe::CstatCancelada(int AValue) {
  // For a loaded note, these codes lead the query to its cancelled branch, subject to
  // AtualizarXMLCancelado.
  switch (AValue) {
    case 101: case 135: case 151: case 155: return true;
    default: return false;
  }
}

bool TVURuNFe::EhAutorizacao(TVURuVersaoDF AVersao, TVURuModeloDF AModelo, int AUFCodigo) {
  // The state matters only for an NFC-e in layout 3.10: code 13 gives false there, but true in
  // layout 4.00. An NF-e gives true in both layouts whatever the state.
  if (AModelo == moNFCe && AVersao == ve310) return AUFCodigo != 13;
  return AVersao == ve310 || AVersao == ve400;
}

// ---- Schemas ----

std::string TVURuNFe::NomeSchemaDoServico(const std::string& NomeServico) {
  bool ok = false;
  // The service name is mapped to a layout, then to a schema, then to the schema's name. An
  // unknown service gives an empty string, which GerarNomeArqSchema passes on as an empty path.
  const TLayOut layout = ServicoParaLayOut(ok, NomeServico);
  return ok ? SchemaNFeParaNome(LayOutParaSchema(layout)) : std::string();
}

std::string TVURuNFe::GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico) {
  const std::string nome = NomeSchemaDoServico(LayOutParaServico(ALayOut));
  if (nome.empty()) return std::string();
  std::string arquivo;
  LocalizarArquivoSchema(nome, VersaoServico, arquivo);
  return arquivo;
}

std::string TVURuNFe::GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico) {
  // Version zero means no version is known, so no file name can be built.
  if (VersaoServico == 0) return std::string();
  std::string nome = CaminhoComBarra(Configuracoes().Arquivos().GetPathSchemas()) +
                     SchemaNFeParaCodigoEvento(ASchemaEventoNFe);
  // The EPEC schema has one file per document model, so the model name follows the event code.
  if (ASchemaEventoNFe == schEnvEPEC) nome += GetNomeModeloDFe();
  // The decimal point is fixed and two places are kept: version 1 ends in "_v1.00.xsd" under any
  // regional setting.
  return nome + "_v" + FloatParaTextoSeparador(VersaoServico, '.', "0.00") + ".xsd";
}

// The order of the tests decides: a text holding both a note and events counts as a note, and so
// does one with none of the markers.
TSchemaNFe TVURuNFe::IdentificaSchema(const std::string& AXML) {
  if (AXML.find("<infNFe") != std::string::npos) return schNfe;
  if (AXML.find("<infCanc") != std::string::npos) return schcancNFe;
  if (AXML.find("<infInut") != std::string::npos) return schInutNFe;
  if (AXML.find("<infEvento") == std::string::npos) return schNfe;
  std::string tipo;
  const std::size_t i = AXML.find("<tpEvento>");
  if (i != std::string::npos) {
    // 10 is the length of "<tpEvento>", so the value starts right after the tag.
    const std::size_t ini = i + 10, fim = AXML.find("</tpEvento>", ini);
    if (fim != std::string::npos) tipo = Trim(AXML.substr(ini, fim - ini));
  }
  if (tipo == "110111") return schEnvEventoCancNFe;
  if (tipo == "210200" || tipo == "210210" || tipo == "210220" || tipo == "210240") return schEnvConfRecebto;
  if (tipo == "110140") return schEnvEPEC;
  // Any other event type, or an event whose type cannot be read, is taken as a correction letter.
  return schEnvCCe;
}
