/*
 * Prepares a database, a session and a scripted server so that a test can run the import end to
 * end and then inspect both sides. The free functions build JSON: order details and event lists
 * become answer bodies, which Rota ties to a method and path. A test hands the routes to Inicia,
 * then takes Configuracao to point the client at that server. Afterwards Chamadas and Vezes tell
 * what was requested, and Valor what reached the database. Inicia must come before any of the
 * methods that read the server, since they dereference its pointer unchecked.
 */
#pragma once
// A company with the marketplace integration on (secrets stored protected), its
// registers, and a local HTTPS server playing the marketplace from recorded
// answers.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "servidor_teste.h"
#include "uCaminhos.h"
#include "uIFoodAPI.h"
#include "uMenu.h"
#include "uSegredos.h"

namespace ifood_teste {

using nlohmann::json;

inline const char kToken[] = "0f8fad5b-d9cb-469f-a165-70867728950e";
// Plain texts of the two credentials; SetUp stores them only after ProtegeSegredo, so the company
// row never holds these strings as written here.
inline const char kSegredo[] = "segredo-do-cliente";
inline const char kSenha[] = "senha-da-loja";

// Each inner pair starts with a string, so nlohmann builds an object from the braces; the answers
// stay a list even when there is just one.
inline json Rota(const std::string& metodo, const std::string& caminho, std::vector<json> respostas) {
  return {{"method", metodo}, {"path", caminho}, {"responses", respostas}};
}

inline json RotaToken() {
  return Rota("POST", "/oauth/token",
              {teste::Resposta(200, std::string(R"({"access_token":")") + kToken +
                                        R"(","token_type":"bearer","expires_in":3600})")});
}

// An order: two lines of code 100 (known) and 200 (unknown), the first with the
// known extra 5 and an unknown extra 77, and a line of code 50 without extras.
inline std::string DetalhePedido(const std::string& ref, const std::string& fone = "(11) 98765-4321") {
  // The amounts agree: 8.00 + 43.20 + 3.20 = 54.40 for the lines, plus the 7.50 fee gives 61.90,
  // which is also the payment. The line of code 100 is 2 x 20.00 + 3.20. Change one figure and the
  // others must follow.
  return json{{"id", ref},
              {"shortReference", "812"},
              {"totalPrice", 61.9},
              {"deliveryFee", 7.5},
              {"customer", {{"name", "Maria Souza"}, {"phone", fone}}},
              {"deliveryAddress",
               {{"streetName", "Rua das Flores"}, {"streetNumber", "12"}, {"neighborhood", "Centro"},
                {"postalCode", "01001-000"}}},
              {"payments", {{{"code", "1"}, {"name", "DINHEIRO"}, {"value", 61.9}}}},
              {"items",
               {{{"externalCode", "200"}, {"name", "SUCO NATURAL"}, {"price", 8.0}, {"quantity", 1}, {"totalPrice", 8.0}},
                {{"externalCode", "100"},
                 {"name", "X-TUDO IFOOD"},
                 {"price", 20.0},
                 {"quantity", 2},
                 {"subItemsPrice", 3.2},
                 {"totalPrice", 43.2},
                 {"subItems",
                  {{{"externalCode", "5"}, {"name", "BACON"}, {"price", 1.6}},
                   {{"externalCode", "77"}, {"name", "CHEDDAR EXTRA"}, {"price", 2.0}}}}},
                {{"externalCode", "50"}, {"name", "AGUA"}, {"price", 3.2}, {"quantity", 1}, {"totalPrice", 3.2}}}}}
      .dump();
}

inline std::string Eventos(const std::vector<std::array<std::string, 3>>& eventos) {
  // Starting from an explicit array makes an empty list dump as "[]"; a default json value would
  // dump as "null".
  json lista = json::array();
  for (const auto& [id, code, ref] : eventos)
    lista.push_back({{"id", id}, {"code", code}, {"correlationId", ref}, {"createdAt", "2024-03-05T18:07:09.000Z"}});
  return lista.dump();
}

class IFoodBase : public ::testing::Test {
 protected:
  void SetUp() override {
    quorvi::internal::DefinePastaPrograma(pasta.path());
    // Must precede the ProtegeSegredo calls below, which need the key.
    CriaChaveSegredos();  // the establishment's key, as the setup tool leaves it
    db = tdb.Open(QStringLiteral("conexao_ifood"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 3;
    SessaoAtual.iIDCaixa = 0;
    // Code 60 exists but with status 3 (inactive), unlike 100 and 50 with status 4. Both companies
    // use keys such as for_001 = 1, so a query that forgets emp_001 finds the wrong row.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'LOJA'), (2, 'OUTRA');"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN');"
        "insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'GERAL');"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, mat_008, uni_001, mat_021, sit_001) values"
        " (10, 1, 'X-TUDO', '100', 20, 1, 2, 4), (11, 1, 'AGUA', '50', 3.2, 1, 3, 4),"
        " (12, 1, 'REFRI ANTIGO', '60', 5, 1, 3, 3);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 2, 'UNIDADE', 'UN');"
        // Company 2 has a product of code 200 and an extra of key 77: the import of
        // company 1 must see neither.
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, mat_008, uni_001) values"
        " (40, 2, 'SUCO DA OUTRA', '200', 9, 1);"
        "insert into opcional (id_opcional, id_empresa, descricao, valor) values (5, 1, 'BACON', 1.6),"
        " (77, 2, 'EXTRA DA OUTRA', 1), (9, 1, 'OVO', 1);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo) values (1, 1, 'DINHEIRO', 1),"
        " (1, 2, 'DINHEIRO OUTRA', 1);");
    QSqlQuery q(db);
    q.prepare(
        "update empresas set utiliza_ifood = true, cliente_id_ifood = 'cliente-1', cliente_secret_ifood = ?, "
        "username_ifood = 'loja@x', password_ifood = ? where emp_001 = 1");
    q.addBindValue(ProtegeSegredo(kSegredo));
    q.addBindValue(ProtegeSegredo(kSenha));
    // A fatal failure here makes gtest skip the test body, though TearDown still runs.
    ASSERT_TRUE(q.exec());
  }
  void TearDown() override {
    servidor.reset();
    // Qt wants no live copy of a connection when it is removed, so the program's and the fixture's
    // handles are emptied before removeDatabase.
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_ifood"));
    SessaoAtual = Projeto{};
    quorvi::internal::DefinePastaPrograma({});
  }

  // A second call replaces the server, so a configuration taken earlier must be taken again.
  void Inicia(const json& rotas) { servidor = std::make_unique<teste::Servidor>(rotas, true); }

  TConfiguracaoIFood Configuracao(int tempoLimite = 5000) const {
    TConfiguracaoIFood c;
    c.Endereco = QString::fromStdString(servidor->Base());
    // The server's own certificate serves as the client's CA file.
    c.ArquivoCA = QString::fromStdString(servidor->Certificado());
    c.TempoConexao = tempoLimite;
    c.TempoLimite = tempoLimite;
    return c;
  }

  // Requests seen by the server as "METHOD path", in order.
  std::vector<std::string> Chamadas() const {
    std::vector<std::string> r;
    for (const auto& q : servidor->Requisicoes()) r.push_back(q.metodo + " " + q.caminho);
    return r;
  }

  // How often the server saw "METHOD path".
  long Vezes(const std::string& chamada) const {
    // Chamadas returns a new vector on each call, so one copy is kept for begin and end to belong
    // together.
    const auto c = Chamadas();
    return long(std::count(c.begin(), c.end(), chamada));
  }

  // First column of the first row. A failed query marks the test failed and, like an empty result,
  // gives an invalid QVariant; toInt() turns that into 0, so a missing row can pass for a zero.
  QVariant Valor(const QString& sql) {
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0) : QVariant();
  }

  // Members are destroyed in reverse order, so the folder and the test database outlive the handle
  // and the server.
  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  std::unique_ptr<teste::Servidor> servidor;
  GravadorMensagens msgs;
};

}  // namespace ifood_teste
