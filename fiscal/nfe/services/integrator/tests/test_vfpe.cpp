// The VFP-e payment messages: the four requests as written, the answers as
// read, and the exchange through a fake integrator with its log and copies.
#include <gtest/gtest.h>

#include "IntegradorFalso.h"
#include "VURuIntegradorVFPe.h"

namespace {

using namespace integrador_teste;

// Stands for any key other than kChaveValidadorFixaVFPe; with it, the total is written with a
// point and two decimals.
const char* const kChaveComum = "26359854-5698-1365-9856-965478231456";

// Builds one expected parameter. An empty value becomes the short form, and nothing is escaped, so
// a value with markup has to be passed in its encoded form, as the fiscal answer's
// "&lt;cupom/&gt;" is.
std::string P(const std::string& nome, const std::string& valor) {
  return "<Parametro><Nome>" + nome + "</Nome>" + (valor.empty() ? "<Valor/>" : "<Valor>" + valor + "</Valor>") +
         "</Parametro>";
}

// The validator's key stands apart, in the Construtor block ahead of the method's own parameters.
// The id appears just in Identificador; unlike the SAT requests, these carry no numeroSessao
// parameter.
std::string Mensagem(std::int64_t id, const std::string& metodo, const std::string& chave,
                     const std::string& parametros) {
  return "<Integrador><Identificador><Valor>" + std::to_string(id) +
         "</Valor></Identificador><Componente Nome=\"VFP-e\"><Metodo Nome=\"" + metodo +
         "\"><Construtor><Parametros>" + P("chaveAcessoValidador", chave) + "</Parametros></Construtor><Parametros>" +
         parametros + "</Parametros></Metodo></Componente></Integrador>";
}

// The shared payment; ParametrosPagamento holds its expected form, so the two must change
// together. The values cover the edge cases: a zero IcmsBase, a total with one decimal, an empty
// CodigoMoeda, and flags both true and false.
TEnviarPagamento Pagamento(const std::string& chave) {
  TEnviarPagamento e;
  e.Identificador = 7;
  e.ChaveAcessoValidador = chave;
  e.ChaveRequisicao = "REQ-1";
  e.Estabelecimento = "10";
  e.SerialPOS = "POS-99";
  e.CNPJ = "11222333000181";
  e.IcmsBase = 0;
  e.ValorTotalVenda = 1234.5;
  e.HabilitarMultiplosPagamentos = true;
  e.HabilitarControleAntiFraude = false;
  e.CodigoMoeda = "";
  e.EmitirCupomNFCE = false;
  e.OrigemPagamento = "Mesa 5";
  return e;
}

// Takes the total as text because that is the parameter whose form depends on the validator key.
// The zero IcmsBase is written as "0.00" under either key.
std::string ParametrosPagamento(const std::string& total) {
  return P("ChaveRequisicao", "REQ-1") + P("Estabelecimento", "10") + P("SerialPos", "POS-99") +
         P("Cnpj", "11222333000181") + P("IcmsBase", "0.00") + P("ValorTotalVenda", total) +
         P("HabilitarMultiplosPagamentos", "true") + P("HabilitarControleAntiFraude", "false") +
         P("CodigoMoeda", "") + P("EmitirCupomNFCE", "false") + P("OrigemPagamento", "Mesa 5");
}

TEST(VFPe, TheFourRequestsAreWrittenWhole) {
  TStatusPagamento s;
  s.Identificador = 8;
  s.ChaveAcessoValidador = kChaveComum;
  s.CodigoAutorizacao = "AUT987";
  s.Bin = "411111";
  // The accent is expected to be dropped, since the request has the name in plain letters.
  s.DonoCartao = "JOSÉ DA SILVA";
  s.DataExpiracao = "12/29";
  s.InstituicaoFinanceira = "Banco";
  // A zero count is a value and not a gap: it is written as "0", as is the zero IDFila of the
  // validator status below.
  s.Parcelas = 0;
  s.CodigoPagamento = "PG1";
  s.ValorPagamento = 10;
  s.IDFila = 31;
  s.Tipo = "1";
  s.UltimosQuatroDigitos = 1234;
  TVerificarStatusValidador v;
  v.Identificador = 9;
  v.ChaveAcessoValidador = kChaveComum;
  v.IDFila = 0;
  v.CNPJ = "11222333000181";
  TRespostaFiscal f;
  f.Identificador = 10;
  f.ChaveAcessoValidador = kChaveComum;
  f.IDFila = 31;
  f.ChaveAcesso = "35260311222333000181650010000001231000001234";
  f.Nsu = "555";
  f.NumerodeAprovacao = "A1";
  f.Bandeira = "VISA";
  f.Adquirente = "Rede";
  f.CNPJ = "11222333000181";
  // Markup inside a value must not become part of the message, so it is expected escaped.
  f.ImpressaoFiscal = "<cupom/>";
  f.NumeroDocumento = "123";
  // Each request is written while the table is being built, so the objects above must be complete
  // by then.
  struct Caso {
    const char* nome;
    AnsiString xml;
    std::string esperado;
  } casos[] = {
      {"payment", Pagamento(kChaveComum).AsXMLString(),
       Mensagem(7, "EnviarPagamento", kChaveComum, ParametrosPagamento("1234.50"))},
      // The fixed validator key takes the total in its comma form.
      {"payment with the fixed key", Pagamento(kChaveValidadorFixaVFPe).AsXMLString(),
       Mensagem(7, "EnviarPagamento", kChaveValidadorFixaVFPe, ParametrosPagamento("1234,5"))},
      {"payment status", s.AsXMLString(),
       Mensagem(8, "EnviarStatusPagamento", kChaveComum,
                P("CodigoAutorizacao", "AUT987") + P("Bin", "411111") + P("DonoCartao", "JOSE DA SILVA") +
                    P("DataExpiracao", "12/29") + P("InstituicaoFinanceira", "Banco") + P("Parcelas", "0") +
                    P("CodigoPagamento", "PG1") + P("ValorPagamento", "10.00") + P("idFila", "31") +
                    P("Tipo", "1") + P("UltimosQuatroDigitos", "1234"))},
      {"validator status", v.AsXMLString(),
       Mensagem(9, "VerificarStatusValidador", kChaveComum, P("idFila", "0") + P("cnpj", "11222333000181"))},
      {"fiscal answer", f.AsXMLString(),
       Mensagem(10, "RespostaFiscal", kChaveComum,
                P("idFila", "31") + P("ChaveAcesso", "35260311222333000181650010000001231000001234") +
                    P("Nsu", "555") + P("NumerodeAprovacao", "A1") + P("Bandeira", "VISA") + P("Adquirente", "Rede") +
                    P("CNPJ", "11222333000181") + P("ImpressaoFiscal", "&lt;cupom/&gt;") +
                    P("NumeroDocumento", "123"))},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Comparing whole texts also fixes the order and spelling of the names, which differ between
    // messages: "Cnpj" in the payment, "cnpj" in the validator status and "CNPJ" in the fiscal
    // answer.
    EXPECT_EQ(c.xml, c.esperado);
  }
}

TEST(VFPe, TheFixedKeysTotalIsItsShortestDecimalWithAComma) {
  // 10 gets no decimals at all, 0.1 shows no binary rounding digits, and 1234567.89 gets no
  // thousands separator.
  struct Caso {
    double total;
    const char* texto;
  } casos[] = {{12.5, "12,5"}, {10, "10"}, {0.1, "0,1"}, {1234567.89, "1234567,89"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    TEnviarPagamento e = Pagamento(kChaveValidadorFixaVFPe);
    e.ValorTotalVenda = c.total;
    // Searching for the whole parameter, closing tag included, keeps "10" from passing as the
    // start of "10,00".
    EXPECT_NE(e.AsXMLString().find(P("ValorTotalVenda", c.texto)), std::string::npos) << e.AsXMLString();
  }
}

TEST(VFPe, AnEmptyRequiredValueIsWrittenShortAndMakesTheWriterReportIt) {
  TEnviarPagamento e = Pagamento(kChaveComum);
  TEnviarPagamentoW w(e);
  EXPECT_FALSE(w.GerarXml());  // CodigoMoeda is empty
  // The false result does not stop the writing: the element is still there, in its short form.
  EXPECT_NE(w.Gerador().ArquivoFormatoXML().find(P("CodigoMoeda", "")), std::string::npos);
  e.CodigoMoeda = "986";
  TEnviarPagamentoW w2(e);
  // With CodigoMoeda filled, the same payment passes, so neither its zero IcmsBase nor its false
  // flags count as missing.
  EXPECT_TRUE(w2.GerarXml());
}

TEST(VFPe, AnswersAreReadAsTheyCome) {
  // Plain text without "retorno" or "Integrador" is the answer itself.
  TRespostaStatusPagamento st;
  // The text is kept both as the field's value and as the raw answer that XML returns.
  st.SetXML("Status atualizado: 31");
  EXPECT_EQ(st.Retorno, "Status atualizado: 31");
  EXPECT_EQ(st.XML(), "Status atualizado: 31");
  TRetornoRespostaFiscal rf;
  rf.SetXML("ID-RESPOSTA-77");
  EXPECT_EQ(rf.IdRespostaFiscal, "ID-RESPOSTA-77");

  const std::string resposta = Resposta(12, "AP", "<Resposta><retorno>ID-88</retorno></Resposta>");
  // The same object is read a second time, so the plain text from before has to give way to the
  // retorno.
  rf.SetXML(resposta);
  // One answer, two targets: the fiscal type puts the retorno into IdRespostaFiscal, the status
  // type into Retorno.
  EXPECT_EQ(rf.IdRespostaFiscal, "ID-88");
  EXPECT_EQ(rf.IntegradorResposta.Codigo, "AP");
  EXPECT_EQ(rf.IntegradorResposta.Identificador, 12);
  st.SetXML(resposta);
  EXPECT_EQ(st.Retorno, "ID-88");

  TRespostaPagamento pg;
  // The fields stand beside retorno inside Resposta, and each is read on its own. The element
  // "mensagem" in lower case fills Mensagem.
  pg.SetXML(Resposta(13, "AP",
                     "<Resposta><IDPagamento>555</IDPagamento><mensagem>Pagamento recebido</mensagem>"
                     "<StatusPagamento>Pendente</StatusPagamento><retorno>ok</retorno></Resposta>"));
  EXPECT_EQ(pg.IDPagamento, 555);
  EXPECT_EQ(pg.Mensagem, "Pagamento recebido");
  EXPECT_EQ(pg.StatusPagamento, "Pendente");
  EXPECT_EQ(pg.Retorno, "ok");
  EXPECT_EQ(pg.IntegradorResposta.Identificador, 13);

  TRespostaVerificarStatusValidador vs;
  vs.SetXML(Resposta(14, "AP",
                     "<Resposta><CodigoAutorizacao>AUT9</CodigoAutorizacao><Bin>411111</Bin>"
                     "<DonoCartao>MARIA</DonoCartao><DataExpiracao>01/30</DataExpiracao>"
                     "<InstituicaoFinanceira>Banco</InstituicaoFinanceira><Parcelas>3</Parcelas>"
                     "<UltimosQuatroDigitos>4321</UltimosQuatroDigitos><CodigoPagamento>PG2</CodigoPagamento>"
                     "<ValorPagamento>25.90</ValorPagamento><IdFila>31</IdFila><Tipo>2</Tipo>"
                     "<retorno>pronto</retorno></Resposta>"));
  EXPECT_EQ(vs.CodigoAutorizacao, "AUT9");
  EXPECT_EQ(vs.Bin, "411111");
  EXPECT_EQ(vs.DonoCartao, "MARIA");
  EXPECT_EQ(vs.DataExpiracao, "01/30");
  EXPECT_EQ(vs.Parcelas, 3);
  EXPECT_EQ(vs.UltimosQuatroDigitos, 4321);
  // The amount is read with a point as decimal separator, the form in which EnviarStatusPagamento
  // writes it too.
  EXPECT_DOUBLE_EQ(vs.ValorPagamento, 25.90);
  EXPECT_EQ(vs.IDFila, 31);
  EXPECT_EQ(vs.Tipo, "2");
  EXPECT_EQ(vs.Retorno, "pronto");
  // A new answer replaces every field.
  vs.SetXML("<Integrador></Integrador>");
  EXPECT_EQ(vs.Bin, "");
  EXPECT_EQ(vs.Parcelas, 0);
}

TEST(VFPe, APaymentIsReadFromAFlatDocument) {
  // Starts from a filled payment on purpose: on an empty one, a field that was not cleared could
  // not be told from one that was.
  TEnviarPagamento e = Pagamento(kChaveComum);
  // The document has one element per field, not the Nome and Valor pairs that AsXMLString writes,
  // so this is not a reading back of the request.
  e.SetAsXMLString(
      "<EnviarPagamento><identificador>41</identificador><chaveAcessoValidador>K</chaveAcessoValidador>"
      "<chaveRequisicao>R</chaveRequisicao><Estabelecimento>3</Estabelecimento><CNPJ>1</CNPJ>"
      "<SerialPOS>S</SerialPOS><IcmsBase>1.50</IcmsBase><ValorTotalVenda>20.25</ValorTotalVenda>"
      "<OrigemPagamento>nao lido</OrigemPagamento></EnviarPagamento>");
  EXPECT_EQ(e.Identificador, 41);
  EXPECT_EQ(e.ChaveAcessoValidador, "K");
  EXPECT_EQ(e.ChaveRequisicao, "R");
  EXPECT_EQ(e.Estabelecimento, "3");
  EXPECT_EQ(e.SerialPOS, "S");
  EXPECT_DOUBLE_EQ(e.IcmsBase, 1.5);
  EXPECT_DOUBLE_EQ(e.ValorTotalVenda, 20.25);
  EXPECT_EQ(e.OrigemPagamento, "");  // not read: cleared
  // It was true in the starting payment and is absent from the document, so reading has reset it
  // to false.
  EXPECT_FALSE(e.HabilitarMultiplosPagamentos);
}

// ---- Through the integrator ----

class VFPeIntegrador : public ::testing::Test {
 protected:
  // Runs after all members are built, so the clock's hook can safely refer to the fake, which is
  // declared last.
  void SetUp() override {
    relogio = new RelogioFalso;
    c.integrador.SetRelogio(std::shared_ptr<TRelogioIntegrador>(relogio));
    relogio->aoDormir = [this](std::int64_t) { falso.Atender(); };
  }
  // The order of the members matters: the component and the fake are built on these folders, and
  // the fake keeps a reference to them. Destruction runs backwards, so the folders are removed
  // after both are gone.
  Pastas p;
  Componente c{p};
  RelogioFalso* relogio = nullptr;
  std::string resposta;
  // Every kind of request gets the same answer. It has a field for each type under test, and card
  // data that the masking test expects to find hidden. The text is kept so that it can be compared
  // with what the component returns.
  IntegradorFalso falso{p, [this](std::int64_t s, const std::string&) {
                          resposta = Resposta(s, "AP",
                                              "<Resposta><IDPagamento>555</IDPagamento><DonoCartao>MARIA DA SILVA"
                                              "</DonoCartao><Bin>522222</Bin><retorno>ok</retorno></Resposta>");
                          return resposta;
                        }};
};

TEST_F(VFPeIntegrador, TheRequestCarriesTheSessionNumberWhateverTheCallerSet) {
  c.integrador.OnGetNumeroSessao = [](std::int64_t& n) { n = 6060; };
  TEnviarPagamento e = Pagamento(kChaveComum);
  // A number that must not survive: the component writes the session into the caller's own object
  // before making the request, so it holds 6060 afterwards.
  e.Identificador = 1;
  auto r = c.integrador.EnviarPagamento(e);
  EXPECT_EQ(e.Identificador, 6060);
  ASSERT_EQ(falso.Pedidos().size(), 1u);
  // Unlike the SAT requests, the name has no time in it, just the method in lower case and the
  // session.
  EXPECT_EQ(falso.Pedidos()[0].nome, "enviarpagamento-6060.xml");
  EXPECT_EQ(falso.Pedidos()[0].texto, Mensagem(6060, "EnviarPagamento", kChaveComum, ParametrosPagamento("1234.50")));
  EXPECT_EQ(r->XML(), resposta);
  EXPECT_EQ(r->IDPagamento, 555);
  EXPECT_EQ(r->Retorno, "ok");
  // These methods return a typed answer and leave the list of "|" pieces empty, so a caller must
  // not look there.
  EXPECT_TRUE(c.integrador.Respostas.Lines.empty());
  EXPECT_TRUE(c.Registrou("EnviarPagamento( <Integrador><Identificador><Valor>6060</Valor>"));

  TVerificarStatusValidador v;
  v.ChaveAcessoValidador = kChaveComum;
  auto rv = c.integrador.VerificarStatusValidador(v);
  EXPECT_EQ(rv->DonoCartao, "MARIA DA SILVA");
  TRespostaFiscal f;
  f.ChaveAcessoValidador = kChaveComum;
  EXPECT_EQ(c.integrador.RespostaFiscal(f)->IdRespostaFiscal, "ok");
  // One file for each of the three calls: none was sent twice.
  EXPECT_EQ(falso.Pedidos().size(), 3u);
}

TEST_F(VFPeIntegrador, CardDataAndTheValidatorKeyNeverReachTheLogOrTheCopiesInClear) {
  c.integrador.ArqLOG = (p.raiz / "integrador.log").string();
  // Drops the handler that Componente installed, so the log file read below is the one place the
  // lines go to.
  c.integrador.OnGravarLog = nullptr;
  c.integrador.SetPastaBackup(p.backup.string());
  // A fixed session and clock also keep chance digits out of the searched text; a random number
  // could contain "4321" and fail the test.
  c.integrador.OnGetNumeroSessao = [](std::int64_t& n) { n = 77; };
  TStatusPagamento s;
  s.ChaveAcessoValidador = kChaveComum;
  s.CodigoAutorizacao = "AUT987";
  s.Bin = "411111";
  s.DonoCartao = "JOAO PEREIRA";
  s.DataExpiracao = "12/29";
  s.UltimosQuatroDigitos = 4321;
  s.ValorPagamento = 10;
  c.integrador.EnviarStatusPagamento(s);
  // The log and all copies are joined into one text. The copies lie in a subfolder per day, hence
  // the recursive walk, which throws if no backup folder was made.
  std::string tudo = LerArquivo(c.integrador.ArqLOG);
  for (const auto& e : fs::recursive_directory_iterator(p.backup))
    if (e.is_regular_file()) tudo += LerArquivo(e.path());
  // The last two come from the fake's answer and the others from the request, so both directions
  // are covered.
  for (const char* segredo : {kChaveComum, "AUT987", "411111", "JOAO PEREIRA", "12/29", "4321",
                              "MARIA DA SILVA", "522222"})
    EXPECT_EQ(tudo.find(segredo), std::string::npos) << segredo;
  // What is not secret stays readable, and the integrator got it all.
  EXPECT_NE(tudo.find("<Nome>ValorPagamento</Nome><Valor>10.00</Valor>"), std::string::npos);
  // Shows that the answer did reach the searched text and was masked there. Without such a check,
  // an empty log would pass the loop above.
  EXPECT_NE(tudo.find("<DonoCartao>********</DonoCartao>"), std::string::npos);
  // Masking applies to what is kept, not to what is sent: the integrator needs the real value.
  EXPECT_NE(falso.Pedidos()[0].texto.find("<Valor>JOAO PEREIRA</Valor>"), std::string::npos);
}

TEST(VFPeMascara, SecretsAreMaskedWhereverTheyStand) {
  // Names match whole and in either case, so "BIN" is masked and "Binario" is not, and spaces or a
  // line break around the name do not matter. "codigo" is hidden only inside a config block, even
  // an escaped one, so an answer's own code stays readable. An empty value is left as it is.
  struct Caso {
    const char* texto;
    const char* mascarado;
  } casos[] = {
      {"<Parametro><Nome>Bin</Nome><Valor>411111</Valor></Parametro>",
       "<Parametro><Nome>Bin</Nome><Valor>********</Valor></Parametro>"},
      {"<Parametro><Nome> novoCodigo </Nome>\r\n<Valor>abc</Valor></Parametro>",
       "<Parametro><Nome> novoCodigo </Nome>\r\n<Valor>********</Valor></Parametro>"},
      {"<BIN>411111</BIN><Binario>x</Binario>", "<BIN>********</BIN><Binario>x</Binario>"},
      {"<Nome>Bin</Nome><Valor/>", "<Nome>Bin</Nome><Valor/>"},
      {"<Valor>&lt;config&gt;&lt;codigo&gt;wifi123&lt;/codigo&gt;&lt;senha&gt;s&lt;/senha&gt;&lt;/config&gt;</Valor>",
       "<Valor>&lt;config&gt;&lt;codigo&gt;********&lt;/codigo&gt;&lt;senha&gt;********&lt;/senha&gt;&lt;/config&gt;"
       "</Valor>"},
      {"<config><proxy_senha>p</proxy_senha></config><codigo>AP</codigo>",
       "<config><proxy_senha>********</proxy_senha></config><codigo>AP</codigo>"},
      {"<Nome>Estabelecimento</Nome><Valor>10</Valor>", "<Nome>Estabelecimento</Nome><Valor>10</Valor>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    // The mask has eight asterisks whatever the value's length, so a one-letter password and a
    // longer one look the same.
    EXPECT_EQ(MascararDadosIntegrador(c.texto), c.mascarado);
  }
}

}  // namespace
