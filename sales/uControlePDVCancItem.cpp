#include "uControlePDVCancItem.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uTravaVenda.h"
#include "Mensagens.h"
#include "uConfiguracao.h"
#include "uMenu.h"

TRegrasPDVCancItem::TRegrasPDVCancItem(QSqlDatabase conexao, int id_empresa, int id_venda, int id_usuario_acao)
    : conexao_(std::move(conexao)), empresa_(id_empresa), venda_(id_venda), usuario_(id_usuario_acao) {}

void TRegrasPDVCancItem::Carrega() {
  linhas.clear();
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select vi.ite_001, row_number() over (order by vi.ite_001) as ordem_item, m.mat_003,"
                         " coalesce(vi.item_fracionado, 0), coalesce(vi.justificativa_cancelamento, '')"
                         " from vendaitem vi join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001"
                         " where vi.emp_001 = :emp and vi.ven_001 = :venda and vi.sit_001 not in (0, 1, 2, 3)"
                         " order by vi.ite_001"),
          {empresa_, venda_});
  for (; !q.Eof(); q.Next())
    linhas.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsString(),
                      q.Fields(3).AsInteger(), q.Fields(4).AsString()});
}

TLinhaCancItem* TRegrasPDVCancItem::Linha(int ordem) {
  for (TLinhaCancItem& l : linhas)
    if (l.ordem_item == ordem) return &l;
  return nullptr;
}

int TRegrasPDVCancItem::Cancela(const TLinhaCancItem& linha, const QString& justificativa, QString* recusa) {
  const bool composicao = linha.item_fracionado != 0;
  const QString sql =
      QStringLiteral(" update vendaitem set sit_001=2, id_usuario_cancelamento=:id_usuario,"
                     " justificativa_cancelamento=:obs where emp_001=:emp and ven_001=:id_venda and sit_001<>2 ") +
      (composicao ? QStringLiteral("and item_fracionado=:nro_item ") : QStringLiteral("and ite_001=:nro_item "));
  int n = 0;
  QString motivo;
  {
    TransacaoBanco t(conexao_);
    // Only while the sale is still being typed here: one closed, cancelled or
    // claimed by a closing keeps its lines.
    if (TravaVendaParaEscrita(conexao_, empresa_, venda_, {SituacaoVenda::EmDigitacao}, &motivo)) {
      n = ExecutaSQLParametros(conexao_, sql,
                               {usuario_ > 0 ? QVariant(usuario_) : QVariant(), justificativa.trimmed(), empresa_,
                                venda_, composicao ? linha.item_fracionado : linha.nro_item});
      if (n == 0) motivo = TextoVendaAlterada(0);  // cancelled elsewhere first
      else t.Commit();
    }
  }
  if (recusa) *recusa = motivo;
  Carrega();
  return n;
}

TfrmControlePDVCancItem::TfrmControlePDVCancItem(QWidget* sender, int id_venda, int id_usuario)
    : QDialog(sender), regras(ConexaoPrincipal(), SessaoAtual.iEmp, id_venda, id_usuario) {
  setObjectName(QStringLiteral("frmControlePDVCancItem"));
  setWindowTitle(QStringLiteral("Cancelar Produto"));
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("Item"), this), 0, 0);
  edItem = new QLineEdit(this);
  edItem->setObjectName(QStringLiteral("edItem"));
  edItem->setValidator(new QIntValidator(0, 999999, edItem));
  g->addWidget(edItem, 0, 1);
  lblItem = new QLabel(this);
  lblItem->setObjectName(QStringLiteral("lblItem"));
  g->addWidget(lblItem, 0, 2);
  g->addWidget(new QLabel(QStringLiteral("Informe o motivo do cancelamento do item "), this), 1, 0, 1, 3);
  dbeObs = new QLineEdit(this);
  dbeObs->setObjectName(QStringLiteral("dbeObs"));
  dbeObs->setMaxLength(200);
  g->addWidget(dbeObs, 2, 0, 1, 3);
  btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancela = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancela->setObjectName(QStringLiteral("btCancela"));
  g->addWidget(btConfirma, 3, 1);
  g->addWidget(btCancela, 3, 2);
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, Evento([this] { btCancelaClick(); }));
  connect(edItem, &QLineEdit::editingFinished, this, Evento([this] { edItemExit(); }));
  connect(dbeObs, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (atual_) atual_->justificativa_cancelamento = t;
  });
  bExigeJustificativa = LerConfigLogico(QStringLiteral("CKEXIGEJUSTIFICATIVACANCITEMPDV"), false);
  regras.Carrega();
}

bool TfrmControlePDVCancItem::edItemExit() {
  const QString texto = edItem->text().trimmed();
  if (texto.isEmpty()) {
    lblItem->clear();
    atual_ = nullptr;
    return false;
  }
  TLinhaCancItem* l = regras.Linha(texto.toInt());
  if (!l) {
    MostraAviso(QStringLiteral("Item não encontrado!"));
    lblItem->clear();
    atual_ = nullptr;
    edItem->setFocus();
    return false;
  }
  atual_ = l;
  lblItem->setText(l->descricao_item);
  dbeObs->setText(l->justificativa_cancelamento);
  return true;
}

void TfrmControlePDVCancItem::btConfirmaClick() {
  if (edItem->text().trimmed().isEmpty()) {
    MostraAviso(QStringLiteral("Digite o número do item!"));
    edItem->setFocus();
    return;
  }
  const QString motivo = dbeObs->text();
  if (!edItemExit()) return;
  atual_->justificativa_cancelamento = motivo;
  if (atual_->item_fracionado != 0 &&
      !PerguntaSimNao(QStringLiteral("Este item faz parte de uma composição (item fracionado), todos os itens serão"
                                     " removidos. Deseja continuar?")))
    return;
  const QString justificativa = atual_->justificativa_cancelamento.trimmed();
  if (justificativa.isEmpty() && bExigeJustificativa) {
    MostraInformacao(QStringLiteral("Informe o motivo do cancelamento para continuar!"));
    dbeObs->setFocus();
    return;
  }
  const TLinhaCancItem linha = *atual_;
  atual_ = nullptr;
  QString recusa;
  if (regras.Cancela(linha, justificativa, &recusa) == 0) {
    // Told after the transaction ended; the lines shown are reloaded.
    MostraInformacao(recusa);
    return;
  }
  Tag = 1;
  accept();
}

void TfrmControlePDVCancItem::btCancelaClick() {
  Tag = 0;
  reject();
}

void TfrmControlePDVCancItem::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() != btConfirma) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}
