// The Epson driver's tables on the scripted printer: rates, payment forms,
// non-fiscal vouchers and managerial reports.

#include <gtest/gtest.h>

#include "EpsonTeste.h"

namespace epson_teste::tabelas {

using EpsonTabelas = EpsonPty;

TEST_F(EpsonTabelas, AliquotasEmTriplasEUmaLetraInvalidaDescartaALista) {
  Ativar();
  // Each rate is an index, a percentage in hundredths and a total in cents: "1800" is 18 and
  // "12345" is 123.45. The lone "T03" at the end is an incomplete triple and is dropped without an
  // error.
  imp.Define("0542", {{"T01", "1800", "12345", "S02", "500", "0", "T03"}});
  d->CarregaAliquotas();
  TVURuECFAliquotas* a = d->ListaAliquotas();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->Count(), 2);
  EXPECT_EQ((*a)[0]->Indice, "T01");
  EXPECT_EQ((*a)[0]->GetTipo(), 'T');
  EXPECT_DOUBLE_EQ((*a)[0]->Aliquota, 18);
  EXPECT_DOUBLE_EQ((*a)[0]->Total, 123.45);
  EXPECT_EQ((*a)[1]->GetTipo(), 'S');

  // T01 is valid, but the bad letter after it discards the whole list, including the one loaded
  // before, so callers see a null list and not half a table.
  imp.Define("0542", {{"T01", "1800", "0", "X02", "500", "0"}});
  EXPECT_THROW(d->CarregaAliquotas(), EVURuECFErro);
  EXPECT_EQ(d->ListaAliquotas(), nullptr);
}

TEST_F(EpsonTabelas, TextoDaAliquotaResolvidoNaFormaDaImpressora) {
  Ativar();
  imp.Define("0542", {{"T01", "1800", "0", "S02", "500", "0"}});
  // The text is both input and output: it is rewritten in the printer's form even when no rate is
  // found. "SF" becomes "FS" and "F1" loses its digit, and both return null because they name no
  // entry of the loaded table.
  struct Caso {
    std::string texto, esperado;
    bool achou;
  } casos[] = {{"T01", "T01", true}, {"S02", "S02", true}, {"SF", "FS", false}, {"F1", "F", false},
               {"I", "I", false},    {"NS1", "NS", false}};
  for (auto c : casos) {
    SCOPED_TRACE(c.texto);
    std::string t = c.texto;
    TVURuECFAliquota* a = d->AchaICMSAliquota(t);
    EXPECT_EQ(t, c.esperado);
    EXPECT_EQ(a != nullptr, c.achou);
  }
}

TEST_F(EpsonTabelas, ProgramarAliquotaDeServicoRecarregaALista) {
  Ativar();
  // The rate goes as hundredths, 5.5 as "550", and a lower-case 's' is accepted. The position "07"
  // is not sent. The list is then read again from the printer.
  d->ProgramaAliquota(5.5, 's', "07");
  const auto p = imp.Pedidos();
  ASSERT_GE(p.size(), 2u);
  EXPECT_EQ(p[0].comando, "0540/0001");
  EXPECT_EQ(p[0].params, std::vector<std::string>{"550"});
  EXPECT_EQ(p[1].comando, "0542/0000");
}

// Three forms reported, the second index undefined: the load goes past it.
TEST_F(EpsonTabelas, FormasDePagamentoPulamIndiceNaoDefinido) {
  Ativar();
  // The reported number is how many forms exist, not the highest index. With index 2 undefined,
  // the loop has to reach index 4 to collect three.
  imp.Define("0901/0000", {{"3"}});
  imp.Roteiro([](const Pedido& p, const std::string&) -> std::vector<PedacoPty> {
    // An empty result leaves the request to the answers set with Define, whereas a piece with
    // empty text would mean silence.
    if (p.comando != "050D/0000") return {};
    const std::string k = p.params.at(0);
    const Resp r = k == "2" ? Resp{{}, "090C"} : Resp{{"FORMA " + k, k == "3" ? "S" : "N"}};
    // The reply must repeat the sequence byte of the request, or the driver drops it.
    return {{0, std::string(1, kACK) + Quadro(p.seq, r)}};
  });
  d->CarregaFormasPagamento();
  TVURuECFFormasPagamento* f = d->ListaFormasPagamento();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->Count(), 3);
  EXPECT_EQ((*f)[0]->Indice, "1");
  EXPECT_EQ((*f)[1]->Indice, "3");
  EXPECT_TRUE((*f)[1]->PermiteVinculado);
  EXPECT_EQ((*f)[2]->Indice, "4");
  EXPECT_EQ((*f)[2]->Descricao, "FORMA 4");
}

// A printer that reports more forms than it has, answering "not defined" to
// every index: the load stops at the last index the printer can hold.
TEST_F(EpsonTabelas, FormasDePagamentoParamNoIndice20) {
  Ativar();
  imp.Define("0901/0000", {{"5"}});
  // The last answer of the sequence repeats: one form is found, then 090C comes back for indexes 2
  // to 20, making 20 requests in all.
  imp.Sequencia("050D", {Resp{{"DINHEIRO", "N"}}, Resp{{}, "090C"}});
  d->CarregaFormasPagamento();
  ASSERT_NE(d->ListaFormasPagamento(), nullptr);
  EXPECT_EQ(d->ListaFormasPagamento()->Count(), 1);
  EXPECT_EQ(imp.Contar("050D"), 20);
}

