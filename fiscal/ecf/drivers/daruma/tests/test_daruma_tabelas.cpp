// The Daruma tables and readings per family, on the scripted printer: rates,
// non-taxed totalizers, payment forms and vouchers, reports, counters and the
// record of the last Z reduction.

#include <gtest/gtest.h>

#include "DarumaTeste.h"

using namespace daruma_teste;

namespace {

// A 0xFF byte marks an entry that was never programmed, which differs from one programmed with
// zero. It is a string so that it can be joined to the texts around it.
const std::string kLivre(1, '\xFF');

// Fields laid into a text at their positions (from 1 at the reply's ':').
struct Texto {
  std::string t;
  explicit Texto(std::size_t n, char c = ' ') : t(n, c) {}
  // Overwrites exactly as many characters as the value has, so fields laid down earlier do not
  // move. Positions count from 1, hence the - 1. A text that is too short grows with blanks,
  // whatever it was filled with at first, and the returned reference lets calls be chained.
  Texto& Em(std::size_t Posicao, const std::string& Valor) {
    if (t.size() < Posicao - 1 + Valor.size()) t.resize(Posicao - 1 + Valor.size(), ' ');
    t.replace(Posicao - 1, Valor.size(), Valor);
    return *this;
  }
};

// The helpers activate the driver against one family's script. A test calls one of them before it
// sets registers or replies of its own.
class DarumaTabelas : public DarumaPty<> {
 protected:
  void AtivaMFD() { Ativa(MFD); }
  void AtivaFS345() { Ativa(FS345); }
  void AtivaFS2000() { Ativa(FS2000); }
  std::vector<std::string> Indices(TVURuECFAliquotas& l) {
    std::vector<std::string> r;
    for (int i = 0; i < l.Count(); ++i) r.push_back(l[i]->Indice);
    return r;
  }
};

// Register 125: 16 entries of a type ('0' ICMS) and a rate in hundredths.
std::string Registro125(const std::vector<std::string>& Entradas) {
  std::string r;
  // Every entry has five characters. Those not given are written as never programmed, so the
  // register always has its full 80.
  for (std::size_t i = 0; i < 16; ++i) r += i < Entradas.size() ? Entradas[i] : "0" + kLivre + "000";
  return r;
}

TEST_F(DarumaTabelas, AliquotasDoMFD) {
  AtivaMFD();
  // The last rate above zero is entry 7: the programmed zeros after it are not rates.
  impressora.Registro(125, Registro125({"01800", "01200", "10500", "0" + kLivre + "000", "00000", "00000", "00700",
                                        "00000", "00000"}));
  d->CarregaAliquotas();
  // The index is the printer's slot, not the place in the list: slot 04 was never programmed and
  // is skipped, so the fourth object has index 05. Slots 05 and 06 hold zero but come before the
  // last real rate and stay.
  EXPECT_EQ(Indices(*d->ListaAliquotas()), (std::vector<std::string>{"01", "02", "03", "05", "06", "07"}));
  // "10500" splits into type 1, which is 'S', and 0500 hundredths, which is 5%.
  EXPECT_DOUBLE_EQ(d->ListaAliquotas()->GetObject(2)->Aliquota, 5.0);
  EXPECT_EQ(d->ListaAliquotas()->GetObject(2)->GetTipo(), 'S');
  EXPECT_EQ(d->ListaAliquotas()->GetObject(0)->GetTipo(), 'T');

  // No rate above zero: every programmed entry is loaded.
  std::vector<std::string> zeros(16, "00000");
  impressora.Registro(125, Registro125(zeros));
  d->CarregaAliquotas();
  EXPECT_EQ(d->ListaAliquotas()->Count(), 16);

  // A rate keeps its own number in two digits. The twelve non-taxed kinds follow the 16 rates: F1
  // is 17, I2 is 20, FS1 is 23 and NS2, the last, is 28.
  struct Caso {
    std::string entrada, saida;
  } casos[] = {{"T5", "05"}, {"t12", "12"}, {"FS1", "23"}, {"F1", "17"}, {"NS2", "28"}, {"I2", "20"}};
  for (const auto& c : casos) {
    // AchaICMSAliquota rewrites the text it is given, so it works on a copy.
    std::string a = c.entrada;
    d->AchaICMSAliquota(a);
    EXPECT_EQ(a, c.saida) << c.entrada;
  }

  // ProgramaAliquota: no free index and no position: refused before sending;
  // position 3 is room enough, and the printer is sent the type and the rate.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaAliquota(25, 'T', ""); }),
            "Não há espaço para programar novas Aliquotas !");
  // Position "0" counts as no position at all and meets the same refusal.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaAliquota(25, 'T', "0"); }),
            "Não há espaço para programar novas Aliquotas !");
  EXPECT_EQ(impressora.Vezes("\x1B\xDC" "2500"), 0);
  // The type is sent in upper case and the rate in hundredths: 's' and 25 become "S2500".
  d->ProgramaAliquota(25, 's', "3");
  EXPECT_EQ(impressora.Vezes("\x1B\xDC" "S2500"), 1);
  // The list loaded earlier held only zero rates, so the refusal shows that the register is read
  // again after a rate was programmed.
  impressora.Registro(125, Registro125({"01800"}));
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaAliquota(18, 'T', ""); }), "Aliquota (18,00) já existe.");
}

