/*
 * Lets the user choose which lines of a sale go to production, with quantity, note and place, and
 * writes the choice back to vendaitem. The rules object loads the lines when the dialog is built;
 * the grid shows them, and each accepted edit goes straight into the row's entry in Linhas and
 * marks it as changed. Grid row and vector index are the same number, so neither may be sorted or
 * filtered alone. The buttons merely close the dialog and set Tag: the database stays as it was
 * until Grava() is called on Regras.
 */
#include "uControleMesaImpressaoCozinha.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uFormatoBR.h"
#include "uMenu.h"

// The index is the value stored in ite_013 and also the combo box index, so the order must not
// change. Mostra() relies on there being six entries, 0 to 5.
const QStringList& LocaisImpressaoCozinha() {
  static const QStringList nomes{QStringLiteral("(NENHUMA)"), QStringLiteral("Balcão"), QStringLiteral("Cozinha"),
                                 QStringLiteral("Bar"), QStringLiteral("Salão"), QStringLiteral("Ambiente")};
  return nomes;
}

// Two values are derived on loading. A print quantity of null or 0 becomes the sold quantity, so a
// line of 3 never given one proposes 3. The tick (ite_011) comes from ite_008 and not from its own
// column: "N" starts ticked, anything else unticked. Fields are read by position, in the order of
// the select.
TRegrasImpressaoCozinha::TRegrasImpressaoCozinha(QSqlDatabase conexao, int venda)
    : Conexao(std::move(conexao)), id_venda(venda) {
  TQuery q(Conexao);
  AbreSQL(q,
          QStringLiteral(
              "select i.ite_001, row_number() over (order by i.ite_001),"
              " (case when i.b_venda_tamanho then m.mat_003 || ' (' || coalesce(case i.tamanho"
              "  when 'P' then t.tamanho_p when 'M' then t.tamanho_m when 'G' then t.tamanho_g"
              "  when 'GG' then t.tamanho_gg when 'E' then t.tamanho_extra end, '') || ')'"
              "  else m.mat_003 end)::varchar(100),"
              " i.ite_006, i.ite_002, case when coalesce(i.quantidade_impressao, 0) = 0 then i.ite_002"
              "  else i.quantidade_impressao end, coalesce(i.ite_013, 0),"
              " case when i.ite_008 = 'N' then 'S' else 'N' end, i.ite_008, i.mat_001"
              " from vendaitem i join materiais m on m.emp_001 = i.emp_001 and m.mat_001 = i.mat_001"
              " left join desc_tamanho_material t on t.id_empresa = i.emp_001"
              " where i.emp_001 = :emp and i.ven_001 = :venda and i.sit_001 not in (0, 1, 2, 3)"
              " order by i.ite_001"),
          {SessaoAtual.iEmp, id_venda});
  for (; !q.Eof(); q.Next()) {
    TLinhaImpressaoCozinha l;
    l.nro_item = q.Fields(0).AsInteger();
    l.ordem_item = q.Fields(1).AsInteger();
    l.descricao_item = q.Fields(2).AsString();
    l.observacao = q.Fields(3).AsString();
    l.qtdevenda = q.Fields(4).AsFloat();
    l.quantidade_impressao = q.Fields(5).AsFloat();
    l.ite_013 = q.Fields(6).AsInteger();
    l.ite_011 = q.Fields(7).AsString();
    l.ite_008 = q.Fields(8).AsString();
    l.id_material = q.Fields(9).AsInteger();
    Linhas.push_back(std::move(l));
  }
}

