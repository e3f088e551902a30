/*
 * Edits one item of a purchase invoice, either a product or a raw material, and keeps its
 * calculated amounts current while the user types. Controls bound to columns write to qrCadastro;
 * each change of the row raises DataChange, which has regras recompute the item and then refreshes
 * the unbound, read-only amounts. Codes follow one path whether typed or picked in a search: the
 * value goes into the row first and the matching rule of regras runs after it. Saving goes through
 * regras.Salva around the inherited save, and the dialog closes as accepted only when the query
 * has returned to browse state.
 */
#include "uDetalheNotaEntradaItem.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uDetalheProduto.h"
#include "uFormatoBR.h"
#include "uSessao.h"

using Estado = TQueryCadastro::Estado;

// An id_tabela of 0 stands for a new item. The order matters: the query is prepared and given its
// note, the controls are built, the handlers are connected, and only then is the row opened.
TfrmDetalheNotaEntradaItem::TfrmDetalheNotaEntradaItem(QWidget* Sender, int id_nota, int id_tabela)
    : TfrmCadastroRegistro(Sender, QStringLiteral("item"), QStringLiteral("id_situacao"), id_tabela),
      regras(id_nota, ConexaoPrincipal()) {
  setWindowTitle(QStringLiteral("Nota Fiscal de Entrada - Item"));
  permite_novo = permite_editar = permite_excluir = false;
  TRegrasNotaEntradaItem::PreparaConsulta(*qrCadastro);
  qrCadastro->SetParam(QStringLiteral("id_nota_entrada"), id_nota);

  // The row stores "M" or "C", not the captions; HabilitaTipo compares against the same "C", so
  // the two places have to change together.
  cbTipoItem = CampoLista(QStringLiteral("cbTipoItem"), QStringLiteral("tipo_item"),
                          {{QStringLiteral("Produto"), QStringLiteral("M")},
                           {QStringLiteral("Matéria prima (Composição / Ingrediente)"), QStringLiteral("C")}});
  Linha(QStringLiteral("Tipo de Item"), cbTipoItem);
  // The description of the product or raw material sits in a row of its own.
  edProduto = LinhaCodigo(QStringLiteral("edProduto"), QStringLiteral("codigo_material"), 50,
                          QStringLiteral("Produto"), nullptr, btBuscaProduto);
  edMateriaPrima = LinhaCodigo(QStringLiteral("edMateriaPrima"), QStringLiteral("id_composicao"), 10,
                               QStringLiteral("Matéria prima"), nullptr, btBuscaMateriaPrima);
  edDescricao = CampoTexto(QStringLiteral("edDescricao"), QStringLiteral("descricao_fornecedor"), 200);
  FixaSomenteLeitura(edDescricao);
  Linha(QStringLiteral("Descrição"), edDescricao);
  edCodigo = CampoTexto(QStringLiteral("edCodigo"), QStringLiteral("id_material"), 0);
  FixaSomenteLeitura(edCodigo);
  Linha(QStringLiteral("Código"), edCodigo);
  edEstoque = CampoNumero(QStringLiteral("edEstoque"), QStringLiteral("estoque"), 3, true);
  FixaSomenteLeitura(edEstoque);
  Linha(QStringLiteral("Estoque"), edEstoque);
  edNumeracao = CampoTexto(QStringLiteral("edNumeracao"), QStringLiteral("numeracao"), 100);
  Linha(QStringLiteral("Numeração"), edNumeracao);
  edSerial = CampoTexto(QStringLiteral("edSerial"), QStringLiteral("serial"), 100);
  Linha(QStringLiteral("Serial"), edSerial);
  edUnidade = CampoTexto(QStringLiteral("edUnidade"), QStringLiteral("unidade"), 3);
  Linha(QStringLiteral("Unidade"), edUnidade);
  edNCM = CampoTexto(QStringLiteral("edNCM"), QStringLiteral("ncm"), 10);
  Linha(QStringLiteral("NCM"), edNCM);
  edComplemento = CampoTexto(QStringLiteral("edComplemento"), QStringLiteral("complemento_descricao"), 200);
  Linha(QStringLiteral("Complemento"), edComplemento);

  // Valores
  edQuantidade = CampoNumero(QStringLiteral("edQuantidade"), QStringLiteral("quantidade"), 4, false);
  Linha(QStringLiteral("Quantidade"), edQuantidade);
  edValorUnitario = CampoNumero(QStringLiteral("edValorUnitario"), QStringLiteral("valor_unitario"), 4, false);
  Linha(QStringLiteral("Valor Unitário"), edValorUnitario);
  edTotal = Calculado(QStringLiteral("edTotal"), QStringLiteral("Total"));
  edDesconto = CampoNumero(QStringLiteral("edDesconto"), QStringLiteral("valor_desconto"), 2, false);
  Linha(QStringLiteral("Desconto"), edDesconto);
  edSubtotal = Calculado(QStringLiteral("edSubtotal"), QStringLiteral("Subtotal"));
  edDespesas = CampoNumero(QStringLiteral("edDespesas"), QStringLiteral("valor_despesas"), 2, false);
  Linha(QStringLiteral("Outras Despesas"), edDespesas);
  edDescontoPerc = Calculado(QStringLiteral("edDescontoPerc"), QStringLiteral("% Desconto"));

  // ICMS
  edIcmsAliq = CampoNumero(QStringLiteral("edIcmsAliq"), QStringLiteral("icms_aliq"), 2, false);
  Linha(QStringLiteral("Alíquota ICMS"), edIcmsAliq);
  edIcmsBase = CampoNumero(QStringLiteral("edIcmsBase"), QStringLiteral("valor_base_icms"), 2, false);
  Linha(QStringLiteral("Base ICMS"), edIcmsBase);
  edIcmsReducao = CampoNumero(QStringLiteral("edIcmsReducao"), QStringLiteral("icms_aliq_reducao"), 2, false);
  Linha(QStringLiteral("Redução Base ICMS"), edIcmsReducao);
  edIcmsValor = Calculado(QStringLiteral("edIcmsValor"), QStringLiteral("Valor ICMS"));

  // Classificação
  edCST = LinhaCodigo(QStringLiteral("edCST"), QStringLiteral("cst"), 3, QStringLiteral("CST"), &edCSTDescricao,
                      btBuscaCST);
  edCFOP = LinhaCodigo(QStringLiteral("edCFOP"), QStringLiteral("cfop"), 4, QStringLiteral("CFOP"),
                       &edCFOPDescricao, btBuscaCFOP);
  edCSOSN = LinhaCodigo(QStringLiteral("edCSOSN"), QStringLiteral("csosn"), 3, QStringLiteral("CSOSN"),
                        &edCSOSNDescricao, btBuscaCSOSN);
  edCSTPIS = LinhaCodigo(QStringLiteral("edCSTPIS"), QStringLiteral("cst_pis"), 2, QStringLiteral("CST PIS"),
                         &edCSTPISDescricao, btBuscaCSTPIS);
  edCSTCOFINS = LinhaCodigo(QStringLiteral("edCSTCOFINS"), QStringLiteral("cst_cofins"), 2,
                            QStringLiteral("CST COFINS"), &edCSTCOFINSDescricao, btBuscaCSTCOFINS);
  edCEST = LinhaCodigo(QStringLiteral("edCEST"), QStringLiteral("cest"), 7, QStringLiteral("CEST"),
                       &edCESTDescricao, btBuscaCEST);

  // Substituição Tributária, IPI, Peso Unitário, PIS e COFINS, Isentas
  edMVA = CampoNumero(QStringLiteral("edMVA"), QStringLiteral("mvast"), 2, false);
  Linha(QStringLiteral("MVA"), edMVA);
  edBaseST = CampoNumero(QStringLiteral("edBaseST"), QStringLiteral("valor_base_icms_sub"), 2, false);
  Linha(QStringLiteral("Base ST"), edBaseST);
  edValorST = CampoNumero(QStringLiteral("edValorST"), QStringLiteral("valor_icms_sub"), 2, false);
  Linha(QStringLiteral("Valor ST"), edValorST);
  edIpiAliq = CampoNumero(QStringLiteral("edIpiAliq"), QStringLiteral("ipi_aliq"), 2, false);
  Linha(QStringLiteral("Alíquota IPI"), edIpiAliq);
  edIpiValor = CampoNumero(QStringLiteral("edIpiValor"), QStringLiteral("valor_ipi"), 2, false);
  Linha(QStringLiteral("Valor IPI"), edIpiValor);
  edIpiBase = CampoNumero(QStringLiteral("edIpiBase"), QStringLiteral("valor_base_ipi"), 2, false);
  Linha(QStringLiteral("Base IPI"), edIpiBase);
  edPesoBruto = CampoNumero(QStringLiteral("edPesoBruto"), QStringLiteral("peso_unitario_bruto"), 3, false);
  Linha(QStringLiteral("Peso Bruto"), edPesoBruto);
  edPesoLiquido = CampoNumero(QStringLiteral("edPesoLiquido"), QStringLiteral("peso_unitario_liquido"), 3, false);
  Linha(QStringLiteral("Peso Líquido"), edPesoLiquido);
  edBasePisCofins =
      CampoNumero(QStringLiteral("edBasePisCofins"), QStringLiteral("valor_base_pis_cofins"), 2, false);
  Linha(QStringLiteral("Base PIS / COFINS"), edBasePisCofins);
  edPisAliq = CampoNumero(QStringLiteral("edPisAliq"), QStringLiteral("pis_aliq"), 2, false);
  Linha(QStringLiteral("Alíquota PIS"), edPisAliq);
  edPisValor = Calculado(QStringLiteral("edPisValor"), QStringLiteral("Valor PIS"));
  edCofinsAliq = CampoNumero(QStringLiteral("edCofinsAliq"), QStringLiteral("cofins_aliq"), 2, false);
  Linha(QStringLiteral("Alíquota COFINS"), edCofinsAliq);
  edCofinsValor = Calculado(QStringLiteral("edCofinsValor"), QStringLiteral("Valor COFINS"));
  edIsentas = CampoNumero(QStringLiteral("edIsentas"), QStringLiteral("valor_icms_isento"), 2, false);
  Linha(QStringLiteral("Isentas"), edIsentas);
  btCadastrarProduto = new QPushButton(QStringLiteral("Cadastrar Produto"), pnPrincipal);
  btCadastrarProduto->setObjectName(QStringLiteral("btCadastrarProduto"));
  // Added without a label, the button spans the whole row; addRow appends, so it stands below all
  // the fields created before it.
  formulario->addRow(btCadastrarProduto);

  connect(cbTipoItem, &QComboBox::currentIndexChanged, this, Evento([this] { cbTipoItemChange(); }));
  connect(edProduto, &QLineEdit::editingFinished, this, Evento([this] { edProdutoExit(); }));
  connect(edMateriaPrima, &QLineEdit::editingFinished, this, Evento([this] { edMateriaPrimaExit(); }));
  // Pairs each code edit with the column it fills. The same column name selects the rule in
  // CodigoExit and the search in acBuscaCodigoExecute, so a new code needs an entry here, one in
  // the list of buttons and one in the table of searches.
  const std::pair<QLineEdit*, const char*> codigos[] = {{edCST, "cst"},         {edCFOP, "cfop"},
                                                        {edCSOSN, "csosn"},     {edCSTPIS, "cst_pis"},
                                                        {edCSTCOFINS, "cst_cofins"}, {edCEST, "cest"}};
  for (const auto& [ed, campo] : codigos) {
    // The handler outlives the loop, so it captures its own copy of the column name.
    const QString c = QString::fromLatin1(campo);
    connect(ed, &QLineEdit::editingFinished, this, Evento([this, c] { CodigoExit(c); }));
  }
  const std::pair<QPushButton*, const char*> buscas[] = {{btBuscaCST, "cst"},         {btBuscaCFOP, "cfop"},
                                                         {btBuscaCSOSN, "csosn"},     {btBuscaCSTPIS, "cst_pis"},
                                                         {btBuscaCSTCOFINS, "cst_cofins"}, {btBuscaCEST, "cest"}};
  for (const auto& [bt, campo] : buscas) {
    const QString c = QString::fromLatin1(campo);
    connect(bt, &QPushButton::clicked, this, Evento([this, c] { acBuscaCodigoExecute(c); }));
  }
  connect(btBuscaProduto, &QPushButton::clicked, this, Evento([this] { acBuscaProdutoExecute(); }));
  connect(btBuscaMateriaPrima, &QPushButton::clicked, this, Evento([this] { acBuscaMateriaPrimaExecute(); }));
  connect(btCadastrarProduto, &QPushButton::clicked, this, Evento([this] { btCadastrarProdutoClick(); }));
  // Every change of the item recomputes it, as a data set's calculated fields do.
  connect(qrCadastro, &TQueryCadastro::DataChange, this, Evento([this] {
            // Recalcula hands the subtotal and the discount percentage back by name, and they are
            // kept in members for MostraCalculados. Any name other than valor_subtotal is taken as
            // the percentage, so a further value reported here would need a branch of its own.
            // percCalculado_ marks perc_ as newer than what the select delivered.
            regras.Recalcula(*qrCadastro, [this](const QString& campo, double valor) {
              if (campo == QLatin1String("valor_subtotal"))
                subtotal_ = valor;
              else
                perc_ = valor, percCalculado_ = true;
            });
            MostraCalculados();
          }));

  // Opened only now, so that the signals raised by the open find their handlers connected. It also
  // has to be called from this constructor: during the base constructor a virtual call would not
  // yet reach the overrides of this class.
  AbreRegistro();
  if (id_tabela != 0 && !qrCadastro->IsEmpty()) qrCadastro->Edit();
  // Until this point cbTipoItemChange ignores the combo, so showing the stored kind does not
  // disable either code; from here on a change of kind counts as the user's.
  abrindo_ = false;
}

