// What the emulated printer refuses, and what it never lets into its memory:
// every refusal as a (state, operation, message) row that must leave the
// memory file as it was; texts with bars and line breaks; the tables'
// programming with its limits; and the small operations.

#include <algorithm>

#include "OperacoesTeste.h"

namespace {

struct Recusa {
  const char* estado;
  const char* operacao;
  std::function<void(TVURuECFVirtualClass&)> faz;
  const char* mensagem;
};

}  // namespace

TEST_F(OperacoesTeste, RecusasPorEstadoEArgumentos) {
  const std::map<std::string, std::function<void()>> estados = {
      {"livre", [] {}},
      {"venda", [&] { Driver().AbreCupom(); Vende("07", 2, 10); }},
      {"venda sem itens", [&] { Driver().AbreCupom(); }},
      {"pagamento", [&] { CupomDe25(); Driver().SubtotalizaCupom(0, ""); }},
      {"pago", [&] { CupomDe25(); Driver().SubtotalizaCupom(0, ""); Driver().EfetuaPagamento("01", 25, "", false, 0); }},
      {"relatorio", [&] { Driver().AbreRelatorioGerencial(1); }},
      {"nao fiscal", [&] { Driver().AbreNaoFiscal("", "", ""); }},
      {"livre, cupom em dinheiro", [&] { CupomPago("01"); }},
      {"bloqueada", [&] { Driver().ReducaoZ(0); }},
      {"requer Z", [&] { AmanhaAs(10); }},
      {"requer X", [&] { Driver().ReducaoZ(0); AmanhaAs(10); }},
  };
  using D = TVURuECFVirtualClass;
  const Recusa recusas[] = {
      {"livre", "VendeItem", [](D& d) { d.VendeItem("1", "X", "07", 1, 1, 0, "UN", "", "", 0); },
       "O Estado nao é \"VENDA\" Cupom não Aberto"},
      {"pagamento", "VendeItem", [](D& d) { d.VendeItem("1", "X", "07", 1, 1, 0, "UN", "", "", 0); },
       "O Estado nao é \"VENDA\" Cupom não Aberto"},
      {"venda", "VendeItem qtd 0", [](D& d) { d.VendeItem("1", "X", "07", 0, 1, 0, "UN", "", "", 0); },
       "Erro. Parâmetros inválidos."},
      {"venda", "VendeItem sem preço", [](D& d) { d.VendeItem("1", "X", "07", 1, 0, 0, "UN", "", "", 0); },
       "Erro. Parâmetros inválidos."},
      {"venda", "VendeItem sem descrição", [](D& d) { d.VendeItem("1", "", "07", 1, 1, 0, "UN", "", "", 0); },
       "Erro. Parâmetros inválidos."},
      {"venda", "VendeItem sem código", [](D& d) { d.VendeItem("", "X", "07", 1, 1, 0, "UN", "", "", 0); },
       "Erro. Parâmetros inválidos."},
      {"venda", "VendeItem alíquota", [](D& d) { d.VendeItem("1", "X", "T18", 1, 1, 0, "UN", "", "", 0); },
       "Aliquota T18 Inválida"},
      {"venda", "VendeItem com 100% de desconto",
       [](D& d) { d.VendeItem("1", "X", "07", 1, 1, 100, "UN", "%", "D", 0); }, "DESCONTO maior do que 99,99%"},
      {"livre", "DescontoAcrescimoItemAnterior", [](D& d) { d.DescontoAcrescimoItemAnterior(1, "D", "$", 0); },
       "O Estado nao é \"VENDA\""},
      {"venda sem itens", "DescontoAcrescimoItemAnterior", [](D& d) { d.DescontoAcrescimoItemAnterior(1, "D", "$", 0); },
       "Nenhum Item foi vendido ainda"},
      {"venda", "DescontoAcrescimoItemAnterior item 5", [](D& d) { d.DescontoAcrescimoItemAnterior(1, "D", "$", 5); },
       "Item (005) fora da Faixa."},
      {"pagamento", "CancelaDescontoAcrescimoItem", [](D& d) { d.CancelaDescontoAcrescimoItem(1, "D"); },
       "O Estado nao é \"VENDA\""},
      {"venda", "CancelaDescontoAcrescimoItem sem desconto", [](D& d) { d.CancelaDescontoAcrescimoItem(0, "D"); },
       "Item (001) não possui Desconto ou Acréscimo."},
      {"pagamento", "CancelaItemVendido", [](D& d) { d.CancelaItemVendido(1); }, "O Estado nao é \"VENDA\""},
      {"venda", "CancelaItemVendido 0", [](D& d) { d.CancelaItemVendido(0); }, "Item (000) fora da Faixa."},
      {"venda sem itens", "CancelaItemVendido", [](D& d) { d.CancelaItemVendido(1); },
       "Nenhum Item foi vendido ainda"},
      {"livre", "SubtotalizaCupom", [](D& d) { d.SubtotalizaCupom(0, ""); }, "O Estado nao é \"VENDA\" Cupom não Aberto"},
      {"venda sem itens", "SubtotalizaCupom", [](D& d) { d.SubtotalizaCupom(0, ""); }, "Nenhum Item foi vendido ainda"},
      {"venda", "EfetuaPagamento", [](D& d) { d.EfetuaPagamento("01", 1, "", false, 0); },
       "O Estado nao é \"PAGAMENTO\""},
      {"pagamento", "EfetuaPagamento forma 05", [](D& d) { d.EfetuaPagamento("05", 1, "", false, 0); },
       "Forma de Pagamento 05 Inválida"},
      {"pagamento", "EfetuaPagamento negativo", [](D& d) { d.EfetuaPagamento("01", -5, "", false, 0); },
       "Valor deve ser maior que Zero"},
      {"pago", "EfetuaPagamento além do total", [](D& d) { d.EfetuaPagamento("01", 1, "", false, 0); },
       "Total pago já foi atingido Cupom deve ser encerrado"},
      {"venda", "FechaCupom", [](D& d) { d.FechaCupom("", 0); }, "O Estado nao é \"PAGAMENTO\", não houve SubTotal"},
      {"pagamento", "FechaCupom sem pagamento", [](D& d) { d.FechaCupom("", 0); },
       "Total Pago é inferior ao Total do Cupom"},
      {"livre", "CancelaCupom", [](D& d) { d.CancelaCupom(0); }, "Último Documento não é Cupom"},
      {"relatorio", "CancelaCupom", [](D& d) { d.CancelaCupom(0); }, "Último Documento não é Cupom"},
      {"venda", "AbreCupom", [](D& d) { d.AbreCupom(); }, "Cupom Fiscal aberto"},
      {"bloqueada", "AbreCupom", [](D& d) { d.AbreCupom(); },
       "Reduçao Z de hoje já emitida, ECF bloqueado até as 00:00"},
      {"requer Z", "AbreNaoFiscal", [](D& d) { d.AbreNaoFiscal("", "", ""); },
       "Redução Z de dia anterior não emitida.\n Imprima uma Redução Z para poder vender"},
      {"requer X", "AbreCupom", [](D& d) { d.AbreCupom(); },
       "A impressora ECFVirtual requer Leitura X todo inicio de dia.\n Imprima uma Leitura X para poder vender"},
      {"livre", "RegistraItemNaoFiscal", [](D& d) { d.RegistraItemNaoFiscal("01", 1, ""); },
       "Comprovante Não Fiscal não foi aberto"},
      {"nao fiscal", "RegistraItemNaoFiscal 0", [](D& d) { d.RegistraItemNaoFiscal("01", 0, ""); },
       "Valor deve ser maior que Zero"},
      {"nao fiscal", "RegistraItemNaoFiscal 09", [](D& d) { d.RegistraItemNaoFiscal("09", 1, ""); },
       "Comprovante Não Fiscal 09 Inválido"},
      {"nao fiscal", "VendeItem", [](D& d) { d.VendeItem("1", "X", "07", 1, 1, 0, "UN", "", "", 0); },
       "O Estado nao é \"VENDA\" Cupom não Aberto"},
      {"nao fiscal", "CancelaItemNaoFiscal", [](D& d) { d.CancelaItemNaoFiscal(1); }, "Item (001) fora da Faixa."},
      {"livre", "Sangria", [](D& d) { d.Sangria(1, "", "TROCO", "", 0); },
       "Não existe nenhum Comprovante Não Fiscal cadastrado como: \"TROCO\" "},
      {"venda", "LeituraX", [](D& d) { d.LeituraX(); }, "Cupom Fiscal aberto"},
      {"requer Z", "LeituraX", [](D& d) { d.LeituraX(); },
       "Redução Z de dia anterior não emitida.\n Imprima uma Redução Z para poder vender"},
      {"venda", "ReducaoZ", [](D& d) { d.ReducaoZ(0); }, "O Estado não é \"LIVRE\" Cancele o último Documento"},
      {"relatorio", "ReducaoZ", [](D& d) { d.ReducaoZ(0); }, "O Estado não é \"LIVRE\" Cancele o último Documento"},
      {"bloqueada", "ReducaoZ", [](D& d) { d.ReducaoZ(0); }, "Dia já foi fechado. Redução Z já emitida"},
      {"venda", "AbreRelatorioGerencial", [](D& d) { d.AbreRelatorioGerencial(1); }, "O Estado não é \"LIVRE\""},
      {"bloqueada", "AbreRelatorioGerencial", [](D& d) { d.AbreRelatorioGerencial(1); }, "O Estado não é \"LIVRE\""},
      {"livre", "AbreRelatorioGerencial 5", [](D& d) { d.AbreRelatorioGerencial(5); }, "Relatório Gerencial 05 Inválido"},
      {"livre, cupom em dinheiro", "AbreCupomVinculado sem COO", [](D& d) { d.AbreCupomVinculado("", "01", "", 1); },
       "COO inválido"},
      {"relatorio", "AbreCupomVinculado", [](D& d) { d.AbreCupomVinculado("1", "01", "", 1); },
       "O Estado não é \"LIVRE\""},
      {"livre", "AbreCupomVinculado sem cupom", [](D& d) { d.AbreCupomVinculado("1", "01", "", 1); },
       "Ultimo Documento não é Cupom"},
  };
  for (const Recusa& r : recusas) {
    SCOPED_TRACE(std::string(r.estado) + ": " + r.operacao);
    Reinicia();
    estados.at(r.estado)();
    Driver().GetEstado();
    const std::string memoria = Ler(Arquivo());
    const std::string antes = Fotografia(E());
    const std::size_t impressos = E().ChamadasDe("Emula").size();
    EXPECT_EQ(Mensagem([&] { r.faz(Driver()); }), r.mensagem);
    EXPECT_EQ(Fotografia(E()), antes);
    EXPECT_EQ(Ler(Arquivo()), memoria);
    EXPECT_EQ(E().ChamadasDe("Emula").size(), impressos);
  }
}

