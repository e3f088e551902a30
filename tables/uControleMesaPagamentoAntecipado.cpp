/*
 * Takes advance payments on an open sale, voids them and prints a receipt for them.
 * AbrePagamentoAntecipado asks for the permission, then opens the list dialog, which starts the
 * entry dialog for a new payment and reloads itself afterwards. Each dialog has its own rules
 * object, so a change made in one shows in the other only after a reload. Registering and voiding
 * both lock the sale, check the cash register and write the cash item and the payment row in one
 * transaction. Refusals come back as text, and an empty string means accepted. Amounts are
 * compared and summed in whole cents.
 */
#include "uControleMesaPagamentoAntecipado.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Relatorio.h"
#include "RelatorioPreview.h"
#include "Transacao.h"
#include "uConfiguracao.h"
#include "uControleMesaRelatorios.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoesCaixa.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uRelatorioBR.h"
#include "uRotinasSQL.h"

namespace {

// "R$ %.2f": two decimals, no thousands separator.
QString PagAntReais(double valor) { return QStringLiteral("R$ ") + FormatoBR().FormataNumero(valor, 2, false); }

const QString kPagAntSuperior =
    QStringLiteral("Não é possível fazer esse pagamento pois ele é superior ao valor da venda!");

}  // namespace

// ---- rules

TRegrasPagamentoAntecipado::TRegrasPagamentoAntecipado(QSqlDatabase conexao, int empresa, int venda, int usuario)
    : Conexao(std::move(conexao)), id_empresa(empresa), id_venda(venda), id_usuario(usuario) {}

// Reads the sale and its active payments, both for display and inside the transactions, where the
// lock makes the figures current. If the sale is not found, its type, value and name keep their
// earlier contents, while the payments and their total are always rebuilt.
void TRegrasPagamentoAntecipado::Carrega() {
  TQuery q(Conexao);
  // The displayed name depends on the kind of sale: the table's mes_002 for 'M', "COMANDA 12" for
  // a 'C' sale whose ven_026 is 12, and "VENDA" otherwise.
  if (AbreSQL(q,
              QStringLiteral("select v.ven_024, coalesce(v.ven_009, 0),"
                             " case v.ven_024 when 'M' then coalesce(m.mes_002, '')"
                             "  when 'C' then 'COMANDA' || ' ' || coalesce(v.ven_026::text, '') else 'VENDA' end"
                             " from venda v left join mesa m on m.emp_001 = v.emp_001 and m.mes_001 = v.ven_025"
                             " where v.ven_001 = :venda and v.emp_001 = :emp"),
              {id_venda, id_empresa})) {
    tipo_venda = q.Fields(0).AsString();
    ValorVenda = ArredondaDinheiro(q.Fields(1).AsFloat());
    NomeVenda = q.Fields(2).AsString();
  }
  Pagamentos.clear();
  // Summed in integer cents so that binary fractions cannot pile up: 0.10 and 0.20 add as 10 + 20
  // = 30 and give 0.30, where adding doubles gives slightly more.
  long long soma = 0;
  // Only situation 4 counts, so a payment voided by Exclui leaves both the list and the total. The
  // left joins keep a payment listed even when its payment method or user row is not found.
  AbreSQL(q,
          QStringLiteral("select p.id_venda_pag_antecipado, p.id_formapgto, coalesce(f.for_002, ''), p.valor,"
                         " p.data_hora, left(coalesce(p.observacao, ''), 100), coalesce(u.usu_002, '')"
                         " from venda_pag_antecipado p"
                         " left join formapgto f on f.emp_001 = p.id_empresa and f.for_001 = p.id_formapgto"
                         " left join usuarios u on u.usu_001 = p.id_usuario"
                         " where p.id_venda = :venda and p.id_empresa = :emp and p.id_situacao = 4"
                         " order by p.id_venda_pag_antecipado"),
          {id_venda, id_empresa});
  for (; !q.Eof(); q.Next()) {
    TPagamentoAntecipado p;
    p.id_venda_pag_antecipado = q.Fields(0).AsInteger();
    p.id_formapgto = q.Fields(1).AsInteger();
    p.for_002 = q.Fields(2).AsString();
    p.valor = ArredondaDinheiro(q.Fields(3).AsFloat());
    p.data_hora = q.Fields(4).AsDateTime();
    p.observacao = q.Fields(5).AsString();
    p.responsavel = q.Fields(6).AsString();
    soma += EmCentavos(p.valor);
    Pagamentos.push_back(p);
  }
  TotalAntecipado = double(soma) / 100.0;
}

