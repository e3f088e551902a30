// The component's PAF services: item totals as a printer computes them, the
// program's and the operator's identification, the signing of PAF files, the
// attached objects with their refusals and removal, and the grand-total update.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "DriverGravador.h"
#include "VURuAAC.h"
#include "VURuEAD.h"
#include "VURuUtilBytes.h"

namespace {

namespace fs = std::filesystem;

std::string ErroQualquer(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nada)";
}

TEST(PafComponente, TotalDoItemComoAImpressoraCalcula) {
  struct Caso {
    double unitario, qtd;
    char flag;
    bool impressoraArredonda, porQtd;
    double total;
  };
  const Caso casos[] = {
      {0.99, 3, 'T', true, false, 2.97},     // 2.97 in binary is 2.96999...: no cent lost
      {1.333, 3, 'A', false, false, 4.00},   // 3.999 rounds
      {1.333, 3, 'T', true, false, 3.99},    // and truncates
      {1.333, 3, 'a', false, false, 4.00},   // the flag in any case
      {1.333, 3, ' ', true, false, 4.00},    // no flag: the printer's rule
      {1.333, 3, ' ', false, false, 3.99},
      {3.00, 0.333, 'T', true, true, 1.00},  // truncating with the quantity raised to 0.334
      {3.00, 0.333, 'T', true, false, 0.99},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.unitario) + " x " + std::to_string(c.qtd) + " " + c.flag);
    ComponenteGravador ecf;
    ecf.Driver().arredonda = c.impressoraArredonda;
    ecf.SetArredondaPorQtd(c.porQtd);
    EXPECT_DOUBLE_EQ(ecf.CalculaTotalItem(c.unitario, c.qtd, 2, c.flag), c.total);
  }
}

TEST(PafComponente, QuantidadeSobeAteOTotalTruncadoSerOArredondado) {
  struct Caso {
    double qtd, unitario, esperada;
  };
  const Caso casos[] = {
      {0.333, 3.00, 0.334},   // 0.99 truncated, 1.00 rounded: 0.334 gives 1.00
      {0.555, 10.99, 0.555},  // 0.556 would print 6.11 over 6.10: set back
      {2, 10.00, 2},          // nothing to correct
      // 1.005: 1.00 truncated, 1.01 rounded half up; several steps, up to 1.508
      // (1.01036), the first quantity that prints 1.01.
      {1.5, 0.67, 1.508},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.qtd) + " x " + std::to_string(c.unitario));
    ComponenteGravador ecf;
    ecf.SetDecimaisQtd(3);
    double q = c.qtd;
    ecf.ArredondarPorQtd(q, c.unitario, -2);
    EXPECT_DOUBLE_EQ(q, c.esperada);
  }
}

TEST(PafComponente, IdentificaPAFMandaODigestoComRotuloOuVaiParaORodape) {
  struct Caso {
    const char* md5;
    bool notaLegal, recusa;
    const char* enviado;  // nullptr: the printer gets nothing of the digest
    bool noRodape;
  };
  const Caso casos[] = {
      {"0123456789ABCDEF", false, false, "QUORVI 3.1|MD-5:0123456789ABCDEF", false},
      {"md-5:0123456789abcdef", false, false, "QUORVI 3.1|MD-5:0123456789abcdef", false},
      {"MD-5:0123", false, false, "QUORVI 3.1|MD-5:0123", false},
      {"   ", false, false, "QUORVI 3.1|", false},
      {"", false, false, "QUORVI 3.1|", false},
      {"0123", false, true, "QUORVI 3.1|MD-5:0123", true},  // refused: the footer carries it
      {"0123", true, false, "|", true},                     // the Federal District's programme
      {"0123", true, true, "|", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.md5);
    ComponenteGravador ecf;
    ecf.InfoRodapeCupom().NotaLegalDF.Imprimir = c.notaLegal;
    ecf.Driver().recusarPAF = c.recusa;
    EXPECT_NO_THROW(ecf.IdentificaPAF("QUORVI 3.1", c.md5));
    ASSERT_EQ(ecf.Driver().chamadas.size(), 1u);
    EXPECT_EQ(ecf.Driver().chamadas[0],
              std::string("IdentificaPAF(QUORVI 3.1 , ") + c.md5 + ") -> IdentificaPAF(" + c.enviado + ")");
    TVURuECFRodape esperado;
    if (c.noRodape) esperado.SetMD5(c.md5);
    EXPECT_EQ(ecf.InfoRodapeCupom().GetMD5(), esperado.GetMD5());
  }
}

