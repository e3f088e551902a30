/*
 * Edits one product line of an outgoing note: it lays out the controls, binds them to the record
 * in qrCadastro and leaves the fiscal rules to `regras`. Leaving a code edit, choosing from a
 * search or clicking the calculation box calls a rule on that record, and a DataChange runs
 * Recalcula and refreshes the calculated edits. Saving passes through regras.Salva, which is
 * handed the base form's save. Save and cancel both go through Fecha, which passes the line and
 * the header's query to AoFechar a single time.
 */
#include "uDetalheNotaSaidaItem.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uNotaSaidaTotais.h"
#include "uSessao.h"

using Estado = TQueryCadastro::Estado;

// `nota` is the header's query, kept as a plain pointer and used when the dialog closes, so it
// must outlive the dialog. `id_tabela` is the item number of the line, 0 for a new one;
// `ultima_flag_efetuar_` is only read when a new line is filled.
TfrmDetalheNotaSaidaItem::TfrmDetalheNotaSaidaItem(QWidget* Sender, int id_nota, int id_tabela,
                                                   bool ultima_flag_efetuar_, TQueryCadastro* nota)
    : TfrmCadastroRegistro(Sender, QStringLiteral("item"), QStringLiteral("id_situacao"), id_tabela),
      regras(id_nota, ConexaoPrincipal()),
      ultima_flag_efetuar(ultima_flag_efetuar_),
      nota_(nota) {
  setObjectName(QStringLiteral("frmDetalheNotaSaidaItem"));
  setWindowTitle(QStringLiteral("Nota Fiscal de Saida - Item"));
  // The dialog serves a single line, so the base form's new, edit and delete are switched off; the
  // end of the constructor puts an existing line in edit itself.
  permite_novo = permite_editar = permite_excluir = false;
  TRegrasNotaSaidaItem::PreparaConsulta(*qrCadastro);
  // Must precede AbreRegistro: the item number identifies a line only together with its note.
  qrCadastro->SetParam(QStringLiteral("id_nota_saida"), id_nota);

  // No description edit is asked for here (nullptr), because the product's name has its own place
  // in the grid below.
  edProduto = LinhaCodigo(formulario, QStringLiteral("edProduto"), QStringLiteral("id_material"), 10,
                          QStringLiteral("Produto"), nullptr, btBuscaProduto);
  edDescricao = CampoTexto(QStringLiteral("edDescricao"), QStringLiteral("descricao_material"), 0);
  edCodigo = CampoTexto(QStringLiteral("edCodigo"), QStringLiteral("codigo_material"), 0);
  edEstoque = CampoNumero(QStringLiteral("edEstoque"), QStringLiteral("estoque"), 3, true);
  for (QLineEdit* ed : {edDescricao, edCodigo, edEstoque}) FixaSomenteLeitura(ed);
  edNumeracao = CampoTexto(QStringLiteral("edNumeracao"), QStringLiteral("numeracao"), 100);
  edSerial = CampoTexto(QStringLiteral("edSerial"), QStringLiteral("serial"), 100);
  edUnidade = CampoTexto(QStringLiteral("edUnidade"), QStringLiteral("unidade"), 3);
  edNCM = CampoTexto(QStringLiteral("edNCM"), QStringLiteral("ncm"), 10);
  edComplemento = CampoTexto(QStringLiteral("edComplemento"), QStringLiteral("complemento_descricao"), 200);
  edCodigoANP = CampoTexto(QStringLiteral("edCodigoANP"), QStringLiteral("codigo_anp"), 20);
  {
    // The product's data two to a row: name and code, stock and unit, ...
    auto* produto = new QWidget(pnPrincipal);
    produto->setObjectName(QStringLiteral("pnProduto"));
    auto* g = new QGridLayout(produto);
    g->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, QLineEdit*> campos[] = {
        {"Descrição", edDescricao},  {"Código", edCodigo},  {"Estoque", edEstoque},
        {"Unidade", edUnidade},      {"Numeração", edNumeracao}, {"Serial", edSerial},
        {"NCM", edNCM},              {"Código ANP", edCodigoANP}, {"Complemento", edComplemento}};
    int k = 0;
    for (const auto& [caption, ed] : campos) {
      // The captions hold accented letters and are read as UTF-8; the field names further down are
      // plain ASCII, so fromLatin1 is enough for them.
      auto* label = new QLabel(QString::fromUtf8(caption), produto);
      label->setObjectName(QStringLiteral("lb") + ed->objectName().mid(2));
      ed->setParent(produto);
      // The complement is long: it takes the whole row.
      const bool inteira = ed == edComplemento;
      // k counts half rows: k / 2 is the row and k % 2 the half, each half being a label column
      // and an edit column. "Unidade" has k = 3, so row 1, label in column 2 and edit in column 3.
      // "Complemento" comes at k = 8: row 4, label in column 0, edit from column 1 across three
      // columns. A full-width field must start at an even k, or it would overlap the field to its
      // left.
      g->addWidget(label, k / 2, inteira ? 0 : (k % 2) * 2);
      g->addWidget(ed, k / 2, inteira ? 1 : (k % 2) * 2 + 1, 1, inteira ? 3 : 1);
      k += inteira ? 2 : 1;
    }
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 1);
    formulario->addRow(produto);
  }

  // The groups of the line, three to a row; the tax codes below them.
  auto* grupos = new QWidget(pnPrincipal);
  grupos->setObjectName(QStringLiteral("pnGrupos"));
  auto* grade = new QGridLayout(grupos);
  grade->setContentsMargins(0, 0, 0, 0);
  int posicao = 0;
  // Places the groups in the order of the calls, so moving a call moves its box: the fourth,
  // "Isentas", has posicao 3 and opens row 1. The lambda returns the form layout inside the box,
  // for the caller to fill.
  auto grupo = [&](const QString& nome, const QString& titulo) {
    auto* g = new QGroupBox(titulo, grupos);
    g->setObjectName(nome);
    auto* l = new QFormLayout(g);
    grade->addWidget(g, posicao / 3, posicao % 3);
    ++posicao;
    return l;
  };

  QFormLayout* valores = grupo(QStringLiteral("grValores"), QStringLiteral("Valores"));
  edQuantidade = Numero(valores, QStringLiteral("edQuantidade"), QStringLiteral("quantidade"), 3,
                        QStringLiteral("Quantidade"));
  edValorUnitario = Numero(valores, QStringLiteral("edValorUnitario"), QStringLiteral("valor_unitario"), 4,
                           QStringLiteral("Valor Unitário"));
  // Subtotal, discount percentage and total are display only: they are tied to no field, and
  // MostraCalculados writes their text.
  edSubtotal = Calculado(valores, QStringLiteral("edSubtotal"), QStringLiteral("Subtotal"));
  edDesconto =
      Numero(valores, QStringLiteral("edDesconto"), QStringLiteral("valor_desconto"), 2, QStringLiteral("Desconto"));
  edDescontoPerc = Calculado(valores, QStringLiteral("edDescontoPerc"), QStringLiteral("% Desconto"));
  edDespesas = Numero(valores, QStringLiteral("edDespesas"), QStringLiteral("valor_despesas"), 2,
                      QStringLiteral("Outras Despesas"));
  edTotal = Calculado(valores, QStringLiteral("edTotal"), QStringLiteral("Total"));

  // ICMS: with automatic calculation off every value here is typed.
  QFormLayout* icms = grupo(QStringLiteral("grICMS"), QStringLiteral("ICMS"));
  edIcmsAliq =
      Numero(icms, QStringLiteral("edIcmsAliq"), QStringLiteral("icms_aliq"), 2, QStringLiteral("Alíquota ICMS"));
  edIcmsReducao = Numero(icms, QStringLiteral("edIcmsReducao"), QStringLiteral("icms_aliq_reducao"), 2,
                         QStringLiteral("Redução Base ICMS"));
  // The reduction follows the tax code alone.
  FixaSomenteLeitura(edIcmsReducao);
  edIcmsBase =
      Numero(icms, QStringLiteral("edIcmsBase"), QStringLiteral("valor_base_icms"), 2, QStringLiteral("Base ICMS"));
  edIcmsValor =
      Numero(icms, QStringLiteral("edIcmsValor"), QStringLiteral("valor_icms"), 2, QStringLiteral("Valor ICMS"));

  QFormLayout* st = grupo(QStringLiteral("grSubstituicao"), QStringLiteral("Substituição Tributária"));
  edMVA = Numero(st, QStringLiteral("edMVA"), QStringLiteral("mvast"), 2, QStringLiteral("MVA ST"));
  edAliqST =
      Numero(st, QStringLiteral("edAliqST"), QStringLiteral("icms_aliq_sub"), 2, QStringLiteral("Alíquota ST"));
  edBaseST =
      Numero(st, QStringLiteral("edBaseST"), QStringLiteral("valor_base_icms_sub"), 2, QStringLiteral("Base ST"));
  edValorST =
      Numero(st, QStringLiteral("edValorST"), QStringLiteral("valor_icms_sub"), 2, QStringLiteral("Valor ST"));

  QFormLayout* isentas = grupo(QStringLiteral("grIsentas"), QStringLiteral("Isentas"));
  edIsentas =
      Numero(isentas, QStringLiteral("edIsentas"), QStringLiteral("valor_icms_isento"), 2, QStringLiteral("Isentas"));
  edNaoTributadas = Numero(isentas, QStringLiteral("edNaoTributadas"), QStringLiteral("valor_icms_nao_trib"), 2,
                           QStringLiteral("Não Tributadas"));

  QFormLayout* ipi = grupo(QStringLiteral("grIPI"), QStringLiteral("IPI"));
  edTipoIPI = Numero(ipi, QStringLiteral("edTipoIPI"), QStringLiteral("tipo_ipi"), 0, QStringLiteral("Tipo IPI"));
  edIpiAliq = Numero(ipi, QStringLiteral("edIpiAliq"), QStringLiteral("ipi_aliq"), 2, QStringLiteral("Alíquota IPI"));
  edIpiBase =
      Numero(ipi, QStringLiteral("edIpiBase"), QStringLiteral("valor_base_ipi"), 2, QStringLiteral("Base IPI"));
  edIpiValor = Numero(ipi, QStringLiteral("edIpiValor"), QStringLiteral("valor_ipi"), 2, QStringLiteral("Valor IPI"));

  QFormLayout* peso = grupo(QStringLiteral("grPeso"), QStringLiteral("Peso Unitário"));
  edPesoBruto = Numero(peso, QStringLiteral("edPesoBruto"), QStringLiteral("peso_unitario_bruto"), 3,
                       QStringLiteral("Peso Bruto"));
  edPesoLiquido = Numero(peso, QStringLiteral("edPesoLiquido"), QStringLiteral("peso_unitario_liquido"), 3,
                         QStringLiteral("Peso Líquido"));

  QFormLayout* pis = grupo(QStringLiteral("grPIS"), QStringLiteral("PIS"));
  edBasePisCofins = Numero(pis, QStringLiteral("edBasePisCofins"), QStringLiteral("valor_base_pis_cofins"), 2,
                           QStringLiteral("Base PIS / COFINS"));
  edPisAliq = Numero(pis, QStringLiteral("edPisAliq"), QStringLiteral("pis_aliq"), 2, QStringLiteral("Alíquota PIS"));
  edPisValor = Numero(pis, QStringLiteral("edPisValor"), QStringLiteral("valor_pis"), 2, QStringLiteral("Valor PIS"));

  QFormLayout* cofins = grupo(QStringLiteral("grCOFINS"), QStringLiteral("COFINS"));
  edCofinsAliq = Numero(cofins, QStringLiteral("edCofinsAliq"), QStringLiteral("cofins_aliq"), 2,
                        QStringLiteral("Alíquota COFINS"));
  edCofinsValor = Numero(cofins, QStringLiteral("edCofinsValor"), QStringLiteral("valor_cofins"), 2,
                         QStringLiteral("Valor COFINS"));
  formulario->addRow(grupos);

  auto* classificacao = new QGroupBox(QStringLiteral("Classificação"), pnPrincipal);
  classificacao->setObjectName(QStringLiteral("grClassificacao"));
  auto* fc = new QFormLayout(classificacao);
  // Each code row also binds a description under the field's name plus "_descricao", here
  // cst_descricao, so the select has to supply a column of that name.
  edCST = LinhaCodigo(fc, QStringLiteral("edCST"), QStringLiteral("cst"), 3, QStringLiteral("CST"), &edCSTDescricao,
                      btBuscaCST);
  edCFOP = LinhaCodigo(fc, QStringLiteral("edCFOP"), QStringLiteral("cfop"), 4, QStringLiteral("CFOP"),
                       &edCFOPDescricao, btBuscaCFOP);
  edCSOSN = LinhaCodigo(fc, QStringLiteral("edCSOSN"), QStringLiteral("csosn"), 3, QStringLiteral("CSOSN"),
                        &edCSOSNDescricao, btBuscaCSOSN);
  edCSTPIS = LinhaCodigo(fc, QStringLiteral("edCSTPIS"), QStringLiteral("cst_pis"), 2, QStringLiteral("CST PIS"),
                         &edCSTPISDescricao, btBuscaCSTPIS);
  edCSTCOFINS = LinhaCodigo(fc, QStringLiteral("edCSTCOFINS"), QStringLiteral("cst_cofins"), 2,
                            QStringLiteral("CST COFINS"), &edCSTCOFINSDescricao, btBuscaCSTCOFINS);
  edCEST = LinhaCodigo(fc, QStringLiteral("edCEST"), QStringLiteral("cest"), 7, QStringLiteral("CEST"),
                       &edCESTDescricao, btBuscaCEST);
  formulario->addRow(classificacao);

  ckEfetuarCalculos = CampoLogico(QStringLiteral("ckEfetuarCalculos"),
                                  QStringLiteral("Efetuar cálculos de bases e impostos automaticamente"),
                                  QStringLiteral("efetuar_calculos"));
  formulario->addRow(ckEfetuarCalculos);
  resize(980, 760);

  // editingFinished comes on Enter or when the focus leaves, not at each key, so the product rule
  // sees a complete code. It is not emitted by setText, which is why the searches call the rule
  // themselves.
  connect(edProduto, &QLineEdit::editingFinished, this, Evento([this] { edProdutoExit(); }));
  const std::pair<QLineEdit*, const char*> codigos[] = {{edCST, "cst"},         {edCFOP, "cfop"},
                                                        {edCSOSN, "csosn"},     {edCSTPIS, "cst_pis"},
                                                        {edCSTCOFINS, "cst_cofins"}, {edCEST, "cest"}};
  for (const auto& [ed, campo] : codigos) {
    // The lambda keeps its own copy of the name, as it runs long after this loop; a structured
    // binding cannot be captured directly before C++20.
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
  // A click, not a state change: showing a stored line must not clear its taxes.
  connect(ckEfetuarCalculos, &QCheckBox::clicked, this, Evento([this] { ckEfetuarCalculosClick(); }));
  // Every change of the line recomputes it, as a data set's calculated fields do.
  connect(qrCadastro, &TQueryCadastro::DataChange, this, Evento([this] {
            // Recalcula hands the values that have no stored field to this callback. Any name
            // other than valor_subtotal is taken as the discount percentage, so a further
            // calculated value needs its own branch here.
            regras.Recalcula(*qrCadastro, [this](const QString& campo, double valor) {
              if (campo == QLatin1String("valor_subtotal"))
                subtotal_ = valor;
              else
                perc_ = valor, percCalculado_ = true;
            });
            // Must follow Recalcula, as it shows subtotal_, perc_ and the fields just recomputed.
            MostraCalculados();
          }));

  // Opened last, when all controls exist and the handlers are connected. A virtual call made from
  // here reaches the overrides of this class, which it would not do from the base constructor.
  AbreRegistro();
  // An existing line is editable at once. With id_tabela 0, or when the line was not found, Edit
  // is not called and the state is the one AbreRegistro left.
  if (id_tabela != 0 && !qrCadastro->IsEmpty()) qrCadastro->Edit();
}

