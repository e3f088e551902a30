/*
 * Edit windows of eight simple registers, from neighbourhoods to tares, built on
 * TfrmCadastroRegistro. Each constructor sets the SQL for one table, binds controls to its columns
 * and calls AbreRegistro last, because opening needs the SQL and shows the row in those controls.
 * A new row gets its key, and where the table has them its company and status, in
 * qrCadastroNewRecord; ValidaRegistro, where overridden, stops an incomplete row before the save.
 * Status 4 is active and 3 inactive. Update, delete and lock find the row by the OLD_ key
 * parameters.
 */
#include "uCadastrosSimples.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uMenu.h"

namespace {

// Ends without a punctuation mark so that a caller can add its own: the NCM window appends "." and
// the tare window "!".
const QString kExclusao =
    QStringLiteral("Confirma a exclusão do registro? Esta ação não pode ser desfeita");
const QString kExclusaoRecusada = QStringLiteral(
    "Erro ao excluir o registro. A exclusão não é possível caso o item já tenha sido usado no "
    "sistema!");
// Asked instead of showing kExclusaoRecusada by the two registers here that offer to inactivate a
// row, the neighbourhoods and the tares.
const QString kPerguntaInativar = QStringLiteral(
    "Erro ao excluir o registro. A exclusão não é possível caso o item já tenha sido usado no "
    "sistema. Gostaria de inativar o item?");

// Null and blank text count as empty; a number does not. "   " is empty, while 0.0 passes as
// filled.
bool CampoVazio(const QVariant& v) {
  return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// The delete of the registers without a status: a refusal is only reported.
void ExcluiSemStatus(TQueryCadastro& q, const QString& pergunta) {
  // The default button is No, so a hasty Enter does not delete. Answering No returns with the data
  // set open and unchanged.
  if (!PerguntaSimNao(pergunta, kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao)) return;
  try {
    q.Delete();
  } catch (const EDatabaseError& e) {
    // Only a row still referred to is offered as an inactivation; any other
    // failure is shown as the error it is, by the event's handler.
    if (!e.ChaveEstrangeira()) throw;
    Mensagens().Mostra(kTituloAtencao, kExclusaoRecusada, IconeMensagem::Erro);
    return;
  }
  // Reached after a successful delete; a refused one returns above and leaves the record open.
  q.Close();
}

}  // namespace

// ---- neighbourhoods

TfrmDetalheBairro::TfrmDetalheBairro(QWidget* owner, int id)
    : TfrmCadastroRegistro(owner, QStringLiteral("bai_001"), QStringLiteral("sit_001"), id) {
  setWindowTitle(QStringLiteral("Cadastro de Bairros"));
  // The company is part of the key: reading, updating, deleting and locking match bai_001 together
  // with emp_001, so equal codes in two companies stay apart.
  qrCadastro->SQL = QStringLiteral(
      "select bai_001, emp_001, bai_002, bai_003, sit_001, usu_001_1, usu_001_2, usu_001_3, "
      "dat_001_1, dat_001_2, dat_001_3 from bairro where bai_001 = :bai_001 and emp_001 = :id_empresa");
  // The status is the literal 4 and the time comes from the server, so a new neighbourhood is
  // stored active whatever the row holds. The returning clause hands back the key, status and date
  // as stored.
  qrCadastro->SQLInsert = QStringLiteral(
      "insert into bairro (bai_001, emp_001, bai_002, bai_003, sit_001, usu_001_1, dat_001_1) "
      "values (:bai_001, :emp_001, :bai_002, :bai_003, 4, :usu_001_1, localtimestamp) "
      "returning bai_001, sit_001, dat_001_1");
  // User and date columns are read but not written here; a column missing from this list is not
  // saved by an edit.
  qrCadastro->SQLUpdate = QStringLiteral(
      "update bairro set bai_002 = :bai_002, bai_003 = :bai_003, sit_001 = :sit_001 "
      "where bai_001 = :OLD_bai_001 and emp_001 = :OLD_emp_001");
  qrCadastro->SQLDelete =
      QStringLiteral("delete from bairro where bai_001 = :OLD_bai_001 and emp_001 = :OLD_emp_001");
  // NOWAIT makes the database raise an error at once when another transaction holds the row,
  // instead of leaving the window waiting.
  qrCadastro->SQLLock = QStringLiteral(
      "select * from bairro where bai_001 = :OLD_bai_001 and emp_001 = :OLD_emp_001 FOR UPDATE NOWAIT");
  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("bai_001"));
  Linha(QStringLiteral("Código"), edCodigo);
  edBairro = CampoTexto(QStringLiteral("edBairro"), QStringLiteral("bai_002"), 60);
  Linha(QStringLiteral("Bairro"), edBairro);
  edTaxa = CampoNumero(QStringLiteral("edTaxa"), QStringLiteral("bai_003"), 2, false);
  Linha(QStringLiteral("Taxa"), edTaxa);
  AbreRegistro();
}

