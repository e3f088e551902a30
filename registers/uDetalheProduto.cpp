/*
 * Builds and runs the product edit window: one record of materiais, shown on eight tabs, plus the
 * promotion, combo items and size names that are saved with it. The constructor prepares the SQL,
 * builds the pages, connects the signals and only then opens the record. Most inputs are tied to a
 * field of qrCadastro by the Campo... helpers, while the promotion lives in the promocao structure
 * and is copied to and from the screen by MostraPromocao and LePromocaoTela. Cost, margin, sale
 * price and default size price feed one another, so flags such as bAtualizarPreco and
 * mostrandoPromocao_ keep a write made by the program from being taken for typing. Saving checks
 * the happy hour and promotion first, then stores everything inside one TransacaoBanco.
 */
#include "uDetalheProduto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uDetalheFornecedor.h"
#include "uBuscaRegistro.h"
#include "uCadastrosSimples.h"
#include "uRegrasFiscalProduto.h"
#include "uConfiguracao.h"
#include "uConsProduto.h"
#include "uFormatoBR.h"
#include "uFuncoesEstoque.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uMovimentoEstoque.h"

namespace {

// The order must match kColunasDia: both arrays are read with the same index, so moving an entry
// here would put the wrong caption on a day's field. Index 0 is Monday and index 6 is Sunday. The
// accented names are the reason the captions are read with fromUtf8.
const char* const kDiasSemana[7] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Domingo"};
// Runs parallel to kColunasTipoVenda in the same way: index 1 is the caption of the second sale
// type column on both the happy hour and the promotion page.
const char* const kTiposVenda[5] = {"Mesa", "Delivery", "Comanda", "Balcão", "PDV"};

// Typed text upper-cased as it is typed.
class TMaiusculas : public QValidator {
 public:
  using QValidator::QValidator;
  // Changes the text in place through the reference and accepts everything, so it transforms input
  // and never refuses it. ValidaRegistro repeats the upper-casing on the field values before the
  // save.
  State validate(QString& texto, int&) const override {
    texto = texto.toUpper();
    return Acceptable;
  }
};

// The statement must select the stored value first and the caption second, and must contain the
// :emp parameter. Each pair comes back reversed, caption then value, which is the order the combo
// boxes add their items in.
QList<std::pair<QString, QVariant>> ItensLista(const QString& sql) {
  TQuery q;
  q.SetSQL(sql);
  q.ParamByName(QStringLiteral("emp")).Value = SessaoAtual.iEmp;
  q.Open();
  QList<std::pair<QString, QVariant>> itens;
  for (; !q.Eof(); q.Next()) itens.append({q.Fields(1).AsString(), q.Fields(0).Value()});
  return itens;
}

// Null counts as zero, so the price and promotion checks can compare numbers without testing each
// field for null.
double Numero(const QVariant& v) { return v.isNull() ? 0 : TField(v).AsFloat(); }

// The pattern takes digits and dots, then optionally a comma with at most two decimals: "1.234,56"
// and an empty text pass, while "1,234" is refused at the third decimal. The edit belongs to pai,
// which deletes it, and the validator belongs to the edit.
QLineEdit* EditoDinheiro(QWidget* pai, const QString& nome) {
  auto* ed = new QLineEdit(pai);
  ed->setObjectName(nome);
  ed->setAlignment(Qt::AlignRight);
  // No minus key: discounts and size prices are never negative.
  ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*(,[0-9]{0,2})?")), ed));
  return ed;
}

// Text that cannot be read as a number, an empty input included, counts as 0.
double LeDinheiro(const QLineEdit* ed) { return FormatoBR().LeNumero(ed->text()).value_or(0); }

}  // namespace

// An EAbort raised while the window is being constructed turns into a null pointer, so callers
// must test the result before using it. Any other exception passes through to the caller.
std::unique_ptr<TfrmDetalheProduto> TfrmDetalheProduto::Cria(QWidget* Sender, int id_material) {
  try {
    return std::make_unique<TfrmDetalheProduto>(Sender, id_material);
  } catch (const EAbort&) {
    return nullptr;
  }
}

TfrmDetalheProduto::TfrmDetalheProduto(QWidget* Sender, int id_material)
    : TfrmCadastroRegistro(Sender, QStringLiteral("mat_001"), QStringLiteral("sit_001"), id_material) {
  // Starts as false, so access is granted only if the lookup sets it to true for the current user.
  bool acesso = false;
  BuscaBoolean(acesso, QStringLiteral("select b_acesso_produtos from usuarios where usu_001 = :usu"), {}, false,
               {SessaoAtual.iUsuario});
  // The check goes through the menu window when there is one and otherwise through TServicosMenu,
  // so it is made in both cases. It stands before any widget is built.
  if (frmMenu)
    frmMenu->VerificaPermissaoAcesso(acesso);
  else
    TServicosMenu(ConexaoPrincipal()).VerificaPermissaoAcesso(acesso);

  setWindowTitle(QStringLiteral("Cadastro de produtos"));
  const QStringList colunas = ColunasProduto();
  // Each product column gets the m. prefix because joined tables have columns of the same name,
  // such as emp_001 and cat_001, and an unprefixed name would be ambiguous.
  QStringList doRegistro;
  for (const QString& c : colunas) doRegistro << QStringLiteral("m.") + c;
  // The joins are left joins so that a product without unit, category, supplier or sector still
  // opens. The stock comes from the row of the product's own sector, and coalesce shows 0 when
  // that row does not exist.
  qrCadastro->SQL =
      QStringLiteral(
          "select %1, u.uni_002, u.uni_003, c.cat_002, cast(fn_situacoes(m.sit_001) as varchar(40)) as situacao, "
          "f.nome_fantasia, coalesce(s.quantidade, 0) as estoque from materiais m "
          "left join unidades u on u.emp_001 = m.emp_001 and u.uni_001 = m.uni_001 "
          "left join categoria c on c.emp_001 = m.emp_001 and c.cat_001 = m.cat_001 "
          "left join fornecedor f on f.id_fornecedor = m.id_fornecedor and f.id_empresa = m.emp_001 "
          "left join setor_estoque_material s on s.id_material = m.mat_001 and s.id_empresa = m.emp_001 "
          "and s.id_setor = m.id_setor where m.emp_001 = :id_empresa and m.mat_001 = :mat_001")
          .arg(doRegistro.join(QStringLiteral(", ")));
  // mtp_001 is written as the constant 1 on insert and left out of the update, so an edit never
  // changes it. For columns mat_001, mtp_001, mat_003 the insert gets "values (:mat_001, 1,
  // :mat_003)" and the update gets "mat_001 = :mat_001, mat_003 = :mat_003".
  QStringList marcas, sets;
  for (const QString& c : colunas) {
    marcas << (c == QLatin1String("mtp_001") ? QStringLiteral("1") : u':' + c);
    if (c != QLatin1String("mtp_001")) sets << c + QStringLiteral(" = :") + c;
  }
  qrCadastro->SQLInsert = QStringLiteral("insert into materiais (%1) values (%2)")
                              .arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
  // The row is found by product and company together, here and in the delete and lock statements,
  // so a product with the same number in another company is not touched.
  qrCadastro->SQLUpdate = QStringLiteral("update materiais set %1 where mat_001 = :OLD_mat_001 and emp_001 = :OLD_emp_001")
                              .arg(sets.join(QStringLiteral(", ")));
  qrCadastro->SQLDelete =
      QStringLiteral("delete from materiais where mat_001 = :OLD_mat_001 and emp_001 = :OLD_emp_001");
  // NOWAIT makes the database report an error at once when another session holds the row, instead
  // of leaving this window waiting for it.
  qrCadastro->SQLLock = QStringLiteral(
      "select * from materiais where mat_001 = :OLD_mat_001 and emp_001 = :OLD_emp_001 FOR UPDATE NOWAIT");

  pcProduto = new QTabWidget(pnPrincipal);
  pcProduto->setObjectName(QStringLiteral("pcProduto"));
  formulario->addRow(pcProduto);
  // The order of the tabs is part of the logic, because other methods address them by number: 0
  // for the registration data, 1 for the fiscal data, 6 for the promotion and 7 for the combo.
  // Inserting or moving a page means changing those numbers too.
  pcProduto->addTab(CriaDadosCadastrais(), QStringLiteral("Dados cadastrais"));
  pcProduto->addTab(CriaInformacoesFiscais(), QStringLiteral("Informações Fiscais"));
  pcProduto->addTab(CriaComposicao(), QStringLiteral("Composição"));
  pcProduto->addTab(CriaOpcionais(), QStringLiteral("Opcionais"));
  pcProduto->addTab(CriaImagem(), QStringLiteral("Imagem do produto"));
  pcProduto->addTab(CriaGrafico(), QStringLiteral("Gráfico de vendas"));
  pcProduto->addTab(CriaPromocao(), QStringLiteral("Promoção"));
  pcProduto->addTab(CriaCombo(), QStringLiteral("Combo"));

  btMovEstoque = AdicionaBotao(QStringLiteral("btMovEstoque"), QStringLiteral("Mov. Estoque"));
  connect(btMovEstoque, &QPushButton::clicked, this, Evento([this] { btMovEstoqueClick(); }));
  connect(qrCadastro, &TQueryCadastro::StateChange, this, [this] { EstadoAlterado(); });
  // Connected after the pages exist, because the handler uses gbHappyHour, gbTamanhos and the
  // promotion inputs without testing them. It brings the parts whose visibility depends on a field
  // back in line with the record.
  connect(qrCadastro, &TQueryCadastro::DataChange, this, [this] {
    MostraHappyHour();
    gbTamanhos->setVisible(TField(Valor(QStringLiteral("b_venda_tamanho"))).AsBoolean());
    LayoutPromocao();
  });
  // Redrawing from promocao loses nothing already typed, since each change on that page is copied
  // into promocao at once by the handler in CriaPromocao.
  connect(pcProduto, &QTabWidget::currentChanged, this, Evento([this](int i) {
            // A promotion being inserted starts with no day, no sale type and percent.
            if (i == 6 && qrCadastro->State() == TQueryCadastro::Estado::Inserindo && !promocao.id) MostraPromocao();
          }));

  // An id of 0 asks for a new product; any other value opens that product.
  bNovoReg = id_material == 0;
  // If the names cannot be read, nomesTamanho_ keeps the values it already had, and those are
  // shown.
  if (auto nomes = LeNomesTamanho(ConexaoPrincipal(), SessaoAtual.iEmp)) nomesTamanho_ = *nomes;
  MostraNomesTamanho();
  ListaTamanhoPadrao();
  // Opened last, because loading or creating a record runs qrCadastroAfterScroll or
  // qrCadastroNewRecord, which write to widgets of every page. The call also has to stand in this
  // constructor: during the base constructor, virtual calls do not yet reach the overrides of this
  // class.
  AbreRegistro();
  EstadoAlterado();
}

