#pragma once
// The product register: one product of the company with its codes, prices and
// margin, unit, category, production place, stock sector and scale data, its
// sizes, weekday promotion and happy hour. The rules live in uRegrasProduto.h;
// the window binds the controls, keeps the prices in step and runs the checks in
// their order on "Salvar". The other pages (fiscal data, compositions, extras,
// picture, sales chart, combo) are filled by their own units.

#include <QTime>
#include <array>
#include <memory>

#include "uCadastroRegistro.h"
#include "uRegrasProduto.h"

class QGroupBox;
class QPushButton;
class QTabWidget;
class QTimeEdit;

class TfrmDetalheProduto : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  // Refused without the user's right b_acesso_produtos: the message and nullptr.
  static std::unique_ptr<TfrmDetalheProduto> Cria(QWidget* Sender, int id_material);
  TfrmDetalheProduto(QWidget* Sender, int id_material);

  QTabWidget* pcProduto;
  QLabel* lblUltimaalteracao;
  QLineEdit* edID;
  QLineEdit* edCodigo;
  QLineEdit* edDescricao;
  QComboBox* cbCategoria;
  QPushButton* btIncluirCategoria;
  QComboBox* cbUnidade;
  QPushButton* btIncluirUnidade;
  QLineEdit* edTempoPreparo;
  QComboBox* cbTipoProducao;
  QLineEdit* edFornecedor;
  QPushButton* btBuscaFornecedor;
  QLabel* lbFornecedor;
  QComboBox* cbImpressoraProducao;
  QComboBox* cbSetorEstoque;
  QLineEdit* edEstoqueSetor;
  QCheckBox* ckAlterarPreco;
  QCheckBox* ckExige70;
  QCheckBox* ckSituacao;
  QCheckBox* ckUtilizaCombo;
  QLineEdit* edEstoqueMinimo;
  QLineEdit* edEstoqueMaximo;
  QLineEdit* edFracao;
  QLineEdit* edValorCusto;
  QLineEdit* edLucro;
  QLineEdit* edValorVenda;
  QLineEdit* edCustoIngr;
  QLabel* lbValorPrazo;
  QLineEdit* edValorPrazo;
  QLabel* lbValorAtacado;
  QLineEdit* edValorAtacado;
  QCheckBox* ckPesoBalanca;
  QCheckBox* ckExportaBalanca;
  QLineEdit* edDiasValidade;
  QLineEdit* edTaraBalanca;
  QComboBox* cbTara;
  // sizes
  QCheckBox* ckVendaTamanho;
  QGroupBox* gbTamanhos;
  std::array<QLineEdit*, 5> edValorTamanho{};
  std::array<QLineEdit*, 5> edNomeTamanho{};
  QComboBox* cbTamanhoPadrao;
  // happy hour
  QCheckBox* ckHappyHour;
  QGroupBox* gbHappyHour;
  std::array<QCheckBox*, 7> ckHHDia{};
  std::array<QCheckBox*, 5> ckHHTipo{};
  QTimeEdit* edHHInicial;
  QTimeEdit* edHHFinal;
  QLineEdit* edHHValor;
  // promotion page
  QGroupBox* gbDiasAtivos;
  std::array<QCheckBox*, 7> ckPromoDia{};
  QGroupBox* gbTipoVenda;
  std::array<QCheckBox*, 5> ckPromoTipo{};
  QGroupBox* rgTipoDesconto;
  QGroupBox* gbValores;
  std::array<QWidget*, 7> pnDia{};
  std::array<QLineEdit*, 7> edPromoPadrao{};
  std::array<std::array<QLineEdit*, 5>, 7> edPromoTamanho{};
  std::array<QLabel*, 5> lbPromoTamanho{};
  QPushButton* btMovEstoque;

  bool bNovoReg = false;
  bool bAtualizarPreco = false;
  TPromocao promocao;

  void FormShow();
  void btNovoClick() override;
  void btEditarClick() override;
  void btSalvarClick() override;
  void btCancelarClick() override;
  void btExcluirClick() override;
  void btMovEstoqueClick();
  // Opened from the combo list: a combo's cost and prices come from its items and
  // it keeps no stock of its own; "Produto utiliza combo" stays editable only for
  // a new product when `comboEditavel`.
  void PreparaCombo(bool comboEditavel);
  // Opened from the product list: an ordinary product has no combo page.
  void OcultaPaginaCombo();
  // Composition list changed: the recipe cost, then the price from the margin.
  void AtualizaCustoComposicao();
  void VerificaCodigo();

 protected:
  void qrCadastroNewRecord() override;
  void qrCadastroAfterScroll() override;
  void ValidaRegistro() override;
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* CriaDadosCadastrais();
  QWidget* CriaPromocao();
  void AbreListas();
  TPrecoProduto Preco();
  void PrecoCustoOuMargem();
  void PrecoVendaAlterado();
  void AlteraPrecoVenda(double valor);
  void TamanhoPadraoAlterado();
  void PrecoTamanhoAlterado(int tamanho);
  void MostraEstoqueSetor();
  void MostraFornecedor();
  void ckSituacaoClick();
  void EstadoAlterado();
  void LayoutPromocao();
  void CarregaPromocao();
  void MostraPromocao();
  void LePromocaoTela();
  void MostraHappyHour();
  void MostraNomesTamanho();
  void ListaTamanhoPadrao();

  std::array<QString, 5> nomesTamanho_;
  bool nomesEditados_ = false;
  bool mostrandoPromocao_ = false;
  bool mostrandoTempo_ = false;
};
