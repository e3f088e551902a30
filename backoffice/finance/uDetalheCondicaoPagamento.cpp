/*
 * Builds the edit form of one payment term and keeps its installment rows in a vector beside the
 * form's record. The constructor gives the query its statements and hooks, lays out the fields and
 * opens the record. From then on, generating, scrolling, cancelling and saving replace or reload
 * the vector, and the grid is redrawn from it. A save takes the code for a new term, posts the
 * header and writes the rows through the query's after-write hook, all before one commit.
 */
#include "uDetalheCondicaoPagamento.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uSessao.h"

using Estado = TQueryCadastro::Estado;

TfrmDetalheCondicaoPagamento::TfrmDetalheCondicaoPagamento(QWidget* Sender, int id)
    : TfrmCadastroRegistro(Sender, QStringLiteral("id_condicaopagamento"), QStringLiteral("id_situacao"), id) {
  setWindowTitle(QStringLiteral("Condição de Pagamento"));
  qrCadastro->SQL = QStringLiteral(
      "select id_condicaopagamento, id_empresa, descricao, numero_parcelas, periodicidade, periodicidade_inicio, "
      "possui_entrada, id_situacao from condicaopagamento "
      "where id_condicaopagamento = :id_condicaopagamento and id_empresa = :id_empresa");
  // The code is among the inserted columns because btSalvarClick fills it before Post; nothing is
  // read back from the insert.
  qrCadastro->SQLInsert = QStringLiteral(
      "insert into condicaopagamento (id_condicaopagamento, id_empresa, descricao, numero_parcelas, periodicidade, "
      "periodicidade_inicio, possui_entrada, id_situacao) values (:id_condicaopagamento, :id_empresa, :descricao, "
      ":numero_parcelas, :periodicidade, :periodicidade_inicio, :possui_entrada, :id_situacao)");
  // Neither the code nor the company is set here, only tested in the where clause, so a stored
  // term keeps its key for life.
  qrCadastro->SQLUpdate = QStringLiteral(
      "update condicaopagamento set descricao = :descricao, numero_parcelas = :numero_parcelas, "
      "periodicidade = :periodicidade, periodicidade_inicio = :periodicidade_inicio, "
      "possui_entrada = :possui_entrada, id_situacao = :id_situacao "
      "where id_condicaopagamento = :OLD_id_condicaopagamento and id_empresa = :OLD_id_empresa");
  qrCadastro->SQLDelete = QStringLiteral(
      "delete from condicaopagamento where id_condicaopagamento = :OLD_id_condicaopagamento "
      "and id_empresa = :OLD_id_empresa");
  // NOWAIT makes the database answer with an error at once when another transaction holds the row,
  // instead of leaving the window hanging until it is released.
  qrCadastro->SQLLock = QStringLiteral(
      "select * from condicaopagamento where id_condicaopagamento = :OLD_id_condicaopagamento "
      "and id_empresa = :OLD_id_empresa FOR UPDATE NOWAIT");
  // Only the first entry spells out std::pair: it fixes the element type, and the braced entries
  // after it convert to that type. The labels carry accents and so go through fromUtf8, while the
  // column names are plain ASCII.
  for (auto [c, l] : {std::pair{"id_condicaopagamento", "Código"}, {"id_empresa", "Empresa"},
                      {"descricao", "Descrição"}, {"numero_parcelas", "Número de parcelas"},
                      {"periodicidade", "Periodicidade em dias para venc."},
                      {"periodicidade_inicio", "Periodicidade inicial"},
                      {"possui_entrada", "Parcelamento com entrada?"}, {"id_situacao", "Status"}})
    qrCadastro->DefineCampo(QString::fromLatin1(c), QString::fromUtf8(l), true);
  // The header's rows are written right after the header, in its transaction.
  qrCadastro->AposGravar = [this] {
    // The vector is read when the hook runs, not when it is set, so what gets written is the list
    // in memory at Post, whether it was loaded or just generated.
    GravaParcelasCondicao(TField(Valor(QStringLiteral("id_condicaopagamento"))).AsInteger(), SessaoAtual.iEmp,
                          parcelas);
  };

  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("id_condicaopagamento"));
  Linha(QStringLiteral("Código"), edCodigo);
  edDescricao = CampoTexto(QStringLiteral("edDescricao"), QStringLiteral("descricao"), 100);
  Linha(QStringLiteral("Descrição"), edDescricao);
  edNumeroParcelas = CampoNumero(QStringLiteral("edNumeroParcelas"), QStringLiteral("numero_parcelas"), 0, false);
  Linha(QStringLiteral("Número de parcelas"), edNumeroParcelas);
  edPeriodicidade = CampoNumero(QStringLiteral("edPeriodicidade"), QStringLiteral("periodicidade"), 0, false);
  Linha(QStringLiteral("Periodicidade em dias para venc."), edPeriodicidade);
  cxPossuiEntrada = CampoLogico(QStringLiteral("cxPossuiEntrada"), QStringLiteral("Parcelamento com entrada?"),
                                QStringLiteral("possui_entrada"));
  formulario->addRow(cxPossuiEntrada);
  btGerarParcelas = new QPushButton(QStringLiteral("Gerar parcelas"), pnPrincipal);
  btGerarParcelas->setObjectName(QStringLiteral("btGerarParcelas"));
  formulario->addRow(btGerarParcelas);
  grParcelas = new QTableWidget(0, 1, pnPrincipal);
  grParcelas->setObjectName(QStringLiteral("grParcelas"));
  grParcelas->setHorizontalHeaderLabels({QStringLiteral("Dias de prazo")});
  grParcelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grParcelas->horizontalHeader()->setStretchLastSection(true);
  formulario->addRow(grParcelas);
  connect(btGerarParcelas, &QPushButton::clicked, this, Evento([this] { btGerarParcelasClick(); }));
  // HabilitaGerar touches the button and the grid, so this connection is made after both exist and
  // before the record is opened.
  connect(qrCadastro, &TQueryCadastro::StateChange, this, [this] { HabilitaGerar(); });
  AbreRegistro();
  // Called once by hand so that the button is right even if opening the record signalled no state
  // change.
  HabilitaGerar();
}