QLineEdit* TfrmDetalheNotaSaidaItem::Numero(QFormLayout* grupo, const QString& nome, const QString& campo,
                                            int casas, const QString& caption) {
  QLineEdit* ed = CampoNumero(nome, campo, casas, false);
  Rotula(grupo, caption, ed);
  return ed;
}

// Takes no field name, unlike Numero: the edit is bound to nothing and can only be read by the
// user.
QLineEdit* TfrmDetalheNotaSaidaItem::Calculado(QFormLayout* grupo, const QString& nome, const QString& caption) {
  auto* ed = new QLineEdit(pnPrincipal);
  ed->setObjectName(nome);
  ed->setReadOnly(true);
  ed->setAlignment(Qt::AlignRight);
  Rotula(grupo, caption, ed);
  return ed;
}

void TfrmDetalheNotaSaidaItem::Rotula(QFormLayout* grupo, const QString& caption, QWidget* campo) {
  auto* label = new QLabel(caption, pnPrincipal);
  label->setObjectName(QStringLiteral("lb") + campo->objectName().mid(2));
  // Adding the row moves both widgets from pnPrincipal into the group box that owns the layout, so
  // the parent they were created with is only temporary.
  grupo->addRow(label, campo);
}

// Builds one row of code, search button and optional description, and returns the code edit. The
// other object names come from `nome` without its first two letters: edCST gives btBuscaCST and
// lbCST. The button goes out through `busca`, so the caller's member is set before the constructor
// connects it.
QLineEdit* TfrmDetalheNotaSaidaItem::LinhaCodigo(QFormLayout* grupo, const QString& nome, const QString& campo,
                                                 int tamanho, const QString& caption, QLineEdit** descricao,
                                                 QPushButton*& busca) {
  QLineEdit* ed = CampoTexto(nome, campo, tamanho);
  busca = new QPushButton(QStringLiteral("..."), pnPrincipal);
  busca->setObjectName(QStringLiteral("btBusca") + nome.mid(2));
  // A push button in a dialog is auto-default unless told otherwise, and Enter in an edit could
  // then press this one and open the search.
  busca->setAutoDefault(false);
  if (descricao) {
    *descricao = CampoTexto(nome + QStringLiteral("Descricao"), campo + QStringLiteral("_descricao"), 0);
    FixaSomenteLeitura(*descricao);
  }
  auto* w = new QWidget(pnPrincipal);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  ed->setParent(w);
  busca->setParent(w);
  ed->setMaximumWidth(110);
  l->addWidget(ed);
  l->addWidget(busca);
  if (descricao) {
    (*descricao)->setParent(w);
    l->addWidget(*descricao, 1);
  } else {
    // Without a description the stretch takes the spare width and keeps the button beside the
    // edit.
    l->addStretch(1);
  }
  auto* label = new QLabel(caption, pnPrincipal);
  label->setObjectName(QStringLiteral("lb") + nome.mid(2));
  grupo->addRow(label, w);
  return ed;
}

