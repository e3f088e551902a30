// The coupon footer through the fiscal-printer component on the emulated
// printer: the PAF items and each block as the prescribed texts, byte for
// byte; how the closing puts the footer, the caller's text and an unsent
// consumer together and wraps them to the printer's footer; what a failed
// closing keeps; and the footer on its way through the printer's code page.

#include "CupomComponenteTeste.h"

namespace {

const std::string kTravessao = "\xE2\x80\x93";

struct CasoRodape {
  const char* Nome;
  std::function<void(TVURuECFRodape&, TVURuECF&)> Prepara;
  std::string Esperado;
};

void UmAbastecimento(TVURuECFRodape& r) {
  r.PostoCombustivel.Imprimir = true;
  TVURURodapeAbastecimento* a = r.PostoCombustivel.New();
  a->Bico = 3;
  a->EI = 1234.5;
  a->EF = 1240.25;
  a->Volume = 5.75;
  a->Automatico = true;
}

}  // namespace

TEST_F(CupomComponenteTeste, RodapeSemLeituraDaImpressora) {
  const std::vector<CasoRodape> casos = {
      {"nada", nullptr, ""},
      {"só a pré-venda", [](TVURuECFRodape& r, TVURuECF&) { r.PreVenda = " 123 "; }, "PV123"},
      {"MD-5 e pré-venda",
       [](TVURuECFRodape& r, TVURuECF&) {
         r.PreVenda = "123";
         r.SetMD5("MD5:0a1b");
       },
       "MD-5:0a1bPV123"},
      {"cada item numa linha",
       [](TVURuECFRodape& r, TVURuECF& e) {
         r.PreVenda = "123";
         r.SetMD5("0a1b");
         e.QuebraLinhaRodape = true;
       },
       "MD-5:0a1b\r\nPV123"},
      {"todos os documentos",
       [](TVURuECFRodape& r, TVURuECF&) {
         r.PreVenda = "1";
         r.Dav = "2";
         r.DavFarm = "3";
         r.DavOs = "4";
         r.NF = "5";
       },
       "PV1DAV2Fórmula manipulada conf. DAV nº : 3DAV-OS4NF:5"},
      {"abastecimentos",
       [](TVURuECFRodape& r, TVURuECF&) {
         UmAbastecimento(r);
         TVURURodapeAbastecimento* b = r.PostoCombustivel.New();
         b->Bico = 12;
         b->EI = 0;
         b->EF = 30.1;
         b->Volume = 30.1;
         b->Manual = true;
         r.PostoCombustivel.New()->Bico = 123;
       },
       "#CF:B03 EI0001234,500 EF0001240,250 V5,750A\n#CF:B12 EI0000000,000 EF0000030,100 V30,100M\n"
       "#CF:B123 EI0000000,000 EF0000000,000 V0,000"},
      {"abastecimentos sem Imprimir",
       [](TVURuECFRodape& r, TVURuECF&) {
         UmAbastecimento(r);
         r.PostoCombustivel.Imprimir = false;
       },
       ""},
      {"mesa sem conferência",
       [](TVURuECFRodape& r, TVURuECF&) {
         r.Restaurante.Imprimir = true;
         r.Restaurante.Mesa = "12";
       },
       "Mesa 12 " + kTravessao + " SEM EMISSÃO DE CONFERÊNCIA DE MESA"},
      {"mesa com conferência",
       [](TVURuECFRodape& r, TVURuECF&) {
         r.Restaurante.Imprimir = true;
         r.Restaurante.ECF = 1;
         r.Restaurante.COO = 4567;
       },
       "ECF:001 - Conf. de Mesa " + kTravessao + " COO:004567"},
      {"conta de cliente com CER",
       [](TVURuECFRodape& r, TVURuECF&) {
         r.Restaurante.Imprimir = true;
         r.Restaurante.ContaCliente = true;
         r.Restaurante.ECF = 2;
         r.Restaurante.CER = 12;
         r.Restaurante.COO = 34;
       },
       "ECF:002 - Conf. de Conta de Cliente - CER:0012 " + kTravessao + " COO:000034"},
      {"conta de cliente sem conferência",
       [](TVURuECFRodape& r, TVURuECF&) {
         r.Restaurante.Imprimir = true;
         r.Restaurante.ContaCliente = true;
         r.Restaurante.Mesa = "7";
       },
       "Conta de Cliente 7 " + kTravessao + " SEM EMISSÃO DE CONFERÊNCIA DE CONTA DE CLIENTE"},
      {"nota legal com o programa de crédito",
       [](TVURuECFRodape& r, TVURuECF&) {
         r.NotaLegalDF.Imprimir = true;
         r.NotaLegalDF.ProgramaDeCredito = true;
         r.NotaLegalDF.ValorICMS = 1234.5;
       },
       "ESTABELECIMENTO INCLUÍDO NO PROGRAMA DE\nCONCESSÃO DE CRÉDITOS - LEI Nº 4.159/2008.\n"
       "<n>NOTA LEGAL:</n> ICMS = 1.234,50 ISS = 0,00"},
      {"tributos compactos",
       [](TVURuECFRodape& r, TVURuECF&) {
         r.Imposto.ModoCompacto = true;
         r.Imposto.ValorAproximadoFederal = 1.5;
         r.Imposto.ValorAproximadoEstadual = 2.25;
         r.Imposto.Fonte = "IBPT";
       },
       "Trib aprox R$:1,50 Federal, 2,25 Estadual\nFonte:IBPT"},
      {"tributos compactos nas três esferas",
       [](TVURuECFRodape& r, TVURuECF&) {
         r.Imposto.ModoCompacto = true;
         r.Imposto.ValorAproximadoFederal = 1;
         r.Imposto.ValorAproximadoEstadual = 2;
         r.Imposto.ValorAproximadoMunicipal = 0.5;
         r.Imposto.Fonte = "IBPT";
         r.Imposto.Chave = " A1B2 ";
       },
       "Trib aprox R$:1,00 Fed, 2,00 Est e 0,50 Mun\nFonte:IBPT A1B2"},
      {"blocos juntos por uma quebra só, e a placa",
       [](TVURuECFRodape& r, TVURuECF&) {
         r.SetMD5("0a1b");
         UmAbastecimento(r);
         r.Restaurante.Imprimir = true;
         r.Restaurante.ECF = 1;
         r.Restaurante.COO = 9;
         r.Imposto.ModoCompacto = true;
         r.Imposto.ValorAproximadoMunicipal = 0.75;
         r.Placa = "ABC1D23";
       },
       "MD-5:0a1b\n#CF:B03 EI0001234,500 EF0001240,250 V5,750A\nECF:001 - Conf. de Mesa " + kTravessao +
           " COO:000009\nTrib aprox R$:0,00 Federal, 0,75 Municipal\nPlaca: ABC1D23"},
  };
  for (const CasoRodape& c : casos) {
    SCOPED_TRACE(c.Nome);
    TVURuECFRodape& r = ecf.InfoRodapeCupom();
    r.Clear();
    r.SetMD5("");
    r.Placa.clear();
    r.NotaLegalDF.Imprimir = r.NotaLegalDF.ProgramaDeCredito = false;
    r.Restaurante.ContaCliente = false;
    r.Restaurante.Mesa.clear();
    r.PostoCombustivel.Clear();
    ecf.QuebraLinhaRodape = false;
    if (c.Prepara) c.Prepara(r, ecf);
    log.clear();
    EXPECT_EQ(ecf.GetRodapePaf(), c.Esperado);
    // None of these blocks asks the printer anything.
    EXPECT_TRUE(log.empty()) << log.front();
  }
}