// A bar or a line break in a stored text would split its record line, and the
// next start could not read the memory back.
TEST_F(OperacoesTeste, BarrasEQuebrasDeLinhaNaoEntramNaMemoria) {
  Driver().AbreCupom();
  Driver().VendeItem("78|9", "Suco | Laranja", "07", 1, 7.5, 0, "L\r\nT", "", "", 0);
  Driver().SubtotalizaCupom(0, "");
  Driver().EfetuaPagamento("01", 10, "Troco|para\n20", false, 0);
  Driver().FechaCupom("", 0);
  EXPECT_NE(Ler(Arquivo()).find("000=1|78 9|Suco   Laranja|1|7,5|0|L  T|0|6|\r\n"), std::string::npos);

  TVURuECFVirtualEmulacao outro;
  outro.Emulacao().Ativar();
  TVURuECFVirtualClassCupom& c = outro.Emulacao().Cupom();
  ASSERT_EQ(c.Itens().Count(), 1);
  EXPECT_EQ(c.Itens()[0]->Descricao, "Suco   Laranja");
  EXPECT_EQ(c.Itens()[0]->AliqPos, 6);
  EXPECT_EQ(c.Pagamentos()[0]->Observacao, "Troco para 20");
  EXPECT_EQ(DoubleDeMoeda(c.TotalPago()), 10);
  EXPECT_EQ(outro.Emulacao().AchaFPGIndice("00")->Total, 2.5);
  ConfereRecarga();
}

