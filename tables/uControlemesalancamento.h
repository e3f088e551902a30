#pragma once
// The item launch window of one open table or tab sale: a product found by code
// or scale label, sized, priced (happy hour, price picker, 70 % rule,
// promotion), weighed on the scale, given a waiter, a production place and a
// note, and written as one sale line (or added to an equal line); the sale's
// total is recomputed in the same transaction. F7 marks the sale's lines for
// production and prints them at once.
//
// TRegrasLancamento holds the rules without widgets; TfrmControlemesalancamento
// is the window.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "uControleMesaDados.h"
#include "uFuncoesPromocao.h"

class QBoxLayout;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TServicosMenu;
class TVURuBAL;
struct TParteFracionada;

// The product lookup of the launch line (qrBuscaItem).
struct TProdutoLancamento {
  int id_material = 0;
  QString descricao, descricao_old, descricao_p, descricao_m, descricao_g, descricao_gg, descricao_extra;
  int situacao = 4;
  QString unidade;
  double valor_unit = 0, valor_unit_old = 0;
  QString cod_ref;
  double quantidade = 1;
  int ultimo_item = 0;
  int id_garcom = 0;
  QString nome_garcom;
  int cod_impressora = 0;
  QString tamanho_padrao;
  bool b_venda_tamanho = false;
  double valor_tam_p = 0, valor_tam_m = 0, valor_tam_g = 0, valor_tam_gg = 0, valor_tam_extra = 0;
  bool b_peso_balanca = false;
  int id_categoria = 0;
  bool b_exige_alterar_preco_venda = false;
  double tara_balanca = 0;
  bool b_exige_70pc_valor_unit = false;
  TPreco70pc preco70pc;
  int opcionais = 0;
  QString observacao;
  double valor_total() const;
};

// A scale label split into its product code and value (kg or units / 1000).
struct TEtiquetaBalanca {
  bool etiqueta = false;  // the text was a scale label
  bool valida = true;     // its value was readable
  QString codigo;
  double valor = 1;
};
TEtiquetaBalanca LeEtiquetaBalanca(const QString& texto, int largura_codigo_barras, int digito_inicial,
                                   int largura_codigo_produto);

// Which actions of the launch window the sale's status allows (`sem_lista`: the
// number has no row in the occupancy list; `com_itens`: the sale has visible
// lines). A status outside the table keeps `anteriores`.
struct TAcoesLancamento {
  bool prefechamento = false, fechamento = false, reimprimir = false, transferir_mesa = false, juntar = false,
       pagamento_parcial = false, cancelar = false, inserir_item = false, reservar = false, fracionado = false,
       mesa_comanda = false, cancelar_item = false, desconto = false, observacao = false, opcionais = false,
       quantidade = false, transferir_item = false;
  bool operator==(const TAcoesLancamento&) const = default;
};
TAcoesLancamento AcoesLancamentoPorStatus(bool sem_lista, int status, const QString& tipo_venda, bool com_itens,
                                          const TAcoesLancamento& anteriores);

class TRegrasLancamento {
 public:
  TRegrasLancamento(QSqlDatabase conexao, TServicosMenu& servicos, int numero_mesa_comanda,
                    const QString& tipo_filtro, bool exige_garcom = false, int id_garcom = 0);
  ~TRegrasLancamento();

  QSqlDatabase Conexao;
  TServicosMenu& Servicos;
  int numero = 0;
  QString tipo_venda;
  int vendaSelecionada = 0;
  QString tipoVendaSelecionada;
  bool bExigeGarconLancarItem = false;
  int id_garcom_selecionado = 0;

  // Settings of the sale's type, read at creation.
  bool bAlteraValorUnitario = false, bAlteraValorUnitarioItemUsuario = false, bSelecaoPrecos = false,
       bAgruparItensIguais = false, bExige70pc = false, bOcultarValores = false, bTaxaAdicional = false,
       bImprimirItemAuto = false, bUtilizaBalanca = false;
  int iBalancaTimeout = 0, iLarguraCodigoBarras = 0, iLarguraCodigoProduto = 0, iDigitoInicial = 0;

  // The scale, configured from the settings when "CKUTILIZABALANCA" is on.
  std::unique_ptr<TVURuBAL> Balanca;

  // The dialogs the launch opens; each is replaced by tests. The size picker
  // gives the size letter, the price picker the price; false when cancelled.
  std::function<bool(int id_material, QString& tamanho)> SelecionaTamanho;
  std::function<bool(int id_material, double& valor)> SelecionaPreco;
  // The production printing pass of the main window (TmImpMobileTimer).
  std::function<void()> ImprimeProducao;

  // The open lookup, if any.
  std::optional<TProdutoLancamento> Produto;
  bool ValorUnitarioEditavel = false;
  std::vector<TLinhaVendaMesa> Itens;
  std::vector<TObsOpcionalLinha> ObsOpcionais;
  TTotaisVendaMesa Totais;
  TOcupacaoMesa Venda;  // the sale's row of the occupancy list

