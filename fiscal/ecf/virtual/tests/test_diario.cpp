// The journal of the coupon's items beside the memory file: an item sold
// survives a kill, a record a kill cut short is left out, a journal of an older
// memory is never applied, the journal is folded into the memory, and an item
// whose record cannot be appended takes none of the items before it along.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "VirtualTeste.h"

namespace {

class DiarioTeste : public VirtualTeste {
 protected:
  std::string Diario() const { return Arquivo() + ".diario"; }
  void AbreCupomDe18() {
    Driver().Ativar();
    Driver().ProgramaAliquota(18, 'T', "");
    Driver().AbreCupom();
  }
  void Vende(int i) {
    Driver().VendeItem("789" + std::to_string(i), "PRODUTO " + std::to_string(i), "07", 2, 1.25, 0, "UN", "", "",
                       0);
  }
  // The journal's descriptor in this process turned read-only: the next
  // append fails, and cutting the journal back fails too.
  void DiarioSoParaLeitura() {
    const fs::path diario = fs::canonical(Diario());
    int alvo = -1;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      if (fs::read_symlink(e.path(), ec) == diario) alvo = std::stoi(e.path().filename().string());
    }
    ASSERT_GE(alvo, 0) << "the journal is not open";
    const int leitura = ::open(diario.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(leitura, 0);
    ASSERT_EQ(::dup3(leitura, alvo, O_CLOEXEC), alvo);
    ::close(leitura);
  }
  // A new component on the same folder, activated.
  static std::unique_ptr<TVURuECFVirtual> Outro() {
    auto o = std::make_unique<TVURuECFVirtual>();
    o->ECFVirtualClass().Ativar();
    return o;
  }
  // The child sells `vendidos` items and is killed; or, `cortado`, killed by
  // the kernel writing one more, a few bytes short of that item's whole record
  // (its item line written, its end not).
  void MorreVendendo(int vendidos, bool cortado) {
    AbreCupomDe18();
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      std::uintmax_t tamanho = 0, registro = 0;
      for (int i = 1; i <= vendidos; ++i) {
        Vende(i);
        registro = fs::file_size(Diario()) - tamanho;
        tamanho += registro;
      }
      if (!cortado) raise(SIGKILL);
      const rlim_t limite = tamanho + registro - 8;
      rlimit r{limite, limite};
      setrlimit(RLIMIT_FSIZE, &r);
      Vende(vendidos + 1);
      _exit(0);
    }
    int st = 0;
    waitpid(filho, &st, 0);
    ASSERT_TRUE(WIFSIGNALED(st));
  }
};

TEST_F(DiarioTeste, ItemVendidoSobreviveAMorteDoProcesso) {
  MorreVendendo(3, false);
  auto o = Outro();
  TVURuECFVirtualClass& d = o->ECFVirtualClass();
  ASSERT_EQ(d.Cupom().Itens().Count(), 3);
  EXPECT_EQ(d.Cupom().Itens()[2]->Descricao, "PRODUTO 3");
  EXPECT_DOUBLE_EQ(d.fpGrandeTotal, 7.5);
  EXPECT_EQ(d.GetEstado(), estVenda);
  // Folded at the activation: the memory holds the items, the journal is gone.
  EXPECT_FALSE(fs::exists(Diario()));
  EXPECT_NE(Ler(Arquivo()).find("002=3|7893|PRODUTO 3|"), std::string::npos);
}

TEST_F(DiarioTeste, RegistroCortadoPelaMorteFicaDeFora) {
  MorreVendendo(2, true);
  auto o = Outro();
  TVURuECFVirtualClass& d = o->ECFVirtualClass();
  EXPECT_EQ(d.Cupom().Itens().Count(), 2);
  EXPECT_DOUBLE_EQ(d.fpGrandeTotal, 5);
  EXPECT_FALSE(fs::exists(Diario()));
  // Selling goes on after the fold: the next item follows whole records.
  d.VendeItem("7899", "PRODUTO 9", "07", 1, 1, 0, "UN", "", "", 0);
  o.reset();
  EXPECT_EQ(Outro()->ECFVirtualClass().Cupom().Itens().Count(), 3);
}

TEST_F(DiarioTeste, DiarioDeUmaMemoriaAnteriorNaoEAplicado) {
  AbreCupomDe18();
  Vende(1);
  Vende(2);
  const std::string diario = Ler(Diario());
  // The coupon cancelled writes the whole memory; a kill before the journal was
  // removed would leave it beside the new memory.
  Driver().CancelaCupom(0);
  ASSERT_FALSE(fs::exists(Diario()));
  Escrever(Diario(), diario);
  virt.reset();
  auto o = Outro();
  EXPECT_EQ(o->ECFVirtualClass().Cupom().Itens().Count(), 0);
  EXPECT_EQ(o->ECFVirtualClass().GetEstado(), estLivre);
  EXPECT_FALSE(fs::exists(Diario()));
}

