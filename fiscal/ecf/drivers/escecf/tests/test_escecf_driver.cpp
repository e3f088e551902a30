// The ESC/ECF driver on the scripted printer: activation by brand, the memory
// file of reply values, the tables and the readings.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ImpressoraEscECF.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace escecf_teste {

namespace fs = std::filesystem;

// The driver with its payment flag reachable, as SubtotalizaCupom sets it.
class TEscECFComPagamento : public TVURuECFEscECF {
 public:
  using TVURuECFEscECF::TVURuECFEscECF;
  // Lets a test raise the flag alone: document code 10 reads as estVenda without it and as
  // estPagamento with it, with no subtotal sent to the printer.
  void EmPagamento(bool v) { fsEmPagamento = v; }
};

class EscECFDriver : public EscECFPty {
 protected:
  // Replaces whatever the file held. Activation reads the file, so a test calls this before
  // Ativar(); the stream is closed on return, so the text is on disk by then.
  void Grava(const std::string& Texto) {
    // Binary mode keeps the \r\n of the text byte for byte on every platform.
    std::ofstream f(pasta / "memoria.txt", std::ios::binary);
    f << Texto;
  }
};

TEST_F(EscECFDriver, AtivacaoPorMarca) {
  // The decimals are strings because they go into the identification as the printer would send
  // them, malformed ones included; the espera fields hold what the driver must make of them.
  struct Caso {
    std::string marca, decPreco, decQtd, versao;
    int colunas, rodape, paginaCodigo, maxLinhasBuffer, esperaPreco, esperaQtd;
    bool controlePorta;
  };
  // Decimals that cannot be used fall back or are limited: "x" gives 2 for the price, an empty
  // text gives 3 for the quantity, and 5 and 9 both end as 3. The two Bematech rows differ in
  // version, which moves the footer limit from 8 lines to 20.
  const Caso casos[] = {
      {"BEMATECH", "3", "2", "01.00.02", 48, 20, 1252, 5, 3, 2, true},
      {"BEMATECH", "x", "", "01.00.01", 48, 8, 1252, 5, 2, 3, true},
      {"EPSON", "5", "9", "01.00.02", 57, 8, 850, 0, 3, 3, true},
      {"DARUMA AUTOMACAO", "2", "3", "01.00.02", 48, 8, 1252, 0, 2, 3, false},
  };
  for (const Caso& k : casos) {
    // A new driver for each brand, so that columns, code page or buffer limit left by the previous
    // brand cannot satisfy the next case.
    d = std::make_unique<TVURuECFEscECF>(&dono);
    d->SetNomeArqMemoria((pasta / "memoria.txt").string());
    d->Retentar = false;
    d->IntervaloAposComando = 0;
    // Set to true beforehand, so that the false expected for the Daruma can only come from
    // activation.
    d->ControlePorta = true;
    imp.Registro("15|0", Identificacao(k.marca, k.decPreco, k.decQtd, k.versao));
    d->Ativar();
    EXPECT_TRUE(d->GetAtivo()) << k.marca;
    EXPECT_EQ(d->GetModeloStr(), k.marca);
    EXPECT_EQ(d->GetNumECF(), "7");
    EXPECT_EQ(d->GetNumVersao(), k.versao);
    EXPECT_EQ(d->GetSubModeloECF(), "MODELO X");
    EXPECT_EQ(d->Colunas(), k.colunas) << k.marca;
    EXPECT_EQ(d->NumMaxLinhasRodape(), k.rodape) << k.marca << " " << k.versao;
    EXPECT_EQ(d->PaginaDeCodigo, k.paginaCodigo) << k.marca;
    EXPECT_EQ(d->MaxLinhasBuffer, k.maxLinhasBuffer) << k.marca;
    EXPECT_EQ(d->DecimaisPreco(), k.esperaPreco) << k.marca;
    EXPECT_EQ(d->DecimaisQtd(), k.esperaQtd) << k.marca;
    EXPECT_EQ(d->ControlePorta, k.controlePorta) << k.marca;
    // The device belongs to dono and is shared by all the cases, so each driver gives it up before
    // the next one activates.
    d->Desativar();
  }
}

