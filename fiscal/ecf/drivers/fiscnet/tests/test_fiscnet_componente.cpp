// The FiscNET printer as the program drives it, through the component, on
// the scripted printer (which reads the frames and writes its replies on its
// own): the sale, X, Z and cancellation verb by verb, a rate table whose read
// went silent loaded at the next sale, and the replies that are not plainly
// good: one that lost a byte, one of another command, one cut at a "}" inside
// a text value, a paper refusal with its event assigned.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "ImpressoraFiscNET.h"
#include "VURuECF.h"
#include "EstradaECF.h"
#include "FakeECFLib.h"
#include "VURuUtilArquivos.h"

namespace fiscnet_teste::componente {

using namespace estrada_ecf;

class FiscNETComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pty.EmLinha();
    Padrao(imp);
    imp.inteiros["COO"] = "123";
    imp.textos["NumeroSerieECF"] = "FN0123456789";
    imp.gancho = [this](const Pedido& p) -> std::optional<Resposta> {
      if (p.verbo == "LeAliquota") {
        const std::string i = p.P("CodAliquotaProgramavel");
        if (mudo_) return Resposta{0, "", " "};  // a blank: no reply the driver can end
        if (i != "0" && i != "1") return Erro(8010, "ErroCMDAliquotaNaoCarregada");
        return Resposta{0, "CodAliquotaProgramavel=" + i + " PercentualAliquota=" + (i == "0" ? "18,00" : "5,00") +
                               " AliquotaICMS=t", ""};
      }
      if (p.verbo == "LeMeioPagamento") {
        const std::string i = p.P("CodMeioPagamentoProgram");
        if (i != "1" && i != "2") return Erro(8010, "ErroCMDFormaPagamentoIndefinida");
        return Resposta{0, "CodMeioPagamentoProgram=" + i + " NomeMeioPagamento=\"" +
                               (i == "1" ? "Dinheiro" : "Cartao") + "\" PermiteVinculado=" + (i == "1" ? "f" : "t"),
                        ""};
      }
      if (resposta && p.verbo == verbo) return resposta(p);
      return std::nullopt;
    };
    imp.Ligar(pty);
  }
  void Ativa() {
    estacao = std::make_unique<Estacao>(ecfFiscNET, pty.Caminho());
    estacao->Ativa(ecf);
    imp.Limpar();
  }
  // What the operations sent, without counter and length: every verb but the
  // readings.
  std::vector<std::string> Operacoes() {
    std::vector<std::string> r;
    for (const Pedido& p : imp.Pedidos())
      if (p.verbo.rfind("Le", 0) != 0) r.push_back(p.SemContador());
    return r;
  }
  static double Segundos(std::chrono::steady_clock::time_point desde) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
  }

  PtyTeste pty;
  Impressora imp;
  std::unique_ptr<Estacao> estacao;
  TVURuECF ecf;
  std::atomic<bool> mudo_{false};
  // The reply of one verb written by the test.
  std::string verbo;
  std::function<std::optional<Resposta>(const Pedido&)> resposta;
};

TEST_F(FiscNETComponente, VendaLeiturasECancelamento) {
  Ativa();
  // A pseudo-terminal keeps no parity bits: the device shows the even parity.
  const termios linha = pty.Linha();
  EXPECT_EQ(cfgetospeed(&linha), static_cast<speed_t>(B115200));
  EXPECT_EQ(ecf.Device()->GetParity(), pEven);
  EXPECT_EQ(ecf.Device()->GetHandShake(), hsRTS_CTS);

  Cupom(ecf, "1", "2");
  const std::vector<std::string> esperado = {
      ";AbreCupomFiscal;IdConsumidor=\"" + CPF + "\" NomeConsumidor=\"" + NOME + "\"",
      ";VendeItem;CodAliquota=0 CodProduto=\"1\" NomeProduto=\"CAFE\" PrecoUnitario=5 Quantidade=2 Unidade=\"UN\"",
      ";VendeItem;CodAliquota=-2 CodProduto=\"2\" NomeProduto=\"CERVEJA\" PrecoUnitario=8 Quantidade=1 Unidade=\"UN\"",
      ";AcresceItemFiscal;Cancelar=f ValorAcrescimo=-0,5",
      ";VendeItem;CodAliquota=-3 CodProduto=\"3\" NomeProduto=\"LEITE\" PrecoUnitario=3 Quantidade=1 Unidade=\"UN\"",
      ";VendeItem;CodAliquota=-4 CodProduto=\"4\" NomeProduto=\"GORJETA\" PrecoUnitario=2 Quantidade=1 Unidade=\"UN\"",
      ";AcresceSubtotal;Cancelar=f ValorAcrescimo=-1",
      ";PagaCupom;CodMeioPagamento=1 Valor=10",
      ";PagaCupom;CodMeioPagamento=2 Valor=11,5",
      ";ImprimeTexto;TextoLivre=\"MD-5:" + MD5 + "\\x0A" + FECHO + "\\x0A\"",
      ";EncerraDocumento;"};
  EXPECT_EQ(Operacoes(), esperado);

  imp.Limpar();
  ecf.LeituraX();
  ecf.ReducaoZ(0);
  ecf.CancelaCupom();
  EXPECT_EQ(Operacoes(), (std::vector<std::string>{";EmiteLeituraX;Destino=\"I\"", ";EmiteReducaoZ;",
                                                   ";CancelaCupom;"}));
}