TEST_F(CupomComponenteTeste, AbastecimentosSaemNumCupomSo) {
  UmAbastecimento(ecf.InfoRodapeCupom());
  EXPECT_EQ(ecf.GetRodapePaf(), "#CF:B03 EI0001234,500 EF0001240,250 V5,750A");
  EXPECT_EQ(ecf.GetRodapePaf(), "");
  EXPECT_EQ(ecf.InfoRodapeCupom().PostoCombustivel.Count(), 0);
  EXPECT_FALSE(ecf.InfoRodapeCupom().PostoCombustivel.Imprimir);
}

TEST_F(CupomComponenteTeste, ProgramasEstaduaisComOsDadosDaImpressora) {
  CupomDe25PeloComponente();
  TVURuECFRodape& r = ecf.InfoRodapeCupom();
  ecf.CupomManiaSMS = "1234";
  ecf.CupomManiaTelefoneProcon = "151";
  ecf.CupomManiaTelefoneAlerj = "0800 000 0000";
  r.CupomMania = r.MinasLegal = true;
  // IE 012.345.678.90 cut to 8 digits, 10/03/2026, COO 1, printer 1.
  EXPECT_EQ(ecf.GetRodapePaf(),
            "CUPOM MANIA, CONCORRA A PRÊMIOS\nENVIE SMS P/ 1234: 01234567100326000001001\n"
            "PROCON: Av. Rio Branco, 25 - Centro" +
                kTravessao +
                "RJ. Tel: 151\n"
                "ALERJ - Rua da Alfandega, 8 - Tel. 0800 000 0000");
  r.CupomMania = false;
  EXPECT_EQ(ecf.GetRodapePaf(), "MINAS LEGAL: 01234567000122 10032026 2500");
  r.MinasLegal = false;
  r.ParaibaLegal = true;
  EXPECT_EQ(ecf.GetRodapePaf(),
            "PARAÍBA LEGAL " + kTravessao + " RECEITA CIDADÃ\nTORPEDO PREMIADO:\n01234567890 10032026 000001 2500");
}

