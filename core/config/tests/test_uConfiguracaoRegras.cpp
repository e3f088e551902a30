// The settings window's rules on a real database and real settings files: the
// catalogue against the binding rule, a fresh station, each refusal leaving
// everything unchanged, the company row with its secrets protected.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "RegrasConfiguracaoTeste.h"
#include "uConfiguracaoRegras.h"
#include "uSegredos.h"

namespace {

TEST(CatalogoConfiguracao, EveryKeyFollowsTheBindingRuleOfItsControl) {
  const QSet<QString> posicionais = {"CBSATREDESEG",   "CBSATREDEPROXY",   "CBNFCETIPOEMISSAOSSLLIB", "CBNFCEMODELODF",
                                     "CBNFCETIPODANFE", "CBNFETIPODANFE",  "CBNFCECRYPTLIB",   "CBNFCEHTTPLIB",
                                     "CBNFCEXMLSIGNLIB", "CBNFCEVERSAODF", "CBECFMODELO",      "CBECFPARITY",
                                     "CBECFSTOPBITS",  "CBECFHANDSHAKING", "CBXGP",            "CBSSLTYPE"};
  QSet<QString> vistas;
  for (const auto& c : ChavesConfiguracao()) {
    const QString chave = QString::fromLatin1(c.Chave);
    SCOPED_TRACE(chave.toStdString());
    EXPECT_FALSE(vistas.contains(chave));
    vistas.insert(chave);
    EXPECT_EQ(NomeControleChave(c).toUpper(), chave);
    EXPECT_EQ(ChaveConfiguracao(chave), &c);
    EXPECT_EQ(posicionais.contains(chave), c.Tipo == TTipoChave::Posicao);
    if (chave.startsWith("CK") || chave.startsWith("CHK") || chave.startsWith("CHECKBOX") || chave == "CBITENS") {
      EXPECT_EQ(c.Tipo, TTipoChave::Logico);
    }
    if (chave.startsWith("RG") || chave.startsWith("CX")) {
      EXPECT_EQ(ControleChave(c), TControleChave::Radio);
    }
    // What the window loads for a missing key: by kind.
    const QVariant padrao = PadraoJanela(c);
    switch (c.Tipo) {
      case TTipoChave::Texto: EXPECT_EQ(padrao, QVariant(QString())); break;
      case TTipoChave::Logico: EXPECT_EQ(padrao, QVariant(false)); break;
      case TTipoChave::Real: EXPECT_EQ(padrao.toDouble(), 0.0); break;
      default: EXPECT_EQ(padrao, QVariant(0));
    }
    if (ControleChave(c) == TControleChave::Spin) {
      EXPECT_LT(MinimoChave(c), MaximoChave(c));
    }
    // A sub-page of its page's set; none but the switch above the set is without.
    const int subpaginas = SubPaginasConfiguracao(c.Pagina).size();
    const bool chave_mestra = chave == "CKUTILIZANFE" || chave == "CKUTILIZAECF";
    if (subpaginas == 0 || chave_mestra) {
      EXPECT_EQ(c.Pagina.SubPagina, -1);
    } else {
      EXPECT_GE(c.Pagina.SubPagina, 0);
      EXPECT_LT(c.Pagina.SubPagina, subpaginas);
    }
  }
  EXPECT_EQ(vistas.size(), 266);
  for (const auto& s : ChavesSomenteLeitura()) EXPECT_EQ(ChaveConfiguracao(s.Chave), nullptr) << s.Chave;
  EXPECT_EQ(ChaveConfiguracao("cbxgp")->Pagina, pgTEF);
}

TEST(CatalogoConfiguracao, ListsHoldTheEnumerationsInDeclarationOrder) {
  const std::pair<const char*, int> listas[] = {
      {"CBNFCETIPOEMISSAOSSLLIB", 6}, {"CBNFCECRYPTLIB", 4}, {"CBNFCEHTTPLIB", 5}, {"CBNFCEXMLSIGNLIB", 5},
      {"CBSSLTYPE", 8},  {"CBNFCETIPODANFE", 6}, {"CBNFCEVERSAODF", 4}, {"CBECFMODELO", 18}, {"CBXGP", 19},
      {"CBNFCEUF", 27}, {"CXMODOIMPTERMICA", 2}, {"CXMODOIMPCOZINHA", 3}};
  for (auto [chave, n] : listas) EXPECT_EQ(ItensChave(*ChaveConfiguracao(chave)).size(), n) << chave;
  EXPECT_EQ(ItensChave(*ChaveConfiguracao("CBXGP")).first(), "Todos");
  EXPECT_EQ(ItensChave(*ChaveConfiguracao("CBECFMODELO")).first(), "Procurar");
  EXPECT_EQ(ItensChave(*ChaveConfiguracao("CBNFCEHTTPLIB")).at(3), "httpOpenSSL");
  EXPECT_EQ(PadraoLeitor(*ChaveConfiguracao("CBNFCEHTTPLIB")), QVariant(3));
  EXPECT_EQ(PadraoLeitor(*ChaveConfiguracao("CBNFCEXMLSIGNLIB")), QVariant(4));  // xsLibXml2
  EXPECT_EQ(PadraoLeitor(*ChaveConfiguracao("CBSSLTYPE")), QVariant(5));         // TLS 1.2
  EXPECT_EQ(PadraoLeitor(*ChaveConfiguracao("EDMFEINPUT")), QVariant("c:\\Integrador\\Input\\"));
  EXPECT_EQ(ModelosImpressoraPOS().size(), 13);
  EXPECT_EQ(ModelosBalanca().size(), 33);
  EXPECT_EQ(ModelosBalanca().last(), "balMarte");
}

class RegrasConfiguracao : public RegrasConfiguracaoTeste {
 protected:
  void SetUp() override {
    RegrasConfiguracaoTeste::SetUp();
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003, emp_012, emp_004) values (1, 'Bar Ltda', 'Bar', 1, "
        "'12345678000195');"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, emite_fiscal, tipo_fiscal)"
        "  values (1, 1, 'DINHEIRO', 1, true, 1), (2, 2, 'CARTAO', 3, true, 3);");
  }
  TConfiguracaoRegras Abertas() {
    TConfiguracaoRegras r;
    r.Carrega();
    EXPECT_TRUE(r.AbreEmpresa(1));
    return r;
  }
  int Fiscais() {
    int n = 0;
    BuscaInteiro(n, "select count(*) from formapgto where emite_fiscal or tipo_fiscal <> 0");
    return n;
  }

};

