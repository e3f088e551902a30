/*
 * Shows one outgoing fiscal note and lets the user type its header, while item lines, referenced
 * documents, instalments and payments are edited in child dialogs. The header lives in qrCadastro,
 * whose DataChange and StateChange signals refresh the controls and the buttons; CarregaListas
 * reads the four grids again from the database. Child rows need the note's id, so a note still
 * being inserted is saved before one can be added. Header saves and row deletions run inside
 * Protegido, which on a refusal drops the typed edit, reloads and aborts the action.
 */
#include "uDetalheNotaSaida.h"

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
#include "uDetalheNotaSaidaDocReferenciado.h"
#include "uDetalheNotaSaidaDuplicata.h"
#include "uDetalheNotaSaidaItem.h"
#include "uDetalheNotaSaidaPagamentos.h"
#include "uFormatoBR.h"
#include "uNotaSaidaTotais.h"
#include "uRegrasNotaSaida.h"
#include "uSessao.h"

using Estado = TQueryCadastro::Estado;

namespace {

// Limits typing to digits. The pattern also matches an empty string, so the field can be cleared.
// The validator is a child of the edit and is destroyed with it.
void SoDigitosNotaSaida(QLineEdit* ed) {
  ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed));
}

// Fills one row from column 0 onwards, so the order of v has to follow the captions given to
// Grade. The row must already exist through setRowCount. The table takes ownership of each new
// item and deletes the one it replaces, which lets CarregaListas fill the same rows again and
// again.
void CelulasNotaSaida(QTableWidget* g, int linha, const QStringList& v) {
  for (int j = 0; j < v.size(); ++j) {
    auto* item = new QTableWidgetItem(v[j]);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    g->setItem(linha, j, item);
  }
}

// The object name matters beyond styling: btSalvarClick and ValidaRegistroFinal find a page again
// by it with findChild. Renaming a page here without changing those look-ups would hand a null
// page to setCurrentWidget.
QWidget* PaginaNotaSaida(QTabWidget* pc, const QString& nome, const QString& caption) {
  auto* w = new QWidget(pc);
  w->setObjectName(nome);
  pc->addTab(w, caption);
  return w;
}

}  // namespace