// Makes an amount that is bound to no column. Its text comes from MostraCalculados alone, so a new
// calculated field needs a line there as well.
QLineEdit* TfrmDetalheNotaEntradaItem::Calculado(const QString& nome, const QString& caption) {
  auto* ed = new QLineEdit(pnPrincipal);
  ed->setObjectName(nome);
  ed->setReadOnly(true);
  ed->setAlignment(Qt::AlignRight);
  Linha(caption, ed);
  return ed;
}

// Builds one form row out of a code edit, its "..." button and, if descricao is given, a read-only
// description. Names come from nome without its two-letter prefix: "edCST" gives "btBuscaCST" and
// "lbCST", and the description becomes "edCSTDescricao", bound to "cst_descricao". The select
// therefore has to supply a column named after the code with "_descricao" added. The button is
// returned through busca, the description through descricao; a null descricao means the row has
// none.
QLineEdit* TfrmDetalheNotaEntradaItem::LinhaCodigo(const QString& nome, const QString& campo, int tamanho,
                                                   const QString& caption, QLineEdit** descricao,
                                                   QPushButton*& busca) {
  QLineEdit* ed = CampoTexto(nome, campo, tamanho);
  busca = new QPushButton(QStringLiteral("..."), pnPrincipal);
  busca->setObjectName(QStringLiteral("btBusca") + nome.mid(2));
  if (descricao) {
    *descricao = CampoTexto(nome + QStringLiteral("Descricao"), campo + QStringLiteral("_descricao"), 0);
    FixaSomenteLeitura(*descricao);
  }
  auto* w = new QWidget(pnPrincipal);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  // Edit and button move into w, so that the form layout places the row as one widget and w owns
  // its parts.
  ed->setParent(w);
  busca->setParent(w);
  ed->setMaximumWidth(110);
  l->addWidget(ed);
  l->addWidget(busca);
  if (descricao) {
    (*descricao)->setParent(w);
    l->addWidget(*descricao, 1);
  } else {
    // Without a description to take the spare width, the stretch keeps edit and button together on
    // the left.
    l->addStretch(1);
  }
  auto* label = new QLabel(caption, pnPrincipal);
  label->setObjectName(QStringLiteral("lb") + nome.mid(2));
  formulario->addRow(label, w);
  return ed;
}