TEST_F(CupomComponenteTeste, NotaLegalMarcaOMD5QuandoOConsumidorFoiImpresso) {
  TVURuECFRodape& r = ecf.InfoRodapeCupom();
  r.SetMD5("0a1b");
  r.NotaLegalDF.Imprimir = true;
  ecf.AbreCupom("123.456.789-09", "JOSE");  // the printer prints the consumer at the opening
  EXPECT_EQ(ecf.GetRodapePaf(), "MD-5:0a1b\"NL\"\n<n>NOTA LEGAL:</n> ICMS = 0,00 ISS = 0,00");
  ecf.CancelaCupom();
  EXPECT_EQ(ecf.GetRodapePaf(), "MD-5:0a1b\n<n>NOTA LEGAL:</n> ICMS = 0,00 ISS = 0,00");
}

TEST_F(CupomComponenteTeste, TributosSobreOSubtotalDaImpressora) {
  TVURuECFRodapeImposto& i = ecf.InfoRodapeCupom().Imposto;
  auto zera = [&] {
    i.ValorAproximado = i.ValorAproximadoFederal = i.ValorAproximadoEstadual = i.ValorAproximadoMunicipal = 0;
    i.Texto.clear();
    i.Fonte.clear();
    i.Chave.clear();
    i.ModoCompacto = false;
  };
  ecf.AbreCupom();
  ecf.VendeItem("789", "CAFE", "T07", 1, 10);  // subtotal 10,00
  i.ValorAproximadoFederal = 1;
  i.ValorAproximadoEstadual = 2;
  EXPECT_EQ(ecf.GetRodapePaf(),
            "Você pagou aproximadamente:\nR$ 1,00 de tributos federais\nR$ 2,00 de tributos estaduais\n"
            "R$ 7,00 pelos produtos/serviços");
  i.ValorAproximadoMunicipal = 0.5;
  i.Fonte = "IBPT";
  i.Chave = "0.0.2";
  EXPECT_EQ(ecf.GetRodapePaf(),
            "Você pagou aproximadamente:\nR$ 1,00 de tributos federais\nR$ 2,00 de tributos estaduais\n"
            "R$ 0,50 de tributos municipais\nR$ 6,50 pelos produtos/serviços\nFonte:IBPT 0.0.2");
  i.Texto = "Fed %.2f (%.0f%%) Est %.2f (%.0f%%) Mun %.2f (%.1f%%)";
  EXPECT_EQ(ecf.GetRodapePaf(), "Fed 1,00 (10%) Est 2,00 (20%) Mun 0,50 (5,0%)");

  zera();
  i.ValorAproximado = 2.5;
  i.Fonte = "IBPT";
  EXPECT_EQ(ecf.GetRodapePaf(), "Val.Aprox.Impostos R$2,50(25,00%) Fonte:IBPT");
  i.Texto = "Tributos: R$ %n (%5.1f%%)";
  EXPECT_EQ(ecf.GetRodapePaf(), "Tributos: R$ 2,50 ( 25,0%)");
  // A wording that asks for anything but the two numbers is refused.
  for (const char* texto : {"%s", "%d", "%f %f %f", "%", "%0:f %2:f"}) {
    i.Texto = texto;
    EXPECT_THROW(ecf.GetRodapePaf(), EConvertError) << texto;
  }
}