  // Re-reads the sale's row of the occupancy list, its lines and totals.
  void Atualiza();
  // Leaving the product code field: true when a product is ready to insert.
  bool SaiCodigo(const QString& texto);
  // The quantity changed: the 70 % rule.
  void AlteraQuantidade(double quantidade);
  // The weight handler of the scale.
  void LePesoBalanca(double peso);
  // A changed waiter code: false (after the message) when it is no waiter.
  bool AlteraGarcom(int id_garcom);
  // The insert button: true when a line was written.
  bool Insere();
  int item_lancado = 0;  // the line the last launch wrote or grew
  int material_lancado = 0;
  // The last launch's line has optionals and waits for them before production.
  bool producao_pendente = false;
  // Flags the last launch's line for production once its optionals dialog has
  // closed (nothing when it was flagged at the launch or the setting is off).
  void MarcaProducaoLancado();
  // "Reimprimir Produtos [F7]".
  void EnviarCozinha(bool reimpressao);
 private:
  void MarcaProducao(int item, int id_material);
 public:

  // The actions the selected row allows, recomputed by Atualiza.
  TAcoesLancamento Acoes;
  void RecalculaAcoes();
  // Settings given to the fractional item composer.
  bool bFracionado70pcCatDiff = false, bFracionadoMaiorValor = false;
  // The parts of a fractional item as lines of the sale: one composition, the
  // line numbers after the sale's highest, the promotion discount of each part,
  // the waiter the launch line would take; then the total. Fractional lines are
  // not marked for production here. False when nothing was written (no parts,
  // or the sale is no longer open: the user is told).
  bool InsereFracionado(const std::vector<TParteFracionada>& partes);
  // The waiter of a new line: the one who logged in for the launch, else the
  // waiter of the sale's last line, else the first active waiter.
  int GarcomPadrao() const;

 private:
  bool AbreProduto(const QString& codigo);
  void ConfiguraBalanca();
};

class TfrmControlemesalancamento : public QDialog {
  Q_OBJECT

 public:
  TfrmControlemesalancamento(QWidget* Sender, TServicosMenu& servicos, int numero_mesa_comanda,
                             const QString& tipo_filtro, bool exige_garcom = false, int id_garcom = 0);
  ~TfrmControlemesalancamento() override;

  TRegrasLancamento Regras;

  QLabel* lbTitulo;
  QLineEdit* edProduto;
  QPushButton* btBuscaProduto;
  QDoubleSpinBox* edQtde;
  QDoubleSpinBox* edValor;
  QLineEdit* edGarcom;
  QLabel* lbNomeGarcom;
  QComboBox* cbImpressora;
  QLineEdit* edObservacao;
  QLabel* lbDescricaoProduto;
  QPushButton* btInserir;
  QTableWidget* gdItens;
  QLabel* lbTotalItens;
  QLabel* lbDescontoItens;
  QLabel* lbPessoas;
  QLabel* lbTotalVenda;
  QLabel* lbValorTotalVenda;
  QLabel* lbAntecipado;
  QLabel* lbValorAntecipado;
  QLabel* lbPagar;
  QLabel* lbValorPagar;
  QPushButton* btReimprimir;
  QPushButton* btSalvarFechar;
  QPushButton* btCliente;
  QPushButton* btPagamentoParcial;
  QPushButton* btPreFechamento;

  void edProdutoExit();
  void btInserirClick();
  void btReimprimirClick();
  void btBuscaProdutoClick();
  void edQtdeChange();
  void edGarcomExit();
  void MostraVenda();
  QPushButton* btFechar;
  QPushButton* btTransferirMesa;
  QPushButton* btJuntar;
  QPushButton* btCancelarMesa;
  QPushButton* btInserirItem;
  QPushButton* btCancelarItem;
  QPushButton* btDesconto;
  QPushButton* btObs;
  QPushButton* btReservar;
  QPushButton* btFracionado;
  QPushButton* btOpcionais;
  QPushButton* btTransferirItem;
  QPushButton* btQuantidade;
  QPushButton* btMesaComanda;

  // "&Pré fechamento [F5]", "&Pagamento parcial [F10]", "Cliente" (Ctrl+C).
  void acPreFechamentoExecute();
  void acPagamentoAntecipadoExecute();
  void acClienteExecute();
  // F6, F8, F9, Ctrl+W, F11, Ctrl+F, "Transferir Mesa / Comanda" and the line
  // actions F3, Ctrl+E, Ctrl+S, Ctrl+O, Ctrl+Q, Ctrl+T.
  void acFecharExecute();
  void acTransferirMesaExecute();
  void acJuntarExecute();
  void acCancelarMesaExecute();
  void acFracionadoExecute();
  void acReservarExecute();
  void acMesaComandaExecute();
  void acItensAcoesExecute(int modo);
  void acTransferirItemExecute();
  // Enables the buttons as Regras.Acoes says.
  void HabilitaAcoes();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FechaLookup();
  void MostraLookup();
  void CriaAcoes(QBoxLayout* painel);
  // After an action on the lines: the total (when lines changed), the sale
  // again, the screen.
  void AposAcao(bool recalcula_total);
};
