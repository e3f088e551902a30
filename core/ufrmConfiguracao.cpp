/*
 * Edits the station's settings and the company's row in one tabbed dialog. The constructor creates
 * the controls from tables and registers each in controles_ under its key or column, with empresa_
 * marking the company columns. On the first show the values go from Regras to the controls; on
 * confirming they go back to Regras, are validated and saved, and the session's copies are
 * refreshed. AplicaRegrasHabilitacao keeps dependent controls in step with their switches.
 * Controls are looked up by key, so they must exist before the handlers and rules that use them.
 */
#include "ufrmConfiguracao.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "VURuBAL.h"
#include "VURuDevice.h"
#include "VURuIBPTax.h"
#include "VURuPosPrinter.h"
#include "VURuSpooler.h"
#include "uCaminhos.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uIdentificadorChamada.h"
#include "uImportaIBPT.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uPosPrinterTeste.h"
#include "uRelatorioBR.h"
#include "RelatorioSaida.h"
#include "uTesteImpressao.h"
#include "uVinculacaomesaeambiente.h"

namespace {

// This array and the next are indexed by the page number that also serves as the pages' enum
// value, so both must keep the enum's order and length.
const char* const kCaptionsPaginas[kPaginasConfiguracao] = {
    "Geral", "Empresa", "SAT / MFE", "NFE / NFCe", "ECF", "Mesa", "Delivery", "PDV", "Balcão", "Comanda",
    "Impressão", "Gaveta", "Balança", "Casa Noturna", "TEF", "Financeiro", "Backup"};
const char* const kNomesPaginas[kPaginasConfiguracao] = {
    "pgGeral", "pgEmpresa", "pgSATNFC", "pgNFCe", "pgEcf", "pgMesa", "pgDelivery", "pgPDV", "pgBalcao",
    "pgComanda", "pgImpressao", "pgGaveta", "pgBalanca", "pgCasaNoturna", "pgTEF", "pgFinanceiro", "tsBackup"};

// Columns of the company row with their controls: B check box, T text, S secret
// text, I integer, F number, L list of (value, caption) pairs.
struct TCampoEmpresa {
  const char* Coluna;
  TPaginaConfiguracao Pagina;
  // The kind 'R' also occurs: a text shown read-only, which LeControle skips, so editing the
  // dialog cannot change it.
  char Tipo;
  const char* Caption;
  const char* Itens = nullptr;  // "1=CNPJ|2=CPF" for L; or "sql:" + statement
};

// Controls are laid out in this order, two to a row on their page. The values of an 'L' list are
// read as integers, so its codes have to be numeric.
const TCampoEmpresa kCamposEmpresa[] = {
    {"b_permite_fechamento_caixa_venda_aberta", pgGeral, 'B', "Permite fechamento de caixa com venda em aberto"},
    {"b_pdv_coletivo", pgGeral, 'B', "Utiliza PDV Coletivo"},
    {"b_permite_fechamento_caixa_outro_usuario", pgGeral, 'B',
     "Permite fechamento de caixa por outro usuário diferente do de abertura"},
    {"b_permite_fechamento_caixa_venda_pag_antecipado", pgGeral, 'B',
     "Permite fechamento de caixa que recebeu pagamento parcial de venda (mesa/comanda em aberto)"},
    {"b_permite_troco_todas_formas", pgGeral, 'B', "Permite receber troco de qualquer forma de pagamento"},
    {"b_buscar_valores_fechamento_caixa", pgGeral, 'B', "Buscar valores de pagamentos no fechamento do caixa"},
    {"b_pdv_nao_coletivo", pgGeral, 'B',
     "Utiliza caixa individual ( Marque essa opção caso queira trabalhar com caixas individuais)"},
    {"b_utiliza_controle_cliente", pgGeral, 'B', "Utiliza controle de clientes "},
    {"b_atualiza_custo_material_composicao", pgGeral, 'B',
     "Atualizar o valor custo dos materiais ao alterar valor de custo do ingrediente (item de composição)"},
    {"b_considera_rendimento_entrada_composicao", pgGeral, 'B',
     "Considerar rendimento para corrigir valor de custo do ingrediente (item de composição) na entrada de "
     "estoque"},
    {"emp_001", pgEmpresa, 'I', "Código"},
    {"emp_002", pgEmpresa, 'T', "Razão Social"},
    {"emp_003", pgEmpresa, 'T', "Nome Fantasia"},
    {"emp_012", pgEmpresa, 'L', "Tipo", "1=CNPJ|2=CPF|3=Outros"},
    {"emp_004", pgEmpresa, 'T', "CNPJ / CPF / Outros"},
    {"emp_005", pgEmpresa, 'T', "Insc. Est. / RG"},
    {"emp_006", pgEmpresa, 'T', "Inscrição Munícipal"},
    {"cep_002", pgEmpresa, 'T', "CEP"},
    {"cep_004", pgEmpresa, 'T', "Endereço"},
    {"emp_007", pgEmpresa, 'T', "Número"},
    {"emp_008", pgEmpresa, 'T', "Complemento"},
    {"cep_003", pgEmpresa, 'T', "Bairro"},
    {"cid_001", pgEmpresa, 'I', "Cidade"},
    {"cid_002", pgEmpresa, 'R', "Nome da cidade"},
    {"est_003", pgEmpresa, 'R', "Estado"},
    {"pai_002", pgEmpresa, 'R', "País"},
    {"cod_ibge", pgEmpresa, 'R', "Código IBGE"},
    {"emp_013", pgEmpresa, 'T', "Telefone"},
    {"celular", pgEmpresa, 'T', "Celular"},
    {"emp_014", pgEmpresa, 'T', "E-mail"},
    {"crt_codigo", pgEmpresa, 'L', "Regime tributário",
     "sql:select distinct crt_codigo, crt_descricao from regime_tributario"},
    {"id_conta_padrao_cpagar_nfe", pgEmpresa, 'L', "Contas Pagar Padrão",
     "sql:select distinct id_conta, descricao from conta where b_pagar"},
    {"numero_nfce", pgNFCe, 'I', "Última nota"},
    {"serie_nfce", pgNFCe, 'I', "Série"},
    {"numero_nfe", pgNFCe, 'I', "Última Nota"},
    {"serie_nfe", pgNFCe, 'I', "Série"},
    {"inserir_custos_impostos_importacao_nfe", pgNFCe, 'B',
     "Inserir custo de IPI e Substituição tributária no custo do produto"},
    {"ultimonsu", pgNFCe, 'T', "Ult.NSU"},
    {"taxadeliverypadrao", pgDelivery, 'F', "Taxa de delivery"},
    {"tempo_espera_delivery", pgDelivery, 'I', "Informe o tempo de espera para entrega"},
    {"utiliza_ifood", pgDelivery, 'B', "Utiliza controle IFood"},
    {"cliente_id_ifood", pgDelivery, 'T', "Cliente id:"},
    {"cliente_secret_ifood", pgDelivery, 'S', "Cliente Secret"},
    {"username_ifood", pgDelivery, 'T', "Usuario:"},
    {"password_ifood", pgDelivery, 'S', "Senha"},
    {"taxa_juros", pgFinanceiro, 'F', "Taxa de juros (%)"},
    {"tipo_calculo_juros", pgFinanceiro, 'L', "Tipo de cálculo de juros", "1=Juros simples|2=Juros composto"},
    {"juros_mora_valor", pgFinanceiro, 'F', "Mora diária (R$)"},
    {"juros_mora_percent", pgFinanceiro, 'F', "Mora diária (%)"},
    {"usuario_dropbox", tsBackup, 'T', "Usúario DropBox"},
    {"senha_dropbox", tsBackup, 'S', "Senha"},
};

// Keys written by name and their controls: E edit, S secret edit, N number text,
// Y the "Sim"/"Não" list, P positional list, W printer list.
struct TControleExplicito {
  const char* Nome;
  // The value is stored and looked up under this key; Nome becomes only the control's object name.
  const char* Chave;
  TPaginaConfiguracao Pagina;
  char Tipo;
  const char* Caption;
  const char* Itens = nullptr;
};

// A 'P' entry without items gets its list in CriaControlesExplicitos: the scale models for
// cbBalancaModelo, the receipt printer models for any other name. The position in a 'P' list is
// what gets stored, so inserting an item in the middle changes the meaning of saved settings.
const TControleExplicito kControlesExplicitos[] = {
    {"edSmtp", "CAMSMTP", pgEmpresa, 'E', "SMTP"},
    {"EdPorta", "CAMPORTA", pgEmpresa, 'E', "Porta"},
    {"EdUser", "CAMUSER", pgEmpresa, 'E', "Usuário"},
    {"EdSenha", "CAMPASS", pgEmpresa, 'S', "Senha"},
    {"edTaxaAdicional", "TAXAADICIONAL", pgMesa, 'Y', "Taxa de serviço"},
    {"Edit1", "EDTXMESA", pgMesa, 'N', "Taxa de serviço (%)"},
    {"edTaxaAdicionalComanda", "TAXAADICIONALCOMANDA", pgComanda, 'Y', "Taxa de serviço"},
    {"Edtxcomanda", "EDTXCOMANDA", pgComanda, 'N', "Taxa de serviço (%)"},
    {"edImpBalcao", "CAMIMPBALCAO", pgImpressao, 'W', "Balcão "},
    {"edImpCozinha", "CAMIMPCOZINHA", pgImpressao, 'W', "Cozinha"},
    {"edImpBar", "CAMIMPBAR", pgImpressao, 'W', "Bar"},
    {"edImpCaixa", "CAMIMPCAIXA", pgImpressao, 'W', "Caixa"},
    {"edImpDelivery", "CAMIMPDELIVERY", pgImpressao, 'W', "Delivery"},
    {"edImpSalao", "CAMIMPSALAO", pgImpressao, 'W', "Salão"},
    {"edImpAmbiente", "CAMIMPAMBIENTE", pgImpressao, 'W', "Ambiente"},
    {"edCaminhoImp", "CAMIMPARGOX", pgImpressao, 'W', "Etiqueta térmica"},
    {"cbModeloImpGaveta", "CBMODELOIMPGAVETA", pgGaveta, 'P', "Modelo"},
    {"cbBalancaModelo", "CBBALANCAMODELO", pgBalanca, 'P', "Modelo"},
    {"cbBalancaParity", "CBBALANCAPARITY", pgBalanca, 'P', "Parity", "None|Odd|Even|Mark|Space"},
    {"cbBalancaStopBits", "CBBALANCASTOPBITS", pgBalanca, 'P', "Stop Bits", "1|1,5|2"},
    {"cbBalancaHandShaking", "CBBALANCAHANDSHAKING", pgBalanca, 'P', "Handshaking",
     "Nenhum|XON/XOFF|RTS/CTS|DTR/DSR"},
    {"TEFTransmissao", "TEF_REQ", pgTEF, 'E', "Transmissão"},
    {"TEFRecepcao", "TEF_REP", pgTEF, 'E', "Recepção"},
    {"TEfVias", "TEF_VIAS", pgTEF, 'E', "Vias"},
};

// The production places of the page "Impressão": place key, caption, the keys of
// its printer list and printing mode, its test and profile buttons.
struct TLocalTesteImpressao {
  const char* Local;
  const char* Caption;
  const char* ChaveImpressora;
  const char* ChaveModo;
  // Pointers to members let one loop create the buttons and still store each in its own field of
  // the form.
  QPushButton* TfrmConfiguracao::*Testar;
  const char* NomeTestar;
  QPushButton* TfrmConfiguracao::*Config;
  const char* NomeConfig;
};

// The places SALAO and AMBIENTE use the buttons named Cozinha2 and Bar2, so go by the place key
// and not by the button's name.
const TLocalTesteImpressao kLocaisTesteImpressao[] = {
    {"BALCAO", "Balcão ", "CAMIMPBALCAO", "CXMODOIMPBALCAO", &TfrmConfiguracao::btTestarImpressoraBalcao,
     "btTestarImpressoraBalcao", &TfrmConfiguracao::btConfigBalcao, "btConfigBalcao"},
    {"COZINHA", "Cozinha", "CAMIMPCOZINHA", "CXMODOIMPCOZINHA", &TfrmConfiguracao::btTestarImpressoraCozinha,
     "btTestarImpressoraCozinha", &TfrmConfiguracao::btConfigCozinha, "btConfigCozinha"},
    {"BAR", "Bar", "CAMIMPBAR", "CXMODOIMPBAR", &TfrmConfiguracao::btTestarImpressoraBar, "btTestarImpressoraBar",
     &TfrmConfiguracao::btConfigBAR, "btConfigBAR"},
    {"CAIXA", "Caixa", "CAMIMPCAIXA", "CXMODOIMPCAIXA", &TfrmConfiguracao::btTestarImpressoraCaixa,
     "btTestarImpressoraCaixa", &TfrmConfiguracao::btConfigCaixa, "btConfigCaixa"},
    {"DELIVERY", "Delivery", "CAMIMPDELIVERY", "CXMODOIMPDELIVERY", &TfrmConfiguracao::btTestarImpressoraDelivery,
     "btTestarImpressoraDelivery", &TfrmConfiguracao::btConfigDelivery, "btConfigDelivery"},
    {"SALAO", "Salão", "CAMIMPSALAO", "CXMODOIMPSALAO", &TfrmConfiguracao::btTestarImpressoraCozinha2,
     "btTestarImpressoraCozinha2", &TfrmConfiguracao::btConfigCozinha2, "btConfigCozinha2"},
    {"AMBIENTE", "Ambiente", "CAMIMPAMBIENTE", "CXMODOIMPAMBIENTE", &TfrmConfiguracao::btTestarImpressoraBar2,
     "btTestarImpressoraBar2", &TfrmConfiguracao::btConfigBar2, "btConfigBar2"},
    {"TERMICA", "Etiqueta térmica", "CAMIMPARGOX", "CXMODOIMPTERMICA", &TfrmConfiguracao::btTestarImpressoraTermica,
     "btTestarImpressoraTermica", &TfrmConfiguracao::btConfigTermica, "btConfigTermica"},
};

QStringList ImpressorasInstaladas() {
  QStringList r;
  try {
    for (const auto& i : SpoolerAtual().Impressoras()) r << QString::fromStdString(i);
  } catch (const std::exception&) {
    // No spooler on the station: the lists stay empty and take typed names.
  }
  return r;
}

// Copies the port names into a Qt list, so the device object can end with the function.
QStringList PortasSeriais() {
  TVURuDevice d;
  TStringList portas;
  d.AcharPortasSeriais(portas);
  QStringList r;
  for (int i = 0; i < portas.Count(); ++i) r << QString::fromStdString(portas[i]);
  return r;
}

// Labels of the setting controls that have no caption of their own.
const std::pair<const char*, const char*> kRotulosSemCaption[] = {
    {"EDEMAILFECHAMENTOCAIXA", "E-mail do fechamento"}, {"CBSATREDEPROXY", "Proxy"},
    {"EDNFCESHA256", "Texto a assinar"},                {"EDNFCEPATHLOGS", "Pasta de logs"},
    {"EDMENSAGEMCOUVERTMESA", "Mensagem do couvert"},   {"EDVALORCONSUMACAO", "Valor da consumação"},
    {"EDMENSAGEMCOUVERTCOMANDA", "Mensagem do couvert"}, {"EDVALORCONSUMACAOCOMANDA", "Valor da consumação"},
};

// A key's own caption wins; the table above serves only keys without one, and a key found in
// neither gets an empty label.
QString RotuloChave(const TChaveConfiguracao& c) {
  if (*c.Caption) return QString::fromUtf8(c.Caption);
  for (auto [chave, rotulo] : kRotulosSemCaption)
    if (QByteArray(chave) == c.Chave) return QString::fromUtf8(rotulo);
  return {};
}

// Puts a label and its control into one cell. The buddy link is more than a keyboard aid: FormShow
// uses it to find the labels of the required fields. The cell has no parent until the caller adds
// it to a layout.
QWidget* Rotulado(const QString& caption, QWidget* controle) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  auto* rotulo = new QLabel(caption);
  rotulo->setBuddy(controle);
  l->addWidget(rotulo);
  l->addWidget(controle, 1);
  return w;
}

}  // namespace