// Copies the calculated amounts to the screen and writes nothing to the row. Total, ICMS, PIS and
// COFINS come from the row's fields, the subtotal from the member filled by the last
// recalculation.
void TfrmDetalheNotaEntradaItem::MostraCalculados() {
  if (!qrCadastro->Active()) return;
  const TFormatoBR& f = FormatoBR();
  // A column that is absent or null is shown as zero, as in a new item not yet filled in.
  auto numero = [this](const char* campo) {
    const TQueryCadastro::Campo* c = qrCadastro->FindField(QString::fromLatin1(campo));
    return c && !c->Valor.isNull() ? c->Valor.toDouble() : 0.0;
  };
  edTotal->setText(f.FormataNumero(numero("valor_total"), 2));
  edSubtotal->setText(f.FormataNumero(subtotal_, 2));
  // The percentage has two sources: perc_ once the item has been recomputed, otherwise the column
  // of the select. If a row arrives with 5 and an edit makes it 8, the 5 is shown until Recalcula
  // reports the 8 and raises percCalculado_.
  edDescontoPerc->setText(f.FormataNumero(percCalculado_ ? perc_ : numero("valor_desconto_perc"), 2));
  edIcmsValor->setText(f.FormataNumero(numero("valor_icms"), 2));
  edPisValor->setText(f.FormataNumero(numero("valor_pis"), 2));
  edCofinsValor->setText(f.FormataNumero(numero("valor_cofins"), 2));
}

