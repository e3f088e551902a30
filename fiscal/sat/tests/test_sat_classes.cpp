// The SAT component's companions: reply decoding, archive folders, status
// codes, settings rules, and the sale check against a schema.
#include "VURuUtilTexto.h"
#include "sat_apoio.h"

namespace {

using namespace satteste;

// A reply is split at its bars. The third field decides the layout: four digits, as in 1234, are
// an error code and push the message to the fourth field, while other text there is the message
// itself. The SEFAZ code and its message follow. Fields that are not numbers read as 0.
TEST(SATResposta, RepliesAreSplitIntoTheirFields) {
  struct Caso {
    // The raw reply. It must come back unchanged from RetornoStr(), while the messages taken from
    // it are trimmed.
    std::string texto;
    int sessao, retorno, erro;
    std::string mensagem;
    int sefaz;
    std::string mensagemSefaz;
    // Counts empty fields too: "9|06010|1999|x|" gives 5 because of its last bar. An empty reply
    // gives 0.
    int campos;
  };
  // In the second row the third field is text, so the status message starts there and only five
  // fields are needed. With three fields, as in the row ending in Erro, the split gives no message
  // and the whole reply is kept as one.
  const std::vector<Caso> casos = {
      {"123|06000|1234| Emitido |45|Autorizado ", 123, 6000, 1234, "Emitido", 45, "Autorizado", 6},
      {"123|08000|SAT em operação|0|sem obs", 123, 8000, 0, "SAT em operação", 0, "sem obs", 5},
      {"123|06001|Erro", 123, 6001, 0, "123|06001|Erro", 0, "", 3},
      // A four-digit third field with too few fields left: the raw text stays the message.
      {"9|06010|1999|x|", 9, 6010, 1999, "9|06010|1999|x|", 0, "", 5},
      {"abc|x|12|m|n|o", 0, 0, 0, "12", 0, "n", 6},
      {"", 0, 0, 0, "", 0, "", 0},
      {"só texto", 0, 0, 0, "só texto", 0, "", 1},
  };
  // One object takes all the replies in turn, so a value left over from the previous one would
  // fail the next row.
  TVURuSATResposta r;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    r.SetRetornoStr(c.texto);
    EXPECT_EQ(r.RetornoStr(), c.texto);
    EXPECT_EQ(r.numeroSessao, c.sessao);
    EXPECT_EQ(r.codigoDeRetorno, c.retorno);
    EXPECT_EQ(r.codigoDeErro, c.erro);
    EXPECT_EQ(r.mensagemRetorno, c.mensagem);
    EXPECT_EQ(r.codigoSEFAZ, c.sefaz);
    EXPECT_EQ(r.mensagemSEFAZ, c.mensagemSefaz);
    EXPECT_EQ(r.RetornoLst().Count(), c.campos);
  }
}

// Gives each test a component of its own and a temporary folder as the program's folder. The
// members are built before SetUp runs, so the default folders must be worked out when they are
// asked for and not when the component is created.
class Arquivos : public ::testing::Test {
 protected:
  void SetUp() override { quorvi::internal::DefinirPastaAplicacao(pasta.raiz.string()); }
  // The program's folder is shared by the whole process, so the setting must not stay behind for
  // tests outside this fixture.
  void TearDown() override { quorvi::internal::DefinirPastaAplicacao(""); }
  PastaTemp pasta;
  TVURuSAT sat;
};

// The levels are joined in the order CNPJ, model, year, month, day. With the year on, October is a
// folder of its own, 2021/10; with it off, the month carries the year, 202110. The CNPJ is reduced
// to its digits. When the argument is empty the one in Config is used, and when both are empty the
// level is skipped.
TEST_F(Arquivos, ArchiveFoldersFollowTheLevelsTurnedOn) {
  const std::string base = pasta.raiz.string() + "/Vendas";
  const TDateTime outubro = EncodeDateTime(2021, 10, 22, 15, 30, 45, 0);
  struct Caso {
    bool cnpj, modelo, ano, mes, dia;
    std::string cnpjDoc, emitente, esperado;
  };
  const std::vector<Caso> casos = {
      {true, false, true, true, false, "11.222.333/0001-81", "", base + "/11222333000181/2021/10/"},
      {false, false, false, true, false, "", "", base + "/202110/"},
      {false, false, false, true, true, "", "", base + "/202110/22/"},
      {false, false, false, false, true, "", "", base + "/202110/22/"},  // the day level turns the month on
      {true, true, true, false, false, "", "99.888.777/0001-66", base + "/99888777000166/CFe/2021/"},
      {true, false, false, false, false, "", "", base + "/"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado);
    TVURuSATConfigArquivos& a = sat.ConfigArquivos();
    a.SepararPorCNPJ = c.cnpj;
    a.SepararPorModelo = c.modelo;
    a.SepararPorAno = c.ano;
    // The month is set before the day. Turning the month off also turns the day off, so the other
    // order would lose folder 22 in the fourth row.
    a.SetSepararPorMes(c.mes);
    a.SetSepararPorDia(c.dia);
    // Set for each row, empty or not, because all rows share the same component.
    sat.Config().emit_CNPJ = c.emitente;
    // An empty first argument asks for the default sales folder, which is base.
    EXPECT_EQ(a.CalcPath("", c.cnpjDoc, outubro), c.esperado);
  }
  // The month off turns the day off; the default folder is the program's.
  sat.ConfigArquivos().SetSepararPorMes(false);
  EXPECT_FALSE(sat.ConfigArquivos().SepararPorDia());
  EXPECT_EQ(sat.ConfigArquivos().PastaCFeCancelamento(), pasta.raiz.string() + "/Cancelamentos");
  // Blanks around the path and the slash at its end are removed when it is stored.
  sat.ConfigArquivos().SetPastaEnvio("  /tmp/envio/  ");
  EXPECT_EQ(sat.ConfigArquivos().PastaEnvio(), "/tmp/envio");
}

