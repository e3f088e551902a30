#pragma once
// TConfiguracoes: every setting of a fiscal-document component, in five groups
// (general behaviour, web services, certificate, files, technical contact).
// The setters that concern the certificate, the transport and the back ends
// hand the new value at once to the owner component's security facade, so the
// facade never holds a stale setting. The groups are written to and read from
// the sections "DFe", "Proxy" and the document's own section of an INI file.
//
// A class whose constructor calls the virtual creators (the configuration
// creates its groups, the NF-e configuration creates NF-e groups) is built in
// two steps: the constructor of the most derived class runs Iniciar, so the
// creators it overrides are the ones called.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VURuBase.h"
#include "VURuConversao.h"
#include "VURuDFeSSLClasses.h"
#include "VURuFusoHorario.h"
#include "VURuIniMemoria.h"

class TVURuDFe;
class TDFeSSL;
class TConfiguracoes;

enum TSSLLib { libNone, libOpenSSL, libCapicom, libCapicomSoap, libWinCrypt, libCustom };

inline constexpr const char* kFormatoAlertaPadrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

// Scrambling of the secrets written to the settings file. Texts (passwords, the
// security codes) take the library's XOR, which leaves a byte equal to its key
// byte as it is; binary data (a PKCS#12) takes a plain repeating-key XOR, which
// gives back every byte, the zero bytes too.
AnsiString CifrarTextoIni(const AnsiString& Texto, const AnsiString& Chave);
AnsiString CifrarBinarioIni(const AnsiString& Dados, const AnsiString& Chave);

// What the groups share: the configuration they belong to, and through its
// owner the component's security facade (none while the component is being
// made, or for a configuration without owner: the setters then only store).
class TGrupoConf : public TComponent {
 public:
  explicit TGrupoConf(TConfiguracoes* AConfiguracoes);
  TConfiguracoes* Configuracoes() const { return fConfiguracoes; }

 protected:
  TDFeSSL* SSL() const;
  TVURuDFe* Dono() const;

 private:
  TConfiguracoes* fConfiguracoes;
};

class TGeralConf : public TGrupoConf {
 public:
  explicit TGeralConf(TConfiguracoes* AConfiguracoes);

  TSSLLib SSLLib() const { return fSSLLib; }
  void SetSSLLib(TSSLLib Value);
  TSSLCryptLib SSLCryptLib() const { return fSSLCryptLib; }
  void SetSSLCryptLib(TSSLCryptLib Value);
  TSSLHttpLib SSLHttpLib() const { return fSSLHttpLib; }
  void SetSSLHttpLib(TSSLHttpLib Value);
  TSSLXmlSignLib SSLXmlSignLib() const { return fSSLXmlSignLib; }
  void SetSSLXmlSignLib(TSSLXmlSignLib Value);

  TVURuTipoEmissao FormaEmissao() const { return fFormaEmissao; }
  void SetFormaEmissao(TVURuTipoEmissao Value);
  int FormaEmissaoCodigo() const { return fFormaEmissaoCodigo; }

  // A format naming none of the alert's fields reads as the default one.
  std::string GetFormatoAlerta() const;
  void SetFormatoAlerta(const std::string& Value) { fFormatoAlerta = Value; }

  bool Salvar = true;
  bool ExibirErroSchema = true;
  bool RetirarAcentos = true;
  bool RetirarEspacos = true;
  bool IdentarXML = false;
  bool ValidarDigest = true;

  // Everything but IdentarXML; the back ends through their setters.
  virtual void Assign(const TGeralConf& DeGeralConf);
  virtual void GravarIni(TMemIniFile& AIni);
  virtual void LerIni(const TMemIniFile& AIni);

 private:
  void RecalcularSSLLib();

  TSSLLib fSSLLib = libNone;
  TSSLCryptLib fSSLCryptLib = cryNone;
  TSSLHttpLib fSSLHttpLib = httpNone;
  TSSLXmlSignLib fSSLXmlSignLib = xsNone;
  TVURuTipoEmissao fFormaEmissao = teNormal;
  int fFormaEmissaoCodigo = 1;
  std::string fFormatoAlerta = kFormatoAlertaPadrao;
  bool fSSLLibSendoDefinida = false;
};

class TWebServicesConf : public TGrupoConf {
 public:
  explicit TWebServicesConf(TConfiguracoes* AConfiguracoes);

  bool Visualizar = false;
  const std::string& UF() const { return fUF; }
  // Only one of the 27 abbreviations, in capitals, is taken.
  void SetUF(const std::string& Value);
  int UFCodigo() const { return fUFCodigo; }
  TVURuTipoAmbiente Ambiente() const { return fAmbiente; }
  void SetAmbiente(TVURuTipoAmbiente Value);
  int AmbienteCodigo() const { return fAmbiente == taProducao ? 1 : 2; }

  const std::string& ProxyHost() const { return fProxyHost; }
  void SetProxyHost(const std::string& Value);
  const std::string& ProxyPort() const { return fProxyPort; }
  void SetProxyPort(const std::string& Value);
  const std::string& ProxyUser() const { return fProxyUser; }
  void SetProxyUser(const std::string& Value);
  const std::string& ProxyPass() const { return fProxyPass; }
  void SetProxyPass(const std::string& Value);

