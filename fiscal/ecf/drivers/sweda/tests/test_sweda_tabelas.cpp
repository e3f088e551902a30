// The Sweda printer's tables on the scripted printer: rate records, the rate
// text turned into the printer's index, payment forms and their programming,
// managerial reports and non-fiscal vouchers.

#include <gtest/gtest.h>

#include <algorithm>

#include "ImpressoraSweda.h"


namespace sweda_teste {

class SwedaTabelas : public SwedaNaPorta {
 protected:
  // The rate table of the later families: 7-byte records from 49 of "293".
  void Aliquotas(const std::string& Registros) {
    impressora->Roteiro("293", {Registro('T', '3', {{49, Registros.substr(0, 28)}})});
    impressora->Roteiro("294", {Registro('T', '4', {{8, Registros.size() > 28 ? Registros.substr(28) : ""}})});
    impressora->Roteiro("295", {Registro('T', '5', {})});
  }
};

TEST_F(SwedaTabelas, AliquotasValidasSaoCarregadas) {
  Preparar('C', "1.2");
  Aliquotas("T010000T001800X021200S031500");
  d->CarregaAliquotas();
  TVURuECFAliquotas& lista = *d->ListaAliquotas();
  ASSERT_EQ(lista.Count(), 2);
  EXPECT_EQ(lista[0]->Indice, "T01");
  EXPECT_DOUBLE_EQ(lista[0]->Aliquota, 0);
  EXPECT_EQ(lista[1]->Indice, "S03");
  EXPECT_DOUBLE_EQ(lista[1]->Aliquota, 15);
  EXPECT_EQ(lista[1]->GetTipo(), 'S');

  impressora->Roteiro("273", {Registro('C', '3', {{94, "xxx000000001234"}})});
  // Each rate takes the block of its own entry: S03 the third, though it is
  // second in the list (entry 02 is not a rate).
  impressora->Roteiro("274", {Registro('C', '4', {{8, "xxx000000000500xxx000000000750"}})});
  impressora->Roteiro("275", {".-0001RECUSADO}"});
  EXPECT_NE(ErroDe<EVURuECFSemResposta>([&] { d->LerTotaisAliquota(); }).find("RECUSADO"), std::string::npos);
  impressora->Roteiro("275", {".+X000}"});
  d->LerTotaisAliquota();
  EXPECT_DOUBLE_EQ(lista[0]->Total, 12.34);
  EXPECT_DOUBLE_EQ(lista[1]->Total, 7.5);
}

TEST_F(SwedaTabelas, ProgramaNaPrimeiraPosicaoLivre) {
  Preparar('C', "1.2");
  Aliquotas("T011800T021200T030700T040400S050500");
  d->ProgramaAliquota(18, 'T', "");
  EXPECT_EQ(impressora->Operacoes().back(), "33T061800");
  EXPECT_EQ(d->ListaAliquotas()->Count(), 6);
  EXPECT_EQ((*d->ListaAliquotas())[5]->Indice, "T06");
}

// The rate text as the caller writes it, in the printer's three characters.
TEST_F(SwedaTabelas, TextoDaAliquotaNoIndiceDaImpressora) {
  Preparar('C', "1.2");
  Aliquotas("T011200T031800S020500");
  struct Caso {
    std::string texto, indice;
    bool registro;
  };
  const Caso casos[] = {
      {"T03", "T03", true}, {"S02", "S02", true}, {"18", "T03", true},  {"TT03", "T03", true},
      {"F", "F  ", false},  {"I1", "I  ", false}, {"N", "N  ", false},
      // The ISSQN totalizers, written either way round.
      {"SF", "FS1", false}, {"SI", "IS1", false}, {"FS1", "FS1", false}, {"IS2", "IS1", false},
      {"NS1", "NS1", false},
  };
  for (const Caso& c : casos) {
    std::string texto = c.texto;
    const TVURuECFAliquota* a = d->AchaICMSAliquota(texto);
    EXPECT_EQ(texto, c.indice) << c.texto;
    EXPECT_EQ(a != nullptr, c.registro) << c.texto;
  }
}

// Payment forms before the model letter F: three from "295" (flags from 81),
// seven from "296"; a blank description ends the list.
TEST_F(SwedaTabelas, FormasAteADescricaoEmBranco) {
  Preparar('C', "1.2");
  impressora->Roteiro("295", {Registro('T', '5', {{36, CompletarDireita("DINHEIRO", 15) + CompletarDireita("CARTAO", 15) +
                                                            CompletarDireita("CHEQUE", 15)},
                                                      {81, "SNS"}},
                                           130)});
  impressora->Roteiro("296", {Registro('T', '6', {{23, CompletarDireita("TICKET", 15)}, {113, "SSSSSSS"}})});
  d->CarregaFormasPagamento();
  TVURuECFFormasPagamento& lista = *d->ListaFormasPagamento();
  ASSERT_EQ(lista.Count(), 3);
  EXPECT_EQ(lista[0]->Indice, "01");
  EXPECT_EQ(Trim(lista[1]->Descricao), "CARTAO");
  EXPECT_FALSE(lista[1]->PermiteVinculado);

  // Programmed at 2: the new record goes before the second form.
  std::string nova = "VALE";
  d->ProgramaFormaPagamento(nova, false, "2");
  EXPECT_EQ(impressora->Operacoes().back(),
            "39SDINHEIRO       SVALE           NCARTAO         SCHEQUE         ");
  // The forms were read again for the table text, then the new one added.
  TVURuECFFormasPagamento& depois = *d->ListaFormasPagamento();
  ASSERT_EQ(depois.Count(), 4);
  EXPECT_EQ(depois[3]->Indice, "04");
  EXPECT_EQ(depois[3]->Descricao, "VALE");
}

TEST_F(SwedaTabelas, FormasNaFamiliaDAteADescricaoEmBranco) {
  Preparar('F', "0.3");
  const std::string tres = "SDINHEIRO       NCARTAO         SCHEQUE         ";
  impressora->Roteiro("295", {Registro('T', '5', {{36, tres}})});
  impressora->Roteiro("296", {Registro('T', '6', {{8, std::string(16, ' ') + "STICKET         "}})});
  impressora->Roteiro("29Q", {Registro('T', 'Q', {})});
  impressora->Roteiro("29R", {Registro('T', 'R', {})});
  d->CarregaFormasPagamento();
  EXPECT_EQ(d->ListaFormasPagamento()->Count(), 3);
}

TEST_F(SwedaTabelas, RelatoriosSoComMFD) {
  Preparar('G', "0.3");
  const std::string quinze = "RELATORIO QUINZ";
  impressora->Roteiro("29M", {Registro('T', 'M', {{8, quinze + CompletarDireita("SANGRIA", 15) + quinze}})});
  impressora->Roteiro("29N", {Registro('T', 'N', {})});
  impressora->Roteiro("29O", {Registro('T', 'O', {})});
  impressora->Roteiro("29P", {Registro('T', 'P', {})});
  impressora->Roteiro("27K", {Registro('C', 'K', {{8, "000700080009"}})});
  d->CarregaRelatoriosGerenciais();
  TVURuECFRelatoriosGerenciais& lista = *d->ListaRelatoriosGerenciais();
  ASSERT_EQ(lista.Count(), 3);
  EXPECT_EQ(lista[0]->Descricao, quinze);
  EXPECT_EQ(lista[0]->Contador, 7);
  EXPECT_EQ(lista[1]->Contador, 8);
  EXPECT_EQ(lista[2]->Descricao, quinze);
  std::string repetido = "sangria";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaRelatorioGerencial(repetido, ""); }),
            "Relatório Gerencial (sangria) já existe.");
  std::string novo = "TROCO";
  d->ProgramaRelatorioGerencial(novo, "");
  EXPECT_NE(std::find(impressora->Comandos().begin(), impressora->Comandos().end(), "32" + CompletarDireita("TROCO", 15)),
            impressora->Comandos().end());
}