// The build order matters. Company and explicit controls and the test buttons go into each page's
// extras box first; CriaPaginaChaves then places that box and adds the remaining keys, and only
// after that can handlers be connected to controls found by key. A valid `tab_visivel` shows that
// single page and hides the other tabs.
TfrmConfiguracao::TfrmConfiguracao(QWidget* owner, int tab_visivel)
    : TfrmPadrao(owner), idChamada_(std::make_unique<TIdentificadorChamada>()) {
  setObjectName("frmConfiguracao");
  setWindowTitle(QStringLiteral("Configurações "));
  SetSufix(QStringLiteral("CONFIGURACAO"));
  resize(1366, 768);

  pgConfiguracao = new QTabWidget(this);
  pgConfiguracao->setObjectName("pgConfiguracao");
  for (int i = 0; i < kPaginasConfiguracao; ++i) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    Paginas[i] = new QWidget;
    Paginas[i]->setObjectName(kNomesPaginas[i]);
    area->setWidget(Paginas[i]);
    pgConfiguracao->addTab(area, QString::fromUtf8(kCaptionsPaginas[i]));
    auto* caixa = new QGroupBox;
    caixa->setObjectName(QString(kNomesPaginas[i]) + "Extras");
    // The layout installs itself in the box, which owns it. The later code fetches it again
    // through layout() and casts it back to a grid.
    new QGridLayout(caixa);
    extras_.insert(i, caixa);
  }
  corpo->addWidget(pgConfiguracao, 1);

  CriaControlesEmpresa();
  CriaControlesExplicitos();
  CriaBotoesImpressao();
  // Borrowed from the main menu, which keeps ownership. testaImpressora checks the pointer, since
  // there may be no main menu.
  if (frmMenu) Servicos = frmMenu->Servicos.get();

  auto* geral = static_cast<QGridLayout*>(extras_[pgGeral]->layout());
  btImportarIBPT = new QPushButton(QStringLiteral("Importar tabela IBPT"));
  btImportarIBPT->setObjectName("btImportarIBPT");
  pbIBPT = new QProgressBar;
  pbIBPT->setObjectName("pbIBPT");
  pbIBPT->setVisible(false);
  lbIBPT = new QLabel(QStringLiteral("Importando tabela IBPT, aguarde..."));
  lbIBPT->setObjectName("lbIBPT");
  lbIBPT->setVisible(false);
  // rowCount() is read again for each widget. With 8 rows the button opens row 8 and the count
  // becomes 9, so "rowCount() - 1" puts the progress bar beside the button, and the text goes to
  // row 9.
  geral->addWidget(btImportarIBPT, geral->rowCount(), 0);
  geral->addWidget(pbIBPT, geral->rowCount() - 1, 1);
  geral->addWidget(lbIBPT, geral->rowCount(), 1);

  auto* mesa = static_cast<QGridLayout*>(extras_[pgMesa]->layout());
  btVinculacaoMesaAmbiente = new QPushButton(QStringLiteral("Vincular mesas aos ambientes"));
  btVinculacaoMesaAmbiente->setObjectName("btVinculacaoMesaAmbiente");
  mesa->addWidget(btVinculacaoMesaAmbiente, mesa->rowCount(), 0);

  auto* gaveta = static_cast<QGridLayout*>(extras_[pgGaveta]->layout());
  btTestarGaveta = new QPushButton(QStringLiteral("Testar Abertura"));
  btTestarGaveta->setObjectName("btTestarGaveta");
  gaveta->addWidget(btTestarGaveta, gaveta->rowCount(), 0);

  auto* balanca = static_cast<QGridLayout*>(extras_[pgBalanca]->layout());
  btBalancaLerPeso = new QPushButton(QStringLiteral("Testar Leitura de Peso"));
  btBalancaLerPeso->setObjectName("btBalancaLerPeso");
  mmBalanca = new QPlainTextEdit;
  mmBalanca->setObjectName("mmBalanca");
  mmBalanca->setReadOnly(true);
  balanca->addWidget(btBalancaLerPeso, balanca->rowCount(), 0);
  balanca->addWidget(mmBalanca, balanca->rowCount() - 1, 1);

  auto* delivery = static_cast<QGridLayout*>(extras_[pgDelivery]->layout());
  btTesteIdChamada = new QPushButton(QStringLiteral("Testar identificador"));
  btTesteIdChamada->setObjectName("btTesteIdChamada");
  mmIdChamada = new QPlainTextEdit;
  mmIdChamada->setObjectName("mmIdChamada");
  mmIdChamada->setReadOnly(true);
  mmIdChamada->setMaximumHeight(80);
  delivery->addWidget(btTesteIdChamada, delivery->rowCount(), 0);
  delivery->addWidget(mmIdChamada, delivery->rowCount() - 1, 1);
  tmIdChamada_ = new QTimer(this);
  // The port is polled ten times a second, but only after btTesteIdChamadaClick has opened it and
  // started the timer.
  tmIdChamada_->setInterval(100);

  // Runs after all extras boxes are filled, because an empty box is hidden instead of placed. The
  // lookups by key further down also depend on the controls created here.
  for (int i = 0; i < kPaginasConfiguracao; ++i) CriaPaginaChaves(i, extras_[i]);
  // The drawer's port: a serial port of the station or a printer of the spooler.
  qobject_cast<QComboBox*>(Controle("CBPORTAIMPGAVETA"))->addItems(PortasSeriais() + ImpressorasInstaladas());

  auto* botoes = new QHBoxLayout;
  btConfirmar = new QPushButton(QStringLiteral("Confirmar"));
  btConfirmar->setObjectName("btConfirmar");
  btCancelar = new QPushButton(QStringLiteral("Cancelar"));
  btCancelar->setObjectName("btCancelar");
  botoes->addStretch();
  botoes->addWidget(btConfirmar);
  botoes->addWidget(btCancelar);
  corpo->addLayout(botoes);

  connect(btConfirmar, &QPushButton::clicked, this, Evento([this] { btConfirmarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  connect(btImportarIBPT, &QPushButton::clicked, this, Evento([this] { btImportarIBPTClick(); }));
  connect(btTesteIdChamada, &QPushButton::clicked, this, Evento([this] { btTesteIdChamadaClick(); }));
  connect(tmIdChamada_, &QTimer::timeout, this, Evento([this] { ComPort1RxChar(); }));
  connect(btBalancaLerPeso, &QPushButton::clicked, this, Evento([this] { btBalancaLerPesoClick(); }));
  connect(btTestarGaveta, &QPushButton::clicked, this, Evento([this] { btTestarGavetaClick(); }));
  connect(btVinculacaoMesaAmbiente, &QPushButton::clicked, this, Evento([this] {
            TfrmVinculacaomesaeambiente dlg(this);
            ExecutaModal(dlg);
          }));

  // Control rules.
  auto caixa = [this](const char* chave) { return qobject_cast<QCheckBox*>(Controle(chave)); };
  // Any of these switches reapplies the whole set of rules, so a new dependency needs a line in
  // AplicaRegrasHabilitacao and its switch in this list.
  for (const char* chave : {"CKUTILIZAGAVETA", "CKUTILIZABALANCA", "CKATIVARNFCE", "CKTAXADELIVERYPADRAO",
                            "utiliza_ifood", "CKUTILIZASAT", "CKUTILIZANFE", "CKUTILIZAECF"})
    connect(caixa(chave), &QCheckBox::toggled, this, Evento([this] { AplicaRegrasHabilitacao(); }));
  // The two copy options exclude each other. Clearing the other box fires its own handler with
  // false, which does nothing, so the pair cannot loop. Both may be off together.
  connect(caixa("CKIMPRIMIRDUASVIASCUPOMBALCAO"), &QCheckBox::toggled, this, [caixa](bool marcado) {
    if (marcado) caixa("CKIMPRIMIRVARIASVIASCUPOMBALCAO")->setChecked(false);
  });
  connect(caixa("CKIMPRIMIRVARIASVIASCUPOMBALCAO"), &QCheckBox::toggled, this, [caixa](bool marcado) {
    if (marcado) caixa("CKIMPRIMIRDUASVIASCUPOMBALCAO")->setChecked(false);
  });
  connect(caixa("CKBACKUPAUTOMATICO"), &QCheckBox::toggled, this, Evento([this, caixa](bool marcado) {
            const QString pgdump = qobject_cast<QLineEdit*>(Controle("EDCAMINHOPGDUMP"))->text();
            // Automatic backup can be ticked only while the pg_dump file exists at the path on
            // screen. Clearing the box calls this handler again with false, which ends at this
            // test.
            if (marcado && !QFile::exists(pgdump)) {
              MostraAviso(QStringLiteral("Não foi possível acessar o aplicativo pg_dump no caminho:\r\n%1!").arg(pgdump));
              caixa("CKBACKUPAUTOMATICO")->setChecked(false);
            }
          }));
  // `activated` fires on a choice by the user and not when code sets the index, so loading a
  // company does not reformat its document. The text on screen is handed to Regras first, so a
  // number typed but not yet saved is the one converted.
  connect(qobject_cast<QComboBox*>(Controle("emp_012")), &QComboBox::activated, this, Evento([this] {
            auto* tipo = qobject_cast<QComboBox*>(Controle("emp_012"));
            auto* doc = qobject_cast<QLineEdit*>(Controle("emp_004"));
            Regras.Empresa["emp_004"] = doc->text();
            Regras.AlteraTipoDocumento(tipo->currentData().toInt());
            doc->setText(Regras.Empresa["emp_004"].toString());
          }));
  connect(qobject_cast<QLineEdit*>(Controle("cep_002")), &QLineEdit::editingFinished, this, Evento([this] {
            const QString cep = qobject_cast<QLineEdit*>(Controle("cep_002"))->text();
            // editingFinished also fires when the focus merely leaves the edit, so an unchanged
            // code stops here without a new lookup.
            if (cep == Regras.Empresa.value("cep_002").toString()) return;
            // RecuperaValoresXML rewrites all controls from Regras. Without this copy first, other
            // edits made in the dialog would be lost when the address is filled in.
            SalvaValoresXML();
            if (Regras.AlteraCep(cep)) RecuperaValoresXML();
          }));
  connect(qobject_cast<QLineEdit*>(Controle("cid_001")), &QLineEdit::editingFinished, this, Evento([this] {
            const QString cidade = qobject_cast<QLineEdit*>(Controle("cid_001"))->text();
            if (cidade == Regras.Empresa.value("cid_001").toString()) return;
            SalvaValoresXML();
            try {
              // An empty code is passed as null, not as city 0.
              Regras.AlteraCidade(cidade.isEmpty() ? QVariant() : QVariant(cidade.toInt()));
            } catch (const EAbort&) {
              // Even when the change is aborted the controls are rewritten, so the screen shows
              // what Regras holds before the abort goes on.
              RecuperaValoresXML();
              throw;
            }
            RecuperaValoresXML();
          }));

  // For example, the balance page's index opens the dialog with that tab alone. Without a valid
  // index the tabs stay, except for "Casa Noturna".
  if (tab_visivel >= 0 && tab_visivel < kPaginasConfiguracao) {
    pgConfiguracao->setCurrentIndex(tab_visivel);
    for (int i = 0; i < kPaginasConfiguracao; ++i) pgConfiguracao->setTabVisible(i, i == tab_visivel);
  } else {
    pgConfiguracao->setTabVisible(pgCasaNoturna, false);
  }
  pgConfiguracao->setCurrentIndex(tab_visivel >= 0 ? tab_visivel : pgGeral);
}

// Defined here, where TIdentificadorChamada is a complete type, as the unique_ptr that owns it
// requires for deletion.
TfrmConfiguracao::~TfrmConfiguracao() = default;

// Returns null when the access right is not confirmed, so callers must test the result before
// showing the dialog.
std::unique_ptr<TfrmConfiguracao> TfrmConfiguracao::Cria(TfrmMenu& menu, QWidget* owner, int tab_visivel) {
  int usuario = 0;
  if (!menu.ConfirmacaoSenha(QStringLiteral("b_acesso_configuracao"), usuario)) return nullptr;
  return std::make_unique<TfrmConfiguracao>(owner, tab_visivel);
}

// Builds the control for one settings key and registers it. Dynamic properties set here, "real"
// and "posicional", later tell EscreveControle and LeControle how to convert the value, so a new
// kind of control must be handled in all three methods.
QWidget* TfrmConfiguracao::CriaControle(const TChaveConfiguracao& c) {
  const QString caption = QString::fromUtf8(c.Caption);
  QWidget* w = nullptr;
  switch (ControleChave(c)) {
    case TControleChave::Check:
      w = new QCheckBox(caption);
      break;
    case TControleChave::Edit: {
      auto* e = new QLineEdit;
      // Secret keys are masked on screen; the text in the control is still the real value.
      if (SegredoConfiguracao(c.Chave)) e->setEchoMode(QLineEdit::Password);
      // The receipt texts take 40 characters.
      if (QByteArray(c.Chave).startsWith("EDMENSAGEM")) e->setMaxLength(40);
      w = e;
      break;
    }
    case TControleChave::Numero: {
      auto* e = new QLineEdit;
      e->setProperty("real", true);
      w = e;
      break;
    }
    case TControleChave::Lista:
    case TControleChave::ListaPosicional: {
      auto* l = new QComboBox;
      l->addItems(ItensChave(c));
      // An editable list stores its text and accepts values outside the list, while a positional
      // one stores the index and is limited to its items.
      if (ControleChave(c) == TControleChave::Lista)
        l->setEditable(true);
      else
        l->setProperty("posicional", true);
      w = l;
      break;
    }
    case TControleChave::Spin: {
      auto* s = new QSpinBox;
      s->setRange(MinimoChave(c), MaximoChave(c));
      w = s;
      break;
    }
    case TControleChave::Radio: {
      auto* g = new QGroupBox(caption);
      auto* l = new QHBoxLayout(g);
      auto* grupo = new QButtonGroup(g);
      grupo->setObjectName("grupo");
      int i = 0;
      for (const QString& item : ItensChave(c)) {
        auto* b = new QRadioButton(item);
        l->addWidget(b);
        // The button's id is its position, counted from 0, and that id is the stored value:
        // choosing the second option stores 1.
        grupo->addButton(b, i++);
      }
      w = g;
      break;
    }
  }
  w->setObjectName(NomeControleChave(c));
  controles_.insert(QString::fromLatin1(c.Chave), w);
  // A hidden control remains registered, so its value is still loaded and saved with the others.
  if (c.Oculto) w->setVisible(false);
  return w;
}

// Places the extras box and then the page's keys in two columns. On the three fiscal pages
// everything except the main switch goes into a group that AplicaRegrasHabilitacao shows or hides.
void TfrmConfiguracao::CriaPaginaChaves(int pagina, QWidget* extras) {
  auto* pagina_layout = new QVBoxLayout(Paginas[pagina]);
  // The fiscal pages: their switch on top, everything else in a group the switch
  // shows.
  const char* chave_grupo = pagina == pgSATNFC ? "CKUTILIZASAT"
                            : pagina == pgNFCe ? "CKUTILIZANFE"
                            : pagina == pgEcf  ? "CKUTILIZAECF"
                                               : nullptr;
  QVBoxLayout* layout = pagina_layout;
  if (chave_grupo) {
    auto* grupo = new QGroupBox;
    grupo->setObjectName(pagina == pgSATNFC ? "gbSAT" : pagina == pgNFCe ? "gbNFe" : "gbECF");
    (pagina == pgSATNFC ? gbSAT : pagina == pgNFCe ? gbNFe : gbECF) = grupo;
    pagina_layout->addWidget(grupo);
    layout = new QVBoxLayout(grupo);
  }
  // An empty box gets the page as its parent and is hidden: the page then owns it, and no blank
  // frame appears.
  if (extras && extras->layout()->count() > 0)
    layout->addWidget(extras);
  else if (extras)
    extras->setParent(Paginas[pagina]), extras->setVisible(false);
  auto* grade = new QGridLayout;
  int n = 0;
  for (const auto& c : ChavesConfiguracao()) {
    if (c.Pagina != pagina) continue;
    QWidget* w = CriaControle(c);
    // The switch goes above the group, in the page's own layout. Inside the group it would
    // disappear when unticked, and nobody could turn it on again.
    if (chave_grupo && QByteArray(c.Chave) == chave_grupo) {
      pagina_layout->insertWidget(0, w);
      continue;
    }
    // CKATIVARNFCE stands beside the NFC-e group it enables.
    if (QByteArray(c.Chave) == "CKATIVARNFCE") qobject_cast<QCheckBox*>(w)->setText(QStringLiteral("Ativar NFC-e"));
    const auto tipo = ControleChave(c);
    QWidget* celula = (tipo == TControleChave::Check || tipo == TControleChave::Radio)
                          ? w
                          : Rotulado(RotuloChave(c), w);
    // The whole cell is hidden, or the label would remain without its control.
    if (c.Oculto) celula->setVisible(false);
    // Cells fill from left to right: n = 2, the third one, lands in row 1, column 0. The fiscal
    // switch skips the increment, so it leaves no gap.
    grade->addWidget(celula, n / 2, n % 2);
    ++n;
  }
  layout->addLayout(grade);
  if (chave_grupo) layout->addStretch();
  pagina_layout->addStretch();
}

// Creates one control for each company column and marks it in empresa_, which sends its value to
// Regras.Empresa instead of Regras.Valores.
void TfrmConfiguracao::CriaControlesEmpresa() {
  for (const auto& c : kCamposEmpresa) {
    auto* grade = static_cast<QGridLayout*>(extras_[c.Pagina]->layout());
    const QString caption = QString::fromUtf8(c.Caption);
    QWidget* w = nullptr;
    switch (c.Tipo) {
      case 'B':
        w = new QCheckBox(caption);
        break;
      case 'L': {
        auto* l = new QComboBox;
        const QString itens = QString::fromUtf8(c.Itens);
        if (itens.startsWith("sql:")) {
          TQuery q;
          // The first column of the query is the stored code and the second is the caption. With
          // the connection closed the list stays empty, and the dialog can still open.
          if (ConexaoPrincipal().isOpen() && AbreSQL(q, itens.mid(4)))
            for (; !q.Eof(); q.Next()) l->addItem(q.Fields(1).AsString(), q.Fields(0).AsInteger());
        } else {
          // "1=CNPJ" becomes an item that shows "CNPJ" and carries the code 1 as its data.
          for (const QString& par : itens.split('|')) l->addItem(par.section('=', 1), par.section('=', 0, 0).toInt());
        }
        w = l;
        break;
      }
      default: {
        auto* e = new QLineEdit;
        if (c.Tipo == 'S') e->setEchoMode(QLineEdit::Password);
        // Being read-only also keeps the value out of LeControle, so the company's code and the
        // city's descriptive fields are displayed but not taken from the screen.
        if (c.Tipo == 'R' || QByteArray(c.Coluna) == "emp_001") e->setReadOnly(true);
        // Tells the load and save methods whether an edit holds text, an integer or a decimal
        // number.
        e->setProperty("tipoEmpresa", QChar(c.Tipo));
        w = e;
      }
    }
    w->setObjectName(c.Coluna);
    controles_.insert(c.Coluna, w);
    empresa_.insert(c.Coluna, true);
    // The cell's place comes from the number of cells already in the grid: with 5 present the next
    // goes to row 2, column 1. CriaControlesExplicitos continues the same count on the pages they
    // share.
    const int linha = grade->count() / 2;
    const int coluna = grade->count() % 2;
    grade->addWidget(c.Tipo == 'B' || !*c.Caption ? w : Rotulado(caption, w), linha, coluna);
  }
}

void TfrmConfiguracao::CriaControlesExplicitos() {
  // Asked for once, and shared by all the printer lists created below.
  const QStringList impressoras = ImpressorasInstaladas();
  for (const auto& c : kControlesExplicitos) {
    auto* grade = static_cast<QGridLayout*>(extras_[c.Pagina]->layout());
    QWidget* w = nullptr;
    if (c.Tipo == 'E' || c.Tipo == 'S' || c.Tipo == 'N') {
      auto* e = new QLineEdit;
      if (c.Tipo == 'S') e->setEchoMode(QLineEdit::Password);
      w = e;
    } else {
      auto* l = new QComboBox;
      if (c.Tipo == 'Y') {
        // "Sim" must stay first: index 0 is read as true and written for true.
        l->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
        l->setProperty("simNao", true);
      } else if (c.Tipo == 'W') {
        // Typed names are accepted, so a queue that the spooler does not list can still be set.
        l->setEditable(true);
        l->addItems(impressoras);
      } else {
        const QByteArray nome(c.Nome);
        l->addItems(c.Itens                          ? QString::fromUtf8(c.Itens).split('|')
                    : nome == "cbBalancaModelo" ? ModelosBalanca()
                                                     : ModelosImpressoraPOS());
        l->setProperty("posicional", true);
      }
      w = l;
    }
    w->setObjectName(c.Nome);
    controles_.insert(c.Chave, w);
    QWidget* celula = Rotulado(QString::fromUtf8(c.Caption), w);
    // The label is hidden with its list, while the list stays registered and keeps its saved
    // value.
    if (QByteArray(c.Nome) == "edCaminhoImp") celula->setVisible(false);
    grade->addWidget(celula, grade->count() / 2, grade->count() % 2);
  }
}

// Builds one row of label, test button and profile button for each production place, below the
// printer lists already on the page.
void TfrmConfiguracao::CriaBotoesImpressao() {
  auto* grade = static_cast<QGridLayout*>(extras_[pgImpressao]->layout());
  auto* caixa = new QGroupBox(QStringLiteral("Testes e configuração ESC/POS"));
  caixa->setObjectName("gbTestesImpressao");
  auto* botoes = new QGridLayout(caixa);
  int linha = 0;
  for (const auto& l : kLocaisTesteImpressao) {
    auto* rotulo = new QLabel(QString::fromUtf8(l.Caption));
    auto* testar = new QPushButton(QStringLiteral("Testar Impressão"));
    testar->setObjectName(l.NomeTestar);
    auto* config = new QPushButton(QStringLiteral("Configurar"));
    config->setObjectName(l.NomeConfig);
    this->*l.Testar = testar;
    this->*l.Config = config;
    botoes->addWidget(rotulo, linha, 0);
    botoes->addWidget(testar, linha, 1);
    botoes->addWidget(config, linha, 2);
    // Copies for the handlers, which capture them by value because they run long after this loop.
    const QString local = QString::fromLatin1(l.Local);
    const QString chave = QString::fromLatin1(l.ChaveImpressora);
    connect(testar, &QPushButton::clicked, this, Evento([this, local, chave] {
              // The list is read at the moment of the click, so the test uses the printer shown on
              // screen even if it is not saved yet.
              testaImpressora(qobject_cast<QComboBox*>(Controle(chave))->currentText(), local);
            }));
    connect(config, &QPushButton::clicked, this, Evento([this, local] { AbreConfigImpressora(local); }));
    // The label place is laid out hidden, like its printer list.
    if (QByteArray(l.Local) == "TERMICA")
      for (QWidget* w : {static_cast<QWidget*>(rotulo), static_cast<QWidget*>(testar), static_cast<QWidget*>(config)})
        w->setVisible(false);
    ++linha;
  }
  botoes->setColumnStretch(3, 1);
  grade->addWidget(caixa, grade->rowCount(), 0, 1, 2);
}

// Reads the mode from the radio buttons on screen, not from the saved settings. No checked button
// gives -1, which is raised to 0, and an unknown place or a missing group gives 0 as well, so only
// an explicit choice leads to ESC/POS.
int TfrmConfiguracao::ModoImpressao(const QString& local) const {
  for (const auto& l : kLocaisTesteImpressao)
    if (local == QLatin1String(l.Local))
      if (auto* g = qobject_cast<QGroupBox*>(Controle(QString::fromLatin1(l.ChaveModo))))
        return std::max(0, g->findChild<QButtonGroup*>("grupo")->checkedId());
  return 0;
}

// In graphic mode `impressora` is the queue the page goes to. In ESC/POS mode the profile of the
// place configures the printer, and the name is passed on only for the test text.
void TfrmConfiguracao::testaImpressora(const QString& impressora, const QString& local) {
  const QString chave = local.toUpper();
  if (ModoImpressao(chave) != 1) {
    // Graphic mode and the production monitor print the graphic page on the queue.
    ::ImprimeRelatorio(RelatorioTesteImpressao(impressora, chave));
    return;
  }
  // ESC/POS uses the place's saved profile; a missing or failing one has been
  // explained by the services and nothing is printed.
  if (!Servicos || !Servicos->ConfiguraImpressoraPOS(chave)) return;
  // The component converts the program's UTF-8 text to the profile's code page.
  Servicos->VURuPosPrinter1->Imprimir(TextoTesteImpressaoPOS(impressora, chave).toStdString(), false, true, true, 1);
}

// Outside ESC/POS mode the user is told that the profile has no effect, but the dialog opens all
// the same. When Cria returns nothing, no dialog is shown.
void TfrmConfiguracao::AbreConfigImpressora(const QString& local) {
  const QString chave = local.toUpper();
  if (ModoImpressao(chave) != 1)
    MostraInformacao(QStringLiteral("As configurações a seguir somente tem efeito para a impressora no modo ESC/POS!"));
  if (auto dlg = TFrmPosPrinterConfig::Cria(this, chave)) ExecutaModal(*dlg);
}

// Shows one stored value according to the control's type. The order of the combo box tests
// matters: the "simNao" and "posicional" marks are checked before the company test, and a plain
// text list comes last.
void TfrmConfiguracao::EscreveControle(const QString& chave, QWidget* w, bool empresa) {
  const QVariant v = empresa ? Regras.Empresa.value(chave) : Regras.Valores.value(chave);
  // Keeps loading from firing the toggled handlers, such as the one that checks for pg_dump.
  // RecuperaValoresXML applies the enabling rules itself afterwards.
  QSignalBlocker bloqueio(w);
  if (auto* c = qobject_cast<QCheckBox*>(w)) {
    c->setChecked(v.toBool());
  } else if (auto* l = qobject_cast<QComboBox*>(w)) {
    // A stored position beyond the list selects nothing: 7 in a list of 5 items gives index -1. A
    // company list is matched by the code kept as item data, and an unknown code also leaves it
    // without a selection.
    if (l->property("simNao").toBool())
      l->setCurrentIndex(v.toBool() ? 0 : 1);
    else if (l->property("posicional").toBool())
      l->setCurrentIndex(v.toInt() < l->count() ? v.toInt() : -1);
    else if (empresa)
      l->setCurrentIndex(l->findData(v.toInt()));
    else
      l->setCurrentText(v.toString());
  } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
    s->setValue(v.toInt());
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    // A number without a button leaves the present choice as it is.
    if (auto* b = g->findChild<QButtonGroup*>("grupo")->button(v.toInt())) b->setChecked(true);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    const QChar tipo = e->property("tipoEmpresa").toChar();
    // Decimal settings and company numbers are shown with two places, so 1.5 appears with a
    // trailing zero; a null value gives an empty edit and not zero.
    if (e->property("real").toBool() || tipo == 'F')
      e->setText(v.isNull() ? QString() : FormatoBR().FormataNumero(v.toDouble(), 2, false));
    else
      e->setText(v.isNull() ? QString() : v.toString());
  }
}

// The reverse of EscreveControle: it reads one control and stores the value in the map of the
// company or of the settings. Disabled and hidden controls are read as well, so their values are
// not lost on saving.
void TfrmConfiguracao::LeControle(const QString& chave, QWidget* w, bool empresa) {
  QVariant v;
  if (auto* c = qobject_cast<QCheckBox*>(w)) {
    v = c->isChecked();
  } else if (auto* l = qobject_cast<QComboBox*>(w)) {
    if (l->property("simNao").toBool())
      v = l->currentIndex() == 0;
    else if (l->property("posicional").toBool())
      v = l->currentIndex();
    else if (empresa)
      v = l->currentData();
    else
      v = l->currentText();
  } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
    v = s->value();
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    // No checked button gives -1, which is stored as the first option.
    v = std::max(0, g->findChild<QButtonGroup*>("grupo")->checkedId());
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // Leaves the value in Regras untouched, so a read-only display cannot overwrite it or change
    // its type.
    if (e->isReadOnly()) return;
    const QChar tipo = e->property("tipoEmpresa").toChar();
    const QString t = e->text().trimmed();
    // A blank decimal setting becomes 0, while a blank company number becomes null. Text that is
    // not a number gives 0 in both. The trimmed copy serves only the conversions; ordinary texts
    // keep their outer spaces.
    if (e->property("real").toBool())
      v = FormatoBR().LeNumero(t).value_or(0);
    else if (tipo == 'F')
      v = t.isEmpty() ? QVariant() : QVariant(FormatoBR().LeNumero(t).value_or(0));
    else if (tipo == 'I')
      v = t.isEmpty() ? QVariant() : QVariant(t.toInt());
    else
      v = e->text();
  }
  if (empresa)
    Regras.Empresa[chave] = v;
  else
    Regras.Valores[chave] = v;
}