void TfrmDetalheBairro::qrCadastroNewRecord() {
  // The code is requested for the current company, hence the company and its column. DefineValor
  // ignores writes outside inserting or editing, so these defaults need the insert to have begun.
  DefineValor(QStringLiteral("bai_001"), ProximoCodigo(QStringLiteral("bairro"), QStringLiteral("bai_001"),
                                                      SessaoAtual.iEmp, QStringLiteral("emp_001")));
  DefineValor(QStringLiteral("emp_001"), SessaoAtual.iEmp);
  DefineValor(QStringLiteral("sit_001"), 4);
  DefineValor(QStringLiteral("usu_001_1"), SessaoAtual.iUsuario);
}

void TfrmDetalheBairro::btNovoClick() {
  TfrmCadastroRegistro::btNovoClick();
  edBairro->setFocus();
}

// Abort leaves the method and stops the save, so message and focus come before it. The first
// missing field wins: with both empty, the user sees the description message.
void TfrmDetalheBairro::ValidaRegistro() {
  if (CampoVazio(Valor(QStringLiteral("bai_002")))) {
    MostraInformacao(QStringLiteral("Descrição não informada!"));
    edBairro->setFocus();
    Abort();
  }
  // A fee of 0 is a free delivery; only a fee left empty is refused.
  if (CampoVazio(Valor(QStringLiteral("bai_003")))) {
    MostraInformacao(QStringLiteral("Taxa não informada!"));
    edTaxa->setFocus();
    Abort();
  }
}

void TfrmDetalheBairro::btExcluirClick() {
  // A disabled button also blocks a call that did not come from a click.
  if (!btExcluir->isEnabled()) Abort();
  // Read before the delete, so the inactivation below has the key whatever state a refused delete
  // leaves the data set in.
  const QVariant id = Valor(QStringLiteral("bai_001"));
  if (PerguntaSimNao(kExclusao, kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao)) {
    try {
      qrCadastro->Delete();
    } catch (const EDatabaseError& e) {
      // Only a row still referred to is offered as an inactivation; any other
      // failure is shown as the error it is, by the event's handler.
      if (!e.ChaveEstrangeira()) throw;
      // The update runs directly on the table, so ValidaRegistro and the edit state play no part
      // in the inactivation.
      if (PerguntaSimNao(kPerguntaInativar, kTituloAtencao, IconeMensagem::Erro))
        ExecutaSQLParametros(QStringLiteral("update bairro set sit_001=3 where bai_001=:id and emp_001=:emp"),
                             QVariantList{id, SessaoAtual.iEmp});
    }
  }
  qrCadastro->Close();
}

// ---- cities

int EstadoPadraoCidade(int id_empresa) {
  int estado = 0;
  // Follows the company to its city and from there to the state. The inner join gives no row when
  // the company has no city or the city is missing, and then the fixed value below is returned.
  if (BuscaInteiro(estado,
                   QStringLiteral("select c.est_001 from empresas e join cidades c on c.cid_001 = e.cid_001 "
                                  "where e.emp_001 = :emp"),
                   {}, false, {id_empresa}))
    return estado;
  return 26;
}

TfrmDetalheCidade::TfrmDetalheCidade(QWidget* Sender, int id)
    : TfrmCadastroRegistro(Sender, QStringLiteral("cid_001"), {}, id) {
  setWindowTitle(QStringLiteral("Cadastro de Cidade"));
  // Cities belong to no company: the company parameter the common window sets is
  // not used.
  qrCadastro->SQL =
      QStringLiteral("select cid_001, cid_002, cid_003, est_001 from cidades where cid_001 = :cid_001");
  // No returning clause is needed: the window supplies the four columns itself.
  qrCadastro->SQLInsert = QStringLiteral(
      "insert into cidades (cid_001, cid_002, cid_003, est_001) values (:cid_001, :cid_002, :cid_003, "
      ":est_001)");
  qrCadastro->SQLUpdate = QStringLiteral(
      "update cidades set cid_002 = :cid_002, cid_003 = :cid_003, est_001 = :est_001 "
      "where cid_001 = :OLD_cid_001");
  qrCadastro->SQLDelete = QStringLiteral("delete from cidades where cid_001 = :OLD_cid_001");
  qrCadastro->SQLLock =
      QStringLiteral("select * from cidades where cid_001 = :OLD_cid_001 FOR UPDATE NOWAIT");
  // City and state are declared required here, so the common required-field check covers them and
  // no ValidaRegistro is defined. The IBGE code is not declared, so this window lets it be empty.
  qrCadastro->DefineCampo(QStringLiteral("cid_002"), QStringLiteral("Cidade"), true);
  qrCadastro->DefineCampo(QStringLiteral("est_001"), QStringLiteral("UF"), true);
  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("cid_001"));
  Linha(QStringLiteral("Código"), edCodigo);
  edCidade = CampoTexto(QStringLiteral("edCidade"), QStringLiteral("cid_002"), 75);
  Linha(QStringLiteral("Cidade"), edCidade);
  edIBGE = CampoTexto(QStringLiteral("edIBGE"), QStringLiteral("cid_003"), 10);
  Linha(QStringLiteral("Código IBGE"), edIBGE);
  // The list has to be complete before CampoLista, which copies the items once and does not look
  // at it again.
  QList<std::pair<QString, QVariant>> estados;
  TQuery q;
  AbreSQL(q, QStringLiteral("select est_001 as id_estado, est_003 as uf from estados order by est_003"));
  // Caption and value are swapped against the select: field 1, the state's letters, is shown and
  // field 0, the id, is stored in est_001.
  for (; !q.Eof(); q.Next()) estados.append({q.Fields(1).AsString(), q.Fields(0).AsInteger()});
  cbUF = CampoLista(QStringLiteral("cbUF"), QStringLiteral("est_001"), estados);
  Linha(QStringLiteral("UF"), cbUF);
  AbreRegistro();
}

