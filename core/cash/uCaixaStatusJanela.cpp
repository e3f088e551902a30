// The cash status window (TfrmCaixaStatus of uCaixaStatus.h): the form over
// TRegrasCaixaStatus, its summary panel, its reports and its two statements.
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>
#include <functional>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "RelatorioPreview.h"
#include "uCaixaRelatorios.h"
#include "uCaixaStatus.h"
#include "uConfiguracao.h"
#include "uFormatoBR.h"
#include "uSessao.h"
#include "uMenuServicos.h"
#include "uPerfilImpressora.h"
#include "uVisualizaRelatorioTexto.h"

namespace {

// Label and column of the summary panel, in groups.
struct TCampoPainel {
  const char* rotulo;
  const char* coluna;
  enum { Texto, Dinheiro, Data, Hora, Inteiro } tipo;
};

struct TGrupoPainel {
  const char* titulo;
  std::vector<TCampoPainel> campos;
};

const std::vector<TGrupoPainel>& GruposPainelCaixa() {
  using C = TCampoPainel;
  static const std::vector<TGrupoPainel> g = {
      {"", {{"DATA DE ABERTURA", "data_abertura", C::Data}, {"DATA DE FECHAMENTO", "data_fechamento", C::Data},
            {"HORA DE ABERTURA", "hora_abertura", C::Hora}, {"HORA DE FECHAMENTO", "hora_fechamento", C::Hora},
            {"CAIXA INICIAL", "valor_inicial", C::Dinheiro}}},
      {"", {{"VENDAS MESA", "total_mesa", C::Dinheiro}, {"VENDAS DELIVERY", "total_delivery", C::Dinheiro},
            {"VENDAS BALCAO", "total_balcao", C::Dinheiro}, {"VENDAS COMANDA", "total_comanda", C::Dinheiro},
            {"VENDAS PDV", "total_pdv", C::Dinheiro}}},
      {"", {{"TX. SERVIÇO / ENTREGA", "acrescimo_venda", C::Dinheiro},
            {"CAIXINHA ENTREGADOR", "caixinha_entregador", C::Dinheiro}, {"COUVERT", "valor_couvert", C::Dinheiro},
            {"DESCONTOS", "total_descontos", C::Dinheiro}}},
      {"", {{"DINHEIRO", "total_pagamento_dinheiro", C::Dinheiro}, {"CARTAO DÉBITO", "total_pagamento_debito", C::Dinheiro},
            {"CARTAO CRÉDITO", "total_pagamento_credito", C::Dinheiro}, {"CHEQUE", "total_pagamento_cheque", C::Dinheiro},
            {"FIADO / CREDIÁRIO", "total_pagamento_fiado", C::Dinheiro}, {"OUTRA FORMA", "total_pagamento_outra", C::Dinheiro}}},
      {"", {{"SUPRIMENTO (+)", "total_suprimento", C::Dinheiro}, {"RETIRADA (-)", "total_retirada", C::Dinheiro},
            {"OUTROS DÉBITOS   (-)", "total_outros_debitos", C::Dinheiro},
            {"ESTORNO DE VENDAS (-)", "total_estorno", C::Dinheiro},
            {"OUTROS CRÉDITOS (+)", "total_outros_creditos", C::Dinheiro}}},
      {"", {{"SALDO ATUAL", "saldo", C::Dinheiro}, {"SALDO INFORMADO", "total_informado", C::Dinheiro},
            {"DIFERENÇA", "diferenca", C::Dinheiro}}},
      {"", {{"STATUS", "desc_status", C::Texto}, {"USUÁRIO", "nome_usuario", C::Texto},
            {"USUÁRIO FECH.", "nome_usuario_fechamento", C::Texto}, {"TERMINAL", "terminal", C::Texto}}},
      {"Quantidade de Vendas",
       {{"MESA", "qtde_vendas_mesa", C::Inteiro}, {"DELIVERY", "qtde_vendas_delivery", C::Inteiro},
        {"BALCAO", "qtde_vendas_balcao", C::Inteiro}, {"COMANDA", "qtde_vendas_comanda", C::Inteiro},
        {"PDV", "qtde_vendas_pdv", C::Inteiro}}},
  };
  return g;
}

QString TextoPainelCaixa(const QVariant& v, int tipo) {
  if (v.isNull() || !v.isValid()) return {};
  switch (tipo) {
    case TCampoPainel::Dinheiro: return FormatoBR().FormataValor(v.toDouble());
    case TCampoPainel::Data: return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    case TCampoPainel::Hora: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case TCampoPainel::Inteiro: return QString::number(v.toLongLong());
    default: return v.toString();
  }
}

}  // namespace