// Builds the widgets first, then connects the signals, and only then opens the record. The slots
// run by DataChange and StateChange touch the memos and buttons without null checks, so
// AbreRegistro must stay after both steps. An id_nota_saida of 0 stands for a new note; any other
// value is a stored one.
TfrmDetalheNotaSaida::TfrmDetalheNotaSaida(QWidget* owner, int id_nota_saida, int id_usuario_nota_)
    : TfrmCadastroRegistro(owner, QStringLiteral("id_nota_saida"), QStringLiteral("id_situacao"), id_nota_saida),
      id_usuario_nota(id_usuario_nota_) {
  setObjectName(QStringLiteral("frmDetalheNotaSaida"));
  setWindowTitle(QStringLiteral("Nota Fiscal de Saída"));
  permite_novo = permite_editar = permite_excluir = false;
  PreparaConsultaNotaSaida(*qrCadastro);

  // Header: number, series, model, date, purpose, presence, customer, CFOP, key.
  auto* cabecalho = new QWidget(pnPrincipal);
  // The grid is installed on cabecalho, so adding a control to it also makes that control a child
  // of cabecalho, whichever parent it was created with.
  auto* gc = new QGridLayout(cabecalho);
  gc->setContentsMargins(0, 0, 0, 0);
  auto rotulo = [cabecalho](const QString& t) { return new QLabel(t, cabecalho); };
  edNumero = CampoTexto(QStringLiteral("edNumero"), QStringLiteral("numero"), 9);
  SoDigitosNotaSaida(edNumero);
  // The series is the company's and shows with two digits; the model is always
  // an NF-e.
  edSerie = new QLineEdit(pnPrincipal);
  edSerie->setObjectName(QStringLiteral("edSerie"));
  edSerie->setReadOnly(true);
  edModelo = new QLineEdit(QStringLiteral("NFE"), pnPrincipal);
  edModelo->setObjectName(QStringLiteral("edModelo"));
  edModelo->setReadOnly(true);
  edEmissao = new QDateEdit(pnPrincipal);
  edEmissao->setObjectName(QStringLiteral("edEmissao"));
  edEmissao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  edEmissao->setEnabled(false);  // set by the sending and the authorisation
  gc->addWidget(rotulo(QStringLiteral("Número")), 0, 0);
  gc->addWidget(edNumero, 0, 1);
  gc->addWidget(rotulo(QStringLiteral("Série")), 0, 2);
  gc->addWidget(edSerie, 0, 3);
  gc->addWidget(rotulo(QStringLiteral("Modelo/Espécie")), 0, 4);
  gc->addWidget(edModelo, 0, 5);
  gc->addWidget(rotulo(QStringLiteral("Data Emissão")), 0, 6);
  gc->addWidget(edEmissao, 0, 7);
  // The number beside each caption is the code kept in the field, not a list position: the codes
  // jump from 0 to 3 and then to 7, so rows can be reordered but the numbers cannot be renumbered.
  cbFinalidade = CampoLista(QStringLiteral("cbFinalidade"), QStringLiteral("finalidade"),
                            {{QStringLiteral("Normal (Saída)"), 0},
                             {QStringLiteral("Devolução (Saída)"), 3},
                             {QStringLiteral("Devolução (Entrada)"), 7},
                             {QStringLiteral("Normal (Entrada)"), 8},
                             {QStringLiteral("Garantia (Saída)"), 9}});
  // No entry carries 0. btSalvarClick relies on that and treats a stored 0 as a presence indicator
  // that has not been chosen.
  cbIndPres = CampoLista(QStringLiteral("cbIndPres"), QStringLiteral("indpres"),
                         {{QStringLiteral("Operação presencial"), 1},
                          {QStringLiteral("Operação não presencial, pela Internet"), 2},
                          {QStringLiteral("Operação não presencial, Teleatendimento"), 3},
                          {QStringLiteral("Operação não presencial, outros"), 9}});
  gc->addWidget(rotulo(QStringLiteral("Finalidade")), 1, 0);
  gc->addWidget(cbFinalidade, 1, 1, 1, 3);
  gc->addWidget(rotulo(QStringLiteral("Indicador de Presença")), 1, 4);
  gc->addWidget(cbIndPres, 1, 5, 1, 3);
  edCliente = CampoTexto(QStringLiteral("edCliente"), QStringLiteral("id_cliente"), 9);
  SoDigitosNotaSaida(edCliente);
  btBuscaCliente = BotaoBusca(QStringLiteral("btBuscaCliente"));
  edNomeCliente = CampoTexto(QStringLiteral("edNomeCliente"), QStringLiteral("nome_cliente"), 0);
  edCpfCnpjCliente = CampoTexto(QStringLiteral("edCpfCnpjCliente"), QStringLiteral("cpf_cnpj_cliente"), 0);
  edRgIeCliente = CampoTexto(QStringLiteral("edRgIeCliente"), QStringLiteral("rg_ie_cliente"), 0);
  edEnderecoCliente = CampoTexto(QStringLiteral("edEnderecoCliente"), QStringLiteral("endereco_cliente"), 0);
  for (QLineEdit* ed : {edNomeCliente, edCpfCnpjCliente, edRgIeCliente, edEnderecoCliente}) FixaSomenteLeitura(ed);
  gc->addWidget(rotulo(QStringLiteral("Cliente")), 2, 0);
  gc->addWidget(edCliente, 2, 1);
  gc->addWidget(btBuscaCliente, 2, 2);
  gc->addWidget(edNomeCliente, 2, 3, 1, 3);
  gc->addWidget(rotulo(QStringLiteral("CPF/CNPJ")), 2, 6);
  gc->addWidget(edCpfCnpjCliente, 2, 7);
  gc->addWidget(rotulo(QStringLiteral("Endereço")), 3, 0);
  gc->addWidget(edEnderecoCliente, 3, 1, 1, 5);
  gc->addWidget(rotulo(QStringLiteral("RG/IE")), 3, 6);
  gc->addWidget(edRgIeCliente, 3, 7);
  edCFOP = CampoTexto(QStringLiteral("edCFOP"), QStringLiteral("cfop"), 4);
  btBuscaCFOP = BotaoBusca(QStringLiteral("btBuscaCFOP"));
  edCFOPDescricao = CampoTexto(QStringLiteral("edCFOPDescricao"), QStringLiteral("cfop_descricao"), 0);
  FixaSomenteLeitura(edCFOPDescricao);
  gc->addWidget(rotulo(QStringLiteral("CFOP")), 4, 0);
  gc->addWidget(edCFOP, 4, 1);
  gc->addWidget(btBuscaCFOP, 4, 2);
  gc->addWidget(edCFOPDescricao, 4, 3, 1, 5);
  edChave = CampoTexto(QStringLiteral("edChave"), QStringLiteral("chave_autorizacao"), 100);
  FixaSomenteLeitura(edChave);
  gc->addWidget(rotulo(QStringLiteral("Chave de acesso")), 5, 0);
  gc->addWidget(edChave, 5, 1, 1, 7);
  // Kept for the returns; typed only when the purpose is not a normal sale.
  edChaveNFDevolvida = CampoTexto(QStringLiteral("edChaveNFDevolvida"), QStringLiteral("chave_nf_devolvida"), 100);
  FixaSomenteLeitura(edChaveNFDevolvida);
  edChaveNFDevolvida->setVisible(false);
  formulario->addRow(cabecalho);

  // Totals: only freight and insurance are typed.
  auto* totais = new QWidget(pnPrincipal);
  auto* gt = new QGridLayout(totais);
  gt->setContentsMargins(0, 0, 0, 0);
  // Each row ties a member pointer to its object name, record field and caption, so one loop can
  // create the control and store it in the right member. Row order is also screen order.
  const struct {
    QLineEdit* TfrmDetalheNotaSaida::*edit;
    const char* nome;
    const char* campo;
    const char* caption;
  } campos[] = {
      {&TfrmDetalheNotaSaida::edValorProdutos, "edValorProdutos", "valor_produtos", "Produtos"},
      {&TfrmDetalheNotaSaida::edValorDesconto, "edValorDesconto", "valor_desconto", "Desconto"},
      {&TfrmDetalheNotaSaida::edValorDespesas, "edValorDespesas", "valor_despesas", "Outras Despesas"},
      {&TfrmDetalheNotaSaida::edValorFrete, "edValorFrete", "valor_frete", "Frete"},
      {&TfrmDetalheNotaSaida::edValorSeguro, "edValorSeguro", "valor_seguro", "Seguro"},
      {&TfrmDetalheNotaSaida::edValorIPI, "edValorIPI", "valor_ipi", "IPI"},
      {&TfrmDetalheNotaSaida::edBaseICMS, "edBaseICMS", "valor_base_icms", "Base ICMS"},
      {&TfrmDetalheNotaSaida::edValorICMS, "edValorICMS", "valor_icms", "ICMS"},
      {&TfrmDetalheNotaSaida::edBaseICMSSub, "edBaseICMSSub", "valor_base_icms_sub", "Base ICMS ST"},
      {&TfrmDetalheNotaSaida::edValorICMSSub, "edValorICMSSub", "valor_icms_sub", "ICMS ST"},
      {&TfrmDetalheNotaSaida::edValorPIS, "edValorPIS", "valor_pis", "PIS"},
      {&TfrmDetalheNotaSaida::edValorCOFINS, "edValorCOFINS", "valor_cofins", "COFINS"},
      {&TfrmDetalheNotaSaida::edValorTotal, "edValorTotal", "valor_total", "Total da Nota"},
  };
  int k = 0;
  for (const auto& c : campos) {
    QLineEdit* ed = CampoNumero(QString::fromLatin1(c.nome), QString::fromLatin1(c.campo), 2, false);
    // The member has to be set before the next test, which recognises freight and insurance by
    // comparing ed with the members themselves. With the two lines swapped, those fields would not
    // be matched and would end up read-only.
    this->*c.edit = ed;
    if (ed != edValorFrete && ed != edValorSeguro) FixaSomenteLeitura(ed);
    // Seven totals fit in a row, and each takes two grid rows, caption above value. For ICMS ST, k
    // is 9: 9 / 7 gives 1, so the caption goes to row 2 and the field to row 3, and 9 % 7 puts
    // both in column 2.
    gt->addWidget(new QLabel(QString::fromUtf8(c.caption), totais), (k / 7) * 2, k % 7);
    gt->addWidget(ed, (k / 7) * 2 + 1, k % 7);
    ++k;
  }
  formulario->addRow(totais);

  pcNota = new QTabWidget(pnPrincipal);
  pcNota->setObjectName(QStringLiteral("pcNota"));
  formulario->addRow(pcNota);
  // Adds the same three buttons under a grid. The button parameters are references to pointers, so
  // the form's own members are filled in; sufixo completes the object names, as in "btAdicionar" +
  // "Item".
  auto botoes = [](QWidget* pagina, QBoxLayout* l, QPushButton*& adiciona, QPushButton*& altera, QPushButton*& remove,
                   const QString& sufixo) {
    auto* linha = new QHBoxLayout;
    adiciona = new QPushButton(QStringLiteral("Adicionar"), pagina);
    adiciona->setObjectName(QStringLiteral("btAdicionar") + sufixo);
    altera = new QPushButton(QStringLiteral("Alterar"), pagina);
    altera->setObjectName(QStringLiteral("btAlterar") + sufixo);
    remove = new QPushButton(QStringLiteral("Remover"), pagina);
    remove->setObjectName(QStringLiteral("btRemover") + sufixo);
    for (QPushButton* b : {adiciona, altera, remove}) {
      // Inside a dialog an auto-default button may take the Enter pressed in a field, which would
      // open or remove a line by accident.
      b->setAutoDefault(false);
      linha->addWidget(b);
    }
    linha->addStretch(1);
    l->addLayout(linha);
  };

  // "Itens"
  QWidget* pItens = PaginaNotaSaida(pcNota, QStringLiteral("tsItens"), QStringLiteral("Itens"));
  auto* lItens = new QVBoxLayout(pItens);
  // Column 0 must hold the item number in this grid and in the three others, because
  // ItemSelecionado reads it back from there to know which row to edit or delete. The remaining
  // captions follow the order in which CarregaListas lists the cell values.
  grItens = Grade(QStringLiteral("grItens"),
                  {QStringLiteral("Item"), QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("CST"),
                   QStringLiteral("CFOP"), QStringLiteral("Quantidade"), QStringLiteral("Peso"),
                   QStringLiteral("Vl. Unitário"), QStringLiteral("Subtotal"), QStringLiteral("Desconto"),
                   QStringLiteral("Total"), QStringLiteral("ICMS"), QStringLiteral("IPI"),
                   QStringLiteral("Cálculo Automático")});
  grItens->setParent(pItens);
  // Replaces, for the product description alone, the resize-to-contents mode that Grade sets on
  // the whole header. It has to come after Grade, whose general setting would otherwise override
  // it.
  grItens->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  lItens->addWidget(grItens);
  botoes(pItens, lItens, btAdicionarItem, btAlterarItem, btRemoverItem, QStringLiteral("Item"));

  // "Doc. Referenciados"
  QWidget* pDocs = PaginaNotaSaida(pcNota, QStringLiteral("tsDocumentos"), QStringLiteral("Doc. Referenciados"));
  auto* lDocs = new QVBoxLayout(pDocs);
  grDocumentos = Grade(QStringLiteral("grDocumentos"),
                       {QStringLiteral("Item"), QStringLiteral("Tipo"), QStringLiteral("Chave SAT / NFe / NFCe"),
                        QStringLiteral("Número do ECF"), QStringLiteral("Número do Cupom (COO)")});
  grDocumentos->setParent(pDocs);
  lDocs->addWidget(grDocumentos);
  botoes(pDocs, lDocs, btAdicionarDocumento, btAlterarDocumento, btRemoverDocumento, QStringLiteral("Documento"));

  // "Faturamento"
  QWidget* pFat = PaginaNotaSaida(pcNota, QStringLiteral("tsFaturamento"), QStringLiteral("Faturamento"));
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
  grDuplicatas = Grade(QStringLiteral("grDuplicatas"), {QStringLiteral("Item"), QStringLiteral("Número"),
                                                        QStringLiteral("Valor"), QStringLiteral("Vencimento")});
  grDuplicatas->setParent(pFat);
  lFat->addWidget(grDuplicatas);
  botoes(pFat, lFat, btAdicionarDuplicata, btAlterarDuplicata, btRemoverDuplicata, QStringLiteral("Duplicata"));

  // "Informações Complementares": Enter breaks the line here.
  QWidget* pInfo =
      PaginaNotaSaida(pcNota, QStringLiteral("tsInformacoes"), QStringLiteral("Informações Complementares"));
  auto* lInfo = new QVBoxLayout(pInfo);
  // The memo is not created through the field helpers, so it is tied to info_complementar by hand:
  // MostraCampos brings the text in and the textChanged handler below writes it back.
  mmInformacoes = new QPlainTextEdit(pInfo);
  mmInformacoes->setObjectName(QStringLiteral("mmInformacoes"));
  lInfo->addWidget(mmInformacoes);

  // "Carta de Correção": the last one sent, read-only.
  QWidget* pCarta = PaginaNotaSaida(pcNota, QStringLiteral("tsCartaCorrecao"), QStringLiteral("Carta de Correção"));
  auto* lCarta = new QFormLayout(pCarta);
  edCartaCorrecaoSequencial = CampoTexto(QStringLiteral("edCartaCorrecaoSequencial"),
                                         QStringLiteral("carta_correcao_sequencial"), 0);
  FixaSomenteLeitura(edCartaCorrecaoSequencial);
  edCartaCorrecaoSequencial->setParent(pCarta);
  lCarta->addRow(QStringLiteral("Sequencial"), edCartaCorrecaoSequencial);
  // Filled by MostraCampos from carta_correcao. No handler writes it back, in line with its being
  // read-only.
  mmCartaCorrecao = new QPlainTextEdit(pCarta);
  mmCartaCorrecao->setObjectName(QStringLiteral("mmCartaCorrecao"));
  mmCartaCorrecao->setReadOnly(true);
  lCarta->addRow(QStringLiteral("Correção"), mmCartaCorrecao);

  // "Transportador / Volumes"
  QWidget* pTransp =
      PaginaNotaSaida(pcNota, QStringLiteral("tsTransportador"), QStringLiteral("Transportador / Volumes"));
  auto* gTransp = new QGridLayout(pTransp);
  // Moves a control to this page and returns it, so the call can sit directly inside addWidget.
  auto campoT = [pTransp](QWidget* w) {
    w->setParent(pTransp);
    return w;
  };
  edTransportador = CampoTexto(QStringLiteral("edTransportador"), QStringLiteral("id_transportador"), 9);
  SoDigitosNotaSaida(edTransportador);
  btBuscaTransportador = BotaoBusca(QStringLiteral("btBuscaTransportador"));
  edNomeTransportador = CampoTexto(QStringLiteral("edNomeTransportador"), QStringLiteral("nome_transportador"), 0);
  edCnpjTransportador = CampoTexto(QStringLiteral("edCnpjTransportador"), QStringLiteral("cnpj_transportador"), 0);
  edIETransportador = CampoTexto(QStringLiteral("edIETransportador"), QStringLiteral("ie_transportador"), 0);
  for (QLineEdit* ed : {edNomeTransportador, edCnpjTransportador, edIETransportador}) FixaSomenteLeitura(ed);
  cbModalidade = CampoLista(QStringLiteral("cbModalidade"), QStringLiteral("transp_modalidade"),
                            {{QStringLiteral("Por conta do emitente"), 0},
                             {QStringLiteral("Por conta do destinatário/remetente"), 1},
                             {QStringLiteral("Por conta de terceiros"), 2},
                             {QStringLiteral("Próprio remetente"), 3},
                             {QStringLiteral("Próprio destinatário"), 4},
                             {QStringLiteral("Sem frete"), 9}});
  edQuantidadeVolumes =
      CampoTexto(QStringLiteral("edQuantidadeVolumes"), QStringLiteral("transp_quantidade_volumes"), 9);
  SoDigitosNotaSaida(edQuantidadeVolumes);
  edNumeroVolumes = CampoTexto(QStringLiteral("edNumeroVolumes"), QStringLiteral("transp_numero_volumes"), 50);
  edEspecie = CampoTexto(QStringLiteral("edEspecie"), QStringLiteral("transp_especie"), 50);
  edMarca = CampoTexto(QStringLiteral("edMarca"), QStringLiteral("transp_marca"), 50);
  edPesoLiquido = CampoNumero(QStringLiteral("edPesoLiquido"), QStringLiteral("transp_peso_liquido"), 3, false);
  edPesoBruto = CampoNumero(QStringLiteral("edPesoBruto"), QStringLiteral("transp_peso_bruto"), 3, false);
  edPlaca = CampoTexto(QStringLiteral("edPlaca"), QStringLiteral("transp_placa_numero"), 8);
  edPlacaUF = CampoTexto(QStringLiteral("edPlacaUF"), QStringLiteral("transp_placa_uf"), 2);
  // Plates and their states are written in capitals.
  for (QLineEdit* ed : {edPlaca, edPlacaUF})
    connect(ed, &QLineEdit::textEdited, this, [ed](const QString& t) {
      if (t != t.toUpper()) ed->setText(t.toUpper());
    });
  edRNTC = CampoTexto(QStringLiteral("edRNTC"), QStringLiteral("transp_rntc"), 50);
  // The freight once more beside the carrier, where it is agreed.
  edValorFreteTransporte =
      CampoNumero(QStringLiteral("edValorFreteTransporte"), QStringLiteral("valor_frete"), 2, false);
  // The order here decides the position on the page, filled from left to right and then downwards.
  const std::pair<const char*, QWidget*> linhasT[] = {
      {"Transportador", edTransportador},       {"Nome", edNomeTransportador},
      {"CNPJ", edCnpjTransportador},            {"Inscrição Estadual", edIETransportador},
      {"Modalidade do Frete", cbModalidade},    {"Quantidade de Volumes", edQuantidadeVolumes},
      {"Numeração dos Volumes", edNumeroVolumes}, {"Espécie", edEspecie},
      {"Marca", edMarca},                       {"Peso Líquido", edPesoLiquido},
      {"Peso Bruto", edPesoBruto},              {"Placa do Veículo", edPlaca},
      {"UF da Placa", edPlacaUF},               {"RNTC", edRNTC},
      {"Valor do Frete", edValorFreteTransporte}};
  // Two to a row; the carrier's code keeps its look-up beside it.
  int t = 0;
  for (const auto& [caption, w] : linhasT) {
    // Each entry uses a caption column and a field column, with column 2 as the gap between the
    // halves. "Inscrição Estadual" is entry 3, so it falls in row 1 with its caption in column 3
    // and its field in column 4.
    const int linha = t / 2, coluna = (t % 2) * 3;
    gTransp->addWidget(new QLabel(QString::fromUtf8(caption), pTransp), linha, coluna);
    if (w == edTransportador) {
      // A grid cell takes one widget here, so the code and its search button share a small
      // container. Both must end up as children of codigo, the widget that owns their layout.
      auto* codigo = new QWidget(pTransp);
      auto* l = new QHBoxLayout(codigo);
      l->setContentsMargins(0, 0, 0, 0);
      l->addWidget(campoT(w));
      l->addWidget(campoT(btBuscaTransportador));
      btBuscaTransportador->setParent(codigo);
      w->setParent(codigo);
      gTransp->addWidget(codigo, linha, coluna + 1);
    } else {
      gTransp->addWidget(campoT(w), linha, coluna + 1);
    }
    ++t;
  }
  gTransp->setColumnMinimumWidth(2, 12);
  gTransp->setColumnStretch(1, 1);
  gTransp->setColumnStretch(4, 1);
  // The first row below the last entry takes the spare height. With 15 entries, (15 + 1) / 2 is 8,
  // while the entries fill rows 0 to 7; rounding up keeps a half-filled last row from being
  // stretched.
  gTransp->setRowStretch((t + 1) / 2, 1);

  // "Pagamentos"
  QWidget* pPag = PaginaNotaSaida(pcNota, QStringLiteral("tsPagamentos"), QStringLiteral("Pagamentos"));
  auto* lPag = new QVBoxLayout(pPag);
  grPagamentos = Grade(QStringLiteral("grPagamentos"),
                       {QStringLiteral("Item"), QStringLiteral("Forma de Pagamento"), QStringLiteral("Valor")});
  grPagamentos->setParent(pPag);
  lPag->addWidget(grPagamentos);
  botoes(pPag, lPag, btAdicionarPagamento, btAlterarPagamento, btRemoverPagamento, QStringLiteral("Pagamento"));
  pcNota->setCurrentIndex(0);
  resize(1000, 720);

  // editingFinished comes when the user leaves the field or presses Enter, so the look-ups and
  // totals run once per entry and not at every key. It is not raised when code changes the text,
  // which is why Busca calls the same handlers itself.
  connect(edCliente, &QLineEdit::editingFinished, this, Evento([this] { edClienteExit(); }));
  connect(edTransportador, &QLineEdit::editingFinished, this, Evento([this] { edTransportadorExit(); }));
  connect(edCFOP, &QLineEdit::editingFinished, this, Evento([this] { edCFOPExit(); }));
  connect(edValorFrete, &QLineEdit::editingFinished, this, Evento([this] { FreteSeguroExit(); }));
  connect(edValorSeguro, &QLineEdit::editingFinished, this, Evento([this] { FreteSeguroExit(); }));
  connect(edValorFreteTransporte, &QLineEdit::editingFinished, this, Evento([this] { FreteSeguroExit(); }));
  // This signal also fires when the record is shown and the list is set by code, so
  // cbFinalidadeChange checks for edit mode before doing anything.
  connect(cbFinalidade, &QComboBox::currentIndexChanged, this, Evento([this] { cbFinalidadeChange(); }));
  connect(btBuscaCliente, &QPushButton::clicked, this, Evento([this] { acBuscaClienteExecute(); }));
  connect(btBuscaTransportador, &QPushButton::clicked, this, Evento([this] { acBuscaTransportadorExecute(); }));
  connect(btBuscaCFOP, &QPushButton::clicked, this, Evento([this] { acBuscaCFOPExecute(); }));
  // Pairs each button with its handler. A button left out of this table would still show on its
  // page but do nothing when clicked.
  const std::pair<QPushButton*, void (TfrmDetalheNotaSaida::*)()> acoes[] = {
      {btAdicionarItem, &TfrmDetalheNotaSaida::btAdicionarItemClick},
      {btAlterarItem, &TfrmDetalheNotaSaida::btAlterarItemClick},
      {btRemoverItem, &TfrmDetalheNotaSaida::btRemoverItemClick},
      {btAdicionarDocumento, &TfrmDetalheNotaSaida::btAdicionarDocumentoClick},
      {btAlterarDocumento, &TfrmDetalheNotaSaida::btAlterarDocumentoClick},
      {btRemoverDocumento, &TfrmDetalheNotaSaida::btRemoverDocumentoClick},
      {btAdicionarDuplicata, &TfrmDetalheNotaSaida::btAdicionarDuplicataClick},
      {btAlterarDuplicata, &TfrmDetalheNotaSaida::btAlterarDuplicataClick},
      {btRemoverDuplicata, &TfrmDetalheNotaSaida::btRemoverDuplicataClick},
      {btAdicionarPagamento, &TfrmDetalheNotaSaida::btAdicionarPagamentoClick},
      {btAlterarPagamento, &TfrmDetalheNotaSaida::btAlterarPagamentoClick},
      {btRemoverPagamento, &TfrmDetalheNotaSaida::btRemoverPagamentoClick}};
  for (const auto& [bt, acao] : acoes)
    connect(bt, &QPushButton::clicked, this, Evento([this, acao] { (this->*acao)(); }));
  connect(mmInformacoes, &QPlainTextEdit::textChanged, this, Evento([this] {
            // textChanged is also raised by setPlainText, so mostrando_ keeps text that is only
            // being displayed from being written back as if the user had typed it. Outside edit
            // mode nothing is written at all.
            if (mostrando_ || !Editando()) return;
            const QString t = mmInformacoes->toPlainText();
            // An emptied memo is stored as null, not as an empty string. MostraCampos shows both
            // as an empty text.
            DefineValor(QStringLiteral("info_complementar"), t.isEmpty() ? QVariant() : QVariant(t));
          }));
  connect(qrCadastro, &TQueryCadastro::DataChange, this, [this] { MostraCampos(); });
  connect(qrCadastro, &TQueryCadastro::StateChange, this, [this] { HabilitaEdicao(); });

  AbreRegistro();
  // An authorised or cancelled note is only shown; so is one whose send got
  // no answer, until the next send asks the authority for it.
  const bool pendente = id_nota_saida != 0 && !qrCadastro->IsEmpty() &&
                        !Valor(QStringLiteral("chave_envio_pendente")).toString().isEmpty();
  // Only a stored note that was found, is in an editable situation and has no pending send goes
  // straight into edit. The others stay in browse state, where HabilitaEdicao turns off saving,
  // the searches and the line buttons.
  if (id_nota_saida != 0 && !qrCadastro->IsEmpty() &&
      NotaSaidaEditavel(TField(Valor(QStringLiteral("id_situacao"))).AsInteger()) && !pendente)
    qrCadastro->Edit();
  if (pendente) MostraInformacao(TextoNotaSaidaEnvioPendente());
  // Called directly as well as through the signals, so that the screen matches the record and its
  // state even if the steps above raised no change. The lists come last because they need the id
  // of the opened record.
  MostraCampos();
  HabilitaEdicao();
  CarregaListas();
}