void TfrmDetalheCidade::qrCadastroNewRecord() {
  // Cities are shared by the companies, so no company column is passed for the numbering.
  DefineValor(QStringLiteral("cid_001"),
              ProximoCodigo(QStringLiteral("cidades"), QStringLiteral("cid_001"), 0, {}));
  // The state is written to the row, and the bound combo shows it if its list holds that id;
  // otherwise nothing is selected.
  DefineValor(QStringLiteral("est_001"), EstadoPadraoCidade(SessaoAtual.iEmp));
}

void TfrmDetalheCidade::btExcluirClick() {
  if (!btExcluir->isEnabled()) Abort();
  // Without a status column there is nothing to inactivate, so a refusal ends with the message.
  ExcluiSemStatus(*qrCadastro, kExclusao);
}

// ---- units

TfrmDetalheUnidade::TfrmDetalheUnidade(QWidget* Sender, int id)
    : TfrmCadastroRegistro(Sender, QStringLiteral("uni_001"), QStringLiteral("sit_001"), id) {
  setWindowTitle(QStringLiteral("Cadastro de Unidade"));
  qrCadastro->SQL = QStringLiteral(
      "select uni_001, emp_001, uni_002, uni_003, sit_001, usu_001_1, usu_001_2, usu_001_3, "
      "dat_001_1, dat_001_2, dat_001_3 from unidades where uni_001 = :uni_001 and emp_001 = :id_empresa");
  // Unlike the neighbourhoods, the status is taken from the row, where qrCadastroNewRecord sets it
  // to 4; without that default it would be sent as null.
  qrCadastro->SQLInsert = QStringLiteral(
      "insert into unidades (uni_001, emp_001, uni_002, uni_003, sit_001, usu_001_1, dat_001_1) "
      "values (:uni_001, :emp_001, :uni_002, :uni_003, :sit_001, :usu_001_1, localtimestamp) "
      "returning dat_001_1");
  qrCadastro->SQLUpdate = QStringLiteral(
      "update unidades set uni_002 = :uni_002, uni_003 = :uni_003, sit_001 = :sit_001 "
      "where uni_001 = :OLD_uni_001 and emp_001 = :OLD_emp_001");
  qrCadastro->SQLDelete =
      QStringLiteral("delete from unidades where uni_001 = :OLD_uni_001 and emp_001 = :OLD_emp_001");
  qrCadastro->SQLLock = QStringLiteral(
      "select * from unidades where uni_001 = :OLD_uni_001 and emp_001 = :OLD_emp_001 FOR UPDATE NOWAIT");
  qrCadastro->DefineCampo(QStringLiteral("uni_002"), QStringLiteral("Unidade"), true);
  qrCadastro->DefineCampo(QStringLiteral("uni_003"), QStringLiteral("Sigla"), true);
  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("uni_001"));
  Linha(QStringLiteral("Código"), edCodigo);
  edUnidade = CampoTexto(QStringLiteral("edUnidade"), QStringLiteral("uni_002"), 15);
  Linha(QStringLiteral("Unidade"), edUnidade);
  edSigla = CampoTexto(QStringLiteral("edSigla"), QStringLiteral("uni_003"), 3);
  Linha(QStringLiteral("Sigla"), edSigla);
  AbreRegistro();
}

void TfrmDetalheUnidade::qrCadastroNewRecord() {
  DefineValor(QStringLiteral("uni_001"), ProximoCodigo(QStringLiteral("unidades"), QStringLiteral("uni_001"),
                                                      SessaoAtual.iEmp, QStringLiteral("emp_001")));
  // The company is part of the key and the select filters by it; a row saved without it would not
  // be found again.
  DefineValor(QStringLiteral("emp_001"), SessaoAtual.iEmp);
  DefineValor(QStringLiteral("sit_001"), 4);
  DefineValor(QStringLiteral("usu_001_1"), SessaoAtual.iUsuario);
}

// On the last field Enter moves to the save button rather than to the next control; it does not
// save by itself. The return keeps the base handler from moving the focus once more.
void TfrmDetalheUnidade::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == edSigla) {
    btSalvar->setFocus();
    return;
  }
  TfrmCadastroRegistro::keyPressEvent(e);
}

void TfrmDetalheUnidade::showEvent(QShowEvent* e) {
  // The base handler goes first, so that whatever it does on showing cannot take the focus away
  // from edUnidade afterwards.
  TfrmCadastroRegistro::showEvent(e);
  edUnidade->setFocus();
}

// ---- categories

