// The driver's composed defaults: cash movements found by description and
// made of the non-fiscal steps, the whole receipt cancelled when a step
// fails, feed and cut as line feeds, linked vouchers in copies, the
// preparation for card payments; and the X reading saved to a file. The
// printer here only records the steps it is given.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ComponenteTeste.h"
#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECF.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"

namespace {

class TDriverPassos : public TVURuECFClass {
 public:
  explicit TDriverPassos(TComponent* AOwner) : TVURuECFClass(AOwner) {
    fpModeloStr = "Passos";
    fpColunas = 48;
  }
  void CarregaComprovantesNaoFiscais() override {
    cargas.push_back("ComprovantesNaoFiscais");
    fpComprovantesNaoFiscais = std::make_unique<TVURuECFComprovantesNaoFiscais>();
    for (auto [i, d] : {std::pair{"01", "SANGRIA"}, {"02", "SUPRIMENTO"}}) {
      auto* c = new TVURuECFComprovanteNaoFiscal();
      c->Indice = i;
      c->Descricao = d;
      fpComprovantesNaoFiscais->Add(c);
    }
  }
  void CarregaFormasPagamento() override {
    cargas.push_back("FormasPagamento");
    fpFormasPagamentos = std::make_unique<TVURuECFFormasPagamento>();
    for (auto [i, d] : {std::pair{"01", "DINHEIRO"}, {"02", "CARTAO"}}) {
      TVURuECFFormaPagamento* f = fpFormasPagamentos->New();
      f->Indice = i;
      f->Descricao = d;
    }
  }
  void CarregaAliquotas() override {
    cargas.push_back("Aliquotas");
    TVURuECFClass::CarregaAliquotas();
  }
  void AbreNaoFiscal(const std::string&, const std::string&, const std::string&) override { Passo("AbreNaoFiscal"); }
  void RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString&) override {
    Passo("RegistraItemNaoFiscal(" + CodCNF + ", " + N(Valor) + ")");
  }
  void SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString&) override {
    Passo("SubtotalizaNaoFiscal(" + N(DescontoAcrescimo) + ")");
  }
  void EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor, const AnsiString&, bool) override {
    Passo("EfetuaPagamentoNaoFiscal(" + CodFormaPagto + ", " + N(Valor) + ")");
  }
  void FechaNaoFiscal(const AnsiString& Observacao, int) override { Passo("FechaNaoFiscal(" + Observacao + ")"); }
  void CancelaNaoFiscal() override { Passo("CancelaNaoFiscal"); }
  void AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                          const std::string& CodComprovanteNaoFiscal, double Valor) override {
    Passo("AbreCupomVinculado(" + COO + ", " + CodFormaPagto + ", " + CodComprovanteNaoFiscal + ", " + N(Valor) + ")");
    retentarVisto = Retentar;
  }
  void LinhaCupomVinculado(const AnsiString& Linha) override {
    Passo("LinhaCupomVinculado(" + Linha + ")");
    retentarVisto = Retentar;
  }
  void LinhaRelatorioGerencial(const AnsiString& Linha, int) override { Passo("LinhaRelatorioGerencial(" + Linha + ")"); }
  void LeituraXSerial(TStringList& Linhas) override { Linhas = leitura; }
  void NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                         const AnsiString& Obs, int IndiceBMP) override {
    rotulos.push_back(ComandoLOG);
    if (nativo)
      Passo("NaoFiscalCompleto");
    else
      TVURuECFClass::NaoFiscalCompleto(CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP);
  }
  int EstornaCCD(bool) override {
    Passo("EstornaCCD");
    return estornos;
  }
  void FechaRelatorio() override {
    Passo("FechaRelatorio");
    if (fpEstado == estRelatorio) fpEstado = estLivre;
  }
  TVURuECFEstado GetEstado() override {
    leituras.push_back("Estado");
    return fpEstado;
  }
  std::string GetNumCupom() override {
    leituras.push_back("NumCupom");
    return "000123";
  }
  double GetSubtotal() override {
    leituras.push_back("Subtotal");
    return 50;
  }
  void LeituraX() override {
    Passo("LeituraX");
    fpRespostaComando = "RESPOSTA DA LEITURA X";
  }
  using TVURuECFClass::fpEstado;
  using TVURuECFClass::fpRespostaComando;

  // Each step the printer receives; a step whose text begins with falharEm
  // (or with cancelaFalha, for the cancellation) is recorded and refused.
  void Passo(const std::string& p) {
    passos.push_back(p);
    rotulos.push_back(ComandoLOG);
    for (const std::string* f : {&falharEm, &cancelaFalha})
      if (!f->empty() && p.rfind(*f, 0) == 0) throw EVURuECFErro("Falha em " + *f);
  }
  static std::string N(double v) { return FloatToStr(v, FormatoECF()); }

  // The log label each step found; what the printer was asked to read.
  std::vector<std::string> passos, cargas, rotulos, leituras;
  int estornos = 0;
  // A printer with a whole-receipt command of its own.
  bool nativo = false;
  std::string falharEm, cancelaFalha;
  bool retentarVisto = true;
  TStringList leitura;
};

