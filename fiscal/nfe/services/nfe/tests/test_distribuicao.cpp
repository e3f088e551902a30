// The CSC administration, the document distribution and the generic send
// against the local tax authority: the codes kept out of files and logs, the
// distributed documents named, listed and saved by kind, names from the answer
// that are not keys refused, and the generic send's header version.
#include <gtest/gtest.h>

#include "VURuCompress.h"
#include "VURuNFeDistribuicao.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "apoio_servicos.h"

using apoio_nfe::LerArquivo;
using apoio_nfe::MensagemDe;
using apoio_servicos::ArquivosEm;
using apoio_servicos::Chave;
using apoio_servicos::Servicos;

namespace {

// Only the attribute, without a leading or trailing space: each builder supplies the space before
// it in its own root tag.
constexpr const char* kNS = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
// Issuer in all four builders and in the expected download folders, so the two sides have to
// change together.
constexpr const char* kFornecedor = "11222333000181";

// Packs a document the way the answer carries it: compressed with GZip first, then turned into
// Base64 so that the bytes fit in XML text.
teste::DocZipTeste Doc(const std::string& nsu, const std::string& schema, const std::string& xml) {
  return {nsu, schema, BytesParaBase64(CompactarTextoGZip(xml))};
}

// The key goes in exactly as given, with no check, which lets the refusal test put a path in its
// place. dhEmi is the date the expected folder uses when EmissaoPathNFe is on.
std::string ResNFe(const std::string& chave) {
  return std::string("<resNFe ") + kNS + " versao=\"1.01\"><chNFe>" + chave + "</chNFe><CNPJ>" + kFornecedor +
         "</CNPJ><xNome>FORNECEDOR EXEMPLO LTDA</xNome><IE>123456789012</IE>"
         "<dhEmi>2024-01-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>150.00</vNF><digVal>abc=</digVal>"
         "<dhRecbto>2024-01-10T10:01:00-03:00</dhRecbto><nProt>135240000000002</nProt><cSitNFe>1</cSitNFe></resNFe>";
}

// tpEvento, the key and nSeqEvento make up the expected file name: 110111, the key, then the
// sequence 1 written as "01". This summary has no Id of its own to take the name from.
std::string ResEvento(const std::string& chave) {
  return std::string("<resEvento ") + kNS + " versao=\"1.01\"><cOrgao>35</cOrgao><CNPJ>" + kFornecedor +
         "</CNPJ><chNFe>" + chave + "</chNFe><dhEvento>2024-02-11T09:00:00-03:00</dhEvento><tpEvento>110111"
         "</tpEvento><nSeqEvento>1</nSeqEvento><xEvento>Cancelamento</xEvento>"
         "<dhRecbto>2024-02-11T09:00:05-03:00</dhRecbto><nProt>135240000000003</nProt></resEvento>";
}

// The key appears twice, as the Id behind the prefix "NFe" and as chNFe in the protocol, and both
// come from the same argument so that they agree.
std::string ProcNFe(const std::string& chave) {
  return std::string("<nfeProc versao=\"4.00\" ") + kNS + "><NFe><infNFe Id=\"NFe" + chave +
         "\" versao=\"4.00\"><ide><dhEmi>2024-03-12T08:00:00-03:00</dhEmi><tpNF>1</tpNF></ide><emit><CNPJ>" +
         kFornecedor + "</CNPJ><xNome>FORNECEDOR EXEMPLO LTDA</xNome><IE>123456789012</IE></emit><total><ICMSTot>"
         "<vNF>10.00</vNF></ICMSTot></total></infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>" +
         chave + "</chNFe><dhRecbto>2024-03-12T08:00:05-03:00</dhRecbto><nProt>135240000000004</nProt>"
                 "<digVal>abc=</digVal><cStat>100</cStat></infProt></protNFe></nfeProc>";
}

// The Id and the key are separate arguments, so a test can spoil the Id while chNFe stays a valid
// key.
std::string ProcEvento(const std::string& id, const std::string& chave) {
  return std::string("<procEventoNFe versao=\"1.00\" ") + kNS + "><evento versao=\"1.00\"><infEvento Id=\"" + id +
         "\"><cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>" + kFornecedor + "</CNPJ><chNFe>" + chave +
         "</chNFe><dhEvento>2024-04-13T07:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1"
         "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
         "<nProt>135240000000004</nProt><xJust>Pedido cancelado pelo cliente</xJust></detEvento></infEvento>"
         "</evento><retEvento versao=\"1.00\"><infEvento><tpAmb>1</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao>"
         "<cStat>135</cStat><xMotivo>Evento registrado</xMotivo><chNFe>" + chave +
         "</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
         "<dhRegEvento>2024-04-13T07:00:05-03:00</dhRegEvento><nProt>135240000000005</nProt></infEvento>"
         "</retEvento></procEventoNFe>";
}

// Copies the list into a vector, so that one comparison checks the count, the order and the text,
// and a failure prints both sides.
std::vector<std::string> Lista(const TStringList& l) {
  std::vector<std::string> r;
  for (int i = 0; i < l.Count(); ++i) r.push_back(l[i]);
  return r;
}

}  // namespace

