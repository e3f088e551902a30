#pragma once
// "Nota Fiscal de Entrada": the header of one purchase invoice with its items,
// referenced documents, billing and instalments, complementary information and
// carrier. The invoice list opens it modally for a new note (id 0) or an existing
// one; a posted note opens read-only, with nothing to add, change or remove and
// no total recomputed. The rules live in uRegrasNotaFiscalEntrada.h.

#include <QVariant>
#include <functional>
#include <vector>

#include "uCadastroRegistro.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TfrmDetalheNotaFiscalEntrada : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  TfrmDetalheNotaFiscalEntrada(QWidget* Sender, int id_usuario_nota, int id_nota_entrada);

  int id_usuario_nota;

  QLineEdit* edNumero;
  QLineEdit* edSerie;
  QDateEdit* edEmissao;
  QDateEdit* edEntrada;
  QLineEdit* edFornecedor;
  QPushButton* btBuscaFornecedor;
  QLineEdit* edNomeFornecedor;
  QLineEdit* edCnpjFornecedor;
  QLineEdit* edEnderecoFornecedor;
  QLineEdit* edCFOP;
  QPushButton* btBuscaCFOP;
  QLineEdit* edCFOPDescricao;
  QLineEdit* edChave;

  QLineEdit* edValorProdutos;
  QLineEdit* edValorDesconto;
  QLineEdit* edValorDespesas;
  QLineEdit* edValorFrete;
  QLineEdit* edValorSeguro;
  QLineEdit* edValorIPI;
  QLineEdit* edBaseICMS;
  QLineEdit* edValorICMS;
  QLineEdit* edBaseICMSSub;
  QLineEdit* edValorICMSSub;
  QLineEdit* edValorPIS;
  QLineEdit* edValorCOFINS;
  QLineEdit* edValorTotal;

  QTabWidget* pcNota;
  QTableWidget* grItens;
  QPushButton* btAdicionarItem;
  QPushButton* btAlterarItem;
  QPushButton* btExcluirItem;
  QTableWidget* grDocumentos;
  QPushButton* btAdicionarDocumento;
  QPushButton* btAlterarDocumento;
  QPushButton* btExcluirDocumento;
  QLineEdit* edNumeroFatura;
  QComboBox* cbTipoPagamento;
  QTableWidget* grDuplicatas;
  QPushButton* btAdicionarDuplicata;
  QPushButton* btAlterarDuplicata;
  QPushButton* btExcluirDuplicata;
  QPlainTextEdit* mmInformacoes;
  QLineEdit* edTransportador;
  QPushButton* btBuscaTransportador;
  QLineEdit* edNomeTransportador;
  QLineEdit* edCnpjTransportador;
  QLineEdit* edIETransportador;
  QComboBox* cbModalidade;
  QLineEdit* edQuantidadeVolumes;
  QLineEdit* edNumeroVolumes;
  QLineEdit* edEspecie;
  QLineEdit* edMarca;
  QLineEdit* edPesoLiquido;
  QLineEdit* edPesoBruto;
  QLineEdit* edPlaca;
  QLineEdit* edPlacaUF;
  QLineEdit* edRNTC;

  void btSalvarClick() override;
  void btCancelarClick() override;

  void edFornecedorExit();
  void edNumeroExit();
  void edTransportadorExit();
  void edCFOPExit();
  void FreteSeguroExit();
  void btBuscaFornecedorClick();
  void btBuscaTransportadorClick();
  void btBuscaCFOPClick();

  void btAdicionarItemClick();
  void btAlterarItemClick();
  void btExcluirItemClick();
  void btAdicionarDocumentoClick();
  void btAlterarDocumentoClick();
  void btExcluirDocumentoClick();
  void btAdicionarDuplicataClick();
  void btAlterarDuplicataClick();
  void btExcluirDuplicataClick();

  // The note's id (0 while a new one was never saved).
  int IdNota();
  // Rebinds and reads the three child lists.
  void CarregaListas();

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistroFinal() override;

 private:
  QDateEdit* CampoData(const QString& nome, const QString& campo, bool aceitaVazio);
  QPushButton* BotaoBusca(const QString& nome);
  QTableWidget* Grade(const QString& nome, const QStringList& captions);
  void MostraDatas();
  void HabilitaEdicao();
  // Runs `acao`; a note posted or deleted on another station meanwhile is told
  // and the screen shows the note as it stands now.
  void Protegido(const std::function<void()>& acao);
  // Saves the header without closing and puts it back in edit mode.
  void SalvaCabecalho();
  // Before a child row is added: a note being inserted is saved first when the
  // user agrees (false when not); `salvaEdicao` saves a note in edit mode too.
  bool PreparaInclusao(bool salvaEdicao);
  // The item number of the selected row of `grade`, 0 with nothing listed.
  int ItemSelecionado(QTableWidget* grade);
  void ExcluiFilho(QTableWidget* grade, const QString& tabela);
  void Busca(QLineEdit* edit, const QString& sql, const QList<int>& visiveis, const QStringList& captions,
             int filtro, int largura, int altura, const QString& campo, const std::function<void()>& muda);

  struct Data {
    QDateEdit* edit;
    QString campo;
    bool aceitaVazio;
  };
  std::vector<Data> datas_;
  bool mostrandoDatas_ = false;
  bool mostrandoMemo_ = false;
};
