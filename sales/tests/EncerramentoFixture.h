#pragma once
// A company with a table sale of 80.00 and a counter sale of 45.00, cash, card,
// credit and debit forms, one open and one closed register, and recording fakes
// of fiscal issuing and of the TEF card component, for the closing commit's tests.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <thread>

#include "ConsultaTeste.h"
#include "FalsosFechamento.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uEncerramentoVenda.h"
#include "uMenu.h"
#include "uServicosVenda.h"

inline constexpr int kDinheiro = 1, kCredito = 2, kFiado = 3, kDebito = 4;

inline TLinhaPagamento Linha(int forma, double valor) {
  TLinhaPagamento l;
  l.id_formapgto = forma;
  l.valor = valor;
  l.dinheiro = forma == kDinheiro;
  l.fiado = forma == kFiado;
  l.id_conta = forma == kFiado ? 5 : 0;
  return l;
}

class EncerramentoVenda : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_encerramento"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    DefineEmissorFiscal(&emissor);
    DefineTefCartao(&tef);
    // No TEF manager window: a test that opened the main menu before leaves its
    // own installed, and a cancellation would open it with no one to answer.
    DefineFabricaGerenciadorTef({});
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'Casa');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (7, 'Pedro', 'pedro', 4);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into setor_estoque (id_setor, id_empresa, descricao, id_situacao) values (2, 1, 'BAR', 4);"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001, id_setor, utiliza_combo) values"
        " (1, 1, 'Chopp', 1, 2, false), (2, 1, 'Combo', 1, null, true), (3, 1, 'Batata', 1, null, false);"
        "insert into materiais_combo (id_material, id_empresa, id_produto_combo, quantidade) values (2, 1, 3, 2);"
        "insert into composicao (id_composicao, id_empresa, descricao, id_unidade, id_setor)"
        " values (1, 1, 'Barril', 1, 2);"
        "insert into materiais_composicao (id_material, id_empresa, id_composicao, quantidade) values (1, 1, 1, 0.5);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, id_conta, b_tef, cnpjcred) values"
        " (1, 1, 'Dinheiro', 1, false, null, false, null), (2, 1, 'Visa', 3, false, null, true, '1234'),"
        " (3, 1, 'Fiado', 5, true, 5, false, null), (4, 1, 'Débito', 4, false, null, false, null);"
        "insert into clientes (cli_001, emp_001, cli_002, saldo_atual) values (1, 1, 'Ana', 0);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 7, 'A', 4), (2, 1, 8, 'B', 1);"
        "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, valor) values (1, 1, 1, 'E', 100);"
        "insert into mesa (mes_001, emp_001, mes_002, mes_003) values (1, 1, 'Mesa 1', 1);"
        // sale 10: a table of 80.00 (2 chopps of 25.00, 1 combo of 30.00, one cancelled line)
        "insert into venda (ven_001, emp_001, ven_024, ven_025, ven_029, sit_001) values (10, 1, 'M', 1, 510, 21);"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
        " (1, 10, 1, 1, 2, 25, 50, 4), (1, 10, 2, 2, 1, 30, 30, 4), (1, 10, 3, 3, 1, 9, 9, 2);"
        // sale 20: a counter sale of 45.00
        "insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001) values (20, 1, 'B', 520, 0);"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
        " (1, 20, 1, 3, 5, 9, 45, 4);");
  }
  void TearDown() override {
    DefineEmissorFiscal(nullptr);
    DefineTefCartao(nullptr);
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_encerramento"));
    SessaoAtual = Projeto{};
  }

  // `c`: the station's connection the window read the sale on (the main one when not given).
  TDadosEncerramento Mesa(std::vector<TLinhaPagamento> linhas, double troco = 0, QSqlDatabase c = {}) {
    TDadosEncerramento d;
    d.id_venda = 10;
    d.tipo_venda = QStringLiteral("M");
    d.nro_venda = 510;
    d.id_caixa = 1;
    d.valor_total_venda = 80;
    d.linhas = std::move(linhas);
    d.valor_troco = troco;
    d.linha_troco = EscolheLinhaTroco(d.linhas, troco, false).linha;
    d.itens_vistos = AssinaturaItensVenda(c.isValid() ? c : db, 1, {d.id_venda});
    return d;
  }
  TDadosEncerramento Balcao(std::vector<TLinhaPagamento> linhas, QSqlDatabase c = {}) {
    TDadosEncerramento d = Mesa(std::move(linhas), 0, c);
    d.id_venda = 20;
    d.tipo_venda = QStringLiteral("B");
    d.nro_venda = 520;
    d.valor_total_venda = 45;
    d.modo_pdv = true;
    d.itens_vistos = AssinaturaItensVenda(c.isValid() ? c : db, 1, {d.id_venda});
    return d;
  }

  // Station B claims the sale of `d` with its document, then its link to the
  // issuer and to the database is gone before it can finish: the claim stays,
  // with its closing rows and cash items, and its backend is gone.
  void EstacaoPerdidaComReserva(const TDadosEncerramento& d) {
    emissor.lanca = true;
    std::thread b([&] {
      {
        QSqlDatabase conexao = tdb.Open(QStringLiteral("estacao_perdida"));
        try {
          TEncerramentoVenda(conexao, 1, 8).Encerra(d);
        } catch (const std::exception&) {
        }
        conexao.close();
      }
      QSqlDatabase::removeDatabase(QStringLiteral("estacao_perdida"));
    });
    b.join();
    emissor.lanca = false;
    ASSERT_EQ(Conta("encerramento_reserva", d.id_venda), 1);
    ASSERT_TRUE(quorvi::test::EsperaFimSessao(
        db, Um(QStringLiteral("select pid from encerramento_reserva where id_venda = %1").arg(d.id_venda))));
  }

  QString Um(const QString& sql) { return quorvi::test::TextoConsulta(db, sql); }
  // Every row a closing of the sale leaves.
  QString Linhas(int venda) {
    return Um(QStringLiteral("select e.ite_001, e.id_formapgto, e.ite_003, e.troco_dinheiro, e.autorizacao"
                             " from encerravendaitem e join encerravenda h using (emp_001, enc_001)"
                             " where h.ven_001 = %1 order by 1").arg(venda));
  }
  QString Caixa(int venda) {
    return Um(QStringLiteral("select id_caixa, item, id_formapgto, valor, item_encerravenda, antecipado"
                             " from caixaitem where id_venda = %1 order by id_caixa, item").arg(venda));
  }
  int Conta(const QString& tabela, int venda, const QString& coluna = QStringLiteral("id_venda")) {
    return Um(QStringLiteral("select count(*) from %1 where %2 = %3").arg(tabela, coluna).arg(venda)).toInt();
  }
  // The closing lines add up to the sale's total to the cent.
  void ConfereTotal(int venda) {
    EXPECT_EQ(Um(QStringLiteral("select sum(e.ite_003) = v.ven_009 and h.enc_003 = v.ven_009"
                                " from encerravendaitem e join encerravenda h using (emp_001, enc_001)"
                                " join venda v on v.ven_001 = h.ven_001 and v.emp_001 = h.emp_001"
                                " where h.ven_001 = %1 group by v.ven_009, h.enc_003").arg(venda)),
              QStringLiteral("true"));
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
  quorvi::test::EmissorGravador emissor;
  quorvi::test::TefGravador tef;
};
