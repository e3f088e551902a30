/*
 * Keeps the settings of the fiscal services and passes the work on to three replaceable back ends:
 * certificate and digests, HTTP, and XML signature. The setters of the certificate's source and
 * password drop a loaded certificate, and the next use that needs one loads it again. Enviar runs
 * an exchange either in the caller's thread or in a TDFeSendThread, which works on a copy of the
 * facade so that the caller can leave at its deadline. Both ways take the same mutex, so a facade
 * and its copies send one request at a time.
 */
#include "VURuDFeSSL.h"

#include <atomic>
#include <filesystem>
#include <fstream>

#include "VURuDFeHttpIndy.h"
#include "VURuDFeHttpOpenSSL.h"
#include "VURuDFeHttpWinHttp.h"
#include "VURuDFeCapicom.h"
#include "VURuDFeOpenSSL.h"
#include "VURuDFeWinCrypt.h"
#include "VURuDFeUtil.h"
#include "VURuDFeXmlSignLibXml2.h"
#include "VURuDFeXmlSignMsXml.h"
#include "VURuPlataforma.h"
#include "VURuStreamMemoria.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "VURuValidador.h"
#include "VURuXmlTexto.h"

namespace {

// Send threads still running in the whole process, the abandoned ones included.
std::atomic<int> enviosEmAndamento{0};

// A value without a case of its own, cryNone among them, gets the base class, so the facade has an
// object to call even before a library is chosen.
std::unique_ptr<TDFeSSLCryptClass> NovaCryptClass(TSSLCryptLib Lib, TDFeSSL* ssl) {
  switch (Lib) {
    case cryOpenSSL: return std::make_unique<TDFeOpenSSL>(ssl);
    // Stations configured for the Windows libraries keep their choice: the
    // folder stores stand in for the platform's.
    case cryCapicom: return std::make_unique<TDFeCapicom>(ssl);
    case cryWinCrypt: return std::make_unique<TDFeWinCrypt>(ssl);
    default: return std::make_unique<TDFeSSLCryptClass>(ssl);
  }
}

// Gives the maker and not an object: the facade builds its own back end with it, and each send
// thread builds another one over its copy of the facade.
TDFeSSLHttpClassOf ClasseHttp(TSSLHttpLib Lib) {
  switch (Lib) {
    case httpOpenSSL: return &CriarSSLHttpClass<TDFeHttpOpenSSL>;
    // Stations configured for the Windows HTTP services keep their choice:
    // the request objects carry their steps over libcurl.
    case httpWinINet:
    case httpWinHttp: return &CriarSSLHttpClass<TDFeHttpWinHttp>;
    case httpIndy: return &CriarSSLHttpClass<TDFeHttpIndy>;
    default: return &CriarSSLHttpClass<TDFeSSLHttpClass>;
  }
}

// xsXmlSec has no case here because SetSSLXmlSignLib refuses it first.
std::unique_ptr<TDFeSSLXmlSignClass> NovaXmlSignClass(TSSLXmlSignLib Lib, TDFeSSL* ssl) {
  switch (Lib) {
    case xsLibXml2: return std::make_unique<TDFeSSLXmlSignLibXml2>(ssl);
    case xsMsXml: return std::make_unique<TDFeSSLXmlSignMsXml>(ssl);
    case xsMsXmlCapicom: return std::make_unique<TDFeSSLXmlSignMsXmlCapicom>(ssl);
    default: return std::make_unique<TDFeSSLXmlSignClass>(ssl);
  }
}

// Any mode but outHexa and outBase64 returns the raw bytes, which CalcHMAC needs for its
// intermediate digests.
AnsiString FormatarHash(AnsiString Binario, TSSLHashOutput ModoSaida) {
  switch (ModoSaida) {
    case outHexa: return BytesParaHexa(Binario);
    case outBase64: return Trim(BytesParaBase64(Binario));
    default: return Binario;
  }
}

// The state flags are cleared first, since a stream already read to its end would refuse to seek.
// It is left at its start. A stream that cannot tell its position counts as 0 bytes, and the
// callers then report it as empty.
std::streamoff TamanhoStream(std::istream& s) {
  s.clear();
  s.seekg(0, std::ios::end);
  const std::streamoff n = s.tellg();
  s.seekg(0, std::ios::beg);
  return n < 0 ? 0 : n;
}

// The block of the digest's compression function, the HMAC pad length.
std::size_t BlocoDoDigest(TSSLDgst Digest) {
  // MD4, MD5, RIPEMD-160, SHA-1 and SHA-256 all work on 64-byte blocks, hence the default. A
  // digest with another block, as SHA-384 with its 128 bytes, would need its own case or CalcHMAC
  // would give a wrong code.
  switch (Digest) {
    case dgstMD2: return 16;
    case dgstSHA512: return 128;
    default: return 64;
  }
}

}  // namespace

