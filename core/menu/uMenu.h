#pragma once
// The main window: owns the program's one database connection, the station
// settings data set and the timers, connects at creation (asking for the server
// when the connection file lacks it), logs the user in at its first showing and
// keeps the module buttons in line with the station's settings.
//
// The rules worth testing without widgets (what the server dialog refuses, how a
// connection is tried, the failure and version texts) are in TRegrasConexao
// (uRegrasConexao.h).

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
#include "uEstiloGrade.h"
#include "uMenuServicos.h"
#include "uRegrasConexao.h"
#include "uSessao.h"
#include "uVersaoArquivo.h"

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

// The settings key "ATIVASATCARTAO" as read at the main window's first showing;
// the counter-sale closing reads and sets it.
extern bool AtivaSATCartao;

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

// Runs once the station has started (logged in, the company and register
// loaded): the closings a station that died left claimed are settled there, so
// a sale does not stay claimed until a closing window or a register opens.
// Installed by the sale screens; returns the previous one.
using TAoIniciarEstacao = std::function<void(QSqlDatabase conexao)>;
TAoIniciarEstacao DefineAoIniciarEstacao(TAoIniciarEstacao gancho);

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
