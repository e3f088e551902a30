// The CF-e of a closed sale against the fake SAT library on PostgreSQL: the
// CF-e the device gets, field by field, and the four tables written back; the
// issuer on the closing's two-step commit: a refusal, a later confirmation, a
// write-back that fails and is mended from the archive, a cancellation.
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <QInputDialog>
#include <nlohmann/json.hpp>

#include "cfe_apoio.h"
#include "VURuCFeCanc.h"
#include "VendaSAT.h"

using namespace vendasat;

// Issues and cancels CF-e documents through a fake SAT device and compares three traces: the XML
// the device received, the JSON request in the communicator's log and the rows in PostgreSQL. Some
// tests put the closing rows in place and call GerarCFe directly; others go through
// TEncerramentoVenda, which commits the closing first and then asks the device. The fixture's
// database, device, message recorder and issuer are shared by both ways, so replies and dialog
// answers must be queued before the call that uses them. This printer lets a failed comparison
// show a QString as readable text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The XML of a call line: what follows the session and the activation code.
std::string XmlDaVenda(const std::string& linha) {
  // The rest of the line after the prolog is the document; a line without one gives an empty
  // string instead of an exception from substr.
  const auto p = linha.find("<?xml");
  return p == std::string::npos ? std::string() : linha.substr(p);
}


// The JSON request the communicator logged for the sale.
nlohmann::ordered_json PedidoLogado(const std::string& log) {
  // The marker ends with the opening brace, hence the size minus 1 below: the brace belongs to the
  // JSON. Searching from the end finds the latest request, which matters when one test authorises
  // twice. A last line without a line break is read to its end, since substr cuts an excessive
  // length.
  const std::string marca = "autorizarSAT   {";
  const auto p = log.rfind(marca);
  if (p == std::string::npos) return {};
  const auto fim = log.find('\n', p);
  return nlohmann::ordered_json::parse(log.substr(p + marca.size() - 1, fim - (p + marca.size() - 1)));
}

class GeradorSAT : public VendaSAT {
 protected:
  // The closing rows of sale 10 as a window would have committed them, with a
  // receivable, for GerarCFe called directly.
  void VendaEncerrada() {
    // The amounts must agree: lines of 100.00, 100.00 and 0.02, plus the fee of 5, less the
    // discount of 3, make 202.02, and so do the payments of 150 and 52.02. The change of 10 is
    // kept apart from the cash payment. The receivable of 52.02 feeds the due-date text in the
    // additional information.
    CriaVenda(tdb, 10);
    tdb.Exec("update venda set ven_009 = 202.02, sit_001 = 1 where ven_001 = 10;"
             "insert into encerravenda (enc_001, emp_001, ven_001, enc_003, enc_006, enc_007, ven_cpfconsum)"
             " values (41, 1, 10, 202.02, 5, 3, '111.444.777-35');"
             "insert into encerravendaitem (emp_001, enc_001, ite_001, ite_003, id_formapgto, troco_dinheiro) values"
             " (1, 41, 1, 150, 1, 10), (1, 41, 2, 52.02, 2, 0);"
             "insert into clientes (cli_001, emp_001, cli_002) values (1, 1, 'Ana');"
             "insert into creceber (id_creceber, id_empresa, data, id_cliente, id_venda, valor, data_vencimento,"
             " id_situacao, documento) values (1, 1, localtimestamp, 1, 10, 52.02, '2027-01-15', 4, '10/1');");
  }
};