TEST_F(EscECFDriver, IdentificacaoCurtaOuVaziaNaoAtiva) {
  imp.Registro("15|0", Identificacao("BEMATECH", "2", "3", "01.00.01", 19));
  EXPECT_THROW(d->Ativar(), std::exception);
  EXPECT_FALSE(d->GetAtivo());
  // The identification travels over the open port, so a refused one has to close it again; the
  // second attempt below starts from that state.
  EXPECT_FALSE(dono.device.GetAtivo()) << "a porta ficou aberta";

  imp.Registro("15|0", "");
  EXPECT_EQ(ErroDe<EVURuECFNaoInicializado>([&] { d->Ativar(); }), "Erro inicializando a impressora EscECF");
  EXPECT_FALSE(d->GetAtivo());
}

// The memory file is read back at activation while the printer's gross sale
// is the one stored with it; once it moved on, the values are dropped.
TEST_F(EscECFDriver, ArquivoDeMemoriaLidoDeVoltaOuDescartado) {
  // The reply repeats the sub-index 2 and then gives the gross sale, 123456, equal to VendaBruta
  // in the file below. Both must be in place before Ativar(), which compares them.
  imp.Registro("4|2", "2|123456|");
  Grava("VendaBruta=123456\r\nTotalPago=1500\r\nCOO=000321\r\n");
  d->Ativar();
  EXPECT_EQ(d->ArqMemoria(), (pasta / "memoria.txt").string());
  // Amounts are kept as digits with two implied decimals: 1500 is 15.00. COO stays text, so its
  // leading zeros survive.
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 15.00);
  EXPECT_EQ(d->RespostasComando().FieldByName("COO")->GetAsString(), "000321");

  d->Desativar();
  // 123500 no longer matches the 123456 of the file, so activation must leave the memory empty
  // instead of restoring an older receipt's values.
  imp.Registro("4|2", "2|123500|");
  d->Ativar();
  EXPECT_EQ(d->RespostasComando().Count(), 0);

  // An unreadable gross sale drops the file's values too.
  d->Desativar();
  Grava("VendaBruta=abc\r\nCOO=1\r\n");
  d->Ativar();
  EXPECT_EQ(d->RespostasComando().Count(), 0);
}

TEST_F(EscECFDriver, ArquivoDeMemoriaGravadoInteiro) {
  Ativar();
  imp.Registro("4|2", "2|5000|");
  d->RespostasComando().AddField("COO", "000010");
  d->RespostasComando().AddField("SubTotal", "2500");
  d->SalvaRespostasMemoria();
  // The gross sale is added by the save itself, after the fields set by the test; it is what the
  // next activation compares with the printer.
  EXPECT_EQ(LerArquivo(pasta / "memoria.txt"), "COO=000010\r\nSubTotal=2500\r\nVendaBruta=5000\r\n");
  int arquivos = 0;
  // The folder should hold memoria.txt and nothing else, so a count of 1 shows that no temporary
  // file stayed behind.
  for (const auto& e : fs::directory_iterator(pasta)) (void)e, ++arquivos;
  EXPECT_EQ(arquivos, 1) << "sobrou um arquivo temporário";

  // Forced, the gross sale is read again.
  imp.Registro("4|2", "2|7000|");
  d->SalvaRespostasMemoria(true);
  // VendaBruta is replaced where it stands, 5000 by 7000, and not written a second time.
  EXPECT_EQ(LerArquivo(pasta / "memoria.txt"), "COO=000010\r\nSubTotal=2500\r\nVendaBruta=7000\r\n");

  // The default name beside the program carries the ECF number.
  d->SetNomeArqMemoria("");
  // The folder setting outlives this test, so it is cleared again below. ArqMemoria() is asked
  // only after that, which shows that the path was settled while the folder was set; ECF number 7
  // becomes 007 in the name.
  quorvi::internal::DefinirPastaAplicacao(pasta.string());
  d->Desativar();
  d->Ativar();
  quorvi::internal::DefinirPastaAplicacao("");
  EXPECT_EQ(d->ArqMemoria(), CaminhoComBarra(pasta.string()) + "VURuECFEscECF007.txt");
}

