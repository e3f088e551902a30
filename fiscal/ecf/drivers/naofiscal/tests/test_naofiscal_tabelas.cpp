// The emulation's tables seen through the contract's lists: what the first
// activation holds, programming, look-ups that create a missing entry, and a
// change that cannot be stored.

#include <gtest/gtest.h>

#include <filesystem>

#include "NaoFiscalTeste.h"
#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace naofiscal_teste {

namespace fs = std::filesystem;

class NaoFiscalTabelas : public NaoFiscalPasta {
 protected:
  void SetUp() override {
    NaoFiscalPasta::SetUp();
    Novo();
  }
};

TEST_F(NaoFiscalTabelas, AliquotasProgramadasEAchadasPorCodigo) {
  TVURuECFAliquotas& a = d->Aliquotas();
  ASSERT_EQ(a.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a[i]->Indice, "0" + std::to_string(i + 1));
    EXPECT_EQ(a[i]->Aliquota, 0);
  }
  d->ProgramaAliquota(18, 'T', "");
  d->ProgramaAliquota(18, 'T', "");
  d->ProgramaAliquota(18, 'S', "");
  ASSERT_EQ(a.Count(), 5);
  EXPECT_EQ(a[3]->Indice, "04");
  EXPECT_EQ(a[4]->Indice, "05");
  EXPECT_EQ(a[4]->GetTipo(), 'S');

  struct Caso {
    std::string codigo, reescrito;
    const TVURuECFAliquota* achada;
  };
  for (const Caso& k : {Caso{"T4", "04", a[3]}, Caso{"T05", "05", a[4]}, Caso{"I1", "03", nullptr},
                        Caso{"F", "01", nullptr}, Caso{"NN", "02", nullptr}}) {
    std::string c = k.codigo;
    EXPECT_EQ(d->AchaICMSAliquota(c), k.achada) << k.codigo;
    EXPECT_EQ(c, k.reescrito);
  }
  // Kept for the next start, service tax included.
  const TMemIniFile ini(Ini());
  EXPECT_EQ(ini.ReadString("Aliquota03", "Descricao", ""), "18");
  EXPECT_EQ(ini.ReadString("Aliquota04", "ISS", ""), "1");
}

TEST_F(NaoFiscalTabelas, FormaDesconhecidaCriadaPelaBusca) {
  TVURuECFFormasPagamento& f = d->FormasPagamento();
  ASSERT_EQ(f.Count(), 1);
  EXPECT_EQ(f[0]->Indice, "01");
  EXPECT_EQ(f[0]->Descricao, "DINHEIRO");
  EXPECT_TRUE(f[0]->PermiteVinculado);

  TVURuECFFormaPagamento* nova = d->AchaFPGDescricao("CARTAO", false, true, false);
  ASSERT_NE(nova, nullptr);
  EXPECT_EQ(nova->Indice, "02");
  EXPECT_EQ(nova->Descricao, "CARTAO              ");
  EXPECT_EQ(d->AchaFPGDescricao("cartao", false, true, false), nova) << "não cria duas vezes";
  EXPECT_EQ(f.Count(), 2);

  TVURuECFComprovanteNaoFiscal* cnf = d->AchaCNFDescricao("SANGRIA", false, true);
  ASSERT_NE(cnf, nullptr);
  EXPECT_EQ(cnf->Indice, "01");
  EXPECT_EQ(TMemIniFile(Ini()).ReadString("Comprovante_nao_Fiscal00", "Descricao", ""), "SANGRIA");
}

// The state file cannot be written: the programming is undone and reported;
// the look-up that would create the entry finds none.
TEST_F(NaoFiscalTabelas, ProgramacaoQueNaoSeGravaEDesfeita) {
  d->FormasPagamento();
  SomenteLeitura();
  std::string desc = "CHEQUE";
  EXPECT_NE(ErroDe<EVURuECFErro>([&] { d->ProgramaFormaPagamento(desc, true, ""); }), "(nada)");
  EXPECT_NE(ErroDe<EVURuECFErro>([&] { d->ProgramaAliquota(7, 'T', ""); }), "(nada)");
  EXPECT_EQ(d->AchaFPGDescricao("VALE", false, true, false), nullptr);
  EXPECT_EQ(d->FormasPagamento().Count(), 1);
  EXPECT_EQ(d->Aliquotas().Count(), 3);
  // Once writable again, the same form gets the index it would have had.
  Gravavel();
  d->CarregaFormasPagamento();
  EXPECT_EQ(d->AchaFPGDescricao("VALE", false, true, false)->Indice, "02");
}

TEST_F(NaoFiscalTabelas, Leituras) {
  EXPECT_EQ(d->GetNumVersao(), "0.9.0a");
  EXPECT_EQ(d->GetUsuarioAtual(), "0001");
  EXPECT_EQ(d->GetSubModeloECF(), "BETA");
  EXPECT_EQ(d->GetDataHoraSB(), EncodeDateTime(2004, 7, 19, 8, 7, 0, 0));
  EXPECT_EQ(d->GetNumCRO(), "001");
  EXPECT_EQ(d->GetNumCupom(), "000000");
  EXPECT_EQ(d->GetTotalIsencao(), 0);
  const AnsiString cliche = d->GetCliche();
  EXPECT_EQ(cliche.substr(0, 50), std::string(16, ' ') + "Nome da Empresa" + std::string(17, ' ') + "\r\n");
}

}  // namespace naofiscal_teste
