// The fiscal coupon through the fiscal-printer component on the emulated
// printer: what the component normalises and refuses before any event fires
// or the printer is addressed, what each event receives, the error events
// that let an operation go on, and the PAF and mirror hooks each operation
// reaches.

#include "CupomComponenteTeste.h"
#include "VURuUtilNumeros.h"

namespace {

struct CasoItem {
  const char* Nome;
  std::function<void(TVURuECF&)> Prepara;  // settings before the sale
  std::string Aliquota;
  double Qtd, Preco, Desconto;
  std::string Unidade, Tipo, DescontoAcrescimo;
  std::string Resultado;     // the refusal, or "aceito"
  std::string Item;          // the item as the printer recorded it
  std::string DescontoItem;  // the discount the printer applied, if any
};

}  // namespace

TEST_F(CupomComponenteTeste, VendeItemNormalizaEVerificaAntesDeQualquerEventoOuComando) {
  const std::vector<CasoItem> casos = {
      {"vazios viram D, % e UN", nullptr, "T07", 2, 10, 10, "", "", "", "aceito",
       "EmulaVendeItem(1|789|CAFE|2|10|0|UN|-1|6|)",
       "EmulaDescontoAcrescimoItemAnterior(1|789|CAFE|2|10|-2|UN|-1|6| P 10)"},
      {"DecimaisQtd 2: 1,236 vai 1,24", [](TVURuECF& e) { e.SetDecimaisQtd(2); }, "T07", 1.236, 10, 0, "KG", "%", "D",
       "aceito", "EmulaVendeItem(1|789|CAFE|1,24|10|0|KG|-1|6|)", ""},
      {"DecimaisPreco 2: 0,004 vira 0", [](TVURuECF& e) { e.SetDecimaisPreco(2); }, "T07", 1, 0.004, 0, "UN", "%", "D",
       "Valor Unitario deve ser superior a 0.", "", ""},
      {"quantidade 0", nullptr, "T07", 0, 10, 0, "UN", "%", "D", "Quantidade deve ser superior a 0.", "", ""},
      {"desconto negativo", nullptr, "T07", 1, 10, -1, "UN", "%", "D", "ValorDescontoAcrescimo deve ser positivo", "",
       ""},
      {"alíquota vazia", nullptr, "  ", 1, 10, 0, "UN", "%", "D", "Aliquota de ICMS não pode ser vazia.", "", ""},
      {"nem A nem D", nullptr, "T07", 1, 10, 0, "UN", "%", "X",
       "DescontoAcrescimo deve ser \"A\"-Acrescimo, ou \"D\"-Desconto", "", ""},
      {"nem % nem $", nullptr, "T07", 1, 10, 0, "UN", "#", "D",
       "TipoDescontoAcrescimo deve ser \"%\"-Porcentagem, ou \"$\"-Valor", "", ""},
  };
  for (const CasoItem& c : casos) {
    SCOPED_TRACE(c.Nome);
    ecf.SetDecimaisQtd(3);
    ecf.SetDecimaisPreco(3);
    if (c.Prepara) c.Prepara(ecf);
    ecf.AbreCupom();
    eventos.clear();
    E().Chamadas.clear();
    log.clear();
    ecf.ganchos.clear();
    EXPECT_EQ(Mensagem([&] {
                ecf.VendeItem("789", "CAFE", c.Aliquota, c.Qtd, c.Preco, c.Desconto, c.Unidade, c.Tipo,
                              c.DescontoAcrescimo);
              }),
              c.Resultado);
    if (c.Resultado == "aceito") {
      EXPECT_EQ(E().ChamadasDe("EmulaVendeItem"), std::vector<std::string>{c.Item});
      EXPECT_EQ(E().ChamadasDe("EmulaDescontoAcrescimoItemAnterior"),
                c.DescontoItem.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.DescontoItem});
    } else {
      // Refused before OnAntesVendeItem and before a byte reached the printer.
      EXPECT_TRUE(eventos.empty()) << eventos.front();
      EXPECT_TRUE(E().Chamadas.empty());
      EXPECT_TRUE(log.empty()) << log.front();
      EXPECT_EQ(ecf.ganchos, std::vector<std::string>{"AAC"});
    }
    ecf.CancelaCupom();
    ecf.ganchos.clear();
  }
}