// The codes are enabled here explicitly because cbTipoItemChange stays silent while the window
// opens. Without this call a new item would begin with both the product and the raw material open
// for input.
void TfrmDetalheNotaEntradaItem::qrCadastroNewRecord() {
  regras.NovoItem(*qrCadastro);
  HabilitaTipo(QStringLiteral("M"));
}

void TfrmDetalheNotaEntradaItem::qrCadastroAfterScroll() {
  // The percentage of a row only read comes from the select again.
  percCalculado_ = false;
  MostraCalculados();
}

// Opens one of the two code fields with its button and closes the other. Only "C" selects the raw
// material; "M", null and any other value count as a product.
void TfrmDetalheNotaEntradaItem::HabilitaTipo(const QVariant& tipo) {
  const bool produto = tipo.toString() != QLatin1String("C");
  edProduto->setEnabled(produto);
  btBuscaProduto->setEnabled(produto);
  edMateriaPrima->setEnabled(!produto);
  btBuscaMateriaPrima->setEnabled(!produto);
}

void TfrmDetalheNotaEntradaItem::cbTipoItemChange() {
  // The open shows the stored kind: an existing item keeps both codes enabled.
  if (abrindo_ || !Editando()) return;
  // The kind is read from the row, not from the combo, so this relies on the combo's value having
  // been stored already.
  HabilitaTipo(Valor(QStringLiteral("tipo_item")));
}

