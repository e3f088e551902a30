// The SAT buttons of the settings window offscreen, against the fake SAT library
// and the fake MF-e integrator: what each button sends and shows, the status
// report, the end-to-end test sale per tax regime, the device log and its
// viewer, and the kind chosen on the page but not yet saved.
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <QButtonGroup>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "cfe_apoio.h"
#include "FakeSATLib.h"
#include "IntegradorFalso.h"
#include "JanelaConfiguracao.h"
#include "VURuPlataforma.h"
#include "VURuSAT.h"
#include "sat_apoio.h"
#include "uConfiguracao.h"
#include "uSATConfiguracao.h"
#include "untConstSAT.h"

namespace {


// Each test follows one pattern: set the fake library's reply, open the page with Abre, click a
// button, then compare what the library recorded with what the message recorder caught. The fake
// library, the settings file and the database row are prepared in SetUp, so a test changes only
// what it is about.
class BotoesSAT : public JanelaConfiguracao {
 protected:
  // The base SetUp comes first because the folder and database used here belong to it. The
  // settings are on disk before IniciaConfiguracaoSAT runs and before a window is opened.
  void SetUp() override {
    JanelaConfiguracao::SetUp();
    quorvi::internal::DefinirPastaAplicacao(dir.path().toStdString() + "/");
    Grava("EDCAMINHODLLSAT", QString::fromStdString(lib.Caminho()));
    Grava("EDSWHCNPJ", QStringLiteral("16716114000172"));
    Grava("EDSATCODATIVACAO", QString::fromLatin1(satteste::kCodigo));
    Grava("EDASSSWH", QStringLiteral("SGR-SAT"));
    IniciaConfiguracaoSAT();
    // This puts in place the process-wide hook that DefineBotoesSATConfiguracao(nullptr) takes
    // away again. A window opened without the hook has its SAT buttons disabled.
    InstalaBotoesSATConfiguracao();
    // The test sale must carry these values back: emp_004 is expected as //emit/CNPJ and emp_005
    // as //emit/IE. The regime starts at 1, and the end-to-end test overwrites it for each case.
    tdb.Exec(
        "update empresas set emp_004 = '11111111111111', emp_005 = '111111111111', emp_006 = '4455', crt_codigo = 1");
  }
  // The hook and the application folder are global to the process and would otherwise carry over
  // into the next test of the same program.
  void TearDown() override {
    DefineBotoesSATConfiguracao(nullptr);
    JanelaConfiguracao::TearDown();
    quorvi::internal::DefinirPastaAplicacao("");
  }
  // Writes straight to the settings file and leaves the controls of an open window as they are. A
  // test can therefore call it after Abre to stand for a change saved while the window is up.
  void Grava(const char* chave, const QString& valor) {
    GravaConfigTexto(QString::fromLatin1(chave), valor, dir.path() + QStringLiteral("/CONF/CONFIGURACAO.XML"));
  }
  // Usable only after Abre with the hook installed. Without the hook findChild returns null, and
  // there is no object to refer to.
  TSATConfiguracao& Sat() { return *frm->findChild<TSATConfiguracao*>(); }
  // A record starts with the function's name and a "|". Keeping the "|" in the prefix stops a
  // longer name that begins the same way from matching. For a call whose arguments hold line
  // breaks, only the first line of the record is returned.
  std::vector<std::string> Chamadas(const std::string& funcao) const {
    std::vector<std::string> r;
    for (const auto& c : lib.Chamadas())
      if (c.starts_with(funcao + "|")) r.push_back(c);
    return r;
  }
  // An empty text stands for "no message", so a comparison fails normally instead of calling
  // back() on an empty list.
  QString UltimaMensagem() const { return msgs.mensagens.empty() ? QString() : msgs.mensagens.back().texto; }

