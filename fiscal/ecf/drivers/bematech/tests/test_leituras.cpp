// Readings and tables of the Bematech driver on the scripted printer: the
// state and its 03:00 rule, the cached partial totals, both layouts of the
// last Z reduction, the rate table and the slots programming chooses.

#include <gtest/gtest.h>

#include "ImpressoraBematech.h"

using namespace bematech_teste;

namespace {

// A digit text of N zeros with fields written at 1-based positions.
struct Digitos {
  // Parentheses, not braces: d{N, '0'} would be taken as a list of characters. N counts digits,
  // and BCD packs two into a byte, so 1242 digits make an answer of 621 bytes.
  explicit Digitos(std::size_t N) : d(N, '0') {}
  // Overwrites in place, so the length stays N as long as the field ends inside the text; one
  // running past the end would make it longer. A Posicao of 0 wraps around and makes replace
  // throw.
  Digitos& Em(std::size_t Posicao, const std::string& Valor) {
    d.replace(Posicao - 1, Valor.size(), Valor);
    return *this;
  }
  std::string d;
};

class BematechLeituras : public BematechPty {};

TEST_F(BematechLeituras, EstadoPelosBitsEPelaRegraDas3Horas) {
  // The bits win over the clock: with 0x03 the payment bit is taken before the sale bit, and the
  // sale row stays estVenda although its day is over. With no bit set, a movement of the day
  // before asks for a Z from 03:00:00 on, so 02:59:59 is still free. A movement of 000000 means no
  // open day and needs none.
  struct Caso {
    bool fs;
    char r17, r65;
    std::string movimento, relogio;
    TVURuECFEstado esperado;
  } casos[] = {
      {false, 0, 0, "171226", "181226025959", estLivre},
      {false, 0, 0, "171226", "181226030000", estRequerZ},
      {false, 0, 0, "000000", "181226100000", estLivre},
      {false, 0, 0, "181226", "181226100000", estLivre},
      {false, 0x02 | 0x01, 0, "171226", "181226100000", estPagamento},
      {false, 0x01, 0, "171226", "181226100000", estVenda},
      {false, 0x08, 0, "171226", "181226100000", estBloqueada},
      {true, 0, 0x01, "171226", "181226100000", estNaoFiscal},
      {true, 0, 0x04, "171226", "181226100000", estRelatorio},
      {true, 0, 0, "171226", "181226100000", estRequerZ},
  };
  for (const auto& c : casos) {
    impressora.Mudar([&](Impressora& p) {
      c.fs ? PrinterFS(p) : PrinterESC(p);
      // The count constructor keeps a zero register as one byte; as text it would be an empty
      // answer.
      p.registros[17] = std::string(1, c.r17);
      p.registros[65] = std::string(1, c.r65);
      p.registros[27] = BCD(c.movimento);
      p.registros[23] = BCD(c.relogio);
    });
    Ativar();
    // Cast to int, as a char would go into the message as a raw control character.
    EXPECT_EQ(d->GetEstado(), c.esperado) << c.movimento << " " << c.relogio << " r17=" << int(c.r17);
    d->Desativar();
  }
  // Once deactivated, the state comes from the driver itself, whatever the script still holds.
  EXPECT_EQ(d->GetEstado(), estNaoInicializada);
}

TEST_F(BematechLeituras, TotaisParciaisLidosUmaVezAteOperacaoDoCupom) {
  PrinterFS(impressora);
  // Two neighbouring totals of 14 digits, 7 bytes each, in cents: 1234 reads as 12.34 and 50 as
  // 0.5.
  impressora.dados['W'] = Bytes(436, 113, BCD("00000000001234") + BCD("00000000000050"));
  Ativar();
  EXPECT_DOUBLE_EQ(d->GetTotalIsencao(), 12.34);
  EXPECT_DOUBLE_EQ(d->GetTotalNaoTributado(), 0.5);
  EXPECT_DOUBLE_EQ(d->GetTotalIsencao(), 12.34);
  EXPECT_EQ(pty.PedidosInteiros(), std::vector<std::string>{Q("W")});
  // A coupon operation drops the cached totals, even with a zero amount, since the printer's
  // values may have changed. The next getter, called only for its traffic, therefore sends W a
  // second time.
  d->SubtotalizaCupom(0, "");
  d->GetTotalSubstituicaoTributaria();
  EXPECT_EQ(pty.PedidosInteiros(), (std::vector<std::string>{Q("W"), Q(" a00000000000000"), Q("W")}));
  EXPECT_EQ(d->GetNumCCDC(), "0000");
  EXPECT_FALSE(d->GetPoucoPapel());
  EXPECT_EQ(pty.PedidosInteiros().size(), 3u) << "leituras sem comando mandaram bytes";

  // The older printers: command 27 after its prefix (ESC alone would be no
  // command), and no totals of non-fiscal operations in its 219 bytes.
  d->Desativar();
  impressora.Mudar([](Impressora& p) {
    PrinterESC(p);
    p.dados['\x1b'] = Bytes(219, 113, BCD("00000000000700"));
  });
  Ativar();
  EXPECT_DOUBLE_EQ(d->GetTotalIsencao(), 7);
  EXPECT_DOUBLE_EQ(d->GetTotalDescontosOPNF(), 0);
  // The length is given because the frame holds zero bytes, at which a plain literal would end.
  // The 04 00 counts two command bytes and two of checksum, and the checksum is 0x1b + 0x1b =
  // 0x36, low byte first.
  EXPECT_EQ(pty.PedidosInteiros(), std::vector<std::string>{std::string("\x02\x04\x00\x1b\x1b\x36\x00", 7)});
}

// The printer's tables as the Z reduction needs them.
void Tabelas(Impressora& p) {
  // Slots count from the highest bit: 0x80 would be slot 1, 0x40 is slot 2, and the 0x20 of a
  // later test is slot 3.
  p.registros[29] = std::string("\x40\x00", 2);  // slot 2 is ISS
  // One leading byte, then 16 rates of two BCD bytes, 1800 being 18.00 %. The filler keeps the
  // answer at 33 bytes however many rates are set.
  p.dados['\x1a'] = std::string(1, '\0') + BCD("1800" "0500") + std::string(28, '\0');
  p.registros[33] = Bytes(1550, 13, "CONTA CLIENTE");
  p.registros[51] = Bytes(570, 3, "RELATORIO GERAL");
}

TEST_F(BematechLeituras, DadosDaUltimaReducaoZComMFD) {
  PrinterFS(impressora);
  Tabelas(impressora);
  // Em returns a reference to the temporary, so the result must be copied into an object of its
  // own, as here; a reference kept to it would dangle after this statement.
  const Digitos d1242 = Digitos(1242)
                            .Em(3, "0007")
                            .Em(7, "0123")
                            .Em(11, "000456")
                            .Em(49, "0005")
                            .Em(165, "0003")
                            .Em(169, "0009")
                            .Em(301, "000000000001234567")
                            .Em(319, "00000000001000")
                            .Em(333, "00000000000500")
                            .Em(543, "00000000000025")
                            .Em(711, "00000000000750")
                            .Em(1103, "00000000000200")
                            .Em(1237, "171226");
  impressora.dados['X'] = BCD(d1242.d);
  Ativar();
  d->GetDadosUltimaReducaoZ();
  const TVURuECFDadosRZ& z = d->DadosReducaoZClass();
  EXPECT_EQ(z.CRO, 7);
  EXPECT_EQ(z.CRZ, 123);
  EXPECT_EQ(z.COO, 456);
  EXPECT_DOUBLE_EQ(z.ValorGrandeTotal, 12345.67);
  EXPECT_DOUBLE_EQ(z.IsentoICMS, 0.25);
  EXPECT_DOUBLE_EQ(z.GetDataDoMovimento(), EncodeDate(2026, 12, 17));
  // The block holds totals only; that there are two rates, and that the second is ISS, comes from
  // the tables. The 14 empty slots are not listed.
  ASSERT_EQ(z.TodasAliquotas().Count(), 2);
  EXPECT_DOUBLE_EQ(z.TodasAliquotas()[0]->Total, 10);
  EXPECT_EQ(z.TodasAliquotas()[1]->GetTipo(), 'S');
  EXPECT_DOUBLE_EQ(z.TodasAliquotas()[1]->Total, 5);
  const TVURuECFComprovantesNaoFiscais& cnf = z.TotalizadoresNaoFiscais();
  // Two fixed entries come before the programmed ones, so voucher "01" is at index 2. Its total is
  // read at digit 711 and its counter at digit 49.
  ASSERT_EQ(cnf.Count(), 3);
  EXPECT_EQ(cnf[0]->Indice, "SA");
  EXPECT_DOUBLE_EQ(cnf[0]->Total, 2);
  EXPECT_EQ(cnf[1]->Contador, 3);
  EXPECT_EQ(cnf[2]->Indice, "01");
  EXPECT_DOUBLE_EQ(cnf[2]->Total, 7.5);
  EXPECT_EQ(cnf[2]->Contador, 5);
  ASSERT_EQ(z.RelatorioGerencial().Count(), 1);
  EXPECT_EQ(z.RelatorioGerencial()[0]->Contador, 9);
}

TEST_F(BematechLeituras, DadosDaUltimaReducaoZSemMFD) {
  PrinterESC(impressora);
  Tabelas(impressora);
  // In this generation the reduction and restart counters come from registers 9 and 10, not from
  // the block, which gives the COO, the date and the totals.
  impressora.registros[9] = BCD("0042");
  impressora.registros[10] = BCD("0003");
  const Digitos d616 = Digitos(616)
                           .Em(3, "000000000000100000")
                           .Em(21, "00000000000150")
                           .Em(113, "00000000002000")
                           .Em(379, "00000000000300")
                           .Em(407, "00000000000900")
                           .Em(569, "000777")
                           .Em(583, "161226")
                           .Em(589, "00000000000011");
  impressora.dados['>'] = BCD(d616.d);
  Ativar();
  d->GetDadosUltimaReducaoZ();
  const TVURuECFDadosRZ& z = d->DadosReducaoZClass();
  EXPECT_EQ(z.CRZ, 42);
  EXPECT_EQ(z.CRO, 3);
  EXPECT_EQ(z.COO, 777);
  EXPECT_DOUBLE_EQ(z.ValorGrandeTotal, 1000);
  EXPECT_DOUBLE_EQ(z.CancelamentoICMS, 1.5);
  EXPECT_DOUBLE_EQ(z.AcrescimoICMS, 0.11);
  EXPECT_DOUBLE_EQ(z.GetDataDoMovimento(), EncodeDate(2026, 12, 16));
  ASSERT_EQ(z.TodasAliquotas().Count(), 2);
  EXPECT_DOUBLE_EQ(z.TodasAliquotas()[0]->Total, 20);
  const TVURuECFComprovantesNaoFiscais& cnf = z.TotalizadoresNaoFiscais();
  ASSERT_EQ(cnf.Count(), 3);
  EXPECT_DOUBLE_EQ(cnf[0]->Total, 3);    // SA
  EXPECT_DOUBLE_EQ(cnf[2]->Total, 9);    // "01", third in the list
  // Stays empty although Tabelas does name a report in register 51.
  EXPECT_EQ(z.RelatorioGerencial().Count(), 0);
  // The initial COO of the day comes from the same reading: last Z's COO + 1.
  EXPECT_EQ(d->GetNumCOOInicial(), "778");
}

TEST_F(BematechLeituras, AliquotasECodigosDosTotalizadores) {
  PrinterFS(impressora);
  impressora.registros[29] = std::string("\x20\x00", 2);  // slot 3 is ISS
  impressora.dados['\x1a'] = std::string(1, '\0') + BCD("1800" "0000" "0500") + std::string(26, '\0');
  Ativar();
  d->CarregaAliquotas();
  const TVURuECFAliquotas& a = *d->ListaAliquotas();
  // The zero rate in the middle is kept, so that 5 % still carries index 03, its slot; the zero
  // slots after the last rate are left out.
  ASSERT_EQ(a.Count(), 3);
  struct Linha {
    std::string indice;
    double aliquota;
    char tipo;
  } esperado[] = {{"01", 18, 'T'}, {"02", 0, 'T'}, {"03", 5, 'S'}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a[i]->Indice, esperado[i].indice);
    EXPECT_DOUBLE_EQ(a[i]->Aliquota, esperado[i].aliquota);
    EXPECT_EQ(a[i]->GetTipo(), esperado[i].tipo);
  }
  struct Codigo {
    std::string dado, enviado;
  } codigos[] = {{"T1", "01"}, {"t03", "03"}, {"F1", "FF"}, {"I1", "II"}, {"N1", "NN"}, {"FS1", "SF"}, {"IS1", "SI"}};
  for (const auto& c : codigos) {
    // A copy, because AchaICMSAliquota writes the printer's code back into its argument. Case and
    // padding do not matter: t03 gives 03 just as T1 gives 01.
    std::string texto = c.dado;
    d->AchaICMSAliquota(texto);
    EXPECT_EQ(texto, c.enviado) << c.dado;
  }
  pty.LimparPedidos();
  d->ProgramaAliquota(12, 's', "");
  // The literal is split because a hex escape takes in the hex digits after it; joined, it would
  // be one oversized character. The frame is the rate as 1200 and a 1 for ISS.
  EXPECT_EQ(pty.PedidosInteiros().at(0), Q("\x07" "12001"));
}