// Makes the small "..." button placed beside a code field. It is not auto-default, so Enter in the
// field does not open the search.
QPushButton* TfrmDetalheNotaSaida::BotaoBusca(const QString& nome) {
  auto* b = new QPushButton(QStringLiteral("..."), pnPrincipal);
  b->setObjectName(nome);
  b->setAutoDefault(false);
  b->setMaximumWidth(32);
  return b;
}

// Creates an empty grid where whole rows are selected, one at a time, and cells are not edited in
// place. ItemSelecionado depends on this single selection, and changes to a row go through the
// child dialogs.
QTableWidget* TfrmDetalheNotaSaida::Grade(const QString& nome, const QStringList& captions) {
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

// Copies to the screen the fields that have no bound control: issue date, series and the two
// memos. mostrando_ stays true throughout, so the memo's textChanged handler ignores these
// assignments.
void TfrmDetalheNotaSaida::MostraCampos() {
  mostrando_ = true;
  const QVariant emissao = Valor(QStringLiteral("data_emissao"));
  // A null date leaves the control as it was, since a QDateEdit has no empty value to show.
  if (!emissao.isNull()) edEmissao->setDate(TField(emissao).AsDateTime().date());
  const QVariant serie = Valor(QStringLiteral("serie"));
  // Pads the series to two digits: 1 shows as "01", 12 as "12", and 123 stays "123". A null series
  // shows as empty, not as "00".
  edSerie->setText(serie.isNull() ? QString() : QStringLiteral("%1").arg(serie.toInt(), 2, 10, QLatin1Char('0')));
  auto texto = [this](const char* campo) {
    const QVariant v = Valor(QString::fromLatin1(campo));
    return v.isNull() ? QString() : v.toString();
  };
  // Text is replaced only when it differs. setPlainText resets the cursor and the undo history, so
  // without the comparison a DataChange raised while the user types in the memo would throw the
  // cursor back to the start.
  if (mmInformacoes->toPlainText() != texto("info_complementar"))
    mmInformacoes->setPlainText(texto("info_complementar"));
  if (mmCartaCorrecao->toPlainText() != texto("carta_correcao")) mmCartaCorrecao->setPlainText(texto("carta_correcao"));
  mostrando_ = false;
}

// Brings buttons and read-only flags in line with the record's state. It runs at every StateChange
// and once at the end of the constructor.
void TfrmDetalheNotaSaida::HabilitaEdicao() {
  const Estado e = qrCadastro->State();
  // The transient states leave the buttons as they are.
  if (e != Estado::Editando && e != Estado::Inserindo && e != Estado::Navegando && e != Estado::Inativo) return;
  const bool editando = Editando();
  mmInformacoes->setReadOnly(!editando);
  for (QPushButton* b : {btSalvar, btAdicionarItem, btAlterarItem, btRemoverItem, btAdicionarDocumento,
                         btAlterarDocumento, btRemoverDocumento, btAdicionarDuplicata, btAlterarDuplicata,
                         btRemoverDuplicata, btBuscaCliente, btBuscaTransportador, btBuscaCFOP})
    b->setEnabled(editando);
  // The payments keep their buttons; a write to a note no longer being typed is
  // refused under its lock.
  for (QPushButton* b : {btAdicionarPagamento, btAlterarPagamento, btRemoverPagamento}) b->setEnabled(true);
  // Leaving the form must stay possible in every state, including for a note that is only being
  // shown.
  btCancelar->setEnabled(true);
  // The key of the returned note opens only when two conditions hold: the record is being edited
  // and its purpose allows the key. cbFinalidadeChange repeats the second test when the purpose
  // changes during an edit.
  edChaveNFDevolvida->setReadOnly(!editando || !ChaveDevolvidaEditavel(Valor(QStringLiteral("finalidade"))));
}

void TfrmDetalheNotaSaida::cbFinalidadeChange() {
  if (Editando())
    edChaveNFDevolvida->setReadOnly(!ChaveDevolvidaEditavel(Valor(QStringLiteral("finalidade"))));
}

// Gives 0 while the record has no id. Callers use that 0 to mean "not stored yet", so child rows
// are neither added nor deleted under it.
int TfrmDetalheNotaSaida::IdNota() {
  const QVariant id = Valor(QStringLiteral("id_nota_saida"));
  return id.isNull() ? 0 : TField(id).AsInteger();
}

// Rebuilds the four grids from the database, not from anything held on screen, so it must run
// after each change to the child rows. It uses the record's own connection and the current IdNota.
void TfrmDetalheNotaSaida::CarregaListas() {
  const int id = IdNota();
  const TFormatoBR& f = FormatoBR();
  const std::vector<TItemListaNotaSaida> itens = ItensNotaSaida(qrCadastro->Conexao, id);
  grItens->setRowCount(int(itens.size()));
  for (int i = 0; i < int(itens.size()); ++i) {
    const TItemListaNotaSaida& l = itens[size_t(i)];
    // The 14 values match the 14 captions of grItens one for one. Quantity and weight show three
    // decimals, money shows two, and a null CST becomes an empty cell.
    CelulasNotaSaida(grItens, i,
                     {QString::number(l.item), l.codigo, l.descricao, l.cst.isNull() ? QString() : l.cst.toString(),
                      l.cfop, f.FormataNumero(l.quantidade, 3), f.FormataNumero(l.peso, 3),
                      f.FormataNumero(l.valor_unitario, 2), f.FormataNumero(l.subtotal, 2),
                      f.FormataNumero(l.desconto, 2), f.FormataNumero(l.total, 2), f.FormataNumero(l.icms, 2),
                      f.FormataNumero(l.ipi, 2), l.efetuar_calculos ? QStringLiteral("Sim") : QStringLiteral("Não")});
  }
  const std::vector<TDocumentoListaNotaSaida> docs = DocumentosNotaSaida(qrCadastro->Conexao, id);
  grDocumentos->setRowCount(int(docs.size()));
  for (int i = 0; i < int(docs.size()); ++i) {
    const TDocumentoListaNotaSaida& d = docs[size_t(i)];
    CelulasNotaSaida(grDocumentos, i,
                     {QString::number(d.item),
                      d.tipo_doc == QLatin1String("NFE") ? QStringLiteral("SAT / NFe")
                                                         : QStringLiteral("Cupom fiscal (ECF)"),
                      d.chave_nfe, d.numero_ecf.isNull() ? QString() : d.numero_ecf.toString(),
                      d.numero_cupom_ecf.isNull() ? QString() : d.numero_cupom_ecf.toString()});
  }
  const std::vector<TDuplicataListaNotaSaida> dups = DuplicatasNotaSaida(qrCadastro->Conexao, id);
  grDuplicatas->setRowCount(int(dups.size()));
  for (int i = 0; i < int(dups.size()); ++i) {
    const TDuplicataListaNotaSaida& d = dups[size_t(i)];
    CelulasNotaSaida(grDuplicatas, i,
                     {QString::number(d.item), d.numero_duplicata, f.FormataNumero(d.valor, 2),
                      d.data_vencimento.toString(QStringLiteral("dd/MM/yyyy"))});
  }
  const std::vector<TPagamentoListaNotaSaida> pags = PagamentosNotaSaida(qrCadastro->Conexao, id);
  grPagamentos->setRowCount(int(pags.size()));
  for (int i = 0; i < int(pags.size()); ++i) {
    const TPagamentoListaNotaSaida& p = pags[size_t(i)];
    CelulasNotaSaida(grPagamentos, i, {QString::number(p.item), p.forma, f.FormataNumero(p.valor, 2)});
  }
  for (QTableWidget* g : {grItens, grDocumentos, grDuplicatas, grPagamentos})
    if (g->rowCount() > 0 && g->currentRow() < 0) g->setCurrentCell(0, 0);
}

void TfrmDetalheNotaSaida::qrCadastroNewRecord() {
  // The proposed number is kept beside the record and handed to SalvaNotaSaida at each save, next
  // to whatever number the record then holds.
  numero_proposto = NovaNotaSaida(*qrCadastro, id_usuario_nota).numero;
}

// Last check on the record. When the rules accept it, the method simply returns; otherwise it
// shows the reason, takes the user to the field concerned and aborts, so the record is not
// written.
void TfrmDetalheNotaSaida::ValidaRegistroFinal() {
  const std::optional<TRecusaNotaSaida> recusa = VerificaSalvarNotaSaida(*qrCadastro);
  if (!recusa) return;
  MostraAviso(recusa->mensagem);
  switch (recusa->campo) {
    case CampoNotaSaida::PlacaUF:
      // The page is brought forward before the focus is set, because a field on a hidden page
      // cannot take the focus visibly. PlacaUF and the invoice cases need this; the CFOP field
      // sits in the header, outside the tabs.
      pcNota->setCurrentWidget(pcNota->findChild<QWidget*>(QStringLiteral("tsTransportador")));
      edPlacaUF->setFocus();
      break;
    case CampoNotaSaida::CFOP:
      edCFOP->setFocus();
      break;
    case CampoNotaSaida::NumeroFatura:
    // A refusal about the instalments puts the focus on the invoice number too, which is the field
    // at the top of the same page.
    case CampoNotaSaida::Duplicatas:
      pcNota->setCurrentWidget(pcNota->findChild<QWidget*>(QStringLiteral("tsFaturamento")));
      edNumeroFatura->setFocus();
      break;
  }
  Abort();
}

// Runs an action that the note's rules may refuse. A refusal is told apart from other errors by
// its message text, so the wording tested by RecusaNotaSaida and the wording thrown have to stay
// in step. Anything else is thrown on unchanged.
void TfrmDetalheNotaSaida::Protegido(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const Exception& e) {
    if (!RecusaNotaSaida(QString::fromUtf8(e.what()))) throw;
    MostraAviso(QString::fromUtf8(e.what()));
    // The edit is cancelled first, which drops what was typed, and then the record and lists are
    // read again so the screen shows what is stored. The closing Abort matters to callers: code
    // after a Protegido call runs only if the action succeeded.
    qrCadastro->Cancel();
    qrCadastro->Refresh();
    CarregaListas();
    Abort();
  }
}