// Rewrites all controls from Regras, so edits on screen that have not gone through SalvaValoresXML
// are lost.
void TfrmConfiguracao::RecuperaValoresXML() {
  for (auto it = controles_.cbegin(); it != controles_.cend(); ++it)
    EscreveControle(it.key(), it.value(), empresa_.value(it.key()));
  if (auto* doc = qobject_cast<QLineEdit*>(Controle("emp_004")))
    doc->setInputMask(QString());  // the stored number is shown as stored
  // Needed because the signals were blocked while the values were written, so no switch has
  // applied its rules yet.
  AplicaRegrasHabilitacao();
}

// Copies the controls into Regras only; the file and the database are written later, by
// Regras.Grava.
void TfrmConfiguracao::SalvaValoresXML() {
  for (auto it = controles_.cbegin(); it != controles_.cend(); ++it)
    LeControle(it.key(), it.value(), empresa_.value(it.key()));
}

// Brings dependent controls into line with their switches. It can run at any time because it sets
// each state from the present ticks. The names passed to `marcado` must belong to registered check
// boxes, since the result of the lookup is used directly.
void TfrmConfiguracao::AplicaRegrasHabilitacao() {
  auto marcado = [this](const char* chave) { return qobject_cast<QCheckBox*>(Controle(chave))->isChecked(); };
  for (const char* chave : {"CBPORTAIMPGAVETA"}) Controle(chave)->setEnabled(marcado("CKUTILIZAGAVETA"));
  Controle("CBMODELOIMPGAVETA")->setEnabled(marcado("CKUTILIZAGAVETA"));
  btTestarGaveta->setEnabled(marcado("CKUTILIZAGAVETA"));
  // Covers the scale keys of the settings table except the switch itself, which must stay enabled
  // so that the scale can be turned on again. The explicit scale lists are not in that table and
  // follow below.
  for (const auto& c : ChavesConfiguracao())
    if (c.Pagina == pgBalanca && QByteArray(c.Chave) != "CKUTILIZABALANCA")
      Controle(c.Chave)->setEnabled(marcado("CKUTILIZABALANCA"));
  for (const char* chave : {"CBBALANCAMODELO", "CBBALANCAPARITY", "CBBALANCASTOPBITS", "CBBALANCAHANDSHAKING"})
    Controle(chave)->setEnabled(marcado("CKUTILIZABALANCA"));
  btBalancaLerPeso->setEnabled(marcado("CKUTILIZABALANCA"));
  for (const char* chave : {"numero_nfce", "serie_nfce", "CKNFCEEMITIREMCONTINGENCIA", "CKNFCESUGERIRCONTINGENCIA",
                            "EDNFCEJUSTIFICATIVACONTINGENCIA", "EDNFCENUMEROVIAS"})
    Controle(chave)->setEnabled(marcado("CKATIVARNFCE"));
  Controle("taxadeliverypadrao")->setEnabled(marcado("CKTAXADELIVERYPADRAO"));
  // Switching the standard fee off also clears it, on screen and in Regras. Ticking the switch
  // again therefore starts from zero, not from the former amount.
  if (!marcado("CKTAXADELIVERYPADRAO")) {
    qobject_cast<QLineEdit*>(Controle("taxadeliverypadrao"))->setText(FormatoBR().FormataNumero(0, 2, false));
    Regras.Empresa["taxadeliverypadrao"] = 0;
  }
  for (const char* chave : {"cliente_id_ifood", "cliente_secret_ifood", "username_ifood", "password_ifood"})
    Controle(chave)->setEnabled(marcado("utiliza_ifood"));
  // Hides the whole group below each switch. The controls inside keep their values and are still
  // saved.
  gbSAT->setVisible(marcado("CKUTILIZASAT"));
  gbNFe->setVisible(marcado("CKUTILIZANFE"));
  gbECF->setVisible(marcado("CKUTILIZAECF"));
  // The mora kinds are not offered, so their edits stay off.
  Controle("juros_mora_valor")->setEnabled(false);
  Controle("juros_mora_percent")->setEnabled(false);
}

