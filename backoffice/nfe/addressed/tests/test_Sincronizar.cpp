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

class Sincronizar : public NotasDestinadasFixture {
 protected:
  QString UltimoNSU() { return Texto("select coalesce(ultimonsu, '') from empresas where emp_001 = 1"); }
  QStringList LogDaSincronizacao() {
    QFile f(Modulo().FArquivoLog);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n');
  }
  QStringList rotulos;
  std::function<void(const QString&)> Rotulo() {
    return [this](const QString& t) { rotulos << t; };
  }
};

TEST_F(Sincronizar, BatchesUntilNothingMoreInsertRowsAndKeepTheLastNSU) {
  const std::string k1 = Chave(11), k2 = Chave(12), k3 = Chave(13);
  Distribuicao({Dist(138, "000000000000003",
                     {ResNFe("000000000000001", k1), ResNFe("000000000000002", k2, 3),
                      ResNFe("000000000000003", k3)}),
                Dist(137, "000000000000009")});
  Modulo().Sincronizar(Rotulo());

  EXPECT_EQ(NSUsPedidos(), (std::vector<std::string>{"000000000000000", "000000000000003"}));
  for (const auto& q : aut->Requisicoes(teste::kDistribuicao))
    EXPECT_EQ(aut->VerificarCorpo(q.corpo, teste::kDistribuicao, "nfeDistDFeInteresse"), "");
  EXPECT_NE(aut->Requisicoes(teste::kDistribuicao)[0].corpo.find("<cUFAutor>35</cUFAutor><CNPJ>12345678000195</CNPJ>"),
            std::string::npos);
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
  EXPECT_EQ(rotulos, (QStringList{"Consultando NFEs na Base Nacional", " Documento Localizado para o Destinatário",
                                  "Consultando NFEs na Base Nacional",
                                  " Nenhum Documento Localizado para o Destinatário", "Sincronização concluida..."}));
  const QStringList log = LogDaSincronizacao();
  EXPECT_TRUE(log.contains(QString(54, u'-')));
  EXPECT_TRUE(log.contains(" =>  Primeira Consulta. Iniciando por NSU: [000000000000003]"));
  EXPECT_TRUE(log.contains("Nota encontrada: " + QString::fromStdString(k2)));
  EXPECT_TRUE(log.contains("A NaoMapeado ENCONTRADA NA SEFAZ FOI INSERIDA NO MEU BANCO DE DADOS"));
  EXPECT_TRUE(log.contains(" Para uma nova pesquisa (000000000000009)."));
  EXPECT_TRUE(log.contains(QString(49, u'*')));
  EXPECT_TRUE(QFileInfo(Modulo().FArquivoLog).fileName().contains(QRegularExpression("^[0-9]{8}_[0-9]{6}\\.txt$")))
      << Modulo().FArquivoLog.toStdString();
}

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
    tdb.Exec("delete from dfe; update empresas set ultimonsu = null");
    if (c.ultimonsu) ExecutaSQLParametros(db, "update empresas set ultimonsu = :n", {QString(c.ultimonsu)});
    int n = 0;
    for (const auto& [nsu, data] : c.linhas) Linha(Chave(90 + ++n), 1, 0, 0, "", "X", data, nsu);
    Distribuicao({Dist(137, "000000000000001")});
    Modulo().Sincronizar();
    EXPECT_EQ(NSUsPedidos(), std::vector<std::string>{c.esperado});
  }
}

TEST_F(Sincronizar, AStoredKeyInsertsNothingButMovesTheNSU) {
  const std::string k = Chave(21);
  Linha(k);
  Distribuicao({Dist(138, "000000000000007", {ResNFe("000000000000007", k)}), Dist(137, "000000000000007")});
  Modulo().Sincronizar();
  EXPECT_EQ(Texto("select count(*) from dfe"), "1");
  EXPECT_EQ(Texto("select nsu from dfe"), "5");
  EXPECT_EQ(NSUsPedidos(), (std::vector<std::string>{"000000000000005", "000000000000007"}));
  EXPECT_EQ(UltimoNSU(), "000000000000007");
}