TfrmDetalheCategoria::TfrmDetalheCategoria(QWidget* Sender, int id)
    : TfrmCadastroRegistro(Sender, QStringLiteral("cat_001"), QStringLiteral("sit_001"), id) {
  setWindowTitle(QStringLiteral("Cadastro de Categoria"));
  qrCadastro->SQL = QStringLiteral(
      "select cat_001, emp_001, cat_002, cat_003, sit_001, b_exibir_icone, arquivo_img, "
      "codigo_departamento_balanca, usu_001_1, usu_001_2, usu_001_3, dat_001_1, dat_001_2, dat_001_3 "
      "from categoria where cat_001 = :cat_001 and emp_001 = :id_empresa");
  qrCadastro->SQLInsert = QStringLiteral(
      "insert into categoria (cat_001, emp_001, cat_002, cat_003, sit_001, b_exibir_icone, arquivo_img, "
      "codigo_departamento_balanca, usu_001_1, dat_001_1) values (:cat_001, :emp_001, :cat_002, :cat_003, "
      ":sit_001, :b_exibir_icone, :arquivo_img, :codigo_departamento_balanca, :usu_001_1, localtimestamp) "
      "returning dat_001_1");
  // cat_003 has no control in this window, so an edit sends it back as it was read.
  qrCadastro->SQLUpdate = QStringLiteral(
      "update categoria set cat_002 = :cat_002, cat_003 = :cat_003, sit_001 = :sit_001, "
      "b_exibir_icone = :b_exibir_icone, arquivo_img = :arquivo_img, "
      "codigo_departamento_balanca = :codigo_departamento_balanca "
      "where cat_001 = :OLD_cat_001 and emp_001 = :OLD_emp_001");
  qrCadastro->SQLDelete =
      QStringLiteral("delete from categoria where cat_001 = :OLD_cat_001 and emp_001 = :OLD_emp_001");
  qrCadastro->SQLLock = QStringLiteral(
      "select * from categoria where cat_001 = :OLD_cat_001 and emp_001 = :OLD_emp_001 FOR UPDATE NOWAIT");
  qrCadastro->DefineCampo(QStringLiteral("cat_002"), QStringLiteral("Descrição"), true);
  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("cat_001"));
  Linha(QStringLiteral("Código"), edCodigo);
  edDescricao = CampoTexto(QStringLiteral("edDescricao"), QStringLiteral("cat_002"), 40);
  Linha(QStringLiteral("Descrição"), edDescricao);
  ckExibirIcone = CampoLogico(QStringLiteral("ckExibirIcone"), QStringLiteral("Exibir Imagem"),
                              QStringLiteral("b_exibir_icone"));
  // The check box carries its own caption, so it takes a whole row without Linha and its label.
  formulario->addRow(ckExibirIcone);
  // With 0 decimals the pattern has no comma part, so a fraction cannot be typed: "12" passes,
  // "12,5" does not.
  edDepartamentoBalanca = CampoNumero(QStringLiteral("edDepartamentoBalanca"),
                                      QStringLiteral("codigo_departamento_balanca"), 0, false);
  Linha(QStringLiteral("Departamento (balança)"), edDepartamentoBalanca);

  pasta_imagens = CaminhoPrograma(QStringLiteral("Imagens\\categoria\\"));
  gdImagens = new QListWidget(pnPrincipal);
  gdImagens->setObjectName(QStringLiteral("gdImagens"));
  gdImagens->setViewMode(QListView::IconMode);
  gdImagens->setIconSize(QSize(64, 64));
  gdImagens->setResizeMode(QListView::Adjust);
  // A missing folder yields an empty list, and the window opens without pictures to choose.
  const QDir dir(pasta_imagens);
  for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
    // Row i of gdImagens belongs to imagens[i]; the two are filled together, and gdImagensClick
    // relies on that pairing. Sorting or removing items in one alone would store the wrong file.
    imagens << f.absoluteFilePath();
    gdImagens->addItem(new QListWidgetItem(QIcon(f.absoluteFilePath()), {}));
  }
  // This signal also fires for a move with the arrow keys, so a selection is applied without a
  // click.
  connect(gdImagens, &QListWidget::currentRowChanged, this, Evento([this](int i) { gdImagensClick(i); }));
  imgPreview = new QLabel(pnPrincipal);
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  imgPreview->setFixedSize(64, 64);
  mmInformacao = new QPlainTextEdit(pnPrincipal);
  mmInformacao->setObjectName(QStringLiteral("mmInformacao"));
  mmInformacao->setReadOnly(true);
  mmInformacao->setPlainText(QStringLiteral("Formato obrigatório: PNG\nDimensões ideais: 64 x 64\n"
                                            "Pasta de imagens:\n") +
                             QDir::toNativeSeparators(pasta_imagens));
  btAbrirPasta = new QPushButton(QStringLiteral("Abrir pasta de imagens"), pnPrincipal);
  btAbrirPasta->setObjectName(QStringLiteral("btAbrirPasta"));
  connect(btAbrirPasta, &QPushButton::clicked, this, Evento([this] { btAbrirPastaClick(); }));
  formulario->addRow(gdImagens);
  formulario->addRow(imgPreview, mmInformacao);
  formulario->addRow(btAbrirPasta);
  // Opening must come after imgPreview exists, because qrCadastroNewRecord and
  // qrCadastroAfterScroll both use it.
  AbreRegistro();
}

