// The communicator against the fake SAT library: the request mapped into the
// CF-e the device gets, every refusal of a bad request, the reply pairs in
// order, the date check and the archive.
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <QFileInfo>

#include "cfe_apoio.h"
#include "apoio_comunicador.h"

using namespace comunicadorteste;

namespace {

// Keeps the keys in the order the JSON object yields them. The lists compared with it are not
// alphabetical, so a JSON type that sorted its keys would fail these tests even with every pair
// present.
std::vector<std::string> Pares(const TJsonSAT& j) {
  std::vector<std::string> r;
  for (auto it = j.begin(); it != j.end(); ++it) r.push_back(it.key());
  return r;
}

// The XML of a call line: the field after the session and the activation code.
std::string XMLDaChamada(const std::string& linha) {
  // Takes everything from the XML declaration to the end of the line, which works because the
  // document is the last field of the call. A line without a declaration gives empty text.
  const auto p = linha.find("<?xml");
  return p == std::string::npos ? std::string() : linha.substr(p);
}


// A failure has the same seven names as a signed sale but in another order: Chave comes before
// mensagem here, and after XML there.
const std::vector<std::string> kParesFalha = {"tipo_fiscal", "numeroSessao", "codigoDeRetorno", "Chave",
                                              "mensagem",    "serieSAT",     "XML"};

}  // namespace

// Adds nothing to the shared fixture; it only gives these tests their own suite name.
class Comunicador : public ComunicadorTeste {};

// Follows one accepted sale all the way: the reply pairs and their order, the archived file, the
// document the device received and the log. The device's clock was set to the current time in
// SetUp, so the date check lets the sale through.
TEST_F(Comunicador, ASignedSaleIsArchivedInTheDevicesMonthAndRepliedInOrder) {
  lib.Responder("EnviarDadosVenda", satteste::R6000("@SESSAO@", satteste::Assinada().bytes, false));
  const TJsonSAT r = TNotaFiscal::Transmitir(opAutorizar, Venda());

  EXPECT_EQ(Pares(r), (std::vector<std::string>{"tipo_fiscal", "numeroSessao", "codigoDeRetorno", "mensagem",
                                                "serieSAT", "XML", "Chave"}));
  EXPECT_EQ(r["tipo_fiscal"], "SAT");
  EXPECT_EQ(r["codigoDeRetorno"], 6000);
  EXPECT_EQ(r["mensagem"], "Emitido com sucesso + conteúdo notas.");
  EXPECT_EQ(r["serieSAT"], "900004019");
  EXPECT_EQ(r["Chave"], satteste::kChave);
  // Compared byte for byte with the signed fixture: the XML must come back exactly as the device
  // encoded it, since rewriting a signed document, even only its spacing, can break its signature.
  EXPECT_EQ(r["XML"], satteste::Assinada().bytes);
  const QString arquivo = ConfiguracaoSAT::PastaCFeVenda + QDate::currentDate().toString(QStringLiteral("yyyy/MM/")) +
                          QStringLiteral("CFe") + QString::fromLatin1(satteste::kChave) + QStringLiteral(".xml");
  EXPECT_TRUE(QFileInfo::exists(arquivo)) << arquivo.toStdString();

  // What the device got, field by field.
  const auto envios = Chamadas("EnviarDadosVenda");
  ASSERT_EQ(envios.size(), 1u);
  // The activation code must reach the device as a field of its own, between bars; the last check
  // of this test requires that the same code stays out of the log.
  EXPECT_NE(envios[0].find(std::string("|") + satteste::kCodigo + "|"), std::string::npos);
  const cfeteste::Xml x(XMLDaChamada(envios[0]));
  // Several values change form on the way: the CNPJ, CPF and IE lose their punctuation, register 3
  // becomes "003", quantity 1.5 becomes "1.5000", price 59.9 becomes "59.90" and payment form 1
  // becomes "01". CSOSN 102 selects the ICMSSN102 group and CST 49 the PISSN and COFINSSN groups,
  // so a wrong mapping shows up as a missing path as well as a wrong value.
  const struct {
    const char* xpath;
    const char* valor;
  } campos[] = {
      {"//ide/CNPJ", "16716114000172"},     {"//ide/signAC", "SGR-SAT"},
      {"//ide/numeroCaixa", "003"},         {"//emit/CNPJ", "11111111111111"},
      {"//emit/IE", "111111111111"},        {"//emit/indRatISSQN", "S"},
      {"//dest/CPF", "12345678909"},
      {"//det/prod/cProd", "1"},            {"//det/prod/cEAN", "7891234567895"},
      {"//det/prod/xProd", "PICANHA"},      {"//det/prod/NCM", "02013000"},
      {"//det/prod/CFOP", "5102"},          {"//det/prod/uCom", "KG"},
      {"//det/prod/qCom", "1.5000"},        {"//det/prod/vUnCom", "59.90"},
      {"//det/prod/indRegra", "A"},         {"//det/prod/vDesc", "1.25"},
      {"//det/imposto/ICMS/ICMSSN102/Orig", "0"}, {"//det/imposto/ICMS/ICMSSN102/CSOSN", "102"},
      {"//det/imposto/PIS/PISSN/CST", "49"}, {"//det/imposto/COFINS/COFINSSN/CST", "49"},
      {"//pgto/MP/cMP", "01"},              {"//pgto/MP/vMP", "100.00"},
      {"//infAdic/infCpl", "Mesa 12"},
  };
  // A non-fatal check, so one run reports every field that differs, each with its path.
  for (const auto& c : campos) EXPECT_EQ(x.Valor(c.xpath), c.valor) << c.xpath;

  // Each step in the day's log; the activation code in none.
  const std::string log = LogServer();
  for (const char* passo : {"Transmitir", "autorizarSAT   {", "Obtendo Número Equipamento", "ENVIANDO...",
                            "JSON RETORNO = "})
    EXPECT_NE(log.find(passo), std::string::npos) << passo;
  EXPECT_EQ(log.find(satteste::kCodigo), std::string::npos);
}

