/*
 * Builds the settings window from the table of keys, moves values between its controls and Regras,
 * and runs the tests and imports offered on its pages. Each control is registered in controles_
 * under its key, and one pair of methods, EscreveControle and LeControle, loads and reads them
 * all; empresa_ tells which keys are company columns. Opening loads Regras and then the controls.
 * Confirming goes the other way: controls into Regras, validation, saving, and last the copies
 * kept in the session. How a value is stored depends on dynamic properties set when the control is
 * created, so creation, loading and reading must agree.
 */
#include "ufrmConfiguracao.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "VURuDevice.h"
#include "VURuIBPTax.h"
#include "VURuNFeComponente.h"
#include "VURuPosPrinter.h"
#include "VURuSpooler.h"
#include "uFormatoBR.h"
#include "uIdentificadorChamada.h"
#include "uConfiguracaoTef.h"
#include "uImportaIBPT.h"
#include "uMenuServicos.h"
#include "uSessao.h"
#include "uVinculacaomesaeambiente.h"

namespace {

// Indexed by TPaginaConfiguracao, as is the list of names below: a page added or moved there must
// be added or moved in both.
const char* const kCaptionsPaginas[kPaginasConfiguracao] = {
    "Geral", "Empresa", "SAT / MFE", "NFE / NFCe", "ECF", "Mesa", "Delivery", "PDV", "Balcão", "Comanda",
    "Impressão", "Gaveta", "Balança", "Casa Noturna", "TEF", "Financeiro", "Backup"};
const char* const kNomesPaginas[kPaginasConfiguracao] = {
    "pgGeral", "pgEmpresa", "pgSATNFC", "pgNFCe", "pgEcf", "pgMesa", "pgDelivery", "pgPDV", "pgBalcao",
    "pgComanda", "pgImpressao", "pgGaveta", "pgBalanca", "pgCasaNoturna", "pgTEF", "pgFinanceiro", "tsBackup"};
// The object names of the sub-pages, in the order of SubPaginasConfiguracao.
const char* const kNomesSubPaginasNFe[] = {"tsDadosNFCe", "tsDadosNFe", "tsCertificado",
                                            "tsGeralNFe",  "tsWebService", "tsDANFe"};
const char* const kNomesSubPaginasECF[] = {"tsECF", "tsReducaoZ", "tsMenuFiscal"};

// Gives each page 16 numbers: the first for the page itself, whose sub-page is -1, the others for
// its sub-pages. Page 3 gives 48, and its sub-page 2 gives 3 * 16 + 2 + 1 = 51. A page can
// therefore have at most 15 sub-pages before its numbers run into the next page's.
int ChaveExtrasConfiguracao(TPaginaChave local) { return int(local.Pagina) * 16 + local.SubPagina + 1; }

// Number edits typed without sign (the others may be negative).
bool SemSinalConfiguracao(const char* chave) {
  // QByteArray compares the characters; comparing the two pointers would not tell whether the
  // texts are equal.
  for (const char* c : {"EDVALORCOUVERTFEM", "EDVALORCOUVERTMASC", "EDVALORCOUVERTFEMCOMANDA",
                        "EDVALORCOUVERTMASCCOMANDA"})
    if (QByteArray(c) == chave) return true;
  return false;
}

// Setting controls shown in a box of their own, where two share a caption.
const std::pair<const char*, const char*> kGruposChaveConfiguracao[] = {{"CBNFCETIPODANFE", "NFC-e"},
                                                                        {"CBNFETIPODANFE", "NF-e"}};

// The SAT proxy's edits, laid out disabled.
const char* const kDesabilitadasConfiguracao[] = {"EDSATREDEPROXYIP", "EDSATREDEPROXYUSER", "EDSATREDEPROXYSENHA",
                                                  "EDSATREDEPROXYPORTA"};

// Keys written by name and their controls: E edit, S secret edit, N number text,
// Y the "Sim"/"Não" list, P positional list, W printer list.
struct TControleExplicito {
  const char* Nome;
  const char* Chave;
  TPaginaConfiguracao Pagina;
  char Tipo;
  const char* Caption;
  const char* Itens = nullptr;
};

// A 'P' list saves the position of the choice, so the order of its items is part of the stored
// format: new items go at the end. A 'P' entry without items takes them from the scale or printer
// models in CriaControlesExplicitos.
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

QStringList ImpressorasInstaladas() {
  QStringList r;
  try {
    for (const auto& i : SpoolerAtual().Impressoras()) r << QString::fromStdString(i);
  } catch (const std::exception&) {
    // No spooler on the station: the lists stay empty and take typed names.
  }
  return r;
}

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

QString RotuloChave(const TChaveConfiguracao& c) {
  // An empty caption falls back to the table above; a key found in neither place gets an empty
  // label.
  if (*c.Caption) return QString::fromUtf8(c.Caption);
  for (auto [chave, rotulo] : kRotulosSemCaption)
    if (QByteArray(chave) == c.Chave) return QString::fromUtf8(rotulo);
  return {};
}

}  // namespace

