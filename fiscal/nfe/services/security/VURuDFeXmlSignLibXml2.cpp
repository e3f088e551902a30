#include "VURuDFeXmlSignLibXml2.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VURuDFeSSL.h"
#include "VURuDFeUtil.h"
#include "VURuDFeXmlArvore.h"
#include "VURuDFeXmlPlano.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"
#include "VURuValidadorEsquema.h"
#include "VURuXmlTexto.h"

namespace {

constexpr const char* kNamespaceXmlDSig = "http://www.w3.org/2000/09/xmldsig#";
constexpr const char* kErroInterpretar = "Erro: Falha ao interpretar o XML \"xmlParseDoc\"";
constexpr const char* kErroRaiz = "Erro: Falha ao localizar o nó Raiz";
constexpr const char* kErroNoAssinatura = "Erro: Falha ao localizar o nó de Assinatura";

struct LiberaDoc {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using TDocXml = std::unique_ptr<xmlDoc, LiberaDoc>;

std::string_view NomeDoNo(const xmlNode* n) {
  return n->name ? std::string_view(reinterpret_cast<const char*>(n->name)) : std::string_view();
}

// The local part of a name ("ds:Signature" gives "Signature").
std::string ParteLocal(const std::string& Nome) {
  const std::size_t dp = Nome.find(':');
  return Trim(dp == std::string::npos ? Nome : Nome.substr(dp + 1));
}

// Whether a DOCTYPE comes before the document element: the declaration,
// comments, processing instructions and blanks are skipped.
bool TemDoctype(std::string_view t) {
  std::size_t p = 0;
  while (p < t.size()) {
    const unsigned char c = static_cast<unsigned char>(t[p]);
    if (c <= ' ' || (c == 0xEF && t.substr(p, 3) == "\xEF\xBB\xBF")) {
      p += c <= ' ' ? 1 : 3;
      continue;
    }
    if (t.substr(p, 4) == "<!--") {
      const std::size_t f = t.find("-->", p + 4);
      if (f == std::string_view::npos) return false;
      p = f + 3;
    } else if (t.substr(p, 2) == "<?") {
      const std::size_t f = t.find("?>", p + 2);
      if (f == std::string_view::npos) return false;
      p = f + 2;
    } else {
      return t.substr(p, 9) == "<!DOCTYPE";
    }
  }
  return false;
}

// The element whose Id attribute is Id, in document order; none gives null.
xmlNode* AcharPorId(xmlNode* No, const std::string& Id) {
  for (xmlNode* n = No; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>("Id"));
    const bool igual = v && Id == reinterpret_cast<const char*>(v);
    if (v) xmlFree(v);
    if (igual) return n;
    if (xmlNode* f = AcharPorId(n->children, Id)) return f;
  }
  return nullptr;
}

// The safe reading of every document here: no entity substitution, no DTD
// loading, no network; a DOCTYPE (where entities would be declared) refuses the
// document before it is parsed, and is checked again on the tree. Short texts
// are kept inside their nodes (fewer allocations; the tree reads the same).
TDocXml LerXml(const std::string& Texto) {
  if (TemDoctype(Texto)) return TDocXml();
  TDocXml doc(xmlReadMemory(Texto.data(), static_cast<int>(Texto.size()), nullptr, nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT));
  if (doc && (doc->intSubset || doc->extSubset)) doc.reset();
  return doc;
}

bool Coincide(const xmlNode* n, std::string_view Nome, std::string_view Namespace) {
  if (n->type != XML_ELEMENT_NODE || NomeDoNo(n) != Nome) return false;
  if (Namespace.empty()) return true;
  return n->ns && n->ns->href && std::string_view(reinterpret_cast<const char*>(n->ns->href)) == Namespace;
}

// The node itself when it matches, else the first match below it in document
// order; a blank name gives the node.
xmlNode* AcharElemento(xmlNode* No, const std::string& Nome, std::string_view Namespace) {
  if (!No || Trim(Nome).empty()) return No;
  xmlNode* n = No;
  for (;;) {
    if (Coincide(n, Nome, Namespace)) return n;
    // Only elements are descended into: an entity reference's children belong
    // to its declaration.
    if (n->type == XML_ELEMENT_NODE && n->children) {
      n = n->children;
      continue;
    }
    while (n != No && !n->next) n = n->parent;
    if (n == No) return nullptr;
    n = n->next;
  }
}

// Every CR and LF out of the text, in place (a CR LF pair goes as one break).
void RemoverQuebrasLinha(std::string& Texto) {
  std::erase_if(Texto, [](char c) { return c == '\r' || c == '\n'; });
}

int EscreverEmTexto(void* Contexto, const char* Dados, int Tamanho) {
  static_cast<std::string*>(Contexto)->append(Dados, static_cast<std::size_t>(Tamanho));
  return Tamanho;
}

// Canonical XML 1.0 keeps a node of the subset when the signed element is the
// node itself or one of its ancestors (namespace nodes are judged by the element
// that holds them), so the element comes out with every namespace in scope, as a
// verifier selects it through the reference.
int NoDoSubconjunto(void* Alvo, xmlNode* No, xmlNode* Pai) {
  const xmlNode* n = (No && No->type == XML_NAMESPACE_DECL) ? Pai : No;
  for (; n; n = n->parent)
    if (n == Alvo) return 1;
  return 0;
}

// The canonical form of a node depends on it and its ancestors only, but the
// library walks the whole document to find the subset: while it runs, every
// node off the path from the document down to the node is taken out of the
// sibling chains (the pointers are put back after), so canonicalising
// SignedInfo does not walk the whole infNFe.
class SoOCaminho {
 public:
  explicit SoOCaminho(xmlNode* No) {
    // The root's parent is the document, whose child links sit where a node's do.
    for (xmlNode* n = No; n && n->parent; n = n->parent) {
      xmlNode* pai = n->parent;
      if (pai->children == n && pai->last == n) continue;
      FTrocas.push_back({n, pai, pai->children, pai->last, n->prev, n->next});
      pai->children = pai->last = n;
      n->prev = n->next = nullptr;
    }
  }
  ~SoOCaminho() {
    for (auto it = FTrocas.rbegin(); it != FTrocas.rend(); ++it) {
      it->pai->children = it->filhos;
      it->pai->last = it->ultimo;
      it->no->prev = it->anterior;
      it->no->next = it->proximo;
    }
  }
  SoOCaminho(const SoOCaminho&) = delete;
  SoOCaminho& operator=(const SoOCaminho&) = delete;