// Only the change line is left out of the amount paid when the memory loads.
TEST_F(OperacoesTeste, PagamentoComObservacaoTrocoSobreviveAoReinicio) {
  CupomDe25();
  Driver().SubtotalizaCupom(0, "");
  Driver().EfetuaPagamento("01", 20, "troco", false, 0);
  ConfereRecarga();
  Driver().EfetuaPagamento("02", 10, "", false, 0);
  TVURuECFVirtualEmulacao outro;
  outro.Emulacao().Ativar();
  EXPECT_EQ(outro.Emulacao().GetTotalPago(), 30);
  outro.Emulacao().FechaCupom("", 0);
}

TEST_F(OperacoesTeste, ProgramarTabelas) {
  struct Caso {
    std::string entrada, guardada;
  };
  const Caso formas[] = {
      {"  Cartao de Credito Visa Electron  ", "Cartao de Credito Vi"},  // 31 characters between blanks
      {"CARTAO DE CREDITO VI", "CARTAO DE CREDITO VI"},                   // the same in capitals: nothing new
      {"CHEQUE|PRE\r\n", "CHEQUE PRE"},
  };
  for (const Caso& c : formas) {
    std::string d = c.entrada;
    Driver().ProgramaFormaPagamento(d, false, "");
    EXPECT_EQ(d, c.guardada);
  }
  auto& f = Driver().FormasPagamento();
  ASSERT_EQ(f.Count(), 5);
  EXPECT_EQ(f[3]->GetAsString(), "03|Cartao de Credito Vi|0|0|30/12/1899||");
  EXPECT_EQ(f[4]->Indice + f[4]->Descricao, "04CHEQUE PRE");

  std::string rg = "Conferencia";
  Driver().ProgramaRelatorioGerencial(rg, "");
  EXPECT_EQ(Driver().RelatoriosGerenciais()[1]->GetAsString(), "02|Conferencia|0");
  std::string cnf = "Recebimento", cnf2 = "ESTORNO";
  Driver().ProgramaComprovanteNaoFiscal(cnf, "", "");
  Driver().ProgramaComprovanteNaoFiscal(cnf2, "-", "");
  EXPECT_EQ(Driver().ComprovantesNaoFiscais()[2]->GetAsString(), "03|Recebimento|-1||0|0|");
  EXPECT_FALSE(Driver().ComprovantesNaoFiscais()[3]->PermiteVinculado);

  Driver().ProgramaAliquota(18, 't', "");  // already there as "07"
  Driver().ProgramaAliquota(18, 'S', "");
  EXPECT_EQ(Driver().Aliquotas().Count(), 9);
  EXPECT_EQ(Driver().Aliquotas()[8]->GetAsString(), "9|09|18|S|0|");
  EXPECT_THROW(Driver().ProgramaAliquota(7, 'X', ""), EVURuECFErro);
  EXPECT_EQ(Driver().Aliquotas().Count(), 9);

  for (auto programa : std::vector<std::function<void(std::string&)>>{
           [&](std::string& d) { Driver().ProgramaFormaPagamento(d, false, ""); },
           [&](std::string& d) { Driver().ProgramaRelatorioGerencial(d, ""); },
           [&](std::string& d) { Driver().ProgramaComprovanteNaoFiscal(d, "V", ""); }}) {
    std::string vazia = " | \r\n";
    EXPECT_EQ(Mensagem([&] { programa(vazia); }), "Descrição não pode ser vazia");
  }
  ConfereRecarga();
}

