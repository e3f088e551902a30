// The plain-printer emulation's memory and print path on a file port in a
// temporary folder (the program's folder pointed at it): the legal notice,
// the state file, the journal of an interrupted print, the day rules.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "NaoFiscalTeste.h"
#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace naofiscal_teste {

namespace fs = std::filesystem;

class NaoFiscalEstado : public NaoFiscalPasta {
 protected:
  void SetUp() override {
    NaoFiscalPasta::SetUp();
    Criar();
  }
  // A state file that skips the notice, with these keys of "Variaveis".
  void Estado(const std::vector<std::pair<std::string, std::string>>& Chaves) {
    std::string t = "[Variaveis]\r\nAviso_Legal=NAO\r\n";
    for (const auto& [k, v] : Chaves) t += k + "=" + v + "\r\n";
    EscreverArquivo(Ini(), t);
  }
};

TEST_F(NaoFiscalEstado, PrimeiraAtivacaoPedeOAvisoECriaOArquivo) {
  // Refused (and with no screen at all): no use, no file.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->Ativar(); }), "Uso indevido do emulador");
  EXPECT_EQ(janelas.perguntas.size(), 1u);
  EXPECT_NE(janelas.perguntas[0].find("EXCLUSIVAMENTE"), std::string::npos);
  EXPECT_FALSE(d->GetAtivo());
  EXPECT_FALSE(fs::exists(Ini()));

  janelas.respostas = {true};
  d->Ativar();
  EXPECT_TRUE(d->GetAtivo());
  EXPECT_EQ(d->GetNumECF(), "001");
  EXPECT_TRUE(std::regex_match(d->GetNumSerie(), std::regex("VURU01NF[0-9]{12} "))) << d->GetNumSerie();
  EXPECT_EQ(Impresso(), std::string("\x1B@\x0F"));

  const TMemIniFile ini(Ini());
  for (const char* s : {"Variaveis", "Cabecalho", "Cabecalho_Item", "Impressora"}) EXPECT_TRUE(ini.SectionExists(s)) << s;
  EXPECT_EQ(ini.ReadString("Variaveis", "Aviso_Legal", ""), "SIM");
  EXPECT_EQ(ini.ReadString("Cabecalho", "LIN000", ""), "Nome da Empresa");
  EXPECT_EQ(ini.ReadString("Impressora", "Comando_Incializacao", ""), "#27,#64");
  EXPECT_EQ(ini.ReadString("Aliquota00", "Descricao", ""), "FF");
  EXPECT_EQ(ini.ReadString("Aliquota01", "Descricao", ""), "NN");
  EXPECT_EQ(ini.ReadString("Aliquota02", "Descricao", ""), "II");
  EXPECT_FALSE(ini.SectionExists("Aliquota03"));
  EXPECT_EQ(ini.ReadString("Forma_Pagamento00", "Indice", ""), "01");
  EXPECT_EQ(ini.ReadString("Forma_Pagamento00", "Descricao", ""), "DINHEIRO");
  EXPECT_FALSE(ini.SectionExists("Forma_Pagamento01"));

  // The file still asks: the notice again at the next activation.
  d->Desativar();
  janelas.respostas = {true};
  d->Ativar();
  EXPECT_EQ(janelas.perguntas.size(), 3u);
}

TEST_F(NaoFiscalEstado, NumeroDaPortaDaONomeDoArquivo) {
  struct Caso {
    int tag;
    std::string num;
  };
  for (const Caso& k : {Caso{0, "001"}, Caso{1, "001"}, Caso{12, "012"}}) {
    dono.device.Tag = k.tag;
    janelas.respostas = {true};
    d->Ativar();
    EXPECT_EQ(d->GetNumECF(), k.num);
    EXPECT_EQ(d->GetNomeArqINI(), Ini(k.num));
    EXPECT_TRUE(fs::exists(Ini(k.num))) << k.num;
    d->Desativar();
  }
}

