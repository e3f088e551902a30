#pragma once
// The NF-e XML import apart from its widgets: a supplier's note read into four
// in-memory tables (header, items, referenced documents, instalments), the
// supplier, carrier and items matched to the company's registers, what is
// missing registered, the fractions, costs and sale prices kept consistent, and
// the note written as a purchase invoice and posted.
//
// The XML is read by the NF-e component's reader, a text scanner that loads no
// DTD, expands no declared entity and opens no network: a supplier's file is
// outside input.
//
// The item tables' field changes are setters here (Altera...), each running the
// change handler of its field; the guards keep a calculation's own changes from
// starting the reverse calculation.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

class TNFe;

// cdsNotaEntrada: the one header row.
struct TNotaImportacao {
  int numero = 0, serie = 0;
  QString fornecedor_cnpj, fornecedor_razao, fornecedor_nome_fantasia;
  QDateTime data_emissao;
  QString cfop;
  double valor_icms = 0, valor_base_icms = 0, valor_icms_sub = 0, valor_base_icms_sub = 0, valor_frete = 0,
         valor_seguro = 0, valor_ipi = 0, valor_despesas = 0, valor_desconto = 0, valor_total = 0,
         valor_produtos = 0, valor_pis = 0, valor_cofins = 0;
  QString chave_autorizacao, info_complementar;
  QString transportador_cnpj, transportador_razao;
  int transp_quantidade_volumes = 0;
  QString transp_numero_volumes, transp_especie;
  double transp_peso_liquido = 0, transp_peso_bruto = 0;
  int transp_modalidade = 0;  // the NF-e freight code: 0..4 or 9
  QString transp_placa, transp_placa_uf, transp_rntc;
  QString fornecedor_ie, fornecedor_telefone, fornecedor_cep, fornecedor_logradouro, fornecedor_end_numero,
      fornecedor_end_complemento, fornecedor_bairro;
  int fornecedor_cod_ibge = 0;
  QString fornecedor_cidade, fornecedor_uf;
  QString cnpj_destinatario;
  QString numero_fatura;
  int tipo_pagamento = 0;  // 0 cash, 1 term, 2 other, 3 none
  QString transp_marca, natureza_operacao;
  std::optional<int> id_fornecedor_interno, id_transportador_interno;
  QString transportador_ie, transportador_endereco, transportador_cidade, transportador_uf;
};

// cdsNotaEntradaItem: one row per item of the note.
struct TItemImportacao {
  int item = 0;
  QString codigo;      // the supplier's product code
  QString codigo_ean;  // the barcode (the supplier's code for "SEM GTIN")
  QString descricao, ncm, cfop, unidade;
  double quantidade = 0, valor_unitario = 0, valor_total = 0, valor_despesas = 0, valor_seguro = 0,
         valor_desconto = 0, valor_frete = 0;
  QString cest, complemento_descricao;
  int icms_origem = 0;
  std::optional<int> cst_icms;
  double icms_aliq = 0, valor_icms = 0;
  std::optional<int> cst_pis;
  double valor_base_pis_cofins = 0, pis_aliq = 0, valor_pis = 0;
  std::optional<int> cst_cofins;
  double cofins_aliq = 0, valor_cofins = 0, valor_base_icms = 0, mvast = 0, valor_base_icms_sub = 0,
         icms_aliq_sub = 0, valor_icms_sub = 0, icms_aliq_reducao = 0;
  std::optional<int> csosn;
  QString cod_ref_interno;  // empty: null, no register designated
  std::optional<int> id_produto_interno;
  bool flag_encontrado = false;
  QString descricao_interna;
  double valor_ipi = 0, valor_base_ipi = 0, ipi_aliq = 0, margem = 0, valor_venda = 0;
  QString tipo_item;  // "M" product, "C" raw material, empty: not chosen
  std::optional<int> id_categoria;
  double fracao = 1, qtde_frac = 0, vlr_frac = 0, custonf = 0, vlr_frac_custonf = 0;
};

// cdsDocRef.
struct TDocRefImportacao {
  QString tipo_doc;  // "NFE" or "ECF"
  QString chave_nfe;
  std::optional<int> numero_ecf, numero_cupom_ecf;
};