QWidget* TfrmDetalheProduto::CriaDadosCadastrais() {
  auto* pagina = new QWidget(pcProduto);
  auto* f = new QFormLayout(pagina);
  // Adds a captioned row and names the label after its input, with the first two letters replaced
  // by "lb": edEstoqueMinimo gets lbEstoqueMinimo. PreparaCombo finds labels by that name, so
  // renaming an input also renames its label.
  auto linha = [&](const QString& caption, QWidget* w) {
    auto* l = new QLabel(caption, pagina);
    l->setObjectName(QStringLiteral("lb") + w->objectName().mid(2));
    f->addRow(l, w);
    return l;
  };
  auto emLinha = [pagina](std::initializer_list<QWidget*> ws) {
    auto* w = new QWidget(pagina);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : ws) l->addWidget(x);
    return w;
  };
  lblUltimaalteracao = new QLabel(pagina);
  lblUltimaalteracao->setObjectName(QStringLiteral("lblUltimaalteracao"));
  f->addRow(lblUltimaalteracao);
  ckVendaTamanho = CampoLogico(QStringLiteral("ckVendaTamanho"), QStringLiteral("Habillita venda por tamanho"),
                               QStringLiteral("b_venda_tamanho"));
  f->addRow(ckVendaTamanho);
  // gbTamanhos is created further down. The handler reads the member when it runs, so the box must
  // not be toggled before the group exists.
  connect(ckVendaTamanho, &QCheckBox::toggled, this, [this](bool b) {
    gbTamanhos->setVisible(b);
    LayoutPromocao();
  });
  edID = CampoChave(QStringLiteral("edID"), QStringLiteral("mat_001"));
  linha(QStringLiteral("ID"), edID);
  edCodigo = CampoTexto(QStringLiteral("edCodigo"), QStringLiteral("mat_004"), 50);
  edCodigo->setValidator(new TMaiusculas(edCodigo));
  connect(edCodigo, &QLineEdit::editingFinished, this, Evento([this] { VerificaCodigo(); }));
  linha(QStringLiteral("Código"), edCodigo);
  edDescricao = CampoTexto(QStringLiteral("edDescricao"), QStringLiteral("mat_003"), 100);
  edDescricao->setValidator(new TMaiusculas(edDescricao));
  linha(QStringLiteral("Descrição"), edDescricao);
  // Only categories with sit_001 = 4 are listed, the value this window shows as active for a
  // product. A product whose category has another status finds no matching item here.
  cbCategoria = CampoLista(QStringLiteral("cbCategoria"), QStringLiteral("cat_001"),
                           ItensLista(QStringLiteral("select cat_001, cat_002 from categoria where emp_001 = :emp "
                                                     "and sit_001 = 4 order by cat_002")));
  btIncluirCategoria = new QPushButton(QStringLiteral("Incluir categoria"), pagina);
  btIncluirCategoria->setObjectName(QStringLiteral("btIncluirCategoria"));
  linha(QStringLiteral("Categoria"), emLinha({cbCategoria, btIncluirCategoria}));
  cbUnidade = CampoLista(QStringLiteral("cbUnidade"), QStringLiteral("uni_001"),
                         ItensLista(QStringLiteral("select uni_001, uni_003 || ' - ' || uni_002 from unidades "
                                                   "where emp_001 = :emp and sit_001 = 4 order by uni_003")));
  btIncluirUnidade = new QPushButton(QStringLiteral("Incluir unidade de medida"), pagina);
  btIncluirUnidade->setObjectName(QStringLiteral("btIncluirUnidade"));
  linha(QStringLiteral("Unidade de medida"), emLinha({cbUnidade, btIncluirUnidade}));
  // The list is read again because the window just closed may have added a category. The record's
  // value is taken before clear(), which moves the combo's index, and is selected again
  // afterwards. If it is no longer listed, findData gives -1 and nothing is selected.
  connect(btIncluirCategoria, &QPushButton::clicked, this, Evento([this] {
            TfrmDetalheCategoria frm(this, 0);
            ExecutaModal(frm);
            const QVariant atual = Valor(QStringLiteral("cat_001"));
            cbCategoria->clear();
            for (const auto& [c, v] : ItensLista(QStringLiteral(
                     "select cat_001, cat_002 from categoria where emp_001 = :emp and sit_001 = 4 order by cat_002")))
              cbCategoria->addItem(c, v);
            cbCategoria->setCurrentIndex(cbCategoria->findData(atual));
          }));
  connect(btIncluirUnidade, &QPushButton::clicked, this, Evento([this] {
            TfrmDetalheUnidade frm(this, 0);
            ExecutaModal(frm);
            const QVariant atual = Valor(QStringLiteral("uni_001"));
            cbUnidade->clear();
            for (const auto& [c, v] : ItensLista(QStringLiteral("select uni_001, uni_003 || ' - ' || uni_002 from "
                                                                "unidades where emp_001 = :emp and sit_001 = 4 order by uni_003")))
              cbUnidade->addItem(c, v);
            cbUnidade->setCurrentIndex(cbUnidade->findData(atual));
          }));
  edTempoPreparo = CampoNumero(QStringLiteral("edTempoPreparo"), QStringLiteral("tempo_producao"), 0, false);
  linha(QStringLiteral("Tempo de preparo "), edTempoPreparo);
  cbTipoProducao = CampoLista(QStringLiteral("cbTipoProducao"), QStringLiteral("tipo_producao"),
                              {{QStringLiteral("Próprio"), QStringLiteral("P")},
                               {QStringLiteral("Terceiros"), QStringLiteral("T")}});
  linha(QStringLiteral("Tipo de produção"), cbTipoProducao);
  edFornecedor = CampoNumero(QStringLiteral("edFornecedor"), QStringLiteral("id_fornecedor"), 0, false);
  btBuscaFornecedor = new QPushButton(QStringLiteral("..."), pagina);
  btBuscaFornecedor->setObjectName(QStringLiteral("btBuscaFornecedor"));
  lbFornecedor = new QLabel(pagina);
  lbFornecedor->setObjectName(QStringLiteral("lbFornecedor"));
  btIncluirFornecedor = new QPushButton(QStringLiteral("Incluir fornecedor"), pagina);
  btIncluirFornecedor->setObjectName(QStringLiteral("btIncluirFornecedor"));
  linha(QStringLiteral("Fornecedor"), emLinha({edFornecedor, btBuscaFornecedor, lbFornecedor, btIncluirFornecedor}));
  connect(btIncluirFornecedor, &QPushButton::clicked, this, Evento([this] { btIncluirFornecedorClick(); }));
  connect(edFornecedor, &QLineEdit::editingFinished, this, Evento([this] { MostraFornecedor(); }));
  // The search lists only suppliers of this company with id_situacao 4, the same condition
  // MostraFornecedor applies, so a supplier picked here is found again and its code is not
  // cleared. A Tag other than 1 means nothing was chosen and the field stays as it was.
  connect(btBuscaFornecedor, &QPushButton::clicked, this, Evento([this] {
            if (!Editando()) return;
            TfrmBuscaRegistro busca(this, QStringLiteral("select id_fornecedor, nome_fantasia, razao_social from fornecedor"),
                                    {0, 1, 2},
                                    {QStringLiteral("Código "), QStringLiteral("Nome Fantasia"), QStringLiteral("Razão Social")},
                                    0, 1, QStringLiteral(" id_situacao = 4 and id_empresa = %1").arg(SessaoAtual.iEmp), 0,
                                    0, false, {});
            ExecutaModal(busca);
            if (busca.Tag != 1) return;
            DefineValor(QStringLiteral("id_fornecedor"), busca.valor_retorno.toInt());
            MostraFornecedor();
          }));
  // The number is what gets stored in mat_021, so the captions may change but the numbers may not.
  // A new record starts with 0, which shows as "Nenhum".
  cbImpressoraProducao = CampoLista(QStringLiteral("cbImpressoraProducao"), QStringLiteral("mat_021"),
                                    {{QStringLiteral("Nenhum"), 0}, {QStringLiteral("Balcão"), 1},
                                     {QStringLiteral("Cozinha"), 2}, {QStringLiteral("Bar"), 3},
                                     {QStringLiteral("Salao"), 4}, {QStringLiteral("Ambiente"), 5}});
  linha(QStringLiteral("Impressora de produção"), cbImpressoraProducao);
  cbSetorEstoque = CampoLista(QStringLiteral("cbSetorEstoque"), QStringLiteral("id_setor"),
                              ItensLista(QStringLiteral("select id_setor, descricao from setor_estoque "
                                                        "where id_empresa = :emp order by id_setor")));
  connect(cbSetorEstoque, &QComboBox::currentIndexChanged, this, Evento([this] { MostraEstoqueSetor(); }));
  linha(QStringLiteral("Setor de estoque"), cbSetorEstoque);
  edEstoqueSetor = new QLineEdit(pagina);
  edEstoqueSetor->setObjectName(QStringLiteral("edEstoqueSetor"));
  edEstoqueSetor->setReadOnly(true);
  linha(QStringLiteral("Estoque no Setor"), edEstoqueSetor);
  ckAlterarPreco = CampoLogico(QStringLiteral("ckAlterarPreco"), QStringLiteral("Permite alterar valor unitário do produto"),
                               QStringLiteral("b_exige_alterar_preco_venda"));
  f->addRow(ckAlterarPreco);
  ckExige70 = CampoLogico(QStringLiteral("ckExige70"), QStringLiteral("Exige o mínimo de 70% do valor unitário na venda"),
                          QStringLiteral("b_exige_70pc_valor_unit"));
  f->addRow(ckExige70);
  ckSituacao = new QCheckBox(QStringLiteral("Situação do produto"), pagina);
  ckSituacao->setObjectName(QStringLiteral("ckSituacao"));
  // This box is not tied to the field, because sit_001 holds a status code and deactivating asks
  // for confirmation. The signal is clicked and not toggled, so the setChecked in EstadoAlterado
  // cannot bring the question up by itself.
  connect(ckSituacao, &QCheckBox::clicked, this, Evento([this] { ckSituacaoClick(); }));
  f->addRow(ckSituacao);
  ckUtilizaCombo = CampoLogico(QStringLiteral("ckUtilizaCombo"), QStringLiteral("Produto utiliza combo"),
                               QStringLiteral("utiliza_combo"));
  f->addRow(ckUtilizaCombo);
  edEstoqueMinimo = CampoNumero(QStringLiteral("edEstoqueMinimo"), QStringLiteral("mat_014"), 3, false);
  linha(QStringLiteral("Estoque Mínimo"), edEstoqueMinimo);
  edEstoqueMaximo = CampoNumero(QStringLiteral("edEstoqueMaximo"), QStringLiteral("mat_015"), 3, false);
  linha(QStringLiteral("Estoque Máximo"), edEstoqueMaximo);
  edFracao = CampoNumero(QStringLiteral("edFracao"), QStringLiteral("fracao"), 4, false);
  linha(QStringLiteral("Fração"), edFracao);
  edValorCusto = CampoNumero(QStringLiteral("edValorCusto"), QStringLiteral("mat_012"), 2, false);
  edValorCusto->setMaxLength(14);
  linha(QStringLiteral("Valor de custo"), edValorCusto);
  edLucro = CampoNumero(QStringLiteral("edLucro"), QStringLiteral("mat_018"), 2, false);
  linha(QStringLiteral("Lucro (%)"), edLucro);
  edValorVenda = CampoNumero(QStringLiteral("edValorVenda"), QStringLiteral("mat_008"), 2, false);
  edValorVenda->setMaxLength(14);
  linha(QStringLiteral("Valor de venda"), edValorVenda);
  // editingFinished comes from the user leaving the input or pressing Enter, not from a value set
  // by the program. That is why the recalculated price and margin do not set these three handlers
  // off in turn.
  connect(edValorCusto, &QLineEdit::editingFinished, this, Evento([this] { PrecoCustoOuMargem(); }));
  connect(edLucro, &QLineEdit::editingFinished, this, Evento([this] { PrecoCustoOuMargem(); }));
  connect(edValorVenda, &QLineEdit::editingFinished, this, Evento([this] { PrecoVendaAlterado(); }));
  edCustoIngr = CampoChave(QStringLiteral("edCustoIngr"), QStringLiteral("mat_006"));
  linha(QStringLiteral("Custo ingr. "), edCustoIngr);
  edValorPrazo = CampoNumero(QStringLiteral("edValorPrazo"), QStringLiteral("valor_tabela2"), 2, false);
  // This label and the one for the wholesale price are kept in members because FormShow hides them
  // together with their inputs.
  lbValorPrazo = linha(QStringLiteral("Valor Prazo"), edValorPrazo);
  edValorAtacado = CampoNumero(QStringLiteral("edValorAtacado"), QStringLiteral("valor_atacado"), 2, false);
  lbValorAtacado = linha(QStringLiteral("Valor Atacado"), edValorAtacado);
  ckPesoBalanca = CampoLogico(QStringLiteral("ckPesoBalanca"), QStringLiteral("Habilita venda por peso na balança"),
                              QStringLiteral("b_peso_balanca"));
  f->addRow(ckPesoBalanca);
  ckExportaBalanca = CampoLogico(QStringLiteral("ckExportaBalanca"), QStringLiteral("Exporta peso para balança"),
                                 QStringLiteral("b_exporta_peso_balanca"));
  f->addRow(ckExportaBalanca);
  edDiasValidade = CampoNumero(QStringLiteral("edDiasValidade"), QStringLiteral("dias_validade"), 0, false);
  edDiasValidade->setMaxLength(3);
  linha(QStringLiteral("Dias Validade"), edDiasValidade);
  edTaraBalanca = CampoNumero(QStringLiteral("edTaraBalanca"), QStringLiteral("tara_balanca"), 3, false);
  linha(QStringLiteral("Tara Bal. Peso"), edTaraBalanca);
  cbTara = CampoLista(QStringLiteral("cbTara"), QStringLiteral("tar_001"),
                      ItensLista(QStringLiteral("select tar_001, descricao from tara where emp_001 = :emp and "
                                                "sit_001 = 4 order by descricao")));
  linha(QStringLiteral("Tara Predeterminada"), cbTara)
      ->setToolTip(QStringLiteral("No MGV6 ir nas configurações da loja e ativar as 3 opções TARA"));

  // Sizes.
  gbTamanhos = new QGroupBox(QStringLiteral("Tamanhos"), pagina);
  gbTamanhos->setObjectName(QStringLiteral("gbTamanhos"));
  auto* gt = new QGridLayout(gbTamanhos);
  // The index i stands for the same size in every array: name, price, column suffix and the row on
  // the promotion page. Names go in the first grid row and prices in the second.
  for (int i = 0; i < 5; ++i) {
    const QString sufixo = QString::fromLatin1(kColunasTamanho[i]);
    edValorTamanho[i] = CampoNumero(QStringLiteral("edValorTam_") + sufixo, QStringLiteral("valor_tam_") + sufixo, 2, false);
    edValorTamanho[i]->setMaxLength(14);
    edNomeTamanho[i] = new QLineEdit(gbTamanhos);
    edNomeTamanho[i]->setObjectName(QStringLiteral("edNomeTam_") + sufixo);
    edNomeTamanho[i]->setMaxLength(100);
    // A size name never carries a minus sign.
    edNomeTamanho[i]->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^-]*")), edNomeTamanho[i]));
    gt->addWidget(edNomeTamanho[i], 0, i);
    gt->addWidget(edValorTamanho[i], 1, i);
    connect(edValorTamanho[i], &QLineEdit::editingFinished, this, Evento([this, i] { PrecoTamanhoAlterado(i); }));
    // textEdited fires only for typing, so MostraNomesTamanho can fill these inputs without
    // setting nomesEditados_. The names belong to the company and not to the product, as
    // GravaNomesTamanho receives no product id, so a rename made here is seen from its other
    // products too.
    connect(edNomeTamanho[i], &QLineEdit::textEdited, this, [this, i](const QString& t) {
      nomesTamanho_[i] = t;
      nomesEditados_ = true;
    });
  }
  // Created empty because its captions are the company's size names; ListaTamanhoPadrao fills it.
  cbTamanhoPadrao = CampoLista(QStringLiteral("cbTamanhoPadrao"), QStringLiteral("tamanho_padrao"), {});
  // activated fires only when the user picks an item, so loading a record or refilling the list
  // does not change the sale price.
  connect(cbTamanhoPadrao, &QComboBox::activated, this, Evento([this] { TamanhoPadraoAlterado(); }));
  gt->addWidget(new QLabel(QStringLiteral("Tamanho padrão"), gbTamanhos), 2, 0);
  gt->addWidget(cbTamanhoPadrao, 2, 1, 1, 2);
  f->addRow(gbTamanhos);

  // Happy hour.
  ckHappyHour = CampoLogico(QStringLiteral("ckHappyHour"), QStringLiteral("Ativar Happy Hour"), QStringLiteral("hh_ativar"));
  connect(ckHappyHour, &QCheckBox::toggled, this, [this](bool b) { gbHappyHour->setVisible(b); });
  f->addRow(ckHappyHour);
  gbHappyHour = new QGroupBox(pagina);
  gbHappyHour->setObjectName(QStringLiteral("gbHappyHour"));
  auto* gh = new QGridLayout(gbHappyHour);
  auto* gbDias = new QGroupBox(QStringLiteral("Dias ativos"), gbHappyHour);
  auto* ld = new QHBoxLayout(gbDias);
  for (int d = 0; d < 7; ++d) {
    ckHHDia[d] = CampoLogico(QStringLiteral("ckHHDia_") + QLatin1String(kColunasDia[d]), QString::fromUtf8(kDiasSemana[d]),
                             QStringLiteral("hh_dia_") + QLatin1String(kColunasDia[d]));
    ld->addWidget(ckHHDia[d]);
  }
  auto* gbTipos = new QGroupBox(QStringLiteral("Tipo de venda"), gbHappyHour);
  auto* lt = new QHBoxLayout(gbTipos);
  for (int t = 0; t < 5; ++t) {
    ckHHTipo[t] = CampoLogico(QStringLiteral("ckHHTipo_") + QLatin1String(kColunasTipoVenda[t]),
                              QString::fromUtf8(kTiposVenda[t]),
                              QStringLiteral("hh_tipo_") + QLatin1String(kColunasTipoVenda[t]));
    lt->addWidget(ckHHTipo[t]);
  }
  gh->addWidget(gbDias, 0, 0, 1, 4);
  gh->addWidget(gbTipos, 1, 0, 1, 4);
  edHHInicial = new QTimeEdit(gbHappyHour);
  edHHInicial->setObjectName(QStringLiteral("edHHInicial"));
  edHHInicial->setDisplayFormat(QStringLiteral("HH:mm"));
  edHHFinal = new QTimeEdit(gbHappyHour);
  edHHFinal->setObjectName(QStringLiteral("edHHFinal"));
  edHHFinal->setDisplayFormat(QStringLiteral("HH:mm"));
  // The two time inputs are kept in step with the record by hand: these handlers write to it and
  // MostraHappyHour reads from it. A time input cannot show null, so an empty time appears as
  // 00:00, and without the flag just showing a record would write that 00:00 into it.
  connect(edHHInicial, &QTimeEdit::timeChanged, this, [this](QTime t) {
    if (!mostrandoTempo_) DefineValor(QStringLiteral("hh_inicial"), t);
  });
  connect(edHHFinal, &QTimeEdit::timeChanged, this, [this](QTime t) {
    if (!mostrandoTempo_) DefineValor(QStringLiteral("hh_final"), t);
  });
  edHHValor = CampoNumero(QStringLiteral("edHHValor"), QStringLiteral("hh_valor"), 2, false);
  gh->addWidget(new QLabel(QStringLiteral("Horário Inicial"), gbHappyHour), 2, 0);
  gh->addWidget(edHHInicial, 2, 1);
  gh->addWidget(new QLabel(QStringLiteral("Horário Final"), gbHappyHour), 2, 2);
  gh->addWidget(edHHFinal, 2, 3);
  gh->addWidget(new QLabel(QStringLiteral("Valor"), gbHappyHour), 3, 0);
  gh->addWidget(edHHValor, 3, 1);
  f->addRow(gbHappyHour);
  return pagina;
}

