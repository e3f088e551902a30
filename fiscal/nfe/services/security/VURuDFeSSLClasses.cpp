#include "VURuDFeSSLClasses.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "VURuDFeSSL.h"
#include "VURuDFeUtil.h"
#include "VURuPlataforma.h"
#include "VURuStreamMemoria.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"
#include "VURuValidador.h"
#include "VURuXmlTexto.h"

namespace {

std::string MensagemOperacao(const std::string& Operacao, const char* Texto, const std::string& Classe) {
  return "\"" + Operacao + "\"" + Texto + Classe;
}

AnsiString LerArquivoInteiro(const std::string& Caminho) {
  // Read shared: another program may hold the file open meanwhile.
  std::ifstream f(Caminho, std::ios::binary);
  if (!f) throw EFOpenError("Não foi possível abrir o arquivo \"" + Caminho + "\".");
  return AnsiString(std::istreambuf_iterator<char>(f), {});
}

// Restores UseCertificateHTTP however the download ends.
struct SemCertificadoHTTP {
  explicit SemCertificadoHTTP(TDFeSSL& s) : ssl(s), antes(s.UseCertificateHTTP) { ssl.UseCertificateHTTP = false; }
  ~SemCertificadoHTTP() { ssl.UseCertificateHTTP = antes; }
  TDFeSSL& ssl;
  bool antes;
};

}  // namespace

std::string SSLTypeParaNome(TSSLType Valor) {
  static const char* const kNomes[] = {"LT_all",    "LT_SSLv2",   "LT_SSLv3",   "LT_TLSv1",
                                       "LT_TLSv1_1", "LT_TLSv1_2", "LT_TLSv1_3", "LT_SSHv2"};
  const int i = static_cast<int>(Valor);
  return i >= 0 && i < static_cast<int>(std::size(kNomes)) ? kNomes[i] : std::to_string(i);
}

// ---- TDadosCertificado ----

void TDadosCertificado::Clear() {
  ThumbPrint.clear();
  Certificadora.clear();
  CNPJ.clear();
  DataVenc = 0;
  fIssuerName.clear();
  NumeroSerie.clear();
  RazaoSocial.clear();
  fSubjectName.clear();
  Tipo = tpcDesconhecido;
  DERBase64.clear();
}

void TDadosCertificado::SetSubjectName(const std::string& Value) {
  if (Value == fSubjectName) return;
  fSubjectName = Value;
  RazaoSocial.clear();
  CNPJ.clear();
  const std::size_t cn = Value.find("CN=");
  if (cn == std::string::npos) return;
  const std::size_t ini = cn + 3;
  // ICP-Brasil writes the company's CN as "NAME:CNPJ" (a person's as "NAME:CPF").
  const std::size_t dp = Value.find(':', ini);
  if (dp != std::string::npos) {
    RazaoSocial = Value.substr(ini, dp - ini);
    const std::string numero = FiltrarDigitos(InicioTexto(Value.substr(dp + 1), 14));
    if (MensagemValidacaoCNPJ(numero).empty() || MensagemValidacaoCPF(numero).empty()) CNPJ = numero;
    return;
  }
  const std::size_t virgula = Value.find(',', ini);
  RazaoSocial = Value.substr(ini, virgula == std::string::npos ? std::string::npos : virgula - ini);
}

void TDadosCertificado::SetIssuerName(const std::string& Value) {
  if (Value == fIssuerName) return;
  fIssuerName = Value;
  Certificadora.clear();
  const std::size_t cn = Value.find("CN=");
  if (cn == std::string::npos) return;
  const std::size_t ini = cn + 3;
  // "AC SERASA RFB v5" names the authority "AC SERASA".
  std::size_t fim = Value.find("RFB", ini);
  if (fim == std::string::npos) fim = Value.find(',', ini);
  Certificadora = Trim(Value.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini));
}

TDadosCertificado* TListaCertificados::New() {
  auto* d = new TDadosCertificado();
  Add(d);
  return d;
}