// Each case spoils one thing in an otherwise valid request and names the exact message expected,
// with the offending value in brackets where there is one. A null field counts as blank just like
// a missing one, and so does an NCM made only of spaces. Codes are matched as written: "t" is
// refused where "T" is accepted, and "0" and "1" are refused where "00" and "01" are accepted.
TEST_F(Comunicador, BadRequestsAreRefusedBeforeTheDeviceIsAsked) {
  struct Caso {
    const char* nome;
    std::function<void(TJsonSAT&)> muda;
    const char* mensagem;
  } casos[] = {
      {"regime 0", [](TJsonSAT& j) { j["Emit_RegTrib"] = 0; }, "Regime Tributário não cadastrado [0]."},
      {"regime ausente", [](TJsonSAT& j) { j.erase("Emit_RegTrib"); },
       "Campo Obrigatório com valor em branco [Emit_RegTrib]."},
      {"caixa nulo", [](TJsonSAT& j) { j["NumeroCaixa"] = nullptr; },
       "Campo Obrigatório com valor em branco [NumeroCaixa]."},
      {"forma 11", [](TJsonSAT& j) { j["SecFormasPagtos"][0]["formaPagto"] = 11; },
       "Forma de Pagamento não cadastrado [11]."},
      {"forma texto", [](TJsonSAT& j) { j["SecFormasPagtos"][0]["formaPagto"] = "dinheiro"; },
       "Forma de Pagamento não cadastrado [dinheiro]."},
      {"valor ausente", [](TJsonSAT& j) { j["SecFormasPagtos"][0].erase("valor"); },
       "Campo Obrigatório com valor em branco [valor - FormaPagto]."},
      {"t minúsculo", [](TJsonSAT& j) { j["SecProdutos"][0]["Prod_ArredTrunc"] = "t"; },
       "Indice de Arredondamento/Truncamento não cadastrado [t]."},
      {"origem 9", [](TJsonSAT& j) { j["SecProdutos"][0]["ICMS_Origem"] = "9"; },
       "Origem do Produto não cadastrado [9]."},
      {"CST 0", [](TJsonSAT& j) { j["SecProdutos"][0]["ICMS_CSTCSOSN"] = "0"; },
       "CST/CSOSN do Produto não cadastrado [0]."},
      {"CSOSN 104", [](TJsonSAT& j) { j["SecProdutos"][0]["ICMS_CSTCSOSN"] = "104"; },
       "CST/CSOSN do Produto não cadastrado [104]."},
      {"PIS 1", [](TJsonSAT& j) { j["SecProdutos"][0]["PIS_CST"] = "1"; }, "PIS CST do Produto não cadastrado [1]."},
      {"PIS 10", [](TJsonSAT& j) { j["SecProdutos"][0]["PIS_CST"] = "10"; }, "PIS CST do Produto não cadastrado [10]."},
      {"COFINS 57", [](TJsonSAT& j) { j["SecProdutos"][0]["COFINS_CST"] = "57"; },
       "COFINS CST do Produto não cadastrado [57]."},
      {"NCM vazio", [](TJsonSAT& j) { j["SecProdutos"][0]["Prod_NCM"] = "  "; },
       "Campo Obrigatório com valor em branco [Prod_NCM]."},
      {"sem produtos", [](TJsonSAT& j) { j.erase("SecProdutos"); }, "Não foi encontrado os produtos."},
      {"sem pagamentos", [](TJsonSAT& j) { j.erase("SecFormasPagtos"); }, "Não foi encontrado as formas de pagamento."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new request for every case, so that one case's change cannot cause the refusal seen in the
    // next.
    TJsonSAT venda = Venda();
    c.muda(venda);
    const TJsonSAT r = TNotaFiscal::Transmitir(opAutorizar, venda);
    EXPECT_EQ(Pares(r), kParesFalha);
    EXPECT_EQ(r["mensagem"], c.mensagem);
    // Null rather than zero: the sale was never sent, so there is no device code to report.
    EXPECT_TRUE(r["codigoDeRetorno"].is_null());
    EXPECT_TRUE(r["XML"].is_null());
  }
  // Checked once after the loop, this covers all the cases: a single sale sent by any of them
  // would leave a call here.
  EXPECT_TRUE(Chamadas("EnviarDadosVenda").empty());
}

// The device is made to refuse the sale because only the document it receives matters here. The
// test also fixes the shape of a device refusal: "06001" comes back as the number 6001, the
// device's text is the message, and Chave is empty text, not the null of a request stopped before
// sending.
TEST_F(Comunicador, CodesAcceptedMapIntoTheDocumentSent) {
  lib.Responder("EnviarDadosVenda", "@SESSAO@|06001|1999|Código de ativação inválido|||");
  TJsonSAT venda = Venda();
  venda["Emit_RegTrib"] = 3;
  // A reference into `venda`, so the changes below go straight into the request that is sent.
  auto& p = venda["SecProdutos"][0];
  p["Prod_ArredTrunc"] = "T";
  p["ICMS_Origem"] = "8";
  p["ICMS_CSTCSOSN"] = "00";
  // The shared product has no ICMS_Perc; it is added here to go with CST 00, which replaces the
  // CSOSN.
  p["ICMS_Perc"] = 12;
  p["PIS_CST"] = "01";
  p["COFINS_CST"] = "99";
  p["Prod_CEST"] = "0300100";
  p["codigo_anp"] = "320102001";
  // An empty list is not the same as a missing one: without the SecFormasPagtos key the request is
  // refused before sending, as the previous test shows.
  venda["SecFormasPagtos"] = TJsonSAT::array();
  const TJsonSAT r = TNotaFiscal::Transmitir(opAutorizar, venda);
  EXPECT_EQ(r["codigoDeRetorno"], 6001);
  EXPECT_EQ(r["mensagem"], "Código de ativação inválido");
  EXPECT_EQ(r["Chave"], "");
  const auto envios = Chamadas("EnviarDadosVenda");
  ASSERT_EQ(envios.size(), 1u);
  const cfeteste::Xml x(XMLDaChamada(envios[0]));
  EXPECT_EQ(x.Valor("//det/prod/indRegra"), "T");
  EXPECT_EQ(x.Valor("//det/imposto/ICMS/ICMS00/Orig"), "8");
  EXPECT_EQ(x.Valor("//det/imposto/ICMS/ICMS00/CST"), "00");
  EXPECT_EQ(x.Valor("//det/imposto/PIS/PISAliq/CST"), "01");
  // Both codes are blank in the shared product. Filled in, they become two observations of the
  // item, and their order is fixed: CEST first, then ANP.
  EXPECT_EQ(x.Valor("//det/prod/obsFiscoDet[1]/@xCampoDet"), "Cod. CEST");
  EXPECT_EQ(x.Valor("//det/prod/obsFiscoDet[2]/@xCampoDet"), "Cod. Produto ANP");
  EXPECT_EQ(x.Valor("//det/prod/obsFiscoDet[2]/xTextoDet"), "320102001");
  // An empty payment list is the device's to judge: sent without payments.
  EXPECT_EQ(x.Valor("//pgto/MP"), "<ausente>");
  // The refused sale's copy is named with its session, so a second refusal
  // cannot overwrite the first.
  const QString copia = ConfiguracaoSAT::PastaLogVuru + QStringLiteral("CFe_%1_autorizacao.xml")
                                                            .arg(r["numeroSessao"].get<int>());
  EXPECT_TRUE(QFileInfo::exists(copia)) << copia.toStdString();
  // Every field of a reply that is neither a sale nor a cancellation, logged.
  EXPECT_NE(LogServer().find("Comunicador        Retorno Ext"), std::string::npos);
}

// The status reply carries the normal code and differs only in its date, so the date check alone
// can cause this refusal. For a computer at 10/03 and a device at 09/03, the message gives 10/03
// first and 09/03 second.
TEST_F(Comunicador, AComputerADayAheadIsRefusedWithBothDates) {
  const QDateTime ontem = QDateTime::currentDateTime().addDays(-1);
  // SetUp has already set a status reply with the current date, so the library is cleared before
  // yesterday's is set.
  lib.Limpar();
  lib.Responder("ConsultarStatusOperacional", StatusEm(ontem));
  const TJsonSAT r = TNotaFiscal::Transmitir(opAutorizar, Venda());
  EXPECT_EQ(Pares(r), kParesFalha);
  EXPECT_EQ(Q(r["mensagem"].get<std::string>()),
            QStringLiteral("A data do computador (%1) é diferente da data do SAT (%2)")
                .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                     ontem.date().toString(QStringLiteral("dd/MM/yyyy"))));
  // The device was asked for its status, yet neither that session nor a key is reported, because
  // no sale was sent.
  EXPECT_TRUE(r["numeroSessao"].is_null());
  EXPECT_TRUE(r["Chave"].is_null());
  EXPECT_TRUE(Chamadas("EnviarDadosVenda").empty());
}