TEST(PafComponente, IdentificaOperadorGuardaONomeEDesligaAPendencia) {
  ComponenteGravador ecf;
  ecf.SetOperador("MARIA");
  EXPECT_TRUE(ecf.IdentificarOperadorPendente());
  ecf.IdentificaOperador("JOSE");
  EXPECT_EQ(ecf.Driver().chamadas, std::vector<std::string>{"IdentificaOperador(JOSE) -> IdentificaOperador(JOSE)"});
  EXPECT_EQ(ecf.GetOperador(), "JOSE");
  EXPECT_FALSE(ecf.IdentificarOperadorPendente());
}

TEST(PafComponente, RepassesRotulamOLogEChegamAoDriver) {
  ComponenteGravador ecf;
  std::string resposta;
  struct Caso {
    std::function<void()> chama;
    const char* rotulo;
  };
  const Caso casos[] = {
      {[&] { ecf.RetornaInfoECF("99"); }, "RetornaInfoECF(99)"},
      {[&] { ecf.DecodificaTexto('1', "abc", resposta); }, "DecodificaTexto"},
      {[&] { ecf.ProgramarBitmapPromocional(1, "logo.bmp", alCentro); }, "ProgramarBitmapPromocional(1,logo.bmp,Centro)"},
      {[&] { ecf.ProgramarBitmapPromocional(2, "b.bmp", alDireita); }, "ProgramarBitmapPromocional(2,b.bmp,Direita)"},
      {[&] { ecf.ProgramarBitmapPromocional(3, "c.bmp", alEsquerda); }, "ProgramarBitmapPromocional(3,c.bmp,Esquerda)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.rotulo);
    // The recording driver has none of them: the contract's refusal comes back.
    EXPECT_NE(ErroQualquer(c.chama).find("não implementada para a Impressora: Gravador"), std::string::npos);
    EXPECT_EQ(ecf.GetComandoLOG(), c.rotulo);
  }
}

// ---- Signing ----

class Assinatura : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pasta = fs::temp_directory_path() / ("quorvi_ecf_ead_" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    for (const char* k : {"a", "b"}) {
      const std::string priv = Arq(std::string(k) + ".pem"), pub = Arq(std::string(k) + ".pub");
      ASSERT_EQ(Rodar("openssl genrsa -out " + priv + " 1024"), 0);
      ASSERT_EQ(Rodar("openssl rsa -in " + priv + " -pubout -out " + pub), 0);
    }
    chaveA = LerArquivo(Arq("a.pem"));
    chaveB = LerArquivo(Arq("b.pem"));
  }
  static void TearDownTestSuite() { fs::remove_all(pasta); }
  static int Rodar(const std::string& c) { return std::system((c + " >/dev/null 2>&1").c_str()); }
  static std::string Arq(const std::string& n) { return (pasta / n).string(); }

  // Signs a fresh file through the component; which key's public half verifies it.
  std::string AssinaEVerifica(TVURuECF& ecf) {
    const std::string nome = Arq("paf.txt");
    std::ofstream(nome, std::ios::binary | std::ios::trunc) << "E1 linha\r\nE2 linha\r\n";
    EXPECT_TRUE(ecf.AssinaArquivoComEAD(nome));
    const std::string t = LerArquivo(nome);
    // The signature line closes the file: "EAD" and 256 hexadecimal digits,
    // which may themselves hold the letters E, A, D.
    if (t.size() < 259 || t.compare(t.size() - 259, 3, "EAD") != 0) return "sem EAD";
    const std::size_t p = t.size() - 259;
    std::ofstream(Arq("dados.bin"), std::ios::binary | std::ios::trunc) << t.substr(0, p);
    std::ofstream(Arq("sig.bin"), std::ios::binary | std::ios::trunc) << HexaParaBytes(t.substr(p + 3));
    for (const char* k : {"a", "b"})
      if (Rodar("openssl dgst -md5 -verify " + Arq(std::string(k) + ".pub") + " -signature " + Arq("sig.bin") + " " +
                Arq("dados.bin")) == 0)
        return k;
    return "nenhuma";
  }

  static inline fs::path pasta;
  static inline std::string chaveA, chaveB;
};

