// The model factory: one driver class per model ordinal, in stored order.

#include "VURuECF.h"
#include "VURuECFNaoFiscal.h"
#include "VURuECFBematech.h"
#include "VURuECFSweda.h"
#include "VURuECFDaruma.h"
#include "VURuECFSchalter.h"
#include "VURuECFMecaf.h"
#include "VURuECFYanco.h"
#include "VURuECFDataRegis.h"
#include "VURuECFUrano.h"
#include "VURuECFICash.h"
#include "VURuECFQuattro.h"
#include "VURuECFFiscNET.h"
#include "VURuECFEpson.h"
#include "VURuECFNCR.h"
#include "VURuECFSwedaSTX.h"
#include "VURuECFEscECF.h"

std::unique_ptr<TVURuECFClass> CriarDriverECF(TVURuECFModelo Modelo, TComponent* AOwner) {
  switch (Modelo) {
    case ecfNaoFiscal: return std::make_unique<TVURuECFNaoFiscal>(AOwner);
    case ecfBematech: return std::make_unique<TVURuECFBematech>(AOwner);
    case ecfSweda: return std::make_unique<TVURuECFSweda>(AOwner);
    case ecfDaruma: return std::make_unique<TVURuECFDaruma>(AOwner);
    case ecfSchalter: return std::make_unique<TVURuECFSchalter>(AOwner);
    case ecfMecaf: return std::make_unique<TVURuECFMecaf>(AOwner);
    case ecfYanco: return std::make_unique<TVURuECFYanco>(AOwner);
    case ecfDataRegis: return std::make_unique<TVURuECFDataRegis>(AOwner);
    case ecfUrano: return std::make_unique<TVURuECFUrano>(AOwner);
    case ecfICash: return std::make_unique<TVURuECFICash>(AOwner);
    case ecfQuattro: return std::make_unique<TVURuECFQuattro>(AOwner);
    case ecfFiscNET: return std::make_unique<TVURuECFFiscNET>(AOwner);
    case ecfEpson: return std::make_unique<TVURuECFEpson>(AOwner);
    case ecfNCR: return std::make_unique<TVURuECFNCR>(AOwner);
    case ecfSwedaSTX: return std::make_unique<TVURuECFSwedaSTX>(AOwner);
    case ecfEscECF: return std::make_unique<TVURuECFEscECF>(AOwner);
    default: return std::make_unique<TVURuECFClass>(AOwner);
  }
}