// The base class runs first and adjusts the look of the controls; the values are then loaded on
// the first show only, so hiding and showing the dialog again keeps unsaved edits.
void TfrmConfiguracao::showEvent(QShowEvent* e) {
  TfrmPadrao::showEvent(e);
  if (!mostrada_) {
    mostrada_ = true;
    ExecutaEvento([this] { FormShow(); });
  }
}

void TfrmConfiguracao::FormShow() {
  // The settings and the company's row must both be in Regras before the controls are filled.
  // Without an open connection only the company's part is skipped.
  Regras.Carrega(ArquivoCFG());
  if (ConexaoPrincipal().isOpen()) Regras.AbreEmpresa(SessaoAtual.iEmp);
  RecuperaValoresXML();
  QList<QLabel*> obrigatorios;
  // The required fields are found through their columns and their labels through the buddy link
  // set in Rotulado, because the labels have no names of their own.
  for (const char* coluna : {"emp_002", "emp_004", "emp_012"})
    if (auto* w = Controle(coluna); w && w->parentWidget())
      for (auto* l : w->parentWidget()->findChildren<QLabel*>())
        if (l->buddy() == w) obrigatorios << l;
  Campo_Obrigatorio(obrigatorios);
}

void TfrmConfiguracao::btCancelarClick() { reject(); }

