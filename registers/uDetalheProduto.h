#pragma once
// The product register: one product of the company with its codes, prices and
// margin, unit, category, production place, stock sector and scale data, its
// sizes, weekday promotion and happy hour. The rules live in uRegrasProduto.h;
// the window binds the controls, keeps the prices in step and runs the checks in
// their order on "Salvar". The other pages are built in files of their own: the
// fiscal data (uDetalheProdutoFiscal.cpp), the recipe, extras and combo items
// (uDetalheProdutoComposicao.cpp), the picture and the sales chart
// (uDetalheProdutoImagem.cpp), with their rules in the matching uRegras*.h.

#include <QStringList>
#include <QTime>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "uCadastroRegistro.h"
#include "uRegrasComposicaoProduto.h"
#include "uRegrasProduto.h"

class QChartView;
class QGroupBox;
class QListWidget;
class QPieSeries;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTimeEdit;
struct TPresetFiscal;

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
  QPushButton* btIncluirFornecedor;  // a new supplier, whose id the product takes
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
  // fiscal data page
  QLineEdit* edNCM;
  QPushButton* btBuscaNCM;
  QLineEdit* edCEST;
  QPushButton* btBuscaCEST;
  QCheckBox* ckNaoRelevante;
  QLabel* lbCNPJFabricante;
  QLineEdit* edCNPJFabricante;
  QComboBox* cbOrigem;
  QComboBox* cbCST;
  QComboBox* cbCSOSN;
  QComboBox* cbCSTPIS;
  QComboBox* cbCSTCOFINS;
  QLineEdit* edICMS;
  QLineEdit* edRedICMS;
  QLineEdit* edPIS;
  QLineEdit* edCOFINS;
  std::array<QComboBox*, 6> cbCFOP{};  // sale, sale out of state, return, ..., warranty out of state
  QLineEdit* edCodigoANP;
  QLineEdit* edPesoPartidaANP;
  std::array<QPushButton*, 3> btPresetFiscal{};  // "Definir Isento", "Definir Tributado", "Definir ST"
  QPushButton* btAtualizaImpostos;
  // recipe page
  QTableView* gdComposicao;
  QStandardItemModel* mdComposicao;
  QPushButton* btExcluirComposicao;
  QGroupBox* gbBuscaComposicao;
  QLineEdit* edCodComposicao;
  QPushButton* btBuscaComposicao;
  QLabel* lbItemComposicao;
  QLabel* lbUnidadeComposicao;
  QLabel* lbCustoComposicao;
  QLineEdit* edQtdeComposicao;
  QPushButton* btInserirComposicao;
  QLineEdit* edValorCustoComp;
  QLineEdit* edLucroComp;
  QLineEdit* edValorVendaComp;
  QLineEdit* edCustoIngrComp;
  // extras page
  QGroupBox* gbPesquisaOpcional;
  QLineEdit* edCodOpcional;
  QPushButton* btBuscaOpcional;
  QLabel* lbDescricaoOpcional;
  QLabel* lbValorOpcional;
  QPushButton* btInserirOpcional;
  QTableView* gdOpcionais;
  QStandardItemModel* mdOpcionais;
  QPushButton* btExcluirOpcional;
  // picture page
  QListWidget* gdImagens;
  QLabel* imgSelecionada;
  QPushButton* btAbrirPasta;
  QPlainTextEdit* mmInformacao;
  QString pasta_imagens;
  QStringList imagens;  // full paths, in tile order
  // sales chart page
  QGroupBox* gbGrafico;
  QChartView* chVendas;
  QPieSeries* srVendas;
  QLabel* lbSemDados;
  // combo page
  QGroupBox* gbPesquisaCombo;
  QLineEdit* edCodCombo;
  QPushButton* btBuscaCombo;
  QLabel* lbDescricaoCombo;
  QLineEdit* edQtdeCombo;
  QLineEdit* edValorCustoCombo;
  QLineEdit* edValorVendaCombo;
  QPushButton* btInserirCombo;
  QTableView* gdCombo;
  QStandardItemModel* mdCombo;
  QPushButton* btExcluirCombo;
  int id_produto_combo = 0;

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
  // fiscal data
  void edNCMExit();
  void edCESTExit();
  void btBuscaNCMClick();
  void btBuscaCESTClick();
  void DefinePresetFiscal(const TPresetFiscal& p);
  // recipe, extras, combo
  void edCodComposicaoExit();
  void btBuscaComposicaoClick();
  void btInserirComposicaoClick();
  void btExcluirComposicaoClick();
  void edCodOpcionalExit();
  void btBuscaOpcionalClick();
  void btInserirOpcionalClick();
  void btExcluirOpcionalClick();
  void edCodComboExit();
  void btBuscaComboClick();
  void btInserirComboClick();
  void btExcluirComboClick();
  // The combo's cost and price from its items.
  void AtualizaValoresCombo();
  // picture
  void gdImagensClick(int i);
  void btAbrirPastaClick();

 protected:
  void qrCadastroNewRecord() override;
  void qrCadastroAfterScroll() override;
  void ValidaRegistro() override;
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* CriaDadosCadastrais();
  QWidget* CriaPromocao();
  QWidget* CriaInformacoesFiscais();
  QWidget* CriaComposicao();
  QWidget* CriaOpcionais();
  QWidget* CriaImagem();
  QWidget* CriaGrafico();
  QWidget* CriaCombo();
  // Everything read beside the product row: the three lists, the chart, the picture.
  void CarregaPaginas();
  void CarregaComposicao();
  void CarregaOpcionais();
  void CarregaCombo();
  void MostraGrafico();
  void MostraImagem();
  // The scale-relevance mark follows the CEST; `cestMudou` also clears it.
  void MostraEscalaRelevante(bool cestMudou);
  void CestAlterado();
  void NcmAlterado();
  void LimpaIngrediente();
  void LimpaOpcional();
  void LimpaCombo();
  void EstadoPaginas(bool editando, bool editandoExistente);
  int IdProduto();
  void AbreListas();
  TPrecoProduto Preco();
  void PrecoCustoOuMargem();
  void PrecoVendaAlterado();
  void AlteraPrecoVenda(double valor);
  void TamanhoPadraoAlterado();
  void PrecoTamanhoAlterado(int tamanho);
  void MostraEstoqueSetor();
  void MostraFornecedor();
  void btIncluirFornecedorClick();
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
  bool ncmEditado_ = false;
  bool cestEditado_ = false;
  std::optional<TIngrediente> ingrediente_;
  std::optional<TOpcionalProduto> opcional_;
  std::vector<TItemCombo> itensCombo_;
};
