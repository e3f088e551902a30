/*
 * Builds the entry dialog of a purchase invoice and keeps its header, totals and three child lists
 * in step with the database. The constructor creates the controls over the columns of qrCadastro,
 * connects their events, opens the record and puts it in edit unless the note is posted. Items,
 * referenced documents and duplicates are edited in dialogs of their own that need the number of a
 * stored note, so PreparaInclusao saves a new header before one can be added. SalvaCabecalho
 * stores the header and goes back to edit, and CarregaListas then rereads the grids. Header saves,
 * total updates and child deletions run inside Protegido, which handles the refusal raised when
 * the note has been posted meanwhile.
 */
#include "uDetalheNotaFiscalEntrada.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uDetalheNotaEntradaDocReferenciado.h"
#include "uDetalheNotaEntradaDuplicata.h"
#include "uDetalheNotaEntradaItem.h"
#include "uFormatoBR.h"
#include "uNotaEntradaTotais.h"
#include "uRegrasNotaFiscalEntrada.h"
#include "uSessao.h"

using Estado = TQueryCadastro::Estado;

namespace {

// QDateEdit has no empty state, so this date takes the place of null in editors that accept a
// blank. MostraDatas turns null into it and the dateChanged handler in CampoData turns it back, so
// both must use this same constant.
const QDate kDataVazia(1900, 1, 1);

// The pattern also matches an empty text, so the field can be cleared and still emits
// editingFinished. It rejects signs, spaces and separators as they are typed, but text set by code
// does not pass through a validator. The edit is the validator's parent and deletes it.
void SoDigitosNota(QLineEdit* ed) {
  ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed));
}

// The row must already exist, so callers run setRowCount first. Values go to columns by position
// and must follow the captions given to Grade. setItem takes ownership of the new cell and deletes
// the one it replaces, which lets a reload write over old rows.
void CelulasNota(QTableWidget* g, int linha, const QStringList& v) {
  for (int j = 0; j < v.size(); ++j) {
    auto* item = new QTableWidgetItem(v[j]);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    g->setItem(linha, j, item);
  }
}

// The object name matters beyond styling: ValidaRegistroFinal finds the transport page by it, so
// renaming a page here means changing that lookup too.
QWidget* PaginaNota(QTabWidget* pc, const QString& nome, const QString& caption) {
  auto* w = new QWidget(pc);
  w->setObjectName(nome);
  pc->addTab(w, caption);
  return w;
}

}  // namespace