// Asks, copies the screen to Regras, validates, saves and closes, in that order. "Não" is the
// default answer, so an accidental Enter saves nothing.
void TfrmConfiguracao::btConfirmarClick() {
  if (!PerguntaSimNao(QStringLiteral("Confirma as alterações?"), QStringLiteral("ATENÇÃO"), IconeMensagem::Pergunta,
                      BotaoPadrao::Nao))
    return;
  SalvaValoresXML();
  // Validation looks at Regras and not at the controls, so the copy above has to come first. The
  // page is changed before the focus, since a control on a hidden tab is not visible and would be
  // passed over.
  if (const auto recusa = Regras.Valida()) {
    if (recusa->Pagina >= 0) pgConfiguracao->setCurrentIndex(recusa->Pagina);
    Mensagens().Mostra(recusa->Titulo, recusa->Texto, IconeMensagem::Aviso);
    if (QWidget* w = Controle(recusa->Foco); w && w->isEnabled() && w->isVisible()) w->setFocus();
    // Leaves the method before anything is saved, with the dialog still open for correction.
    Abort();
  }
  // Shows the switch as Regras holds it after validation.
  if (auto* b = qobject_cast<QCheckBox*>(Controle("b_pdv_coletivo")))
    b->setChecked(Regras.Empresa.value("b_pdv_coletivo").toBool());
  Regras.Grava(ArquivoCFG());
  // The session keeps its own copies of these settings and of the company's names. They are
  // refreshed after saving, so code that reads them from the session gets the new values.
  SessaoAtual.dTEF_REQ = Regras.Texto("TEF_REQ");
  SessaoAtual.dTEF_REP = Regras.Texto("TEF_REP");
  SessaoAtual.dTEF_VIAS = Regras.Texto("TEF_VIAS");
  SessaoAtual.dTEF_TIPO = qint16(Regras.Inteiro("CBXGP"));
  if (!Regras.Empresa.isEmpty()) {
    SessaoAtual.sEmp = Regras.Empresa.value("emp_002").toString();
    SessaoAtual.sEmpFantasia = Regras.Empresa.value("emp_003").toString();
  }
  accept();
}

