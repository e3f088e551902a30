// The emulated printer's day (X and Z, the daily report), the linked voucher
// after a coupon, the non-fiscal voucher, and the printer commands read from
// the state file.

#include <gtest/gtest.h>

#include <filesystem>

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
  EXPECT_EQ(d->GetNumCDC(), "0001");
  EXPECT_EQ(d->GetEstado(), estLivre);
}

TEST_F(NaoFiscalDia, NaoFiscalEComandosDaImpressora) {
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

  // Commands from the file, read once until the file is chosen again.
  auto gaveta = [&](const std::string& Codigos) {
    TMemIniFile ini(d->GetNomeArqINI());
    ini.WriteString("Impressora", "Comando_Abrir_Gaveta", Codigos);
    ini.UpdateFile();
  };
  gaveta("#27,#112");
  std::size_t antes = Impresso().size();
  d->AbreGaveta();
  EXPECT_EQ(Impresso().substr(antes), std::string("\x1Bp"));
  gaveta("#27,#113");
  antes = Impresso().size();
  d->AbreGaveta();
  EXPECT_EQ(Impresso().substr(antes), std::string("\x1Bp")) << "o comando já lido";
  d->SetNomeArqINI(d->GetNomeArqINI());
  antes = Impresso().size();
  d->AbreGaveta();
  EXPECT_EQ(Impresso().substr(antes), std::string("\x1Bq"));

  EXPECT_FALSE(d->GetHorarioVerao());
  d->MudaHorarioVerao(true);
  d->MudaHorarioVerao(true);
  EXPECT_TRUE(d->GetHorarioVerao());
  d->FechaRelatorio();  // outside a report: nothing
  EXPECT_EQ(d->GetEstado(), estLivre);
}

}  // namespace naofiscal_teste

namespace naofiscal_teste {

// The printouts against the text files kept beside the tests (the clock and
// the serial number fixed): a coupon with a discount and change, and the Z's
// daily report. QUORVI_GRAVAR_ESPERADOS=1 writes the files anew (then read them through).
class NaoFiscalImpressos : public NaoFiscalPasta {};

TEST_F(NaoFiscalImpressos, CupomEReducaoZComoOsArquivos) {
  quorvi::internal::DefinirAgora(EncodeDateTime(2026, 12, 17, 14, 30, 5, 0));
  Novo();
  std::string cartao = "CARTAO";
  d->ProgramaFormaPagamento(cartao, true, "");
  d->ProgramaAliquota(18, 'T', "");
  d->Operador = "MARIA";
  const std::size_t inicio = Impresso().size();
  d->AbreCupom();
  d->VendeItem("789", "CAFE EXPRESSO", "04", 2, 4.50, 10, "UN", "%", "D", 0);
  d->VendeItem("1001", "PAO DE QUEIJO", "01", 3, 1.999, 0, "UN", "%", "D", 0);
  d->SubtotalizaCupom(-0.10, "");
  d->EfetuaPagamento("02", 5, "", false, 0);
  d->EfetuaPagamento("01", 20, "", false, 0);
  d->FechaCupom("VOLTE SEMPRE", 0);
  d->ReducaoZ(0);
  const std::string serie = d->GetNumSerie();
  d->Desativar();  // the port's file complete
  // Each document starts with the header.
  const std::string tudo = Impresso().substr(inicio);
  const std::size_t k = tudo.find("\x0F                Nome da Empresa", 1);
  ASSERT_NE(k, std::string::npos);
  const std::string cupom = tudo.substr(0, k), z = tudo.substr(k);

  struct Caso {
    const char* arquivo;
    std::string texto;
  };
  for (const Caso& k : {Caso{"cupom.txt", cupom}, Caso{"reducaoz.txt", z}}) {
    const std::string arq = (std::filesystem::path(__FILE__).parent_path() / "esperados" / k.arquivo).string();
    // The serial number carries the moment of the first activation.
    std::string texto = k.texto;
    const std::string fixa = "VURU01NF171226143005 ";
    for (std::size_t p = texto.find(serie); p != std::string::npos; p = texto.find(serie, p + fixa.size()))
      texto.replace(p, serie.size(), fixa);
    if (std::getenv("QUORVI_GRAVAR_ESPERADOS")) GravarArquivoInteiro(arq, texto);
    EXPECT_EQ(texto, LerArquivo(arq)) << k.arquivo;
  }
}

}  // namespace naofiscal_teste