// The order of the body matters. Controls come first, then the connections, then AbreRegistro, so
// that whatever opening the record triggers finds its controls and handlers in place.
// id_usuario_nota is set in the initializer list because qrCadastroNewRecord reads it when a new
// note is started.
TfrmDetalheNotaFiscalEntrada::TfrmDetalheNotaFiscalEntrada(QWidget* Sender, int id_usuario_nota_,
                                                           int id_nota_entrada)
    : TfrmCadastroRegistro(Sender, QStringLiteral("id_nota_entrada"), QStringLiteral("id_situacao"), id_nota_entrada),
      id_usuario_nota(id_usuario_nota_) {
  setObjectName(QStringLiteral("frmDetalheNotaFiscalEntrada"));
  setWindowTitle(QStringLiteral("Nota Fiscal de Entrada"));
  permite_novo = permite_editar = permite_excluir = false;
  PreparaConsultaNotaEntrada(*qrCadastro);

  // Header: number, dates, supplier, CFOP and key.
  auto* cabecalho = new QWidget(pnPrincipal);
  auto* gc = new QGridLayout(cabecalho);
  gc->setContentsMargins(0, 0, 0, 0);
  auto rotulo = [cabecalho](const QString& t) { return new QLabel(t, cabecalho); };
  edNumero = CampoTexto(QStringLiteral("edNumero"), QStringLiteral("numero"), 9);
  SoDigitosNota(edNumero);
  edSerie = CampoTexto(QStringLiteral("edSerie"), QStringLiteral("serie"), 3);
  SoDigitosNota(edSerie);
  // The last argument says whether the date may be left blank: the entry date may be, and is then
  // stored as null, while the issue date has no blank state.
  edEmissao = CampoData(QStringLiteral("edEmissao"), QStringLiteral("data_emissao"), false);
  edEntrada = CampoData(QStringLiteral("edEntrada"), QStringLiteral("data_entrada"), true);
  gc->addWidget(rotulo(QStringLiteral("Número")), 0, 0);
  gc->addWidget(edNumero, 0, 1);
  gc->addWidget(rotulo(QStringLiteral("Série")), 0, 2);
  gc->addWidget(edSerie, 0, 3);
  gc->addWidget(rotulo(QStringLiteral("Data Emissão")), 0, 4);
  gc->addWidget(edEmissao, 0, 5);
  gc->addWidget(rotulo(QStringLiteral("Data Entrada")), 0, 6);
  gc->addWidget(edEntrada, 0, 7);
  edFornecedor = CampoTexto(QStringLiteral("edFornecedor"), QStringLiteral("id_fornecedor"), 9);
  SoDigitosNota(edFornecedor);
  btBuscaFornecedor = BotaoBusca(QStringLiteral("btBuscaFornecedor"));
  edNomeFornecedor = CampoTexto(QStringLiteral("edNomeFornecedor"), QStringLiteral("nome_fornecedor"), 0);
  edCnpjFornecedor = CampoTexto(QStringLiteral("edCnpjFornecedor"), QStringLiteral("cnpj_fornecedor"), 0);
  edEnderecoFornecedor =
      CampoTexto(QStringLiteral("edEnderecoFornecedor"), QStringLiteral("endereco_fornecedor"), 0);
  for (QLineEdit* ed : {edNomeFornecedor, edCnpjFornecedor, edEnderecoFornecedor}) FixaSomenteLeitura(ed);
  gc->addWidget(rotulo(QStringLiteral("Fornecedor")), 1, 0);
  gc->addWidget(edFornecedor, 1, 1);
  gc->addWidget(btBuscaFornecedor, 1, 2);
  gc->addWidget(edNomeFornecedor, 1, 3, 1, 3);
  gc->addWidget(rotulo(QStringLiteral("CNPJ")), 1, 6);
  gc->addWidget(edCnpjFornecedor, 1, 7);
  gc->addWidget(rotulo(QStringLiteral("Endereço")), 2, 0);
  gc->addWidget(edEnderecoFornecedor, 2, 1, 1, 7);
  edCFOP = CampoTexto(QStringLiteral("edCFOP"), QStringLiteral("cfop"), 4);
  btBuscaCFOP = BotaoBusca(QStringLiteral("btBuscaCFOP"));
  edCFOPDescricao = CampoTexto(QStringLiteral("edCFOPDescricao"), QStringLiteral("cfop_descricao"), 0);
  FixaSomenteLeitura(edCFOPDescricao);
  gc->addWidget(rotulo(QStringLiteral("CFOP")), 3, 0);
  gc->addWidget(edCFOP, 3, 1);
  gc->addWidget(btBuscaCFOP, 3, 2);
  gc->addWidget(edCFOPDescricao, 3, 3, 1, 5);
  edChave = CampoTexto(QStringLiteral("edChave"), QStringLiteral("chave_autorizacao"), 100);
  FixaSomenteLeitura(edChave);
  gc->addWidget(rotulo(QStringLiteral("Chave de acesso")), 4, 0);
  gc->addWidget(edChave, 4, 1, 1, 7);
  formulario->addRow(cabecalho);

  // Totals: only freight and insurance are typed.
  auto* totais = new QWidget(pnPrincipal);
  auto* gt = new QGridLayout(totais);
  gt->setContentsMargins(0, 0, 0, 0);
  // Each row ties a member pointer to its object name, column and caption, so a new total needs
  // one row here besides its member. The order of the rows decides the place on screen.
  const struct {
    QLineEdit* TfrmDetalheNotaFiscalEntrada::*edit;
    const char* nome;
    const char* campo;
    const char* caption;
  } campos[] = {
      {&TfrmDetalheNotaFiscalEntrada::edValorProdutos, "edValorProdutos", "valor_produtos", "Produtos"},
      {&TfrmDetalheNotaFiscalEntrada::edValorDesconto, "edValorDesconto", "valor_desconto", "Desconto"},
      {&TfrmDetalheNotaFiscalEntrada::edValorDespesas, "edValorDespesas", "valor_despesas", "Outras Despesas"},
      {&TfrmDetalheNotaFiscalEntrada::edValorFrete, "edValorFrete", "valor_frete", "Frete"},
      {&TfrmDetalheNotaFiscalEntrada::edValorSeguro, "edValorSeguro", "valor_seguro", "Seguro"},
      {&TfrmDetalheNotaFiscalEntrada::edValorIPI, "edValorIPI", "valor_ipi", "IPI"},
      {&TfrmDetalheNotaFiscalEntrada::edBaseICMS, "edBaseICMS", "valor_base_icms", "Base ICMS"},
      {&TfrmDetalheNotaFiscalEntrada::edValorICMS, "edValorICMS", "valor_icms", "ICMS"},
      {&TfrmDetalheNotaFiscalEntrada::edBaseICMSSub, "edBaseICMSSub", "valor_base_icms_sub", "Base ICMS ST"},
      {&TfrmDetalheNotaFiscalEntrada::edValorICMSSub, "edValorICMSSub", "valor_icms_sub", "ICMS ST"},
      {&TfrmDetalheNotaFiscalEntrada::edValorPIS, "edValorPIS", "valor_pis", "PIS"},
      {&TfrmDetalheNotaFiscalEntrada::edValorCOFINS, "edValorCOFINS", "valor_cofins", "COFINS"},
      {&TfrmDetalheNotaFiscalEntrada::edValorTotal, "edValorTotal", "valor_total", "Total da Nota"},
  };
  int k = 0;
  for (const auto& c : campos) {
    QLineEdit* ed = CampoNumero(QString::fromLatin1(c.nome), QString::fromLatin1(c.campo), 2, false);
    this->*c.edit = ed;
    if (ed != edValorFrete && ed != edValorSeguro) FixaSomenteLeitura(ed);
    // Seven totals fit on a line, and each line takes two grid rows, caption above edit. For k = 6
    // the caption is at row 0, column 6; k = 7 starts the next line with the caption at row 2 and
    // the edit at row 3, column 0; the last, k = 12, lands in rows 2 and 3, column 5.
    gt->addWidget(new QLabel(QString::fromUtf8(c.caption), totais), (k / 7) * 2, k % 7);
    gt->addWidget(ed, (k / 7) * 2 + 1, k % 7);
    ++k;
  }
  formulario->addRow(totais);

  pcNota = new QTabWidget(pnPrincipal);
  pcNota->setObjectName(QStringLiteral("pcNota"));
  formulario->addRow(pcNota);
  // Adds the same three buttons below a page's grid. The pointers are taken by reference so that
  // the lambda fills the class members, which the connections further down and HabilitaEdicao use.
  // The suffix keeps the object names distinct between pages.
  auto botoes = [this](QWidget* pagina, QBoxLayout* l, QPushButton*& adiciona, QPushButton*& altera,
                       QPushButton*& exclui, const QString& sufixo) {
    auto* linha = new QHBoxLayout;
    adiciona = new QPushButton(QStringLiteral("Adicionar"), pagina);
    adiciona->setObjectName(QStringLiteral("btAdicionar") + sufixo);
    altera = new QPushButton(QStringLiteral("Alterar"), pagina);
    altera->setObjectName(QStringLiteral("btAlterar") + sufixo);
    exclui = new QPushButton(QStringLiteral("Excluir"), pagina);
    exclui->setObjectName(QStringLiteral("btExcluir") + sufixo);
    for (QPushButton* b : {adiciona, altera, exclui}) {
      // In a dialog, Enter triggers an auto-default button. Without this, Enter in a header field
      // could open the item editor or start a deletion.
      b->setAutoDefault(false);
      linha->addWidget(b);
    }
    linha->addStretch(1);
    l->addLayout(linha);
  };

  // "Itens"
  QWidget* pItens = PaginaNota(pcNota, QStringLiteral("tsItens"), QStringLiteral("Itens"));
  auto* lItens = new QVBoxLayout(pItens);
  // The captions follow the order in which CarregaListas writes the values. Column 0 must stay the
  // item number in each of the three grids, since ItemSelecionado reads it from there.
  grItens = Grade(QStringLiteral("grItens"),
                  {QStringLiteral("Item"), QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("CST"),
                   QStringLiteral("CFOP"), QStringLiteral("Quantidade"), QStringLiteral("Peso"),
                   QStringLiteral("Vl. Unitário"), QStringLiteral("Subtotal"), QStringLiteral("Desconto"),
                   QStringLiteral("Total"), QStringLiteral("ICMS"), QStringLiteral("IPI"), QStringLiteral("Tipo")});
  grItens->setParent(pItens);
  // Column 2 is the description and takes the width left over. This must come after Grade, which
  // sets all sections to fit their contents and would undo it.
  grItens->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  lItens->addWidget(grItens);
  botoes(pItens, lItens, btAdicionarItem, btAlterarItem, btExcluirItem, QStringLiteral("Item"));

  // "Doc. Referenciados"
  QWidget* pDocs = PaginaNota(pcNota, QStringLiteral("tsDocumentos"), QStringLiteral("Doc. Referenciados"));
  auto* lDocs = new QVBoxLayout(pDocs);
  grDocumentos = Grade(QStringLiteral("grDocumentos"),
                       {QStringLiteral("Item"), QStringLiteral("Tipo"), QStringLiteral("Chave SAT / NFe / NFCe"),
                        QStringLiteral("Número do ECF"), QStringLiteral("Número do Cupom (COO)")});
  grDocumentos->setParent(pDocs);
  lDocs->addWidget(grDocumentos);
  botoes(pDocs, lDocs, btAdicionarDocumento, btAlterarDocumento, btExcluirDocumento, QStringLiteral("Documento"));

  // "Faturamento"
  QWidget* pFat = PaginaNota(pcNota, QStringLiteral("tsFaturamento"), QStringLiteral("Faturamento"));
  auto* lFat = new QVBoxLayout(pFat);
  auto* fFat = new QFormLayout;
  edNumeroFatura = CampoTexto(QStringLiteral("edNumeroFatura"), QStringLiteral("numero_fatura"), 50);
  edNumeroFatura->setParent(pFat);
  fFat->addRow(QStringLiteral("Número da Fatura"), edNumeroFatura);
  cbTipoPagamento = CampoLista(QStringLiteral("cbTipoPagamento"), QStringLiteral("tipo_pagamento"),
                               {{QStringLiteral("A Vista"), 0}, {QStringLiteral("A prazo"), 1}});
  cbTipoPagamento->setParent(pFat);
  fFat->addRow(QStringLiteral("Tipo de Pagamento"), cbTipoPagamento);
  lFat->addLayout(fFat);
  grDuplicatas = Grade(QStringLiteral("grDuplicatas"),
                       {QStringLiteral("Item"), QStringLiteral("Número"), QStringLiteral("Valor"),
                        QStringLiteral("Vencimento")});
  grDuplicatas->setParent(pFat);
  lFat->addWidget(grDuplicatas);
  botoes(pFat, lFat, btAdicionarDuplicata, btAlterarDuplicata, btExcluirDuplicata, QStringLiteral("Duplicata"));

  // "Informações Complementares"
  QWidget* pInfo = PaginaNota(pcNota, QStringLiteral("tsInformacoes"), QStringLiteral("Informações Complementares"));
  auto* lInfo = new QVBoxLayout(pInfo);
  // The memo is made by hand and not by one of the Campo helpers, so its link to info_complementar
  // is also kept by hand: MostraDatas writes the text to the screen and the textChanged handler
  // below takes it back to the record.
  mmInformacoes = new QPlainTextEdit(pInfo);
  mmInformacoes->setObjectName(QStringLiteral("mmInformacoes"));
  lInfo->addWidget(mmInformacoes);

  // "Transportador / Volumes"
  QWidget* pTransp = PaginaNota(pcNota, QStringLiteral("tsTransportador"), QStringLiteral("Transportador / Volumes"));
  auto* gTransp = new QGridLayout(pTransp);
  // Controls made for the main panel are moved to this page before the grid places them.
  auto campoT = [pTransp](QWidget* w) {
    w->setParent(pTransp);
    return w;
  };
  edTransportador = CampoTexto(QStringLiteral("edTransportador"), QStringLiteral("id_transportador"), 9);
  SoDigitosNota(edTransportador);
  btBuscaTransportador = BotaoBusca(QStringLiteral("btBuscaTransportador"));
  edNomeTransportador = CampoTexto(QStringLiteral("edNomeTransportador"), QStringLiteral("nome_transportador"), 0);
  edCnpjTransportador = CampoTexto(QStringLiteral("edCnpjTransportador"), QStringLiteral("cnpj_transportador"), 0);
  edIETransportador = CampoTexto(QStringLiteral("edIETransportador"), QStringLiteral("ie_transportador"), 0);
  for (QLineEdit* ed : {edNomeTransportador, edCnpjTransportador, edIETransportador}) FixaSomenteLeitura(ed);
  // The number of each option is what belongs to the column, not its position in the list: the
  // fourth option is 9, not 3. Reordering the options is harmless, renumbering them changes the
  // meaning of stored notes.
  cbModalidade = CampoLista(QStringLiteral("cbModalidade"), QStringLiteral("transp_modalidade"),
                            {{QStringLiteral("Por conta do emitente"), 0},
                             {QStringLiteral("Por conta do destinatário/remetente"), 1},
                             {QStringLiteral("Por conta de terceiros"), 2},
                             {QStringLiteral("Sem frete"), 9}});
  edQuantidadeVolumes =
      CampoTexto(QStringLiteral("edQuantidadeVolumes"), QStringLiteral("transp_quantidade_volumes"), 9);
  SoDigitosNota(edQuantidadeVolumes);
  edNumeroVolumes = CampoTexto(QStringLiteral("edNumeroVolumes"), QStringLiteral("transp_numero_volumes"), 50);
  edEspecie = CampoTexto(QStringLiteral("edEspecie"), QStringLiteral("transp_especie"), 50);
  edMarca = CampoTexto(QStringLiteral("edMarca"), QStringLiteral("transp_marca"), 50);
  edPesoLiquido = CampoNumero(QStringLiteral("edPesoLiquido"), QStringLiteral("transp_peso_liquido"), 3, false);
  edPesoBruto = CampoNumero(QStringLiteral("edPesoBruto"), QStringLiteral("transp_peso_bruto"), 3, false);
  edPlaca = CampoTexto(QStringLiteral("edPlaca"), QStringLiteral("transp_placa_numero"), 8);
  edPlacaUF = CampoTexto(QStringLiteral("edPlacaUF"), QStringLiteral("transp_placa_uf"), 2);
  edRNTC = CampoTexto(QStringLiteral("edRNTC"), QStringLiteral("transp_rntc"), 50);
  const std::pair<const char*, QWidget*> linhasT[] = {
      {"Transportador", edTransportador}, {"Nome", edNomeTransportador},   {"CNPJ", edCnpjTransportador},
      {"Inscrição Estadual", edIETransportador}, {"Modalidade do Frete", cbModalidade},
      {"Quantidade de Volumes", edQuantidadeVolumes}, {"Numeração dos Volumes", edNumeroVolumes},
      {"Espécie", edEspecie}, {"Marca", edMarca}, {"Peso Líquido", edPesoLiquido}, {"Peso Bruto", edPesoBruto},
      {"Placa do Veículo", edPlaca}, {"UF da Placa", edPlacaUF}, {"RNTC", edRNTC}};
  // Counts the rows as they are added. The table has 14 entries, so they fill rows 0 to 13 and r
  // ends as 14; the stretch given to that empty row keeps the fields together at the top when the
  // page grows.
  int r = 0;
  for (const auto& [caption, w] : linhasT) {
    gTransp->addWidget(new QLabel(QString::fromUtf8(caption), pTransp), r, 0);
    gTransp->addWidget(campoT(w), r, 1);
    if (w == edTransportador) gTransp->addWidget(campoT(btBuscaTransportador), r, 2);
    ++r;
  }
  gTransp->setRowStretch(r, 1);
  pcNota->setCurrentIndex(0);
  resize(1000, 720);

  connect(edFornecedor, &QLineEdit::editingFinished, this, Evento([this] { edFornecedorExit(); }));
  connect(edNumero, &QLineEdit::editingFinished, this, Evento([this] { edNumeroExit(); }));
  connect(edTransportador, &QLineEdit::editingFinished, this, Evento([this] { edTransportadorExit(); }));
  connect(edCFOP, &QLineEdit::editingFinished, this, Evento([this] { edCFOPExit(); }));
  connect(edValorFrete, &QLineEdit::editingFinished, this, Evento([this] { FreteSeguroExit(); }));
  connect(edValorSeguro, &QLineEdit::editingFinished, this, Evento([this] { FreteSeguroExit(); }));
  connect(btBuscaFornecedor, &QPushButton::clicked, this, Evento([this] { btBuscaFornecedorClick(); }));
  connect(btBuscaTransportador, &QPushButton::clicked, this, Evento([this] { btBuscaTransportadorClick(); }));
  connect(btBuscaCFOP, &QPushButton::clicked, this, Evento([this] { btBuscaCFOPClick(); }));
  connect(btAdicionarItem, &QPushButton::clicked, this, Evento([this] { btAdicionarItemClick(); }));
  connect(btAlterarItem, &QPushButton::clicked, this, Evento([this] { btAlterarItemClick(); }));
  connect(btExcluirItem, &QPushButton::clicked, this, Evento([this] { btExcluirItemClick(); }));
  connect(btAdicionarDocumento, &QPushButton::clicked, this, Evento([this] { btAdicionarDocumentoClick(); }));
  connect(btAlterarDocumento, &QPushButton::clicked, this, Evento([this] { btAlterarDocumentoClick(); }));
  connect(btExcluirDocumento, &QPushButton::clicked, this, Evento([this] { btExcluirDocumentoClick(); }));
  connect(btAdicionarDuplicata, &QPushButton::clicked, this, Evento([this] { btAdicionarDuplicataClick(); }));
  connect(btAlterarDuplicata, &QPushButton::clicked, this, Evento([this] { btAlterarDuplicataClick(); }));
  connect(btExcluirDuplicata, &QPushButton::clicked, this, Evento([this] { btExcluirDuplicataClick(); }));
  // textChanged also fires when MostraDatas fills the memo, so the flag keeps a mere display from
  // being written back as an edit. An emptied memo is stored as null, not as an empty string,
  // which matches how MostraDatas reads it.
  connect(mmInformacoes, &QPlainTextEdit::textChanged, this, Evento([this] {
            if (mostrandoMemo_ || !Editando()) return;
            const QString t = mmInformacoes->toPlainText();
            DefineValor(QStringLiteral("info_complementar"), t.isEmpty() ? QVariant() : QVariant(t));
          }));
  // The date editors and the memo follow the record through these two signals: new data redraws
  // them, and a change of state locks or frees them together with the buttons.
  connect(qrCadastro, &TQueryCadastro::DataChange, this, [this] { MostraDatas(); });
  connect(qrCadastro, &TQueryCadastro::StateChange, this, [this] { HabilitaEdicao(); });

  // Called in this constructor and not left to the base class, because overrides such as
  // qrCadastroNewRecord are reached by virtual calls only once construction has got to this class.
  AbreRegistro();
  // A posted note stays as it is read.
  if (id_nota_entrada != 0 && !qrCadastro->IsEmpty() &&
      TField(Valor(QStringLiteral("id_situacao"))).AsInteger() != SituacaoNotaEntrada::Lancada)
    qrCadastro->Edit();
  // Called directly as well, so the first display and the enabled state do not depend on a signal
  // having been emitted while the record was opened.
  MostraDatas();
  HabilitaEdicao();
  CarregaListas();
}

