// The VFP-e payment messages: request writers, answer readers and the four
// exchanges of the integrator component.

#include "VURuIntegradorVFPe.h"

#include <functional>

#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// Every message: Integrador, Identificador, Componente "VFP-e", the method,
// the constructor with the validator key, then the method's parameters.
bool GerarMensagemVFPe(TGerador& g, std::int64_t identificador, const std::string& chave, const char* metodo,
                       const std::function<void(TParametro&)>& parametros) {
  // The text and the alerts are emptied first because one writer can run GerarXml more than once.
  // Without this, a second run would start from the first message, and the result returned below
  // would still reflect the first run's alerts.
  g.SetArquivoFormatoXML("");
  g.ListaDeAlertas().clear();
  // Set again on each run, so indentation switched on through a writer's Opcoes() has no effect on
  // these messages.
  g.Opcoes().IdentarXML = false;
  TMetodo m(g);
  // The flag is set before GerarMetodo writes the opening part. The Parametros group is then
  // opened and closed by hand below, because the constructor with the key has to stand ahead of
  // it.
  m.AdicionarParametros = false;
  m.GerarMetodo(identificador, "VFP-e", metodo);
  TConstrutor(g).GerarConstructor("chaveAcessoValidador", chave);
  g.wGrupo("Parametros");
  // Writes into the same g as the method and the constructor, so whatever the callback adds lands
  // inside the group just opened. A callback must not leave a group of its own open, or the
  // closing calls that follow would no longer match.
  TParametro p(g);
  parametros(p);
  g.wGrupo("/Parametros");
  m.FinalizarMetodo();
  // False means at least one alert was raised during this run; the text in g is complete either
  // way.
  return g.ListaDeAlertas().empty();
}

// Both sides are put in upper case before a plain substring search, so "retorno" is found in
// "<Retorno>" as well as in "<RETORNO>". The word counts wherever it stands, in a tag or in
// running text.
bool ContemSemCaixaVFPe(const std::string& texto, std::string_view palavra) {
  std::string t;
  UpperCaseInto(t, texto);
  return t.find(UpperCase(palavra)) != std::string::npos;
}

// The reader's current group is the whole text: each field is the first
// element of its name anywhere in it.
void PrepararLeitorVFPe(TLeitor& l, const std::string& xml) {
  l.SetArquivo(xml);
  l.SetGrupo(xml);
}

}  // namespace

// ---- Requests ----

void TEnviarPagamento::Clear() {
  // Each field needs its line here, because TEnviarPagamentoR clears the object and then fills
  // only eight of the thirteen. The currency, the origin and the three flags keep what they get
  // here, so a field left out would carry its old value into the newly read request.
  Identificador = 0;
  ChaveAcessoValidador.clear();
  ChaveRequisicao.clear();
  Estabelecimento.clear();
  SerialPOS.clear();
  CNPJ.clear();
  IcmsBase = 0;
  ValorTotalVenda = 0;
  HabilitarMultiplosPagamentos = false;
  HabilitarControleAntiFraude = false;
  CodigoMoeda.clear();
  EmitirCupomNFCE = false;
  OrigemPagamento.clear();
}

// Works on a const request: the writer only refers to it and keeps the XML in its own TGerador.
// The result of GerarXml is not looked at, so a request that raised alerts is returned like any
// other.
AnsiString TEnviarPagamento::AsXMLString() const {
  TEnviarPagamentoW w(*this);
  w.GerarXml();
  return TextoParaBytesAnsi(w.Gerador().ArquivoFormatoXML());
}

// The reader clears this object before it reads, so Value must not be one of the object's own
// fields: it would be emptied before it could be parsed.
void TEnviarPagamento::SetAsXMLString(const std::string& Value) { TEnviarPagamentoR(*this).LerXml(Value); }

// Lets one object serve several payments: a field not set again goes out empty or zero, not with
// the previous card's data.
void TStatusPagamento::Clear() {
  Identificador = 0;
  ChaveAcessoValidador.clear();
  CodigoAutorizacao.clear();
  Bin.clear();
  DonoCartao.clear();
  DataExpiracao.clear();
  InstituicaoFinanceira.clear();
  Parcelas = 0;
  CodigoPagamento.clear();
  ValorPagamento = 0;
  IDFila = 0;
  Tipo.clear();
  UltimosQuatroDigitos = 0;
}