std::string PastaCertificadosAC() { return CaminhoComBarra(PastaAplicacao() + kPastaCertificadosAC); }

namespace quorvi::internal {
int EnviosEmAndamento() { return enviosEmAndamento.load(); }
}  // namespace quorvi::internal

// ---- Lifecycle ----

TDFeSSL::TDFeSSL() : FHttpSendCriticalSection(std::make_shared<std::mutex>()) { Clear(); }

// The facade a send thread works on. It shares the mutex of the original, so its send waits for
// the others, but starts from Clear: base-class back ends and no file, URL or serial number. The
// certificate travels only as PKCS#12 bytes with its password. A new setting that the transport
// reads has to be copied here too, or threaded sends would run with its default.
TDFeSSL::TDFeSSL(const TDFeSSL& Origem, CopiaEnvio) : TObject(), FHttpSendCriticalSection(Origem.FHttpSendCriticalSection) {
  Clear();
  SSLType = Origem.SSLType;
  SSLDgst = Origem.SSLDgst;
  StoreLocation = Origem.StoreLocation;
  StoreName = Origem.StoreName;
  ProxyHost = Origem.ProxyHost;
  ProxyPort = Origem.ProxyPort;
  ProxyUser = Origem.ProxyUser;
  ProxyPass = Origem.ProxyPass;
  TimeOut = Origem.TimeOut;
  NameSpaceURI = Origem.NameSpaceURI;
  UseCertificateHTTP = Origem.UseCertificateHTTP;
  // Only the value: an HTTP back end may read which library was chosen.
  fSSLHttpLib = Origem.fSSLHttpLib;
  // The ciphered password and its key go together; neither gives the password back without the
  // other.
  fSenha = Origem.fSenha;
  FK = Origem.FK;
  // Asked of the crypt back end and not taken from Origem.fDadosPFX, which the setters of file,
  // URL and serial number leave empty. Enviar has loaded the certificate by this point.
  if (UseCertificateHTTP) fDadosPFX = Origem.fSSLCryptClass->GetCertPFXData();
}

// The back ends keep a pointer to this facade, so they are destroyed here, while the settings they
// may read still exist. Dropping the mutex gives up only this facade's share; an abandoned send
// thread holds its own.
TDFeSSL::~TDFeSSL() {
  FHttpSendCriticalSection.reset();
  DescarregarCertificado();
  fSSLCryptClass.reset();
  fSSLHttpClass.reset();
  fSSLXmlSignClass.reset();
}

void TDFeSSL::Clear() {
  fArquivoPFX.clear();
  fDadosPFX.clear();
  fURLPFX.clear();
  fNumeroSerie.clear();
  fSenha.clear();
  FK.clear();
  ProxyHost.clear();
  ProxyPort.clear();
  ProxyUser.clear();
  ProxyPass.clear();
  // In milliseconds; EnviarPorThread turns it into whole seconds for its deadline.
  TimeOut = 5000;
  TimeOutPorThread = false;
  NameSpaceURI.clear();
  SSLType = LT_all;
  SSLDgst = dgstSHA1;
  StoreLocation = slCurrentUser;
  StoreName = "My";
  UseCertificateHTTP = true;
  // Choices and back ends are reset together. The setters return early on an equal value, so a
  // choice out of step with its object would not be put right by setting it again.
  fSSLCryptLib = cryNone;
  fSSLHttpLib = httpNone;
  fSSLXmlSignLib = xsNone;
  fSSLCryptClass = NovaCryptClass(cryNone, this);
  fSSLHttpClassOf = ClasseHttp(httpNone);
  fSSLHttpClass = fSSLHttpClassOf(this);
  fSSLXmlSignClass = NovaXmlSignClass(xsNone, this);
}

