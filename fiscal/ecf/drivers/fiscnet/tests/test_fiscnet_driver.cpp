// The FiscNET driver on the scripted printer: activation, the send cycle with
// its errors and paper codes, the line handshake and the register reads.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "ImpressoraFiscNET.h"
#include "VURuPlataforma.h"

namespace fiscnet_teste {

// Runs the driver against a scripted printer: a test fills the printer's register maps or installs
// a gancho that answers chosen requests, calls the driver, then checks the value, the exception
// type or the logged frames. A gancho that returns nullopt leaves the request to the register
// maps. The fixture's Ativar() leaves the request log empty, so a test counting requests after it
// sees just its own, while d->Ativar() leaves the four identification reads in the log. Registers
// read during activation, such as VersaoSW and Modelo, have to be set before it.
class FiscNETDriver : public FiscNETPty {};

TEST_F(FiscNETDriver, AtivacaoIdentificaMarcaModeloEColunas) {
  // The model text decides the column count. A blank model still activates: it gets 57 columns, as
  // MP-7000 does, and a model string that ends after "Elgin - ".
  struct Caso {
    std::string modelo;
    int colunas;
  } casos[] = {{"ELGIN K", 48},           {"X5", 48},      {"FiscNET Simulador", 48}, {"SIMULADOR FISCNET", 48},
               {"TPF2001", 40},           {"MP-7000", 57}, {"ELGIN", 48},             {"", 57}};
  for (const Caso& k : casos) {
    // A new bench per case, because the model is one of the activation reads and has to be in
    // place before Ativar().
    Bancada b;
    b.impressora.Mudar([&](Impressora& p) { p.textos["Modelo"] = k.modelo; });
    b.d->Ativar();
    EXPECT_EQ(b.d->Colunas(), k.colunas) << k.modelo;
    EXPECT_EQ(b.d->GetModeloStr(), "FiscNET: Elgin - " + k.modelo);
    EXPECT_EQ(b.d->MarcaECF(), "elgin");
    EXPECT_EQ(b.d->GetSubModeloECF(), k.modelo);
  }
  d->Ativar();
  const auto pedidos = impressora.Pedidos();
  ASSERT_EQ(pedidos.size(), 4u);
  // The last field counts the bytes from the opening brace up to the semicolon before it: 3 for
  // "{1;", 8 for "LeTexto;" and 20 for the parameter make 31.
  EXPECT_EQ(pedidos[0].quadro, "{1;LeTexto;NomeTexto=\"VersaoSW\";31}");
  EXPECT_EQ(pedidos[1].P("NomeTexto"), "TextoLivre");
  EXPECT_EQ(pedidos[2].P("NomeTexto"), "Marca");
  EXPECT_EQ(pedidos[3].P("NomeTexto"), "Modelo");
}

TEST_F(FiscNETDriver, VersaoVaziaNaoAtivaEFechaAPorta) {
  // The printer answers this read without an error, yet an empty version still counts as a failed
  // start, with its own exception type.
  impressora.textos["VersaoSW"] = "";
  EXPECT_EQ(ErroDe<EVURuECFNaoInicializado>([&] { d->Ativar(); }), "Erro inicializando a impressora FiscNET");
  EXPECT_FALSE(d->GetAtivo());
  EXPECT_FALSE(dono.device.GetAtivo());
  // Any refusal while identifying closes the port as well.
  Bancada b;
  // Erasing the key is not the same as emptying it: the printer now refuses the read, so the
  // general EVURuECFFiscNET comes up instead.
  b.impressora.textos.erase("Marca");
  EXPECT_THROW(b.d->Ativar(), EVURuECFFiscNET);
  EXPECT_FALSE(b.d->GetAtivo());
  EXPECT_FALSE(b.dono.device.GetAtivo());
}

TEST_F(FiscNETDriver, RecusaDaImpressoraLevaCodigoENome) {
  Ativar();
  impressora.gancho = [](const Pedido& p) -> std::optional<Resposta> {
    if (p.verbo == "LeInteiro") return Erro(8031, "ErroCMDDepartamento", "Departamento 1");
    return std::nullopt;
  };
  try {
    d->LeRegistradorInteiro("COO");
    FAIL() << "sem erro";
  } catch (const EVURuECFFiscNET& e) {
    // The message joins the model string learned at activation, the code with its name, and the
    // circumstance on a line of its own. The code and name are also kept as separate fields.
    EXPECT_STREQ(e.what(),
                 "Erro retornado pela Impressora: FiscNET: Elgin - ELGIN K\r\n\r\n"
                 "Erro: 8031 - ErroCMDDepartamento\nDepartamento 1");
    EXPECT_EQ(e.CodRetorno, 8031);
    EXPECT_EQ(e.NomeErro, "ErroCMDDepartamento");
  }
  // Checked after a command that threw, so the time-out has to be put back on the error path too.
  EXPECT_EQ(d->GetTimeOut(), 1) << "o time-out do componente volta";
}

TEST_F(FiscNETDriver, RespostaIlegivel) {
  Ativar();
  // The third member stands in for the whole reply frame. Its counter "x" is not a number, and the
  // parser's complaint has to survive inside the EVURuECFSemResposta message.
  impressora.gancho = [](const Pedido&) -> std::optional<Resposta> { return Resposta{0, "", "{x;0;;5}"}; };
  const std::string msg = ErroDe<EVURuECFSemResposta>([&] { d->GetNumCupom(); });
  EXPECT_NE(msg.find("Resposta do ECF inválida"), std::string::npos) << msg;
  EXPECT_NE(msg.find("Num.Identificação inválido"), std::string::npos) << msg;
}

TEST_F(FiscNETDriver, CodigosDePapel) {
  Ativar();
  impressora.gancho = [](const Pedido& p) -> std::optional<Resposta> {
    if (p.verbo == "AbreGaveta") return Erro(7003, "ErroMecanismoSemPapel");
    return std::nullopt;
  };
  EXPECT_EQ(ErroDe<EVURuECFSemPapel>([&] { d->EnviaComando("AbreGaveta"); }), "FIM DE PAPEL");

  // Ignored: the command returns, and without the pause after a good reply.
  d->IntervaloAposComando = 3000;
  d->IgnorarErroSemPapel = true;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(d->EnviaComando("AbreGaveta"));
  // The limit lies under the 3000 ms pause, so a driver that still waited after the ignored error
  // would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2000));
}

TEST_F(FiscNETDriver, ComandoEmTextoVaiComoEsta) {
  Ativar();
  // Raw text is framed like any other command: the part before the first semicolon is the verb,
  // and the line feed goes out as a space.
  d->EnviaComando("ImprimeTexto;TextoLivre=\"a b\"\nLinhas=2");
  const auto pedidos = impressora.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].verbo, "ImprimeTexto");
  EXPECT_EQ(pedidos[0].SemContador(), ";ImprimeTexto;TextoLivre=\"a b\" Linhas=2");
  EXPECT_TRUE(QuadroInteiro(pedidos[0].quadro));
}

