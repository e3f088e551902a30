#pragma once
// The enveloped signature of a document in the plain shape our own writers
// produce, made over the text itself in one strict pass, without a parse into a
// tree: the canonical form of the signed element is the text of the element
// with its start tags put in canonical order, and the signed document is the
// text with the signature element written before the end tag of the document
// element, which is what the tree would save.
//
// Plain means: an optional declaration of version 1.0 in UTF-8 (double quotes,
// nothing said of standalone), then the root element and nothing after it;
// elements and attributes without prefixes, one blank before each attribute,
// values in double quotes, a default namespace declared first with an absolute
// URI of plain characters; no empty-element tags (but inside an old signature
// that goes), comments, processing instructions, CDATA, DOCTYPE or character
// references; of the predefined entities only those the saver writes back as
// they were; valid UTF-8 without control characters. Anything else is refused
// (false) and left to the tree, whose bytes these are.

#include <functional>
#include <string>
#include <string_view>

namespace xmlplano {

// What the signature takes from the crypt side: the Base64 digest of the
// canonical element, the Base64 signature of the canonical SignedInfo, and the
// certificate in Base64 DER (asked after signing, which may load it).
struct TAssinante {
  std::function<std::string(const std::string&)> resumo;
  std::function<std::string(const std::string&)> assinatura;
  std::function<std::string()> certificado;
};

// Texto: the document as the signer prepared it (no line breaks); Modelo: the
// signature template; ComDeclaracao: the result keeps the UTF-8 declaration.
// The old signature found as the tree finds it goes, the element named
// InfElement (whose Id is Uri) is signed, the signature goes in as the last
// child of the element named DocElement. False, with Saida unspecified, when
// the text or the template is not plain or a name is not found: the tree gives
// the answer then (a result or its error).
bool AssinarTexto(std::string_view Texto, bool ComDeclaracao, std::string_view Uri, std::string_view DocElement,
                  std::string_view InfElement, std::string_view Modelo, const TAssinante& Assinante,
                  std::string& Saida);

// Whether Texto is plain (as above).
bool TextoPlano(std::string_view Texto);

}  // namespace xmlplano
