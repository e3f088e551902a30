// The emulated printer's day (X and Z, the daily report), the linked voucher
// after a coupon, the non-fiscal voucher, and the printer commands read from
// the state file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "NaoFiscalTeste.h"
#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace naofiscal_teste {

namespace fs = std::filesystem;

class NaoFiscalDia : public NaoFiscalPasta {
 protected:
  void SetUp() override {
    NaoFiscalPasta::SetUp();
    Novo();
  }
  // A coupon of Valor paid in form Forma.
  void Cupom(double Valor, const std::string& Forma) {
    d->AbreCupom();
    d->VendeItem("1", "ITEM", "01", 1, Valor, 0, "UN", "%", "D", 0);
    d->SubtotalizaCupom(0, "");
    d->EfetuaPagamento(Forma, Valor, "", false, 0);
    d->FechaCupom("", 0);
  }
};

TEST_F(NaoFiscalDia, ZFechaODiaXAbreOSeguinte) {
  const TDateTime hoje = static_cast<int>(Now()) + 0.4;
  quorvi::internal::DefinirAgora(hoje);
  Cupom(25, "01");
  const double gt = d->GetGrandeTotal();
  d->ReducaoZ(0);
  EXPECT_EQ(d->GetEstado(), estBloqueada);
  const std::string z = Impresso();
  EXPECT_NE(z.find("REDUCAO Z"), std::string::npos);
  EXPECT_NE(z.find("Venda Bruta Diaria:"), std::string::npos);
  EXPECT_NE(z.find("25,00"), std::string::npos) << "os totais do dia antes de zerar";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ReducaoZ(0); }), "Dia já foi fechado. Redução Z já emitida");
  EXPECT_DOUBLE_EQ(d->GetVendaBruta(), 0);
  EXPECT_DOUBLE_EQ(d->GetTotalSubstituicaoTributaria(), 0);
  EXPECT_DOUBLE_EQ(d->GetGrandeTotal(), gt);

  // Next day: no coupon before the X, which opens the day.
  quorvi::internal::DefinirAgora(hoje + 1);
  EXPECT_EQ(d->GetEstado(), estRequerX);
  EXPECT_NE(ErroDe<Exception>([&] { d->AbreCupom(); }), "(nada)");
  d->LeituraX();
  EXPECT_NE(Impresso().find("LEITURA X"), std::string::npos);
  EXPECT_EQ(d->GetEstado(), estLivre);
  EXPECT_EQ(static_cast<int>(d->GetDataMovimento()), static_cast<int>(hoje + 1));

  // A day left open: Z of the old day opens the new one at once.
  Cupom(10, "01");
  quorvi::internal::DefinirAgora(hoje + 2);
  EXPECT_EQ(d->GetEstado(), estRequerZ);
  d->ReducaoZ(0);
  EXPECT_EQ(d->GetEstado(), estLivre);
  EXPECT_EQ(static_cast<int>(d->GetDataMovimento()), static_cast<int>(hoje + 2));
  EXPECT_DOUBLE_EQ(d->GetGrandeTotal(), gt + 10);
}

TEST_F(NaoFiscalDia, VinculadoSoNaFormaUsadaTambemDepoisDeReiniciar) {
  std::string cartao = "CARTAO";
  d->ProgramaFormaPagamento(cartao, true, "");
  Cupom(42.30, "02");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->AbreCupomVinculado("123", "01", "", 42.30); }),
            "Forma de Pagamento: DINHEIRO não foi utilizada no Cupom anterior");
  Novo();
  d->AbreCupomVinculado("123", "02", "", 42.30);
  d->LinhaCupomVinculado("VIA DO CLIENTE");
  d->FechaRelatorio();
  const std::string v = Impresso();
  EXPECT_NE(v.find("COMPROVANTE NAO FISCAL VINCULADO"), std::string::npos);
  EXPECT_NE(v.find("000123"), std::string::npos);
  EXPECT_NE(v.find("42,30"), std::string::npos) << "o total da compra anterior";
  EXPECT_NE(v.find("VIA DO CLIENTE\r\n"), std::string::npos);
  EXPECT_EQ(d->GetNumCDC(), "000001");
  EXPECT_EQ(d->GetEstado(), estLivre);
}