// These inputs have no field in qrCadastro. Their values are held in promocao, which is why each
// one is connected to the same handler and why new, save, cancel and delete must deal with
// promocao separately.
QWidget* TfrmDetalheProduto::CriaPromocao() {
  auto* pagina = new QWidget(pcProduto);
  auto* v = new QVBoxLayout(pagina);
  gbDiasAtivos = new QGroupBox(QStringLiteral("Dias ativos"), pagina);
  gbDiasAtivos->setObjectName(QStringLiteral("gbDiasAtivos"));
  auto* ld = new QHBoxLayout(gbDiasAtivos);
  // Copies the whole page into promocao on each change. The flag matters while MostraPromocao
  // fills the widgets one by one: ticking Monday would otherwise read the page back while Tuesday
  // still shows the previous product, and overwrite Tuesday's loaded value before it was shown.
  auto reage = [this] {
    if (mostrandoPromocao_) return;
    LePromocaoTela();
    LayoutPromocao();
  };
  for (int d = 0; d < 7; ++d) {
    ckPromoDia[d] = new QCheckBox(QString::fromUtf8(kDiasSemana[d]), gbDiasAtivos);
    ckPromoDia[d]->setObjectName(QStringLiteral("ckPromoDia_") + QLatin1String(kColunasDia[d]));
    connect(ckPromoDia[d], &QCheckBox::toggled, this, reage);
    ld->addWidget(ckPromoDia[d]);
  }
  gbTipoVenda = new QGroupBox(QStringLiteral("Tipo de venda"), pagina);
  gbTipoVenda->setObjectName(QStringLiteral("gbTipoVenda"));
  auto* lt = new QHBoxLayout(gbTipoVenda);
  for (int t = 0; t < 5; ++t) {
    ckPromoTipo[t] = new QCheckBox(QString::fromUtf8(kTiposVenda[t]), gbTipoVenda);
    ckPromoTipo[t]->setObjectName(QStringLiteral("ckPromoTipo_") + QLatin1String(kColunasTipoVenda[t]));
    connect(ckPromoTipo[t], &QCheckBox::toggled, this, reage);
    lt->addWidget(ckPromoTipo[t]);
  }
  rgTipoDesconto = new QGroupBox(QStringLiteral("Tipo Desconto"), pagina);
  rgTipoDesconto->setObjectName(QStringLiteral("rgTipoDesconto"));
  auto* lr = new QHBoxLayout(rgTipoDesconto);
  // The object names are used by MostraPromocao and LePromocaoTela to find the buttons, and
  // neither tests the result, so a changed name must be changed there as well.
  for (auto [caption, nome] : {std::pair{"Percentual", "rbPercentual"}, {"Valor", "rbValor"}}) {
    auto* rb = new QRadioButton(QString::fromLatin1(caption), rgTipoDesconto);
    rb->setObjectName(QString::fromLatin1(nome));
    connect(rb, &QRadioButton::toggled, this, reage);
    lr->addWidget(rb);
  }
  gbValores = new QGroupBox(pagina);
  gbValores->setObjectName(QStringLiteral("gbValores"));
  auto* gv = new QGridLayout(gbValores);
  // Column 0 holds the row captions: the heading, the single price and then the sizes from row 2
  // on, so size 0 sits in row 2 and size 4 in row 6.
  gv->addWidget(new QLabel(QStringLiteral("Tamanhos"), gbValores), 0, 0);
  gv->addWidget(new QLabel(QStringLiteral("UNICO"), gbValores), 1, 0);
  for (int t = 0; t < 5; ++t) {
    lbPromoTamanho[t] = new QLabel(gbValores);
    gv->addWidget(lbPromoTamanho[t], t + 2, 0);
  }
  // A day is one panel so that LayoutPromocao can hide it as a whole. It spans seven rows, for its
  // title, the single price and five sizes, to run alongside the captions. Day 0 goes in column 1
  // and day 6 in column 7.
  for (int d = 0; d < 7; ++d) {
    pnDia[d] = new QWidget(gbValores);
    pnDia[d]->setObjectName(QStringLiteral("pnDia_") + QLatin1String(kColunasDia[d]));
    auto* col = new QVBoxLayout(pnDia[d]);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new QLabel(QString::fromUtf8(kDiasSemana[d]), pnDia[d]));
    edPromoPadrao[d] = EditoDinheiro(pnDia[d], QStringLiteral("edDesconto_%1_padrao").arg(QLatin1String(kColunasDia[d])));
    col->addWidget(edPromoPadrao[d]);
    connect(edPromoPadrao[d], &QLineEdit::textChanged, this, reage);
    for (int t = 0; t < 5; ++t) {
      edPromoTamanho[d][t] = EditoDinheiro(
          pnDia[d], QStringLiteral("edDesconto_%1_tam_%2").arg(QLatin1String(kColunasDia[d]), QLatin1String(kColunasTamanho[t])));
      col->addWidget(edPromoTamanho[d][t]);
      connect(edPromoTamanho[d][t], &QLineEdit::textChanged, this, reage);
    }
    gv->addWidget(pnDia[d], 0, d + 1, 7, 1);
  }
  v->addWidget(gbDiasAtivos);
  v->addWidget(gbTipoVenda);
  v->addWidget(rgTipoDesconto);
  v->addWidget(gbValores);
  v->addStretch();
  return pagina;
}