class ComponentePassos : public TVURuECF {
 public:
  ComponentePassos() {
    fsECF.reset();
    fsECF = std::make_unique<TDriverPassos>(this);
    fsModelo = ecfBematech;
  }
  TDriverPassos& Driver() { return static_cast<TDriverPassos&>(*fsECF); }

  // The mirror and RFD hooks these operations reach; the RFD in use.
  std::vector<std::string> ganchos;

 protected:
  bool RFDEmUso() override { return true; }
  void RFDVerificaParametros() override {}
  // The RFD reads the printer for its record, as the real writer does.
  void RFDDocumento(const std::string& Tipo) override {
    ganchos.push_back("RFD " + Tipo);
    Driver().fpRespostaComando = "RESPOSTA DO RFD";
  }
  void MemoEstornaCCD(int COO) override { ganchos.push_back("Memo EstornaCCD(" + IntToStr(COO) + ")"); }
  void MemoCancelaNaoFiscal(TVURuECFEstado Estado, double Subtotal, const std::string& COO) override {
    ganchos.push_back("Memo CancelaNaoFiscal(" + NomeValor(Estado) + ", " + TDriverPassos::N(Subtotal) + ", " + COO +
                      ")");
  }
  void MemoFechaRelatorio() override { ganchos.push_back("Memo FechaRelatorio"); }
};

const std::vector<std::string> kRecibo = {"AbreNaoFiscal", "RegistraItemNaoFiscal(01, 50)", "SubtotalizaNaoFiscal(0)",
                                          "EfetuaPagamentoNaoFiscal(01, 50)", "FechaNaoFiscal(OBS)"};

}  // namespace

