/*
 * Builds a frameless window with one label per shortcut text and a way out by button or by Esc.
 * The labels only describe the keys: the one shortcut bound here is Esc, and both ways out end in
 * close().
 */
#include "uItens.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Mensagens.h"

TfrmItens* frmItens = nullptr;

TfrmItens::TfrmItens(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmItens"));
  auto* layout = new QVBoxLayout(this);
  static const char* const kAtalhos[] = {
      "[F2] Pesquisar Produto",       "[F3] Cancelar Produto ",
      "[F6] Finalizar Venda",         "[F7] Consultar Produto",
      "[F8] Cancela Venda",           "[F9] Importar Comanda",
      "[F10] Recebimento de Clientes", "[F11] Salvar Venda",
      "[F12] Buscar Venda",           "[Ctrl+D] Desconto no Item ",
      "[Ctrl+G] Abre a Gaveta",       "[Ctrl+M] Importar Mesa",
      "[Ctrl+Q] Cancela Cupom não fiscal", "[Ctrl+W] Cancelar cupom SAT/ NFC-E",
  };
  // The literals are UTF-8 bytes, hence fromUtf8. A text added to the array gets its label without
  // further changes, in array order.
  for (const char* atalho : kAtalhos) layout->addWidget(new QLabel(QString::fromUtf8(atalho), this));

  btSair = new QPushButton(QStringLiteral("Esc / Sair"), this);
  btSair->setObjectName(QStringLiteral("btSair"));
  layout->addWidget(btSair);
  actSair = new QAction(QStringLiteral("Sair"), this);
  actSair->setObjectName(QStringLiteral("actSair"));
  actSair->setShortcut(Qt::Key_Escape);
  // An action's shortcut works only once the action belongs to a widget; being a child object is
  // not enough.
  addAction(actSair);

  connect(btSair, &QPushButton::clicked, this, Evento([this] { btSairClick(); }));
  connect(actSair, &QAction::triggered, this, Evento([this] { actSairExecute(); }));
}

void TfrmItens::btSairClick() { close(); }
void TfrmItens::actSairExecute() { close(); }