  std::uint32_t AguardarConsultaRet = 0;  // ms
  int Tentativas() const { return fTentativas; }
  void SetTentativas(int Value);  // not above 0: 5
  std::uint32_t IntervaloTentativas() const { return fIntervaloTentativas; }
  void SetIntervaloTentativas(std::uint32_t Value);  // below 1000: 1000
  bool AjustaAguardaConsultaRet = false;
  bool Salvar = false;

  TStringList& Params() { return fParams; }
  const TStringList& Params() const { return fParams; }
  void SetParams(const TStringList& Value) { fParams = Value; }

  int TimeOut() const { return fTimeOut; }
  void SetTimeOut(int Value);
  bool TimeOutPorThread() const { return fTimeOutPorThread; }
  void SetTimeOutPorThread(bool Value);
  std::string QuebradeLinha = "|";
  TTimeZoneConf& TimeZoneConf() { return fTimeZoneConf; }
  const TTimeZoneConf& TimeZoneConf() const { return fTimeZoneConf; }
  TSSLType SSLType() const { return fSSLType; }
  void SetSSLType(TSSLType Value);
  std::string ResourceName = "VURuServicos";

  // The service table: the file named by Arquivos.IniServicos when it exists,
  // else the table built into the library under ResourceName (empty when none).
  virtual std::string CarregarTabelaArquivo();
  virtual std::string CarregarTabelaRecurso();
  virtual void Assign(const TWebServicesConf& DeWebServicesConf);
  virtual void GravarIni(TMemIniFile& AIni);
  virtual void LerIni(const TMemIniFile& AIni);
  virtual void LerParams();

 private:
  std::string fUF = "SP";
  int fUFCodigo = 35;
  TVURuTipoAmbiente fAmbiente = taHomologacao;
  std::string fProxyHost, fProxyPort, fProxyUser, fProxyPass;
  int fTentativas = 5;
  std::uint32_t fIntervaloTentativas = 1000;
  TStringList fParams;
  int fTimeOut = 5000;
  bool fTimeOutPorThread = false;
  TTimeZoneConf fTimeZoneConf;
  TSSLType fSSLType = LT_all;
};

class TCertificadosConf : public TGrupoConf {
 public:
  explicit TCertificadosConf(TConfiguracoes* AConfiguracoes);

  const std::string& URLPFX() const { return fURLPFX; }
  void SetURLPFX(const std::string& Value);
  const std::string& ArquivoPFX() const { return fArquivoPFX; }
  void SetArquivoPFX(const std::string& Value);
  const AnsiString& DadosPFX() const { return fDadosPFX; }
  void SetDadosPFX(const AnsiString& Value);
  const std::string& NumeroSerie() const { return fNumeroSerie; }
  void SetNumeroSerie(const std::string& Value);  // blanks removed, upper case
  // Kept scrambled with a key taken from the time of day of its assignment;
  // assigning the same password again keeps the key.
  AnsiString Senha() const;
  void SetSenha(const AnsiString& Value);
  bool VerificarValidade = true;

  // The certificate source and password, not VerificarValidade.
  virtual void Assign(const TCertificadosConf& DeCertificadosConf);
  virtual void GravarIni(TMemIniFile& AIni);
  virtual void LerIni(const TMemIniFile& AIni);

 private:
  std::string fURLPFX, fArquivoPFX, fNumeroSerie;
  AnsiString fDadosPFX;
  AnsiString fSenha;  // scrambled with fK
  AnsiString fK;
};

class TDownloadConf {
 public:
  std::string PathDownload;
  bool SepararPorNome = false;
  void Assign(const TDownloadConf& Source) {
    PathDownload = Source.PathDownload;
    SepararPorNome = Source.SepararPorNome;
  }
};

enum TTagOrdenacaoPath { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

class TOrdenacaoPathItem {
 public:
  TTagOrdenacaoPath Item = opNenhum;
  // "(nenhum)", "CNPJ", "Modelo", "Data", "Literal"; empty for opIE.
  std::string GetDisplayName() const;
  void Assign(const TOrdenacaoPathItem& Source) { Item = Source.Item; }
};

// The folder levels of the saved files, in nesting order.
class TOrdenacaoPath {
 public:
  TOrdenacaoPathItem* Add();
  int Count() const { return static_cast<int>(fItems.size()); }
  TOrdenacaoPathItem* GetItem(int Index) const { return fItems.at(static_cast<std::size_t>(Index)).get(); }
  void SetItem(int Index, const TOrdenacaoPathItem& Value) { GetItem(Index)->Assign(Value); }
  TOrdenacaoPathItem* operator[](int Index) const { return GetItem(Index); }
  void Clear() { fItems.clear(); }

 private:
  std::vector<std::unique_ptr<TOrdenacaoPathItem>> fItems;
};

class TArquivosConf : public TGrupoConf {
 public:
  explicit TArquivosConf(TConfiguracoes* AConfiguracoes);