 private:
  struct Troca {
    xmlNode *no, *pai, *filhos, *ultimo, *anterior, *proximo;
  };
  std::vector<Troca> FTrocas;
};

std::string Canonizar(xmlDoc* Doc, xmlNode* No) {
  std::optional<SoOCaminho> caminho;
  if (No) caminho.emplace(No);
  std::string r;
  xmlOutputBuffer* saida = xmlOutputBufferCreateIO(EscreverEmTexto, nullptr, &r, nullptr);
  if (!saida) throw EVURuDFeException("Erro ao aplicar transformação C14N");
  const int rc = No ? xmlC14NExecute(Doc, NoDoSubconjunto, No, XML_C14N_1_0, nullptr, 0, saida)
                    : xmlC14NExecute(Doc, nullptr, nullptr, XML_C14N_1_0, nullptr, 0, saida);
  const bool fechou = xmlOutputBufferClose(saida) >= 0;
  if (rc < 0 || !fechou || r.empty()) throw EVURuDFeException("Erro ao aplicar transformação C14N");
  return r;
}

// The canonical form of a node; of the whole document for none or the root.
// Written from the tree when its shape allows (the whole document only when the
// root is all it holds), else by the library.
std::string CanonicoDoNo(xmlDoc* Doc, xmlNode* No) {
  xmlNode* raiz = xmlDocGetRootElement(Doc);
  if (!raiz) throw EVURuDFeException(kErroRaiz);
  xmlNode* alvo = (!No || No == raiz) ? nullptr : No;
  const bool soARaiz = Doc->children == raiz && !raiz->next;
  std::string r;
  if ((alvo || soARaiz) && xmlarvore::CanonizarElemento(alvo ? alvo : raiz, r)) return r;
  return Canonizar(Doc, alvo);
}

std::string CanonicoDoElemento(xmlDoc* Doc, const std::string& Nome) {
  if (Trim(Nome).empty()) return CanonicoDoNo(Doc, nullptr);
  xmlNode* raiz = xmlDocGetRootElement(Doc);
  if (!raiz) throw EVURuDFeException(kErroRaiz);
  xmlNode* no = AcharElemento(raiz, ParteLocal(Nome), "");
  if (!no) throw EVURuDFeException(kErroNoAssinatura);
  return CanonicoDoNo(Doc, no);
}

// The dump of the whole document as UTF-8, empty elements written as a start
// and an end tag.
std::string SalvarXml(xmlDoc* Doc) {
  std::string r;
  if (xmlarvore::EscreverDocumento(Doc, r)) return r;
  xmlSaveCtxt* ctx = xmlSaveToIO(EscreverEmTexto, nullptr, &r, "UTF-8", XML_SAVE_NO_EMPTY);
  if (!ctx) throw EVURuDFeException("Erro ao gravar o XML");
  const long rc = xmlSaveDoc(ctx, Doc);
  if (xmlSaveClose(ctx) < 0 || rc < 0) throw EVURuDFeException("Erro ao gravar o XML");
  return r;
}

std::string TextoDoNo(xmlDoc* Doc, xmlNode* No) {
  std::unique_ptr<xmlBuffer, void (*)(xmlBuffer*)> buf(xmlBufferCreate(), xmlBufferFree);
  if (!buf || xmlNodeDump(buf.get(), Doc, No, 0, 0) < 0) return std::string();
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buf.get())),
                     static_cast<std::size_t>(xmlBufferLength(buf.get())));
}