void TfrmDetalheNotaSaidaItem::MostraCalculados() {
  // There are no fields to show until the query is open.
  if (!qrCadastro->Active()) return;
  const TFormatoBR& f = FormatoBR();
  const TQueryCadastro::Campo* total = qrCadastro->FindField(QStringLiteral("valor_total"));
  const TQueryCadastro::Campo* perc = qrCadastro->FindField(QStringLiteral("valor_desconto_perc"));
  // A total that is null or absent from the select is shown as zero.
  edTotal->setText(f.FormataNumero(total && !total->Valor.isNull() ? total->Valor.toDouble() : 0.0, 2));
  edSubtotal->setText(f.FormataNumero(subtotal_, 2));
  edDescontoPerc->setText(
      f.FormataNumero(percCalculado_ ? perc_ : (perc && !perc->Valor.isNull() ? perc->Valor.toDouble() : 0.0), 2));
  // The bases and taxes the recomputation writes while another field is typed:
  // their edits show the new value, but an edit whose text already reads as its
  // value (being typed, "1," for 1) keeps it.
  const std::pair<QLineEdit*, const char*> calculados[] = {
      {edIcmsReducao, "icms_aliq_reducao"}, {edIcmsBase, "valor_base_icms"},
      {edIcmsValor, "valor_icms"},          {edBasePisCofins, "valor_base_pis_cofins"},
      {edPisValor, "valor_pis"},            {edCofinsValor, "valor_cofins"}};
  // A field the select does not carry is skipped.
  for (const auto& [ed, campo] : calculados) {
    const TQueryCadastro::Campo* c = qrCadastro->FindField(QString::fromLatin1(campo));
    if (!c) continue;
    const std::optional<double> lido = f.LeNumero(ed->text());
    // Text and field are compared in cents. With "10" in the edit and 12.5 in the field, 1000
    // differs from 1250 and the edit becomes "12,50". With a null field, a text that reads as no
    // number is kept and one that does is cleared.
    if (c->Valor.isNull() ? !lido : (lido && EmCentavos(*lido) == EmCentavos(c->Valor.toDouble()))) continue;
    // With signals blocked, the new text is not taken for typing; otherwise the value rounded to
    // two places could be written back to the field and start another recalculation.
    const QSignalBlocker bloqueio(ed);
    ed->setText(c->Valor.isNull() ? QString() : f.FormataNumero(c->Valor.toDouble(), 2));
  }
}