TEST_F(FiscNETDriver, CTSBaixoSeguraOPrimeiroComando) {
  pty.LinhasModem(TIOCM_DSR);
  // Ativar() blocks this thread while CTS is low, so a second thread has to raise the line. After
  // 400 ms it first checks that no request has left.
  std::thread liga([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(impressora.Pedidos().empty()) << "nada sai antes do CTS";
    pty.LinhasModem(TIOCM_CTS | TIOCM_DSR);
  });
  d->Ativar();
  liga.join();
  EXPECT_EQ(impressora.Pedidos().size(), 4u);
  EXPECT_TRUE(pty.SaidasModem() & TIOCM_RTS) << "o driver levanta o RTS";
}

TEST_F(FiscNETDriver, Estado) {
  EXPECT_EQ(d->GetEstado(), estNaoInicializada);
  Ativar();
  struct Caso {
    // EstadoFiscal is matched as a whole value, not bit by bit: 3 contains 1 and 2 but gives
    // estDesconhecido. Indicadores does not override a sale, so {2, 160} stays estVenda. As 160 is
    // 128 + 32, the blocked state must be told apart from 128 alone, which gives estRequerZ.
    int estadoFiscal, indicadores;
    bool emPagamento;
    TVURuECFEstado estado;
  } casos[] = {{1, 0, false, estLivre},        {2, 0, false, estVenda},       {2, 0, true, estPagamento},
               {4, 0, false, estPagamento},    {16, 0, false, estPagamento},  {64, 0, false, estRelatorio},
               {128, 0, false, estNaoFiscal},  {3, 0, false, estDesconhecido}, {1, 160, false, estBloqueada},
               {1, 128, false, estRequerZ},    {0, 128, false, estRequerZ},    {2, 160, false, estVenda}};
  for (const Caso& k : casos) {
    impressora.Mudar([&](Impressora& p) {
      p.inteiros["EstadoFiscal"] = std::to_string(k.estadoFiscal);
      p.inteiros["Indicadores"] = std::to_string(k.indicadores);
    });
    // EstadoFiscal 2 covers both selling and paying; this flag, held by the driver and not the
    // printer, separates estVenda from estPagamento.
    d->DefineEmPagamento(k.emPagamento);
    EXPECT_EQ(d->GetEstado(), k.estado) << k.estadoFiscal << " " << k.indicadores;
  }
}

