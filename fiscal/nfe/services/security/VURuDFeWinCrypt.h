#pragma once
// The certificate back end of the stations configured for the platform's
// certificate stores: the company certificate found by serial number in a store
// (VURuRepositorioCertificados.h) or taken from PKCS#12 bytes, on disk (A1) or
// on a PKCS#11 token (A3), its data as the fiscal components show it, the PIN
// of a token, the export with chain and key for the HTTPS client, the store's
// listing for the picker, and digests and RSA signatures.

#include <functional>
#include <string>

#include "VURuDFeSSLClasses.h"
#include "VURuRepositorioCertificados.h"

// The program's certificate-selection dialog: a title, a text and the
// certificates of the store; the index of the chosen one, -1 for none. Without
// one installed nothing is chosen.
using TDialogoSelecaoCertificado =
    std::function<int(const std::string& Titulo, const std::string& Texto, const TListaCertificados& Certificados)>;
void DefinirDialogoSelecaoCertificado(TDialogoSelecaoCertificado Dialogo);
TDialogoSelecaoCertificado DialogoSelecaoCertificado();

// The message of a provider's failure code (0: the thread's last error).
std::string TextoErroProvedor(std::uint32_t Codigo);
inline constexpr std::uint32_t kNTE_BAD_ALGID = 0x80090008;
inline constexpr std::uint32_t kNTE_BAD_KEYSET = 0x80090016;
inline constexpr std::uint32_t kNTE_KEYSET_NOT_DEF = 0x80090019;
inline constexpr std::uint32_t kNTE_KEYSET_ENTRY_BAD = 0x8009001A;

class TDFeWinCrypt : public TDFeSSLCryptClass {
 public:
  explicit TDFeWinCrypt(TDFeSSL* ADFeSSL);
  ~TDFeWinCrypt() override;

  std::string ClassName() const override { return "TDFeWinCrypt"; }

  // The loaded certificate's TCertContextWinApi (loaded first when needed).
  void* GetCertContextWinApi() override;
  AnsiString GetCertPFXData() override;
  void CarregarCertificadoDeDadosPFX() override;
  void CarregarCertificadoDeNumeroSerie() override;
  void PreencherDadosCertificado() override;
  std::string Versao() override;
  // Signatures are exactly as long as the key: a leading zero byte is kept.
  AnsiString CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) override;
  bool ValidarHash(std::istream& AStream, TSSLDgst Digest, const AnsiString& Hash, bool Assinado) override;
  void DescarregarCertificado() override;
  std::string SelecionarCertificado() override;
  void LerCertificadosStore() override;
  bool CarregarCertificadoPublico(const AnsiString& DadosX509Base64) override;

 protected:
  void AbrirStore();
  void FecharStore();
  void LerDadosDoCertificado(TCertContextWinApi& Contexto, TDadosCertificado& Dados, bool ComTipo);
  // Gives a token's key its PIN (an empty one takes it back); keys on disk need none.
  void DefinirPINCertificado(TCertContextWinApi& Contexto, const std::string& PIN, bool ErroQualquer);
  TCertContextWinApi* Contexto() const { return FpCertContext.get(); }

  TCertContextPtr FpCertContext;
  TCertStorePtr FpStore;
  AnsiString FpPFXData;
};

namespace quorvi::internal {
// The serial numbers, each followed by ",", whose tokens this process gave a PIN.
std::string SeriesComPINDado();
}  // namespace quorvi::internal
