#pragma once
// "Nota Fiscal de Saida - Item": one line of an outgoing NF-e. Typing or picking
// the product id fills the line from the product (its CFOP by the note's purpose
// and the customer's state); with automatic calculation on, the net value and
// the ICMS, PIS and COFINS bases and values follow every change. The header
// editor opens it modally for a new line (number 0) or an existing one and
// recomputes the note's totals afterwards. The rules live in
// uRegrasNotaSaidaItem.h.

#include <QVariant>
#include <functional>

#include "uCadastroRegistro.h"
#include "uRegrasNotaSaidaItem.h"

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

class TfrmDetalheNotaSaidaItem : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  // `ultima_flag_efetuar`: the header's default of automatic calculation for a
  // new line. `nota`: the open header's record, whose complementary text the
  // line may fill when it closes (none: nothing is filled).
  TfrmDetalheNotaSaidaItem(QWidget* Sender, int id_nota, int id_tabela, bool ultima_flag_efetuar = true,
                           TQueryCadastro* nota = nullptr);

  QLineEdit* edProduto;
  QPushButton* btBuscaProduto;
  QLineEdit* edDescricao;
  QLineEdit* edCodigo;
  QLineEdit* edEstoque;
  QLineEdit* edNumeracao;
  QLineEdit* edSerial;
  QLineEdit* edUnidade;
  QLineEdit* edNCM;
  QLineEdit* edComplemento;
  QLineEdit* edCodigoANP;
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
  QLineEdit* edAliqST;
  QLineEdit* edBaseST;
  QLineEdit* edValorST;
  QLineEdit* edIsentas;
  QLineEdit* edNaoTributadas;
  QLineEdit* edTipoIPI;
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
  QCheckBox* ckEfetuarCalculos;

  TRegrasNotaSaidaItem regras;
  bool ultima_flag_efetuar;

  void btSalvarClick() override;
  void btCancelarClick() override;
  void reject() override;
  void edProdutoExit();
  void CodigoExit(const QString& campo);
  void ckEfetuarCalculosClick();
  void acBuscaProdutoExecute();
  void acBuscaCodigoExecute(const QString& campo);

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistroFinal() override;
  void qrCadastroAfterScroll() override;

 private:
  QLineEdit* Calculado(QFormLayout* grupo, const QString& nome, const QString& caption);
  QLineEdit* LinhaCodigo(QFormLayout* grupo, const QString& nome, const QString& campo, int tamanho,
                         const QString& caption, QLineEdit** descricao, QPushButton*& busca);
  QLineEdit* Numero(QFormLayout* grupo, const QString& nome, const QString& campo, int casas,
                    const QString& caption);
  void Rotula(QFormLayout* grupo, const QString& caption, QWidget* campo);
  void MostraCalculados();
  void Busca(QLineEdit* edit, const QString& sql, const QList<int>& visiveis, const QStringList& captions,
             int retorno, int filtro, const QString& where, int largura, int altura, const QString& campo,
             const std::function<void()>& muda);
  // The header's text of a CST 20 line, once, whichever way the editor closes.
  void Fecha();

  TQueryCadastro* nota_;
  double subtotal_ = 0, perc_ = 0;
  bool percCalculado_ = false;
  bool fechado_ = false;
};