void TfrmConfiguracao::btImportarIBPTClick() {
  // A cancelled choice returns an empty name, which ImportaIBPT ignores without a message.
  const QString arquivo = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("CSV (*.csv)"));
  ImportaIBPT(arquivo);
}

// Imports the tax table and reports how many items were inserted and updated. An empty name, a
// missing file or a table that cannot be opened ends it without a message.
void TfrmConfiguracao::ImportaIBPT(const QString& arquivo) {
  pbIBPT->setVisible(true);
  lbIBPT->setVisible(true);
  // The destructor hides the bar and the text on each way out, including the early returns and
  // exceptions.
  struct Esconde {
    TfrmConfiguracao* f;
    ~Esconde() {
      f->pbIBPT->setVisible(false);
      f->lbIBPT->setVisible(false);
    }
  } esconde{this};
  if (arquivo.isEmpty() || !QFile::exists(arquivo)) return;
  try {
    pbIBPT->setValue(0);
    TVURuIBPTax tabela;
    if (!tabela.AbrirTabela(QFile::encodeName(arquivo).toStdString())) return;
    // The bar counts items: with 500 in the table, a callback value of 250 shows it half full.
    pbIBPT->setMaximum(tabela.Itens().Count());
    const auto r = ImportaItensIBPT(tabela.Itens(), [this](int feitos) { pbIBPT->setValue(feitos); });
    MostraInformacao(QStringLiteral("Tabela IBPT atualizada!\r\nItens inseridos: %1\r\nItens atualizados: %2")
                         .arg(r.Inseridos)
                         .arg(r.Atualizados));
  } catch (const std::exception&) {
    MostraAviso(QStringLiteral("Erro ao importar a tabela!"));
  }
}

