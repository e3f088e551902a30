// The driver defaults on the printer's tables and readings, and the
// component's face of the tables: loading once with decoded descriptions, the
// labels, the rate codes, the description searches, the non-taxed sums, code
// pages, the Z-reduction data, the values read from printouts and CAT 52.

#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>

#include "ComponenteTeste.h"
#include "PtyTeste.h"
#include "VURuPlataforma.h"

namespace {

// A printer whose tables the test fills; readings from recorded lines.
class TDriverTabelas : public TVURuECFClass {
 public:
  explicit TDriverTabelas(TComponent* AOwner) : TVURuECFClass(AOwner) {
    fpModeloStr = "Tabelas";
    fpMFD = true;
    fpRFDID = "BE";
  }
  void CarregaAliquotas() override {
    fpAliquotas = std::make_unique<TVURuECFAliquotas>();
    for (auto [k, v, t] : {std::tuple{"01", 18.0, 'T'}, {"02", 18.0, 'S'}, {"03", 12.0, 'T'}, {"05", 7.0, 'S'}, {"FF", 0.0, 'T'}}) {
      TVURuECFAliquota* a = fpAliquotas->New();
      a->Indice = k;
      a->Aliquota = v;
      a->SetTipo(t);
      a->Total = 10;
    }
  }
  void LerTotaisAliquota() override {}
  std::string GetNumCRO() override { throw EVURuECFErro("sem resposta"); }
  std::string GetNumCupom() override { return "000123"; }
  std::string GetNumSerie() override { return "ABC123456789"; }
  void LeituraXSerial(TStringList& Linhas) override { Linhas = leitura; }
  void LeituraMemoriaFiscalSerial(int De, int Ate, TStringList& Linhas, bool) override {
    intervalo = {De, Ate};
    Linhas = leitura;
  }
  void ArquivoMFD_DLL(TDateTime De, TDateTime Ate, const AnsiString& Nome, TVURuECFTipoDocumentoSet Docs,
                      TVURuECFFinalizaArqMFD Fin) override {
    arquivos.push_back(Nome + " " + FormatDateTime("dd/mm/yyyy", De) + "-" + FormatDateTime("dd/mm/yyyy", Ate) +
                       (Docs == TVURuECFTipoDocumentoSet{docTodos} && Fin == finNFPTDM ? "" : " ?"));
  }
  TStringList leitura;
  std::pair<int, int> intervalo;
  std::vector<std::string> arquivos;
};

class ComponenteTabelas : public TVURuECF {
 public:
  ComponenteTabelas() {
    fsECF.reset();
    fsECF = std::make_unique<TDriverTabelas>(this);
    fsModelo = ecfBematech;
  }
  TDriverTabelas& Driver() { return static_cast<TDriverTabelas&>(*fsECF); }
};

TEST(PadroesECF, AchaICMSAliquotaPorCodigo) {
  ComponenteTabelas ecf;
  struct Caso {
    const char* texto;
    const char* reescrito;  // what the caller's text becomes
    const char* indice;     // the rate found, "" for none
    const char* erro;       // "" for none
  };
  const Caso casos[] = {
      {"FF", "F1", "", ""},         {"F", "F1", "", ""},        {"F0", "F1", "", ""},
      {"I2", "I2", "", "Aliquota inválida: I2"},  // only I1 exists
      {"N9", "N3", "", "Aliquota inválida: N3"},
      {"FS", "FS1", "", ""},        {"SFF", "FS1", "", ""},     {"SI", "IS1", "", ""},
      {"S05", "05", "05", ""},      {"T03", "03", "03", ""},    {"T99", "T99", "", ""},
      {"18", "01", "01", ""},       {"18T", "01", "01", ""},    {"18S", "02", "02", ""},
      {"17,999", "01", "01", ""},   {"18,004", "01", "01", ""}, {"18.00", "01", "01", ""},
      {"19", "19", "", "Aliquota não encontrada: 19"},
      {"X1", "X1", "", "Aliquota inválida: X1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    std::string texto = c.texto;
    TVURuECFAliquota* a = nullptr;
    const std::string erro = ErroDe<EVURuECFCMDInvalido>([&] { a = ecf.AchaICMSAliquota(texto); });
    EXPECT_EQ(erro, *c.erro ? c.erro : "(nada)");
    if (*c.erro) continue;
    EXPECT_EQ(texto, c.reescrito);
    EXPECT_EQ(a ? a->Indice : "", c.indice);
  }
}

TEST(PadroesECF, BuscaPorDescricaoComSeusTresAjustes) {
  ComponenteTabelas ecf;
  for (const char* d : {"DINHEIRO", "CRÉDITO", "Cheque  "}) {
    TVURuECFFormaPagamento* f = ecf.FormasPagamento().New();
    f->Indice = std::to_string(ecf.FormasPagamento().Count());
    f->Descricao = d;
  }
  struct Caso {
    const char* texto;
    bool exata, caixa, acentos;
    const char* achado;
  };
  const Caso casos[] = {
      {"Dinheiro ", true, true, false, "DINHEIRO"}, {"Dinheiro", true, false, false, ""},
      {"DIN", false, true, false, "DINHEIRO"},      {"DIN", true, true, false, ""},
      {"Crédito", false, true, false, ""},          {"Crédito", false, true, true, "CRÉDITO"},
      {"Cheque", true, false, false, "Cheque  "},   {"", false, false, false, "DINHEIRO"},
      {" DINHEIRO", false, false, false, ""},
  };
  for (const Caso& c : casos) {
    TVURuECFFormaPagamento* f = ecf.AchaFPGDescricao(c.texto, c.exata, c.caixa, c.acentos);
    EXPECT_EQ(f ? f->Descricao : "", c.achado) << "[" << c.texto << "] " << c.exata << c.caixa << c.acentos;
  }
  EXPECT_NE(ecf.AchaFPGIndice(" 1 "), nullptr);
}

TEST(PadroesECF, SomaDosNaoTributadosArredondaAoParESoPorDigito) {
  ComponenteTabelas ecf;
  TVURuECFTotalizadoresNaoTributados& t = ecf.TotalizadoresNaoTributados();
  ASSERT_EQ(t.Count(), 6);  // F1 I1 N1 and, with a detail memory, FS1 IS1 NS1
  auto novo = [&](const char* k, double v) {
    TVURuECFTotalizadorNaoTributado* n = t.New();
    n->Indice = k;
    n->Total = v;
  };
  ecf.AchaTotalizadorNaoTributadoIndice("I1")->Total = 0.125;
  novo("I2", 0.5);
  ecf.AchaTotalizadorNaoTributadoIndice("F1")->Total = 1;
  ecf.AchaTotalizadorNaoTributadoIndice("FS1")->Total = 2;
  novo("F2", 0.25);
  EXPECT_DOUBLE_EQ(ecf.SomaTotalizadorNaoTributadoIndice("I"), 0.62);
  EXPECT_DOUBLE_EQ(ecf.SomaTotalizadorNaoTributadoIndice(" f "), 1.25);
  EXPECT_DOUBLE_EQ(ecf.SomaTotalizadorNaoTributadoIndice("FS"), 2);
}

std::string PorIconv(const std::string& Texto, const char* Pagina) {
  iconv_t cd = iconv_open(Pagina, "UTF-8");
  std::string entrada = Texto, saida(64, '\0');
  char* in = entrada.data();
  char* out = saida.data();
  std::size_t ni = entrada.size(), no = saida.size();
  iconv(cd, &in, &ni, &out, &no);
  iconv_close(cd);
  saida.resize(saida.size() - no);
  return saida;
}

TEST(PadroesECF, PaginasDeCodigoIdaEVolta) {
  ComponenteTabelas ecf;
  EXPECT_EQ(ecf.CodificarPaginaDeCodigoECF("Ação"), "Acao");
  EXPECT_EQ(ecf.DecodificarPaginaDeCodigoECF("A\xE7\xE3o"), "Ação");  // 0 reads ANSI
  for (auto [pagina, nome] : {std::pair{850, "CP850"}, {1252, "CP1252"}, {28591, "ISO-8859-1"}}) {
    SCOPED_TRACE(pagina);
    ecf.SetPaginaDeCodigo(static_cast<std::uint16_t>(pagina));
    const std::string bytes = ecf.CodificarPaginaDeCodigoECF("Ação É");
    EXPECT_EQ(bytes, PorIconv("Ação É", nome));
    EXPECT_EQ(ecf.DecodificarPaginaDeCodigoECF(bytes), "Ação É");
    // What ANSI lacks is lost on the way, whatever the printer's page has.
    EXPECT_EQ(ecf.CodificarPaginaDeCodigoECF("Ω"), "?");
  }
  ecf.SetPaginaDeCodigo(850);
  EXPECT_EQ(ecf.CodificarPaginaDeCodigoECF("€"), "?");  // in ANSI, not in 850
  EXPECT_EQ(ecf.CodificarPaginaDeCodigoECF("Ação"), "A\x87\xC6o");
  // Programming keeps the printer's form in the caller's text.
  std::string d = "Cartão";
  EXPECT_THROW(ecf.ProgramaFormaPagamento(d), EVURuECFCMDInvalido);  // this printer cannot
  EXPECT_EQ(d, "Cart\xC6o");
}

TEST(PadroesECF, DadosReducaoZComContadorFalhandoPreencheOsOutrosGrupos) {
  ComponenteTabelas ecf;
  const std::string t = ecf.ECF()->GetDadosReducaoZ();
  EXPECT_NE(t.find("NumSerie = ABC123456789\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("NumCOO = 000123\r\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("NumCRO"), std::string::npos) << t;  // its read failed: left out
  EXPECT_NE(t.find("NumCRZ = 000000\r\n"), std::string::npos) << t;  // the base's "00000"
  const TVURuECFDadosRZ& z = ecf.ECF()->DadosReducaoZClass();
  EXPECT_EQ(z.CRO, -1);
  // Rates with a value or a numeric index only; "FF" is neither.
  ASSERT_EQ(z.TodasAliquotas().Count(), 4);
  EXPECT_EQ(z.ICMS().Count(), 2);
  EXPECT_EQ(z.ISSQN().Count(), 2);
  // This printer cannot total its payment forms: that group alone stays unread.
  EXPECT_EQ(z.TotalTroco, -1);
  EXPECT_EQ(z.TotalOperacaoNaoFiscal, -1);
}

TEST(PadroesECF, ValoresLidosDasLeituras) {
  ComponenteTabelas ecf;
  TDriverTabelas& d = ecf.Driver();
  d.leitura.SetText(
      "LEITURA X\n"
      "Reduções restantes:              0123\n"
      "REDUÇÕES RESTANTES:              2.455 de 3000\n"
      "SOFTWARE BÁSICO\n"
      "\n"
      "01.00.00  12/03/2010 10:11:12\n"
      "01.01.02  05/06/2012 13:14:15\n"
      "\n"
      "02.00.00  01/01/2020 00:00:00\n");
  // The last labelled line, its columns 30 to 69, digits only.
  EXPECT_EQ(ecf.GetNumReducoesZRestantes(), "24553000");
  // The last version line before the blank that ends the block.
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", ecf.GetDataHoraSB()), "05/06/2012 13:14:15");
  EXPECT_EQ(d.intervalo, std::make_pair(0, 0));  // the base's CRZ "00000"
  d.leitura.SetText("nada aqui");
  EXPECT_EQ(ecf.GetNumReducoesZRestantes(), "");
  EXPECT_EQ(ecf.GetDataHoraSB(), 0.0);
  // A printer that cannot read its non-fiscal totals answers 0.
  EXPECT_EQ(ecf.ECF()->GetTotalNaoFiscal(), 0.0);
}

TEST(PadroesECF, CAT52UmArquivoPorDiaEOPrimeiroSempre) {
  ComponenteTabelas ecf;
  TDriverTabelas& d = ecf.Driver();
  d.PafMF_GerarCAT52(EncodeDate(2021, 10, 22), EncodeDate(2021, 10, 21), "/tmp/cat52", "");
  ASSERT_EQ(d.arquivos.size(), 1u);
  EXPECT_EQ(d.arquivos[0], "/tmp/cat52/BE156789.MAL 22/10/2021-22/10/2021");
  d.arquivos.clear();
  d.PafMF_GerarCAT52(EncodeDate(2021, 10, 30), EncodeDate(2021, 11, 1), "/tmp/cat52/", "999");
  EXPECT_EQ(d.arquivos, (std::vector<std::string>{"/tmp/cat52/BE100999.UAL 30/10/2021-30/10/2021",
                                                  "/tmp/cat52/BE100999.VAL 31/10/2021-31/10/2021",
                                                  "/tmp/cat52/BE100999.1BL 01/11/2021-01/11/2021"}));
}

TEST(PadroesECF, FormasPagamentoCarregamUmaVezDecodificadasEComRotulos) {
  PtyTeste pty;
  ASSERT_TRUE(pty.Ok());
  ImpressoraTeste impressora;
  pty.Responder(impressora.Roteiro());
  ComponenteTeste ecf;
  ecf.SetPorta(pty.Caminho());
  ecf.SetPaginaDeCodigo(850);
  ecf.Ativar();
  pty.LimparPedidos();

  TVURuECFFormasPagamento& f = ecf.FormasPagamento();
  ASSERT_EQ(f.Count(), 3);
  EXPECT_EQ(f[1]->Descricao, "CARTÃO");
  EXPECT_EQ(pty.Pedidos(), familia_teste::Enquadrar("F"));
  ecf.FormasPagamento();
  EXPECT_EQ(ecf.Driver().cargasFPG, 1);
  EXPECT_EQ(pty.Pedidos(), familia_teste::Enquadrar("F"));  // the second read sent nothing

  // A look-up inside an operation keeps its label; alone it sets its own.
  ecf.SetComandoLOG("VendeItem( 1 )");
  EXPECT_NE(ecf.AchaFPGDescricao("cartão", false, true, true), nullptr);
  EXPECT_EQ(ecf.GetComandoLOG(), "VendeItem( 1 )");
  ecf.SetComandoLOG("");
  EXPECT_EQ(ecf.AchaFPGIndice(" 02 ")->Descricao, "CARTÃO");
  EXPECT_EQ(ecf.GetComandoLOG(), "AchaFPGIndice(  02  )");
  ecf.ComprovantesNaoFiscais();  // a first load labels its own steps
  ecf.SetComandoLOG("VendeItem( 1 )");
  EXPECT_EQ(ecf.AchaCNFFormaPagamento(" 01 "), nullptr);
  EXPECT_EQ(ecf.GetComandoLOG(), "AchaCNFFormaPagamento(  01  )");
}

}  // namespace