AnsiString TStatusPagamento::AsXMLString() const {
  TStatusPagamentoW w(*this);
  w.GerarXml();
  return TextoParaBytesAnsi(w.Gerador().ArquivoFormatoXML());
}

void TVerificarStatusValidador::Clear() {
  Identificador = 0;
  ChaveAcessoValidador.clear();
  IDFila = 0;
  CNPJ.clear();
}

AnsiString TVerificarStatusValidador::AsXMLString() const {
  TVerificarStatusValidadorW w(*this);
  w.GerarXml();
  return TextoParaBytesAnsi(w.Gerador().ArquivoFormatoXML());
}

void TRespostaFiscal::Clear() {
  Identificador = 0;
  ChaveAcessoValidador.clear();
  IDFila = 0;
  ChaveAcesso.clear();
  Nsu.clear();
  NumerodeAprovacao.clear();
  Bandeira.clear();
  Adquirente.clear();
  CNPJ.clear();
  ImpressaoFiscal.clear();
  NumeroDocumento.clear();
}

AnsiString TRespostaFiscal::AsXMLString() const {
  TRespostaFiscalW w(*this);
  w.GerarXml();
  return TextoParaBytesAnsi(w.Gerador().ArquivoFormatoXML());
}

// ---- Writers ----

bool TEnviarPagamentoW::GerarXml() {
  const TEnviarPagamento& e = FEnviarPagamento;
  // Only a key equal to the fixed one character by character, letter case included, selects the
  // text form of the total. With any other key, an empty one included, the total is written as
  // tcDe2, like IcmsBase.
  return GerarMensagemVFPe(FGerador, e.Identificador, e.ChaveAcessoValidador, "EnviarPagamento", [&](TParametro& p) {
    p.GerarParametro("ChaveRequisicao", e.ChaveRequisicao, tcStr);
    p.GerarParametro("Estabelecimento", e.Estabelecimento, tcStr);
    p.GerarParametro("SerialPos", e.SerialPOS, tcStr);
    p.GerarParametro("Cnpj", e.CNPJ, tcStr);
    p.GerarParametro("IcmsBase", e.IcmsBase, tcDe2);
    // The fixed validator reads the total as the shortest decimal with a comma.
    if (e.ChaveAcessoValidador == kChaveValidadorFixaVFPe)
      p.GerarParametro("ValorTotalVenda", FloatParaTextoSeparador(e.ValorTotalVenda, ','), tcStr);
    else
      p.GerarParametro("ValorTotalVenda", e.ValorTotalVenda, tcDe2);
    p.GerarParametro("HabilitarMultiplosPagamentos", e.HabilitarMultiplosPagamentos, tcBoolStr);
    p.GerarParametro("HabilitarControleAntiFraude", e.HabilitarControleAntiFraude, tcBoolStr);
    p.GerarParametro("CodigoMoeda", e.CodigoMoeda, tcStr);
    p.GerarParametro("EmitirCupomNFCE", e.EmitirCupomNFCE, tcBoolStr);
    p.GerarParametro("OrigemPagamento", e.OrigemPagamento, tcStr);
  });
}

bool TStatusPagamentoW::GerarXml() {
  const TStatusPagamento& s = FStatusPagamento;
  // The method name here goes into the XML, while EnviarStatusPagamento passes its own literal to
  // TrocarVFPe for the log and the command. The two are not linked, so a change to one has to be
  // made in the other; the same holds for the other three messages.
  return GerarMensagemVFPe(FGerador, s.Identificador, s.ChaveAcessoValidador, "EnviarStatusPagamento",
                           [&](TParametro& p) {
                             p.GerarParametro("CodigoAutorizacao", s.CodigoAutorizacao, tcStr);
                             p.GerarParametro("Bin", s.Bin, tcStr);
                             p.GerarParametro("DonoCartao", s.DonoCartao, tcStr);
                             p.GerarParametro("DataExpiracao", s.DataExpiracao, tcStr);
                             p.GerarParametro("InstituicaoFinanceira", s.InstituicaoFinanceira, tcStr);
                             p.GerarParametro("Parcelas", s.Parcelas, tcInt);
                             p.GerarParametro("CodigoPagamento", s.CodigoPagamento, tcStr);
                             p.GerarParametro("ValorPagamento", s.ValorPagamento, tcDe2);
                             p.GerarParametro("idFila", s.IDFila, tcInt);
                             p.GerarParametro("Tipo", s.Tipo, tcStr);
                             p.GerarParametro("UltimosQuatroDigitos", s.UltimosQuatroDigitos, tcInt);
                           });
}