TEST_F(GeradorSAT, TheSaleGoesToTheDeviceFieldByFieldAndComesBackIntoFourTables) {
  VendaEncerrada();
  GerarCFe g;
  g.OnPrepararExtrato = [this](TExtratosCFe& e) { ParaPDF(e); };
  ASSERT_TRUE(g.Autorizar(10, 1)) << g.mensagem.toStdString();
  EXPECT_EQ(g.codigoRet, 6000);
  EXPECT_TRUE(g.gravado);

  // Exactly one sale may reach the device, since each accepted one is a signed document.
  const auto envios = Chamadas("EnviarDadosVenda");
  ASSERT_EQ(envios.size(), 1u);
  const cfeteste::Xml x(XmlDaVenda(envios[0]));
  // An expected "<ausente>" means the node must not exist. Cash is sent as handed over, 150 plus
  // 10 change, so 160.00. The tax total of 21.00 is 15.00 from the first line and 6.00 from the
  // second; 6 % of 0.02 rounds to nothing. By sphere it is 8.00 federal (5 + 3), 12.00 state (10 +
  // 2) and 1.00 municipal.
  struct Campo {
    const char* xpath;
    const char* valor;
  } campos[] = {
      {"//dest/CPF", "11144477735"},
      {"//emit/CNPJ", "11111111111111"},
      {"//emit/IE", "111111111111"},
      {"//emit/IM", "12345"},
      {"//ide/numeroCaixa", "001"},
      // three lines: the cancelled, rung-up and one-cent ones are left out ...
      {"//det[1]/prod/cProd", "1"},
      {"//det[1]/prod/qCom", "2.0000"},
      {"//det[1]/prod/vUnCom", "50.00"},
      {"//det[1]/prod/CFOP", "5102"},
      {"//det[1]/prod/uCom", "UN"},
      {"//det[1]/imposto/ICMS/ICMS00/CST", "20"},
      {"//det[1]/imposto/ICMS/ICMS00/pICMS", "18.00"},
      {"//det[1]/imposto/PIS/PISAliq/CST", "01"},
      {"//det[1]/imposto/PIS/PISAliq/vBC", "100.00"},
      {"//det[1]/imposto/PIS/PISAliq/pPIS", "1.6500"},
      {"//det[1]/imposto/COFINS/COFINSAliq/pCOFINS", "7.6000"},
      // IBPT row of the NCM: 10 % state + 5 % federal of 100.00
      {"//det[1]/imposto/vItem12741", "15.00"},
      // no IBPT row: the company's 1 + 2 + 3 %
      {"//det[2]/imposto/vItem12741", "6.00"},
      {"//det[2]/imposto/ICMS/ICMS00/CST", "00"},
      {"//det[3]/prod/vUnCom", "0.02"},
      // ... and the service fee as a line of its own
      {"//det[4]/prod/cProd", "999999"},
      {"//det[4]/prod/xProd", "Taxa de Servicos de Garcom"},  // the communicator strips accents
      {"//det[4]/prod/NCM", "99999999"},
      {"//det[4]/prod/CFOP", "5949"},
      {"//det[4]/prod/vUnCom", "5.00"},
      {"//det[5]", "<ausente>"},
      // the discount on the subtotal; no subtotal surcharge
      {"//total/DescAcrEntr/vDescSubtot", "3.00"},
      {"//total/DescAcrEntr/vAcresSubtot", "<ausente>"},
      {"//total/vCFeLei12741", "21.00"},
      {"//pgto/MP[1]/cMP", "01"},
      {"//pgto/MP[1]/vMP", "160.00"},
      {"//pgto/MP[2]/cMP", "03"},
      {"//pgto/MP[2]/vMP", "52.02"},
      {"//pgto/MP[2]/cAdmC", "999"},
      {"//infAdic/infCpl",
       "Documento    Vencimento    Valor;10/1............15/01/2027......R$ 52,02; ;"
       "Tributos Incidentes Lei Federal 12.741/12 - Total R$ 21,00 ;Federal R$ 8,00 ;Estadual R$ 12,00 ;"
       "Municipal R$ 1,00"},
  };
  for (const Campo& c : campos) EXPECT_EQ(x.Valor(c.xpath), c.valor) << c.xpath;

  // What the device is not sent but the request carries: the ICMS worked out
  // per line, on the reduced base for CST 20.
  const auto pedido = PedidoLogado(LogServer());
  ASSERT_EQ(pedido["SecProdutos"].size(), 4u);
  // 100.00 reduced by 10 % leaves a base of 90.00, and 18 % of that is 16.20. The second line has
  // no reduction, so 18.00. The third works out at 0.0036 and is raised to one cent. The fee line
  // carries no ICMS field at all.
  EXPECT_DOUBLE_EQ(pedido["SecProdutos"][0]["ICMS_Valor"].get<double>(), 16.2);
  EXPECT_DOUBLE_EQ(pedido["SecProdutos"][1]["ICMS_Valor"].get<double>(), 18.0);
  EXPECT_DOUBLE_EQ(pedido["SecProdutos"][2]["ICMS_Valor"].get<double>(), 0.01);
  EXPECT_FALSE(pedido["SecProdutos"][3].contains("ICMS_Valor"));
  EXPECT_DOUBLE_EQ(pedido["totCFe"].get<double>(), 202.02);

  // Written back: the sale, its closing, its lines (the n-th CF-e item on the
  // n-th line read) and its payments.
  EXPECT_EQ(Um("select ven_033 > 0, ven_036, length(ven_038), numero_cupom, ven_037 is not null, pdv_codigo,"
               " crt_codigo, tipofiscal from venda where ven_001 = 10"),
            QStringLiteral("true 900004019 44 501 true 1 1 SAT"));
  // The key in the table has to be the one the caller is given, as a cancellation later names the
  // document by it.
  EXPECT_EQ(Um("select ven_038 from venda where ven_001 = 10"), g.chave);
  EXPECT_EQ(Um("select ven_satstatus from encerravenda where enc_001 = 41"), QStringLiteral("23"));
  // The filter on orm_codigo picks the lines the write-back touched, so a line left out of the
  // CF-e would show up here if it had been written. The stored ICMS value is not the request's:
  // the first line holds 18.00 here against 16.20 there.
  EXPECT_EQ(Um("select string_agg(concat_ws(':', ite_001, orm_codigo, cst_consumidor, cso_codigo, icms_perc,"
               " icms_valor, pis_codigo_saida, pis_perc, pis_valor, cof_codigo_saida, mod_codigo, cfop_consumidor,"
               " redbasecalcicms, redbasecalcst), ' ' order by ite_001) from vendaitem where ven_001 = 10"
               " and orm_codigo is not null"),
            QStringLiteral("1:0:20:18.0000:18.00:1:1.6500:0.00:1:0:5102:10.0000:30.0000 "
                           "2:0:0:18.0000:18.00:1:1.6500:0.00:1:0:5102:0.0000:0.0000 "
                           "3:0:0:18.0000:0.00:1:1.6500:0.00:1:0:5102:0.0000:0.0000"));
  // The payment codes match those sent: 1 for the cash sent as 01 and 3 for the one sent as 03.
  EXPECT_EQ(Um("select string_agg(ite_001 || ':' || sfi_codigo, ' ' order by ite_001) from encerravendaitem"
               " where enc_001 = 41"),
            QStringLiteral("1:1 2:3"));
}

