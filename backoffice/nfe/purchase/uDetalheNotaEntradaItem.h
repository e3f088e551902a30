#pragma once
// "Nota Fiscal de Entrada - Item": one item of a purchase invoice, a product or a
// raw material. Picking either fills the item from its register; the net value
// and the ICMS, PIS and COFINS values follow every change of the item (the rules
// live in uRegrasNotaEntradaItem.h). The header editor opens it modally for a new
// item (number 0) or an existing one, and recomputes the note's totals afterwards.

#include <QVariant>
#include <functional>

#include "uCadastroRegistro.h"
#include "uRegrasNotaEntradaItem.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmDetalheNotaEntradaItem : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  TfrmDetalheNotaEntradaItem(QWidget* Sender, int id_nota, int id_tabela);

  QComboBox* cbTipoItem;
  QLineEdit* edProduto;
  QPushButton* btBuscaProduto;
  QLineEdit* edMateriaPrima;
  QPushButton* btBuscaMateriaPrima;
  QLineEdit* edDescricao;
  QLineEdit* edCodigo;
  QLineEdit* edEstoque;
  QLineEdit* edNumeracao;
  QLineEdit* edSerial;
  QLineEdit* edUnidade;
  QLineEdit* edNCM;
  QLineEdit* edComplemento;
  QLineEdit* edQuantidade;
  QLineEdit* edValorUnitario;
  QLineEdit* edTotal;
  QLineEdit* edDesconto;
  QLineEdit* edSubtotal;
  QLineEdit* edDespesas;
  QLineEdit* edDescontoPerc;
  QLineEdit* edIcmsAliq;
  QLineEdit* edIcmsBase;
  QLineEdit* edIcmsReducao;
  QLineEdit* edIcmsValor;
  QLineEdit* edCST;
  QLineEdit* edCSTDescricao;
  QPushButton* btBuscaCST;
  QLineEdit* edCFOP;
  QLineEdit* edCFOPDescricao;
  QPushButton* btBuscaCFOP;
  QLineEdit* edCSOSN;
  QLineEdit* edCSOSNDescricao;
  QPushButton* btBuscaCSOSN;
  QLineEdit* edCSTPIS;
  QLineEdit* edCSTPISDescricao;
  QPushButton* btBuscaCSTPIS;
  QLineEdit* edCSTCOFINS;
  QLineEdit* edCSTCOFINSDescricao;
  QPushButton* btBuscaCSTCOFINS;
  QLineEdit* edCEST;
  QLineEdit* edCESTDescricao;
  QPushButton* btBuscaCEST;
  QLineEdit* edMVA;
  QLineEdit* edBaseST;
  QLineEdit* edValorST;
  QLineEdit* edIpiAliq;
  QLineEdit* edIpiValor;
  QLineEdit* edIpiBase;
  QLineEdit* edPesoBruto;
  QLineEdit* edPesoLiquido;
  QLineEdit* edBasePisCofins;
  QLineEdit* edPisAliq;
  QLineEdit* edPisValor;
  QLineEdit* edCofinsAliq;
  QLineEdit* edCofinsValor;
  QLineEdit* edIsentas;
  QPushButton* btCadastrarProduto;

  TRegrasNotaEntradaItem regras;

  void btSalvarClick() override;
  void btCancelarClick() override;
  void cbTipoItemChange();
  void edProdutoExit();
  void edMateriaPrimaExit();
  void CodigoExit(const QString& campo);
  void btCadastrarProdutoClick();
  void acBuscaProdutoExecute();
  void acBuscaMateriaPrimaExecute();
  void acBuscaCodigoExecute(const QString& campo);

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistroFinal() override;
  void qrCadastroAfterScroll() override;

 private:
  QLineEdit* Calculado(const QString& nome, const QString& caption);
  QLineEdit* LinhaCodigo(const QString& nome, const QString& campo, int tamanho, const QString& caption,
                         QLineEdit** descricao, QPushButton*& busca);
  void MostraCalculados();
  void HabilitaTipo(const QVariant& tipo);
  // Runs the pick dialog and, when a row is confirmed, writes its value into the
  // column and runs the column's change.
  void Busca(QLineEdit* edit, const QString& sql, const QList<int>& visiveis, const QStringList& captions,
             int filtro, int largura, int altura, const QString& campo, const std::function<void()>& muda);

  double subtotal_ = 0, perc_ = 0;
  bool percCalculado_ = false;
  bool abrindo_ = true;
};
