#pragma once
// The main window: owns the program's one database connection, the station
// settings data set and the timers, connects at creation (asking for the server
// when the connection file lacks it), logs the user in at its first showing and
// keeps the module buttons in line with the station's settings.
//
// The rules worth testing without widgets (what the server dialog refuses, how a
// connection is tried, the failure and version texts) are in TRegrasConexao.

#include <QColor>
#include <QDateTime>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "uConfiguracao.h"
#include "uMenuServicos.h"

class QAction;
class QLabel;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class TImpressaoProducao;
class TQuery;
class TVURuPosPrinter;
struct TDadosCupomPOS;
struct TOpcoesCupomPOS;

// The session record: filled at start-up and login, read by nearly every screen.
struct Projeto {
  int iEmp = 0;
  QString sEmp;
  QString sCnpj;
  QString sEmpFantasia;
  int iUsuario = 0;
  QString sUsuario;
  QString sUsuarioCaixa;
  QString sLoginUsuario;
  QString sInfoDevSistema1;
  QString sInfoDevSistema2;
  QString sSiteDevSistema;
  QString sSoftwareHouse;
  bool bSalvaLayoutCons = false;
  bool bFiltroCreate = false;
  bool bUsaEntregaParcialMat = false;
  bool bUsaControleEstoque = false;
  bool bQualidade = false;
  int iMaterial = 0;
  double dEstoque = 0;
  double dReserva = 0;
  QString sFoneCliente;
  int iIDCaixa = 0;
  QDateTime dCaixaDataAbertura;
  QDateTime dCaixaHoraAbertura;
  int MailPort = 0;
  QString MailHost;
  QString MailUsername;
  QString MailPassword;
  QString dTEF_REQ;
  QString dTEF_REP;
  QString dTEF_VIAS;
  qint16 dTEF_TIPO = 0;
};

extern Projeto SessaoAtual;

// The settings key "ATIVASATCARTAO" as read at the main window's first showing;
// the counter-sale closing reads and sets it.
extern bool AtivaSATCartao;

// The version text of a file: for the running program (or an empty name) the
// version compiled into it, for any other file "" (no version resources here).
QString VersaoArquivo(const QString& arquivo = {});

// The first IPv4 address the name resolves to, as "%d.%d.%d.%d"; "localhost"
// stands for the station's own network name. "" when the name does not resolve.
QString EnderecoIPHost(const QString& host);

// The name resolution behind EnderecoIPHost, replaceable by tests (an empty
// function puts back the system's resolver). Returns the previous one.
using TResolvedorIPv4 = std::function<QString(const QString& host)>;
TResolvedorIPv4 DefineResolvedorIPv4(TResolvedorIPv4 resolvedor);

// Where the database is, besides the server of the connection file. Each value is
// a setting of CONF/CONFIGURACAO.XML (keys below) with these defaults.
struct TParametrosBanco {
  QString Banco = QStringLiteral("quorvi");
  QString Usuario = QStringLiteral("postgres");
  int Porta = 5432;
};
inline constexpr char kChaveBancoNome[] = "BDNOME";
inline constexpr char kChaveBancoUsuario[] = "BDUSUARIO";
inline constexpr char kChaveBancoPorta[] = "BDPORTA";

// The defaults overridden by the station's settings.
TParametrosBanco ParametrosBanco();

namespace quorvi::internal {
// The defaults before the settings (tests point them at the test cluster).
void DefineParametrosBancoPadrao(const TParametrosBanco& p);
}  // namespace quorvi::internal

// Rules of the connection, free of widgets.
class TRegrasConexao {
 public:
  enum class CampoRecusado { Servidor, Senha };
  struct Recusa {
    QString Mensagem;
    CampoRecusado Campo;
  };

  // Whether the server dialog must ask: the server or the password is missing.
  static bool PrecisaPerguntar(const QString& servidor, const QString& senha);
  // What the server dialog refuses on confirmation; nothing when both are given.
  static std::optional<Recusa> ValidaServidor(const QString& servidor, const QString& senha);
  // Opens `db` on the server; when that fails, tries once more with the server's
  // IPv4 address. True when the connection is open.
  static bool Conecta(QSqlDatabase& db, const QString& servidor, const QString& senha);
  // The message of a connection that could not be made.
  static QString MensagemFalhaConexao(const QString& servidor);
  // The message of a program whose version differs from the database's newest
  // (trimmed texts compared); "" when they are equal.
  static QString MensagemVersao(const QString& versaoSistema, const QString& versaoBanco);
};

// A style that list screens give to grid rows or cells. An invalid colour or an
// empty font keeps the grid's own.
struct TEstiloGrade {
  QString Nome;
  QColor Fundo;
  QColor Texto;
  QString Fonte;
  int Pontos = 0;
  bool Negrito = false;
};
std::span<const TEstiloGrade> EstilosGrade();
const TEstiloGrade* EstiloGrade(const QString& nome);

// One module button: the settings key that shows it, its name and caption.
struct TBotaoModulo {
  const char* Chave;
  const char* Nome;
  const char* Caption;
  const char* Aba;  // the ribbon tab it sits on
};
std::span<const TBotaoModulo> BotoesModulo();

