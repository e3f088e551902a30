#pragma once
// A company's public registration data from the federal tax office's CNPJ query
// service, a page guarded by a captcha: the caller downloads the captcha image
// (Captcha) and shows it to the user, then posts the query with the typed
// characters (Consulta), on the same instance so the session cookies set with
// the captcha go back with the query. Optionally the IBGE code of the company's
// municipality is looked up too.

#include <iosfwd>
#include <memory>
#include <string>

#include "VURuHttp.h"
#include "VURuIBGE.h"

class EVURuConsultaCNPJException : public Exception {
 public:
  using Exception::Exception;
};

class TVURuConsultaCNPJ : public TVURuHTTP {
 public:
  explicit TVURuConsultaCNPJ(TComponent* AOwner = nullptr);
  ~TVURuConsultaCNPJ() override;

  // The image's bytes into Stream, which is left at its start.
  void Captcha(std::iostream& Stream);
  bool Consulta(const std::string& ACNPJ, const std::string& ACaptcha, bool ARemoverEspacosDuplos = false);
  void Clear();

  std::string CNPJ, EmpresaTipo;
  TDateTime Abertura = 0;
  std::string RazaoSocial, Fantasia, Porte, CNAE1;
  TStringList CNAE2;
  std::string Endereco, Numero, Complemento, CEP, Bairro, Cidade, UF;
  std::string Situacao;
  TDateTime DataSituacao = 0;
  std::string MotivoSituacaoCad, NaturezaJuridica, EndEletronico, Telefone, EFR;
  std::string IBGE_Municipio;
  std::string IBGE_UF() const { return IBGE_Municipio.substr(0, 2); }
  bool PesquisarIBGE = false;

  // Where the query service lives (scheme and host, no final '/'); the Referer
  // names its request page on the same host over plain http, as the service expects.
  std::string URLBase = "https://solucoes.receita.fazenda.gov.br";
  TVURuIBGE& IBGE() { return *fIBGE; }

 private:
  void PostarConsulta(const std::string& Corpo);
  std::unique_ptr<TVURuIBGE> fIBGE;
};
