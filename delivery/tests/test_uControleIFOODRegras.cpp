// The import of marketplace orders against a local HTTPS server and PostgreSQL:
// the poll, the confirmation that writes the delivery sale once and acknowledges
// it only after the commit, the matching of products, extras and customers, the
// token, time-outs and the offline probe.
#include <QElapsedTimer>

#include "ifood_fixture.h"
#include "uControleIFOODRegras.h"

namespace {

using namespace ifood_teste;

const std::string kPoll = "/v1.0/events%3Apolling";

// `confirmacao` lets a test answer the confirmation in another way. Tests replace the order
// details as rotas[2], so the order of this array matters. There is no rejection route; the test
// that rejects appends it.
json RotasPedido(const std::string& eventos, std::vector<json> confirmacao = {teste::Resposta(202, "")}) {
  return json::array({RotaToken(), Rota("GET", kPoll, {teste::Resposta(200, eventos)}),
                      Rota("GET", "/v1.0/orders/ref-1", {teste::Resposta(200, DetalhePedido("ref-1"))}),
                      Rota("POST", "/v1.0/orders/ref-1/statuses/integration", {teste::Resposta(202, "")}),
                      Rota("POST", "/v1.0/orders/ref-1/statuses/confirmation", confirmacao),
                      Rota("POST", "/v1.0/events/acknowledgment", {teste::Resposta(202, "")})});
}

class IFoodImportacao : public IFoodBase {
 protected:
  void SetUp() override {
    IFoodBase::SetUp();
    // Customer 20 owns the phone of the order, so the confirmations below are not stopped by the
    // question about registering a customer.
    tdb.Exec("insert into clientes (cli_001, emp_001, cli_002, celular1, sit_001) values (20, 1, 'MARIA', '11987654321', 4)");
  }
  int Conta(const QString& sql) { return Valor(sql).toInt(); }
};

TEST_F(IFoodImportacao, PlacedOrderIsImportedOnceAndAcknowledgedAfterTheCommit) {
  // ev-3 has another status and an order without a route: it must not be listed, fetched or
  // acknowledged.
  Inicia(RotasPedido(Eventos({{"ev-1", "PLACED", "ref-1"}, {"ev-2", "PLACED", "ref-1"}, {"ev-3", "CONCLUDED", "x"}})));
  TControleIFOODRegras regras(Configuracao());
  regras.ConsultarPedidos();
  ASSERT_EQ(regras.Pedidos().size(), 1u) << "two events of one new order list it once";
  const TPedidoIFood& p = regras.Pedidos().front();
  EXPECT_EQ(p.shortReference, 812);
  EXPECT_EQ(p.forma, "DINHEIRO");
  EXPECT_EQ(p.data, QDate(2024, 3, 5));
  EXPECT_EQ(p.hora, QTime(18, 7, 9));
  EXPECT_EQ(regras.Token(), kToken);

  // The argument is a position in Pedidos(), not an order number. A confirmed order leaves that
  // list, so positions and references taken earlier, such as `p`, no longer hold.
  ASSERT_TRUE(regras.ConfirmarPedido(0)) << msgs.Textos().size();
  EXPECT_EQ(msgs.mensagens.back().texto, "O pedido foi confirmado!");
  EXPECT_EQ(msgs.mensagens.back().titulo, "IFood");
  EXPECT_TRUE(regras.Pedidos().empty());

  // The sale: status 8, delivery, imported, lines by external code (50, 100, 200).
  EXPECT_EQ(Conta("select count(*) from venda where correlation_id_ifood = 'ref-1'"), 1);
  QSqlQuery v(db);
  ASSERT_TRUE(v.exec("select ven_001, sit_001, ven_024, ven_023, ven_029, cli_001, ven_008, ven_009, vendas_pelo_ifood,"
                     " b_taxa_entrega, ven_002 from venda where emp_001 = 1"));
  ASSERT_TRUE(v.next());
  const int venda = v.value(0).toInt();
  EXPECT_EQ(v.value(1).toInt(), 8);
  EXPECT_EQ(v.value(2).toString(), "D");
  EXPECT_EQ(v.value(3).toString(), "S");
  EXPECT_EQ(v.value(4).toInt(), 1);
  EXPECT_EQ(v.value(5).toInt(), 20);
  // ven_008 holds the delivery fee of 7.50 and ven_009 the order total of 61.90.
  EXPECT_DOUBLE_EQ(v.value(6).toDouble(), 7.5);
  EXPECT_DOUBLE_EQ(v.value(7).toDouble(), 61.9);
  EXPECT_TRUE(v.value(8).toBool());
  EXPECT_TRUE(v.value(9).toBool());

  QSqlQuery i(db);
  // The join uses company and product key together, because product keys are counted within a
  // company. Sorting by ite_001 gives the lines in the order they were numbered.
  ASSERT_TRUE(i.exec(QString("select ite_001, m.mat_004, ite_002, ite_005, ite_008, ite_011, ite_013 from vendaitem vi"
                             " join materiais m on m.emp_001 = vi.emp_001 and m.mat_001 = vi.mat_001"
                             " where vi.emp_001 = 1 and ven_001 = %1 order by ite_001").arg(venda)));
  std::vector<QString> codigos;
  while (i.next()) {
    codigos.push_back(i.value(1).toString());
    EXPECT_EQ(i.value(4).toString(), "S");
    EXPECT_EQ(i.value(5).toString(), "N");
  }
  EXPECT_EQ(codigos, (std::vector<QString>{"50", "100", "200"}));
  // The extras of line 2 (code 100): the registered 5 and the new one, under its own key.
  QSqlQuery o(db);
  // id_vendaitem is the number of the line within the sale, here 2. The sort puts the registered
  // extra 5 before the new one, whose key is higher, and the expected pairs below rely on that.
  ASSERT_TRUE(o.exec(QString("select id_vendaitem, id_opcional from vendaitemopcional where id_empresa = 1 and"
                             " id_venda = %1 order by id_opcional").arg(venda)));
  std::vector<std::pair<int, int>> extras;
  while (o.next()) extras.emplace_back(o.value(0).toInt(), o.value(1).toInt());
  // 77 is the marketplace's code and is kept in codigo_ifood; the sale line refers to the key the
  // database gave the extra. A missing extra would read as 0 and fail the comparison of pairs.
  const int novo = Valor("select id_opcional from opcional where id_empresa = 1 and codigo_ifood = '77'").toInt();
  EXPECT_NE(novo, 77);
  EXPECT_EQ(extras, (std::vector<std::pair<int, int>>{{2, 5}, {2, novo}}));

  // Confirmation before the acknowledgment, which names both events of the order.
  const auto chamadas = Chamadas();
  // Gives the position of the first such call, or the size of the list when it was not made. A
  // missing acknowledgment would therefore still come "after" the confirmation; the check of its
  // body below is what proves it was sent.
  const auto pos = [&](const std::string& c) { return std::find(chamadas.begin(), chamadas.end(), c) - chamadas.begin(); };
  EXPECT_LT(pos("POST /v1.0/orders/ref-1/statuses/integration"), pos("POST /v1.0/orders/ref-1/statuses/confirmation"));
  EXPECT_LT(pos("POST /v1.0/orders/ref-1/statuses/confirmation"), pos("POST /v1.0/events/acknowledgment"));
  std::string ack;
  for (const auto& q : servidor->Requisicoes())
    if (q.caminho == "/v1.0/events/acknowledgment") ack = q.corpo;
  // The body is compared as exact text: the ids stand in poll order, and ev-3 is absent although
  // it came in the same poll.
  EXPECT_EQ(ack, R"([{"id":"ev-1"},{"id":"ev-2"}])");

  // The same event polled again (its acknowledgment lost): nothing is listed or
  // written, and its events are acknowledged once more.
  regras.ConsultarPedidos();
  EXPECT_TRUE(regras.Pedidos().empty());
  EXPECT_EQ(Conta("select count(*) from venda"), 1);
  EXPECT_EQ(Vezes("POST /v1.0/events/acknowledgment"), 2);
  // The order is recognised by the sale already stored, so its details are not fetched a second
  // time.
  EXPECT_EQ(Vezes("GET /v1.0/orders/ref-1"), 1);
}

TEST_F(IFoodImportacao, AFailureWhileWritingLeavesNoSaleAndNoAcknowledgment) {
  // The third line makes the database refuse: the sale and the lines before it go.
  tdb.Exec(
      "create function falha_linha() returns trigger language plpgsql as $$ begin"
      " if new.ite_001 = 3 then raise exception 'disco cheio'; end if; return new; end $$;"
      "create trigger falha_linha before insert on vendaitem for each row execute function falha_linha();");
  Inicia(RotasPedido(Eventos({{"ev-1", "PLACED", "ref-1"}})));
  TControleIFOODRegras regras(Configuracao());
  regras.ConsultarPedidos();
  ASSERT_EQ(regras.Pedidos().size(), 1u);
  EXPECT_FALSE(regras.ConfirmarPedido(0));
  // Only the beginning is compared, since the rest of the text comes from the database error.
  EXPECT_TRUE(msgs.Textos().back().startsWith("Atenção! ocorreu um erro na confirmação (pedido) do IFood: "));
  EXPECT_EQ(Conta("select count(*) from venda"), 0);
  EXPECT_EQ(Conta("select count(*) from vendaitem"), 0);
  for (const auto& c : Chamadas()) EXPECT_NE(c, "POST /v1.0/events/acknowledgment");
  EXPECT_EQ(regras.Pedidos().size(), 1u) << "the order stays listed for another try";
}

// An item whose code cannot be read (here the second of three) stops the
// reading there: the order is listed, but never imported in part nor
// acknowledged, so the marketplace sends it again.
TEST_F(IFoodImportacao, AnOrderReadInPartIsNeitherImportedNorAcknowledged) {
  auto j = json::parse(DetalhePedido("ref-1"));
  // The external code is read as a number, and "X-100" is not one. Reading ends at this item, so
  // LinhasPedido returns one line out of three.
  j["items"][1]["externalCode"] = "X-100";
  json rotas = RotasPedido(Eventos({{"ev-1", "PLACED", "ref-1"}}));
  rotas[2] = Rota("GET", "/v1.0/orders/ref-1", {teste::Resposta(200, j.dump())});
  Inicia(rotas);
  TControleIFOODRegras regras(Configuracao());
  regras.ConsultarPedidos();
  ASSERT_EQ(regras.Pedidos().size(), 1u);
  EXPECT_EQ(regras.LinhasPedido("ref-1").size(), 1u);
  // Drops whatever the poll reported, so the exact comparison below sees only the messages of the
  // confirmation.
  msgs.mensagens.clear();
  EXPECT_FALSE(regras.ConfirmarPedido(0));
  EXPECT_EQ(msgs.Textos(),
            std::vector<QString>{"O item X-TUDO IFOOD do pedido não pôde ser lido.\nImportação cancelada!"});
  EXPECT_EQ(Conta("select count(*) from venda"), 0);
  // Company 1 starts with three products; a fourth would mean that an unknown item was registered
  // for an order that was then cancelled.
  EXPECT_EQ(Conta("select count(*) from materiais where emp_001 = 1"), 3);
  for (const auto& c : Chamadas()) {
    EXPECT_EQ(c.find("/statuses/"), std::string::npos) << c;
    EXPECT_NE(c, "POST /v1.0/events/acknowledgment");
  }
  EXPECT_EQ(regras.Pedidos().size(), 1u);
}

// Another station confirming an order with the same unknown product, extra and
// customer registered them after this one read the order: they are reused,
// never registered twice.
TEST_F(IFoodImportacao, WhatAnotherStationRegisteredMeanwhileIsReused) {
  Inicia(RotasPedido(Eventos({{"ev-1", "PLACED", "ref-1"}})));
  TControleIFOODRegras regras(Configuracao());
  regras.ConsultarPedidos();
  ASSERT_EQ(regras.Pedidos().size(), 1u);
  // These rows arrive after the poll marked product 200 and extra 77 as not found. The
  // confirmation must look them up again before registering; trusting the marks from the poll
  // would create duplicates.
  tdb.Exec("insert into materiais (mat_001, emp_001, mat_003, mat_004, mat_008, uni_001, mat_021, sit_001) values"
           " (30, 1, 'SUCO NATURAL', '200', 8, 1, 0, 4);"
           "insert into opcional (id_opcional, id_empresa, descricao, valor, id_situacao, codigo_ifood) values"
           " (31, 1, 'CHEDDAR EXTRA', 2, 4, '77')");
  ASSERT_TRUE(regras.ConfirmarPedido(0)) << msgs.Textos().back().toStdString();
  EXPECT_EQ(Conta("select count(*) from materiais where emp_001 = 1 and mat_004 = '200'"), 1);
  EXPECT_EQ(Conta("select count(*) from opcional where id_empresa = 1 and codigo_ifood = '77'"), 1);
  // It is not enough that no duplicate exists: the sale must also point to the other station's
  // keys, 30 for the product and 31 for the extra.
  EXPECT_EQ(Conta("select count(*) from vendaitem where mat_001 = 30"), 1);
  EXPECT_EQ(Conta("select count(*) from vendaitemopcional where id_opcional = 31"), 1);

  TPedidoIFood p;
  p.telefone = "(31) 91234-5678";
  p.cliente = "Carlos";
  tdb.Exec("insert into clientes (cli_001, emp_001, cli_002, cli_012, sit_001) values (40, 1, 'Carlos', '31912345678', 4)");
  // The function registers a customer, but first looks for the phone again. It finds 31912345678
  // although the order writes (31) 91234-5678, and returns the existing key 40. With customer 20
  // that leaves two rows.
  EXPECT_EQ(CadastraClienteDoPedido(p), 40);
  EXPECT_EQ(Conta("select count(*) from clientes where emp_001 = 1"), 2);
}

TEST_F(IFoodImportacao, AConfirmationAnsweredWithoutAcceptanceWritesNothing) {
  // The confirmation is answered with 200, while the other tests answer 202. Only 202 counts as
  // accepted here, so a plain success must stop the import before anything is written.
  Inicia(RotasPedido(Eventos({{"ev-1", "PLACED", "ref-1"}}), {teste::Resposta(200, "")}));
  TControleIFOODRegras regras(Configuracao());
  regras.ConsultarPedidos();
  // The count is taken after the poll, so the check below concerns the confirmation alone, which
  // ends without a message.
  const auto antes = msgs.mensagens.size();
  EXPECT_FALSE(regras.ConfirmarPedido(0));
  EXPECT_EQ(msgs.mensagens.size(), antes);
  EXPECT_EQ(Conta("select count(*) from venda"), 0);
}

TEST_F(IFoodImportacao, ProductsAreMatchedWithinTheCompanyAndUnknownOnesRegistered) {
  Inicia(RotasPedido(Eventos({{"ev-1", "PLACED", "ref-1"}})));
  TControleIFOODRegras regras(Configuracao());
  regras.ConsultarPedidos();
  const auto linhas = regras.LinhasPedido("ref-1");
  ASSERT_EQ(linhas.size(), 3u);
  // `id` is the product key within the company, and 0 when the code was not found there. A found
  // line carries the registered description: the marketplace calls item 100 "X-TUDO IFOOD", but
  // the line reads "X-TUDO".
  struct Esperado {
    qint64 codigo;
    bool achado;
    int id;
    const char* descricao;
    int impressora;
  };
  const Esperado tabela[] = {{50, true, 11, "AGUA", 3}, {100, true, 10, "X-TUDO", 2},
                             {200, false, 0, "SUCO NATURAL", 0}};  // company 2's 200 is not ours
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(linhas[k].externalCode, tabela[k].codigo);
    EXPECT_EQ(linhas[k].flag_encontrado, tabela[k].achado) << tabela[k].codigo;
    EXPECT_EQ(linhas[k].idproduto, tabela[k].id) << tabela[k].codigo;
    EXPECT_EQ(linhas[k].descricao, tabela[k].descricao);
    EXPECT_EQ(linhas[k].impressora, tabela[k].impressora);
  }
  const auto extras = regras.OpcionaisLinha(linhas[1]);
  ASSERT_EQ(extras.size(), 2u);
  EXPECT_EQ(extras[0].descricao, "Opcional: BACON");
  EXPECT_TRUE(extras[0].flag_encontrado);
  EXPECT_EQ(extras[1].descricao, "Opcional: CHEDDAR EXTRA");
  EXPECT_FALSE(extras[1].flag_encontrado) << "company 2's extra 77 is not ours";
  // A line without extras still returns one entry, the text "Sem opcionais", so the size of the
  // result alone does not tell whether there are extras.
  const auto sem = regras.OpcionaisLinha(linhas[0]);
  ASSERT_EQ(sem.size(), 1u);
  EXPECT_EQ(sem[0].descricao, "Sem opcionais");