TEST_F(DarumaTabelas, TotaisDoMFD) {
  AtivaMFD();
  impressora.Registro(125, Registro125({"01800", "10500"}));
  // Register 3: 16 rate totals of 13, then the twelve non-taxed totals of 13.
  Texto r3(208 + 12 * 13, '0');
  // The totals are in hundredths, 13 digits each, so the second rate starts at position 14 and 250
  // is 2.50.
  r3.Em(1, "0000000001000").Em(14, "0000000000250");
  // The non-taxed totals start at 209, right after 16 times 13. Indexes 2 and 3 are I1 and I2:
  // 1.00 + 2.00 gives the 3.00 expected below.
  r3.Em(209 + 2 * 13, "0000000000100").Em(209 + 3 * 13, "0000000000200").Em(209 + 8 * 13, "0000000000050");
  impressora.Registro(3, r3.t);
  d->LerTotaisAliquota();
  EXPECT_DOUBLE_EQ(d->ListaAliquotas()->GetObject(0)->Total, 10.00);
  EXPECT_DOUBLE_EQ(d->ListaAliquotas()->GetObject(1)->Total, 2.50);
  // I1 and I2 are the ICMS exemptions; IS1 (index 8) is the ISSQN one and
  // never joins them.
  EXPECT_DOUBLE_EQ(d->GetTotalIsencao(), 3.00);
  EXPECT_DOUBLE_EQ(d->GetTotalIsencaoISSQN(), 0.50);
  EXPECT_DOUBLE_EQ(d->GetTotalNaoTributado(), 0);

  // One of each: the ICMS kinds take none of the ISSQN totals that share
  // their first letter.
  Texto seis(208 + 12 * 13, '0');
  // One index of each pair is filled, and with a different amount. A reading that took a
  // neighbour's total would show a wrong sum.
  for (auto [indice, centavos] : {std::pair{0, "0000000001000"}, {2, "0000000002000"}, {4, "0000000003000"},
                                  {6, "0000000050000"}, {8, "0000000060000"}, {10, "0000000070000"}})
    seis.Em(209 + static_cast<std::size_t>(indice) * 13, centavos);
  impressora.Registro(3, seis.t);
  // The readings are held as pointers to members, so that one loop can call all six on the same
  // driver.
  const std::pair<double (TVURuECFDaruma::*)(), double> totais[] = {
      {&TVURuECFDaruma::GetTotalSubstituicaoTributaria, 10.00},
      {&TVURuECFDaruma::GetTotalIsencao, 20.00},
      {&TVURuECFDaruma::GetTotalNaoTributado, 30.00},
      {&TVURuECFDaruma::GetTotalSubstituicaoTributariaISSQN, 500.00},
      {&TVURuECFDaruma::GetTotalIsencaoISSQN, 600.00},
      {&TVURuECFDaruma::GetTotalNaoTributadoISSQN, 700.00}};
  for (const auto& [leitura, esperado] : totais) EXPECT_DOUBLE_EQ(((*d).*leitura)(), esperado);
}

