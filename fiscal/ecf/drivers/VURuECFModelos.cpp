// Every family's models, registered with the component in stored order. The
// component calls this once, before its first look-up of a model; a family
// added to the drivers is one line here.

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

void RegistraFamiliasECF() {
  RegistraModelosNaoFiscal();
  RegistraModelosBematech();
  RegistraModelosSweda();
  RegistraModelosDaruma();
  RegistraModelosSchalter();
  RegistraModelosMecaf();
  RegistraModelosYanco();
  RegistraModelosDataRegis();
  RegistraModelosUrano();
  RegistraModelosICash();
  RegistraModelosQuattro();
  RegistraModelosFiscNET();
  RegistraModelosEpson();
  RegistraModelosNCR();
  RegistraModelosSwedaSTX();
  RegistraModelosEscECF();
}