// A new term starts as one installment with 30 days of periodicity and no down payment. The list
// is emptied too, or the rows of a term shown before would be saved under the new one.
void TfrmDetalheCondicaoPagamento::qrCadastroNewRecord() {
  // The code is taken when the term is saved (btSalvarClick).
  DefineValor(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  DefineValor(QStringLiteral("id_situacao"), 4);
  DefineValor(QStringLiteral("numero_parcelas"), 1);
  DefineValor(QStringLiteral("periodicidade"), 30);
  DefineValor(QStringLiteral("periodicidade_inicio"), 0);
  DefineValor(QStringLiteral("possui_entrada"), false);
  parcelas.clear();
  MostraParcelas();
}

// Replaces the rows in memory with the stored ones, dropping any generated but not saved. While
// the code is null, as on a new term before its save, the list is just emptied and nothing is
// loaded.
void TfrmDetalheCondicaoPagamento::qrCadastroAfterScroll() {
  const QVariant id = Valor(QStringLiteral("id_condicaopagamento"));
  parcelas = id.isNull() ? std::vector<TParcelaCondicao>{}
                         : CarregaParcelasCondicao(TField(id).AsInteger(), SessaoAtual.iEmp);
  MostraParcelas();
}

void TfrmDetalheCondicaoPagamento::HabilitaGerar() {
  btGerarParcelas->setEnabled(Editando());
  // A deleted term shows no rows.
  if (!qrCadastro->Active() && !parcelas.empty()) {
    parcelas.clear();
    MostraParcelas();
  }
}

// Can be called again and again: a smaller row count drops the surplus rows, and the table deletes
// the old item when setItem puts a new one in its cell.
void TfrmDetalheCondicaoPagamento::MostraParcelas() {
  grParcelas->setRowCount(int(parcelas.size()));
  for (int i = 0; i < int(parcelas.size()); ++i)
    grParcelas->setItem(i, 0, new QTableWidgetItem(QString::number(parcelas[size_t(i)].dias_prazo)));
}

// Any value other than NumeroParcelas leads to the periodicity field.
void TfrmDetalheCondicaoPagamento::Foca(CampoCondicao campo) {
  (campo == CampoCondicao::NumeroParcelas ? edNumeroParcelas : edPeriodicidade)->setFocus();
}

void TfrmDetalheCondicaoPagamento::btGerarParcelasClick() {
  if (!Editando()) return;
  // The inputs are read from the record, not from the edits, so a number counts only once its
  // field has stored it. A refusal carries both the message and the field to correct.
  const std::optional<TRecusaCondicao> r =
      GeraParcelasCondicao(Valor(QStringLiteral("numero_parcelas")), Valor(QStringLiteral("periodicidade")),
                           TField(Valor(QStringLiteral("possui_entrada"))).AsBoolean(), parcelas);
  if (r) {
    MostraInformacao(r->mensagem);
    Foca(r->campo);
    // Abort ends the handler here, so after a refusal the grid is not redrawn.
    Abort();
  }
  MostraParcelas();
}

// Hands the installment count of the record and the rows in memory to VerificaParcelasCondicao, so
// a count changed after the rows were made is checked against the old rows. A refusal aborts.
void TfrmDetalheCondicaoPagamento::ValidaRegistroFinal() {
  if (const std::optional<TRecusaCondicao> r =
          VerificaParcelasCondicao(Valor(QStringLiteral("numero_parcelas")), parcelas)) {
    MostraInformacao(r->mensagem);
    Foca(r->campo);
    Abort();
  }
}

void TfrmDetalheCondicaoPagamento::btSalvarClick() {
  // The edit being typed in gives up the focus, so its value is stored.
  btSalvar->setFocus();
  if (!Editando()) return;
  // Kept outside the try block because the catch needs it, and read before Post because the
  // query's state may have changed by then.
  const bool novo = qrCadastro->State() == Estado::Inserindo;
  try {
    TransacaoBanco t;
    if (novo)
      DefineValor(QStringLiteral("id_condicaopagamento"), ProximoCodigoCondicao(SessaoAtual.iEmp));
    qrCadastro->Post();
    t.Commit();
  } catch (const ERegistroAlterado& e) {
    // The transaction object is destroyed before this handler runs, so the reload happens outside
    // it. The conflict is settled here and not passed on to the caller.
    Recarrega(e);
    return;
  } catch (...) {
    // Rolled back: the code taken went back to the allocator, so the screen
    // shows none either.
    if (novo && Editando()) DefineValor(QStringLiteral("id_condicaopagamento"), QVariant());
    // Thrown again so that the caller still learns of the failure.
    throw;
  }
  // The key parameter may still hold the id the window was opened with, which for a new term is
  // not the code just taken. It is set first so that Refresh selects the saved record.
  qrCadastro->SetParam(campo_chave, Valor(campo_chave));
  qrCadastro->Refresh();
  qrCadastroAfterScroll();
}

// The base class cancels the header only. The rows live outside the query, so they are read again
// to drop those generated since the last save.
void TfrmDetalheCondicaoPagamento::btCancelarClick() {
  TfrmCadastroRegistro::btCancelarClick();
  qrCadastroAfterScroll();
}
