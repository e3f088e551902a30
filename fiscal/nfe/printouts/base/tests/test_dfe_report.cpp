// The printout settings: PDF folder and document name, copies, decimal places,
// quantity and unit-price texts, tag wrapping.
#include <gtest/gtest.h>

#include "VURuDFeReport.h"
#include "VURuUtilArquivos.h"

namespace {

class PastaTeste {
 public:
  PastaTeste() { quorvi::internal::DefinirPastaAplicacao("/opt/quorvi/"); }
  ~PastaTeste() { quorvi::internal::DefinirPastaAplicacao(""); }
};

class Separador : public TVURuDFeReport {
 public:
  std::string ComporPastaPDF(const std::string& APasta) override { return APasta + "12345678000195"; }
};

}  // namespace

TEST(DFeReport, PathPDFAndNomeDocumentoShareFolderAndName) {
  PastaTeste programa;
  struct Caso {
    const char* pathPDF;
    const char* nome;
    const char* pasta;
    const char* nomeLido;
  } casos[] = {
      {"", "", "/opt/quorvi/pdf/", ""},                              // never set: beside the program
      {"  /srv/pdf  ", "", "/srv/pdf/", ""},                         // trimmed, ends in a slash
      {"/srv/pdf/venda.pdf", "", "/srv/pdf/", "venda.pdf"},          // a file: folder + name
      {"", "/srv/cupons/cupom123", "/srv/cupons/", "cupom123.pdf"},  // name with a folder, no extension
      {"", "cupom.PDF", "/opt/quorvi/pdf/", "cupom.PDF"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.pathPDF) + " | " + c.nome);
    TVURuDFeReport r;
    r.SetPathPDF(c.pathPDF);
    r.SetNomeDocumento(c.nome);
    EXPECT_EQ(r.PathPDF(), c.pasta);
    EXPECT_EQ(r.NomeDocumento(), c.nomeLido);
  }
  // Empty values leave what was set.
  TVURuDFeReport r;
  r.SetPathPDF("/srv/pdf/venda.pdf");
  r.SetPathPDF("  ");
  r.SetNomeDocumento("");
  EXPECT_EQ(r.PathPDF(), "/srv/pdf/");
  EXPECT_EQ(r.NomeDocumento(), "venda.pdf");

  Separador s;
  s.SetPathPDF("/srv/pdf");
  EXPECT_EQ(s.PathPDF(), "/srv/pdf/");
  s.UsaSeparadorPathPDF = true;
  EXPECT_EQ(s.PathPDF(), "/srv/pdf/12345678000195/");
}

TEST(DFeReport, DefaultsCopiesAndClampedDecimals) {
  TVURuDFeReport r;
  EXPECT_EQ(r.NumCopias(), 1);
  EXPECT_TRUE(r.MostraPreview);
  EXPECT_DOUBLE_EQ(r.MargemDireita(), 5.1);
  EXPECT_EQ(r.CasasDecimais().Name, "CasasDecimais");
  EXPECT_EQ(r.ExpandeLogoMarcaConfig().Owner(), &r);
  r.SetNumCopias(-2);
  EXPECT_EQ(r.NumCopias(), 1);
  r.SetNumCopias(0);
  EXPECT_EQ(r.NumCopias(), 0);
  for (const auto& [dado, qCom, vUnCom] : {std::tuple{7, 4, 7}, {-1, 0, 0}, {12, 4, 10}, {3, 3, 3}}) {
    r.CasasDecimais().SetqCom(dado);
    r.CasasDecimais().SetvUnCom(dado);
    EXPECT_EQ(r.CasasDecimais().qCom(), qCom) << dado;
    EXPECT_EQ(r.CasasDecimais().vUnCom(), vUnCom) << dado;
  }
}

TEST(DFeReport, FormatarQuantidadeAndValorUnitario) {
  struct Caso {
    double valor;
    bool forcar;
    TDetFormato formato;
    int casas;
    const char* quantidade;
    const char* unitario;
  } casos[] = {
      {1234.5, false, tdetInteger, 2, "1.234,50", "1.234,50"},
      {3, false, tdetInteger, 2, "3", "3,00"},
      {3, true, tdetInteger, 2, "3,00", "3,00"},
      {1234, false, tdetInteger, 2, "1234", "1.234,00"},  // whole: its plain text
      {1.5, false, tdetInteger, 3, "1,500", "1,500"},
      {0.125, false, tdetInteger, 0, "0", "0"},
      {2.75, false, tdetMascara, 2, "2,750", "2,7500"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    TVURuDFeReport r;
    r.CasasDecimais().Formato = c.formato;
    r.CasasDecimais().SetqCom(c.casas);
    r.CasasDecimais().SetvUnCom(c.casas);
    r.CasasDecimais().MaskqCom = ",0.000";
    r.CasasDecimais().MaskvUnCom = ",0.0000";
    EXPECT_EQ(r.FormatarQuantidade(c.valor, c.forcar), c.quantidade);
    EXPECT_EQ(r.FormatarValorUnitario(c.valor), c.unitario);
  }
}

TEST(DFeReport, EnvolverComTagWrapsEveryOccurrence) {
  EXPECT_EQ(TVURuDFeReport::EnvolverComTag("Total R$ 10 Troco R$ 2", "R$", "<b>"), "Total <b>R$</b> 10 Troco <b>R$</b> 2");
  EXPECT_EQ(TVURuDFeReport::EnvolverComTag("sem", "R$", "<b>"), "sem");
}