void DefinirConteudo(xmlNode* Assinatura, const char* Nome, const std::string& Valor) {
  xmlNode* no = AcharElemento(Assinatura, Nome, "");
  if (!no) throw EVURuDFeException(std::string("Node ") + Nome + " não encontrado");
  xmlNodeSetContent(no, reinterpret_cast<const xmlChar*>(Valor.c_str()));
}

AnsiString Base64OuVazio(const std::string& Texto) {
  try {
    return Base64ParaBytes(Texto);
  } catch (const EConvertError&) {
    return AnsiString();
  }
}

// ---- Compiled schemas ----

#if LIBXML_VERSION >= 21200
using TErroXml = const xmlError*;
#else
using TErroXml = xmlError*;
#endif

void IgnorarErro(void*, TErroXml) {}

struct UltimoErro {
  int codigo = 0;
  std::string mensagem;
  bool houve = false;
};

void GuardarErro(void* Contexto, TErroXml Erro) {
  auto* u = static_cast<UltimoErro*>(Contexto);
  if (!Erro) return;
  u->houve = true;
  u->codigo = Erro->code;
  u->mensagem = Erro->message ? TrimRight(Erro->message) : std::string();
}

struct EsquemaCompilado {
  TEstadoArquivo estado;
  std::shared_ptr<xmlSchema> esquema;
  // The fast check compiled from the same files; null when the schema uses
  // something it does not handle.
  std::shared_ptr<const TValidadorEsquema> rapido;
};

// Shared by every facade of the process: a schema is read again only when its
// file changes. Validations may run on several threads with one compiled schema
// (libxml2 only reads it); one replaced while in use stays alive until its last
// validation ends.
std::mutex travaEsquemas;
std::unordered_map<std::string, EsquemaCompilado> esquemasCompilados;

