#include "VURuDFeUtil.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "VURuIBGE.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

EVURuDFeException::EVURuDFeException(const std::string& Msg) : Exception(TextoNativo(Msg)) {}

EVURuDFeException EVURuDFeException::CreateDef(const std::string& Msg) { return EVURuDFeException(Msg, Literal{}); }

bool XmlContemAssinatura(const std::string& AXML) {
  // Over the text as it stands, case folded in ASCII only: a whole note is
  // not copied to find one tag. Eight places at a time are ruled out at once
  // unless one holds '<' followed by 's' or 'S' ('S' | 0x20 and 's' alone give
  // 's'); the few that are left are compared in full. From the end back: a
  // signature sits at the end of its document, so a signed note is told after
  // its last two kilobytes.
  static constexpr std::string_view kNome = "signature";
  const std::string_view t(AXML);
  const std::size_t n = t.size();
  if (n < kNome.size() + 1) return false;
  const auto tag = [&](std::size_t i) { return t[i] == '<' && SameText(t.substr(i + 1, kNome.size()), kNome); };
  constexpr std::uint64_t kUns = 0x0101010101010101ull, kAltos = 0x8080808080808080ull;
  // The high bit of every zero byte set (and maybe of a few others above one).
  const auto zeros = [](std::uint64_t x) { return (x - kUns) & ~x & kAltos; };
  // The last place a tag fits; blocks cover [0, fimBlocos), so a block's second
  // read (up to i + 8) and its places' names stay inside the text.
  const std::size_t ultimo = n - kNome.size() - 1;
  const std::size_t fimBlocos = (ultimo + 1) / 8 * 8;
  for (std::size_t k = ultimo + 1; k-- > fimBlocos;)
    if (tag(k)) return true;
  for (std::size_t i = fimBlocos; i >= 8;) {
    i -= 8;
    std::uint64_t a, b;
    std::memcpy(&a, t.data() + i, 8);
    std::memcpy(&b, t.data() + i + 1, 8);
    if (zeros(a ^ (kUns * '<')) & zeros((b | (kUns * 0x20)) ^ (kUns * 's')))
      for (std::size_t k = i; k < i + 8; ++k)
        if (tag(k)) return true;
  }
  return false;
}

std::string MontarElementoAssinatura(const std::string& URI, bool ComCertificado, const std::string& NamespaceExtra,
                                     TSSLDgst Digest) {
  static const std::string c14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
  std::string metodo, resumo;
  switch (Digest) {
    case dgstSHA256:
      metodo = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
      resumo = "http://www.w3.org/2001/04/xmlenc#sha256";
      break;
    case dgstSHA512:
      metodo = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512";
      resumo = "http://www.w3.org/2001/04/xmlenc#sha512";
      break;
    default:
      metodo = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
      resumo = "http://www.w3.org/2000/09/xmldsig#sha1";
  }
  std::string r;
  r.reserve(1100);
  r += "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"" + NamespaceExtra + ">";
  r += "<SignedInfo>";
  r += "<CanonicalizationMethod Algorithm=\"" + c14n + "\" />";
  r += "<SignatureMethod Algorithm=\"" + metodo + "\" />";
  r += "<Reference URI=\"" + (URI.empty() ? std::string() : "#" + URI) + "\">";
  r += "<Transforms>";
  r += "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />";
  r += "<Transform Algorithm=\"" + c14n + "\" />";
  r += "</Transforms>";
  r += "<DigestMethod Algorithm=\"" + resumo + "\" />";
  r += "<DigestValue></DigestValue>";
  r += "</Reference>";
  r += "</SignedInfo>";
  r += "<SignatureValue></SignatureValue>";
  r += ComCertificado ? "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo>"
                      : "<KeyInfo></KeyInfo>";
  r += "</Signature>";
  return r;
}

std::string ExtrairIdDoElemento(const std::string& AXML, const std::string& Elemento, const std::string& Atributo) {
  std::size_t inicio = 0;
  if (!Elemento.empty()) {
    inicio = AXML.find("<" + Elemento);
    if (inicio == std::string::npos) return std::string();
  }
  const std::size_t attr = AXML.find(Atributo + "=", inicio);
  if (attr == std::string::npos) return std::string();
  const std::size_t abre = AXML.find('"', attr + 2);
  if (abre == std::string::npos) throw EVURuDFeException("Não encontrei inicio do URI: aspas inicial");
  const std::size_t fecha = AXML.find('"', abre + 1);
  if (fecha == std::string::npos) throw EVURuDFeException("Não encontrei inicio do URI: aspas final");
  return AXML.substr(abre + 1, fecha - abre - 1);
}

