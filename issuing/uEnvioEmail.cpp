/*
 * Keeps a list of attachment files and runs the window that writes one e-mail and sends it with
 * them. The list holds the data and the window only draws it: the window's own changes to the list
 * end in MontaAnexos, while anexo_atual marks the entry the next removal takes. Sending passes the
 * typed fields and the listed paths to EnviaEmail, and only its success sets Tag to 1 and accepts
 * the dialog. Cancelling goes through close and reject, where PodeFechar may ask first and keep
 * the window open.
 */
#include "uEnvioEmail.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "Mensagens.h"
#include "uEnviaEmail.h"

// ---- the attachment list

bool TAnexosEmail::AdicionarAnexo(const QString& caminho) {
  // A folder is refused too, since isFile holds only for a file that exists at this moment.
  if (caminho.trimmed().isEmpty() || !QFileInfo(caminho).isFile()) return false;
  for (const TAnexoEmail& a : itens_)
    if (a.caminho == caminho) return false;
  TAnexoEmail a;
  a.caminho = caminho;
  // Paths may come with either separator (a Windows-style path kept in a
  // setting, or the file dialog's).
  const qsizetype barra = std::max(caminho.lastIndexOf(u'\\'), caminho.lastIndexOf(u'/'));
  // Without a separator barra is -1, so mid(0) keeps the whole text. For "/notas/nfe.xml" barra is
  // 6 and the name is "nfe.xml".
  a.nome_arquivo = caminho.mid(barra + 1).trimmed();
  // Searched in the name, not in the path, so a dot in a folder's name never passes for an
  // extension. "nfe.xml" gives "xml", "a.tar.gz" gives "gz", and a name without a dot gives an
  // empty text.
  const qsizetype ponto = a.nome_arquivo.lastIndexOf(u'.');
  a.extensao = ponto < 0 ? QString() : a.nome_arquivo.mid(ponto + 1).trimmed();
  itens_.push_back(std::move(a));
  return true;
}

void TAnexosEmail::Remove(int indice) {
  // An index outside the list is ignored. The entries after the removed one move down by one, so
  // indices kept elsewhere must be renewed.
  if (indice >= 0 && indice < Quantidade()) itens_.erase(itens_.begin() + indice);
}

QStringList TAnexosEmail::Caminhos() const {
  QStringList l;
  for (const TAnexoEmail& a : itens_) l << a.caminho;
  return l;
}

QString TipoIconeAnexo(const QString& extensao) {
  // Case does not matter: "xml" and "XML" give the same key, which IconeAnexo compares in
  // capitals.
  const QString e = extensao.trimmed().toUpper();
  if (e == u"XML" || e == u"ZIP" || e == u"PDF") return e;
  return {};
}

bool PerguntaAoFecharEmail(const QString& destinatario, const QString& assunto, const QString& mensagem,
                           int tag) {
  // Attachments do not count: a window holding only files closes without a question.
  if (destinatario.trimmed().isEmpty() && assunto.trimmed().isEmpty() && mensagem.trimmed().isEmpty())
    return false;
  return tag == 0;
}

// ---- the window

namespace {

// Takes the key TipoIconeAnexo returns; the empty key falls through to the plain file icon.
QIcon IconeAnexo(const QString& tipo) {
  QStyle* s = QApplication::style();
  if (tipo == u"XML") return s->standardIcon(QStyle::SP_FileDialogDetailedView);
  if (tipo == u"ZIP") return s->standardIcon(QStyle::SP_DriveFDIcon);
  if (tipo == u"PDF") return s->standardIcon(QStyle::SP_FileDialogContentsView);
  return s->standardIcon(QStyle::SP_FileIcon);
}

}  // namespace