// Through the component, each step of the receipt the description names
// passes its events; a description the tables lack stops before the printer.
TEST(CompostosECF, SangriaESuprimentoPelaDescricaoSaoUmReciboDePassos) {
  struct Caso {
    const char* Nome;
    std::function<void(TVURuECF&)> Chama;
    std::vector<std::string> Passos;
    std::string Erro;
  };
  const std::vector<Caso> casos = {
      {"sangria com os nomes de sempre", [](TVURuECF& c) { c.Sangria(50, "OBS"); }, kRecibo, ""},
      {"suprimento, caixa ignorada",
       [](TVURuECF& c) { c.Suprimento(30, "", "suprimento", "cartao"); },
       {"AbreNaoFiscal", "RegistraItemNaoFiscal(02, 30)", "SubtotalizaNaoFiscal(0)",
        "EfetuaPagamentoNaoFiscal(02, 30)", "FechaNaoFiscal()"},
       ""},
      {"comprovante que não há", [](TVURuECF& c) { c.Sangria(10, "", "TROCO"); }, {},
       "Não existe nenhum Comprovante Não Fiscal cadastrado como: \"TROCO\" "},
      {"forma que não há", [](TVURuECF& c) { c.Suprimento(10, "", "", "PIX"); }, {},
       "Não existe nenhuma Forma de Pagamento cadastrada como: \"PIX\" "},
      // The search is exact: a description that only begins the same is none.
      {"só o começo", [](TVURuECF& c) { c.Sangria(10, "", "SANG"); }, {},
       "Não existe nenhum Comprovante Não Fiscal cadastrado como: \"SANG\" "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    ComponentePassos ecf;
    std::vector<std::string> eventos;
    ecf.EventosAbreNaoFiscal.OnAntes = [&](const std::string&, const std::string&, const std::string&) {
      eventos.push_back("AntesAbreNaoFiscal");
    };
    ecf.EventosFechaNaoFiscal.OnDepois = [&](const AnsiString&, int) { eventos.push_back("DepoisFechaNaoFiscal"); };
    if (c.Erro.empty()) {
      c.Chama(ecf);
      EXPECT_EQ(eventos, (std::vector<std::string>{"AntesAbreNaoFiscal", "DepoisFechaNaoFiscal"}));
    } else {
      EXPECT_EQ(ErroDe<EVURuECFErro>([&] { c.Chama(ecf); }), c.Erro);
      EXPECT_TRUE(eventos.empty());
    }
    EXPECT_EQ(ecf.Driver().passos, c.Passos);
  }
}

// A driver with no component runs its own steps; a step after the opening
// that fails cancels the receipt and its own error is the one raised, even
// when the cancellation fails too.
TEST(CompostosECF, ReciboCompostoCancelaQuandoUmPassoFalha) {
  struct Caso {
    const char* FalharEm;
    bool CancelaFalha;
    std::vector<std::string> Passos;
  };
  const auto ate = [](std::size_t n, bool cancela) {
    std::vector<std::string> r(kRecibo.begin(), kRecibo.begin() + static_cast<std::ptrdiff_t>(n));
    if (cancela) r.push_back("CancelaNaoFiscal");
    return r;
  };
  const std::vector<Caso> casos = {
      {"AbreNaoFiscal", false, ate(1, false)},  // nothing open to cancel
      {"RegistraItemNaoFiscal", false, ate(2, true)},
      {"SubtotalizaNaoFiscal", false, ate(3, true)},
      {"EfetuaPagamentoNaoFiscal", false, ate(4, true)},
      {"FechaNaoFiscal", false, ate(5, true)},
      {"EfetuaPagamentoNaoFiscal", true, ate(4, true)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.FalharEm) + (c.CancelaFalha ? " e o cancelamento" : ""));
    DonoSemPorta dono;
    TDriverPassos d(&dono);
    d.falharEm = c.FalharEm;
    if (c.CancelaFalha) d.cancelaFalha = "CancelaNaoFiscal";
    EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d.NaoFiscalCompleto("01", 50, "01", "OBS", 0); }),
              std::string("Falha em ") + c.FalharEm);
    EXPECT_EQ(d.passos, c.Passos);
  }
}

TEST(CompostosECF, AvancoECorteSaoQuebrasDeLinhaNoRelatorio) {
  struct Caso {
    const char* Nome;
    int LinhasEntreCupons;
    std::function<void(TVURuECFClass&)> Chama;
    std::vector<std::string> Passos;
  };
  const std::vector<Caso> casos = {
      {"0 são as linhas entre cupons", 7, [](TVURuECFClass& d) { d.PulaLinhas(0); },
       {"LinhaRelatorioGerencial(" + std::string(7, '\n') + ")"}},
      {"outro ajuste", 2, [](TVURuECFClass& d) { d.PulaLinhas(0); }, {"LinhaRelatorioGerencial(\n\n)"}},
      {"contadas", 7, [](TVURuECFClass& d) { d.PulaLinhas(3); }, {"LinhaRelatorioGerencial(\n\n\n)"}},
      {"negativo não avança", 7, [](TVURuECFClass& d) { d.PulaLinhas(-1); }, {}},
      {"corte parcial é o mesmo", 7, [](TVURuECFClass& d) { d.CortaPapel(true); }, {"LinhaRelatorioGerencial(\n\n\n)"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    DonoSemPorta dono;
    TDriverPassos d(&dono);
    d.LinhasEntreCupons = c.LinhasEntreCupons;
    c.Chama(d);
    EXPECT_EQ(d.passos, c.Passos);
  }
}

// The voucher's copies: opened through the component's form without events,
// each copy through the component's lines, the feed and the cut between them,
// the progress on the please-wait form, no question while they print.
TEST(CompostosECF, CupomVinculadoEmViasPeloComponente) {
  JanelasRoteiro janelas;
  JanelasInstaladas instaladas(&janelas);
  ComponentePassos ecf;
  ecf.SetPausaRelatorio(0);
  ecf.SetReTentar(true);
  bool eventoAbre = false;
  ecf.EventosAbreCupomVinculado.OnAntes = [&] { eventoAbre = true; };
  TStringList via;
  via.Add("VIA DO CLIENTE");
  ecf.CupomVinculado("123", " 01 ", 10.125, via, 2);
  EXPECT_EQ(ecf.Driver().passos, (std::vector<std::string>{
                                     "AbreCupomVinculado(123, 01, , 10,12)",
                                     "LinhaCupomVinculado(VIA DO CLIENTE\r\n)",
                                     "LinhaRelatorioGerencial(" + std::string(7, '\n') + ")",
                                     "LinhaRelatorioGerencial(\n\n\n)",
                                     "LinhaCupomVinculado(VIA DO CLIENTE\r\n)",
                                     "FechaRelatorio",
                                 }));
  EXPECT_FALSE(eventoAbre);
  EXPECT_EQ(janelas.pintados, (std::vector<std::string>{"Imprimindo Cupom Vinculado  1ª Via ",
                                                        "Imprimindo Cupom Vinculado  2ª Via ",
                                                        "Fechando Cupom Vinculado"}));
  EXPECT_FALSE(ecf.Driver().retentarVisto);
  EXPECT_TRUE(ecf.GetReTentar());
  EXPECT_TRUE(ecf.ECF()->FormMsgControla);

  // A copy that fails leaves the voucher open and the settings as they were.
  ecf.Driver().passos.clear();
  ecf.Driver().falharEm = "LinhaCupomVinculado";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.CupomVinculado("123", "01", 10, via, 2); }),
            "Falha em LinhaCupomVinculado");
  EXPECT_EQ(ecf.Driver().passos.back(), "LinhaCupomVinculado(VIA DO CLIENTE\r\n)");
  EXPECT_TRUE(ecf.GetReTentar());
  EXPECT_TRUE(ecf.ECF()->FormMsgControla);
}