// Makes a date editor and links it to a column by hand, in both directions. The entry in datas_ is
// what lets MostraDatas fill it and HabilitaEdicao lock it; the dateChanged handler carries the
// user's choice to the record. It has to run before the record is opened for the first value to
// appear.
QDateEdit* TfrmDetalheNotaFiscalEntrada::CampoData(const QString& nome, const QString& campo, bool aceitaVazio) {
  auto* ed = new QDateEdit(pnPrincipal);
  ed->setObjectName(nome);
  ed->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  ed->setCalendarPopup(true);
  if (aceitaVazio) {
    // The first day stands for "no date" and shows blank.
    ed->setMinimumDate(kDataVazia);
    // Qt shows the special text only while the date equals the minimum, so the minimum has to be
    // exactly kDataVazia. The text is one space because an empty string would switch the feature
    // off.
    ed->setSpecialValueText(QStringLiteral(" "));
  }
  datas_.push_back({ed, campo, aceitaVazio});
  // Dates set by MostraDatas, or changed while the record is not in edit, are not written.
  // kDataVazia becomes null only in an editor that accepts a blank; any other date is stored as it
  // is.
  connect(ed, &QDateEdit::dateChanged, this, Evento([this, campo, aceitaVazio](QDate d) {
            if (mostrandoDatas_ || !Editando()) return;
            DefineValor(campo, aceitaVazio && d == kDataVazia ? QVariant() : QVariant(d));
          }));
  return ed;
}