  // Called directly, without a confirmation, to show that this step by itself registers the
  // unknown product.
  ASSERT_TRUE(regras.VerificaProdutos("ref-1"));
  QSqlQuery m(db);
  ASSERT_TRUE(m.exec("select mat_001, mat_003, sit_001, mat_021, mat_008 from materiais where emp_001 = 1 and mat_004 = '200'"));
  ASSERT_TRUE(m.next());
  // The new product gets the company's next key, 13, and status 4, the active one. The marketplace
  // code 200 goes to mat_004 and is not used as the key.
  EXPECT_EQ(m.value(0).toInt(), 13);
  EXPECT_EQ(m.value(1).toString(), "SUCO NATURAL");
  EXPECT_EQ(m.value(2).toInt(), 4);
  EXPECT_EQ(m.value(3).toInt(), 0);
  EXPECT_DOUBLE_EQ(m.value(4).toDouble(), 8.0);
  EXPECT_FALSE(m.next());
  EXPECT_EQ(Valor("select count(*) from materiais where emp_001 = 2").toInt(), 1);

  ASSERT_TRUE(regras.VerificaOpcionais("ref-1"));
  EXPECT_EQ(Valor("select count(*) from opcional where id_empresa = 1 and codigo_ifood = '77'").toInt(), 1);
  // As with the product, the extra receives a key of its own, 10, although its marketplace code is
  // 77.
  EXPECT_EQ(Valor("select id_opcional from opcional where id_empresa = 1 and codigo_ifood = '77'").toInt(), 10);
}

