#pragma once
// The small services the main window offers every screen: the refusal of an
// action for lack of a right, the supervisor confirmation, the open cash register
// of the station, the cash drawer, the POS printer of a printing place, the
// minimum-stock warning and the status bar texts. Where they refuse they show
// their message and end the calling action with the silent abort.
//
// The main window owns one TServicosMenu and forwards its methods of the same
// names; tests create one on a test database without the window.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QTabWidget;
class QWidget;
class TVURuPosPrinter;

class TServicosMenu {
 public:
  explicit TServicosMenu(QSqlDatabase conexao);
  ~TServicosMenu();
  TServicosMenu(const TServicosMenu&) = delete;
  TServicosMenu& operator=(const TServicosMenu&) = delete;

  QSqlDatabase Conexao;
  // The receipt printer of the station (ESC/POS Epson, no paper cut, QR code
  // type 2 with modules of 4 dots until a profile says otherwise).
  std::unique_ptr<TVURuPosPrinter> VURuPosPrinter1;

  // What the window shows; a null one is left alone.
  QTabWidget* Ribbon = nullptr;
  QWidget* Janela = nullptr;  // the owner of the ribbon's buttons (QActions)
  std::vector<QLabel*> PaineisStatus;  // user, server, computer, register, company

  // The right columns of usuarios a caller may name (lower case).
  static const QStringList& ColunasPermissao();
  static bool ColunaPermissaoValida(const QString& coluna);

  // When `flag` is false: "Acesso negado para o usuário ...!" and the silent abort.
  void VerificaPermissaoAcesso(bool flag) const;
  // The supervisor dialog for the right `campo_permissao`: true with the id of the
  // user who authorised; false and 0 when cancelled. A column that is not a right
  // column of usuarios throws Exception before any SQL is built.
  bool ConfirmacaoSenha(const QString& campo_permissao, int& id_usuario, QWidget* parent = nullptr);
  // When the session holds no open register: the message and the silent abort.
  void VerificaCaixaAberto() const;
  // The newest open register of the company (of this station when the company
  // keeps one register per station) into the session; the waiter mode on the ribbon.
  void carregaCaixaUsuario();
  // Hides the back-office tabs and disables the fiscal-receipt buttons in waiter
  // mode; shows and enables them otherwise.
  void AplicaModoGarcom(bool garcom);
  // Opens cash drawer 1 on the drawer printer of the settings; on error a message
  // and, when asked, the silent abort.
  void AbrirGaveta(bool abortar_a_erro);
  // Configures VURuPosPrinter1 from the printer profile `impressora` and activates
  // it; false (after the message) when the profile is missing or the port fails.
  bool ConfiguraImpressoraPOS(const QString& impressora);
  // The same without the message: false with the error text in `erro`.
  bool PreparaImpressoraPOS(const QString& impressora, QString& erro);
  // Warns when moving `qtd_mov` takes the product to its minimum stock, for the sale
  // types whose warning the settings turn on.
  void AvisaEsoqueMinimo(int id_material, const QString& tipo_venda, double qtd_mov);

  // The five texts of the status bar, in panel order.
  QStringList TextosStatus() const;
  void tmStatusTimer();
};

// The services of the open main window (nullptr while none is open), for the
// screens that reach the station's POS printer without being handed them. The
// main window sets them.
TServicosMenu* ServicosPrincipais();
void DefineServicosPrincipais(TServicosMenu* servicos);

// The justification dialog: the text typed (each line followed by CR LF), empty
// when cancelled.
QString SolicitaJustificativa(const QString& Nome_Janela, const QString& Titulo,
                              const QString& Corpo_Titulo);
// The same dialog opened with `inicial` already typed (as a text the dialog
// gave before, CR LF lines and all): the text typed, or nothing when it was
// cancelled. A caller that refuses the text asks again with it, so nothing
// typed is lost.
std::optional<QString> SolicitaJustificativa(const QString& Nome_Janela, const QString& Titulo,
                                             const QString& Corpo_Titulo, const QString& inicial);
// The justification dialog until `recusa` takes what was typed (blanks around
// dropped), which is returned; a text it refuses is told and asked again as it
// was typed. Nothing when the dialog is left.
std::optional<QString> SolicitaJustificativaAceita(
    const QString& Nome_Janela, const QString& Titulo, const QString& Corpo_Titulo,
    const std::function<std::optional<QString>(const QString& texto)>& recusa);