// ---- Back ends ----

void TDFeSSL::SetSSLCryptLib(TSSLCryptLib Value) {
  if (Value == fSSLCryptLib) return;
  // The old back end goes first and takes its loaded certificate with it. Until the new one is
  // made the pointer is null, a state that CertificadoLido and DescarregarCertificado test for.
  fSSLCryptClass.reset();
  fSSLCryptClass = NovaCryptClass(Value, this);
  fSSLCryptLib = Value;
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib Value) {
  if (Value == fSSLHttpLib) return;
  fSSLHttpClass.reset();
  fSSLHttpLib = Value;  // before the back end is made: it may read it
  // The maker is kept beside the object because EnviarPorThread hands it to the send thread.
  fSSLHttpClassOf = ClasseHttp(Value);
  fSSLHttpClass = fSSLHttpClassOf(this);
}

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib Value) {
  if (Value == fSSLXmlSignLib) return;
  // Refused before anything is touched, so the current back end goes on working after the
  // exception.
  if (Value == xsXmlSec)
    throw EVURuDFeException("Suporte a \"xsXmlSec\" não foi incluído nesta compilação");
  fSSLXmlSignClass.reset();
  fSSLXmlSignClass = NovaXmlSignClass(Value, this);
  fSSLXmlSignLib = Value;
}

// ---- Certificate source and password ----

void TDFeSSL::DescarregarSeLido() {
  // Only drops the certificate and loads nothing, so source and password can be set one after the
  // other, in either order, without a load between them.
  if (fSSLCryptClass && fSSLCryptClass->CertificadoLido()) fSSLCryptClass->DescarregarCertificado();
}

void TDFeSSL::SetArquivoPFX(const std::string& Value) {
  if (Value == fArquivoPFX) return;
  fArquivoPFX = Value;
  // A new file replaces the serial number and the bytes as the source. The URL stays, since this
  // file may be the cache of its download. An empty value clears the path alone and leaves the
  // other sources as they are.
  if (!Value.empty()) {
    fNumeroSerie.clear();
    fDadosPFX.clear();
  }
  DescarregarSeLido();
}

void TDFeSSL::SetDadosPFX(const AnsiString& Value) {
  if (Value == fDadosPFX) return;
  fDadosPFX = Value;
  // Bytes given directly need no other source, so all three others are cleared.
  if (!Value.empty()) {
    fArquivoPFX.clear();
    fURLPFX.clear();
    fNumeroSerie.clear();
  }
  DescarregarSeLido();
}

void TDFeSSL::SetURLPFX(const std::string& Value) {
  if (Value == fURLPFX) return;
  fURLPFX = Value;
  // ArquivoPFX stays: it names the download's cache file.
  if (!Value.empty()) {
    fNumeroSerie.clear();
    fDadosPFX.clear();
  }
  DescarregarSeLido();
}

void TDFeSSL::SetNumeroSerie(const std::string& Value) {
  std::string numero;
  // Spaces go and letters are raised before the comparison: "1a 2b 3c" becomes "1A2B3C". The same
  // number typed in another way therefore does not unload the certificate.
  numero.reserve(Value.size());
  for (char c : Value)
    if (c != ' ') numero.push_back(c);
  numero = Trim(UpperCase(numero));
  if (numero == fNumeroSerie) return;
  fNumeroSerie = numero;
  if (!numero.empty()) {
    fArquivoPFX.clear();
    fDadosPFX.clear();
    fURLPFX.clear();
  }
  DescarregarSeLido();
}

// XOR undoes itself, so the call that ciphers the password also gives it back, as long as FK is
// the key it was stored with.
AnsiString TDFeSSL::Senha() const { return CifrarXor(fSenha, FK); }