std::shared_ptr<xmlSchema> EsquemaDoArquivo(const std::string& Arquivo, const TEstadoArquivo& Estado,
                                            std::string& MsgErro,
                                            std::shared_ptr<const TValidadorEsquema>* Rapido = nullptr) {
  if (Estado.existe) {
    std::lock_guard<std::mutex> g(travaEsquemas);
    auto it = esquemasCompilados.find(Arquivo);
    if (it != esquemasCompilados.end() && it->second.estado == Estado) {
      if (Rapido) *Rapido = it->second.rapido;
      return it->second.esquema;
    }
  }
  std::unique_ptr<xmlSchemaParserCtxt, void (*)(xmlSchemaParserCtxt*)> ctx(xmlSchemaNewParserCtxt(Arquivo.c_str()),
                                                                           xmlSchemaFreeParserCtxt);
  if (!ctx) {
    MsgErro = "Error: não foi possivel criar um contexto de validação para o Schema";
    return nullptr;
  }
  xmlSchemaSetParserStructuredErrors(ctx.get(), IgnorarErro, nullptr);
  // The schema's own reading reports through the thread's handler: silenced
  // while it runs (a broken file is answered by the message below).
  const xmlStructuredErrorFunc antes = xmlStructuredError;
  void* const contextoAntes = xmlStructuredErrorContext;
  xmlSetStructuredErrorFunc(nullptr, IgnorarErro);
  std::shared_ptr<xmlSchema> esquema(xmlSchemaParse(ctx.get()), [](xmlSchema* s) { xmlSchemaFree(s); });
  xmlSetStructuredErrorFunc(contextoAntes, antes);
  if (!esquema.get()) {
    MsgErro = "Erro: Schema inválido";
    return nullptr;
  }
  // Only a schema libxml2 compiled: a verdict of the fast check is one libxml2
  // would give.
  std::shared_ptr<const TValidadorEsquema> rapido = TValidadorEsquema::Compilar(Arquivo);
  if (Rapido) *Rapido = rapido;
  if (Estado.existe) {
    std::lock_guard<std::mutex> g(travaEsquemas);
    esquemasCompilados[Arquivo] = EsquemaCompilado{Estado, esquema, std::move(rapido)};
  }
  return esquema;
}

}  // namespace

// The tree of the text last signed, taken back to that text (the new signature
// out again), the text itself and the size of the root's end tag that ends it.
struct TDFeSSLXmlSignLibXml2::TUltimoAssinado {
  TDocXml doc;
  std::string texto;
  std::size_t fechamento = 0;
};

TDFeSSLXmlSignLibXml2::TDFeSSLXmlSignLibXml2(TDFeSSL* ADFeSSL) : TDFeSSLXmlSignClass(ADFeSSL) {}

TDFeSSLXmlSignLibXml2::~TDFeSSLXmlSignLibXml2() = default;

void TDFeSSLXmlSignLibXml2::InicializarLibXml2() {
  if (FLibXml2Inicializada) return;
  // Once per process, before any thread parses: the library's own tables.
  static std::once_flag uma;
  std::call_once(uma, [] { xmlInitParser(); });
  FLibXml2Inicializada = true;
}

void TDFeSSLXmlSignLibXml2::AjustarNomesAssinatura(std::string& Nome, std::string& Namespace) {
  Nome = "Signature";
  Namespace = kNamespaceXmlDSig;
}

