#pragma once
// The certificate back end of the stations configured for the CAPICOM library:
// the store back end with a second certificate object beside its context, from
// which the certificate data are read, and a memory store holding it for the
// signer that takes its key and certificate from here. Digests, signatures, the
// export and the listing are the store back end's.

#include "VURuDFeWinCrypt.h"

class TDFeCapicom : public TDFeWinCrypt {
 public:
  explicit TDFeCapicom(TDFeSSL* ADFeSSL);
  ~TDFeCapicom() override;

  std::string ClassName() const override { return "TDFeCapicom"; }

  void CarregarDeArquivoPFX() override;
  void CarregarCertificadoDeNumeroSerie() override;
  void PreencherDadosCertificado() override;
  void DescarregarCertificado() override;
  std::string SelecionarCertificado() override;

  // The certificate object, and the memory store "VURuStore" that holds it once
  // its data have been read (nullptr before).
  TCertContextWinApi* Certificado() const { return FCertificado.get(); }
  TCertStoreWinApi* CertStoreMem() const { return FCertStoreMem.get(); }

 private:
  TCertContextPtr FCertificado;
  TCertStorePtr FCertStoreMem;
};

// The CNPJ of the "2.16.76.1.3.3" other-name in the certificate's extensions,
// read from their text as the CAPICOM objects give it; "" without one.
std::string LerCNPJDoTextoExtensoes(X509* Cert);