TEST_F(DarumaTabelas, FormasVinculadosERelatoriosDoMFD) {
  AtivaMFD();
  Texto formas(300), cnfs(300), rgs(300), contadores(80, '0');
  // Entries are 15 characters wide, so 1, 16 and 31 are slots 1, 2 and 3. The 0xFF in second place
  // makes the third form a free slot, whatever text follows it.
  formas.Em(1, "Dinheiro").Em(16, "Cartao").Em(31, "X" + kLivre + "programado");
  cnfs.Em(1, "Sangria").Em(16, "Suprimento").Em(31, "Recebimento");
  // Slot 2 is left blank. The report at position 31 must keep index 03, and its counter is the
  // third group of four digits, at position 9.
  rgs.Em(1, "Geral").Em(31, "Fechamento");
  contadores.Em(1, "0004").Em(9, "0012");
  impressora.Registro(126, formas.t);
  impressora.Registro(127, cnfs.t);
  impressora.Registro(128, rgs.t);
  impressora.Registro(44, contadores.t);
  TVURuECFFormasPagamento& f = d->FormasPagamento();
  ASSERT_EQ(f.Count(), 2);
  EXPECT_EQ(f[0]->Indice, "01");
  EXPECT_FALSE(f[0]->PermiteVinculado) << "o dinheiro nunca leva vinculado";
  EXPECT_EQ(f[1]->Descricao, "Cartao");
  EXPECT_TRUE(f[1]->PermiteVinculado);
  ASSERT_EQ(d->ComprovantesNaoFiscais().Count(), 3);
  EXPECT_EQ(d->ComprovantesNaoFiscais()[2]->Indice, "03");
  TVURuECFRelatoriosGerenciais& g = d->RelatoriosGerenciais();
  ASSERT_EQ(g.Count(), 2);
  EXPECT_EQ(g[1]->Indice, "03");
  EXPECT_EQ(g[1]->Contador, 12);

  // The question ends with the form's index, 02. The amount comes back in hundredths, so 1234 is
  // 12.34.
  impressora.Responde("\x1CR\xC9" "00902", ":\xC9" "0090000000001234\r");
  d->LerTotaisFormaPagamento();
  EXPECT_DOUBLE_EQ(f[1]->Total, 12.34);

  // The name is trimmed, padded to 15 characters and put into the first free slot, 03.
  std::string descricao = " Vale ";
  d->ProgramaFormaPagamento(descricao, true, "");
  EXPECT_EQ(impressora.Vezes("\x1C" "C\xCB" "03Vale           "), 1);
  // Names are compared without regard to case, so this one clashes with "Cartao".
  descricao = "cartao";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaFormaPagamento(descricao, true, ""); }),
            "Forma de Pagamento já cadastrada");
  descricao = "Geral";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaRelatorioGerencial(descricao, ""); }),
            "Relatório Gerencial (Geral) já existe.");
  descricao = "Conferencia";
  d->ProgramaRelatorioGerencial(descricao, "");
  // The blank slot 02 between the two reports is filled before any slot after them.
  EXPECT_EQ(impressora.Vezes("\x1C" "C\xCD" "02Conferencia    "), 1);
  descricao = "Troco";
  d->ProgramaComprovanteNaoFiscal(descricao, "", "");
  // Three vouchers are loaded, so the next free slot is 04.
  EXPECT_EQ(impressora.Vezes("\x1C" "C\xCC" "04Troco          "), 1);
}

// ESC 0xEE of the FS-345: vouchers at 22 (16 of 22), linked vouchers at 374
// (16 of 21), payment forms at 710 (16 of 18).
std::string RespostaEE() {
  Texto r(1000);
  r.Em(1, ":");
  // The first character of each entry is a mark and the name starts after it. A 0xFF in the place
  // of the name means not programmed.
  r.Em(22, " SANGRIA").Em(22 + 22, " SUPRIMENTO").Em(22 + 44, "X" + kLivre + "NAO PROGRAMADO");
  r.Em(374, "CARTAO TEF");
  // The mark tells whether the form takes a linked voucher: V does and X does not. The third entry
  // still has its factory name and must not be listed as a form.
  r.Em(710, "XDINHEIRO").Em(710 + 18, "VCARTAO").Em(710 + 36, "XPagamento Tipo C").Em(710 + 54, "X" + kLivre + "LIVRE");
  return r.t + "\r";
}

