#pragma once
// The official layout schemas as a test oracle: the codes an element may carry
// (its xs:enumeration values, inline or through its named type), and the
// validation of a document against a schema file.

#include <set>
#include <string>
#include <vector>

// The folder of the schema copies the tests read.
std::string PastaEsquemasNFe();

// The enumeration values of every element reached by the path of element names
// (each one a descendant of the one before, as "ICMS", "CST"; "tipo:TIpi" names a
// complex type instead) in the schema
// file, through inline types or named simple types of the file and the files it
// includes. Empty when the path reaches no element.
std::set<std::string> EnumeracaoDoEsquema(const std::string& arquivo,
                                          const std::vector<std::string>& caminho);

// The xs:pattern values of the elements the path reaches (inline types only),
// for coded elements that the schema constrains by pattern.
std::set<std::string> PadroesDoEsquema(const std::string& arquivo,
                                       const std::vector<std::string>& caminho);

// Validates the XML text against the schema file; "" when valid, else the
// validator's messages.
std::string ValidarContraEsquema(const std::string& xml, const std::string& arquivo);
