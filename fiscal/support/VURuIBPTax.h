#pragma once
// The approximate-tax table the IBPT publishes for the tax-burden text of
// receipts: per NCM (goods), NBS (services) or LC 116 code, the approximate
// federal (national and imported), state and municipal rates in percent. Read
// from the semicolon-separated table file (file, stream, lines or download), bad
// lines reported by line number through an event, rows found by code, exported
// as text, delimited text, XML or HTML; and the IBPT web API asked for one
// product or service.
//
// Table file: a header line, then 13 fields per line separated by ';' (fields
// may be quoted): NCM; EX; table (0 NCM, 1 NBS, 2 LC 116); description; federal
// national; federal imported; state; municipal; validity start; validity end
// (dd/mm/yyyy); key; version; source. The last five count on the first data
// line only.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "VURuBase.h"
#include "VURuHttp.h"

enum TVURuIBPTaxTabela : std::uint8_t { tabNCM = 0, tabNBS = 1, tabLST = 2 };
enum TVURuIBPTaxExporta { exTXT, exCSV, exDSV, exXML, exHTML };

class EVURuIBPTax : public Exception {
 public:
  using Exception::Exception;
};

class TVURuIBPTaxRegistro : public TObject {
 public:
  std::string NCM, Excecao;
  TVURuIBPTaxTabela Tabela = tabNCM;
  std::string Descricao;
  double FederalNacional = 0, FederalImportado = 0, Estadual = 0, Municipal = 0;
};

class TVURuIBPTaxRegistros : public TVURuObjectList<TVURuIBPTaxRegistro> {
 public:
  TVURuIBPTaxRegistro* New();
};

struct TVURuIBPTaxProdutoDTO {
  std::string Codigo, UF;
  int EX = 0;
  std::string Descricao;
  double Nacional = 0, Estadual = 0, Municipal = 0, Importado = 0;
  TDateTime VigenciaInicio = 0, VigenciaFim = 0;
  std::string Chave, Versao, Fonte;
  double Valor = 0;
  Currency ValorTributoNacional, ValorTributoEstadual, ValorTributoMunicipal, ValorTributoImportado;
  std::string JSON;
};

struct TVURuIBPTaxServicoDTO {
  std::string Codigo, UF, Descricao, Tipo;
  double Nacional = 0, Estadual = 0, Municipal = 0, Importado = 0;
  TDateTime VigenciaInicio = 0, VigenciaFim = 0;
  std::string Chave, Versao, Fonte;
  double Valor = 0;
  Currency ValorTributoNacional, ValorTributoEstadual, ValorTributoMunicipal, ValorTributoImportado;
  std::string JSON;
};

using TVURuIBPTaxErroImportacao = std::function<void(const std::string& ALinha, const std::string& AErro)>;

class TVURuIBPTax : public TVURuHTTP {
 public:
  explicit TVURuIBPTax(TComponent* AOwner = nullptr);

  // A blank name reuses the lines already held, downloading only when none are.
  bool AbrirTabela(const std::string& AFileName = "");
  bool AbrirTabela(std::istream& AConteudoArquivo);
  bool AbrirTabela(const TStringList* AConteudoArquivo);
  bool DownloadTabela();

  TVURuIBPTaxRegistro* Procurar(const std::string& ACodigo, const std::string& AEX, TVURuIBPTaxTabela ATabela,
                                bool BuscaParcial = false);
  bool Procurar(const std::string& ACodigo, std::string& ex, std::string& descricao, TVURuIBPTaxTabela& tabela,
                double& aliqFedNac, double& aliqFedImp, double& aliqEstadual, double& aliqMunicipal,
                bool BuscaParcial = false);

  void Exportar(const std::string& AArquivo, TVURuIBPTaxExporta ATipo);
  void Exportar(const std::string& AArquivo, const std::string& ADelimitador, bool AQuoted);

  TVURuIBPTaxProdutoDTO API_ConsultarProduto(const std::string& ANCM, const std::string& AUF, int AExcecao,
                                             const std::string& ACodigoProprio, const std::string& ADescricaoProduto,
                                             const std::string& AUnidadeMedida, double AValorUnitario,
                                             const std::string& AGtin);
  TVURuIBPTaxServicoDTO API_ConsultarServico(const std::string& ANBS_LC116, const std::string& AUF,
                                             const std::string& ADescricaoServico, const std::string& AUnidadeMedida,
                                             double AValorUnitario);

  TVURuIBPTaxRegistros& Itens() { return fItens; }
  TStringList Arquivo;
  TDateTime VigenciaInicio = 0, VigenciaFim = 0;
  std::string ChaveArquivo, VersaoArquivo, Fonte;
  std::string URLDownload;
  std::string Token;
  std::string CNPJEmpresa;
  // Where the IBPT web API lives (scheme and host, no final '/').
  std::string URLBase = "https://apidoni.ibpt.org.br";
  TVURuIBPTaxErroImportacao OnErroImportacao;

 private:
  int PopularItens();
  void ValidarConsulta(const std::string& ACodigo, const std::string& AUF, bool Produto, int AExcecao);
  TStringList ConsultarAPI(const std::string& AURL, std::string& AJSON);
  TVURuIBPTaxRegistros fItens;
};