TEST(CompostosECF, PreparaTEFFechaOQueEstiverAbertoERecarregaAsTabelas) {
  ComponentePassos ecf;
  ecf.Driver().falharEm = "FechaRelatorio";  // nothing open: the printer refuses
  ecf.PreparaTEF();
  EXPECT_EQ(ecf.Driver().passos, std::vector<std::string>{"FechaRelatorio"});
  EXPECT_EQ(ecf.Driver().cargas, (std::vector<std::string>{"Aliquotas", "FormasPagamento", "ComprovantesNaoFiscais"}));
}

// The reading in the program's characters, replacing what the file held; a
// file that cannot be written is the caller's error.
TEST(CompostosECF, LeituraXSerialEmArquivo) {
  ComponentePassos ecf;
  ecf.Driver().leitura.Add("LEITURA X");
  ecf.Driver().leitura.Add("OPERA\xC7\xC3O");  // the printer's bytes for Ç and Ã
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("leiturax-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path arq = dir / "lx.txt";
  {
    std::ofstream f(arq);
    f << std::string(500, 'z');
  }
  ecf.LeituraXSerial(arq.string());
  TStringList lido;
  lido.LoadFromFile(arq.string());
  EXPECT_EQ(lido.Text(), "LEITURA X\r\nOPERAÇÃO\r\n");
  EXPECT_EQ(LerArquivo(arq).find('z'), std::string::npos);
  EXPECT_THROW(ecf.LeituraXSerial((dir / "falta" / "lx.txt").string()), std::exception);
  std::filesystem::remove_all(dir);
}

// The label the printer's step finds, with the arguments as the component
// brought them: trimmed, to the cent, line breaks of a payment dropped.
TEST(CompostosECF, RotulosDoLogComOsArgumentosComoChegam) {
  struct Caso {
    std::function<void(TVURuECF&)> Chama;
    std::string Rotulo;
  };
  const std::vector<Caso> casos = {
      {[](TVURuECF& c) { c.AbreNaoFiscal("123", "ANA", "RUA A"); }, "AbreNaoFiscal( 123,ANA,RUA A )"},
      {[](TVURuECF& c) { c.RegistraItemNaoFiscal(" 01 ", 10.125, "X  "); }, "RegistraItemNaoFiscal( 01 , 10,12 , X )"},
      {[](TVURuECF& c) { c.SubtotalizaNaoFiscal(-1, "A|B"); }, "SubtotalizaNaoFiscal( -1 , A\nB )"},
      {[](TVURuECF& c) { c.EfetuaPagamentoNaoFiscal(" 02 ", 10, "obs\r\n", false); },
       "EfetuaPagamentoNaoFiscal( 02 , 10 , obs, 0 )"},
      {[](TVURuECF& c) { c.FechaNaoFiscal("FIM  "); }, "FechaNaoFiscal( FIM )"},
      {[](TVURuECF& c) { c.CancelaNaoFiscal(); }, "CancelaNaoFiscal"},
      {[](TVURuECF& c) { c.EstornaCCD(true); }, "EstornaCCD( -1 )"},
      {[](TVURuECF& c) { c.NaoFiscalCompleto(" 01 ", 12.5, " 01 ", "OBS  "); }, "NaoFiscalCompleto(01 , 12,5 , 01 , OBS )"},
      {[](TVURuECF& c) { c.AbreCupomVinculado("123", " 01 ", " 02 ", 5); }, "AbreCupomVinculado( 123 , 01 , 02 , 5 )"},
      {[](TVURuECF& c) { c.LinhaRelatorioGerencial("L1", 2); }, "LinhaRelatorioGerencial( \"L1\", 2 )"},
      {[](TVURuECF& c) { c.LinhaCupomVinculado("V1"); }, "LinhaCupomVinculado( V1 )"},
      {[](TVURuECF& c) { c.PulaLinhas(3); }, "PulaLinhas( 3 ) "},
      {[](TVURuECF& c) { c.FechaRelatorio(); }, "FechaRelatorio"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Rotulo);
    ComponentePassos ecf;
    // Loaded before: a table loaded on the way labels its own commands.
    ecf.Driver().CarregaComprovantesNaoFiscais();
    ecf.Driver().CarregaFormasPagamento();
    c.Chama(ecf);
    ASSERT_FALSE(ecf.Driver().rotulos.empty());
    EXPECT_EQ(ecf.Driver().rotulos[0], c.Rotulo);
  }
}

// What is being cancelled or closed is read from the printer only for the
// mirror; the RFD hears of every cancellation, even of no voucher.
TEST(CompostosECF, EspelhoERFDDoEstornoDoCancelamentoEDoFechamento) {
  struct Caso {
    const char* Nome;
    bool Espelho;
    TVURuECFEstado Estado;
    int Estornos;
    std::function<void(TVURuECF&)> Chama;
    std::vector<std::string> Leituras, Ganchos;
  };
  const auto estorna = [](TVURuECF& c) { c.EstornaCCD(true); };
  const auto cancela = [](TVURuECF& c) { c.CancelaNaoFiscal(); };
  const auto fecha = [](TVURuECF& c) { c.FechaRelatorio(); };
  const std::vector<Caso> casos = {
      {"estorno sem espelho", false, estLivre, 2, estorna, {}, {"RFD NC"}},
      {"estorno de dois", true, estLivre, 2, estorna, {"NumCupom"},
       {"Memo EstornaCCD(123)", "Memo EstornaCCD(122)", "RFD NC"}},
      {"estorno de nenhum", true, estLivre, 0, estorna, {"NumCupom"}, {"RFD NC"}},
      {"cancelamento sem espelho", false, estNaoFiscal, 0, cancela, {}, {"RFD NC"}},
      {"cancelamento", true, estNaoFiscal, 0, cancela, {"Estado", "Subtotal", "NumCupom"},
       {"Memo CancelaNaoFiscal(estNaoFiscal, 50, 000123)", "RFD NC"}},
      {"fechar sem relatório", true, estLivre, 0, fecha, {"Estado", "Estado"}, {}},
      {"fechar o relatório", true, estRelatorio, 0, fecha, {"Estado", "Estado"}, {"Memo FechaRelatorio"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    ComponentePassos ecf;
    if (c.Espelho) ecf.OnBobinaAdicionaLinhas = [](const std::string&, const std::string&) {};
    ecf.Driver().fpEstado = c.Estado;
    ecf.Driver().estornos = c.Estornos;
    c.Chama(ecf);
    EXPECT_EQ(ecf.Driver().leituras, c.Leituras);
    EXPECT_EQ(ecf.ganchos, c.Ganchos);
  }
}

// One receipt, one RFD record: from its opening when the driver composes it,
// from the whole receipt when the printer has a command for it.
TEST(CompostosECF, ReciboCompletoRegistraUmaVezNoRFD) {
  ComponentePassos ecf;
  const auto registros = [&] { return std::count(ecf.ganchos.begin(), ecf.ganchos.end(), "RFD CN"); };
  ecf.NaoFiscalCompleto("01", 50, "01");
  EXPECT_EQ(registros(), 1);
  ecf.Driver().nativo = true;
  ecf.NaoFiscalCompleto("01", 50, "01");
  EXPECT_EQ(registros(), 2);
  EXPECT_EQ(ecf.Driver().passos.back(), "NaoFiscalCompleto");
}

// The RFD's own readings after an X reading leave the caller the reading's reply.
TEST(CompostosECF, LeituraXComRFDDeixaARespostaDaLeitura) {
  ComponentePassos ecf;
  ecf.LeituraX();
  EXPECT_EQ(ecf.ganchos, std::vector<std::string>{"RFD LX"});
  EXPECT_EQ(ecf.RespostaComando(), "RESPOSTA DA LEITURA X");
}

// ---- The reopening over the wire ----

namespace {

// The family's printer with a management report: R opens, L prints, X closes.
class TDriverRelatorioPty : public TDriverComponenteTeste {
 public:
  using TDriverComponenteTeste::TDriverComponenteTeste;
  void AbreRelatorioGerencial(int Indice) override { EnviaComando("R" + IntToStr(Indice)); }
  void LinhaRelatorioGerencial(const AnsiString& Linha, int) override { EnviaComando("L" + Linha); }
  void FechaRelatorio() override { EnviaComando("X"); }
};

class ComponenteRelatorioPty : public TVURuECF {
 public:
  ComponenteRelatorioPty() {
    fsECF.reset();
    fsECF = std::make_unique<TDriverRelatorioPty>(this);
    fsModelo = ecfBematech;
  }
  TDriverRelatorioPty& Driver() { return static_cast<TDriverRelatorioPty&>(*fsECF); }
};

// The command letters of the frames the printer read, in order.
std::string Comandos(const std::string& Pedidos) {
  std::string r;
  for (std::size_t i = 0; i + 1 < Pedidos.size(); ++i)
    if (Pedidos[i] == familia_teste::STX) r += Pedidos[i + 1];
  return r;
}

}  // namespace

// The first block is refused; the printer then tells whether it closed the
// report. Closed: the report is opened again under the last index and the
// block sent once more, each of these commands waiting at least 5 seconds,
// and the next block waits as before. Still open: no reopening, and the
// refusal is what the caller sees.
TEST(CompostosECF, BlocoRecusadoReabreORelatorioPeloFioComAEsperaMaior) {
  for (const bool fechou : {true, false}) {
    SCOPED_TRACE(fechou ? "a impressora fechou o relatório" : "o relatório segue aberto");
    PtyTeste pty;
    ASSERT_TRUE(pty.Ok());
    std::atomic<int> linhas{0};
    std::atomic<bool> aberto{true};
    pty.Responder([&](const std::string& pedido) {
      const char cmd = pedido.size() > 1 ? pedido[1] : '?';
      std::string dados;
      if (cmd == 'L' && ++linhas == 1) {
        if (fechou) aberto = false;
        return std::vector<PedacoPty>{{0, familia_teste::RespostaDe('E', "sem resposta da cabeça")}};
      }
      if (cmd == 'E') dados = aberto ? "R" : "L";
      if (cmd == 'R') aberto = true;
      return std::vector<PedacoPty>{{0, familia_teste::RespostaDe('A', dados)}};
    });
    ComponenteRelatorioPty ecf;
    ecf.SetPorta(pty.Caminho());
    ecf.Ativar();
    ecf.SetMaxLinhasBuffer(2);
    ecf.SetTimeOut(3);
    ecf.AbreRelatorioGerencial(4);
    std::vector<int> aberturas;
    ecf.EventosAbreRelatorioGerencial.OnDepois = [&](int i) { aberturas.push_back(i); };
    ecf.Driver().timeOutsVistos.clear();
    pty.LimparPedidos();

    if (fechou) {
      ecf.LinhaRelatorioGerencial("AAAAAAAAAABBBBBBBBBBCC");  // 10 columns: three lines
      EXPECT_EQ(Comandos(pty.Pedidos()), "LERLL");
      EXPECT_EQ(ecf.Driver().timeOutsVistos, (std::vector<int>{3, 5, 5, 5, 3}));
      EXPECT_EQ(aberturas, std::vector<int>{4});
    } else {
      EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.LinhaRelatorioGerencial("AAAAAAAAAABBBBBBBBBBCC"); }),
                "Comando recusado: sem resposta da cabeça");
      EXPECT_EQ(Comandos(pty.Pedidos()), "LE");
      EXPECT_EQ(ecf.Driver().timeOutsVistos, (std::vector<int>{3, 5}));
      EXPECT_TRUE(aberturas.empty());
    }
    EXPECT_EQ(ecf.GetTimeOut(), 3);
    ecf.Desativar();
  }
}