TfrmCaixaStatus::~TfrmCaixaStatus() = default;

TfrmCaixaStatus::TfrmCaixaStatus(TServicosMenu& servicos, QWidget* owner)
    : QDialog(owner), servicos_(servicos), regras_(servicos.Conexao) {
  setObjectName(QStringLiteral("frmCaixaStatus"));
  setWindowTitle(QStringLiteral("Caixa - Status"));
  auto* principal = new QVBoxLayout(this);
  lbTitulo = new QLabel(QStringLiteral("RESUMO DE CAIXA"), this);
  lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
  QFont ft = lbTitulo->font();
  ft.setBold(true);
  ft.setPointSize(ft.pointSize() + 4);
  lbTitulo->setFont(ft);
  lbTitulo->setAlignment(Qt::AlignCenter);
  principal->addWidget(lbTitulo);

  auto* corpo = new QHBoxLayout;
  principal->addLayout(corpo, 1);

  // The list: the date range over the grid.
  auto* lista = new QVBoxLayout;
  corpo->addLayout(lista);
  auto data = [this](const char* nome) {
    auto* d = new QDateEdit(QDate::currentDate(), this);
    d->setObjectName(QString::fromLatin1(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
  };
  dtpDataInicial = data("dtpDataInicial");
  dtpDataFinal = data("dtpDataFinal");
  auto* datas = new QHBoxLayout;
  datas->addWidget(dtpDataInicial);
  datas->addWidget(dtpDataFinal);
  lista->addLayout(datas);
  grdCaixa = new QTableWidget(0, 2, this);
  grdCaixa->setObjectName(QStringLiteral("grdCaixa"));
  grdCaixa->setHorizontalHeaderLabels({QStringLiteral("Abertura"), QStringLiteral("Fechamento")});
  grdCaixa->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdCaixa->setSelectionMode(QAbstractItemView::SingleSelection);
  grdCaixa->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdCaixa->verticalHeader()->hide();
  grdCaixa->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grdCaixa->setWordWrap(false);
  grdCaixa->setMinimumWidth(300);
  lista->addWidget(grdCaixa, 1);

  // The summary panel: label and value, group under group, in two columns.
  auto* painel = new QGridLayout;
  corpo->addLayout(painel, 1);
  int linha = 0, coluna = 0;
  const auto& grupos = GruposPainelCaixa();
  for (size_t g = 0; g < grupos.size(); ++g) {
    auto* caixaGrupo = new QGroupBox(QString::fromUtf8(grupos[g].titulo), this);
    auto* gl = new QGridLayout(caixaGrupo);
    gl->setVerticalSpacing(1);
    gl->setColumnStretch(0, 1);
    int l = 0;
    for (const TCampoPainel& c : grupos[g].campos) {
      auto* rotulo = new QLabel(QString::fromUtf8(c.rotulo), caixaGrupo);
      auto* valor = new QLabel(caixaGrupo);
      valor->setObjectName(QStringLiteral("lb_") + QString::fromLatin1(c.coluna));
      valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      valor->setMinimumWidth(90);
      if (QLatin1String(c.coluna) == QLatin1String("saldo")) {
        QFont f = rotulo->font();
        f.setBold(true);
        rotulo->setFont(f);
        valor->setFont(f);
      }
      gl->addWidget(rotulo, l, 0);
      gl->addWidget(valor, l, 1);
      valores_.insert(QString::fromLatin1(c.coluna), valor);
      ++l;
    }
    if (g + 2 == grupos.size()) {  // the register's group ends with its note
      mmObservacao = new QPlainTextEdit(caixaGrupo);
      mmObservacao->setObjectName(QStringLiteral("mmObservacao"));
      mmObservacao->setReadOnly(true);
      mmObservacao->setMaximumHeight(48);
      gl->addWidget(mmObservacao, l, 0, 1, 2);
    }
    painel->addWidget(caixaGrupo, linha, coluna);
    if (++coluna == 2) {
      coluna = 0;
      ++linha;
    }
  }

  // The reports, by group.
  auto* relatorios = new QVBoxLayout;
  corpo->addLayout(relatorios);
  auto grupo = [&](const QString& titulo) {
    auto* gb = new QGroupBox(titulo, this);
    new QVBoxLayout(gb);
    relatorios->addWidget(gb);
    return gb;
  };
  auto botao = [this](QGroupBox* gb, const QString& caption, std::function<void()> acao) {
    auto* b = new QPushButton(caption, gb);
    b->setAutoDefault(false);
    gb->layout()->addWidget(b);
    botoes_.insert(caption, b);
    if (acao) connect(b, &QPushButton::clicked, this, Evento([acao] { acao(); }));
    return b;
  };
  auto menu = [this](QPushButton* b, std::initializer_list<std::pair<QString, std::function<void()>>> itens) {
    auto* m = new QMenu(b);
    for (const auto& item : itens) {
      QAction* a = m->addAction(item.first);
      connect(a, &QAction::triggered, this, Evento([acao = item.second] { acao(); }));
    }
    b->setMenu(m);
  };
  using T = TSubRelatorioCaixa;
  QGroupBox* pessoal = grupo(QStringLiteral("Controle Pessoal"));
  botao(pessoal, QStringLiteral("Detalhamento entregas Delivery e taxa de serviço"),
        [this] { AbreRelatorio(T::DetalhamentoEntregas); });
  botao(pessoal, QStringLiteral("Fechamento de vendas por operador"), [this] { AbreRelatorioVendasOperador(true); });
  menu(botao(pessoal, QStringLiteral("Detalhamento de vendas"), nullptr),
       {{QStringLiteral("Delivery"), [this] { AbreRelatorioDetalhamentoVendaDelivery(true); }},
        {QStringLiteral("Delivery (retirada balcão)"), [this] { AbreRelatorioDetalhamentoVendaDelivery(false); }}});
  botao(pessoal, QStringLiteral("Taxa de Couvert"), [this] { AbreRelatorio(T::TaxaCouvert); });
  QGroupBox* produtos = grupo(QStringLiteral("Movimentação de Produtos"));
  botao(produtos, QStringLiteral("Produtos Vendidos"), [this] { AbreRelatorio(T::ProdutosVendidos); });
  botao(produtos, QStringLiteral("Cancelamentos de Produtos"), [this] { AbreRelatorio(T::CancelamentosProdutos); });
  botao(produtos, QStringLiteral("Desconto nos Itens"), [this] { AbreRelatorio(T::DescontoItens); });
  menu(botao(produtos, QStringLiteral("Desconto de Vendas"), nullptr),
       {{QStringLiteral("Imprime nome do Cliente"), [this] { AbreRelatorioDesconto(true); }},
        {QStringLiteral("Não Imprime nome do Cliente"), [this] { AbreRelatorioDesconto(false); }}});
  botao(produtos, QStringLiteral("Lucro de Venda"), [this] { AbreRelatorio(T::LucroVenda); });
  botao(produtos, QStringLiteral("Produtos Devolvidos"), [this] { AbreRelatorio(T::ProdutosDevolvidos); });
  QGroupBox* financeira = grupo(QStringLiteral("Movimentação de Financeira"));
  botao(financeira, QStringLiteral("Totalizador Forma de Pagamento"),
        [this] { AbreRelatorio(T::TotalizadorFormaPagamento); });
  botao(financeira, QStringLiteral("Suprimentos (+)"),
        [this] { abreRepRetiradaSuprimento(true, QStringLiteral("RELATÓRIO DE SUPRIMENTOS")); });
  botao(financeira, QStringLiteral(" Sangria (-)"),
        [this] { abreRepRetiradaSuprimento(false, QStringLiteral("RELATÓRIO DE RETIRADAS")); });
  botao(financeira, QStringLiteral("Resumo de delivery e taxa de serviço"), [this] { AbreRelatorio(T::ResumoDelivery); });
  botao(financeira, QStringLiteral("CFE (Cupom Fiscal)"), [this] { AbreRelatorio(T::CFE); });
  botao(financeira, QStringLiteral("Vendas Fiado"), [this] { AbreRelatorio(T::VendasFiado); });
  relatorios->addStretch();

  auto* rodape = new QHBoxLayout;
  principal->addLayout(rodape);
  rodape->addStretch();
  btImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  btImprimir->setObjectName(QStringLiteral("btImprimir"));
  btImprimir->setAutoDefault(false);
  pmImprimir = new QMenu(btImprimir);
  pmImprimir->setObjectName(QStringLiteral("pmImprimir"));
  connect(pmImprimir->addAction(QStringLiteral("Detalhado")), &QAction::triggered, this,
          Evento([this] { ImprimeRelatorioDetalhadoCaixa(); }));
  connect(pmImprimir->addAction(QStringLiteral("Resumido")), &QAction::triggered, this,
          Evento([this] { ImprimeRelatorioResumidoCaixa(); }));
  btImprimir->setMenu(pmImprimir);
  btFechar = new QPushButton(QStringLiteral("Fechar"), this);
  btFechar->setObjectName(QStringLiteral("btFechar"));
  btFechar->setAutoDefault(false);
  rodape->addWidget(btImprimir);
  rodape->addWidget(btFechar);
  connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);

  connect(dtpDataInicial, &QDateEdit::dateChanged, this, Evento([this] { FiltraCaixaData(); }));
  connect(dtpDataFinal, &QDateEdit::dateChanged, this, Evento([this] { FiltraCaixaData(); }));
  connect(grdCaixa, &QTableWidget::itemSelectionChanged, this, Evento([this] { MostraCaixa(); }));
}

std::unique_ptr<TfrmCaixaStatus> TfrmCaixaStatus::Cria(TServicosMenu& servicos, QWidget* owner) {
  std::unique_ptr<TfrmCaixaStatus> f(new TfrmCaixaStatus(servicos, owner));
  bool acesso = false;
  BuscaBoolean(acesso, QStringLiteral("select b_acesso_caixa from usuarios where usu_001=:USU"), {}, false,
               {SessaoAtual.iUsuario});
  try {
    servicos.VerificaPermissaoAcesso(acesso);
  } catch (const EAbort&) {
    return nullptr;
  }
  BuscaBoolean(f->todos_caixas,
               QStringLiteral("select b_permite_visualizar_todos_caixas from usuarios where usu_001=:USU"), {}, false,
               {SessaoAtual.iUsuario});
  f->numero_colunas_impressora = ColunasPerfilImpressora(QStringLiteral("CAIXA"));
  {
    const QSignalBlocker a(f->dtpDataInicial), b(f->dtpDataFinal);
    f->dtpDataInicial->setDate(QDate::currentDate());
    f->dtpDataFinal->setDate(QDate::currentDate());
  }
  f->FiltraCaixaData();
  f->CarregaParametrosConfig();
  f->setMinimumSize(f->sizeHint());
  return f;
}

void TfrmCaixaStatus::CarregaParametrosConfig() {
  sCamImpCaixa = LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), {});
  // The receipt printer's profile serves the cash slips in ESC/POS mode.
  if (!ImpressoraLocalDefinida(QStringLiteral("CAIXA")))
    MostraAviso(QStringLiteral("O caminho da impressora do caixa não está definido!"));
}

