// The PayGo back end against the fake payment manager process: the automation's
// fields in each request as the settings make them, the receipt's time and our
// version at the end of a request, the copies the answer selects, the network
// turned into brand, acquirer and credential code, and the older installation.
#include <unistd.h>

#include "VURuTEFDPayGo.h"
#include "VURuTEFPayGoRedes.h"
#include "VURuUtilArquivos.h"
#include "tef_teste.h"

namespace tefteste {
namespace {

using nlohmann::json;

// Fixture whose helpers depend on Componente having run: PG reads tef, and Ultima reads
// gerenciador. Tests that only look at defaults or at the folder switch build their own TVURuTEFD
// instead, because Componente overwrites the file names they check.
class PayGo : public TEFComGerenciador {
 protected:
  // The global networks table is the built-in one: there is no networks file
  // beside the tests' program.
  TVURuTEFD& Componente(const json& roteiro = json::object()) {
    // The fake comes first because its four file names are read back below and given to the back
    // end. Both sides must use the same names, or no request would be answered.
    gerenciador = std::make_unique<teste::GerenciadorTEF>(
        pasta, roteiro,
        teste::ArquivosTEF{pasta + "/PAYGO/REQ/intpos.001", pasta + "/PAYGO/REQ/intpos.tmp",
                           pasta + "/PAYGO/RESP/intpos.001", pasta + "/PAYGO/RESP/intpos.sts"});
    host.gerenciador = gerenciador.get();
    tef = std::make_unique<TVURuTEFD>();
    host.Ligar(*tef);
    tef->SetEsperaSleep(10);
    tef->SetPathBackup(pasta + "/backup");
    tef->EsperaMinimaMensagemFinal = 0;
    // Selected before TEF() is called, so that the file names, waits and log set below go to the
    // PayGo back end.
    tef->SetGPAtual(gpPayGo);
    TVURuTEFDClass& gp = tef->TEF();
    gp.SetArqReq(gerenciador->ArqReq());
    gp.SetArqTemp(gerenciador->ArqTemp());
    gp.SetArqResp(gerenciador->ArqResp());
    gp.SetArqSTS(gerenciador->ArqSTS());
    gp.EsperaSTS = 3;
    gp.AutoAtivarGP = false;
    gp.ArqLOG = pasta + "/tef.log";
    return *tef;
  }
  // The cast is to a reference, so a back end of another class throws std::bad_cast here rather
  // than handing back a null pointer.
  TVURuTEFDPayGo& PG() { return dynamic_cast<TVURuTEFDPayGo&>(tef->GP(gpPayGo)); }
  // Scans every request and lets later ones overwrite earlier ones, so the last with that header
  // wins. A header that was never sent gives an empty request, on which a check that a field is
  // absent passes by itself; check first that the request was made.
  teste::RequisicaoTEF Ultima(const std::string& header) {
    teste::RequisicaoTEF r;
    for (const auto& q : gerenciador->Requisicoes())
      if (q.header == header) r = q;
    return r;
  }
};

// Looks at an untouched component, since the fixture's own has its file names replaced. The
// response object must be the PayGo class too, as it is the one that reads the 7xx fields.
TEST_F(PayGo, PadroesDoGerenciador) {
  TVURuTEFD t;
  TVURuTEFDClass& gp = t.GP(gpPayGo);
  EXPECT_NE(dynamic_cast<TVURuTEFDPayGo*>(&gp), nullptr);
  EXPECT_EQ(gp.Name, "PagGo");
  EXPECT_EQ(gp.ArqReq(), CaminhoTrocaTEF(R"(C:\PAYGO\REQ\intpos.001)"));
  EXPECT_EQ(gp.ArqResp(), CaminhoTrocaTEF(R"(C:\PAYGO\RESP\intpos.001)"));
  EXPECT_EQ(gp.ArqSTS(), CaminhoTrocaTEF(R"(C:\PAYGO\RESP\intpos.sts)"));
  EXPECT_EQ(gp.ArqTemp(), CaminhoTrocaTEF(R"(C:\PAYGO\REQ\intpos.tmp)"));
  EXPECT_EQ(gp.GPExeName(), "");
  EXPECT_NE(dynamic_cast<TVURuTEFDRespPayGo*>(&gp.Resp()), nullptr);
  EXPECT_EQ(gp.Resp().TipoGP, gpPayGo);
}

TEST_F(PayGo, DadosDaAutomacaoEmCadaRequisicaoConformeAConfiguracao) {
  // How 706 adds up in the rows: 4 is in all of them. Without automatic payment, saque adds 1,
  // desconto 2, vias 8 and nsu 128, so the defaults give 143. A reduced copy adds 16 (159), but
  // only together with vias: without it the total is 135. Reajuste alone gives 4 + 96 = 100. With
  // automatic payment only saque or desconto counts, and only when the other is off: 5 or 6, but 4
  // with both.
  struct Caso {
    const char* nome;
    bool auto_, saque, desconto, vias, reduzida, reajuste, nsu;
    const char* razao;
    const char* software;
    const char* c706;
    const char* c716;  // "" absent
  } casos[] = {
      {"auto com os dois", true, true, true, true, false, false, true, "Restaurante SA", "Casa do Software", "4", "Restaurante SA"},
      {"auto com saque", true, true, false, true, true, true, true, "", "Casa do Software", "5", "Casa do Software"},
      {"auto com desconto", true, false, true, true, false, false, true, "", "", "6", ""},
      {"auto sem nenhum", true, false, false, true, false, false, true, "", "", "4", ""},
      {"padroes", false, true, true, true, false, false, true, "", "", "143", ""},
      {"via reduzida", false, true, true, true, true, false, true, "", "", "159", ""},
      {"reduzida sem vias diferenciadas", false, true, true, false, true, false, true, "", "", "135", ""},
      {"reajuste sem nsu", false, false, false, false, false, true, false, "", "", "100", ""},
  };
  TVURuTEFD& t = Componente();
  // The blanks around the name are deliberate: 735 must carry it trimmed.
  t.Identificacao().SetNomeAplicacao(" Quorvi ");
  t.Identificacao().SetVersaoAplicacao("3.2");
  t.Identificacao().SetRegistroCertificacao("REG-1");
  t.Inicializar(gpPayGo);
  // One component, started once, serves all the cases, so each request has to be built from the
  // settings as they stand at that moment and not from a copy made at the start.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    t.SetAutoEfetuarPagamento(c.auto_);
    t.SuportaSaque = c.saque;
    t.SuportaDesconto = c.desconto;
    t.ImprimirViaClienteReduzida = c.reduzida;
    PG().SuportaViasDiferenciadas = c.vias;
    PG().SuportaReajusteValor = c.reajuste;
    PG().SuportaNSUEstendido = c.nsu;
    t.Identificacao().SetRazaoSocial(c.razao);
    t.Identificacao().SetSoftwareHouse(c.software);
    host.ecf.estado = 'L';
    ASSERT_TRUE(t.ADM());
    const auto adm = Ultima("ADM");
    EXPECT_EQ(adm.campos["733-000"], "225");
    EXPECT_EQ(adm.campos["735-000"], "Quorvi");
    EXPECT_EQ(adm.campos["736-000"], "3.2");
    EXPECT_EQ(adm.campos["738-000"], "REG-1");
    EXPECT_EQ(adm.campos["706-000"], c.c706);
    // 716 takes the company name, or the software house when that is blank; with both blank the
    // field is left out rather than sent empty.
    if (*c.c716) {
      EXPECT_EQ(adm.campos["716-000"], c.c716);
    } else {
      EXPECT_FALSE(adm.campos.contains("716-000"));
    }
  }
  // Without a name, version or registry those fields are left out.
  t.Identificacao().SetNomeAplicacao("");
  t.Identificacao().SetVersaoAplicacao("");
  t.Identificacao().SetRegistroCertificacao("");
  ASSERT_TRUE(t.ADM());
  const auto adm = Ultima("ADM");
  EXPECT_FALSE(adm.campos.contains("735-000") || adm.campos.contains("736-000") || adm.campos.contains("738-000"));
  EXPECT_EQ(adm.campos["733-000"], "225");
}

TEST_F(PayGo, HoraDoComprovanteSoComO022EVersaoNoCRTADMECNC) {
  TVURuTEFD& t = Componente();
  host.ecf.total = 25;
  // Keeps the coupon from being closed by the payment that covers its total, so the card is still
  // pending when its NSU is read and the test confirms it itself.
  t.SetAutoFinalizarCupom(false);
  t.Inicializar(gpPayGo);
  ASSERT_TRUE(t.CRT(25, "01", "77"));
  const std::string nsu = t.RespostasPendentes()[0]->NSU;
  t.ConfirmarTransacoesPendentes();
  // The undo of a confirmed card names the receipt's date and time.
  const TDateTime quando = EncodeDateTime(2026, 3, 4, 5, 6, 7, 0);
  t.CNC("REDETESTE", nsu, quando, 25);
  t.NCN("REDETESTE", nsu, "FIN", 25);
  host.ecf.estado = 'L';
  ASSERT_TRUE(t.ADM());
  // The cancellation and the administrative operation are each followed by a confirmation of their
  // own, while the undo is not. This also proves that every header looked up below was really
  // sent.
  EXPECT_EQ(gerenciador->Headers(), "CRT CNF CNC CNF NCN ADM CNF");

  // Only the cancellation is given a receipt time to pass on, so it alone carries 717. The version
  // in 725 goes with the three requests that open an operation, not with CNF or NCN.
  struct Caso {
    const char* header;
    bool c717, c725;
  } casos[] = {{"CRT", false, true}, {"CNC", true, true}, {"NCN", false, false}, {"ADM", false, true}, {"CNF", false, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.header);
    const auto r = Ultima(c.header);
    EXPECT_EQ(r.campos.contains("717-000"), c.c717);
    EXPECT_EQ(r.campos.contains("725-000"), c.c725);
    if (c.c725) {
      EXPECT_EQ(r.campos["725-000"], "VURuTEFDPayGo 1.0.2");
    }
    EXPECT_EQ(r.campos["999-999"], "0");  // still the request's last field
  }
  // Day, month, hour, minute and second are all single digits, so both padding and order show: 022
  // is day, month and four-digit year, while 717 is two-digit year, month, day, hour, minute,
  // second.
  EXPECT_EQ(Ultima("CNC").campos["022-000"], "04032026");
  EXPECT_EQ(Ultima("CNC").campos["717-000"], "260304050607");
}

TEST_F(PayGo, RedeAutorizadaEViaReduzidaDaResposta) {
  json resp = {{"campos", {{"739-000", "044"}, {"740-000", "498765xxxxxx1234"}, {"741-000", "MARIA S"},
                           {"747-000", "1229"}, {"731-000", "1"}, {"732-000", "3"}, {"707-000", "2600"},
                           {"710-000", "5"}, {"712-000", "0"}, {"711-001", "\"R1\""}, {"711-002", "\"R2\""},
                           {"711-003", "\"R3\""}, {"711-004", "\"R4\""}, {"711-005", "\"R5\""}}}};
  json sat = {{"campos", {{"739-000", "006"}}}};
  // The script is keyed by header and its answers are used in order: the first CRT gets resp, the
  // second gets sat.
  TVURuTEFD& t = Componente({{"CRT", {resp, sat}}});
  // 25 + 15: the two cards together fill the coupon exactly.
  host.ecf.total = 40;
  t.SetMultiplosCartoes(true);
  t.SetAutoFinalizarCupom(false);
  t.Inicializar(gpPayGo);
  ASSERT_TRUE(t.CRT(25, "01", "9"));
  {
    const auto& r = *dynamic_cast<TVURuTEFDResp*>(t.RespostasPendentes()[0]);
    EXPECT_NE(dynamic_cast<const TVURuTEFDRespPayGo*>(&r), nullptr);
    // The code in 739 is looked up in the networks table, which supplies these three values; the
    // code itself is kept as received in CodigoRedeAutorizada.
    EXPECT_EQ(r.NFCeSAT().Bandeira, "VISANET");
    EXPECT_EQ(r.NFCeSAT().CNPJCredenciadora, "01.027.058/0001-91");
    EXPECT_EQ(r.NFCeSAT().CodCredenciadora, "012");
    EXPECT_EQ(r.CodigoRedeAutorizada, "044");
    EXPECT_EQ(r.NFCeSAT().UltimosQuatroDigitos, "1234");
    EXPECT_EQ(r.BIN, "498765xxxxxx1234");
    EXPECT_EQ(r.NFCeSAT().DonoCartao, "MARIA S");
    EXPECT_EQ(r.NFCeSAT().DataExpiracao, "1229");
    EXPECT_EQ(r.NFCeSAT().Autorizacao, r.NSU);
    EXPECT_TRUE(r.Credito);
    EXPECT_FALSE(r.Debito);
    // 732 sets both values: 3 is instalments by the shop, while 2, in StatusEFinanciamento, is
    // instalments by the administrator.
    EXPECT_EQ(r.TipoOperacao, opParcelado);
    EXPECT_EQ(r.ParceladoPor, parcLoja);
    // 707 is in cents, 2600 being 26.00. It differs from the 25 asked, so the value can only have
    // come from the answer.
    EXPECT_DOUBLE_EQ(r.ValorOriginal, 26.0);
    // No 737: both copies. The full customer copy has no lines, so the reduced one
    // is taken; the establishment's stays the manager's receipt (no 714).
    EXPECT_EQ(r.ImagemComprovante1aVia().Text(), "R1\r\nR2\r\nR3\r\nR4\r\nR5\r\n");
    EXPECT_EQ(r.ImagemComprovante2aVia()[0], "COMPROVANTE CRT");
    EXPECT_EQ(r.QtdLinhasComprovante, 5);
  }
  ASSERT_TRUE(t.CRT(15, "01", "9"));
  // The first card is still in the pending list after the second is taken, hence index 1.
  const auto& r = *dynamic_cast<TVURuTEFDResp*>(t.RespostasPendentes()[1]);
  // A network without a SAT code in the table.
  EXPECT_EQ(r.NFCeSAT().Bandeira, "CSHOP");
  EXPECT_EQ(r.NFCeSAT().CNPJCredenciadora, "62.895.230/0001-13");
  // Brand and CNPJ still come from the table; only the credential code falls back to 999.
  EXPECT_EQ(r.NFCeSAT().CodCredenciadora, "999");

  // The printed copies are those the answer selected.
  t.ImprimirTransacoesPendentes();
  // (the second card's answer has no copies of its own: the manager's receipt twice)
  EXPECT_EQ(host.Eventos("via"),
            "via:trVinculado:1:R1 | via:trVinculado:2:COMPROVANTE CRT | via:trVinculado:1:COMPROVANTE CRT"
            " | via:trVinculado:2:COMPROVANTE CRT");
}

// Fills a response by hand and converts it, with no fake process. 737 selects the copies: 1 the
// customer's, 2 the establishment's, 3 or no field both. A selected copy without lines of its own
// falls back to the manager's receipt, B1 and B2; a copy not selected stays empty. A reduced copy
// that was asked for but has no lines gives way to the full one.
TEST(RespostaPayGo, ViasEscolhidasPelo737) {
  struct Caso {
    const char* nome;
    std::vector<std::pair<std::string, std::string>> campos;
    bool reduzida;
    const char* via1;
    const char* via2;
    int qtd;
  } casos[] = {
      {"ambas, cheias", {{"712-000", "2"}, {"713-001", "\"C1\""}, {"713-002", "\"C2\""}, {"714-000", "1"}, {"715-001", "\"E1\""}}, false, "C1|C2", "E1", 2},
      {"so cliente", {{"737-000", "1"}, {"712-000", "1"}, {"713-001", "C1"}, {"714-000", "1"}, {"715-001", "E1"}}, false, "C1", "", 1},
      {"so estabelecimento", {{"737-000", "2"}, {"712-000", "1"}, {"713-001", "C1"}, {"714-000", "3"}, {"715-001", "E1"}, {"715-002", "E2"}, {"715-003", "E3"}}, false, "", "E1|E2|E3", 3},
      {"reduzida pedida", {{"710-000", "1"}, {"711-001", "R1"}, {"712-000", "1"}, {"713-001", "C1"}}, true, "R1", "B1|B2", 2},
      {"reduzida pedida sem linhas", {{"710-000", "0"}, {"712-000", "1"}, {"713-001", "C1"}}, true, "C1", "B1|B2", 2},
      {"sem linhas proprias", {{"737-000", "3"}}, false, "B1|B2", "B1|B2", 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TVURuTEFDRespPayGo r;
    TVURuTEFArquivo& a = r.Conteudo();
    a.GravaInformacao(0, 0, "CRT");
    a.GravaInformacao(9, 0, "0");
    // The manager's own receipt, as every file-exchange manager sends it.
    a.GravaInformacao(28, 0, "2");
    // Lines may come with quotes, as here, or without, as in some of the cases; the quotes never
    // reach the copy.
    a.GravaInformacao(29, 1, "\"B1\"");
    a.GravaInformacao(29, 2, "\"B2\"");
    for (const auto& [k, v] : c.campos) a.GravaInformacao(k, v);
    // Set before the conversion, which is where the copies are chosen.
    r.ViaClienteReduzida = c.reduzida;
    r.ConteudoToProperty();
    auto juntar = [](const TStringList& l) {
      std::string s;
      for (int i = 0; i < l.Count(); ++i) s += (i ? "|" : "") + l[i];
      return s;
    };
    EXPECT_EQ(juntar(r.ImagemComprovante1aVia()), c.via1);
    EXPECT_EQ(juntar(r.ImagemComprovante2aVia()), c.via2);
    // The longer copy counts, not the sum: two customer lines and one establishment line give 2.
    EXPECT_EQ(r.QtdLinhasComprovante, c.qtd);
  }
}

// 731 gives credit for 1, debit for 2 and neither for other values or no field. 729 asks for
// confirmation only with 2.
TEST(RespostaPayGo, StatusEFinanciamento) {
  struct Caso {
    const char* c729;
    const char* c732;
    const char* c731;
    bool confirmar;
    TVURuTEFRespTipoOperacao operacao;
    TVURuTEFRespParceladoPor por;
    bool credito, debito;
  } casos[] = {
      {"2", "1", "2", true, opAvista, parcNenhum, false, true},
      {"1", "2", "1", false, opParcelado, parcADM, true, false},
      {"", "4", "", true, opPreDatado, parcNenhum, false, false},  // no 729: the base's (receipt lines)
      {"3", "9", "3", false, opOutras, parcNenhum, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.c729) + "/" + c.c732);
    TVURuTEFDRespPayGo r;
    TVURuTEFArquivo& a = r.Conteudo();
    // Every case has a receipt line, which by itself makes the base ask for confirmation. The
    // cases with 729 at 1 or 3 therefore show that 729 overrides it.
    a.GravaInformacao(28, 0, "1");
    a.GravaInformacao(29, 1, "L");
    // An empty column leaves the field out altogether, which is not the same case as a field
    // present but blank.
    if (*c.c729) a.GravaInformacao(729, 0, c.c729);
    if (*c.c731) a.GravaInformacao(731, 0, c.c731);
    a.GravaInformacao(732, 0, c.c732);
    // Amounts are cents in digits and may have leading zeros: 150 is 1.50 and 025 is 0.25.
    a.GravaInformacao(708, 0, "150");
    a.GravaInformacao(709, 0, "025");
    a.GravaInformacao(727, 0, "1000");
    a.GravaInformacao(748, 0, "ADMINISTRADORA X");
    r.ConteudoToProperty();
    EXPECT_EQ(r.Confirmar, c.confirmar);
    EXPECT_EQ(r.TipoOperacao, c.operacao);
    EXPECT_EQ(r.ParceladoPor, c.por);
    EXPECT_EQ(r.Credito, c.credito);
    EXPECT_EQ(r.Debito, c.debito);
    EXPECT_DOUBLE_EQ(r.Saque, 1.5);
    EXPECT_DOUBLE_EQ(r.Desconto, 0.25);
    EXPECT_DOUBLE_EQ(r.TaxaServico, 10.0);
    EXPECT_EQ(r.NomeAdministradora, "ADMINISTRADORA X");
    // With no network code in 739 to look up, the brand is the administrator's name from 748.
    EXPECT_EQ(r.NFCeSAT().Bandeira, "ADMINISTRADORA X");
  }
}

// An operation that needs no confirmation still succeeds, but leaves neither a CNF nor a backup
// behind. The second answer differs only in 729 and brings the confirmation back.
TEST_F(PayGo, RespostaSemConfirmacaoNaoGuardaCopiaNemConfirma) {
  TVURuTEFD& t = Componente({{"ADM", {{{"campos", {{"729-000", "1"}}}}, {{"campos", {{"729-000", "2"}}}}}}});
  t.Inicializar(gpPayGo);
  host.ecf.estado = 'L';
  ASSERT_TRUE(t.ADM());
  EXPECT_EQ(gerenciador->Headers(), "ADM");
  EXPECT_EQ(Backups(), 0);
  ASSERT_TRUE(t.ADM());
  EXPECT_EQ(gerenciador->Headers(), "ADM ADM CNF");
  EXPECT_TRUE(host.Houve("via:trGerencial:1:COMPROVANTE ADM"));
}

// A station with the manager's older installation only: its folders are used.
TEST_F(PayGo, InstalacaoAntigaQuandoSoElaExiste) {
  // The managers' folders are under the program's folder on this system.
  quorvi::internal::DefinirPastaAplicacao(pasta + "/");
  // The program's folder is a setting of the whole process, so a destructor puts it back however
  // the test ends; otherwise later tests would look for their files in this one's folder.
  struct Volta {
    ~Volta() { quorvi::internal::DefinirPastaAplicacao(""); }
  } volta;
  // The switch needs all three conditions: the older folder exists, the newer one does not, and
  // the request file still has its default name. Each of the other rows breaks one of them.
  struct Caso {
    bool nova, antiga, outroReq;
    bool troca;
  } casos[] = {{false, true, false, true}, {true, true, false, false}, {false, false, false, false},
               {false, true, true, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.nova) + std::to_string(c.antiga) + std::to_string(c.outroReq));
    // Folders from the previous case would otherwise decide this one.
    fs::remove_all(pasta + "/TEF");
    if (c.nova) fs::create_directories(pasta + "/TEF/PAYGO/REQ");
    if (c.antiga) fs::create_directories(pasta + "/TEF/TEF_DIAL/req");
    TVURuTEFD t;
    host.Ligar(t);
    t.SetEsperaSleep(10);
    t.SetPathBackup(pasta + "/backup");
    TVURuTEFDClass& gp = t.GP(gpPayGo);
    gp.AutoAtivarGP = false;
    gp.EsperaSTS = 0;
    if (c.outroReq) gp.SetArqReq(pasta + "/outro/intpos.001");
    // The start is expected to fail, but the folders are chosen before that, so the names can be
    // checked afterwards. An exception of another type still fails the test.
    try {
      t.Inicializar(gpPayGo);  // no manager answers here
    } catch (const EVURuTEFErro&) {
    }
    if (c.troca) {
      EXPECT_EQ(gp.ArqReq(), pasta + "/TEF/TEF_DIAL/req/intpos.001");
      EXPECT_EQ(gp.ArqResp(), pasta + "/TEF/TEF_DIAL/resp/intpos.001");
      EXPECT_EQ(gp.ArqSTS(), pasta + "/TEF/TEF_DIAL/resp/intpos.sts");
      EXPECT_EQ(gp.ArqTemp(), pasta + "/TEF/TEF_DIAL/req/intpos.tmp");
      // The program keeps its Windows path, unlike the exchange files, which are mapped under the
      // program's folder.
      EXPECT_EQ(gp.GPExeName(), R"(C:\TEF_DIAL\tef_dial.exe)");
    } else {
      // Only an inequality, because in the last case the request name is the test's own; the
      // response name keeps its default in all three.
      EXPECT_NE(gp.ArqReq(), pasta + "/TEF/TEF_DIAL/req/intpos.001");
      EXPECT_EQ(gp.ArqResp(), pasta + "/TEF/PAYGO/RESP/intpos.001");
      EXPECT_EQ(gp.GPExeName(), "");
    }
  }
}

}  // namespace
}  // namespace tefteste
