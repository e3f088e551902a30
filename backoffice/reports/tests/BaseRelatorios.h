#pragma once
// The sales of a small restaurant as C++ rows, written into a fresh test
// database, and what each product report must give, computed from those rows
// here (not by the queries under test).
//
// Sale 10 is paid through two registers (three cash items, two in register 1),
// and has a cancelled line and a line of status 1; sale 12 is cancelled; sale 13
// is still open with an advance payment and a cancelled line; sale 14 falls at
// midnight after the period and sale 15 before it; sale 17 was closed without a
// cash item. PASTEL has no cost, BRINDE no price, CHOPP is kept in two sectors,
// and the products come from two suppliers. Company 2 has a product and a
// supplier of the same ids.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uRegrasRelatorioVendas.h"
#include "uSessao.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace amostra {

struct Produto {
  int id;
  const char* codigo;
  const char* nome;
  double preco;
  std::optional<double> custo;
  int categoria;
  int fornecedor;
  double margem;
};
struct Venda {
  int id;
  char tipo;
  int sit;
  const char* quando;
  std::vector<int> caixas;  // the register of each cash item of the sale
};
struct Linha {
  int venda, item, produto;
  double qtde, unit, total, desconto;
  std::optional<double> acrescimo;
  int sit;
};
struct Estoque {
  int produto, setor;
  double qtde;
};

inline const std::vector<Produto> kProdutos = {
    {1, "A1", "CHOPP", 10, 4, 1, 3, 150},  {2, "B2", "PASTEL", 8, std::nullopt, 2, 4, 0},
    {3, "C3", "SUCO", 6, 2, 1, 3, 200},    {4, "D4", "BRINDE", 0, 1, 2, 4, 0},
};
inline const std::vector<Venda> kVendas = {
    {10, 'M', 1, "2024-06-10 12:00:00", {1, 1, 2}}, {11, 'D', 1, "2024-06-10 18:30:00", {2}},
    {12, 'M', 2, "2024-06-11 09:00:00", {}},        {13, 'B', 8, "2024-06-11 10:00:00", {2}},
    {14, 'M', 1, "2024-06-12 00:00:00", {2}},       {15, 'M', 1, "2024-06-09 23:59:59", {2}},
    {16, 'M', 1, "2024-06-10 23:59:59", {1}},       {17, 'P', 1, "2024-06-11 15:00:00", {}},
};
inline const std::vector<Linha> kLinhas = {
    {10, 1, 1, 2, 10, 20, 1, 0.5, 4}, {10, 2, 2, 1, 8, 8, 0, std::nullopt, 4},
    {10, 3, 3, 1, 6, 6, 0, std::nullopt, 2}, {10, 4, 3, 3, 6, 18, 0, std::nullopt, 1},
    {11, 1, 1, 1, 10, 10, 0, 1, 4},   {11, 2, 3, 2, 5.5, 11, 0.25, std::nullopt, 4},
    {12, 1, 1, 1, 10, 10, 0, std::nullopt, 4}, {12, 2, 2, 2, 8, 16, 0, std::nullopt, 2},
    {13, 1, 1, 1, 10, 10, 0, std::nullopt, 4}, {13, 2, 2, 1, 8, 8, 0.5, std::nullopt, 2},
    {14, 1, 1, 5, 10, 50, 0, std::nullopt, 4}, {15, 1, 1, 7, 10, 70, 0, std::nullopt, 4},
    {16, 1, 2, 3, 8, 24, 2, std::nullopt, 4},  {16, 2, 1, 1, 10, 10, 0, std::nullopt, 3},
    {17, 1, 2, 1, 8, 8, 0, std::nullopt, 4},   {17, 2, 4, 1, 0, 0, 0, std::nullopt, 4},
};
inline const std::vector<Estoque> kEstoque = {{1, 1, 10}, {1, 2, 5}, {3, 1, 2.5}};

inline const Produto& ProdutoDe(int id) {
  return *std::find_if(kProdutos.begin(), kProdutos.end(), [&](const Produto& p) { return p.id == id; });
}
inline const Venda& VendaDe(int id) {
  return *std::find_if(kVendas.begin(), kVendas.end(), [&](const Venda& v) { return v.id == id; });
}
inline QDateTime Quando(const Venda& v) { return QDateTime::fromString(QString::fromLatin1(v.quando), "yyyy-MM-dd HH:mm:ss"); }
inline int Registros(const Venda& v) { return static_cast<int>(std::set<int>(v.caixas.begin(), v.caixas.end()).size()); }