// Uses a session query instead of a sale, which shows that the status is checked for that
// operation too. The reply has no clock to compare, and the message must be the device's text, not
// one about dates.
TEST_F(Comunicador, ADeviceThatFailsItsStatusGivesItsOwnText) {
  for (const char* codigo : {"00000", "09999"}) {
    SCOPED_TRACE(codigo);
    lib.Limpar();
    lib.Responder("ConsultarStatusOperacional", std::string("@SESSAO@|") + codigo + "|0000|Erro interno do SAT|||");
    const TJsonSAT r = TNotaFiscal::Transmitir(opConsultar, TJsonSAT{{"Ambiente", "H"}, {"numSessao", 1}});
    EXPECT_EQ(r["mensagem"], "Erro interno do SAT");
  }
}

TEST_F(Comunicador, AnArchiveThatCannotBeWrittenKeepsWhatTheDeviceSigned) {
  // A folder where the archive file should go: the write fails after the sale
  // was signed.
  const QString arquivo = ConfiguracaoSAT::PastaCFeVenda + QDate::currentDate().toString(QStringLiteral("yyyy/MM/")) +
                          QStringLiteral("CFe") + QString::fromLatin1(satteste::kChave) + QStringLiteral(".xml");
  // Creates the month folders as well as a directory bearing the archive file's own name. Opening
  // a directory for writing fails whatever the user's permissions, so the failure does not depend
  // on the account that runs the tests.
  ASSERT_TRUE(QDir().mkpath(arquivo));
  lib.Responder("EnviarDadosVenda", satteste::R6000("@SESSAO@", satteste::Assinada().bytes, false));
  const TJsonSAT r = TNotaFiscal::Transmitir(opAutorizar, Venda());
  // The sale is already signed at this point, so a local write error must not turn it into a
  // failure: code, key and XML stay those of a success, and a caller that saw an error instead
  // might send the sale again.
  EXPECT_EQ(r["codigoDeRetorno"], 6000);
  EXPECT_EQ(r["Chave"], satteste::kChave);
  EXPECT_EQ(r["XML"], satteste::Assinada().bytes);
  const std::string msg = r["mensagem"];
  // The device's text stays first, and the archive problem follows after a line break, naming the
  // file that could not be written.
  EXPECT_TRUE(msg.starts_with("Emitido com sucesso + conteúdo notas.\r\n")) << msg;
  EXPECT_NE(msg.find("CFe" + std::string(satteste::kChave) + ".xml"), std::string::npos) << msg;
}

