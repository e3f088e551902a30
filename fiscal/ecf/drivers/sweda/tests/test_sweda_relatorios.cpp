// The Sweda driver's readings and reports on the scripted printer: X and Z
// by family, managerial reports and linked vouchers with their copies, the
// close chosen by the status reply, feed, drawer, non-fiscal vouchers, the
// cheque and the fiscal-memory readings.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "ImpressoraSweda.h"

using Relogio = std::chrono::steady_clock;

namespace sweda_teste {

// Adds a count over the recorded operations, for tests where how often a command went out matters
// more than its place in the sequence.
class SwedaRelatorios : public SwedaNaPorta {
 protected:
  // Matches the whole command text, so a report line counts only with its padding to 40 columns.
  // Working on one local list keeps begin and end in the same container.
  int Quantos(const std::string& Cmd) {
    const auto ops = impressora->Operacoes();
    return static_cast<int>(std::count(ops.begin(), ops.end(), Cmd));
  }
};

// Both families send the same command; what differs is the time allowed for it, 120 on B against
// 20 on G.
TEST_F(SwedaRelatorios, LeituraXPorFamilia) {
  Preparar('B', "1.A");
  d->EncurtaEspera = true;
  d->LeituraX();
  EXPECT_EQ(impressora->Operacoes(), std::vector<std::string>{"13N"});
  EXPECT_EQ(d->TimeOutDe("13N"), 120);
  Preparar('G', "0.3");
  d->LeituraX();
  EXPECT_EQ(d->TimeOutDe("13N"), 20);
}

// The Z reduction: with the date on the older families, which also keep the
// first poll 30 s off; then the wait for the free state.
TEST_F(SwedaRelatorios, ReducaoZPorFamilia) {
  // Each Preparar starts a new list of operations, which is why the exact comparisons further down
  // hold one command and nothing from the family before.
  Preparar('B', "1.A");
  d->EncurtaEspera = true;
  // The time of day is dropped and the date goes as day, month and two-digit year: 18/12/2026
  // becomes 181226.
  d->ReducaoZ(EncodeDateTime(2026, 12, 18, 10, 0, 0, 0));
  EXPECT_EQ(impressora->Operacoes(), std::vector<std::string>{"14N181226"});
  EXPECT_EQ(d->TimeOutDe("14N181226"), 180);
  ASSERT_EQ(d->esperas.size(), 1u);
  EXPECT_EQ(d->esperas[0], 30);

  Preparar('A', "0.9");
  d->EncurtaEspera = true;
  // This family takes the date straight after the 14, without the N.
  d->ReducaoZ(EncodeDate(2026, 12, 18));
  EXPECT_EQ(impressora->Operacoes(), std::vector<std::string>{"14181226"});

  Preparar('G', "0.3");
  // No date is sent here, so a date of zero is accepted, and no wait is recorded before the first
  // poll.
  d->ReducaoZ(0);
  EXPECT_EQ(impressora->Operacoes(), std::vector<std::string>{"14N"});
  EXPECT_TRUE(d->esperas.empty());
}

TEST_F(SwedaRelatorios, RelatorioLinhasEVinculado) {
  Preparar('B', "1.A");
  // An unregistered report number is refused before anything reaches the printer, which the empty
  // list confirms.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->AbreRelatorioGerencial(3); }),
            "Relatório Gerencial: 3 não foi cadastrado.");
  EXPECT_TRUE(impressora->Operacoes().empty());
  d->LinhaRelatorioGerencial("TOTAL DO DIA", 0);
  EXPECT_EQ(impressora->Operacoes(), std::vector<std::string>{"080" + CompletarDireita("TOTAL DO DIA", 40)});
  // The timeout is looked up by the full command, padding included.
  EXPECT_EQ(d->TimeOutDe("080" + CompletarDireita("TOTAL DO DIA", 40)), 6);
  impressora->Limpar();
  // A coupon number that is not numeric goes as four blanks after the 1900; a numeric one is
  // zero-filled, so "12" goes as 0012.
  d->AbreCupomVinculado("ABC", "01", "", 10);
  EXPECT_EQ(impressora->Operacoes(), std::vector<std::string>{"1900    01" + std::string(20, ' ') + "01"});
  EXPECT_EQ(d->GetEstado(), estNaoFiscal);
}