// Amounts and dates in the Brazilian format whatever the program set; a
// counter or amount that cannot be read stops the activation.
TEST_F(NaoFiscalEstado, NumerosEmFormatoBrasileiroEIlegiveisRecusados) {
  const TFormatSettings antes = FormatSettings;
  FormatSettings.DecimalSeparator = '.';
  FormatSettings.ShortDateFormat = "yyyy-mm-dd";
  FormatSettings.DateSeparator = '-';
  // A file of before amounts were kept in cents: its decimals read to the
  // cent, also past 15 significant digits; written back in whole cents.
  Estado({{"GrandeTotal", "12345678901234,56"},
          {"NumCupom", "41"},
          {"DiaMovimento", DateToStr(Date(), FormatoBrasileiro())}});
  d->Ativar();
  EXPECT_DOUBLE_EQ(d->GetGrandeTotal(), 12345678901234.56);
  EXPECT_EQ(d->GetNumCupom(), "000041");
  d->SalvaEstado();
  d->Desativar();
  {
    const TMemIniFile ini(Ini());
    EXPECT_EQ(ini.ReadString("Variaveis", "GrandeTotal", ""), "1234567890123456");
    EXPECT_EQ(ini.ReadString("Variaveis", "Valores", ""), "CENTAVOS");
    EXPECT_EQ(ini.ReadString("Variaveis", "DiaMovimento", ""), DateToStr(Date(), FormatoBrasileiro()));
  }
  d->Ativar();
  EXPECT_DOUBLE_EQ(d->GetGrandeTotal(), 12345678901234.56);
  d->Desativar();
  FormatSettings = antes;

  // Counters are digits only; amounts digits with one "," (cents: digits).
  struct Caso {
    std::string chave, valor;
    bool centavos = false;
  };
  for (const Caso& k : {Caso{"GrandeTotal", "12x4"}, Caso{"NumCupom", ""}, Caso{"DiaMovimento", "31/02/2026"},
                        Caso{"NumCupom", "-3"}, Caso{"NumCupom", "+41"},
                        Caso{"NumCupom", "4e1"}, Caso{"GrandeTotal", "1e5"}, Caso{"GrandeTotal", "nan"},
                        Caso{"GrandeTotal", "inf"}, Caso{"GrandeTotal", "1.234,56"}, Caso{"GrandeTotal", "1,2,3"},
                        Caso{"GrandeTotal", "1234,56", true}}) {
    if (k.centavos)
      Estado({{"Valores", "CENTAVOS"}, {k.chave, k.valor}});
    else
      Estado({{k.chave, k.valor}});
    EXPECT_NE(ErroDe<EVURuECFErro>([&] { d->Ativar(); }).find("[Variaveis] " + k.chave + "=" + k.valor),
              std::string::npos)
        << k.chave << "=" << k.valor;
    EXPECT_FALSE(d->GetAtivo());
    if (d->GetAtivo()) d->Desativar();
  }
}

TEST_F(NaoFiscalEstado, JournalDeUmaImpressaoInterrompidaSaiNaAtivacao) {
  Estado({});
  EscreverArquivo((pasta / "VURuECF001.BUF").string(), "LINHA A\r\nLINHA B\r\n");
  d->Ativar();
  EXPECT_EQ(Impresso(), std::string("\x1B@\x0F") + "LINHA A\r\nLINHA B\r\n");
  EXPECT_EQ(LerArquivo((pasta / "VURuECF001.BUF").string()), "");
}

TEST_F(NaoFiscalEstado, DiaQuePassouPedeZOuX) {
  const std::string ontem = DateToStr(Date() - 1, FormatoBrasileiro());
  struct Caso {
    TVURuECFEstado gravado, lido;
  };
  for (const Caso& k : {Caso{estLivre, estRequerZ}, Caso{estVenda, estRequerZ}, Caso{estBloqueada, estRequerX},
                        Caso{estRequerX, estRequerX}}) {
    Estado({{"Estado", std::to_string(k.gravado)}, {"DiaMovimento", ontem}});
    d->Ativar();
    EXPECT_EQ(d->GetEstado(), k.lido) << k.gravado;
    EXPECT_EQ(TMemIniFile(Ini()).ReadInteger("Variaveis", "Estado", -1), k.lido) << "guardado";
    d->Desativar();
  }
  Estado({{"DiaMovimento", DateToStr(Date(), FormatoBrasileiro())}});
  d->Ativar();
  EXPECT_EQ(d->GetEstado(), estLivre) << "sem estado: livre";
}

// A state file the user made read-only: the save refuses and the file stays.
TEST_F(NaoFiscalEstado, ArquivoSomenteLeituraRecusaGravar) {
  Estado({{"NumCupom", "7"}});
  d->Ativar();
  const std::string antes = LerArquivo(Ini());
  SomenteLeitura();
  EXPECT_NE(ErroDe<EVURuECFErro>([&] { d->SalvaEstado(); }).find(Ini()), std::string::npos);
  EXPECT_EQ(LerArquivo(Ini()), antes);
}

}  // namespace naofiscal_teste