namespace {

// The signature of the signed element: among the children of its parent, from the
// last one back to the element, else among the element's following siblings;
// without a signed element, the root's last child.
xmlNode* AcharAssinatura(xmlDoc* Doc, const std::string& Nome, const std::string& Namespace,
                         const std::string& infElement) {
  xmlNode* raiz = xmlDocGetRootElement(Doc);
  if (!raiz) return nullptr;
  const std::string inf = ParteLocal(infElement);
  if (!inf.empty()) {
    xmlNode* elemento = AcharElemento(raiz, inf, "");
    if (elemento) {
      if (elemento->parent && elemento->parent->type == XML_ELEMENT_NODE) {
        for (xmlNode* n = elemento->parent->last; n && n != elemento; n = n->prev)
          if (Coincide(n, Nome, Namespace)) return n;
      }
      for (xmlNode* n = elemento->next; n; n = n->next)
        if (Coincide(n, Nome, Namespace)) return n;
    }
  }
  if (raiz->last && Coincide(raiz->last, Nome, Namespace)) return raiz->last;
  for (xmlNode* n = raiz->next; n; n = n->next)
    if (Coincide(n, Nome, Namespace)) return n;
  return nullptr;
}

// The template goes in as the last child of the document element (or of the
// element named), parsed in that element's context so it belongs to the document.
xmlNode* InserirAssinaturaNoDocumento(xmlDoc* Doc, const std::string& Modelo, const std::string& docElement) {
  xmlNode* destino = xmlDocGetRootElement(Doc);
  const std::string doc = ParteLocal(docElement);
  if (!doc.empty()) destino = AcharElemento(destino, doc, "");
  if (!destino) throw EVURuDFeException("Nenhum elemento encontrado");
  xmlNode* lista = nullptr;
  if (xmlParseInNodeContext(destino, Modelo.data(), static_cast<int>(Modelo.size()), XML_PARSE_NONET, &lista) !=
          XML_ERR_OK ||
      !lista) {
    xmlFreeNodeList(lista);
    throw EVURuDFeException("Erro ao selecionar os elementos do XML.");
  }
  xmlAddChildList(destino, lista);
  return lista;
}

}  // namespace

std::string TDFeSSLXmlSignLibXml2::Assinar(const std::string& ConteudoXML, const std::string& docElement,
                                           const std::string& infElement, const std::string& SignatureNode,
                                           const std::string& SelectionNamespaces, const std::string& IdSignature,
                                           const std::string& IdAttr) {
  return AssinarComo(true, ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature,
                     IdAttr);
}

std::string TDFeSSLXmlSignLibXml2::AssinarPelaArvore(const std::string& ConteudoXML, const std::string& docElement,
                                                     const std::string& infElement, const std::string& SignatureNode,
                                                     const std::string& SelectionNamespaces,
                                                     const std::string& IdSignature, const std::string& IdAttr) {
  return AssinarComo(false, ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature,
                     IdAttr);
}

std::string TDFeSSLXmlSignLibXml2::AssinarComo(bool PeloTexto, const std::string& ConteudoXML,
                                               const std::string& docElement, const std::string& infElement,
                                               const std::string& SignatureNode,
                                               const std::string& SelectionNamespaces,
                                               const std::string& IdSignature, const std::string& IdAttr) {
  InicializarLibXml2();
  const bool declaraUTF8 = XmlDeclaraUTF8(ConteudoXML);
  std::string texto = declaraUTF8 ? ConteudoXML : CDeclaracaoXmlUTF8 + ExcluirCabecalhoXml(ConteudoXML);
  // The signed text carries no line breaks: they go before the digest, so the
  // document handed back is the one that was signed.
  RemoverQuebrasLinha(texto);
  const std::string uri = ExtrairIdDoElemento(texto, docElement, IdAttr.empty() ? "Id" : IdAttr);
  std::string nome = SignatureNode, ns = SelectionNamespaces;
  AjustarNomesAssinatura(nome, ns);

  // The plain text our writers produce is signed over the text itself; no tree
  // is made, so none is kept for the check that follows.
  if (PeloTexto && nome == "Signature" && ns == kNamespaceXmlDSig) {
    const TSSLDgst dgst = FpDFeSSL->SSLDgst;
    const xmlplano::TAssinante assinante{
        [&](const std::string& d) { return FpDFeSSL->CalcHash(d, dgst, outBase64, false); },
        [&](const std::string& d) { return FpDFeSSL->CalcHash(d, dgst, outBase64, true); },
        [&] { return FpDFeSSL->DadosCertificado().DERBase64; }};
    std::string r;
    if (xmlplano::AssinarTexto(texto, declaraUTF8, uri, ParteLocal(docElement), ParteLocal(infElement),
                               MontarElementoAssinatura(uri, true, IdSignature, dgst), assinante, r)) {
      std::lock_guard<std::mutex> g(FTravaUltimo);
      FUltimo.reset();
      return r;
    }
  }

  TDocXml doc = LerXml(texto);
  if (!doc) throw EVURuDFeException(kErroInterpretar);
  bool antigaRemovida = false;
  if (xmlNode* antiga = AcharAssinatura(doc.get(), nome, ns, infElement)) {
    xmlUnlinkNode(antiga);
    xmlFreeNode(antiga);
    antigaRemovida = true;
  }

  // Taken before the new signature exists (the enveloped transform leaves it out).
  const std::string dados = uri.empty() ? CanonicoDoNo(doc.get(), nullptr) : CanonicoDoElemento(doc.get(), infElement);

  const std::string modelo = MontarElementoAssinatura(uri, true, IdSignature, FpDFeSSL->SSLDgst);
  xmlNode* assinatura = InserirAssinaturaNoDocumento(doc.get(), modelo, docElement);

  DefinirConteudo(assinatura, "DigestValue", FpDFeSSL->CalcHash(dados, FpDFeSSL->SSLDgst, outBase64, false));
  xmlNode* signedInfo = AcharElemento(assinatura, "SignedInfo", "");
  if (!signedInfo) throw EVURuDFeException("Node SignedInfo não encontrado");
  const std::string info = CanonicoDoNo(doc.get(), signedInfo);
  DefinirConteudo(assinatura, "SignatureValue", FpDFeSSL->CalcHash(info, FpDFeSSL->SSLDgst, outBase64, true));
  DefinirConteudo(assinatura, "X509Certificate", FpDFeSSL->DadosCertificado().DERBase64);

  std::string r = SalvarXml(doc.get());
  if (!declaraUTF8) r = ExcluirCabecalhoXml(r);
  RemoverQuebrasLinha(r);
  GuardarAssinado(doc.release(), std::move(texto), antigaRemovida ? nullptr : assinatura);
  return r;
}

