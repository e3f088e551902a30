// The PayGo Web response mapped from the library's information codes, without
// the library: currency, financing, brand and acquirer, values and dates,
// receipt copies, instalments, the operator's text, and what of a card or a
// password a response may keep.
#include <gtest/gtest.h>

#include <memory>

#include "VURuPlataforma.h"
#include "VURuTEFDPayGoWeb.h"

namespace pgwebresposta {
namespace {

// Mapear stores raw fields in a new response, runs ConteudoToProperty over them and hands back the
// result by reference. The fixture keeps ownership in r, so a reference is good only until the
// next Mapear call, which destroys the response it points to.
class RespostaPGWeb : public ::testing::Test {
 protected:
  // A response made of "code=value" fields, mapped.
  TVURuTEFDRespPayGoWeb& Mapear(std::initializer_list<std::pair<int, std::string>> campos) {
    // A new object for each case keeps a property set by one case from showing up in the next.
    r = std::make_unique<TVURuTEFDRespPayGoWeb>();
    // An empty value in a case is still passed on here, not skipped. All fields go in under index
    // 0.
    for (const auto& [c, v] : campos) r->Conteudo().GravaInformacao(c, 0, v);
    r->ConteudoToProperty();
    return *r;
  }
  std::unique_ptr<TVURuTEFDRespPayGoWeb> r;
};

TEST_F(RespostaPGWeb, MoedaEFinanciamento) {
  // The ISO 4217 numbers of the real, the dollar and the euro become 0, 1 and 2, and "300" becomes
  // 44. "7" comes back as its own number.
  const std::pair<const char*, int> moedas[] = {{"986", 0}, {"840", 1}, {"978", 2}, {"300", 44}, {"7", 7}};
  for (const auto& [iso, moeda] : moedas) EXPECT_EQ(Mapear({{PWINFO_CURRENCY, iso}}).Moeda, moeda) << iso;

  // Codes 2 and 4 are both instalment sales and differ only in who finances them, so both
  // properties are checked for each code.
  struct Fin {
    const char* fintype;
    TVURuTEFRespParceladoPor por;
    TVURuTEFRespTipoOperacao op;
  } fins[] = {{"2", parcADM, opParcelado},  {"4", parcLoja, opParcelado}, {"8", parcNenhum, opPreDatado},
              {"16", parcNenhum, opOutras}, {"1", parcNenhum, opAvista},  {"32", parcNenhum, opAvista}};
  for (const Fin& f : fins) {
    // Every case sends the same date. A zero DataPreDatado therefore shows that the mapping
    // dropped it, not that the input lacked one.
    const auto& x = Mapear({{PWINFO_FINTYPE, f.fintype}, {PWINFO_INSTALLMDATE, "15012027"}});
    EXPECT_EQ(x.ParceladoPor, f.por) << f.fintype;
    EXPECT_EQ(x.TipoOperacao, f.op) << f.fintype;
    // Only a post-dated payment keeps its date.
    EXPECT_EQ(x.DataPreDatado != 0, f.op == opPreDatado) << f.fintype;
  }
}

TEST_F(RespostaPGWeb, BandeiraCredenciadoraEValores) {
  // The expected brand follows an order: the standard card name if there is one, then the name of
  // an acquirer found in the table, then the plain card name. So CIELO with VISA and no standard
  // name gives CIELO, while the unknown NAOEXISTE falls through to ELO with empty CNPJ and code.
  // The lookup ignores case and outer spaces, as " stone " shows.
  struct Caso {
    const char* authsyst;
    const char* cardname;
    const char* cardnamestd;
    const char* bandeira;
    const char* cnpj;
    const char* codigo;
  } casos[] = {
      {"CIELO", "VISA", "", "CIELO", "01.027.058/0001-91", "012"},
      {"CIELO", "VISA", "VISA ELECTRON", "VISA ELECTRON", "01.027.058/0001-91", "012"},
      {" stone ", "MASTER", "", "STONE", "16.501.555/0001-57", "999"},  // no SAT code in the table
      {"NAOEXISTE", "ELO", "", "ELO", "", ""},
      {"", "", "HIPERCARD", "HIPERCARD", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.authsyst);
    const auto& x = Mapear({{PWINFO_AUTHSYST, c.authsyst}, {PWINFO_CARDNAME, c.cardname},
                            {PWINFO_CARDNAMESTD, c.cardnamestd}});
    EXPECT_EQ(x.NFCeSAT().Bandeira, c.bandeira);
    EXPECT_EQ(x.NFCeSAT().CNPJCredenciadora, c.cnpj);
    EXPECT_EQ(x.NFCeSAT().CodCredenciadora, c.codigo);
  }

  // Amounts travel as whole cents without a separator, so "123456" is 1234.56.
  const auto& x = Mapear({{PWINFO_TOTAMNT, "123456"},
                          {PWINFO_DISCOUNTAMT, "150"},
                          {PWINFO_CASHBACKAMT, "2000"},
                          {PWINFO_BOARDINGTAX, "100"},
                          {PWINFO_TIPAMOUNT, "250"},
                          {PWINFO_DATETIME, "20261217101500"},
                          {PWINFO_AUTDATETIME, "20261217101503"},
                          {PWINFO_TRNORIGDATE, "161226"},
                          {PWINFO_TRNORIGTIME, "093000"},
                          {PWINFO_TRNORIGNSU, "777"},
                          {PWINFO_CARDTYPE, "2"},
                          {PWINFO_CARDENTMODE, "256"},
                          {PWINFO_CARDPARCPAN, "550000******0004"},
                          {PWINFO_CHOLDERNAME, "FULANO DE TAL"},
                          {PWINFO_AUTHPOSQRCODE, "QR"},
                          {PWINFO_AUTEXTREF, "888"}});
  EXPECT_DOUBLE_EQ(x.ValorTotal, 1234.56);
  EXPECT_DOUBLE_EQ(x.Desconto, 1.5);
  EXPECT_DOUBLE_EQ(x.Saque, 20);
  // The boarding tax and the tip share this property: 1.00 + 2.50 = 3.50.
  EXPECT_DOUBLE_EQ(x.TaxaServico, 3.5);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", x.DataHoraTransacaoLocal), "17/12/2026 10:15:00");
  EXPECT_EQ(FormatDateTime("hh:nn:ss", x.DataHoraTransacaoHost), "10:15:03");
  // Built from two fields, a ddmmyy date and an hhmmss time; the two-digit year 26 is read as
  // 2026.
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", x.DataHoraTransacaoCancelada), "16/12/2026 09:30:00");
  EXPECT_EQ(x.NSUTransacaoCancelada, "777");
  EXPECT_TRUE(x.Debito);
  EXPECT_FALSE(x.Credito);
  EXPECT_TRUE(x.Digitado);
  EXPECT_EQ(x.NFCeSAT().UltimosQuatroDigitos, "0004");
  EXPECT_EQ(x.NFCeSAT().DonoCartao, "FULANO DE TAL");
  EXPECT_EQ(x.QRCode, "QR");
  // PWINFO_AUTEXTREF is the only reference of the current transaction sent here, and it fills NSU,
  // CodigoPSP and Autorizacao alike. The original transaction's 777 stays apart.
  EXPECT_EQ(x.NSU, "888");
  EXPECT_EQ(x.CodigoPSP, "888");
  EXPECT_EQ(x.NFCeSAT().Autorizacao, "888");
}

TEST_F(RespostaPGWeb, ViasDoComprovante) {
  // The doubled backslashes put the literal characters \x0D\x0A in the value, an escape that the
  // mapping has to decode before it can split lines.
  const std::string cheia = "VIA UNICA\\x0D\\x0ALINHA 2\\x0D\\x0ALINHA 3";
  // PWINFO_RCPTPRN chooses the copies: "1" fills only the first, "2" only the second, "3" both.
  // When it is empty, each copy depends on the texts present. The first copy prefers the short
  // receipt to the customer's; the full receipt alone reaches it only under "3", but serves as
  // second copy without it.
  struct Caso {
    const char* rcptprn;
    const char* full;
    const char* merch;
    const char* holder;
    const char* shortv;
    const char* via1;  // first line of each copy; "" empty
    const char* via2;
  } casos[] = {
      {"2", "", "LOJA", "CLIENTE", "", "", "LOJA"},
      {"1", "", "LOJA", "CLIENTE", "CURTA", "CURTA", ""},
      {"3", "CHEIA", "", "", "", "CHEIA", "CHEIA"},
      {"", "", "LOJA", "CLIENTE", "", "CLIENTE", "LOJA"},  // no reduced copy: the full customer receipt
      {"", "CHEIA", "", "", "", "", "CHEIA"},
      {"", "", "", "CLIENTE", "", "CLIENTE", ""},
      {"", "", "", "", "", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.rcptprn) + "/" + c.via1 + "/" + c.via2);
    const auto& x = Mapear({{PWINFO_RCPTPRN, c.rcptprn},
                            {PWINFO_RCPTFULL, c.full},
                            {PWINFO_RCPTMERCH, c.merch},
                            {PWINFO_RCPTCHOLDER, c.holder},
                            {PWINFO_RCPTCHSHORT, c.shortv}});
    EXPECT_EQ(x.ImagemComprovante1aVia().Count() ? x.ImagemComprovante1aVia()[0] : "", c.via1);
    EXPECT_EQ(x.ImagemComprovante2aVia().Count() ? x.ImagemComprovante2aVia()[0] : "", c.via2);
  }
  // A CR LF pair must give one break with no blank line between, and a lone LF must split as well.
  const auto& x = Mapear({{PWINFO_RCPTFULL, cheia}, {PWINFO_RCPTCHOLDER, "A\\x0AB"}});
  EXPECT_EQ(x.ImagemComprovante2aVia().Lines, (std::vector<std::string>{"VIA UNICA", "LINHA 2", "LINHA 3"}));
  EXPECT_EQ(x.ImagemComprovante1aVia().Lines, (std::vector<std::string>{"A", "B"}));
  // Three is the length of the second copy, not the first copy's 2 nor the sum of 5.
  EXPECT_EQ(x.QtdLinhasComprovante, 3);
}

TEST_F(RespostaPGWeb, ParcelasTrintaDiasAparte) {
  // With no amounts given, 100.00 is split in three and the last instalment takes the rounding:
  // 100.00 - 2 x 33.33 = 33.34. With no date given, the first falls due 30 days after the
  // transaction, so 17/12/2026 gives 16/01/2027; a given date replaces that.
  struct Caso {
    const char* primeira;
    const char* regular;
    const char* data;
    std::vector<double> valores;
    const char* vencimento1;
  } casos[] = {
      {"4000", "3000", "", {40, 30, 30}, "16/01/2027"},
      {"", "", "", {33.33, 33.33, 33.34}, "16/01/2027"},
      {"", "", "20012027", {33.33, 33.33, 33.34}, "20/01/2027"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.vencimento1);
    const auto& x = Mapear({{PWINFO_TOTAMNT, "10000"},
                            {PWINFO_DATETIME, "20261217101500"},
                            {PWINFO_INSTALLMENTS, "3"},
                            {PWINFO_INSTALLM1AMT, c.primeira},
                            {PWINFO_INSTALLMAMNT, c.regular},
                            {PWINFO_INSTALLMDATE, c.data},
                            {PWINFO_AUTEXTREF, "123"}});
    // This has to be fatal, since the loop below indexes three instalments.
    ASSERT_EQ(x.Parcelas().Count(), 3);
    EXPECT_EQ(x.QtdParcelas, 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(x.Parcelas()[i]->Valor, c.valores[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(x.Parcelas()[i]->NSUParcela, "123");
      if (i > 0) {
        // Due dates count in days, so the step is a fixed 30 days and not a calendar month: after
        // 16/01/2027 comes 15/02/2027.
        EXPECT_DOUBLE_EQ(x.Parcelas()[i]->Vencimento - x.Parcelas()[i - 1]->Vencimento, 30);
      }
    }
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", x.Parcelas()[0]->Vencimento), c.vencimento1);
  }
  // One instalment takes the whole total; none leaves the list empty.
  const auto& uma = Mapear({{PWINFO_TOTAMNT, "9999"}, {PWINFO_INSTALLMENTS, "1"}, {PWINFO_INSTALLM1AMT, "5000"}});
  ASSERT_EQ(uma.Parcelas().Count(), 1);
  EXPECT_DOUBLE_EQ(uma.Parcelas()[0]->Valor, 99.99);
  // This call replaces the response that uma refers to, so it has to stay after the checks on uma.
  EXPECT_EQ(Mapear({{PWINFO_TOTAMNT, "9999"}}).Parcelas().Count(), 0);
}

TEST_F(RespostaPGWeb, TextoParaOOperador) {
  // Result 0 reads PWINFO_RESULTMSG and the other result here reads PWINFO_CNCDSPMSG, with no
  // fallback from one to the other. A blank message gives the default text. Just one leading
  // carriage return is removed, so two leave "\rAPROVADA".
  struct Caso {
    const char* resultado;
    const char* resultmsg;
    const char* cncdspmsg;
    const char* esperado;
  } casos[] = {
      {"-2491", "IGNORADA", "\\x0DOPERACAO CANCELADA", "OPERACAO CANCELADA"},
      {"0", "", "NAO USADA", "TRANSACAO FINALIZADA"},
      {"0", "\\x0D\\x0DAPROVADA", "", "\rAPROVADA"},
      {"-2491", "APROVADA", " ", "TRANSACAO FINALIZADA"},
  };
  for (const Caso& c : casos) {
    const auto& x =
        Mapear({{0, c.resultado}, {PWINFO_RESULTMSG, c.resultmsg}, {PWINFO_CNCDSPMSG, c.cncdspmsg}});
    EXPECT_EQ(x.TextoEspecialOperador, c.esperado) << c.resultado << c.resultmsg;
  }
}

TEST(DadoPGWeb, CartaoValidadeESenhasNaResposta) {
  // A full card number may be kept as its first six and last four digits, with the length
  // preserved: 19 digits give 6 + 9 stars + 4. This needs a clear value whose last four match the
  // driver's masked one; otherwise the masked value is kept as it came. Expiry date, password and
  // user fields are refused even when already masked.
  struct Caso {
    std::uint16_t codigo;
    const char* valor;  // as the driver kept it
    const char* claro;  // the library's own value
    bool guardado;
    const char* esperado;
  } casos[] = {
      {PWINFO_CARDFULLPAN, "************0004", "5500000000000004", true, "550000******0004"},
      {PWINFO_CARDFULLPAN, "***************1234", "4000001234561231234", true, "400000*********1234"},
      {PWINFO_CARDFULLPAN, "************0004", "", true, "************0004"},
      {PWINFO_CARDFULLPAN, "************0004", "4111111111111111", true, "************0004"},  // another card
      {PWINFO_CARDFULLPAN, "****", "5500000000000004", true, "****"},  // typed hidden: stays hidden
      {PWINFO_CARDEXPDATE, "****", "1137", false, ""},
      {PWINFO_PPPPWD, "****", "", false, ""},
      {PWINFO_AUTHMNGTUSER, "123", "", false, ""},
      {PWINFO_AUTHTECHUSER, "123", "", false, ""},
      {PWINFO_AUTEXTREF, "123", "", true, "123"},
  };
  for (const Caso& c : casos) {
    std::string g;
    EXPECT_EQ(DadoPGWebParaResposta(c.codigo, c.valor, c.claro, g), c.guardado) << c.codigo << c.valor;
    // The output text is checked only for a field that may be kept; for a refused one the return
    // value is what counts.
    if (c.guardado) {
      EXPECT_EQ(g, c.esperado) << c.codigo << c.valor;
    }
  }
  EXPECT_EQ(CentavosPGWeb(12.34), "1234");
  // In binary floating point 0.29 * 100 falls just below 29, so cutting off the fraction instead
  // of rounding would give "28".
  EXPECT_EQ(CentavosPGWeb(0.29), "29");
}

}  // namespace
}  // namespace pgwebresposta