void TDFeSSL::SetSenha(const AnsiString& Value) {
  // The new value is compared in its ciphered form, and an equal password leaves the loaded
  // certificate alone. After Clear there is no key, so the first password is stored even when it
  // is empty.
  if (!FK.empty() && CifrarXor(Value, FK) == fSenha) return;
  // A new key for each stored password, from the time of day: 14:05:09.123 gives "140509123". It
  // has to be in place before the next line, because Senha reads with the current FK.
  FK = FormatDateTime("hhnnsszzz", Now());
  fSenha = CifrarXor(Value, FK);
  DescarregarSeLido();
}

// ---- Signing and validation ----

std::string TDFeSSL::Assinar(const std::string& ConteudoXML, const std::string& docElement,
                             const std::string& infElement, const std::string& SignatureNode,
                             const std::string& SelectionNamespaces, const std::string& IdSignature,
                             const std::string& IdAttr) {
  // Taken from the caller's text before any signing. It stays empty when the text declares no
  // UTF-8, and the back end's result is then returned as it came.
  const std::string declaracao = XmlDeclaraUTF8(ConteudoXML) ? LerCabecalhoXml(ConteudoXML) : std::string();
  // The handler gets a copy. If it changes the copy, that text is the final result and the back
  // end does not sign; if it leaves the copy as it was, signing goes on below.
  if (AntesDeAssinar) {
    std::string copia = ConteudoXML;
    AntesDeAssinar(copia, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature);
    if (copia != ConteudoXML) return copia;
  }
  std::string r = fSSLXmlSignClass->Assinar(ConteudoXML, docElement, infElement, SignatureNode,
                                            SelectionNamespaces, IdSignature, IdAttr);
  if (!declaracao.empty()) {
    // Whatever the back end wrote, the caller's UTF-8 declaration heads the result.
    const std::string atual = LerCabecalhoXml(r);
    if (atual.empty())
      r.insert(0, declaracao);
    else if (atual != declaracao)
      r.replace(r.find(atual), atual.size(), declaracao);
  }
  return r;
}

bool TDFeSSL::Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro) {
  // A schema that is not named or not found raises an exception; the result of the validation
  // itself comes as the return value and MsgErro.
  MsgErro.clear();
  if (ArqSchema.empty()) throw EVURuDFeException("Arquivo de Schema não especificado");
  // One look at the file answers both whether it is there and whether the
  // back end's compiled copy of it is current.
  const TEstadoArquivo estado = TEstadoArquivo::De(ArqSchema);
  if (!estado.existe) throw EVURuDFeException("Arquivo \r\n" + ArqSchema + "\r\nNão encontrado");
  return fSSLXmlSignClass->ValidarComEstado(ConteudoXML, ArqSchema, estado, MsgErro);
}

bool TDFeSSL::VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                  const std::string& infElement, const std::string& SignatureNode,
                                  const std::string& SelectionNamespaces, const std::string& IdSignature,
                                  const std::string& IdAttr) {
  MsgErro.clear();
  return fSSLXmlSignClass->VerificarAssinatura(ConteudoXML, MsgErro, infElement, SignatureNode, SelectionNamespaces,
                                               IdSignature, IdAttr);
}

// ---- Transport ----

AnsiString TDFeSSL::Enviar(const AnsiString& ConteudoXML, const std::string& AURL, const std::string& ASoapAction,
                           const std::string& AMimeType, const std::string& AAuthorizationHeader) {
  // Each send starts by counting as sent; only EnviarPorThread corrects this, when its thread
  // failed before the request left.
  fEnvioPorThread = TimeOutPorThread;
  fEnviadaPorThread = true;
  // Loaded in the caller's thread, before the branch, because the send thread's copy takes its
  // bytes from this certificate.
  if (UseCertificateHTTP) CarregarCertificadoSeNecessario();
  const std::string mime = AMimeType.empty() ? std::string("application/soap+xml; charset=utf-8") : AMimeType;
  // Has to branch before the lock: the send thread takes this same mutex, and holding it here
  // while waiting would keep the thread from starting its request until the deadline had passed.
  if (TimeOutPorThread) return EnviarPorThread(ConteudoXML, AURL, ASoapAction, mime);
  std::lock_guard<std::mutex> trava(*FHttpSendCriticalSection);
  return fSSLHttpClass->Enviar(ConteudoXML, AURL, ASoapAction, mime, AAuthorizationHeader);
}

