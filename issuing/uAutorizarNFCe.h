#pragma once
// AutorizarNFCe: one NFC-e (model 65, layout 4.00) built from a sale already
// reduced to plain values (amounts worked out and spread over the items), then,
// by the action asked for, checked, signed, validated, sent, queried and printed
// through a TNFCe of its own. Its one look-up in the database is the consumer
// state's internal ICMS rate.

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "VURuTypes.h"
#include "uConexaoPrincipal.h"
#include "uNFCe.h"

enum TAcaoEvNFCe {
  taEvNFCeAuto, taEvNFCeNormal, taEvNFCeOffLine, taEvNFCeSugOffLine, taEvNFCeConsulta, taEvNFCeCancela,
  taEvNFCeXmlOffLine
};

// The actions that issue without the tax authority and send later.
bool AcaoContingencia(TAcaoEvNFCe acao);

// One item of the note. Percentages are percent values (18.00 is 18 %).
struct TProdutoNFCe {
  QString codigo, EAN, descricao, NCM, CFOP, CEST, unidade;
  Currency quantidade;
  double unitario = 0;  // up to 10 decimals: quantidade x unitario gives total_item back
  QString arredTrunc;
  Currency descto, outros, total_item, vTrib12741;
  QString infAdic, ICMS_Origem, ICMS_CSTCSOSN;
  Currency ICMS_vBC, ICMS_Perc, ICMS_Valor, ICMS_pRedBC;
  QString PIS_CST;
  Currency PIS_vBC, PIS_Perc, PIS_Valor, PIS_qBC, PIS_vAliqProd, PISST_vBC, PISST_Perc, PISST_Valor, PISST_qBC,
      PISST_vAliqProd;
  QString COFINS_CST;
  Currency COFINS_vBC, COFINS_Perc, COFINS_Valor, COFINS_qBC, COFINS_vBCProd, COFINS_vAliqProd, COFINSST_vBC,
      COFINSST_Perc, COFINSST_Valor, COFINSST_qBC, COFINSST_vAliqProd;
};

// One payment line.
struct TPagamentoNFCe {
  int formaPagto = 0;  // formapgto.sfi_codigo
  Currency valor;
  int admCartao = 0;
  QString cnpjcred;
  QString bandeira_cartao;  // one letter
  QString autorizacao;
  int tipo_integracao = 0;  // 1: integrated card payment
  QString xPag;
};

// The 55 CFOP codes of operations that never carry the interstate-destination
// ICMS group (returns, transfers, consignments, shipments for others).
bool CFOPSemDifal(const QString& cfop);

class AutorizarNFCe {
 public:
  explicit AutorizarNFCe(QSqlDatabase conexao = ConexaoPrincipal());
  ~AutorizarNFCe();
  AutorizarNFCe(const AutorizarNFCe&) = delete;
  AutorizarNFCe& operator=(const AutorizarNFCe&) = delete;

  TNFCe& FVURuNFe() const { return *nfce_; }

  std::vector<TProdutoNFCe> aProdutos;
  Currency descSubtotal, acrescSubtotal, vLei12741, vTribEst, vTribFed, vTribMun, totalVenda, totalNota;
  Currency totalBCIcms, totalIcms, totalpis, totalcofins;
  std::vector<TPagamentoNFCe> aPagto;
  QString InfTransTef;
  QString ErrosRegrasNegocios;
  QString emit_CNPJ, emit_uf, emit_cod_municip, emit_InscMun, emit_InscEst, emit_razao_social, emit_fantasia,
      emit_fone, emit_cep, emit_logradouro, emit_numero, emit_complemento, emit_bairro, emit_cidade;
  int emit_RegTrib = 0;  // 1 Simples Nacional, 2 over the sub-limit, 3 normal regime
  int numero_nfce = 0, numero_cnf = 0, serie_nfce = 0;
  QString dest_CNPJCPF, dest_Nome;
  QString logradouro, numero, complemento, bairro, municipio, cod_municipio, estado;
  int numeroCaixa = 0;
  QString ambiente;
  QString infAdicCFe;
  QString NomeArq;
  QString ChaveAut;
  // The emission time of the note (0: now). A note sent again after a lost
  // answer keeps the time it had, so its key and its digest are those the
  // authority may already hold.
  TDateTime dhEmissao = 0;
  // The authority's protocol of the last answer (empty without one).
  QString Protocolo;
  // The status the authority gave to the last query of the note (0: none).
  int cStatConsulta = 0;
  // The signed note as first sent (empty: the note is built from the fields
  // above): sent and queried again as it stands, never rebuilt, so a note the
  // authority may hold goes again with the same bytes. An off-line note made
  // in its place takes its content with the number, code and time above.
  QString XMLEnviado;
  // Called with the signed note before its first send for authorisation: what
  // it keeps is what any later send carries. An exception stops the send.
  std::function<void(const QString& xml)> OnAssinada;
  // Called once the note stands (authorised by the authority, or signed and
  // saved off line), before the receipt is printed: what is recorded here is not
  // undone by a printer that fails afterwards. The outputs are read through
  // Retorno.
  std::function<void(TAcaoEvNFCe acao)> OnEmitida;