void TfrmCaixaStatus::FiltraCaixaData() {
  caixas_ = regras_.FiltraCaixaData(dtpDataInicial->date(), dtpDataFinal->date(), SessaoAtual.iEmp, todos_caixas,
                                    SessaoAtual.iUsuario);
  const QSignalBlocker bloqueio(grdCaixa);
  grdCaixa->clearContents();
  grdCaixa->setRowCount(int(caixas_.size()));
  for (int i = 0; i < caixas_.size(); ++i) {
    const QVariantMap& c = caixas_[i];
    auto dataHora = [](const QVariant& d, const QVariant& h) {
      if (d.isNull()) return QString();
      const QTime t = h.isNull() ? d.toDateTime().time() : h.toTime();
      return FormatoBR().FormataDataHora(QDateTime(d.toDateTime().date(), t));
    };
    grdCaixa->setItem(i, 0, new QTableWidgetItem(dataHora(c.value("data_abertura"), c.value("hora_abertura"))));
    grdCaixa->setItem(i, 1, new QTableWidgetItem(dataHora(c.value("data_fechamento"), c.value("hora_fechamento"))));
  }
  if (!caixas_.isEmpty()) grdCaixa->selectRow(0);
  MostraCaixa();
}

QVariantMap TfrmCaixaStatus::CaixaSelecionado() const {
  const int i = grdCaixa->currentRow();
  return i >= 0 && i < caixas_.size() ? caixas_[i] : QVariantMap();
}

