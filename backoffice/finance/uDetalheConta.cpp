/*
 * Sets up two edit windows on the same record form: one for accounts used in payables, receivables
 * or both, and one for bank accounts. Each constructor hands the query its statements, declares
 * the fields to check, builds the edits and opens the record last. Both inserts leave the key out
 * and get it back from the database. The bank account window also protects its balance, through a
 * condition in the update statement and a range check with rounding before the write.
 */
#include "uDetalheConta.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uDinheiro.h"
#include "uSessao.h"

TfrmDetalheConta::TfrmDetalheConta(QWidget* Sender, int id)
    : TfrmCadastroRegistro(Sender, QStringLiteral("id_conta"), QStringLiteral("id_situacao"), id) {
  setWindowTitle(QStringLiteral("Cadastro de Contas"));
  // The company is part of the condition here and in the update, delete and lock below, so an id
  // that belongs to another company finds no row.
  qrCadastro->SQL = QStringLiteral(
      "select id_conta, id_empresa, descricao, b_pagar, b_receber, id_situacao from conta "
      "where id_conta = :id_conta and id_empresa = :id_empresa");
  // The returning clause brings the new key back with the insert itself, so no second query has to
  // look for it.
  qrCadastro->SQLInsert = QStringLiteral(
      "insert into conta (descricao, b_pagar, b_receber, id_empresa, id_situacao) "
      "values (:descricao, :b_pagar, :b_receber, :id_empresa, :id_situacao) returning id_conta");
  qrCadastro->SQLUpdate = QStringLiteral(
      "update conta set descricao = :descricao, b_pagar = :b_pagar, b_receber = :b_receber, "
      "id_situacao = :id_situacao where id_conta = :OLD_id_conta and id_empresa = :OLD_id_empresa");
  qrCadastro->SQLDelete =
      QStringLiteral("delete from conta where id_conta = :OLD_id_conta and id_empresa = :OLD_id_empresa");
  qrCadastro->SQLLock = QStringLiteral(
      "select * from conta where id_conta = :OLD_id_conta and id_empresa = :OLD_id_empresa FOR UPDATE NOWAIT");
  // The key is not checked: a new record has none until the database gives it.
  for (auto [c, l] : {std::pair{"id_empresa", "Empresa"}, {"descricao", "Descrição"},
                      {"b_pagar", "Utiliza em contas a Pagar"}, {"b_receber", "Utiliza em contas a Receber"},
                      {"id_situacao", "Status"}})
    qrCadastro->DefineCampo(QString::fromLatin1(c), QString::fromUtf8(l), true);
  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("id_conta"));
  Linha(QStringLiteral("Código"), edCodigo);
  edDescricao = CampoTexto(QStringLiteral("edDescricao"), QStringLiteral("descricao"), 100);
  Linha(QStringLiteral("Descrição"), edDescricao);
  cxPagar = CampoLogico(QStringLiteral("cxPagar"), QStringLiteral("Utiliza em contas a Pagar"),
                        QStringLiteral("b_pagar"));
  formulario->addRow(cxPagar);
  cxReceber = CampoLogico(QStringLiteral("cxReceber"), QStringLiteral("Utiliza em contas a Receber"),
                          QStringLiteral("b_receber"));
  formulario->addRow(cxReceber);
  // Opened last, since the statements, the checks and the edits must be in place by then.
  AbreRegistro();
}

