// The event batch: every event type written as its schema wants and read back
// whole, the author and authority rules, the file names, the INI loader, and
// the answers of the event service.

#include <gtest/gtest.h>

#include "VURuEnvEventoNFe.h"
#include "VURuRetEnvEventoNFe.h"
#include "amostras_resposta.h"
#include "mensagens_teste.h"

using namespace mensagens_teste;

namespace {

Currency Valor(double v) { return CurrencyDigitado(v); }

// Made on use: the date routines are not ready while statics are built.
TDateTime Quando() { return EncodeDateTime(2024, 1, 16, 9, 0, 0, 0); }

// An event of the type with the data a real one would carry.
void MontarEvento(TInfEventoCollectionItem& item, TVURuTpEvento tipo, int modelo = 55) {
  // Common fields are set first and the switch then adds or replaces what the type needs; a
  // manifestation, for instance, changes the authority from 35 to 91. Tests alter the event after
  // this call, never before it, since these assignments would undo their changes.
  TInfEvento& ev = item.InfEvento;
  TDetEvento& d = ev.detEvento;
  ev.tpEvento = tipo;
  ev.tpAmb = taHomologacao;
  ev.CNPJ = kCNPJ;
  ev.chNFe = Chave(modelo);
  ev.SetcOrgao(35);
  ev.dhEvento = Quando();
  ev.nSeqEvento = 1;
  d.cOrgaoAutor = 35;
  d.tpAutor = taEmpresaEmitente;
  d.verAplic = "Quorvi 1.0";
  switch (tipo) {
    case teCCe:
      d.xCorrecao = "Corrige o endereco de entrega para Rua B, 10";
      break;
    case teCancelamento:
      d.nProt = "135240000000001";
      d.xJust = "Venda desfeita pelo cliente";
      break;
    case teCancSubst:
      d.nProt = "135240000000001";
      d.xJust = "Nota emitida em duplicidade";
      // The replacing note: a consumer note of the same series, with number 124 where the
      // cancelled one has 123.
      d.chNFeRef = Chave(65, 1, 124);
      break;
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada:
      // Set for the four manifestations although just one of them writes it. The round-trip test
      // relies on that to show that the other three leave the justification out.
      ev.SetcOrgao(91);
      d.xJust = "Mercadoria devolvida na portaria";
      break;
    case teEPECNFe:
      d.dhEmi = Quando();
      d.tpNF = tnSaida;
      d.IE = "111222333444";
      d.dest.UF = "RJ";
      d.dest.CNPJCPF = kCPF;
      d.vNF = Valor(150);
      d.vICMS = Valor(27);
      d.vST = Valor(0);
      break;
    case tePedProrrog1:
    case tePedProrrog2: {
      // Two items, one with a fractional quantity, so that the repetition and the decimals are
      // both written.
      d.nProt = "135240000000001";
      auto* a = d.itemPedido.New();
      a->numItem = 1;
      a->qtdeItem = Valor(10.5);
      auto* b = d.itemPedido.New();
      b->numItem = 2;
      b->qtdeItem = Valor(3);
      break;
    }
    case teCanPedProrrog1:
    case teCanPedProrrog2:
      // The request being cancelled is named by its event Id: the prefix ID, type 111500, the same
      // key and sequence 01. Both cancelling types use this value.
      d.idPedidoCancelado = "ID111500" + ev.chNFe + "01";
      d.nProt = "135240000000002";
      break;
    case teComprEntregaNFe:
      d.dhEntrega = Quando();
      d.nDoc = "11144477735";
      d.xNome = "Maria da Silva";
      d.latGPS = -23.55052;
      d.longGPS = -46.633308;
      d.hashComprovante = "c2VtIGFzc2luYXR1cmEgcmVhbCE=";
      d.dhHashComprovante = Quando();
      break;
    case teCancComprEntregaNFe:
      d.nProtEvento = "135240000000003";
      break;
    case teAtorInteressadoNFe:
      // The layout admits one party per event.
      d.autXML.New()->CNPJCPF = kCNPJ;
      d.tpAutorizacao = taPermite;
      break;
    default:
      break;
  }
}

// One run of the parameterised test. nome becomes part of the test's name, where googletest admits
// letters and digits; esquemaDetalhe is the schema of the detEvento part, not of the batch.
struct TipoEsquema {
  const char* nome;
  TVURuTpEvento tipo;
  int modelo;
  const char* esquemaDetalhe;
};

// The EPEC appears twice with the same type, because its detail follows a different schema for
// model 55 and for model 65. A new event type needs a row here and a case in MontarEvento.
const TipoEsquema kTipos[] = {
    {"CCe", teCCe, 55, "e110110_v1.00.xsd"},
    {"Cancelamento", teCancelamento, 55, "e110111_v1.00.xsd"},
    {"CancSubst", teCancSubst, 65, "e110112_v1.00.xsd"},
    {"Confirmacao", teManifDestConfirmacao, 55, "e210200_v1.00.xsd"},
    {"Ciencia", teManifDestCiencia, 55, "e210210_v1.00.xsd"},
    {"Desconhecimento", teManifDestDesconhecimento, 55, "e210220_v1.00.xsd"},
    {"OperNaoRealizada", teManifDestOperNaoRealizada, 55, "e210240_v1.00.xsd"},
    {"EPECNFe", teEPECNFe, 55, "e110140NFe_v1.00.xsd"},
    {"EPECNFCe", teEPECNFe, 65, "e110140NFCe_v1.00.xsd"},
    {"PedProrrog1", tePedProrrog1, 55, "e111500_v1.00.xsd"},
    {"PedProrrog2", tePedProrrog2, 55, "e111501_v1.00.xsd"},
    {"CanPedProrrog1", teCanPedProrrog1, 55, "e111502_v1.00.xsd"},
    {"CanPedProrrog2", teCanPedProrrog2, 55, "e111503_v1.00.xsd"},
    {"ComprEntrega", teComprEntregaNFe, 55, "e110130_v1.00.xsd"},
    {"CancComprEntrega", teCancComprEntregaNFe, 55, "e110131_v1.00.xsd"},
    {"AtorInteressado", teAtorInteressadoNFe, 55, "e110150_v1.00.xsd"},
};

// FusoFixo already is a googletest fixture, so the parameter comes in through WithParamInterface,
// which adds GetParam without a second Test base.
class EventoPorTipo : public FusoFixo, public ::testing::WithParamInterface<TipoEsquema> {};

class Evento : public FusoFixo {
 protected:
  // A one-event batch written with the layout version of the events.
  static std::string Escrever(TEventoNFe& lote, std::string* alertas = nullptr) {
    // The result of GerarXML is ignored, so tests can examine the text of a faulty batch. alertas
    // is replaced at each call, not added to, so one variable can serve several writings.
    lote.Versao = "1.00";
    lote.GerarXML();
    if (alertas) *alertas = Alertas(lote.Gerador);
    return lote.Gerador.ArquivoFormatoXML();
  }
};

}  // namespace