// What may still be paid: a sale of 150.00 with 60.50 already paid gives 15000 - 6050 = 8950
// cents, so 89.50. It turns negative when the sale's value falls below the payments, and then
// RecusaPagamento refuses any amount.
double TRegrasPagamentoAntecipado::ValorMaximo() const {
  return double(EmCentavos(ValorVenda) - EmCentavos(TotalAntecipado)) / 100.0;
}

// Offers active methods that have both flags off. A null flag also excludes the method, since "not
// null" is not true in SQL. The order matters because the entry dialog preselects the first one.
std::vector<TFormaPagamentoAntecipado> TRegrasPagamentoAntecipado::FormasPagamento() const {
  std::vector<TFormaPagamentoAntecipado> r;
  TQuery q(Conexao);
  AbreSQL(q,
          QStringLiteral("select for_001, for_002 from formapgto where emp_001 = :emp and sit_001 = 4"
                         " and not b_fiado and not b_devolucao order by for_001"),
          {id_empresa});
  for (; !q.Eof(); q.Next()) r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
  return r;
}

// Turns typed text into an amount that is never negative: "-5,00" gives 5. Empty or unreadable
// text gives 0, which RecusaPagamento then rejects as an invalid value.
double TRegrasPagamentoAntecipado::ValorDigitado(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return 0;
  const auto v = FormatoBR().LeNumero(t);
  return v ? ArredondaDinheiro(std::abs(*v)) : 0;
}

// Used twice for one payment: by the entry dialog with the limit known when it opened, and by
// Registra with the limit read under the lock. The first failing check decides the message.
QString TRegrasPagamentoAntecipado::RecusaPagamento(double valor, double valor_maximo, int id_formapgto) {
  if (EmCentavos(valor) <= 0) return QStringLiteral("Valor inválido!");
  // Paying exactly the rest is accepted. With a limit of 89.50, 8950 cents pass and 8951 are
  // refused.
  if (EmCentavos(valor) > EmCentavos(valor_maximo)) return kPagAntSuperior;
  if (id_formapgto <= 0) return QStringLiteral("Selecione uma forma de pagamento!");
  return {};
}

// Must run inside an open transaction; outside one the row lock would end with the statement.
// Returns an empty string when the sale is in situation 8 or 21 and is now held.
QString TRegrasPagamentoAntecipado::TravaVendaAberta() {
  // The sale's row is held until the commit: a second station's payment waits
  // here and then sees this one, and a closing cannot slip in between.
  TQuery q(Conexao);
  // A missing sale and a closed one get the same message. The fields are read only when a row was
  // found.
  if (!AbreSQL(q,
               QStringLiteral("select sit_001 from venda where ven_001 = :venda and emp_001 = :emp for update"),
               {id_venda, id_empresa}) ||
      (q.Fields(0).AsInteger() != 8 && q.Fields(0).AsInteger() != 21))
    return QStringLiteral("Esta venda não está mais em aberto!");
  return {};
}

// Returns an empty string when the register is open and the refusal otherwise, so the result reads
// the other way round from the name. Like TravaVendaAberta, it needs an open transaction for its
// lock to last.
QString TRegrasPagamentoAntecipado::CaixaFechado(int id_caixa) {
  TQuery q(Conexao);
  // An id of 0 or less means no register, and the query is skipped. The lock stops others from
  // updating the register's row, so it cannot be closed before the commit, but still lets rows
  // that refer to it by foreign key be inserted.
  if (id_caixa > 0 &&
      AbreSQL(q,
              QStringLiteral("select id_situacao from caixa where id_caixa = :caixa and id_empresa = :emp"
                             " for no key update"),
              {id_caixa, id_empresa}) &&
      q.Fields(0).AsInteger() == 4)
    return {};
  return QStringLiteral("Não existe caixa aberto para o usuário ") + SessaoAtual.sUsuario + QStringLiteral("!");
}