// The order of the steps matters. First come the extras boxes, then the controls and buttons that
// fill them, then the pages, which lay out a box only if it holds something. Anything that looks
// up a setting control through Controle must follow CriaPaginaChaves, which creates them. The
// signals that enable and disable controls are connected last, when all the controls they touch
// exist.
TfrmConfiguracao::TfrmConfiguracao(QWidget* owner, int tab_visivel)
    : TfrmPadrao(owner), idChamada_(std::make_unique<TIdentificadorChamada>()) {
  setObjectName("frmConfiguracao");
  setWindowTitle(QStringLiteral("Configurações "));
  SetSufix(QStringLiteral("CONFIGURACAO"));
  resize(1366, 768);

  pgConfiguracao = new QTabWidget(this);
  pgConfiguracao->setObjectName("pgConfiguracao");
  // The boxes are made without a parent; MontaGradeChaves later gives each one a place on its page
  // or hides it there.
  auto novoExtras = [this](TPaginaChave local, const QString& nome) {
    auto* caixa = new QGroupBox;
    caixa->setObjectName(nome + "Extras");
    new QGridLayout(caixa);
    extras_.insert(ChaveExtrasConfiguracao(local), caixa);
  };
  for (int i = 0; i < kPaginasConfiguracao; ++i) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    Paginas[i] = new QWidget;
    Paginas[i]->setObjectName(kNomesPaginas[i]);
    area->setWidget(Paginas[i]);
    pgConfiguracao->addTab(area, QString::fromUtf8(kCaptionsPaginas[i]));
    const auto pagina = TPaginaConfiguracao(i);
    novoExtras(pagina, kNomesPaginas[i]);
    for (int s = 0; s < SubPaginasConfiguracao(pagina).size(); ++s)
      novoExtras(TPaginaChave(pagina, s), pagina == pgNFCe ? kNomesSubPaginasNFe[s] : kNomesSubPaginasECF[s]);
  }
  corpo->addWidget(pgConfiguracao, 1);

  CriaControlesEmpresa();
  CriaControlesNFe();
  CriaControlesCertificado();
  CriaControlesExplicitos();
  CriaBotoesImpressao();
  CriaBotoesSAT();
  Servicos = ServicosPrincipais();

  QGridLayout* geral = Extras(pgGeral);
  btImportarIBPT = new QPushButton(QStringLiteral("Importar tabela IBPT"));
  btImportarIBPT->setObjectName("btImportarIBPT");
  pbIBPT = new QProgressBar;
  pbIBPT->setObjectName("pbIBPT");
  pbIBPT->setVisible(false);
  lbIBPT = new QLabel(QStringLiteral("Importando tabela IBPT, aguarde..."));
  lbIBPT->setObjectName("lbIBPT");
  lbIBPT->setVisible(false);
  // The button takes a new row at the end. That row then counts in rowCount, so rowCount() - 1
  // puts the bar beside the button, and the label goes one row further down.
  geral->addWidget(btImportarIBPT, geral->rowCount(), 0);
  geral->addWidget(pbIBPT, geral->rowCount() - 1, 1);
  geral->addWidget(lbIBPT, geral->rowCount(), 1);

  QGridLayout* mesa = Extras(pgMesa);
  btVinculacaoMesaAmbiente = new QPushButton(QStringLiteral("Vincular mesas aos ambientes"));
  btVinculacaoMesaAmbiente->setObjectName("btVinculacaoMesaAmbiente");
  mesa->addWidget(btVinculacaoMesaAmbiente, mesa->rowCount(), 0);

  QGridLayout* gaveta = Extras(pgGaveta);
  btTestarGaveta = new QPushButton(QStringLiteral("Testar Abertura"));
  btTestarGaveta->setObjectName("btTestarGaveta");
  gaveta->addWidget(btTestarGaveta, gaveta->rowCount(), 0);

  QGridLayout* balanca = Extras(pgBalanca);
  btBalancaLerPeso = new QPushButton(QStringLiteral("Testar Leitura de Peso"));
  btBalancaLerPeso->setObjectName("btBalancaLerPeso");
  mmBalanca = new QPlainTextEdit;
  mmBalanca->setObjectName("mmBalanca");
  mmBalanca->setReadOnly(true);
  balanca->addWidget(btBalancaLerPeso, balanca->rowCount(), 0);
  balanca->addWidget(mmBalanca, balanca->rowCount() - 1, 1);

  QGridLayout* delivery = Extras(pgDelivery);
  btTesteIdChamada = new QPushButton(QStringLiteral("Testar identificador"));
  btTesteIdChamada->setObjectName("btTesteIdChamada");
  mmIdChamada = new QPlainTextEdit;
  mmIdChamada->setObjectName("mmIdChamada");
  mmIdChamada->setReadOnly(true);
  mmIdChamada->setMaximumHeight(80);
  delivery->addWidget(btTesteIdChamada, delivery->rowCount(), 0);
  delivery->addWidget(mmIdChamada, delivery->rowCount() - 1, 1);
  tmIdChamada_ = new QTimer(this);
  // Sets the interval without starting the timer. While it runs, ComPort1RxChar is called every
  // 100 ms.
  tmIdChamada_->setInterval(100);

  // The printer's test widgets go into their sub-pages' extras before the
  // pages are laid out: a page shows its extras only when they hold something.
  CriaTestesECF();
  for (int i = 0; i < kPaginasConfiguracao; ++i) CriaPaginaChaves(i);
  LigaLinhaSerialECF();
  CriaTestesTEF();
  // The drawer's port: a serial port of the station or a printer of the spooler.
  qobject_cast<QComboBox*>(Controle("CBPORTAIMPGAVETA"))->addItems(PortasSeriais() + ImpressorasInstaladas());
  // Buttons beside setting controls: the CFOP look-up and the pg_dump file.
  btCaminhoPgDump = new QPushButton(QStringLiteral("..."));
  btCaminhoPgDump->setFixedWidth(32);
  btCaminhoPgDump->setObjectName("btCaminhoPgDump");
  // The edit's parent is the small widget made by Rotulado, and the button joins its horizontal
  // layout. This needs the pages to be built already, and both keys to have a labelled control.
  for (auto [chave, botao] : {std::pair{"EDNFECFOPSAIDAPADRAO", btBuscaCFOP}, {"EDCAMINHOPGDUMP", btCaminhoPgDump}})
    static_cast<QBoxLayout*>(Controle(chave)->parentWidget()->layout())->addWidget(botao);
  LigaControlesCertificado();
  LigaBotoesSAT();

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
  connect(btCaminhoPgDump, &QPushButton::clicked, this, Evento([this] {
            // pg_dump.exe where the server runs on Windows, pg_dump here.
            const QString arquivo = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                 QStringLiteral("pg_dump (pg_dump pg_dump.exe)"));
            // A cancelled dialog returns an empty name, and the path in the edit stays.
            if (!arquivo.isEmpty()) qobject_cast<QLineEdit*>(Controle("EDCAMINHOPGDUMP"))->setText(arquivo);
          }));
  connect(btVinculacaoMesaAmbiente, &QPushButton::clicked, this, Evento([this] {
            TfrmVinculacaomesaeambiente dlg(this);
            ExecutaModal(dlg);
          }));

  // Control rules.
  auto caixa = [this](const char* chave) { return qobject_cast<QCheckBox*>(Controle(chave)); };
  // Every switch runs the whole set of rules. The rules depend only on the current state of the
  // boxes, so running them again does no harm.
  for (const char* chave : {"CKUTILIZAGAVETA", "CKUTILIZABALANCA", "CKATIVARNFCE", "CKTAXADELIVERYPADRAO",
                            "utiliza_ifood", "CKUTILIZASAT", "CKUTILIZANFE", "CKUTILIZAECF"})
    connect(caixa(chave), &QCheckBox::toggled, this, Evento([this] { AplicaRegrasHabilitacao(); }));
  // The two copy options exclude each other, but both may be off. Clearing the other box fires its
  // own handler with false, which does nothing, so the pair cannot loop.
  connect(caixa("CKIMPRIMIRDUASVIASCUPOMBALCAO"), &QCheckBox::toggled, this, [caixa](bool marcado) {
    if (marcado) caixa("CKIMPRIMIRVARIASVIASCUPOMBALCAO")->setChecked(false);
  });
  connect(caixa("CKIMPRIMIRVARIASVIASCUPOMBALCAO"), &QCheckBox::toggled, this, [caixa](bool marcado) {
    if (marcado) caixa("CKIMPRIMIRDUASVIASCUPOMBALCAO")->setChecked(false);
  });
  // Runs when the user ticks the box; loading blocks the signals, so a saved tick with a missing
  // pg_dump gives no warning on opening. An empty path counts as missing, and the tick is taken
  // back.
  connect(caixa("CKBACKUPAUTOMATICO"), &QCheckBox::toggled, this, Evento([this, caixa](bool marcado) {
            const QString pgdump = qobject_cast<QLineEdit*>(Controle("EDCAMINHOPGDUMP"))->text();
            if (marcado && !QFile::exists(pgdump)) {
              MostraAviso(QStringLiteral("Não foi possível acessar o aplicativo pg_dump no caminho:\r\n%1!").arg(pgdump));
              caixa("CKBACKUPAUTOMATICO")->setChecked(false);
            }
          }));
  LigaRegrasEmpresa();

  // With a valid page number, the window shows that page alone. Otherwise all pages but Casa
  // Noturna can be reached, and a negative number opens the general page.
  if (tab_visivel >= 0 && tab_visivel < kPaginasConfiguracao) {
    pgConfiguracao->setCurrentIndex(tab_visivel);
    for (int i = 0; i < kPaginasConfiguracao; ++i) pgConfiguracao->setTabVisible(i, i == tab_visivel);
  } else {
    pgConfiguracao->setTabVisible(pgCasaNoturna, false);
  }
  pgConfiguracao->setCurrentIndex(tab_visivel >= 0 ? tab_visivel : pgGeral);
}