TEST_F(EscECFDriver, TextosParaAImpressora) {
  struct Caso {
    std::string marca;
    AnsiString entra, sai;
  };
  const std::string ESC(1, '\x1B');
  // For the Bematech each plain LF gains a CR, while ESC before an LF protects it: the ESC is
  // dropped and the LF goes out bare. The generic brand also leaves a protected LF alone but keeps
  // its ESC. Daruma and Epson texts pass unchanged.
  const Caso casos[] = {
      {"BEMATECH", "\nA\nB" + ESC + "\nC", "\r\nA\r\nB\nC"},
      {"GENERICA", "A\nB" + ESC + "\n", "A\r\nB" + ESC + "\n"},
      {"DARUMA", "A\nB", "A\nB"},
      {"EPSON", "A\nB", "A\nB"},
  };
  for (const Caso& k : casos) {
    Ativar(k.marca);
    // InsereCR edits its argument in place, so it works on a copy of the constant case.
    AnsiString t = k.entra;
    d->InsereCR(t);
    EXPECT_EQ(t, k.sai) << k.marca;
    d->Desativar();
  }
  Ativar("GENERICA");
  AnsiString t = "linha um\n";
  d->AjustaLinhas(t, 0);
  EXPECT_EQ(t.back(), '\0') << "o LF final vira NUL";
  // Accents are replaced and the text is cut at 15 characters, which here leaves the space after
  // "Credito" as the last one.
  EXPECT_EQ(TVURuECFEscECF::AjustaDescricao("Cartão Crédito Visa"), "Cartao Credito ");
}

TEST_F(EscECFDriver, ConsumidorEnviadoUmaVezERecusaEngolida) {
  Ativar();
  d->Consumidor().AtribuiConsumidor("123.456.789-09", "Fulano de Tal", "Rua A, 1");
  d->EnviaConsumidor();
  auto q = imp.QuadrosDe(149);
  ASSERT_EQ(q.size(), 1u);
  // The document number goes out as digits only; name and address are sent as given.
  EXPECT_EQ(q[0].Params, (std::vector<std::string>{"12345678909", "Fulano de Tal", "Rua A, 1"}));
  EXPECT_TRUE(d->Consumidor().GetEnviado());
  // The sent mark makes the second call do nothing: the count of command 149 stays at 1.
  d->EnviaConsumidor();
  EXPECT_EQ(imp.QuadrosDe(149).size(), 1u);

  d->Consumidor().AtribuiConsumidor("1", "Outro", "");
  // The printer takes the frame and then refuses it with category 5, reason 14.
  imp.roteiro = [](const Quadro&) {
    Atendimento a;
    a.AoStatus.push_back({"", 5, Ret(14)});
    return a;
  };
  EXPECT_NO_THROW(d->EnviaConsumidor());
  // The refusal raises nothing, so this mark is how a caller can tell that the consumer did not
  // reach the printer.
  EXPECT_FALSE(d->Consumidor().GetEnviado());
}

// ---- Tables ----

TEST_F(EscECFDriver, AliquotasDoRegistro5EProgramacao) {
  // The register is a flat list in groups of four: code, type, rate, total. The third group ends
  // before its total.
  imp.Registro("5|0", "01|T|1800|123456|02|S|0500|0|03|T|1200|");
  Ativar();
  d->CarregaAliquotas();
  TVURuECFAliquotas& a = *d->ListaAliquotas();
  ASSERT_EQ(a.Count(), 2) << "o terceiro, incompleto, fica de fora";
  // The index joins type and code, T and 01, and the rate 1800 reads as 18.00.
  EXPECT_EQ(a[0]->Indice, "T01");
  EXPECT_DOUBLE_EQ(a[0]->Aliquota, 18.00);
  EXPECT_DOUBLE_EQ(a[0]->Total, 1234.56);
  EXPECT_EQ(a[1]->Indice, "S02");
  EXPECT_EQ(a[1]->GetTipo(), 'S');
  EXPECT_DOUBLE_EQ(a[1]->Aliquota, 5.00);

  // A variable and not a literal, because the search rewrites its argument to the full index: T1
  // becomes T01.
  std::string t1 = "T1";
  EXPECT_EQ(d->AchaICMSAliquota(t1), a[0]);
  EXPECT_EQ(t1, "T01");

  // With its total present the third rate now counts, so the next free position is 4.
  imp.Registro("5|0", "01|T|1800|0|02|S|0500|0|03|T|1200|0|");
  d->CarregaAliquotas();
  // Forgets the frames of the load above, so that the single command 26 counted below is the
  // reload after programming.
  imp.Limpar();
  // An empty position asks the driver to choose one; 18.5 is sent as 1850.
  d->ProgramaAliquota(18.5, 'T', "");
  const auto q = imp.QuadrosDe(81);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].Params, (std::vector<std::string>{"4", "T", "1850"}));
  EXPECT_EQ(imp.QuadrosDe(26).size(), 1u) << "a tabela é lida de novo";

  // An Epson without rates refuses the register: an empty table.
  Ativar("EPSON");
  // Only the read of register 5 is refused; other frames get an ordinary empty reply, so the empty
  // table comes from that refusal.
  imp.roteiro = [](const Quadro& q) {
    Atendimento a;
    a.AoStatus.push_back(q.Texto == "5|0|" ? Bloco{"", 2, Ret(1)} : Bloco{});
    return a;
  };
  d->CarregaAliquotas();
  EXPECT_EQ(d->ListaAliquotas()->Count(), 0);
}

