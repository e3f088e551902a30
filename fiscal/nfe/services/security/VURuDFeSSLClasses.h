#pragma once
// The three families of back ends behind the security facade (TDFeSSL): the
// certificate and crypto family, the HTTP family and the XML-signature family.
// Each base class is the do-nothing back end of its family: an operation that a
// back end lacks raises a message naming the operation and the class, so a
// station configured without a library says what is missing instead of failing
// somewhere later.
//
// The virtual operations of each family are declared in the order the back ends
// override them; the enumerations keep their stored order (the settings save
// them by ordinal).

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "VURuBase.h"
#include "VURuSSLDgst.h"
#include "VURuTypes.h"

enum TSSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum TSSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum TSSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };
enum TSSLHashOutput { outHexa, outBase64, outBinary };
enum TSSLStoreLocation { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };
enum TSSLTipoCertificado { tpcDesconhecido, tpcA1, tpcA3 };

// The value's own name ("LT_TLSv1_3"), for messages.
std::string SSLTypeParaNome(TSSLType Valor);

class TDFeSSL;

// ---- Certificate record and list ----

// One certificate as the crypt back ends describe it. The subject and the issuer
// are the source of the company name, CNPJ and authority shown to the user, so
// their setters derive those fields.
class TDadosCertificado : public TObject {
 public:
  TDadosCertificado() { Clear(); }

  std::string ThumbPrint;
  std::string Certificadora;
  std::string CNPJ;
  TDateTime DataVenc = 0;
  const std::string& IssuerName() const { return fIssuerName; }
  // A different issuer also sets Certificadora.
  void SetIssuerName(const std::string& Value);
  std::string NumeroSerie;
  std::string RazaoSocial;
  const std::string& SubjectName() const { return fSubjectName; }
  // A different subject also sets RazaoSocial and CNPJ.
  void SetSubjectName(const std::string& Value);
  TSSLTipoCertificado Tipo = tpcDesconhecido;
  std::string DERBase64;  // the certificate, DER in Base64

  void Clear();

 private:
  std::string fIssuerName;
  std::string fSubjectName;
};

// The certificates of a store, for the settings window's picker; owns its items.
class TListaCertificados : public TVURuObjectList<TDadosCertificado> {
 public:
  TListaCertificados() : TVURuObjectList<TDadosCertificado>(true) {}
  TDadosCertificado* New();  // an empty record, appended
  TDadosCertificado* GetObject(int Index) const { return Items(Index); }
  void SetObject(int Index, TDadosCertificado* Item) { SetItems(Index, Item); }
};

// ---- Certificate and crypto family ----

class TDFeSSLCryptClass : public TObject {
 public:
  explicit TDFeSSLCryptClass(TDFeSSL* ADFeSSL);
  ~TDFeSSLCryptClass() override;

  virtual std::string ClassName() const { return "TDFeSSLCryptClass"; }

  // The platform's certificate context (none on this platform).
  virtual void* GetCertContextWinApi();
  // The PKCS#12 bytes of the certificate: the facade's DadosPFX.
  virtual AnsiString GetCertPFXData();
  virtual void CarregarDeArquivoPFX();
  virtual void CarregarDeURLPFX();
  virtual void CarregarCertificadoDeDadosPFX();
  virtual void CarregarCertificadoDeNumeroSerie();
  virtual void PreencherDadosCertificado();
  virtual void Clear();
  virtual std::string Versao();
  // The binary digest of the stream, signed with the certificate's key when Assina.
  virtual AnsiString CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina);
  // The same of bytes in memory; by default through a stream over them.
  virtual AnsiString CalcHashDados(std::string_view Dados, TSSLDgst Digest, bool Assina);
  virtual bool ValidarHash(std::istream& AStream, TSSLDgst Digest, const AnsiString& Hash, bool Assinado);
  virtual void DescarregarCertificado();
  virtual std::string SelecionarCertificado();
  virtual void LerCertificadosStore();
  virtual bool CarregarCertificadoPublico(const AnsiString& DadosX509Base64);

  // Unloads, then loads from the first source the facade has set.
  void CarregarCertificado();

  // Each reader loads the certificate first when none is loaded and the record
  // has no serial number.
  std::string CertNumeroSerie();
  TDateTime CertDataVenc();
  std::string CertSubjectName();
  std::string CertRazaoSocial();
  std::string CertCNPJ();
  std::string CertCertificadora();
  std::string CertIssuerName();
  TSSLTipoCertificado CertTipo();
  TDadosCertificado& DadosCertificado() { return *FpDadosCertificado; }
  TListaCertificados& ListaCertificados() { return *FpListaCertificados; }
  bool CertificadoLido() const { return FpCertificadoLido; }

 protected:
  // '"Operacao" não suportado em: <class>' / '... não implementado em: <class>'.
  [[noreturn]] void NaoSuportado(const std::string& Operacao) const;
  [[noreturn]] void NaoImplementado(const std::string& Operacao) const;
  void CarregarSeNecessario();

  std::unique_ptr<TDadosCertificado> FpDadosCertificado;
  std::unique_ptr<TListaCertificados> FpListaCertificados;
  TDFeSSL* FpDFeSSL;  // the owning facade
  bool FpCertificadoLido = false;
};

// ---- HTTP family ----

class TDFeSSLHttpClass : public TObject {
 public:
  explicit TDFeSSLHttpClass(TDFeSSL* ADFeSSL);
  ~TDFeSSLHttpClass() override;