// ---- TDFeSSLCryptClass ----

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL* ADFeSSL)
    : FpDadosCertificado(std::make_unique<TDadosCertificado>()),
      FpListaCertificados(std::make_unique<TListaCertificados>()),
      FpDFeSSL(ADFeSSL) {}

TDFeSSLCryptClass::~TDFeSSLCryptClass() = default;

void TDFeSSLCryptClass::NaoSuportado(const std::string& Operacao) const {
  throw EVURuDFeException(MensagemOperacao(Operacao, " não suportado em: ", ClassName()));
}

void TDFeSSLCryptClass::NaoImplementado(const std::string& Operacao) const {
  throw EVURuDFeException(MensagemOperacao(Operacao, " não implementado em: ", ClassName()));
}

void* TDFeSSLCryptClass::GetCertContextWinApi() { return nullptr; }

AnsiString TDFeSSLCryptClass::GetCertPFXData() { return FpDFeSSL->DadosPFX(); }

void TDFeSSLCryptClass::CarregarDeArquivoPFX() {
  const std::string arquivo = FpDFeSSL->ArquivoPFX();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(arquivo, ec)) throw EVURuDFeException("Arquivo: " + arquivo + " não encontrado");
  // The bytes become the source; the file name is dropped with the other sources.
  FpDFeSSL->SetDadosPFX(LerArquivoInteiro(arquivo));
  CarregarCertificadoDeDadosPFX();
}

void TDFeSSLCryptClass::CarregarDeURLPFX() {
  const std::string cache = FpDFeSSL->ArquivoPFX();
  const std::string url = FpDFeSSL->URLPFX();
  std::string cnpjAnterior;
  std::error_code ec;
  if (!cache.empty() && std::filesystem::is_regular_file(cache, ec)) {
    CarregarDeArquivoPFX();
    PreencherDadosCertificado();
    cnpjAnterior = FpDadosCertificado->CNPJ;
    const long dias = static_cast<long>(CertDataVenc()) - static_cast<long>(Date());
    // A copy with more than 15 days left is kept; closer to its expiry a copy
    // written today is kept too, so a station downloads at most once a day.
    bool manter = dias > 15;
    if (!manter) {
      const auto escrita = std::filesystem::last_write_time(cache, ec);
      if (!ec) {
        const auto sis = std::chrono::file_clock::to_sys(escrita);
        const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(sis));
        std::tm tm{};
        localtime_r(&t, &tm);
        const TDateTime dia = EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
        manter = dia >= Date();
      }
    }
    if (manter) return;
  }

  AnsiString corpo;
  {
    SemCertificadoHTTP sem(*FpDFeSSL);
    corpo = FpDFeSSL->HTTPGet(url);
  }
  const int status = FpDFeSSL->HTTPResultCode();
  if (status < 200 || status > 202)
    throw EVURuDFeException("Http erro " + std::to_string(status) + ", baixando Certificado de " + url);
  if (corpo.empty()) throw EVURuDFeException("Certificado obtido de " + url + " é inválido");
  try {
    FpDFeSSL->SetDadosPFX(corpo);
    DescarregarCertificado();
    CarregarCertificadoDeDadosPFX();
  } catch (const std::exception&) {
    throw EVURuDFeException("Certificado obtido de " + url + " é inválido");
  }
  if (!cnpjAnterior.empty() && FpDadosCertificado->CNPJ != cnpjAnterior)
    throw EVURuDFeException("CNPJ do Certificado obtido de " + url + " é diferente do CNPJ atual");
  if (!cache.empty()) {
    std::filesystem::remove(cache, ec);
    GravarTextoArquivo(cache, corpo, true);
  }
}

void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX() { NaoImplementado("CarregarCertificadoDeDadosPFX"); }

void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie() { NaoSuportado("CarregarCertificadoDeNumeroSerie"); }

void TDFeSSLCryptClass::PreencherDadosCertificado() {}

void TDFeSSLCryptClass::Clear() {
  FpDadosCertificado->Clear();
  FpListaCertificados->Clear();
}

std::string TDFeSSLCryptClass::Versao() { return std::string(); }