TEST_F(Arquivos, TheFolderEventSeesTheDigitsAndTheDateUsed) {
  std::vector<std::pair<std::string, TDateTime>> vistos;
  // The path comes by reference, so the event can extend it. The slash at the end is added after
  // the event, which gives /a/extra/.
  sat.OnCalcPath = [&](std::string& p, const std::string& cnpj, TDateTime d) {
    vistos.emplace_back(cnpj, d);
    p += "/extra";
  };
  // With the levels off the event gets the arguments as they were passed, punctuation and zero
  // date included.
  EXPECT_EQ(sat.ConfigArquivos().CalcPath("/a", "11.222", 0), "/a/extra/");
  sat.ConfigArquivos().SepararPorCNPJ = true;
  sat.ConfigArquivos().SepararPorAno = true;
  // Taken before the call, since a date of 0 is replaced by the current time when a date level is
  // on.
  const TDateTime antes = Now();
  sat.ConfigArquivos().CalcPath("/a", "11.222", 0);
  ASSERT_EQ(vistos.size(), 2u);
  EXPECT_EQ(vistos[0], (std::pair<std::string, TDateTime>{"11.222", 0}));
  EXPECT_EQ(vistos[1].first, "11222");
  EXPECT_GE(vistos[1].second, antes);
}

// Settings that change a related value, and the owners the component's parts accept.
TEST_F(Arquivos, SettingsRules) {
  sat.Config().PaginaDeCodigo = 1252;
  // Turning UTF-8 off touches the code page only when it is 65001, the UTF-8 one. So 1252 survives
  // here, and the last call below turns 65001 into 0.
  sat.Config().SetEhUTF8(false);
  EXPECT_EQ(sat.Config().PaginaDeCodigo, 1252);
  sat.Config().SetEhUTF8(true);
  EXPECT_EQ(sat.Config().PaginaDeCodigo, 65001);
  sat.Config().SetEhUTF8(false);
  EXPECT_EQ(sat.Config().PaginaDeCodigo, 0);

  // Blanks are trimmed, and a path that ends in a slash is taken as a folder and gets the default
  // library name. A plain name, as below, is kept.
  sat.SetNomeDLL(" /opt/sat/ ");
  EXPECT_EQ(sat.NomeDLL(), "/opt/sat/SAT.DLL");
  sat.SetNomeDLL("libsat.so");
  EXPECT_EQ(sat.NomeDLL(), "libsat.so");

  TComponent outro;
  // The unary plus turns each lambda into a plain function pointer. Without it the two would have
  // different types and could not share this list.
  for (auto criar : {+[](TComponent* o) { TVURuSATConfig c(o); }, +[](TComponent* o) { TVURuSATConfigArquivos c(o); }}) {
    try {
      criar(&outro);
      ADD_FAILURE() << "aceitou";
    } catch (const EVURuSATErro& e) {
      // Both classes give the same text, so the message names TVURuSATConfig even when the archive
      // settings were being built.
      EXPECT_STREQ(e.what(), "Dono de TVURuSATConfig deve ser TVURuSAT");
    }
  }
  try {
    TVURuSATClass driver(&outro);
    ADD_FAILURE() << "aceitou";
  } catch (const EVURuSATErro& e) {
    EXPECT_STREQ(e.what(), "Essa Classe deve ser instanciada por TVURuSAT");
  }
}