TEST_F(IFoodImportacao, AnInactiveProductStopsTheConfirmationBeforeAnythingIsSent) {
  std::string det = DetalhePedido("ref-1");
  auto j = json::parse(det);
  j["items"][0]["externalCode"] = "60";  // REFRI ANTIGO, status 3
  json rotas = RotasPedido(Eventos({{"ev-1", "PLACED", "ref-1"}}));
  // Position 2 of the routes is the order details; replacing it serves the changed item while the
  // other calls keep their answers.
  rotas[2] = Rota("GET", "/v1.0/orders/ref-1", {teste::Resposta(200, j.dump())});
  Inicia(rotas);
  TControleIFOODRegras regras(Configuracao());
  regras.ConsultarPedidos();
  EXPECT_FALSE(regras.ConfirmarPedido(0));
  EXPECT_EQ(msgs.Textos().back(), "O Produto: REFRI ANTIGO está inativo.\nImportação cancelada!");
  // The same order also holds the unknown product 200. The count stays at three, so the refusal
  // leaves no half-done registration behind.
  EXPECT_EQ(Valor("select count(*) from materiais where emp_001 = 1").toInt(), 3);
  for (const auto& c : Chamadas()) EXPECT_EQ(c.find("/statuses/"), std::string::npos);
}

TEST_F(IFoodImportacao, CustomersAreMatchedByTheirPhoneWithinTheCompany) {
  // Each row serves one rule: a number stored with signs, a blocked customer, a number of two
  // digits, an inactive customer and one of another company. The inactive number ends in
  // 11955554444, so only its status keeps that case from matching.
  tdb.Exec(
      "insert into clientes (cli_001, emp_001, cli_002, cli_012, cli_013, sit_001, obs_bloqueio) values"
      " (21, 1, 'JOAO', '(21) 3333-4444', null, 4, null),"
      " (22, 1, 'BLOQUEADO', '47 99999-1111', null, 5, 'Calote'),"
      " (23, 1, 'CURTO', '12', null, 4, null),"
      " (24, 1, 'INATIVO', '5511955554444', null, 3, null),"
      " (30, 2, 'DE OUTRA EMPRESA', '1122223333', null, 4, null);");
  // The customer search works on the order it is given and the database, so no poll is needed and
  // only the token route exists.
  Inicia(json::array({RotaToken()}));
  TControleIFOODRegras regras(Configuracao());
  // This registration callback creates nothing and returns 0, so the search alone can supply a
  // customer key.
  regras.DefineCadastroCliente([](const TPedidoIFood&) { return 0; });
  // A positive `cliente` is the key expected, 0 means not found, and -1 means found but blocked,
  // which is refused without asking to register. A null `mensagem` means that no message may
  // appear.
  struct Caso {
    const char* fone;
    int cliente;  // 0: not found (the registering is asked and declined)
    const char* mensagem;
  } casos[] = {
      {"(11) 98765-4321", 20, nullptr},            // signs stripped
      {"11987654321", 20, nullptr},                // plain digits
      {"+55 11 98765-4321", 20, nullptr},          // country code: the stored number is its end
      {"2133334444", 21, nullptr},                 // stored with signs, asked without
      {"33334444", 21, nullptr},                   // the final eight digits
      {"3333", 0, "O Cliente não foi cadastrado. Importação cancelada!"},   // too short for a part
      {"12", 23, nullptr},                         // a short number matches only itself whole
      {"", 0, "O Cliente não foi cadastrado. Importação cancelada!"},       // empty never matches everyone
      {"47999991111", -1, "O Cliente: BLOQUEADO está bloqueado.\nCalote\nImportação cancelada!"},
      {"11955554444", 0, "O Cliente não foi cadastrado. Importação cancelada!"},  // inactive
      {"1122223333", 0, "O Cliente não foi cadastrado. Importação cancelada!"},   // other company
  };
  // Numbers are compared by digits, whole or by their end. "+55 11 98765-4321" becomes
  // 5511987654321, whose end is the stored 11987654321, and 33334444 is the end of 2133334444.
  // Four digits such as 3333 are too few for that, while "12" still finds customer 23 because the
  // whole number is equal.
  for (const auto& c : casos) {
    msgs.mensagens.clear();
    // An answer is queued only for cases that ask the question; one left unused would be taken by
    // a later case.
    if (c.cliente == 0) msgs.respostas.push_back(false);
    TPedidoIFood p;
    p.telefone = c.fone;
    const bool achou = regras.BuscaCliente(p);
    EXPECT_EQ(achou, c.cliente > 0) << c.fone;
    if (c.cliente > 0) {
      EXPECT_EQ(p.idcliente, c.cliente) << c.fone;
    }
    if (c.mensagem) {
      ASSERT_FALSE(msgs.mensagens.empty()) << c.fone;
      EXPECT_EQ(msgs.mensagens.back().texto, c.mensagem) << c.fone;
    } else {
      EXPECT_TRUE(msgs.mensagens.empty()) << c.fone;
    }
  }
}