// Checks, saves, shares freight and insurance among the lines, then closes the form. Each step
// depends on the one before, and the form stays open if any of them stops.
void TfrmDetalheNotaSaida::btSalvarClick() {
  if (!Editando()) return;
  // Whatever the focused control holds is in the record already: every edit
  // writes as it is typed.
  const QString cfop = TField(Valor(QStringLiteral("cfop"))).AsString().trimmed();
  // SalvaCabecalho does not make this check. That lets a note whose CFOP demands referenced
  // documents be saved once without them, so that it gets the id those documents need; the demand
  // is enforced here, at the final save.
  if (CfopExigeDocumentoReferenciado(cfop) && ContaDocumentosReferenciados(qrCadastro->Conexao, IdNota()) == 0) {
    MostraAviso(QStringLiteral("O CFOP %1 exige que seja informadas as chaves dos documentos fiscais referenciados!")
                    .arg(cfop));
    pcNota->setCurrentWidget(pcNota->findChild<QWidget*>(QStringLiteral("tsDocumentos")));
    Abort();
  }
  const QVariant indpres = Valor(QStringLiteral("indpres"));
  // Only an explicit 0 is refused at this point; a null indicator passes this test and goes on to
  // the save.
  if (!indpres.isNull() && indpres.toInt() == 0) {
    MostraAviso(QStringLiteral("Selecione o indicador de presença!"));
    Abort();
  }
  Protegido([this] {
    // The base class's save is handed over as a callback. The call is qualified because a plain
    // btSalvarClick() would come back into this method and never end.
    SalvaNotaSaida(*qrCadastro, numero_proposto, [this] { TfrmCadastroRegistro::btSalvarClick(); });
  });
  // Browse state is the sign that the record was really written. In any other state the save did
  // not finish, and sharing the freight or closing would act on a note that is not stored as
  // shown.
  if (qrCadastro->State() != Estado::Navegando) return;
  // Runs after the save, so IdNota is valid for a new note as well and the freight and insurance
  // are the stored ones. If it is refused, Protegido aborts before accept and the form remains
  // open with the header already saved.
  Protegido([this] { NotaSaida::RateiaFreteSeguro(IdNota(), TField(Valor(QStringLiteral("valor_frete"))).AsFloat(),
                                                  TField(Valor(QStringLiteral("valor_seguro"))).AsFloat(),
                                                  qrCadastro->Conexao); });
  accept();
}