  // Whether the note carries the authority's authorisation (100, or 150 late)
  // for its own key: then it stands, whatever failed after the answer.
  bool NotaAutorizada() const;
  // The step that failed after the note stood was its print (otherwise the
  // processed note's file).
  bool FalhouNaImpressao() const { return imprimindo_; }
  // The last send for authorisation failed before its request left the
  // station: the authority cannot hold the note.
  bool NaoSaiu() const { return naoSaiu_; }
  // Whether the authority may hold the note of this key after a failed send:
  // the component keeps a note it handed over in its record of notes in doubt
  // until the authority's own word settles it (a refusal of the note, a batch
  // refused whole, a request that never left). A record that cannot be read
  // counts as may.
  bool PodeEstarNaSefaz(const QString& chave) const;
  // The processed note's file could not be written after the authority
  // authorised it (the note stands and was printed all the same); the
  // failure's text, empty otherwise.
  const QString& ErroArquivo() const { return erroArquivo_; }
  // The processed note (nfeProc) of the last note that stood with its
  // authority's protocol; empty otherwise.
  const QString& XMLProcessado() const { return xmlProcessado_; }

  // The outputs of the note as they stand now (as transmitir leaves them).
  void Retorno(int& codigoRetorno, QString& mensagem, QString& Chave, QString& XML);

  bool addProduto(const TProdutoNFCe& produto);
  void clearFormasPagto() { aPagto.clear(); }
  bool addFormasPagto(int formaPagto, Currency valor, int admCartao, const QString& cnpjcred,
                      const QString& bandeira_cartao, const QString& autorizacao, int tipo_integracao,
                      const QString& xpag);
  bool addTotais(Currency desc, Currency acresc, Currency lei12741, Currency total, Currency TotalEstadual,
                 Currency TotalFederal, Currency TotalMunicipal);
  // The consumer's address is kept only when street, number, district, city and
  // state are all given; an empty state becomes the issuer's.
  bool addLocalEntrega(const QString& rua, const QString& num, const QString& complem, const QString& distrito,
                       const QString& cidade, const QString& uf, const QString& codCidade);
  double TotalProdutos() const;

  // Builds the note and carries out the action. True when every step succeeded;
  // a failure is raised after the outputs (code, message, key, XML) are filled.
  bool transmitir(int& codigoRetorno, QString& mensagem, QString& Chave, QString& XML, TAcaoEvNFCe AEvNFCe);

 private:
  // The note from the fields above, or the one kept from its first send.
  void Montar(TAcaoEvNFCe acao);
  void CarregarEnviada(TAcaoEvNFCe acao);
  void Preencher(TNFe& n, TAcaoEvNFCe acao);
  void PreencherItens(TNFe& n);
  void PreencherPagamentos(TNFe& n);
  void Executar(TAcaoEvNFCe acao);
  void Imprimir();
  Currency AliquotaInterna(const std::string& uf);
  void Resultado(int& codigoRetorno, QString& mensagem, QString& Chave, QString& XML, TAcaoEvNFCe acao);

  QSqlDatabase conexao_;
  std::unique_ptr<TNFCe> nfce_;
  // The action the outputs belong to, for Retorno.
  TAcaoEvNFCe ultimaAcao_ = taEvNFCeAuto;
  bool imprimindo_ = false;
  bool naoSaiu_ = false;
  bool emitidaAvisada_ = false;
  QString erroArquivo_, xmlProcessado_;
  Currency totalFCPUFDest_, totalICMSUFDest_, totalICMSUFRemet_;
};
