/*
 * Signs XML documents, verifies their signatures and checks them against a schema, with libxmlsec1
 * doing the cryptography and libxml2 the parsing. Both Assinar methods meet in AssinarCom, which
 * parses the text, finds the Signature element by XPath, builds a key from the certificate
 * context, has the element filled in and turns the tree back into text. Verification finds the
 * element the same way but takes its key from the certificate written in the signature.
 * IniciarXmlSec has to run before libxmlsec1 is used, and ID attributes have to be registered
 * before signing or verifying.
 */
#include "VURuDFeXmlSignMsXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <memory>
#include <mutex>
#include <vector>

#include "VURuDFeCapicom.h"
#include "VURuDFeSSL.h"
#include "VURuDFeUtil.h"
#include "VURuRepositorioCertificados.h"
#include "VURuTokenPKCS11.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace assinatura_msxml {

constexpr const char* kNsDSig = "http://www.w3.org/2000/09/xmldsig#";
// xmlns:ds="http://www.w3.org/2000/09/xmldsig#": 45 characters.
const std::string kDeclaracaoDS = std::string("xmlns:ds=\"") + kNsDSig + "\"";
constexpr const char* kXPathPadrao = ".//ds:Signature";

// Lets the many early returns and throws below drop the tree without a cleanup step. Nodes found
// in a tree belong to it and are not freed on their own.
struct LiberaDoc {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using TDoc = std::unique_ptr<xmlDoc, LiberaDoc>;

// What libxmlsec1 said last on this thread, for the messages of a failure.
thread_local std::string ultimoErroXmlSec;

// Builds one line from the library's text for the code, the extra message and the subject, with
// the function name standing in for a missing subject: text "T", message "m" and subject "s" give
// "T: m (s)". The text stays until a caller clears it, so it must be cleared before the operation
// whose cause is wanted.
void ColetarErroXmlSec(const char*, int, const char* func, const char*, const char* sujeito, int razao,
                       const char* msg) {
  if (!ultimoErroXmlSec.empty()) return;  // the first cause is the telling one
  std::string t;
  for (xmlSecSize i = 0; i < XMLSEC_ERRORS_MAX_NUMBER; ++i)
    if (xmlSecErrorsGetMsg(i) && xmlSecErrorsGetCode(i) == razao) {
      t = xmlSecErrorsGetMsg(i);
      break;
    }
  if (msg && *msg) t += (t.empty() ? "" : ": ") + std::string(msg);
  if (sujeito && *sujeito) t += std::string(" (") + sujeito + ")";
  else if (func && *func) t += std::string(" (") + func + ")";
  ultimoErroXmlSec = t;
}

// The set-up runs once per process, whichever thread comes first. Its result is kept, so a failed
// start is not tried again and later calls throw as well.
void IniciarXmlSec() {
  static std::once_flag uma;
  static bool ok = false;
  std::call_once(uma, [] {
    xmlInitParser();
    ok = xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) >= 0 &&
         xmlSecCryptoInit() >= 0;
    // The callback goes in last, so errors raised during the set-up itself are not collected by
    // it.
    if (ok) xmlSecErrorsSetCallback(ColetarErroXmlSec);
  });
  if (!ok) throw EVURuDFeException("Erro ao inicializar biblioteca xmlsec");
}

bool TemDoctype(const xmlDoc* d) { return d && (d->intSubset || d->extSubset); }

