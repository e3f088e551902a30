#pragma once
// Three more services of the set: the administration of the NFC-e security
// codes (admCscNFCe), the national distribution of the documents addressed to
// or issued by a CNPJ/CPF (distDFeInt, each document unpacked and saved in the
// download folders) and the generic send of a message the caller built.

#include <memory>
#include <string>

#include "VURuNFeWebServices.h"
#include "VURuRetAdmCSCNFCe.h"
#include "VURuRetDistDFeInt.h"

class TAdministrarCSCNFCe : public TNFeWebService {
 public:
  explicit TAdministrarCSCNFCe(TVURuDFe* AOwner);
  void Clear() override;

  std::string RaizCNPJ;
  TVURuIndOperacao indOP = ioConsultaCSC;
  int idCsc = 0;
  std::string codigoCsc;
  TRetAdmCSCNFCe& retAdmCSCNFCe() const { return *FretAdmCSCNFCe; }

 protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string MontarMsgLog() override;
  std::string MontarMsgErro(const std::exception& E) override;

 private:
  std::unique_ptr<TRetAdmCSCNFCe> FretAdmCSCNFCe;
};

class TDistribuicaoDFe : public TNFeWebService {
 public:
  explicit TDistribuicaoDFe(TVURuDFe* AOwner);
  void Clear() override;

  int cUFAutor = 0;
  std::string CNPJCPF, ultNSU, NSU, chNFe;
  const std::string& NomeArq() const { return FNomeArq; }
  TStringList& ListaArqs() const { return *FListaArqs; }
  TRetDistDFeInt& retDistDFeInt() const { return *FretDistDFeInt; }

  std::string PathDocumentoDistribuido(const TdocZipCollectionItem& Documento);
  // The file name of a document by its kind, "" for kinds not kept. Names
  // come from the answer: only a 44-digit key or a 52-digit event Id makes
  // one, so nothing of the answer can lead a file outside its folder.
  static bool NomeDoDocumento(const TdocZipCollectionItem& Documento, std::string& Nome);

 protected:
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string MontarMsgLog() override;
  std::string MontarMsgErro(const std::exception& E) override;

 private:
  std::string FNomeArq;
  std::unique_ptr<TStringList> FListaArqs;
  std::unique_ptr<TRetDistDFeInt> FretDistDFeInt;
};

class TNFeEnvioWebService : public TNFeWebService {
 public:
  explicit TNFeEnvioWebService(TVURuDFe* AOwner);
  void Clear() override;

  std::string XMLEnvio, URLEnvio, SoapActionEnvio;
  const std::string& Versao() const { return FVersao; }

 protected:
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string MontarMsgErro(const std::exception& E) override;
  std::string GerarVersaoDadosSoap() override;

 private:
  std::string FVersao;
};