QPushButton* TfrmDetalheNotaFiscalEntrada::BotaoBusca(const QString& nome) {
  auto* b = new QPushButton(QStringLiteral("..."), pnPrincipal);
  b->setObjectName(nome);
  b->setAutoDefault(false);
  b->setMaximumWidth(32);
  return b;
}

// The grid starts with no rows, and its number of columns is the number of captions. Single
// selection of whole rows gives ItemSelecionado one row to work on, and cells are not edited in
// place because changes go through the child dialogs.
QTableWidget* TfrmDetalheNotaFiscalEntrada::Grade(const QString& nome, const QStringList& captions) {
  auto* g = new QTableWidget(0, int(captions.size()), pnPrincipal);
  g->setObjectName(nome);
  g->setHorizontalHeaderLabels(captions);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->verticalHeader()->setVisible(false);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  return g;
}

// Copies the record to the controls that the base class does not fill, never the other way. It
// runs on each DataChange, so it must not cause a write itself.
void TfrmDetalheNotaFiscalEntrada::MostraDatas() {
  // setDate emits dateChanged before it returns. Without the flag, showing a record in edit would
  // send each date straight back to it as if the user had typed it.
  mostrandoDatas_ = true;
  for (const Data& d : datas_) {
    const QVariant v = Valor(d.campo);
    const QDate data = v.isNull() ? QDate() : TField(v).AsDateTime().date();
    if (data.isValid())
      d.edit->setDate(data);
    else if (d.aceitaVazio)
      d.edit->setDate(kDataVazia);
  }
  mostrandoDatas_ = false;
  const QVariant info = Valor(QStringLiteral("info_complementar"));
  const QString texto = info.isNull() ? QString() : info.toString();
  // Replacing the text sends the cursor to the start and clears the undo history. When the change
  // came from typing in the memo, the two texts are already equal, and skipping the call leaves
  // the cursor where the user is writing.
  if (mmInformacoes->toPlainText() != texto) {
    mostrandoMemo_ = true;
    mmInformacoes->setPlainText(texto);
    mostrandoMemo_ = false;
  }
}