TEST_P(EventoPorTipo, IsWrittenAsItsSchemaWantsAndReadBackWhole) {
  const TipoEsquema& t = GetParam();
  TEventoNFe lote;
  // A number of its own for the batch, which the file names below also start with for several
  // types.
  lote.idLote = 42;
  lote.Versao = "1.00";
  TInfEventoCollectionItem& item = *lote.Evento.New();
  MontarEvento(item, t.tipo, t.modelo);
  // The signature has to be in place before GerarXML, because it is written into the text and the
  // schema requires it. The URI does not point at the event's real Id; the test checks just that
  // it comes back.
  Assinar(item.signature, "#ID");
  ASSERT_TRUE(lote.GerarXML()) << Alertas(lote.Gerador);
  const std::string xml = lote.Gerador.ArquivoFormatoXML();
  EXPECT_EQ(ValidarContraEsquema(xml, "envEvento_v1.00.xsd"), "") << xml;
  // The detail has a schema for each type. It is cut out of the batch, given the namespace that it
  // inherited there, and checked on its own.
  EXPECT_EQ(ValidarContraEsquema(ParteComNamespace(xml, "detEvento"), t.esquemaDetalhe), "") << xml;

  // The event as the signer leaves it, read back into a batch.
  const std::size_t a = xml.find("<evento ");
  // The 9 is the length of the closing tag, so the part runs from the opening of the event to the
  // end of its closing tag.
  const std::string evento = xml.substr(a, xml.find("</evento>") + 9 - a);
  TEventoNFe lido;
  ASSERT_TRUE(lido.LerXMLFromString(evento));
  ASSERT_EQ(lido.Evento.Count(), 1);
  const TInfEventoCollectionItem& l = *lido.Evento.GetItem(0);
  // item refers to the event inside the batch, so e also shows what writing filled in, such as the
  // id compared below.
  const TInfEvento& e = item.InfEvento;
  const TInfEvento& r = l.InfEvento;
  // The batch keeps the text that it read character for character, which matters because a
  // signature covers exact text.
  EXPECT_EQ(l.XML, evento);
  EXPECT_EQ(r.id, e.id);
  EXPECT_EQ(r.cOrgao(), e.cOrgao());
  EXPECT_EQ(r.tpAmb, e.tpAmb);
  EXPECT_EQ(r.CNPJ, e.CNPJ);
  EXPECT_EQ(r.chNFe, e.chNFe);
  EXPECT_DOUBLE_EQ(r.dhEvento, e.dhEvento);
  EXPECT_EQ(r.tpEvento, e.tpEvento);
  EXPECT_EQ(r.nSeqEvento, 1);
  EXPECT_EQ(r.versaoEvento, "1.00");
  const TDetEvento& de = e.detEvento;
  const TDetEvento& dr = r.detEvento;
  EXPECT_EQ(dr.descEvento, e.DescEvento());
  EXPECT_EQ(dr.xCorrecao, de.xCorrecao);
  EXPECT_EQ(dr.nProt, de.nProt);
  // Three types write a justification. For the others the expected value is empty even where
  // MontarEvento filled it in, as it does for the remaining manifestations.
  EXPECT_EQ(dr.xJust, t.tipo == teCancelamento || t.tipo == teCancSubst ||
                              t.tipo == teManifDestOperNaoRealizada
                          ? de.xJust
                          : "");
  EXPECT_EQ(dr.chNFeRef, de.chNFeRef);
  EXPECT_EQ(dr.dest.UF, de.dest.UF);
  EXPECT_EQ(dr.dest.CNPJCPF, de.dest.CNPJCPF);
  EXPECT_EQ(dr.vNF, de.vNF);
  EXPECT_EQ(dr.vICMS, de.vICMS);
  EXPECT_EQ(dr.nDoc, de.nDoc);
  EXPECT_EQ(dr.xNome, de.xNome);
  EXPECT_DOUBLE_EQ(dr.latGPS, de.latGPS);
  EXPECT_DOUBLE_EQ(dr.longGPS, de.longGPS);
  EXPECT_DOUBLE_EQ(dr.dhEntrega, de.dhEntrega);
  EXPECT_EQ(dr.hashComprovante, de.hashComprovante);
  EXPECT_EQ(dr.nProtEvento, de.nProtEvento);
  EXPECT_EQ(dr.tpAutorizacao, de.tpAutorizacao);
  // Equal counts are asserted first, because the loop fetches entries from both lists with the
  // same index.
  ASSERT_EQ(dr.autXML.Count(), de.autXML.Count());
  for (int i = 0; i < de.autXML.Count(); ++i)
    EXPECT_EQ(dr.autXML.GetItem(i)->CNPJCPF, de.autXML.GetItem(i)->CNPJCPF);
  // These are compared for the EPEC, the type whose case in MontarEvento fills the issue date,
  // note kind and state registration.
  if (t.tipo == teEPECNFe) {
    EXPECT_EQ(dr.cOrgaoAutor, 35);
    EXPECT_EQ(dr.IE, de.IE);
    EXPECT_EQ(dr.tpNF, tnSaida);
    EXPECT_DOUBLE_EQ(dr.dhEmi, Quando());
  }
  EXPECT_EQ(l.signature.URI, "#ID");
  EXPECT_EQ(l.signature.DigestValue, item.signature.DigestValue);
  EXPECT_EQ(l.signature.X509Certificate, item.signature.X509Certificate);
}