AnsiString TDFeSSL::EnviarPorThread(const AnsiString& ConteudoXML, const std::string& AURL,
                                    const std::string& ASoapAction, const std::string& AMimeType) {
  // Whole seconds: 5000 ms gives 5 s, 1500 gives 1, less than 1000 no wait at all.
  const auto prazo = std::chrono::steady_clock::now() +
                     std::chrono::seconds(TruncarComCorrecao(static_cast<double>(TimeOut) / 1000.0));
  // The deadline is already running here, so copying the facade and waiting for an earlier send to
  // free the mutex both use up its time.
  auto envio = std::make_unique<TDFeSendThread>(this, fSSLHttpClassOf, ConteudoXML, AURL, ASoapAction, AMimeType);
  // The caller is woken when the thread ends, not on a polling tick.
  envio->EsperarAte(prazo);
  // Answer, error and sent state are copied out first, as the thread object is gone before they
  // are judged.
  const AnsiString resposta = envio->Response();
  const std::string erro = envio->ExceptMessage();
  // After a time-out this stays true: nothing has reported that the request did not leave, so the
  // server may have received it.
  fEnviadaPorThread = envio->RequisicaoEnviada();
  // An unfinished thread is aborted and detached, so the reset below returns at once. With a
  // finished one the reset joins it.
  if (!envio->Done()) envio->Abort();
  envio.reset();
  // The error is tested before the empty answer, since a failed send has both and its own message
  // says more than a time-out.
  if (!erro.empty()) throw EVURuDFeException("Erro na thread de envio: " + erro);
  if (resposta.empty()) throw EVURuDFeException("Timeout - Não foi possível obter a resposta do servidor");
  return resposta;
}

void TDFeSSL::HTTPMethod(const std::string& AMethod, const std::string& AURL) {
  // Unlike HTTPGet and HTTPPost, this does not clear the back end first; that is left to the
  // caller.
  fSSLHttpClass->HTTPMethod(AMethod, AURL);
}

AnsiString TDFeSSL::HTTPGet(const std::string& AURL) {
  fSSLHttpClass->Clear();
  fSSLHttpClass->HTTPMethod("GET", AURL);
  return fSSLHttpClass->DataResp();
}

AnsiString TDFeSSL::HTTPPost(const AnsiString& ADataToSend, const std::string& AURL) {
  // The order matters: clear the back end, set the body, run the exchange, and only then read the
  // answer.
  fSSLHttpClass->Clear();
  fSSLHttpClass->DataReq() = ADataToSend;
  fSSLHttpClass->HTTPMethod("POST", AURL);
  return fSSLHttpClass->DataResp();
}

// ---- Digests ----

AnsiString TDFeSSL::CalcHash(std::istream* AStream, TSSLDgst Digest, TSSLHashOutput ModoSaida, bool Assina) {
  if (!AStream) throw EVURuDFeException("Stream inválido");
  // Measuring the stream also rewinds it, so the digest covers all of it wherever the caller had
  // left the position.
  if (TamanhoStream(*AStream) == 0) throw EVURuDFeException("Stream vazio");
  return FormatarHash(fSSLCryptClass->CalcHash(*AStream, Digest, Assina), ModoSaida);
}

AnsiString TDFeSSL::CalcHash(const AnsiString& BinaryString, TSSLDgst Digest, TSSLHashOutput ModoSaida, bool Assina) {
  if (BinaryString.empty()) throw EVURuDFeException("Stream vazio");
  // Goes to the back end without a stream in between, and refuses empty data as the stream form
  // does.
  return FormatarHash(fSSLCryptClass->CalcHashDados(BinaryString, Digest, Assina), ModoSaida);
}

AnsiString TDFeSSL::CalcHash(const TStringList& AStringList, TSSLDgst Digest, TSSLHashOutput ModoSaida,
                             bool Assina) {
  return CalcHash(AStringList.Text(), Digest, ModoSaida, Assina);
}