// Ticking also puts ite_008 back to "N", the value that the constructor reads as a line to print;
// unticking touches ite_011 alone. at() throws on a row outside the vector, a negative one
// included, since the cast makes it huge.
void TRegrasImpressaoCozinha::AlteraImprimir(int linha, bool imprimir) {
  auto& l = Linhas.at(std::size_t(linha));
  l.ite_011 = imprimir ? QStringLiteral("S") : QStringLiteral("N");
  if (imprimir) l.ite_008 = QStringLiteral("N");
  l.alterada = true;
}
// Takes the value unchecked; the grid handler lets only numbers above 0 through. A stored 0 would
// be read back as the sold quantity on the next load.
void TRegrasImpressaoCozinha::AlteraQuantidade(int linha, double quantidade) {
  Linhas.at(std::size_t(linha)).quantidade_impressao = quantidade;
  Linhas.at(std::size_t(linha)).alterada = true;
}
// Cuts the note to its first 200 characters before it is kept.
void TRegrasImpressaoCozinha::AlteraObservacao(int linha, const QString& observacao) {
  Linhas.at(std::size_t(linha)).observacao = observacao.left(200);
  Linhas.at(std::size_t(linha)).alterada = true;
}
void TRegrasImpressaoCozinha::AlteraLocal(int linha, int local) {
  Linhas.at(std::size_t(linha)).ite_013 = local;
  Linhas.at(std::size_t(linha)).alterada = true;
}

// A changed line is written whole, including b_producao and b_entregue. The constructor does not
// load those two, so they go out as the struct's defaults, true and false, even when only the note
// was edited. The marks are not cleared afterwards, so a second call writes the same lines again.
void TRegrasImpressaoCozinha::Grava() {
  TransacaoBanco t(Conexao);
  for (const auto& l : Linhas) {
    if (!l.alterada) continue;
    TQuery q(Conexao);
    DefineSQL(q, QStringLiteral(
                     "UPDATE vendaitem SET ITE_006= :observacao, quantidade_impressao = :quantidade_impressao,"
                     " ite_013 = :ite_013, ite_011 = :ite_011, ite_008 = :ite_008, b_producao = :b_producao,"
                     " b_entregue = :b_entregue WHERE emp_001 = :Old_id_empresa AND ven_001 = :Old_id_venda AND"
                     " ite_001 = :Old_nro_item"));
    AtribuiParametrosPorNome(q, {{QStringLiteral("observacao"), l.observacao},
                                 {QStringLiteral("quantidade_impressao"), l.quantidade_impressao},
                                 {QStringLiteral("ite_013"), l.ite_013},
                                 {QStringLiteral("ite_011"), l.ite_011},
                                 {QStringLiteral("ite_008"), l.ite_008},
                                 {QStringLiteral("b_producao"), l.b_producao},
                                 {QStringLiteral("b_entregue"), l.b_entregue},
                                 {QStringLiteral("Old_id_empresa"), SessaoAtual.iEmp},
                                 {QStringLiteral("Old_id_venda"), id_venda},
                                 {QStringLiteral("Old_nro_item"), l.nro_item}});
    q.ExecSQL();
  }
  // Commits after the loop, so the updates of the changed lines take effect together.
  t.Commit();
}