// Sets the controls from the state of the query alone, so it can run at any time and any number of
// times. The memo becomes read-only instead of disabled, which still lets the user scroll and copy
// the text of a posted note.
void TfrmDetalheNotaFiscalEntrada::HabilitaEdicao() {
  const bool editando = Editando();
  for (const Data& d : datas_) d.edit->setEnabled(editando);
  mmInformacoes->setReadOnly(!editando);
  for (QPushButton* b : {btSalvar, btAdicionarItem, btAlterarItem, btExcluirItem, btAdicionarDocumento,
                         btAlterarDocumento, btExcluirDocumento, btAdicionarDuplicata, btAlterarDuplicata,
                         btExcluirDuplicata, btBuscaFornecedor, btBuscaTransportador, btBuscaCFOP})
    b->setEnabled(editando);
  // "Cancelar" also closes a note that is only shown (a posted one).
  btCancelar->setEnabled(true);
}

// Reads the number from the record and not from the constructor's argument, which stays 0 for a
// note that was new when the dialog opened. A null counts as 0, which callers take as "not stored
// yet".
int TfrmDetalheNotaFiscalEntrada::IdNota() {
  const QVariant id = Valor(QStringLiteral("id_nota_entrada"));
  return id.isNull() ? 0 : TField(id).AsInteger();
}