bool TfrmCaixaStatus::LocalizaCaixa(int id_caixa) {
  for (int i = 0; i < caixas_.size(); ++i)
    if (caixas_[i].value(QStringLiteral("id_caixa")).toInt() == id_caixa) {
      grdCaixa->selectRow(i);
      MostraCaixa();
      return true;
    }
  return false;
}

QLabel* TfrmCaixaStatus::Valor(const QString& coluna) const { return valores_.value(coluna); }
QPushButton* TfrmCaixaStatus::Botao(const QString& caption) const { return botoes_.value(caption); }

void TfrmCaixaStatus::MostraCaixa() {
  const QVariantMap c = CaixaSelecionado();
  for (const TGrupoPainel& g : GruposPainelCaixa())
    for (const TCampoPainel& campo : g.campos)
      valores_.value(QString::fromLatin1(campo.coluna))
          ->setText(c.isEmpty() ? QString() : TextoPainelCaixa(c.value(QString::fromLatin1(campo.coluna)), campo.tipo));
  mmObservacao->setPlainText(c.value(QStringLiteral("observacao")).toString());
}

bool TfrmCaixaStatus::TemCaixaSelecionado() {
  if (!CaixaSelecionado().isEmpty()) return true;
  MostraInformacao(QStringLiteral("Não existe caixa selecionado para consultar!"));
  return false;
}