bool TVerificarStatusValidadorW::GerarXml() {
  const TVerificarStatusValidador& v = FVerificar;
  return GerarMensagemVFPe(FGerador, v.Identificador, v.ChaveAcessoValidador, "VerificarStatusValidador",
                           [&](TParametro& p) {
                             p.GerarParametro("idFila", v.IDFila, tcInt);
                             // The name's spelling belongs to the message: "cnpj" here, "Cnpj" in
                             // EnviarPagamento and "CNPJ" in RespostaFiscal. Sharing one constant
                             // between them would change what is sent.
                             p.GerarParametro("cnpj", v.CNPJ, tcStr);
                           });
}

bool TRespostaFiscalW::GerarXml() {
  const TRespostaFiscal& r = FRespostaFiscal;
  // The callback captures by reference, which is enough because GerarMensagemVFPe calls it before
  // returning and does not keep it.
  return GerarMensagemVFPe(FGerador, r.Identificador, r.ChaveAcessoValidador, "RespostaFiscal", [&](TParametro& p) {
    p.GerarParametro("idFila", r.IDFila, tcInt);
    p.GerarParametro("ChaveAcesso", r.ChaveAcesso, tcStr);
    p.GerarParametro("Nsu", r.Nsu, tcStr);
    p.GerarParametro("NumerodeAprovacao", r.NumerodeAprovacao, tcStr);
    p.GerarParametro("Bandeira", r.Bandeira, tcStr);
    p.GerarParametro("Adquirente", r.Adquirente, tcStr);
    p.GerarParametro("CNPJ", r.CNPJ, tcStr);
    p.GerarParametro("ImpressaoFiscal", r.ImpressaoFiscal, tcStr);
    p.GerarParametro("NumeroDocumento", r.NumeroDocumento, tcStr);
  });
}

// ---- Answers ----

void TRespostaPagamento::SetXML(const std::string& Value) {
  // The text is copied before it is read, so the object still holds the raw answer if reading
  // throws, and Value may even be this object's own XML().
  FXML = Value;
  TRespostaPagamentoR(*this).LerXml(FXML);
}

// FXML is left alone on purpose of order: SetXML hands it to the reader by reference, and the
// reader calls Clear before parsing. Emptying it here would leave the reader nothing to read.
void TRespostaPagamento::Clear() {
  IntegradorResposta.Clear();
  IDPagamento = 0;
  Mensagem.clear();
  StatusPagamento.clear();
  Retorno.clear();
}

void TRespostaStatusPagamento::SetXML(const std::string& Value) {
  FXML = Value;
  TRespostaStatusPagamentoR(*this).LerXml(FXML);
}

void TRespostaStatusPagamento::Clear() {
  IntegradorResposta.Clear();
  Retorno.clear();
}

void TRespostaVerificarStatusValidador::SetXML(const std::string& Value) {
  FXML = Value;
  TRespostaVerificarStatusValidadorR(*this).LerXml(FXML);
}

// IntegradorResposta has to be cleared along with the plain fields: LerResposta leaves its fields
// as they are when a group is missing, so the code of an earlier answer would otherwise show up in
// this one.
void TRespostaVerificarStatusValidador::Clear() {
  IntegradorResposta.Clear();
  CodigoAutorizacao.clear();
  Bin.clear();
  DonoCartao.clear();
  DataExpiracao.clear();
  InstituicaoFinanceira.clear();
  Parcelas = 0;
  UltimosQuatroDigitos = 0;
  CodigoPagamento.clear();
  ValorPagamento = 0;
  IDFila = 0;
  Tipo.clear();
  Retorno.clear();
}

