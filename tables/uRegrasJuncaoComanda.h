#pragma once
// The rules of the tab joining and closing screen, without widgets: the lines of
// a main tab and of the tabs joined to it (held in memory until saved), their
// totals, the joint bill in the receipt tag language, and the merge of the
// joined tabs into the main tab's sale, in one transaction.
#include <QSqlDatabase>
#include <QString>
#include <vector>

#include "uCupomPOS.h"

struct TItemInseridoTouch;
struct TOpcionalInseridoTouch;

// One sale line as the screen lists it.
struct TLinhaJuncao {
  int id_venda = 0;
  double valor_venda = 0;
  QString tipo_venda;
  int numero_venda = 0;
  int numero_comanda = 0;
  int id_vendaitem = 0;
  int id_material = 0;
  QString codigo_material;
  QString descricao_produto;
  double quantidade = 0;
  double valor_unitario = 0;
  double valor_total = 0;
  double desconto = 0;
  double acrescimo = 0;
  int id_garcom = 0;
  QString nome_garcom;
  int cod_impressora = 0;
  int id_situacao = 0;
  QString pendente_impressao;
  QString item_impresso;
  bool b_venda_tamanho = false;
  QString tamanho;
  int item_fracionado = 0;
  double quantidade_impressao = 0;
  QString observacoes;
  bool b_70pc_valor_unit = false;
  bool b_producao = false;
  bool b_entregue = false;
  int numero_pedido = 0;
  QString justificativa_cancelamento;
};

struct TTotaisJuncao {
  double produtos = 0, servicos = 0, descontos = 0, total = 0;
};

class TRegrasJuncaoComanda {
 public:
  // Reads the settings of the screen ("TAXAADICIONALCOMANDA",
  // "CKAGRUPARITENSIGUAISCOMANDA", "CKEXIGIRSENHACANCELAMENTOITENSCOMANDA",
  // "EDMENSAGEMTXSERVICOCOMANDA") and the width of the "CAIXA" printer profile.
  TRegrasJuncaoComanda(QSqlDatabase conexao, int id_empresa);

  QSqlDatabase Conexao;
  int id_empresa = 0;
  bool bTaxaAdicional = false;
  bool bAgruparItensIguais = false;
  bool bSenhaCancelamento = false;
  QString sMensagemTxServico;
  int colunas = 48;

  int venda_principal = 0;
  bool tx_servico_principal = true;  // the main sale's own fee flag
  std::vector<TLinhaJuncao> Lista;   // every line read, any status

  // The lines of the company's open or pre-billed tab sales with that number.
  std::vector<TLinhaJuncao> ConsultaComanda(int numero) const;

  // Enter on the main tab field; true when the tab was loaded.
  bool CarregaPrincipal(int numero);
  // Enter on the join tab field; true when the tab was added to the list.
  bool JuntaComanda(int numero);
  void Limpa();

  bool Carregada() const { return venda_principal != 0; }
  bool TemOutraComanda() const;
  // The listed lines: status 4 only.
  std::vector<const TLinhaJuncao*> LinhasAtivas() const;
  TTotaisJuncao Totais() const;

  // The company block of the bill: the company's row.
  TCupomEmpresa EmpresaConta() const;
  // The joint bill; empty (after "Esta venda não possui itens!") with no line.
  QString TextoConta(const TCupomEmpresa& empresa, const QString& credito, const QString& versao) const;

  // "SALVAR VENDA (F7)": the joined tabs' lines, extras and advance payments into
  // the main sale and their sales deleted, in one transaction (a failure leaves
  // every tab as it was and reaches the caller); then the main tab is reloaded.
  void SalvaVenda();
  // Reads the main sale's tab number and loads it again; false after
  // "Não foi possível carregar essa venda!".
  bool Recarrega();
  // The main sale's total recomputed by the database.
  void RecalculaTotal(int id_venda) const;

  // "PESQUISAR PRODUTO (F2)": the order of the touch item insertion written into
  // the main sale, under its lock and with its line, order and composition
  // numbers read there; an equal line grows when grouping is on. Empty on
  // success, else what changed (the sale was closed or cancelled meanwhile).
  QString InsereItens(const std::vector<TItemInseridoTouch>& itens,
                      const std::vector<TOpcionalInseridoTouch>& opcionais);
};