void TfrmCaixaStatus::Mostra(TRelatorio& r) {
  r.Impressora = sCamImpCaixa;
  TfrmPreviewRelatorio preview(r, this);
  preview.setObjectName(QStringLiteral("frmPreviewRelatorio"));
  ExecutaModal(preview);
}

void TfrmCaixaStatus::AbreRelatorio(TSubRelatorioCaixa consulta, const QVariantMap& opcoes) {
  if (!TemCaixaSelecionado()) return;
  const QVariantMap c = CaixaSelecionado();
  QVariantMap parametros{{QStringLiteral("id_caixa"), c.value(QStringLiteral("id_caixa"))},
                         {QStringLiteral("emp"), c.value(QStringLiteral("id_empresa"))}};
  for (auto it = opcoes.constBegin(); it != opcoes.constEnd(); ++it) parametros.insert(it.key(), it.value());
  auto dados = DadosSubRelatorioCaixa(servicos_.Conexao, consulta, parametros);
  if (dados->Linhas() == 0) {
    MostraInformacao(QStringLiteral("Não existem dados para exibir neste relatório!"));
    return;
  }
  TRelatorio r = MontaSubRelatorioCaixa(consulta, dados, c, opcoes);
  Mostra(r);
}

void TfrmCaixaStatus::abreRepRetiradaSuprimento(bool suprimentos, const QString& titulo_rep) {
  AbreRelatorio(suprimentos ? TSubRelatorioCaixa::Suprimentos : TSubRelatorioCaixa::Retiradas,
                {{QStringLiteral("sTituloRep"), titulo_rep}});
}

