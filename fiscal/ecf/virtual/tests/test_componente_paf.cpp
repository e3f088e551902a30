// The component's PAF services on the emulated printer: the grand-total check
// against an auxiliary file before each document opens and the update after
// items, the quantity raised for a truncating printer, and the DAV printed as
// a management report.

#include "CupomComponenteTeste.h"
#include "VURuAAC.h"

namespace {

class GrandeTotalVirtual : public OperacoesTeste {
 protected:
  void SetUp() override {
    OperacoesTeste::SetUp();
    ecf.SetECFVirtual(virt.get());
    ecf.SetModelo(ecfECFVirtual);
    ecf.SetPorta("/dev/null");
    ecf.SetOnGravarLog([this](const std::string& Linha, bool& Tratado) {
      log.push_back(Linha);
      Tratado = true;
    });
    aac.NomeArquivoAux = (fs::path(pasta) / "quorvi.aac").string();
    aac.OnGetChave = [](AnsiString& c) { c = "chave da loja"; };
    TVURuECFIdentificacaoPAF& id = aac.IdentPAF();
    id.Empresa().RazaoSocial = "Quorvi Sistemas Ltda";
    id.Empresa().SetCNPJ("12.345.678/0001-95");
    id.Paf().Nome = "Quorvi";
    id.Paf().SetVersao("3.1");
    id.Paf().PrincipalExe().SetNome("quorvi");
    id.Paf().PrincipalExe().SetMD5("0123456789abcdef0123456789abcdef");
    ecf.SetAAC(&aac);
    ecf.EventosAbreCupom.OnAntes = [this](const std::string&, const std::string&, const std::string&) {
      eventos.push_back("AntesAbreCupom");
    };
    ecf.EventosAbreNaoFiscal.OnAntes = [this](const std::string&, const std::string&, const std::string&) {
      eventos.push_back("AntesAbreNaoFiscal");
    };
    ecf.EventosAbreRelatorioGerencial.OnAntes = [this](int) { eventos.push_back("AntesAbreRelatorioGerencial"); };
  }

  // The auxiliary file lists this printer (or another) with a grand total.
  void Lista(const std::string& Serie, double GT) {
    aac.IdentPAF().ECFsAutorizados().Clear();
    TVURuAACECF* e = aac.IdentPAF().ECFsAutorizados().New();
    e->NumeroSerie = Serie;
    e->CRO = 1;
    e->SetValorGT(GT);
    aac.SalvarArquivo();
  }
  double GTNoArquivo() {
    TVURuAAC outro;
    outro.NomeArquivoAux = aac.NomeArquivoAux;
    outro.OnGetChave = aac.OnGetChave;
    outro.AbrirArquivo();
    return outro.IdentPAF().ECFsAutorizados()[0]->GetValorGT();
  }
  bool Leu(const std::string& Prefixo) const {
    for (const auto& l : log)
      if (l.rfind(Prefixo, 0) == 0) return true;
    return false;
  }
  std::string Serie() { return Driver().NumSerieValor(); }

  struct Abertura {
    const char* nome;
    std::function<void()> abre;
    const char* evento;
  };
  std::vector<Abertura> Aberturas() {
    return {{"cupom", [this] { ecf.AbreCupom(); }, "AntesAbreCupom"},
            {"não fiscal", [this] { ecf.AbreNaoFiscal(); }, "AntesAbreNaoFiscal"},
            {"relatório gerencial", [this] { ecf.AbreRelatorioGerencial(); }, "AntesAbreRelatorioGerencial"}};
  }
  void Livre() {
    if (ecf.GetEstado() != estLivre) ecf.CorrigeEstadoErro(false);
    ASSERT_EQ(ecf.GetEstado(), estLivre);
  }