// editingFinished also comes when the user merely leaves the field or presses Enter, so outside
// editing it must not let the rule touch the row.
void TfrmDetalheNotaEntradaItem::edProdutoExit() {
  if (Editando()) regras.ProdutoAlterado(*qrCadastro);
}

void TfrmDetalheNotaEntradaItem::edMateriaPrimaExit() {
  if (Editando()) regras.MateriaPrimaAlterada(*qrCadastro);
}

// Serves all six fiscal codes; campo is the column name and tells the rule which of them changed.
void TfrmDetalheNotaEntradaItem::CodigoExit(const QString& campo) {
  if (Editando()) regras.CodigoAlterado(*qrCadastro, campo);
}

// Runs the item checks as the last step before the write. No refusal lets the save go on; a
// refusal is shown, the cursor goes to the field concerned and Abort() stops the save.
void TfrmDetalheNotaEntradaItem::ValidaRegistroFinal() {
  const std::optional<TRecusaNotaEntradaItem> recusa = regras.VerificaSalvar(*qrCadastro);
  if (!recusa) return;
  MostraAviso(recusa->mensagem);
  QLineEdit* foco = nullptr;
  // Each value of the enumeration needs its case: foco starts as null and is used right after the
  // switch.
  switch (recusa->campo) {
    case CampoNotaEntradaItem::PesoLiquido: foco = edPesoLiquido; break;
    case CampoNotaEntradaItem::Desconto: foco = edDesconto; break;
    case CampoNotaEntradaItem::MateriaPrima: foco = edMateriaPrima; break;
    case CampoNotaEntradaItem::Produto: foco = edProduto; break;
  }
  // The field at fault may be the disabled one of the product and raw material pair, and a
  // disabled control cannot take the focus.
  if (foco->isEnabled()) foco->setFocus();
  Abort();
}