inline std::string SQL() {
  std::string s =
      "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia'), (2, 'Outra', 'Outra');"
      "insert into usuarios (usu_001, usu_002, usu_003) values (1, 'ANA', 'ana'), (2, 'BIA', 'bia');"
      "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN'), (1, 2, 'Unidade', 'UN');"
      "insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'BEBIDAS'), (2, 1, 'LANCHES'), (1, 2, 'ALHEIA');"
      "insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, id_usuario_cadastro) values"
      " (3, 1, 'DISTRIBUIDORA', 'DISTRIBUIDORA SA', 1), (4, 1, 'PADARIA', 'PADARIA ME', 1), (3, 2, 'ALHEIO', 'ALHEIO SA', 1);"
      "insert into setor_estoque (id_setor, id_empresa, descricao) values (1, 1, 'GERAL'), (2, 1, 'BAR')"
      " on conflict do nothing;"
      "insert into materiais (mat_001, emp_001, mat_003, uni_001) values (1, 2, 'DE OUTRA EMPRESA', 1);"
      "insert into setor_estoque (id_setor, id_empresa, descricao) values (1, 2, 'GERAL') on conflict do nothing;"
      "insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade) values (1, 1, 2, 99);"
      "insert into caixa (id_caixa, id_empresa, id_usuario, id_situacao, terminal) values (1, 1, 1, 5, 'A'), (2, 1, 2, 4, 'B');";
  const auto num = [](std::optional<double> v) { return v ? QString::number(*v).toStdString() : std::string("null"); };
  for (const Produto& p : kProdutos)
    s += "insert into materiais (mat_001, emp_001, mat_004, mat_003, mat_008, mat_012, cat_001, id_fornecedor, mat_018,"
         " uni_001) values (" + std::to_string(p.id) + ", 1, '" + p.codigo + "', '" + p.nome + "', " + num(p.preco) +
         ", " + num(p.custo) + ", " + std::to_string(p.categoria) + ", " + std::to_string(p.fornecedor) + ", " +
         num(p.margem) + ", 1);";
  for (const Estoque& e : kEstoque)
    s += "insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade) values (" +
         std::to_string(e.produto) + ", " + std::to_string(e.setor) + ", 1, " + num(e.qtde) + ");";
  std::map<int, int> itemCaixa;
  for (const Venda& v : kVendas) {
    s += "insert into venda (ven_001, emp_001, ven_024, sit_001, ven_004) values (" + std::to_string(v.id) + ", 1, '" +
         v.tipo + "', " + std::to_string(v.sit) + ", '" + v.quando + "');";
    for (int c : v.caixas)
      s += "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_venda) values"
           " (1, " + std::to_string(c) + ", " + std::to_string(++itemCaixa[c]) + ", 'E', 'V', 1, " +
           std::to_string(v.id) + ");";
  }
  for (const Linha& l : kLinhas)
    s += "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, desconto, acrescimo,"
         " sit_001) values (1, " + std::to_string(l.venda) + ", " + std::to_string(l.item) + ", " +
         std::to_string(l.produto) + ", " + num(l.qtde) + ", " + num(l.unit) + ", " + num(l.total) + ", " +
         num(l.desconto) + ", " + num(l.acrescimo) + ", " + std::to_string(l.sit) + ");";
  return s;
}

// A report row as text: its values joined by "|", numbers with two decimals.
using Linhas = QStringList;
inline QString N(double v) { return QString::number(v, 'f', 2); }

}  // namespace amostra

class BaseRelatorios : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    tdb.Exec(amostra::SQL());
    db = tdb.Open(QStringLiteral("conexao_relatorios"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_relatorios"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  // The rows of a builder's select, each as the named columns joined by "|"
  // (numbers with two decimals).
  QStringList Linhas(const TRegrasRelatorioVendas& regras, const TMontadorSQL& sql, const QStringList& colunas) {
    QStringList r;
    auto dados = regras.Dados(sql);
    if (!dados) return r;
    for (int l = 0; l < dados->Linhas(); ++l) {
      QStringList v;
      for (const QString& c : colunas) {
        const QVariant x = dados->Valor(l, dados->Coluna(c));
        const int t = x.metaType().id();
        v << (x.isNull() ? QString() : t == QMetaType::Double ? amostra::N(x.toDouble()) : x.toString());
      }
      r << v.join(u'|');
    }
    return r;
  }

  TRegrasRelatorioVendas Regras(QDate inicio = QDate(2024, 6, 10), QDate fim = QDate(2024, 6, 11)) {
    TRegrasRelatorioVendas r(db, 1);
    r.filtros.inicio = inicio;
    r.filtros.fim = fim;
    return r;
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};
