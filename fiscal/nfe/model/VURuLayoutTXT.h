#pragma once
// The TXT layouts of the NF-e (versions 1.10, 2.00, 3.10 and 4.00): one upper-
// case line per record, "<group id>", blanks, the record name and, per field,
// "|" + field name + U+00A8 (a field not yet filled). The writer loads the
// layout of the note's version into its generator, which fills the records as
// the groups and elements are written and tidies them at the end.

#include <string>
#include <string_view>

// The layout text of the version ("1.10", "2.00", "3.10", "4.00"), lines ended
// by CR LF; any other version gives the empty text (no TXT is produced).
std::string ObterLayoutTXT(std::string_view Versao);
