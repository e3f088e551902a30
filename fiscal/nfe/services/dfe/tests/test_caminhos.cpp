// Where each saved fiscal file goes: the levels of company, state
// registration, model, date and literal, in the flags' order or the caller's,
// each created on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "VURuPlataforma.h"
#include "apoio_dfe.h"
#include "certificados_teste.h"

using apoio_dfe::TDFeTeste;

namespace {

// A function: the date routines are ready only once static initialisation is over.
TDateTime Dia22Out2021() { return EncodeDate(2021, 10, 22); }
const char* const kCNPJ = "11.222.333/0001-81";

struct CasoCaminho {
  const char* nome;
  std::function<void(TArquivosConfNFe&, const std::string& pasta)> preparar;
  std::function<std::string(TArquivosConfNFe&)> pedir;
  std::string esperado;  // under the program's folder
};

TEST(CaminhosDFe, EachLevelInItsOrderAndCreated) {
  const std::vector<CasoCaminho> casos = {
      {"sem separação: a pasta dos documentos", [](auto&, auto&) {},
       [](auto& a) { return a.GetPathNFe(Dia22Out2021(), kCNPJ); }, "Docs/"},
      {"CNPJ e mês", [](auto& a, auto&) { a.SepararPorCNPJ = true; a.SetSepararPorMes(true); },
       [](auto& a) { return a.GetPathNFe(Dia22Out2021(), kCNPJ); }, "Docs/11222333000181/202110"},
      {"ano e mês", [](auto& a, auto&) { a.SepararPorAno = true; a.SetSepararPorMes(true); },
       [](auto& a) { return a.GetPathNFe(Dia22Out2021()); }, "Docs/2021/10"},
      {"ano, mês e dia", [](auto& a, auto&) { a.SepararPorAno = true; a.SetSepararPorDia(true); },
       [](auto& a) { return a.GetPathNFe(Dia22Out2021()); }, "Docs/2021/10/22"},
      {"só o ano", [](auto& a, auto&) { a.SepararPorAno = true; },
       [](auto& a) { return a.GetPathNFe(Dia22Out2021()); }, "Docs/2021"},
      {"IE com pontuação; sem dígitos, nenhum nível",
       [](auto& a, auto&) { a.SepararPorIE = true; },
       [](auto& a) {
         a.GetPathNFe(0, "", "ISENTO");
         return a.GetPathNFe(0, "", "123.456.789.110");
       },
       "Docs/123456789110"},
      {"modelo do componente; o literal igual a ele não se repete",
       [](auto& a, auto&) { a.SepararPorModelo = true; a.AdicionarLiteral = true; },
       [](auto& a) { return a.GetPathNFe(Dia22Out2021()); }, "Docs/NFe"},
      {"modelo 65 pedido", [](auto& a, auto&) { a.SepararPorModelo = true; },
       [](auto& a) { return a.GetPathNFe(Dia22Out2021(), "", "", 65); }, "Docs/NFCe"},
      {"literal igual à pasta base não se repete",
       [](auto& a, auto& p) { a.AdicionarLiteral = true; a.PathNFe = p + "Notas/NFCe"; },
       [](auto& a) { return a.GetPathNFe(Dia22Out2021(), "", "", 65); }, "Notas/NFCe"},
      {"nem com a barra no fim",
       [](auto& a, auto& p) { a.AdicionarLiteral = true; a.PathNFe = p + "Notas/NFCe/"; },
       [](auto& a) { return a.GetPathNFe(Dia22Out2021(), "", "", 65); }, "Notas/NFCe/"},
      {"uma pasta que só termina com o texto ganha o nível",
       [](auto& a, auto& p) { a.AdicionarLiteral = true; a.PathNFe = p + "MinhaNFCe"; },
       [](auto& a) { return a.GetPathNFe(Dia22Out2021(), "", "", 65); }, "MinhaNFCe/NFCe"},
      {"ordem do chamador acima das opções",
       [](auto& a, auto&) {
         a.SepararPorCNPJ = true;
         a.SetSepararPorMes(true);
         a.OrdenacaoPath().Add()->Item = opModelo;
         a.OrdenacaoPath().Add()->Item = opCNPJ;
       },
       [](auto& a) { return a.GetPathNFe(Dia22Out2021(), kCNPJ, "", 65); }, "Docs/NFCe/11222333000181"},
      {"inutilização", [](auto& a, auto&) { a.AdicionarLiteral = true; a.SepararPorCNPJ = true; },
       [](auto& a) { return a.GetPathInu(kCNPJ); }, "Docs/11222333000181/Inu"},
      {"evento com a pasta do tipo",
       [](auto& a, auto& p) { a.AdicionarLiteral = true; a.PathEvento = p + "Eventos"; },
       [](auto& a) { return a.GetPathEvento(teCCe, kCNPJ, "", Dia22Out2021()); }, "Eventos/Evento/CCe"},
      {"evento sem literal", [](auto&, auto&) {},
       [](auto& a) { return a.GetPathEvento(teCancelamento, kCNPJ, "", Dia22Out2021()); }, "Docs/"},
      {"download separado pelo nome do emitente",
       [](auto& a, auto&) { a.AdicionarLiteral = true; a.DownloadDFe().SepararPorNome = true; },
       [](auto& a) { return a.GetPathDownload("Fornecedor & Cia. Ltda", kCNPJ, "", Dia22Out2021()); },
       "Docs/FornecedorCiaLtda/Down"},
      {"evento baixado", [](auto& a, auto&) { a.AdicionarLiteral = true; },
       [](auto& a) { return a.GetPathDownloadEvento(teCancelamento, "", kCNPJ, "", Dia22Out2021()); },
       "Docs/Evento/Cancelamento"},
  };
  for (const CasoCaminho& caso : casos) {
    SCOPED_TRACE(caso.nome);
    apoio_dfe::PastaPrograma programa;
    TDFeTeste dfe;
    TArquivosConfNFe& a = dfe.Conf().Arquivos();
    caso.preparar(a, programa.Pasta());
    const std::string pasta = caso.pedir(a);
    EXPECT_EQ(pasta, programa.Pasta() + caso.esperado);
    EXPECT_TRUE(std::filesystem::is_directory(pasta));
  }
}

TEST(CaminhosDFe, TheOrderFromTheFlagsIsKeptUntilCleared) {
  apoio_dfe::PastaPrograma programa;
  TDFeTeste dfe;
  TArquivosConfNFe& a = dfe.Conf().Arquivos();
  a.SepararPorCNPJ = true;
  a.SepararPorAno = true;
  EXPECT_EQ(a.GetPathNFe(Dia22Out2021(), kCNPJ), programa.Pasta() + "Docs/11222333000181/2021");
  // The company level stays; the date level reads its flags at each call.
  a.SepararPorCNPJ = false;
  a.SetSepararPorMes(true);
  EXPECT_EQ(a.GetPathNFe(Dia22Out2021(), kCNPJ), programa.Pasta() + "Docs/11222333000181/2021/10");
  a.OrdenacaoPath().Clear();
  EXPECT_EQ(a.GetPathNFe(Dia22Out2021(), kCNPJ), programa.Pasta() + "Docs/2021/10");
  ASSERT_EQ(a.OrdenacaoPath().Count(), 1);
  EXPECT_EQ(a.OrdenacaoPath()[0]->GetDisplayName(), "Data");
}

TEST(CaminhosDFe, WithoutACNPJTheCertificatesCompanyNamesTheLevel) {
  apoio_dfe::PastaPrograma programa;
  TDFeTeste dfe;
  TConfiguracoesNFe& c = dfe.Conf();
  c.Arquivos().SepararPorCNPJ = true;
  c.Geral().SetSSLLib(libOpenSSL);
  c.Certificados().SetDadosPFX(teste::AutoridadeTeste::Comum()
                                   .Emitir({"empresa", "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=EMPRESA TESTE LTDA",
                                            teste::SanCNPJ("11222333000181")})
                                   .Pfx());
  c.Certificados().SetSenha("1234");
  EXPECT_EQ(c.Arquivos().GetPathNFe(Dia22Out2021(), "sem dígitos"), programa.Pasta() + "Docs/11222333000181");
}

}  // namespace