TEST(SATStatus, CodesConvertBothWays) {
  bool ok = true;
  EXPECT_EQ(TVURuSATStatus::StrToStatusLan(ok, "conectado"), lanCONECTADO);
  // Unlike the operation state below, an unknown LAN status is not an error: it reads as not
  // connected and ok stays true.
  EXPECT_EQ(TVURuSATStatus::StrToStatusLan(ok, "qualquer"), lanNAO_CONECTADO);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TVURuSATStatus::StrToEstadoOperacao(ok, "bloqueio_autonomo"), opBLOQUEIO_AUTONOMO);
  EXPECT_TRUE(ok);
  // Here an unknown code does clear ok, and the value returned is just the default opDESBLOQUEADO.
  EXPECT_EQ(TVURuSATStatus::StrToEstadoOperacao(ok, "INEXISTENTE"), opDESBLOQUEADO);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TVURuSATStatus::StrToNivelBateria(ok, "Baixo"), batBAIXO);
  EXPECT_EQ(TVURuSATStatus::NivelBateriaToStr(batMEDIO), "MEDIO");
  EXPECT_EQ(TVURuSATStatus::EstadoOperacaoToStr(opBLOQUEIO_DESATIVACAO), "BLOQUEIO_DESATIVACAO");
  EXPECT_EQ(TVURuSATStatus::StatusLanToStr(static_cast<TVURuSATStatusLan>(7)), "");
}

// A small schema of the application form's opening groups: the official one
// is not ours to ship.
constexpr const char* kSchema = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" elementFormDefault="qualified">
  <xs:element name="CFe">
    <xs:complexType><xs:sequence>
      <xs:element name="infCFe">
        <xs:complexType>
          <xs:sequence>
            <xs:element name="ide"><xs:complexType><xs:sequence>
              <xs:element name="CNPJ"><xs:simpleType><xs:restriction base="xs:string">
                <xs:pattern value="[0-9]{14}"/></xs:restriction></xs:simpleType></xs:element>
              <xs:element name="signAC" type="xs:string"/>
              <xs:element name="numeroCaixa"><xs:simpleType><xs:restriction base="xs:string">
                <xs:pattern value="[0-9]{3}"/></xs:restriction></xs:simpleType></xs:element>
            </xs:sequence></xs:complexType></xs:element>
            <xs:any processContents="skip" minOccurs="0" maxOccurs="unbounded"/>
          </xs:sequence>
          <xs:attribute name="versaoDadosEnt" use="required"><xs:simpleType><xs:restriction base="xs:string">
            <xs:pattern value="[0-9]\.[0-9]{2}"/></xs:restriction></xs:simpleType></xs:attribute>
          <xs:anyAttribute processContents="skip"/>
        </xs:complexType>
      </xs:element>
      <xs:any processContents="skip" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence></xs:complexType>
  </xs:element>
</xs:schema>
)";

// A missing setting or missing data raises an exception, while a sale that breaks the schema
// returns false with the reason in msg. The schema checks versaoDadosEnt and the ide group; its
// wildcards let the other groups pass unchecked.
TEST_F(Arquivos, TheSaleIsCheckedAgainstTheConfiguredSchema) {
  // An old text in msg shows that it is cleared at the start, even when the call ends in an
  // exception.
  std::string msg = "antiga";
  try {
    sat.ValidarDadosVenda("<CFe/>", msg);
    ADD_FAILURE() << "aceitou";
  } catch (const EVURuSATErro& e) {
    EXPECT_STREQ(e.what(), "Config.ArqSchema não informado");
  }
  EXPECT_EQ(msg, "");

  const fs::path xsd = pasta.raiz / "CFeAplicativo.xsd";
  // The schema has to be on disk because the setting holds a path, not the content.
  cfeteste::GravarArquivo(xsd, kSchema);
  sat.Config().ArqSchema = xsd.string();
  sat.Config().SetXmlSignLib(xsLibXml2);
  try {
    // Blanks alone count as no data. The schema is configured by now, so the error is about the
    // parameter.
    sat.ValidarDadosVenda("   ", msg);
    ADD_FAILURE() << "aceitou";
  } catch (const EVURuSATErro& e) {
    EXPECT_STREQ(e.what(), "Parâmetro: \"dadosVenda\" não informado");
  }

  VURuCFe::TCFe venda;
  cfeteste::PreencherVenda(venda);
  // The application form is used because the schema allows only CNPJ, signAC and numeroCaixa in
  // ide; the full form has more there.
  const std::string valida = venda.GerarXML(true);
  EXPECT_TRUE(sat.ValidarDadosVenda(valida, msg)) << msg;
  EXPECT_EQ(msg, "");
  // Too short for the schema's pattern of fourteen digits, and the message must name the field
  // that failed.
  venda.ide.CNPJ = "123";
  EXPECT_FALSE(sat.ValidarDadosVenda(venda.GerarXML(true), msg));
  EXPECT_NE(msg.find("CNPJ"), std::string::npos) << msg;
}

}  // namespace
