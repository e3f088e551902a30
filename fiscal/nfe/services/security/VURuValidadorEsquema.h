#pragma once
// A fast check of a document against an XSD schema that answers only "valid,
// certainly" or "not sure". It is compiled from the same schema files as
// libxml2's, for the constructs the fiscal schemas use; a schema with anything
// else is not compiled at all. On a document it scans the text itself, strictly
// (XML 1.0 with namespaces, UTF-8, no DOCTYPE, comment or processing
// instruction, CDATA only as the whole of a value), and says "valid" only when
// every element, attribute and value holds; the lexical checks of the built-in
// types are libxml2's own routines, and so are the patterns wherever a matcher
// of its own (TPadraoRapido) does not find a match. Whatever it cannot decide
// for certain (an invalid document, a construct it does not read, an ambiguity
// of its matcher) is "not sure", and the caller then asks libxml2, which gives
// the verdict and words the message. So a "valid" here is always one libxml2
// gives too.
//
// One compiled validator is shared by every thread; its verdicts on values and
// on each group's sequence of child names are remembered per thread (they
// repeat from note to note: CFOP codes, rates, the certificate, the item
// groups).

#include <memory>
#include <string>
#include <string_view>

class TValidadorEsquema {
 public:
  // The validator of a schema file (with what it includes and imports); null
  // when a file cannot be read or uses anything this validator does not handle.
  static std::shared_ptr<const TValidadorEsquema> Compilar(const std::string& Arquivo);

  ~TValidadorEsquema();
  TValidadorEsquema(const TValidadorEsquema&) = delete;
  TValidadorEsquema& operator=(const TValidadorEsquema&) = delete;

  // True only for a well-formed document that is certainly valid; false is "not
  // sure" (invalid, malformed, or beyond what this validator reads).
  bool ValidoComCerteza(std::string_view Texto) const;

  struct TDados;

 private:
  explicit TValidadorEsquema(std::unique_ptr<TDados> Dados);
  std::unique_ptr<TDados> FDados;
};