TEST_F(FiscNETDriver, PropriedadesPorRegistrador) {
  Ativar();
  struct Caso {
    // Pointer to the printer map that holds the register, so one loop can serve integers, texts,
    // amounts and indicators.
    std::map<std::string, std::string> Impressora::*mapa;
    std::string registrador, valor;
    std::function<std::string(TFiscNETTeste&)> ler;
    // Counters come back zero-padded to a width of their own: six digits for COO, five for ECF,
    // three for Loja. An empty number reads as zero, and "1.234.567,89" loses its thousands dots.
    std::string esperado;
  } casos[] = {
      {&Impressora::inteiros, "COO", "42", [](TFiscNETTeste& x) { return x.GetNumCupom(); }, "000042"},
      {&Impressora::inteiros, "CCF", "7", [](TFiscNETTeste& x) { return x.GetNumCCF(); }, "000007"},
      {&Impressora::inteiros, "CRZ", "12", [](TFiscNETTeste& x) { return x.GetNumCRZ(); }, "000012"},
      {&Impressora::inteiros, "CRO", "1", [](TFiscNETTeste& x) { return x.GetNumCRO(); }, "000001"},
      {&Impressora::inteiros, "GNF", "", [](TFiscNETTeste& x) { return x.GetNumGNF(); }, "000000"},
      {&Impressora::inteiros, "COOInicioDia", "9", [](TFiscNETTeste& x) { return x.GetNumCOOInicial(); }, "000009"},
      {&Impressora::inteiros, "ContadorProprietarios", "2", [](TFiscNETTeste& x) { return x.GetUsuarioAtual(); },
       "002"},
      {&Impressora::inteiros, "Loja", "4", [](TFiscNETTeste& x) { return x.GetNumLoja(); }, "004"},
      {&Impressora::inteiros, "ECF", "3", [](TFiscNETTeste& x) { return x.GetNumECF(); }, "00003"},
      {&Impressora::inteiros, "ContadorDocUltimoItemVendido", "5",
       [](TFiscNETTeste& x) { return std::to_string(x.GetNumUltItem()); }, "5"},
      {&Impressora::textos, "NumeroSerieECF", " EL0123 ", [](TFiscNETTeste& x) { return x.GetNumSerie(); }, "EL0123"},
      {&Impressora::textos, "CNPJ", "12.345", [](TFiscNETTeste& x) { return x.GetCNPJ(); }, "12.345"},
      {&Impressora::moedas, "GT", "1.234.567,89",
       [](TFiscNETTeste& x) { return FloatToStr(x.GetGrandeTotal()); }, "1234567,89"},
      {&Impressora::moedas, "TotalDocLiquido", "10,5", [](TFiscNETTeste& x) { return FloatToStr(x.GetSubtotal()); },
       "10,5"},
      {&Impressora::moedas, "TotalDiaCancelamentosIcms", "3,00",
       [](TFiscNETTeste& x) { return FloatToStr(x.GetTotalCancelamentos()); }, "3"},
      {&Impressora::moedas, "TotalDiaDescontosNaoFiscais", "",
       [](TFiscNETTeste& x) { return FloatToStr(x.GetTotalDescontosOPNF()); }, "0"},
      {&Impressora::indicadores, "SensorGaveta", "1",
       [](TFiscNETTeste& x) { return std::to_string(x.GetGavetaAberta()); }, "1"},
      {&Impressora::indicadores, "SensorCheque", "0",
       [](TFiscNETTeste& x) { return std::to_string(x.GetChequePronto()); }, "0"},
      {&Impressora::inteiros, "TipoUltimoDocEmitido", "13",
       [](TFiscNETTeste& x) { return std::to_string(x.GetTipoUltimoDocumento()); }, std::to_string(docCCD)},
      {&Impressora::inteiros, "TipoUltimoDocEmitido", "99",
       [](TFiscNETTeste& x) { return std::to_string(x.GetTipoUltimoDocumento()); }, std::to_string(docNenhum)},
  };
  for (const Caso& k : casos) {
    impressora.Mudar([&](Impressora& p) { (p.*k.mapa)[k.registrador] = k.valor; });
    EXPECT_EQ(k.ler(*d), k.esperado) << k.registrador;
  }
  // A register that is not a number is an unreadable reply, never a value.
  for (const char* ruim : {"x", "-1", "1e5", "4,2"}) {
    // An empty GNF gave "000000" above, but these must throw, even "-1" and "1e5", which a general
    // number parser would accept.
    impressora.Mudar([&](Impressora& p) { p.inteiros["GNF"] = ruim; });
    EXPECT_THROW(d->GetNumGNF(), EVURuECFRespostaInvalida) << ruim;
  }
  impressora.Mudar([](Impressora& p) { p.moedas["GT"] = "1e5"; });
  EXPECT_THROW(d->GetGrandeTotal(), EVURuECFRespostaInvalida);
  // The store and ECF numbers are read once per activation.
  impressora.Limpar();
  // The loop above already read both numbers, so they come from the driver's memory and the
  // emptied log stays empty.
  EXPECT_EQ(d->GetNumECF(), "00003");
  EXPECT_EQ(d->GetNumLoja(), "004");
  EXPECT_TRUE(impressora.Pedidos().empty());
}