// One silent reply while the rates are read: the next sale loads them and
// sells.
TEST_F(FiscNETComponente, AliquotaQueSilenciouVendeNaProxima) {
  Ativa();
  ecf.AbreCupom();
  mudo_ = true;
  EXPECT_ANY_THROW(ecf.VendeItem("1", "CAFE", "18,00", 1, 5.00, 0, "UN", "$", "D", -1));
  mudo_ = false;
  imp.Limpar();
  ecf.VendeItem("1", "CAFE", "18,00", 1, 5.00, 0, "UN", "$", "D", -1);
  EXPECT_EQ(Operacoes(), std::vector<std::string>{";VendeItem;CodAliquota=0 CodProduto=\"1\" NomeProduto=\"CAFE\" "
                                                  "PrecoUnitario=5 Quantidade=1 Unidade=\"UN\""});
}

// Replies that are not plainly good end in the family's message within the
// time-out, never as a value: one whose length says a byte was lost, one of
// another command (counter), one cut at a "}" inside a text value read whole.
TEST_F(FiscNETComponente, RespostaInteiraEDoComandoEnviado) {
  Ativa();
  const std::string invalida = "Erro retornado pela Impressora: " + ecf.GetModeloStr() + "\r\n\r\nResposta do ECF inválida";
  verbo = "LeInteiro";
  resposta = [](const Pedido& p) -> std::optional<Resposta> {
    // "ValorInteiro=1234" with a byte lost on the way: the length still counts it.
    return Resposta{0, "", "{" + std::to_string(p.cont) + ";0;ValorInteiro=134;" + std::to_string(21 + std::to_string(p.cont).size()) + "}"};
  };
  auto inicio = std::chrono::steady_clock::now();
  std::string erro = ErroDe<EVURuECFSemResposta>([&] { ecf.GetNumCupom(); });
  EXPECT_EQ(erro.rfind(invalida, 0), 0u) << erro;
  EXPECT_NE(erro.find("Tamanho"), std::string::npos) << erro;
  EXPECT_LT(Segundos(inicio), 1.5);

  resposta = [](const Pedido& p) -> std::optional<Resposta> {
    Resposta r{0, "ValorInteiro=999", ""};
    r.bruta = Quadro(p.cont + 1, r);
    return r;
  };
  erro = ErroDe<EVURuECFSemResposta>([&] { ecf.GetNumCupom(); });
  EXPECT_EQ(erro.rfind(invalida, 0), 0u) << erro;
  EXPECT_NE(erro.find("Num.Identificação"), std::string::npos) << erro;

  // A "}" inside a text value ends a write: the rest follows and is read.
  verbo = "LeTexto";
  resposta = [](const Pedido& p) -> std::optional<Resposta> {
    if (p.P("NomeTexto") != "NumeroSerieECF") return std::nullopt;
    Resposta r{0, "ValorTexto=\"FN;0}12\"", ""};
    const std::string q = Quadro(p.cont, r);
    const std::size_t corte = q.find('}') + 1;
    r.partes = {q.substr(0, corte), q.substr(corte)};
    return r;
  };
  EXPECT_EQ(ecf.GetNumSerie(), "FN;0}12");
}

// A paper refusal with the event assigned tells the event and stays refused.
TEST_F(FiscNETComponente, SemPapelComEventoNaoViraSucesso) {
  Ativa();
  int avisos = 0;
  ecf.SetOnErrorSemPapel([&](TVURuECFClass*) { ++avisos; });
  verbo = "AbreGaveta";
  resposta = [](const Pedido&) -> std::optional<Resposta> { return Erro(7003, "ErroSemPapel"); };
  EXPECT_NE(ErroDe<EVURuECFSemResposta>([&] { ecf.AbreGaveta(); }).find("7003"), std::string::npos);
  EXPECT_EQ(avisos, 1);
  // Told to ignore it, the station goes on.
  ecf.SetIgnorarErroSemPapel(true);
  EXPECT_NO_THROW(ecf.AbreGaveta());
}