TEST_F(RegrasConfiguracao, AFreshStationShowsTheFillInsAndConfirmsWithEveryNonTextKeyWritten) {
  TConfiguracaoRegras r = Abertas();
  EXPECT_EQ(r.Texto("CBBALANCAPORTASERIAL"), "COM1");
  EXPECT_EQ(r.Texto("CBBALANCABAUD"), "9600");
  EXPECT_EQ(r.Texto("CBBALANCADATABITS"), "8");
  EXPECT_EQ(r.Inteiro("EDBALANCATIMEOUT"), 2000);
  EXPECT_EQ(r.Texto("EDNFCEAGUARDAR") + r.Texto("EDNFCETENTATIVAS") + r.Texto("EDNFCEINTERVALO") +
                r.Texto("EDNFCETIMEOUT"),
            "15120");
  EXPECT_EQ(r.Texto("EDSATVERSAOLAYOUT"), "00.07");
  EXPECT_EQ(r.Inteiro("EDNFCENUMEROVIAS"), 1);  // 0 outside 1..10
  EXPECT_FALSE(r.Logico("CKPERMITEACESSOPDV"));
  EXPECT_EQ(r.Texto("TEF_VIAS"), "02");

  ASSERT_FALSE(r.Valida());
  EXPECT_TRUE(r.Empresa.value("b_pdv_coletivo").toBool());  // no mode chosen: collective
  r.Grava();

  TArquivoConfiguracao f(arquivo);
  f.Carrega();
  for (const auto& c : ChavesConfiguracao()) {
    const bool texto = c.Tipo == TTipoChave::Texto;
    const bool vazio = r.Texto(c.Chave).isEmpty();
    EXPECT_EQ(f.Existe(c.Chave), !(texto && vazio)) << c.Chave;
  }
  EXPECT_TRUE(f.Existe("CBXGP"));  // 0 is written like any value
  EXPECT_EQ(f.LerInteiro("CBXGP", 7), 0);
  EXPECT_EQ(f.LerInteiro("TEF_TIPO", 7), 0);
  EXPECT_EQ(f.LerInteiro("EDNFCENUMEROVIAS", 0), 1);
  EXPECT_EQ(f.LerInteiro("COLUNAS", 0), 48);      // "Com Suporte" by default
  EXPECT_FALSE(f.Existe("LARGURA"));              // only with "Sem Suporte"
  EXPECT_EQ(Fiscais(), 1);  // CKOCULTAR_MENU_FISCAL off: company 1's forms cleared, company 2's kept
  bool coletivo = false;
  BuscaBoolean(coletivo, "select b_pdv_coletivo from empresas where emp_001 = 1");
  EXPECT_TRUE(coletivo);
}

