// A station's security-library preset decides who signs the note, who opens the
// TLS channel with the client certificate and where that certificate comes
// from. Each preset must get a note authorised by the local tax authority the
// whole way: signed, sent synchronously, sent for a receipt and polled, and its
// protocol queried.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "VURuDFeWebService.h"
#include "VURuNFeWebServices.h"
#include "apoio_nfe.h"
#include "autoridade_nfe_teste.h"

using apoio_nfe::MensagemDe;
using teste::AutoridadeNFe;
namespace fs = std::filesystem;

namespace {

// Where the preset finds the company's certificate. The CAPICOM back ends read
// it from a file or from the user's store by its serial number only.
enum class OrigemCertificado { Dados, Arquivo, Store };

// The certificate's serial as the store back ends write it (upper-case hex).
std::string SerialDe(const teste::CertificadoTeste& c) {
  std::string s = teste::SaidaDe({"openssl", "x509", "-in", c.pem, "-noout", "-serial"});
  s = s.substr(s.find('=') + 1);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

class AutorizacaoPorBiblioteca : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(pasta.Pasta() + kPastaCertificadosAC);
    fs::copy_file(apoio_nfe::AC().CA(), pasta.Pasta() + kPastaCertificadosAC + "/ac-teste.pem");
    // The current user's store "My", holding the company's certificate.
    const std::string my = pasta.Pasta() + "Certificados/My";
    fs::create_directories(my);
    fs::copy_file(apoio_nfe::Empresa().pem, my + "/restaurante.pem");
    fs::copy_file(apoio_nfe::Empresa().pfx, my + "/restaurante.pfx");
  }

  void Configurar(TVURuNFe& nfe, TSSLLib Lib, OrigemCertificado O) {
    apoio_nfe::Configurar(nfe);
    nfe.Configuracoes().Geral().SetSSLLib(Lib);
    TCertificadosConf& c = nfe.Configuracoes().Certificados();
    if (O != OrigemCertificado::Dados) c.SetDadosPFX("");
    if (O == OrigemCertificado::Arquivo) c.SetArquivoPFX(apoio_nfe::Empresa().pfx);
    if (O == OrigemCertificado::Store) c.SetNumeroSerie(SerialDe(apoio_nfe::Empresa()));
    nfe.Configuracoes().Arquivos().SetPathSalvar(pasta.Pasta() + "Docs");
  }

  void Iniciar(TVURuNFe& nfe, const AutoridadeNFe::Roteiro& r) {
    aut = std::make_unique<AutoridadeNFe>(r, QUORVI_SCHEMAS_NFE);
    nfe.Configuracoes().Arquivos().SetIniServicos(aut->GravarTabelaServicos(pasta.Pasta()));
    nfe.Configuracoes().WebServices().Params().Clear();
    nfe.CarregarParamsServicos();
  }

  apoio_nfe::PastaPrograma pasta;
  std::unique_ptr<AutoridadeNFe> aut;
};

NotaFiscal& NotaAssinada(TVURuNFe& nfe, int n) {
  NotaFiscal& nota = apoio_nfe::NovaNota(nfe);
  nota.NFe().Ide.nNF = n;
  nota.NFe().Ide.cNF = 10000000 + n;
  nota.Assinar();
  return nota;
}