void TfrmDetalheNotaSaida::btCancelarClick() { reject(); }

void TfrmDetalheNotaSaida::reject() {
  // "Cancelar", Esc and the window's close button alike.
  const bool editando = qrCadastro->State() == Estado::Editando;
  if (Editando()) TfrmCadastroRegistro::btCancelarClick();
  // The lines were written as the user worked (a line removed, the shares of a
  // freight typed and not saved): the stored header and its lines are made to
  // agree again, so the document never carries totals or shares they do not add
  // up to.
  if (editando && IdNota() != 0 && NotaSaidaEditavel(TField(Valor(QStringLiteral("id_situacao"))).AsInteger())) {
    try {
      NotaSaida::GravaTotaisNota(IdNota(), qrCadastro->Conexao);
    } catch (const Exception& e) {
      // Sent meanwhile: the note is the sending's now.
      if (!RecusaNotaSaida(QString::fromUtf8(e.what()))) throw;
    }
  }
  TfrmCadastroRegistro::reject();
}

// Saves the header without closing the form and puts the record back in edit, so the user can go
// on typing. The item dialogs are wrapped in it: the header is stored before a line is added and
// again once a line has been added or changed.
void TfrmDetalheNotaSaida::SalvaCabecalho() {
  Protegido([this] {
    SalvaNotaSaida(*qrCadastro, numero_proposto, [this] { TfrmCadastroRegistro::btSalvarClick(); });
  });
  // A refused save (a required field) leaves the header in edit: stop there.
  if (qrCadastro->State() != Estado::Navegando) Abort();
  // The handlers begin by testing Editando(), so without returning to edit here the next click on
  // a line button would do nothing.
  if (!qrCadastro->IsEmpty()) qrCadastro->Edit();
  CarregaListas();
}