TEST_F(Sincronizar, AnAwarenessEventIsRecordedOnItsRow) {
  const std::string k = Chave(31), outra = Chave(32);
  Distribuicao({Dist(138, "000000000000004",
                     {ResNFe("000000000000001", k), ResNFe("000000000000002", outra),
                      ProcEvento("000000000000003", outra, "210240", "135250000000066"),
                      ProcEvento("000000000000004", k)}),
                Dist(137, "000000000000004")});
  Modulo().Sincronizar();
  EXPECT_EQ(Linhas(QStringLiteral("select situacao_conf, nprotevento, cstat, xmotivo, nseqevento, dhregevento,"
                                  " xmlevento like '%<procEventoNFe%' from dfe where chave = '") +
                   QString::fromStdString(k) + "'"),
            "2/135250000000077/135/Evento registrado e vinculado a NF-e/1/2025-03-11T09:00:05/true");
  EXPECT_EQ(Texto(QStringLiteral("select situacao_conf from dfe where chave = '") + QString::fromStdString(outra) +
                  "'"),
            "4");
  // Events insert no row of their own, and a later summary's NSU moves on.
  EXPECT_EQ(Texto("select count(*) from dfe"), "2");
  EXPECT_EQ(NSUsPedidos(), (std::vector<std::string>{"000000000000000", "000000000000002"}));
}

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
    Distribuicao({Dist(656, c.ultNSU), Dist(137, "000000000000099")});
    Modulo().Sincronizar(Rotulo());
    EXPECT_EQ(NSUsPedidos(), std::vector<std::string>{"000000000000040"});
    EXPECT_EQ(UltimoNSU(), "000000000000040");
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
  Distribuicao({Dist(138, "000000000000040"), Dist(138, "000000000000040"), Dist(137, "000000000000040")});
  Modulo().Sincronizar();
  EXPECT_EQ(NSUsPedidos(), std::vector<std::string>{"000000000000040"});
  EXPECT_EQ(UltimoNSU(), "000000000000040");
  EXPECT_TRUE(LogDaSincronizacao().contains(" O NSU não avançou (000000000000040); consulta encerrada."));
}

TEST_F(Sincronizar, KeysThatAreNoKeysAreLoggedAndSkipped) {
  const std::string boa = Chave(41);
  Distribuicao({Dist(138, "000000000000003",
                     {ResNFe("000000000000001", "3525'; delete from dfe; --"),
                      ResNFe("000000000000002", "../../../../tmp/x"), ResNFe("000000000000003", boa)}),
                Dist(137, "000000000000003")});
  Modulo().Sincronizar();
  EXPECT_EQ(Linhas("select chave from dfe"), QString::fromStdString(boa));
  const QStringList log = LogDaSincronizacao();
  EXPECT_TRUE(log.contains("Chave inválida ignorada: [../../../../tmp/x]")) << log.join("\n").toStdString();
  EXPECT_EQ(UltimoNSU(), "000000000000003");
}

TEST_F(Sincronizar, ATransportFailureIsToldInTheLabelAndTheLog) {
  teste::AutoridadeNFe::Roteiro r;
  r.outras.push_back({&teste::kDistribuicao, {teste::Resposta(500, "falha interna")}});
  Autoridade(r);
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
  const std::string ini = Modulo().VURuNFe.Configuracoes().Arquivos().GetIniServicos();
  // This station is the other walk: it holds the company row and has stored
  // the key, not yet committed.
  TransacaoBanco t(db);
  ExecutaSQLParametros(db, "select emp_001 from empresas where emp_001 = 1 for update", {});
  Linha(k, 1, 0, 0, "", "OUTRA ESTACAO");
  bool esperou = false;
  const std::string erro = RodaSegundaEstacao(
      tdb,
      [&](QSqlDatabase b) {
        Tdmnotasdestinadas m(b, 1);
        m.VURuNFe.Configuracoes().Arquivos().SetIniServicos(ini);
        m.VURuNFe.Configuracoes().WebServices().Params().Clear();
        m.VURuNFe.CarregarParamsServicos();
        m.Sincronizar();
      },
      [&] { t.Commit(); }, esperou);
  EXPECT_EQ(erro, "");
  EXPECT_TRUE(esperou);
  EXPECT_EQ(Linhas("select nome from dfe"), "OUTRA ESTACAO");
  EXPECT_EQ(UltimoNSU(), "000000000000001");
}

}  // namespace
