#pragma once
// TConfiguracoesNFe: the configuration of the NF-e component: the document
// configuration with the NF-e general group (model, layout version, NFC-e
// security code, QR-code version, writer options) and the NF-e file group
// (the folders of notes, voidings and events).
//
// The Assign of the NF-e classes take the NF-e classes: copying through a
// reference to a base group runs the base's Assign and leaves the NF-e fields
// as they were.

#include <string>

#include "VURuConversaoNFe.h"
#include "VURuDFeConfiguracoes.h"

// The target namespace of the NF-e layout schemas.
inline constexpr const char* kNameSpaceNFe = "http://www.portalfiscal.inf.br/nfe";

class TGeralConfNFe : public TGeralConf {
 public:
  explicit TGeralConfNFe(TConfiguracoes* AConfiguracoes);

  TVURuModeloDF ModeloDF() const { return fModeloDF; }
  void SetModeloDF(TVURuModeloDF Value);
  int ModeloDFCodigo() const { return fModeloDFCodigo; }
  TVURuVersaoDF VersaoDF() const { return fVersaoDF; }
  void SetVersaoDF(TVURuVersaoDF Value) { fVersaoDF = Value; }
  bool AtualizarXMLCancelado = false;
  // Six digits: "12" is kept as "000012", a text that is no number as "000000".
  const std::string& IdCSC() const { return fIdCSC; }
  void SetIdCSC(const std::string& Value);
  const std::string& CSC() const { return fCSC; }
  void SetCSC(const std::string& Value);
  TVURuVersaoQrCode VersaoQRCode = veqr200;
  bool CamposFatObrigatorios = true;
  TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;

  void Assign(const TGeralConfNFe& DeGeralConfNFe);
  using TGeralConf::Assign;
  void GravarIni(TMemIniFile& AIni) override;
  void LerIni(const TMemIniFile& AIni) override;

 private:
  TVURuModeloDF fModeloDF = moNFe;
  int fModeloDFCodigo = 55;
  TVURuVersaoDF fVersaoDF = ve400;
  std::string fIdCSC, fCSC;
};

class TArquivosConfNFe : public TArquivosConf {
 public:
  explicit TArquivosConfNFe(TConfiguracoes* AConfiguracoes);

  bool EmissaoPathNFe = false;
  bool SalvarEvento = false;
  bool SalvarApenasNFeProcessadas = false;
  bool NormatizarMunicipios = false;
  std::string PathNFe, PathInu, PathEvento, PathArquivoMunicipios;

  void Assign(TArquivosConfNFe& DeArquivosConfNFe);
  using TArquivosConf::Assign;
  void GravarIni(TMemIniFile& AIni) override;
  void LerIni(const TMemIniFile& AIni) override;

  // The folders of a note (Modelo 55, 65, or 0 for the component's model), of
  // a voiding, of an event and of distributed documents and their events.
  std::string GetPathNFe(TDateTime Data = 0, const std::string& CNPJ = "", const std::string& IE = "",
                         int Modelo = 0);
  std::string GetPathInu(const std::string& CNPJ = "", const std::string& IE = "");
  std::string GetPathEvento(TVURuTpEvento tipoEvento, const std::string& CNPJ = "", const std::string& IE = "",
                            TDateTime Data = 0);
  std::string GetPathDownload(const std::string& xNome = "", const std::string& CNPJ = "",
                              const std::string& IE = "", TDateTime Data = 0);
  std::string GetPathDownloadEvento(TVURuTpEvento tipoEvento, const std::string& xNome = "",
                                    const std::string& CNPJ = "", const std::string& IE = "", TDateTime Data = 0);

 private:
  std::string PastaDoTipoEvento(const std::string& Pasta, TVURuTpEvento tipoEvento);
  std::string BaseDownload(const std::string& xNome);
};

class TConfiguracoesNFe : public TConfiguracoes {
 public:
  explicit TConfiguracoesNFe(TComponent* AOwner = nullptr);

  TGeralConfNFe& Geral() const { return static_cast<TGeralConfNFe&>(TConfiguracoes::Geral()); }
  TArquivosConfNFe& Arquivos() const { return static_cast<TArquivosConfNFe&>(TConfiguracoes::Arquivos()); }

  void Assign(const TConfiguracoesNFe& DeConfiguracoesNFe);
  using TConfiguracoes::Assign;

 protected:
  std::unique_ptr<TGeralConf> CriarGeral() override;
  std::unique_ptr<TArquivosConf> CriarArquivos() override;
};