void TfrmDetalheCategoria::qrCadastroNewRecord() {
  DefineValor(QStringLiteral("cat_001"), ProximoCodigo(QStringLiteral("categoria"), QStringLiteral("cat_001"),
                                                      SessaoAtual.iEmp, QStringLiteral("emp_001")));
  DefineValor(QStringLiteral("emp_001"), SessaoAtual.iEmp);
  DefineValor(QStringLiteral("sit_001"), 4);
  DefineValor(QStringLiteral("cat_003"), 1);
  DefineValor(QStringLiteral("b_exibir_icone"), false);
  DefineValor(QStringLiteral("usu_001_1"), SessaoAtual.iUsuario);
  // Takes away the picture of the record shown before, since a new row has no file yet.
  imgPreview->clear();
}

void TfrmDetalheCategoria::qrCadastroAfterScroll() {
  // A picture removed from the folder leaves the stored name as it is.
  const QString arquivo = TField(Valor(QStringLiteral("arquivo_img"))).AsString();
  // The stored path is tried as it stands. The picture is fitted into 64 x 64 with its proportions
  // kept: 128 x 64 becomes 64 x 32.
  if (!arquivo.isEmpty() && QFileInfo::exists(arquivo))
    imgPreview->setPixmap(QPixmap(arquivo).scaled(64, 64, Qt::KeepAspectRatio));
  else
    imgPreview->clear();
}

void TfrmDetalheCategoria::gdImagensClick(int i) {
  // Outside an edit a selection changes nothing, not even the preview. The index is -1 when no row
  // is current, and the bounds check keeps it away from imagens.
  if (!Editando() || i < 0 || i >= imagens.size()) return;
  imgPreview->setPixmap(QPixmap(imagens[i]).scaled(64, 64, Qt::KeepAspectRatio));
  // The absolute path goes into the column, which is what qrCadastroAfterScroll looks up later;
  // the file itself is not copied.
  DefineValor(QStringLiteral("arquivo_img"), imagens[i]);
}

void TfrmDetalheCategoria::btAbrirPastaClick() {
  QDesktopServices::openUrl(QUrl::fromLocalFile(pasta_imagens));
}

// ---- extras

TfrmDetalheOpcional::TfrmDetalheOpcional(QWidget* Sender, int id)
    : TfrmCadastroRegistro(Sender, QStringLiteral("id_opcional"), QStringLiteral("id_situacao"), id) {
  setWindowTitle(QStringLiteral("Cadastro de Opcional"));
  qrCadastro->SQL = QStringLiteral(
      "select id_opcional, id_empresa, descricao, valor, tipo, id_situacao from opcional "
      "where id_opcional = :id_opcional and id_empresa = :id_empresa");
  // The window gives the number it showed; the table's trigger keeps a given key.
  qrCadastro->SQLInsert = QStringLiteral(
      "insert into opcional (id_opcional, id_empresa, descricao, valor, tipo, id_situacao) "
      "values (:id_opcional, :id_empresa, :descricao, :valor, :tipo, :id_situacao) returning id_opcional");
  qrCadastro->SQLUpdate = QStringLiteral(
      "update opcional set descricao = :descricao, valor = :valor, tipo = :tipo, "
      "id_situacao = :id_situacao where id_opcional = :OLD_id_opcional and id_empresa = :OLD_id_empresa");
  qrCadastro->SQLDelete = QStringLiteral(
      "delete from opcional where id_opcional = :OLD_id_opcional and id_empresa = :OLD_id_empresa");
  qrCadastro->SQLLock = QStringLiteral(
      "select * from opcional where id_opcional = :OLD_id_opcional and id_empresa = :OLD_id_empresa "
      "FOR UPDATE NOWAIT");
  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("id_opcional"));
  Linha(QStringLiteral("Código"), edCodigo);
  edDescricao = CampoTexto(QStringLiteral("edDescricao"), QStringLiteral("descricao"), 100);
  Linha(QStringLiteral("Descrição"), edDescricao);
  edValor = CampoNumero(QStringLiteral("edValor"), QStringLiteral("valor"), 2, false);
  edValor->setMaxLength(6);  // up to 999,99
  Linha(QStringLiteral("Valor"), edValor);
  rgTipo = new QGroupBox(QStringLiteral("Tipo"), pnPrincipal);
  rgTipo->setObjectName(QStringLiteral("rgTipo"));
  // The stored value is the number, not the caption, so captions can be reworded but the numbers
  // must stay matched to the rows already saved.
  cbTipo = CampoLista(QStringLiteral("cbTipo"), QStringLiteral("tipo"),
                      {{QStringLiteral("Geral"), 0}, {QStringLiteral("Massa"), 1},
                       {QStringLiteral("Recheio"), 2}, {QStringLiteral("Complemento"), 3},
                       {QStringLiteral("Molho"), 4}, {QStringLiteral("Cobertura"), 5}});
  // CampoLista made the combo a child of pnPrincipal; it moves into the group box, and its binding
  // goes on working because it holds the pointer.
  cbTipo->setParent(rgTipo);
  (new QVBoxLayout(rgTipo))->addWidget(cbTipo);
  formulario->addRow(rgTipo);
  // With the option off the combo is hidden but still bound: a new row is saved with type 0 and an
  // existing one keeps its type. The window height follows, 215 with the group and 150 without.
  const bool tipos = LerConfigLogico(QStringLiteral("ckTrabalharTipoOpcionais"), false);
  rgTipo->setVisible(tipos);
  resize(width(), tipos ? 215 : 150);
  AbreRegistro();
}