// The close follows what the status reply says is open.
TEST_F(SwedaRelatorios, FechaRelatorioPeloStatus) {
  // Model and version select the family; letter, name and code are what the status reply will
  // show. An empty command list means the close must send nothing.
  struct Caso {
    char modelo;
    std::string versao;
    char letra;
    std::string nome, codigo;
    std::vector<std::string> comandos;
  };
  // The version alone can change the close: B sends 12NN at 1.A but plain 12 at 1.1. F needs two
  // commands, in this order. The last three rows have nothing to close: with letter C the name
  // does not matter, and VENDAS under V is closed with code 08 but not with 01.
  const Caso casos[] = {
      {'B', "1.A", 'N', "N.FISCAL", "01", {"12NN"}},
      {'B', "1.1", 'N', "N.FISCAL", "01", {"12"}},
      {'C', "1.2", 'V', "VENDAS", "08", {"12NN"}},
      {'F', "0.3", 'N', "N.FISCAL", "01", {"12", "12N"}},
      {'G', "0.3", 'N', "N.FISCAL", "01", {"12N"}},
      {'A', "0.9", 'X', "LEIT. X", "01", {"08"}},
      {'C', "1.2", 'C', "N.FISCAL", "01", {}},
      {'C', "1.2", 'C', "LEIT. X", "01", {}},
      {'C', "1.2", 'V', "VENDAS", "01", {}},
  };
  for (const Caso& c : casos) {
    Preparar(c.modelo, c.versao);
    Documento doc;
    doc.Letra = c.letra;
    doc.Nome = c.nome;
    doc.Codigo = c.codigo;
    impressora->MudaDocumento(doc);
    d->EncurtaEspera = true;
    d->FechaRelatorio();
    EXPECT_EQ(impressora->Operacoes(), c.comandos) << c.modelo << c.versao << " " << c.nome;
  }
}

// Two copies of a report on the oldest family: each copy announced, feed
// and cut between them, one close.
TEST_F(SwedaRelatorios, DuasViasDeRelatorioNaFamiliaA) {
  Preparar('A', "0.9");
  std::vector<std::string> pintados;
  // The hook may also be called with an empty text; only the texts that show something are kept
  // for the comparison.
  d->OnMsgAguarde = [&](const std::string& t) {
    if (!t.empty()) pintados.push_back(t);
  };
  // The status must show an open N document, because the close is chosen from it: N ends with 12
  // here, while an X reading on this same family ends with 08.
  Documento relatorio;
  relatorio.Letra = 'N';
  relatorio.Nome = "N.FISCAL";
  impressora->MudaDocumento(relatorio);
  TStringList linhas;
  linhas.Add("LINHA UM");
  d->ImprimeViasRelatorioGerencial(linhas, 2, 1);
  EXPECT_EQ(pintados, (std::vector<std::string>{"Enviando Relatório Gerencial  1ª Via ",
                                                "Enviando Relatório Gerencial  2ª Via ",
                                                "Imprimindo Relatório Gerencial"}));
  const std::string linha = "080" + CompletarDireita("LINHA UM", 40);
  const std::string branca = "080" + std::string(40, ' ');
  // The feed and the three blank lines stand only between the copies; after the second copy the
  // close follows at once.
  EXPECT_EQ(impressora->Operacoes(),
            (std::vector<std::string>{linha, "089D7", branca, branca, branca, linha, "12"}));
}

// Three copies of a linked voucher on swdB: the voucher reopened twice, and
// closed once per copy.
TEST_F(SwedaRelatorios, TresViasDeVinculadoNaFamiliaB) {
  Preparar('B', "1.A");
  d->PausaRelatorio = 0;
  d->AbreCupomVinculado("12", "02", "", 10);
  // Clearing here leaves the first opening out of the counts, so three copies give 3 - 1 = 2
  // reopenings and 2 feeds, but 3 printed lines.
  impressora->Limpar();
  TStringList linhas;
  linhas.Add("COMPROVANTE");
  d->ImprimeViasCupomVinculado(linhas, 3);
  EXPECT_EQ(Quantos("19000012" "02"), 2);
  EXPECT_EQ(Quantos("089" + std::to_string(d->LinhasEntreCupons)), 2);
  EXPECT_EQ(Quantos("080" + CompletarDireita("COMPROVANTE", 40)), 3);
  // Each close reads the status: the first finds the voucher and closes it.
  EXPECT_EQ(impressora->Vezes("28"), 3);
  // Status queries do not appear among the operations, so they are counted with Vezes, while the
  // close itself is counted with Quantos.
  EXPECT_EQ(Quantos("12NN"), 1);
}