// The memory keys a table by two digits: a full table refuses another entry,
// and everything programmed comes back after a restart.
TEST_F(OperacoesTeste, TabelaCheiaRecusaOutraEntrada) {
  struct Caso {
    const char* tabela;
    std::function<void(int)> programa;
    std::function<int()> quantos;
    int maximo;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"formas", [&](int i) { std::string d = "FORMA " + IntToStr(i); Driver().ProgramaFormaPagamento(d, false, ""); },
       [&] { return Driver().FormasPagamento().Count(); }, 100, "Tabela de Formas de Pagamento cheia"},
      {"alíquotas", [&](int i) { Driver().ProgramaAliquota(i / 100.0, 'T', ""); },
       [&] { return Driver().Aliquotas().Count(); }, 99, "Tabela de Alíquotas cheia"},
      {"relatórios", [&](int i) { std::string d = "RG " + IntToStr(i); Driver().ProgramaRelatorioGerencial(d, ""); },
       [&] { return Driver().RelatoriosGerenciais().Count(); }, 99, "Tabela de Relatórios Gerenciais cheia"},
      {"comprovantes",
       [&](int i) { std::string d = "CNF " + IntToStr(i); Driver().ProgramaComprovanteNaoFiscal(d, "", ""); },
       [&] { return Driver().ComprovantesNaoFiscais().Count(); }, 99, "Tabela de Comprovantes Não Fiscais cheia"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tabela);
    // Filled without a disk sync per entry; the file gets the full table once.
    virt->SetQuandoGravarArqINI([](TStringList&, bool& Tratado) { Tratado = true; });
    for (int i = 1; c.quantos() < c.maximo; ++i) c.programa(i);
    virt->SetQuandoGravarArqINI(nullptr);
    Driver().GravaArqINI();
    const std::string memoria = Ler(Arquivo());
    EXPECT_EQ(Mensagem([&] { c.programa(1000); }), c.mensagem);
    EXPECT_EQ(c.quantos(), c.maximo);
    EXPECT_EQ(Ler(Arquivo()), memoria);
  }
  EXPECT_EQ(Driver().FormasPagamento()[99]->Indice, "99");
  EXPECT_EQ(Driver().Aliquotas()[98]->Indice, "99");
  ConfereRecarga();
}