// Reads the three lists again in full by note number, apart from the header's own query, so it can
// run while the header is in edit. Call it after anything that may have changed a child row: the
// grids have no other way to notice.
void TfrmDetalheNotaFiscalEntrada::CarregaListas() {
  const int id = IdNota();
  const TFormatoBR& f = FormatoBR();
  const std::vector<TItemListaNota> itens = ItensNotaEntrada(qrCadastro->Conexao, id);
  grItens->setRowCount(int(itens.size()));
  for (int i = 0; i < int(itens.size()); ++i) {
    const TItemListaNota& l = itens[size_t(i)];
    CelulasNota(grItens, i,
            {QString::number(l.item), l.codigo, l.descricao, l.cst.isNull() ? QString() : l.cst.toString(), l.cfop,
             f.FormataNumero(l.quantidade, 4), f.FormataNumero(l.peso, 3), f.FormataNumero(l.valor_unitario, 2),
             f.FormataNumero(l.subtotal, 2), f.FormataNumero(l.desconto, 2), f.FormataNumero(l.total, 2),
             f.FormataNumero(l.icms, 2), f.FormataNumero(l.ipi, 2), l.tipo});
  }
  const std::vector<TDocumentoListaNota> docs = DocumentosNotaEntrada(qrCadastro->Conexao, id);
  grDocumentos->setRowCount(int(docs.size()));
  for (int i = 0; i < int(docs.size()); ++i) {
    const TDocumentoListaNota& d = docs[size_t(i)];
    // Only "ECF" is told apart; any other document type is shown as "SAT / NFe". The ECF and
    // coupon numbers may be null and then leave their cells blank.
    CelulasNota(grDocumentos, i,
            {QString::number(d.item),
             d.tipo_doc == QLatin1String("ECF") ? QStringLiteral("Cupom fiscal (ECF)") : QStringLiteral("SAT / NFe"),
             d.chave_nfe, d.numero_ecf.isNull() ? QString() : d.numero_ecf.toString(),
             d.numero_cupom_ecf.isNull() ? QString() : d.numero_cupom_ecf.toString()});
  }
  const std::vector<TDuplicataListaNota> dups = DuplicatasNotaEntrada(qrCadastro->Conexao, id);
  grDuplicatas->setRowCount(int(dups.size()));
  for (int i = 0; i < int(dups.size()); ++i) {
    const TDuplicataListaNota& d = dups[size_t(i)];
    CelulasNota(grDuplicatas, i,
            {QString::number(d.item), d.numero_duplicata, f.FormataNumero(d.valor, 2),
             d.data_vencimento.toString(QStringLiteral("dd/MM/yyyy"))});
  }
  // A grid filled for the first time has no current row. Selecting the first shows the user which
  // row "Alterar" and "Excluir" will act on; a row that is already current is kept.
  for (QTableWidget* g : {grItens, grDocumentos, grDuplicatas})
    if (g->rowCount() > 0 && g->currentRow() < 0) g->setCurrentCell(0, 0);
}

void TfrmDetalheNotaFiscalEntrada::qrCadastroNewRecord() { NovaNotaEntrada(*qrCadastro, id_usuario_nota); }

// An empty result means that nothing is refused. Otherwise the reason is shown, the cursor goes to
// the field to correct, and Abort() keeps the save from going on to write the record.
void TfrmDetalheNotaFiscalEntrada::ValidaRegistroFinal() {
  const std::optional<QString> recusa = VerificaSalvarNotaEntrada(*qrCadastro);
  if (!recusa) return;
  MostraAviso(*recusa);
  // The page comes to the front before the focus is set, or the cursor would go to a field on a
  // tab the user is not seeing.
  pcNota->setCurrentWidget(pcNota->findChild<QWidget*>(QStringLiteral("tsTransportador")));
  edPlacaUF->setFocus();
  Abort();
}

// Runs an action that may be refused because the note was posted after this dialog read it. That
// refusal is recognised by its message, so the rules must raise exactly the text of
// TextoNotaEntradaLancada(). Any other exception passes through unchanged, including those that
// only stop an operation.
void TfrmDetalheNotaFiscalEntrada::Protegido(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const Exception& e) {
    if (QString::fromUtf8(e.what()) != TextoNotaEntradaLancada()) throw;
    MostraAviso(TextoNotaEntradaLancada());
    // The pending header edits are dropped before the record is read again, since they can no
    // longer be stored. The dialog then shows the note as it was posted, with its lists.
    qrCadastro->Cancel();
    qrCadastro->Refresh();
    CarregaListas();
    // Returning normally would let the caller go on, for instance to the "Item excluído!" message
    // after a deletion that did not happen.
    Abort();
  }
}

// SalvaNotaEntrada receives the base class save as a callback, so the note's own steps and the
// writing of the record form one operation. The dialog closes only if the query has left edit: a
// save refused for a missing field keeps it open with what was typed.
void TfrmDetalheNotaFiscalEntrada::btSalvarClick() {
  if (!Editando()) return;
  Protegido([this] { SalvaNotaEntrada(*qrCadastro, [this] { TfrmCadastroRegistro::btSalvarClick(); }); });
  if (qrCadastro->State() == Estado::Navegando) accept();
}

// Discards only what is still pending in the query. A header already stored by SalvaCabecalho, as
// happens when an item is added, is not pending any more.
void TfrmDetalheNotaFiscalEntrada::btCancelarClick() {
  TfrmCadastroRegistro::btCancelarClick();
  reject();
}