// Defined here, where TIdentificadorChamada is a complete type, which the unique_ptr in idChamada_
// needs to delete it.
TfrmConfiguracao::~TfrmConfiguracao() = default;

std::unique_ptr<TfrmConfiguracao> TfrmConfiguracao::Cria(TServicosMenu& servicos, QWidget* owner, int tab_visivel) {
  int usuario = 0;
  // The window is not built until the password is confirmed. A refusal gives null, which the
  // caller must check.
  if (!servicos.ConfirmacaoSenha(QStringLiteral("b_acesso_configuracao"), usuario, owner)) return nullptr;
  return std::make_unique<TfrmConfiguracao>(owner, tab_visivel);
}

QGridLayout* TfrmConfiguracao::Extras(TPaginaChave local) const {
  // Works only for places registered by the constructor: any other gives a null box, on which
  // layout() must not be called.
  return static_cast<QGridLayout*>(extras_.value(ChaveExtrasConfiguracao(local))->layout());
}

// Fills the grid two cells to a row and keeps the count in a property of the grid, which reads as
// 0 before the first call. A wide cell starts on a new row: with 3 cells placed, n goes to 4, the
// cell spans row 2, and the count becomes 6.
void TfrmConfiguracao::AcrescentaCelula(QGridLayout* grade, QWidget* celula, bool larga) {
  int n = grade->property("celulas").toInt();
  if (larga && n % 2) ++n;
  grade->addWidget(celula, n / 2, n % 2, 1, larga ? 2 : 1);
  grade->setProperty("celulas", n + (larga ? 2 : 1));
}