class ComunicadorCancelamento : public CancelamentoTeste {};

TEST_F(ComunicadorCancelamento, ACancellationRepliesWithTheSignedSaleOfTheSalesMonth) {
  // The sale was signed last month; it is cancelled today.
  const QDateTime emissao = QDateTime(QDate::currentDate().addDays(-QDate::currentDate().day()), QTime(23, 59, 0));
  // Has to run before the request, which reads this file to fill XML_Aut. Taking the day of the
  // month away from today gives the last day of the previous month: 15 March less 15 days is the
  // end of February. A search in the current month's folder would therefore miss the file.
  ArquivaVenda(emissao.date());
  Responde7000();
  const TJsonSAT r = TNotaFiscal::Transmitir(opCancelar, Pedido(emissao));

  // A cancellation has one pair more than a sale: XML_Aut, the signed sale, between the
  // cancellation's XML and its key.
  EXPECT_EQ(Pares(r), (std::vector<std::string>{"tipo_fiscal", "numeroSessao", "codigoDeRetorno", "mensagem",
                                                "serieSAT", "XML", "XML_Aut", "Chave"}));
  EXPECT_EQ(r["codigoDeRetorno"], 7000);
  EXPECT_EQ(r["mensagem"], "Cupom cancelado com sucesso.");
  EXPECT_EQ(r["XML_Aut"], satteste::Assinada().bytes);
  // Chave is the key of the cancellation, not that of the sale it cancels.
  EXPECT_EQ(r["Chave"], kChaveCanc);
  const auto canc = Chamadas("CancelarUltimaVenda");
  ASSERT_EQ(canc.size(), 1u);
  // The request gives the sale's key without a prefix; the device must get it with CFe in front,
  // both as a field of the call and as chCanc in the document.
  EXPECT_NE(canc[0].find(std::string("|CFe") + satteste::kChave + "|"), std::string::npos);
  const cfeteste::Xml x(XMLDaChamada(canc[0]));
  EXPECT_EQ(x.Valor("//infCFe/@chCanc"), std::string("CFe") + satteste::kChave);
  EXPECT_EQ(x.Valor("//ide/signAC"), "SGR-SAT");
  EXPECT_EQ(x.Valor("//ide/numeroCaixa"), "003");
  // The cancellation is filed under the current month even though its sale belongs to the previous
  // one, and the file is named after the sale's key.
  EXPECT_TRUE(QFileInfo::exists(ConfiguracaoSAT::PastaCFeCancelamento +
                                QDate::currentDate().toString(QStringLiteral("yyyy/MM/")) + QStringLiteral("CANC_CFe") +
                                QString::fromLatin1(satteste::kChave) + QStringLiteral(".xml")));
}