TEST_F(EscECFDriver, FormasRelatoriosEComprovantes) {
  // Groups of code, description and linked-receipt flag; the lone 03 is incomplete and is not
  // counted as a form.
  imp.Registro("14|0", "01|Dinheiro|0|02|Cartao|1|03|");
  imp.Registro("7|0", "01|1500|02|2000|09|100|");
  imp.Registro("13|0", "01|Geral|");
  imp.Registro("2|0", "01|7|");
  imp.Registro("12|0", "01|Sangria|02|Suprimento|");
  // Code, counter and total: receipt 02 gets counter 4 and 123.45.
  imp.Registro("3|0", "02|4|12345|");
  Ativar();
  TVURuECFFormasPagamento& f = d->FormasPagamento();
  ASSERT_EQ(f.Count(), 2);
  EXPECT_FALSE(f[0]->PermiteVinculado);
  EXPECT_TRUE(f[1]->PermiteVinculado);
  d->LerTotaisFormaPagamento();
  EXPECT_DOUBLE_EQ(f[0]->Total, 0) << "o índice 01 é buscado como 1";

  d->LerTotaisRelatoriosGerenciais();
  EXPECT_EQ(d->RelatoriosGerenciais()[0]->Contador, 7);
  d->LerTotaisComprovanteNaoFiscal();
  EXPECT_EQ(d->ComprovantesNaoFiscais()[1]->Contador, 4);
  EXPECT_DOUBLE_EQ(d->ComprovantesNaoFiscais()[1]->Total, 123.45);

  imp.Limpar();
  // The caller's text is changed to the accent-free, 15-character form, while the frame carries it
  // without the trailing space. The position is 3 because only two complete forms were read.
  std::string descricao = "Cartão Crédito Visa";
  d->ProgramaFormaPagamento(descricao, true, "");
  EXPECT_EQ(descricao, "Cartao Credito ");
  auto q = imp.QuadrosDe(84);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].Params, (std::vector<std::string>{"3", "Cartao Credito", "1"}));

  struct Caso {
    std::string tipo, enviado;
  };
  // Type "-" is sent as S; "+" and an empty type are both sent as E. The given position 9 is
  // passed on unchanged.
  for (const Caso& k : {Caso{"-", "S"}, Caso{"+", "E"}, Caso{"", "E"}}) {
    imp.Limpar();
    std::string nome = "Troco";
    d->ProgramaComprovanteNaoFiscal(nome, k.tipo, "9");
    q = imp.QuadrosDe(85);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].Params, (std::vector<std::string>{"9", "Troco", k.enviado})) << k.tipo;
  }
}

TEST_F(EscECFDriver, FormasPagamentoComIndicesNumericos) {
  // Counterpart of the test above: the totals still come as 01 and 02, but the forms are listed as
  // 1 and 2, so the lookup finds them.
  imp.Registro("14|0", "1|Dinheiro|0|2|Cartao|1|");
  imp.Registro("7|0", "01|1500|02|2000|");
  Ativar();
  d->LerTotaisFormaPagamento();
  EXPECT_DOUBLE_EQ(d->FormasPagamento()[0]->Total, 15.00);
  EXPECT_DOUBLE_EQ(d->FormasPagamento()[1]->Total, 20.00);
}

// ---- Readings ----