QWidget* TfrmConfiguracao::Rotulado(const QString& caption, QWidget* controle, QWidget* botao) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  auto* rotulo = new QLabel(caption);
  // FormShow finds the labels of the required fields through this link.
  rotulo->setBuddy(controle);
  l->addWidget(rotulo);
  l->addWidget(controle, 1);
  if (botao) l->addWidget(botao);
  return w;
}

// Creates the control for the key's kind and registers it, which is enough for it to be loaded and
// saved. The caption is set here only for checks and radio groups; the other kinds get their label
// from the caller.
QWidget* TfrmConfiguracao::CriaControle(const TChaveConfiguracao& c) {
  const QString caption = QString::fromUtf8(c.Caption);
  QWidget* w = nullptr;
  switch (ControleChave(c)) {
    case TControleChave::Check:
      w = new QCheckBox(caption);
      break;
    case TControleChave::Edit: {
      auto* e = new QLineEdit;
      if (SegredoConfiguracao(c.Chave)) e->setEchoMode(QLineEdit::Password);
      // The receipt texts take 40 characters.
      if (QByteArray(c.Chave).startsWith("EDMENSAGEM")) e->setMaxLength(40);
      w = e;
      break;
    }
    case TControleChave::Numero: {
      auto* e = new QLineEdit;
      // Marks the text as a number: EscreveControle then formats it with two decimals and
      // LeControle parses it.
      e->setProperty("real", true);
      // Limits the characters, not their arrangement. Text that still does not parse as a number
      // is read as 0.
      e->setValidator(new QRegularExpressionValidator(
          QRegularExpression(SemSinalConfiguracao(c.Chave) ? QStringLiteral("[0-9.,]*") : QStringLiteral("-?[0-9.,]*")),
          e));
      w = e;
      break;
    }
    case TControleChave::Lista:
    case TControleChave::ListaPosicional: {
      auto* l = new QComboBox;
      l->addItems(ItensChave(c));
      // An editable list stores its text and so accepts values that are not in it; the other kind
      // stores the position of the item.
      if (ControleChave(c) == TControleChave::Lista)
        l->setEditable(true);
      else
        l->setProperty("posicional", true);
      w = l;
      break;
    }
    case TControleChave::Spin: {
      auto* s = new QSpinBox;
      // The limits go in before a value is loaded, as setValue would cut it to the default range
      // of 0 to 99.
      s->setRange(MinimoChave(c), MaximoChave(c));
      w = s;
      break;
    }
    case TControleChave::Radio: {
      auto* g = new QGroupBox(caption);
      auto* l = new QHBoxLayout(g);
      auto* grupo = new QButtonGroup(g);
      // EscreveControle and LeControle find the group by this name.
      grupo->setObjectName("grupo");
      int i = 0;
      for (const QString& item : ItensChave(c)) {
        auto* b = new QRadioButton(item);
        l->addWidget(b);
        // The ids count from 0 in item order and are what gets stored, so moving an item changes
        // the meaning of saved values.
        grupo->addButton(b, i++);
      }
      w = g;
      break;
    }
  }
  w->setObjectName(NomeControleChave(c));
  controles_.insert(QString::fromLatin1(c.Chave), w);
  // A hidden control stays registered, so its value is still loaded and written back.
  if (c.Oculto) w->setVisible(false);
  for (const char* chave : kDesabilitadasConfiguracao)
    if (QByteArray(chave) == c.Chave) w->setEnabled(false);
  return w;
}