// Nothing is archived beforehand, so the signed sale cannot be found. The device has already
// cancelled by then, so the reply keeps its code and key, leaves XML_Aut as empty text and
// mentions the missing file in the message.
TEST_F(ComunicadorCancelamento, AMissingSignedSaleStillRepliesTheCancellation) {
  Responde7000();
  const TJsonSAT r = TNotaFiscal::Transmitir(opCancelar, Pedido(QDateTime::currentDateTime()));
  EXPECT_EQ(r["codigoDeRetorno"], 7000);
  EXPECT_EQ(r["Chave"], kChaveCanc);
  EXPECT_EQ(r["XML_Aut"], "");
  EXPECT_NE(r["mensagem"].get<std::string>().find("Arquivo do CF-e autorizado não encontrado"), std::string::npos);
}

TEST_F(ComunicadorCancelamento, ARefusedCancellationKeepsACopyOfWhatWasSent) {
  lib.Responder("CancelarUltimaVenda", "@SESSAO@|07007|1234|Cupom já cancelado|||");
  const TJsonSAT r = TNotaFiscal::Transmitir(opCancelar, Pedido(QDateTime::currentDateTime()));
  EXPECT_EQ(r["codigoDeRetorno"], 7007);
  // An exact comparison: no sale was archived here either, but a refused cancellation must not add
  // the notice about the missing file.
  EXPECT_EQ(r["mensagem"], "Cupom já cancelado");
  // The copy is named after the sale's key, whereas that of a refused sale is named after its
  // session.
  EXPECT_TRUE(QFileInfo::exists(ConfiguracaoSAT::PastaLogVuru + QStringLiteral("CFe") +
                                QString::fromLatin1(satteste::kChave) + QStringLiteral("_cancelamento.xml")));
}