// Checks in the order sale, amount, register, then writes the cash item and the payment. A refusal
// returns before Commit with recusa filled and nothing written.
TResultadoPagamentoAntecipado TRegrasPagamentoAntecipado::Registra(int id_caixa, int id_formapgto, double valor,
                                                                   const QString& observacao) {
  TResultadoPagamentoAntecipado r;
  // Rounded before the checks, so the amount compared with the limit is the amount stored.
  valor = ArredondaDinheiro(valor);
  TransacaoBanco transacao(Conexao);
  // Assigns the refusal and tests it in one statement; the two checks further down use the same
  // form.
  if (r.recusa = TravaVendaAberta(); !r.recusa.isEmpty()) return r;
  // What is left of the total now, with the payments other stations made.
  Carrega();
  // ValorMaximo is taken from the fresh read. If two stations both opened with 100.00 left and the
  // first paid 60.00, the second finds 40.00 left here and its own 60.00 is refused.
  if (r.recusa = RecusaPagamento(valor, ValorMaximo(), id_formapgto); !r.recusa.isEmpty()) return r;
  if (r.recusa = CaixaFechado(id_caixa); !r.recusa.isEmpty()) return r;
  // The cash item comes first because the payment row stores its id. It is posted as "E"; Exclui
  // posts the counterpart as "S".
  r.id_caixaitem = TRotinasCaixa(Conexao, id_empresa, id_usuario)
                       .LancaItemCaixa(id_caixa, id_formapgto, QStringLiteral("E"), valor,
                                       QStringLiteral("Pagamento antecipado ") + NomeVenda + QStringLiteral(" ") +
                                           observacao,
                                       id_venda, 0, 0, true, QStringLiteral("V"), 0, 0);
  TQuery q(Conexao);
  // Situation 4 is the one Carrega filters on, so the payment counts from the commit on. The
  // returning clause hands back the new key without a second query.
  AbreSQL(q,
          QStringLiteral("insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor, observacao,"
                         " id_caixa, id_caixaitem, id_usuario, id_situacao)"
                         " values (:venda, :emp, :forma, :valor, :obs, :caixa, :item, :usuario, 4)"
                         " returning id_venda_pag_antecipado"),
          {id_venda, id_empresa, id_formapgto, valor, observacao, id_caixa, r.id_caixaitem, IdOuNulo(id_usuario)});
  r.id_venda_pag_antecipado = q.Fields(0).AsInteger();
  q.Close();
  transacao.Commit();
  // Brings Pagamentos and TotalAntecipado up to date with the payment just stored.
  Carrega();
  return r;
}

// Voids a payment by posting a reverse cash item and marking the row. Locks are taken in the same
// order as in Registra, the sale before the register, with the payment's row in between.
QString TRegrasPagamentoAntecipado::Exclui(int id_caixa, int id_pagamento) {
  TransacaoBanco transacao(Conexao);
  if (QString recusa = TravaVendaAberta(); !recusa.isEmpty()) return recusa;
  TQuery q(Conexao);
  // When two stations void the same payment, the second waits at the sale's lock, then finds no
  // row in situation 4 and is told that the payment is already gone, so the cash is reversed only
  // once. The id_venda condition keeps payments of other sales out of reach.
  if (!AbreSQL(q,
               QStringLiteral("select id_formapgto, valor, coalesce(observacao, '') from venda_pag_antecipado"
                              " where id_venda_pag_antecipado = :id and id_venda = :venda and id_empresa = :emp"
                              " and id_situacao = 4 for update"),
               {id_pagamento, id_venda, id_empresa}))
    return QStringLiteral("Este pagamento já foi excluído!");
  // Method and amount come from the locked row and not from the screen, so the reversal matches
  // what was stored.
  const int forma = q.Fields(0).AsInteger();
  const double valor = q.Fields(1).AsFloat();
  const QString observacao = q.Fields(2).AsString();
  q.Close();
  if (QString recusa = CaixaFechado(id_caixa); !recusa.isEmpty()) return recusa;
  // Refreshes NomeVenda, which goes into the description of the cash item below.
  Carrega();
  // The reversal is posted to the register passed in, the one just checked as open, and not to the
  // one recorded with the payment.
  TRotinasCaixa(Conexao, id_empresa, id_usuario)
      .LancaItemCaixa(id_caixa, forma, QStringLiteral("S"), valor,
                      QStringLiteral("Estorno do pagamento antecipado ") + NomeVenda + QStringLiteral(" ") + observacao,
                      id_venda, 0, 0, true, QStringLiteral("E"), 0, 0);
  // The row is kept with situation 2 instead of being deleted, so Carrega and its total leave it
  // out. From here on it names the user who voided it.
  ExecutaSQLParametros(Conexao,
                       QStringLiteral("update venda_pag_antecipado set id_situacao = 2, id_usuario = :usuario"
                                      " where id_venda_pag_antecipado = :id and id_empresa = :emp"),
                       {IdOuNulo(id_usuario), id_pagamento, id_empresa});
  transacao.Commit();
  Carrega();
  return {};
}