void TfrmConfiguracao::CriaPaginaChaves(int pagina) {
  auto* pagina_layout = new QVBoxLayout(Paginas[pagina]);
  // The fiscal pages: their switch on top, everything else in a group the switch
  // shows.
  const char* chave_grupo = pagina == pgSATNFC ? "CKUTILIZASAT"
                            : pagina == pgNFCe ? "CKUTILIZANFE"
                            : pagina == pgEcf  ? "CKUTILIZAECF"
                                               : nullptr;
  QVBoxLayout* layout = pagina_layout;
  if (chave_grupo) {
    // The switch stands outside the group it shows; inside, hiding the group would hide the switch
    // as well. The key must exist in the table, as the result is dereferenced without a check.
    pagina_layout->addWidget(CriaControle(*ChaveConfiguracao(chave_grupo)));
    auto* grupo = new QGroupBox;
    grupo->setObjectName(pagina == pgSATNFC ? "gbSAT" : pagina == pgNFCe ? "gbNFe" : "gbECF");
    (pagina == pgSATNFC ? gbSAT : pagina == pgNFCe ? gbNFe : gbECF) = grupo;
    pagina_layout->addWidget(grupo);
    layout = new QVBoxLayout(grupo);
  }
  const auto p = TPaginaConfiguracao(pagina);
  const QStringList subpaginas = SubPaginasConfiguracao(p);
  if (subpaginas.isEmpty()) {
    MontaGradeChaves(layout, p, chave_grupo);
  } else {
    auto* abas = new QTabWidget;
    abas->setObjectName(p == pgNFCe ? "pcNFe" : "pcECF");
    (p == pgNFCe ? pcNFe : pcECF) = abas;
    for (int s = 0; s < subpaginas.size(); ++s) {
      auto* sub = new QWidget;
      sub->setObjectName(p == pgNFCe ? kNomesSubPaginasNFe[s] : kNomesSubPaginasECF[s]);
      auto* l = new QVBoxLayout(sub);
      // The switch key is passed on so that the grid leaves it out: creating it twice would
      // replace the registered control with the second one.
      MontaGradeChaves(l, TPaginaChave(p, s), chave_grupo);
      l->addStretch();
      abas->addTab(sub, subpaginas[s]);
    }
    layout->addWidget(abas);
  }
  if (chave_grupo) layout->addStretch();
  pagina_layout->addStretch();
}

void TfrmConfiguracao::MontaGradeChaves(QVBoxLayout* layout, TPaginaChave local, const char* chave_grupo) {
  QWidget* extras = extras_.value(ChaveExtrasConfiguracao(local));
  // Counts what was put into the box so far, so anything added to an empty box after this point
  // would not be seen.
  if (extras->layout()->count() > 0) {
    layout->addWidget(extras);
  } else {
    // The empty box still gets a parent, so that it is destroyed with the page and never shows as
    // a window of its own.
    extras->setParent(Paginas[local.Pagina]);
    extras->setVisible(false);
  }
  auto* grade = new QGridLayout;
  int n = 0;
  for (const auto& c : ChavesConfiguracao()) {
    // Keys are taken in table order, and only those of this exact place: a key of a sub-page does
    // not show on the page itself.
    if (c.Pagina != local.Pagina || c.Pagina.SubPagina != local.SubPagina) continue;
    if (chave_grupo && QByteArray(c.Chave) == chave_grupo) continue;
    QWidget* w = CriaControle(c);
    // CKATIVARNFCE stands beside the NFC-e group it enables.
    if (QByteArray(c.Chave) == "CKATIVARNFCE") qobject_cast<QCheckBox*>(w)->setText(QStringLiteral("Ativar NFC-e"));
    const auto tipo = ControleChave(c);
    // Checks and radio groups carry their own caption; the rest are wrapped together with a label.
    QWidget* celula = (tipo == TControleChave::Check || tipo == TControleChave::Radio)
                          ? w
                          : Rotulado(RotuloChave(c), w);
    for (auto [chave, titulo] : kGruposChaveConfiguracao)
      if (QByteArray(chave) == c.Chave) {
        auto* caixa = new QGroupBox(QString::fromUtf8(titulo));
        (new QVBoxLayout(caixa))->addWidget(celula);
        celula = caixa;
      }
    // Hides the wrapper too, or the label would remain without its control.
    if (c.Oculto) celula->setVisible(false);
    // Two cells to a row: the third one, n = 2, goes to row 1, column 0. Hidden cells use up a
    // place as well.
    grade->addWidget(celula, n / 2, n % 2);
    ++n;
  }
  layout->addLayout(grade);
}