// cdsDuplicata.
struct TDuplicataImportacao {
  QString numero_duplicata;
  QDate data_vencimento;
  double valor = 0;
};

// What "Importar NFe" did once the user had confirmed.
struct TResultadoGravacaoImportacao {
  enum Situacao {
    Importada,               // written and posted
    JaCadastrada,            // the same note is there already: nothing written
    FornecedorNaoEncontrado, // the matched supplier is gone: nothing written
    OutroDestinatario,       // addressed to another CNPJ than the company's: nothing written
    SemNota,                 // no note loaded
  } situacao = Importada;
  int id_nota = 0;
  QString aviso_lancamento;  // the posting's own warning, empty when none
};

class TImportacaoNFe {
 public:
  TImportacaoNFe(QSqlDatabase conexao, int empresa, int id_usuario_nota);

  // ---- the form's state
  int id_usuario_nota;
  bool inserir_custos_impostos_importacao_nfe = false;
  int regime_fornecedor = 0;  // 0 Simples Nacional, 1 above its revenue limit, 2 normal regime
  QString CSOSN;
  int id_nota = 0;
  bool CalculandoValores = false, CalculandoFracao = false, CalculandoQtdeFrac = false,
       CalculandoMargemValorVenda = false;

  // No header row until a note is loaded.
  std::optional<TNotaImportacao> cdsNotaEntrada;
  std::vector<TItemImportacao> cdsNotaEntradaItem;
  std::vector<TDocRefImportacao> cdsDocRef;
  std::vector<TDuplicataImportacao> cdsDuplicata;

  // The user may open the import: active and holding b_acesso_nfe.
  static bool UsuarioPodeImportar(QSqlDatabase conexao, int id_usuario);

  // Loads the file (a bare NFe or a processed nfeProc) and runs CarregarNFe,
  // VerificaFornecedorTransportador and VerificaProdutos(false). Throws
  // Exception when the file cannot be read or holds no note.
  void CarregaArquivo(const QString& arquivo);
  // Fills the four tables from the note.
  void CarregarNFe(const TNFe& nfe);

  // ---- supplier and carrier
  void VerificaFornecedorTransportador();
  // Registers the supplier and the carrier that are missing, in one transaction.
  void ImportaFornecedorTransportador();
  struct TPendencias {
    bool fornecedor = false, transportador = false, produtos = false;
    bool Alguma() const { return fornecedor || transportador || produtos; }
  };
  TPendencias CadastrosPendentes();

  // ---- items
  void VerificaProdutos(bool ignora_preenchido);
  // Creates the registers of the unmatched items in one transaction, then
  // matches them.
  void ImportaProdutos();
  int GarantirUnidade(const QString& unidade);
  // Shows what blocks the items ("Produtos sem tipo! " ...); true when nothing does.
  bool ValidarItens();

  // The field changes of item `i`, each with its handler.
  void AlteraCodRefInterno(int i, const QString& codigo);
  void AlteraTipoItem(int i, const QString& tipo);
  // A fraction, a quantity in stock units or a note quantity of zero or less
  // would divide by zero: refused with a message, the item unchanged.
  bool AlteraFracao(int i, double fracao);
  bool AlteraQtdeFrac(int i, double qtde_frac);
  void AlteraMargem(int i, double margem);
  void AlteraValorVenda(int i, double valor_venda);
  void AlteraCategoria(int i, std::optional<int> id_categoria);
  // "Aplicar em Todos": the margin of item `i` on every item (nothing when 0).
  void AplicarEmTodos(int i);

  void RecalcularPorFracao(int i);
  void RecalcularPorQtdeFrac(int i);
  void CalcularValorVenda(int i);
  void CalcularMargem(int i);

  // ---- writing
  // The recipient's CNPJ is the company's (digits compared).
  bool DestinatarioEhEmpresa() const;
  QString TextoOutroDestinatario() const;
  // The same note is written already (supplier, number and series in the same
  // year, or the same access key): the read-only check before the question.
  bool NotaJaCadastrada();
  // Writes header, items, tax profiles, references and instalments and posts
  // the note, in one transaction whose duplicate check runs under the
  // supplier's lock. Messages are left to the caller.
  TResultadoGravacaoImportacao GravaNota();

