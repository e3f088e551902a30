#pragma once
// The emulated printer on a file port in a temporary folder of its own, the
// program's folder pointed at it (so the state file is made there), the
// legal notice answered yes by the scripted window services; and the whole
// coupon the kept printouts show, with the comparison against them, for the
// tests of every port.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "EcfTeste.h"
#include "VURuECFNaoFiscal.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace naofiscal_teste {

class NaoFiscalPasta : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = std::filesystem::temp_directory_path() /
            ("quorvi-naofiscal-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    quorvi::internal::DefinirPastaAplicacao(pasta.string() + "/");
    dono.device.SetPorta(Impressora());
  }
  void TearDown() override {
    d.reset();
    quorvi::internal::DefinirAgora(0);
    quorvi::internal::DefinirPastaAplicacao("");
    std::error_code e;
    std::filesystem::permissions(Ini(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, e);
    std::filesystem::remove_all(pasta, e);
  }
  // A new driver on the same state file, as after a restart, activated.
  void Novo() {
    Criar();
    janelas.respostas = {true};
    d->Ativar();
  }
  void Criar() {
    d.reset();
    d = std::make_unique<TVURuECFNaoFiscal>(&dono);
    d->IntervaloAposComando = 0;
  }
  std::string Impressora() const { return (pasta / "impressora.txt").string(); }
  std::string Ini(const std::string& n = "001") const { return (pasta / ("VURuECF" + n + ".INI")).string(); }
  std::string Impresso() const { return std::filesystem::exists(Impressora()) ? LerArquivo(Impressora()) : ""; }
  void SomenteLeitura() {
    std::filesystem::permissions(Ini(),
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  }
  void Gravavel() {
    std::filesystem::permissions(Ini(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  }

  std::filesystem::path pasta;
  DonoComPorta dono;
  JanelasRoteiro janelas;
  JanelasInstaladas instaladas{&janelas};
  std::unique_ptr<TVURuECFNaoFiscal> d;
};

// The moment the kept printouts were made at (also the serial number's).
inline TDateTime MomentoDosImpressos() { return EncodeDateTime(2026, 12, 17, 14, 30, 5, 0); }

// The whole coupon the printouts are kept for, on an activated printer, with
// its refusals: a 40-character description, 3 x 1,999, an item cancelled
// twice (the second refused), a 150,00 discount on a 100,00 item refused,
// 10 % off 33,33, a subtotal discount spread over the items, and 20,00 +
// 30,00 on 42,30 in form "01" with SOMA and the change of 7,70.
inline void CupomDeReferencia(TVURuECFNaoFiscal& d) {
  d.ProgramaAliquota(18, 'T', "");
  d.Operador = "MARIA";
  auto vende = [&](const std::string& Codigo, const std::string& Descricao, const std::string& Aliquota, double Qtd,
                   double Unit, double Desconto = 0, const std::string& Tipo = "%") {
    d.VendeItem(Codigo, Descricao, Aliquota, Qtd, Unit, Desconto, "UN", Tipo, "D", 0);
  };
  d.AbreCupom();
  vende("789", "PRODUTO COM DESCRICAO DE QUARENTA LETRAS", "01", 3, 1.999);
  vende("1001", "PAO DE QUEIJO", "03", 1, 10);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { vende("2002", "CARO", "03", 1, 100, 150, "$"); }),
            "DESCONTO maior do que 99,99%");
  d.CancelaItemVendido(2);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d.CancelaItemVendido(2); }), "Item (002) já foi cancelado.");
  vende("3003", "CAFE EXPRESSO", "04", 1, 33.33, 10);
  vende("4004", "AGUA MINERAL", "02", 1, 6.80);
  d.SubtotalizaCupom(-0.50, "");
  d.EfetuaPagamento("01", 20, "", false, 0);
  d.EfetuaPagamento("01", 30, "", false, 0);
  d.FechaCupom("OBRIGADO\nVOLTE SEMPRE", 0);
}

// Texto against the file of that name kept beside the tests, the serial
// number Serie (it carries the moment of the first activation) put as the
// files hold it. With QUORVI_GRAVAR_ESPERADOS=1 a test that may write the
// file writes it anew (then read it through).
inline void ComoOArquivo(const char* Arquivo, std::string Texto, const std::string& Serie, bool PodeGravar) {
  const std::string arq = (std::filesystem::path(__FILE__).parent_path() / "esperados" / Arquivo).string();
  const std::string fixa = "VURU01NF171226143005 ";
  if (!Serie.empty())
    for (std::size_t p = Texto.find(Serie); p != std::string::npos; p = Texto.find(Serie, p + fixa.size()))
      Texto.replace(p, Serie.size(), fixa);
  if (PodeGravar && std::getenv("QUORVI_GRAVAR_ESPERADOS")) GravarArquivoInteiro(arq, Texto);
  EXPECT_EQ(Texto, LerArquivo(arq)) << Arquivo;
}

}  // namespace naofiscal_teste