TEST_F(GeradorSAT, WithoutATaxIdTheCashierIsAskedAndACancelledPromptSendsNoConsumer) {
  // The closing row has no ven_cpfconsum, and that is what brings up the prompt.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, sit_001, ven_009) values (30, 2, 'B', 1, 50);"
           "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
           " (2, 30, 1, 4, 1, 50, 50, 4);"
           "insert into encerravenda (enc_001, emp_001, ven_001, enc_003, enc_006, enc_007) values (42, 2, 30, 50, 0, 0);"
           "insert into encerravendaitem (emp_001, enc_001, ite_001, ite_003, id_formapgto) values (2, 42, 1, 50, 1);");
  Disp().regimeNormal = false;
  struct Caso {
    bool confirma;
    const char* cpf;
  } casos[] = {{true, "11144477735"}, {false, "<ausente>"}};
  for (const Caso& c : casos) {
    // Clearing comes before the new status reply, and it lets at(0) below read this pass's call
    // instead of the first pass's.
    lib.Limpar();
    lib.Responder("ConsultarStatusOperacional", comunicadorteste::StatusEm(QDateTime::currentDateTime()));
    QString pergunta;
    // The answer is queued beforehand because the prompt blocks inside Autorizar. It refers to
    // locals of this pass, so it has to be used up within it.
    msgs.dialogos.push_back([&](QDialog& d) {
      auto& in = static_cast<QInputDialog&>(d);
      pergunta = in.windowTitle() + QLatin1Char('|') + in.labelText();
      // The number is typed in both passes, so the second shows that cancelling discards it, not
      // that the field was empty.
      in.setTextValue(QStringLiteral("111.444.777-35"));
      c.confirma ? in.accept() : in.reject();
    });
    GerarCFe g;
    g.OnPrepararExtrato = [this](TExtratosCFe& e) { ParaPDF(e); };
    ASSERT_TRUE(g.Autorizar(30, 2)) << g.mensagem.toStdString();
    EXPECT_EQ(pergunta, QStringLiteral("CPF/CNPJ|Digite o CPF/CNPJ"));
    const cfeteste::Xml x(XmlDaVenda(Chamadas("EnviarDadosVenda").at(0)));
    EXPECT_EQ(x.Valor("//dest/CPF"), c.cpf);
    // Simples Nacional: the CSOSN, no ICMS value; the write-back keeps the CSOSN.
    EXPECT_EQ(x.Valor("//det[1]/imposto/ICMS/ICMSSN102/CSOSN"), "102");
    EXPECT_FALSE(PedidoLogado(LogServer())["SecProdutos"][0].contains("ICMS_Valor"));
    // The CST column stays null, shown as "-", and crt_codigo is 0, against 1 for sale 10 above.
    EXPECT_EQ(Um("select coalesce(cst_consumidor::text, '-') || ' ' || cso_codigo || ' ' || crt_codigo"
                 " from vendaitem i join venda v using (emp_001, ven_001) where ven_001 = 30"),
              QStringLiteral("- 102 0"));
  }
}