// A new line starts with the automatic calculation setting handed to the constructor.
void TfrmDetalheNotaSaidaItem::qrCadastroNewRecord() { regras.NovoItem(*qrCadastro, ultima_flag_efetuar); }

void TfrmDetalheNotaSaidaItem::qrCadastroAfterScroll() {
  // The percentage of a row only read comes from the select again.
  percCalculado_ = false;
  MostraCalculados();
}

// Checks the typed text before any product rule uses it. On a refusal the id is cleared, the focus
// returns to the edit and Abort ends the handler, so ProdutoAlterado runs only for an accepted
// code.
void TfrmDetalheNotaSaidaItem::edProdutoExit() {
  if (!Editando()) return;
  if (const std::optional<QString> recusa = TRegrasNotaSaidaItem::VerificaCodigoProduto(edProduto->text())) {
    MostraAviso(*recusa);
    // Nothing that is no id reaches the line; the save then asks for one.
    qrCadastro->SetValue(QStringLiteral("id_material"), QVariant());
    edProduto->setFocus();
    Abort();
  }
  regras.ProdutoAlterado(*qrCadastro);
}

void TfrmDetalheNotaSaidaItem::CodigoExit(const QString& campo) {
  // Merely passing through a code edit while the line is not being edited changes nothing.
  if (Editando()) regras.CodigoAlterado(*qrCadastro, campo);
}

