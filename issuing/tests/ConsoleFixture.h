#pragma once
// What the fiscal sales console's tests share: a company with sales of every
// fiscal kind (SAT, NFC-e on line and in contingency around its 24 hours, an
// NFC-e never finished, ECF, MF-e) in an open and a closed register, and the
// printer and NFC-e operations as recording fakes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <deque>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uCancelamentoECF.h"
#include "uConexaoPrincipal.h"
#include "uConsVendaSATRegras.h"
#include "uSessao.h"

namespace consoleteste {

inline const QString kChaveConsole = QStringLiteral("35260312345678000195650010000000031000000031");
inline const QDateTime kAgoraConsole(QDate(2026, 3, 11), QTime(12, 0));

// The printer as the console sees it: what it was asked, and its answer.
struct ECFGravador final : TCancelamentoECF {
  ECFGravador() : anterior(DefineCancelamentoECF(this)) {}
  ~ECFGravador() override { DefineCancelamentoECF(anterior); }
  bool Cancelar(int id_venda, int id_empresa, QString& mensagem) override {
    chamadas.emplace_back(id_venda, id_empresa);
    mensagem = resposta;
    return aceita;
  }
  TCancelamentoECF* anterior;
  std::vector<std::pair<int, int>> chamadas;
  bool aceita = true;
  QString resposta;
};

// The NFC-e operations as the console sees them: each call in order, each
// answer from a script (ok when none is left).
struct NFCeGravador final : TOperacoesNFCe {
  NFCeGravador() : anterior(DefineOperacoesNFCe(this)) {}
  ~NFCeGravador() override { DefineOperacoesNFCe(anterior); }
  TRetorno Proxima() {
    if (respostas.empty()) return {true, 100, QString()};
    TRetorno r = respostas.front();
    respostas.pop_front();
    return r;
  }
  TRetorno TransmitirContingencia(int id_venda, int) override {
    chamadas << QStringLiteral("transmitir %1").arg(id_venda);
    TRetorno r = Proxima();
    if (r.ok && aoTransmitir) aoTransmitir(id_venda);
    return r;
  }
  TRetorno Cancelar(int id_venda, int, const QString& j) override {
    chamadas << QStringLiteral("cancelar %1 %2").arg(id_venda).arg(j);
    return Proxima();
  }
  TRetorno Imprimir(int id_venda, int, bool pdf, const QString& caminho) override {
    chamadas << QStringLiteral("imprimir %1 %2").arg(id_venda).arg(pdf);
    TRetorno r = Proxima();
    if (r.ok && pdf) {
      QFile f(caminho);
      if (f.open(QIODevice::WriteOnly)) f.write("%PDF-1.4");
    }
    return r;
  }
  TOperacoesNFCe* anterior;
  // What the authority's acceptance changes in the database (a sent note).
  std::function<void(int id_venda)> aoTransmitir;
  QStringList chamadas;
  std::deque<TRetorno> respostas;
};

class ConsVendaSAT : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    quorvi::internal::DefinePastaPrograma(dir.path());
    db = tdb.Open(QStringLiteral("conexao_console"));
    DefineConexaoPrincipal(db);
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    const std::string k = kChaveConsole.toStdString();
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Casa'), (2, 'Outra', 'Outra');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (1, 'Ana', 'ana', 4);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values"
        " (1, 1, 1, 'A', 4), (3, 1, 1, 'B', 5), (2, 2, 1, 'A', 4);"
        "insert into clientes (cli_001, emp_001, cli_002) values (9, 1, 'JOANA D''ARC'), (8, 1, 'PEDRO');"
        "insert into venda (ven_001, emp_001, ven_024, sit_001, ven_009, ven_037, ven_038, ven_034, cli_001,"
        " tipofiscal, numero_cupom, nfce_contingencia, nfce_contingencia_enviada) values"
        " (1, 1, 'B', 1, 10, '2026-03-10 10:00', '" + k + "', null, 9, 'SAT', 501, false, false),"
        " (2, 1, 'M', 2, 20, '2026-03-10 11:00', '" + k + "', 'CFe-canc', 8, 'SAT', 502, false, false),"
        " (3, 1, 'P', 1, 30, '2026-03-10 09:00', '" + k + "', null, null, 'NFCE', 3, false, false),"
        " (4, 1, 'D', 1, 40, '2026-03-10 09:30', '12345678', null, null, 'NFCE', 4, false, false),"
        " (5, 1, 'C', 1, 50, '2026-03-10 12:00:01', '" + k + "', null, null, 'NFCE', 5, true, false),"
        " (6, 1, 'B', 1, 60, '2026-03-10 12:00:00', '" + k + "', null, null, 'NFCE', 6, true, false),"
        " (7, 1, 'B', 1, 70, '2026-03-10 11:59:59', '" + k + "', null, null, 'NFCE', 7, true, false),"
        " (8, 1, 'B', 1, 80, '2026-03-10 13:00', '" + k + "', '', null, 'NFCE', 8, true, true),"
        " (9, 1, 'B', 1, 90, '2026-03-10 14:00', '900', null, null, 'ECF', 900, false, false),"
        " (10, 1, 'D', 1, 100, '2026-03-10 14:30', '" + k + "', null, null, 'MFE', 10, false, false),"
        " (11, 2, 'B', 1, 110, '2026-03-10 10:00', '" + k + "', null, null, 'SAT', 11, false, false),"
        " (12, 1, 'B', 1, 1.25, '2026-03-10 10:00', '" + k + "', null, null, 'SAT', 12, false, false),"
        " (13, 1, 'B', 1, 130, '2026-03-10 10:00', null, null, null, 'SAT', 13, false, false),"
        " (14, 1, 'B', 1, 140, '2026-03-12 00:00', '" + k + "', null, null, 'SAT', 14, false, false),"
        " (15, 1, 'B', 1, 150, '2026-03-11 23:59:59', '" + k + "', null, null, 'SAT', 15, false, false),"
        " (16, 1, 'X', 1, 160, '2026-03-10 15:00', '" + k + "', null, null, 'SAT', 16, false, false);"
        // Sale 12 has no cash item; sale 9 belongs to the closed register, sale 1
        // to both.
        "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, valor, id_venda) values"
        " (1, 1, 1, 'E', 10, 1), (1, 3, 9, 'E', 1, 1), (1, 1, 2, 'E', 20, 2), (1, 1, 3, 'E', 30, 3),"
        " (1, 1, 4, 'E', 40, 4), (1, 1, 5, 'E', 50, 5), (1, 1, 6, 'E', 60, 6), (1, 1, 7, 'E', 70, 7),"
        " (1, 1, 8, 'E', 80, 8), (1, 3, 1, 'E', 90, 9), (1, 1, 10, 'E', 100, 10), (2, 2, 1, 'E', 110, 11),"
        " (1, 1, 13, 'E', 130, 13), (1, 1, 14, 'E', 140, 14), (1, 1, 15, 'E', 150, 15),"
        " (1, 1, 16, 'E', 160, 16);");
  }
  void TearDown() override { quorvi::internal::DefinePastaPrograma(QString()); }

  std::vector<int> Ids(TFiltroVendasFiscais f) const {
    f.de = QDate(2026, 3, 10);
    f.ate = QDate(2026, 3, 11);
    std::vector<int> ids;
    for (const TVendaFiscal& v : PesquisaVendasFiscais(db, f, 1, kAgoraConsole)) ids.push_back(v.id_venda);
    return ids;
  }
  TVendaFiscal Venda(int id) const {
    const auto v = LeVendaFiscal(db, id, 1, kAgoraConsole);
    EXPECT_TRUE(v) << id;
    return v.value_or(TVendaFiscal{});
  }
  QString Um(const std::string& sql) const {
    TQuery q(db);
    AbreSQL(q, QString::fromStdString(sql));
    return q.Eof() ? QString() : q.Fields(0).AsString();
  }

  QTemporaryDir dir;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

}  // namespace consoleteste