// ---- the receipt

TRelatorio RelatorioPagAntecipado(const TPreFechamento& p, const QString& sFormaPag, double valor,
                                  const QString& sSistema) {
  using E = TElementoRelatorio;
  // Follows from the margins set below: 80 - 5 - 3 = 72. Changing either margin means changing
  // this width too.
  const double W = 72;  // 80 mm less the margins
  const TCupomEmpresa& emp = p.empresa;
  // Builds the address from its non-empty parts, putting a separator only after existing text.
  // "Rua A", "12" and "Centro" give "Rua A, 12 - Centro"; without the middle part it is "Rua A -
  // Centro", and "12" alone stays "12".
  QString endereco = emp.cep_004.trimmed();
  if (!emp.emp_007.trimmed().isEmpty())
    endereco += (endereco.isEmpty() ? QString() : QStringLiteral(", ")) + emp.emp_007.trimmed();
  if (!emp.cep_003.trimmed().isEmpty())
    endereco += (endereco.isEmpty() ? QString() : QStringLiteral(" - ")) + emp.cep_003.trimmed();

  TRelatorio r;
  r.Nome = QStringLiteral("Recibo de pagamento ") + p.cupom.dsVenda.descricao_mesa;
  r.Papel = TPapel::Bobina80;
  r.MargemEsquerda = 5;
  r.MargemDireita = 3;
  r.MargemSuperior = r.MargemInferior = 10;
  r.Formatador = &FormatadorRelatorioBR();
  // The bands below refer to these names as text, in brackets or through CampoDe, so a renamed
  // variable has to be changed in both places.
  r.Variaveis = {{QStringLiteral("emp_003"), emp.emp_003},
                 {QStringLiteral("endereco"), endereco},
                 {QStringLiteral("emp_013"), emp.emp_013},
                 {QStringLiteral("mesa"), p.cupom.dsVenda.descricao_mesa},
                 {QStringLiteral("obs_mesa"), p.obs_mesa},
                 {QStringLiteral("data_abertura"), p.cupom.dsVenda.data_abertura},
                 {QStringLiteral("data_atual"), p.cupom.dsVenda.data_atual},
                 {QStringLiteral("sFormaPag"), sFormaPag},
                 {QStringLiteral("sValor"), QStringLiteral("R$: ") + FormatoBR().FormataNumero(valor, 2, true)},
                 {QStringLiteral("sSistema"), sSistema}};
  // Marks a band as stretching and returns the same band, so that elements can be chained onto it.
  // It is used for the bands that hold an element marked Esticando.
  auto estica = [](TBandaRelatorio& b) -> TBandaRelatorio& {
    b.Estica = true;
    return b;
  };
  r.Banda(TTipoBanda::Titulo, 9)
      .Com(E::Rotulo(0, 0, W, 4.5, "*** CUPOM PARA SIMPLES CONFERENCIA *** ").Centro().Negrito())
      .Com(E::Rotulo(0, 4.5, W, 4.5, "*** NAO É DOCUMENTO FISCAL ***").Centro().Negrito());
  estica(r.Banda(TTipoBanda::Titulo, 5)).Com(E::Rotulo(0, 1, W, 4, "[emp_003]").Centro().Negrito().Esticando());
  estica(r.Banda(TTipoBanda::Titulo, 4)).Com(E::Rotulo(0, 0, W, 4, "[endereco]").Centro().Esticando());
  r.Banda(TTipoBanda::Titulo, 5).Com(E::Rotulo(0, 0, W, 4, "Fone.: [emp_013]").Centro());
  estica(r.Banda(TTipoBanda::Titulo, 6)).Com(E::Rotulo(0, 1, W, 5, "[mesa]").Negrito().Pontos(10).Esticando());
  estica(r.Banda(TTipoBanda::Titulo, 13.5))
      .Com(E::Rotulo(0, 0, W, 4.5, "Cliente: [obs_mesa]").Esticando())
      .Com(E::Rotulo(0, 4.5, 20, 4.5, "Abertura:"))
      .Com(E::CampoDe(20, 4.5, W - 20, 4.5, "data_abertura", TFormato::DataHora))
      .Com(E::Rotulo(0, 9, 20, 4.5, "Fechamento:"))
      .Com(E::CampoDe(20, 9, W - 20, 4.5, "data_atual", TFormato::DataHora));
  r.Banda(TTipoBanda::Titulo, 8)
      .Com(E::Traco(0, 1, W))
      .Com(E::Rotulo(0, 2.5, W, 5, "*** RECIBO DE PAGAMENTO ***").Centro().Negrito().Pontos(10));
  estica(r.Banda(TTipoBanda::Titulo, 5)).Com(E::CampoDe(0, 0.5, W, 4.5, "sFormaPag", TFormato::Texto).Esticando());
  // The value was already formatted above, with a thousands separator (1234.5 prints as "R$:
  // 1.234,50"), so it is placed as plain text.
  r.Banda(TTipoBanda::Titulo, 6).Com(E::CampoDe(0, 0.5, W, 5, "sValor", TFormato::Texto).Negrito().Pontos(10));
  estica(r.Banda(TTipoBanda::Titulo, 7))
      .Com(E::Traco(0, 1, W))
      .Com(E::CampoDe(0, 2, W, 4, "sSistema", TFormato::Texto).Centro().Pontos(7).Esticando());
  return r;
}