// Parsed without entities, DTD or network; nullptr (and Erro filled) when it does not parse.
TDoc CarregarXml(const std::string& Texto, xmlError* Erro = nullptr) {
  // An own parser context is used so that the error can be read from it after a failed parse.
  xmlParserCtxtPtr ctx = xmlNewParserCtxt();
  if (!ctx) return nullptr;
  TDoc d(xmlCtxtReadMemory(ctx, Texto.data(), static_cast<int>(Texto.size()), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  // The error belongs to the parser context, so its text is copied before the context is freed. A
  // caller that passes Erro owns the copy and releases it with xmlFree.
  if (!d && Erro) {
    const xmlError* e = xmlCtxtGetLastError(ctx);
    if (e) {
      Erro->code = e->code;
      Erro->line = e->line;
      Erro->int2 = e->int2;
      Erro->message = e->message ? xmlMemStrdup(e->message) : nullptr;
    }
  }
  xmlFreeParserCtxt(ctx);
  if (TemDoctype(d.get())) {
    d.reset();
    if (Erro) {
      Erro->code = XML_ERR_INTERNAL_ERROR;
      Erro->line = 1;
      Erro->int2 = 1;
      Erro->message = xmlMemStrdup("DOCTYPE não é aceito em documentos fiscais");
    }
  }
  return d;
}

// The prefixes of a "xmlns:p='uri' xmlns:q=\"uri\"" list, registered for XPath.
void RegistrarNamespaces(xmlXPathContextPtr ctx, const std::string& Lista) {
  // Traced on xmlns:a='u' xmlns:b="v": the prefix starts at 6, the equals sign is at 7, the quotes
  // are at 8 and 10, and the search goes on from 11. A default declaration (xmlns='u') has no
  // colon and is passed over. A malformed entry ends the loop, and the prefixes registered before
  // it stay.
  std::size_t p = 0;
  while ((p = Lista.find("xmlns:", p)) != std::string::npos) {
    p += 6;
    const std::size_t igual = Lista.find('=', p);
    if (igual == std::string::npos) break;
    const std::string prefixo = Trim(Lista.substr(p, igual - p));
    std::size_t a = igual + 1;
    while (a < Lista.size() && Lista[a] == ' ') ++a;
    if (a >= Lista.size() || (Lista[a] != '"' && Lista[a] != '\'')) break;
    // The closing quote must be the same character as the opening one, so a URI may contain the
    // other kind.
    const std::size_t b = Lista.find(Lista[a], a + 1);
    if (b == std::string::npos) break;
    const std::string uri = Lista.substr(a + 1, b - a - 1);
    xmlXPathRegisterNs(ctx, BAD_CAST prefixo.c_str(), BAD_CAST uri.c_str());
    p = b + 1;
  }
}

// The first node the XPath selects below Contexto (the document when null).
xmlNodePtr SelecionarNo(xmlDocPtr Doc, xmlNodePtr Contexto, const std::string& XPath, const std::string& Namespaces) {
  xmlXPathContextPtr ctx = xmlXPathNewContext(Doc);
  if (!ctx) return nullptr;
  RegistrarNamespaces(ctx, Namespaces);
  // A relative path such as ".//ds:Signature" starts from this node, so with the document node the
  // root element itself can match too.
  ctx->node = Contexto ? Contexto : reinterpret_cast<xmlNodePtr>(Doc);
  xmlNodePtr r = nullptr;
  xmlXPathObjectPtr o = xmlXPathEvalExpression(BAD_CAST XPath.c_str(), ctx);
  // An XPath that does not compile, one that gives no node set and one that finds nothing all end
  // as nullptr.
  if (o && o->nodesetval && o->nodesetval->nodeNr > 0) r = o->nodesetval->nodeTab[0];
  xmlXPathFreeObject(o);
  xmlXPathFreeContext(ctx);
  // The node points into Doc and stays valid after the XPath objects are freed, for as long as the
  // document lives.
  return r;
}

// A node is a signature when it is XML Signature's Signature element.
bool EhAssinatura(xmlNodePtr n) {
  return n && n->type == XML_ELEMENT_NODE && xmlSecCheckNodeName(n, xmlSecNodeSignature, xmlSecDSigNs);
}

// The references resolve "#id" through ID attributes.
void RegistrarIds(xmlDocPtr Doc, const std::string& IdAttr) {
  // The caller's attribute name is put in front of the three usual spellings. Without this
  // registration a reference such as "#NFe1" finds no element, and signing or verifying fails.
  std::vector<std::string> nomes = {"Id", "ID", "id"};
  if (!IdAttr.empty()) nomes.insert(nomes.begin(), IdAttr);
  std::vector<const xmlChar*> ids;
  // These are pointers into the strings of nomes, so nomes must not change from here on. The list
  // ends with a null pointer, which is how xmlSecAddIDs finds its end.
  for (const auto& n : nomes) ids.push_back(BAD_CAST n.c_str());
  ids.push_back(nullptr);
  xmlSecAddIDs(Doc, xmlDocGetRootElement(Doc), ids.data());
}

// The document as the signers hand it back: its own declaration, if any, and the root.
std::string DocumentoComoTexto(xmlDocPtr Doc, const std::string& Original) {
  // Dumping only the root writes no XML declaration, so the original one is copied from the text.
  // Whatever stands outside the root, such as comments or line breaks after the declaration, is
  // not carried over.
  std::string r;
  if (Original.rfind("<?xml", 0) == 0) {
    const std::size_t fim = Original.find("?>");
    if (fim != std::string::npos) r = Original.substr(0, fim + 2);
  }
  xmlBufferPtr b = xmlBufferCreate();
  // Level and format are zero, so no indentation is added: new white space inside the signed
  // element would change its digest.
  xmlNodeDump(b, Doc, xmlDocGetRootElement(Doc), 0, 0);
  r.append(reinterpret_cast<const char*>(xmlBufferContent(b)), static_cast<std::size_t>(xmlBufferLength(b)));
  xmlBufferFree(b);
  return r;
}

// KeyInfo left with one empty X509Data, so the signer writes the certificates
// of the key there and nothing of an earlier signature stays.
void PrepararKeyInfo(xmlNodePtr Assinatura) {
  xmlNodePtr ki = xmlSecFindChild(Assinatura, xmlSecNodeKeyInfo, xmlSecDSigNs);
  if (!ki) ki = xmlSecAddChild(Assinatura, xmlSecNodeKeyInfo, xmlSecDSigNs);
  // Unlinking moves ki->children on to the next sibling, so the loop ends when the element is
  // empty.
  while (ki->children) {
    xmlNodePtr c = ki->children;
    xmlUnlinkNode(c);
    xmlFreeNode(c);
  }
  xmlSecAddChild(ki, xmlSecNodeX509Data, xmlSecDSigNs);
}

// A signing key of the private key and the certificates to write; nullptr without a key.
xmlSecKeyPtr ChaveDeAssinatura(EVP_PKEY* Privada, const std::vector<X509*>& Certificados) {
  if (!Privada) return nullptr;
  // The reference added here is the one xmlsec adopts; the caller keeps its own and still has to
  // free it. When the adoption fails, the added reference is given back.
  EVP_PKEY_up_ref(Privada);
  xmlSecKeyDataPtr dados = xmlSecOpenSSLEvpKeyAdopt(Privada);
  if (!dados) {
    EVP_PKEY_free(Privada);
    return nullptr;
  }
  xmlSecKeyPtr k = xmlSecKeyCreate();
  // Once the value is set, the key owns dados and destroying the key frees both. Before that they
  // are separate, hence the two destroys on failure.
  if (!k || xmlSecKeySetValue(k, dados) < 0) {
    xmlSecKeyDataDestroy(dados);
    if (k) xmlSecKeyDestroy(k);
    return nullptr;
  }
  xmlSecKeyDataPtr x509 = xmlSecKeyEnsureData(k, xmlSecOpenSSLKeyDataX509Id);
  // The certificates are copied because the key data adopts what it is given, while the originals
  // stay with their contexts. With an empty list a missing x509 is no failure, which is how
  // verification builds a key from a public key alone.
  for (X509* c : Certificados) {
    X509* copia = X509_dup(c);
    if (!x509 || !copia || xmlSecOpenSSLKeyDataX509AdoptCert(x509, copia) < 0) {
      X509_free(copia);
      xmlSecKeyDestroy(k);
      return nullptr;
    }
  }
  return k;
}

// The private key of a context: its own, or its token's (caller frees the
// returned one in Dono).
EVP_PKEY* ChaveDoContexto(TCertContextWinApi* c, const AnsiString& Senha, EVP_PKEY*& Dono) {
  // The result is borrowed when it is the context's own key and owned by the caller when it came
  // from the token. Only the second case sets Dono, so callers start it at null and can free it
  // without asking which case it was.
  if (!c) return nullptr;
  // A key kept in a PFX file is read on first use and then stays in the context. The result is not
  // tested here: after a failure both sources are empty and null is returned.
  if (!c->Chave && !c->Token) AdquirirChavePrivada(*c, Senha);
  if (c->Chave) return c->Chave;
  if (c->Token) Dono = token_pkcs11::ChavePrivada(*c->Token);
  return Dono;
}

}  // namespace assinatura_msxml

using namespace assinatura_msxml;

void CompletarParametrosAssinatura(std::string& SignatureNode, std::string& SelectionNamespaces) {
  if (SignatureNode.empty()) SignatureNode = kXPathPadrao;
  if (SelectionNamespaces.empty())
    SelectionNamespaces = kDeclaracaoDS;
  else if (SelectionNamespaces.compare(0, kDeclaracaoDS.size(), kDeclaracaoDS) != 0)
    SelectionNamespaces = kDeclaracaoDS + " " + SelectionNamespaces;
}

// The name of the signed element is not used by this back end: what is signed follows from the
// reference inside the Signature element. The certificate is loaded first because AssinarCom reads
// its context.
std::string TDFeSSLXmlSignMsXml::Assinar(const std::string& ConteudoXML, const std::string& docElement,
                                         const std::string&, const std::string& SignatureNode,
                                         const std::string& SelectionNamespaces, const std::string& IdSignature,
                                         const std::string& IdAttr) {
  IniciarXmlSec();
  FpDFeSSL->CarregarCertificadoSeNecessario();
  return AssinarCom(ConteudoXML, docElement, SignatureNode, SelectionNamespaces, IdSignature, IdAttr);
}

// Expects xmlsec started and the certificate loaded, which both callers see to. Failures are
// thrown, so a returned text has been signed.
std::string TDFeSSLXmlSignMsXml::AssinarCom(const std::string& ConteudoXML, const std::string& docElement,
                                            const std::string& SignatureNode, const std::string& SelectionNamespaces,
                                            const std::string& IdSignature, const std::string& IdAttr) {
  std::string xml = BytesUTF8ParaTexto(ConteudoXML);
  std::string xpath = SignatureNode, namespaces = SelectionNamespaces;
  CompletarParametrosAssinatura(xpath, namespaces);
  // A document signed before is signed again in place with the default XPath;
  // any other XPath names a node of a fresh template.
  if (!XmlContemAssinatura(xml) || xpath != kXPathPadrao)
    xml = InserirElementoAssinatura(xml, false, docElement, IdSignature, IdAttr);

  TDoc doc = CarregarXml(xml);
  if (!doc) throw EVURuDFeException("Não foi possível carregar XML\r\n" + xml);
  // The IDs are registered on the tree that already holds the template, since that is the tree the
  // references are resolved in.
  RegistrarIds(doc.get(), IdAttr);

  xmlNodePtr no = SelecionarNo(doc.get(), nullptr, xpath, namespaces);
  if (!EhAssinatura(no))
    throw EVURuDFeException(DoCapicom() ? "É preciso carregar o template antes de assinar."
                                        : "Erro ao encontrar nó para Assinatura");

  EVP_PKEY* chaveToken = nullptr;
  xmlSecKeyPtr chave = nullptr;
  std::string certificadoDER;
  if (DoCapicom()) {
    // The plain cast relies on the type check in TDFeSSLXmlSignMsXmlCapicom::Assinar. The back
    // end's own certificate goes before the general context.
    auto* capicom = static_cast<TDFeCapicom*>(FpDFeSSL->SSLCryptClass());
    TCertContextWinApi* c = capicom->Certificado() ? capicom->Certificado()
                                                   : static_cast<TCertContextWinApi*>(FpDFeSSL->CertContextWinApi());
    // The certificates come from the back end's memory store.
    std::vector<X509*> certs;
    if (capicom->CertStoreMem())
      for (const auto& k : capicom->CertStoreMem()->Certificados)
        if (k && k->Cert) certs.push_back(k->Cert);
    // An empty or missing memory store still leaves the signer's own certificate to write into
    // KeyInfo.
    if (certs.empty() && c && c->Cert) certs.push_back(c->Cert);
    chave = ChaveDeAssinatura(ChaveDoContexto(c, FpDFeSSL->Senha(), chaveToken), certs);
    // The signing key holds its own reference by now, so the token's key can be freed before the
    // result is tested. It is null, and the call does nothing, when the context had the key
    // itself.
    EVP_PKEY_free(chaveToken);
    if (!chave) throw EVURuDFeException("Erro ao criar a chave do CSP.");
  } else {
    auto* c = static_cast<TCertContextWinApi*>(FpDFeSSL->CertContextWinApi());
    std::vector<X509*> certs;
    if (c && c->Cert) certs.push_back(c->Cert);
    chave = ChaveDeAssinatura(ChaveDoContexto(c, FpDFeSSL->Senha(), chaveToken), certs);
    EVP_PKEY_free(chaveToken);
    if (!chave) throw EVURuDFeException("Falha ao obter a Chave Privada do Certificado para Assinatura.");
    // Only this branch hands a certificate text to NormalizarXmlAssinado; the CAPICOM branch
    // passes an empty string.
    certificadoDER = FpDFeSSL->DadosCertificado().DERBase64;
  }

  // This has to come before signing, because the signer writes the certificates into the X509Data
  // node it finds in the tree.
  PrepararKeyInfo(no);
  xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
  if (!ctx) {
    xmlSecKeyDestroy(chave);
    throw EVURuDFeException("Erro ao criar Elemento para Assinatura");
  }
  ctx->signKey = chave;  // the context frees it
  ultimoErroXmlSec.clear();
  // Fills digest, signature value and certificates straight into the tree under this node. The
  // context is destroyed before the result is tested, so the key is freed on failure as well.
  const int rc = xmlSecDSigCtxSign(ctx, no);
  xmlSecDSigCtxDestroy(ctx);
  if (rc < 0) throw EVURuDFeException("Assinatura Falhou.");

  const std::string assinado = DocumentoComoTexto(doc.get(), xml);
  return NormalizarXmlAssinado(TextoParaBytesUTF8(assinado), certificadoDER);
}

std::string TDFeSSLXmlSignMsXmlCapicom::Assinar(const std::string& ConteudoXML, const std::string& docElement,
                                                const std::string&, const std::string& SignatureNode,
                                                const std::string& SelectionNamespaces,
                                                const std::string& IdSignature, const std::string& IdAttr) {
  // AssinarCom casts this same pointer without a check, so a different back end has to be stopped
  // here.
  if (!dynamic_cast<TDFeCapicom*>(FpDFeSSL->SSLCryptClass()))
    throw EVURuDFeException("Erro de configuração. SSLCryptClass não é TDFeCapicom");
  IniciarXmlSec();
  FpDFeSSL->CarregarCertificadoSeNecessario();
  return AssinarCom(ConteudoXML, docElement, SignatureNode, SelectionNamespaces, IdSignature, IdAttr);
}

// A document that cannot be read or does not conform gives false with MsgErro filled, while a
// schema that cannot be loaded throws.
bool TDFeSSLXmlSignMsXml::Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                                  std::string& MsgErro) {
  MsgErro.clear();
  IniciarXmlSec();
  xmlError erro{};
  TDoc doc = CarregarXml(BytesUTF8ParaTexto(ConteudoXML), &erro);
  if (!doc) {
    const std::string razao = erro.message ? Trim(erro.message) : std::string();
    // The text was copied by CarregarXml and is freed here, once it has been trimmed into razao. A
    // refused DOCTYPE comes out as "Err: 1, Lin: 1, Pos: 1 - " and the reason.
    xmlFree(erro.message);
    MsgErro = "Não foi possível carregar o arquivo.\r\nErr: " + std::to_string(erro.code) + ", Lin: " +
              std::to_string(erro.line) + ", Pos: " + std::to_string(erro.int2) + " - " + razao;
    return false;
  }
  // The schema is read on every call, as the stations expect of this back end.
  std::string erroSchema;
  // Keeps the first message and ignores the rest, as later ones are often consequences of it. The
  // same collector serves the schema parser and the validation, each with its own string.
  auto coletar = [](void* ud, const xmlError* e) {
    auto* s = static_cast<std::string*>(ud);
    if (s->empty() && e && e->message) *s = Trim(e->message);
  };
  xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(ArqSchema.c_str());
  if (!pc) throw EVURuDFeException("Erro ao carregar o schema: " + ArqSchema);
  xmlSchemaSetParserStructuredErrors(pc, reinterpret_cast<xmlStructuredErrorFunc>(+coletar), &erroSchema);
  xmlSchemaPtr schema = xmlSchemaParse(pc);
  xmlSchemaFreeParserCtxt(pc);
  if (!schema) throw EVURuDFeException("Erro ao carregar o schema: " + ArqSchema + "\r\n" + erroSchema);
  std::string erroValidacao;
  xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
  xmlSchemaSetValidStructuredErrors(vc, reinterpret_cast<xmlStructuredErrorFunc>(+coletar), &erroValidacao);
  // Zero means valid, a positive number is an error code and a negative one an internal failure.
  // When no message was collected, that number is what the user sees.
  const int rc = xmlSchemaValidateDoc(vc, doc.get());
  // The validation context refers to the schema, so it is freed first.
  xmlSchemaFreeValidCtxt(vc);
  xmlSchemaFree(schema);
  if (rc == 0) return true;
  MsgErro = erroValidacao.empty() ? "Erro de validação " + std::to_string(rc) : erroValidacao;
  return false;
}