TEST_F(EscECFDriver, EstadoPorMarcaERegistros) {
  // Each string is the whole reply of one register: estadoDoc of 16|5, bloqueio of 16|4, z of 8|0,
  // bematech10 of 99|10 and epson21 of 99|21. fabricante holds the maker's status bits.
  struct Caso {
    std::string nome, marca, estadoDoc, bloqueio, z, bematech10, epson21;
    int fabricante;
    bool emPagamento;
    TVURuECFEstado esperado;
  };
  // The S stands in the twelfth field; with it a blocked Epson needs a Z, while the short reply
  // "0|" leaves it blocked.
  const std::string epson21 = "0|0|0|0|0|0|0|0|0|0|0|S|";
  // The rows fix which source wins. With a Z pending, a Bematech value of 8 (bit 3) means blocked
  // and 4 does not. On a Daruma 0x10 outranks the pending Z, and 0x20 asks for a Z even where
  // register 8 does not.
  const Caso casos[] = {
      {"livre", "GENERICA", "0", "0", "8|1|", "", "", 0, false, estLivre},
      {"venda", "GENERICA", "10", "0", "8|1|", "", "", 0, false, estVenda},
      {"venda após subtotal", "GENERICA", "10", "0", "8|1|", "", "", 0, true, estPagamento},
      {"pagamento", "GENERICA", "22", "0", "8|1|", "", "", 0, false, estPagamento},
      {"relatório", "GENERICA", "31", "0", "8|1|", "", "", 0, false, estRelatorio},
      {"código estranho", "GENERICA", "77", "0", "8|1|", "", "", 0, false, estDesconhecido},
      {"bloqueada e dia 1", "GENERICA", "0", "3", "8|1|", "", "", 0, false, estLivre},
      {"bloqueada e dia 3", "GENERICA", "0", "3", "8|3|", "", "", 0, false, estBloqueada},
      {"Z pendente", "GENERICA", "0", "0", "8|2|", "", "", 0, false, estRequerZ},
      {"Bematech Z e bit 3", "BEMATECH", "0", "0", "8|2|", "8|", "", 0, false, estBloqueada},
      {"Bematech Z sem bit 3", "BEMATECH", "0", "0", "8|2|", "4|", "", 0, false, estRequerZ},
      {"Daruma bit 4", "DARUMA", "0", "0", "8|2|", "", "", 0x10, false, estBloqueada},
      {"Daruma bit 5", "DARUMA", "0", "0", "8|1|", "", "", 0x20, false, estRequerZ},
      {"Epson bloqueada e Z", "EPSON", "0", "3", "8|0|", "", epson21, 0, false, estRequerZ},
      {"Epson bloqueada", "EPSON", "0", "3", "8|0|", "", "0|", 0, false, estBloqueada},
  };
  for (const Caso& k : casos) {
    auto p = std::make_unique<TEscECFComPagamento>(&dono);
    p->Retentar = false;
    p->IntervaloAposComando = 0;
    p->SetNomeArqMemoria((pasta / "memoria.txt").string());
    imp.Registro("15|0", Identificacao(k.marca));
    // Activation runs with no maker's bits set; those of the case are put in only afterwards, so
    // they act on GetEstado() alone.
    imp.fabricante = 0;
    p->Ativar();
    imp.Registro("16|5", k.estadoDoc);
    imp.Registro("16|4", k.bloqueio);
    imp.Registro("8|0", k.z);
    imp.Registro("99|10", k.bematech10);
    imp.Registro("99|21", k.epson21);
    imp.fabricante = k.fabricante;
    p->EmPagamento(k.emPagamento);
    // Drops the frames of activation, so the Daruma count below covers just the state reading.
    imp.Limpar();
    EXPECT_EQ(p->GetEstado(), k.esperado) << k.nome;
    if (k.fabricante & 0x10) {
      EXPECT_EQ(imp.Quadros().size(), 1u) << "bloqueio do Daruma sem outra leitura";
    }
    p->Desativar();
    EXPECT_EQ(p->GetEstado(), estNaoInicializada);
  }
}

TEST_F(EscECFDriver, LeiturasDosRegistros) {
  // Day, month, year and time run together, and the final V marks summer time.
  imp.Registro("9|0", "18122026235958V");
  // Field 0 repeats the sub-index asked for, here 1; the value follows it.
  imp.Registro("1|1", "1|000321|");
  imp.Registro("4|1", "1|9876543|");
  imp.Registro("8|0", "17122026|1|000300|9876543|");
  imp.Registro("16|1", "1");
  imp.Registro("16|2", "0");
  imp.Registro("99|5", "5|042|");
  Ativar("BEMATECH");
  EXPECT_DOUBLE_EQ(d->GetDataHora(), EncodeDateTime(2026, 12, 18, 23, 59, 58, 0));
  EXPECT_TRUE(d->GetHorarioVerao());
  EXPECT_EQ(d->GetNumCupom(), "000321");
  EXPECT_DOUBLE_EQ(d->GetGrandeTotal(), 98765.43);
  EXPECT_DOUBLE_EQ(d->GetDataMovimento(), EncodeDate(2026, 12, 17));
  EXPECT_EQ(d->GetNumCOOInicial(), "000300");
  EXPECT_TRUE(d->GetGavetaAberta());
  EXPECT_FALSE(d->GetPoucoPapel());
  EXPECT_EQ(d->GetNumLoja(), "042");
  imp.Limpar();
  EXPECT_EQ(d->GetNumLoja(), "042");
  EXPECT_TRUE(imp.Quadros().empty()) << "o número da loja fica guardado";

  // Field 0 other than 1: asked five times, then nothing.
  imp.Registro("1|1", "0|000321|");
  imp.Limpar();
  // A reply that never matches ends in an empty number, not in an exception.
  EXPECT_EQ(d->GetNumCupom(), "");
  EXPECT_EQ(imp.Quadros().size(), 5u);
}

