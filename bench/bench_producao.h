#pragma once
// Production printing on for a benchmark's program folder: the kitchen and the
// bar print in ESC/POS, 48 columns, to loopback network printers.
#include <QString>

#include <utility>

#include "ImpressoraTCP.h"
#include "VURuPosPrinter.h"
#include "uConfiguracao.h"
#include "uPerfilImpressora.h"

inline void LigaImpressaoProducao(ImpressoraTCP& cozinha, ImpressoraTCP& bar) {
  for (auto [nome, imp] : {std::pair{"COZINHA", &cozinha}, std::pair{"BAR", &bar}}) {
    TPerfilImpressora p;
    p.Modelo = ppEscPosEpson;
    p.Porta = QString::fromStdString(imp->Endereco());
    p.Colunas = 48;
    GravaPerfilImpressora(p, ArquivoPerfilImpressora(QString::fromLatin1(nome)));
  }
  GravaConfigLogico("CKIMPRIMEPEDIDOSCOZINHA", true);
  GravaConfigInteiro("CXMODOIMPCOZINHA", 1);
  GravaConfigInteiro("CXMODOIMPBAR", 1);
}