// With the new signature out again, the tree is the one of the text that was
// read: kept when that text is the root alone ending with its end tag after a
// tag, the shape the check below relies on. Anything else forgets the last one.
void TDFeSSLXmlSignLibXml2::GuardarAssinado(xmlDoc* Documento, std::string Texto, xmlNode* Assinatura) {
  TDocXml Doc(Documento);
  std::unique_ptr<TUltimoAssinado> novo;
  xmlNode* raiz = xmlDocGetRootElement(Doc.get());
  if (Assinatura && !Assinatura->next && raiz && Doc->children == raiz && !raiz->next) {
    std::string fecha = "</";
    if (raiz->ns && raiz->ns->prefix) fecha += reinterpret_cast<const char*>(raiz->ns->prefix) + std::string(":");
    fecha += std::string(NomeDoNo(raiz)) + ">";
    if (Texto.size() > fecha.size() && Texto.ends_with(fecha) && Texto[Texto.size() - fecha.size() - 1] == '>') {
      xmlUnlinkNode(Assinatura);
      xmlFreeNode(Assinatura);
      novo = std::make_unique<TUltimoAssinado>();
      novo->doc = std::move(Doc);
      novo->texto = std::move(Texto);
      novo->fechamento = fecha.size();
    }
  }
  std::lock_guard<std::mutex> g(FTravaUltimo);
  FUltimo = std::move(novo);
}

