#pragma once
// "Controle de Nota de Fiscal de Entrada - Importação XML": a supplier's NF-e
// file turned into a posted purchase invoice. The user loads the file (picked,
// or handed over by the addressed-NF-e list through CarregaArquivo), reviews
// the note, lets the window match and register supplier, carrier and items,
// sets fractions and sale prices and imports the note. The rules live in
// uRegrasImportacaoNFe.h; this window shows them and passes the edits on.

#include <functional>
#include <memory>

#include "uFrmModelo.h"
#include "uRegrasImportacaoNFe.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TfrmControleNotaFiscalEntradaImportacao : public TfrmModelo {
  Q_OBJECT

 public:
  // Refuses a user who is inactive or lacks b_acesso_nfe with Abort() after
  // the message; use Cria or Abre.
  TfrmControleNotaFiscalEntradaImportacao(QWidget* Sender, int id_usuario_nota);
  ~TfrmControleNotaFiscalEntradaImportacao() override;
  // The window, or none (the user was told why).
  static std::unique_ptr<TfrmControleNotaFiscalEntradaImportacao> Cria(QWidget* Sender, int id_usuario_nota);
  // Creates, runs and frees it; true when a note was imported.
  static bool Abre(QWidget* Sender, int id_usuario_nota);
  // The window while it is shown, for the addressed-NF-e list's hand-over.
  static TfrmControleNotaFiscalEntradaImportacao* Aberta();

  // The hand-over: loads the file as "Selecionar" does.
  void CarregaArquivo(const QString& arquivo);

  TImportacaoNFe Regras;
  int Tag = 0;  // 1 once a note was imported
  // The file dialog of "Selecionar" ("Arquivo XML|*.xml"); tests replace it.
  std::function<QString()> EscolheArquivo;

  QLineEdit* edArquivo;
  QPushButton* btSelecionar;
  QLineEdit* edNatureza;
  QLineEdit* edFornecedor;
  QPushButton* btFornecedor;
  QLineEdit* edCNPJ;
  QLineEdit* edUF;
  QLineEdit* edNumero;
  QLineEdit* edSerie;
  QLineEdit* edCFOP;
  QLineEdit* edDataEmissao;
  QLineEdit* edChave;
  QGroupBox* grValores;
  QLabel* lbValores;
  QPushButton* btManifesta;
  QTabWidget* pgNota;
  QTableWidget* grItens;
  QPushButton* btCodInt;
  QPushButton* btCategoria;
  QLineEdit* edMargem;
  QLineEdit* edValorVenda;
  QPushButton* btAplicarTodos;
  QTableWidget* grDocRef;
  QLineEdit* edNumeroFatura;
  QComboBox* cbTipoPagamento;
  QTableWidget* grDuplicatas;
  QPlainTextEdit* mmInfo;
  QLineEdit* edTransportador;
  QPushButton* btTransportador;
  QLineEdit* edTranspCNPJ;
  QLineEdit* edTranspIE;
  QComboBox* cbModalidadeFrete;
  QLineEdit* edVolumes;
  QLineEdit* edPesoLiquido;
  QLineEdit* edPesoBruto;
  QLineEdit* edValorFrete;
  QLineEdit* edPlaca;
  QLineEdit* edPlacaUF;
  QLineEdit* edRNTC;
  QPushButton* btImportarNFe;
  QPushButton* btVerificarCadastros;

  void btSelecionarClick();
  void btManifestaClick();
  void btVerificarCadastrosClick();
  void btImportarNFeClick();
  void btAplicarTodosClick();
  void btCodIntClick();
  void btCategoriaClick();
  void grItensCellChanged(int linha, int coluna);

  // Columns of the item grid.
  enum ColunaItem {
    cEncontrado, cItem, cNome, cCFOP, cQtde, cVUnit, cVTotal, cFracao, cQtdFrac, cVCusto, cMargem, cVenda, cTipo,
    cCodInt, cProdutoInterno, cCategoria, cColunas
  };

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void MostraNota();
  void MostraItens();
  void MostraItem(int linha);
  void MostraCasamento();
  void MostraItemAtual();
  int ItemAtual() const;
  // Runs a write of the rules; a statement that failed is told once its
  // transaction has been rolled back.
  void Grava(const std::function<void()>& escrita);
  bool mostrando_ = false;
};

// The addressed-NF-e list, wired by the unit that has it; without it the
// button "Manifesta / XML" stays disabled.
using TAbreManifestacaoNFe = void (*)(QWidget* owner);
void DefineJanelaManifestacaoNFe(TAbreManifestacaoNFe abre);