TEST_F(SwedaTabelas, ComprovantesIndicesEProgramacao) {
  Preparar('C', "1.2");
  const std::string tabela = CompletarDireita("+SUPRIMENTO", 15) + CompletarDireita("-SANGRIA", 15) +
                             CompletarDireita("+RECEBIMENTO", 15) + std::string(15, ' ') +
                             CompletarDireita("-PAGAMENTO", 15);
  impressora->Roteiro("297", {Registro('T', '7', {{8, tabela}})});
  for (const char* c : {"298", "299", "29A", "29B", "29C", "29D"}) impressora->Roteiro(c, {Registro('T', c[2], {})});
  d->CarregaComprovantesNaoFiscais();
  TVURuECFComprovantesNaoFiscais& lista = *d->ListaComprovantesNaoFiscais();
  ASSERT_EQ(lista.Count(), 4);
  EXPECT_EQ(lista[0]->Indice, "A ");
  EXPECT_EQ(lista[1]->Indice, "B ");
  EXPECT_EQ(lista[2]->Indice, "01");
  EXPECT_EQ(lista[3]->Indice, "03");
  EXPECT_EQ(d->AchaCNFDescricao("recebimento", true, true), lista[2]);
  EXPECT_EQ(d->AchaCNFDescricao("RECEB", false, false), lista[2]);
  EXPECT_EQ(d->AchaCNFDescricao("RECEB", true, false), nullptr);
  // The totals by the vouchers' own numbers: 03 takes record 3, though the
  // empty slot 02 is not in the list.
  impressora->Roteiro("277", {Registro('C', '7', {{88, "0004000000001000" "0000000000000000"}})});
  impressora->Roteiro("278", {Registro('C', '8', {{8, "0002000000000250"}})});
  for (const char* c : {"279", "27A", "27B", "27C", "27D", "27E"}) impressora->Roteiro(c, {Registro('C', c[2], {})});
  d->LerTotaisComprovanteNaoFiscal();
  EXPECT_EQ(lista[2]->Contador, 4);
  EXPECT_DOUBLE_EQ(lista[2]->Total, 10);
  EXPECT_EQ(lista[3]->Contador, 2);
  EXPECT_DOUBLE_EQ(lista[3]->Total, 2.5);

  std::string descricao = "TAXA";
  EXPECT_NE(ErroDe<EVURuECFErro>([&] { d->ProgramaComprovanteNaoFiscal(descricao, "*", ""); })
                .find("Os Tipos válidos para Sweda são:"),
            std::string::npos);
  impressora->Limpar();
  d->ProgramaComprovanteNaoFiscal(descricao, "-", "2");
  EXPECT_EQ(impressora->Operacoes().front(), "38N" + CompletarDireita("+RECEBIMENTO", 15) +
                                                 CompletarDireita("-TAXA", 15) + CompletarDireita("-PAGAMENTO", 15));
  // Read back afterwards: the records carry the printer's indexes.
  EXPECT_EQ(impressora->Vezes("297"), 1);
}

}  // namespace sweda_teste
