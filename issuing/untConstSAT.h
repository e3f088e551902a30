#pragma once
// The station's SAT and MF-e settings, process-wide: the archive and log folders,
// the manufacturer's library, the software house's data, the activation code and
// the device's network settings. Read from the station settings file at start
// (once the application object exists: a missing file is told in a box) and again
// by the settings window before each of its device commands, so a saved change
// counts without a restart. Written only on the user-interface thread.
//
// The activation code and the network passwords are kept protected in the file;
// here they are held in clear in memory only, and nothing here logs or shows them.

#include <QString>

#include "VURuRede.h"
#include "VURuSAT.h"

namespace ConfiguracaoSAT {

// Folders end in "/" once CriaPastasSAT ran.
extern QString PastaAplicacao;
extern QString ArquivoConfiguracao;
extern QString PastaLogVuru;
extern QString PastaLog;
extern QString PastaCFeVenda;
extern QString PastaCFeCancelamento;

extern TVURuSATModelo Modelo;
extern QString CNPJSoftwareHouse;
extern QString CaminhoDLL;
extern QString CodigoAtivacao;
extern QString AssinaturaAC;
extern double VersaoDadosEnt;
extern TRede Rede;
extern QString PastaEntradaMFe;
extern QString PastaSaidaMFe;
extern int TimeoutMFe;
// Learnt from the device by the first authorisation of the run.
extern QString NumeroSerieSAT;

}  // namespace ConfiguracaoSAT

// The start of the run: the program's paths, an empty serial number, then
// CarregaConfiguracaoSAT. The program calls it right after creating the
// application object; tests after pointing the program's folder elsewhere.
void IniciaConfiguracaoSAT();

// Reads the SAT keys of the station settings file and creates the folders. A
// missing file: "Arquivo de configuração não encontrado!" and nothing changes.
void CarregaConfiguracaoSAT();

// Creates the four folders (the first failure is shown and stops the series) and
// gives each a trailing "/". True when all exist.
bool CriaPastasSAT();