// ---- CSC ----

TEST_F(Servicos, ConsultaDoCSCLeOsCodigosSemGravaLosNemRegistraLos) {
  // The answers are used in order: the first serves the query, the second the revocation.
  Iniciar(teste::kCSC, {teste::RetAdmCscNFCe(150, "Consulta CSC realizada",
                                             {{"000001", "A1Z0Y7T6W6E3XZBLPDECARATG6"},
                                              {"000002", "Z9R9D2I7T1BDWGYHCDXDWVB8"}}),
                        teste::RetAdmCscNFCe(462, "Rejeicao: CSC nao encontrado")});
  // All three save options are on, so that a code missing from the files means it was withheld and
  // not that nothing was saved.
  nfe.Configuracoes().Geral().Salvar = true;
  nfe.Configuracoes().WebServices().Salvar = true;
  nfe.Configuracoes().Arquivos().Salvar = true;

  ASSERT_TRUE(nfe.AdministrarCSC("12345678", ioConsultaCSC, 0, ""));
  const TRetAdmCSCNFCe& r = nfe.WebServices().AdministrarCSCNFCe().retAdmCSCNFCe();
  EXPECT_EQ(r.cStat, 150);
  ASSERT_EQ(r.dadosCsc.Count(), 2);
  // The identifier arrives as "000001" and is read as the number 1, so its leading zeros are gone.
  EXPECT_EQ(r.dadosCsc.Items(0)->idCsc, 1);
  EXPECT_EQ(r.dadosCsc.Items(1)->codigoCsc, "Z9R9D2I7T1BDWGYHCDXDWVB8");

  // A revocation carries the code out; a refusal raises its reason.
  EXPECT_NE(MensagemDe([&] { nfe.AdministrarCSC("12345678", ioRevogaCSC, 2, "Z9R9D2I7T1BDWGYHCDXDWVB8"); })
                .find("CSC nao encontrado"),
            std::string::npos);

  const auto reqs = aut->Requisicoes(teste::kCSC);
  ASSERT_EQ(reqs.size(), 2u);
  for (const auto& q : reqs) EXPECT_EQ(aut->Verificar(q, teste::kCSC), "");
  // The revocation must really send the code. This also shows that the searches below look for a
  // text that did pass through the component.
  EXPECT_NE(reqs[1].corpo.find("Z9R9D2I7T1BDWGYHCDXDWVB8"), std::string::npos);

  // Both codes contain "CODIGOSECRETO", so one search per file covers the code received and the
  // code sent. It goes over the whole program folder, not just the place where messages are
  // usually saved.
  for (const std::string& a : ArquivosEm(pasta.Pasta())) {
    const std::string t = LerArquivo(pasta.Pasta() + a);
    EXPECT_EQ(t.find("CODIGOSECRETO"), std::string::npos) << a;
  }
  EXPECT_EQ(Todos(log).find("CODIGOSECRETO"), std::string::npos) << Todos(log);
  EXPECT_EQ(nfe.Status(), stIdle);
}

// ---- Distribution ----

