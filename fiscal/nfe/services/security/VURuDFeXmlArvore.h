#pragma once
// The texts of a libxml2 tree the signer needs, written straight from the tree:
// the Canonical XML 1.0 (without comments) of one element with everything below
// it, and the whole document as libxml2's saver writes it in UTF-8 with empty
// elements as a start and an end tag.
//
// libxml2's canonicaliser asks a callback about every node, attribute and
// namespace of the document and sorts through linked lists, and its saver
// escapes through growing buffers and encoders: on a note they cost several
// times the digest. The plain shape of the fiscal documents (elements,
// attributes, text, namespaces with absolute URIs) is written here directly;
// anything else (entity references, processing instructions, comments where
// they would show, inherited xml: attributes, namespace URIs the library would
// refuse) is left to the library, which then gives the answer, so the bytes are
// always the library's.

#include <libxml/tree.h>

#include <string>
#include <string_view>

namespace xmlarvore {

// An absolute namespace URI of plain characters (a scheme, then letters, digits
// and "-._~:/#"): what both the canonical form and the saver write unchanged.
bool UriAbsolutaSimples(std::string_view u);

// The canonical form of Elemento into Saida (cleared first); false, with Saida
// unspecified, when the element holds something only the library writes.
bool CanonizarElemento(const xmlNode* Elemento, std::string& Saida);

// The document with its XML declaration (version, encoding "UTF-8"), a line
// break after the declaration and after the root, into Saida (cleared first);
// false when the document holds something only the library writes.
bool EscreverDocumento(const xmlDoc* Doc, std::string& Saida);

}  // namespace xmlarvore