TEST_F(BematechLeituras, SlotsEscolhidosAoProgramar) {
  PrinterFS(impressora);
  // Reports in slots 1 and 2; vouchers in slots 1 and 3.
  impressora.registros[51] = Bytes(570, 3, "PADRAO") .replace(19 + 2, 6, "CAIXA ");
  // Each voucher slot is 31 bytes, so 62 is the start of the third. replace counts from 0, hence
  // 12 for the place that Bytes calls 13.
  impressora.registros[33] = Bytes(1550, 13, "VALE").replace(62 + 12, 5, "CONTA");
  Ativar();
  std::string rg = "CARTAO";
  d->ProgramaRelatorioGerencial(rg, "1");  // slot 1 is never chosen
  std::string rgNovo = "OUTRO";
  // Gets slot 03 like the report before it, since the script's table does not change when a slot
  // is programmed.
  d->ProgramaRelatorioGerencial(rgNovo, "0");
  std::string cnf = "TROCO";
  // With slots 1 and 3 taken, the gap at 2 is filled rather than the end of the list.
  d->ProgramaComprovanteNaoFiscal(cnf, "", "");
  std::vector<std::string> programas;
  for (const auto& p : pty.PedidosInteiros()) {
    const std::string c = CorpoConferido(p).substr(1);
    if (c[0] == 'R' || c[0] == '(') programas.push_back(c);
  }
  EXPECT_EQ(programas, (std::vector<std::string>{"R03CARTAO           ", "R03OUTRO            ",
                                                 "(02TROCO              "}));
  EXPECT_EQ(d->ListaComprovantesNaoFiscais()->Count(), 5);
  // Names are compared without regard to case, so "padrao" meets the PADRAO in slot 1, while the
  // message quotes the name as it was given.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] {
              std::string dup = "padrao";
              d->ProgramaRelatorioGerencial(dup, "");
            }),
            "Relatório Gerencial (padrao) já existe.");
}

}  // namespace