TEST_F(CupomComponenteTeste, AntesVeOCodigoDaImpressoraDepoisOTextoDoChamador) {
  ecf.AbreCupom();
  eventos.clear();
  ecf.VendeItem("789", "CAFE", " 18 ", 1, 10);
  ecf.VendeItem("790", "AGUA", " ff ", 1, 3);
  EXPECT_EQ(eventos, (std::vector<std::string>{
                         "AntesVendeItem(789, CAFE, 07, 1, 10, 0, UN, %, D)",
                         "DepoisVendeItem(789, CAFE, 18, 1, 10, 0, UN, %, D)",
                         "AntesVendeItem(790, AGUA, F1, 1, 3, 0, UN, %, D)",
                         "DepoisVendeItem(790, AGUA, FF, 1, 3, 0, UN, %, D)",
                     }));
  // The label carries the normalised values.
  EXPECT_TRUE(Logou("VendeItem( 789 , CAFE , 18 , 1 , 10 , 0 , UN , % , D , -1 )")) << ::testing::PrintToString(log);
}

TEST_F(CupomComponenteTeste, EventosDoBilheteEDoItemEstendidoNumaImpressoraQueNaoOsTem) {
  // The emulated printer sells neither tickets nor extended items: the
  // refusal goes through the error events, and a handled one goes on.
  const std::string naoImplementado = "Procedure: AbreBilhetePassagem";
  auto bilhete = [&] {
    ecf.AbreBilhetePassagem("RIO", "SP", "1001", "AG", EncodeDateTime(2026, 3, 10, 8, 0, 0, 0), "12", "3",
                            static_cast<TVURuECFTipoBilhete>(0), "SP", "RG1", "MARIA", "RUA B");
  };
  EXPECT_EQ(Mensagem(bilhete).rfind(naoImplementado, 0), 0u);
  EXPECT_EQ(eventos, std::vector<std::string>{"ErrorAbreCupom"});
  EXPECT_EQ(ecf.ganchos, std::vector<std::string>{"VerificaGT"});
  eventos.clear();
  tratar = true;
  bilhete();
  EXPECT_EQ(eventos, (std::vector<std::string>{"ErrorAbreCupom", "DepoisAbreCupom(RG1, MARIA, RUA B)"}));

  TVURuECFItemEx item;
  item.Codigo = "789";
  item.Descricao = "CAFE";
  item.AliquotaICMS = " 18 ";
  item.Qtd = 0;
  item.ValorUnitario = 10;
  eventos.clear();
  EXPECT_EQ(Mensagem([&] { ecf.VendeItemEx(item); }), "Quantidade deve ser superior a 0.");
  EXPECT_TRUE(eventos.empty());
  item.Qtd = 1;
  ecf.VendeItemEx(item);
  EXPECT_EQ(eventos, (std::vector<std::string>{"AntesVendeItem(789, CAFE, 07, 1, 10, 0, UN, %, D)", "ErrorVendeItem",
                                               "DepoisVendeItem(789, CAFE, 18, 1, 10, 0, UN, %, D)"}));
}

TEST_F(CupomComponenteTeste, ConsumidorImpressoPelaImpressoraVaiAoEspelhoNaoAoTexto) {
  ecf.OnBobinaAdicionaLinhas = [](const std::string&, const std::string&) {};
  ecf.AbreCupom("123.456.789-09", "JOSE", "RUA A");
  ecf.VendeItem("789", "CAFE", "T07", 1, 10);
  ecf.SubtotalizaCupom();
  ecf.EfetuaPagamento("01", 10);
  ecf.ganchos.clear();
  E().Chamadas.clear();
  ecf.FechaCupom("OBRIGADO");
  EXPECT_EQ(ecf.ganchos,
            (std::vector<std::string>{
                "Memo Escreve(CPF/CNPJ consumidor: 123.456.789-09\nNome: JOSE\nEndereco: RUA A\n)", "AAC",
                "Memo FechaCupom(OBRIGADO)"}));
  EXPECT_EQ(E().ChamadasDe("EmulaFechaCupom"), std::vector<std::string>{"EmulaFechaCupom(OBRIGADO, 0)"});
}