void TRetornoRespostaFiscal::SetXML(const std::string& Value) {
  FXML = Value;
  TRetornoRespostaFiscalR(*this).LerXml(FXML);
}

void TRetornoRespostaFiscal::Clear() {
  IntegradorResposta.Clear();
  IdRespostaFiscal.clear();
}

// ---- Readers ----

void TEnviarPagamentoR::LerXml(const std::string& XML) {
  TEnviarPagamento& e = FEnviarPagamento;
  e.Clear();
  PrepararLeitorVFPe(FLeitor, XML);
  // The number is fetched as text and trimmed so that a missing or blank element gives 0 and
  // StrToInt is never called with an empty string.
  const std::string id = Trim(FLeitor.rCampo(tcStr, "identificador").AsString());
  e.Identificador = id.empty() ? 0 : StrToInt(id);
  e.ChaveAcessoValidador = FLeitor.rCampo(tcStr, "chaveAcessoValidador").AsString();
  e.ChaveRequisicao = FLeitor.rCampo(tcStr, "chaveRequisicao").AsString();
  e.Estabelecimento = FLeitor.rCampo(tcStr, "Estabelecimento").AsString();
  e.CNPJ = FLeitor.rCampo(tcStr, "CNPJ").AsString();
  e.SerialPOS = FLeitor.rCampo(tcStr, "SerialPOS").AsString();
  e.IcmsBase = FLeitor.rCampo(tcDe2, "IcmsBase").AsFloat();
  e.ValorTotalVenda = FLeitor.rCampo(tcDe2, "ValorTotalVenda").AsFloat();
}

void TRespostaPagamentoR::LerXml(const std::string& XML) {
  TRespostaPagamento& r = FResposta;
  // Unlike the readers for the payment status and the fiscal answer, this one has no branch for
  // plain text: every answer goes through the element search.
  r.Clear();
  PrepararLeitorVFPe(FLeitor, XML);
  r.IDPagamento = FLeitor.rCampo(tcInt, "IDPagamento").AsInteger();
  r.Mensagem = FLeitor.rCampo(tcStr, "Mensagem").AsString();
  r.StatusPagamento = FLeitor.rCampo(tcStr, "StatusPagamento").AsString();
  r.Retorno = FLeitor.rCampo(tcStr, "retorno").AsString();
  // Gets the whole text again, not FLeitor, since TIntegradorResposta finds the Integrador group
  // with a reader of its own.
  r.IntegradorResposta.LerResposta(XML);
}

void TRespostaStatusPagamentoR::LerXml(const std::string& XML) {
  TRespostaStatusPagamento& r = FResposta;
  r.Clear();
  // An answer in plain text is the answer itself.
  if (!ContemSemCaixaVFPe(XML, "retorno") && !ContemSemCaixaVFPe(XML, "Integrador")) {
    r.Retorno = XML;
    // Leaves IntegradorResposta cleared, as there is no group to read. An answer "OK" gives
    // Retorno "OK", and an empty answer gives an empty Retorno; a text with either word in it goes
    // on to the element search.
    return;
  }
  PrepararLeitorVFPe(FLeitor, XML);
  r.Retorno = FLeitor.rCampo(tcStr, "retorno").AsString();
  r.IntegradorResposta.LerResposta(XML);
}

void TRespostaVerificarStatusValidadorR::LerXml(const std::string& XML) {
  // The object is brought back to empty first, so nothing from an earlier SetXML can mix with the
  // card and payment data read below.
  TRespostaVerificarStatusValidador& r = FResposta;
  r.Clear();
  PrepararLeitorVFPe(FLeitor, XML);
  r.CodigoAutorizacao = FLeitor.rCampo(tcStr, "CodigoAutorizacao").AsString();
  r.Bin = FLeitor.rCampo(tcStr, "Bin").AsString();
  r.DonoCartao = FLeitor.rCampo(tcStr, "DonoCartao").AsString();
  r.DataExpiracao = FLeitor.rCampo(tcStr, "DataExpiracao").AsString();
  r.InstituicaoFinanceira = FLeitor.rCampo(tcStr, "InstituicaoFinanceira").AsString();
  r.Parcelas = FLeitor.rCampo(tcInt, "Parcelas").AsInteger();
  r.UltimosQuatroDigitos = FLeitor.rCampo(tcInt, "UltimosQuatroDigitos").AsInteger();
  r.CodigoPagamento = FLeitor.rCampo(tcStr, "CodigoPagamento").AsString();
  r.ValorPagamento = FLeitor.rCampo(tcDe2, "ValorPagamento").AsFloat();
  r.IDFila = FLeitor.rCampo(tcInt, "idFila").AsInteger();
  r.Tipo = FLeitor.rCampo(tcStr, "Tipo").AsString();
  r.Retorno = FLeitor.rCampo(tcStr, "retorno").AsString();
  r.IntegradorResposta.LerResposta(XML);
}