AnsiString TDFeSSLCryptClass::CalcHash(std::istream&, TSSLDgst, bool) { NaoSuportado("CalcHash"); }

AnsiString TDFeSSLCryptClass::CalcHashDados(std::string_view Dados, TSSLDgst Digest, bool Assina) {
  TStreamMemoria s(Dados);
  return CalcHash(s, Digest, Assina);
}

bool TDFeSSLCryptClass::ValidarHash(std::istream&, TSSLDgst, const AnsiString&, bool) { NaoSuportado("ValidarHash"); }

void TDFeSSLCryptClass::DescarregarCertificado() {
  Clear();
  FpCertificadoLido = false;
}

std::string TDFeSSLCryptClass::SelecionarCertificado() { NaoSuportado("SelecionarCertificado"); }

void TDFeSSLCryptClass::LerCertificadosStore() { NaoSuportado("LerCertificadosStore"); }

bool TDFeSSLCryptClass::CarregarCertificadoPublico(const AnsiString&) { NaoSuportado("CarregarCertificadoPublico"); }

void TDFeSSLCryptClass::CarregarCertificado() {
  DescarregarCertificado();
  Clear();
  if (!FpDFeSSL->URLPFX().empty())
    CarregarDeURLPFX();
  else if (!FpDFeSSL->DadosPFX().empty())
    CarregarCertificadoDeDadosPFX();
  else if (!FpDFeSSL->ArquivoPFX().empty())
    CarregarDeArquivoPFX();
  else if (!FpDFeSSL->NumeroSerie().empty())
    CarregarCertificadoDeNumeroSerie();
  else
    throw EVURuDFeException("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
  PreencherDadosCertificado();
  FpCertificadoLido = true;
}

void TDFeSSLCryptClass::CarregarSeNecessario() {
  if (FpDadosCertificado->NumeroSerie.empty() && !FpCertificadoLido) CarregarCertificado();
}

std::string TDFeSSLCryptClass::CertNumeroSerie() {
  CarregarSeNecessario();
  return FpDadosCertificado->NumeroSerie;
}

TDateTime TDFeSSLCryptClass::CertDataVenc() {
  CarregarSeNecessario();
  return FpDadosCertificado->DataVenc;
}

std::string TDFeSSLCryptClass::CertSubjectName() {
  CarregarSeNecessario();
  return FpDadosCertificado->SubjectName();
}

std::string TDFeSSLCryptClass::CertRazaoSocial() {
  CarregarSeNecessario();
  return FpDadosCertificado->RazaoSocial;
}

std::string TDFeSSLCryptClass::CertCNPJ() {
  CarregarSeNecessario();
  return FpDadosCertificado->CNPJ;
}

std::string TDFeSSLCryptClass::CertCertificadora() {
  CarregarSeNecessario();
  return FpDadosCertificado->Certificadora;
}

std::string TDFeSSLCryptClass::CertIssuerName() {
  CarregarSeNecessario();
  return FpDadosCertificado->IssuerName();
}

TSSLTipoCertificado TDFeSSLCryptClass::CertTipo() {
  CarregarSeNecessario();
  return FpDadosCertificado->Tipo;
}

// ---- TDFeSSLHttpClass ----

TDFeSSLHttpClass::TDFeSSLHttpClass(TDFeSSL* ADFeSSL) : FpDFeSSL(ADFeSSL) { Clear(); }

TDFeSSLHttpClass::~TDFeSSLHttpClass() = default;

void TDFeSSLHttpClass::PrepararConexao() {
  FDataResp.clear();
  FpHTTPResultCode = 0;
  FpInternalErrorCode = 0;
  FpRequisicaoEnviada = false;
}

std::string TDFeSSLHttpClass::GetLastErrorDesc() { return std::string(); }

void TDFeSSLHttpClass::Execute() { PrepararConexao(); }

void TDFeSSLHttpClass::Abortar() {}

void TDFeSSLHttpClass::Clear() {
  FDataReq.clear();
  FDataResp.clear();
  FHeaderReq.Clear();
  FHeaderResp.Clear();
  FpHTTPResultCode = 0;
  FpInternalErrorCode = 0;
  FURL.clear();
  FMethod.clear();
  FSoapAction.clear();
  FMimeType.clear();
}

void TDFeSSLHttpClass::HTTPMethod(const std::string& AMethod, const std::string& AURL) {
  FMethod = AMethod;
  FURL = AURL;
  Execute();
}

AnsiString TDFeSSLHttpClass::Enviar(const AnsiString& ConteudoXML, const std::string& AURL,
                                    const std::string& ASoapAction, const std::string& AMimeType,
                                    const std::string& AAuthorizationHeader) {
  FDataReq = ConteudoXML;
  const std::string metodo = ConteudoXML.empty() ? "GET" : "POST";
  FHeaderReq.Clear();
  if (!AAuthorizationHeader.empty()) FHeaderReq.Add("Authorization: " + AAuthorizationHeader);
  FSoapAction = ASoapAction;
  FMimeType = AMimeType;
  try {
    HTTPMethod(metodo, AURL);
    if (FpHTTPResultCode < 200 || FpHTTPResultCode > 202) throw EVURuDFeException("status");
  } catch (const std::exception&) {
    // The back end's own diagnosis is in LastErrorDesc; the answer so far helps
    // when the server explained its refusal in the body.
    throw EVURuDFeException("Erro Interno: " + std::to_string(FpInternalErrorCode) + "\r\n" +
                            "Erro HTTP: " + std::to_string(FpHTTPResultCode) + "\r\n" + "URL: " + AURL + "\r\n" +
                            GetLastErrorDesc() + "\r\n" + FDataResp);
  }
  return FDataResp;
}

// ---- TDFeSSLXmlSignClass ----

std::string TDFeSSLXmlSignClass::Assinar(const std::string&, const std::string&, const std::string&,
                                         const std::string&, const std::string&, const std::string&,
                                         const std::string&) {
  throw EVURuDFeException(ClassName() + ".Assinar, não implementado");
}

bool TDFeSSLXmlSignClass::Validar(const std::string&, const std::string&, std::string&) {
  throw EVURuDFeException(MensagemOperacao("Validar", " não suportado em: ", ClassName()));
}

bool TDFeSSLXmlSignClass::ValidarComEstado(const std::string& ConteudoXML, const std::string& ArqSchema,
                                           const TEstadoArquivo&, std::string& MsgErro) {
  return Validar(ConteudoXML, ArqSchema, MsgErro);
}

TEstadoArquivo TEstadoArquivo::De(const std::string& Arquivo) {
  // One stat, following links as opening the file does; any failure counts as
  // missing.
  struct stat st;
  TEstadoArquivo e;
  if (::stat(Arquivo.c_str(), &st) != 0) return e;
  e.existe = true;
  e.segundos = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  e.nanossegundos = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  e.tamanho = static_cast<std::int64_t>(st.st_size);
  e.dispositivo = static_cast<std::uint64_t>(st.st_dev);
  e.inode = static_cast<std::uint64_t>(st.st_ino);
  return e;
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const std::string&, std::string&, const std::string&,
                                              const std::string&, const std::string&, const std::string&,
                                              const std::string&) {
  throw EVURuDFeException(MensagemOperacao("ValidarAssinatura", " não suportado em: ", ClassName()));
}

std::string TDFeSSLXmlSignClass::InserirElementoAssinatura(const std::string& ConteudoXML, bool ComX509Data,
                                                           const std::string& docElement,
                                                           const std::string& IdSignature,
                                                           const std::string& IdAttr) {
  const std::string uri = ExtrairIdDoElemento(ConteudoXML, docElement, IdAttr.empty() ? "Id" : IdAttr);
  const std::string fecha = "</" + docElement + ">";
  const std::size_t p = ConteudoXML.rfind(fecha);
  if (p == std::string::npos) throw EVURuDFeException("Não encontrei final do elemento: " + fecha);
  const std::string modelo = MontarElementoAssinatura(uri, ComX509Data, IdSignature, FpDFeSSL->SSLDgst);
  std::string r;
  r.reserve(ConteudoXML.size() + modelo.size());
  r.append(ConteudoXML, 0, p);
  r += modelo;
  r.append(ConteudoXML, p, std::string::npos);
  return r;
}

std::string TDFeSSLXmlSignClass::NormalizarXmlAssinado(const std::string& ConteudoXML,
                                                       const std::string& CertificadoDER) {
  std::string r = XmlDeclaraUTF8(ConteudoXML) ? ConteudoXML : ExcluirCabecalhoXml(ConteudoXML);
  std::erase_if(r, [](char c) { return c == '\n' || c == '\r'; });
  std::size_t s = r.rfind("<SignatureValue>");
  if (s == std::string::npos) return r;
  if (!CertificadoDER.empty()) {
    const std::string certificado = "<X509Certificate>" + CertificadoDER + "</X509Certificate>";
    const std::size_t dados = r.find("<X509Data>", s);
    const std::size_t fimDados = r.rfind("</X509Data>");
    const std::size_t chave = r.find("<KeyInfo>", s);
    const std::size_t fimChave = r.rfind("</KeyInfo>");
    if (dados != std::string::npos && fimDados != std::string::npos && fimDados > dados) {
      r.replace(dados + 10, fimDados - dados - 10, certificado);
    } else if (chave != std::string::npos && fimChave != std::string::npos && fimChave > chave) {
      r.replace(chave + 9, fimChave - chave - 9, "<X509Data>" + certificado + "</X509Data>");
    }
  } else {
    // Only the last certificate element stays (some libraries write the chain).
    const std::size_t primeiro = r.find("<X509Certificate>", s);
    if (primeiro != std::string::npos) r.erase(primeiro, r.rfind("<X509Certificate>") - primeiro);
  }
  s = r.rfind("<SignatureValue>");
  const std::size_t fim = r.find("</KeyInfo>", s);
  if (fim != std::string::npos) {
    const auto a = r.begin() + static_cast<std::ptrdiff_t>(s), b = r.begin() + static_cast<std::ptrdiff_t>(fim);
    r.erase(std::remove(a, b, ' '), b);
  }
  return r;
}

TSSLDgst TDFeSSLXmlSignClass::DigestDaAssinatura(const std::string& ConteudoXML) {
  // The Algorithm of the first SignatureMethod in the XML-DSig namespace, else
  // of the first in the xmldsig-more one (RFC 6931), from behind its "#".
  std::string nome;
  bool achou = false;
  for (const char* prefixo : {"http://www.w3.org/2000/09/xmldsig#", "http://www.w3.org/2001/04/xmldsig-more#"}) {
    for (std::size_t p = ConteudoXML.find("SignatureMethod"); p != std::string::npos && !achou;
         p = ConteudoXML.find("SignatureMethod", p + 15)) {
      if (p == 0 || (ConteudoXML[p - 1] != '<' && ConteudoXML[p - 1] != ':')) continue;
      const std::size_t fimTag = ConteudoXML.find('>', p);
      const std::size_t alg = ConteudoXML.find("Algorithm=\"", p);
      if (alg == std::string::npos || alg > fimTag) continue;
      const std::size_t ini = alg + 11;
      const std::size_t fim = ConteudoXML.find('"', ini);
      if (fim == std::string::npos) continue;
      const std::string valor = ConteudoXML.substr(ini, fim - ini);
      if (valor.rfind(prefixo, 0) != 0) continue;
      nome = valor.substr(valor.find('#') + 1);
      achou = true;
    }
    if (achou) break;
  }
  if (!achou) throw EVURuDFeException("Não foi possivel recuperar o \"Digest Algorithm\" do XML");
  const std::string baixo = LowerCase(nome);
  if (baixo == "rsa-sha1") return dgstSHA1;
  if (baixo == "rsa-sha256") return dgstSHA256;
  if (baixo == "rsa-sha512") return dgstSHA512;
  throw EVURuDFeException("Digest Algorithm, \"" + nome + "\" não suportado");
}