// The inherited save is passed in as a callback, so regras.Salva decides what happens around it.
// An exception leaving Salva skips the accept, and the dialog is not closed by this method.
void TfrmDetalheNotaEntradaItem::btSalvarClick() {
  regras.Salva(*qrCadastro, [this] { TfrmCadastroRegistro::btSalvarClick(); });
  if (qrCadastro->State() == Estado::Navegando) accept();
}

void TfrmDetalheNotaEntradaItem::btCancelarClick() {
  TfrmCadastroRegistro::btCancelarClick();
  reject();
}

// Common path of all the searches: does nothing outside editing, shows the list modally and, if a
// row was chosen, stores its value in campo and calls muda. The edit gets the focus before the
// list opens, so the user comes back to the field that was searched.
void TfrmDetalheNotaEntradaItem::Busca(QLineEdit* edit, const QString& sql, const QList<int>& visiveis,
                                       const QStringList& captions, int filtro, int largura, int altura,
                                       const QString& campo, const std::function<void()>& muda) {
  if (!Editando()) return;
  edit->setFocus();
  TfrmBuscaRegistro busca(this, sql, visiveis, captions, 0, filtro, {}, largura, altura, false, {});
  ExecutaModal(busca);
  // Any Tag other than 1 means nothing was picked, and the row stays as it was.
  if (busca.Tag != 1) return;
  // Setting the value from code raises no editingFinished, so the rule that typing would have
  // triggered is called through muda. It has to come second, because the rules work on the row.
  qrCadastro->SetValue(campo, busca.valor_retorno);
  muda();
}

// Lists the products of the session's company, leaving out combos; a null utiliza_combo is left
// out too, as "not null" is not true in SQL. The left joins keep products that have no category or
// unit. mat_004 is the code that codigo_material holds, and btCadastrarProdutoClick copies the
// same column.
void TfrmDetalheNotaEntradaItem::acBuscaProdutoExecute() {
  Busca(edProduto,
        QStringLiteral("select * from (select m.mat_004, m.mat_003, c.cat_002, u.uni_002, m.mat_012 "
                       "from materiais m left join categoria c on c.cat_001 = m.cat_001 and c.emp_001 = m.emp_001 "
                       "left join unidades u on u.uni_001 = m.uni_001 and u.emp_001 = m.emp_001 "
                       "where m.emp_001 = %1 and m.sit_001 = 4 and not m.utiliza_combo) produtos ")
            .arg(SessaoAtual.iEmp),
        {0, 1, 2, 3, 4},
        {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Categoria"), QStringLiteral("Unidade"),
         QStringLiteral("Pr. Custo")},
        0, 800, 500, QStringLiteral("codigo_material"), [this] { regras.ProdutoAlterado(*qrCadastro); });
}

