// The "Informações Fiscais" page of the product register: NCM and CEST with their
// searches, the scale-relevance mark with the manufacturer's CNPJ, the origin and
// situation codes, the rates, the CFOP of each kind of operation, the fuel data and
// the three buttons that set a usual set of codes.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uDetalheProduto.h"
#include "uMenu.h"
#include "uRegrasFiscalProduto.h"

namespace {

// The CFOP columns in the order of their fields.
constexpr const char* kFiscalColunasCfop[6] = {"cfop_consumidor", "cfop_venda_outra_uf",     "cfop_devolucao",
                                               "cfop_devolucao_outra_uf", "cfop_garantia", "cfop_garantia_outra_uf"};
// Read by the same index as kFiscalColunasCfop and kFiscalNomesCfop, so the three arrays must keep
// one order: index 2 joins the column cfop_devolucao, this caption and cbCFOPDevolucao. Moving an
// entry in just one of them would put a caption over another operation's CFOP. The accented
// captions are why the page reads them with fromUtf8.
constexpr const char* kFiscalCaptionsCfop[6] = {"CFOP de Venda",
                                                "CFOP de Venda fora do estado",
                                                "CFOP de Devolução",
                                                "CFOP de Devolução fora do estado",
                                                "CFOP de Garantia",
                                                "CFOP de Garantia fora do estado"};
constexpr const char* kFiscalNomesCfop[6] = {"cbCFOPVenda",          "cbCFOPVendaForaUF", "cbCFOPDevolucao",
                                             "cbCFOPDevolucaoForaUF", "cbCFOPGarantia",    "cbCFOPGarantiaForaUF"};

}  // namespace

