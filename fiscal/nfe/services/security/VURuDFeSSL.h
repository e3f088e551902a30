#pragma once
// The security and transport facade of the fiscal-document components: the one
// object through which they reach the company certificate, XML signatures,
// schema validation, digests and HTTPS. It owns one back end of each family
// (VURuDFeSSLClasses.h), chosen by the three library properties, holds the
// settings the back ends read, serialises every SOAP exchange with one lock, and
// can run a send in a worker thread that the caller gives up on at its deadline.
//
// The certificate password is never kept in the clear here: it is stored XORed
// with a key taken from the time of its assignment.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "VURuDFeSSLClasses.h"

// A hook that may sign instead of the XML-signature back end: a handler that
// changes ConteudoXML hands back the signed document.
using TDFeSSLAntesDeAssinar =
    std::function<void(std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
                       const std::string& SignatureNode, const std::string& SelectionNamespaces,
                       const std::string& IdSignature)>;

// The folder beside the program that stands for the platform's store of trusted
// roots: the installer puts there, as PEM files, the chains of the tax
// authorities' servers that the system's bundle lacks. Servers are verified
// against the system's bundle and this folder.
inline constexpr const char* kPastaCertificadosAC = "CertificadosAC";
std::string PastaCertificadosAC();  // PastaAplicacao() + kPastaCertificadosAC + "/"

class TDFeSSL : public TObject {
 public:
  TDFeSSL();
  ~TDFeSSL() override;

  // Every setting back to its default and each back end to its family's base.
  void Clear();

  // ---- Signing and validation ----
  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
                      const std::string& SignatureNode = "", const std::string& SelectionNamespaces = "",
                      const std::string& IdSignature = "", const std::string& IdAttr = "");
  bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro);
  bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro, const std::string& infElement = "",
                           const std::string& SignatureNode = "", const std::string& SelectionNamespaces = "",
                           const std::string& IdSignature = "", const std::string& IdAttr = "");

  // ---- Transport ----
  // The SOAP send: under the send lock, or in a send thread with TimeOut as the
  // caller's deadline when TimeOutPorThread is on.
  AnsiString Enviar(const AnsiString& ConteudoXML, const std::string& AURL, const std::string& ASoapAction,
                    const std::string& AMimeType = "", const std::string& AAuthorizationHeader = "");
  // Plain requests: no send lock, no status check (read HTTPResultCode).
  void HTTPMethod(const std::string& AMethod, const std::string& AURL);
  AnsiString HTTPGet(const std::string& AURL);
  AnsiString HTTPPost(const AnsiString& ADataToSend, const std::string& AURL);

  // ---- Digests ----
  AnsiString CalcHash(std::istream* AStream, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa,
                      bool Assina = false);
  AnsiString CalcHash(const AnsiString& BinaryString, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa,
                      bool Assina = false);
  AnsiString CalcHash(const TStringList& AStringList, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa,
                      bool Assina = false);
  AnsiString CalcHashArquivo(const std::string& NomeArquivo, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa,
                             bool Assina = false);
  bool ValidarHash(std::istream* AStream, TSSLDgst Digest, const AnsiString& Hash, bool Assinado = false);
  bool ValidarHash(const AnsiString& SourceString, TSSLDgst Digest, const AnsiString& Hash, bool Assinado = false);
  bool ValidarHash(const TStringList& AStringList, TSSLDgst Digest, const AnsiString& Hash, bool Assinado = false);
  // HMAC (RFC 2104) over the digest's own block size; the result is binary.
  AnsiString CalcHMAC(const AnsiString& BinaryString, const AnsiString& AKey, TSSLDgst Digest);

  // ---- Certificate ----
  void CarregarCertificado();
  void CarregarCertificadoSeNecessario();
  void DescarregarCertificado();
  void LerCertificadosStore();
  std::string SelecionarCertificado();
  virtual bool CarregarCertificadoPublico(const AnsiString& DadosX509Base64);
  // Raises when the document's company (CNPJ root) is not the certificate's.
  void ValidarCNPJCertificado(const std::string& CNPJDocumento);

  bool CertificadoLido() const;
  void* CertContextWinApi();
  std::string CertNumeroSerie();
  TDateTime CertDataVenc();
  std::string CertCertificadora();
  std::string CertIssuerName();
  std::string CertSubjectName();
  std::string CertRazaoSocial();
  std::string CertCNPJ();
  TSSLTipoCertificado CertTipo();
  TDadosCertificado& DadosCertificado() { return fSSLCryptClass->DadosCertificado(); }
  TListaCertificados& ListaCertificados() { return fSSLCryptClass->ListaCertificados(); }
  int HTTPResultCode() const { return fSSLHttpClass->HTTPResultCode(); }
  int InternalErrorCode() const { return fSSLHttpClass->InternalErrorCode(); }
  // After a failed Enviar: false only when its request certainly never left
  // the station (TDFeSSLHttpClass::RequisicaoEnviada); a send thread given up
  // at the deadline may still send it.
  bool RequisicaoEnviada() const {
    return fEnvioPorThread ? fEnviadaPorThread : fSSLHttpClass->RequisicaoEnviada();
  }

  // ---- Back ends ----
  TSSLCryptLib SSLCryptLib() const { return fSSLCryptLib; }
  void SetSSLCryptLib(TSSLCryptLib Value);
  TSSLHttpLib SSLHttpLib() const { return fSSLHttpLib; }
  void SetSSLHttpLib(TSSLHttpLib Value);
  TSSLXmlSignLib SSLXmlSignLib() const { return fSSLXmlSignLib; }
  // xsXmlSec is refused and the current back end kept.
  void SetSSLXmlSignLib(TSSLXmlSignLib Value);
  TDFeSSLCryptClass* SSLCryptClass() const { return fSSLCryptClass.get(); }
  TDFeSSLHttpClass* SSLHttpClass() const { return fSSLHttpClass.get(); }
  TDFeSSLXmlSignClass* SSLXmlSignClass() const { return fSSLXmlSignClass.get(); }

  // ---- Certificate source (the four exclude each other) ----
  const std::string& ArquivoPFX() const { return fArquivoPFX; }
  void SetArquivoPFX(const std::string& Value);
  const AnsiString& DadosPFX() const { return fDadosPFX; }
  void SetDadosPFX(const AnsiString& Value);
  const std::string& URLPFX() const { return fURLPFX; }
  void SetURLPFX(const std::string& Value);
  const std::string& NumeroSerie() const { return fNumeroSerie; }
  void SetNumeroSerie(const std::string& Value);  // blanks removed, upper case
  AnsiString Senha() const;
  void SetSenha(const AnsiString& Value);

  // ---- Plain settings ----
  TSSLType SSLType = LT_all;
  TSSLDgst SSLDgst = dgstSHA1;
  TSSLStoreLocation StoreLocation = slCurrentUser;
  std::string StoreName = "My";
  std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
  int TimeOut = 5000;  // milliseconds; also the deadline of a threaded send
  bool TimeOutPorThread = false;
  std::string NameSpaceURI;
  bool UseCertificateHTTP = true;
  TDFeSSLAntesDeAssinar AntesDeAssinar;

 private:
  friend class TDFeSendThread;
  struct CopiaEnvio {};
  // The copy a send thread keeps: the settings an HTTP back end reads, the
  // certificate's PKCS#12 bytes, and the same send lock.
  TDFeSSL(const TDFeSSL& Origem, CopiaEnvio);

  void DescarregarSeLido();
  AnsiString EnviarPorThread(const AnsiString& ConteudoXML, const std::string& AURL, const std::string& ASoapAction,
                             const std::string& AMimeType);

  TSSLCryptLib fSSLCryptLib = cryNone;
  TSSLHttpLib fSSLHttpLib = httpNone;
  TSSLXmlSignLib fSSLXmlSignLib = xsNone;
  std::unique_ptr<TDFeSSLCryptClass> fSSLCryptClass;
  std::unique_ptr<TDFeSSLHttpClass> fSSLHttpClass;
  TDFeSSLHttpClassOf fSSLHttpClassOf = nullptr;
  std::unique_ptr<TDFeSSLXmlSignClass> fSSLXmlSignClass;

  std::string fArquivoPFX;
  AnsiString fDadosPFX;
  std::string fURLPFX;
  std::string fNumeroSerie;
  AnsiString fSenha;  // scrambled with FK
  AnsiString FK;
  // Shared with the send threads, so an abandoned one still serialises with
  // later sends after this facade is gone.
  std::shared_ptr<std::mutex> FHttpSendCriticalSection;
  // What the last threaded send's own back end said of its request.
  bool fEnvioPorThread = false;
  bool fEnviadaPorThread = true;
};

