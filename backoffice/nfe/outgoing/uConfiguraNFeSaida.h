#pragma once
// The NF-e component of the outgoing-note list with its A4 DANFE attached,
// filled from the station settings file. The same certificate, state,
// environment and connection keys serve the NFC-e of the counter: one set of
// settings for both models.
//
// ConfiguraVURUNFE runs when the list is created and again before a key query;
// its result is kept in b_config_nfe_ok, and the list's send, cancellation,
// correction-letter and print actions ask ConfiguracaoNFeOk first.

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "VURuNFeComponente.h"

class TVURuNFeDANFeRL;

// The outgoing notes' archive under the program's folder. Every folder but the
// schemas' is created when missing.
namespace PastasNFeSaida {
inline constexpr const char* kSchemas = "NFe\\Schemas";
inline constexpr const char* kVenda = "NFe\\NFeVenda";
inline constexpr const char* kInutilizacao = "NFe\\NFeInutilizacao";
inline constexpr const char* kEvento = "NFe\\NFeEvento";
inline constexpr const char* kLogs = "NFe\\NFeLogs";
inline constexpr const char* kCancelamento = "NFe\\NFeCancelamento";
inline constexpr const char* kCorrecao = "NFe\\NFeCorrecao";
}  // namespace PastasNFeSaida

inline const QString kTextoErroConfiguracaoNFe =
    QStringLiteral("Erro ao carregar parâmetros da NFE! Verifique as configurações! Detalhes do erro:\r\n");
inline const QString kTextoConfiguracaoNFeIncorreta = QStringLiteral(
    "As configurações da NFE não estão corretas, confira a parametrização nas configurações do sistema antes de "
    "continuar!");

// The day of a date the component read or was given; none for its empty date.
QDate DiaDoComponenteNFe(TDateTime Valor);

class TComponenteNFeSaida {
 public:
  // Nothing is read yet: the list runs ConfiguraVURUNFE.
  TComponenteNFeSaida();
  ~TComponenteNFeSaida();
  TComponenteNFeSaida(const TComponenteNFeSaida&) = delete;
  TComponenteNFeSaida& operator=(const TComponenteNFeSaida&) = delete;

  TVURuNFe& NFe() { return *nfe_; }
  TVURuNFeDANFeRL& DANFE() { return *danfe_; }

  // Fills the component from the settings and creates the archive folders.
  // A failure (a time that is no number, a state the component refuses, a
  // folder that cannot be made) shows the error box and gives false. After a
  // success the company certificate's expiry is checked: expired, or 10 days
  // or fewer left, gives a warning; a certificate that cannot be read is
  // passed over. The result is also kept in b_config_nfe_ok.
  bool ConfiguraVURUNFE();

  // What the list's actions ask before they start: false (with the message)
  // while the last configuration failed.
  bool ConfiguracaoNFeOk() const;

  int iAmbiente = 0;      // RGNFCETIPOAMB: 0 production, 1 homologation
  int iFormaEmissao = 0;  // CBNFCEFORMAEMISSAO: ordinal of the emission form
  std::string path_cancelamento;
  std::string path_correcao;
  bool b_config_nfe_ok = false;

 private:
  void LerConfiguracoes();
  void VerificaValidadeCertificado();

  std::unique_ptr<TVURuNFe> nfe_;
  std::unique_ptr<TVURuNFeDANFeRL> danfe_;
};