// Runs on each show event and not just the first, so FormShow must bear being repeated.
void TfrmDetalheProduto::showEvent(QShowEvent* e) {
  TfrmCadastroRegistro::showEvent(e);
  FormShow();
}

void TfrmDetalheProduto::FormShow() {
  pcProduto->setCurrentIndex(0);
  bAtualizarPreco = true;
  // The term and wholesale prices appear only when the price selection setting is on; without a
  // stored setting they stay hidden.
  const bool precos = LerConfigLogico(QStringLiteral("ckUtilizar_selecao_precos"), false);
  for (QWidget* w : {static_cast<QWidget*>(lbValorPrazo), static_cast<QWidget*>(edValorPrazo),
                     static_cast<QWidget*>(lbValorAtacado), static_cast<QWidget*>(edValorAtacado)})
    w->setVisible(precos);
  // A record being inserted has no stored promotion, and qrCadastroNewRecord has already emptied
  // promocao for it.
  if (qrCadastro->State() != TQueryCadastro::Estado::Inserindo) CarregaPromocao();
  edCodigo->setFocus();
}

// ---- new, edit, save, cancel, delete

void TfrmDetalheProduto::qrCadastroNewRecord() {
  pcProduto->setCurrentIndex(0);
  const int id = ProximoCodigo(QStringLiteral("materiais"), QStringLiteral("mat_001"), SessaoAtual.iEmp,
                               QStringLiteral("emp_001"));
  DefineValor(QStringLiteral("dat_001_1"), DataHoraServidor());
  DefineValor(QStringLiteral("usu_001_1"), SessaoAtual.iUsuario);
  // These fields start at 0 instead of null, so the new product shows numbers and its price is a
  // known zero.
  for (const char* c : {"mat_008", "mat_009", "mat_012", "mat_014", "mat_015", "mat_017", "mat_018", "mat_020",
                        "mat_021", "valor_atacado"})
    DefineValor(QLatin1String(c), 0);
  DefineValor(QStringLiteral("tipo_producao"), QStringLiteral("P"));
  DefineValor(QStringLiteral("mat_001"), id);
  DefineValor(QStringLiteral("emp_001"), SessaoAtual.iEmp);
  DefineValor(QStringLiteral("mtp_001"), 1);
  DefineValor(QStringLiteral("tamanho_padrao"), QStringLiteral("M"));
  for (const char* c : {"b_venda_tamanho", "b_peso_balanca", "b_exporta_peso_balanca", "b_exige_alterar_preco_venda",
                        "b_exige_70pc_valor_unit", "hh_ativar", "nao_relevante", "utiliza_combo"})
    DefineValor(QLatin1String(c), false);
  for (const char* d : kColunasDia) DefineValor(QStringLiteral("hh_dia_") + QLatin1String(d), false);
  for (const char* t : kColunasTipoVenda) DefineValor(QStringLiteral("hh_tipo_") + QLatin1String(t), false);
  // Status 4 is the active one, so a new product can be used without touching the status box.
  DefineValor(QStringLiteral("sit_001"), 4);
  // A product created from the combo list is a combo.
  DefineValor(QStringLiteral("utiliza_combo"), ListaProdutosEmModoCombo());
  // The number doubles as the first suggestion for the code. With id 57 the code becomes "57"; if
  // another product already uses "57" as its code, the VerificaCodigo call below reports it and
  // empties the field for the user to type one.
  DefineValor(QStringLiteral("mat_004"), QString::number(id));
  // promocao is not part of the record, so a new record does not clear it. Left as it was, the
  // previous product's promotion would be shown here and saved under the new one.
  promocao = TPromocao{};
  MostraPromocao();
  EstadoAlterado();
  VerificaCodigo();
  edCodigo->setFocus();
}