  // A statement of the import's writes. Inside their transaction a failure is
  // not told at once (the rows would stay locked while the box waits on the
  // user): its parameter listing is kept in erro_sql for the window to show
  // once the transaction has been rolled back, and the error goes on.
  int Executa(const QString& sql, const QVariantList& valores);
  QString erro_sql;
  // Rows into a table in one statement, each row a JSON object of the table's
  // columns by name (all rows with the same ones); `calculadas` adds columns the
  // server computes (name, SQL expression of the caller's own), `sufixo` ends
  // the statement (" on conflict do nothing").
  void InsereLinhas(const QString& tabela, const QJsonArray& linhas,
                    const std::vector<std::pair<QString, QString>>& calculadas = {}, const QString& sufixo = {});

  QSqlDatabase Conexao() const { return conexao_; }
  int Empresa() const { return empresa_; }

 // The matching's own records (uRegrasImportacaoNFeItens.cpp).
  struct TRegistro;
  struct TCache;

 private:
  void AplicaRegistro(int i, const TRegistro& r);
  void ClearMatch(TItemImportacao& it);
  bool CategoriaAtiva(int id);
  // The fields written with their change handlers.
  void SetCodRef(int i, const QString& codigo);
  void SetTipoItem(int i, const QString& tipo);
  void SetFracao(int i, double fracao);
  void SetMargem(int i, double margem);
  void SetCategoria(int i, std::optional<int> id);

  QSqlDatabase conexao_;
  int empresa_;
  TCache* cache_ = nullptr;  // while VerificaProdutos runs
};

// Why a file is not imported: each names what failed.
inline const QString kTextoChaveInvalidaImportacao = QStringLiteral(
    "A chave de acesso da nota (Id \"%1\") não é válida: são exigidos \"NFe\" e 44 dígitos com o dígito "
    "verificador correto.");
inline const QString kTextoAssinaturaInvalidaImportacao = QStringLiteral(
    "A assinatura digital da nota não confere: o XML foi alterado depois de assinado pelo emitente, ou não está "
    "assinado.\r\n");
inline const QString kTextoSemProtocoloImportacao = QStringLiteral(
    "O XML não contém o protocolo de autorização de uso da SEFAZ (situação 100 ou 150 com o número do protocolo); "
    "situação encontrada: %1. Importe o XML da nota autorizada (nfeProc).");
inline const QString kTextoProtocoloOutraChaveImportacao = QStringLiteral(
    "O protocolo de autorização do XML é da chave %1, e não da chave desta nota (%2).");
inline const QString kTextoHomologacaoImportacao = QStringLiteral(
    "Esta nota foi emitida em ambiente de homologação (tpAmb 2) e não tem valor fiscal.\r\nConfirma que se trata "
    "de uma nota de teste e deseja carregá-la?");
inline const QString kTextoHomologacaoRecusadaImportacao =
    QStringLiteral("Nota emitida em ambiente de homologação (tpAmb 2), sem valor fiscal: não carregada.");
inline const QString kTextoDuplicatasDiferemImportacao = QStringLiteral(
    "A soma das duplicatas da nota (%1) difere do valor total da nota (%2). Confira o faturamento antes de "
    "importar.");

// The checks of a supplier's file before anything of it is read: the access
// key of its Id, the signature over infNFe, the authorisation protocol of that
// very key, and a homologation note only when the user confirms it is a test.
// Raises with the reason.
class NotaFiscal;
void VerificaNotaImportada(NotaFiscal& nota);

// The refusal of a fraction or quantity of zero.
QString TextoFracaoInvalida();
// The message of the NF-e right refused at creation.
QString TextoSemAcessoImportacaoNFe();
// The digits of a text (CNPJ, CPF).
QString SomenteDigitos(const QString& texto);
// A JSON row from (column, value) pairs, and a JSON array as compact text.
QJsonObject Linha(std::initializer_list<std::pair<const char*, QJsonValue>> campos);
QString Json(const QJsonArray& a);