void TfrmDetalheOpcional::qrCadastroNewRecord() {
  DefineValor(QStringLiteral("id_opcional"),
              ProximoCodigo(QStringLiteral("opcional"), QStringLiteral("id_opcional"), SessaoAtual.iEmp,
                            QStringLiteral("id_empresa")));
  DefineValor(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  // Zero instead of null, so an extra whose price is left untouched is saved with the value 0.
  DefineValor(QStringLiteral("valor"), 0.0);
  DefineValor(QStringLiteral("tipo"), 0);
  DefineValor(QStringLiteral("id_situacao"), 4);
}

void TfrmDetalheOpcional::btNovoClick() {
  TfrmCadastroRegistro::btNovoClick();
  edDescricao->setFocus();
}

void TfrmDetalheOpcional::btSalvarClick() {
  // Moving the focus makes the field in use finish its edit before the row is saved.
  btSalvar->setFocus();
  TfrmCadastroRegistro::btSalvarClick();
}

void TfrmDetalheOpcional::ValidaRegistro() {
  if (CampoVazio(Valor(QStringLiteral("descricao")))) {
    MostraInformacao(QStringLiteral("Preencha o campo descrição!"));
    edDescricao->setFocus();
    Abort();
  }
}

// ---- stock sectors

bool SetorReservado(int id_setor) { return id_setor == 0 || id_setor == 1; }

TfrmDetalheSetor::TfrmDetalheSetor(QWidget* Sender, int id)
    : TfrmCadastroRegistro(Sender, QStringLiteral("id_setor"), QStringLiteral("id_situacao"), id) {
  setWindowTitle(QStringLiteral("Setor"));
  qrCadastro->SQL = QStringLiteral(
      "select id_setor, id_empresa, descricao, id_situacao from setor_estoque "
      "where id_setor = :id_setor and id_empresa = :id_empresa");
  qrCadastro->SQLInsert = QStringLiteral(
      "insert into setor_estoque (id_setor, id_empresa, descricao, id_situacao) "
      "values (:id_setor, :id_empresa, :descricao, :id_situacao)");
  qrCadastro->SQLUpdate = QStringLiteral(
      "update setor_estoque set descricao = :descricao, id_situacao = :id_situacao "
      "where id_setor = :OLD_id_setor and id_empresa = :OLD_id_empresa");
  qrCadastro->SQLDelete = QStringLiteral(
      "delete from setor_estoque where id_setor = :OLD_id_setor and id_empresa = :OLD_id_empresa");
  qrCadastro->SQLLock = QStringLiteral(
      "select * from setor_estoque where id_setor = :OLD_id_setor and id_empresa = :OLD_id_empresa "
      "FOR UPDATE NOWAIT");
  qrCadastro->DefineCampo(QStringLiteral("descricao"), QStringLiteral("Descrição"), true);
  qrCadastro->DefineCampo(QStringLiteral("id_situacao"), QStringLiteral("Status"), true);
  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("id_setor"));
  Linha(QStringLiteral("Código"), edCodigo);
  edDescricao = CampoTexto(QStringLiteral("edDescricao"), QStringLiteral("descricao"), 50);
  Linha(QStringLiteral("Descrição"), edDescricao);
  // A status other than 4 or 3 matches no item, so the combo shows nothing selected. New sectors
  // start as ATIVO, from qrCadastroNewRecord.
  cbStatus = CampoLista(QStringLiteral("cbStatus"), QStringLiteral("id_situacao"),
                        {{QStringLiteral("ATIVO"), 4}, {QStringLiteral("INATIVO"), 3}});
  Linha(QStringLiteral("Status"), cbStatus);
  AbreRegistro();
}

void TfrmDetalheSetor::qrCadastroNewRecord() {
  DefineValor(QStringLiteral("id_setor"), ProximoCodigo(QStringLiteral("setor_estoque"), QStringLiteral("id_setor"),
                                                       SessaoAtual.iEmp, QStringLiteral("id_empresa")));
  DefineValor(QStringLiteral("id_empresa"), SessaoAtual.iEmp);
  DefineValor(QStringLiteral("id_situacao"), 4);
}

void TfrmDetalheSetor::btExcluirClick() {
  if (!btExcluir->isEnabled()) Abort();
  // Sectors 0 and 1 stop here with the message, before the common delete of the base class is
  // reached; sector 2 goes on to it.
  if (SetorReservado(TField(Valor(QStringLiteral("id_setor"))).AsInteger())) {
    MostraInformacao(QStringLiteral("Este registro é reservado pelo sistema e não pode ser excluído!"));
    return;
  }
  TfrmCadastroRegistro::btExcluirClick();
}

