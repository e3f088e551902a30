#include "uPDVMenuFiscalECF.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

#include "Mensagens.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "uChaveEAD.h"
#include "uConfiguracao.h"
#include "uGerarECF.h"
#include "uPDV.h"
#include "uSessao.h"

TfrmPDVMenuFiscalECF* frmPDVMenuFiscalECF = nullptr;

namespace {

TPreparaMenuFiscalECF& PreparaMenu() {
  static TPreparaMenuFiscalECF p;
  return p;
}

const char kPerguntaZ[] =
    "A Redução Z vai bloquear o ECF até o próximo dia útil. Confirma a geração da Redução Z?";
// The TEF component asks it after a card was declined with others approved;
// the menu takes no payment, so the answer is always No.
const char kMenuContinuarOutraForma[] = "Gostaria de continuar a transação com outra(s) forma(s) de pagamento ?";

QString Q(const std::string& s) { return QString::fromStdString(s); }
TDateTime DataECF(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }

}  // namespace

TPreparaMenuFiscalECF DefinePreparaMenuFiscalECF(TPreparaMenuFiscalECF prepara) {
  TPreparaMenuFiscalECF anterior = std::move(PreparaMenu());
  PreparaMenu() = std::move(prepara);
  return anterior;
}

TfrmPDVMenuFiscalECF::TfrmPDVMenuFiscalECF(QWidget* owner) : TfrmModelo(owner) {
  setObjectName(QStringLiteral("frmPDVMenuFiscalECF"));
  setWindowTitle(QString());
  resize(292, 382 + 49);

  auto* l = new QVBoxLayout(pnPrincipal);
  l->setContentsMargins(0, 0, 0, 0);
  lbTitulo = new QLabel(QStringLiteral("Menu Fiscal - ECF"));
  lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
  lbTitulo->setAlignment(Qt::AlignCenter);
  lbTitulo->setStyleSheet(QStringLiteral("background-color: #2d2d30; color: white; font-weight: bold; padding: 8px;"));
  l->addWidget(lbTitulo);

  auto* grade = new QGridLayout;
  auto botao = [&](QPushButton*& b, const char* nome, const char* caption, int linha, int coluna) {
    b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromLatin1(nome));
    b->setMinimumHeight(48);
    grade->addWidget(b, linha, coluna);
  };
  botao(btLeituraX, "btLeituraX", "Leitura X", 0, 0);
  botao(btLeituraMF, "btLeituraMF", "Leitura MF", 0, 1);
  botao(btReducaoZ, "btReducaoZ", "Redução Z", 1, 0);
  botao(btLeituraMFS, "btLeituraMFS", "Leitura MFS", 1, 1);
  l->addLayout(grade);
  btTransacoesADMTEF = new QPushButton(QStringLiteral("Ações Administrativas TEF"));
  btTransacoesADMTEF->setObjectName(QStringLiteral("btTransacoesADMTEF"));
  btTransacoesADMTEF->setMinimumHeight(48);
  l->addWidget(btTransacoesADMTEF);

  AdvGroupBox1 = new QGroupBox(QStringLiteral("Intervalo para leitura de Memória Fiscal"));
  AdvGroupBox1->setObjectName(QStringLiteral("AdvGroupBox1"));
  auto* g = new QGridLayout(AdvGroupBox1);
  rbIntervaloData = new QRadioButton(QStringLiteral("Emissão por intervalo de data"));
  rbIntervaloData->setObjectName(QStringLiteral("rbIntervaloData"));
  rbIntervaloData->setChecked(true);
  edtDtInicial = new QDateEdit;
  edtDtInicial->setObjectName(QStringLiteral("edtDtInicial"));
  edtDtFinal = new QDateEdit;
  edtDtFinal->setObjectName(QStringLiteral("edtDtFinal"));
  for (QDateEdit* e : {edtDtInicial, edtDtFinal}) e->setCalendarPopup(true);
  // The fiscal memory is read by Z-reduction counters: a range typed as COOs
  // would print other reductions, so the option says what it takes.
  rbIntervaloCOO = new QRadioButton(QStringLiteral("Emissão por intervalo de CRZ"));
  rbIntervaloCOO->setObjectName(QStringLiteral("rbIntervaloCOO"));
  edtCOOInicial = new QSpinBox;
  edtCOOInicial->setObjectName(QStringLiteral("edtCOOInicial"));
  edtCOOFinal = new QSpinBox;
  edtCOOFinal->setObjectName(QStringLiteral("edtCOOFinal"));
  for (QSpinBox* e : {edtCOOInicial, edtCOOFinal}) {
    e->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    e->setValue(1);
    e->setToolTip(QStringLiteral("Contador de Redução Z (CRZ)"));
  }
  g->addWidget(rbIntervaloData, 0, 0, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("De:")), 1, 0);
  g->addWidget(edtDtInicial, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Até:")), 1, 2);
  g->addWidget(edtDtFinal, 1, 3);
  g->addWidget(rbIntervaloCOO, 2, 0, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("CRZ de:")), 3, 0);
  g->addWidget(edtCOOInicial, 3, 1);
  g->addWidget(new QLabel(QStringLiteral("CRZ até:")), 3, 2);
  g->addWidget(edtCOOFinal, 3, 3);
  l->addWidget(AdvGroupBox1);
  l->addStretch();

  btCancelar = AdicionaBotao(QStringLiteral("btCancelar"), QStringLiteral("Sair"));

  connect(btLeituraX, &QPushButton::clicked, this, Evento([this] { btLeituraXClick(); }));
  connect(btReducaoZ, &QPushButton::clicked, this, Evento([this] { btReducaoZClick(); }));
  connect(btLeituraMF, &QPushButton::clicked, this, Evento([this] { btLeituraMFClick(); }));
  connect(btLeituraMFS, &QPushButton::clicked, this, Evento([this] { btLeituraMFSClick(); }));
  connect(btTransacoesADMTEF, &QPushButton::clicked, this, Evento([this] { btTransacoesADMTEFClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);

  VURuECF1 = std::make_unique<TVURuECF>();
  VURuTEFD1 = std::make_unique<TTEF>();
  TVURuTEFD& t = *VURuTEFD1;
  t.OnComandaECF = [this](TVURuTEFDOperacaoECF op, TVURuTEFDResp* r, int& ret) { VURuTEFD1ComandaECF(op, r, ret); };
  t.OnComandaECFSubtotaliza = [this](double d, int& ret) { VURuTEFD1ComandaECFSubtotaliza(d, ret); };
  t.OnComandaECFAbreVinculado = [this](const std::string& coo, const std::string& i, double v, int& ret) {
    VURuTEFD1ComandaECFAbreVinculado(coo, i, v, ret);
  };
  t.OnComandaECFImprimeVia = [this](TVURuTEFDTipoRelatorio tipo, int via, const TStringList& img, int& ret) {
    VURuTEFD1ComandaECFImprimeVia(tipo, via, img, ret);
  };
  t.OnInfoECF = [this](TVURuTEFDInfoECF op, std::string& ret) { VURuTEFD1InfoECF(op, ret); };
  t.OnExibeMsg = [this](TVURuTEFDOperacaoMensagem op, const std::string& m, TModalResult& r) {
    VURuTEFD1ExibeMsg(op, m, r);
  };
  FormCreate();
}

TfrmPDVMenuFiscalECF::~TfrmPDVMenuFiscalECF() {
  try {
    VURuECF1->Desativar();
  } catch (const std::exception&) {
    // The window goes whatever the printer answers.
  }
  if (frmPDVMenuFiscalECF == this) frmPDVMenuFiscalECF = nullptr;
}

void TfrmPDVMenuFiscalECF::FormCreate() {
  if (PreparaMenu()) PreparaMenu()(*this);
  TVURuECF& e = *VURuECF1;
  // The window's own texts of the printer, which the settings do not change.
  e.SetMsgRelatorio("Imprimindo %s  %dª Via ");
  e.SetMsgPausaRelatorio("Destaque a %dª via, <ENTER> proxima, %d seg.");
  e.QuebraLinhaRodape = false;
  e.InfoRodapeCupom().Imposto.ModoCompacto = false;
  // The PAF files are signed with the developer's key, read from the file the
  // settings name at each signing.
  e.OnPAFGetKeyRSA = [](AnsiString& chave) { LeChaveEADConfigurada(chave); };

  // The printer as the emitter configures it, serial parameters included: a
  // printer set off its model's defaults answers here as it does at the sale.
  AplicaConfiguracaoECF(e);
  e.SetBloqueiaMouseTeclado(LerConfigLogico(QStringLiteral("ckECFBloqueiaMouseTeclado"), false));

  const QDate hoje = QDate::currentDate();
  edtDtInicial->setDate(QDate(hoje.year(), hoje.month(), 1));
  edtDtFinal->setDate(hoje);

  // The TEF component read the station settings when it was made.
  tipo_tef = VURuTEFD1->tipo_tef;
}

// ---- The printer buttons ----

void TfrmPDVMenuFiscalECF::ExecutaNaImpressora(const std::function<void()>& acao) {
  auto desativa = [this] {
    try {
      VURuECF1->Desativar();
    } catch (const std::exception&) {
      // A printer that fails to let go is no reason to hide the first error.
    }
  };
  try {
    VURuECF1->Ativar();
    acao();
  } catch (const EAbort&) {
    desativa();
    throw;
  } catch (const std::exception& ex) {
    desativa();
    MostraAviso(QStringLiteral("Erro ao completar o procedimento:\r\n") + Q(ex.what()));
    return;
  }
  desativa();
}

void TfrmPDVMenuFiscalECF::btLeituraXClick() {
  ExecutaNaImpressora([this] { VURuECF1->PafMF_LX_Impressao(); });
}

void TfrmPDVMenuFiscalECF::btReducaoZClick() {
  ExecutaNaImpressora([this] {
    if (VURuECF1->GetEstado() != estRequerZ &&
        !PerguntaSimNao(QString::fromUtf8(kPerguntaZ), kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
      return;
    VURuECF1->ReducaoZ(0);
  });
}

void TfrmPDVMenuFiscalECF::LeituraMemoriaFiscal(bool Simplificada) {
  ExecutaNaImpressora([this, Simplificada] {
    TVURuECF& e = *VURuECF1;
    if (rbIntervaloData->isChecked()) {
      const TDateTime ini = DataECF(edtDtInicial->date()), fim = DataECF(edtDtFinal->date());
      Simplificada ? e.PafMF_LMFS_Impressao(ini, fim) : e.PafMF_LMFC_Impressao(ini, fim);
    } else {
      const int ini = edtCOOInicial->value(), fim = edtCOOFinal->value();
      Simplificada ? e.PafMF_LMFS_Impressao(ini, fim) : e.PafMF_LMFC_Impressao(ini, fim);
    }
  });
}

void TfrmPDVMenuFiscalECF::btLeituraMFClick() { LeituraMemoriaFiscal(false); }

void TfrmPDVMenuFiscalECF::btLeituraMFSClick() { LeituraMemoriaFiscal(true); }

// Errors here reach the program's general handling, as the TEF component
// raises them.
void TfrmPDVMenuFiscalECF::btTransacoesADMTEFClick() {
  TVURuTEFD& t = *VURuTEFD1;
  if (!t.Inicializado(tipo_tef)) t.Inicializar(tipo_tef);
  t.ADM(tipo_tef);
}

// ---- The TEF component's printer ----

void TfrmPDVMenuFiscalECF::ProcessaMensagens() { QCoreApplication::processEvents(); }

void TfrmPDVMenuFiscalECF::VURuTEFD1ComandaECF(TVURuTEFDOperacaoECF Operacao, TVURuTEFDResp*, int& RetornoECF) {
  TVURuECF& e = *VURuECF1;
  try {
    const TVURuECFEstado estado = e.GetEstado();
    const bool naoFiscal = estado == estNaoFiscal;
    switch (Operacao) {
      case opeAbreGerencial: e.AbreRelatorioGerencial(0); break;
      case opeFechaGerencial:
      case opeFechaVinculado: e.FechaRelatorio(); break;
      case opePulaLinhas:
        e.PulaLinhas(e.GetLinhasEntreCupons());
        e.CortaPapel(true);
        Relogio.Espera(200);
        break;
      case opeSubTotalizaCupom: {
        const std::string rodape = SessaoAtual.sInfoDevSistema1.toStdString();
        naoFiscal ? e.SubtotalizaNaoFiscal(0, rodape) : e.SubtotalizaCupom(0, rodape);
        break;
      }
      case opeFechaCupom: {
        const std::string obs = SessaoAtual.sInfoDevSistema1.toStdString();
        naoFiscal ? e.FechaNaoFiscal(obs, 0) : e.FechaCupom(obs, 0);
        break;
      }
      case opeCancelaCupom: naoFiscal ? e.CancelaNaoFiscal() : e.CancelaCupom(); break;
      case opeImprimePagamentos: break;
    }
    RetornoECF = 1;
  } catch (const std::exception&) {
    RetornoECF = 0;
  }
}

void TfrmPDVMenuFiscalECF::VURuTEFD1ComandaECFSubtotaliza(double DescAcre, int& RetornoECF) {
  TVURuECF& e = *VURuECF1;
  try {
    // The menu's subtotal carries no footer message.
    if (e.GetEstado() == estNaoFiscal)
      e.SubtotalizaNaoFiscal(DescAcre, "");
    else
      e.SubtotalizaCupom(DescAcre, "");
    RetornoECF = 1;
  } catch (const std::exception&) {
    RetornoECF = 0;
  }
}

void TfrmPDVMenuFiscalECF::VURuTEFD1ComandaECFAbreVinculado(const std::string& COO, const std::string& IndiceECF,
                                                            double Valor, int& RetornoECF) {
  try {
    VURuECF1->AbreCupomVinculado(COO, IndiceECF, Valor);
    RetornoECF = 1;
  } catch (const std::exception&) {
    RetornoECF = 0;
  }
}

void TfrmPDVMenuFiscalECF::VURuTEFD1ComandaECFImprimeVia(TVURuTEFDTipoRelatorio TipoRelatorio, int,
                                                         const TStringList& ImagemComprovante, int& RetornoECF) {
  // The copy in one call, each line ended by CR LF; the component brings the
  // program's text to the printer's code page.
  std::string texto;
  for (const std::string& linha : ImagemComprovante.Lines) texto += linha + "\r\n";
  try {
    if (TipoRelatorio == trGerencial)
      VURuECF1->LinhaRelatorioGerencial(texto, 0);
    else
      VURuECF1->LinhaCupomVinculado(texto);
    RetornoECF = 1;
  } catch (const std::exception&) {
    RetornoECF = 0;
  }
}

void TfrmPDVMenuFiscalECF::VURuTEFD1InfoECF(TVURuTEFDInfoECF Operacao, std::string& RetornoECF) {
  TVURuECF& e = *VURuECF1;
  if (!e.GetAtivo()) {
    try {
      e.Ativar();
    } catch (const std::exception&) {
      TVURuTEFD& t = *VURuTEFD1;
      // These managers ask the state before they are up; a report state lets
      // them start without a printer.
      if (Operacao == ineEstadoECF && !t.Inicializado(gpNenhum) &&
          (t.GPAtual() == gpCliSiTef || t.GPAtual() == gpVeSPague)) {
        RetornoECF = "R";
        return;
      }
      throw;
    }
  }
  switch (Operacao) {
    case ineSubTotal: RetornoECF = FloatToStr(e.GetSubtotal() - e.GetTotalPago()); break;
    case ineEstadoECF: RetornoECF = EstadoECFParaTEF(e.GetEstado()); break;
    case ineTotalAPagar: RetornoECF = "0"; break;
  }
}

void TfrmPDVMenuFiscalECF::VURuTEFD1ExibeMsg(TVURuTEFDOperacaoMensagem Operacao, const std::string& Mensagem,
                                             TModalResult& AModalResult) {
  const QString texto = Q(Mensagem);
  switch (Operacao) {
    case opmOK:
      MostraInformacao(texto);
      AModalResult = 1;  // the box's OK
      break;
    case opmYesNo:
      if (Mensagem == kMenuContinuarOutraForma)
        AModalResult = mrNo;
      else
        AModalResult = PerguntaSimNao(texto) ? mrYes : mrNo;
      break;
    case opmExibirMsgOperador:
    case opmExibirMsgCliente: MostraInformacao(texto); break;
    case opmRemoverMsgOperador:
    case opmRemoverMsgCliente: break;
    case opmDestaqueVia:
      MostraInformacao(texto);
      // Three seconds to tear the copy off, the window kept alive meanwhile.
      for (int i = 0; i < 15; ++i) Relogio.Espera(200);
      break;
  }
  ProcessaMensagens();
}

void AbreMenuFiscalECF(QWidget* owner) {
  // One at a time: a second would fight the first for the printer's port.
  if (frmPDVMenuFiscalECF) return;
  TfrmPDVMenuFiscalECF frm(owner);
  frmPDVMenuFiscalECF = &frm;
  ExecutaModal(frm);
}

void InstalaMenuFiscalECF() { DefineMenuFiscalECFPDV(&AbreMenuFiscalECF); }