void TfrmDetalheNotaSaidaItem::ckEfetuarCalculosClick() {
  // clicked is emitted after the box has toggled, so isChecked is already the new choice.
  if (Editando()) regras.EfetuarCalculosAlterado(*qrCadastro, ckEfetuarCalculos->isChecked());
}

// Returning normally lets the save go on; Abort stops it after the message.
void TfrmDetalheNotaSaidaItem::ValidaRegistroFinal() {
  const std::optional<TRecusaNotaSaidaItem> recusa = regras.VerificaSalvar(*qrCadastro);
  if (!recusa) return;
  MostraAviso(recusa->mensagem);
  // Only two edits can receive the focus: the net weight when the refusal names it, the discount
  // for everything else. A new refusable field needs a case here.
  QLineEdit* foco = recusa->campo == CampoNotaSaidaItem::PesoLiquido ? edPesoLiquido : edDesconto;
  // A disabled edit cannot take the focus, so it then stays where it was.
  if (foco->isEnabled()) foco->setFocus();
  Abort();
}

void TfrmDetalheNotaSaidaItem::Fecha() {
  // The flag is raised before the call, so a second way out, such as reject after Fecha has
  // already run, does not repeat the closing step.
  if (fechado_) return;
  fechado_ = true;
  TRegrasNotaSaidaItem::AoFechar(*qrCadastro, nota_);
}