// Must run before CriaPaginaChaves, since its controls go into the extras boxes and an empty box
// is left out of the page.
void TfrmConfiguracao::CriaControlesExplicitos() {
  // The spooler is asked once, and all the printer lists share the answer.
  const QStringList impressoras = ImpressorasInstaladas();
  for (const auto& c : kControlesExplicitos) {
    QGridLayout* grade = Extras(c.Pagina);
    QWidget* w = nullptr;
    // None of these edits gets the "real" property, so a rate of kind 'N' is stored as the text
    // typed.
    if (c.Tipo == 'E' || c.Tipo == 'S' || c.Tipo == 'N') {
      auto* e = new QLineEdit;
      if (c.Tipo == 'S') e->setEchoMode(QLineEdit::Password);
      w = e;
    } else {
      auto* l = new QComboBox;
      if (c.Tipo == 'Y') {
        l->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
        l->setProperty("simNao", true);
      } else if (c.Tipo == 'W') {
        // Editable, so that a saved printer that is not installed on this station can still be
        // shown and kept.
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
    // Only the cell is hidden: the control is registered, so the saved printer name goes through
    // loading and saving.
    if (QByteArray(c.Nome) == "edCaminhoImp") celula->setVisible(false);
    AcrescentaCelula(grade, celula);
  }
}

// Shows one stored value in its control; LeControle is the reverse and must test the same
// properties in the same order.
void TfrmConfiguracao::EscreveControle(const QString& chave, QWidget* w, bool empresa) {
  const QVariant v = empresa ? Regras.Empresa.value(chave) : Regras.Valores.value(chave);
  // Keeps the handlers quiet during loading; they would otherwise run while other controls still
  // hold old values.
  QSignalBlocker bloqueio(w);
  if (auto* c = qobject_cast<QCheckBox*>(w)) {
    c->setChecked(v.toBool());
  } else if (auto* l = qobject_cast<QComboBox*>(w)) {
    // The properties decide what the value means: yes or no, a position, the data of an item, or
    // its text. A position past the end selects nothing, so a saved 7 in a list of 5 items gives
    // -1. A company value found in no item also clears the selection.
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
    // A value never saved reads as 0 and picks the first option; a number without a button leaves
    // the choice as it is.
    if (auto* b = g->findChild<QButtonGroup*>("grupo")->button(v.toInt())) b->setChecked(true);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    const QChar tipo = e->property("tipoEmpresa").toChar();
    // A null value shows as an empty edit and not as 0,00, so "not filled in" stays visible.
    if (e->property("real").toBool() || tipo == 'F')
      e->setText(v.isNull() ? QString() : FormatoBR().FormataNumero(v.toDouble(), 2, false));
    else
      e->setText(v.isNull() ? QString() : v.toString());
  }
}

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
    // checkedId is -1 when nothing is chosen; the first option is stored then.
    v = std::max(0, g->findChild<QButtonGroup*>("grupo")->checkedId());
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // The value already in Regras stays, as the user cannot have changed it here.
    if (e->isReadOnly()) return;
    const bool mascara = !e->inputMask().isEmpty();
    // What a mask shows is not the stored text: an edit left alone keeps the value.
    if (mascara && !e->isModified()) return;
    // Empty text means different things by kind: a setting marked "real" becomes 0, while company
    // columns of type 'F' and 'I' become null. The trimmed text serves these tests and conversions
    // only; plain text is stored with its blanks.
    const QChar tipo = e->property("tipoEmpresa").toChar();
    const QString t = e->text().trimmed();
    if (e->property("real").toBool())
      v = FormatoBR().LeNumero(t).value_or(0);
    else if (tipo == 'F')
      v = t.isEmpty() ? QVariant() : QVariant(FormatoBR().LeNumero(t).value_or(0));
    else if (tipo == 'I')
      v = t.isEmpty() ? QVariant() : QVariant(t.toInt());
    else if (mascara && !t.contains(QRegularExpression(QStringLiteral("[0-9]"))))
      v = QString();  // only the mask's literals
    else
      v = e->text();
  }
  if (empresa)
    Regras.Empresa[chave] = v;
  else
    Regras.Valores[chave] = v;
}