// ---- NCM tax rates

TfrmDetalheIBPT::TfrmDetalheIBPT(QWidget* Sender, int id)
    : TfrmCadastroRegistro(Sender, QStringLiteral("ibpt_001"), {}, id) {
  setWindowTitle(QStringLiteral("Cadastro de NCM"));
  // The table is shared by the companies: neither the select nor the key statements filter by
  // company. It has no status column either, so the constructor passes none.
  qrCadastro->SQL = QStringLiteral(
      "select ibpt_001, ncm, ex, tabela, descricao, aliqfednacional, aliqfedimportado, aliqestadual, "
      "aliqmunicipal from ibpt where ibpt_001 = :ibpt_001");
  // ex and tabela have no control: a new row sends tabela as 0 and ex without a value, and an edit
  // sends both back as read.
  qrCadastro->SQLInsert = QStringLiteral(
      "insert into ibpt (ibpt_001, ncm, ex, tabela, descricao, aliqfednacional, aliqfedimportado, "
      "aliqestadual, aliqmunicipal) values (:ibpt_001, :ncm, :ex, :tabela, :descricao, :aliqfednacional, "
      ":aliqfedimportado, :aliqestadual, :aliqmunicipal)");
  qrCadastro->SQLUpdate = QStringLiteral(
      "update ibpt set ncm = :ncm, ex = :ex, tabela = :tabela, descricao = :descricao, "
      "aliqfednacional = :aliqfednacional, aliqfedimportado = :aliqfedimportado, "
      "aliqestadual = :aliqestadual, aliqmunicipal = :aliqmunicipal where ibpt_001 = :OLD_ibpt_001");
  qrCadastro->SQLDelete = QStringLiteral("delete from ibpt where ibpt_001 = :OLD_ibpt_001");
  qrCadastro->SQLLock = QStringLiteral("select * from ibpt where ibpt_001 = :OLD_ibpt_001 FOR UPDATE NOWAIT");
  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("ibpt_001"));
  Linha(QStringLiteral("Código"), edCodigo);
  edNCM = CampoTexto(QStringLiteral("edNCM"), QStringLiteral("ncm"), 20);
  Linha(QStringLiteral("NCM"), edNCM);
  edDescricao = CampoTexto(QStringLiteral("edDescricao"), QStringLiteral("descricao"), 500);
  Linha(QStringLiteral("DESCRIÇÃO"), edDescricao);
  gbAliquotas = new QGroupBox(QStringLiteral("Alíquotas"), pnPrincipal);
  gbAliquotas->setObjectName(QStringLiteral("gbAliquotas"));
  auto* aliquotas = new QFormLayout(gbAliquotas);
  // Each rate edit is bound like the other fields and then moved into the group box. Capturing by
  // reference holds because the lambda is called inside this constructor alone.
  auto aliquota = [&](const char* nome, const char* campo, const char* caption) {
    QLineEdit* ed = CampoNumero(QString::fromLatin1(nome), QString::fromLatin1(campo), 2, false);
    ed->setParent(gbAliquotas);
    aliquotas->addRow(QString::fromUtf8(caption), ed);
    return ed;
  };
  edFedNacional = aliquota("edFedNacional", "aliqfednacional", "Federal Nacional");
  edFedImportado = aliquota("edFedImportado", "aliqfedimportado", "Federal Import.");
  edEstadual = aliquota("edEstadual", "aliqestadual", "Estadual");
  edMunicipal = aliquota("edMunicipal", "aliqmunicipal", "Municipal");
  formulario->addRow(gbAliquotas);
  AbreRegistro();
}

void TfrmDetalheIBPT::qrCadastroNewRecord() {
  DefineValor(QStringLiteral("ibpt_001"), ProximoCodigo(QStringLiteral("ibpt"), QStringLiteral("ibpt_001"), 0, {}));
  DefineValor(QStringLiteral("tabela"), 0);
  // New rates start at 0 rather than null, so a rate left untouched is stored as 0.
  for (const char* c : {"aliqfednacional", "aliqfedimportado", "aliqestadual", "aliqmunicipal"})
    DefineValor(QString::fromLatin1(c), 0.0);
}

void TfrmDetalheIBPT::showEvent(QShowEvent* e) {
  TfrmCadastroRegistro::showEvent(e);
  edNCM->setFocus();
}

void TfrmDetalheIBPT::btNovoClick() {
  TfrmCadastroRegistro::btNovoClick();
  edNCM->setFocus();
}

void TfrmDetalheIBPT::btEditarClick() {
  TfrmCadastroRegistro::btEditarClick();
  // An edit starts at the description, whereas a new row starts at the NCM.
  edDescricao->setFocus();
}