// A new account starts enabled for both payables and receivables, so the user only unticks the
// side that does not apply.
void TfrmDetalheConta::qrCadastroNewRecord() {
  DefineValor(QStringLiteral("b_pagar"), true);
  DefineValor(QStringLiteral("b_receber"), true);
  DefineValor(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  DefineValor(QStringLiteral("id_situacao"), 4);
}

// The update compares the balance at two decimals with the one first read. Say the window read
// 100.00 and a movement has since made it 150.00. Saving with 100.00 still in the field finds both
// casts equal, so the column keeps 150.00. Typing 120.00 makes them differ, and 120.00 is written
// as it stands, without adding the movement.
TfrmDetalheContaCorrente::TfrmDetalheContaCorrente(QWidget* Sender, int id)
    : TfrmCadastroRegistro(Sender, QStringLiteral("id_contacorrente"), QStringLiteral("id_situacao"), id) {
  setWindowTitle(QStringLiteral("Cadastro de Conta Corrente"));
  qrCadastro->SQL = QStringLiteral(
      "select id_contacorrente, id_empresa, agencia, conta, banco, saldo, observacao, titular, id_situacao "
      "from contacorrente where id_contacorrente = :id_contacorrente and id_empresa = :id_empresa");
  qrCadastro->SQLInsert = QStringLiteral(
      "insert into contacorrente (id_empresa, agencia, conta, banco, saldo, id_situacao, observacao, titular) "
      "values (:id_empresa, :agencia, :conta, :banco, :saldo, :id_situacao, :observacao, :titular) "
      "returning id_contacorrente");
  // The balance is kept by the bank movements, which other stations post while
  // this window is open: only a balance the user changed here is written, so a
  // save that did not touch it never puts back the one read when the window
  // opened.
  qrCadastro->SQLUpdate = QStringLiteral(
      "update contacorrente set agencia = :agencia, conta = :conta, banco = :banco, "
      "saldo = case when cast(:saldo as numeric(15,2)) = cast(:OLD_saldo as numeric(15,2)) then saldo "
      "else cast(:saldo as numeric(15,2)) end, "
      "observacao = :observacao, titular = :titular, id_situacao = :id_situacao "
      "where id_contacorrente = :OLD_id_contacorrente and id_empresa = :OLD_id_empresa");
  qrCadastro->SQLDelete = QStringLiteral(
      "delete from contacorrente where id_contacorrente = :OLD_id_contacorrente and id_empresa = :OLD_id_empresa");
  // The lock fails at once when another station holds the row, and it finds the row by the same
  // OLD_ key as the update and the delete.
  qrCadastro->SQLLock = QStringLiteral(
      "select * from contacorrente where id_contacorrente = :OLD_id_contacorrente and "
      "id_empresa = :OLD_id_empresa FOR UPDATE NOWAIT");
  // The note and the holder are the two editable fields not declared here. The key is left out as
  // well, since a new record has none before its insert.
  for (auto [c, l] : {std::pair{"id_empresa", "Empresa"}, {"agencia", "Agência"}, {"conta", "Conta"},
                      {"banco", "Banco"}, {"saldo", "Saldo"}, {"id_situacao", "Status"}})
    qrCadastro->DefineCampo(QString::fromLatin1(c), QString::fromUtf8(l), true);
  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("id_contacorrente"));
  // The number comes from the database, so it can be seen but not typed.
  edCodigo->setEnabled(false);
  Linha(QStringLiteral("Código"), edCodigo);
  edAgencia = CampoTexto(QStringLiteral("edAgencia"), QStringLiteral("agencia"), 20);
  Linha(QStringLiteral("Agência"), edAgencia);
  edConta = CampoTexto(QStringLiteral("edConta"), QStringLiteral("conta"), 30);
  Linha(QStringLiteral("Conta"), edConta);
  edBanco = CampoTexto(QStringLiteral("edBanco"), QStringLiteral("banco"), 100);
  Linha(QStringLiteral("Banco"), edBanco);
  edSaldo = CampoNumero(QStringLiteral("edSaldo"), QStringLiteral("saldo"), 2, true);
  Linha(QStringLiteral("Saldo"), edSaldo);
  edObservacao = CampoTexto(QStringLiteral("edObservacao"), QStringLiteral("observacao"), 100);
  Linha(QStringLiteral("Observação"), edObservacao);
  edTitular = CampoTexto(QStringLiteral("edTitular"), QStringLiteral("titular"), 50);
  Linha(QStringLiteral("Titular da Conta"), edTitular);
  AbreRegistro();
}

// The balance starts as zero and not null, so a new account has a number to check and round even
// if the user never touches the field.
void TfrmDetalheContaCorrente::qrCadastroNewRecord() {
  DefineValor(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  DefineValor(QStringLiteral("saldo"), 0.0);
  DefineValor(QStringLiteral("id_situacao"), 4);
}

// Tests the range first and rounds afterwards, so a refused balance stays in the record as the
// user entered it.
void TfrmDetalheContaCorrente::ValidaRegistroFinal() {
  // The money edit holds at most 99999999,99; what is written is the cent.
  const QVariant v = Valor(QStringLiteral("saldo"));
  // Comparing whole cents keeps binary fractions out of the limit test. 99,999,999.99 becomes
  // 9,999,999,999 and passes, while 100,000,000.00 becomes 10,000,000,000 and is refused. These
  // numbers do not fit in 32 bits, hence long long.
  const long long centavos = EmCentavosPar(v.toDouble());
  if (centavos > 9999999999LL || centavos < -9999999999LL) {
    MostraAviso(QStringLiteral("O saldo deve estar entre -99.999.999,99 e 99.999.999,99!"));
    edSaldo->setFocus();
    // Abort leaves the method, so the rounding below is reached only by a balance within the
    // limits.
    Abort();
  }
  // Puts the rounded amount back into the record, so the digits beyond the cent are gone before
  // the update statement compares and writes it.
  DefineValor(QStringLiteral("saldo"), ArredondaDinheiroPar(v.toDouble()));
}