std::string CalcularHashCSRT(const std::string& CSRT, const std::string& ChaveAcesso) {
  const AnsiString dados = TextoParaBytesAnsi(CSRT + ChaveAcesso);
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(dados.data()), dados.size(), digest);
  unsigned char b64[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(b64, digest, SHA_DIGEST_LENGTH);
  return std::string(reinterpret_cast<char*>(b64), static_cast<std::size_t>(n));
}

std::string ExtrairGrupoComNamespace(const std::string& AXML, const std::string& Tag, const std::string& Namespace) {
  const std::string declaracao = LerCabecalhoXml(AXML);
  std::string grupo;
  const std::size_t ini = AXML.find("<" + Tag + " xmlns");
  if (ini != std::string::npos) {
    const std::string fim = "</" + Tag + ">";
    const std::size_t f = AXML.find(fim, ini);
    if (f != std::string::npos) grupo = AXML.substr(ini, f + fim.size() - ini);
  } else {
    const std::string conteudo = ConteudoTagSimples(AXML, Tag, true);
    if (!conteudo.empty()) grupo = "<" + Tag + " xmlns=\"" + Namespace + "\">" + conteudo + "</" + Tag + ">";
  }
  return grupo.empty() ? std::string() : declaracao + grupo;
}

const std::string& GrupoComNamespace(const std::string& AXML, const std::string& Tag, const std::string& Namespace,
                                     std::string& Copia) {
  // The declaration as LerCabecalhoXml finds it, then the group as above: AXML
  // is the answer only when the declaration opens it (or there is none), the
  // group follows it at once and the first end tag after it closes the text.
  // The scans look for the rare byte ('?') or the whole tag at library speed:
  // a note has hundreds of '<'.
  const char* const texto = AXML.data();
  const std::size_t n = AXML.size();
  std::size_t i = std::string::npos;
  for (const char* q = texto; (q = static_cast<const char*>(std::memchr(q, '?', n - (q - texto)))); ++q)
    if (q > texto && q[-1] == '<') {
      i = static_cast<std::size_t>(q - 1 - texto);
      break;
    }
  std::size_t declaracao = 0;
  if (i != std::string::npos) {
    const std::size_t f = AXML.find("?>", i + 2);
    if (f != std::string::npos) declaracao = i == 0 ? f + 2 : std::string::npos;
  }
  if (declaracao != std::string::npos) {
    const std::string abre = "<" + Tag + " xmlns";
    const std::string fecha = "</" + Tag + ">";
    if (AXML.find(abre) == declaracao && n >= declaracao + fecha.size()) {
      const void* f = memmem(texto + declaracao, n - declaracao, fecha.data(), fecha.size());
      if (f == texto + n - fecha.size()) return AXML;
    }
  }
  Copia = ExtrairGrupoComNamespace(AXML, Tag, Namespace);
  return Copia;
}

namespace {
std::unique_ptr<TVURuIBGE>& IBGEGlobal() {
  static std::unique_ptr<TVURuIBGE> ibge;  // freed at shutdown
  return ibge;
}
}  // namespace

TVURuIBGE& ObterIBGEGlobal(const std::string& PastaCache) {
  auto& g = IBGEGlobal();
  if (!g) g = std::make_unique<TVURuIBGE>();
  std::string nome = g->CacheArquivo();
  const std::size_t barra = nome.find_last_of("/\\");
  if (barra != std::string::npos) nome = nome.substr(barra + 1);
  if (nome.empty()) nome = "VURuIBGE.txt";
  g->SetCacheArquivo(CaminhoComBarra(PastaCache.empty() ? PastaAplicacao() : PastaCache) + nome);
  return *g;
}

std::string NomeMunicipioPorCodigo(const std::string&, int CodigoMunicipio, const std::string& PastaCache) {
  TVURuIBGE& ibge = ObterIBGEGlobal(PastaCache);
  return ibge.BuscarPorCodigo(CodigoMunicipio) > 0 ? ibge.Cidades()[0]->Municipio : std::string();
}

int CodigoMunicipioPorNome(const std::string& Cidade, const std::string& UF, const std::string& PastaCache) {
  TVURuIBGE& ibge = ObterIBGEGlobal(PastaCache);
  return ibge.BuscarPorNome(Cidade, UF, false) > 0 ? ibge.Cidades()[0]->CodMunicipio : 0;
}