void TfrmConfiguracao::RecuperaValoresXML() {
  // empresa_ gives false for a key it does not hold, which sends the value to the settings instead
  // of the company.
  for (auto it = controles_.cbegin(); it != controles_.cend(); ++it)
    EscreveControle(it.key(), it.value(), empresa_.value(it.key()));
  // The signals were blocked while loading, so the rules are applied once here, with all values in
  // place.
  AplicaRegrasHabilitacao();
}

// Fills Regras only; nothing reaches the file or the database before Grava.
void TfrmConfiguracao::SalvaValoresXML() {
  for (auto it = controles_.cbegin(); it != controles_.cend(); ++it)
    LeControle(it.key(), it.value(), empresa_.value(it.key()));
}

// Derives what is enabled or shown from the current ticks alone, so it can be called at any time
// once all pages are built. A disabled control keeps its value and is still read when confirming.
void TfrmConfiguracao::AplicaRegrasHabilitacao() {
  auto marcado = [this](const char* chave) { return qobject_cast<QCheckBox*>(Controle(chave))->isChecked(); };
  for (const char* chave : {"CBPORTAIMPGAVETA"}) Controle(chave)->setEnabled(marcado("CKUTILIZAGAVETA"));
  Controle("CBMODELOIMPGAVETA")->setEnabled(marcado("CKUTILIZAGAVETA"));
  btTestarGaveta->setEnabled(marcado("CKUTILIZAGAVETA"));
  // All the scale keys from the table follow the switch, except the switch itself, which could
  // otherwise not be turned on again. The lists created by name are not in that table and are
  // handled below.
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
  // Without a standard fee, both the edit and the company value go to zero. The amount typed
  // before is not kept, so ticking the box again starts from 0,00.
  if (!marcado("CKTAXADELIVERYPADRAO")) {
    qobject_cast<QLineEdit*>(Controle("taxadeliverypadrao"))->setText(FormatoBR().FormataNumero(0, 2, false));
    Regras.Empresa["taxadeliverypadrao"] = 0;
  }
  for (const char* chave : {"cliente_id_ifood", "cliente_secret_ifood", "username_ifood", "password_ifood"})
    Controle(chave)->setEnabled(marcado("utiliza_ifood"));
  HabilitaBotoesCertificado();
  gbSAT->setVisible(marcado("CKUTILIZASAT"));
  gbNFe->setVisible(marcado("CKUTILIZANFE"));
  gbECF->setVisible(marcado("CKUTILIZAECF"));
  // The mora kinds are not offered, so their edits stay off.
  Controle("juros_mora_valor")->setEnabled(false);
  Controle("juros_mora_percent")->setEnabled(false);
}

void TfrmConfiguracao::showEvent(QShowEvent* e) {
  TfrmPadrao::showEvent(e);
  // A window can receive more than one show event. Loading again would replace what the user has
  // typed with the saved values.
  if (!mostrada_) {
    mostrada_ = true;
    ExecutaEvento([this] { FormShow(); });
  }
}

void TfrmConfiguracao::FormShow() {
  pcNFe->setCurrentIndex(0);
  pcECF->setCurrentIndex(0);
  Regras.Carrega(ArquivoCFG());
  // Without a connection the company is not read; the settings from the file are still shown.
  if (ConexaoPrincipal().isOpen()) Regras.AbreEmpresa(SessaoAtual.iEmp);
  // The stored number is shown as stored until its kind is changed.
  qobject_cast<QLineEdit*>(Controle("emp_004"))->setInputMask(QString());
  RecuperaValoresXML();
  // A library the component refuses is reported; the rest of the window opens.
  ExecutaEvento([this] { ConfiguraNFeCertificado(); });
  // The logo as saved; a file that is gone leaves the picture empty.
  MostraLogoTipo(qobject_cast<QLineEdit*>(Controle("EDLOGOTIPO"))->text());
  if (pgConfiguracao->currentIndex() == pgEmpresa) Controle("emp_002")->setFocus();
  QList<QLabel*> obrigatorios;
  // The label of a required field is the one beside it that has the field as its buddy, as set by
  // Rotulado.
  for (const char* coluna : {"emp_002", "emp_004", "emp_012"})
    if (auto* w = Controle(coluna); w && w->parentWidget())
      for (auto* l : w->parentWidget()->findChildren<QLabel*>())
        if (l->buddy() == w) obrigatorios << l;
  Campo_Obrigatorio(obrigatorios);
}

void TfrmConfiguracao::btCancelarClick() { reject(); }

