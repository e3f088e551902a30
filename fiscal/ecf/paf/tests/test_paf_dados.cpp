// The PAF-ECF data holders: what their setters keep and the printer line form.
#include <gtest/gtest.h>

#include "VURuPAFDados.h"
#include "VURuPlataforma.h"

namespace {

TEST(PAFDados, SettersNormaliseWhatTheyAreGiven) {
  struct Caso { const char* campo; const char* dado; const char* guardado; };
  // Punctuation goes before the cut, so a CNPJ keeps its first 14 digits. "ISENTO" is kept only in
  // capitals; "Isento" is treated as a number without digits and leaves nothing. The leading
  // blanks of a name are dropped before it is cut to 35 characters, otherwise they would take the
  // place of five digits. A version keeps 10 characters.
  const Caso casos[] = {
      {"CNPJ", "12.345.678/0001-95", "12345678000195"},
      {"CNPJ", "1234567800019599", "12345678000195"},
      {"IE", "ISENTO", "ISENTO"},
      {"IE", "Isento", ""},
      {"IE", "110.042.490.114", "110042490114"},
      {"IM", "12.345-6", "123456"},
      {"MD5", "0123456789abcdef0123456789abcdef01234567", "0123456789ABCDEF0123456789ABCDEF"},
      {"Nome", "     0123456789012345678901234567890123456789", "01234567890123456789012345678901234"},
      {"Versao", "1.2.3.45678 ", "1.2.3.4567"},
  };
  for (const Caso& c : casos) {
    TVURuECFEmpresa e;
    TVURuECFArquivo a;
    TVURuECFInfoPaf p;
    // A campo that matches none of the tests below leaves lido empty, which would pass unnoticed
    // in a case expecting "".
    const std::string campo = c.campo;
    std::string lido;
    if (campo == "CNPJ") { e.SetCNPJ(c.dado); lido = e.GetCNPJ(); }
    if (campo == "IE") { e.SetIE(c.dado); lido = e.GetIE(); }
    if (campo == "IM") { e.SetIM(c.dado); lido = e.GetIM(); }
    if (campo == "MD5") { a.SetMD5(c.dado); lido = a.GetMD5(); }
    if (campo == "Nome") { a.SetNome(c.dado); lido = a.GetNome(); }
    if (campo == "Versao") { p.SetVersao(c.dado); lido = p.GetVersao(); }
    EXPECT_EQ(lido, c.guardado) << c.campo << " " << c.dado;
  }
}

TEST(PAFDados, PrinterLineWritesAndReadsBackUnderEitherSeparator) {
  // FormatSettings is global, so it is saved here and put back before the checks; otherwise the
  // separator set below would reach other tests.
  const TFormatSettings antes = FormatSettings;
  TVURuAACECF e;
  e.NumeroSerie = "AB123";
  e.CRO = 2;
  e.SetValorGT(1500.5);
  e.DtHrAtualizado = EncodeDateTime(2021, 3, 5, 14, 7, 9, 0);
  FormatSettings.DecimalSeparator = ',';
  const std::string linha = e.GetLinhaDados();
  // The amount follows the current separator, the date is packed as year to second, and the last
  // field is the CNI, left at 0.
  EXPECT_EQ(linha, "AB123|2|1500,5|20210305140709|0");

  FormatSettings.DecimalSeparator = '.';
  TVURuAACECF lido;
  // Starts from 7 so that the 0 read from the line can be told from a field that was never
  // touched.
  lido.CNI = 7;
  lido.SetLinhaDados(linha);
  FormatSettings = antes;
  EXPECT_EQ(lido.NumeroSerie, "AB123");
  EXPECT_EQ(lido.CRO, 2);
  EXPECT_DOUBLE_EQ(lido.GetValorGT(), 1500.5);
  EXPECT_DOUBLE_EQ(lido.DtHrAtualizado, e.DtHrAtualizado);
  EXPECT_EQ(lido.CNI, 0);
}

TEST(PAFDados, PrinterLineWithBadOrMissingFields) {
  struct Caso { const char* linha; int cro; double gt; bool temData; int cni; const char* serie; };
  // Four fields are enough, and the missing CNI becomes 0. A field that cannot be read becomes 0
  // without stopping the rest. Fewer than four fields leave the whole record alone.
  const Caso casos[] = {
      {"AB123|2|1500.5|20210305140709", 2, 1500.5, true, 0, "AB123"},
      {"AB123|x|y|z", 0, 0, false, 0, "AB123"},
      {"AB123|2|3", 9, 9.99, true, 9, "ANTES"},  // too few fields: nothing changes
      {"X|1|2,345|20210305140709|4", 1, 2.34, true, 4, "X"},  // half to even at the cent
  };
  for (const Caso& c : casos) {
    TVURuAACECF e;
    // The starting values are neither zero nor any value in the lines, so "unchanged" and "set to
    // zero" give different results.
    e.NumeroSerie = "ANTES";
    e.CRO = 9;
    e.SetValorGT(9.99);
    e.DtHrAtualizado = 1;
    e.CNI = 9;
    e.SetLinhaDados(c.linha);
    EXPECT_EQ(e.NumeroSerie, c.serie) << c.linha;
    EXPECT_EQ(e.CRO, c.cro) << c.linha;
    EXPECT_DOUBLE_EQ(e.GetValorGT(), c.gt) << c.linha;
    EXPECT_EQ(e.DtHrAtualizado != 0, c.temData) << c.linha;
    EXPECT_EQ(e.CNI, c.cni) << c.linha;
  }
}

TEST(PAFDados, DavsSortByDayThenNumberAsText) {
  TVURuECFDAVs l;
  auto dav = [&](const char* n, TDateTime d, double v) {
    // New both creates the item and places it in the list, so the fields are filled in through the
    // pointer afterwards.
    TVURuECFDAV* x = l.New();
    x->Numero = n;
    x->DtEmissao = d;
    x->Valor = v;
  };
  dav("9", 45000, 1);
  dav(" 10 ", 45000, 2);
  dav("99", 44999, 3.5);
  // The earlier day comes first whatever its number. Within a day "10" precedes "9" because "1"
  // sorts before "9" as text; as numbers the order would be the reverse. The stored number keeps
  // its blanks.
  l.Ordenar();
  EXPECT_EQ(l[0]->Numero, "99");
  EXPECT_EQ(l[1]->Numero, " 10 ");
  EXPECT_EQ(l[2]->Numero, "9");
  EXPECT_DOUBLE_EQ(l.ValorTotalAcumulado(), 6.5);
}

}  // namespace