TEST_F(CupomComponenteTeste, ErroTratadoDeixaOItemSeguirComoVendido) {
  ecf.AbreCupom();
  eventos.clear();
  ecf.ganchos.clear();
  E().FalharEm = "EmulaVendeItem";
  EXPECT_EQ(Mensagem([&] { ecf.VendeItem("789", "CAFE", "18", 1, 10); }), "Falha em EmulaVendeItem");
  EXPECT_EQ(eventos, (std::vector<std::string>{"AntesVendeItem(789, CAFE, 07, 1, 10, 0, UN, %, D)", "ErrorVendeItem"}));
  // Without Tratado nothing after the driver runs: no grand-total update.
  EXPECT_EQ(ecf.ganchos, std::vector<std::string>{"AAC"});

  eventos.clear();
  ecf.ganchos.clear();
  tratar = true;
  EXPECT_EQ(Mensagem([&] { ecf.VendeItem("789", "CAFE", "18", 1, 10); }), "aceito");
  EXPECT_EQ(eventos, (std::vector<std::string>{"AntesVendeItem(789, CAFE, 07, 1, 10, 0, UN, %, D)", "ErrorVendeItem",
                                               "DepoisVendeItem(789, CAFE, 18, 1, 10, 0, UN, %, D)"}));
  EXPECT_EQ(ecf.ganchos, (std::vector<std::string>{"AAC", "AtualizaGT"}));
}

TEST_F(CupomComponenteTeste, MensagemDoSubtotalFechaEmDuasLinhasEObservacaoDoPagamentoEmUma) {
  CupomDe25PeloComponente();
  eventos.clear();
  ecf.SubtotalizaCupom(0, "LINHA 1|LINHA 2");
  EXPECT_EQ(E().ChamadasDe("EmulaSubtotalizaCupom"),
            std::vector<std::string>{"EmulaSubtotalizaCupom(LINHA 1\nLINHA 2)"});
  ecf.EfetuaPagamento(" 01 ", 30, "PRIMEIRA\r\nSEGUNDA\nTERCEIRA  ");
  EXPECT_EQ(E().ChamadasDe("EmulaEfetuaPagamento"),
            std::vector<std::string>{"EmulaEfetuaPagamento(1|30|PRIMEIRASEGUNDATERCEIRA|)"});
  ecf.FechaCupom();
  // The emulation writes each line feed as CR LF.
  EXPECT_EQ(E().ChamadasDe("EmulaFechaCupom"), std::vector<std::string>{"EmulaFechaCupom(LINHA 1\r\nLINHA 2, 0)"});
  EXPECT_EQ(eventos, (std::vector<std::string>{
                         "AntesSubtotalizaCupom(0, LINHA 1|LINHA 2)",
                         "DepoisSubtotalizaCupom(0, LINHA 1\nLINHA 2)",
                         "AntesEfetuaPagamento(01, 30, PRIMEIRASEGUNDATERCEIRA, 0)",
                         "DepoisEfetuaPagamento(01, 30, PRIMEIRASEGUNDATERCEIRA, 0)",
                         "AntesFechaCupom(LINHA 1\nLINHA 2, 0)",
                         "DepoisFechaCupom(LINHA 1\nLINHA 2, 0)",
                     }));
  EXPECT_EQ(Driver().GetEstado(), estLivre);
}

TEST_F(CupomComponenteTeste, FormaDePagamentoRecusadaAntesDoEvento) {
  std::string vale = "VALE";
  Driver().ProgramaFormaPagamento(vale, false, "");
  const std::string indiceVale = Driver().AchaFPGDescricao("VALE", true, true, false)->Indice;
  CupomDe25PeloComponente();
  ecf.SubtotalizaCupom();
  eventos.clear();
  E().Chamadas.clear();
  EXPECT_EQ(Mensagem([&] { ecf.EfetuaPagamento(indiceVale, 25, "", true); }),
            "Forma de Pagamento: " + indiceVale + " \nnão permite Cupom Vinculado");
  EXPECT_EQ(Mensagem([&] { ecf.EfetuaPagamento("99", 25); }), "Forma de Pagamento: 99 inválida");
  EXPECT_TRUE(eventos.empty());
  EXPECT_TRUE(E().Chamadas.empty());
  // The card form allows the voucher.
  EXPECT_EQ(Mensagem([&] { ecf.EfetuaPagamento("02", 25, "", true); }), "aceito");
}

