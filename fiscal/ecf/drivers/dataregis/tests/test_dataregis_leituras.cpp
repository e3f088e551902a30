// The DataRegis driver's readings, reports, fiscal memory, operator and
// daylight saving, and its tables and cheques, on the scripted printer.

#include <gtest/gtest.h>

#include "ImpressoraDataRegis.h"

namespace dataregis_teste {

// Every Preparar puts a new printer and a new driver on the port, so replies are scripted after
// it; those given to the previous printer are gone with it.
class DataRegisLeituras : public DataRegisNaPorta {};

TEST_F(DataRegisLeituras, LeiturasPorGeracao) {
  Preparar("01.04");
  // Campos places each field at its position counted from 1. The total is in cents:
  // 0000000000123456 at position 118 is read as 1234.56.
  impressora->Dados("gSN", {Campos({{88, "000042"}, {118, "0000000000123456"}})});
  impressora->Dados("o", {Campos({{1, "007"}})});
  EXPECT_EQ(d->GetNumCRZ(), "000042");
  EXPECT_EQ(d->GetGrandeTotal(), 1234.56);
  EXPECT_EQ(d->GetNumCRO(), "007");
  EXPECT_EQ(d->GetNumECF(), "001");
  // The reply to gSN is not kept between calls: the two readings taken from it send it twice. The
  // printer's number costs no command here, since the driver has it from the activation, whose
  // commands Ligar clears from the record.
  EXPECT_EQ(impressora->Comandos(), (std::vector<std::string>{"gSN", "gSN", "o"}));

  Preparar("01.03");
  EXPECT_EQ(d->GetNumCRO(), "");
  EXPECT_EQ(d->GetNumCCF(), "");
  // Comandos leaves out the status requests, so an empty list means that neither reading sent a
  // command of its own to this generation.
  EXPECT_TRUE(impressora->Comandos().empty());

  // An older printer's discounts: two amounts of the "V" reply added.
  Preparar("01.02");
  // Both amounts are in cents: 150 and 25 add up to 175, read as 1.75.
  impressora->Dados("V", {Campos({{77, "00000000000150"}, {119, "00000000000025"}})});
  EXPECT_EQ(d->GetTotalDescontos(), 1.75);
  // One reply serves the three readings below, because the last scripted reply repeats. It holds
  // the date, a flag at position 9 (V for daylight saving), the time and then the six digits of
  // the receipt number.
  impressora->Dados("d", {"18/12/26V14:05000123"});
  int a = 0, m = 0, dia = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDateTime(d->GetDataHora(), a, m, dia, h, mi, s, ms);
  EXPECT_EQ(std::vector<int>({a, m, dia, h, mi}), std::vector<int>({2026, 12, 18, 14, 5}));
  EXPECT_EQ(d->GetNumCupom(), "000123");
  EXPECT_TRUE(d->GetHorarioVerao());
}

TEST_F(DataRegisLeituras, LeituraXReducaoZERelatorios) {
  Preparar("01.05");
  d->LeituraX();
  d->ReducaoZ(0);
  d->AbreRelatorioGerencial(1);
  d->LinhaRelatorioGerencial("LINHA", 0);
  // The report is closed by "k"; when that is refused, by "K".
  impressora->Erro("k", 'C');
  // The scripted refusal is used up by this k. A refused command does not change the printer's
  // state letter, so it stays at R until K is accepted and sets it to L; the second FechaRelatorio
  // below depends on that.
  d->FechaRelatorio();
  const std::string brancos(40, ' ');
  // The serial number is read once, for the state file the X reading resets.
  std::vector<std::string> c = impressora->Comandos();
  c.erase(std::remove(c.begin(), c.end(), "l"), c.end());
  EXPECT_EQ(c,
            (std::vector<std::string>{"G", "H", "j00" + brancos, "j00" + CompletarDireita("LINHA", 40), "k", "K"}));
  // Outside a report only the status is asked.
  impressora->Limpar();
  d->FechaRelatorio();
  EXPECT_TRUE(impressora->Comandos().empty());

  Preparar("01.04");
  d->LeituraX();
  d->ReducaoZ(0);
  // Nothing is filtered out of this list, so an identification reading (PA) sent along with the
  // two commands would fail the test.
  EXPECT_EQ(impressora->Comandos(), (std::vector<std::string>{"GNS", "HN"}));
}

TEST_F(DataRegisLeituras, MemoriaFiscalOperadorEHorarioDeVerao) {
  const std::string semRecurso = "Essa Impressora Fiscal não possui este recurso";
  for (const char* versao : {"01.03", "01.04"}) {
    Preparar(versao);
    TStringList linhas;
    EXPECT_EQ(Mensagem([&] { d->LeituraMemoriaFiscal(EncodeDate(2026, 1, 1), EncodeDate(2026, 1, 31), false); }),
              semRecurso);
    EXPECT_EQ(Mensagem([&] { d->LeituraMemoriaFiscalSerial(EncodeDate(2026, 1, 1), EncodeDate(2026, 1, 31), linhas,
                                                       false); }),
              semRecurso);
    // The refusal has to come before the port is used: all three calls raise the message and no
    // command is recorded.
    EXPECT_TRUE(impressora->Comandos().empty()) << versao;
  }
  // The printer is still the 01.04 left by the loop. Its operator field has six digits, as O000012
  // shows below, and 1000000 needs seven.
  EXPECT_EQ(Mensagem([&] { d->SetOperador(1000000); }), "Valor Inválido para o Operador");
  // The operator number is taken from the digits of the text. Without digits nothing is sent,
  // while "op 12" gives 12, filled with zeros to 000012.
  d->IdentificaOperador("sem digitos");
  EXPECT_TRUE(impressora->Comandos().empty());
  d->IdentificaOperador("op 12");
  EXPECT_EQ(impressora->Comandos(), std::vector<std::string>{"O000012"});

  Preparar("01.02");
  d->SetOperador(1000000);
  d->LeituraMemoriaFiscal(EncodeDate(2026, 1, 1), EncodeDate(2026, 1, 31), false);
  d->LeituraMemoriaFiscal(1, 41, false);
  // On this generation the operator field has ten digits, so 1000000 fits. The dates travel as
  // day, month and two-digit year, and the range 1 to 41 as four digits each.
  EXPECT_EQ(impressora->Comandos(), (std::vector<std::string>{"O0001000000", "IN010126310126", "iN00010041"}));

  // Leaving daylight saving waits for 23:00 of the printer's clock.
  impressora->Limpar();
  impressora->Dados("d", {"18/12/26V22:30000123"});
  EXPECT_EQ(Mensagem([&] { d->MudaHorarioVerao(); }),
            "Não é possível retornar do horário de verão.\rAguarde ate as 00:00 para poder alterar.");
  impressora->Dados("d", {"18/12/26V23:30000123"});
  d->MudaHorarioVerao();
  // The scripted clock does not react to TD, so the change is made by hand: a blank where the V
  // was. The same call now tries to enter daylight saving, and at 00:30 that is refused.
  impressora->Dados("d", {"18/12/26 00:30000123"});
  EXPECT_NE(Mensagem([&] { d->MudaHorarioVerao(); }).find("Não é possível mudar para o horário de verão."),
            std::string::npos);
  // Asked for the state it is in: nothing sent.
  d->MudaHorarioVerao(false);
  std::vector<std::string> c = impressora->Comandos();
  c.erase(std::remove(c.begin(), c.end(), "d"), c.end());
  // Of the four calls, just the one made at 23:30 reached the printer with a change.
  EXPECT_EQ(c, std::vector<std::string>{"TD"});
}

TEST_F(DataRegisLeituras, AliquotasDaGeracao04) {
  Preparar("01.04");
  // The reply starts with the number of entries, 03, followed by a letter and four digits for
  // each. T1800 becomes 18.00 and S0500 becomes 5.00; the indexes count from 00 in reply order.
  impressora->Dados("Q", {"03T1800F0000S0500"});
  d->CarregaAliquotas();
  TVURuECFAliquotas& a = *d->ListaAliquotas();
  ASSERT_EQ(a.Count(), 3);
  EXPECT_EQ(std::vector<std::string>({a[0]->Indice, a[1]->Indice, a[2]->Indice}),
            std::vector<std::string>({"00", "01", "02"}));
  EXPECT_EQ(a[0]->Aliquota, 18.0);
  // The F entry is kept with type T, so substitution counts as ICMS and is told apart by its
  // index, 01.
  EXPECT_EQ(a[1]->GetTipo(), 'T');
  EXPECT_EQ(a[2]->GetTipo(), 'S');
  EXPECT_EQ(a[2]->Aliquota, 5.0);
  EXPECT_EQ(d->IndFF(), "01");
  std::string f = "F";
  // The argument is passed by reference and rewritten: F goes in and the index 01 comes out, along
  // with the entry of the list itself.
  EXPECT_EQ(d->AchaICMSAliquota(f), a[1]);
  EXPECT_EQ(f, "01");
  // The ISSQN totalizers have no place on this printer: refused, never booked as ICMS.
  for (const char* issqn : {"FS1", "IS1", "NS2"}) {
    // Each call gets its own string, since the parameter is a reference that the driver may
    // rewrite.
    std::string t = issqn;
    EXPECT_THROW(d->AchaICMSAliquota(t), EVURuECFCMDInvalido) << issqn;
  }
  // A rate that is no number is an unreadable reply: the load fails and
  // frees the list, to be loaded again on the next use.
  impressora->Dados("Q", {"02T18XX"});
  // From here on the reference a must not be used, because the failed load frees the list it
  // refers to.
  EXPECT_THROW(d->CarregaAliquotas(), EVURuECFRespostaInvalida);
  EXPECT_EQ(d->ListaAliquotas(), nullptr);
}

TEST_F(DataRegisLeituras, TabelasDaGeracao05) {
  Preparar("01.05");
  // Each entry here takes 19 characters: letter, four digits and a 14-digit total in cents, so
  // 1000 is 10.00. The 14 nines at the end are no entry and must not become a third rate.
  impressora->Dados("p", {"T1800" + std::string("00000000001000") + "n0000" + std::string("00000000000250") +
                          std::string(14, '9')});
  d->CarregaAliquotas();
  TVURuECFAliquotas& a = *d->ListaAliquotas();
  ASSERT_EQ(a.Count(), 2);
  EXPECT_EQ(a[0]->Total, 10.0);
  EXPECT_EQ(a[1]->Total, 2.5);
  EXPECT_EQ(d->IndNN(), "01");

  // Each entry takes 29 characters: a 14-character name, one flag and a 14-digit total. The flag T
  // allows a linked voucher and N does not; indexes count from 00.
  impressora->Dados("L", {CompletarDireita("DINHEIRO", 14) + "N" + "00000000001500" + CompletarDireita("CARTAO", 14) +
                          "T" + "00000000000100"});
  d->CarregaFormasPagamento();
  TVURuECFFormasPagamento& f = *d->ListaFormasPagamento();
  ASSERT_EQ(f.Count(), 2);
  EXPECT_EQ(f[1]->Indice, "01");
  EXPECT_EQ(f[1]->Descricao, "CARTAO");
  EXPECT_TRUE(f[1]->PermiteVinculado);
  EXPECT_FALSE(f[0]->PermiteVinculado);
  EXPECT_EQ(f[0]->Total, 15.0);

  impressora->Dados("q", {CompletarDireita("SANGRIA", 24)});
  // The two replies fill one list: the voucher from q gets index 01, and the one from W gets 90,
  // the lowest code RegistraItemNaoFiscal accepts.
  impressora->Dados("W", {CompletarDireita("SUPRIMENTO", 12) + "00000000000300" + "0000"});
  d->CarregaComprovantesNaoFiscais();
  TVURuECFComprovantesNaoFiscais& c = *d->ListaComprovantesNaoFiscais();
  ASSERT_EQ(c.Count(), 2);
  EXPECT_EQ(std::vector<std::string>({c[0]->Indice, c[0]->Descricao, c[1]->Indice, c[1]->Descricao}),
            std::vector<std::string>({"01", "SANGRIA", "90", "SUPRIMENTO"}));
  EXPECT_EQ(c[1]->Total, 3.0);

  // No reply is scripted for m, so the printer's own 01UN02KG03LT is used; the index is the one
  // written in the reply, not a position counted from zero.
  d->CarregaUnidadesMedida();
  TVURuECFUnidadesMedida& u = *d->ListaUnidadesMedida();
  ASSERT_EQ(u.Count(), 3);
  EXPECT_EQ(u[1]->Indice, "02");
  EXPECT_EQ(u[1]->Descricao, "KG");
}

TEST_F(DataRegisLeituras, FormasDaGeracao04) {
  Preparar("01.04");
  // Each record takes 30 characters: number, 14-character name, a blank and a 13-digit total. The
  // blank record in the middle is skipped without moving the next one: the index is the number
  // less one, so 01 gives 00 and 03 gives 02.
  std::string r = "01" + CompletarDireita("DINHEIRO", 14) + " " + "0000000001500";
  r += std::string(30, ' ');
  r += "03" + CompletarDireita("CHEQUE", 14) + " " + "0000000000100";
  impressora->Dados("f", {r});
  d->CarregaFormasPagamento();
  TVURuECFFormasPagamento& f = *d->ListaFormasPagamento();
  ASSERT_EQ(f.Count(), 2);
  EXPECT_EQ(std::vector<std::string>({f[0]->Indice, f[0]->Descricao, f[1]->Indice, f[1]->Descricao}),
            std::vector<std::string>({"00", "DINHEIRO", "02", "CHEQUE"}));
  EXPECT_EQ(f[0]->Total, 15.0);
  // No vouchers nor units on this generation.
  d->CarregaComprovantesNaoFiscais();
  d->CarregaUnidadesMedida();
  // A generation without these tables still gets a list, with no entries, so callers can ask for
  // its Count.
  EXPECT_EQ(d->ListaComprovantesNaoFiscais()->Count(), 0);
  EXPECT_EQ(d->ListaUnidadesMedida()->Count(), 0);
  EXPECT_EQ(impressora->Comandos(), std::vector<std::string>{"f"});
}

TEST_F(DataRegisLeituras, BancosECheques) {
  Preparar("01.05");
  // The bank code is filled with zeros to three digits before the search, so 1 and 001 find the
  // same line.
  EXPECT_EQ(d->AchaModeloBanco("1"), "02750412070010001325");
  EXPECT_EQ(d->AchaModeloBanco("001"), "02750412070010001325");
  EXPECT_EQ(d->AchaModeloBanco("002"), "");
  // A four-digit code is not cut to another bank's three.
  EXPECT_THROW(d->AchaModeloBanco("0010"), EVURuECFCMDInvalido);
  // The sign of the amount is dropped: -50.00 is printed as 00000000005000. The bank's model comes
  // first in the command, then the amount, the name in 50 characters, the city in 20 and the date.
  d->ImprimeCheque("341", -50.00, "FULANO", "SAO PAULO", EncodeDate(2026, 12, 18), "");
  EXPECT_EQ(impressora->Comandos(),
            std::vector<std::string>{"UA02800512070010001334" + std::string("00000000005000") +
                                     CompletarDireita("FULANO", 50) + CompletarDireita("SAO PAULO", 20) + "181226"});
  EXPECT_EQ(Mensagem([&] { d->ImprimeCheque("002", 1, "", "", 0, ""); }), "Modelo de cheque do Banco: 002 não encontrado");

  // A missing bank file is told once; then the built-in table serves.
  const std::string falta = (pasta / "falta.txt").string();
  EXPECT_EQ(Mensagem([&] { d->SetArqPrgBcoTXT(falta); }),
            "Arquivo " + falta + " não encontrado. Valores padrões serão utilizados.");
  EXPECT_EQ(d->GetArqPrgBcoTXT(), "");
  EXPECT_EQ(d->ModelosCheque().Count(), 83);
  // The program folder's file replaces the built-in lines.
  GravarArquivoInteiro((pasta / "prgbco.txt").string(), "001" + std::string(24, ' ') + "11112222333344445555\r\n");
  d->SetArqPrgBcoTXT("");
  // SetUp made pasta the program's folder, so the file written there is found. Its line holds the
  // bank code, 24 characters and then the model, which now replaces the one found for bank 1 at
  // the top of this test.
  EXPECT_EQ(d->AchaModeloBanco("1"), "11112222333344445555");
}

}  // namespace dataregis_teste