void TfrmDetalheNotaSaidaItem::btSalvarClick() {
  try {
    // The base save runs inside regras.Salva, so an exception from either arrives at the catch
    // below. The call is qualified because an unqualified one would enter this override again.
    regras.Salva(*qrCadastro, [this] { TfrmCadastroRegistro::btSalvarClick(); });
  } catch (const Exception& e) {
    // Sent or removed elsewhere meanwhile: nothing was written.
    if (!RecusaNotaSaida(QString::fromUtf8(e.what()))) throw;
    MostraAviso(QString::fromUtf8(e.what()));
    // reject also runs Fecha and cancels the pending edit, so the refused line is dropped, not
    // left open for another try.
    reject();
    return;
  }
  // Being back in Navegando is the sign that the line was posted. In any other state the dialog
  // stays open and Fecha has not run yet.
  if (qrCadastro->State() != Estado::Navegando) return;
  Fecha();
  accept();
}

void TfrmDetalheNotaSaidaItem::btCancelarClick() { reject(); }

void TfrmDetalheNotaSaidaItem::reject() {
  // "Cancelar", Esc and the window's close button alike; the line as it was
  // typed decides the header's text, as when it is saved.
  Fecha();
  // The qualified call matters: btCancelarClick of this class calls reject, and going through it
  // would loop. The edit is cancelled only after Fecha, which needs the typed values still in the
  // query.
  if (Editando()) TfrmCadastroRegistro::btCancelarClick();
  TfrmCadastroRegistro::reject();
}