TEST_F(RegrasConfiguracao, ValuesReadBackAsChosenAndEmptyTextsAreRemoved) {
  {
    TConfiguracaoRegras r = Abertas();
    r.Valores["CBBALANCABAUD"] = "4800";
    r.Valores["EDBALANCALARGURACODIGOPRODUTO"] = 8;  // saved as loaded: clamped on the next load
    r.Valores["TAXAADICIONAL"] = true;
    r.Valores["EDTXMESA"] = "10,5";
    r.Valores["CKOCULTAR_MENU_FISCAL"] = true;
    r.Valores["EDNFCETOKEN"] = "CSC-123";
    ASSERT_FALSE(r.Valida());
    r.Grava();
  }
  EXPECT_EQ(Fiscais(), 2);
  EXPECT_FALSE(Conteudo().contains("CSC-123"));
  EXPECT_EQ(LerConfigTexto("EDNFCETOKEN", ""), "CSC-123");
  EXPECT_DOUBLE_EQ(LerConfigReal("EDTXMESA", 0), 10.5);
  TConfiguracaoRegras r = Abertas();
  EXPECT_EQ(r.Inteiro("EDBALANCALARGURACODIGOPRODUTO"), 6);
  EXPECT_EQ(r.Texto("CBBALANCABAUD"), "4800");
  r.Valores["CBBALANCABAUD"] = "";
  r.Valores["TAXAADICIONAL"] = false;
  r.Grava();
  EXPECT_EQ(LerConfigTexto("CBBALANCABAUD", "9600"), "9600");
  EXPECT_EQ(LerConfigTexto("CBBALANCABAUD", ""), "");
  EXPECT_DOUBLE_EQ(LerConfigReal("EDTXMESA", 1), 0);  // "Não": no fee
}