TEST_F(DarumaTabelas, TabelasDoFS345) {
  AtivaFS345();
  // Each group is a letter and four digits in hundredths. The case of the letter gives the type:
  // A1800 is 18% ICMS and b0500 is 5% of type 'S', though its index is still "TB". Dashes mark a
  // slot without a rate.
  impressora.Responde("\x1B\xE7", ":0A1800b0500C----\r");
  TVURuECFAliquotas& a = d->Aliquotas();
  EXPECT_EQ(Indices(a), (std::vector<std::string>{"TA", "TB"}));
  EXPECT_EQ(a[1]->GetTipo(), 'S');
  EXPECT_DOUBLE_EQ(a[0]->Aliquota, 18);
  // A non-taxed kind is its letter and a blank here. The digit of "N1" or "F1" is dropped, since
  // this family does not number them.
  struct Caso {
    std::string entrada, saida;
  } casos[] = {{"TA", "TA"}, {"N1", "N "}, {"F1", "F "}, {"I", "I "}};
  for (const auto& c : casos) {
    std::string s = c.entrada;
    d->AchaICMSAliquota(s);
    EXPECT_EQ(s, c.saida) << c.entrada;
  }

  impressora.Responde("\x1B\xEE", RespostaEE());
  TVURuECFFormasPagamento& f = d->FormasPagamento();
  ASSERT_EQ(f.Count(), 2) << "a forma PAGAMENTO TIPO C no lugar C é o nome de fábrica";
  EXPECT_EQ(f[1]->Indice, "B");
  EXPECT_TRUE(f[1]->PermiteVinculado);
  EXPECT_FALSE(f[0]->PermiteVinculado);
  ASSERT_EQ(d->ComprovantesNaoFiscais().Count(), 2);
  EXPECT_EQ(d->ComprovantesNaoFiscais()[1]->Descricao, "SUPRIMENTO");
  // The search ignores case and the leading blank. The assertion keeps the next line from using a
  // null pointer.
  ASSERT_NE(d->AchaCNFVincDescricao(" cartao tef"), nullptr);
  EXPECT_EQ(d->AchaCNFVincDescricao("cartao tef")->Indice, "A");
  // The second linked slot was left blank, so there is no object for it and the answer is null.
  EXPECT_EQ(d->AchaCNFVincIndice("B"), nullptr);

  // A type made of '+' and '-' is part of "V+-": both go out.
  std::string descricao = "Fundo";
  d->ProgramaComprovanteNaoFiscal(descricao, "+-", "");
  EXPECT_EQ(impressora.Vezes("\x1B\xE2+-Fundo                "), 1);
  descricao = "Outro";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaComprovanteNaoFiscal(descricao, "X", ""); }),
            "Os Tipos válidos para Daruma são:\r\nV  Comprovante Vinculado\r\n+  Entrada de Recursos\r\n-  Saida de Recursos");
  // A lower-case v is accepted as V: the error is about the repeated name, not the type. The name
  // is looked up among the linked vouchers.
  descricao = "Cartao TEF";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaComprovanteNaoFiscal(descricao, "v", ""); }),
            "Comprovante não fiscal (Cartao TEF) já existe.");

  // Managerial reports: the family has none, and the list stays unloaded.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->CarregaRelatoriosGerenciais(); }), "ECF FS345 não suporta RelatorioGerencial");
  // The list must stay null. An empty one would look like a printer that was read and had no
  // reports.
  EXPECT_EQ(d->ListaRelatoriosGerenciais(), nullptr);
}

TEST_F(DarumaTabelas, FormasDoFS2000) {
  AtivaFS2000();
  Texto r(1500);
  r.Em(1, ":100");
  r.Em(33, "SANGRIA");
  // Each form takes 22 characters, starting at 721. The numbering jumps after the sixteenth: 17
  // becomes 51 and 20 becomes 54.
  for (int i : {1, 16, 17, 20}) r.Em(721 + static_cast<std::size_t>(i - 1) * 22, "VFORMA " + std::to_string(i));
  impressora.Responde("\x1B\xEA", r.t + "\r");
  TVURuECFFormasPagamento& f = d->FormasPagamento();
  std::vector<std::string> indices;
  for (int i = 0; i < f.Count(); ++i) indices.push_back(f[i]->Indice);
  EXPECT_EQ(indices, (std::vector<std::string>{"01", "16", "51", "54"}));
  EXPECT_EQ(f[3]->Descricao, "FORMA 20");
  ASSERT_EQ(d->ComprovantesNaoFiscais().Count(), 1);
  EXPECT_EQ(d->ComprovantesNaoFiscais()[0]->Indice, "A");
  // Cleared so that the empty list below shows that the refusal came before any command.
  impressora.LimparComandos();
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaAliquota(12, 'T', ""); }),
            "ProgramaAliquota ainda não implemenado na FS2000");
  EXPECT_TRUE(impressora.Comandos().empty());
}