// Stores the header without closing the dialog and puts it back in edit so that the user can
// continue. It calls the base class save by its qualified name because this class's own
// btSalvarClick would accept and close the dialog.
void TfrmDetalheNotaFiscalEntrada::SalvaCabecalho() {
  Protegido([this] { SalvaNotaEntrada(*qrCadastro, [this] { TfrmCadastroRegistro::btSalvarClick(); }); });
  // A refused save (a required field) leaves the header in edit: stop there.
  if (qrCadastro->State() != Estado::Navegando) Abort();
  // With no record left after the save there is nothing to edit, and the header stays in browse.
  if (!qrCadastro->IsEmpty()) qrCadastro->Edit();
  CarregaListas();
}

// Makes sure that a child row has a stored note to belong to, and returns true only if there is
// one. A new note is saved if the user agrees; "no" returns false and changes nothing. For a note
// already stored, salvaEdicao decides: items pass true and have the header saved first, documents
// and duplicates pass false and leave its edits pending. A save that fails does not return here,
// it aborts the click.
bool TfrmDetalheNotaFiscalEntrada::PreparaInclusao(bool salvaEdicao) {
  if (!Editando()) return false;
  if (qrCadastro->State() == Estado::Inserindo) {
    if (!PerguntaSimNao(QStringLiteral("A nota atual deve ser salva para poder inserir os itens, gostaria de "
                                       "salvar agora?")))
      return false;
    SalvaCabecalho();
  } else if (salvaEdicao) {
    SalvaCabecalho();
  }
  return IdNota() != 0;
}

// Returns the number shown in column 0, not the row position: if the third row shows 5, the result
// is 5. With rows but no current one, the first counts as selected. 0 means no item, which is also
// the number that asks a child dialog for a new one, so callers must stop on it.
int TfrmDetalheNotaFiscalEntrada::ItemSelecionado(QTableWidget* grade) {
  if (grade->rowCount() == 0) return 0;
  const int linha = grade->currentRow() < 0 ? 0 : grade->currentRow();
  return grade->item(linha, 0) ? grade->item(linha, 0)->text().toInt() : 0;
}

// The header is saved twice: before, so that the item has a stored note, and after, for the
// totals. The second save also happens when the item dialog is cancelled, as its result is not
// looked at.
void TfrmDetalheNotaFiscalEntrada::btAdicionarItemClick() {
  if (!PreparaInclusao(true)) return;
  {
    // The block destroys the item dialog before the header is saved again.
    TfrmDetalheNotaEntradaItem item(this, IdNota(), 0);
    ExecutaModal(item);
  }
  // The header stores the totals of the items as they now are.
  SalvaCabecalho();
}

// Unlike adding, this does not save the header before the dialog opens, since the note is already
// stored if it has an item to select. SalvaCabecalho leaves the header in edit, the same state in
// which FreteSeguroExit asks for the totals.
void TfrmDetalheNotaFiscalEntrada::btAlterarItemClick() {
  if (!Editando()) return;
  const int item = ItemSelecionado(grItens);
  if (item == 0) return;
  {
    TfrmDetalheNotaEntradaItem editor(this, IdNota(), item);
    ExecutaModal(editor);
  }
  SalvaCabecalho();
  Protegido([this] { AtualizaTotalNota(*qrCadastro); });
  CarregaListas();
}