TEST_F(RegrasConfiguracao, EachRefusalInTheConfirmationOrderLeavesEverythingUnchanged) {
  QDir(dir.path()).mkpath("CONF");
  struct Caso {
    const char* nome;
    std::function<void(TConfiguracaoRegras&)> prepara;
    QString texto;
  };
  const Caso casos[] = {
      {"tab range", [](TConfiguracaoRegras& r) { r.Empresa["numero_comanda_inicio"] = 50; r.Empresa["numero_comanda_fim"] = 50; },
       "O número final das comandas deve ser maior que o número inicial!"},
      {"couvert", [](TConfiguracaoRegras& r) { r.Valores["CKCOUVERTMESA"] = true; r.Valores["EDMENSAGEMCOUVERTMESA"] = "  "; },
       "É necessário informar a mensagem do couvert!"},
      {"modes", [](TConfiguracaoRegras& r) { r.Empresa["b_pdv_coletivo"] = true; r.Empresa["b_pdv_nao_coletivo"] = true; },
       "NÃO É POSSIVEL DEIXAR O PDV COLETIVO SELECIONADO E O CAIXA INDIVIDUAL, POR FAVOR SELECIONE APENAS UMA OPÇÃO"},
      {"waiter", [](TConfiguracaoRegras& r) { r.Valores["CKCAIXA_GARCOM"] = true; r.Empresa["b_pdv_nao_coletivo"] = true; },
       "NÃO É POSSIVEL DEIXAR MICRO DO GARCOM E O CAIXA INDIVIDUAL, POR FAVOR SELECIONE APENAS UMA OPÇÃO"},
      {"ifood", [](TConfiguracaoRegras& r) { r.Empresa["utiliza_ifood"] = true; r.Empresa["cliente_id_ifood"] = "id"; },
       "É necessário informar o client_secret do IFood!"},
      {"escpos", [](TConfiguracaoRegras& r) { r.Valores["CXMODOIMPCOZINHA"] = 1; },
       "A impressora Cozinha foi definida como ESC/POS porém esta não foi configurada! Faça a configuração antes de continuar"},
      {"mfe", [](TConfiguracaoRegras& r) { r.Valores["CKUTILIZASAT"] = true; r.Valores["RGTIPOSISSAT"] = 1; },
       "Dados do integrador MFE não informados!"},
      {"fee", [](TConfiguracaoRegras& r) { r.Valores["TAXAADICIONALCOMANDA"] = true; r.Valores["EDTXCOMANDA"] = "dez"; },
       "\"dez\" não é um valor válido para a taxa de serviço!"},
      {"backup", [](TConfiguracaoRegras& r) { r.Valores["CKBACKUPAUTOMATICO"] = true; },
       "O diretório do backup não pode ser vazio, se tiver marcado a opção executar Backup Automaticamente nesse "
       "computador, Por favor define um local para o backup ser executado"},
      // A signature back end this build lacks would stop the counter's NFC-e.
      {"xmlsec", [](TConfiguracaoRegras& r) { r.Valores["CBNFCEXMLSIGNLIB"] = 1; },
       "Suporte a \"xsXmlSec\" não foi incluído nesta compilação"},
  };
  const QByteArray antes = Conteudo();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TConfiguracaoRegras r = Abertas();
    r.Empresa["emp_002"] = "Outro nome";
    c.prepara(r);
    const auto recusa = r.Valida();
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->Texto, c.texto);
    EXPECT_EQ(Conteudo(), antes);
    EXPECT_EQ(Fiscais(), 2);
  }
  // The earlier check wins: the range before the couvert.
  TConfiguracaoRegras r = Abertas();
  r.Empresa["numero_comanda_inicio"] = 5;
  r.Empresa["numero_comanda_fim"] = 3;
  r.Valores["CKCOUVERTMESA"] = true;
  EXPECT_EQ(r.Valida()->Foco, "numero_comanda_fim");
  // With the kitchen's profile in place the same place passes.
  QFile perfil(CaminhoPrograma("CONF\\IMP_COZINHA.xml"));
  ASSERT_TRUE(perfil.open(QIODevice::WriteOnly));
  perfil.close();
  TConfiguracaoRegras s = Abertas();
  s.Valores["CXMODOIMPCOZINHA"] = 1;
  EXPECT_FALSE(s.Valida());
}