void TfrmConfiguracao::btTesteIdChamadaClick() {
  // Stopped before the port is opened again, so that no poll reads from it during the change. If
  // opening fails the timer stays off.
  tmIdChamada_->stop();
  // The parameters come from lists and plain edits alike, and are taken from the screen, so a port
  // can be tested before it is saved.
  auto texto = [this](const char* chave) {
    QWidget* w = Controle(chave);
    if (auto* l = qobject_cast<QComboBox*>(w)) return l->currentText();
    return qobject_cast<QLineEdit*>(w)->text();
  };
  TParametrosIdChamada p;
  p.Porta = texto("EDPORTAIDCHAMADA");
  p.Baud = texto("CBBAUDIDCHAMADA");
  p.DataBits = texto("CBDATABIDCHAMADA");
  p.StopBits = texto("CBSTOPIDCHAMADA");
  p.Paridade = texto("CBPARIDADEIDCHAMADA");
  p.Fluxo = texto("CBFLOWCONTROLIDCHAMADA");
  try {
    idChamada_->Abre(p);
    mmIdChamada->setPlainText(QStringLiteral("Configuração OK!\r\nAguardando chamada"));
    // Started only after Abre has succeeded; from here on ComPort1RxChar does the reading.
    tmIdChamada_->start();
  } catch (const std::exception& e) {
    MostraAviso(QStringLiteral("Erro ao iniciar o identificador de chamada! Detalhes:%1%2")
                    .arg(QStringLiteral("\r\n"), QString::fromUtf8(e.what())));
    mmIdChamada->setPlainText(QStringLiteral("Erro de configuração"));
  }
}