  TVURuAAC aac;
  TVURuECF ecf;
  std::vector<std::string> eventos;
};

TEST_F(GrandeTotalVirtual, CadaAberturaConfereSerieEGrandeTotalAntesDeTudo) {
  ecf.Ativar();
  const std::string serie = Serie();
  ASSERT_FALSE(serie.empty());
  struct Caso {
    const char* nome;
    std::string serieNoArquivo;
    double gt;
    std::string erro;  // empty: opens
  };
  const Caso casos[] = {
      {"listada", serie, 0, ""},
      {"série ausente", "OUTRA123", 0,
       "ECF de Número de série " + serie + " não encontrado no Arquivo Auxiliar Criptografado."},
      {"grande total diferente", serie, 100, "Divergência no Valor do Grande Total."},
  };
  for (const Caso& c : casos) {
    for (const Abertura& a : Aberturas()) {
      SCOPED_TRACE(std::string(c.nome) + " / " + a.nome);
      Livre();
      Lista(c.serieNoArquivo, c.gt);
      eventos.clear();
      E().Chamadas.clear();
      if (c.erro.empty()) {
        a.abre();
        EXPECT_EQ(eventos, std::vector<std::string>{a.evento});
        EXPECT_NE(ecf.GetEstado(), estLivre);
        continue;
      }
      std::string erro;
      try {
        a.abre();
      } catch (const EVURuAAC& e) {
        erro = e.what();
      }
      EXPECT_EQ(erro, c.erro);
      EXPECT_TRUE(eventos.empty());
      EXPECT_TRUE(E().Chamadas.empty());
      EXPECT_EQ(ecf.GetEstado(), estLivre);
    }
  }
}

TEST_F(GrandeTotalVirtual, GrandeTotalGuardadoDepoisDosItens) {
  ecf.Ativar();
  Lista(Serie(), 0);
  ecf.AbreCupom();
  ecf.VendeItem("789", "CAFE", "T07", 2, 10);
  EXPECT_DOUBLE_EQ(GTNoArquivo(), 20);
  ecf.VendeItem("790", "SERVICO", "S08", 1, 5);
  EXPECT_DOUBLE_EQ(GTNoArquivo(), 25);
  ecf.SubtotalizaCupom();
  ecf.EfetuaPagamento("01", 25);
  ecf.FechaCupom();
  // The next coupon's check agrees with what the file now holds.
  EXPECT_NO_THROW(ecf.AbreCupom());
}

TEST_F(GrandeTotalVirtual, ApenasNumeroDeSerieNuncaComparaNemGuarda) {
  ecf.VerificarApenasNumeroSerieNoAAC = true;
  ecf.Ativar();
  Lista(Serie(), 999);
  log.clear();
  ecf.AbreCupom();
  ecf.VendeItem("789", "CAFE", "T07", 2, 10);
  ecf.SubtotalizaCupom(1);
  EXPECT_FALSE(Leu("GetGrandeTotal"));
  EXPECT_DOUBLE_EQ(GTNoArquivo(), 999);

  // Still the serial must be listed, and exactly as the printer gives it.
  ecf.CancelaCupom();
  Lista(" " + Serie() + " ", 999);
  EXPECT_THROW(ecf.AbreCupom(), EVURuAAC_NumSerieNaoEncontrado);
}

// ---- A truncating printer and the quantity ----

TEST_F(CupomComponenteTeste, ImpressoraQueTruncaVendeAQuantidadeQueDaOTotalArredondado) {
  ecf.SetArredondaItemMFD(false);  // the emulated printer then truncates
  ecf.SetArredondaPorQtd(true);
  ecf.AbreCupom();
  ecf.VendeItem("789", "CAFE", "T07", 0.333, 3.00);
  ASSERT_EQ(Driver().Cupom().Itens().Count(), 1);
  EXPECT_DOUBLE_EQ(Driver().Cupom().Itens()[0]->Qtd, 0.334);

  ecf.SetArredondaItemMFD(true);  // a rounding printer sells what it was given
  ecf.VendeItem("789", "CAFE", "T07", 0.333, 3.00);
  EXPECT_DOUBLE_EQ(Driver().Cupom().Itens()[1]->Qtd, 0.333);
}

// ---- The DAV ----

class DAVTeste : public CupomComponenteTeste {
 protected:
  void SetUp() override {
    CupomComponenteTeste::SetUp();
    // A mirror listening: its hook sees each text as the component was given it.
    ecf.OnBobinaAdicionaLinhas = [](const std::string&, const std::string&) {};
  }
  // The lines of each text sent to the report, tags as written.
  std::vector<std::vector<std::string>> Blocos() {
    std::vector<std::vector<std::string>> r;
    const std::string p = "Memo LinhaRelatorioGerencial(";
    for (const auto& g : ecf.ganchos) {
      if (g.rfind(p, 0) != 0) continue;
      const std::string t = g.substr(p.size(), g.size() - p.size() - 1);
      std::vector<std::string> linhas;
      std::size_t i = 0;
      for (std::size_t f; (f = t.find("\r\n", i)) != std::string::npos; i = f + 2) linhas.push_back(t.substr(i, f - i));
      linhas.push_back(t.substr(i));
      r.push_back(linhas);
    }
    return r;
  }
  static std::string E_(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
};

TEST_F(DAVTeste, AberturaItensEFechamentoImprimemAsLinhasDoDocumento) {
  ecf.DAV_Abrir(EncodeDateTime(2026, 3, 10, 14, 30, 0, 0), "ORCAMENTO", "0042", "ABERTO",
                "JOAO DA SILVA VENDEDOR DE BALCAO NOTURNO", "", "123.456.789-09", "CLIENTE TESTE", "RUA A, 1", "",
                "FIAT", "UNO", "", "ABC1D23", "", 0);
  ecf.DAV_RegistrarItem("789", "CAFE", "UN", 2, 10.00, 0, 0, true);
  ecf.DAV_RegistrarItem("790", "ACUCAR REFINADO", "KG", 2.5, 4.00, 1.00, 0.50, false);
  ecf.DAV_Fechar("VALIDO POR 5 DIAS", 2, 0);

  const auto blocos = Blocos();
  ASSERT_EQ(blocos.size(), 4u);
  EXPECT_EQ(blocos[0], (std::vector<std::string>{
                           "</linha_simples>",
                           "<ce>DOCUMENTO AUXILIAR DE VENDA</ce>",
                           "</linha_simples>",
                           "<ce>ORCAMENTO N.0042</ce>",
                           "</linha_simples>",
                           "<ce>NÃO É DOCUMENTO FISCAL</ce>",
                           "<ce>NÃO COMPROVA PAGAMENTO</ce>",
                           "<ce>NÃO É VÁLIDO COMO RECIBO E COMO</ce>",
                           "<ce>GARANTIA DE MERCADORIA</ce>",
                           "</linha_simples>",
                           "Emissao.: 10/03/2026 14:30",
                           "Vendedor: JOAO DA SILVA VENDEDOR DE BALCAO NOTUR",
                           "Situacao: ABERTO",
                           "",
                           "IDENTIFICACAO DO DESTINATÁRIO",
                           "</linha_simples>",
                           "CNPJ/CPF: 123.456.789-09",
                           "Nome: CLIENTE TESTE",
                           "Endereço: RUA A, 1",
                           "",
                           "VEÍCULO",
                           "</linha_simples>",
                           "Marca: FIAT",
                           "Modelo: UNO",
                           "Placa: ABC1D23",
                           "",
                           "</linha_simples>",
                           "CODIGO DESCRICAO QTD UN VL.UNIT VL.DESC VL.TOTAL",
                           "</linha_simples>",
                       }));
  EXPECT_EQ(blocos[1], (std::vector<std::string>{
                           "001 789            CAFE",
                           E_(10) + "2 UN R$" + E_(6) + "10,00R$" + E_(7) + "20,00 Cancelado",
                       }));
  EXPECT_EQ(blocos[2], (std::vector<std::string>{
                           "002 790            ACUCAR REFINADO",
                           E_(6) + "2,500 KG R$" + E_(7) + "4,00R$" + E_(8) + "9,50",
                           "desconto item 002: R$ 1,00",
                           "acréscimo item 002: R$ 0,50",
                       }));
  // The cancelled item is counted but not added; the closing's discount is
  // shown and leaves the total alone.
  EXPECT_EQ(blocos[3], (std::vector<std::string>{
                           "",
                           "VALIDO POR 5 DIAS",
                           "</linha_simples>",
                           "2 itens" + E_(5) + E_(9) + "Valor Total: R$" + E_(8) + "9,50",
                           E_(21) + "Total Desc.: R$" + E_(8) + "2,00",
                           "",
                           "",
                           "</linha_dupla>",
                           "<ce>É VEDADA A AUTENTICAÇÃO DESTE DOCUMENTO</ce>",
                           "</linha_dupla>",
                           "",
                           "",
                       }));
  // On the printer: one management report, its lines, closed.
  EXPECT_EQ(E().ChamadasDe("EmulaAbreRelatorioGerencial").size(), 1u);
  EXPECT_EQ(E().ChamadasDe("LinhaRelatorioGerencial").size(), 4u);
  EXPECT_NE(E().Linhas[1].find("001 789            CAFE"), std::string::npos);
  EXPECT_EQ(E().ChamadasDe("EmulaFechaRelatorio").size(), 1u);
  EXPECT_EQ(ecf.GetEstado(), estLivre);

  // A new DAV starts counting again; none or one item is " item".
  ecf.ganchos.clear();
  ecf.DAV_Abrir(Now(), "PEDIDO", "1", "", "", "", "", "", "");
  ecf.DAV_Fechar();
  EXPECT_EQ(Blocos().back()[1], "0 item" + E_(6) + E_(9) + "Valor Total: R$" + E_(8) + "0,00");
}

TEST_F(DAVTeste, ItemOuFechamentoSemDAVAbertoRecusados) {
  for (const auto& f : std::vector<std::function<void()>>{[&] { ecf.DAV_RegistrarItem("1", "X", "UN", 1, 1); },
                                                          [&] { ecf.DAV_Fechar(); }}) {
    EXPECT_EQ(Mensagem(f), "Efetue a abertura do DAV antes de continuar.");
  }
  EXPECT_TRUE(E().ChamadasDe("LinhaRelatorioGerencial").empty());
  EXPECT_TRUE(Blocos().empty());
}

}  // namespace