TEST_F(OperacoesTeste, TabelasSaoLidasDaMemoria) {
  Driver().FormasPagamento()[1]->Total = 99;
  Driver().Aliquotas()[6]->Total = 99;
  Driver().LerTotaisFormaPagamento();
  EXPECT_EQ(TotalForma("01"), 0);
  EXPECT_EQ(TotalAliquota("07"), 0);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
            (std::vector<std::string>{"LerTotaisFormaPagamento", "CarregaFormasPagamento", "LeArqINI"}));
  Driver().ComandoLOG = "AchaICMSAliquota(18)";
  std::string aliquota = "18";
  EXPECT_EQ(Driver().AchaICMSAliquota(aliquota)->Indice, "07");
  EXPECT_EQ(aliquota, "07");
  EXPECT_TRUE(Logou("AchaICMSAliquota(18)"));
}

TEST_F(OperacoesTeste, HorarioDeVeraoOperadorPAFETags) {
  Driver().MudaHorarioVerao();
  EXPECT_TRUE(Driver().GetHorarioVerao());
  EXPECT_NE(Ler(Arquivo()).find("HorarioVerao=1\r\n"), std::string::npos);
  Driver().MudaHorarioVerao(true);
  EXPECT_TRUE(Driver().GetHorarioVerao());
  Driver().MudaHorarioVerao(false);
  EXPECT_FALSE(Driver().GetHorarioVerao());

  struct Caso {
    std::string nome, md5, paf;
  };
  const Caso pafs[] = {{"QUORVI 1.0", "0a1b", "QUORVI 1.0|0a1b"}, {"QUORVI 1.0", "", "QUORVI 1.0"}, {"", "0a1b", "0a1b"}};
  for (const Caso& c : pafs) {
    Driver().IdentificaPAF(c.nome, c.md5);
    EXPECT_EQ(Driver().GetPAF(), c.paf);
  }
  Driver().IdentificaOperador("JOSE");
  // Neither is saved by itself; the next save takes them.
  EXPECT_EQ(Ler(Arquivo()).find("Operador=JOSE"), std::string::npos);
  Driver().GravaArqINI();
  EXPECT_NE(Ler(Arquivo()).find("Operador=JOSE\r\nPAF=0a1b\r\n"), std::string::npos);

  EXPECT_EQ(Driver().TraduzirTag("<n>"), "<n>");
  EXPECT_EQ(Driver().TraduzirTagBloco("<ean13>", "789"), "<ean13>789</ean13>");
}

// The label the fiscal-printer component sets heads the log of the next
// operation, once; the operations that name themselves drop it.
TEST_F(OperacoesTeste, RotuloDoComponenteNoLog) {
  Driver().ComandoLOG = "AbreCupom(rotulo)";
  Driver().AbreCupom();
  EXPECT_EQ(log.front(), "AbreCupom");
  EXPECT_FALSE(Logou("AbreCupom(rotulo)"));
  log.clear();
  Driver().ComandoLOG = "VendeItem( 789 , CAFE )";
  Vende("07", 1, 4);
  Vende("07", 1, 4);
  EXPECT_EQ(log.front(), "VendeItem( 789 , CAFE )");
  EXPECT_EQ(std::count(log.begin(), log.end(), "VendeItem( 789 , CAFE )"), 1);
}