void TfrmConfiguracao::ComPort1RxChar() {
  const QString recebido = idChamada_->Le();
  // Most polls find nothing, and the text on display must then stay as it is.
  if (recebido.isEmpty()) return;
  const bool ignora = qobject_cast<QCheckBox*>(Controle("CKIGNORADDDIDCHAMADA"))->isChecked();
  mmIdChamada->setPlainText(QStringLiteral("Chamada identificada\r\n") + TIdentificadorChamada::Numero(recebido, ignora));
}

// Shows the result of one reading. A positive weight is a success; otherwise the last reading
// serves as a status code: weight 0 with -2 shows "Peso Negativo !". With any other code the
// method returns and leaves the earlier text in place.
void TfrmConfiguracao::VURuBAL1LePeso(double peso, const QString& resposta, double ultimaLeitura) {
  QString texto = QStringLiteral("Peso: ") + FormatoBR().FormataNumero(peso, 3, false) + "\r\n" +
                  DescreveCaracteres(resposta) + "\r\n";
  if (peso > 0) {
    texto += QStringLiteral("Leitura OK !");
  } else {
    switch (static_cast<int>(ultimaLeitura)) {
      case -10: texto += QStringLiteral("Sobrepeso !"); break;
      case -2: texto += QStringLiteral("Peso Negativo !"); break;
      case -1: texto += QStringLiteral("Peso Instavel ! \r\nTente Nova Leitura"); break;
      case 0: texto += QStringLiteral("TimeOut !\r\nColoque o produto sobre a Balança!"); break;
      default: return;
    }
  }
  mmBalanca->setPlainText(texto);
}

// Sets up a scale object from the values on screen, reads once and releases it. The button stays
// disabled meanwhile, and the destructor of the small struct enables it again even after an error.
void TfrmConfiguracao::btBalancaLerPesoClick() {
  btBalancaLerPeso->setEnabled(false);
  struct Habilita {
    QPushButton* b;
    ~Habilita() { b->setEnabled(true); }
  } habilita{btBalancaLerPeso};
  try {
    auto lista = [this](const char* chave) { return qobject_cast<QComboBox*>(Controle(chave)); };
    TVURuBAL balanca;
    // The list's position is cast to the component's enum, so both must keep the same order. With
    // nothing selected, -1 is raised to 0, the first model.
    balanca.SetModelo(static_cast<TVURuBALModelo>(std::max(0, lista("CBBALANCAMODELO")->currentIndex())));
    TVURuDevice& d = *balanca.GetDevice();
    d.SetHandShake(static_cast<TVURuHandShake>(std::max(0, lista("CBBALANCAHANDSHAKING")->currentIndex())));
    d.SetParity(static_cast<TVURuSerialParity>(std::max(0, lista("CBBALANCAPARITY")->currentIndex())));
    d.SetStop(static_cast<TVURuSerialStop>(std::max(0, lista("CBBALANCASTOPBITS")->currentIndex())));
    d.SetData(lista("CBBALANCADATABITS")->currentText().toInt());
    d.SetBaud(lista("CBBALANCABAUD")->currentText().toInt());
    balanca.SetPorta(lista("CBBALANCAPORTASERIAL")->currentText().toStdString());
    const QString pasta = CriaPastaPrograma(QStringLiteral("Log\\Balanca"));
    // The file name carries the current date, so each day has its own log.
    balanca.SetArqLOG(QStringLiteral("%1/Balanca_%2.log")
                          .arg(pasta, QDate::currentDate().toString(QStringLiteral("ddMMyyyy")))
                          .toStdString());
    // The lambda holds `balanca` by reference, which is valid because the object and its callback
    // live and end in this function. The answer is converted as Latin-1, so each byte becomes one
    // character for the description.
    balanca.SetOnLePeso([this, &balanca](double peso, const AnsiString& resposta) {
      VURuBAL1LePeso(peso, QString::fromLatin1(resposta.c_str()), balanca.GetUltimoPesoLido());
    });
    balanca.Ativar();
    const int tempo = qobject_cast<QSpinBox*>(Controle("EDBALANCATIMEOUT"))->value();
    // The weight arrives through the handler set above, not as a result used here. A timeout of 0
    // on screen is replaced by 2000, so the reading does not give up at once.
    balanca.LePeso(tempo > 0 ? tempo : 2000);
    balanca.Desativar();
  } catch (const std::exception& e) {
    Mensagens().Mostra(kTituloAtencao,
                       QStringLiteral("Erro ao executar o teste, verifique as configurações! Detalhes do erro:\r\n") +
                           QString::fromUtf8(e.what()),
                       IconeMensagem::Erro);
  }
}

// Opens the drawer with the model and port on screen, saved or not. The port may be a serial port
// or a spooler printer, as the list offers both, and an unselected model counts as the first.
void TfrmConfiguracao::btTestarGavetaClick() {
  TVURuPosPrinter impressora;
  impressora.SetModelo(static_cast<TVURuPosPrinterModelo>(
      std::max(0, qobject_cast<QComboBox*>(Controle("CBMODELOIMPGAVETA"))->currentIndex())));
  impressora.SetPorta(qobject_cast<QComboBox*>(Controle("CBPORTAIMPGAVETA"))->currentText().toStdString());
  // The printer must be active before the drawer command is sent, and it is released right after.
  impressora.Ativar();
  impressora.AbrirGaveta(1);
  impressora.Desativar();
}