// Makes sure the note has an id before a document, an instalment or a payment is attached. The
// save is offered only for a note still being inserted; answering no returns false and the caller
// gives up quietly. A note already stored passes without being saved.
bool TfrmDetalheNotaSaida::PreparaInclusao() {
  if (qrCadastro->State() == Estado::Inserindo) {
    if (!PerguntaSimNao(QStringLiteral("A nota atual deve ser salva para poder inserir os itens, gostaria de "
                                       "salvar agora?")))
      return false;
    SalvaCabecalho();
  }
  return IdNota() != 0;
}

// Returns the item number in column 0 of the current row, or of the first row when none is
// current. The result is 0 when the grid is empty or the cell is missing, and callers take 0 as
// "nothing selected". The number comes from the cell because a row's position need not equal its
// item number.
int TfrmDetalheNotaSaida::ItemSelecionado(QTableWidget* grade) {
  if (grade->rowCount() == 0) return 0;
  const int linha = grade->currentRow() < 0 ? 0 : grade->currentRow();
  return grade->item(linha, 0) ? grade->item(linha, 0)->text().toInt() : 0;
}

void TfrmDetalheNotaSaida::btAdicionarItemClick() {
  if (!Editando()) return;
  // Saved without asking, unlike the other child rows, which go through PreparaInclusao. After it
  // the note has an id and the record is in edit again.
  SalvaCabecalho();
  // Read after the save because it is looked up by the note's id. The value stays in the form's
  // field, and btAlterarItemClick passes it on too.
  ultima_flag_efetuar = UltimaFlagEfetuar(qrCadastro->Conexao, IdNota());
  {
    // Item 0 asks for a new line. The braces destroy the dialog before the header is saved again,
    // so it no longer holds qrCadastro at that moment. This constructor takes the note id first
    // and the item second.
    TfrmDetalheNotaSaidaItem item(this, IdNota(), 0, ultima_flag_efetuar, qrCadastro);
    ExecutaModal(item);
  }
  // The header stores the totals of the lines as they now are, and the text a
  // line may have left in it.
  SalvaCabecalho();
}