TEST(GeradorSATRegras, TheICMSOfALineAndTheRounding) {
  // The reduction counts for codes 20 and 90 only: 100 less 10 % at 18 % is 16.20, while 00
  // ignores it and gives 18.00. Codes 102 and 40 give zero whatever the rate. The one-cent floor
  // needs a total above zero: 0.01 at 0.5 % becomes 0.01, but 0 stays 0.
  struct Caso {
    const char* codigo;
    double reducao, total, aliquota, icms;
  } casos[] = {
      {"20", 10, 100, 18, 16.20}, {"90", 10, 100, 18, 16.20}, {"00", 10, 100, 18, 18.00},
      {"101", 0, 100, 2.5, 2.50}, {"102", 0, 100, 18, 0},     {"40", 0, 100, 18, 0},
      // 0.02 at 18 % is 0.0036: never below a cent once there is ICMS
      {"00", 0, 0.02, 18, 0.01},  {"00", 0, 0.01, 0.5, 0.01}, {"00", 0, 0, 18, 0},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(GerarCFe::CalcularICMS(QString::fromLatin1(c.codigo), Reais(c.reducao), Reais(c.total),
                                     Reais(c.aliquota)),
              Reais(c.icms))
        << c.codigo << " " << c.total;
  // Half away from zero on the typed digits.
  EXPECT_EQ(GerarCFe::Arredondar(2, 2.675), Reais(2.68));
  // A negative amount mirrors the positive one. As doubles, 2.675 and 1.005 lie slightly below the
  // half, so rounding the binary value would give 2.67 and 1.00; the decimal digits decide
  // instead.
  EXPECT_EQ(GerarCFe::Arredondar(2, -2.675), Reais(-2.68));
  EXPECT_EQ(GerarCFe::Arredondar(2, 1.005), Reais(1.01));
  // Below half a cent there is nothing to round up; the one-cent floor belongs to CalcularICMS and
  // not to this function.
  EXPECT_EQ(GerarCFe::Arredondar(2, 0.0049), Reais(0));
  EXPECT_EQ(GerarCFe::Arredondar(3, 0.0045), Reais(0.005));
}

// ---- The issuer on the closing ----

TEST_F(GeradorSAT, TheClosingCommitsBeforeTheDeviceIsAskedAndTheSessionIsInTheClaim) {
  CriaVenda(tdb, 10);
  QString duranteDispositivo;
  // Runs while the closing is still waiting for the device. A connection of its own is needed,
  // because the closing's connection would see its rows even if they were not committed.
  Disp().aoReceber = [&](int sessao) {
    // Another station's view while the device works: the closing is committed
    // with its claim, the session recorded, and the sale's row free to lock.
    QSqlDatabase b = tdb.Open(QStringLiteral("estacao_b"));
    {
      QSqlQuery q(b);
      q.exec(QStringLiteral("select (select count(*) from encerravenda where ven_001 = 10),"
                            " (select count(*) from caixaitem where id_venda = 10),"
                            " (select sessao_sat from encerramento_reserva where id_venda = 10)"));
      q.next();
      const bool sessao_ok = q.value(2).toInt() == sessao;
      // With nowait a held lock fails at once. Waiting for it would hang the test, as the holder
      // would itself be waiting for this callback to return. The rollback frees the row again for
      // the write-back that follows.
      QSqlQuery t(b);
      const bool livre = t.exec(QStringLiteral("begin")) &&
                         t.exec(QStringLiteral("select 1 from venda where ven_001 = 10 for update nowait")) &&
                         t.exec(QStringLiteral("rollback"));
      duranteDispositivo = QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toInt()).arg(q.value(1).toInt())
                               .arg(sessao_ok).arg(livre);
    }
    // Qt wants no query or handle left on a connection being removed: the block above ends the
    // queries and this drops the handle.
    b = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("estacao_b"));
  };
  const TResultadoEncerramento r = TEncerramentoVenda(db, 1, 7).Encerra(Fechamento(10));
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  // In order: one closing, two cash entries, the claim holding the session the device was called
  // with, and the sale's row free to lock.
  EXPECT_EQ(duranteDispositivo, QStringLiteral("1 2 1 1"));
  EXPECT_TRUE(r.documento_emitido);
  EXPECT_TRUE(r.fiscal.gravado);
  EXPECT_EQ(r.fiscal.numero, 501);
  EXPECT_EQ(Um("select sit_001, tipofiscal, numero_cupom, ven_036, ven_009, length(ven_038) from venda"
               " where ven_001 = 10"),
            QStringLiteral("1 SAT 501 900004019 202.02 44"));
  EXPECT_EQ(Um("select ven_satstatus, estacao is not null from encerravenda where ven_001 = 10"),
            QStringLiteral("23 true"));
  // The claim lasts only until the outcome is known; once the document is issued none is left.
  EXPECT_EQ(Um("select count(*) from encerramento_reserva"), QStringLiteral("0"));
}

