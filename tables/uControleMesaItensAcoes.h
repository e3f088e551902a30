#pragma once
// The item actions dialog: the one editor of the note, discount, cancellation,
// extras and quantity of the lines of an open sale of any kind (table, tab,
// counter, PDV, delivery). The caller picks the mode and, where the action needs
// a right, asks a supervisor first and passes the authorising user.
//
// Every confirmation is one transaction under the sale's lock: all the lines it
// writes and the sale's total (recomputed inside it) are stored together or not
// at all. The extras of a line are priced into the line itself (its addition,
// `acrescimo`, and so its total `ite_005`); the sale's total sums the lines.
//
// TRegrasItensAcoes holds the rules without widgets; TfrmControleMesaItensAcoes
// is the dialog.
#include <QDateTime>
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
struct TRelatorio;

// The modes, as the callers pass them.
enum TModoItensAcoes : int {
  kModoObservacao = 1,
  kModoDesconto = 2,
  kModoCancelamento = 3,
  kModoOpcionais = 4,
  kModoQuantidade = 5,
};

// One line of the set.
struct TLinhaItemAcao {
  int nro_item = 0;
  double qtdevenda = 0, vlrvenda = 0;
  QString descricao_item, observacao;
  double desconto = 0, desconto_perc = 0, valor_total = 0, acrescimo = 0;
  int item_fracionado = 0;  // 0: a line alone
  int id_material = 0;
  QString tipo_venda, descricao_mesa;
  int nro_venda = 0;
  QString fracionado;
  double qtdevenda_old = 0;
  QString justificativa_cancelamento;
  QDateTime data_hora_lancamento;
  int cod_status = 4;
  QString status;
  // As loaded, so that a confirmation writes only what changed.
  QString observacao_old;
  double desconto_old = 0, valor_total_old = 0;

  // Quantity x unit price + addition.
  double Bruto() const;
  // The line total recomputed from its discount percentage.
  double valor_total_calc() const;
  // Discount value and total from the percentage, quantity, price and addition.
  void RecalculaDesconto();
};

// One extra of a line.
struct TOpcionalItemAcao {
  int id_vendaitem = 0;
  int id_opcional = 0;
  QString descricao;
  double valor = 0;
  int tipo = 0;
  double qtde = 1;
};

// One extra the current line's product allows.
struct TOpcionalDisponivel {
  int id_opcional = 0;
  QString descricao;
  double valor = 0;
  int tipo = 0;
};

class TRegrasItensAcoes {
 public:
  TRegrasItensAcoes(QSqlDatabase conexao, int id_venda, int id_usuario, int modoTela, bool ModoTouch,
                    bool ModoTemporario, int nro_item);

  QSqlDatabase Conexao;
  int id_venda = 0;
  int nro_item_filtro = 0;
  int gModoTela = kModoObservacao;
  bool gModoTouch = false, gModoTemporario = false;
  int id_usuario_acao = 0;
  QString nNomeUsuario;
  QString sCamImpCaixa;
  bool bImprimeCupomItemCancelado = false, bExigeJustificativa = false;
  bool bTrabalharTipoOpcionais = false;
  int item_exclusao = 0;
  bool flag_exclusao_fracionado = false;
  int Tag = 0;

  std::vector<TLinhaItemAcao> Linhas;  // the set shown (one line when a number was given)
  int atual = 0;                       // the current line, an index into Linhas
  TLinhaItemAcao* Atual();
  void SelecionaLinha(int indice);

  // Mode 1.
  void AlteraObservacao(const QString& texto);
  // Mode 2: a typed percentage; a typed value (nullopt: the edit emptied).
  void AlteraPercentual(double percentual);
  void AlteraValorDesconto(std::optional<double> valor);
  // Mode 5: a typed quantity (nullopt: emptied). False when refused (the old
  // quantity is back).
  bool AlteraQuantidade(std::optional<double> quantidade);