// Each input is created with the name of its column, and the handlers below work on the record
// through Valor and DefineValor with those same column names rather than on the widgets' text. A
// column renamed here has to be renamed there too.
QWidget* TfrmDetalheProduto::CriaInformacoesFiscais() {
  auto* pagina = new QWidget(pcProduto);
  auto* v = new QVBoxLayout(pagina);
  auto* f = new QFormLayout;
  v->addLayout(f);
  // The label's object name swaps the widget's two-letter prefix for "lb": cbOrigem gives
  // lbOrigem. The label is returned so that a caller can hide it together with its field.
  auto linha = [pagina, f](const QString& caption, QWidget* w) {
    auto* l = new QLabel(caption, pagina);
    l->setObjectName(QStringLiteral("lb") + w->objectName().mid(2));
    f->addRow(l, w);
    return l;
  };
  // A form row takes a single widget, so the edit and its search button share a container. Its
  // margins are zero to keep the edit aligned with the fields of the other rows.
  auto comBotao = [pagina](QWidget* campo, QPushButton* botao) {
    auto* w = new QWidget(pagina);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(campo);
    l->addWidget(botao);
    return w;
  };
  // The lists are filled from this connection and company while the page is being built; nothing
  // on the page refills them afterwards.
  const QSqlDatabase conexao = ConexaoPrincipal();
  const int empresa = SessaoAtual.iEmp;

  edNCM = CampoTexto(QStringLiteral("edNCM"), QStringLiteral("ncm"), 10);
  btBuscaNCM = new QPushButton(QStringLiteral("..."), pagina);
  btBuscaNCM->setObjectName(QStringLiteral("btBuscaNCM"));
  linha(QStringLiteral("NCM"), comBotao(edNCM, btBuscaNCM));
  // textEdited comes from typing only, not from text set by code, while editingFinished also comes
  // when the focus leaves an unchanged field. The flag joins the two, so loading a product or
  // tabbing through the field starts no lookup.
  connect(edNCM, &QLineEdit::textEdited, this, [this] { ncmEditado_ = true; });
  connect(edNCM, &QLineEdit::editingFinished, this, Evento([this] { edNCMExit(); }));
  connect(btBuscaNCM, &QPushButton::clicked, this, Evento([this] { btBuscaNCMClick(); }));

  edCEST = CampoTexto(QStringLiteral("edCEST"), QStringLiteral("cest"), 7);
  btBuscaCEST = new QPushButton(QStringLiteral("..."), pagina);
  btBuscaCEST->setObjectName(QStringLiteral("btBuscaCEST"));
  linha(QStringLiteral("CEST"), comBotao(edCEST, btBuscaCEST));
  connect(edCEST, &QLineEdit::textEdited, this, [this] { cestEditado_ = true; });
  connect(edCEST, &QLineEdit::editingFinished, this, Evento([this] { edCESTExit(); }));
  connect(btBuscaCEST, &QPushButton::clicked, this, Evento([this] { btBuscaCESTClick(); }));

  ckNaoRelevante = CampoLogico(QStringLiteral("ckNaoRelevante"), QStringLiteral("Escala NÃO Relevante"),
                               QStringLiteral("nao_relevante"));
  f->addRow(ckNaoRelevante);
  edCNPJFabricante = CampoTexto(QStringLiteral("edCNPJFabricante"), QStringLiteral("cnpj_fabricante"), 14);
  // The validator admits digits only and also accepts an empty or partial number; it does not
  // verify the check digits.
  edCNPJFabricante->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edCNPJFabricante));
  lbCNPJFabricante = linha(QStringLiteral("CNPJ Fabricante"), edCNPJFabricante);
  // The test is isHidden, not isVisible: isVisible is also false while the page itself is not on
  // screen, which would hide the CNPJ of a marked product whenever the mark is set with another
  // tab in front. toggled fires only on a change, so MostraEscalaRelevante sets the same
  // visibility itself.
  connect(ckNaoRelevante, &QCheckBox::toggled, this, [this](bool b) {
    lbCNPJFabricante->setVisible(b && !ckNaoRelevante->isHidden());
    edCNPJFabricante->setVisible(b && !ckNaoRelevante->isHidden());
  });

  cbOrigem = CampoLista(QStringLiteral("cbOrigem"), QStringLiteral("orm_codigo"),
                        ItensListaFiscal(conexao, ListaFiscal::Origem, empresa));
  linha(QStringLiteral("Origem"), cbOrigem);
  cbCST = CampoLista(QStringLiteral("cbCST"), QStringLiteral("cst_consumidor"),
                     ItensListaFiscal(conexao, ListaFiscal::CstIcms, empresa));
  linha(QStringLiteral("CFT (CST)"), cbCST);
  cbCSOSN = CampoLista(QStringLiteral("cbCSOSN"), QStringLiteral("cso_codigo"),
                       ItensListaFiscal(conexao, ListaFiscal::Csosn, empresa));
  linha(QStringLiteral("CSOSN"), cbCSOSN);
  cbCSTPIS = CampoLista(QStringLiteral("cbCSTPIS"), QStringLiteral("pis_codigo_saida"),
                        ItensListaFiscal(conexao, ListaFiscal::CstPis, empresa));
  linha(QStringLiteral("CST PIS"), cbCSTPIS);
  cbCSTCOFINS = CampoLista(QStringLiteral("cbCSTCOFINS"), QStringLiteral("cof_codigo_saida"),
                           ItensListaFiscal(conexao, ListaFiscal::CstCofins, empresa));
  linha(QStringLiteral("CST COFINS"), cbCSTCOFINS);

  auto* gbAliquotas = new QGroupBox(QStringLiteral("Alíquotas (%)"), pagina);
  gbAliquotas->setObjectName(QStringLiteral("gbAliquotas"));
  auto* ga = new QGridLayout(gbAliquotas);
  // The table holds the addresses of the member pointers, so the loop can store each new edit in
  // its own member. The order of the entries is the order on screen, from ICMS in column 0 to
  // COFINS in column 3.
  const struct {
    QLineEdit** edit;
    const char* nome;
    const char* coluna;
    const char* caption;
  } taxas[] = {{&edICMS, "edICMS", "icms", "ICMS"},
               {&edRedICMS, "edRedICMS", "redbasecalcicms", "Redução ICMS"},
               {&edPIS, "edPIS", "pis", "PIS"},
               {&edCOFINS, "edCOFINS", "cofins", "COFINS"}};
  int col = 0;
  for (const auto& t : taxas) {
    // No minus key: a rate is never negative.
    *t.edit = CampoNumero(QLatin1String(t.nome), QLatin1String(t.coluna), 2, false);
    ga->addWidget(new QLabel(QString::fromUtf8(t.caption), gbAliquotas), 0, col);
    // The increment belongs here, after the label has used the same col: the label goes in row 0
    // and its edit right below it in row 1.
    ga->addWidget(*t.edit, 1, col++);
  }
  v->addWidget(gbAliquotas);

  auto* fc = new QFormLayout;
  v->addLayout(fc);
  // Read once and shared by the six combo boxes, which differ only in the column they write.
  const auto cfops = ItensListaFiscal(conexao, ListaFiscal::Cfop, empresa);
  for (int i = 0; i < 6; ++i) {
    cbCFOP[i] = CampoLista(QLatin1String(kFiscalNomesCfop[i]), QLatin1String(kFiscalColunasCfop[i]), cfops);
    auto* l = new QLabel(QString::fromUtf8(kFiscalCaptionsCfop[i]), pagina);
    l->setObjectName(QStringLiteral("lb") + cbCFOP[i]->objectName().mid(2));
    fc->addRow(l, cbCFOP[i]);
  }

  auto* gbOutros = new QGroupBox(QStringLiteral("Outros"), pagina);
  gbOutros->setObjectName(QStringLiteral("gbOutros"));
  auto* fo = new QFormLayout(gbOutros);
  edCodigoANP = CampoTexto(QStringLiteral("edCodigoANP"), QStringLiteral("codigo_anp"), 0);
  fo->addRow(QStringLiteral("Código ANP"), edCodigoANP);
  edPesoPartidaANP = CampoNumero(QStringLiteral("edPesoPartidaANP"), QStringLiteral("peso_partida_anp"), 3, false);
  fo->addRow(QStringLiteral("Peso KG (Vl. Part.)"), edPesoPartidaANP);
  v->addWidget(gbOutros);

  auto* botoes = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    // The click handler keeps a reference to this entry long after the loop has ended, so p must
    // refer to the lasting table. A local copy of the entry would leave the handler with a
    // dangling reference.
    const TPresetFiscal& p = kPresetsFiscais[i];
    btPresetFiscal[i] = new QPushButton(QString::fromLatin1(p.botao), pagina);
    btPresetFiscal[i]->setObjectName(QString::fromLatin1(p.nome));
    connect(btPresetFiscal[i], &QPushButton::clicked, this, Evento([this, &p] { DefinePresetFiscal(p); }));
    botoes->addWidget(btPresetFiscal[i]);
  }
  // Shown as the window always had it; updating the rates from a table is not offered.
  btAtualizaImpostos = new QPushButton(QStringLiteral("+ Atualiza Impostos"), pagina);
  btAtualizaImpostos->setObjectName(QStringLiteral("btAtualizaImpostos"));
  btAtualizaImpostos->setEnabled(false);
  botoes->addWidget(btAtualizaImpostos);
  v->addLayout(botoes);
  v->addStretch();
  // The tax lists' texts are long (a CFOP's description runs past the screen):
  // the closed list takes the page's width, its open list shows them whole.
  for (QComboBox* c : pagina->findChildren<QComboBox*>()) {
    // With this policy the closed box asks for room for 30 characters instead of its longest item,
    // so one long description can't widen the whole page.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(30);
    c->view()->setTextElideMode(Qt::ElideNone);
    // The width is measured from the items present now, so this loop has to run after the lists
    // are filled and the combo boxes are placed in the page; findChildren would not find one added
    // later.
    c->view()->setMinimumWidth(c->view()->sizeHintForColumn(0));
  }
  return pagina;
}