// The third argument turns the row's name into the test's suffix, so a failure names the event
// type instead of an index.
INSTANTIATE_TEST_SUITE_P(Tipos, EventoPorTipo, ::testing::ValuesIn(kTipos),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Evento, IdIsCodeKeyAndTwoDigitSequence) {
  TEventoNFe lote;
  TInfEventoCollectionItem& item = *lote.Evento.New();
  MontarEvento(item, teCCe);
  item.InfEvento.nSeqEvento = 3;
  std::string alertas;
  const std::string xml = Escrever(lote, &alertas);
  EXPECT_EQ(alertas, "");
  const std::string id = "ID110110" + item.InfEvento.chNFe + "03";
  // Writing the batch also stores the computed Id in the event, where a signer can find it.
  EXPECT_EQ(item.InfEvento.id, id);
  // Two letters, six digits of type, 44 of key and two of sequence: 2 + 6 + 44 + 2 = 54.
  EXPECT_EQ(id.size(), 54u);
  EXPECT_NE(xml.find("<infEvento Id=\"" + id + "\">"), std::string::npos);
  EXPECT_EQ(Elemento(xml, "tpEvento"), "110110");
  // The sequence is padded inside the Id alone; the element itself holds a plain 3.
  EXPECT_EQ(Elemento(xml, "nSeqEvento"), "3");
  EXPECT_EQ(Elemento(xml, "dhEvento"), "2024-01-16T09:00:00-03:00");

  // A key cut short makes a short id, and both are reported.
  item.InfEvento.chNFe = item.InfEvento.chNFe.substr(0, 40);
  // With 40 digits of key the Id has 50 characters instead of 54, so one mistake gives two alerts.
  Escrever(lote, &alertas);
  EXPECT_NE(alertas.find("ID de Evento inválido"), std::string::npos) << alertas;
  EXPECT_NE(alertas.find("Chave de NFe inválida"), std::string::npos) << alertas;
}

TEST_F(Evento, TheAuthorComesFromTheDocumentOrTheKey) {
  // An individual's key: series 920, and three zeros before the eleven digits of the CPF to fill
  // the fourteen places of the document.
  const std::string chaveCPF = Chave(55, 920, 123, std::string("000") + kCPF);
  struct Caso {
    const char* nome;
    std::string CNPJ;
    std::string chave;
    TVURuTpEvento tipo;
    const char* tag;
    std::string esperado;
  };
  // An empty CNPJ takes the author from the key. Fourteen digits with zeros in front count as a
  // CPF when the key has an individual's series, unless the event is a manifestation. Punctuation
  // is dropped, so 12.345.678/0001-95 gives the fourteen digits.
  const Caso casos[] = {
      // An individual emitter's series: fourteen digits are a CPF behind zeros...
      {"cpf-em-catorze", std::string("000") + kCPF, chaveCPF, teCCe, "CPF", kCPF},
      // ...but the recipient who manifests is a company, whatever the series.
      {"manifestacao", std::string("000") + kCPF, chaveCPF, teManifDestCiencia, "CNPJ",
       std::string("000") + kCPF},
      {"da-chave-cnpj", "", Chave(), teCCe, "CNPJ", kCNPJ},
      {"da-chave-cpf", "", chaveCPF, teCancelamento, "CPF", kCPF},
      {"pontuado", "12.345.678/0001-95", Chave(), teCCe, "CNPJ", kCNPJ},
  };
  for (const Caso& c : casos) {
    TEventoNFe lote;
    TInfEventoCollectionItem& item = *lote.Evento.New();
    // The helper fills in its own company and key, so the row's values must be assigned after it.
    MontarEvento(item, c.tipo);
    item.InfEvento.CNPJ = c.CNPJ;
    item.InfEvento.chNFe = c.chave;
    const std::string xml = Escrever(lote);
    EXPECT_EQ(Elemento(xml, c.tag), c.esperado) << c.nome;
    // The opposite element must be absent: one author, under one name.
    EXPECT_EQ(Elemento(xml, std::string(c.tag) == "CPF" ? "CNPJ" : "CPF"), "") << c.nome;
  }

  // A document of another length writes no author; a wrong check digit is reported.
  TEventoNFe lote;
  MontarEvento(*lote.Evento.New(), teCCe);
  // Eleven digits with wrong check digits: the length still decides for CPF, the value is written
  // as given and an alert names it.
  lote.Evento.GetItem(0)->InfEvento.CNPJ = "11144477700";
  std::string alertas;
  EXPECT_EQ(Elemento(Escrever(lote, &alertas), "CPF"), "11144477700");
  EXPECT_NE(alertas.find("CPF(CPF) - Conteúdo inválido"), std::string::npos) << alertas;
  lote.Evento.GetItem(0)->InfEvento.CNPJ = "123";
  const std::string xml = Escrever(lote);
  EXPECT_EQ(xml.find("<CNPJ>"), std::string::npos);
  EXPECT_EQ(xml.find("<CPF>"), std::string::npos);
}