TEST_F(RegrasConfiguracao, ACompanyWithoutTabRangeConfirms) {
  for (auto [inicio, fim] : {std::pair<QVariant, QVariant>{QVariant(), QVariant()}, {0, 0}, {1, 200}}) {
    TConfiguracaoRegras r = Abertas();
    r.Empresa["numero_comanda_inicio"] = inicio;
    r.Empresa["numero_comanda_fim"] = fim;
    EXPECT_FALSE(r.Valida()) << inicio.toString().toStdString();
  }
}

TEST_F(RegrasConfiguracao, TheCompanyRowRoundTripsWithItsSecretsProtected) {
  {
    TConfiguracaoRegras r = Abertas();
    r.Empresa["utiliza_ifood"] = true;
    r.Empresa["cliente_id_ifood"] = "cliente";
    r.Empresa["cliente_secret_ifood"] = "segredo-ifood";
    r.Empresa["username_ifood"] = "usuario";
    r.Empresa["password_ifood"] = "senha-ifood";
    r.Empresa["senha_dropbox"] = "senha-dropbox";
    r.Empresa["emp_003"] = "Bar do Zé";
    r.AlteraTipoDocumento(2);
    ASSERT_FALSE(r.Valida());
    r.Grava();
  }
  TQuery q;
  ASSERT_TRUE(AbreSQL(q, "select cliente_secret_ifood, password_ifood, senha_dropbox, emp_004 from empresas where emp_001 = 1"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(TextoProtegido(q.Fields(i).AsString()));
    EXPECT_FALSE(q.Fields(i).AsString().contains("senha") || q.Fields(i).AsString().contains("segredo"));
  }
  EXPECT_EQ(q.Fields(3).AsString(), "123.456.780-00");  // the CNPJ's first eleven digits in the CPF mask
  TConfiguracaoRegras r = Abertas();
  EXPECT_EQ(r.Empresa.value("cliente_secret_ifood").toString(), "segredo-ifood");
  EXPECT_EQ(r.Empresa.value("password_ifood").toString(), "senha-ifood");
  EXPECT_EQ(r.Empresa.value("senha_dropbox").toString(), "senha-dropbox");
  EXPECT_EQ(r.Empresa.value("emp_003").toString(), "Bar do Zé");
}

TEST_F(RegrasConfiguracao, PostalCodeAndCityFillTheAddressButNotTheNeighbourhood) {
  tdb.Exec(
      "insert into paises values (901, 'Terra Nova'); insert into estados values (901, 'Estado Novo', 'XN', 901);"
      "insert into cidades values (9990001, 'Vila Nova', '9990001', 901), (9990002, 'Sem Código', null, 901);"
      "insert into ceps values (9990001, '99001-000', 'Centro', 'Praça Nova', 9990001);");
  TConfiguracaoRegras r = Abertas();
  r.Empresa["cep_003"] = "Meu bairro";
  EXPECT_FALSE(r.AlteraCep("99999-999' or '1'='1"));
  EXPECT_TRUE(r.Empresa.value("cid_001").isNull());
  EXPECT_TRUE(r.AlteraCep("99001-000"));
  EXPECT_EQ(r.Empresa.value("cep_004").toString(), "Praça Nova");
  EXPECT_EQ(r.Empresa.value("cid_002").toString(), "Vila Nova");
  EXPECT_EQ(r.Empresa.value("est_003").toString(), "XN");
  EXPECT_EQ(r.Empresa.value("pai_002").toString(), "Terra Nova");
  EXPECT_EQ(r.Empresa.value("cod_ibge").toString(), "9990001");
  EXPECT_EQ(r.Empresa.value("cep_003").toString(), "Meu bairro");
  EXPECT_TRUE(msgs.mensagens.empty());
  r.AlteraCidade(9990002);
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(r.Empresa.value("cid_002").toString(), "Sem Código");  // the city stays
  EXPECT_THROW(r.AlteraCidade(9990077), EAbort);
  EXPECT_EQ(msgs.mensagens.back().texto, "Cidade não encontrada(o)!");
  EXPECT_TRUE(r.Empresa.value("cid_001").isNull());
}

}  // namespace
