// The distribution walk against the local tax authority: batches walked until
// nothing more, rows stored once, events recorded on their rows, the NSU kept
// (never moved by a refusal nor lowered), keys that are no keys skipped, and
// the status texts and log of every walk.
#include <QFile>

#include "NotasDestinadasFixture.h"
#include "EstacaoConcorrente.h"
#include "TestDatabase.h"
#include "Transacao.h"

using namespace destinadas;

namespace {

// Fixture for whole walks: it reads back what a walk leaves behind, namely the company's NSU, the
// lines of the log file and the label texts in the order they were told.
class Sincronizar : public NotasDestinadasFixture {
 protected:
  // A null NSU reads as an empty string, so a check against "" holds for a column that was never
  // written as well as for an emptied one.
  QString UltimoNSU() { return Texto("select coalesce(ultimonsu, '') from empresas where emp_001 = 1"); }
  // Reads the file the module named last, so call it after the walk. A file that cannot be opened
  // gives an empty list, which makes the contains checks fail instead of ending the run. The text
  // is split at line ends, so contains compares whole lines, leading spaces included.
  QStringList LogDaSincronizacao() {
    QFile f(Modulo().FArquivoLog);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n');
  }
  // Label texts pile up over all walks of one test; a test that walks several times clears them
  // before each walk.
  QStringList rotulos;
  // The callback holds the fixture's this and appends to rotulos, so it must not be called after
  // the test has ended.
  std::function<void(const QString&)> Rotulo() {
    return [this](const QString& t) { rotulos << t; };
  }
};

// Nothing is stored at first, so the first request asks from fifteen zeros. The first answer (138,
// documents found) ends at 3 and the walk asks again from 3; the second (137, nothing found) ends
// it, and its NSU 9 is the one kept, although no document carried it.
TEST_F(Sincronizar, BatchesUntilNothingMoreInsertRowsAndKeepTheLastNSU) {
  const std::string k1 = Chave(11), k2 = Chave(12), k3 = Chave(13);
  // The 3 given with k2 comes back as that row's situacao_nf; the two other summaries leave it out
  // and get 1.
  Distribuicao({Dist(138, "000000000000003",
                     {ResNFe("000000000000001", k1), ResNFe("000000000000002", k2, 3),
                      ResNFe("000000000000003", k3)}),
                Dist(137, "000000000000009")});
  Modulo().Sincronizar(Rotulo());

  EXPECT_EQ(NSUsPedidos(), (std::vector<std::string>{"000000000000000", "000000000000003"}));
  // Each request is checked, not just the first: an empty string from VerificarCorpo means that it
  // found nothing to object to in the body.
  for (const auto& q : aut->Requisicoes(teste::kDistribuicao))
    EXPECT_EQ(aut->VerificarCorpo(q.corpo, teste::kDistribuicao, "nfeDistDFeInteresse"), "");
  EXPECT_NE(aut->Requisicoes(teste::kDistribuicao)[0].corpo.find("<cUFAutor>35</cUFAutor><CNPJ>12345678000195</CNPJ>"),
            std::string::npos);
  // One text per row, columns joined by "/" and rows by ";". In "/11/1///NaoMapeado" the 11 and
  // the 1 are numero and serie, and the empty places between the slashes are situacao_conf and
  // situacao_xml, still unset because no event has come for the note.
  EXPECT_EQ(Linhas("select chave, nsu, cnpj, nome, ie, dataemissao, valor, tipo_nf, situacao_nf, numero, serie,"
                   " situacao_conf, situacao_xml, tipo_evento from dfe order by nsu"),
            QString::fromStdString(k1 + "/000000000000001/22333444000155/DISTRIBUIDORA DE BEBIDAS SA/123456789111/"
                                        "2025-03-10/127.50/2/1/11/1///NaoMapeado;" +
                                   k2 + "/000000000000002/22333444000155/DISTRIBUIDORA DE BEBIDAS SA/123456789111/"
                                        "2025-03-10/127.50/2/3/12/1///NaoMapeado;" +
                                   k3 + "/000000000000003/22333444000155/DISTRIBUIDORA DE BEBIDAS SA/123456789111/"
                                        "2025-03-10/127.50/2/1/13/1///NaoMapeado"));
  EXPECT_EQ(Texto("select dhrecebimento from dfe where nsu = '000000000000001'"), "10/03/2025 10:01:00");
  EXPECT_EQ(UltimoNSU(), "000000000000009");
  // Two texts per request, the question and its outcome, then one closing text. The order matters,
  // since the whole list is compared.
  EXPECT_EQ(rotulos, (QStringList{"Consultando NFEs na Base Nacional", " Documento Localizado para o Destinatário",
                                  "Consultando NFEs na Base Nacional",
                                  " Nenhum Documento Localizado para o Destinatário", "Sincronização concluida..."}));
  const QStringList log = LogDaSincronizacao();
  EXPECT_TRUE(log.contains(QString(54, u'-')));
  // The NSU in this line is 3, where the first answer ended, not the zeros that the first request
  // sent.
  EXPECT_TRUE(log.contains(" =>  Primeira Consulta. Iniciando por NSU: [000000000000003]"));
  EXPECT_TRUE(log.contains("Nota encontrada: " + QString::fromStdString(k2)));
  EXPECT_TRUE(log.contains("A NaoMapeado ENCONTRADA NA SEFAZ FOI INSERIDA NO MEU BANCO DE DADOS"));
  EXPECT_TRUE(log.contains(" Para uma nova pesquisa (000000000000009)."));
  EXPECT_TRUE(log.contains(QString(49, u'*')));
  // Eight digits, an underscore and six digits: the name is built from date and time, so only its
  // shape can be checked here.
  EXPECT_TRUE(QFileInfo(Modulo().FArquivoLog).fileName().contains(QRegularExpression("^[0-9]{8}_[0-9]{6}\\.txt$")))
      << Modulo().FArquivoLog.toStdString();
}

// Three sources in order of precedence: the company's NSU if it holds one, else the NSU of the
// note with the latest issue date, else zeros. In the blank case the highest NSU, 70, belongs to
// the oldest note (2024-12-31), and 20 wins because its note is from 2025-03-01; taking the
// maximum would fail.
TEST_F(Sincronizar, WhereAWalkStarts) {
  struct Caso {
    const char* nome;
    const char* ultimonsu;  // nullptr: null
    std::vector<std::pair<const char*, const char*>> linhas;  // nsu, dataemissao
    const char* esperado;
  } casos[] = {
      {"sem NSU nem notas: o primeiro", nullptr, {}, "000000000000000"},
      {"NSU em branco: o da nota emitida por último, não o maior",
       "  ",
       {{"000000000000050", "2025-01-10"}, {"000000000000020", "2025-03-01"}, {"000000000000070", "2024-12-31"}},
       "000000000000020"},
      {"NSU guardado", "000000000000042", {{"000000000000050", "2025-01-10"}}, "000000000000042"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case starts without notes and with a null NSU; the case with nullptr relies on this
    // line alone, as the next one is skipped for it.
    tdb.Exec("delete from dfe; update empresas set ultimonsu = null");
    if (c.ultimonsu) ExecutaSQLParametros(db, "update empresas set ultimonsu = :n", {QString(c.ultimonsu)});
    int n = 0;
    // The counter goes up before use, giving keys 91, 92, 93, so that no two rows of a case share
    // a key. The pair holds NSU then date, while Linha takes the date first.
    for (const auto& [nsu, data] : c.linhas) Linha(Chave(90 + ++n), 1, 0, 0, "", "X", data, nsu);
    // A single "nothing found" answer ends the walk after one request, so the one NSU asked is the
    // starting point under test.
    Distribuicao({Dist(137, "000000000000001")});
    Modulo().Sincronizar();
    EXPECT_EQ(NSUsPedidos(), std::vector<std::string>{c.esperado});
  }
}

// The key lookup decides on the insert, not the NSU: the same note arrives again under NSU 7 and
// the row stays as it was, but the walk still counts the document as passed.
TEST_F(Sincronizar, AStoredKeyInsertsNothingButMovesTheNSU) {
  const std::string k = Chave(21);
  // The row gets the fixture's default NSU, 5. With no NSU on the company the walk starts from
  // that row, and the request carries it padded to fifteen digits.
  Linha(k);
  Distribuicao({Dist(138, "000000000000007", {ResNFe("000000000000007", k)}), Dist(137, "000000000000007")});
  Modulo().Sincronizar();
  EXPECT_EQ(Texto("select count(*) from dfe"), "1");
  // Still 5 and not 7: the stored row is not rewritten with the NSU under which the note came
  // again.
  EXPECT_EQ(Texto("select nsu from dfe"), "5");
  EXPECT_EQ(NSUsPedidos(), (std::vector<std::string>{"000000000000005", "000000000000007"}));
  EXPECT_EQ(UltimoNSU(), "000000000000007");
}

// Summaries come before their events in the batch, so each event finds its row. The events are
// given in the opposite order to the notes, which shows that they are matched by key and not by
// position.
TEST_F(Sincronizar, AnAwarenessEventIsRecordedOnItsRow) {
  const std::string k = Chave(31), outra = Chave(32);
  Distribuicao({Dist(138, "000000000000004",
                     {ResNFe("000000000000001", k), ResNFe("000000000000002", outra),
                      ProcEvento("000000000000003", outra, "210240", "135250000000066"),
                      ProcEvento("000000000000004", k)}),
                Dist(137, "000000000000004")});
  Modulo().Sincronizar();
  // Protocol, status, reason and time come from the event's answer part, and the event XML is kept
  // as well. The last column is a comparison, so it reads "true" and spares the test the whole
  // document.
  EXPECT_EQ(Linhas(QStringLiteral("select situacao_conf, nprotevento, cstat, xmotivo, nseqevento, dhregevento,"
                                  " xmlevento like '%<procEventoNFe%' from dfe where chave = '") +
                   QString::fromStdString(k) + "'"),
            "2/135250000000077/135/Evento registrado e vinculado a NF-e/1/2025-03-11T09:00:05/true");
  // Event 210240 (operation not performed) is stored as 4, while the awareness event on the other
  // note gives 2.
  EXPECT_EQ(Texto(QStringLiteral("select situacao_conf from dfe where chave = '") + QString::fromStdString(outra) +
                  "'"),
            "4");
  // Events insert no row of their own, and a later summary's NSU moves on.
  EXPECT_EQ(Texto("select count(*) from dfe"), "2");
  // The second request asks from 2, the NSU of the last summary, though the batch ended at 4: the
  // events at 3 and 4 do not move the point from which the walk asks next.
  EXPECT_EQ(NSUsPedidos(), (std::vector<std::string>{"000000000000000", "000000000000002"}));
}

// The NSU in a refusal is not to be believed, whether it is empty, lower or higher than the stored
// one. With 40 stored, answers carrying "", 2 and 90 all leave 40.
TEST_F(Sincronizar, ARefusalEndsAfterOneRequestAndLeavesTheNSU) {
  struct Caso {
    const char* nome;
    const char* ultNSU;
  } casos[] = {{"NSU da resposta vazio", ""}, {"NSU da resposta menor", "000000000000002"},
               {"NSU da resposta maior", "000000000000090"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    tdb.Exec("update empresas set ultimonsu = '000000000000040'");
    rotulos.clear();
    // The second answer is there to be left alone: a walk that went on after the 656 would show
    // two requests and could store 99.
    Distribuicao({Dist(656, c.ultNSU), Dist(137, "000000000000099")});
    Modulo().Sincronizar(Rotulo());
    EXPECT_EQ(NSUsPedidos(), std::vector<std::string>{"000000000000040"});
    EXPECT_EQ(UltimoNSU(), "000000000000040");
    // Stops the test here if the count is wrong, since the next lines read positions 1 and 2.
    ASSERT_EQ(rotulos.size(), 3);
    EXPECT_EQ(rotulos[1], "Falha ao realizar a consulta.  656 - Rejeicao: Consumo Indevido");
    EXPECT_EQ(rotulos[2], "Sincronização concluida...");
    EXPECT_TRUE(LogDaSincronizacao().contains("  656 - Rejeicao: Consumo Indevido"));
  }
}

// An answer "found" that brings nothing past the NSU asked would be asked for
// again and again until the authority blocks the company.
TEST_F(Sincronizar, AFoundAnswerThatDoesNotMoveTheNSUEndsTheWalk) {
  tdb.Exec("update empresas set ultimonsu = '000000000000040'");
  // The stored NSU is 40 and the first answer ends at 40 too, so there is no progress. The two
  // further answers would show up as extra requests if the walk went on.
  Distribuicao({Dist(138, "000000000000040"), Dist(138, "000000000000040"), Dist(137, "000000000000040")});
  Modulo().Sincronizar();
  EXPECT_EQ(NSUsPedidos(), std::vector<std::string>{"000000000000040"});
  EXPECT_EQ(UltimoNSU(), "000000000000040");
  EXPECT_TRUE(LogDaSincronizacao().contains(" O NSU não avançou (000000000000040); consulta encerrada."));
}

// A key that is present but malformed is passed over and the walk continues. This differs from a
// document whose key cannot be read at all, which stops the walk in a later test.
TEST_F(Sincronizar, KeysThatAreNoKeysAreLoggedAndSkipped) {
  const std::string boa = Chave(41);
  Distribuicao({Dist(138, "000000000000003",
                     {ResNFe("000000000000001", "3525'; delete from dfe; --"),
                      ResNFe("000000000000002", "../../../../tmp/x"), ResNFe("000000000000003", boa)}),
                Dist(137, "000000000000003")});
  Modulo().Sincronizar();
  // The good note comes after both bad ones, so its row shows that neither of them ended the
  // batch.
  EXPECT_EQ(Linhas("select chave from dfe"), QString::fromStdString(boa));
  const QStringList log = LogDaSincronizacao();
  EXPECT_TRUE(log.contains("Chave inválida ignorada: [../../../../tmp/x]")) << log.join("\n").toStdString();
  // The skipped documents count as walked: the NSU reaches 3 and the next walk will not meet them
  // again.
  EXPECT_EQ(UltimoNSU(), "000000000000003");
}

// A document is read as the kind its docZip's schema names, from its root
// element: a supplier's free text naming another kind ("VER resNFe
// ANTERIOR") changes nothing. Each kind carries, in a text of its own, the
// name of each other kind.
TEST_F(Sincronizar, EachKindIsReadByItsSchemaWhateverItsTextNames) {
  // Full note with its protocol. The key stands both in the Id, after "NFe", and in chNFe; the
  // free text goes into the additional information, infCpl.
  const auto nfeProc = [](const std::string& nsu, const std::string& chave, const std::string& texto) {
    return Doc(nsu, "procNFe_v4.00.xsd",
               std::string("<nfeProc versao=\"4.00\" ") + kNS + "><NFe><infNFe Id=\"NFe" + chave +
                   "\" versao=\"4.00\"><ide><tpNF>1</tpNF><dhEmi>2025-03-10T10:00:00-03:00</dhEmi></ide><emit><CNPJ>" +
                   kFornecedor + "</CNPJ><xNome>DISTRIBUIDORA DE BEBIDAS SA</xNome><IE>123456789111</IE></emit>"
                   "<total><ICMSTot><vNF>127.50</vNF></ICMSTot></total><infAdic><infCpl>" +
                   texto + "</infCpl></infAdic></infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>" + chave +
                   "</chNFe><dhRecbto>2025-03-10T10:01:00-03:00</dhRecbto><nProt>135250000000001</nProt>"
                   "<digVal>abc=</digVal><cStat>100</cStat></infProt></protNFe></nfeProc>");
  };
  // Summary of a note. The free text takes the place of the supplier's name, so these rows are
  // stored with differing names, and the final count compares the CNPJ and not the name.
  const auto resNFe = [](const std::string& nsu, const std::string& chave, const std::string& texto) {
    return Doc(nsu, "resNFe_v1.01.xsd",
               std::string("<resNFe ") + kNS + " versao=\"1.01\"><chNFe>" + chave + "</chNFe><CNPJ>" + kFornecedor +
                   "</CNPJ><xNome>" + texto + "</xNome><IE>123456789111</IE><dhEmi>2025-03-10T10:00:00-03:00</dhEmi>"
                   "<tpNF>1</tpNF><vNF>127.50</vNF><digVal>abc=</digVal><dhRecbto>2025-03-10T10:01:00-03:00"
                   "</dhRecbto><nProt>135250000000001</nProt><cSitNFe>1</cSitNFe></resNFe>");
  };
  // Summary of an event. Its free text is the event's description; such a document is expected to
  // be logged by its key and to store no row.
  const auto resEvento = [](const std::string& nsu, const std::string& chave, const std::string& texto) {
    return Doc(nsu, "resEvento_v1.01.xsd",
               std::string("<resEvento ") + kNS + " versao=\"1.01\"><cOrgao>35</cOrgao><CNPJ>" + kFornecedor +
                   "</CNPJ><chNFe>" + chave + "</chNFe><dhEvento>2025-03-11T09:00:00-03:00</dhEvento><tpEvento>"
                   "110110</tpEvento><nSeqEvento>1</nSeqEvento><xEvento>" + texto + "</xEvento><dhRecbto>"
                   "2025-03-11T09:00:05-03:00</dhRecbto><nProt>135250000000090</nProt></resEvento>");
  };
  // The event of a stored note: "operation not performed", its reason free.
  const auto procEvento = [](const std::string& nsu, const std::string& chave, const std::string& texto) {
    return Doc(nsu, "procEventoNFe_v1.00.xsd",
               std::string("<procEventoNFe versao=\"1.00\" ") + kNS + "><evento versao=\"1.00\"><infEvento Id=\"ID210240" +
                   chave + "01\"><cOrgao>91</cOrgao><tpAmb>1</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>" + chave +
                   "</chNFe><dhEvento>2025-03-11T09:00:00-03:00</dhEvento><tpEvento>210240</tpEvento><nSeqEvento>1"
                   "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Operacao nao "
                   "Realizada</descEvento><xJust>" + texto + "</xJust></detEvento></infEvento></evento>"
                   "<retEvento versao=\"1.00\"><infEvento><tpAmb>1</tpAmb><verAplic>AN</verAplic><cOrgao>91</cOrgao>"
                   "<cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" + chave +
                   "</chNFe><tpEvento>210240</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>"
                   "2025-03-11T09:00:05-03:00</dhRegEvento><nProt>135250000000066</nProt></infEvento></retEvento>"
                   "</procEventoNFe>");
  };
  // Each name is at once a root element and the text planted in the other three kinds, which gives
  // 4 x 3 = 12 documents.
  const char* const nomes[] = {"resNFe", "nfeProc", "resEvento", "procEventoNFe"};
  std::vector<teste::DocZipTeste> docs;
  std::vector<std::string> notas, eventosResumo, eventos;
  int n = 0;
  // Raises n on each call, so n is the number of documents made so far. It also feeds the keys
  // below, and must be called once per document.
  auto nsu = [&n] {
    std::string t = std::to_string(++n);
    // Pads to fifteen digits: 7 becomes fourteen zeros and a 7, 12 becomes thirteen zeros and 12.
    return std::string(15 - t.size(), '0') + t;
  };
  for (const char* outro : nomes) {
    const std::string texto = std::string("PEDIDO 4471 - VER ") + outro + " ANTERIOR";
    if (std::string(outro) != "resNFe") {
      // The key is taken before nsu() raises n, in a statement of its own. The notes thus get 60,
      // 63, 66, 67, 69 and 70, with no repeats; a repeated key would be stored once and upset the
      // counts.
      notas.push_back(Chave(60 + n));
      docs.push_back(resNFe(nsu(), notas.back(), texto));
    }
    if (std::string(outro) != "nfeProc") {
      notas.push_back(Chave(60 + n));
      docs.push_back(nfeProc(nsu(), notas.back(), texto));
    }
    // The event of the note just stored.
    if (std::string(outro) != "procEventoNFe") {
      // Safe to take the last note because each turn adds at least one: outro cannot be both
      // resNFe and nfeProc. The events fall on notes 60, 63 and 67, so they meet rows that came
      // from full notes and from a summary.
      eventos.push_back(notas.back());
      docs.push_back(procEvento(nsu(), notas.back(), texto));
    }
    if (std::string(outro) != "resEvento") {
      // Keys 92, 95 and 101, which belong to no note in the batch; a row made from one of them
      // would show in the list of stored keys.
      eventosResumo.push_back(Chave(90 + n));
      docs.push_back(resEvento(nsu(), eventosResumo.back(), texto));
    }
  }
  // One more than the last document: twelve are made, so this is 13. Both answers carry it, which
  // tells the NSU of the answer from that of any document.
  const std::string ultimo = nsu();
  Distribuicao({Dist(138, ultimo, docs), Dist(137, ultimo)});
  Modulo().Sincronizar(Rotulo());

  std::vector<std::string> esperadas = notas;
  // Sorted because the query orders by key. Keys are digits of equal length, so the order in
  // memory and in the database agree.
  std::sort(esperadas.begin(), esperadas.end());
  QStringList guardadas;
  for (const auto& k : esperadas) guardadas << QString::fromStdString(k);
  EXPECT_EQ(Linhas("select chave from dfe order by chave"), guardadas.join(u';'));
  // Counts rows whose fields were read correctly from either kind of note. Neither document built
  // here has a series element; the 1 belongs to the key.
  EXPECT_EQ(Texto("select count(*) from dfe where cnpj = '22333444000155' and valor = 127.50 and serie = 1"),
            QString::number(notas.size()));
  for (const auto& k : eventos)
    EXPECT_EQ(Texto(QStringLiteral("select situacao_conf || '/' || nprotevento from dfe where chave = '") +
                    QString::fromStdString(k) + "'"),
              "4/135250000000066");
  const QStringList log = LogDaSincronizacao();
  for (const auto& k : eventosResumo) EXPECT_TRUE(log.contains("Chave: " + QString::fromStdString(k))) << k;
  // Walked to its end: the next answer's NSU kept.
  EXPECT_EQ(NSUsPedidos().size(), 2u);
  EXPECT_EQ(UltimoNSU(), QString::fromStdString(ultimo));
  EXPECT_EQ(rotulos.back(), "Sincronização concluida...");
}

// A document whose key cannot be read is never walked past: the walk stops
// before its NSU, which the next walk asks for again, and says so; what came
// before it stays stored.
TEST_F(Sincronizar, ADocumentThatCannotBeReadStopsTheWalkBeforeIt) {
  struct Caso {
    const char* nome;
    teste::DocZipTeste doc;
    // Only the beginning of the label is compared, so a text may end openly where details of the
    // failure follow.
    const char* motivo;
  } casos[] = {
      {"sem chave", Doc("000000000000002", "resNFe_v1.01.xsd",
                        std::string("<resNFe ") + kNS + " versao=\"1.01\"><CNPJ>" + kFornecedor +
                            "</CNPJ><cSitNFe>1</cSitNFe></resNFe>"),
       "Sincronização interrompida: Documento do NSU [000000000000002] sem chave legível"},
      {"esquema de outro tipo", Doc("000000000000002", "procNFe_v4.00.xsd",
                                    std::string("<resNFe ") + kNS + " versao=\"1.01\"><chNFe>" + Chave(72) +
                                        "</chNFe></resNFe>"),
       "Sincronização interrompida: Documento não lido: "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    tdb.Exec("delete from dfe; update empresas set ultimonsu = null");
    rotulos.clear();
    const std::string antes = Chave(71), depois = Chave(73);
    Distribuicao({Dist(138, "000000000000003",
                       {ResNFe("000000000000001", antes), c.doc, ResNFe("000000000000003", depois)}),
                  Dist(137, "000000000000003")});
    Modulo().Sincronizar(Rotulo());
    EXPECT_EQ(Linhas("select chave from dfe"), QString::fromStdString(antes));
    EXPECT_EQ(UltimoNSU(), "000000000000001");
    // One request only: the walk does not go on to the second answer, which would carry it past
    // the unread document.
    EXPECT_EQ(NSUsPedidos(), std::vector<std::string>{"000000000000000"});
    ASSERT_FALSE(rotulos.isEmpty());
    EXPECT_TRUE(rotulos.back().startsWith(QString::fromUtf8(c.motivo))) << rotulos.back().toStdString();
    const QStringList log = LogDaSincronizacao();
    // The line starts with the reason, which differs by case, so only its common end with the last
    // NSU kept is compared.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& l) {
      return l.endsWith("; consulta interrompida no NSU [000000000000001]");
    })) << log.join("\n").toStdString();
  }
}

TEST_F(Sincronizar, ATransportFailureIsToldInTheLabelAndTheLog) {
  teste::AutoridadeNFe::Roteiro r;
  // The distribution service answers with HTTP status 500 instead of a document, so the walk fails
  // before it has any NSU to store.
  r.outras.push_back({&teste::kDistribuicao, {teste::Resposta(500, "falha interna")}});
  Autoridade(r);
  // A single attempt, so that the first failure is final and the test does not wait through
  // retries.
  Modulo().VURuNFe.Configuracoes().WebServices().SetTentativas(1);
  Modulo().Sincronizar(Rotulo());
  EXPECT_EQ(rotulos.back(), "Erro na sincronização...");
  const QStringList log = LogDaSincronizacao();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& l) { return l.startsWith("Erro: "); }))
      << log.join("\n").toStdString();
  EXPECT_EQ(UltimoNSU(), "");
}