// The composition, optionals, combo, chart and image pages are loaded apart from the record, so
// they are refreshed after the base class has started the new one.
void TfrmDetalheProduto::btNovoClick() {
  bNovoReg = true;
  TfrmCadastroRegistro::btNovoClick();
  CarregaPaginas();
}

void TfrmDetalheProduto::btEditarClick() {
  TfrmCadastroRegistro::btEditarClick();
  bNovoReg = false;
  EstadoAlterado();
}

void TfrmDetalheProduto::VerificaCodigo() {
  const QVariant codigo = Valor(QStringLiteral("mat_004"));
  // Outside an edit nothing is checked, so leaving the input while browsing gives no message. An
  // empty code is not looked up either.
  if (!Editando() || codigo.isNull()) return;
  const auto outro = ProdutoComCodigo(ConexaoPrincipal(), SessaoAtual.iEmp, codigo.toString(),
                                      TField(Valor(QStringLiteral("mat_001"))).AsInteger());
  if (!outro) return;
  MostraInformacao(MensagemCodigoCadastrado(*outro));
  // Only an insert loses the code. In an edit the typed value stays in the field after the
  // message, so the user can correct it.
  if (qrCadastro->State() == TQueryCadastro::Estado::Inserindo) DefineValor(QStringLiteral("mat_004"), QVariant());
}

void TfrmDetalheProduto::ValidaRegistro() {
  // Codes and names are kept upper-cased, also when pasted or set by a caller.
  for (const char* c : {"mat_004", "mat_003"}) {
    // Written only when the upper-cased text differs, so a value already in capitals is not set
    // again. This runs before d is filled, so the checks see the text that will be stored.
    const QVariant v = Valor(QLatin1String(c));
    if (!v.isNull() && v.toString() != v.toString().toUpper()) DefineValor(QLatin1String(c), v.toString().toUpper());
  }
  TDadosProduto d;
  d.empresa = SessaoAtual.iEmp;
  d.id = TField(Valor(QStringLiteral("mat_001"))).AsInteger();
  d.codigo = Valor(QStringLiteral("mat_004"));
  d.descricao = Valor(QStringLiteral("mat_003"));
  d.codigoAlt = Valor(QStringLiteral("mat_002"));
  d.venda = Valor(QStringLiteral("mat_008"));
  d.categoria = Valor(QStringLiteral("cat_001"));
  d.unidade = Valor(QStringLiteral("uni_001"));
  d.setor = Valor(QStringLiteral("id_setor"));
  d.vendaTamanho = TField(Valor(QStringLiteral("b_venda_tamanho"))).AsBoolean();
  for (int i = 0; i < 5; ++i) d.precoTamanho[i] = Numero(Valor(QStringLiteral("valor_tam_") + QLatin1String(kColunasTamanho[i])));
  // A refusal shows its message, takes the user to the input concerned and ends in Abort(), so the
  // lines after this block run only for accepted data.
  if (const auto recusa = VerificaSalvarProduto(ConexaoPrincipal(), d)) {
    MostraInformacao(recusa->mensagem);
    QWidget* campo = nullptr;
    // Each CampoProduto value needs its own case, because campo is used below without a null test.
    // The alternative code has no input on the first page, so its refusal goes to the code.
    switch (recusa->campo) {
      case CampoProduto::Codigo: campo = edCodigo; break;
      case CampoProduto::Descricao: campo = edDescricao; break;
      case CampoProduto::CodigoAlternativo: campo = edCodigo; break;
      case CampoProduto::Venda: campo = edValorVenda; break;
      case CampoProduto::Categoria: campo = cbCategoria; break;
      case CampoProduto::Unidade: campo = cbUnidade; break;
      case CampoProduto::Setor: campo = cbSetorEstoque; break;
    }
    // The page is changed first, since an input on a hidden page cannot take the focus.
    pcProduto->setCurrentIndex(0);
    if (campo->isEnabled()) campo->setFocus();
    Abort();
  }
  DefineValor(QStringLiteral("mat_003"), d.descricao.toString().trimmed());
  // The pair ending in _2 records the last change and is set only for an edit. An insert already
  // received its date and user in the _1 pair when the record was created.
  if (qrCadastro->State() == TQueryCadastro::Estado::Editando) {
    DefineValor(QStringLiteral("dat_001_2"), DataHoraServidor());
    DefineValor(QStringLiteral("usu_001_2"), SessaoAtual.iUsuario);
  }
}