namespace {

// The check of a text that is the one last signed with complete nodes added
// before the root's end tag (a note's signature, its QR code group): those
// nodes are parsed in the root's context and put into the tree kept from the
// signing, which is then the tree the whole text would give, and taken out
// again after. True only for a valid document; anything else (another text, a
// part that does not parse, an invalid document) is left to the full check.
bool ValidoNaArvoreAssinada(xmlSchema* Esquema, xmlDoc* Doc, const std::string& Assinado, std::size_t Fechamento,
                            const std::string& Texto) {
  const std::size_t cabeca = Assinado.size() - Fechamento;
  if (Texto.size() <= Assinado.size() || Texto.compare(0, cabeca, Assinado, 0, cabeca) != 0 ||
      Texto.compare(Texto.size() - Fechamento, Fechamento, Assinado, cabeca, Fechamento) != 0)
    return false;
  const std::string_view novo(Texto.data() + cabeca, Texto.size() - Assinado.size());
  if (novo.front() != '<' || novo.back() != '>' || novo.find('\0') != std::string_view::npos ||
      !TextoUTF8Valido(novo))
    return false;
  xmlNode* raiz = xmlDocGetRootElement(Doc);
  std::unique_ptr<xmlSchemaValidCtxt, void (*)(xmlSchemaValidCtxt*)> ctx(xmlSchemaNewValidCtxt(Esquema),
                                                                         xmlSchemaFreeValidCtxt);
  if (!raiz || !ctx) return false;
  xmlSchemaSetValidStructuredErrors(ctx.get(), IgnorarErro, nullptr);
  const xmlStructuredErrorFunc antes = xmlStructuredError;
  void* const contextoAntes = xmlStructuredErrorContext;
  xmlSetStructuredErrorFunc(nullptr, IgnorarErro);
  xmlNode* lista = nullptr;
  const bool leu = xmlParseInNodeContext(raiz, novo.data(), static_cast<int>(novo.size()),
                                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING,
                                         &lista) == XML_ERR_OK &&
                   lista;
  bool valido = false;
  if (leu) {
    xmlNode* ultimo = raiz->last;
    xmlAddChildList(raiz, lista);
    valido = xmlSchemaValidateDoc(ctx.get(), Doc) == 0;
    for (xmlNode* n = ultimo ? ultimo->next : raiz->children; n;) {
      xmlNode* proximo = n->next;
      xmlUnlinkNode(n);
      xmlFreeNode(n);
      n = proximo;
    }
  } else {
    xmlFreeNodeList(lista);
  }
  xmlSetStructuredErrorFunc(contextoAntes, antes);
  return valido;
}

}  // namespace

bool TDFeSSLXmlSignLibXml2::ValidoPeloUltimoAssinado(xmlSchema* Esquema, const std::string& ConteudoXML) {
  std::lock_guard<std::mutex> g(FTravaUltimo);
  return FUltimo && ValidoNaArvoreAssinada(Esquema, FUltimo->doc.get(), FUltimo->texto, FUltimo->fechamento,
                                           ConteudoXML);
}

bool TDFeSSLXmlSignLibXml2::Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                                    std::string& MsgErro) {
  return ValidarComEstado(ConteudoXML, ArqSchema, TEstadoArquivo::De(ArqSchema), MsgErro);
}

bool TDFeSSLXmlSignLibXml2::ValidarComEstado(const std::string& ConteudoXML, const std::string& ArqSchema,
                                             const TEstadoArquivo& Estado, std::string& MsgErro) {
  MsgErro.clear();
  InicializarLibXml2();
  {
    // The fast check says only "valid" or "not sure"; on "not sure" libxml2
    // decides and words the message, as without it.
    // (libxml2's streaming check is not used: it takes a repeated ID.)
    std::shared_ptr<const TValidadorEsquema> rapido;
    const std::shared_ptr<xmlSchema> esquema = EsquemaDoArquivo(ArqSchema, Estado, MsgErro, &rapido);
    if (esquema &&
        ((rapido && rapido->ValidoComCerteza(ConteudoXML)) || ValidoPeloUltimoAssinado(esquema.get(), ConteudoXML)))
      return true;
    MsgErro.clear();
  }
  TDocXml doc = LerXml(ConteudoXML);
  if (!doc || !xmlDocGetRootElement(doc.get())) {
    MsgErro = kErroInterpretar;
    return false;
  }
  const std::shared_ptr<xmlSchema> esquema = EsquemaDoArquivo(ArqSchema, Estado, MsgErro);
  if (!esquema) return false;
  std::unique_ptr<xmlSchemaValidCtxt, void (*)(xmlSchemaValidCtxt*)> ctx(xmlSchemaNewValidCtxt(esquema.get()),
                                                                         xmlSchemaFreeValidCtxt);
  if (!ctx) {
    MsgErro = "Erro: Não foi possivel criar um contexto para o Schema";
    return false;
  }
  UltimoErro erro;
  xmlSchemaSetValidStructuredErrors(ctx.get(), GuardarErro, &erro);
  if (xmlSchemaValidateDoc(ctx.get(), doc.get()) == 0) return true;
  MsgErro = erro.houve ? std::to_string(erro.codigo) + " - " + erro.mensagem
                       : std::string("Erro indefinido, ao validar o Documento com o Schema");
  return false;
}

