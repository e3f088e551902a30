#pragma once
// Canonical XML 1.0 (without comments) of one element of a libxml2 tree, the
// element with everything below it, written straight from the tree.
//
// libxml2's own canonicaliser asks a callback about every node, attribute and
// namespace of the document, sorts through linked lists and escapes through
// growing buffers: on a note it costs several times the digest. The plain shape
// of the fiscal documents (elements, attributes, text, namespaces with absolute
// URIs) is written here directly; anything else (entity references, processing
// instructions, inherited xml: attributes, namespace URIs the library would
// refuse) is left to the library, which then gives the answer, so the bytes are
// always the library's.

#include <libxml/tree.h>

#include <string>

namespace xmlcanonico {

// The canonical form of Elemento into Saida (cleared first); false, with Saida
// unspecified, when the element holds something only the library writes.
bool CanonizarElemento(const xmlNode* Elemento, std::string& Saida);

}  // namespace xmlcanonico