// Shared by the product and code searches. `retorno` is the position in the select of the column
// handed back, `campo` the field that receives it, and `muda` the rule to run afterwards.
void TfrmDetalheNotaSaidaItem::Busca(QLineEdit* edit, const QString& sql, const QList<int>& visiveis,
                                     const QStringList& captions, int retorno, int filtro, const QString& where,
                                     int largura, int altura, const QString& campo,
                                     const std::function<void()>& muda) {
  if (!Editando()) return;
  // Puts the focus on the edit being filled, so the user is back there when the search closes.
  edit->setFocus();
  TfrmBuscaRegistro busca(this, sql, visiveis, captions, retorno, filtro, where, largura, altura, false, {});
  ExecutaModal(busca);
  // Only Tag 1 means that a row was chosen; otherwise the line keeps its value and no rule runs.
  if (busca.Tag != 1) return;
  // The value must be in the query before `muda`, because the rule reads the line from there.
  qrCadastro->SetValue(campo, busca.valor_retorno);
  muda();
}

// The joins sit in a sub-select so that the filter can name emp_001 without a table prefix, though
// all three tables have it. Column 0, mat_001, is not listed but is the value returned as
// id_material; columns 1 to 5 are shown under the five captions. The left joins keep products
// without a category or unit, and the filter keeps to the session's company.
void TfrmDetalheNotaSaidaItem::acBuscaProdutoExecute() {
  Busca(edProduto,
        QStringLiteral("select * from (select m.mat_001, m.mat_004, m.mat_003, c.cat_002, u.uni_002, m.mat_008, "
                       "m.emp_001, m.sit_001 from materiais m left join categoria c on c.cat_001 = m.cat_001 and "
                       "c.emp_001 = m.emp_001 left join unidades u on u.uni_001 = m.uni_001 and "
                       "u.emp_001 = m.emp_001) produtos "),
        {1, 2, 3, 4, 5},
        {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Categoria"), QStringLiteral("Unidade"),
         QStringLiteral("Preço")},
        0, 0, QStringLiteral(" sit_001 = 4 and emp_001 = %1").arg(SessaoAtual.iEmp), 800, 500,
        QStringLiteral("id_material"), [this] { regras.ProdutoAlterado(*qrCadastro); });
}