TEST_F(FiscNETDriver, ArredondaEDescontoISS) {
  Ativar();
  // A printer without the register: false, no error, and asked only once.
  EXPECT_FALSE(d->GetArredonda());
  EXPECT_FALSE(d->GetArredonda());
  // Two calls but one request: the false result for a missing register is remembered as well.
  EXPECT_EQ(impressora.Pedidos().size(), 1u);
  EXPECT_FALSE(d->GetParamDescontoISSQN());

  struct Caso {
    // Arredondamento 0 and 2 both mean rounding, 1 does not. The PermiteISS values 15 and 14
    // differ only in the lowest bit, and just the first allows the discount.
    std::string arredondamento, permiteISS;
    bool arredonda, descontoISS;
  } casos[] = {{"0", "15", true, true}, {"2", "14", true, false}, {"1", "0", false, false}};
  for (const Caso& k : casos) {
    // The rounding answer is kept once read, so each case needs a driver that has not asked yet.
    Bancada b;
    b.impressora.inteiros["Arredondamento"] = k.arredondamento;
    b.impressora.inteiros["PermiteISS"] = k.permiteISS;
    b.d->Ativar();
    EXPECT_EQ(b.d->GetArredonda(), k.arredonda) << k.arredondamento;
    EXPECT_EQ(b.d->GetParamDescontoISSQN(), k.descontoISS) << k.permiteISS;
  }

  impressora.gancho = [](const Pedido& p) -> std::optional<Resposta> {
    // Code 1 is not taken for a missing register, so it is thrown. The same driver returned false
    // for PermiteISS earlier, which shows that this register is asked for again.
    if (p.verbo == "LeInteiro") return Erro(1, "ErroOutro");
    return std::nullopt;
  };
  EXPECT_THROW(d->GetParamDescontoISSQN(), EVURuECFFiscNET);
}

TEST_F(FiscNETDriver, DatasEHoras) {
  Ativar();
  impressora.datas["Data"] = "18/12/2026";
  impressora.horas["Hora"] = "13:14:15";
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", d->GetDataHora()), "18/12/2026 13:14:15");

  // The day's date: the opening date while the day is open or closed.
  impressora.datas["DataAbertura"] = "17/12/2026";
  // With both flags at 0 the Data register is used, giving the 18th although DataAbertura already
  // holds the 17th.
  impressora.indicadores["DiaAberto"] = "0";
  impressora.indicadores["DiaFechado"] = "0";
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", d->GetDataMovimento()), "18/12/2026");
  impressora.indicadores["DiaAberto"] = "1";
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", d->GetDataMovimento()), "17/12/2026");

  // The last reduction: its time when the printer has it, the date alone on 11000.
  impressora.inteiros["CRZ"] = "7";
  impressora.datas["DataReducao[7]"] = "16/12/2026";
  impressora.horas["HoraReducao[7]"] = "23:00:01";
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", d->GetDataHoraUltimaReducaoZ()), "16/12/2026 23:00:01");
  impressora.gancho = [](const Pedido& p) -> std::optional<Resposta> {
    if (p.verbo == "LeHora") return Erro(11000, "ErroCMDHora");
    return std::nullopt;
  };
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", d->GetDataHoraUltimaReducaoZ()), "16/12/2026 00:00:00");
  // The refusal tolerated for the reduction's time is an error for the current time, where
  // midnight would be a wrong answer.
  EXPECT_THROW(d->GetDataHora(), EVURuECFFiscNET) << "sem hora, fora da versão 01.00.01";
}

TEST_F(FiscNETDriver, Versao010001SemSensores) {
  impressora.textos["VersaoSW"] = "01.00.01";
  Ativar();
  EXPECT_FALSE(d->GetPoucoPapel());
  EXPECT_FALSE(d->GetHorarioVerao());
  impressora.datas["Data"] = "18/12/2026";
  const TDateTime dh = d->GetDataHora();
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", dh), "18/12/2026");
  // A TDateTime counts days and holds the time of day as its fraction, so a date without a time
  // would give exactly 0.
  EXPECT_GT(dh - std::floor(dh), 0) << "a hora do computador";
}

}  // namespace fiscnet_teste
