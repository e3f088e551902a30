// Manifestation, download, export and DANFE of addressed notes against the
// local tax authority: one signed batch of the ticked rows, each result
// recorded on its row (only a registered one changes its status), the full
// XML kept only for processed notes, the file and PDF the import reads.
#include <QApplication>
#include <QFile>
#include <QTimer>

#include "NotasDestinadasFixture.h"
#include "PdfTeste.h"

using namespace destinadas;
namespace fs = std::filesystem;

namespace {

// The events of a request body, each a document of its own.
std::vector<std::string> EventosDoCorpo(const std::string& corpo) {
  // The space after "<evento" keeps longer tag names from matching. The 9 is the length of
  // "</evento>", so each piece keeps its closing tag and the search goes on after it.
  std::vector<std::string> r;
  std::size_t i = 0, a;
  while ((a = corpo.find("<evento ", i)) != std::string::npos) {
    const std::size_t f = corpo.find("</evento>", a);
    r.push_back(corpo.substr(a, f + 9 - a));
    i = f + 9;
  }
  return r;
}

// Takes the first match only. A missing mark and an empty element both give empty text, so a test
// that expects empty text can't tell the two apart.
std::string Entre(const std::string& t, const std::string& a, const std::string& b) {
  const std::size_t i = t.find(a);
  if (i == std::string::npos) return {};
  const std::size_t f = t.find(b, i + a.size());
  return f == std::string::npos ? std::string() : t.substr(i + a.size(), f - i - a.size());
}

// Runs xmllint on a temporary copy and removes the folder whether or not the document is valid.
bool Valido(const std::string& xml, const std::string& xsd) {
  const std::string pasta = teste::PastaTemporaria();
  // The unnamed stream is closed at the end of this statement, so the whole file is on disk before
  // the tool reads it.
  std::ofstream(pasta + "/a.xml", std::ios::binary) << xml;
  const bool ok = teste::Rodar({"xmllint", "--noout", "--schema", xsd, pasta + "/a.xml"});
  fs::remove_all(pasta);
  return ok;
}

bool AssinaturaConfere(const std::string& evento) {
  const std::string pasta = teste::PastaTemporaria();
  std::ofstream(pasta + "/e.xml", std::ios::binary) << evento;
  // Without a schema at hand, xmlsec1 doesn't know which attribute is an identifier, so it is told
  // that infEvento's Id is one; otherwise the signature's reference couldn't be found. Only the
  // test authority is trusted, so the signing certificate must come from it.
  const bool ok = teste::Rodar({"xmlsec1", "--verify", "--trusted-pem", AC().CA(), "--id-attr:Id",
                                "http://www.portalfiscal.inf.br/nfe:infEvento", pasta + "/e.xml"});
  fs::remove_all(pasta);
  return ok;
}

// Gives the text of the exception, or empty text when none is thrown, so comparing with a message
// also proves that the call failed.
template <class F>
std::string MensagemDe(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// Wraps a message as a reply of the event service that the manifestation calls.
nlohmann::json Eve(const std::string& m) { return teste::AutoridadeNFe::Responder(teste::kEventoAN, m); }

class Manifesto : public NotasDestinadasFixture {
 protected:
  // The list's rows as the list reads them, ticked where asked.
  QList<TNotaDestinada> Lista(const std::vector<std::pair<int, bool>>& linhas) {
    // The status fields are read back from the database, so the module receives what the row holds
    // at that moment, including changes a test made after inserting it.
    QList<TNotaDestinada> r;
    for (const auto& [id, marcado] : linhas) {
      TQuery q(db);
      AbreSQL(q,
              "select chave, coalesce(situacao_nf, 0), coalesce(situacao_conf, 0), coalesce(situacao_xml, 0)"
              " from dfe where id_dfe = :id",
              {id});
      TNotaDestinada n;
      n.id_dfe = id;
      n.chave = q.Fields(0).AsString();
      n.situacao_nf = q.Fields(1).AsInteger();
      n.situacao_conf = q.Fields(2).AsInteger();
      n.situacao_xml = q.Fields(3).AsInteger();
      n.selecionado = marcado ? "S" : "N";
      r << n;
    }
    return r;
  }
  // A log that was never written can't be opened and reads as empty text.
  QString Log() {
    QFile f(Modulo().FArquivoLog);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
};

TEST_F(Manifesto, TickedRowsGoInOneSignedBatchAndEachResultIsRecorded) {
  const std::string k1 = Chave(61), k2 = Chave(62), k3 = Chave(63), k4 = Chave(64);
  const int a = Linha(k1), b = Linha(k2), c = Linha(k3), d = Linha(k4);
  // The third already had awareness registered: a refusal must not lose it.
  tdb.Exec(QStringLiteral("update dfe set situacao_conf = 2, nprotevento = '891250000000001' where id_dfe = %1")
               .arg(c)
               .toStdString());
  // The batch itself is accepted with 128, and each event then has its own result: one registered,
  // one refused as a duplicate and one refused as late.
  Autoridade({.eventoAN = {Eve(teste::RetEnvEvento(
                  128, "Lote de evento processado",
                  teste::RetEvento(k1, "210200", 1, 135, "Evento registrado e vinculado a NF-e", "891250000000011") +
                      teste::RetEvento(k2, "210200", 1, 573, "Rejeicao: Duplicidade de evento") +
                      teste::RetEvento(k3, "210200", 1, 596, "Rejeicao: Evento apresentado fora do prazo")))}});
  QString resultado;
  // The unticked row stands between ticked ones, which shows that it is skipped without disturbing
  // the order of the others. The choice 1 becomes event 210200, as checked below.
  Modulo().EnviaManifesto(Lista({{a, true}, {b, true}, {d, false}, {c, true}}), 1, resultado);

  const auto reqs = aut->Requisicoes(teste::kEventoAN);
  // Stops the test here if the count is wrong, because the next lines index the first request.
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(aut->Verificar(reqs[0], teste::kEventoAN), "");
  EXPECT_EQ(Entre(reqs[0].corpo, "<idLote>", "</idLote>"), "1");
  const auto eventos = EventosDoCorpo(reqs[0].corpo);
  ASSERT_EQ(eventos.size(), 3u);
  const std::string chaves[] = {k1, k2, k3};
  for (std::size_t i = 0; i < eventos.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string& e = eventos[i];
    EXPECT_EQ(Entre(e, "<chNFe>", "</chNFe>"), chaves[i]);
    EXPECT_EQ(Entre(e, "<cOrgao>", "</cOrgao>"), "91");
    EXPECT_EQ(Entre(e, "<CNPJ>", "</CNPJ>"), "12345678000195");
    EXPECT_EQ(Entre(e, "<tpEvento>", "</tpEvento>"), "210200");
    EXPECT_EQ(Entre(e, "<nSeqEvento>", "</nSeqEvento>"), "1");
    // The piece cut from the event has lost the namespace it inherited from its parents, so the
    // element is rebuilt with the namespace written on it. The inner call takes the text from the
    // tag's attributes to its end, and the outer one drops everything up to the first ">".
    const std::string det = "<detEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
                            Entre(Entre(e, "<detEvento", "</detEvento>") + "</detEvento>", ">", "</detEvento>") +
                            "</detEvento>";
    EXPECT_TRUE(Valido(det, std::string(QUORVI_SCHEMAS_NFE) + "/e210200_v1.00.xsd")) << det;
    EXPECT_TRUE(AssinaturaConfere(e)) << e;
  }

  // Within this test the name now hides the fixture's Linha, so the rows have to be inserted
  // before this point. The duplicate counts as done and sets the status to 1, though no protocol
  // came with it. The late one records its code and reason but keeps the earlier status 2 and
  // protocol. The unticked row stays blank.
  struct Linha {
    int id;
    const char* estado;  // situacao_conf/cstat/xmotivo/nprotevento
  } linhas[] = {{a, "1/135/Evento registrado e vinculado a NF-e/891250000000011"},
                {b, "1/573/Rejeicao: Duplicidade de evento/"},
                {c, "2/596/Rejeicao: Evento apresentado fora do prazo/891250000000001"},
                {d, "0///"}};
  for (const Linha& l : linhas)
    EXPECT_EQ(Linhas(QStringLiteral("select coalesce(situacao_conf, 0), cstat, xmotivo, nprotevento from dfe"
                                    " where id_dfe = %1")
                         .arg(l.id)),
              l.estado)
        << l.id;
  EXPECT_TRUE(resultado.startsWith("128 - Lote de evento processado\n")) << resultado.toStdString();
  EXPECT_TRUE(resultado.contains("596-Rejeicao: Evento apresentado fora do prazo")) << resultado.toStdString();
  // The registered event is also kept as a full document, joining what was sent with the answer.
  EXPECT_TRUE(Texto(QStringLiteral("select xmlevento from dfe where id_dfe = %1").arg(a)).startsWith("<procEventoNFe"));
}

TEST_F(Manifesto, ABatchAnswerOtherThanProcessedChangesNoRow) {
  const std::string k = Chave(71);
  const int a = Linha(k);
  // The refusal concerns the whole batch and brings no results for single events, so there is
  // nothing to record on the row.
  Autoridade({.eventoAN = {Eve(teste::RetEnvEvento(489, "Rejeicao: CNPJ informado invalido"))}});
  QString resultado;
  Modulo().EnviaManifesto(Lista({{a, true}}), 0, resultado);
  EXPECT_EQ(resultado, "489 - Rejeicao: CNPJ informado invalido");
  EXPECT_EQ(Linhas("select coalesce(situacao_conf, 0), coalesce(cstat, 0) from dfe"), "0/0");
  // The choice 0 becomes event 210210.
  EXPECT_NE(aut->Requisicoes(teste::kEventoAN)[0].corpo.find("<tpEvento>210210</tpEvento>"),
            std::string::npos);

  // Nothing ticked: the component's refusal, told, nothing sent.
  Modulo().EnviaManifesto(Lista({{a, false}}), 0, resultado);
  EXPECT_EQ(resultado, "Erro: ERRO: Nenhum Evento adicionado ao Lote");
  // The count is still the one from the first call, which proves that the empty batch never
  // reached the server.
  EXPECT_EQ(aut->Requisicoes(teste::kEventoAN).size(), 1u);
}

TEST_F(Manifesto, DownloadKeepsOnlyProcessedNotesAndLogsTheOthers) {
  const std::string kA = Chave(81), kB = Chave(82);
  const int a = Linha(kA, 1, 2), b = Linha(kB, 1, 1);
  // Each of these rows fails exactly one condition for a download: authorised, manifested, not yet
  // downloaded, ticked. The two rows above meet all four.
  const int cancelada = Linha(Chave(83), 3, 2), semManifesto = Linha(Chave(84), 1, 0),
            baixada = Linha(Chave(85), 1, 2, 1, "<x/>"), desmarcada = Linha(Chave(86), 1, 2);
  std::string proc = Nota(kA).Texto();
  // Drops what comes before the root element, so the document starts at nfeProc.
  proc.erase(0, proc.find("<nfeProc"));
  // The replies are used in order. The first brings the full note, the second only a summary,
  // which must not pass for the document.
  Distribuicao({Dist(138, "000000000000000", {Doc("000000000000010", "procNFe_v4.00.xsd", proc)}),
                Dist(138, "000000000000000", {ResNFe("000000000000011", kB)})});
  QString resultado;
  Modulo().DownloadXML(Lista({{a, true}, {cancelada, true}, {b, true}, {semManifesto, true}, {baixada, true},
                              {desmarcada, false}}),
                       resultado);
  EXPECT_EQ(resultado, "XML baixado(s): 1");
  const auto reqs = aut->Requisicoes(teste::kDistribuicao);
  // One request for each qualifying key, in the order of the list; the other rows cost no call to
  // the service.
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_NE(reqs[0].corpo.find("<consChNFe><chNFe>" + kA + "</chNFe></consChNFe>"), std::string::npos);
  EXPECT_NE(reqs[1].corpo.find("<consChNFe><chNFe>" + kB + "</chNFe></consChNFe>"), std::string::npos);
  // For the second row the xml is null, so the comparison is null too and prints as nothing after
  // the last slash.
  EXPECT_EQ(Linhas(QStringLiteral("select id_dfe, coalesce(situacao_xml, 0), xml like '%<nfeProc%' from dfe"
                                  " where id_dfe in (%1, %2) order by 1")
                       .arg(a)
                       .arg(b)),
            QStringLiteral("%1/1/true;%2/0/").arg(a).arg(b));
  // Only the note that was asked for and came back as a summary is logged; rows left out
  // beforehand don't appear.
  EXPECT_EQ(Log(), "Erro ao baixar XML : " + QString::fromStdString(kB) +
                       "\nVerifique se foi feito o manifesto \"Cencia da Operação\"\n");

  // Nothing that qualifies: nothing asked, nothing counted.
  Modulo().DownloadXML(Lista({{cancelada, true}, {baixada, true}}), resultado);
  EXPECT_EQ(resultado, "Nenhum XML baixado: ");
  EXPECT_EQ(aut->Requisicoes(teste::kDistribuicao).size(), 2u);
}

TEST_F(Manifesto, ExportWritesTheStoredNoteForTheImport) {
  const std::string k = Chave(91);
  const std::string xml = Nota(k).Texto();
  // The second row is marked as downloaded but has no document, the case where status and content
  // disagree.
  const int comXml = Linha(k, 1, 2, 1, xml), semXml = Linha(Chave(92), 1, 2, 1, "");
  QString arquivo;
  // With no folder given, the file goes to ImportacaoNfe under the program folder.
  Modulo().ExportarXML(comXml, QString(), arquivo);
  EXPECT_EQ(arquivo.toStdString(), programa + "ImportacaoNfe/" + k + "-nfe.xml");
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_NE(f.readAll().toStdString().find("<infNFe Id=\"NFe" + k + "\""), std::string::npos);

  struct Caso {
    int id;
    const char* erro;
  } casos[] = {{semXml, "Não foi possível carregar o XML da Nota Eletrônica informada!"},
               {99999, "XML Não encontrado"}};
  for (const Caso& c : casos) {
    // The starting text shows that a failed export leaves the caller's variable untouched.
    QString nome = "nada";
    EXPECT_EQ(MensagemDe([&] { Modulo().ExportarXML(c.id, QString(), nome); }), c.erro);
    EXPECT_EQ(nome, "nada");
  }
  // The failed export sets the status back to 0, the value a download requires, so the note can be
  // fetched again.
  EXPECT_EQ(Texto(QStringLiteral("select situacao_xml from dfe where id_dfe = %1").arg(semXml)), "0");
}

TEST_F(Manifesto, ThePdfOfACancelledNoteCarriesTheStamp) {
  // The PDF is read with external tools; on a machine without them the test is skipped and not
  // failed.
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "poppler ausente";
  struct Caso {
    int situacao_nf;
    bool carimbo;
  } casos[] = {{1, false}, {3, true}};
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.situacao_nf);
    // Each case has its own key and output folder, so a file left by the first can't satisfy the
    // second.
    const std::string k = Chave(100 + ++n);
    // The stored note is built the same way in both cases and only the row's status differs, so
    // the stamp can come only from that status.
    const int id = Linha(k, c.situacao_nf, 2, 1, Nota(k).Texto());
    const QString saida = pasta.path() + QStringLiteral("/saida%1").arg(n);
    QDir().mkpath(saida);
    Modulo().ExportarXMLPDF(id, saida);
    const std::string pdf = saida.toStdString() + "/" + k + "-nfe.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << Modulo().VURuNFeDANFeRL1.ArquivoPDF();
    EXPECT_TRUE(fs::exists(saida.toStdString() + "/" + k + "-nfe.xml"));
    const QStringList linhas = pdfteste::LinhasPDF(pdf);
    EXPECT_TRUE(pdfteste::Contem(linhas, "DISTRIBUIDORA DE BEBIDAS SA")) << linhas.join("\n").toStdString();
    // Comparing with the expected flag also checks that an authorised note carries no stamp.
    EXPECT_EQ(pdfteste::Contem(linhas, "NF-e CANCELADA"), c.carimbo) << linhas.join("\n").toStdString();
  }
}

TEST_F(Manifesto, PrintingPreviewsTheNoteInTheChosenLayout) {
  const std::string k = Chave(111);
  const int id = Linha(k, 3, 2, 1, Nota(k).Texto());
  int previas = 0;
  QTimer fecha;
  // The preview is modal and holds ImprimirNFe until it closes. The timer keeps firing in the
  // window's own event loop, counts the preview and closes it; without it the test would hang at
  // the first print.
  QObject::connect(&fecha, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      ++previas;
      w->close();
    }
  });
  // Has to be running before the first print, since no line after that call runs while the preview
  // is open.
  fecha.start(20);
  for (bool retrato : {true, false}) {
    Modulo().ImprimirNFe(id, retrato);
    EXPECT_EQ(Modulo().VURuNFeDANFeRL1.TipoDANFE, retrato ? tiRetrato : tiPaisagem);
    EXPECT_TRUE(Modulo().VURuNFeDANFeRL1.Cancelada);
    EXPECT_FALSE(Modulo().VURuNFeDANFeRL1.UltimaImpressao().empty());
  }
  // One preview for each layout, so neither call returned without showing the note.
  EXPECT_EQ(previas, 2);
}

}  // namespace