void TfrmDetalheNotaSaidaItem::acBuscaCodigoExecute(const QString& campo) {
  struct Tabela {
    const char* campo;
    const char* sql;
    const char* caption;
    // A member pointer, not an edit: the table is static and shared by all instances of the
    // dialog, so the edit is looked up through `this` at each call.
    QLineEdit* TfrmDetalheNotaSaidaItem::*edit;
  };
  static const Tabela tabelas[] = {
      {"cfop", "select cfop_codigo, cfop_descricao from cfop", "CFOP", &TfrmDetalheNotaSaidaItem::edCFOP},
      {"cst", "select icm_codigo, icm_descricao from cst_icms", "CST", &TfrmDetalheNotaSaidaItem::edCST},
      {"csosn", "select cso_codigo, cso_descricao from csosn_icms", "CSOSN", &TfrmDetalheNotaSaidaItem::edCSOSN},
      {"cst_pis", "select pis_codigo, pis_descricao, emp_001 from cst_pis", "CST PIS",
       &TfrmDetalheNotaSaidaItem::edCSTPIS},
      {"cst_cofins", "select cof_codigo, cof_descricao, emp_001 from cst_cofins", "CST COFINS",
       &TfrmDetalheNotaSaidaItem::edCSTCOFINS},
      {"cest", "select cest_codigo, ncm_codigo, cest_descricao from cest", "CEST", &TfrmDetalheNotaSaidaItem::edCEST},
  };
  // A field name not in the table opens no search.
  for (const Tabela& t : tabelas) {
    if (campo != QLatin1String(t.campo)) continue;
    // CEST has the NCM between code and description, so it shows three columns and its description
    // is column 2, where the other tables have it in column 1; captions and filter column follow
    // that.
    const bool cest = campo == QLatin1String("cest");
    // Only the PIS and COFINS selects carry emp_001, so only they are narrowed to the session's
    // company; the others get an empty filter.
    const bool daEmpresa = campo == QLatin1String("cst_pis") || campo == QLatin1String("cst_cofins");
    QStringList captions{QString::fromLatin1(t.caption)};
    if (cest) captions << QStringLiteral("NCM");
    captions << QStringLiteral("Descrição");
    // Column 0 is the code in every select of the table, hence the fixed return column 0. After
    // the choice CodigoAlterado runs, the same rule as when a typed code is left.
    Busca(this->*t.edit, QString::fromLatin1(t.sql), cest ? QList<int>{0, 1, 2} : QList<int>{0, 1}, captions, 0,
          cest ? 2 : 1, daEmpresa ? QStringLiteral(" emp_001 = %1").arg(SessaoAtual.iEmp) : QString(), 0, 0, campo,
          [this, campo] { regras.CodigoAlterado(*qrCadastro, campo); });
    return;
  }
}