// The makers' libraries, through the component: the reading and ATO17
// exports by the libraries of a "Bematech" printer (copies of the fake, in a
// folder of the test's own, the component's PathDLL). While a library holds
// the port the printer moves to a fresh pseudo-terminal, as this family's
// line cannot be set twice on one, and the component activates there again.
namespace {
Impressora* gImpExporta = nullptr;
TVURuECF* gEcfExporta = nullptr;
std::vector<std::unique_ptr<PtyTeste>>* gPtysExporta = nullptr;
PtyTeste* gPtyAtual = nullptr;
std::vector<bool> gDriverAtivoNaChamada;
void AoChamarExporta(const char*) {
  gDriverAtivoNaChamada.push_back(gEcfExporta->ECF()->GetAtivo());
  if (gEcfExporta->ECF()->GetAtivo() || gPtyAtual->PedidosInteiros().empty()) return;
  gPtysExporta->push_back(std::make_unique<PtyTeste>());
  gPtyAtual = gPtysExporta->back().get();
  gPtyAtual->EmLinha();
  gImpExporta->Ligar(*gPtyAtual);
  gEcfExporta->SetPorta(gPtyAtual->Caminho());
}
std::filesystem::path PastaDoTeste(const std::string& Nome) {
  std::string modelo = (std::filesystem::temp_directory_path() / ("fiscnet_comp_" + Nome + "_XXXXXX")).string();
  if (!mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp");
  return modelo;
}
}  // namespace

class FiscNETComponenteBibliotecas : public FiscNETComponente {
 protected:
  void SetUp() override {
    FiscNETComponente::SetUp();
    imp.textos["Marca"] = "Bematech";
    imp.inteiros["ContadorProprietarios"] = "001";
    dlls = PastaDoTeste("dll");
    programa = PastaDoTeste("programa");
    saida = PastaDoTeste("saida");
    quorvi::internal::DefinirPastaAplicacao(programa.string() + "/");
    for (const char* n : {"Leitura.dll", "ATO17.dll"}) {
      std::filesystem::copy_file(std::filesystem::path(QUORVI_FAKE_ECF_FISCNET_DIR) / "Leitura.dll", dlls / n);
      libs[n] = std::make_unique<FakeECFLib>(dlls.string(), n);
      libs[n]->DefinirAoChamar(AoChamarExporta);
    }
    gImpExporta = &imp;
    gEcfExporta = &ecf;
    gPtysExporta = &ptys;
    gPtyAtual = &pty;
    gDriverAtivoNaChamada.clear();
    Ativa();
    ecf.ECF()->SetPathDLL(dlls.string());
  }
  void TearDown() override {
    ecf.Desativar();
    pty.Parar();
    for (auto& p : ptys) p->Parar();
    libs.clear();
    gImpExporta = nullptr;
    gEcfExporta = nullptr;
    gPtysExporta = nullptr;
    gPtyAtual = nullptr;
    quorvi::internal::DefinirPastaAplicacao("");
    std::error_code ec;
    for (const auto& p : {dlls, programa, saida}) std::filesystem::remove_all(p, ec);
  }
  FakeECFLib& Lib(const std::string& Nome) { return *libs.at(Nome); }
  std::string Saida(const std::string& Nome) const { return (saida / Nome).string(); }

  std::filesystem::path dlls, programa, saida;
  std::map<std::string, std::unique_ptr<FakeECFLib>> libs;
  std::vector<std::unique_ptr<PtyTeste>> ptys;
};

// The libraries say success but write nothing: the export fails with the
// file that is missing, an old file of the requested name is gone first, and
// the component is active again afterwards. When both write, the file is
// there.
TEST_F(FiscNETComponenteBibliotecas, BibliotecaQueNaoGravaFalha) {
  Lib("Leitura.dll").Responder("DLLReadLeMemorias", 0);
  Lib("ATO17.dll").Responder("DLLATO17GeraArquivo", 0);
  std::ofstream(Saida("mf.txt")) << "velho";
  const auto exporta = [&] {
    ecf.ArquivoMFD_DLL(EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 2), Saida("mf.txt"), {docTodos}, finMF);
  };
  const std::string binario = (saida / "VURu.TDM").string();
  EXPECT_EQ(ErroDe<EVURuECFErro>(exporta),
            "Erro na execução de DLLReadLeMemorias.\r\nArquivo: \"" + binario + "\" não gerado");
  EXPECT_FALSE(std::filesystem::exists(Saida("mf.txt")));
  EXPECT_TRUE(ecf.ECF()->GetAtivo());

  Lib("Leitura.dll").Arquivo("DLLReadLeMemorias", "binario");
  EXPECT_EQ(ErroDe<EVURuECFErro>(exporta),
            "Erro na execução de DLLATO17GeraArquivo.\r\nArquivo: \"" + Saida("mf.txt") + "\" não gerado");
  EXPECT_FALSE(std::filesystem::exists(Saida("mf.txt")));
  EXPECT_TRUE(ecf.ECF()->GetAtivo());

  Lib("ATO17.dll").Arquivo("DLLATO17GeraArquivo", "ato17");
  EXPECT_NO_THROW(exporta());
  EXPECT_TRUE(std::filesystem::exists(Saida("mf.txt")));
  EXPECT_TRUE(ecf.ECF()->GetAtivo());
  // Every library call ran with the port handed over.
  ASSERT_FALSE(gDriverAtivoNaChamada.empty());
  for (bool ativo : gDriverAtivoNaChamada) EXPECT_FALSE(ativo);
}

}  // namespace fiscnet_teste::componente