  FakeSATLib lib;
};

TEST_F(BotoesSAT, WithoutTheFiscalLayerTheButtonsAreDisabled) {
  // Undoes the installation made by SetUp. It has to precede Abre, since the window is built with
  // whatever hook is present then.
  DefineBotoesSATConfiguracao(nullptr);
  Abre(pgSATNFC);
  EXPECT_FALSE(frm->btConsultarSAT->isEnabled());
  EXPECT_FALSE(frm->btTesteFimAFim->isEnabled());
  EXPECT_EQ(frm->findChild<TSATConfiguracao*>(), nullptr);
}

TEST_F(BotoesSAT, EachDeviceCommandShowsWhatTheDeviceAnswered) {
  struct Caso {
    // A pointer to member lets the table be built before Abre creates the window; it is bound to
    // the real window at the click.
    QPushButton* TfrmConfiguracao::*botao;
    const char* funcao;
    std::string resposta;
    const char* esperado;  // the box; nullptr: the whole reply
  } casos[] = {
      {&TfrmConfiguracao::btAtivarSAT, "AtivarSAT", "@SESSAO@|04000|Ativado corretamente|||CSR", nullptr},
      {&TfrmConfiguracao::btConsultarSAT, "ConsultarSAT", "@SESSAO@|08000|SAT em operação||", "SAT em operação"},
      {&TfrmConfiguracao::btAtualizarSWBasico, "AtualizarSoftwareSAT", "@SESSAO@|14000|Software Atualizado||",
       nullptr},
  };
  Abre(pgSATNFC);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.funcao);
    // Old records and old messages are dropped before each click, so the counts of one below
    // belong to this command alone.
    lib.Limpar();
    lib.Responder(c.funcao, c.resposta);
    msgs.mensagens.clear();
    (frm.get()->*c.botao)->click();
    const auto chamadas = Chamadas(c.funcao);
    ASSERT_EQ(chamadas.size(), 1u);
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    if (c.esperado) {
      EXPECT_EQ(UltimaMensagem(), QString::fromUtf8(c.esperado));
    } else {
      // Only the part after the first "|" is looked for, which leaves out the session field. For
      // the activation the "|" is at index 8, so the text sought is "04000|Ativado
      // corretamente|||CSR".
      EXPECT_TRUE(UltimaMensagem().contains(QString::fromStdString(c.resposta.substr(c.resposta.find('|') + 1))))
          << UltimaMensagem().toStdString();
    }
  }
  // The activation: sub-command 1, the company's CNPJ, the state code 35.
  lib.Limpar();
  // The later passes of the loop cleared the activation's record, so the button is pressed once
  // more to examine its arguments.
  lib.Responder("AtivarSAT", "@SESSAO@|04000|Ativado corretamente|||CSR");
  frm->btAtivarSAT->click();
  const auto ativacao = Chamadas("AtivarSAT");
  ASSERT_EQ(ativacao.size(), 1u);
  // Comparing only the end of the record leaves out the session number that comes before the
  // sub-command.
  EXPECT_TRUE(ativacao[0].ends_with(std::string("|1|") + satteste::kCodigo + "|11111111111111|35")) << ativacao[0];
}

TEST_F(BotoesSAT, TheStatusReportHasOneLabelledLinePerItemInOrder) {
  lib.Responder("ConsultarStatusOperacional", satteste::R10000("@SESSAO@", true));
  Abre(pgSATNFC);
  frm->btStatusOperacional->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  const QString texto = UltimaMensagem();
  // A final line break would add an empty last element to the split list. Checking it separately
  // names that cause directly.
  EXPECT_FALSE(texto.endsWith('\n'));
  const QStringList linhas = texto.split('\n');
  // The expected times go through DateTimeToStr, so the test follows that function's format
  // instead of fixing one. The day is constant and only the time varies, as in dh(15, 30, 45) for
  // DH_ATUAL.
  const auto dh = [](int h, int m, int s) {
    return QString::fromStdString(DateTimeToStr(EncodeDateTime(2021, 10, 22, h, m, s, 0)));
  };
  const auto d = [](int a, int m, int dia) { return QString::fromStdString(DateToStr(EncodeDate(a, m, dia))); };
  const QStringList esperadas = {
      "NSERIE.........: 900004019",
      "LAN_MAC........: 00:11:22:33:44:55",
      "STATUS_LAN.....: " + QString::fromStdString(TVURuSATStatus::StatusLanToStr(lanCONECTADO)),
      "NIVEL_BATERIA..: " + QString::fromStdString(TVURuSATStatus::NivelBateriaToStr(batMEDIO)),
      "MT_TOTAL.......: 4 GB",
      "MT_USADA.......: 1 GB",
      "DH_ATUAL.......: " + dh(15, 30, 45),
      "VER_SB.........: 01.00.00",
      "VER_LAYOUT.....: 00.08",
      "ULTIMO_CFe.....: CFe" + QString::fromLatin1(satteste::kChave),
      "LISTA_INICIAL..: 000001",
      "LISTA_FINAL....: 000099",
      "DH_CFe.........: " + dh(15, 0, 0),
      "DH_ULTIMA......: " + dh(14, 0, 0),
      "CERT_EMISSAO...: " + d(2020, 1, 1),
      "CERT_VENCIMENTO: " + d(2025, 1, 1),
      "ESTADO_OPERACAO: " + QString::fromStdString(TVURuSATStatus::EstadoOperacaoToStr(opBLOQUEIO_SEFAZ)),
  };
  // The lists are compared whole, so a missing, extra or swapped line fails. Labels are padded
  // with dots to 15 characters: NSERIE takes nine dots, CERT_VENCIMENTO none.
  EXPECT_EQ(linhas, esperadas);
}