void TfrmDetalheNotaSaida::btAlterarItemClick() {
  if (!Editando()) return;
  const int item = ItemSelecionado(grItens);
  if (item == 0) return;
  {
    TfrmDetalheNotaSaidaItem editor(this, IdNota(), item, ultima_flag_efetuar, qrCadastro);
    ExecutaModal(editor);
  }
  // A changed line changes the note's totals, so the header is stored again; this also reloads the
  // grids.
  SalvaCabecalho();
}

// Deletes the selected row of whichever child table is named, after a confirmation whose default
// answer is no. The grid and the table name must belong together, since the item number is read
// from one and deleted from the other.
void TfrmDetalheNotaSaida::RemoveFilho(QTableWidget* grade, const QString& tabela) {
  const int item = ItemSelecionado(grade);
  if (item == 0 || IdNota() == 0) {
    MostraAviso(QStringLiteral("Nenhum item selecionado!"));
    return;
  }
  if (!PerguntaSimNao(QStringLiteral("Confirma a exclusão do item %1?").arg(item), kTituloAtencao,
                      IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return;
  // A refused deletion does not return here, so the success message and the new totals below
  // follow only a row that was really removed.
  Protegido([&] { NotaSaida::ExcluiFilhoNota(IdNota(), tabela, item, qrCadastro->Conexao); });
  MostraInformacao(QStringLiteral("Item excluído!"));
  // Item lines are the only child rows that make up the note's totals, so the other three tables
  // skip this step.
  if (tabela == QLatin1String("nota_saida_item")) Protegido([this] { NotaSaida::AtualizaTotalNota(*qrCadastro); });
  CarregaListas();
}

void TfrmDetalheNotaSaida::btRemoverItemClick() {
  if (Editando()) RemoveFilho(grItens, QStringLiteral("nota_saida_item"));
}

void TfrmDetalheNotaSaida::btAdicionarDocumentoClick() {
  if (!Editando() || !PreparaInclusao()) return;
  {
    // The item comes before the note id in this constructor, the reverse of the item dialog. Both
    // are plain integers, so the compiler would not notice them swapped.
    TfrmDetalheNotaSaidaDocReferenciado doc(this, 0, IdNota());
    ExecutaModal(doc);
  }
  CarregaListas();
}

void TfrmDetalheNotaSaida::btAlterarDocumentoClick() {
  if (!Editando()) return;
  const int item = ItemSelecionado(grDocumentos);
  if (item == 0) return;
  {
    TfrmDetalheNotaSaidaDocReferenciado doc(this, item, IdNota());
    ExecutaModal(doc);
  }
  CarregaListas();
}

void TfrmDetalheNotaSaida::btRemoverDocumentoClick() {
  if (Editando()) RemoveFilho(grDocumentos, QStringLiteral("nota_saida_doc_referenciado"));
}

void TfrmDetalheNotaSaida::btAdicionarDuplicataClick() {
  if (!Editando() || !PreparaInclusao()) return;
  // Tested after PreparaInclusao because the stored instalments are looked up by the note's id.
  // Once they reach the note's total no further one is offered, though existing ones can still be
  // changed or removed.
  if (FilhosAtingiramTotal(qrCadastro->Conexao, IdNota(), QStringLiteral("nota_saida_duplicata"),
                           TField(Valor(QStringLiteral("valor_total"))).AsFloat())) {
    MostraAviso(QStringLiteral("O valor das duplicatas já atingiu o valor total da nota!"));
    return;
  }
  {
    TfrmDetalheNotaSaidaDuplicata dup(this, 0, IdNota());
    ExecutaModal(dup);
  }
  CarregaListas();
}

void TfrmDetalheNotaSaida::btAlterarDuplicataClick() {
  if (!Editando()) return;
  const int item = ItemSelecionado(grDuplicatas);
  if (item == 0) return;
  {
    TfrmDetalheNotaSaidaDuplicata dup(this, item, IdNota());
    ExecutaModal(dup);
  }
  CarregaListas();
}

void TfrmDetalheNotaSaida::btRemoverDuplicataClick() {
  if (Editando()) RemoveFilho(grDuplicatas, QStringLiteral("nota_saida_duplicata"));
}

void TfrmDetalheNotaSaida::btAdicionarPagamentoClick() {
  // There is no test of Editando() here or in the two other payment handlers, matching
  // HabilitaEdicao, which leaves these buttons enabled. PreparaInclusao still saves a note that is
  // being inserted.
  if (!PreparaInclusao()) return;
  // The same limit as for the instalments, counted separately over the payments table.
  if (FilhosAtingiramTotal(qrCadastro->Conexao, IdNota(), QStringLiteral("nota_saida_pagamentos"),
                           TField(Valor(QStringLiteral("valor_total"))).AsFloat())) {
    MostraAviso(QStringLiteral("O valor dos pagamentos já atingiu o valor total da nota!"));
    return;
  }
  {
    TfrmDetalheNotaSaidaPagamentos pag(this, 0, IdNota());
    ExecutaModal(pag);
  }
  CarregaListas();
}

// Payments are changed in their own table, so the header is not saved afterwards; reloading the
// lists is enough.
void TfrmDetalheNotaSaida::btAlterarPagamentoClick() {
  const int item = ItemSelecionado(grPagamentos);
  if (item == 0) return;
  {
    TfrmDetalheNotaSaidaPagamentos pag(this, item, IdNota());
    ExecutaModal(pag);
  }
  CarregaListas();
}

void TfrmDetalheNotaSaida::btRemoverPagamentoClick() {
  // Relies on Protegido inside RemoveFilho to report a note whose payments may no longer be
  // changed.
  RemoveFilho(grPagamentos, QStringLiteral("nota_saida_pagamentos"));
}

// Reached both by leaving the field and from Busca after a choice. The rule reads the customer
// code from the record, so the code must be there before this is called.
void TfrmDetalheNotaSaida::edClienteExit() {
  if (Editando()) ClienteNotaSaidaAlterado(*qrCadastro);
}

void TfrmDetalheNotaSaida::edTransportadorExit() {
  if (Editando()) TransportadorNotaSaidaAlterado(*qrCadastro);
}

void TfrmDetalheNotaSaida::edCFOPExit() {
  if (Editando()) CfopNotaSaidaAlterado(*qrCadastro);
}

// Shared by both freight fields and the insurance field. The totals are recalculated on the record
// being edited, and a refusal discards that edit through Protegido.
void TfrmDetalheNotaSaida::FreteSeguroExit() {
  if (Editando()) Protegido([this] { NotaSaida::AtualizaTotalNota(*qrCadastro); });
}

// Common path of the three searches: opens the list, stores the chosen value in campo and then
// runs muda. Nothing happens outside edit mode.
void TfrmDetalheNotaSaida::Busca(QLineEdit* edit, const QString& sql, const QList<int>& visiveis,
                                 const QStringList& captions, int filtro, const QString& where, int largura,
                                 int altura, const QString& campo, const std::function<void()>& muda) {
  if (!Editando()) return;
  edit->setFocus();
  TfrmBuscaRegistro busca(this, sql, visiveis, captions, 0, filtro, where, largura, altura, false, {});
  ExecutaModal(busca);
  // A Tag of 1 is what this method accepts as a choice made. With any other value the dialog was
  // left without one, and the field keeps its present content.
  if (busca.Tag != 1) return;
  // The value goes into the record first because muda works from the record. The explicit call is
  // needed since setting a value by code does not raise editingFinished.
  qrCadastro->SetValue(campo, busca.valor_retorno);
  muda();
}

void TfrmDetalheNotaSaida::acBuscaClienteExecute() {
  Busca(edCliente, QStringLiteral(" select cli_001, cli_002, cli_012, cli_013, fn_situacoes(sit_001) from clientes "),
        {0, 1, 2, 3},
        {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Telefone 1"),
         QStringLiteral("Telefone 2")},
        1, QStringLiteral(" sit_001=4 and emp_001=%1").arg(SessaoAtual.iEmp), 800, 500, QStringLiteral("id_cliente"),
        [this] { edClienteExit(); });
}

// Carriers are chosen among the suppliers, again within the session's company. All five columns
// are visible here, with the person type and situation turned into readable text by the query
// itself.
void TfrmDetalheNotaSaida::acBuscaTransportadorExecute() {
  Busca(edTransportador,
        QStringLiteral("select id_fornecedor, nome_fantasia, razao_social,  cast(case when tipo_pessoa='J' then "
                       "'Jurídica' else 'Física' end as varchar(10)) as tipo_p,  cast(fn_situacoes(id_situacao) as "
                       "varchar(100)) as situacao from fornecedor "),
        {0, 1, 2, 3, 4},
        {QStringLiteral("Código"), QStringLiteral("Fornecedor"), QStringLiteral("Razão Social"),
         QStringLiteral("Tipo"), QStringLiteral("Status")},
        1, QStringLiteral(" id_situacao=4 and id_empresa=%1").arg(SessaoAtual.iEmp), 800, 500,
        QStringLiteral("id_transportador"), [this] { edTransportadorExit(); });
}

// The CFOP table is searched whole, with no condition on company or situation. The value stored is
// the CFOP code itself, not an internal id, so it can also be typed directly in edCFOP.
void TfrmDetalheNotaSaida::acBuscaCFOPExecute() {
  Busca(edCFOP, QStringLiteral("select cfop_codigo, cfop_descricao from cfop"), {0, 1},
        {QStringLiteral("CFOP"), QStringLiteral("Descrição")}, 0, QString(), 0, 0, QStringLiteral("cfop"),
        [this] { edCFOPExit(); });
}