TEST_F(DiarioTeste, DiarioDobradoNaMemoriaAoFimDoCupomEPassandoDoTamanho) {
  AbreCupomDe18();
  const std::string antes = Ler(Arquivo());
  Vende(1);
  // The item is in the journal, not in a rewritten memory.
  EXPECT_EQ(Ler(Arquivo()), antes);
  EXPECT_TRUE(fs::exists(Diario()));
  std::uintmax_t maior = 0;
  for (int i = 2; i <= 300; ++i) {
    Vende(i);
    if (fs::exists(Diario())) maior = std::max(maior, fs::file_size(Diario()));
  }
  EXPECT_LT(maior, 300u * 1024);
  EXPECT_NE(Ler(Arquivo()).find("PRODUTO 100|"), std::string::npos);
  Driver().SubtotalizaCupom(0, "");
  EXPECT_FALSE(fs::exists(Diario()));
  EXPECT_NE(Ler(Arquivo()).find("299=300|789300|PRODUTO 300|"), std::string::npos);
}

// An item whose record cannot be appended, in a journal that cannot be cut
// back: the sale fails with the journal's error, and the items journaled before
// stay, in the driver and after a restart, whether the memory can then be
// written whole (the journal folded and gone) or not (the journal kept as it
// was). What the failed append left past the last whole record, a torn record
// or the item's whole record whose sync failed, is in neither.
TEST_F(DiarioTeste, ItemQueNaoChegaAoDiarioFalhaSemLevarOsAnteriores) {
  const std::string rasgado = "[Variaveis]\r\nEstado=2\r\nNumCup";
  const std::string inteiro = "[Cupom_Items]\r\n003=4|7894|PRODUTO 4|2|1,25|0|UN|0|6|\r\n#fim\r\n";
  const struct {
    const char* nome;
    const std::string& cauda;
    bool memoriaGrava;
  } casos[] = {
      {"torn record, the memory written whole", rasgado, true},
      {"torn record, the memory not written either", rasgado, false},
      {"the item's whole record, the memory written whole", inteiro, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    virt = NovoVirtual();
    Driver().OnGravarLog = [](const std::string&, bool& Tratado) { Tratado = true; };
    fs::remove(Arquivo());
    AbreCupomDe18();
    for (int i = 1; i <= 3; ++i) Vende(i);
    std::ofstream(Diario(), std::ios::binary | std::ios::app) << c.cauda;
    const std::string diario = Ler(Diario());
    DiarioSoParaLeitura();
    rlimit antes{};
    if (!c.memoriaGrava) {
      // No file of this process grows past 100 bytes, the new memory's neither.
      getrlimit(RLIMIT_FSIZE, &antes);
      signal(SIGXFSZ, SIG_IGN);
      rlimit r{100, antes.rlim_max};
      setrlimit(RLIMIT_FSIZE, &r);
    }
    std::string erro;
    try {
      Vende(4);
    } catch (const std::exception& e) {
      erro = e.what();
    }
    if (!c.memoriaGrava) {
      setrlimit(RLIMIT_FSIZE, &antes);
      signal(SIGXFSZ, SIG_DFL);
    }
    EXPECT_EQ(erro, "Erro ao gravar o arquivo \"" + Diario() + "\": " + std::strerror(EBADF));
    EXPECT_EQ(Driver().Cupom().Itens().Count(), 3);
    EXPECT_DOUBLE_EQ(Driver().fpGrandeTotal, 7.5);
    if (c.memoriaGrava) {
      EXPECT_FALSE(fs::exists(Diario()));
      EXPECT_NE(Ler(Arquivo()).find("002=3|7893|PRODUTO 3|"), std::string::npos);
    } else {
      EXPECT_EQ(Ler(Diario()), diario);
    }

    virt.reset();
    auto o = Outro();
    TVURuECFVirtualClass& d = o->ECFVirtualClass();
    ASSERT_EQ(d.Cupom().Itens().Count(), 3);
    EXPECT_EQ(d.Cupom().Itens()[2]->Descricao, "PRODUTO 3");
    EXPECT_DOUBLE_EQ(d.fpGrandeTotal, 7.5);
    EXPECT_FALSE(fs::exists(Diario()));
    EXPECT_NE(Ler(Arquivo()).find("002=3|7893|PRODUTO 3|"), std::string::npos);
    EXPECT_EQ(Ler(Arquivo()).find("PRODUTO 4"), std::string::npos);
    // Selling goes on after the restart.
    d.VendeItem("7895", "PRODUTO 5", "07", 1, 1, 0, "UN", "", "", 0);
    o.reset();
    EXPECT_EQ(Outro()->ECFVirtualClass().Cupom().Itens().Count(), 4);
  }
}

}  // namespace