TEST_F(CupomComponenteTeste, TributosComSubtotalZeroNaoImprimemPercentual) {
  // No coupon open: the printer's subtotal is 0.
  TVURuECFRodapeImposto& i = ecf.InfoRodapeCupom().Imposto;
  i.ValorAproximado = 2.5;
  i.Fonte = "IBPT";
  EXPECT_EQ(ecf.GetRodapePaf(), "Val.Aprox.Impostos R$2,50 Fonte:IBPT");
  i.Texto = "Tributos: R$ %.2f (%.2f%%)";
  EXPECT_EQ(ecf.GetRodapePaf(), "Val.Aprox.Impostos R$2,50 Fonte:IBPT");
  i.ValorAproximado = 0;
  i.ValorAproximadoFederal = 1;
  i.Texto = "%.2f %.2f %.2f %.2f %.2f %.2f";
  const std::string t = ecf.GetRodapePaf();
  EXPECT_EQ(t.find("inf"), std::string::npos) << t;
  EXPECT_EQ(t.find("nan"), std::string::npos) << t;
  EXPECT_EQ(t,
            "Você pagou aproximadamente:\nR$ 1,00 de tributos federais\nR$ -1,00 pelos produtos/serviços\n"
            "Fonte:IBPT");
}

// ---- The closing ----

TEST_F(CupomComponenteTeste, FechaCupomLimpaODoCupomEGuardaOQueValeParaTodos) {
  TVURuECFRodape& r = ecf.InfoRodapeCupom();
  CupomDe25PeloComponente();
  ecf.SubtotalizaCupom();
  ecf.EfetuaPagamento("01", 25);
  r.SetMD5("0a1b");
  r.Placa = "ABC1D23";
  r.CupomMania = true;
  r.PreVenda = "1";
  r.Dav = "2";
  r.NF = "3";
  r.Imposto.ValorAproximadoFederal = 1;
  r.Imposto.ModoCompacto = true;
  ecf.FechaCupom("OBRIGADO");
  EXPECT_TRUE(r.Dav.empty() && r.NF.empty() && r.PreVenda.empty());
  EXPECT_EQ(r.Imposto.ValorAproximadoFederal, 0);
  EXPECT_EQ(r.GetMD5(), "0a1b");
  EXPECT_EQ(r.Placa, "ABC1D23");
  EXPECT_TRUE(r.CupomMania);

  // With every block empty and no MD-5 only the caller's text is printed.
  r.SetMD5("");
  r.Placa.clear();
  r.CupomMania = false;
  CupomDe25PeloComponente();
  ecf.SubtotalizaCupom();
  ecf.EfetuaPagamento("01", 25);
  E().Chamadas.clear();
  ecf.FechaCupom("SO ISTO");
  EXPECT_EQ(E().ChamadasDe("EmulaFechaCupom"), std::vector<std::string>{"EmulaFechaCupom(SO ISTO, 0)"});
}

TEST_F(CupomComponenteTeste, TravessaoChegaAImpressoraCP1252ComoByte96) {
  ecf.SetPaginaDeCodigo(1252);
  TVURuECFRodape& r = ecf.InfoRodapeCupom();
  r.Restaurante.Imprimir = true;
  r.Restaurante.Mesa = "12";
  CupomDe25PeloComponente();
  ecf.SubtotalizaCupom();
  ecf.EfetuaPagamento("01", 25);
  eventos.clear();
  ecf.FechaCupom("VOLTE SEMPRE");
  EXPECT_EQ(E().ChamadasDe("EmulaFechaCupom"),
            std::vector<std::string>{"EmulaFechaCupom(Mesa 12 \x96 SEM EMISS\xC3O DE CONFER\xCANCIA DE MESA\r\n"
                                     "VOLTE SEMPRE, 0)"});
  // The events see the program's text.
  EXPECT_EQ(eventos.back(),
            "DepoisFechaCupom(Mesa 12 " + kTravessao + " SEM EMISSÃO DE CONFERÊNCIA DE MESA\nVOLTE SEMPRE, 0)");
}