TEST_F(EpsonTabelas, ProgramarFormaNoPrimeiroIndiceLivreOuSemEspaco) {
  Ativar();
  imp.Define("0901/0000", {{"4"}});
  imp.Roteiro([](const Pedido& p, const std::string&) -> std::vector<PedacoPty> {
    if (p.comando != "050D/0000") return {};
    return {{0, std::string(1, kACK) + Quadro(p.seq, Resp{{"FORMA " + p.params.at(0), "N"}})}};
  });
  d->CarregaFormasPagamento();
  imp.Limpar();
  std::string descricao = "CARTAO DE CREDITO A VISTA";
  // Indexes 1 to 4 are taken, so the form goes to 5 although "0" was asked for. The description is
  // cut to 15 characters. Only one request is sent, so the new form enters the list without a
  // reload.
  d->ProgramaFormaPagamento(descricao, true, "0");
  auto p = imp.Pedidos();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].comando, "050C/0001");
  EXPECT_EQ(p[0].params, (std::vector<std::string>{"5", "CARTAO DE CREDI"}));
  EXPECT_EQ(d->ListaFormasPagamento()->Count(), 5);

  // With all 20 indexes in use, the error is raised before anything is sent to the printer.
  imp.Define("0901/0000", {{"20"}});
  d->CarregaFormasPagamento();
  imp.Limpar();
  descricao = "OUTRA";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaFormaPagamento(descricao, false, "21"); }),
            "Não há espaço para programar novas Formas de Pagamento");
  EXPECT_TRUE(imp.Comandos().empty());
}

TEST_F(EpsonTabelas, RelatorioGerencialProgramadoUmaVezSoEmQualquerCaixa) {
  Ativar();
  // This vector plays the printer's memory: 0570 adds a name, 0901/0002 reports how many there are
  // and 0902/0002 reads one. Indexes start at 1 on the line, hence the subtraction.
  std::vector<std::string> nomes;
  imp.Roteiro([&nomes](const Pedido& p, const std::string&) -> std::vector<PedacoPty> {
    Resp r;
    if (p.comando == "0901/0002") r.campos = {std::to_string(nomes.size())};
    else if (p.comando == "0902/0002") r.campos = {nomes.at(std::stoul(p.params.at(0)) - 1), "0"};
    else if (p.comando == "0570/0000") nomes.push_back(p.params.at(0));
    else return {};
    return {{0, std::string(1, kACK) + Quadro(p.seq, r)}};
  });
  // The text is trimmed, cut to 15 characters and written back to the caller's variable, so the
  // caller sees the name that was stored.
  std::string descricao = "  Fechamento de caixa  ";
  d->ProgramaRelatorioGerencial(descricao, "");
  EXPECT_EQ(descricao, "Fechamento de c");
  ASSERT_EQ(nomes, std::vector<std::string>{"Fechamento de c"});
  ASSERT_EQ(d->ListaRelatoriosGerenciais()->Count(), 1);
  EXPECT_EQ((*d->ListaRelatoriosGerenciais())[0]->Indice, "1");

  // The comparison uses the trimmed and cut name and ignores case, so two long titles that share
  // their first 15 characters count as the same report.
  std::string outra = "FECHAMENTO DE CAIXA";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaRelatorioGerencial(outra, ""); }),
            "Relatório Gerencial (FECHAMENTO DE C) já existe.");
  EXPECT_EQ(nomes.size(), 1u);
}

TEST_F(EpsonTabelas, ComprovantesNaoFiscaisPulamRegistroInvalidoESuprimentoEFundoDeTroco) {
  Ativar();
  imp.Roteiro([](const Pedido& p, const std::string&) -> std::vector<PedacoPty> {
    if (p.comando != "0902/0001") return {};
    // Record 3 has too few fields and the later ones are refused with 0701. Neither ends the load,
    // which goes through all 20 indexes and keeps two vouchers.
    const int k = std::stoi(p.params.at(0));
    Resp r;
    if (k == 1) r.campos = {"FUNDO DE TROCO", "1000", "3"};
    else if (k == 2) r.campos = {"SANGRIA", "250", "1"};
    else if (k == 3) r.campos = {"CURTO"};
    else r.retorno = "0701";
    return {{0, std::string(1, kACK) + Quadro(p.seq, r)}};
  });
  d->CarregaComprovantesNaoFiscais();
  TVURuECFComprovantesNaoFiscais* c = d->ListaComprovantesNaoFiscais();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->Count(), 2);
  EXPECT_DOUBLE_EQ((*c)[0]->Total, 10);
  EXPECT_EQ((*c)[0]->Contador, 3);
  EXPECT_EQ(imp.Contar("0902/0001"), 20);
  // No voucher has this name. The search ignores the outer spaces and case and accepts "FUNDO DE
  // TROCO" as the same voucher, giving index 1.
  TVURuECFComprovanteNaoFiscal* s = d->AchaCNFDescricao(" suprimento ", true, true);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Indice, "1");
}

}  // namespace epson_teste::tabelas