TEST_F(SwedaRelatorios, PulaLinhasGavetaEHorarioDeVerao) {
  Preparar('B', "1.A");
  d->LinhasEntreCupons = 12;
  // Zero lines means the configured number, and the command has one digit for it: 12 is cut to 9,
  // giving 0899.
  d->PulaLinhas(0);
  EXPECT_EQ(impressora->Operacoes().back(), "0899");
  d->AbreGaveta();
  EXPECT_EQ(impressora->Operacoes().back(), "21");
  d->MudaHorarioVerao();
  EXPECT_EQ(impressora->Operacoes().back(), "36S");
  // The arguments go out in reverse order, the second one first, each padded to 42 columns.
  d->IdentificaPAF("QUORVI 1.0", "ABCDEF");
  EXPECT_EQ(impressora->Operacoes().back(), "57" + CompletarDireita("ABCDEF", 42) + CompletarDireita("QUORVI 1.0", 42));

  Preparar('A', "0.9");
  // The oldest family puts a D before the number of lines.
  d->PulaLinhas(3);
  EXPECT_EQ(impressora->Operacoes().back(), "089D3");

  struct Caso {
    char modelo;
    std::string versao, comando;
  };
  // The model letter decides the drawer command: G and H at the same version 1.0 use 42 and 21.
  const Caso gavetas[] = {{'C', "1.2", "21"}, {'E', "1.2", "21"}, {'H', "1.0", "21"}, {'F', "0.3", "42"},
                          {'G', "1.0", "42"}};
  for (const Caso& c : gavetas) {
    Preparar(c.modelo, c.versao);
    d->AbreGaveta();
    EXPECT_EQ(impressora->Operacoes().back(), c.comando) << c.modelo;
  }
  // A drawer that fails does not stop anything.
  impressora->Roteiro("42", {".-0001GAVETA}"});
  // The last pass of the loop left model G prepared, so 42 is the command refused here. An
  // exception leaving this call would fail the test.
  d->AbreGaveta();
}

// Gives the printer a voucher table with a group title in it, so that tests can see which group an
// item opens.
class SwedaNaoFiscal : public SwedaRelatorios {
 protected:
  // Vouchers A, B, then 01 to 05 with a group title at 03.
  void Comprovantes() {
    // Seven entries of 15 characters, the first one holding the sign. The title &GRUPO has a blank
    // there and still takes a number, 03, so SERVICO is 04 and GORJETA 05.
    const std::string tabela = CompletarDireita("+SUPRIMENTO", 15) + CompletarDireita("-SANGRIA", 15) +
                               CompletarDireita("+RECEBER", 15) + CompletarDireita("+TAXA", 15) +
                               CompletarDireita(" &GRUPO", 15) + CompletarDireita("+SERVICO", 15) +
                               CompletarDireita("+GORJETA", 15);
    impressora->Roteiro("297", {Registro('T', '7', {{8, tabela}})});
    // The other registers of the table answer with blank records; c[2], the last character of the
    // command, identifies each record.
    for (const char* c : {"298", "299", "29A", "29B", "29C", "29D"}) impressora->Roteiro(c, {Registro('T', c[2], {})});
  }
};

TEST_F(SwedaNaoFiscal, GrupoDoComprovante) {
  Preparar('B', "1.A");
  d->EncurtaEspera = true;
  Comprovantes();
  d->CarregaComprovantesNaoFiscais();
  impressora->Limpar();
  // Voucher 05 comes after the title at 03, so the voucher is opened as 1903 first. The item then
  // carries 05 and the value in cents over 12 digits: 10.00 is 000000001000.
  d->RegistraItemNaoFiscal("05", 10, "");
  EXPECT_EQ(impressora->Operacoes(), (std::vector<std::string>{"1903", "0705000000001000" + std::string(40, ' ')}));
  // Already in the voucher: the item goes alone.
  impressora->Limpar();
  // Voucher 04 is under the same title 03, so no second opening is sent.
  d->RegistraItemNaoFiscal("04", 1, "");
  EXPECT_EQ(impressora->Operacoes(), (std::vector<std::string>{"0704000000000100" + std::string(40, ' ')}));
}