void TfrmDetalheProduto::edNCMExit() {
  if (!ncmEditado_) return;
  // Cleared before the lookup, so that a second editingFinished, which can come when a message box
  // takes the focus, finds nothing left to do.
  ncmEditado_ = false;
  NcmAlterado();
}

// Shared by typing and by the search button. An unknown NCM is erased and the operation aborted; a
// known one without a CEST only warns and leaves the current CEST in place; otherwise the CEST
// found replaces the current one. A null NCM changes nothing.
void TfrmDetalheProduto::NcmAlterado() {
  const QVariant ncm = Valor(QStringLiteral("ncm"));
  if (!Editando() || ncm.isNull()) return;
  const TConsultaNcm r = ConsultaNcm(ConexaoPrincipal(), ncm.toString());
  if (!r.encontrado) {
    MostraAviso(QStringLiteral("NCM não encontrado!"));
    DefineValor(QStringLiteral("ncm"), QVariant());
    Abort();
  }
  if (!r.cest) {
    MostraAviso(QStringLiteral("CEST para o NCM informado não encontrada(o)!"));
    return;
  }
  DefineValor(QStringLiteral("cest"), *r.cest);
  // Called directly because a CEST written by code is not typing and would not set cestEditado_.
  CestAlterado();
}

void TfrmDetalheProduto::edCESTExit() {
  if (!cestEditado_) return;
  cestEditado_ = false;
  CestAlterado();
}