TEST_F(Evento, TheAuthorityFallsBackToTheKeysState) {
  TEventoNFe lote;
  TInfEventoCollectionItem& item = *lote.Evento.New();
  MontarEvento(item, teCancelamento);
  // Zero stands for an authority that was not given; the getter then takes the first two digits of
  // the key, 35.
  item.InfEvento.SetcOrgao(0);
  EXPECT_EQ(item.InfEvento.cOrgao(), 35);
  EXPECT_EQ(Elemento(Escrever(lote), "cOrgao"), "35");
  // With letters in the state position nothing can be derived, and the getter stays at 0 instead
  // of guessing.
  item.InfEvento.chNFe = "XX" + item.InfEvento.chNFe.substr(2);
  EXPECT_EQ(item.InfEvento.cOrgao(), 0);
  // The national environment keeps Brasília's clock.
  item.InfEvento.SetcOrgao(91);
  item.InfEvento.dhEvento = EncodeDateTime(2018, 12, 1, 10, 0, 0, 0);  // summer time then
  // The same local time would carry -03:00 outside summer time, so the offset has to follow the
  // event's own date and not the current one.
  EXPECT_EQ(Elemento(Escrever(lote), "dhEvento"), "2018-12-01T10:00:00-02:00");
}

TEST_F(Evento, ACorrectionLetterAlwaysCarriesItsConditionsOfUse) {
  // A new detail already holds the standard text. Another text replaces it, and an empty one
  // brings the standard back, so the field cannot be left blank through the setter.
  TDetEvento novo;
  EXPECT_EQ(novo.xCondUso(), kCondicaoUsoCCe);
  novo.SetxCondUso("outro texto");
  EXPECT_EQ(novo.xCondUso(), "outro texto");
  novo.SetxCondUso("");
  EXPECT_EQ(novo.xCondUso(), kCondicaoUsoCCe);

  TEventoNFe lote;
  TInfEventoCollectionItem& item = *lote.Evento.New();
  MontarEvento(item, teCCe);
  // The batch must write the standard text even after it was blanked, since the getter is where
  // the fallback shows.
  item.InfEvento.detEvento.SetxCondUso("");
  EXPECT_EQ(Elemento(Escrever(lote), "xCondUso"), kCondicaoUsoCCe);
}

TEST_F(Evento, AConsumerNoteEPECWithoutBuyerCarriesItsTotalsDirectly) {
  TEventoNFe lote;
  TInfEventoCollectionItem& item = *lote.Evento.New();
  MontarEvento(item, teEPECNFe, 65);
  // Replacing the whole recipient empties state, document and foreign id together, which is what
  // makes the dest group disappear.
  item.InfEvento.detEvento.dest = TDestinatario();
  std::string alertas;
  const std::string xml = Escrever(lote, &alertas);
  EXPECT_EQ(alertas, "");
  EXPECT_EQ(xml.find("<dest>"), std::string::npos);
  // With no dest group around them, the totals follow the state registration directly. The
  // expected end of detEvento also rules out a vST after them.
  EXPECT_NE(xml.find("<IE>111222333444</IE><vNF>150.00</vNF><vICMS>27.00</vICMS></detEvento>"),
            std::string::npos)
      << xml;
  EXPECT_EQ(xml.find("<vST>"), std::string::npos);

  // A foreign buyer of an NF-e is named by his foreign id.
  TEventoNFe nfe;
  TInfEventoCollectionItem& e = *nfe.Evento.New();
  MontarEvento(e, teEPECNFe, 55);
  // The CPF set by the helper is still there. The foreign id is nevertheless the one written when
  // the state is EX.
  e.InfEvento.detEvento.dest.UF = "EX";
  e.InfEvento.detEvento.dest.idEstrangeiro = "AB12345";
  const std::string x = Escrever(nfe);
  EXPECT_NE(x.find("<dest><UF>EX</UF><idEstrangeiro>AB12345</idEstrangeiro><vNF>"), std::string::npos) << x;
}

TEST_F(Evento, InterestedPartiesAreWrittenInOrderWithTheFixedDeclaration) {
  TEventoNFe lote;
  TInfEventoCollectionItem& item = *lote.Evento.New();
  MontarEvento(item, teAtorInteressadoNFe);
  // A second party after the one that the helper added. The batch writer accepts more than the
  // layout does, so this test checks the text and not the schema.
  item.InfEvento.detEvento.autXML.New()->CNPJCPF = kCPF;
  const std::string xml = Escrever(lote);
  EXPECT_NE(xml.find("<autXML><CNPJ>" + std::string(kCNPJ) + "</CNPJ></autXML><autXML><CPF>" + kCPF +
                     "</CPF></autXML><tpAutorizacao>1</tpAutorizacao><xCondUso>O emitente ou destinatário"),
            std::string::npos)
      << xml;
  // Without the permission, no declaration.
  item.InfEvento.detEvento.tpAutorizacao = taNaoPermite;
  EXPECT_EQ(Elemento(Escrever(lote), "xCondUso"), "");
}