AnsiString TDFeSSL::CalcHashArquivo(const std::string& NomeArquivo, TSSLDgst Digest, TSSLHashOutput ModoSaida,
                                    bool Assina) {
  // Binary mode, so that the digest is of the file's exact bytes on each platform. An empty file
  // opens but ends in the "Stream vazio" exception.
  std::ifstream f(NomeArquivo, std::ios::binary);
  if (!f) throw EFOpenError("Não foi possível abrir o arquivo \"" + NomeArquivo + "\".");
  return CalcHash(&f, Digest, ModoSaida, Assina);
}

bool TDFeSSL::ValidarHash(std::istream* AStream, TSSLDgst Digest, const AnsiString& Hash, bool Assinado) {
  if (!AStream) throw EVURuDFeException("Stream inválido");
  if (TamanhoStream(*AStream) == 0) throw EVURuDFeException("Stream vazio");
  // Hash reaches the back end as it is, with no Hex or Base64 decoded here. TDFeOpenSSL compares
  // raw bytes, so a caller holding text has to decode it first.
  if (Hash.empty()) throw EVURuDFeException("Hash vazio");
  return fSSLCryptClass->ValidarHash(*AStream, Digest, Hash, Assinado);
}

bool TDFeSSL::ValidarHash(const AnsiString& SourceString, TSSLDgst Digest, const AnsiString& Hash, bool Assinado) {
  TStreamMemoria s(SourceString);
  return ValidarHash(&s, Digest, Hash, Assinado);
}

bool TDFeSSL::ValidarHash(const TStringList& AStringList, TSSLDgst Digest, const AnsiString& Hash, bool Assinado) {
  return ValidarHash(AStringList.Text(), Digest, Hash, Assinado);
}

AnsiString TDFeSSL::CalcHMAC(const AnsiString& BinaryString, const AnsiString& AKey, TSSLDgst Digest) {
  const std::size_t bloco = BlocoDoDigest(Digest);
  // A key longer than the block is replaced by its digest: with SHA-256 a key of 100 bytes becomes
  // 32, while one of 64 is used as it is.
  const AnsiString chave = AKey.size() > bloco ? CalcHash(AKey, Digest, outBinary, false) : AKey;
  AnsiString interno(bloco, '\x36');
  AnsiString externo(bloco, '\x5C');
  // The pads are already filled, so a short key needs no zeros added: with 20 bytes and a block of
  // 64, the last 44 keep 0x36 and 0x5C, just what XOR with zero would leave.
  for (std::size_t i = 0; i < chave.size(); ++i) {
    interno[i] = static_cast<char>(interno[i] ^ chave[i]);
    externo[i] = static_cast<char>(externo[i] ^ chave[i]);
  }
  // The pad stands before the message, so an empty message still gives CalcHash something to work
  // on, where empty data alone would be refused.
  interno += BinaryString;
  // The inner digest goes in as raw bytes; in Hex or Base64 the result would no longer be an HMAC.
  externo += CalcHash(interno, Digest, outBinary, false);
  return CalcHash(externo, Digest, outBinary, false);
}

// ---- Certificate ----

void TDFeSSL::CarregarCertificado() { fSSLCryptClass->CarregarCertificado(); }

void TDFeSSL::CarregarCertificadoSeNecessario() {
  if (!CertificadoLido()) CarregarCertificado();
}

void TDFeSSL::DescarregarCertificado() {
  // The pointer can be null while SetSSLCryptLib is changing the back end.
  if (fSSLCryptClass) fSSLCryptClass->DescarregarCertificado();
}

void TDFeSSL::LerCertificadosStore() { fSSLCryptClass->LerCertificadosStore(); }

std::string TDFeSSL::SelecionarCertificado() {
  const std::string numero = fSSLCryptClass->SelecionarCertificado();
  // An empty number means that nothing was chosen, and nothing is loaded then.
  if (!numero.empty()) fSSLCryptClass->CarregarCertificado();
  return numero;
}

bool TDFeSSL::CarregarCertificadoPublico(const AnsiString& DadosX509Base64) {
  // Unloads before looking at the data, so that after a false result the earlier certificate no
  // longer answers for the new one.
  DescarregarCertificado();
  if (DadosX509Base64.empty()) return false;
  return fSSLCryptClass->CarregarCertificadoPublico(DadosX509Base64);
}

