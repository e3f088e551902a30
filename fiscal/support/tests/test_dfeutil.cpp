/*
 * Checks the helpers that build, find and cut XML text for signed fiscal documents, and the shared
 * lookup of municipality codes. The text helpers are called directly and compared with literals;
 * the signature search and the group extraction are also held against a second way of getting the
 * same answer. The municipality test runs a local server with canned replies and keeps its cache
 * file in that server's folder. There the order counts: the shared object is obtained first,
 * pointed at the server, and then queried.
 */
#include <gtest/gtest.h>

#include "VURuDFeUtil.h"
#include "VURuIBGE.h"
#include "servidor_teste.h"

using nlohmann::json;

TEST(DFeUtil, ElementoAssinatura) {
  // The text is compared whole, spacing included. The true argument puts the X509Data block inside
  // KeyInfo, the "#" before the identifier is added by the function, and SHA-1 is the digest used
  // when none is named.
  EXPECT_EQ(MontarElementoAssinatura("NFe352401", true),
            "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
            "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
            "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
            "<Reference URI=\"#NFe352401\"><Transforms>"
            "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
            "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /></Transforms>"
            "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" /><DigestValue></DigestValue>"
            "</Reference></SignedInfo><SignatureValue></SignatureValue>"
            "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>");
  const std::string s256 = MontarElementoAssinatura("", false, " xmlns:ds=\"x\"", dgstSHA256);
  // Position 0 means the text starts this way. The extra attribute goes in as given, so the caller
  // supplies its leading space.
  EXPECT_EQ(s256.find("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:ds=\"x\"><SignedInfo>"), 0u);
  EXPECT_NE(s256.find("<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\" />"), std::string::npos);
  EXPECT_NE(s256.find("<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\" />"), std::string::npos);
  // An empty identifier gives an empty URI, without the "#"; in XML Signature that refers to the
  // whole document.
  EXPECT_NE(s256.find("<Reference URI=\"\">"), std::string::npos);
  EXPECT_NE(s256.find("<KeyInfo></KeyInfo></Signature>"), std::string::npos);
  const std::string s512 = MontarElementoAssinatura("a", false, "", dgstSHA512);
  EXPECT_NE(s512.find("xmldsig-more#rsa-sha512"), std::string::npos);
  EXPECT_NE(s512.find("xmlenc#sha512"), std::string::npos);
  // MD5 has no signature method of its own here and ends up with the SHA-1 one.
  EXPECT_NE(MontarElementoAssinatura("a", false, "", dgstMD5).find("xmldsig#rsa-sha1"), std::string::npos);
  EXPECT_TRUE(XmlContemAssinatura("<NFe><SIGNATURE xmlns=...>"));
  EXPECT_FALSE(XmlContemAssinatura("<NFe><infNFe/></NFe>"));
}

