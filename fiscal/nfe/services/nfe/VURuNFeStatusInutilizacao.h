#pragma once
// Three single-call services of the set: the status of the state's
// authorization service (consStatServ, which can tune the first wait of the
// receipt polling), the voiding of a range of note numbers (inutNFe, signed,
// with the processed voiding saved) and the query of the state's taxpayer
// registry (ConsCad).

#include <memory>
#include <string>

#include "VURuNFeWebServices.h"
#include "VURuRetConsCad.h"

class TNFeStatusServico : public TNFeWebService {
 public:
  explicit TNFeStatusServico(TVURuDFe* AOwner);
  void Clear() override;

  const std::string& versao() const { return Fversao; }
  TVURuTipoAmbiente tpAmb() const { return FtpAmb; }
  const std::string& verAplic() const { return FverAplic; }
  int cStat() const { return FcStat; }
  const std::string& xMotivo() const { return FxMotivo; }
  int cUF() const { return FcUF; }
  TDateTime dhRecbto() const { return FdhRecbto; }
  int TMed() const { return FTMed; }
  TDateTime dhRetorno() const { return FdhRetorno; }
  const std::string& xObs() const { return FxObs; }

  // The shared virtual authority (SVRS) answers with its own clock an hour
  // ahead of states out of summer time: an answer from it more than 50 whole
  // minutes away from now, on a date without summer time in the state, is
  // shown an hour earlier.
  static TDateTime AjustarHorarioSVRS(TDateTime Resposta, TDateTime Agora, bool DoSVRS, const std::string& UF);
  // The host of the SVRS status endpoint of the service table; "" without one.
  std::string HostSVRS();

 protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void PreencherParametrosIntegrador() override;
  bool TratarResposta() override;
  std::string MontarMsgLog() override;
  std::string MontarMsgErro(const std::exception& E) override;

 private:
  std::string Fversao, FverAplic, FxMotivo, FxObs;
  TVURuTipoAmbiente FtpAmb = taProducao;
  int FcStat = 0, FcUF = 0, FTMed = 0;
  TDateTime FdhRecbto = 0, FdhRetorno = 0;
};

class TNFeInutilizacao : public TNFeWebService {
 public:
  explicit TNFeInutilizacao(TVURuDFe* AOwner);
  void Clear() override;

  std::string CNPJ;
  int Modelo = 0, Serie = 0, Ano = 0, NumeroInicial = 0, NumeroFinal = 0;
  const std::string& Justificativa() const { return FJustificativa; }
  // Trims and checks the text; false after a treated refusal, the old text
  // then kept out of the request (it is emptied).
  bool SetJustificativa(const std::string& Value);
  std::string ID;
  std::string Protocolo;
  std::string NomeArquivo;

  const std::string& versao() const { return Fversao; }
  TVURuTipoAmbiente TpAmb() const { return FTpAmb; }
  const std::string& verAplic() const { return FverAplic; }
  int cStat() const { return FcStat; }
  const std::string& xMotivo() const { return FxMotivo; }
  int cUF() const { return FcUF; }
  TDateTime dhRecbto() const { return FdhRecbto; }
  const std::string& XML_ProcInutNFe() const { return FXML_ProcInutNFe; }

  std::string PathInutilizacaoPorCNPJ();

 protected:
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  void PreencherParametrosIntegrador() override;
  bool TratarResposta() override;
  std::string MontarMsgLog() override;
  std::string MontarPrefixoArquivo() override;

 private:
  std::string FJustificativa, Fversao, FverAplic, FxMotivo, FXML_ProcInutNFe;
  TVURuTipoAmbiente FTpAmb = taProducao;
  int FcStat = 0, FcUF = 0;
  TDateTime FdhRecbto = 0;
};

class TNFeConsultaCadastro : public TNFeWebService {
 public:
  explicit TNFeConsultaCadastro(TVURuDFe* AOwner);
  void Clear() override;

  std::string UF;
  // One identification at a time: setting one empties the other two.
  const std::string& IE() const { return FIE; }
  const std::string& CNPJ() const { return FCNPJ; }
  const std::string& CPF() const { return FCPF; }
  void SetIE(const std::string& Value);
  void SetCNPJ(const std::string& Value);
  void SetCPF(const std::string& Value);

  const std::string& versao() const { return Fversao; }
  const std::string& verAplic() const { return FverAplic; }
  int cStat() const { return FcStat; }
  const std::string& xMotivo() const { return FxMotivo; }
  TDateTime DhCons() const { return FDhCons; }
  int cUF() const { return FcUF; }
  TRetConsCad& RetConsCad() const { return *FRetConsCad; }

 protected:
  void PrepararServico() override;
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  void PreencherParametrosIntegrador() override;
  bool TratarResposta() override;
  void EncerrarServico() override;
  std::string MontarMsgLog() override;
  std::string MontarUFSoap() override;

 private:
  bool MatoGrosso400() const;
  std::string FIE, FCNPJ, FCPF, Fversao, FverAplic, FxMotivo, FOldBodyElement;
  int FcStat = 0, FcUF = 0;
  TDateTime FDhCons = 0;
  std::unique_ptr<TRetConsCad> FRetConsCad;
};