TEST_F(EscECFDriver, TotalPagoESubtotalDaMemoria) {
  Ativar();
  TVURuInformacoes& m = d->RespostasComando();
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 0);
  m.AddField("SubTotal", "2500");
  // Without a TotalPago the amount paid is worked out: 25.00 less the 10.00 still due gives 15.00.
  // Once TotalPago is stored, it is used instead.
  m.AddField("TotalAPagar", "1000");
  EXPECT_DOUBLE_EQ(d->GetSubtotal(), 25.00);
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 15.00);
  m.AddField("TotalPago", "2000");
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 20.00);
}

TEST_F(EscECFDriver, DadosDaReducaoZ) {
  // The current reduction counter, 12, picks the record to read: the reply registered below under
  // 17|12.
  imp.Registro("1|4", "4|12|");
  imp.Registro("5|0", "01|T|1800|0|");
  imp.Registro("6|0", "");
  imp.Registro("8|0", "17122026|0|000300|9876543|");
  // Fourteen fixed fields come first, then groups of three: a rate as T, 1800, 4000, and the
  // untaxed codes with their total in the third field. F1 with 700 and F2 with 300 add up to
  // 10.00.
  const std::string z = Campos({"12", "17122026", "18122026010203", "3", "000300", "000400", "", "50000", "100",
                                "200", "300", "0", "0", "0", "T", "1800", "4000", "F1", "0", "700", "F2", "0", "300",
                                "N1", "0", "0"});
  imp.Registro("17|12", z);
  Ativar("GENERICA");
  d->GetDadosUltimaReducaoZ();
  TVURuECFDadosRZ& rz = d->DadosReducaoZClass();
  EXPECT_EQ(rz.CRZ, 12);
  EXPECT_EQ(rz.COO, 400);
  EXPECT_DOUBLE_EQ(rz.ValorVendaBruta, 500.00);
  EXPECT_DOUBLE_EQ(rz.DescontoICMS, 1.00);
  EXPECT_DOUBLE_EQ(rz.SubstituicaoTributariaICMS, 10.00) << "F1 e F2 somados";
  EXPECT_DOUBLE_EQ(rz.NaoTributadoICMS, 0.00);
  ASSERT_EQ(rz.TodasAliquotas().Count(), 1);
  EXPECT_DOUBLE_EQ(rz.TodasAliquotas()[0]->Total, 40.00);
  // 9876543 is given here by register 8 only; the reduction record does not contain it.
  EXPECT_DOUBLE_EQ(rz.ValorGrandeTotal, 98765.43);

  // On a Daruma the field after a non-taxed code is its total.
  d->Desativar();
  Ativar("DARUMA");
  d->GetDadosUltimaReducaoZ();
  EXPECT_DOUBLE_EQ(d->DadosReducaoZClass().SubstituicaoTributariaICMS, 0.00);

  // An error text in place of the record becomes the exception's message, without the trailing
  // separator.
  imp.Registro("17|12", "ERRO: Reducao inexistente|");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->GetDadosUltimaReducaoZ(); }), "ERRO: Reducao inexistente");
  // A counter that is not a number stops the reading with its own message, although a record is
  // still registered under 17|12.
  imp.Registro("1|4", "4|x|");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->GetDadosUltimaReducaoZ(); }), "Erro ao obter CRZ atual");

  // A garbled counter of the reduction is an invalid reply, never a Z of CRO 0.
  imp.Registro("1|4", "4|12|");
  // The fixed fields equal those of the accepted record except for 3x in the fourth; no rate
  // groups follow.
  std::vector<std::string> campos{"12", "17122026", "18122026010203", "3x", "000300", "000400", "", "50000", "100",
                                  "200", "300", "0", "0", "0"};
  imp.Registro("17|12", Campos(campos));
  EXPECT_THROW(d->GetDadosUltimaReducaoZ(), EVURuECFRespostaInvalida);
}

}  // namespace escecf_teste