TEST_F(AutorizacaoPorBiblioteca, CadaPredefinicaoAssinaEnviaEObtemOProtocolo) {
  struct Caso {
    TSSLLib lib;
    OrigemCertificado origem;
    TSSLCryptLib cry;
    TSSLHttpLib http;
    TSSLXmlSignLib xs;
  } casos[] = {
      {libOpenSSL, OrigemCertificado::Dados, cryOpenSSL, httpOpenSSL, xsLibXml2},
      {libCapicom, OrigemCertificado::Arquivo, cryCapicom, httpWinINet, xsMsXmlCapicom},
      {libCapicomSoap, OrigemCertificado::Store, cryCapicom, httpIndy, xsMsXmlCapicom},
      {libWinCrypt, OrigemCertificado::Store, cryWinCrypt, httpWinHttp, xsLibXml2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "SSLLib " << static_cast<int>(c.lib));
    TVURuNFe nfe;
    Configurar(nfe, c.lib, c.origem);
    ASSERT_EQ(nfe.Configuracoes().Geral().SSLCryptLib(), c.cry);
    ASSERT_EQ(nfe.Configuracoes().Geral().SSLHttpLib(), c.http);
    ASSERT_EQ(nfe.Configuracoes().Geral().SSLXmlSignLib(), c.xs);
    ASSERT_EQ(nfe.Configuracoes().Geral().SSLLib(), c.lib);

    // The notes' keys and digests for the authority's script; signing again
    // gives the same digest.
    std::string chave[2], dig[2];
    for (int i = 0; i < 2; ++i) {
      nfe.NotasFiscais().Clear();
      NotaFiscal* n = nullptr;
      const std::string erro = MensagemDe([&] { n = &NotaAssinada(nfe, i + 1); });
      ASSERT_EQ(erro, "");
      chave[i] = n->NumID();
      dig[i] = n->NFe().signature().DigestValue;
      ASSERT_FALSE(dig[i].empty());
    }
    const std::string protA = teste::ProtNFe(chave[0], dig[0], "135240000000001");
    const std::string protB = teste::ProtNFe(chave[1], dig[1], "135240000000002");
    const std::string recibo = "351000000000001";
    Iniciar(nfe, {{AutoridadeNFe::Responder(teste::kAutorizacao, teste::RetEnviNFe(104, "Lote processado", protA)),
                   AutoridadeNFe::Responder(teste::kAutorizacao, teste::RetEnviNFeRecebido(recibo))},
                  {AutoridadeNFe::Responder(teste::kRetAutorizacao,
                                            teste::RetConsReciNFe(recibo, 105, "Lote em processamento")),
                   AutoridadeNFe::Responder(teste::kRetAutorizacao,
                                            teste::RetConsReciNFe(recibo, 104, "Lote processado", protB))},
                  {AutoridadeNFe::Responder(teste::kConsulta,
                                            teste::RetConsSitNFe(100, "Autorizado o uso da NF-e", chave[1], protB))}});
    nfe.WebServices().Retorno().Esperar = [](unsigned) {};

    // Synchronous: the protocol comes in the answer to the batch.
    nfe.NotasFiscais().Clear();
    NotaFiscal& a = NotaAssinada(nfe, 1);
    bool ok = false;
    const std::string erroSinc = MensagemDe([&] { ok = nfe.Enviar("1", false, true); });
    ASSERT_EQ(erroSinc, "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(a.cStat(), 100);
    EXPECT_TRUE(a.Confirmada());
    EXPECT_EQ(a.NFe().procNFe.nProt, "135240000000001");
    EXPECT_TRUE(aut->Requisicoes(teste::kRetAutorizacao).empty());

    // Asynchronous: a receipt, polled until the batch is processed, then the
    // note's protocol queried.
    nfe.NotasFiscais().Clear();
    NotaFiscal& b = NotaAssinada(nfe, 2);
    const std::string erroAssinc = MensagemDe([&] { ok = nfe.Enviar("2"); });
    ASSERT_EQ(erroAssinc, "");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(b.Confirmada());
    EXPECT_EQ(b.NFe().procNFe.nProt, "135240000000002");
    EXPECT_EQ(aut->Requisicoes(teste::kRetAutorizacao).size(), 2u);

    const std::string erroConsulta = MensagemDe([&] { ok = nfe.Consultar(); });
    ASSERT_EQ(erroConsulta, "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(nfe.WebServices().Consulta().cStat(), 100);
    EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 2u);
    for (const teste::OperacaoNFe* op : {&teste::kAutorizacao, &teste::kRetAutorizacao, &teste::kConsulta}) {
      ASSERT_FALSE(aut->Requisicoes(*op).empty()) << op->caminho;
      for (const auto& q : aut->Requisicoes(*op)) EXPECT_EQ(aut->Verificar(q, *op), "") << op->caminho;
    }
  }
}

// The CAPICOM back ends open no PKCS#12 bytes: with only DadosPFX the note
// cannot be signed, and the load says why.
TEST_F(AutorizacaoPorBiblioteca, CapicomSoComDadosPFXRecusaAssinar) {
  for (TSSLLib lib : {libCapicom, libCapicomSoap}) {
    SCOPED_TRACE(testing::Message() << "SSLLib " << static_cast<int>(lib));
    TVURuNFe nfe;
    Configurar(nfe, lib, OrigemCertificado::Dados);
    EXPECT_EQ(MensagemDe([&] { NotaAssinada(nfe, 1); }), "Certificado Digital não Carregado!");
  }
}

}  // namespace