TEST_F(Servicos, DistribuicaoNomeiaListaEGravaCadaDocumentoPeloTipo) {
  const std::string k1 = Chave(1), k2 = Chave(2), k3 = Chave(3), k4 = Chave(4);
  // "ID", the event type 110111, the key and the two-digit sequence. The saved name drops the
  // first two characters, hence substr(2) below.
  const std::string idEvento = "ID110111" + k4 + "01";
  const std::string resposta = teste::RetDistDFeInt(
      138, "Documento localizado", "000000000000004", "000000000000009",
      {Doc("000000000000001", "resNFe_v1.01.xsd", ResNFe(k1)),
       Doc("000000000000002", "resEvento_v1.01.xsd", ResEvento(k2)),
       Doc("000000000000003", "procNFe_v4.00.xsd", ProcNFe(k3)),
       Doc("000000000000004", "procEventoNFe_v1.00.xsd", ProcEvento(idEvento, k4))});
  // Same order as the documents in the answer, so nomes[i] belongs to docZip item i. The summaries
  // are named after the key or event they describe; the full note takes its key and the suffix
  // -nfe.
  const std::vector<std::string> nomes = {k1 + "-resNFe.xml", "110111" + k2 + "01-resEventoNFe.xml",
                                          k3 + "-nfe.xml", idEvento.substr(2) + "-procEventoNFe.xml"};
  // The first pass saves only the two note documents, under today's date; the second adds the two
  // events and uses the documents' own dates.
  struct Caso {
    bool salvarEvento, emissaoPath;
  } casos[] = {{false, false}, {true, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.salvarEvento ? "SalvarEvento e EmissaoPathNFe" : "só as notas");
    // Started again in each pass, so the count of one request further down concerns this pass
    // alone.
    Iniciar(teste::kDistribuicao, {resposta});
    TArquivosConfNFe& arq = nfe.Configuracoes().Arquivos();
    arq.Salvar = true;
    arq.SalvarEvento = c.salvarEvento;
    arq.EmissaoPathNFe = c.emissaoPath;
    arq.SetSepararPorMes(true);
    // The second pass counts the files under Down, and those of the first would be added to the
    // total.
    std::filesystem::remove_all(pasta.Pasta() + "Down");

    ASSERT_TRUE(nfe.DistribuicaoDFePorUltNSU(35, "12345678000195", "000000000000000"));
    TDistribuicaoDFe& s = nfe.WebServices().DistribuicaoDFe();
    // All four names are listed in both passes: SalvarEvento decides what is written, not what is
    // listed.
    EXPECT_EQ(Lista(s.ListaArqs()), nomes);
    EXPECT_EQ(s.retDistDFeInt().docZip.Count(), 4);
    EXPECT_EQ(s.retDistDFeInt().maxNSU, "000000000000009");

    const TdocZipCollection& docs = s.retDistDFeInt().docZip;
    // Each document under the folder of its kind and date: the note's
    // emission, else the event's date; today's date when the option is off.
    const TDateTime hoje = Now();
    // The notes come first, so esperados[0] is the summary, item 0 of the answer, and esperados[1]
    // the full note, item 2.
    std::vector<std::string> esperados = {
        arq.GetPathDownload("FORNECEDOR EXEMPLO LTDA", kFornecedor, "123456789012",
                            c.emissaoPath ? EncodeDate(2024, 1, 10) : hoje) + "/" + nomes[0],
        arq.GetPathDownload("FORNECEDOR EXEMPLO LTDA", kFornecedor, "123456789012",
                            c.emissaoPath ? EncodeDate(2024, 3, 12) : hoje) + "/" + nomes[2]};
    // Event folders are expected only in the pass that also has EmissaoPathNFe on, so they can use
    // the event's date without a choice.
    if (c.salvarEvento) {
      esperados.push_back(arq.GetPathDownloadEvento(teCancelamento, "", kFornecedor, "",
                                                    EncodeDate(2024, 2, 11)) + "/" + nomes[1]);
      esperados.push_back(arq.GetPathDownloadEvento(teCancelamento, "", kFornecedor, "",
                                                    EncodeDate(2024, 4, 13)) + "/" + nomes[3]);
    }
    for (const std::string& e : esperados) EXPECT_TRUE(std::filesystem::exists(e)) << e;
    // The loop above finds missing files and this count finds extra ones: two files in the first
    // pass, four in the second.
    EXPECT_EQ(ArquivosEm(pasta.Pasta() + "Down").size(), esperados.size());
    // The file must hold the document exactly as it was unpacked. Index 1 here and index 2 there
    // are the same note, because the event between them is not in that place of the list.
    EXPECT_EQ(LerArquivo(esperados[1]), docs.Items(2)->XML);

    const auto reqs = aut->Requisicoes(teste::kDistribuicao);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(aut->VerificarCorpo(reqs[0].corpo, teste::kDistribuicao, "nfeDistDFeInteresse"), "");
    // The distribution request goes out without a SOAP header.
    EXPECT_EQ(reqs[0].corpo.find("<soap12:Header"), std::string::npos);
    EXPECT_NE(reqs[0].corpo.find("<distNSU><ultNSU>000000000000000</ultNSU></distNSU>"), std::string::npos);
  }
}