// A second station stores the same note while this one walks: the key is
// looked up under the company's lock, so the note is stored once.
TEST_F(Sincronizar, ANoteStoredMeanwhileByAnotherStationIsNotStoredTwice) {
  const std::string k = Chave(51);
  Distribuicao({Dist(138, "000000000000001", {ResNFe("000000000000001", k)}), Dist(137, "000000000000001")});
  // The second station's module is built from nothing, so it is given this module's services file
  // in order to reach the same test authority.
  const std::string ini = Modulo().VURuNFe.Configuracoes().Arquivos().GetIniServicos();
  // This station is the other walk: it holds the company row and has stored
  // the key, not yet committed.
  TransacaoBanco t(db);
  // Locks the company row until the commit. A walk that takes the same lock has to wait here
  // before it looks for the key.
  ExecutaSQLParametros(db, "select emp_001 from empresas where emp_001 = 1 for update", {});
  // Not committed yet, so the other connection cannot see it. A walk that looked for the key
  // without waiting would find none and insert the note again.
  Linha(k, 1, 0, 0, "", "OUTRA ESTACAO");
  bool esperou = false;
  const std::string erro = RodaSegundaEstacao(
      tdb,
      [&](QSqlDatabase b) {
        // Built on the second connection: on db it would share the open transaction, and there
        // would be nothing to wait for.
        Tdmnotasdestinadas m(b, 1);
        m.VURuNFe.Configuracoes().Arquivos().SetIniServicos(ini);
        // Cleared and loaded again only after the services file is named, so that the parameters
        // come from that file.
        m.VURuNFe.Configuracoes().WebServices().Params().Clear();
        m.VURuNFe.CarregarParamsServicos();
        m.Sincronizar();
      },
      [&] { t.Commit(); }, esperou);
  EXPECT_EQ(erro, "");
  // Without this check the test could pass by luck of timing, with the first station committing
  // before the second one looked.
  EXPECT_TRUE(esperou);
  // The name tells which station's row survived: the summary carries the supplier's name, this row
  // another. A second row would add a ";" and its own name.
  EXPECT_EQ(Linhas("select nome from dfe"), "OUTRA ESTACAO");
  // Finding the note already stored does not hold the walk back; the second station still moves
  // the NSU.
  EXPECT_EQ(UltimoNSU(), "000000000000001");
}

}  // namespace