TEST_F(Assinatura, SignatarioInternoUsaAChaveDoEventoDoMomentoEmQueNasce) {
  TVURuECF ecf;
  ecf.OnPAFGetKeyRSA = [](AnsiString& c) { c = chaveA; };
  EXPECT_EQ(AssinaEVerifica(ecf), "a");
  // A handler assigned later does not reach the signer already made.
  ecf.OnPAFGetKeyRSA = [](AnsiString& c) { c = chaveB; };
  EXPECT_EQ(AssinaEVerifica(ecf), "a");

  TVURuEAD externo;
  externo.OnGetChavePrivada = [](AnsiString& c) { c = chaveB; };
  ecf.SetEAD(&externo);
  EXPECT_EQ(&ecf.EADEmUso(), &externo);
  EXPECT_EQ(AssinaEVerifica(ecf), "b");
  // The internal signer went with the attachment: a new one takes today's handler.
  ecf.SetEAD(nullptr);
  ecf.OnPAFGetKeyRSA = [](AnsiString& c) { c = chaveB; };
  EXPECT_EQ(AssinaEVerifica(ecf), "b");
}

TEST_F(Assinatura, EventoDeCalculoAssumeAAssinatura) {
  TVURuECF ecf;
  std::vector<std::string> pedidos;
  ecf.OnPAFCalcEAD = [&](const std::string& Arquivo) { pedidos.push_back(Arquivo); };
  EXPECT_EQ(AssinaEVerifica(ecf), "sem EAD");
  EXPECT_EQ(pedidos, std::vector<std::string>{Arq("paf.txt")});
}

TEST_F(Assinatura, NotaGauchaEOArquivoDaMFDAssinado) {
  ComponenteGravador ecf;
  ecf.OnPAFGetKeyRSA = [](AnsiString& c) { c = chaveA; };
  const std::string nome = Arq("gaucha.txt");
  EXPECT_EQ(ErroQualquer([&] { ecf.GerarNotaGaucha(EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31), nome); }),
            "ECF Gravador não é MFD");
  EXPECT_FALSE(fs::exists(nome));

  ecf.Driver().fpMFD = true;
  ecf.GerarNotaGaucha(EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31), nome);
  ASSERT_EQ(ecf.Driver().chamadas.size(), 1u);
  EXPECT_EQ(ecf.Driver().chamadas[0], "ArquivoMFD_DLL( 01/03/2026 , 31/03/2026 , " + nome + " ) "
                                      " -> ArquivoMFD_DLL(todos," + IntToStr(finTDM) + ")");
  const std::string t = LerArquivo(nome);
  EXPECT_EQ(t.substr(0, 17), "E01LINHA DA MFD\r\n");
  EXPECT_EQ(t.substr(17, 3), "EAD");
  EXPECT_EQ(t.size(), 17u + 259u);
}

// ---- Attachments ----

class RFDFalso : public TVURuComponent, public TVURuRFDLigacao {
 public:
  TComponent* ComponenteRFD() override { return this; }
  bool RFDAtivo() const override { return ativo; }
  TComponent* ECFLigado() const override { return ecf; }
  void SetECFLigado(TComponent* AECF) override { ecf = AECF; }
  bool ativo = true;
  TComponent* ecf = nullptr;
};

class ComponenteComRFD : public ComponenteGravador {
 public:
  bool EmUso() { return RFDEmUso(); }
};

TEST(PafComponente, LigacoesRecusadasComOComponenteAtivoMenosASignataria) {
  ComponenteComRFD ecf;
  RFDFalso rfd;
  TVURuAAC aac;
  TVURuEAD ead;
  ecf.SetPorta("COM1");
  ecf.Ativar();
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.SetRFD(&rfd); }),
            "Não é possível mudar VURuECF.RFD com o componente ativo");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.SetAAC(&aac); }),
            "Não é possível mudar VURuECF.AAC com o componente ativo");
  EXPECT_EQ(ecf.GetRFD(), nullptr);
  EXPECT_EQ(ecf.GetAAC(), nullptr);
  EXPECT_EQ(rfd.ecf, nullptr);
  ecf.SetEAD(&ead);
  EXPECT_EQ(ecf.GetEAD(), &ead);

  ecf.Desativar();
  ecf.SetRFD(&rfd);
  ecf.SetAAC(&aac);
  EXPECT_EQ(rfd.ecf, &ecf);
  EXPECT_TRUE(ecf.EmUso());
  rfd.ativo = false;
  EXPECT_FALSE(ecf.EmUso());
  ecf.Ativar();
  // The same object again changes nothing, so it is no refusal either.
  EXPECT_NO_THROW(ecf.SetRFD(&rfd));
  EXPECT_NO_THROW(ecf.SetAAC(&aac));
  ecf.Desativar();
  ecf.SetRFD(nullptr);
  EXPECT_EQ(rfd.ecf, nullptr);
}