TEST_F(Evento, ContentProblemsAreAlertsAndTheBatchIsWrittenWhole) {
  TEventoNFe lote;
  lote.idLote = 7;
  MontarEvento(*lote.Evento.New(), teCancSubst);
  MontarEvento(*lote.Evento.New(), teCCe);
  // Each event gets one fault of its own, so the two alerts show that the first fault does not
  // stop the second event from being examined.
  lote.Evento.GetItem(0)->InfEvento.detEvento.chNFeRef = "123";
  lote.Evento.GetItem(1)->InfEvento.detEvento.xCorrecao = "curta";
  std::string alertas;
  const std::string xml = Escrever(lote, &alertas);
  EXPECT_NE(alertas.find("Chave de NFe Refenciada inválida"), std::string::npos) << alertas;
  EXPECT_NE(alertas.find("xCorrecao() - Tamanho menor que o mínimo permitido [curta]"), std::string::npos)
      << alertas;
  // The batch is generated a second time here. It must answer false again while the alerts remain,
  // and the text it leaves is compared with the first one below.
  EXPECT_FALSE(lote.GerarXML());
  EXPECT_TRUE(xml.ends_with("</evento></envEvento>"));
  // Both events are there, and written again the batch does not pile up.
  const std::string novo = lote.Gerador.ArquivoFormatoXML();
  EXPECT_EQ(novo, xml);
  // The space after the name matters: it matches the opening tags of the events, which carry
  // attributes, and nothing else. A third match would mean that the second writing had added to
  // the first.
  const std::size_t primeiro = xml.find("<evento ");
  const std::size_t segundo = xml.find("<evento ", primeiro + 1);
  EXPECT_NE(segundo, std::string::npos);
  EXPECT_EQ(xml.find("<evento ", segundo + 1), std::string::npos);
}

TEST_F(Evento, FileNamesByType) {
  TEventoNFe lote;
  lote.idLote = 42;
  // The type passed to ObterNomeArquivo decides the name, not the type of the event in the batch;
  // this one event supplies the key for all the rows.
  MontarEvento(*lote.Evento.New(), teEPECNFe);
  const std::string chave = lote.Evento.GetItem(0)->InfEvento.chNFe;
  // Two families: most names here start with the batch number, while EPEC and extension names
  // start with the key of the event, which therefore has to exist.
  const std::pair<TVURuTpEvento, std::string> casos[] = {
      {teCCe, "42-cce.xml"},
      {teCancelamento, "42-can-eve.xml"},
      {teCancSubst, "42-can-eve.xml"},
      {teManifDestConfirmacao, "42-man-des.xml"},
      {teManifDestOperNaoRealizada, "42-man-des.xml"},
      {teEPECNFe, chave + "-ped-epec.xml"},
      {tePedProrrog2, chave + "-ped-prorr.xml"},
      {teCanPedProrrog1, chave + "-can-prorr.xml"},
  };
  for (const auto& [tipo, nome] : casos) EXPECT_EQ(lote.ObterNomeArquivo(tipo), nome);
  // A try block instead of EXPECT_THROW, because the message is checked too. FAIL leaves the test
  // at once if nothing is thrown.
  try {
    lote.ObterNomeArquivo(teComprEntregaNFe);
    FAIL() << "a delivery receipt has no file name of its own";
  } catch (const EventoException& e) {
    EXPECT_STREQ(e.what(), "Obter nome do arquivo de Evento não Implementado!");
  }
}

TEST_F(Evento, Descriptions) {
  TInfEvento ev;
  // Two texts per type. The second column is DescEvento, the one compared with the descEvento read
  // back from a written event; the third is the static description for display. An unmapped type
  // gives an empty text in one and "Não Definido" in the other.
  const std::tuple<TVURuTpEvento, const char*, const char*> casos[] = {
      {teCCe, "Carta de Correcao", "CARTA DE CORREÇÃO ELETRÔNICA"},
      {teCancelamento, "Cancelamento", "CANCELAMENTO DE NF-e"},
      {teManifDestCiencia, "Ciencia da Operacao", "CIÊNCIA DA OPERAÇÃO"},
      {teEPECNFe, "EPEC", "EPEC"},
      {teCanPedProrrog2, "Cancelamento de Pedido de Prorrogacao", "Cancelamento de Pedido de Prorrogacao"},
      {teRegistroPassagemNFe, "Registro de Passagem NF-e", "REGISTRO DE PASSAGEM NF-e"},
      {teCTeAutorizado, "CT-e Autorizado", "CT-e Autorizado"},
      {teNaoMapeado, "", "Não Definido"},
  };
  for (const auto& [tipo, simples, maiuscula] : casos) {
    ev.tpEvento = tipo;
    EXPECT_EQ(ev.DescEvento(), simples);
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(tipo), maiuscula);
  }
  ev.tpEvento = teAtorInteressadoNFe;
  EXPECT_EQ(ev.TipoEvento(), "110150");
}