  // An empty folder reads as its default beside the program (with an owner);
  // every folder reads trimmed and ending in a separator.
  std::string GetPathSalvar();
  void SetPathSalvar(const std::string& Value) { fPathSalvar = Value; }
  std::string GetPathSchemas();
  void SetPathSchemas(const std::string& Value) { fPathSchemas = Value; }
  std::string GetIniServicos();
  void SetIniServicos(const std::string& Value) { fIniServicos = Value; }

  bool Salvar = true;
  bool AdicionarLiteral = false;
  bool SepararPorCNPJ = false;
  bool SepararPorIE = false;
  bool SepararPorModelo = false;
  bool SepararPorAno = false;
  bool GetSepararPorMes() const { return fSepararPorMes; }
  void SetSepararPorMes(bool Value);  // off also turns the day off
  bool GetSepararPorDia() const { return fSepararPorDia; }
  void SetSepararPorDia(bool Value);  // on also turns the month on
  TOrdenacaoPath& OrdenacaoPath() { return fOrdenacaoPath; }
  TDownloadConf& DownloadDFe() { return fDownloadDFe; }

  // The three folders (defaults filled in), the flags but SepararPorAno, the
  // download settings and the folder order.
  virtual void Assign(TArquivosConf& DeArquivosConf);
  virtual void GravarIni(TMemIniFile& AIni);
  virtual void LerIni(const TMemIniFile& AIni);
  // The folder of a saved file: APath (PathSalvar when empty) nested by the
  // folder order, created when missing.
  virtual std::string GetPath(const std::string& APath, const std::string& ALiteral, const std::string& CNPJ = "",
                              const std::string& IE = "", TDateTime Data = 0, const std::string& ModeloDescr = "");

 private:
  std::string fPathSalvar, fPathSchemas, fIniServicos;
  bool fSepararPorMes = false;
  bool fSepararPorDia = false;
  TOrdenacaoPath fOrdenacaoPath;
  TDownloadConf fDownloadDFe;
};

class TRespTecConf : public TGrupoConf {
 public:
  explicit TRespTecConf(TConfiguracoes* AConfiguracoes);
  int IdCSRT = 0;
  std::string CSRT;
  virtual void Assign(const TRespTecConf& DeRespTecConf);
  virtual void GravarIni(TMemIniFile& AIni);
  virtual void LerIni(const TMemIniFile& AIni);
};

class TConfiguracoes : public TComponent {
 public:
  // An owner that is not a fiscal-document component is refused.
  explicit TConfiguracoes(TComponent* AOwner = nullptr);
  ~TConfiguracoes() override;

  TGeralConf& Geral() const { return *fPGeral; }
  TWebServicesConf& WebServices() const { return *fPWebServices; }
  TCertificadosConf& Certificados() const { return *fPCertificados; }
  TArquivosConf& Arquivos() const { return *fPArquivos; }
  TRespTecConf& RespTec() const { return *fPRespTec; }
  const std::string& SessaoIni() const { return fPSessaoIni; }
  AnsiString ChaveCryptINI;

  // The component that owns this configuration, or none.
  TVURuDFe* Dono() const { return fDono; }

  virtual void Assign(const TConfiguracoes& DeConfiguracoes);
  virtual void GravarIni(TMemIniFile& AIni);
  virtual void LerIni(const TMemIniFile& AIni);
  // The file's lines become WebServices.Params; a missing file is refused.
  void LerParams(const std::string& NomeArqParams);

 protected:
  struct CriacaoAdiada {};
  TConfiguracoes(TComponent* AOwner, CriacaoAdiada);
  // Creates the groups through the creators; the most derived constructor runs it.
  void Iniciar();

  virtual std::unique_ptr<TGeralConf> CriarGeral();
  virtual std::unique_ptr<TWebServicesConf> CriarWebServices();
  virtual std::unique_ptr<TCertificadosConf> CriarCertificados();
  virtual std::unique_ptr<TArquivosConf> CriarArquivos();
  virtual std::unique_ptr<TRespTecConf> CriarRespTec();

  std::string fPSessaoIni;

 private:
  TVURuDFe* fDono = nullptr;
  std::unique_ptr<TGeralConf> fPGeral;
  std::unique_ptr<TWebServicesConf> fPWebServices;
  std::unique_ptr<TCertificadosConf> fPCertificados;
  std::unique_ptr<TArquivosConf> fPArquivos;
  std::unique_ptr<TRespTecConf> fPRespTec;
};

// The secrets of the settings file: scrambled with ChaveCryptINI (when set)
// and then written as Base64. Shared by the groups of every document kind.
namespace dfe_ini {
void GravarSegredo(TMemIniFile& AIni, const std::string& Secao, const std::string& Chave, const AnsiString& Valor,
                   const AnsiString& ChaveCrypt);
// The value of a key written by GravarSegredo; false when the key is missing.
bool LerSegredo(const TMemIniFile& AIni, const std::string& Secao, const std::string& Chave,
                const AnsiString& ChaveCrypt, AnsiString& Valor);
}  // namespace dfe_ini