TEST(DFeUtil, SignatureTagFoundInAnyCaseAndPlace) {
  const struct {
    std::string xml;
    bool tem;
  } casos[] = {
      {"<signature", true},             // the whole text is the tag
      {"<Signature>", true},
      {"<NFe>x</NFe><sIgNaTuRe/>", true},
      {"<<signature", true},            // a '<' before the tag's own
      {"<signatur", false},             // cut short at the end
      {"signature", false},
      {"<NFe>signature</NFe>", false},
      {"< signature", false},
      {"<ds:Signature>", false},        // a prefixed name was never the tag looked for
      {std::string("<a>\0<signature", 14), true},  // bytes after a NUL still searched
      {"", false},
      {"<", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(XmlContemAssinatura(c.xml), c.tem);
    // Lower-casing a copy and searching it is the plain form of the rule; the hand-written column
    // above keeps both from being wrong in the same way.
    EXPECT_EQ(XmlContemAssinatura(c.xml), LowerCase(c.xml).find("<signature") != std::string::npos);
  }
  // Past the first pages of a long note.
  std::string longo(20000, 'a');
  longo += "<SignatureValue>";
  EXPECT_TRUE(XmlContemAssinatura(longo));
  longo.resize(longo.size() - 7);  // "<Signatur" is left
  EXPECT_FALSE(XmlContemAssinatura(longo));

  // The search goes eight places at a time: the tag at every place of a block
  // and near the end of texts of every length, among look-alikes ("<s", "<S",
  // "s" after a '<' of the block before) that must not be taken for it.
  for (const std::string_view tag : {"<sIgnaturE", "<signatur"}) {
    // The first tag must be found and the second, one letter short, must not: the filler holds no
    // "e" that could complete it. Lengths up to 40 span five blocks of eight.
    for (std::size_t tamanho = 0; tamanho <= 40; ++tamanho) {
      // Written as a sum because the sizes are unsigned: tamanho - tag.size() would wrap round for
      // texts shorter than the tag.
      for (std::size_t pos = 0; pos + tag.size() <= tamanho; ++pos) {
        std::string xml;
        // The filler repeats every five characters against blocks of eight, so over 40 characters
        // each of its characters meets each place of a block.
        for (std::size_t k = 0; k < tamanho; ++k) xml += "<s<Sa"[k % 5];
        xml.replace(pos, tag.size(), tag);
        SCOPED_TRACE(xml);
        EXPECT_EQ(XmlContemAssinatura(xml), LowerCase(xml).find("<signature") != std::string::npos);
      }
    }
  }
}

TEST(DFeUtil, IdDoElemento) {
  const std::string xml = "<NFe><infNFe versao=\"4.00\" Id=\"NFe3524\"><ide/></infNFe><evento Id=\"ID1\"/></NFe>";
  EXPECT_EQ(ExtrairIdDoElemento(xml, "infNFe"), "NFe3524");
  EXPECT_EQ(ExtrairIdDoElemento(xml, "evento"), "ID1");
  // With no element name, the first Id in the text is taken.
  EXPECT_EQ(ExtrairIdDoElemento(xml, ""), "NFe3524");
  EXPECT_EQ(ExtrairIdDoElemento(xml, "infNFe", "versao"), "4.00");
  // A missing element, like the missing attribute below, is answered with empty text; exceptions
  // are kept for an attribute whose quotes are broken.
  EXPECT_EQ(ExtrairIdDoElemento(xml, "cancNFe"), "");
  EXPECT_EQ(ExtrairIdDoElemento("<a x=\"1\"/>", "a"), "");
  // Gives the exception's message, or empty text when nothing is thrown, so a silent success fails
  // the comparison.
  auto mensagem = [](const std::string& x) {
    try {
      ExtrairIdDoElemento(x, "infNFe");
    } catch (const EVURuDFeException& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(mensagem("<infNFe Id=NFe1>"), "Não encontrei inicio do URI: aspas inicial");
  EXPECT_EQ(mensagem("<infNFe Id=\"NFe1>"), "Não encontrei inicio do URI: aspas final");
}

TEST(DFeUtil, HashCSRT) {
  // Reference values from an independent SHA-1 and Base64 (Python's hashlib).
  EXPECT_EQ(CalcularHashCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", "41180678393592000146558900000006041028190697"),
            "aWv6LeEM4X6u4+qBI2OYZ8grigw=");
  EXPECT_EQ(CalcularHashCSRT("çãoTOKEN", "123"), "6+6f3sQ9lNbaWomB7xnK9Enyys8=");  // ANSI bytes
}

TEST(DFeUtil, GrupoComNamespace) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  // The group keeps the namespace it already has, and the declaration from the start of the outer
  // text is put before it.
  EXPECT_EQ(ExtrairGrupoComNamespace(decl + "<retorno><NFe xmlns=\"http://original\"><a>1</a></NFe></retorno>", "NFe",
                                     "http://www.portalfiscal.inf.br/nfe"),
            decl + "<NFe xmlns=\"http://original\"><a>1</a></NFe>");
  // Tags are found in any case but written with the name as passed, and the namespace is added
  // because the group had none.
  EXPECT_EQ(ExtrairGrupoComNamespace("<retorno><nfe><a>1</a></NFE></retorno>", "NFe", "http://ns"),
            "<NFe xmlns=\"http://ns\"><a>1</a></NFe>");
  EXPECT_EQ(ExtrairGrupoComNamespace(decl + "<retorno/>", "NFe", "http://ns"), "");
}

TEST(DFeUtil, GrupoComNamespaceSemCopiaQuandoOTextoEhOGrupo) {
  // Always the group ExtrairGrupoComNamespace makes; the text itself only when
  // nothing of it would be cut or added.
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string nfe = "<NFe xmlns=\"http://original\"><a>1</a></NFe>";
  const struct {
    std::string texto;
    bool proprio;
  } casos[] = {
      {nfe, true},
      {decl + nfe, true},
      {" " + decl + nfe, false},                   // declaration not at the start
      {decl + " " + nfe, false},                   // something between
      {decl + nfe + " ", false},                   // something after the end tag
      {nfe + "<?pi x?>", false},                   // a "<?" later taken as the declaration
      {decl + nfe + "<NFe xmlns=\"y\"/></NFe>", false},  // the first end tag does not close the text
      {"<?xml <NFe xmlns=\"a\"></NFe> ?>" + nfe, false},  // the start tag first met inside the declaration
      {"<?xml version=\"1.0\"" + nfe, false},     // "<?" never closed: no declaration, cut off
      {"<nfe><a>1</a></NFE>", false},
      {"<retorno/>", false},
  };
  for (const auto& c : casos) {
    std::string copia = "intacta";
    // The result may refer to the argument itself, so the text must outlive it.
    const std::string& grupo = GrupoComNamespace(c.texto, "NFe", "http://ns", copia);
    EXPECT_EQ(grupo, ExtrairGrupoComNamespace(c.texto, "NFe", "http://ns")) << c.texto;
    // Comparing addresses tells a returned original from an equal copy, which the comparison of
    // contents cannot do.
    EXPECT_EQ(&grupo == &c.texto, c.proprio) << c.texto;
    if (c.proprio) EXPECT_EQ(copia, "intacta") << c.texto;
  }
}

TEST(DFeUtil, MunicipioPeloIBGECompartilhado) {
  json estados = json::array();
  estados.push_back({{"id", 35}, {"sigla", "SP"}, {"nome", "São Paulo"}, {"regiao", {{"sigla", "SE"}, {"nome", "Sudeste"}}}});
  // The state sits three levels down, in microrregiao, mesorregiao and UF, so the canned reply
  // needs that nesting.
  auto mun = [](int id, const std::string& nome) {
    json uf = {{"id", 35}, {"sigla", "SP"}};
    json meso = {{"UF", uf}};
    json micro = {{"mesorregiao", meso}};
    return json{{"id", id}, {"nome", nome}, {"microrregiao", micro}};
  };
  json sp = json::array();
  sp.push_back(mun(3550308, "São Paulo"));
  sp.push_back(mun(3509502, "Campinas"));
  const std::pair<std::string, std::string> ct = {"Content-Type", "application/json; charset=utf-8"};
  json rotas = json::array();
  rotas.push_back({{"method", "GET"}, {"path", "/api/v1/localidades/estados/"},
                   {"responses", json::array({teste::Resposta(200, estados.dump(), {ct})})}});
  rotas.push_back({{"method", "GET"}, {"path", "/api/v1/localidades/estados/35/municipios"},
                   {"responses", json::array({teste::Resposta(200, sp.dump(), {ct})})}});
  teste::Servidor srv(rotas);
  TVURuIBGE& ibge = ObterIBGEGlobal(srv.Pasta());
  EXPECT_EQ(ibge.CacheArquivo(), srv.Pasta() + "/VURuIBGE.txt");
  // Must come before the first lookup, or the requests would not go to the local server.
  ibge.URLBase = srv.Base();
  EXPECT_EQ(NomeMunicipioPorCodigo("SP", 3509502, srv.Pasta()), "Campinas");
  // Part of a name is enough: "São" finds "São Paulo". A name that matches nothing gives 0.
  EXPECT_EQ(CodigoMunicipioPorNome("São", "SP", srv.Pasta()), 3550308);
  EXPECT_EQ(CodigoMunicipioPorNome("Recife", "SP", srv.Pasta()), 0);
  EXPECT_EQ(&ObterIBGEGlobal(srv.Pasta()), &ibge);
  EXPECT_TRUE(std::filesystem::exists(srv.Pasta() + "/VURuIBGE.txt"));
  EXPECT_THROW(NomeMunicipioPorCodigo("SP", 0, srv.Pasta()), EVURuIBGEException);
}