// The login window: shows it modally and answers whether a user was confirmed.
// Without one set, the program runs TfrmLogin; tests of the main window replace it.
using TJanelaLogin = std::function<bool()>;
TJanelaLogin DefineJanelaLogin(TJanelaLogin janela);

// The save dialog of the scale exports: the chosen file, "" when cancelled.
// Without one set, the program asks with a file dialog; tests replace it.
using TEscolheArquivoSalvar = std::function<QString(const QString& proposto)>;
TEscolheArquivoSalvar DefineEscolhaArquivoSalvar(TEscolheArquivoSalvar escolha);

class TfrmMenu : public QMainWindow {
  Q_OBJECT

 public:
  // Creates the window and runs FormCreate (connects to the database).
  explicit TfrmMenu(QWidget* parent = nullptr);
  ~TfrmMenu() override;

  QSqlDatabase conexao;
  TConfiguracaoXML cdsCFG;
  std::unique_ptr<TQuery> qrEmpresa;
  QTimer* TmImpMobile;
  QTimer* tmStatus;
  QStatusBar* StatusBar1;
  std::vector<QLabel*> StatusBar1Panels;
  QTabWidget* dxRibbon1;
  // The window's actions; no shortcut and no ribbon button is linked to them.
  QAction* act_Sair;
  QAction* act_Logoff;
  QAction* act_Empresa;
  QAction* act_Usuarios;
  QAction* act_FormaPgto;
  QAction* act_LimpaGradeUsuario;

  QString cabecalho;
  bool usa_touch = false;

  void FormCreate();
  // Runs from the event loop right after the window's first showing.
  void FormShow();
  bool ConectaBanco();
  void conexaoAfterConnect();
  void ExecutaLogin();
  void FechaJanelasFilhas();
  void act_LogoffExecute();
  void verifica_modulo_sistema();
  void qrEmpresaBeforeOpen();
  void StatusBar1DblClick();

  // The station settings as the main window reads them: the key exactly as given.
  bool LerBoolean(const QString& sNome, bool Default) const;
  QString LerString(const QString& sNome, const QString& Default) const;

  // Ticks of the timers; the work they do comes with the printing and status
  // services.
  void TmImpMobileTimer();
  void tmStatusTimer();
  // The weekly automatic backup check and the loading of the station's open cash
  // register, done at the first showing.
  void BackupAutomatico();
  void carregaCaixaUsuario();

  // One backup with the settings' paths and the connection's server, user and
  // password; with alerts a progress dialog while it runs and every outcome in a
  // box. True when a tested archive was made.
  bool ExecutaBackup(bool exibe_alertas);
  // The scale files: "T" Toledo MGV6 items, anything else Filizola Smart items.
  void ExportaArquivoBalanca(const QString& fabricante);
  void ExportaTara();
  // Starts the remote-support program beside the program, when it is there.
  void SuporteRemoto();
  // The maker's web address and telephone, for the "  CONTATO" command.
  QString TextoContato() const;
  // What the main window refreshes once the settings window has closed.
  void ConfiguracaoPrincipalFechada();
  void act_SairExecute();
  void act_LimpaGradeUsuarioExecute();

  // The services every screen calls (uMenuServicos.h), owned here.
  std::unique_ptr<TServicosMenu> Servicos;
  // The production-ticket poll of TmImpMobile (uImpressaoProducao.h).
  std::unique_ptr<TImpressaoProducao> ImpressaoProducao;
  // The receipt or pre-bill of a sale on the profile's POS printer (uCupomPOS.h).
  void ImprimeCupomPOS(const TDadosCupomPOS& dados, const TOpcoesCupomPOS& opcoes);
  TVURuPosPrinter* VURuPosPrinter1 = nullptr;  // Servicos' receipt printer
  void VerificaPermissaoAcesso(bool flag) const { Servicos->VerificaPermissaoAcesso(flag); }
  bool ConfirmacaoSenha(const QString& campo_permissao, int& id_usuario) {
    return Servicos->ConfirmacaoSenha(campo_permissao, id_usuario, this);
  }
  void VerificaCaixaAberto() const { Servicos->VerificaCaixaAberto(); }
  void AbrirGaveta(bool abortar_a_erro) { Servicos->AbrirGaveta(abortar_a_erro); }
  bool ConfiguraImpressoraPOS(const QString& impressora) { return Servicos->ConfiguraImpressoraPOS(impressora); }
  void AvisaEsoqueMinimo(int id_material, const QString& tipo_venda, double qtd_mov) {
    Servicos->AvisaEsoqueMinimo(id_material, tipo_venda, qtd_mov);
  }

  // A ribbon command's action by object name (nullptr when there is none).
  QAction* Comando(const QString& nome) const;
  QAction* BotaoModulo(const QString& nome) const { return Comando(nome); }
  // Whether the program was told to end (no connection, login refused).
  bool Terminado() const { return terminado_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void Termina();
  void CriaRibbon();

  void ExportaBalanca(const QString& proposto, const QString& sql, const QString& nenhum,
                      QString (*monta)(TQuery&, QStringList*));

  std::vector<QAction*> comandos_;  // in the order of ComandosMenu()
  std::vector<QAction*> botoes_;    // in the order of BotoesModulo()
  bool mostrado_ = false;
  bool terminado_ = false;
};

extern TfrmMenu* frmMenu;