TEST_F(SwedaNaoFiscal, GrupoPorIndiceQueNaoEhNumero) {
  Preparar('B', "1.A");
  d->EncurtaEspera = true;
  Comprovantes();
  // An index that is not a number cannot be looked up under a numbered title; it opens the voucher
  // as its own group, trailing blank included.
  d->RegistraItemNaoFiscal("A ", 10, "");
  EXPECT_EQ(impressora->Operacoes().front(), "19A ");
}

// A voucher whose item fails is cancelled, and the item's error is the one told.
TEST_F(SwedaNaoFiscal, CompletoCanceladoQuandoOItemFalha) {
  Preparar('C', "1.2");
  d->EncurtaEspera = true;
  Comprovantes();
  // The scripted refusal is keyed by the complete item command, so the opening before it still
  // succeeds.
  impressora->Roteiro("0705000000001000" + std::string(40, ' '), {".-0012ITEM RECUSADO}"});
  const std::string erro = ErroDe<EVURuECFSemResposta>([&] { d->NaoFiscalCompleto("05", 10, "01", "", 0); });
  EXPECT_NE(erro.find("ITEM RECUSADO"), std::string::npos) << erro;
  // This 05 is the cancel command, not the voucher index passed above.
  EXPECT_EQ(impressora->Operacoes().back(), "05");
}

TEST_F(SwedaRelatorios, ChequeRecusadoAntesDeImprimir) {
  Preparar('C', "1.2");
  // The bank code must be numeric; the error names the bad text, and nothing is printed.
  EXPECT_NE(ErroDe<EVURuECFCMDInvalido>([&] { d->ImprimeCheque("abc", 10, "FULANO", "CIDADE", Date(), ""); })
                .find("abc"),
            std::string::npos);
  EXPECT_TRUE(impressora->Operacoes().empty());
  impressora->Roteiro("23", {".+0010}"});
  // With a valid bank code, the reply to 23 decides: this one means no cheque in place, and the
  // printing commands are held back.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ImprimeCheque("001", 10, "FULANO", "CIDADE", Date(), ""); }),
            "Cheque não está posicionado");
  EXPECT_EQ(impressora->Operacoes(), std::vector<std::string>{});
}

// The cheque left in the printer: past its wait (25 s, a tenth here) the
// operator is asked through the contract's hook; OK gives it the shorter wait
// (5 s) more, then Cancel ends it.
TEST_F(SwedaRelatorios, ChequeNaoRetiradoPerguntaPeloGancho) {
  Preparar('C', "1.2");
  d->EncurtaRetiradaCheque();
  d->Retentar = true;
  std::vector<Relogio::time_point> perguntas;
  // Answers OK to the first question and Cancel to the second, so exactly two questions are
  // expected.
  d->OnChequeEstado = [&](TVURuECFCHQEstado e, bool& Continuar) {
    EXPECT_EQ(e, chqRetire);
    perguntas.push_back(Relogio::now());
    Continuar = perguntas.size() == 1;
  };
  const auto inicio = Relogio::now();
  d->ImprimeCheque("341", 123.45, "FULANO", "CIDADE", EncodeDate(2026, 12, 18), "OBS");
  ASSERT_EQ(perguntas.size(), 2u);
  EXPECT_GE(perguntas[0] - inicio, std::chrono::milliseconds(2500));
  EXPECT_GE(perguntas[1] - perguntas[0], std::chrono::milliseconds(500));
  // The upper bound tells the two waits apart: a second full wait would take 2500 ms, the shorter
  // one about 500.
  EXPECT_LT(perguntas[1] - perguntas[0], std::chrono::milliseconds(2500));
  const auto ops = impressora->Operacoes();
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops[0], "44" + CompletarDireita("FULANO", 80) + CompletarDireita("CIDADE", 30) +
                        CompletarDireita("Real", 20) + CompletarDireita("Reais", 20));
  // After the 24 come the bank, the value in cents over 12 digits (123.45 is 000000012345) and a
  // blank. Unlike the Z reduction, the date at the end has a four-digit year.
  EXPECT_EQ(ops[1], "24341000000012345 " + CompletarDireita("OBS", 120) + "418122026");
  EXPECT_TRUE(d->Retentar);
}