// Regras is built in the initialiser list, so the lines are already loaded when Mostra() fills the
// grid.
TfrmControleMesaImpressaoCozinha::TfrmControleMesaImpressaoCozinha(QWidget* Sender, QSqlDatabase conexao,
                                                                   int id_venda)
    : QDialog(Sender), Regras(std::move(conexao), id_venda) {
  setObjectName(QStringLiteral("frmControleMesaImpressaoCozinha"));
  setWindowTitle(QStringLiteral("Controle Mesa - Impressão à Cozinha"));
  resize(900, 450);
  auto* raiz = new QVBoxLayout(this);
  gdItens = new QTableWidget(0, 6, this);
  gdItens->setObjectName(QStringLiteral("gdItens"));
  gdItens->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Produto"), QStringLiteral("Observações"),
                                      QStringLiteral("Quantidade"), QStringLiteral("Qtde. a Imprimir"),
                                      QStringLiteral("Impressora")});
  // The seventh column is added after the labels, so its header needs an item of its own. The
  // handler below and Mostra() use these fixed positions: 2 note, 4 print quantity, 5 place, 6
  // tick.
  gdItens->setColumnCount(7);
  gdItens->setHorizontalHeaderItem(6, new QTableWidgetItem(QStringLiteral("Imprimir")));
  gdItens->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  raiz->addWidget(gdItens, 1);
  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  botoes->addStretch();
  btSalvar = new QPushButton(QStringLiteral("Salvar"), this);
  btSalvar->setObjectName(QStringLiteral("btSalvar"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  botoes->addWidget(btSalvar);
  botoes->addWidget(btCancelar);
  connect(btSalvar, &QPushButton::clicked, this, Evento([this] { btSalvarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  Mostra();
  connect(gdItens, &QTableWidget::itemChanged, this, Evento([this](QTableWidgetItem* it) {
            // Filling cells emits itemChanged too; without this test a refill would mark untouched
            // lines as changed and Grava() would write them.
            if (mostrando_) return;
            const int r = it->row();
            if (it->column() == 2) Regras.AlteraObservacao(r, it->text());
            else if (it->column() == 4) {
              const auto q = FormatoBR().LeNumero(it->text());
              // Text that is not a number, or a value of 0 or less, leaves the line's quantity and
              // its mark as they were.
              if (q && *q > 0) Regras.AlteraQuantidade(r, *q);
            } else if (it->column() == 6) {
              Regras.AlteraImprimir(r, it->checkState() == Qt::Checked);
            }
          }));
}

// Rebuilds the rows from Regras.Linhas. Notes, print quantities and ticks report through
// itemChanged, which mostrando_ silences meanwhile; the combo boxes have a signal of their own.
void TfrmControleMesaImpressaoCozinha::Mostra() {
  mostrando_ = true;
  const auto& br = FormatoBR();
  gdItens->setRowCount(int(Regras.Linhas.size()));
  for (int r = 0; r < int(Regras.Linhas.size()); ++r) {
    const auto& l = Regras.Linhas[std::size_t(r)];
    auto fixo = [](const QString& s) {
      auto* it = new QTableWidgetItem(s);
      it->setFlags(it->flags() & ~Qt::ItemIsEditable);
      return it;
    };
    gdItens->setItem(r, 0, fixo(QString::number(l.ordem_item)));
    gdItens->setItem(r, 1, fixo(l.descricao_item));
    gdItens->setItem(r, 2, new QTableWidgetItem(l.observacao));
    gdItens->setItem(r, 3, fixo(br.FormataNumero(l.qtdevenda, 3, false)));
    gdItens->setItem(r, 4, new QTableWidgetItem(br.FormataNumero(l.quantidade_impressao, 3, false)));
    auto* cb = new QComboBox(gdItens);
    cb->addItems(LocaisImpressaoCozinha());
    // A code outside 0 to 5 is shown as "(NENHUMA)", but the line keeps it: 9 stays 9 in ite_013
    // until the user picks another place.
    cb->setCurrentIndex(l.ite_013 >= 0 && l.ite_013 <= 5 ? l.ite_013 : 0);
    // Connected after the index is set, since mostrando_ is not tested here and the initial
    // setting would otherwise mark the line as changed. The row is captured by value, so it must
    // stay the line's index.
    connect(cb, &QComboBox::currentIndexChanged, this, Evento([this, r](int i) { Regras.AlteraLocal(r, i); }));
    gdItens->setCellWidget(r, 5, cb);
    auto* ck = new QTableWidgetItem;
    // Without the editable flag the cell can be ticked but takes no text.
    ck->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    ck->setCheckState(l.ite_011 == QLatin1String("S") ? Qt::Checked : Qt::Unchecked);
    gdItens->setItem(r, 6, ck);
  }
  mostrando_ = false;
}

// Writes nothing itself: Tag 1 tells the caller that the edits in Regras were confirmed and
// Grava() may follow.
void TfrmControleMesaImpressaoCozinha::btSalvarClick() {
  Tag = 1;
  accept();
}

// The edits stay in Regras.Linhas, so Tag or the dialog result has to be checked before Grava().
// Closing with Escape leaves Tag at its initial 0 and reads the same.
void TfrmControleMesaImpressaoCozinha::btCancelarClick() {
  Tag = 0;
  reject();
}