TEST_F(DarumaTabelas, LeiturasPorFamilia) {
  AtivaMFD();
  impressora.Registro(27, "000010");
  impressora.Registro(26, "000321");
  impressora.Registro(70, "01012000");
  impressora.Registro(1, "000000000000123456");
  impressora.Registro(2, "000000000000023456");
  impressora.Registro(66, "18122026103015");
  // Register 27 holds 10 and the first number is the one after it, given without leading zeros.
  // The coupon number below keeps its zeros.
  EXPECT_EQ(d->GetNumCOOInicial(), "11");
  EXPECT_EQ(d->GetNumCupom(), "000321");
  EXPECT_EQ(d->GetDataMovimento(), 0) << "01012000: a impressora que nunca teve movimento";
  EXPECT_DOUBLE_EQ(d->GetGrandeTotal(), 1234.56);
  // Gross sales are the difference of two registers: 123456 less 23456 is 100000 hundredths, or
  // 1000.00.
  EXPECT_DOUBLE_EQ(d->GetVendaBruta(), 1000.00);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", d->GetDataHora()), "18/12/2026 10:30:15");
  d->Desativar();

  AtivaFS345();
  // Position 8 is '2' while a coupon is open: the counter already names the next one.
  impressora.Responde("\x1B\xEF", ":\x1B\xEF" "0007" "2" "000123" + std::string(28, '0') + "000000000000123456\r");
  // 000123 less one, with the six digits kept.
  EXPECT_EQ(d->GetNumCupom(), "000122");
  EXPECT_EQ(d->GetNumECF(), "0007");
  // The total is the 18 digits that end the reply, in hundredths.
  EXPECT_DOUBLE_EQ(d->GetGrandeTotal(), 1234.56);
  // Readings the FS-315 and versions up to 344 lack send nothing.
  d->Desativar();
  AtivaFS345();
  impressora.Responde("\x1B\xC3", ":0340000\r");
  // The version is read on activation, so the changed ESC 0xC3 reply counts only after the driver
  // is switched off and on.
  d->Desativar();
  d->Ativar();
  // Without this check, the empty readings below could come from another version and prove
  // nothing.
  ASSERT_EQ(d->GetNumVersao(), "0340");
  impressora.LimparComandos();
  EXPECT_EQ(d->GetUsuarioAtual(), "");
  EXPECT_EQ(d->GetTotalDescontos(), 0);
  EXPECT_TRUE(impressora.Comandos().empty());
}

TEST_F(DarumaTabelas, DadosDaUltimaReducaoZComCincoAliquotas) {
  AtivaMFD();
  // Three ICMS rates and two of type 'S', loaded in this order. The totals of the Z record are
  // matched to them by position.
  impressora.Registro(125, Registro125({"01800", "01200", "00700", "10500", "10200"}));
  impressora.Registro(126, "Dinheiro");
  impressora.Registro(127, "Sangria");
  impressora.Registro(128, "Geral");
  impressora.Registro(44, "0003");
  for (int n : {66, 154}) impressora.Registro(n, "17122026230000");
  for (int n : {78, 77, 107, 129}) impressora.Registro(n, "1");
  Texto r(1164, '0');
  // The date has the day, the month and a year written as 0026, which has to come out as 2026.
  r.Em(1, "17120026");
  // Two amounts of 18 digits: the grand total of 5000.00 and the 4000.00 before it. Gross sales
  // are the difference, 1000.00.
  r.Em(9, "000000000000500000").Em(27, "000000000000400000");
  // Six totals are written for five rates. The sixth belongs to none of them and must not show up
  // in the record.
  for (int i = 0; i < 6; ++i) r.Em(129 + 14 * static_cast<std::size_t>(i), InteiroComZeros(1000 * (i + 1), 14));
  // The voucher's total is 5000 hundredths, or 50.00, and its counter lies apart from it at
  // position 1005.
  r.Em(521, "00000000005000").Em(1005, "0002");
  r.Em(927, "0042").Em(935, "000777").Em(1085, "0009");
  impressora.Registro(140, r.t);
  // This call reads register 140 and fills the record, so it comes before the look at
  // DadosReducaoZClass.
  const std::string texto = d->GetDadosUltimaReducaoZ();
  const TVURuECFDadosRZ& z = d->DadosReducaoZClass();
  EXPECT_DOUBLE_EQ(z.ValorGrandeTotal, 5000);
  EXPECT_DOUBLE_EQ(z.ValorVendaBruta, 1000);
  EXPECT_EQ(z.CRZ, 42);
  EXPECT_EQ(z.COO, 777);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", z.GetDataDoMovimento()), "17/12/2026");
  ASSERT_EQ(z.TodasAliquotas().Count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(z.TodasAliquotas()[i]->Total, 10.0 * (i + 1));
  ASSERT_EQ(z.TotalizadoresNaoFiscais().Count(), 1);
  EXPECT_DOUBLE_EQ(z.TotalizadoresNaoFiscais()[0]->Total, 50);
  EXPECT_EQ(z.TotalizadoresNaoFiscais()[0]->Contador, 2);
  EXPECT_EQ(z.RelatorioGerencial()[0]->Contador, 9);
  // The layout of the text is not fixed here, just that there is one.
  EXPECT_FALSE(texto.empty());
}

}  // namespace