  virtual std::string ClassName() const { return "TDFeSSLHttpClass"; }

  // Empties the answer and both codes; back ends configure their client here.
  virtual void PrepararConexao();
  virtual std::string GetLastErrorDesc();
  // Performs the request held in URL, Method, DataReq and HeaderReq.
  virtual void Execute();
  // Called from another thread: ends a request in progress.
  virtual void Abortar();

  void Clear();
  void HTTPMethod(const std::string& AMethod, const std::string& AURL);
  // One exchange: POST of ConteudoXML (GET when empty) and the whole answer.
  // Bodies are bytes as they travel. A transport failure or a status outside
  // 200 to 202 raises the "Erro Interno" message with the codes and the answer.
  AnsiString Enviar(const AnsiString& ConteudoXML, const std::string& AURL, const std::string& ASoapAction,
                    const std::string& AMimeType, const std::string& AAuthorizationHeader = "");

  AnsiString& DataReq() { return FDataReq; }
  THttpHeader& HeaderReq() { return FHeaderReq; }
  AnsiString& DataResp() { return FDataResp; }
  THttpHeader& HeaderResp() { return FHeaderResp; }
  const std::string& URL() const { return FURL; }
  const std::string& Method() const { return FMethod; }
  const std::string& SoapAction() const { return FSoapAction; }
  const std::string& MimeType() const { return FMimeType; }
  int HTTPResultCode() const { return FpHTTPResultCode; }
  int InternalErrorCode() const { return FpInternalErrorCode; }
  std::string LastErrorDesc() { return GetLastErrorDesc(); }
  // After a request: false only when it certainly never left the station (no
  // name resolution, a refused connection, a TLS handshake that failed before
  // the request was written, a refusal before connecting), so the server
  // cannot hold it; true whenever it may have reached the server.
  bool RequisicaoEnviada() const { return FpRequisicaoEnviada; }

 protected:
  AnsiString FDataResp;
  AnsiString FDataReq;
  THttpHeader FHeaderReq;
  THttpHeader FHeaderResp;
  std::string FURL, FMethod, FMimeType, FSoapAction;
  TDFeSSL* FpDFeSSL;
  int FpHTTPResultCode = 0;
  int FpInternalErrorCode = 0;
  // Nothing is sent before the back end's exchange starts; the back end says
  // whether its exchange wrote the request.
  bool FpRequisicaoEnviada = false;
};

// The class of an HTTP back end: makes one for a facade (the send thread builds
// its own back end of the facade's class).
using TDFeSSLHttpClassOf = std::unique_ptr<TDFeSSLHttpClass> (*)(TDFeSSL* ADFeSSL);
template <class T>
std::unique_ptr<TDFeSSLHttpClass> CriarSSLHttpClass(TDFeSSL* ADFeSSL) {
  return std::make_unique<T>(ADFeSSL);
}

// ---- XML-signature family ----

// A schema file as one look at it finds it: whether it is there, and what tells
// a later look that it changed (its modification time, size and identity, so a
// file replaced by another of the same time is still seen as new).
struct TEstadoArquivo {
  bool existe = false;
  std::int64_t segundos = 0, nanossegundos = 0, tamanho = 0;
  std::uint64_t dispositivo = 0, inode = 0;

  static TEstadoArquivo De(const std::string& Arquivo);
  bool operator==(const TEstadoArquivo&) const = default;
};

class TDFeSSLXmlSignClass : public TObject {
 public:
  explicit TDFeSSLXmlSignClass(TDFeSSL* ADFeSSL) : FpDFeSSL(ADFeSSL) {}

  virtual std::string ClassName() const { return "TDFeSSLXmlSignClass"; }

  virtual std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                              const std::string& infElement, const std::string& SignatureNode,
                              const std::string& SelectionNamespaces, const std::string& IdSignature,
                              const std::string& IdAttr);
  virtual bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro);
  // The same check with the file already looked at by the caller (the facade,
  // which refuses a missing one): a back end that keeps compiled schemas tells
  // from Estado whether its copy is current without looking again.
  virtual bool ValidarComEstado(const std::string& ConteudoXML, const std::string& ArqSchema,
                                const TEstadoArquivo& Estado, std::string& MsgErro);
  virtual bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                   const std::string& infElement, const std::string& SignatureNode,
                                   const std::string& SelectionNamespaces, const std::string& IdSignature,
                                   const std::string& IdAttr);

  // What every signing back end shares: the empty enveloped signature (with the
  // facade's SSLDgst) inserted before the last closing tag of docElement, its
  // Reference naming the Id (IdAttr, "Id" when empty) of the first docElement.
  std::string InserirElementoAssinatura(const std::string& ConteudoXML, bool ComX509Data,
                                        const std::string& docElement, const std::string& IdSignature,
                                        const std::string& IdAttr);
  // A signed text as the fiscal components keep it: a declaration only when it
  // declares UTF-8, no line breaks, the one certificate given (or only the last
  // one written) and no blanks from SignatureValue to the end of KeyInfo.
  std::string NormalizarXmlAssinado(const std::string& ConteudoXML, const std::string& CertificadoDER);
  // The digest that the signature method of a signed text names.
  TSSLDgst DigestDaAssinatura(const std::string& ConteudoXML);

 protected:
  TDFeSSL* FpDFeSSL;
};