void TDFeSSL::ValidarCNPJCertificado(const std::string& CNPJDocumento) {
  const std::string documento = FiltrarDigitos(CNPJDocumento);
  // Only two CNPJs can be compared. An 11-digit CPF or an empty value, here or in the certificate
  // below, ends the check without an error. Punctuation is already gone, and roots are compared:
  // 12345678 with branch 0001 matches 12345678 with branch 0002.
  if (documento.size() != 14) return;
  const std::string certificado = FiltrarDigitos(CertCNPJ());
  if (certificado.size() != 14) return;
  const std::string msg = MensagemValidacaoCNPJ(documento);
  if (!msg.empty()) throw EVURuDFeException("Erro CNPJ Documento: " + msg);
  // The root (first 8 digits) names the company: its branches share one certificate.
  if (documento.compare(0, 8, certificado, 0, 8) != 0)
    throw EVURuDFeException("O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}

bool TDFeSSL::CertificadoLido() const { return fSSLCryptClass && fSSLCryptClass->CertificadoLido(); }

void* TDFeSSL::CertContextWinApi() {
  // Loads first, as the back end builds the context from the certificate. The pointer remains the
  // back end's: the caller must not free it, nor keep it past an unload. It can be null, which
  // ContextoCertificadoHTTP tests for.
  CarregarCertificadoSeNecessario();
  return fSSLCryptClass->GetCertContextWinApi();
}

std::string TDFeSSL::CertNumeroSerie() { return fSSLCryptClass->CertNumeroSerie(); }
TDateTime TDFeSSL::CertDataVenc() { return fSSLCryptClass->CertDataVenc(); }
std::string TDFeSSL::CertCertificadora() { return fSSLCryptClass->CertCertificadora(); }
std::string TDFeSSL::CertIssuerName() { return fSSLCryptClass->CertIssuerName(); }
std::string TDFeSSL::CertSubjectName() { return fSSLCryptClass->CertSubjectName(); }
std::string TDFeSSL::CertRazaoSocial() { return fSSLCryptClass->CertRazaoSocial(); }
std::string TDFeSSL::CertCNPJ() { return fSSLCryptClass->CertCNPJ(); }
TSSLTipoCertificado TDFeSSL::CertTipo() { return fSSLCryptClass->CertTipo(); }

// ---- Send thread ----

struct TDFeSendThread::Estado {
  // The copy first: the back end refers to it and goes before it.
  std::unique_ptr<TDFeSSL> ssl;
  std::unique_ptr<TDFeSSLHttpClass> http;
  // Shared ownership, so the mutex outlives the facade when an abandoned thread is still sending.
  std::shared_ptr<std::mutex> trava;
  AnsiString conteudo;
  std::string url, soapAction, mimeType;

  // Guards the fields from response to terminada. The request's fields above are filled before the
  // thread starts and only read afterwards, so they need no lock.
  mutable std::mutex m;
  mutable std::condition_variable fim;
  AnsiString response;
  std::string exceptMessage;
  bool naoEnviada = false;  // the send failed without its request leaving
  // Tells Abort that there is nothing left to interrupt. The thread sets it on success, the
  // destructor before joining, and Abort itself so as to interrupt only once.
  bool httpDone = false;
  bool terminada = false;

  // Takes no lock: the caller must hold m. An answer or an error counts as done even before the
  // thread has marked its end.
  bool Done() const { return terminada || !response.empty() || !exceptMessage.empty(); }

  void Executar() {
    try {
      // Waits for its turn. An earlier send that was abandoned keeps this mutex until its exchange
      // really ends.
      std::lock_guard<std::mutex> envio(*trava);
      // Runs without m. If it were held here, the caller could not leave EsperarAte at the
      // deadline, because a wait has to take the mutex again before it returns.
      AnsiString r = http->Enviar(conteudo, url, soapAction, mimeType);
      std::lock_guard<std::mutex> g(m);
      response = std::move(r);
      httpDone = true;
    } catch (const std::exception& e) {
      std::lock_guard<std::mutex> g(m);
      exceptMessage = e.what();
      // Asked of this thread's own back end, which recorded during the failed exchange whether the
      // request had gone out.
      naoEnviada = !http->RequisicaoEnviada();
    } catch (...) {
      // Not of the exception family: the thread just ends, and the caller's
      // empty answer reports a time-out.
    }
    // The locks taken in the blocks above are released by now, which matters because m cannot be
    // locked twice by one thread. Success and both kinds of failure arrive here, so the waiting
    // caller is woken in each case.
    std::lock_guard<std::mutex> g(m);
    terminada = true;
    fim.notify_all();
  }
};

TDFeSendThread::TDFeSendThread(TDFeSSL* ADFeSSL, TDFeSSLHttpClassOf SSLHttpClass, const AnsiString& AConteudoXML,
                               const std::string& AURL, const std::string& ASoapAction,
                               const std::string& AMimeType) {
  if (!ADFeSSL || !SSLHttpClass || AConteudoXML.empty() || AURL.empty())
    throw EVURuDFeException("TDFeSendThread, parâmetros inválidos");
  fEstado = std::make_shared<Estado>();
  // Made in the caller's thread. From here on the new thread uses the copy alone, so the caller
  // may change or destroy its facade after giving up on the send.
  fEstado->ssl.reset(new TDFeSSL(*ADFeSSL, TDFeSSL::CopiaEnvio{}));
  fEstado->http = SSLHttpClass(fEstado->ssl.get());
  fEstado->trava = ADFeSSL->FHttpSendCriticalSection;
  fEstado->conteudo = AConteudoXML;
  fEstado->url = AURL;
  fEstado->soapAction = ASoapAction;
  fEstado->mimeType = AMimeType;
  // Counted before the thread exists, so a send just starting is not missed and the count cannot
  // drop below zero.
  ++enviosEmAndamento;
  // The thread holds its own share of the state, which therefore stays alive after Abort detaches
  // it and this object is gone.
  fThread = std::thread([e = fEstado] {
    e->Executar();
    --enviosEmAndamento;
  });
}

TDFeSendThread::~TDFeSendThread() {
  if (fAbandonada || !fThread.joinable()) return;
  {
    // The lock ends with this block, before the join: the thread needs m to record its result, and
    // joining with it held would block both for good.
    std::lock_guard<std::mutex> g(fEstado->m);
    fEstado->httpDone = true;
  }
  fThread.join();
}

AnsiString TDFeSendThread::Response() const {
  std::lock_guard<std::mutex> g(fEstado->m);
  return fEstado->response;
}

std::string TDFeSendThread::ExceptMessage() const {
  std::lock_guard<std::mutex> g(fEstado->m);
  return fEstado->exceptMessage;
}

bool TDFeSendThread::RequisicaoEnviada() const {
  std::lock_guard<std::mutex> g(fEstado->m);
  // Also true while the send is still running; only a recorded failure to send makes it false.
  return !fEstado->naoEnviada;
}

bool TDFeSendThread::Done() const {
  std::lock_guard<std::mutex> g(fEstado->m);
  return fEstado->Done();
}

bool TDFeSendThread::EsperarAte(std::chrono::steady_clock::time_point Prazo) const {
  std::unique_lock<std::mutex> g(fEstado->m);
  // The condition is tested before waiting, so a thread that has already ended returns at once and
  // its notification cannot be missed. False means that the deadline came first.
  return fEstado->fim.wait_until(g, Prazo, [this] { return fEstado->Done(); });
}

void TDFeSendThread::Abort() {
  if (fAbandonada || !fThread.joinable()) return;
  bool abortar = false;
  {
    // The flag is read and set under one lock, and Abortar is called after it is released, since
    // the interrupted exchange needs m to record its failure.
    std::lock_guard<std::mutex> g(fEstado->m);
    abortar = !fEstado->httpDone;
    fEstado->httpDone = true;
  }
  // The back end lives in the shared state, which the thread holds until it ends.
  if (abortar) fEstado->http->Abortar();
  // Tells the destructor not to join. The detached thread still holds the send mutex and stays in
  // the count until its exchange returns.
  fAbandonada = true;
  fThread.detach();
}