void TfrmDetalheProduto::CestAlterado() { MostraEscalaRelevante(true); }

// Derives the visibility from the record. With a CEST in the annex the check box shows, and the
// CNPJ too if the mark is set; with one outside it, all three widgets are hidden. Passing false
// for cestMudou refreshes the display without writing to the record.
void TfrmDetalheProduto::MostraEscalaRelevante(bool cestMudou) {
  const bool anexo = CestAnexoXXVII(ConexaoPrincipal(), TField(Valor(QStringLiteral("cest"))).AsString());
  // Outside Annex XXVII there is nothing to declare: the mark goes, and with it the
  // manufacturer's CNPJ when the product is saved.
  if (!anexo && cestMudou) DefineValor(QStringLiteral("nao_relevante"), false);
  ckNaoRelevante->setVisible(anexo);
  // Read after the possible reset above, so a mark just removed is not taken as still set.
  const bool cnpj = anexo && TField(Valor(QStringLiteral("nao_relevante"))).AsBoolean();
  lbCNPJFabricante->setVisible(cnpj);
  edCNPJFabricante->setVisible(cnpj);
}

void TfrmDetalheProduto::btBuscaNCMClick() {
  if (!Editando()) return;
  TfrmBuscaRegistro busca(this, QStringLiteral("select ncm, descricao from ibpt"), {0, 1},
                          {QStringLiteral("NCM"), QStringLiteral("Descrição")}, 0, 0, {}, 0, 0, false, {});
  ExecutaModal(busca);
  // Only a Tag of 1 counts as a choice; with any other value the record stays as it was.
  if (busca.Tag != 1) return;
  DefineValor(QStringLiteral("ncm"), busca.valor_retorno.toString());
  // The chosen value is checked on the next line, so a pending flag from earlier typing would only
  // repeat the lookup on leaving the field.
  ncmEditado_ = false;
  NcmAlterado();
}

void TfrmDetalheProduto::btBuscaCESTClick() {
  if (!Editando()) return;
  // The search is not narrowed to the product's NCM: the NCM column lets the user compare, and the
  // chosen CEST is taken without being matched against it.
  TfrmBuscaRegistro busca(this, QStringLiteral("select cest_codigo, ncm_codigo, cest_descricao from cest"), {0, 1, 2},
                          {QStringLiteral("CEST"), QStringLiteral("NCM"), QStringLiteral("Descrição")}, 0, 0, {}, 0, 0,
                          false, {});
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  DefineValor(QStringLiteral("cest"), busca.valor_retorno.toString());
  cestEditado_ = false;
  CestAlterado();
}

// Overwrites six columns whatever they held. Of the CFOPs only cfop_consumidor is set; the other
// five, the rates, the NCM and the CEST keep their values. Outside editing the click does nothing.
void TfrmDetalheProduto::DefinePresetFiscal(const TPresetFiscal& p) {
  if (!Editando()) return;
  DefineValor(QStringLiteral("orm_codigo"), p.origem);
  DefineValor(QStringLiteral("cfop_consumidor"), QString::fromLatin1(p.cfop));
  DefineValor(QStringLiteral("cst_consumidor"), p.cst);
  DefineValor(QStringLiteral("cso_codigo"), p.csosn);
  DefineValor(QStringLiteral("pis_codigo_saida"), p.pis);
  DefineValor(QStringLiteral("cof_codigo_saida"), p.cofins);
}
