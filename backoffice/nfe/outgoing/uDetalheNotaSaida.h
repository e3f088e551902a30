#pragma once
// "Nota Fiscal de Saída": the header of one outgoing NF-e with its lines,
// referenced documents, billing and instalments, complementary information, the
// last correction letter, carrier and volumes, and payments. The outgoing-note
// list opens it modally for a new note (id 0) or an existing one; an authorised
// or cancelled note opens read-only. The rules live in uRegrasNotaSaida.h.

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

class TfrmDetalheNotaSaida : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  TfrmDetalheNotaSaida(QWidget* owner, int id_nota_saida, int id_usuario_nota);

  // The user authorised when the list was opened, written to a new note.
  int id_usuario_nota;
  // The default of automatic calculation for a new line: the last line's, true
  // without lines; set each time a line is added.
  bool ultima_flag_efetuar = true;
  // The number proposed to a new note, taken again at its first post when left.
  int numero_proposto = 0;

  QLineEdit* edNumero;
  QLineEdit* edSerie;
  QLineEdit* edModelo;
  QDateEdit* edEmissao;
  QComboBox* cbFinalidade;
  QComboBox* cbIndPres;
  QLineEdit* edCliente;
  QPushButton* btBuscaCliente;
  QLineEdit* edNomeCliente;
  QLineEdit* edCpfCnpjCliente;
  QLineEdit* edRgIeCliente;
  QLineEdit* edEnderecoCliente;
  QLineEdit* edCFOP;
  QPushButton* btBuscaCFOP;
  QLineEdit* edCFOPDescricao;
  QLineEdit* edChave;
  QLineEdit* edChaveNFDevolvida;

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
  QPushButton* btRemoverItem;
  QTableWidget* grDocumentos;
  QPushButton* btAdicionarDocumento;
  QPushButton* btAlterarDocumento;
  QPushButton* btRemoverDocumento;
  QLineEdit* edNumeroFatura;
  QComboBox* cbTipoPagamento;
  QTableWidget* grDuplicatas;
  QPushButton* btAdicionarDuplicata;
  QPushButton* btAlterarDuplicata;
  QPushButton* btRemoverDuplicata;
  QPlainTextEdit* mmInformacoes;
  QLineEdit* edCartaCorrecaoSequencial;
  QPlainTextEdit* mmCartaCorrecao;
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
  QLineEdit* edValorFreteTransporte;
  QTableWidget* grPagamentos;
  QPushButton* btAdicionarPagamento;
  QPushButton* btAlterarPagamento;
  QPushButton* btRemoverPagamento;

  void btSalvarClick() override;
  void btCancelarClick() override;
  void reject() override;

  void edClienteExit();
  void edTransportadorExit();
  void edCFOPExit();
  void FreteSeguroExit();
  void cbFinalidadeChange();
  void acBuscaClienteExecute();
  void acBuscaTransportadorExecute();
  void acBuscaCFOPExecute();

  void btAdicionarItemClick();
  void btAlterarItemClick();
  void btRemoverItemClick();
  void btAdicionarDocumentoClick();
  void btAlterarDocumentoClick();
  void btRemoverDocumentoClick();
  void btAdicionarDuplicataClick();
  void btAlterarDuplicataClick();
  void btRemoverDuplicataClick();
  void btAdicionarPagamentoClick();
  void btAlterarPagamentoClick();
  void btRemoverPagamentoClick();

  // The note's id (0 while a new one was never saved).
  int IdNota();
  // Rebinds and reads the four child lists.
  void CarregaListas();

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistroFinal() override;

 private:
  QPushButton* BotaoBusca(const QString& nome);
  QTableWidget* Grade(const QString& nome, const QStringList& captions);
  void MostraCampos();
  void HabilitaEdicao();
  // Runs `acao`; a note sent or removed meanwhile is told and the screen shows
  // the note as it stands now.
  void Protegido(const std::function<void()>& acao);
  // Saves the header without closing and puts it back in edit mode.
  void SalvaCabecalho();
  // Before a document, instalment or payment is added: a note being inserted
  // is saved first when the user agrees (false when not).
  bool PreparaInclusao();
  int ItemSelecionado(QTableWidget* grade);
  void RemoveFilho(QTableWidget* grade, const QString& tabela);
  void Busca(QLineEdit* edit, const QString& sql, const QList<int>& visiveis, const QStringList& captions,
             int filtro, const QString& where, int largura, int altura, const QString& campo,
             const std::function<void()>& muda);

  bool mostrando_ = false;
};
