// A supplier's file is read only when it is the authorised, signed note it
// claims to be: each refusal names what failed and leaves nothing to import.
#include "GravadorMensagens.h"
#include "ImportacaoFixture.h"

namespace {

// Adds to the import fixture a way to read a refusal as text and a recorder that answers and keeps
// the messages shown.
class VerificaNotaImportada : public ImportacaoFixture {
 protected:
  // The refusal's text of loading `n` into `imp` ("" when it loaded).
  std::string Recusa(TImportacaoNFe& imp, const NotaXml& n) {
    // A refusal arrives as an exception. Turning it into text lets one comparison cover both
    // outcomes, with "" standing for a note that loaded.
    try {
      imp.CarregaArquivo(Escreve(n));
    } catch (const std::exception& e) {
      return e.what();
    }
    return std::string();
  }
  GravadorMensagens msgs;
};

TEST_F(VerificaNotaImportada, FilesThatAreNotTheAuthorisedSignedNoteAreRefusedWithTheirReason) {
  const std::string chave = NotaXml{}.chave;
  // Both counts are joined in one text, such as "0/0", so a single comparison at the end shows
  // that neither a note nor a payable was written.
  const QString antes = Linhas("select (select count(*) from nota_entrada) || '/' || (select count(*) from cpagar)");
  // Each case starts from a good note and spoils one thing through prepara. motivo holds the start
  // of the expected text, because the key messages go on with the key itself.
  struct Caso {
    const char* nome;
    std::function<void(NotaXml&)> prepara;
    QString motivo;
  } casos[] = {
      // The payable of an instalment raised after the supplier signed.
      {"altered after signing",
       [](NotaXml& n) { n.alteracoes = {{"<vDup>67.50</vDup>", "<vDup>747.50</vDup>"}}; },
       kTextoAssinaturaInvalidaImportacao},
      {"item value altered after signing",
       [](NotaXml& n) { n.alteracoes = {{"<vProd>120.00</vProd>", "<vProd>820.00</vProd>"}}; },
       kTextoAssinaturaInvalidaImportacao},
      {"not signed", [](NotaXml& n) { n.assinada = false; }, kTextoAssinaturaInvalidaImportacao},
      {"no protocol", [](NotaXml& n) { n.processada = false; },
       kTextoSemProtocoloImportacao.arg(QStringLiteral("nenhum"))},
      {"rejected protocol", [](NotaXml& n) { n.cStatProt = "204"; }, kTextoSemProtocoloImportacao.arg(204)},
      {"protocol of another key",
       [](NotaXml& n) { n.chaveProt = "35250322333444000155550010000099991000099990"; },
       kTextoProtocoloOutraChaveImportacao.arg(QStringLiteral("35250322333444000155550010000099991000099990"),
                                               QString::fromStdString(chave))},
      {"wrong check digit",
       [](NotaXml& n) { n.chave = n.chave.substr(0, 43) + (n.chave[43] == '9' ? "0" : "9"); },
       QStringLiteral("A chave de acesso da nota (Id \"NFe")},
      {"short key", [](NotaXml& n) { n.chave = n.chave.substr(0, 43); },
       QStringLiteral("A chave de acesso da nota (Id \"NFe")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A fresh note for each case keeps one case's damage out of the next.
    NotaXml n;
    c.prepara(n);
    // A note loaded before is not left behind to be imported.
    TImportacaoNFe imp = Carrega(NotaXml{});
    // Without a loaded note here, the empty checks after the refusal would prove nothing.
    ASSERT_TRUE(imp.cdsNotaEntrada);
    const std::string erro = Recusa(imp, n);
    EXPECT_EQ(QString::fromStdString(erro).left(c.motivo.size()), c.motivo) << erro;
    EXPECT_FALSE(imp.cdsNotaEntrada);
    EXPECT_TRUE(imp.cdsNotaEntradaItem.empty() && imp.cdsDuplicata.empty());
    // Saving after a refusal must give id 0, meaning that no note was created.
    EXPECT_EQ(imp.GravaNota().id_nota, 0);
  }
  // The refusals travel as exceptions alone; no message box is shown on the way.
  EXPECT_TRUE(msgs.mensagens.empty());
  EXPECT_EQ(Linhas("select (select count(*) from nota_entrada) || '/' || (select count(*) from cpagar)"), antes);
}

TEST_F(VerificaNotaImportada, AHomologationNoteLoadsOnlyWhenTheUserConfirmsATest) {
  NotaXml n;
  n.tpAmb = "2";
  TImportacaoNFe imp(db, 1, 5);
  // The answers are used in order: the first load is refused with No, the second accepted with
  // Yes.
  msgs.respostas = {false, true};
  EXPECT_EQ(QString::fromStdString(Recusa(imp, n)), kTextoHomologacaoRecusadaImportacao);
  EXPECT_FALSE(imp.cdsNotaEntrada);
  // The same object loads the same note after a refusal, so a refusal does not block a later try.
  EXPECT_EQ(Recusa(imp, n), "");
  ASSERT_TRUE(imp.cdsNotaEntrada);
  // One question per load: the earlier answer is not remembered.
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_TRUE(msgs.mensagens[0].pergunta);
  // No is the default button, so accepting a test note takes a deliberate choice.
  EXPECT_EQ(msgs.mensagens[0].padrao, BotaoPadrao::Nao);
  EXPECT_EQ(msgs.mensagens[0].texto, kTextoHomologacaoImportacao);
  // A production note asks nothing.
  msgs.mensagens.clear();
  EXPECT_EQ(Recusa(imp, NotaXml{}), "");
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(VerificaNotaImportada, InstalmentsThatDoNotAddUpToTheNoteAreWarned) {
  NotaXml n;
  const std::string de = "<vDup>67.50</vDup>";
  // Changes the instalment in the note's own billing block, not through alteracoes, so the
  // signature still holds. The instalments now add up to 127,49 against a total of 127,50, and one
  // cent is enough for the warning.
  n.cobr.replace(n.cobr.find(de), de.size(), "<vDup>67.49</vDup>");
  TImportacaoNFe imp(db, 1, 5);
  // The difference only warns: the note still loads and can be imported.
  EXPECT_EQ(Recusa(imp, n), "");
  ASSERT_TRUE(imp.cdsNotaEntrada);
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, kTextoDuplicatasDiferemImportacao.arg(QStringLiteral("127,49"),
                                                                            QStringLiteral("127,50")));
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
}

}  // namespace