TEST_F(SwedaRelatorios, CMC7SoNaST) {
  Preparar('G', "0.3");
  impressora->Roteiro("492", {".{<34100012<0180001234>123456789012}"});
  // The reply's opening ".{" and closing "}" are stripped, and what lies between is returned as it
  // came.
  EXPECT_EQ(d->LeituraCMC7(), "<34100012<0180001234>123456789012");
  EXPECT_EQ(d->TimeOutDe("492"), 13);
  Preparar('C', "1.2");
  // Other families return an empty text without sending a command.
  EXPECT_EQ(d->LeituraCMC7(), "");
  EXPECT_TRUE(impressora->Operacoes().empty());
}

TEST_F(SwedaRelatorios, MemoriaFiscalImpressaEEmLinhas) {
  Preparar('B', "1.A");
  d->EncurtaEspera = true;
  d->LeituraMemoriaFiscal(10, 20, false);
  EXPECT_EQ(impressora->Operacoes().back(), "1500100020");
  // The limit grows with the range: 20 - 10 gives 410 here, and the 17 days from the 1st to the
  // 18th give 417 below.
  EXPECT_EQ(d->TimeOutDe("1500100020"), 410);
  d->LeituraMemoriaFiscal(EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 18), true);
  EXPECT_EQ(impressora->Operacoes().back(), "16011226181226");
  EXPECT_EQ(d->TimeOutDe("16011226181226"), 417);

  Preparar('G', "0.3");
  // The later family adds a suffix to the range and allows far less time.
  d->LeituraMemoriaFiscal(10, 20, true);
  EXPECT_EQ(impressora->Operacoes().back(), "1500100020NS");
  EXPECT_EQ(d->TimeOutDe("1500100020NS"), 50);

  impressora->Limpar();
  impressora->Roteiro("1500010002|S", {".+0001REDUCAO 1}"});
  impressora->Roteiro("++", {".+0002REDUCAO 2}.]}"});
  TStringList linhas;
  d->LeituraMemoriaFiscalSerial(1, 2, linhas, true);
  ASSERT_EQ(linhas.Count(), 2);
  EXPECT_EQ(linhas[1], "REDUCAO 2");
  // The first part lacks the end mark, so one "++" asks for the next; the ".]}" in that part stops
  // the reading.
  EXPECT_EQ(impressora->Operacoes(), (std::vector<std::string>{"1500010002|S", "++"}));
  impressora->Limpar();
  impressora->Roteiro("55000010000020#", {".+0001MFD}.]}"});
  // The range takes six digits a side here, against four for the fiscal memory. The end mark is
  // already in the first reply, so no "++" follows.
  d->LeituraMFDSerial(10, 20, linhas, TVURuECFTipoDocumentoSet{docTodos});
  EXPECT_EQ(impressora->Operacoes(), std::vector<std::string>{"55000010000020#"});
}

// Readings the older families do not have are refused, not handed on empty.
TEST_F(SwedaRelatorios, LeiturasEmLinhasQueAFamiliaNaoTem) {
  Preparar('C', "1.2");
  TStringList linhas;
  linhas.Add("ANTERIOR");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->LeituraXSerial(linhas); }),
            NaoImplementado("LeituraXSerial", d->GetModeloStr()));
  const auto inicio = Relogio::now();
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->LeituraMFDSerial(1, 2, linhas, TVURuECFTipoDocumentoSet{docTodos}); }),
            NaoImplementado("LeituraMFDSerial", d->GetModeloStr()));
  // The MFD refusal comes only after a pause of at least 300 ms, still with no command sent.
  EXPECT_GE(Relogio::now() - inicio, std::chrono::milliseconds(300));
  EXPECT_TRUE(impressora->Operacoes().empty());
}

}  // namespace sweda_teste