// The raw materials of the session's company; one without a unit is still listed thanks to the
// left join. The choice goes into id_composicao and then through the same rule as a typed code.
void TfrmDetalheNotaEntradaItem::acBuscaMateriaPrimaExecute() {
  Busca(edMateriaPrima,
        QStringLiteral("select * from (select c.id_composicao, c.descricao, c.valor_custo, u.uni_003 "
                       "from composicao c left join unidades u on u.uni_001 = c.id_unidade and "
                       "u.emp_001 = c.id_empresa where c.id_empresa = %1 and c.id_situacao = 4) materias ")
            .arg(SessaoAtual.iEmp),
        {0, 1, 2, 3},
        {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Valor"), QStringLiteral("Unidade")}, 1,
        800, 500, QStringLiteral("id_composicao"), [this] { regras.MateriaPrimaAlterada(*qrCadastro); });
}

// Looks up the search for a code by its column name; a name that is not in the table does nothing.
// The edit is held as a pointer to member, so that one static table serves every window and is
// resolved against this one when used.
void TfrmDetalheNotaEntradaItem::acBuscaCodigoExecute(const QString& campo) {
  struct Tabela {
    const char* campo;
    const char* sql;
    const char* caption;
    QLineEdit* TfrmDetalheNotaEntradaItem::*edit;
  };
  static const Tabela tabelas[] = {
      {"cfop", "select cfop_codigo, cfop_descricao from cfop", "CFOP", &TfrmDetalheNotaEntradaItem::edCFOP},
      {"cst", "select icm_codigo, icm_descricao from cst_icms", "CST", &TfrmDetalheNotaEntradaItem::edCST},
      {"csosn", "select cso_codigo, cso_descricao from csosn_icms", "CSOSN", &TfrmDetalheNotaEntradaItem::edCSOSN},
      {"cst_pis", "select * from (select pis_codigo, pis_descricao from cst_pis where emp_001 = %1) cst ",
       "CST PIS", &TfrmDetalheNotaEntradaItem::edCSTPIS},
      {"cst_cofins", "select * from (select cof_codigo, cof_descricao from cst_cofins where emp_001 = %1) cst ",
       "CST COFINS", &TfrmDetalheNotaEntradaItem::edCSTCOFINS},
      {"cest", "select cest_codigo, ncm_codigo, cest_descricao from cest", "CEST",
       &TfrmDetalheNotaEntradaItem::edCEST},
  };
  for (const Tabela& t : tabelas) {
    if (campo != QLatin1String(t.campo)) continue;
    QString sql = QString::fromLatin1(t.sql);
    // Only the PIS and COFINS lists belong to a company and carry the placeholder; the other four
    // are shared, and arg() on a text without a placeholder would only raise a Qt warning.
    if (sql.contains(QLatin1String("%1"))) sql = sql.arg(SessaoAtual.iEmp);
    // The CEST select returns the NCM between code and description, so it needs three columns and
    // captions where the others have two: "CEST", "NCM", "Descrição" against "CFOP", "Descrição".
    // Captions and visible columns must agree in number and order.
    const bool cest = campo == QLatin1String("cest");
    QStringList captions{QString::fromLatin1(t.caption)};
    if (cest) captions << QStringLiteral("NCM");
    captions << QStringLiteral("Descrição");
    Busca(this->*t.edit, sql, cest ? QList<int>{0, 1, 2} : QList<int>{0, 1}, captions, 1, 0, 0, campo,
          [this, campo] { regras.CodigoAlterado(*qrCadastro, campo); });
    return;
  }
}

// Registers a new product without leaving the item and then takes it over as if its code had been
// typed. When Cria returns no window, the item is left untouched.
void TfrmDetalheNotaEntradaItem::btCadastrarProdutoClick() {
  std::unique_ptr<TfrmDetalheProduto> produto = TfrmDetalheProduto::Cria(this, 0);
  if (!produto) return;
  // A combo is no purchase item.
  for (int i = 0; i < produto->pcProduto->count(); ++i)
    if (produto->pcProduto->tabText(i) == QLatin1String("Combo")) produto->pcProduto->setTabVisible(i, false);
  ExecutaModal(*produto);
  // The product is taken only if its window ended on a stored row: the query is open, holds a row
  // and is no longer inserting or editing. The item itself must still be in editing to receive the
  // code.
  if (produto->qrCadastro->Active() && !produto->qrCadastro->IsEmpty() &&
      produto->qrCadastro->State() == Estado::Navegando && Editando()) {
    qrCadastro->SetValue(QStringLiteral("codigo_material"), produto->qrCadastro->Value(QStringLiteral("mat_004")));
    regras.ProdutoAlterado(*qrCadastro);
  }
  // Freed here and not at the end of the scope, so the product window is gone before the quantity
  // takes the focus.
  produto.reset();
  edQuantidade->setFocus();
}