TEST_F(NaoFiscalDia, NaoFiscalVeraoERelatorioQueNaoAbriu) {
  TVURuECFComprovanteNaoFiscal* cnf = d->AchaCNFDescricao("SUPRIMENTO", false, true);
  ASSERT_NE(cnf, nullptr);
  d->AbreNaoFiscal("", "", "");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->RegistraItemNaoFiscal("09", 5, ""); }), "Comprovante Não Fiscal 09 Inválido");
  d->RegistraItemNaoFiscal(cnf->Indice, 50, "");
  d->SubtotalizaCupom(0, "");
  d->EfetuaPagamento("01", 50, "", false, 0);
  d->FechaCupom("", 0);
  d->LerTotaisComprovanteNaoFiscal();
  EXPECT_DOUBLE_EQ(d->ComprovantesNaoFiscais()[0]->Total, 50);

  EXPECT_FALSE(d->GetHorarioVerao());
  d->MudaHorarioVerao(true);
  d->MudaHorarioVerao(true);
  EXPECT_TRUE(d->GetHorarioVerao());
  d->FechaRelatorio();  // outside a report: nothing
  EXPECT_EQ(d->GetEstado(), estLivre);
}

// What reaches the port: free text wrapped at the printer's columns, and the
// drawer and the cuts, those a new state file holds until the file, edited,
// is chosen again.
TEST_F(NaoFiscalDia, TextoLivreGavetaECortesComoChegamAPorta) {
  auto enviado = [&](const std::function<void()>& Operacao) {
    const std::size_t antes = Impresso().size();
    Operacao();
    return Impresso().substr(antes);
  };
  const std::string livre = "LINHA UM\r\n" + std::string(60, 'A');
  const std::string quebrado = "LINHA UM\n" + std::string(48, 'A') + "\n" + std::string(12, 'A') + "\n";
  AnsiString devolvido;
  EXPECT_EQ(enviado([&] { devolvido = d->EnviaComando_ECF(livre); }), quebrado);
  EXPECT_EQ(devolvido, quebrado);
  EXPECT_EQ(d->ComandoEnviado(), quebrado);

  struct Caso {
    const char* chave;
    std::function<void()> operacao;
    std::string codigosPadrao, padrao, codigosEditados, editado;
  };
  const Caso casos[] = {
      {"Comando_Abrir_Gaveta", [&] { d->AbreGaveta(); }, "#27,#118,#150", "\x1Bv\x96", "#27,#112", "\x1Bp"},
      {"Comando_Corta_Papel_Completo", [&] { d->CortaPapel(false); }, "#27,#119", "\x1Bw", "#29,#86,#0",
       std::string("\x1DV\x00", 3)},
      {"Comando_Corta_Papel_Parcial", [&] { d->CortaPapel(true); }, "#27,#109", "\x1Bm", "#29,#86,#1", "\x1DV\x01"},
  };
  TMemIniFile ini(Ini());
  for (const Caso& k : casos) {
    EXPECT_EQ(ini.ReadString("Impressora", k.chave, ""), k.codigosPadrao) << k.chave;
    EXPECT_EQ(enviado(k.operacao), k.padrao) << k.chave;
    ini.WriteString("Impressora", k.chave, k.codigosEditados);
  }
  ini.UpdateFile();
  for (const Caso& k : casos) EXPECT_EQ(enviado(k.operacao), k.padrao) << k.chave << ": o comando já lido";
  d->SetNomeArqINI(d->GetNomeArqINI());
  for (const Caso& k : casos) EXPECT_EQ(enviado(k.operacao), k.editado) << k.chave;
}

}  // namespace naofiscal_teste

namespace naofiscal_teste {

// The printouts against the text files kept beside the tests (the clock
// fixed): the whole coupon with its refusals, and the Z's daily report of its
// day.
class NaoFiscalImpressos : public NaoFiscalPasta {};

TEST_F(NaoFiscalImpressos, CupomEReducaoZComoOsArquivos) {
  quorvi::internal::DefinirAgora(MomentoDosImpressos());
  Novo();
  const std::size_t inicio = Impresso().size();
  CupomDeReferencia(*d);
  d->ReducaoZ(0);
  const std::string serie = d->GetNumSerie();
  d->Desativar();  // the port's file complete
  // Each document starts with the header.
  const std::string tudo = Impresso().substr(inicio);
  const std::size_t k = tudo.find("\x0F                Nome da Empresa", 1);
  ASSERT_NE(k, std::string::npos);
  ComoOArquivo("cupom.txt", tudo.substr(0, k), serie, true);
  ComoOArquivo("reducaoz.txt", tudo.substr(k), serie, true);
}

}  // namespace naofiscal_teste