// A SOAP send in a worker thread. The thread works on its own copy of the
// facade's settings and certificate, its own HTTP back end and a share of the
// facade's send lock, so a caller that abandons it (Abort) may free the facade
// at once: the thread frees what it holds when its send returns.
class TDFeSendThread : public TObject {
 public:
  // Starts at once; a missing facade, body or URL raises
  // "TDFeSendThread, parâmetros inválidos".
  TDFeSendThread(TDFeSSL* ADFeSSL, TDFeSSLHttpClassOf SSLHttpClass, const AnsiString& AConteudoXML,
                 const std::string& AURL, const std::string& ASoapAction, const std::string& AMimeType);
  // Waits for a thread that was not abandoned.
  ~TDFeSendThread() override;

  AnsiString Response() const;
  std::string ExceptMessage() const;
  // False only when the send ended without its request leaving the station.
  bool RequisicaoEnviada() const;
  // The send has ended (an answer or a failure text is there).
  bool Done() const;
  // Waits until Done or the deadline, whichever comes first; the result is Done.
  bool EsperarAte(std::chrono::steady_clock::time_point Prazo) const;
  // Gives the thread up: a send still running is aborted, and the thread frees
  // itself when it returns.
  void Abort();

  struct Estado;

 private:
  std::shared_ptr<Estado> fEstado;
  std::thread fThread;
  bool fAbandonada = false;
};

namespace quorvi::internal {
// Send threads still running (abandoned ones included): tests wait for an
// abandoned send to end before they look at what it left behind.
int EnviosEmAndamento();
}  // namespace quorvi::internal