void TfrmCaixaStatus::AbreRelatorioDesconto(bool com_Cliente) {
  AbreRelatorio(TSubRelatorioCaixa::DescontoVendas, {{QStringLiteral("com_Cliente"), com_Cliente}});
}

void TfrmCaixaStatus::AbreRelatorioDetalhamentoVendaDelivery(bool com_taxa_entrega) {
  AbreRelatorio(TSubRelatorioCaixa::DetalhamentoVendas, {{QStringLiteral("b_taxaentrega"), com_taxa_entrega}});
}

void TfrmCaixaStatus::AbreRelatorioVendasOperador(bool por_periodo) {
  if (!TemCaixaSelecionado()) return;
  const QVariantMap c = CaixaSelecionado();
  // Without the period every item of the company would count; the window always
  // asks with it.
  const QDate d1 = por_periodo ? dtpDataInicial->date() : QDate(1900, 1, 1);
  const QDate d2 = por_periodo ? dtpDataFinal->date() : QDate(9999, 12, 31);
  auto dados = DadosSubRelatorioCaixa(servicos_.Conexao, TSubRelatorioCaixa::VendasOperador,
                                      {{QStringLiteral("emp"), c.value(QStringLiteral("id_empresa"))},
                                       {QStringLiteral("data1"), d1},
                                       {QStringLiteral("data2"), d2}});
  if (dados->Linhas() == 0) {
    MostraInformacao(QStringLiteral("Não existem dados para exibir neste relatório!"));
    return;
  }
  TRelatorio r = MontaSubRelatorioCaixa(TSubRelatorioCaixa::VendasOperador, dados, c,
                                        {{QStringLiteral("sdtini"), d1.toString(QStringLiteral("dd/MM/yyyy"))},
                                         {QStringLiteral("sdtfin"), d2.toString(QStringLiteral("dd/MM/yyyy"))}});
  Mostra(r);
}

void TfrmCaixaStatus::ImprimeRelatorioDetalhadoCaixa() {
  const QVariantMap c = CaixaSelecionado();
  if (c.isEmpty()) {
    MostraInformacao(QStringLiteral("Não existe caixa selecionado para imprimir!"));
    return;
  }
  const int id = c.value(QStringLiteral("id_caixa")).toInt();
  const int emp = c.value(QStringLiteral("id_empresa")).toInt();
  TDadosRelatorioCaixa d;
  d.caixa = c;
  d.produtos = regras_.ProdutosVendidos(id, emp, false);
  d.produtos_faturamento = regras_.ProdutosVendidos(id, emp, true);
  d.totais_forma = regras_.TotaisFormaPagamento(id, emp);
  d.suprimentos = regras_.Suprimentos(id, emp);
  d.retiradas = regras_.Retiradas(id, emp);
  d.cancelados = regras_.ProdutosCancelados(id, emp);
  d.conferencia = regras_.Conferencia(id, emp);
  d.deixado_conta = regras_.DeixadoConta(id, emp);
  TfrmVisualizaRelatorioTexto preview(this, RelatorioDetalhadoCaixa(d), QStringLiteral("CAIXA"));
  preview.Servicos = &servicos_;
  ExecutaModal(preview);
}

void TfrmCaixaStatus::ImprimeRelatorioResumidoCaixa() {
  const QVariantMap c = CaixaSelecionado();
  if (c.isEmpty()) {
    MostraInformacao(QStringLiteral("Não existe caixa selecionado para imprimir!"));
    return;
  }
  TfrmVisualizaRelatorioTexto preview(this, RelatorioResumidoCaixa(c, numero_colunas_impressora),
                                      QStringLiteral("CAIXA"));
  preview.Servicos = &servicos_;
  ExecutaModal(preview);
}