void TfrmDetalheIBPT::ValidaRegistro() {
  // Checked before the description, so with both empty the NCM message is shown. Spaces alone
  // count as empty.
  if (CampoVazio(Valor(QStringLiteral("ncm")))) {
    MostraAviso(QStringLiteral("Preencha o NCM!"));
    edNCM->setFocus();
    Abort();
  }
  if (CampoVazio(Valor(QStringLiteral("descricao")))) {
    MostraAviso(QStringLiteral("Preencha a Descrição!"));
    edDescricao->setFocus();
    Abort();
  }
}

void TfrmDetalheIBPT::btExcluirClick() {
  if (!btExcluir->isEnabled()) Abort();
  // No inactivation is offered, as the table has no status.
  ExcluiSemStatus(*qrCadastro, kExclusao + QStringLiteral("."));
}

// ---- tares

TfrmDetalheTara::TfrmDetalheTara(QWidget* owner, int id)
    : TfrmCadastroRegistro(owner, QStringLiteral("tar_001"), QStringLiteral("sit_001"), id) {
  setWindowTitle(QStringLiteral("Cadastro de Taras"));
  qrCadastro->SQL = QStringLiteral(
      "select tar_001, emp_001, descricao, peso, sit_001 from tara "
      "where tar_001 = :tar_001 and emp_001 = :id_empresa");
  qrCadastro->SQLInsert = QStringLiteral(
      "insert into tara (tar_001, emp_001, descricao, peso, sit_001) "
      "values (:tar_001, :emp_001, :descricao, :peso, :sit_001)");
  qrCadastro->SQLUpdate = QStringLiteral(
      "update tara set descricao = :descricao, peso = :peso, sit_001 = :sit_001 "
      "where tar_001 = :OLD_tar_001 and emp_001 = :OLD_emp_001");
  qrCadastro->SQLDelete =
      QStringLiteral("delete from tara where tar_001 = :OLD_tar_001 and emp_001 = :OLD_emp_001");
  qrCadastro->SQLLock = QStringLiteral(
      "select * from tara where tar_001 = :OLD_tar_001 and emp_001 = :OLD_emp_001 FOR UPDATE NOWAIT");
  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("tar_001"));
  Linha(QStringLiteral("Código"), edCodigo);
  edDescricao = CampoTexto(QStringLiteral("edDescricao"), QStringLiteral("descricao"), 20);
  Linha(QStringLiteral("Descricao"), edDescricao);
  // Three decimals give a resolution of one gram: "0,250" stands for 0.25 kg.
  edPeso = CampoNumero(QStringLiteral("edPeso"), QStringLiteral("peso"), 3, false);
  Linha(QStringLiteral("Tara (kg)"), edPeso);
  AbreRegistro();
}

void TfrmDetalheTara::qrCadastroNewRecord() {
  DefineValor(QStringLiteral("tar_001"), ProximoCodigo(QStringLiteral("tara"), QStringLiteral("tar_001"),
                                                      SessaoAtual.iEmp, QStringLiteral("emp_001")));
  DefineValor(QStringLiteral("emp_001"), SessaoAtual.iEmp);
  // The insert takes the status from the row, so without this default a new tare would be sent
  // with null.
  DefineValor(QStringLiteral("sit_001"), 4);
}

void TfrmDetalheTara::btNovoClick() {
  TfrmCadastroRegistro::btNovoClick();
  edDescricao->setFocus();
}

void TfrmDetalheTara::btEditarClick() {
  TfrmCadastroRegistro::btEditarClick();
  edDescricao->setFocus();
}

void TfrmDetalheTara::ValidaRegistro() {
  if (CampoVazio(Valor(QStringLiteral("descricao")))) {
    MostraInformacao(QStringLiteral("Descrição não informada!"));
    edDescricao->setFocus();
    Abort();
  }
  // An emptied edit writes null, which is refused; a typed 0 is a number and passes.
  if (CampoVazio(Valor(QStringLiteral("peso")))) {
    MostraInformacao(QStringLiteral("Tara (Peso) não informada!"));
    edPeso->setFocus();
    Abort();
  }
}

void TfrmDetalheTara::btExcluirClick() {
  if (!btExcluir->isEnabled()) Abort();
  // Answering No leaves the record open, and No is the default button.
  if (!PerguntaSimNao(kExclusao + QStringLiteral("!"), kTituloAtencao, IconeMensagem::Pergunta,
                      BotaoPadrao::Nao))
    return;
  // The key is taken while the row is still there, for the inactivation after a refused delete.
  const QVariant id = Valor(QStringLiteral("tar_001"));
  try {
    qrCadastro->Delete();
  } catch (const EDatabaseError& e) {
    // Only a row still referred to is offered as an inactivation; any other
    // failure is shown as the error it is, by the event's handler.
    if (!e.ChaveEstrangeira()) throw;
    // Either answer ends at the return below, so the window stays open after a refused delete,
    // whether or not the tare was set to 3.
    if (PerguntaSimNao(kPerguntaInativar, kTituloAtencao, IconeMensagem::Erro))
      ExecutaSQLParametros(QStringLiteral("update tara set sit_001=3 where tar_001=:id and emp_001=:emp"),
                           QVariantList{id, SessaoAtual.iEmp});
    return;
  }
  // Reached after a successful delete, when there is no record left to show.
  close();
}