// ---- entry dialog

TfrmControleMesaPagamentoAntecipadoNovo::TfrmControleMesaPagamentoAntecipadoNovo(QWidget* sender,
                                                                                 TServicosMenu& servicos,
                                                                                 int id_venda, int id_usuario,
                                                                                 double maximo, bool touch)
    : QDialog(sender),
      Regras(servicos.Conexao, SessaoAtual.iEmp, id_venda, id_usuario),
      valor_maximo(maximo),
      modo_touch(touch),
      servicos_(servicos) {
  setObjectName(QStringLiteral("frmControleMesaPagamentoAntecipadoNovo"));
  setWindowTitle(QStringLiteral("Controle de mesa - Pagamento antecipado"));
  // Has to run before the name label is created, which shows NomeVenda.
  Regras.Carrega();
  Formas = Regras.FormasPagamento();
  sImpressora = LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), {});

  auto* raiz = new QVBoxLayout(this);
  lbNomeVenda = new QLabel(Regras.NomeVenda, this);
  lbNomeVenda->setObjectName(QStringLiteral("lbNomeVenda"));
  QFont f = lbNomeVenda->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  lbNomeVenda->setFont(f);
  raiz->addWidget(lbNomeVenda);
  auto* campos = new QFormLayout;
  raiz->addLayout(campos);
  cbFormaPagamento = new QComboBox(this);
  cbFormaPagamento->setObjectName(QStringLiteral("cbFormaPagamento"));
  // Each item carries for_001 as its data, which btSalvarClick reads back as the payment method;
  // its text is what the receipt prints.
  for (const auto& fp : Formas) cbFormaPagamento->addItem(fp.for_002, fp.for_001);
  // Adding the first item selected it. The selection is cleared here, and showEvent picks the
  // first method once the dialog appears.
  cbFormaPagamento->setCurrentIndex(-1);
  edValor = new QLineEdit(QStringLiteral("0,00"), this);
  edValor->setObjectName(QStringLiteral("edValor"));
  edValor->setAlignment(Qt::AlignRight);
  edObservacao = new QLineEdit(this);
  edObservacao->setObjectName(QStringLiteral("edObservacao"));
  campos->addRow(QStringLiteral("Forma de Pagamento"), cbFormaPagamento);
  campos->addRow(QStringLiteral("Valor"), edValor);
  campos->addRow(QStringLiteral("Observação"), edObservacao);

  // Stays null outside touch mode, so it must be tested before use.
  pnTeclado = nullptr;
  if (modo_touch) {
    pnTeclado = new QWidget(this);
    pnTeclado->setObjectName(QStringLiteral("pnTeclado"));
    auto* g = new QGridLayout(pnTeclado);
    // Listed row by row for a grid of three columns: index 9, the comma, lands in row 3 column 0,
    // and index 11, "Del", in row 3 column 2.
    const char* teclas[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", ",", "0", "Del"};
    for (int i = 0; i < 12; ++i) {
      const QString t = QString::fromLatin1(teclas[i]);
      auto* b = new QPushButton(t, pnTeclado);
      // The comma key is named btTeclaVirgula, as a comma would be awkward in an object name; the
      // others end in their own text.
      b->setObjectName(QStringLiteral("btTecla") + (t == u"," ? QStringLiteral("Virgula") : t));
      b->setMinimumSize(80, 60);
      // Keeps the focus in the amount field. If a key took it, editingFinished would fire and
      // edValorExit would turn a half-typed "5" into "5,00".
      b->setFocusPolicy(Qt::NoFocus);
      g->addWidget(b, i / 3, i % 3);
      // The text is captured by value because t ends with each pass of the loop.
      connect(b, &QPushButton::clicked, this, Evento([this, t] { TeclaClick(t); }));
    }
    raiz->addWidget(pnTeclado);
  }

  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  btSalvar = new QPushButton(QStringLiteral("Salvar"), this);
  btSalvar->setObjectName(QStringLiteral("btSalvar"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  for (QPushButton* b : {btSalvar, btCancelar}) {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  if (modo_touch)
    setFixedWidth(545);
  else
    setFixedWidth(minimumSizeHint().width());

  // The amount never takes a minus: the key is dropped as it is typed.
  connect(edValor, &QLineEdit::textEdited, this, [this](const QString& t) {
    // textEdited reports only the user's own edits, so the setText call here does not trigger this
    // handler again.
    if (t.contains(u'-')) edValor->setText(QString(t).remove(u'-'));
  });
  // May fire more than once for the same entry, which does no harm: a formatted amount such as
  // "12,50" comes out of edValorExit unchanged.
  connect(edValor, &QLineEdit::editingFinished, this, Evento([this] { edValorExit(); }));
  connect(btSalvar, &QPushButton::clicked, this, Evento([this] { btSalvarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
}

TfrmControleMesaPagamentoAntecipadoNovo::~TfrmControleMesaPagamentoAntecipadoNovo() = default;

void TfrmControleMesaPagamentoAntecipadoNovo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (cbFormaPagamento->count() > 0 && cbFormaPagamento->currentIndex() < 0) cbFormaPagamento->setCurrentIndex(0);
  edValor->setFocus();
  // With "0,00" selected, the first digit replaces it, whether typed or pressed on the keypad.
  edValor->selectAll();
}

void TfrmControleMesaPagamentoAntecipadoNovo::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      // Escape goes through the button, so the keyboard and the mouse take the same path out.
      btCancelar->click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter moves through the fields and does not save; otherwise confirming the amount could
      // store a payment too early.
      focusNextChild();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

// Applies one keypad key to the amount. With any text selected the entry starts over: on a
// selected "0,00", 5 gives "5" and Del gives an empty field. setText removes the selection, so the
// next key appends.
void TfrmControleMesaPagamentoAntecipadoNovo::TeclaClick(const QString& tecla) {
  QString t = edValor->hasSelectedText() ? QString() : edValor->text();
  if (tecla == u"Del")
    t.chop(1);
  else if (tecla != u"," || !t.contains(u','))
    t += tecla;
  edValor->setText(t);
}

// Rewrites the entry in a form that ValorDigitado can read back: "12,5" becomes "12,50" and
// unreadable text becomes "0,00". The thousands separator is left out on purpose for an editable
// field.
void TfrmControleMesaPagamentoAntecipadoNovo::edValorExit() {
  edValor->setText(FormatoBR().FormataNumero(TRegrasPagamentoAntecipado::ValorDigitado(edValor->text()), 2, false));
}

void TfrmControleMesaPagamentoAntecipadoNovo::btSalvarClick() {
  // The keypad changes the text without firing editingFinished, so the field may still be
  // unformatted when the button is pressed.
  edValorExit();
  const double valor = TRegrasPagamentoAntecipado::ValorDigitado(edValor->text());
  const int i = cbFormaPagamento->currentIndex();
  // No selection gives 0, which RecusaPagamento answers with the request to choose a method.
  const int forma = i >= 0 ? cbFormaPagamento->itemData(i).toInt() : 0;
  // A quick check before any transaction, against the limit passed in when the dialog opened.
  // Registra repeats it with current figures and has the last word.
  if (const QString recusa = TRegrasPagamentoAntecipado::RecusaPagamento(valor, valor_maximo, forma);
      !recusa.isEmpty()) {
    MostraInformacao(recusa);
    if (EmCentavos(valor) <= 0) edValor->setFocus();
    return;
  }
  const TResultadoPagamentoAntecipado r =
      Regras.Registra(SessaoAtual.iIDCaixa, forma, valor, edObservacao->text());
  // The dialog stays open with its entries, and nothing was stored.
  if (!r.recusa.isEmpty()) {
    MostraInformacao(r.recusa);
    return;
  }
  id_venda_pag_antecipado = r.id_venda_pag_antecipado;
  // Kept for ReciboPagamento, which prints the saved amount and method and not whatever the fields
  // hold.
  valor_salvo_ = valor;
  forma_salva_ = cbFormaPagamento->itemText(i);
  // The payment is already committed at this point, so declining the receipt does not undo it and
  // the dialog is accepted either way.
  if (PerguntaSimNao(QStringLiteral("Deseja imprimir o recibo do pagamento?"))) {
    TfrmPreviewRelatorio preview(ReciboPagamento(), this);
    ExecutaModal(preview);
  }
  accept();
}

// Call it only after a successful save; before that the method and amount members do not hold a
// payment. The sale's data is read anew for each receipt.
TRelatorio TfrmControleMesaPagamentoAntecipadoNovo::ReciboPagamento() const {
  TfrmControleMesaRelatorios relatorios(servicos_);
  TRelatorio r = RelatorioPagAntecipado(relatorios.LePreFechamento(Regras.id_venda, false), forma_salva_,
                                        valor_salvo_, SessaoAtual.sInfoDevSistema2);
  r.Impressora = sImpressora;
  return r;
}

void TfrmControleMesaPagamentoAntecipadoNovo::btCancelarClick() { reject(); }

// ---- list dialog

std::unique_ptr<TfrmControleMesaPagamentoAntecipado> TfrmControleMesaPagamentoAntecipado::Cria(
    QWidget* Sender, TServicosMenu& servicos, int id_venda, bool modo_touch) {
  // Filled in by the password check. This is the user recorded on payments made or voided in the
  // dialog, and may differ from the one logged in.
  int usuario = 0;
  // Returns null when the permission is not granted, so the caller has to test the pointer before
  // showing the dialog.
  if (!servicos.ConfirmacaoSenha(QStringLiteral("b_permite_pag_antecipado_mesa_comanda"), usuario, Sender))
    return nullptr;
  return std::make_unique<TfrmControleMesaPagamentoAntecipado>(Sender, servicos, id_venda, modo_touch, usuario);
}

TfrmControleMesaPagamentoAntecipado::TfrmControleMesaPagamentoAntecipado(QWidget* Sender, TServicosMenu& servicos,
                                                                         int id_venda, bool touch, int id_usuario)
    : QDialog(Sender),
      Regras(servicos.Conexao, SessaoAtual.iEmp, id_venda, id_usuario),
      modo_touch(touch),
      servicos_(servicos) {
  setObjectName(QStringLiteral("frmControleMesaPagamentoAntecipado"));
  setWindowTitle(QStringLiteral("Controle Mesa - Pagamento Antecipado"));
  resize(720, 420);
  auto* raiz = new QVBoxLayout(this);
  lbNomeVenda = new QLabel(this);
  lbNomeVenda->setObjectName(QStringLiteral("lbNomeVenda"));
  QFont f = lbNomeVenda->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  lbNomeVenda->setFont(f);
  raiz->addWidget(lbNomeVenda);
  gdPagamentos = new QTableWidget(0, 5, this);
  gdPagamentos->setObjectName(QStringLiteral("gdPagamentos"));
  // The column order is repeated in Atualiza, where each row's texts are set by position; a change
  // here needs the same change there.
  gdPagamentos->setHorizontalHeaderLabels({QStringLiteral("Forma de Pagamento"), QStringLiteral("Valor"),
                                           QStringLiteral("Data / Hora"), QStringLiteral("Observação"),
                                           QStringLiteral("Responsável")});
  gdPagamentos->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
  gdPagamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gdPagamentos->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Single selection makes the current row stand for one payment, which is what btExcluirClick
  // expects.
  gdPagamentos->setSelectionMode(QAbstractItemView::SingleSelection);
  raiz->addWidget(gdPagamentos, 1);
  auto* rodape = new QHBoxLayout;
  raiz->addLayout(rodape);
  lbValorVenda = new QLabel(this);
  lbValorVenda->setObjectName(QStringLiteral("lbValorVenda"));
  lbTotalAntecipado = new QLabel(this);
  lbTotalAntecipado->setObjectName(QStringLiteral("lbTotalAntecipado"));
  btNovo = new QPushButton(QStringLiteral("Novo Pagamento"), this);
  btNovo->setObjectName(QStringLiteral("btNovo"));
  btExcluir = new QPushButton(QStringLiteral("Excluir"), this);
  btExcluir->setObjectName(QStringLiteral("btExcluir"));
  btSair = new QPushButton(QStringLiteral("Sair"), this);
  btSair->setObjectName(QStringLiteral("btSair"));
  rodape->addWidget(lbValorVenda);
  rodape->addWidget(lbTotalAntecipado);
  rodape->addStretch();
  for (QPushButton* b : {btNovo, btExcluir, btSair}) {
    // Otherwise QDialog would make the first of these buttons its default, and Enter in the grid
    // could open a new payment.
    b->setAutoDefault(false);
    if (modo_touch) b->setMinimumHeight(60);
    rodape->addWidget(b);
  }
  connect(btNovo, &QPushButton::clicked, this, Evento([this] { btNovoClick(); }));
  connect(btExcluir, &QPushButton::clicked, this, Evento([this] { btExcluirClick(); }));
  connect(btSair, &QPushButton::clicked, this, &QDialog::accept);
  // Comes last because it fills the grid and all three labels, which must exist by then.
  Atualiza();
}

TfrmControleMesaPagamentoAntecipado::~TfrmControleMesaPagamentoAntecipado() = default;

// Rereads the sale and redraws everything. Grid row n shows Pagamentos[n], and btExcluirClick
// relies on that, so the grid must not be sorted on its own.
void TfrmControleMesaPagamentoAntecipado::Atualiza() {
  Regras.Carrega();
  const auto& br = FormatoBR();
  gdPagamentos->setRowCount(int(Regras.Pagamentos.size()));
  for (int r = 0; r < int(Regras.Pagamentos.size()); ++r) {
    const TPagamentoAntecipado& p = Regras.Pagamentos[std::size_t(r)];
    const QStringList textos{p.for_002, br.FormataValor(p.valor),
                             p.data_hora.toString(QStringLiteral("dd/MM/yyyy HH:mm")), p.observacao, p.responsavel};
    // The table takes ownership of each new item and deletes the one it replaces, so repeated
    // refreshes do not leak.
    for (int c = 0; c < textos.size(); ++c) gdPagamentos->setItem(r, c, new QTableWidgetItem(textos[c]));
  }
  // Gives Excluir a target from the start. With no payments there is no current row, and
  // btExcluirClick answers with its message.
  if (!Regras.Pagamentos.empty()) gdPagamentos->selectRow(0);
  lbNomeVenda->setText(Regras.NomeVenda);
  lbValorVenda->setText(QStringLiteral("Valor Venda: ") + PagAntReais(Regras.ValorVenda));
  lbTotalAntecipado->setText(QStringLiteral("Total Antecipado: ") + PagAntReais(Regras.TotalAntecipado));
}

void TfrmControleMesaPagamentoAntecipado::btNovoClick() {
  {
    // The limit comes from the last load and may be out of date; Registra checks again under the
    // lock. The inner block destroys the entry dialog before the list is refreshed.
    TfrmControleMesaPagamentoAntecipadoNovo novo(this, servicos_, Regras.id_venda, Regras.id_usuario,
                                                 Regras.ValorMaximo(), modo_touch);
    ExecutaModal(novo);
  }
  // Runs even after a cancelled entry, so payments made at other stations show up as well.
  Atualiza();
}

void TfrmControleMesaPagamentoAntecipado::btExcluirClick() {
  const int linha = gdPagamentos->currentRow();
  if (linha < 0 || linha >= int(Regras.Pagamentos.size())) {
    MostraInformacao(QStringLiteral("Não existe pagamento a excluir!"));
    return;
  }
  // A copy, because Exclui reloads Pagamentos and a reference into it would dangle.
  const TPagamentoAntecipado p = Regras.Pagamentos[std::size_t(linha)];
  // The default button is No, so a stray Enter does not void a payment.
  if (!PerguntaSimNao(QStringLiteral("Confirma a exclusão do pagamento de valor %1?").arg(PagAntReais(p.valor)),
                      kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return;
  const QString recusa = Regras.Exclui(SessaoAtual.iIDCaixa, p.id_venda_pag_antecipado);
  if (!recusa.isEmpty()) MostraInformacao(recusa);
  // Also needed after a refusal: a payment voided at another station then disappears from the
  // grid.
  Atualiza();
}

// The pointer owns the dialog and destroys it on return, so nothing is left behind under the owner
// window. Without the permission there is no dialog and the call ends quietly.
void AbrePagamentoAntecipado(QWidget* owner, TServicosMenu& servicos, int id_venda, bool modo_touch) {
  auto frm = TfrmControleMesaPagamentoAntecipado::Cria(owner, servicos, id_venda, modo_touch);
  if (frm) ExecutaModal(*frm);
}