TEST_F(CupomComponenteTeste, MemoriaDepoisDeCupomFechadoCanceladoAbertoECanceladoFechado) {
  const std::vector<Passo> passos = {
      {"cupom fechado",
       [&] {
         CupomDe25PeloComponente();
         ecf.SubtotalizaCupom(-1);
         ecf.EfetuaPagamento("01", 30);
         ecf.FechaCupom("OBRIGADO");
       },
       [&] {
         EXPECT_EQ(E().EstadoMemoria(), estLivre);
         EXPECT_EQ(E().fpNumCOO, 1);
         EXPECT_EQ(E().fpNumCCF, 1);
         EXPECT_EQ(E().fpGrandeTotal, 25);
         EXPECT_EQ(TotalForma("01"), 30);  // the 6,00 change leaves through TROCO
         EXPECT_EQ(E().ChamadasDe("EmulaFechaCupom"), std::vector<std::string>{"EmulaFechaCupom(OBRIGADO, 0)"});
       }},
      {"cupom cancelado aberto",
       [&] {
         CupomDe25PeloComponente();
         ecf.InfoRodapeCupom().PreVenda = "77";
         ecf.CancelaCupom();
       },
       [&] {
         EXPECT_EQ(E().EstadoMemoria(), estLivre);
         EXPECT_EQ(E().fpNumCOO, 2);
         EXPECT_EQ(E().fpCuponsCanceladosEmAberto, 1);
         EXPECT_EQ(E().fpCuponsCanceladosEmAbertoTotalICMS, 20);
         EXPECT_EQ(E().fpCuponsCanceladosEmAbertoTotalISSQN, 5);
         EXPECT_EQ(E().fpCuponsCancelados, 0);
         EXPECT_EQ(ecf.InfoRodapeCupom().PreVenda, "");
       }},
      {"último cupom cancelado depois de fechado",
       [&] {
         CupomDe25PeloComponente();
         ecf.SubtotalizaCupom();
         ecf.EfetuaPagamento("01", 25);
         ecf.FechaCupom();
         ecf.CancelaCupom();
       },
       [&] {
         EXPECT_EQ(E().EstadoMemoria(), estLivre);
         EXPECT_EQ(E().fpNumCOO, 4);  // the cancellation is a document of its own
         EXPECT_EQ(E().fpCuponsCancelados, 1);
         EXPECT_EQ(E().fpCuponsCanceladosTotalICMS, 20);
         EXPECT_EQ(E().fpCuponsCanceladosTotalISSQN, 5);
         EXPECT_EQ(E().fpGrandeTotal, 75);  // a cancellation never lowers the grand total
         EXPECT_EQ(TotalForma("01"), 30);
       }},
  };
  Executa(passos);
  EXPECT_EQ(std::count(eventos.begin(), eventos.end(), "AntesCancelaCupom"), 2);
  EXPECT_EQ(std::count(eventos.begin(), eventos.end(), "DepoisCancelaCupom"), 2);
}