TEST_F(Servicos, DistribuicaoRecusaNomesDaRespostaQueNaoSaoChaves) {
  const std::string valida = Chave(7);
  // The first document has a path where the key belongs. The second has a valid chNFe but a path
  // inside its Id, so checking the key alone would let it through. The third is sound and must
  // still be saved.
  Iniciar(teste::kDistribuicao,
          {teste::RetDistDFeInt(138, "Documento localizado", "000000000000003", "000000000000003",
                                {Doc("000000000000001", "resNFe_v1.01.xsd", ResNFe("../../../../tmp/invadido")),
                                 Doc("000000000000002", "procEventoNFe_v1.00.xsd",
                                     ProcEvento("ID110111../../" + valida, valida)),
                                 Doc("000000000000003", "procNFe_v4.00.xsd", ProcNFe(valida))})});
  // With both options on, notes and events would each be written, so a missing file is due to the
  // refusal.
  nfe.Configuracoes().Arquivos().Salvar = true;
  nfe.Configuracoes().Arquivos().SalvarEvento = true;

  // The call still succeeds: a refused name drops its own document, not the whole answer.
  ASSERT_TRUE(nfe.DistribuicaoDFePorNSU(35, "12345678000195", "000000000000001"));
  TDistribuicaoDFe& s = nfe.WebServices().DistribuicaoDFe();
  EXPECT_EQ(Lista(s.ListaArqs()), std::vector<std::string>{valida + "-nfe.xml"});
  // Each refused document is reported in Msg by its NSU, as its name cannot be used to identify
  // it.
  EXPECT_NE(s.Msg().find("NSU 000000000000001"), std::string::npos) << s.Msg();
  EXPECT_NE(s.Msg().find("NSU 000000000000002"), std::string::npos) << s.Msg();
  // Nothing but the one note anywhere under the program folder or above it.
  EXPECT_EQ(ArquivosEm(pasta.Pasta() + "Down").size(), 1u);
  // Where the summary would land if its key were joined to a folder as it came. It lies outside
  // the program folder, so the listing below could not find it.
  EXPECT_FALSE(std::filesystem::exists("/tmp/invadido-resNFe.xml"));
  for (const std::string& a : ArquivosEm(pasta.Pasta())) EXPECT_EQ(a.find("invadido"), std::string::npos) << a;
}

TEST_F(Servicos, DistribuicaoSemDocumentosEChamadaSeguinteComListaVazia) {
  // One answer each for the first three calls: a document found, nothing found, and a rejection.
  Iniciar(teste::kDistribuicao,
          {teste::RetDistDFeInt(138, "Documento localizado", "000000000000001", "000000000000001",
                                {Doc("000000000000001", "resNFe_v1.01.xsd", ResNFe(Chave(1)))}),
           teste::RetDistDFeInt(137, "Nenhum documento localizado", "000000000000001", "000000000000001"),
           teste::RetDistDFeInt(656, "Rejeicao: Consumo Indevido", "000000000000001", "000000000000001")});
  // Taken once and read again after each call, so the checks see what the later call left in the
  // same service object.
  TDistribuicaoDFe& s = nfe.WebServices().DistribuicaoDFe();
  ASSERT_TRUE(nfe.DistribuicaoDFePorChaveNFe(35, "12345678000195", Chave(1)));
  EXPECT_EQ(s.ListaArqs().Count(), 1);
  EXPECT_NE(aut->Requisicoes(teste::kDistribuicao)[0].corpo.find("<consChNFe><chNFe>" + Chave(1)),
            std::string::npos);

  // Code 137 brings no documents but is not an error. The count of 0 shows that the name listed by
  // the previous call was removed.
  ASSERT_TRUE(nfe.DistribuicaoDFePorUltNSU(35, "12345678000195", "000000000000001"));
  EXPECT_EQ(s.ListaArqs().Count(), 0);
  EXPECT_EQ(s.retDistDFeInt().cStat, 137);
  EXPECT_EQ(s.retDistDFeInt().ultNSU, "000000000000001");
  EXPECT_EQ(s.retDistDFeInt().maxNSU, "000000000000001");

  // Unlike 137, code 656 is a rejection and raises its reason as an exception.
  EXPECT_NE(MensagemDe([&] { nfe.DistribuicaoDFePorUltNSU(35, "12345678000195", "000000000000001"); })
                .find("Consumo Indevido"),
            std::string::npos);
  // With tratarErros on, the failing call reports through its result instead of an exception.
  tratarErros = true;
  EXPECT_FALSE(nfe.DistribuicaoDFePorUltNSU(35, "12345678000195", "000000000000001"));
}