TfrmEnvioEmail::TfrmEnvioEmail(QWidget* owner, const QString& destinatario, const QString& assunto,
                               const QString& mensagem, const QStringList& anexos, bool habilita_anexo)
    : TfrmModelo(owner), habilita_anexo(habilita_anexo) {
  setObjectName(QStringLiteral("frmEnvioEmail"));
  setWindowTitle(QStringLiteral("Envio de Email"));
  resize(620, 560);
  auto* layout = new QVBoxLayout(pnPrincipal);
  auto rotulo = [&](const QString& texto) { layout->addWidget(new QLabel(texto, pnPrincipal)); };
  rotulo(QStringLiteral("Email do destinatário (para múltiplos destinatários, separe cada email com vírgula)"));
  edDestinatario = new QLineEdit(destinatario, pnPrincipal);
  edDestinatario->setObjectName(QStringLiteral("edDestinatario"));
  layout->addWidget(edDestinatario);
  rotulo(QStringLiteral("Assunto"));
  edAssunto = new QLineEdit(assunto, pnPrincipal);
  edAssunto->setObjectName(QStringLiteral("edAssunto"));
  layout->addWidget(edAssunto);
  rotulo(QStringLiteral("Mensagem"));
  meMensagem = new QPlainTextEdit(mensagem, pnPrincipal);
  meMensagem->setObjectName(QStringLiteral("meMensagem"));
  layout->addWidget(meMensagem, 1);
  rotulo(QStringLiteral("Anexos"));
  pnAnexos = new QWidget(pnPrincipal);
  pnAnexos->setObjectName(QStringLiteral("pnAnexos"));
  // Room for two rows of the 95-pixel panels MontaAnexos makes, plus 10 pixels: 200 in all.
  pnAnexos->setMinimumHeight(2 * 95 + 10);
  gradeAnexos_ = new QGridLayout(pnAnexos);
  gradeAnexos_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(pnAnexos);

  pmAnexos = new QMenu(this);
  pmAnexos->setObjectName(QStringLiteral("pmAnexos"));
  acRemoverAnexo = pmAnexos->addAction(QStringLiteral("Remover anexo"));
  acRemoverAnexo->setObjectName(QStringLiteral("acRemoverAnexo"));
  // Without this policy Qt does not emit customContextMenuRequested and the menu would not open.
  // The signal gives the point in the panel's coordinates, hence mapToGlobal.
  pnAnexos->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(pnAnexos, &QWidget::customContextMenuRequested, this,
          Evento([this](const QPoint& p) { pmAnexos->popup(pnAnexos->mapToGlobal(p)); }));
  connect(acRemoverAnexo, &QAction::triggered, this, Evento([this] { RemoverAnexo(); }));

  btCancelar = AdicionaBotao(QStringLiteral("btCancelar"), QStringLiteral("Cancelar"));
  btEnviar = AdicionaBotao(QStringLiteral("btEnviar"), QStringLiteral("Enviar"));
  btAdicionarAnexo = AdicionaBotao(QStringLiteral("btAdicionarAnexo"), QStringLiteral("Adicionar Anexo"));
  btAdicionarAnexo->setEnabled(habilita_anexo);
  connect(btEnviar, &QPushButton::clicked, this, Evento([this] { btEnviarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  connect(btAdicionarAnexo, &QPushButton::clicked, this, Evento([this] { btAdicionarAnexoClick(); }));

  EscolheArquivo = [](QWidget* dono) { return QFileDialog::getOpenFileName(dono, QStringLiteral("Adicionar Anexo")); };
  // Goes straight to the list, so the panels are built once, below. A path that is missing or
  // repeated is left out without a message.
  for (const QString& a : anexos) cdsAnexos.AdicionarAnexo(a);
  if (cdsAnexos.Quantidade() > 0) anexo_atual = 0;
  MontaAnexos();
}

// Wraps the single path in a list and delegates; a blank path becomes an empty list.
TfrmEnvioEmail::TfrmEnvioEmail(QWidget* owner, const QString& destinatario, const QString& assunto,
                               const QString& mensagem, const QString& anexo, bool habilita_anexo)
    : TfrmEnvioEmail(owner, destinatario, assunto, mensagem,
                     anexo.trimmed().isEmpty() ? QStringList() : QStringList{anexo}, habilita_anexo) {}

bool TfrmEnvioEmail::AdicionarAnexo(const QString& caminho) {
  if (!cdsAnexos.AdicionarAnexo(caminho)) return false;
  // The new attachment sits at the end of the list and becomes the current one.
  anexo_atual = cdsAnexos.Quantidade() - 1;
  MontaAnexos();
  return true;
}

// Throws all panels away and builds them again from the list. Each remove button captures its
// entry's index and the grid cell follows from it, so after a removal the old panels would point
// at the wrong entries.
void TfrmEnvioEmail::MontaAnexos() {
  for (QWidget* p : paineis_) delete p;
  paineis_.clear();
  const auto& itens = cdsAnexos.Itens();
  for (int i = 0; i < int(itens.size()); ++i) {
    auto* painel = new QWidget(pnAnexos);
    painel->setObjectName(QStringLiteral("pnAnexo%1").arg(i));
    painel->setFixedSize(122, 95);
    // Leaves the icon's kind readable on the widget, since the pixmap does not tell it.
    painel->setProperty("icone", TipoIconeAnexo(itens[size_t(i)].extensao));
    auto* l = new QVBoxLayout(painel);
    l->setContentsMargins(2, 2, 2, 2);
    auto* topo = new QHBoxLayout;
    auto* icone = new QLabel(painel);
    icone->setObjectName(QStringLiteral("imgIcone"));
    icone->setPixmap(IconeAnexo(TipoIconeAnexo(itens[size_t(i)].extensao)).pixmap(32, 32));
    topo->addStretch(1);
    topo->addWidget(icone);
    topo->addStretch(1);
    auto* remover = new QToolButton(painel);
    remover->setObjectName(QStringLiteral("imgRemover"));
    remover->setIcon(QApplication::style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    remover->setAutoRaise(true);
    remover->setVisible(habilita_anexo);
    connect(remover, &QToolButton::clicked, this, Evento([this, i] {
              // RemoverAnexo works on the current attachment, so the clicked one must be selected
              // first.
              SelecionaAnexo(i);
              RemoverAnexo();
            }));
    topo->addWidget(remover, 0, Qt::AlignTop);
    l->addLayout(topo);
    auto* nome = new QLabel(itens[size_t(i)].nome_arquivo, painel);
    nome->setObjectName(QStringLiteral("lbNomeArquivo"));
    nome->setAlignment(Qt::AlignCenter);
    nome->setWordWrap(true);
    l->addWidget(nome, 1);
    // Two panels to a row: entry 3 goes to row 1, column 1, counting from 0.
    gradeAnexos_->addWidget(painel, i / 2, i % 2);
    paineis_.push_back(painel);
  }
  acRemoverAnexo->setEnabled(habilita_anexo && cdsAnexos.Quantidade() > 0);
}

void TfrmEnvioEmail::SelecionaAnexo(int indice) {
  if (indice >= 0 && indice < cdsAnexos.Quantidade()) anexo_atual = indice;
}

void TfrmEnvioEmail::RemoverAnexo() {
  if (!habilita_anexo || cdsAnexos.Quantidade() == 0) return;
  // An index that no longer fits the list falls back to the first entry.
  if (anexo_atual < 0 || anexo_atual >= cdsAnexos.Quantidade()) anexo_atual = 0;
  if (!PerguntaSimNao(QStringLiteral("Excluir anexo?"), kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return;
  cdsAnexos.Remove(anexo_atual);
  // The entry that moved into the gap becomes current, or the new last one: removing index 2 of 3
  // gives min(2, 1) = 1, removing index 0 keeps 0, and an emptied list gives -1.
  anexo_atual = cdsAnexos.Quantidade() > 0 ? std::min(anexo_atual, cdsAnexos.Quantidade() - 1) : -1;
  MontaAnexos();
}

void TfrmEnvioEmail::btAdicionarAnexoClick() {
  if (!habilita_anexo) return;
  // An unset chooser counts as a cancelled dialog: both give an empty path and nothing is added.
  const QString arquivo = EscolheArquivo ? EscolheArquivo(this) : QString();
  if (!arquivo.trimmed().isEmpty()) AdicionarAnexo(arquivo);
}

void TfrmEnvioEmail::btEnviarClick() {
  // Only a blank recipient is stopped here; the form of the addresses is not checked.
  if (edDestinatario->text().trimmed().isEmpty()) {
    MostraInformacao(QStringLiteral("Informe o destinatário!"));
    edDestinatario->setFocus();
    return;
  }
  if (!EnviaEmail(QStringLiteral("Quorvi"), edDestinatario->text().trimmed(), edAssunto->text().trimmed(),
                  meMensagem->toPlainText(), cdsAnexos.Caminhos(), true))
    return;  // EnviaEmail told why; the window stays open with what was typed
  // Set before the dialog ends, because a Tag other than 0 tells PerguntaAoFecharEmail that there
  // is nothing to ask.
  Tag = 1;
  done(QDialog::Accepted);
}

void TfrmEnvioEmail::btCancelarClick() {
  Tag = 0;
  // Ends in reject, so the question about unsent text comes up here as well, and a No leaves the
  // window open.
  close();
}

// True lets the window close: either nothing needs asking or the user answered Yes. No is the
// default button, so a hasty Enter keeps the text.
bool TfrmEnvioEmail::PodeFechar() {
  if (!PerguntaAoFecharEmail(edDestinatario->text(), edAssunto->text(), meMensagem->toPlainText(), Tag))
    return true;
  return PerguntaSimNao(QStringLiteral("Deseja sair sem enviar?"), kTituloAtencao, IconeMensagem::Pergunta,
                        BotaoPadrao::Nao);
}

void TfrmEnvioEmail::reject() {
  // The window's close box and Escape come here too (QDialog::closeEvent).
  if (PodeFechar()) TfrmModelo::reject();
}

void TfrmEnvioEmail::showEvent(QShowEvent* e) {
  TfrmModelo::showEvent(e);
  edDestinatario->setFocus();
}