TEST(PafComponente, ObjetoLigadoDestruidoLimpaALigacao) {
  ComponenteComRFD ecf;
  auto rfd = std::make_unique<RFDFalso>();
  auto aac = std::make_unique<TVURuAAC>();
  auto ead = std::make_unique<TVURuEAD>();
  ecf.SetRFD(rfd.get());
  ecf.SetAAC(aac.get());
  ecf.SetEAD(ead.get());
  rfd.reset();
  EXPECT_EQ(ecf.GetRFD(), nullptr);
  EXPECT_FALSE(ecf.EmUso());
  EXPECT_EQ(ecf.GetAAC(), aac.get());
  aac.reset();
  EXPECT_EQ(ecf.GetAAC(), nullptr);
  ead.reset();
  EXPECT_EQ(ecf.GetEAD(), nullptr);
  EXPECT_NE(&ecf.EADEmUso(), nullptr);  // the internal signer again
}

// ---- The grand total kept in the auxiliary file ----

class GrandeTotal : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = fs::temp_directory_path() / ("quorvi_ecf_gt_" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    aac.NomeArquivoAux = (pasta / "quorvi.aac").string();
    aac.OnGetChave = [](AnsiString& c) { c = "chave da loja"; };
    aac.IdentPAF().Empresa().RazaoSocial = "Quorvi Sistemas Ltda";
    aac.IdentPAF().Empresa().SetCNPJ("12.345.678/0001-95");
    aac.IdentPAF().Paf().Nome = "Quorvi";
    aac.IdentPAF().Paf().SetVersao("3.1");
    aac.IdentPAF().Paf().PrincipalExe().SetNome("quorvi");
    aac.IdentPAF().Paf().PrincipalExe().SetMD5("0123456789abcdef0123456789abcdef");
    TVURuAACECF* e = aac.IdentPAF().ECFsAutorizados().New();
    e->NumeroSerie = "BE0001";
    e->CRO = 1;
    e->SetValorGT(1000);
    aac.SalvarArquivo();
    ecf.SetAAC(&aac);
  }
  void TearDown() override { fs::remove_all(pasta); }
  double GTGuardado() {
    TVURuAAC outro;
    outro.NomeArquivoAux = aac.NomeArquivoAux;
    outro.OnGetChave = aac.OnGetChave;
    outro.AbrirArquivo();
    return outro.IdentPAF().ECFsAutorizados()[0]->GetValorGT();
  }

  fs::path pasta;
  TVURuAAC aac;
  ComponenteGravador ecf;
};

TEST_F(GrandeTotal, AtualizacaoGuardaEFaltaDePapelEEngolida) {
  ecf.DoAtualizarValorGT();
  EXPECT_DOUBLE_EQ(GTGuardado(), 1500.25);

  ecf.Driver().grandeTotal = 1600;
  ecf.Driver().falhaGT = [] { throw EVURuECFSemPapel("Impressora sem papel"); };
  EXPECT_NO_THROW(ecf.DoAtualizarValorGT());
  EXPECT_DOUBLE_EQ(GTGuardado(), 1500.25);

  ecf.Driver().falhaGT = [] { throw EVURuECFSemResposta("Impressora não está respondendo"); };
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { ecf.DoAtualizarValorGT(); }), "Impressora não está respondendo");
}

TEST_F(GrandeTotal, SemArquivoOuSoNumeroDeSerieNadaSeLeNemGuarda) {
  ecf.VerificarApenasNumeroSerieNoAAC = true;
  ecf.DoAtualizarValorGT();
  EXPECT_TRUE(ecf.Driver().chamadas.empty());
  ecf.DoVerificaValorGT();  // the serial is listed; the grand total is never read
  EXPECT_EQ(ecf.Driver().chamadas, std::vector<std::string>{"NumSerie -> NumSerie"});
  EXPECT_DOUBLE_EQ(GTGuardado(), 1000);

  ecf.VerificarApenasNumeroSerieNoAAC = false;
  ecf.SetAAC(nullptr);
  ecf.Driver().chamadas.clear();
  ecf.DoVerificaValorGT();
  ecf.DoAtualizarValorGT();
  EXPECT_TRUE(ecf.Driver().chamadas.empty());
}

}  // namespace