// ---- Generic send ----

TEST_F(Servicos, EnvioGenericoDevolveOCorpoEEm310PoeAVersaoDaMensagemNoCabecalho) {
  // The message states its own version, 4.00, whatever version the component is set to. The second
  // pass below depends on that difference.
  const std::string msg = std::string("<consStatServ ") + kNS + " versao=\"4.00\"><tpAmb>1</tpAmb><cUF>35</cUF>"
                          "<xServ>STATUS</xServ></consStatServ>";
  const std::string ret = teste::RetConsStatServ(107, "Servico em Operacao", "2024-01-15T12:30:05-03:00", 1);
  // Two equal answers, one for each version the loop goes through.
  Iniciar(teste::kGenerica, {ret, ret});
  // Both options are on, so that the empty Docs folder checked later says something about the
  // generic send itself.
  nfe.Configuracoes().Geral().Salvar = true;
  nfe.Configuracoes().WebServices().Salvar = true;
  TNFeEnvioWebService& s = nfe.WebServices().EnvioWebService();
  // The message, address and action are set once and must survive the first Executar, since the
  // second pass sends with the same values.
  s.XMLEnvio = msg;
  s.URLEnvio = aut->Base(teste::kGenerica) + teste::kGenerica.caminho;
  s.SoapActionEnvio = std::string(teste::kWsdl) + "Generica/operacao";

  // The order matters afterwards: reqs[0] is the request made under 4.00 and reqs[1] the one under
  // 3.10.
  for (TVURuVersaoDF versao : {ve400, ve310}) {
    nfe.Configuracoes().Geral().SetVersaoDF(versao);
    ASSERT_TRUE(s.Executar());
    // Still "4.00" in the 3.10 pass, because the version is read from the message.
    EXPECT_EQ(s.Versao(), "4.00");
    EXPECT_NE(s.RetWS().find(ret), std::string::npos);
    // The result keeps its nfeResultMsg wrapper, so a caller gets the body's content whole and has
    // to unwrap it.
    EXPECT_EQ(s.RetWS().rfind("<nfeResultMsg", 0), 0u) << s.RetWS().substr(0, 80);
  }
  const auto reqs = aut->Requisicoes(teste::kGenerica);
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].corpo.find("<soap12:Header"), std::string::npos);
  // The header's namespace is the action given by the caller. versaoDados is 4.00 although the
  // component is set to 3.10 here, while cUF is 35.
  EXPECT_NE(reqs[1].corpo.find("<soap12:Header><nfeCabecMsg xmlns=\"" + s.SoapActionEnvio +
                               "\"><cUF>35</cUF><versaoDados>4.00</versaoDados></nfeCabecMsg>"),
            std::string::npos)
      << reqs[1].corpo.substr(0, 400);
  for (const auto& q : reqs) EXPECT_NE(q.corpo.find(msg), std::string::npos);
  // Nothing of a generic send is saved.
  EXPECT_TRUE(ArquivosEm(pasta.Pasta() + "Docs").empty());

  // Without an address the call is refused before anything is sent.
  s.URLEnvio.clear();
  EXPECT_NE(MensagemDe([&] { s.Executar(); }).find("URL não definida para: TNFeEnvioWebService"), std::string::npos);
  // Still the two requests of the loop, so the refusal came before the authority was contacted.
  EXPECT_EQ(aut->Requisicoes(teste::kGenerica).size(), 2u);
}
