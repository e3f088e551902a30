#pragma once
// The cash register's statement: the registers opened in a date range with the
// figures of each (sales per type, fees, receipts per payment kind, movements,
// the system balance, the counted total and their difference), the queries the
// statements read, the register report as PDF and the two text statements for the
// receipt printer.
//
// TRegrasCaixaStatus runs the queries, free of widgets; rows are maps keyed by the
// column names. The difference of a row is counted minus system.

#include <QDate>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class TServicosMenu;

class TRegrasCaixaStatus {
 public:
  explicit TRegrasCaixaStatus(QSqlDatabase conexao) : db_(conexao) {}

  // The registers of the company opened from `data1` 00:00 up to, not including,
  // the day after `data2` 00:00; only those of `id_usuario` unless `todos`.
  QList<QVariantMap> FiltraCaixaData(const QDate& data1, const QDate& data2, int id_empresa, bool todos,
                                     int id_usuario) const;
  // One register by id (empty map when there is none).
  QVariantMap Caixa(int id_caixa, int id_empresa) const;

  // The inputs of the statements, for one register.
  QList<QVariantMap> ProdutosVendidos(int id_caixa, int id_empresa, bool por_faturamento) const;
  QList<QVariantMap> Suprimentos(int id_caixa, int id_empresa) const;
  QList<QVariantMap> Retiradas(int id_caixa, int id_empresa) const;
  QList<QVariantMap> ProdutosCancelados(int id_caixa, int id_empresa) const;
  QList<QVariantMap> Conferencia(int id_caixa, int id_empresa) const;
  QList<QVariantMap> TotaisFormaPagamento(int id_caixa, int id_empresa) const;
  // Change handed to waiters or couriers out of closed sales of the register.
  double DeixadoConta(int id_caixa, int id_empresa) const;

 private:
  QList<QVariantMap> Linhas(const QString& sql, const QVariantList& parametros) const;
  QSqlDatabase db_;
};

// Everything the detailed statement prints.
struct TDadosRelatorioCaixa {
  QVariantMap caixa;
  QList<QVariantMap> produtos;             // in the query's own order
  QList<QVariantMap> produtos_faturamento; // by value, highest first
  QList<QVariantMap> totais_forma;
  QList<QVariantMap> suprimentos, retiradas, cancelados, conferencia;
  double deixado_conta = 0;
};

// The text statements (tag language, lines ended by CR LF).
QString RelatorioDetalhadoCaixa(const TDadosRelatorioCaixa& d);
QString RelatorioResumidoCaixa(const QVariantMap& caixa, int colunas);

// The register report (repCaixa) of one row of the list as a PDF file.
void ExportaRelatorioCaixaPDF(const QVariantMap& caixa, const QString& arquivo);

enum class TSubRelatorioCaixa;
struct TRelatorio;
class QMenu;
class QPlainTextEdit;

// The window: the registers of a date range, the figures of the selected one, its
// reports and statements. Rules and queries are TRegrasCaixaStatus's.
class TfrmCaixaStatus : public QDialog {
  Q_OBJECT

 public:
  // The window with the registers of today, or nullptr when the logged-in user
  // lacks b_acesso_caixa ("Acesso negado para o usuário ...!" was shown).
  static std::unique_ptr<TfrmCaixaStatus> Cria(TServicosMenu& servicos, QWidget* owner);
  ~TfrmCaixaStatus() override;

  QString sCamImpCaixa;
  int numero_colunas_impressora = 48;
  bool todos_caixas = false;

  QLabel* lbTitulo;
  QDateEdit* dtpDataInicial;
  QDateEdit* dtpDataFinal;
  QTableWidget* grdCaixa;  // "Abertura", "Fechamento"
  QPlainTextEdit* mmObservacao;
  QPushButton* btImprimir;  // menu "Detalhado", "Resumido"
  QMenu* pmImprimir;
  QPushButton* btFechar;
  // The value label of each column of the summary panel, by column name
  // (objectName "lb_" + column).
  QLabel* Valor(const QString& coluna) const;
  // The report buttons, by caption.
  QPushButton* Botao(const QString& caption) const;

  void FiltraCaixaData();
  void CarregaParametrosConfig();
  // The rows of the list and the selected one (empty map when none).
  const QList<QVariantMap>& Caixas() const { return caixas_; }
  QVariantMap CaixaSelecionado() const;
  // Selects the register of that id; false when the list lacks it.
  bool LocalizaCaixa(int id_caixa);

  void AbreRelatorio(TSubRelatorioCaixa consulta, const QVariantMap& opcoes = {});
  void abreRepRetiradaSuprimento(bool suprimentos, const QString& titulo_rep);
  void AbreRelatorioDesconto(bool com_Cliente);
  void AbreRelatorioDetalhamentoVendaDelivery(bool com_taxa_entrega);
  void AbreRelatorioVendasOperador(bool por_periodo);
  void ImprimeRelatorioDetalhadoCaixa();
  void ImprimeRelatorioResumidoCaixa();

 private:
  TfrmCaixaStatus(TServicosMenu& servicos, QWidget* owner);
  void MostraCaixa();
  // Shows the report in the preview, with the cash printer preset.
  void Mostra(TRelatorio& r);
  bool TemCaixaSelecionado();

  TServicosMenu& servicos_;
  TRegrasCaixaStatus regras_;
  QList<QVariantMap> caixas_;
  QMap<QString, QLabel*> valores_;
  QMap<QString, QPushButton*> botoes_;
};
