/*
 * Keeps a certificate object of its own beside the inherited loading, reads the certificate data
 * from it and puts a copy in a memory store. One of two loaders fills it, from a PFX file or by
 * serial number in the system store, and reading the data throws while it is empty. Choosing in
 * the dialog just records a serial number and hands over to the ordinary loading.
 */
#include "VURuDFeCapicom.h"

#include <openssl/x509.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "VURuDFeOpenSSL.h"
#include "VURuDFeSSL.h"
#include "VURuDFeUtil.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

std::string LerCNPJDoTextoExtensoes(X509* Cert) {
  const std::string texto = TextoExtensaoNomeAlternativo(Cert);
  // The first line with the identifier decides. Its value is hexadecimal and filtering keeps just
  // the digits: "04 0E 31 32" loses its spaces, decodes to bytes 04, 0E, '1', '2' and yields "12".
  if (texto.find("2.16.76.1.3.3") == std::string::npos) return std::string();
  std::istringstream linhas(texto);
  std::string linha;
  while (std::getline(linhas, linha)) {
    if (linha.find("2.16.76.1.3.3") == std::string::npos) continue;
    const std::size_t eq = linha.find('=');
    std::string hexa = eq == std::string::npos ? std::string() : linha.substr(eq + 1);
    std::erase_if(hexa, [](char c) { return c == ' ' || c == '\r' || c == '\t'; });
    return FiltrarDigitos(HexaParaBytesPadrao(hexa, " "));
  }
  return std::string();
}

TDFeCapicom::TDFeCapicom(TDFeSSL* ADFeSSL) : TDFeWinCrypt(ADFeSSL) {}

TDFeCapicom::~TDFeCapicom() { TDFeCapicom::DescarregarCertificado(); }

void TDFeCapicom::CarregarDeArquivoPFX() {
  // Setting DadosPFX in the base loading empties ArquivoPFX: the name is kept first.
  const std::string arquivo = FpDFeSSL->ArquivoPFX();
  TDFeWinCrypt::CarregarDeArquivoPFX();
  std::ifstream f(arquivo, std::ios::binary);
  const AnsiString dados(std::istreambuf_iterator<char>(f), {});
  FCertificado = PFXDataToCertContextWinApi(dados, FpDFeSSL->Senha()).Contexto;
}

void TDFeCapicom::CarregarCertificadoDeNumeroSerie() {
  TDFeWinCrypt::CarregarCertificadoDeNumeroSerie();
  TCertStorePtr store = AbrirStoreSistema(FpDFeSSL->StoreLocation, FpDFeSSL->StoreName);
  // Emptied before the search, so a serial number that matches nothing leaves no earlier
  // certificate behind and PreencherDadosCertificado throws.
  FCertificado.reset();
  if (!store) return;
  for (const TCertContextPtr& c : store->Certificados) {
    if (LerNumeroSerieCertificado(c->Cert) != FpDFeSSL->NumeroSerie()) continue;
    // The object needs its own context because the opened store is local and is released on
    // return.
    FCertificado = DuplicarContexto(*c);
    break;
  }
}

void TDFeCapicom::PreencherDadosCertificado() {
  if (!FCertificado) throw EVURuDFeException("Certificado Digital não Carregado!");
  TDadosCertificado& d = *FpDadosCertificado;
  d.NumeroSerie = LerNumeroSerieCertificado(FCertificado->Cert);
  d.SetSubjectName(NomeX509(X509_get_subject_name(FCertificado->Cert)));
  // A CNPJ present once the subject name is set wins; the extension text is the fallback.
  if (d.CNPJ.empty()) d.CNPJ = LerCNPJDoTextoExtensoes(FCertificado->Cert);
  d.DataVenc = DataVencimentoX509(X509_get0_notAfter(FCertificado->Cert));
  d.SetIssuerName(NomeX509(X509_get_issuer_name(FCertificado->Cert)));
  d.Tipo = FCertificado->Token ? tpcA3 : tpcA1;
  // Built on the first read and kept until DescarregarCertificado, so repeated reads add no second
  // copy.
  if (!FCertStoreMem) {
    FCertStoreMem = NovoStoreMemoria("VURuStore");
    FCertStoreMem->Certificados.push_back(DuplicarContexto(*FCertificado));
  }
}

void TDFeCapicom::DescarregarCertificado() {
  TDFeWinCrypt::DescarregarCertificado();
  FCertificado.reset();
  FCertStoreMem.reset();
}

std::string TDFeCapicom::SelecionarCertificado() {
  TCertStorePtr store = AbrirStoreSistema(FpDFeSSL->StoreLocation, FpDFeSSL->StoreName);
  if (!store)
    throw EVURuDFeException("TDFeCapicom. Erro ao abrir StoreName: " + FpDFeSSL->StoreName +
                            " Location: " + std::to_string(static_cast<int>(FpDFeSSL->StoreLocation)));
  const TDialogoSelecaoCertificado dialogo = DialogoSelecaoCertificado();
  if (!dialogo || store->Certificados.empty()) return std::string();
  TListaCertificados lista;
  for (const TCertContextPtr& c : store->Certificados) {
    TDadosCertificado& d = *lista.New();
    d.NumeroSerie = LerNumeroSerieCertificado(c->Cert);
    d.SetSubjectName(NomeX509(X509_get_subject_name(c->Cert)));
    if (d.CNPJ.empty()) d.CNPJ = LerCNPJDoTextoExtensoes(c->Cert);
    d.DataVenc = DataVencimentoX509(X509_get0_notAfter(c->Cert));
    d.SetIssuerName(NomeX509(X509_get_issuer_name(c->Cert)));
  }
  const int i = dialogo("Certificado(s) Digital(is) disponível(is)",
                        "Selecione o Certificado Digital para uso no aplicativo", lista);
  // With three certificates listed, 0 to 2 are valid; a negative index counts as no choice, and
  // the facade's serial number stays as it was.
  if (i < 0 || i >= lista.Count()) return std::string();
  // Must precede the loading, which searches the store by this number.
  FpDFeSSL->SetNumeroSerie(lista.GetObject(i)->NumeroSerie);
  CarregarCertificado();
  return FpDadosCertificado->NumeroSerie;
}
