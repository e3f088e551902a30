// The NFC-e QR text against SHA-1 from the openssl command over the text
// assembled here in the QR manual's field order, the consumer-query address, the
// contingency key, and the pure tables of the component (schema of a text,
// authorization layout).

#include "VURuFusoHorario.h"
#include "VURuPlataforma.h"
#include "apoio_nfe.h"

using namespace apoio_nfe;

namespace {

// Made on use: the date functions are not ready during static initialisation.
TDateTime Emissao() { return EncodeDateTime(2024, 1, 15, 12, 30, 0, 0); }
// The QR text carries the hex of these characters as written, so the tests convert this string
// itself and not bytes decoded from it.
const std::string kDigest = "c2VtIGFzc2luYXR1cmEgcmVhbCE=";

// One QR request: the state code picks both the address and the letter case of the hex, and an
// empty dest means the cDest parameter is left out altogether.
struct CasoQR {
  const char* nome;
  int cUF;
  TVURuVersaoQrCode versao;
  const char* chave;  // emission digit (position 35) 1 online, 9 offline
  const char* dest;
};

// The station's time zone fixed at Brasília time while it lives.
struct FusoBrasilia {
  // Holds the previous global settings, copied before the constructor changes them, so the
  // destructor can put them back.
  TTimeZoneConf antes;
  FusoBrasilia() {
    antes.Assign(ObterTimeZoneConfGlobal());
    ObterTimeZoneConfGlobal()->SetModoDeteccao(tzManual);
    // The expected date text below ends in -03:00; without a manual zone it would depend on the
    // machine running the test.
    ObterTimeZoneConfGlobal()->SetTimeZoneStr("-03:00");
  }
  // Runs on every way out of the test scope, so later tests see the zone settings they started
  // with.
  ~FusoBrasilia() { ObterTimeZoneConfGlobal()->Assign(&antes); }
};

TEST(QRCodeNFCe, HashIgualAoSha1DoTextoMontadoNaOrdemDoManual) {
  PastaPrograma pasta;
  FusoBrasilia fuso;
  const CasoQR casos[] = {
      {"v1 SP", 35, veqr100, "35240112345678000195650010000001231123456780", "11222333000181"},
      {"v1 MG", 31, veqr100, "31240112345678000195650010000001231123456780", ""},
      {"v2 online", 31, veqr200, "31240112345678000195650010000001231123456780", ""},
      {"v2 offline", 31, veqr200, "31240112345678000195650010000001239123456780", ""},
      {"v2 offline PR", 41, veqr200, "41240112345678000195650010000001239123456780", ""},
  };
  for (const CasoQR& c : casos) {
    SCOPED_TRACE(c.nome);
    TVURuNFe nfe;
    Configurar(nfe);
    nfe.Configuracoes().Geral().VersaoQRCode = c.versao;
    const std::string uf = CodigoIBGEParaSiglaUF(c.cUF);
    // The expected address comes from the same parameter lookup, under version 2 for the v2 text
    // and 1 for v1, so the test checks the assembled query and not the address table.
    const std::string base = nfe.LerURLDeParams("NFCe", uf, taProducao, "URL-QRCode", c.versao == veqr200 ? 2 : 1);
    const std::string qr = nfe.GetURLQRCode(c.cUF, taProducao, c.chave, c.dest, Emissao(), M(123.4), M(5.67),
                                            kDigest, 4.0);
    // These states expect lowercase hex and the others uppercase. The case matters twice, since
    // the hex is visible in the text and is also hashed.
    const bool minusc = c.cUF == 35 || c.cUF == 41 || c.cUF == 50;
    const std::string digHex = Hexa(kDigest, !minusc);
    std::string p, esperado;
    if (c.versao == veqr100) {
      // Field order is part of the contract because the hash covers this text. Amounts take two
      // decimals with a point, so 123.4 becomes 123.40.
      p = std::string("chNFe=") + c.chave + "&nVersao=100&tpAmb=1" +
          (*c.dest ? std::string("&cDest=") + c.dest : "") + "&dhEmi=" +
          Hexa("2024-01-15T12:30:00-03:00", !minusc) + "&vNF=123.40&vICMS=5.67&digVal=" + digHex + "&cIdToken=";
      // The security code goes into the hash input only, after the token padded to six digits; the
      // final address shows the token and the hash, not the code.
      std::string hash = Sha1Openssl(p + "000001" + "CSCTESTE0123456789");
      for (char& ch : hash) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      esperado = base + (base.find('?') == std::string::npos ? "?" : "&") + p + "000001&cHashQRCode=" + hash;
      EXPECT_EQ(qr, esperado);
    } else {
      p = std::string(c.chave) + "|2|1|";
      // Index 34 is position 35 of the key. A 9 there, offline emission, adds the day of emission,
      // the total and the digest; an online key goes straight to the token.
      if (c.chave[34] == '9') p += "15|123.40|" + digHex + "|";
      // Version 2 uses the token without leading zeros, 1 and not 000001, both in the hash input
      // and in the address.
      std::string hash = Sha1Openssl(p + "1" + "CSCTESTE0123456789");
      for (char& ch : hash) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      // Some addresses may already end in the parameter name, so it is added only when absent; a
      // second one would break the query.
      EXPECT_EQ(qr, base + (base.find("?p=") == std::string::npos ? "?p=" : "") + p + "1|" + hash);
    }
  }
}

TEST(QRCodeNFCe, SemCSCOuIdCSCNaoHaQRCode) {
  PastaPrograma pasta;
  // Each pair lacks one half, first the code and then its identifier, so both are shown to be
  // required on their own.
  for (const auto& [id, csc] : {std::pair<const char*, const char*>{"1", ""}, {"", "CSCTESTE0123456789"}}) {
    TVURuNFe nfe;
    Configurar(nfe);
    nfe.Configuracoes().Geral().SetIdCSC(id);
    nfe.Configuracoes().Geral().SetCSC(csc);
    EXPECT_EQ(MensagemDe([&] {
                nfe.GetURLQRCode(35, taProducao, "35240112345678000195650010000001231123456780", "", Emissao(),
                                 M(1), M(0), kDigest, 4.0);
              }),
              "CSC e IdCSC não informados: impossível gerar o QR Code da NFC-e");
  }
}

TEST(QRCodeNFCe, VersaoAjustadaAoLayoutEEnderecoDeConsulta) {
  // The layout overrides the configured version: 3.10 brings version 2 down to veqr000, while 4.00
  // raises veqr000 to veqr100 and leaves version 2 alone.
  EXPECT_EQ(TVURuNFe::AjustarVersaoQRCode(veqr200, ve310), veqr000);
  EXPECT_EQ(TVURuNFe::AjustarVersaoQRCode(veqr000, ve400), veqr100);
  EXPECT_EQ(TVURuNFe::AjustarVersaoQRCode(veqr200, ve400), veqr200);
  PastaPrograma pasta;
  TVURuNFe nfe;
  Configurar(nfe);
  // Layout 3.10: the first form with a six-digit token, key without suffix.
  const std::string qr = nfe.GetURLQRCode(35, taProducao, "35240112345678000195650010000001231123456780", "",
                                          Emissao(), M(1), M(0), kDigest, 3.1);
  EXPECT_NE(qr.find("&cIdToken=000001&cHashQRCode="), std::string::npos) << qr;
  EXPECT_EQ(nfe.GetURLConsultaNFCe(35, taProducao, 4.0), nfe.LerURLDeParams("NFCe", "SP", taProducao,
                                                                            "URL-ConsultaNFCe", 2));
  // 99 is no state code, so the lookup of the state letters yields nothing and the call stops with
  // this message.
  EXPECT_EQ(MensagemDe([&] { nfe.GetURLConsultaNFCe(99, taProducao, 4.0); }), "UF não pode ser vazia");
}

TEST(ChaveContingencia, CamposEDigito) {
  struct Caso {
    const char* nome;
    std::function<void(TNFe&)> ajuste;
    // The pieces are state (2), emission type (1), recipient document (14), total in cents (14),
    // own ICMS flag (1), ST flag (1) and day (2). The flags are 1 when the amount is present and 2
    // when it is zero. A total of 1234.565 is 123456.5 cents, and the tie goes to the even 123456.
    const char* esperado35;  // the 35 digits before the check digit
  };
  const Caso casos[] = {
      {"saída a um CNPJ de SP", [](TNFe&) {}, "35" "0" "11222333000181" "00000000002500" "1" "2" "15"},
      {"estrangeiro", [](TNFe& n) { n.Dest.EnderDest.UF = "EX"; n.Dest.CNPJCPF = ""; },
       "99" "0" "00000000000000" "00000000002500" "1" "2" "15"},
      {"empate vai ao centavo par", [](TNFe& n) { n.Total.ICMSTot.vNF = M(1234.565); },
       "35" "0" "11222333000181" "00000000123456" "1" "2" "15"},
      {"FS-DA, entrada pelo município do emitente, com ST",
       [](TNFe& n) {
         n.Ide.tpEmis = teFSDA;
         n.Ide.tpNF = tnEntrada;
         // For an incoming note the state is taken from the first two digits of this code, hence
         // 41 in the expected key.
         n.Emit.EnderEmit.cMun = 4106902;
         n.Total.ICMSTot.vST = M(1);
         n.Total.ICMSTot.vICMS = M(0);
       },
       "41" "5" "11222333000181" "00000000002500" "2" "1" "15"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe n;
    PreencherNotaBase(n, 55, crtRegimeNormal);
    c.ajuste(n);
    const std::string chave = TVURuNFe::GerarChaveContingencia(n);
    // Stops the case here on a wrong length, because the lines below index up to position 35.
    ASSERT_EQ(chave.size(), 36u);
    EXPECT_EQ(chave.substr(0, 35), c.esperado35);
    int soma = 0, peso = 2;
    // Modulo 11 from the right, weights 2 to 9 and then 2 again. The first row sums to 241, which
    // leaves 10, so its check digit is 1; remainders 0 and 1 give 0.
    for (int i = 34; i >= 0; --i, peso = peso == 9 ? 2 : peso + 1) soma += (chave[i] - '0') * peso;
    const int r = soma % 11;
    EXPECT_EQ(chave[35] - '0', r < 2 ? 0 : 11 - r);
  }
}

TEST(ComponenteNFe, IdentificaSchemaEEhAutorizacao) {
  // The first row shows that infNFe wins over infEvento, and the outro row that unknown text falls
  // back to schNfe. Spaces around the event code are ignored.
  const std::pair<const char*, TSchemaNFe> schemas[] = {
      {"<NFe><infNFe Id=\"x\"><infEvento>", schNfe},
      {"<infCanc>", schcancNFe},
      {"<infInut>", schInutNFe},
      {"<outro/>", schNfe},
      {"<infEvento><tpEvento> 110111 </tpEvento>", schEnvEventoCancNFe},
      {"<infEvento><tpEvento>210240</tpEvento>", schEnvConfRecebto},
      {"<infEvento><tpEvento>110140</tpEvento>", schEnvEPEC},
      {"<infEvento><tpEvento>110110</tpEvento>", schEnvCCe},
  };
  for (const auto& [xml, esperado] : schemas) EXPECT_EQ(TVURuNFe::IdentificaSchema(xml), esperado) << xml;

  struct Caso {
    TVURuVersaoDF v;
    TVURuModeloDF m;
    int uf;
    bool esperado;
  };
  // Layout 3.10 is refused only for model NFC-e in state 13 among these rows; 4.00 accepts that
  // same pair, and the older layouts are refused.
  const Caso casos[] = {{ve310, moNFCe, 13, false}, {ve310, moNFCe, 35, true}, {ve310, moNFe, 13, true},
                        {ve400, moNFCe, 13, true},  {ve300, moNFe, 35, false}, {ve200, moNFCe, 35, false}};
  for (const Caso& c : casos) EXPECT_EQ(TVURuNFe::EhAutorizacao(c.v, c.m, c.uf), c.esperado) << c.v << c.m << c.uf;

  EXPECT_TRUE(TVURuNFe::CstatConfirmada(150));
  EXPECT_FALSE(TVURuNFe::CstatConfirmada(101));
  EXPECT_TRUE(TVURuNFe::CstatCancelada(155));
}

TEST(ComponenteNFe, NomesDosSchemas) {
  PastaPrograma pasta;
  TVURuNFe nfe;
  Configurar(nfe);
  EXPECT_EQ(nfe.GerarNomeArqSchema(LayNfeAutorizacao, 4.0), std::string(QUORVI_SCHEMAS_NFE) + "/nfe_v4.00.xsd");
  const std::string epec = nfe.GerarNomeArqSchemaEvento(schEnvEPEC, 1.0);
  // Only the last 14 characters are compared, exactly the length of the expected ending, so the
  // folder and the event prefix stay free.
  EXPECT_EQ(epec.substr(epec.size() - 14), "NFCe_v1.00.xsd") << epec;
  // With version 0 there is no schema to name, and the result is an empty string, not an error.
  EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(schEnvCCe, 0), "");
  EXPECT_EQ(nfe.GetNomeModeloDFe(), "NFCe");
}

}  // namespace