TEST_F(GeradorSAT, ARefusalRemovesTheClosingAndALaterConfirmationIssues) {
  CriaVenda(tdb, 10);
  // A single refusal is queued, so the second closing below meets a device that accepts. The code
  // 06010 is told to the user as the number 6010.
  Disp().recusas.push_back("@SESSAO@|06010|1999|Erro de validação do conteúdo.|||");
  TEncerramentoVenda enc(db, 1, 7);
  const TResultadoEncerramento recusada = enc.Encerra(Fechamento(10));
  EXPECT_FALSE(recusada.encerrada);
  EXPECT_EQ(recusada.recusa, QStringLiteral("Código erro SAT: 6010\r\nErro de validação do conteúdo."));
  // The closing had been committed before the refusal, so it has to be taken back by deleting: no
  // closing, cash entry or claim is left, and the sale is open again with no fiscal type.
  EXPECT_EQ(Um("select (select count(*) from encerravenda), (select count(*) from caixaitem where id_venda = 10),"
               " (select count(*) from encerramento_reserva), (select sit_001 from venda where ven_001 = 10),"
               " (select coalesce(tipofiscal, '-') from venda where ven_001 = 10)"),
            QStringLiteral("0 0 0 0 -"));

  // The same object and the same closing go through a second time, which would fail if the refusal
  // had left rows behind. The device was asked twice, and the document still gets number 501.
  const TResultadoEncerramento r = enc.Encerra(Fechamento(10));
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(Vendas(), 2);
  EXPECT_EQ(Um("select sit_001, numero_cupom from venda where ven_001 = 10"), QStringLiteral("1 501"));
  EXPECT_EQ(Um("select count(*) from caixaitem where id_venda = 10"), QStringLiteral("2"));
}