// Deletes the selected row of any of the three child tables; the table name must belong to the
// grid passed with it. The deletion goes through the connection and not through the header's
// query, so it does not wait for "Salvar".
void TfrmDetalheNotaFiscalEntrada::ExcluiFilho(QTableWidget* grade, const QString& tabela) {
  if (!Editando()) return;
  const int item = ItemSelecionado(grade);
  if (item == 0 || IdNota() == 0) {
    MostraAviso(QStringLiteral("Nenhum item selecionado!"));
    return;
  }
  // "No" is the default button, so an Enter pressed by habit does not delete.
  if (!PerguntaSimNao(QStringLiteral("Confirma a exclusão do item %1?").arg(item), kTituloAtencao,
                      IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return;
  Protegido([&] { ExcluiFilhoNotaEntrada(qrCadastro->Conexao, IdNota(), tabela, item); });
  MostraInformacao(QStringLiteral("Item excluído!"));
  // Reached only if the deletion was not refused. Only the items take part in the note's totals,
  // so removing a document or a duplicate leaves them alone.
  if (tabela == QLatin1String("nota_entrada_item")) Protegido([this] { AtualizaTotalNota(*qrCadastro); });
  CarregaListas();
}

void TfrmDetalheNotaFiscalEntrada::btExcluirItemClick() { ExcluiFilho(grItens, QStringLiteral("nota_entrada_item")); }

// A referenced document does not affect the totals, so pending header edits are not saved before
// it, and the header is not saved after it as with an item.
void TfrmDetalheNotaFiscalEntrada::btAdicionarDocumentoClick() {
  if (!PreparaInclusao(false)) return;
  {
    TfrmDetalheNotaEntradaDocReferenciado doc(this, IdNota(), 0);
    ExecutaModal(doc);
  }
  CarregaListas();
}

void TfrmDetalheNotaFiscalEntrada::btAlterarDocumentoClick() {
  if (!Editando()) return;
  const int item = ItemSelecionado(grDocumentos);
  if (item == 0) return;
  {
    TfrmDetalheNotaEntradaDocReferenciado doc(this, IdNota(), item);
    ExecutaModal(doc);
  }
  CarregaListas();
}

void TfrmDetalheNotaFiscalEntrada::btExcluirDocumentoClick() {
  ExcluiFilho(grDocumentos, QStringLiteral("nota_entrada_doc_referenciado"));
}

void TfrmDetalheNotaFiscalEntrada::btAdicionarDuplicataClick() {
  if (!PreparaInclusao(false)) return;
  // The limit is the total held in the open record, which includes freight or insurance typed but
  // not saved yet, while the duplicates are looked up by note number. When the limit is reached no
  // dialog opens, but the list is still reloaded.
  if (DuplicatasAtingiramTotal(qrCadastro->Conexao, IdNota(),
                               TField(Valor(QStringLiteral("valor_total"))).AsFloat())) {
    MostraAviso(QStringLiteral("O valor das duplicatas já atingiu o valor total da nota!"));
  } else {
    TfrmDetalheNotaEntradaDuplicata dup(this, IdNota(), 0);
    ExecutaModal(dup);
  }
  CarregaListas();
}

// The check against the note's total is made only when adding; an existing duplicate can be opened
// even when the total has been reached, otherwise it could not be corrected.
void TfrmDetalheNotaFiscalEntrada::btAlterarDuplicataClick() {
  if (!Editando()) return;
  const int item = ItemSelecionado(grDuplicatas);
  if (item == 0) return;
  {
    TfrmDetalheNotaEntradaDuplicata dup(this, IdNota(), item);
    ExecutaModal(dup);
  }
  CarregaListas();
}

void TfrmDetalheNotaFiscalEntrada::btExcluirDuplicataClick() {
  ExcluiFilho(grDuplicatas, QStringLiteral("nota_entrada_duplicata"));
}

// The duplicate check runs here as well as in edNumeroExit, so that it is made whichever of the
// two fields is filled in last.
void TfrmDetalheNotaFiscalEntrada::edFornecedorExit() {
  if (!Editando()) return;
  FornecedorNotaAlterado(*qrCadastro);
  if (NumeroNotaDuplicado(*qrCadastro)) edNumero->setFocus();
}

// A duplicate only brings the cursor back: the number stays in the record and nothing is aborted
// here.
void TfrmDetalheNotaFiscalEntrada::edNumeroExit() {
  if (!Editando()) return;
  if (NumeroNotaDuplicado(*qrCadastro)) edNumero->setFocus();
}

// Leaving the field also fires on a note that is only shown, hence the test for edit before the
// record is touched.
void TfrmDetalheNotaFiscalEntrada::edTransportadorExit() {
  if (Editando()) TransportadorNotaAlterado(*qrCadastro);
}

void TfrmDetalheNotaFiscalEntrada::edCFOPExit() {
  if (Editando()) CfopNotaAlterado(*qrCadastro);
}

// Freight and insurance are the two totals the user types, so leaving either one recomputes the
// note. It goes through Protegido because the note may have been posted meanwhile.
void TfrmDetalheNotaFiscalEntrada::FreteSeguroExit() {
  if (Editando()) Protegido([this] { AtualizaTotalNota(*qrCadastro); });
}

// Shared by the three search buttons. campo is the column that receives the picked value, edit the
// control that shows it, and muda the same routine that runs when the user leaves that control.
void TfrmDetalheNotaFiscalEntrada::Busca(QLineEdit* edit, const QString& sql, const QList<int>& visiveis,
                                         const QStringList& captions, int filtro, int largura, int altura,
                                         const QString& campo, const std::function<void()>& muda) {
  if (!Editando()) return;
  edit->setFocus();
  TfrmBuscaRegistro busca(this, sql, visiveis, captions, 0, filtro, {}, largura, altura, false, {});
  ExecutaModal(busca);
  // A Tag other than 1 means that no row was confirmed, and the record stays as it was.
  if (busca.Tag != 1) return;
  qrCadastro->SetValue(campo, busca.valor_retorno);
  // A value set by code does not emit editingFinished, so the column's change has to be run by
  // hand. It must come after SetValue, because the routine reads the new value from the record.
  muda();
}

// Lists the suppliers of the session's company that are in situation 4. The select is wrapped in
// an outer one so that situacao, which is computed, can be used by name in a condition placed
// after it. The indexes and captions follow the order of the selected columns.
void TfrmDetalheNotaFiscalEntrada::btBuscaFornecedorClick() {
  Busca(edFornecedor,
        QStringLiteral("select * from (select id_fornecedor, nome_fantasia, razao_social, cnpj, "
                       "fn_situacoes(id_situacao) as situacao from fornecedor where id_situacao = 4 and "
                       "id_empresa = %1) fornecedores ")
            .arg(SessaoAtual.iEmp),
        {0, 1, 2, 3, 4},
        {QStringLiteral("Código"), QStringLiteral("Nome Fantasia"), QStringLiteral("Razão social"),
         QStringLiteral("CNPJ"), QStringLiteral("Status")},
        1, 800, 500, QStringLiteral("id_fornecedor"), [this] { edFornecedorExit(); });
}

// Carriers come from the same supplier table and under the same conditions; only the column that
// receives the number differs. A tipo_pessoa of 'J' is shown as "Jurídica", and any other value,
// null included, as "Física".
void TfrmDetalheNotaFiscalEntrada::btBuscaTransportadorClick() {
  Busca(edTransportador,
        QStringLiteral("select * from (select id_fornecedor, nome_fantasia, razao_social, case when tipo_pessoa = "
                       "'J' then 'Jurídica' else 'Física' end as tipo, fn_situacoes(id_situacao) as situacao "
                       "from fornecedor where id_situacao = 4 and id_empresa = %1) transportadores ")
            .arg(SessaoAtual.iEmp),
        {0, 1, 2, 3, 4},
        {QStringLiteral("Código"), QStringLiteral("Fornecedor"), QStringLiteral("Razão Social"),
         QStringLiteral("Tipo"), QStringLiteral("Status")},
        1, 800, 500, QStringLiteral("id_transportador"), [this] { edTransportadorExit(); });
}

// The CFOP table is read without a company condition, unlike the two searches above. The picked
// code goes to the cfop column, and edCFOPExit then handles it as if it had been typed.
void TfrmDetalheNotaFiscalEntrada::btBuscaCFOPClick() {
  Busca(edCFOP, QStringLiteral("select cfop_codigo, cfop_descricao from cfop"), {0, 1},
        {QStringLiteral("CFOP"), QStringLiteral("Descrição")}, 1, 0, 0, QStringLiteral("cfop"),
        [this] { edCFOPExit(); });
}