// Asks first, with No as the default, and then works towards the save. Each Abort leaves the
// window open with the typed values still in the controls and nothing saved.
void TfrmConfiguracao::btConfirmarClick() {
  if (!PerguntaSimNao(QStringLiteral("Confirma as alterações?"), QStringLiteral("ATENÇÃO"), IconeMensagem::Pergunta,
                      BotaoPadrao::Nao))
    return;
  // Validation looks at Regras and not at the controls, so the values must be copied first.
  SalvaValoresXML();
  // The confirmation tests the printer on its own: the page's test must let
  // the port go first.
  LiberaTesteECF();
  if (const auto recusa = Regras.Valida()) {
    // A refusal may name no page, with a negative number; the current page then stays.
    if (recusa->Pagina >= 0) pgConfiguracao->setCurrentIndex(recusa->Pagina);
    Mensagens().Mostra(recusa->Titulo, recusa->Texto, IconeMensagem::Aviso);
    // The focus is moved only to a control that exists and can take it, as the one named may be
    // disabled or hidden by the rules above.
    if (QWidget* w = Controle(recusa->Foco); w && w->isEnabled() && w->isVisible()) w->setFocus();
    Abort();
  }
  // Confirming with the fiscal menu shown clears the fiscal choice of every
  // payment form: a set-up made in the payment forms is not lost unasked.
  if (const int formas = Regras.FormasComEscolhaFiscalDescartada();
      formas > 0 &&
      !PerguntaSimNao(QStringLiteral("Com \"Ocultar menu fiscal\" desmarcado, o documento fiscal escolhido em %1 "
                                     "forma(s) de pagamento será apagado.\r\nDeseja continuar?")
                          .arg(formas),
                      QStringLiteral("ATENÇÃO"), IconeMensagem::Pergunta, BotaoPadrao::Nao)) {
    pgConfiguracao->setCurrentIndex(pgGeral);
    if (QWidget* w = Controle("CKOCULTAR_MENU_FISCAL"); w && w->isEnabled()) w->setFocus();
    Abort();
  }
  // SalvaValoresXML copied this box into Regras, so a difference now comes from the steps in
  // between; the box follows the value held there.
  if (auto* b = qobject_cast<QCheckBox*>(Controle("b_pdv_coletivo")))
    b->setChecked(Regras.Empresa.value("b_pdv_coletivo").toBool());
  Regras.Grava(ArquivoCFG());
  // The session's copies are refreshed after the save: should Grava raise, the running program
  // keeps the values it had.
  SessaoAtual.dTEF_REQ = Regras.Texto("TEF_REQ");
  SessaoAtual.dTEF_REP = Regras.Texto("TEF_REP");
  SessaoAtual.dTEF_VIAS = Regras.Texto("TEF_VIAS");
  SessaoAtual.dTEF_TIPO = qint16(Regras.Inteiro("CBXGP"));
  // With no company open, its names would be empty and would blank the ones in the session.
  if (Regras.EmpresaAberta()) {
    SessaoAtual.sEmp = Regras.Empresa.value("emp_002").toString();
    SessaoAtual.sEmpFantasia = Regras.Empresa.value("emp_003").toString();
  }
  accept();
}

void TfrmConfiguracao::btImportarIBPTClick() {
  const QString arquivo = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("CSV (*.csv)"));
  // A cancelled dialog passes an empty name, on which ImportaIBPT returns without a message.
  ImportaIBPT(arquivo);
}

void TfrmConfiguracao::ImportaIBPT(const QString& arquivo) {
  pbIBPT->setVisible(true);
  lbIBPT->setVisible(true);
  // Hides the bar and the label on each way out: the early returns, the normal end and an
  // exception.
  struct Esconde {
    TfrmConfiguracao* f;
    ~Esconde() {
      f->pbIBPT->setVisible(false);
      f->lbIBPT->setVisible(false);
    }
  } esconde{this};
  if (arquivo.isEmpty() || !QFile::exists(arquivo)) return;
  try {
    // Clears what an earlier import left in the bar; the maximum can be set only after the table
    // has been read and its lines are known.
    pbIBPT->setValue(0);
    TVURuIBPTax tabela;
    if (!tabela.AbrirTabela(QFile::encodeName(arquivo).toStdString())) return;
    pbIBPT->setMaximum(tabela.Itens().Count());
    // The callback receives the lines done so far, which is directly the position in a bar whose
    // maximum is the line count.
    const auto r = ImportaItensIBPT(tabela.Itens(), [this](int feitos) { pbIBPT->setValue(feitos); });
    MostraInformacao(QStringLiteral("Tabela IBPT atualizada!\r\nItens inseridos: %1\r\nItens atualizados: %2")
                         .arg(r.Inseridos)
                         .arg(r.Atualizados));
  } catch (const std::exception&) {
    MostraAviso(QStringLiteral("Erro ao importar a tabela!"));
  }
}