TEST_F(GeradorSAT, AWriteBackThatFailsIsToldAndMendedFromTheArchiveWithoutASecondSignature) {
  CriaVenda(tdb, 10);
  // The trigger stops updates only, so the closing can still insert its payments and the fault
  // first appears in the write-back. Being a statement trigger, it fires however many rows the
  // update matches.
  tdb.Exec("create function falha() returns trigger language plpgsql as $$ begin raise exception 'disco cheio'; end $$;"
           "create trigger falha before update on encerravendaitem for each statement execute function falha();");
  const TResultadoEncerramento r = TEncerramentoVenda(db, 1, 7).Encerra(Fechamento(10));
  // Issued: the closing stands with the CF-e; the fault is told apart.
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_TRUE(r.documento_emitido);
  EXPECT_FALSE(r.fiscal.gravado);
  EXPECT_TRUE(r.fiscal.mensagem.startsWith(QStringLiteral("CF-e emitido, não gravado: ")))
      << r.fiscal.mensagem.toStdString();
  EXPECT_TRUE(r.fiscal.mensagem.contains(QStringLiteral("disco cheio")));
  // The write-back is one transaction: nothing of it stayed.
  EXPECT_EQ(Um("select coalesce(ven_satstatus::text, '-') from encerravenda where ven_001 = 10"), QStringLiteral("-"));
  EXPECT_EQ(Um("select count(*) from vendaitem where ven_001 = 10 and orm_codigo is not null"), QStringLiteral("0"));
  // The number and the key are on the sale although the write-back was rolled back, so they do not
  // depend on that transaction. The sale is therefore known as issued and can be listed as
  // pending.
  EXPECT_EQ(Um("select sit_001, numero_cupom, length(ven_038) from venda where ven_001 = 10"),
            QStringLiteral("1 501 44"));
  EXPECT_EQ(VendasCFePendentes(db, 1), std::vector<int>{10});

  tdb.Exec("drop trigger falha on encerravendaitem");
  // The return value counts the sales mended. The device's count of sales stays at 1 afterwards,
  // as the data comes from the archive and nothing is signed again.
  EXPECT_EQ(emissor.RegravaPendentes(1), 1);
  EXPECT_EQ(Vendas(), 1);
  EXPECT_EQ(Um("select ven_satstatus from encerravenda where ven_001 = 10"), QStringLiteral("23"));
  EXPECT_EQ(Um("select count(*) from vendaitem where ven_001 = 10 and orm_codigo is not null"), QStringLiteral("3"));
  EXPECT_EQ(Um("select string_agg(sfi_codigo::text, ' ' order by ite_001) from encerravendaitem e"
               " join encerravenda h using (emp_001, enc_001) where h.ven_001 = 10"),
            QStringLiteral("1 3"));
  EXPECT_TRUE(VendasCFePendentes(db, 1).empty());
  // A second run finds nothing to do, so repeating it does no harm.
  EXPECT_EQ(emissor.RegravaPendentes(1), 0);
}

TEST_F(GeradorSAT, ACancellationWritesItsKeyAndKeepsTheSerialTheRunHasNotLearnt) {
  // A sale already issued, with its serial and key in place; the cancellation has to leave ven_036
  // as it is.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, sit_001, ven_036, ven_037, ven_038, ven_033) values"
           " (40, 1, 'B', 1, '900004019', localtimestamp, '35201211111111111111599000040190005010000501', 77);");
  // Precondition of the whole test: with a serial already learnt, an unchanged ven_036 would prove
  // nothing.
  ASSERT_TRUE(ConfiguracaoSAT::NumeroSerieSAT.isEmpty());
  VURuCFeCanc::TCFeCanc canc;
  // The ID is the cancellation's own key, expected in ven_034. chCanc names the cancelled
  // document, the key of sale 40 with the prefix CFe in front.
  canc.infCFe.ID = "35201211111111111111599000040190005020000502";
  canc.infCFe.chCanc = "CFe35201211111111111111599000040190005010000501";
  canc.ide.CNPJ = "16716114000172";
  canc.Emit.CNPJ = "11111111111111";
  lib.Responder("CancelarUltimaVenda", "@SESSAO@|07000|0000|Cupom cancelado com sucesso.|||" +
                                           satteste::B64(canc.GerarXML(false)) + "|20211022160000|CFe" +
                                           canc.infCFe.ID + "|9.50||QR");
  GerarCFe g;
  g.OnPrepararExtrato = [this](TExtratosCFe& e) { ParaPDF(e); };
  EXPECT_TRUE(g.Cancelar(40, 1)) << g.mensagem.toStdString();
  EXPECT_EQ(g.codigoRet, 7000);
  // The serial survives although the run knows none, and sit_001 stays 1: cancelling the document
  // does not reopen the sale.
  EXPECT_EQ(Um("select ven_034, ven_036, ven_033 > 0, sit_001 from venda where ven_001 = 40"),
            QStringLiteral("35201211111111111111599000040190005020000502 900004019 true 1"));
}

}  // namespace