TEST_F(CupomComponenteTeste, FormatoDeTributosRecusadoNaoFechaOCupom) {
  CupomDe25PeloComponente();
  ecf.SubtotalizaCupom();
  ecf.EfetuaPagamento("01", 25);
  TVURuECFRodapeImposto& i = ecf.InfoRodapeCupom().Imposto;
  i.ValorAproximado = 2.5;
  i.Texto = "%s";
  eventos.clear();
  E().Chamadas.clear();
  EXPECT_THROW(ecf.FechaCupom(), EConvertError);
  EXPECT_TRUE(eventos.empty());
  EXPECT_TRUE(E().Chamadas.empty());
  EXPECT_EQ(Driver().GetEstado(), estPagamento);
}

TEST_F(CupomRodapeTeste, ConsumidorNaoImpressoVaiEmTresLinhasNovas) {
  CupomDe25PeloComponente();
  ecf.SubtotalizaCupom();
  ecf.EfetuaPagamento("01", 25);
  ecf.IdentificaConsumidor(" 123.456.789-09 ", "JOSÉ DA SILVA", "RUA A, 10");
  ecf.FechaCupom("OBRIGADO");
  // Wrapped to the printer's footer, each line ended; the emulation writes
  // each line feed as CR LF. Without a code page the accents fold.
  EXPECT_EQ(E().ChamadasDe("EmulaFechaCupom"),
            std::vector<std::string>{"EmulaFechaCupom(OBRIGADO\r\nCPF/CNPJ consumidor: 123.456.789-09\r\n"
                                     "Nome: JOSE DA SILVA\r\nEndereco: RUA A, 10\r\n, 0)"});
  EXPECT_FALSE(ecf.Consumidor().GetAtribuido());
}

TEST_F(CupomRodapeTeste, TextoLongoCortadoEmOitoLinhasDe48Colunas) {
  CupomDe25PeloComponente();
  ecf.SubtotalizaCupom();
  ecf.EfetuaPagamento("01", 25);
  ecf.FechaCupom(std::string(100, 'A') + "|B|C\r\nD|E|F|G|H");
  const std::string a48(48, 'A');
  EXPECT_EQ(E().ChamadasDe("EmulaFechaCupom"), std::vector<std::string>{"EmulaFechaCupom(" + a48 + "\r\n" + a48 +
                                                                        "\r\nAAAA\r\nB\r\nC\r\nD\r\nE\r\nF\r\n, 0)"});
}

TEST_F(CupomRodapeTeste, FechamentoQueFalhaGuardaMensagemConsumidorERodape) {
  CupomDe25PeloComponente();
  ecf.SubtotalizaCupom(0, "VOLTE SEMPRE");
  ecf.EfetuaPagamento("01", 25);
  ecf.IdentificaConsumidor("123.456.789-09", "JOSE");
  TVURuECFRodape& r = ecf.InfoRodapeCupom();
  r.PreVenda = "123";
  UmAbastecimento(r);
  E().FalharEm = "EmulaFechaCupom";
  eventos.clear();
  EXPECT_EQ(Mensagem([&] { ecf.FechaCupom(); }), "Falha em EmulaFechaCupom");
  EXPECT_EQ(eventos.back(), "ErrorFechaCupom");
  EXPECT_EQ(Driver().GetEstado(), estPagamento);
  EXPECT_EQ(r.PreVenda, "123");
  EXPECT_EQ(ecf.Consumidor().GetDocumento(), "123.456.789-09");
  // The dispensings went into the footer that was built.
  EXPECT_EQ(r.PostoCombustivel.Count(), 0);

  E().FalharEm.clear();
  E().Chamadas.clear();
  ecf.FechaCupom();
  // The emulation had printed the consumer at the failed attempt already.
  EXPECT_EQ(E().ChamadasDe("EmulaFechaCupom"),
            std::vector<std::string>{"EmulaFechaCupom(PV123\r\nVOLTE SEMPRE\r\n, 0)"});
  EXPECT_EQ(r.PreVenda, "");
  EXPECT_FALSE(ecf.Consumidor().GetAtribuido());

  // The next coupon starts with no message of its own.
  CupomDe25PeloComponente();
  ecf.SubtotalizaCupom();
  ecf.EfetuaPagamento("01", 25);
  E().Chamadas.clear();
  ecf.FechaCupom();
  // An empty closing text reaches the printer empty, not as a blank line.
  EXPECT_EQ(E().ChamadasDe("EmulaFechaCupom"), std::vector<std::string>{"EmulaFechaCupom(, 0)"});
}