TEST_F(IFoodImportacao, AnUnknownPhoneRegistersTheCustomerFromTheOrderWhenTheUserAgrees) {
  Inicia(json::array({RotaToken()}));
  // No registration callback is set here, so the default one runs and takes the customer's data
  // from the order.
  TControleIFOODRegras regras(Configuracao());
  TPedidoIFood p;
  p.telefone = "(31) 91234-5678";
  p.cliente = "Carlos";
  p.endereco = "Av. Brasil";
  p.nrendereco = "500";
  p.cep = "30100-000";
  msgs.respostas.push_back(true);
  ASSERT_TRUE(regras.BuscaCliente(p));
  EXPECT_EQ(msgs.mensagens.front().texto, "Telefone não encontrado, gostaria de cadastrar?");
  EXPECT_EQ(p.cliente, "Carlos");
  QSqlQuery c(db);
  // BuscaCliente writes the new key into p.idcliente, and the row is looked up by it. The phone is
  // stored as the order wrote it, signs included; this still works later because the search
  // compares digits.
  ASSERT_TRUE(c.exec(QString("select cli_012, cep_004, cli_008, cep_002, sit_001 from clientes where emp_001 = 1"
                             " and cli_001 = %1").arg(p.idcliente)));
  ASSERT_TRUE(c.next());
  EXPECT_EQ(c.value(0).toString(), "(31) 91234-5678");
  EXPECT_EQ(c.value(1).toString(), "Av. Brasil");
  EXPECT_EQ(c.value(3).toString(), "30100-000");
  EXPECT_EQ(c.value(4).toInt(), 4);
}

