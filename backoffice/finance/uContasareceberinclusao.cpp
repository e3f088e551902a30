/*
 * Builds the dialog that enters a customer's note as instalments to receive. The fields are copied
 * into `regras` before either button acts; Gera fills `regras->parcelas`, Confirma launches, and
 * the grid and total are redrawn from that list. A refusal shows its message, moves the focus to
 * the field it names and keeps the window open. There is no question on closing here: Cancelar
 * drops generated rows at once.
 */
#include "uContasareceberinclusao.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>

#include "Mensagens.h"
#include "uCampoCodigo.h"
#include "uFormatoBR.h"
#include "uMenu.h"

TfrmContasareceberinclusao::TfrmContasareceberinclusao(QWidget* owner, int id_usuario_contas_pagar)
    : QDialog(owner) {
  setObjectName(QStringLiteral("frmContasareceberinclusao"));
  setWindowTitle(QStringLiteral("INCLUSÃO CONTAS A RECEBER"));
  // Takes the logged-in user as well as the authorising user handed over by the caller; the two
  // are separate arguments and can differ.
  regras = std::make_unique<TRegrasContasareceberinclusao>(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario,
                                                           id_usuario_contas_pagar);
  auto* g = new QGridLayout(this);
  // Captures `g` by reference, which is sound because the lambda is not used after the constructor
  // ends.
  const auto rotulo = [&](const QString& t, int l, int c) { g->addWidget(new QLabel(t, this), l, c); };
  const auto nome = [](QWidget* w, const char* n) { w->setObjectName(QString::fromLatin1(n)); };

  rotulo(QStringLiteral("Emissão:"), 0, 0);
  dtEmissao = new QDateTimeEdit(this);
  nome(dtEmissao, "dtEmissao");
  dtEmissao->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  g->addWidget(dtEmissao, 0, 1);
  rotulo(QStringLiteral("Cliente:"), 1, 0);
  edCodcliente = new QLineEdit(this);
  nome(edCodcliente, "edCodcliente");
  btBuscaCliente = new QPushButton(QStringLiteral("..."), this);
  nome(btBuscaCliente, "btBuscaCliente");
  lbCliente = new QLabel(this);
  nome(lbCliente, "lbCliente");
  g->addWidget(edCodcliente, 1, 1);
  g->addWidget(btBuscaCliente, 1, 2);
  g->addWidget(lbCliente, 1, 3);
  rotulo(QStringLiteral("Conta"), 2, 0);
  edconta = new QLineEdit(this);
  nome(edconta, "edconta");
  btBuscaConta = new QPushButton(QStringLiteral("..."), this);
  nome(btBuscaConta, "btBuscaConta");
  lbConta = new QLabel(this);
  nome(lbConta, "lbConta");
  g->addWidget(edconta, 2, 1);
  g->addWidget(btBuscaConta, 2, 2);
  g->addWidget(lbConta, 2, 3);
  rotulo(QStringLiteral("Histórico:"), 3, 0);
  edHistorico = new QLineEdit(this);
  nome(edHistorico, "edHistorico");
  // Shorter than the history of the payables dialog, which takes 150 characters.
  edHistorico->setMaxLength(40);
  g->addWidget(edHistorico, 3, 1, 1, 3);
  rotulo(QStringLiteral("Nota:"), 4, 0);
  edNota = new QLineEdit(this);
  nome(edNota, "edNota");
  // Accepts digits or nothing at all, so an empty note still reaches the rules.
  edNota->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edNota));
  g->addWidget(edNota, 4, 1);
  rotulo(QStringLiteral("Valor da nota:"), 4, 2);
  edValorNota = new QLineEdit(FormatoBR().FormataValor(0), this);
  nome(edValorNota, "edValorNota");
  g->addWidget(edValorNota, 4, 3);
  rotulo(QStringLiteral("Espécie:"), 5, 0);
  cbEspecie = new QComboBox(this);
  nome(cbEspecie, "cbEspecie");
  // The code is kept as item data, and LeCampos reads it from there and not from the position in
  // the list.
  for (const TEspecie& e : Especies(TipoConta::Receber)) cbEspecie->addItem(QString::fromUtf8(e.nome), e.codigo);
  g->addWidget(cbEspecie, 5, 1);
  rotulo(QStringLiteral("Qtd. prestações:"), 5, 2);
  edQtdPrestacoes = new QSpinBox(this);
  nome(edQtdPrestacoes, "edQtdPrestacoes");
  // Starts at 1, so this field cannot send a zero quantity; the payables dialog allows 0 and
  // leaves it to its rules.
  edQtdPrestacoes->setRange(1, 99);
  edQtdPrestacoes->setValue(1);
  g->addWidget(edQtdPrestacoes, 5, 3);
  btGerarParcelas = new QPushButton(QStringLiteral("Gerar"), this);
  nome(btGerarParcelas, "btGerarParcelas");
  g->addWidget(btGerarParcelas, 6, 3);
  grParcelas = new QTableWidget(0, 4, this);
  nome(grParcelas, "grParcelas");
  grParcelas->setHorizontalHeaderLabels({QStringLiteral("Vencimento"), QStringLiteral("Documento"),
                                         QStringLiteral("Espécie"), QStringLiteral("Valor R$")});
  // Read-only because the cells are copies; an edit would not get back to `regras->parcelas`.
  grParcelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->addWidget(grParcelas, 7, 0, 1, 4);
  lbTotal = new QLabel(this);
  nome(lbTotal, "lbTotal");
  g->addWidget(lbTotal, 8, 3);
  btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  nome(btConfirma, "btConfirma");
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  nome(btCancelar, "btCancelar");
  g->addWidget(btConfirma, 9, 2);
  g->addWidget(btCancelar, 9, 3);

  campoCliente = new TCampoCodigo(edCodcliente, btBuscaCliente, lbCliente, BuscaCodigo(TBuscaCodigo::Cliente), true, this);
  campoConta = new TCampoCodigo(edconta, btBuscaConta, lbConta, BuscaCodigo(TBuscaCodigo::ContaReceber), true, this);
  connect(btGerarParcelas, &QPushButton::clicked, this, Evento([this] { btGerarParcelasClick(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // Called by hand at the end of the constructor and not on a show event, so it runs once per
  // window. It needs `regras` and the widgets it touches, and therefore comes last.
  FormShow();
}

TfrmContasareceberinclusao::~TfrmContasareceberinclusao() = default;

// Sets the starting state: the list is emptied before MostraParcelas, so the grid opens without
// rows and the total matches. Emission gets the current moment here, since the edit was created
// without one.
void TfrmContasareceberinclusao::FormShow() {
  regras->parcelas.clear();
  cbEspecie->setCurrentIndex(0);
  dtEmissao->setDateTime(QDateTime::currentDateTime());
  MostraParcelas();
  // The window is not visible yet; Qt remembers the request and gives this field the focus when
  // the window becomes active.
  edCodcliente->setFocus();
}

// Must run before Gera and before Confirma, since `regras` has no other source for these values. A
// field changed after Gerar is thus sent again on Confirma.
void TfrmContasareceberinclusao::LeCampos() {
  regras->emissao = dtEmissao->dateTime();
  regras->cod_cliente = campoCliente->Codigo();
  regras->cod_conta = campoConta->Codigo();
  regras->historico = edHistorico->text();
  regras->nota = edNota->text();
  // Unreadable text gives 0 and a negative amount is raised to 0: "abc" and -50 both reach the
  // rules as 0, while 120 passes unchanged.
  regras->valor_nota = std::max(0.0, FormatoBR().LeNumero(edValorNota->text()).value_or(0));
  regras->especie = cbEspecie->currentData().toInt();
  regras->quantidade = edQtdPrestacoes->value();
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new field added without a case. Nenhum leaves the focus alone.
void TfrmContasareceberinclusao::Foca(const TRecusaInclusao& r) {
  switch (r.campo) {
    case TRecusaInclusao::Nota: edNota->setFocus(); break;
    case TRecusaInclusao::Valor: edValorNota->setFocus(); break;
    case TRecusaInclusao::Cliente: edCodcliente->setFocus(); break;
    case TRecusaInclusao::Quantidade: edQtdPrestacoes->setFocus(); break;
    case TRecusaInclusao::Nenhum: break;
  }
}

void TfrmContasareceberinclusao::btGerarParcelasClick() {
  LeCampos();
  const TRecusaInclusao r = regras->Gera();
  if (!r.Vazia()) {
    MostraInformacao(r.mensagem, QStringLiteral("ALERTA"));
    Foca(r);
    return;
  }
  // Skipped after a refusal, so the grid keeps its previous contents until a generation succeeds.
  MostraParcelas();
}

void TfrmContasareceberinclusao::btConfirmaClick() {
  LeCampos();
  const TRecusaInclusao r = regras->Confirma();
  if (!r.Vazia()) {
    MostraInformacao(r.mensagem);
    Foca(r);
    return;
  }
  // The message box blocks, so the grid still shows the rows as they were while the user reads it;
  // the redraw and the closing follow.
  MostraInformacao(QStringLiteral("PARCELAS INSERIDAS COM SUCESSO"), QStringLiteral("ALERTA"));
  MostraParcelas();
  accept();
}

// Draws four columns in the order of the header labels; unlike the payables grid, it leaves out
// the history. Old items are deleted by the table when setItem replaces them.
void TfrmContasareceberinclusao::MostraParcelas() {
  const auto& ps = regras->parcelas;
  grParcelas->setRowCount(int(ps.size()));
  for (int i = 0; i < int(ps.size()); ++i) {
    const TParcelaMensal& p = ps[size_t(i)];
    const QStringList v = {FormatoBR().FormataData(p.data_vencimento), p.documento,
                           NomeEspecie(TipoConta::Receber, p.especie), FormatoBR().FormataValor(p.valor)};
    for (int j = 0; j < v.size(); ++j) grParcelas->setItem(i, j, new QTableWidgetItem(v[j]));
  }
  // The total comes from the rules and is not summed from the formatted cells, so the display
  // format cannot affect it.
  lbTotal->setText(FormatoBR().FormataValor(regras->Total()));
}