TEST_F(Evento, AProcessedEventIsReadWithItsPartiesSignatureAndResult) {
  // An individual emitter names two parties: the author is his CPF, not the
  // CNPJ of the first party.
  const std::string chave = Chave(55, 920, 123, std::string("000") + kCPF);
  // The last argument replaces the author element with a CPF, so the document of the author and
  // those of the two parties can be told apart.
  const std::string texto = amostras::ProcEvento(
      chave, "110150", 1, "Ator interessado na NF-e",
      "<cOrgaoAutor>35</cOrgaoAutor><tpAutor>1</tpAutor><verAplic>Quorvi 1.0</verAplic><autXML><CNPJ>" +
          std::string(kCNPJ) + "</CNPJ></autXML><autXML><CPF>" + kCPF +
          "</CPF></autXML><tpAutorizacao>0</tpAutorizacao>",
      "135240000000900", "<CPF>" + std::string(kCPF) + "</CPF>");
  EXPECT_EQ(ValidarContraEsquema(texto, "procEventoNFe_v1.00.xsd"), "");

  TRetEventoNFe r;
  r.Leitor.SetArquivo(texto);
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.InfEvento.CNPJ, kCPF);
  EXPECT_EQ(r.InfEvento.tpEvento, teAtorInteressadoNFe);
  ASSERT_EQ(r.InfEvento.detEvento.autXML.Count(), 2);
  EXPECT_EQ(r.InfEvento.detEvento.autXML.GetItem(0)->CNPJCPF, kCNPJ);
  EXPECT_EQ(r.InfEvento.detEvento.autXML.GetItem(1)->CNPJCPF, kCPF);
  EXPECT_EQ(r.InfEvento.detEvento.tpAutorizacao, taNaoPermite);
  // Here the signature refers to the event's actual Id, ID110150 plus key plus 01.
  EXPECT_EQ(r.signature.URI, "#ID110150" + chave + "01");
  EXPECT_EQ(r.signature.DigestValue, "ZGlnZXN0byBkbyBldmVudG8=");
  EXPECT_EQ(r.signature.SignatureValue, "YXNzaW5hdHVyYSBkbyBldmVudG8=");
  EXPECT_EQ(r.signature.X509Certificate, "Y2VydGlmaWNhZG8=");
  // A processed event holds a single result, which is placed in the same list that a batch answer
  // fills, so callers read both the same way.
  ASSERT_EQ(r.retEvento.Count(), 1);
  const TRetInfEvento& res = r.retEvento.GetItem(0)->RetInfEvento;
  EXPECT_EQ(res.cStat, 135);
  EXPECT_EQ(res.nProt, "135240000000900");
  EXPECT_EQ(res.Id, "ID135240000000900");
  EXPECT_DOUBLE_EQ(res.dhRegEvento, EncodeDateTime(2024, 1, 16, 9, 0, 5, 0));
  // The stored text of the result starts at its infEvento element, without the retEvento around
  // it.
  EXPECT_TRUE(res.XML.starts_with("<infEvento Id=\"ID135240000000900\">"));

  // Into a batch: the event, its parties, its signature and its result.
  TEventoNFe lote;
  // The same text through the other reader: the batch puts the result in the event's own
  // RetInfEvento rather than in a list.
  ASSERT_TRUE(lote.LerXMLFromString(texto));
  const TInfEventoCollectionItem& l = *lote.Evento.GetItem(0);
  EXPECT_EQ(l.InfEvento.detEvento.autXML.Count(), 2);
  EXPECT_EQ(l.signature.SignatureValue, "YXNzaW5hdHVyYSBkbyBldmVudG8=");
  EXPECT_EQ(l.RetInfEvento.nProt, "135240000000900");
  EXPECT_EQ(l.RetInfEvento.xEvento, "Ator interessado na NF-e");
  // A second text joins the batch.
  ASSERT_TRUE(lote.LerXMLFromString(amostras::ProcEventoCCe(chave, 2, "135240000000901")));
  // Unlike the answer object, which starts afresh at each reading, the batch adds: the first event
  // stays at index 0.
  ASSERT_EQ(lote.Evento.Count(), 2);
  EXPECT_EQ(lote.Evento.GetItem(1)->InfEvento.tpEvento, teCCe);
  EXPECT_EQ(lote.Evento.GetItem(1)->InfEvento.nSeqEvento, 2);
}

