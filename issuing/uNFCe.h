#pragma once
// TNFCe: the NF-e component set up for the NFC-e (model 65) of this station, from
// the station settings file, with the receipt-roll DANFE attached. Every NFC-e
// operation builds its own and lets it go afterwards, so a setting saved by the
// settings window counts at the next sale.

#include <QString>
#include <functional>
#include <memory>

#include "VURuNFeComponente.h"
#include "uTempoConfiguracao.h"

class TVURuNFeDANFCeFortes;
class TVURuNFeDANFCeESCPOS;
class TVURuPosPrinter;

// The NFC-e archive under the program's folder.
namespace PastasNFCe {
inline constexpr const char* kSchemas = "NFCe\\Schemas";
inline constexpr const char* kVenda = "NFCe\\NFCeVenda";
inline constexpr const char* kCancelamento = "NFCe\\NFCeCancelamento";
inline constexpr const char* kContingencia = "NFCe\\NFCeContingencia";
inline constexpr const char* kEvento = "NFCe\\NFCeEvento";
inline constexpr const char* kInutilizacao = "NFCe\\NFCeInutilizacao";
inline constexpr const char* kLogs = "NFCe\\NFCeLogs";
}  // namespace PastasNFCe

// The state of the company's address (est_003), "" when it has none.
QString UFEmpresa(int empresa);
// The authority's state: the settings' "Selecione UF de Destino:", else the
// company's.
QString UFNFCe();

// The schema and log folders of the NFC-e: the settings' "Diretórios com os
// arquivos XSD(Schemas)" and log folder (relative ones under the program's
// folder), else the folders shipped beside the program.
QString PastaSchemasNFCe();
QString PastaLogsNFCe();

// What a short contingency justification is replaced by: the tax authority
// refuses one under 15 characters.
inline constexpr const char* kJustificativaContingenciaPadrao = "Problemas com a conexão de internet";


// What the cashier sees while a request waits on the authority.
inline constexpr const char* kTextoEnviandoNFCe = "Enviando NFC-e à SEFAZ… aguarde a resposta.";
// Runs one request to the authority: with a window on the screen, on a thread
// of its own while a modal line tells what is awaited and the window keeps
// painting (no click reaches it meanwhile); otherwise where it is called.
// What the request threw is thrown here.
void AguardaEnvioNFCe(const std::function<void()>& chamada);

class TNFCe : public TVURuNFe {
 public:
  // Checks the schema folder and creates the archive folders (throws, naming the
  // folder, when one is missing or cannot be made), attaches the
  // DANFE and reads the settings. A non-numeric waiting setting throws.
  TNFCe();
  ~TNFCe() override;

  int iAmbiente = 0;  // RGNFCETIPOAMB as read: 0 production, 1 homologation
  std::string path_venda;
  std::string path_cancelamento;
  std::string path_contingencia;
  std::string justificativa_contingencia;
  int numero_vias_impressao = 1;

  TVURuNFeDANFCeFortes& DANFCe() const { return *danfce_; }
  // The roll-printer DANFC-e, when the station's receipts print on a POS
  // printer profile ("CXMODOIMPCAIXA" 1): then it is the component's DANFE.
  TVURuNFeDANFCeESCPOS* DANFCeBobina() const { return danfceBobina_.get(); }

 private:
  void LerConfiguracoes();
  std::unique_ptr<TVURuNFeDANFCeFortes> danfce_;
  std::unique_ptr<TVURuPosPrinter> posPrinter_;
  std::unique_ptr<TVURuNFeDANFCeESCPOS> danfceBobina_;
};
