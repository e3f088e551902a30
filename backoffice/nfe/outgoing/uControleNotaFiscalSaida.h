#pragma once
// "Controle NFE 4.0": the back office's list of outgoing NF-e. It asks for the
// NF-e right when created (no window when refused), filters the company's
// notes, opens the header editor to include or change one, deletes a note still
// being typed, sends a note to the tax authority and, on a note already sent,
// cancels it, issues a correction letter, prints it, queries its protocol and
// e-mails it. The rules live in uRegrasControleNotaFiscalSaida.h.

#include <functional>
#include <memory>
#include <vector>

#include "uConfiguraNFeSaida.h"
#include "uFrmModelo.h"
#include "uRegrasControleNotaFiscalSaida.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

class TfrmControleNotaFiscalSaida : public TfrmModelo {
  Q_OBJECT

 public:
  explicit TfrmControleNotaFiscalSaida(QWidget* Sender);
  ~TfrmControleNotaFiscalSaida() override;
  // Creates the window (when the right is confirmed), runs it and frees it.
  static void Abre(QWidget* owner);

  // "Enviar por email": the fiscal e-mail window, modal, with the note's DANFE
  // and XML and no attachment added by the user.
  static void EnviaEmailJanela(QWidget* owner, const TEmailNotaSaida& email);

  int cod_cliente = 0;
  int cod_cfop = 0;
  int id_usuario_nota = 0;
  bool bNaoBaixarEstoque = false;
  bool b_config_nfe_ok = false;
  std::vector<TLinhaNotaSaida> notas;

  TComponenteNFeSaida& Componente() { return *componente_; }
  TControleNFeSaida& Regras() { return *regras_; }

  QComboBox* cbTipoData;
  QDateEdit* edInicio;
  QDateEdit* edFim;
  QLineEdit* edCliente;
  QPushButton* btBuscaCliente;
  QLabel* lbCliente;
  QLineEdit* edCFOP;
  QPushButton* btBuscaCFOP;
  QLabel* lbCFOP;
  QComboBox* cbSituacao;
  QComboBox* cbFinalidade;
  QPushButton* btFiltrar;
  QTableWidget* grNotas;
  QLabel* lbStatus;
  QPushButton* btIncluir;
  QPushButton* btAlterar;
  QPushButton* btExcluir;
  QPushButton* btEnviar;
  QPushButton* btCancelar;
  QPushButton* btImprimir;
  QPushButton* btRelatorio;
  QPushButton* btOpcoes;
  QPushButton* btSair;
  QMenu* pmOpcoes;
  QAction* acInutilizacao;
  QAction* acEnviarEmail;
  QAction* acCartaCorrecao;
  QAction* acConsultaChave;
  QAction* acEditarCliente;
  QAction* acImportarOrcamento;

  void btFiltrarClick();
  void edClienteExit();
  void edCFOPExit();
  void btBuscaClienteClick();
  void btBuscaCFOPClick();
  void btIncluirClick();
  void btAlterarClick();
  void btExcluirClick();
  void btEnviarClick();
  void btCancelarClick();
  void btImprimirClick();
  void btRelatorioClick();
  void btOpcoesClick();
  void acInutilizacaoClick();
  void acEnviarEmailClick();
  void acCartaCorrecaoClick();
  void acConsultaChaveClick();
  void acEditarClienteClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // The id of the selected note; 0 when none.
  int IdSelecionada() const;
  void MostraNotas();
  // Runs an action with the hourglass cursor, then refreshes the list.
  void ComCursorEspera(const std::function<void()>& acao);

  std::unique_ptr<TComponenteNFeSaida> componente_;
  std::unique_ptr<TControleNFeSaida> regras_;
};

// Wires the main menu's "  NFE" to the window.
void RegistraTelasNotaSaida();