TEST_F(Evento, BatchAnswersOfSuccessAndRefusal) {
  const std::string chave = Chave();
  // Two levels of status. The batch's 128 says that the batch was processed; whether the event was
  // registered is in the 135 inside retEvento.
  const std::string sucesso =
      "<retEnvEvento " + std::string(amostras::kNS) +
      " versao=\"1.00\"><idLote>42</idLote><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic>"
      "<cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote de Evento Processado</xMotivo>"
      "<retEvento versao=\"1.00\"><infEvento Id=\"ID135240000000500\"><tpAmb>2</tpAmb>"
      "<verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
      "<xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" + chave +
      "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento registrado</xEvento>"
      "<nSeqEvento>1</nSeqEvento><CPFDest>" + std::string(kCPF) +
      "</CPFDest><emailDest>cliente@example.com</emailDest><dhRegEvento>2024-01-16T09:00:05-03:00"
      "</dhRegEvento><nProt>135240000000500</nProt></infEvento></retEvento></retEnvEvento>";
  // The batch status is 128 here as well although both events are refused, with 573 and 489.
  // Judging success from the batch status alone would be wrong. The second result names no key, as
  // the layout allows.
  const std::string recusa =
      "<retEnvEvento " + std::string(amostras::kNS) +
      " versao=\"1.00\"><idLote>43</idLote><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic>"
      "<cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote de Evento Processado</xMotivo>"
      "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic>"
      "<cOrgao>35</cOrgao><cStat>573</cStat><xMotivo>Rejeição: Duplicidade de Evento</xMotivo>"
      "<chNFe>" + chave + "</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
      "<dhRegEvento>2024-01-16T09:01:00-03:00</dhRegEvento></infEvento></retEvento>"
      "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic>"
      "<cOrgao>35</cOrgao><cStat>489</cStat><xMotivo>Rejeição: CNPJ informado inválido</xMotivo>"
      "<dhRegEvento>2024-01-16T09:01:00-03:00</dhRegEvento></infEvento></retEvento></retEnvEvento>";
  EXPECT_EQ(ValidarContraEsquema(sucesso, "retEnvEvento_v1.00.xsd"), "");
  EXPECT_EQ(ValidarContraEsquema(recusa, "retEnvEvento_v1.00.xsd"), "");

  TRetEventoNFe r;
  r.Leitor.SetArquivo(sucesso);
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.versao, "1.00");
  EXPECT_EQ(r.idLote, 42);
  EXPECT_EQ(r.tpAmb, taHomologacao);
  EXPECT_EQ(r.cOrgao, 35);
  EXPECT_EQ(r.cStat, 128);
  ASSERT_EQ(r.retEvento.Count(), 1);
  const TRetInfEvento& ok = r.retEvento.GetItem(0)->RetInfEvento;
  EXPECT_EQ(ok.cStat, 135);
  EXPECT_EQ(ok.tpEvento, teCancelamento);
  // The recipient's CPF is read into CNPJDest: one field serves for both kinds of document.
  EXPECT_EQ(ok.CNPJDest, kCPF);
  EXPECT_EQ(ok.emailDest, "cliente@example.com");
  EXPECT_EQ(ok.nProt, "135240000000500");
  EXPECT_EQ(r.InfEvento.chNFe, "");  // an answer holds no event

  // The same object read again: only the refusal's two results.
  r.Leitor.SetArquivo(recusa);
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.idLote, 43);
  // Two, not three: the success read before has been cleared.
  ASSERT_EQ(r.retEvento.Count(), 2);
  EXPECT_EQ(r.retEvento.GetItem(0)->RetInfEvento.cStat, 573);
  EXPECT_EQ(r.retEvento.GetItem(0)->RetInfEvento.xMotivo, "Rejeição: Duplicidade de Evento");
  // A refusal carries no protocol number, and nothing of the earlier 135240000000500 remains.
  EXPECT_EQ(r.retEvento.GetItem(0)->RetInfEvento.nProt, "");
  EXPECT_EQ(r.retEvento.GetItem(1)->RetInfEvento.cStat, 489);
  EXPECT_EQ(r.retEvento.GetItem(1)->RetInfEvento.chNFe, "");
}

TEST_F(Evento, PendingKeysOfAnAnswerAreListed) {
  TRetEventoNFe r;
  // Here retEvento itself is the root, without the batch envelope, and the reader must accept
  // that. Repeated chNFePend elements become entries in the order of the text.
  r.Leitor.SetArquivo(
      "<retEvento versao=\"1.00\"><infEvento><tpAmb>1</tpAmb><cStat>135</cStat><chNFePend>" + Chave(55, 1, 1) +
      "</chNFePend><chNFePend>" + Chave(55, 1, 2) + "</chNFePend><dhRegEvento>2024-01-16T09:01:00-03:00"
      "</dhRegEvento></infEvento></retEvento>");
  ASSERT_TRUE(r.LerXml());
  ASSERT_EQ(r.retEvento.Count(), 1);
  const TRetchNFePendCollection& p = r.retEvento.GetItem(0)->RetInfEvento.chNFePend;
  ASSERT_EQ(p.Count(), 2);
  EXPECT_EQ(p.GetItem(0)->ChavePend, Chave(55, 1, 1));
  EXPECT_EQ(p.GetItem(1)->ChavePend, Chave(55, 1, 2));
}

TEST_F(Evento, AnswersThatCannotBeReadAreFalse) {
  // Empty text, a foreign root, an impossible date in a result and an unreadable date in an event.
  // Both readers get the same texts and must answer false instead of letting a conversion error
  // escape.
  for (const std::string& texto :
       {std::string(""), std::string("<retConsStatServ><cStat>107</cStat></retConsStatServ>"),
        std::string("<retEnvEvento versao=\"1.00\"><retEvento><infEvento><dhRegEvento>2024-99-99T00:00:00"
                    "</dhRegEvento></infEvento></retEvento></retEnvEvento>"),
        std::string("<evento versao=\"1.00\"><infEvento Id=\"x\"><dhEvento>quando</dhEvento>"
                    "</infEvento></evento>")}) {
    TRetEventoNFe r;
    r.Leitor.SetArquivo(texto);
    EXPECT_FALSE(r.LerXml()) << texto;
    TEventoNFe lote;
    EXPECT_FALSE(lote.LerXMLFromString(texto)) << texto;
  }
}

