#pragma once
// The fixed-width text of the last Z reduction ("DadosUltimaReducaoZ"), read
// into the reduction record without a port. The printers send it in one of
// two layouts, told apart by its length once trimmed: 468 characters, or any
// other length (the longer family, whose last fields only some models send).

#include <string>

#include "VURuECFDadosRZ.h"

namespace fiscnet {

// Fills RZ from Texto: the totals, COO and dates the layout holds, a copy of
// every rate of Aliquotas with its total (through AdicionaAliquota) and, in
// the longer layout, a copy of every voucher kind of Comprovantes with its
// total and counter. A field that is not a number leaves the record's own
// totals at -1 (unknown) and rate and voucher totals at 0; nothing raises.
void LeDadosReducaoZ(TVURuECFDadosRZ& RZ, const std::string& Texto, const TVURuECFAliquotas* Aliquotas,
                     const TVURuECFComprovantesNaoFiscais* Comprovantes);

}  // namespace fiscnet