// False with an empty MsgErro means the signature was checked and does not match; a text in
// MsgErro means the check could not be completed.
bool TDFeSSLXmlSignMsXml::VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                              const std::string&, const std::string& SignatureNode,
                                              const std::string& SelectionNamespaces, const std::string&,
                                              const std::string&) {
  MsgErro.clear();
  std::string xpath = SignatureNode, namespaces = SelectionNamespaces;
  CompletarParametrosAssinatura(xpath, namespaces);
  IniciarXmlSec();
  TDoc doc = CarregarXml(BytesUTF8ParaTexto(ConteudoXML));
  if (!doc) {
    MsgErro = "Não foi possível carregar o arquivo.";
    return false;
  }
  RegistrarIds(doc.get(), "");
  xmlNodePtr no = SelecionarNo(doc.get(), nullptr, xpath, namespaces);
  if (!EhAssinatura(no)) {
    MsgErro = "Não foi possível ler o nó de Assinatura (" + xpath + ")";
    return false;
  }
  // The search starts at the signature found above, so a certificate elsewhere in the document is
  // not picked up. The ds prefix is known because CompletarParametrosAssinatura put its
  // declaration in the list.
  xmlNodePtr noCert = SelecionarNo(doc.get(), no, ".//ds:KeyInfo/ds:X509Data/ds:X509Certificate", namespaces);
  if (!noCert) {
    MsgErro = "Erro ao ler <X509Data> da Assinatura";
    return false;
  }
  xmlChar* conteudo = xmlNodeGetContent(noCert);
  std::string b64 = conteudo ? reinterpret_cast<const char*>(conteudo) : "";
  xmlFree(conteudo);
  // Certificates are often written over several lines, and the breaks are no part of the Base64
  // text.
  std::erase_if(b64, [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; });
  AnsiString der;
  try {
    der = Base64ParaBytes(b64);
  } catch (const std::exception&) {
    der.clear();  // no certificate: reported below
  }
  // Empty or undecodable bytes give no certificate, hence no public key and no xmlsec key, so
  // these cases all end in the one message below.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  EVP_PKEY* publica = cert ? X509_get_pubkey(cert) : nullptr;
  X509_free(cert);
  // The parameter is called Privada but takes the public key here, which is enough for verifying.
  xmlSecKeyPtr chave = ChaveDeAssinatura(publica, {});
  EVP_PKEY_free(publica);
  if (!chave) {
    MsgErro = "Erro obter a Chave Publica de <X509Certificate>";
    return false;
  }
  xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
  if (!ctx) {
    xmlSecKeyDestroy(chave);
    throw EVURuDFeException("Erro ao criar Elemento para Assinatura");
  }
  ctx->signKey = chave;
  ultimoErroXmlSec.clear();
  // The return value only tells whether the check ran; whether digests and signature match is in
  // the status. Both are needed, and the status must be read before the context is destroyed.
  const int rc = xmlSecDSigCtxVerify(ctx, no);
  const bool ok = rc >= 0 && ctx->status == xmlSecDSigStatusSucceeded;
  xmlSecDSigCtxDestroy(ctx);
  // A verifier that could not run tells why; a signature that does not match is
  // simply not valid.
  if (rc < 0) MsgErro = "Erro ao verificar assinatura do arquivo: " + ultimoErroXmlSec;
  return ok;
}
