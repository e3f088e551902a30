#pragma once
// The FiscNET byte sequences as data: formatting tags by model, the barcode
// command, the document kinds of a detail-tape reading, and the cleaning of a
// text the printer sent back. No port, no driver.

#include <array>
#include <string>

#include "VURuECFTipos.h"
#include "VURuTypes.h"

namespace fiscnet {

// Models whose formatting sequences are the ESC "!" ones (the model text
// found anywhere in this list).
bool ModeloListado(const std::string& Modelo);

// "<e>", "</e>", "<n>", "</n>" for the model; any other tag gives nothing.
AnsiString SequenciaTag(const AnsiString& Tag, const std::string& Modelo);

// The barcode type byte of a block tag ("<ean13>" gives 2); -1 for a tag that
// is not a barcode.
int TipoCodigoBarras(const AnsiString& Tag);

// GS H (and GS f), GS h (height 1..255), GS w (width 2..6) when set, then
// GS k, the type, the content and a 0x00.
AnsiString ComandoCodigoBarras(int Tipo, const AnsiString& Conteudo, bool MostrarCodigo, int Altura,
                               int LarguraLinha);

// The printer's type codes of the kinds in Documentos, joined with ","; empty
// for every kind (docTodos).
std::string MontaTiposDocumento(const TVURuECFTipoDocumentoSet& Documentos);

// A reading as the printer sent it, without its formatting sequences and
// wrapped again: to the width of its first rule of 40 or more dashes, or to
// Colunas when it has none.
AnsiString LimpaTextoImpressao(const AnsiString& Texto, const std::array<AnsiString, 11>& Sequencias, int Colunas);

}  // namespace fiscnet
