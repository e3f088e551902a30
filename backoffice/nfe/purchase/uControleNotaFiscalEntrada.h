#pragma once
// "Nota Fiscal de Entrada": the back office's list of purchase invoices. It asks
// for the NF-e right when created (no window when refused), filters the company's
// notes, opens the header editor to include or change one, deletes a note not
// yet posted, posts a note to stock and payables and opens the NF-e XML import.
// The rules live in uRegrasControleNotaFiscalEntrada.h and uLancamentoNotaEntrada.h.

#include <vector>

#include "uFrmModelo.h"
#include "uRegrasControleNotaFiscalEntrada.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfrmControleNotaFiscalEntrada : public TfrmModelo {
  Q_OBJECT

 public:
  explicit TfrmControleNotaFiscalEntrada(QWidget* Sender);
  // Creates the window (when the right is confirmed), runs it and frees it.
  static void Abre(QWidget* owner);

  int id_usuario_nota = 0;
  int id_setor_estoque = 1;
  int cod_fornecedor_filtro = 0;
  int cfop_filtro = 0;
  std::vector<TLinhaNotaEntrada> notas;

  QComboBox* cbTipoData;
  QDateEdit* edInicio;
  QDateEdit* edFim;
  QLineEdit* edFornecedor;
  QPushButton* btBuscaFornecedor;
  QLabel* lbFornecedor;
  QLineEdit* edCFOP;
  QPushButton* btBuscaCFOP;
  QLabel* lbCFOP;
  QComboBox* cbSituacao;
  QPushButton* btFiltrar;
  QTableWidget* grNotas;
  QPushButton* btIncluir;
  QPushButton* btAlterar;
  QPushButton* btExcluir;
  QPushButton* btLancarNota;
  QPushButton* btImportarXML;
  QPushButton* btSair;

  void btFiltrarClick();
  void edFornecedorExit();
  void edCFOPExit();
  void btBuscaFornecedorClick();
  void btBuscaCFOPClick();
  void btIncluirClick();
  void btAlterarClick();
  void btExcluirClick();
  void btLancarNotaClick();
  void btImportarXMLClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // The selected note; "Nenhuma nota selecionada!" and the silent abort when none.
  const TLinhaNotaEntrada& Selecionada();
  void MostraNotas();
};