TEST_F(BotoesSAT, TheEndToEndSaleFollowsTheCompanysRegimeAndARefusalShowsErro) {
  struct Caso {
    int crt;
    std::string resposta;
    const char* caixa;
    // Pairs of XPath and expected text, where "<ausente>" means the node must not exist. This
    // proves that the other regime's tax group was left out. An empty list marks the refused sale.
    std::vector<std::pair<const char*, const char*>> campos;
  } casos[] = {
      {1,
       "@SESSAO@|09000|Emitido com sucesso|||" + satteste::B64(satteste::Assinada().bytes) + "|20211022|x",
       "Emitido com sucesso",
       {{"//det/imposto/ICMS/ICMSSN102/CSOSN", "102"},
        {"//det/imposto/ICMS/ICMSSN102/Orig", "0"},
        {"//det/imposto/PIS/PISSN/CST", "49"},
        {"//det/imposto/COFINS/COFINSSN/CST", "49"},
        {"//det/imposto/ICMS/ICMS00", "<ausente>"}}},
      {3,
       "@SESSAO@|09000|Emitido com sucesso|||" + satteste::B64(satteste::Assinada().bytes) + "|20211022|x",
       "Emitido com sucesso",
       {{"//det/imposto/ICMS/ICMS00/CST", "00"},
        {"//det/imposto/ICMS/ICMS00/pICMS", "12.00"},
        {"//det/imposto/PIS/PISAliq/CST", "01"},
        {"//det/imposto/PIS/PISAliq/vBC", "654.32"},
        {"//det/imposto/PIS/PISAliq/pPIS", "0.0600"},
        {"//det/imposto/COFINS/COFINSAliq/CST", "01"},
        {"//det/imposto/COFINS/COFINSAliq/pCOFINS", "0.0400"},
        {"//det/imposto/ICMS/ICMSSN102", "<ausente>"}}},
      {1, "@SESSAO@|09001|Código de ativação inválido||", "Erro:Código de ativação inválido", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.crt);
    // The regime is stored before the window is opened, and each case opens the page again.
    tdb.Exec("update empresas set crt_codigo = " + std::to_string(c.crt));
    lib.Limpar();
    lib.Responder("TesteFimAFim", c.resposta);
    msgs.mensagens.clear();
    Abre(pgSATNFC);
    frm->btTesteFimAFim->click();
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    EXPECT_EQ(UltimaMensagem(), QString::fromUtf8(c.caixa));
    const auto envios = Chamadas("TesteFimAFim");
    ASSERT_EQ(envios.size(), 1u);
    // The indented XML spans several lines of the record.
    std::string todas;
    // Records are listed line by line, so the pieces are joined with the line breaks put back
    // before the XML is cut out.
    for (const auto& l : lib.Chamadas()) todas += l + "\n";
    // The search for "<" starts at the function's name, so it finds the start of the XML and skips
    // the arguments before it.
    const auto ini = todas.find('<', todas.find("TesteFimAFim|"));
    // The 6 is the length of "</CFe>", which keeps the closing tag inside the piece that is
    // parsed.
    const cfeteste::Xml x(todas.substr(ini, todas.find("</CFe>", ini) + 6 - ini));
    for (const auto& [xpath, valor] : c.campos) EXPECT_EQ(x.Valor(xpath), valor) << xpath;
    // The refused case ends here: its message and its single call have been checked, and it lists
    // no fields.
    if (c.campos.empty()) continue;
    // What every test sale carries, whatever the regime.
    const std::pair<const char*, const char*> comuns[] = {
        {"//ide/CNPJ", "16716114000172"},       {"//ide/numeroCaixa", "001"},
        {"//emit/CNPJ", "11111111111111"},      {"//emit/IE", "111111111111"},
        {"//dest/CNPJ", "11222333000181"},      {"//dest/xNome", "EMPRESA TESTE"},
        {"//entrega/xLgr", "logradouro"},       {"//entrega/nro", "112233"},
        {"//entrega/UF", "RJ"},                 {"//det/@nItem", "1"},
        {"//det/prod/cProd", "VURU001"},        {"//det/prod/cEAN", "6291041500213"},
        {"//det/prod/xProd", "DESCRICAO DO PRODUTO GIGANTE 001"},
        {"//det/prod/NCM", "99"},               {"//det/prod/CFOP", "5001"},
        {"//det/prod/uCom", "UN"},              {"//det/prod/vUnCom", "654.32"},
        {"//det/imposto/vItem12741", "78.52"},  {"//det/infAdProd", "Informacoes adicionais"},
        {"//total/vCFeLei12741", "78.52"},      {"//pgto/MP/cMP", "01"},
        {"//pgto/MP/vMP", "2000.00"},           {"//infAdic/infCpl", "Teste Fim a Fim com SAT"},
    };
    for (const auto& [xpath, valor] : comuns) EXPECT_EQ(x.Valor(xpath), valor) << xpath;
  }
}