  // Mode 4: the extras of the whole sale (every line), the available ones of the
  // current line's product and their filters.
  std::vector<TOpcionalItemAcao> Opcionais;
  std::vector<TOpcionalDisponivel> Disponiveis;
  int tipo_opcional = -1;  // -1: every type
  QString filtro_opcional;
  void CarregaDisponiveis();
  void SelecionaTipoOpcional(int tipo);
  void FiltraDisponiveis(const QString& texto);
  // "Adicionar": false when nothing was added.
  bool AdicionaOpcional(int indice_disponivel, int quantidade);
  // "Remover" of the current line's extra at `indice` (into OpcionaisDaLinha()).
  void RemoveOpcional(int indice);
  std::vector<const TOpcionalItemAcao*> OpcionaisDaLinha() const;
  double TotalOpcionaisLinha() const;  // sum of the values, not multiplied by qtde
  int ItensOpcionaisLinha() const;

  // Mode 3.
  QString justificativa;
  // Prints the cancellation ticket (the report engine on the spooler by
  // default; tests replace it).
  std::function<void(const TRelatorio&)> ImprimeCancelamento;
  TRelatorio RelatorioItemCancelado(const std::vector<TLinhaItemAcao>& cancelados, const QDateTime& quando) const;

  // "Confirma": true when the dialog closes with Tag 1; false when it stays open.
  bool Confirma();

 private:
  void CarregaLinhas();
  void CarregaOpcionais();
  // Each writer runs under the sale's lock and returns what changed when it
  // refuses (nothing written); Gravou tells the user and reloads.
  QString GravaObservacoes();
  QString GravaDescontos();
  QString GravaQuantidades();
  QString GravaCancelamento(bool composicao, const QString& motivo);
  bool Cancela();
  QString GravaOpcionais();
  bool Gravou(const QString& recusa);
  QString TravaVenda();
  // A line's quantity, price and addition as stored, read under the lock.
  struct TLinhaTravada {
    double qtde = 0, preco = 0, acrescimo = 0;
  };
  std::map<int, TLinhaTravada> LinhasTravadas() const;
  // `l` recomputed on its stored values, its typed quantity change kept as a
  // change; false when the line is gone (cancelled) or would be left empty.
  static bool ComoTravada(TLinhaItemAcao& l, const std::map<int, TLinhaTravada>& travadas);
  std::vector<const TLinhaItemAcao*> Composicao(int item_fracionado) const;

  std::vector<TLinhaItemAcao> todas_;  // every visible line of the sale
  std::vector<TOpcionalItemAcao> opcionais_carregados_;
  std::vector<TOpcionalDisponivel> disponiveis_tipo_;  // before the text filter
};

class TfrmControleMesaItensAcoes : public QDialog {
  Q_OBJECT

 public:
  TfrmControleMesaItensAcoes(QWidget* Sender, QSqlDatabase conexao, int id_venda, int id_usuario, int modoTela,
                             bool ModoTouch, bool ModoTemporario, int nro_item);

  TRegrasItensAcoes Regras;
  // Read by the caller after the dialog closed.
  int Tag = 0;
  int item_exclusao = 0;
  bool flag_exclusao_fracionado = false;

  QTableWidget* grItens;
  QStackedWidget* pcPaginas;
  // Mode 1.
  QLineEdit* edObservacao;
  // Mode 2.
  QLabel* lbDescontoItem;
  QDoubleSpinBox* edDescontoPerc;
  QDoubleSpinBox* edDescontoValor;
  // Mode 3.
  QLabel* lbMotivo;
  QLineEdit* edJustificativa;
  // Mode 4.
  QTableWidget* grOpcionaisDisponiveis;
  QLineEdit* edFiltroOpcional;
  QSpinBox* edQtdeOpcional;
  QPushButton* btAdicionar;
  QPushButton* btRemover;
  QTableWidget* grOpcionaisSelecionados;
  QLabel* lbTotalOpcionais;
  QLabel* lbItensOpcionais;
  std::vector<QPushButton*> btTiposOpcional;  // Massas ... Geral
  // Mode 5.
  QLabel* lbQuantidadeItem;
  QDoubleSpinBox* edQuantidade;
  QPushButton* btConfirma;
  QPushButton* btCancelar;

  void FormShow();
  void grItensChange(int linha);
  void edDescontoPercChange();
  void edDescontoValorExit();
  void edQuantidadeExit();
  void edFiltroOpcionalEnter();
  void btAdicionarClick();
  void btRemoverClick();
  void btConfirmaClick();
  void btCancelarClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void MostraLinhas();
  void MostraLinhaAtual();
  void MostraOpcionais();
  bool mostrando_ = false;
};