TEST_F(CupomComponenteTeste, CancelaCupomSoLeEstadoSubtotalECOOQuandoUmGanchoPrecisa) {
  // The component's own reads: its state line, the subtotal and the COO (the
  // emulation checks its state on its own, inside the cancellation).
  auto leiturasDoComponente = [this] {
    std::vector<std::string> r;
    for (const auto& l : log)
      if (l == "  estVenda" || l.rfind("GetSubTotal", 0) == 0 || l.rfind("GetNumCupom", 0) == 0) r.push_back(l);
    return r;
  };
  CupomDe25PeloComponente();
  log.clear();
  ecf.ganchos.clear();
  ecf.CancelaCupom();
  EXPECT_EQ(leiturasDoComponente(), std::vector<std::string>{});
  EXPECT_EQ(ecf.ganchos, (std::vector<std::string>{"AAC", "AtualizaGT"}));

  ecf.OnBobinaAdicionaLinhas = [](const std::string&, const std::string&) {};
  CupomDe25PeloComponente();
  log.clear();
  ecf.ganchos.clear();
  ecf.CancelaCupom();
  EXPECT_EQ(leiturasDoComponente().size(), 3u) << ::testing::PrintToString(log);
  // The readings labelled themselves; the cancellation is labelled again.
  EXPECT_TRUE(Logou("CancelaCupom")) << ::testing::PrintToString(log);
  EXPECT_EQ(ecf.ganchos, (std::vector<std::string>{"AAC", "AtualizaGT", "Memo CancelaCupom(estVenda, 25, 000002)"}));
}

TEST_F(CupomComponenteTeste, GanchosDeCadaOperacao) {
  ecf.rfd = true;
  ecf.AbreCupom();
  ecf.VendeItem("789", "CAFE", "18", 2, 10, 10, "UN", "%", "D");
  ecf.VendeItem("790", "AGUA", "FF", 1, 3);
  ecf.VendeItem("791", "PAO", "T07", 1, 2, 1, "UN", "$", "A");
  ecf.DescontoAcrescimoItemAnterior(1, "A", "$", 2);
  ecf.VendeItem("792", "BOLO", "T07", 1, 4);
  // Zero, which an item's own discount may be, is refused on its own.
  EXPECT_EQ(Mensagem([&] { ecf.DescontoAcrescimoItemAnterior(0, "D", "$"); }),
            "ValorDescontoAcrescimo deve ser positivo");
  ecf.DescontoAcrescimoItemAnterior(1, "D", "$");
  ecf.CancelaItemVendido(2);
  ecf.SubtotalizaCupom(-1);
  ecf.EfetuaPagamento("01", 40);
  ecf.FechaCupom();
  const std::string seq = InteiroComZeros(Driver().AchaICMSIndice("07")->Sequencia, 2);
  EXPECT_EQ(ecf.ganchos, (std::vector<std::string>{
                             "RFD VerificaParametros",
                             "VerificaGT",
                             "RFD AbreCupom",
                             "AAC",
                             "AtualizaGT",
                             "RFD VendeItem(789, CAFE, 2, 10, UN, -2, " + seq + "T1800)",
                             "AAC",
                             "AtualizaGT",
                             "RFD VendeItem(790, AGUA, 1, 3, UN, 0, F1)",
                             "AAC",
                             "AtualizaGT",
                             "RFD VendeItem(791, PAO, 1, 2, UN, 1, " + seq + "T1800)",
                             "AAC",
                             "AtualizaGT",  // a surcharge raises the grand total
                             "AAC",
                             "AtualizaGT",
                             "RFD VendeItem(792, BOLO, 1, 4, UN, 0, " + seq + "T1800)",
                             "AAC",  // the refused zero
                             "AAC",  // a discount does not
                             "AAC",
                             "RFD CancelaItemVendido(2)",
                             "AAC",
                             "RFD SubTotalizaCupom(-1)",
                             "AAC",
                             "RFD EfetuaPagamento(DINHEIRO, 40)",
                             "AAC",
                             "RFD FechaCupom",
                         }));
  EXPECT_EQ(seq, "07");

  // A surcharge on the subtotal raises the grand total.
  ecf.ganchos.clear();
  ecf.AbreCupom();
  ecf.VendeItem("789", "CAFE", "T07", 1, 10);
  ecf.SubtotalizaCupom(1);
  EXPECT_EQ(ecf.ganchos,
            (std::vector<std::string>{"RFD VerificaParametros", "VerificaGT", "RFD AbreCupom", "AAC", "AtualizaGT",
                                      "RFD VendeItem(789, CAFE, 1, 10, UN, 0, " + seq + "T1800)", "AAC", "AtualizaGT",
                                      "RFD SubTotalizaCupom(1)"}));
}