TEST_F(BotoesSAT, ExtractingTheLogWritesLogSATAndOpensTheViewer) {
  const std::string conteudo = "linha 1\nlinha 2\nfim\n";
  lib.Responder("ExtrairLogs", "@SESSAO@|15000|Transferência completa|||" + satteste::B64(conteudo));
  QString mostrado;
  // Queued before the click because the viewer is modal and runs inside it. The text is copied out
  // while the dialog still exists.
  msgs.dialogos.push_back([&](QDialog& d) { mostrado = d.findChild<QPlainTextEdit*>("mmLog")->toPlainText(); });
  Abre(pgSATNFC);
  frm->btExtrairLog->click();
  // Comparing the whole list also proves that no second dialog was opened.
  EXPECT_EQ(msgs.dialogosExecutados, std::vector<QString>{QStringLiteral("frmLogAparelho")});
  QFile f(CaminhoPrograma(QStringLiteral("logSAT.txt")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Carriage returns are removed, so the check holds whichever line ending the file was written
  // with.
  EXPECT_EQ(QString::fromUtf8(f.readAll()).remove('\r').toStdString(), conteudo);
  EXPECT_EQ(mostrado.toStdString(), conteudo);
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(BotoesSAT, ASavedChangeCountsWithoutReopeningAndAComponentErrorKeepsTheWindow) {
  Abre(pgSATNFC);
  Grava("EDCAMINHODLLSAT", dir.path() + QStringLiteral("/nao-existe.so"));
  frm->btConsultarSAT->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].titulo, kTituloErro);
  // The fake library still exists at the old path, so an empty record shows that the new path was
  // used without reopening the window.
  EXPECT_TRUE(lib.Chamadas().empty());
  EXPECT_TRUE(frm->isVisible());
}

TEST_F(BotoesSAT, TheMFeChosenButUnsavedTalksToTheIntegratorWithTheSavedFolders) {
  integrador_teste::Pastas pastas;
  // The answer repeats the session number it was given, both in the envelope and as the first
  // field of the return text.
  integrador_teste::IntegradorFalso falso{pastas, [](std::int64_t s, const std::string&) {
                                            return integrador_teste::Resposta(
                                                s, "AP",
                                                "<Resposta><retorno>" + std::to_string(s) +
                                                    "|08000|MFe em operacao|||</retorno></Resposta>");
                                          }};
  Grava("EDMFEINPUT", QString::fromStdString(pastas.entrada.string() + "/"));
  Grava("EDMFEOUTPUT", QString::fromStdString(pastas.saida.string() + "/"));
  // The integrator must be running before the click, because the button's request is answered
  // through the folders it watches.
  falso.Iniciar();
  Abre(pgSATNFC);
  auto* grupo = frm->Controle(QStringLiteral("RGTIPOSISSAT"))->findChild<QButtonGroup*>(QStringLiteral("grupo"));
  // Button 1 is the MF-e. Checking it changes the page only; nothing is written to the settings
  // file.
  grupo->button(1)->setChecked(true);
  frm->btConsultarSAT->click();

  EXPECT_EQ(UltimaMensagem(), QStringLiteral("MFe em operacao"));
  EXPECT_TRUE(lib.Chamadas().empty());
  EXPECT_EQ(Sat().VURuSAT1->Modelo(), mfe_Integrador_XML);
  // The folders are the saved kind's until the change is confirmed.
  EXPECT_EQ(QString::fromStdString(Sat().VURuSAT1->ConfigArquivos().PastaCFeVenda()) + '/',
            ConfiguracaoSAT::PastaCFeVenda);
  EXPECT_TRUE(ConfiguracaoSAT::PastaCFeVenda.endsWith(QStringLiteral("/CFeVenda/")));
  // Still 0, so the query did not save the choice. The default passed here is also 0, so a key
  // never written reads the same.
  EXPECT_EQ(LerConfigInteiro(QStringLiteral("RGTIPOSISSAT"), 0), 0);
}

}  // namespace