TEST_F(IFoodImportacao, TheTokenComesFromItsMemberAndTheSecretsTravelOnlyToTheServer) {
  // token_type stands before access_token in this reply, so code that took the token by its
  // position in the text would pick up the wrong part.
  Inicia(json::array({Rota("POST", "/oauth/token",
                           {teste::Resposta(200, std::string(R"({"token_type":"bearer","access_token":")") + kToken +
                                                     R"("})")})}));
  TControleIFOODRegras regras(Configuracao());
  ASSERT_TRUE(regras.GerarToken());
  EXPECT_EQ(regras.Token(), kToken) << "the member is found wherever it stands";
  const auto q = servidor->Requisicoes().at(0);
  // The body is form-encoded, which is why the @ of the user name travels as %40. The comparison
  // is exact, so the order of the fields is fixed too.
  EXPECT_EQ(q.corpo, std::string("client_id=cliente-1&client_secret=") + kSegredo +
                         "&grant_type=password&username=loja%40x&password=" + kSenha);
  EXPECT_EQ(q.Cabecalho("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(q.Cabecalho("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(IFoodImportacao, AFailedAuthenticationClearsTheTokenAndShowsNoSecret) {
  Inicia(json::array({Rota("POST", "/oauth/token", {teste::Resposta(401, R"({"error":"invalid_client"})")})}));
  // The window's monitor and the rules share this string. After a refusal both must be empty, or
  // the next call would go out with the old token.
  QString tokenMonitor = "antigo";
  TControleIFOODRegras regras(Configuracao(), &tokenMonitor);
  EXPECT_EQ(regras.Token(), "antigo");
  EXPECT_FALSE(regras.GerarToken());
  EXPECT_TRUE(regras.Token().isEmpty());
  EXPECT_TRUE(tokenMonitor.isEmpty());
  // Must be fatal, because the checks below index the first message.
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_TRUE(msgs.mensagens[0].texto.startsWith("Atenção! ocorreu um erro na autenticação do IFood: "));
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Erro);
  // Both secrets were part of the request body, so an error text that quoted the request would put
  // them on the screen.
  EXPECT_FALSE(msgs.mensagens[0].texto.contains(kSegredo));
  EXPECT_FALSE(msgs.mensagens[0].texto.contains(kSenha));
}

TEST_F(IFoodImportacao, AnExpiredTokenIsRenewedAndTheCallRepeated) {
  Inicia(json::array({RotaToken(),
                      Rota("GET", kPoll, {teste::Resposta(401, "expired"), teste::Resposta(200, "[]")})}));
  TControleIFOODRegras regras(Configuracao());
  regras.ConsultarPedidos();
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list. An empty poll answered with 200 gives no message.
  EXPECT_TRUE(msgs.mensagens.empty()) << msgs.Textos().front().toStdString();
  // The exact list shows a single renewal and a single repeat, with the new token requested before
  // the poll is sent again.
  EXPECT_EQ(Chamadas(), (std::vector<std::string>{"POST /oauth/token", "GET " + kPoll, "POST /oauth/token",
                                                  "GET " + kPoll}));
  const auto q = servidor->Requisicoes().back();
  EXPECT_EQ(q.Cabecalho("Authorization"), std::string("bearer ") + kToken);
}

TEST_F(IFoodImportacao, PollErrorsAreLoggedAndTold) {
  // The first poll meets the 404 and the second the 500, which take different paths: the 404 is
  // reported with its body and logged, the 500 is told as a general search error.
  Inicia(json::array({RotaToken(), Rota("GET", kPoll, {teste::Resposta(404, "abc"), teste::Resposta(500, "falhou")})}));
  ASSERT_TRUE(QDir(pasta.path()).mkpath("log/ifood"));
  TControleIFOODRegras regras(Configuracao());
  regras.ConsultarPedidos();
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Atenção ocorreu um erro no polling abc", "Não há pedidos disponíveis!"}));
  QFile log(pasta.filePath("log/ifood/erro_polling_ifod.jos"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // Status and body are written one after the other with nothing between them: 404 and "abc" give
  // "404abc".
  EXPECT_EQ(log.readAll().trimmed(), "404abc");

  msgs.mensagens.clear();
  regras.ConsultarPedidos();
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_TRUE(msgs.mensagens[1].texto.startsWith("Atenção! ocorreu um erro ao pesquisar pedidos do IFood: "));
}

TEST_F(IFoodImportacao, AServerThatNeverAnswersEndsAfterTheTimeOut) {
  json atrasada = teste::Resposta(200, "[]");
  atrasada["delay"] = 20;
  Inicia(json::array({RotaToken(), Rota("GET", kPoll, {atrasada})}));
  // A time-out roomy enough for the token request on a loaded machine, still far
  // below the server's 20 s silence.
  TControleIFOODRegras regras(Configuracao(3000));
  QElapsedTimer relogio;
  relogio.start();
  regras.ConsultarPedidos();
  // The bound leaves room for more than one wait of 3 s, yet stays below the 20 s reply, so
  // passing it means the client gave up by itself.
  EXPECT_LT(relogio.elapsed(), 15000);
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_TRUE(msgs.mensagens[0].texto.startsWith("Atenção! ocorreu um erro ao pesquisar pedidos do IFood: "));
}

TEST_F(IFoodImportacao, OfflineNothingIsSent) {
  Inicia(json::array({RotaToken()}));
  TConfiguracaoIFood c = Configuracao();
  c.Endereco = "https://127.0.0.1:1";  // nothing listens there
  TControleIFOODRegras regras(c);
  regras.ConsultarPedidos();
  // The exact list shows that the probe ends the poll early: a failed token request or search
  // would have added its own error message.
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Verifique a conexão com a internet!"}));
  EXPECT_TRUE(Chamadas().empty());
}

TEST_F(IFoodImportacao, AnUntrustedServerCertificateIsRefused) {
  Inicia(json::array({RotaToken()}));
  TConfiguracaoIFood c = Configuracao();
  // Without the CA file the client cannot verify the certificate of the local server, so the
  // connection fails during the TLS handshake. The token request carries the secrets in its body,
  // and the empty call list shows that it was not sent.
  c.ArquivoCA.clear();
  TControleIFOODRegras regras(c);
  EXPECT_FALSE(regras.GerarToken());
  EXPECT_TRUE(regras.Token().isEmpty());
  EXPECT_TRUE(Chamadas().empty()) << "the request never reached the server";
}

TEST_F(IFoodImportacao, RejectionAcknowledgesTheOrderWithoutASale) {
  json rotas = RotasPedido(Eventos({{"ev-1", "PLACED", "ref-1"}}));
  // Rejection uses its own address, which the shared routes lack; it must be added before the
  // server starts.
  rotas.push_back(Rota("POST", "/v1.0/orders/ref-1/statuses/rejection", {teste::Resposta(202, "")}));
  Inicia(rotas);
  TControleIFOODRegras regras(Configuracao());
  regras.ConsultarPedidos();
  ASSERT_TRUE(regras.RejeitarPedido(0));
  EXPECT_EQ(msgs.Textos().back(), "O pedido foi rejeitado!");
  EXPECT_TRUE(regras.Pedidos().empty());
  EXPECT_EQ(Conta("select count(*) from venda"), 0);
  for (const auto& q : servidor->Requisicoes())
    if (q.caminho == "/v1.0/orders/ref-1/statuses/rejection") {
      EXPECT_EQ(q.corpo, R"({"details":"Não foi possível confirmar o pedido."})");
    }
}

}  // namespace