void TfrmDetalheProduto::btSalvarClick() {
  if (!Editando()) return;
  // Moves the focus away from the current input so that its editingFinished handler runs before
  // the values are read. Without it, a save started from the keyboard could miss the recalculation
  // for a price just typed.
  focusNextChild();
  LePromocaoTela();
  // The happy hour and sizes are copied out of the record into plain structures for the check. The
  // check may change them and promocao, so after the call the structures, and not the record, hold
  // the valid values.
  THappyHour hh;
  hh.ativar = TField(Valor(QStringLiteral("hh_ativar"))).AsBoolean();
  for (int d = 0; d < 7; ++d) hh.dias[d] = TField(Valor(QStringLiteral("hh_dia_") + QLatin1String(kColunasDia[d]))).AsBoolean();
  for (int t = 0; t < 5; ++t)
    hh.tipos[t] = TField(Valor(QStringLiteral("hh_tipo_") + QLatin1String(kColunasTipoVenda[t]))).AsBoolean();
  hh.inicial = Valor(QStringLiteral("hh_inicial")).toTime();
  hh.final = Valor(QStringLiteral("hh_final")).toTime();
  hh.valor = Numero(Valor(QStringLiteral("hh_valor")));
  TTamanhosProduto tam;
  tam.vendaTamanho = TField(Valor(QStringLiteral("b_venda_tamanho"))).AsBoolean();
  for (int i = 0; i < 5; ++i) tam.preco[i] = Numero(Valor(QStringLiteral("valor_tam_") + QLatin1String(kColunasTamanho[i])));
  const auto recusa = VerificaPromocaoProduto(hh, tam, promocao, Numero(Valor(QStringLiteral("mat_008"))));
  // What the checks cleared is written back before any refusal is shown.
  if (!hh.ativar) {
    for (int d = 0; d < 7; ++d) DefineValor(QStringLiteral("hh_dia_") + QLatin1String(kColunasDia[d]), false);
    for (int t = 0; t < 5; ++t) DefineValor(QStringLiteral("hh_tipo_") + QLatin1String(kColunasTipoVenda[t]), false);
    DefineValor(QStringLiteral("hh_inicial"), hh.inicial);
    DefineValor(QStringLiteral("hh_final"), hh.final);
    DefineValor(QStringLiteral("hh_valor"), 0);
  }
  if (!tam.vendaTamanho)
    for (int i = 0; i < 5; ++i) DefineValor(QStringLiteral("valor_tam_") + QLatin1String(kColunasTamanho[i]), 0);
  // Shows the promotion as the check left it, also when the save is then refused, so the screen
  // and promocao agree before the user goes on.
  MostraPromocao();
  if (recusa) {
    pcProduto->setCurrentIndex(recusa->pagina == PaginaPromocao::Promocao ? 6 : 0);
    MostraInformacao(recusa->mensagem);
    QWidget* campo = nullptr;
    if (recusa->campo == CampoPromocao::HoraFinal) campo = edHHFinal;
    if (recusa->campo == CampoPromocao::ValorHappyHour) campo = edHHValor;
    // A negative size means the single price of the day; otherwise it is an index into the sizes.
    // Day 4 with size -1 focuses Friday's single price, and day 4 with size 1 focuses Friday's
    // second size.
    if (recusa->campo == CampoPromocao::ValorPromocao)
      campo = recusa->tamanho < 0 ? edPromoPadrao[recusa->dia] : edPromoTamanho[recusa->dia][recusa->tamanho];
    if (campo) campo->setFocus();
    return;
  }
  // A product made at a non-relevant scale names its manufacturer; any other keeps none.
  const TCnpjFabricante cnpj = CnpjFabricanteAoSalvar(TField(Valor(QStringLiteral("nao_relevante"))).AsBoolean(),
                                                      Valor(QStringLiteral("cnpj_fabricante")));
  if (cnpj.falta) {
    // Tab 1 is the fiscal page, where the manufacturer's CNPJ is typed.
    pcProduto->setCurrentIndex(1);
    MostraInformacao(QStringLiteral("Informe o CNPJ Fabricante!"));
    edCNPJFabricante->setFocus();
    return;
  }
  DefineValor(QStringLiteral("cnpj_fabricante"), cnpj.valor);
  const int empresa = SessaoAtual.iEmp;
  {
    // The product, its combo items, its promotion and the size names are one save.
    TransacaoBanco t;
    TfrmCadastroRegistro::btSalvarClick();
    // Still being in edit state after the base class has run means the product was not saved.
    // Returning here leaves the block before Commit, and no promotion, combo or name is written
    // for it.
    if (Editando()) return;
    const int id = TField(Valor(QStringLiteral("mat_001"))).AsInteger();
    // A product no longer marked as a combo loses its combo items in the same transaction, so none
    // remain attached to a product that does not use them.
    if (!TField(Valor(QStringLiteral("utiliza_combo"))).AsBoolean())
      ExecutaSQLParametros(QStringLiteral("delete from materiais_combo where id_material = :id and id_empresa = :emp"),
                           {id, empresa});
    // Written after the product, because a new product has no row for the promotion to refer to
    // until the base class has inserted it.
    GravaPromocao(ConexaoPrincipal(), empresa, id, promocao);
    if (nomesEditados_) GravaNomesTamanho(ConexaoPrincipal(), empresa, nomesTamanho_);
    t.Commit();
  }
  // The default size list shows the names as captions, so it is rebuilt after a rename. It reads
  // them from the database, hence the place after Commit. The flag is cleared only afterwards,
  // because this line still needs it.
  if (nomesEditados_) ListaTamanhoPadrao();
  nomesEditados_ = false;
  bNovoReg = false;
  lblUltimaalteracao->setText(QStringLiteral("Última alteração desse produto foi em: ") +
                              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  // Read back from the database so that promocao, its id included, matches the stored rows and the
  // next save starts from them.
  CarregaPromocao();
  CarregaPaginas();
}

void TfrmDetalheProduto::btCancelarClick() {
  TfrmCadastroRegistro::btCancelarClick();
  // The base class cancels only the record. The promotion typed on the page is dropped here by
  // reading the stored one again.
  CarregaPromocao();
  CarregaPaginas();
}

void TfrmDetalheProduto::btExcluirClick() {
  TfrmCadastroRegistro::btExcluirClick();
  // Whatever the answers, the window then shows no product.
  if (qrCadastro->Active()) qrCadastro->Close();
  // With the query closed there is no product, so the promotion must be emptied too.
  // EstadoAlterado then runs last and, seeing the closed query, leaves the new button enabled.
  promocao = TPromocao{};
  MostraPromocao();
  CarregaPaginas();
  EstadoAlterado();
}

void TfrmDetalheProduto::btMovEstoqueClick() {
  // Repeats the button's condition for calls that do not come from a click: stock can be moved
  // only while a saved product is shown and not being edited.
  if (!btMovEstoque->isEnabled()) return;
  auto mov = TfrmMovimentoEstoque::Cria(this, QStringLiteral("M"), TField(Valor(QStringLiteral("mat_001"))).AsInteger());
  // Null means the movement window could not be created, and there is nothing to show.
  if (!mov) return;
  ExecutaModal(*mov);
  if (mov->movimentou)
    lblUltimaalteracao->setText(QStringLiteral("Última alteração desse produto foi em: ") +
                                QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  // The movement may have changed the stock, which is part of this record's select, so the row is
  // read again even when no movement was reported.
  qrCadastro->Refresh();
}

// Adapts the window for a combo: the prices become read-only and the stock rows disappear.
// comboEditavel decides only whether the combo box itself can still be changed.
void TfrmDetalheProduto::PreparaCombo(bool comboEditavel) {
  if (!comboEditavel) FixaSomenteLeitura(ckUtilizaCombo);
  for (QLineEdit* ed : {edValorCusto, edValorVenda, edCustoIngr, edLucro, edValorPrazo, edValorAtacado})
    FixaSomenteLeitura(ed);
  // The stock rows of the first page; the sector stays, as every product needs one
  // to be saved.
  for (QWidget* w : {edEstoqueSetor, edEstoqueMinimo, edEstoqueMaximo}) {
    w->hide();
    // Relies on the label names given in CriaDadosCadastrais: edEstoqueSetor leads to
    // lbEstoqueSetor. Hiding only the input would leave its caption on the page.
    if (auto* l = findChild<QLabel*>(QStringLiteral("lb") + w->objectName().mid(2))) l->hide();
  }
  btMovEstoque->hide();
}

// Tab 7 is hidden and not removed, so the numbers of the other tabs stay valid.
void TfrmDetalheProduto::OcultaPaginaCombo() { pcProduto->setTabVisible(7, false); }

// ---- prices

TPrecoProduto TfrmDetalheProduto::Preco() {
  // Gathers the record's prices for the calculations. Cost, composition cost and margin read null
  // as 0, but the sale price is left unset when null, so "no price" stays different from a price
  // of 0.
  TPrecoProduto p;
  p.custo = Numero(Valor(QStringLiteral("mat_012")));
  p.custoComposicao = Numero(Valor(QStringLiteral("mat_006")));
  p.margem = Numero(Valor(QStringLiteral("mat_018")));
  const QVariant v = Valor(QStringLiteral("mat_008"));
  if (!v.isNull()) p.venda = TField(v).AsFloat();
  return p;
}

// First step of the price chain: a new cost or margin gives a sale price, and AlteraPrecoVenda
// stores it and passes it on. When PrecoPelaMargem returns false nothing changes and the current
// price stays.
void TfrmDetalheProduto::PrecoCustoOuMargem() {
  if (!Editando()) return;
  TPrecoProduto p = Preco();
  if (PrecoPelaMargem(p)) AlteraPrecoVenda(*p.venda);
}

void TfrmDetalheProduto::PrecoVendaAlterado() {
  if (!Editando()) return;
  TPrecoProduto p = Preco();
  if (MargemPeloPreco(p)) DefineValor(QStringLiteral("mat_018"), p.margem);
  // The default size follows the product price.
  const int padrao = IndiceTamanho(Valor(QStringLiteral("tamanho_padrao")).toString().trimmed());
  if (padrao >= 0 && p.venda) {
    // The flag makes PrecoTamanhoAlterado ignore this write; otherwise the size price could set
    // the sale price, which would set the size price again. With default size M and a sale price
    // of 25, the price of M becomes 25 and the other sizes keep theirs.
    bAtualizarPreco = false;
    DefineValor(QStringLiteral("valor_tam_") + QLatin1String(kColunasTamanho[padrao]), *p.venda);
    bAtualizarPreco = true;
  }
}

// The field and its consequences go together here, because setting the field from code does not
// fire the editingFinished of its input.
void TfrmDetalheProduto::AlteraPrecoVenda(double valor) {
  DefineValor(QStringLiteral("mat_008"), valor);
  PrecoVendaAlterado();
}

// Works the composition cost out again for the current product and then follows the same path as a
// typed cost, so price, margin and default size price move with it. Outside an edit nothing is
// written.
void TfrmDetalheProduto::AtualizaCustoComposicao() {
  if (!Editando()) return;
  DefineValor(QStringLiteral("mat_006"), CustoComposicaoProduto(TField(Valor(QStringLiteral("mat_001"))).AsInteger()));
  PrecoCustoOuMargem();
}

void TfrmDetalheProduto::TamanhoPadraoAlterado() {
  if (!Editando()) return;
  const int i = IndiceTamanho(Valor(QStringLiteral("tamanho_padrao")).toString().trimmed());
  if (i < 0) return;
  const double preco = Numero(Valor(QStringLiteral("valor_tam_") + QLatin1String(kColunasTamanho[i])));
  // Choosing a default size makes its price the product's price: a size at 30 sets the sale price
  // to 30. A size without a price leaves the sale price alone instead of setting it to zero.
  if (preco > 0) AlteraPrecoVenda(preco);
}

void TfrmDetalheProduto::PrecoTamanhoAlterado(int tamanho) {
  // Goes on only for an edit, with sale by size on, and when the change does not come from
  // PrecoVendaAlterado itself.
  if (!Editando() || !bAtualizarPreco || !TField(Valor(QStringLiteral("b_venda_tamanho"))).AsBoolean()) return;
  const double preco = Numero(Valor(QStringLiteral("valor_tam_") + QLatin1String(kColunasTamanho[tamanho])));
  // Only the default size moves the product price. If the default has index 2, typing 30 in size 2
  // sets the sale price to 30, while typing 30 in size 3 changes that size alone.
  if (preco > 0 && IndiceTamanho(Valor(QStringLiteral("tamanho_padrao")).toString().trimmed()) == tamanho)
    AlteraPrecoVenda(preco);
}

// ---- shown values and state

void TfrmDetalheProduto::qrCadastroAfterScroll() {
  // Refreshes what the record does not show by itself. The promotion is absent on purpose from
  // this list of steps: FormShow, btSalvarClick and btCancelarClick load it.
  MostraFornecedor();
  MostraEstoqueSetor();
  MostraHappyHour();
  CarregaPaginas();
}

int TfrmDetalheProduto::IdProduto() { return TField(Valor(QStringLiteral("mat_001"))).AsInteger(); }

void TfrmDetalheProduto::CarregaPaginas() {
  CarregaComposicao();
  CarregaOpcionais();
  CarregaCombo();
  MostraGrafico();
  MostraImagem();
}

void TfrmDetalheProduto::MostraEstoqueSetor() {
  // Stays 0 when no sector is chosen. The lookup uses the sector now in the record and not the
  // stock column of the opened row, so during an edit it shows the new sector's stock before the
  // save.
  double estoque = 0;
  const QVariant setor = Valor(QStringLiteral("id_setor"));
  if (!setor.isNull())
    BuscaFloat(estoque,
               QStringLiteral("select quantidade from setor_estoque_material where id_material = :mat and "
                              "id_setor = :setor and id_empresa = :emp"),
               {}, false, {Valor(QStringLiteral("mat_001")), setor, SessaoAtual.iEmp});
  edEstoqueSetor->setText(FormatoBR().FormataNumero(estoque, 3));
}

void TfrmDetalheProduto::btIncluirFornecedorClick() {
  if (!Editando()) return;
  int id = 0;
  {
    // The inner block destroys the supplier window as soon as its id has been copied, before this
    // record is changed.
    TfrmDetalheFornecedor f(this, 0);
    ExecutaModal(f);
    // Only a supplier that was saved: one still being typed has no row yet.
    if (f.qrCadastro->Active() && f.qrCadastro->State() == TQueryCadastro::Estado::Navegando)
      id = f.qrCadastro->Value(QStringLiteral("id_fornecedor")).toInt();
  }
  // 0 means the window was closed without a saved supplier, and the product keeps the one it had.
  if (id <= 0) return;
  DefineValor(QStringLiteral("id_fornecedor"), id);
  MostraFornecedor();
}

void TfrmDetalheProduto::MostraFornecedor() {
  const QVariant id = Valor(QStringLiteral("id_fornecedor"));
  if (id.isNull()) {
    lbFornecedor->clear();
    return;
  }
  QString nome;
  if (BuscaString(nome,
                  QStringLiteral("select nome_fantasia from fornecedor where id_fornecedor = :id and "
                                 "id_empresa = :emp and id_situacao = 4"),
                  {}, false, {id, SessaoAtual.iEmp})) {
    lbFornecedor->setText(nome);
    return;
  }
  lbFornecedor->clear();
  // The code is cleared only during an edit. When a product is merely shown and its supplier is
  // missing or no longer has status 4, the name stays blank and the stored code is left alone.
  if (Editando()) {
    MostraAviso(QStringLiteral("Fornecedor não encontrada(o)!"));
    DefineValor(QStringLiteral("id_fornecedor"), QVariant());
  }
}

void TfrmDetalheProduto::ckSituacaoClick() {
  if (!Editando()) return;
  // Reactivating needs no confirmation; deactivating does, and stores 3. The decision rests on the
  // stored status and not on the tick, which has already changed when this runs.
  const int sit = TField(Valor(QStringLiteral("sit_001"))).AsInteger();
  if (sit != 4) {
    DefineValor(QStringLiteral("sit_001"), 4);
  } else if (!ckSituacao->isChecked() &&
             PerguntaSimNao(QStringLiteral("Deseja realmente inativar o produto? Se inativar não será possível "
                                           "fazer venda nesse produto."),
                            kTituloAtencao, IconeMensagem::Pergunta)) {
    DefineValor(QStringLiteral("sit_001"), 3);
  }
  // Puts the box back in line with the status. If an active product is unticked and the answer is
  // no, sit_001 is still 4 and the box is ticked again.
  EstadoAlterado();
}

void TfrmDetalheProduto::EstadoAlterado() {
  const bool editando = Editando();
  // True only for an existing product that is open and not being edited, the one state in which
  // stock may be moved.
  const bool mostrando = qrCadastro->Active() && !qrCadastro->IsEmpty() && !editando;
  const bool ativo = TField(Valor(QStringLiteral("sit_001"))).AsInteger() == 4;
  ckSituacao->setEnabled(editando);
  ckSituacao->setChecked(ativo);
  ckSituacao->setText(ativo ? QStringLiteral("Produto Ativo") : QStringLiteral("Produto Inativo"));
  btMovEstoque->setEnabled(mostrando);
  btIncluirCategoria->setEnabled(editando);
  btIncluirUnidade->setEnabled(editando);
  btBuscaFornecedor->setEnabled(editando);
  btIncluirFornecedor->setEnabled(editando);
  // The promotion inputs are not tied to the record, so they are enabled and disabled here by
  // hand, as are the size names and the two times below.
  for (QWidget* w : {static_cast<QWidget*>(gbDiasAtivos), static_cast<QWidget*>(gbTipoVenda),
                     static_cast<QWidget*>(rgTipoDesconto), static_cast<QWidget*>(gbValores)})
    w->setEnabled(editando);
  for (QLineEdit* ed : edNomeTamanho) ed->setReadOnly(!editando);
  edHHInicial->setEnabled(editando);
  edHHFinal->setEnabled(editando);
  gbTamanhos->setVisible(TField(Valor(QStringLiteral("b_venda_tamanho"))).AsBoolean());
  EstadoPaginas(editando, qrCadastro->State() == TQueryCadastro::Estado::Editando);
  // After a delete the query is closed, and creating a new product must remain possible from the
  // empty window.
  if (!qrCadastro->Active()) btNovo->setEnabled(true);
}

void TfrmDetalheProduto::MostraHappyHour() {
  gbHappyHour->setVisible(TField(Valor(QStringLiteral("hh_ativar"))).AsBoolean());
  mostrandoTempo_ = true;
  // A null or unreadable time is invalid and shows as 00:00. The flag around both calls keeps that
  // substitute out of the record.
  edHHInicial->setTime(Valor(QStringLiteral("hh_inicial")).toTime().isValid() ? Valor(QStringLiteral("hh_inicial")).toTime()
                                                                               : QTime(0, 0));
  edHHFinal->setTime(Valor(QStringLiteral("hh_final")).toTime().isValid() ? Valor(QStringLiteral("hh_final")).toTime()
                                                                           : QTime(0, 0));
  mostrandoTempo_ = false;
}

// ---- sizes and promotion page

void TfrmDetalheProduto::MostraNomesTamanho() {
  // The names appear twice, as editable inputs on the first page and as row captions on the
  // promotion page.
  for (int i = 0; i < 5; ++i) {
    edNomeTamanho[i]->setText(nomesTamanho_[i]);
    lbPromoTamanho[i]->setText(nomesTamanho_[i]);
  }
}

void TfrmDetalheProduto::ListaTamanhoPadrao() {
  const auto nomes = LeNomesTamanho(ConexaoPrincipal(), SessaoAtual.iEmp);
  // Without stored names the size codes serve as captions, but only if the list is still empty, so
  // a failed read does not replace names already loaded.
  if (!nomes) {
    if (cbTamanhoPadrao->count() == 0)
      for (const char* t : kTamanhos) cbTamanhoPadrao->addItem(QLatin1String(t), QLatin1String(t));
    return;
  }
  // Clearing and refilling moves the current index several times. The signals are blocked so that
  // none of these steps is taken for a change of the default size.
  const QSignalBlocker bloqueio(cbTamanhoPadrao);
  cbTamanhoPadrao->clear();
  // The caption is the company's name for the size and the data is the fixed code, so renaming a
  // size does not alter what tamanho_padrao stores.
  for (int i = 0; i < 5; ++i) cbTamanhoPadrao->addItem((*nomes)[i], QLatin1String(kTamanhos[i]));
  cbTamanhoPadrao->setCurrentIndex(cbTamanhoPadrao->findData(Valor(QStringLiteral("tamanho_padrao")).toString().trimmed()));
  for (int i = 0; i < 5; ++i) lbPromoTamanho[i]->setText((*nomes)[i]);
}

void TfrmDetalheProduto::CarregaPromocao() {
  const QVariant id = Valor(QStringLiteral("mat_001"));
  // With no product open the id is null and an empty promotion is used, so nothing of the last
  // product remains on the page.
  promocao = id.isNull() ? TPromocao{} : LePromocao(ConexaoPrincipal(), SessaoAtual.iEmp, TField(id).AsInteger());
  MostraPromocao();
}

void TfrmDetalheProduto::MostraPromocao() {
  mostrandoPromocao_ = true;
  for (int d = 0; d < 7; ++d) {
    ckPromoDia[d]->setChecked(promocao.dias[d]);
    edPromoPadrao[d]->setText(FormatoBR().FormataNumero(promocao.padrao[d], 2));
    for (int t = 0; t < 5; ++t) edPromoTamanho[d][t]->setText(FormatoBR().FormataNumero(promocao.tamanho[d][t], 2));
  }
  for (int t = 0; t < 5; ++t) ckPromoTipo[t]->setChecked(promocao.tipos[t]);
  // A promotion without a discount type counts as percent, the choice a new one starts with: 0 is
  // percent and 1 is value.
  const int tipo = promocao.tipoDesconto.isNull() ? 0 : promocao.tipoDesconto.toInt();
  rgTipoDesconto->findChild<QRadioButton*>(QStringLiteral("rbPercentual"))->setChecked(tipo == 0);
  rgTipoDesconto->findChild<QRadioButton*>(QStringLiteral("rbValor"))->setChecked(tipo == 1);
  mostrandoPromocao_ = false;
  // Called directly because the change handler did nothing while the flag was set, so the panels
  // of the days just ticked have not been shown yet.
  LayoutPromocao();
}

void TfrmDetalheProduto::LePromocaoTela() {
  // Hidden inputs are read as well: a day that is unticked keeps its prices in promocao, and
  // ticking it again shows them unchanged.
  for (int d = 0; d < 7; ++d) {
    promocao.dias[d] = ckPromoDia[d]->isChecked();
    promocao.padrao[d] = LeDinheiro(edPromoPadrao[d]);
    for (int t = 0; t < 5; ++t) promocao.tamanho[d][t] = LeDinheiro(edPromoTamanho[d][t]);
  }
  for (int t = 0; t < 5; ++t) promocao.tipos[t] = ckPromoTipo[t]->isChecked();
  if (rgTipoDesconto->findChild<QRadioButton*>(QStringLiteral("rbValor"))->isChecked())
    promocao.tipoDesconto = 1;
  else if (rgTipoDesconto->findChild<QRadioButton*>(QStringLiteral("rbPercentual"))->isChecked())
    promocao.tipoDesconto = 0;
}

// Shows the price panel of each ticked day, and the size rows only when the product is sold by
// size. It works from the check boxes and the record, not from promocao, and changes no value.
void TfrmDetalheProduto::LayoutPromocao() {
  const bool tamanhos = TField(Valor(QStringLiteral("b_venda_tamanho"))).AsBoolean();
  gbValores->setMinimumHeight(tamanhos ? 190 : 50);
  for (int t = 0; t < 5; ++t) lbPromoTamanho[t]->setVisible(tamanhos);
  for (int d = 0; d < 7; ++d) {
    pnDia[d]->setVisible(ckPromoDia[d]->isChecked());
    for (int t = 0; t < 5; ++t) {
      edPromoTamanho[d][t]->setVisible(tamanhos);
      // A hidden size price also leaves the tab order, so the keyboard moves only between inputs
      // that are in use.
      edPromoTamanho[d][t]->setFocusPolicy(tamanhos ? Qt::StrongFocus : Qt::NoFocus);
    }
  }
}