bool TDFeSSLXmlSignLibXml2::VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                                const std::string& infElement, const std::string& SignatureNode,
                                                const std::string& SelectionNamespaces, const std::string&,
                                                const std::string&) {
  MsgErro.clear();
  InicializarLibXml2();
  // Whatever happens, the public certificate read from the signature goes: a
  // later signing loads the company's again.
  struct Descarregar {
    TDFeSSL* ssl;
    ~Descarregar() { ssl->DescarregarCertificado(); }
  } descarregar{FpDFeSSL};

  TDocXml doc = LerXml(ConteudoXML);
  if (!doc) {
    MsgErro = kErroInterpretar;
    return false;
  }
  if (!xmlDocGetRootElement(doc.get())) {
    MsgErro = kErroRaiz;
    return false;
  }
  std::string nome = SignatureNode, ns = SelectionNamespaces;
  AjustarNomesAssinatura(nome, ns);
  xmlNode* assinatura = AcharAssinatura(doc.get(), nome, ns, infElement);
  if (!assinatura) {
    MsgErro = kErroNoAssinatura;
    return false;
  }

  const std::string texto = TextoDoNo(doc.get(), assinatura);
  const std::string uri = TextoEntreMarcas(texto, "<Reference URI=\"", "\">");
  const AnsiString digestValue = Base64OuVazio(ConteudoTagSimples(texto, "DigestValue", true));
  const AnsiString signatureValue = Base64OuVazio(ConteudoTagSimples(texto, "SignatureValue", true));
  const std::string certificado = ConteudoTagSimples(texto, "X509Certificate", true);

  TSSLDgst digest = dgstSHA1;
  std::string dados, info;
  // What the document lacks is an answer (false and the text), not a failure.
  try {
    digest = DigestDaAssinatura(texto);
    // SignedInfo is canonical where it stands, with the namespaces in scope
    // there, before a whole-document reference takes the signature out.
    xmlNode* signedInfo = AcharElemento(assinatura, "SignedInfo", "");
    if (!signedInfo) throw EVURuDFeException(kErroNoAssinatura);
    info = CanonicoDoNo(doc.get(), signedInfo);
    if (!uri.empty()) {
      // The digest is of the element the reference names, and that element
      // must be the one the caller expects signed: a signature of some other
      // part proves nothing about it.
      xmlNode* referido = uri[0] == '#' ? AcharPorId(xmlDocGetRootElement(doc.get()), uri.substr(1)) : nullptr;
      if (!referido || (!ParteLocal(infElement).empty() && NomeDoNo(referido) != ParteLocal(infElement)))
        throw EVURuDFeException("DigestValue não confere. Conteúdo de \"" + infElement + "\" foi alterado");
      dados = CanonicoDoNo(doc.get(), referido);
    } else {
      xmlUnlinkNode(assinatura);
      xmlFreeNode(assinatura);
      dados = CanonicoDoNo(doc.get(), nullptr);
    }
  } catch (const EVURuDFeException& e) {
    MsgErro = e.what();
    return false;
  }

  // The digest is compared whole: same length, same bytes.
  if (digestValue.empty() || FpDFeSSL->CalcHash(dados, digest, outBinary, false) != digestValue) {
    MsgErro = "DigestValue não confere. Conteúdo de \"" + infElement + "\" foi alterado";
    return false;
  }
  if (!FpDFeSSL->CarregarCertificadoPublico(certificado)) {
    MsgErro = "Certificado da assinatura inválido";
    return false;
  }
  return !signatureValue.empty() && FpDFeSSL->ValidarHash(info, digest, signatureValue, true);
}