TEST_F(Evento, IniSectionsBecomeEvents) {
  // Events are numbered sections read from 001 upwards. EVENTO004 follows a gap at 003, so reading
  // stops after two and the fourth is not loaded.
  const std::string ini =
      "[CCE]\nidLote=77\n"
      "[EVENTO001]\ncOrgao=35\nCNPJ=12345678000195\nchNFe=" + Chave(55, 1, 1) +
      "\ndhEvento=16/01/2024 09:00:00\ntpEvento=110110\nnSeqEvento=2\nxCorrecao=Corrige o endereco\n"
      "[EVENTO002]\nchNFe=" + Chave(55, 1, 2) +
      "\ndhEvento=16/01/2024 10:30:00\ntpEvento=110111\nnProt=135240000000001\nxJust=Venda desfeita\n"
      "[EVENTO004]\nchNFe=" + Chave(55, 1, 4) + "\ntpEvento=110110\n";
  TEventoNFe lote;
  // Put there to be dropped: loading an INI replaces the events of the batch, whereas
  // LerXMLFromString adds to them.
  MontarEvento(*lote.Evento.New(), teEPECNFe);  // replaced
  ASSERT_TRUE(lote.LerFromIni(ini));
  EXPECT_EQ(lote.idLote, 77);
  ASSERT_EQ(lote.Evento.Count(), 2);
  const TInfEvento& a = lote.Evento.GetItem(0)->InfEvento;
  EXPECT_EQ(a.cOrgao(), 35);
  EXPECT_EQ(a.CNPJ, kCNPJ);
  EXPECT_EQ(a.tpEvento, teCCe);
  EXPECT_EQ(a.nSeqEvento, 2);
  // The version is not in the INI, so this and verAplic show the values that the loader supplies
  // itself.
  EXPECT_EQ(a.versaoEvento, "1.00");
  EXPECT_DOUBLE_EQ(a.dhEvento, Quando());
  EXPECT_EQ(a.detEvento.xCorrecao, "Corrige o endereco");
  EXPECT_EQ(a.detEvento.xCondUso(), kCondicaoUsoCCe);
  EXPECT_EQ(a.detEvento.verAplic, "1.0");
  const TInfEvento& b = lote.Evento.GetItem(1)->InfEvento;
  EXPECT_EQ(b.tpEvento, teCancelamento);
  // EVENTO002 gives no nSeqEvento, and a missing sequence counts as the first.
  EXPECT_EQ(b.nSeqEvento, 1);
  EXPECT_EQ(b.detEvento.nProt, "135240000000001");
  EXPECT_EQ(b.detEvento.xJust, "Venda desfeita");

  // Told it is a correction letter, every event is one.
  ASSERT_TRUE(lote.LerFromIni(ini, true));
  EXPECT_EQ(lote.Evento.GetItem(1)->InfEvento.tpEvento, teCCe);
}

TEST_F(Evento, IniOfAnEPECAndOfAnInterestedPartyEvent) {
  // The batch number is under EVENTO here and under CCE in the test above; both are accepted. The
  // recipient comes from an unnumbered DEST section, and the amounts cover a decimal comma and a
  // text that is no number.
  const std::string ini =
      "[EVENTO]\nidLote=5\n[DEST]\nDestUF=RJ\nDestCNPJCPF=" + std::string(kCPF) + "\nDestIE=\n"
      "[EVENTO001]\nchNFe=" + Chave() +
      "\ndhEvento=16/01/2024 09:00:00\ntpEvento=110140\ncOrgaoAutor=35\ndhEmi=16/01/2024 08:00:00\n"
      "tpNF=1\nIE=111222333444\nvNF=150,25\nvICMS=abc\n"
      "[EVENTO002]\nchNFe=" + Chave() +
      "\ndhEvento=16/01/2024 09:00:00\ntpEvento=110150\ntpAutor=2\ntpAutorizacao=1\n"
      "[autXML01]\nCNPJCPF=12.345.678/0001-95\n[autXML02]\nCNPJCPF=" + std::string(kCPF) +
      "\n[autXML04]\nCNPJCPF=" + std::string(kCNPJ) + "\n";
  TEventoNFe lote;
  ASSERT_TRUE(lote.LerFromIni(ini));
  EXPECT_EQ(lote.idLote, 5);
  ASSERT_EQ(lote.Evento.Count(), 2);
  const TDetEvento& epec = lote.Evento.GetItem(0)->InfEvento.detEvento;
  // tpAutor is missing from the first section, so the issuing company is assumed.
  EXPECT_EQ(epec.tpAutor, taEmpresaEmitente);
  EXPECT_EQ(epec.verAplic, "1.0");
  EXPECT_EQ(epec.tpNF, tnSaida);
  EXPECT_EQ(epec.dest.UF, "RJ");
  EXPECT_EQ(epec.dest.CNPJCPF, kCPF);
  EXPECT_EQ(epec.vNF, Valor(150.25));
  // A value such as abc becomes zero without failing the load, so true from LerFromIni does not
  // vouch for the amounts.
  EXPECT_EQ(epec.vICMS, Valor(0));
  EXPECT_DOUBLE_EQ(epec.dhEmi, EncodeDateTime(2024, 1, 16, 8, 0, 0, 0));
  const TDetEvento& ator = lote.Evento.GetItem(1)->InfEvento.detEvento;
  EXPECT_EQ(ator.tpAutor, taEmpresaDestinataria);
  EXPECT_EQ(ator.tpAutorizacao, taPermite);
  ASSERT_EQ(ator.autXML.Count(), 2);  // the list stops at the first missing section
  // The punctuated document is stored as bare digits, ready to be written.
  EXPECT_EQ(ator.autXML.GetItem(0)->CNPJCPF, kCNPJ);
  EXPECT_EQ(ator.autXML.GetItem(1)->CNPJCPF, kCPF);
}

TEST_F(Evento, BatchesCopyTheirEventsWhenAssigned) {
  TEventoNFe a;
  MontarEvento(*a.Evento.New(), teAtorInteressadoNFe);
  a.Evento.GetItem(0)->InfEvento.detEvento.autXML.New()->CNPJCPF = kCPF;
  TEventoNFe b;
  b.Evento = a.Evento;
  // The change is made in the source after the assignment and in a nested list, so it would reach
  // the copy if either the events or their parties were shared.
  a.Evento.GetItem(0)->InfEvento.detEvento.autXML.GetItem(0)->CNPJCPF = "alterado";
  ASSERT_EQ(b.Evento.Count(), 1);
  // Different addresses: the copied batch owns its events and does not depend on how long the
  // source lives.
  EXPECT_NE(b.Evento.GetItem(0), a.Evento.GetItem(0));
  EXPECT_EQ(b.Evento.GetItem(0)->InfEvento.detEvento.autXML.GetItem(0)->CNPJCPF, kCNPJ);
}