void TRetornoRespostaFiscalR::LerXml(const std::string& XML) {
  TRetornoRespostaFiscal& r = FResposta;
  r.Clear();
  if (!ContemSemCaixaVFPe(XML, "retorno") && !ContemSemCaixaVFPe(XML, "Integrador")) {
    // A bare text is taken whole, without trimming: the answer "4711" gives IdRespostaFiscal
    // "4711". When the text does hold one of the two words, the same field is filled from the
    // retorno element instead.
    r.IdRespostaFiscal = XML;
    return;
  }
  PrepararLeitorVFPe(FLeitor, XML);
  r.IdRespostaFiscal = FLeitor.rCampo(tcStr, "retorno").AsString();
  r.IntegradorResposta.LerResposta(XML);
}

// ---- The four exchanges ----

namespace {

// The sequence shared by the four messages. Pedido needs an Identificador and AsXMLString,
// Resposta a default constructor and SetXML. If a step throws, the unique_ptr frees the answer and
// the caller receives none.
template <class Pedido, class Resposta>
std::unique_ptr<Resposta> TrocarVFPe(TVURuIntegrador& c, Pedido& pedido, const char* nome) {
  auto resposta = std::make_unique<Resposta>();
  // Must come before AsXMLString, which writes this number into the message; the answer is later
  // looked for under the same session. The caller's request object keeps the new number
  // afterwards.
  pedido.Identificador = c.GerarNumeroSessao();
  // The request comes back as Windows-1252 bytes and is turned into the program's text form again,
  // which both the log line and EnviaComando take.
  const std::string xml = BytesAnsiParaTexto(pedido.AsXMLString());
  // The XML is passed in clear, key and card data included, because DoLog masks the line before
  // the handler or the log file gets it.
  c.DoLog(std::string(nome) + "( " + xml + " )");
  c.ComandoIntegrador().EnviaComando(c.NumeroSessao(), nome, xml, 0);
  // The text returned by EnviaComando is not used; the answer is filled from the one the component
  // keeps. SetXML makes its own copy, so a later exchange on the same component does not alter
  // this object.
  resposta->SetXML(c.UltimaResposta());
  return resposta;
}

}  // namespace

std::unique_ptr<TRespostaPagamento> TVURuIntegrador::EnviarPagamento(TEnviarPagamento& Pagamento) {
  return TrocarVFPe<TEnviarPagamento, TRespostaPagamento>(*this, Pagamento, "EnviarPagamento");
}

std::unique_ptr<TRespostaStatusPagamento> TVURuIntegrador::EnviarStatusPagamento(TStatusPagamento& StatusPagamento) {
  return TrocarVFPe<TStatusPagamento, TRespostaStatusPagamento>(*this, StatusPagamento, "EnviarStatusPagamento");
}

std::unique_ptr<TRespostaVerificarStatusValidador> TVURuIntegrador::VerificarStatusValidador(
    TVerificarStatusValidador& AVerificarStatusValidador) {
  return TrocarVFPe<TVerificarStatusValidador, TRespostaVerificarStatusValidador>(*this, AVerificarStatusValidador,
                                                                                "VerificarStatusValidador");
}

// The argument is the request and the result is the TRetornoRespostaFiscal, despite the similar
// names.
std::unique_ptr<TRetornoRespostaFiscal> TVURuIntegrador::RespostaFiscal(TRespostaFiscal& ARespostaFiscal) {
  return TrocarVFPe<TRespostaFiscal, TRetornoRespostaFiscal>(*this, ARespostaFiscal, "RespostaFiscal");
}
