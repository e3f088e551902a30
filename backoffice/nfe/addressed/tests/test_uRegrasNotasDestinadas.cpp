// The list's rules without widgets: the filter with its values bound, the
// calculated texts, which rows may be ticked under each filter, and what
// "Enviar" sends.
#include "NotasDestinadasFixture.h"
#include "uRegrasNotasDestinadas.h"

using namespace destinadas;

namespace {

class RegrasNotasDestinadas : public NotasDestinadasFixture {
 protected:
  // Filters and returns the names sorted, so that the cases compare which rows came and not the
  // order the query gave them.
  QStringList Nomes(TRegrasNotasDestinadas& r) {
    r.AplicarFiltro();
    QStringList n;
    for (const TNotaDestinada& l : r.Linhas) n << l.nome;
    n.sort();
    return n;
  }
};

TEST_F(RegrasNotasDestinadas, TheFilterNarrowsTheCompanysRows) {
  // The three rows differ in every field filtered: ALFA has no manifestation and no XML, BETA has
  // situacao_conf 2 and its XML, GAMA is cancelled, confirmed and without XML. The quote and the
  // percent sign in GAMA's name must be matched as plain characters.
  Linha(Chave(1), 1, 0, 0, "", "ALFA BEBIDAS", "2025-03-01");
  Linha(Chave(2), 1, 2, 1, "<x/>", "BETA ALIMENTOS", "2025-03-15");
  Linha(Chave(3), 3, 1, 0, "", "GAMA O'BRIEN % LTDA", "2025-04-02");
  // A row of company 2 inside the period of several cases: if the company condition were lost, it
  // would appear in "tudo" at once.
  tdb.Exec("insert into dfe (id_empresa, chave, nome, dataemissao) values (2, '1', 'OUTRA EMPRESA', '2025-03-01')");
  // A null date leaves that end of the period open, and 0 in manifestacao or download means no
  // condition. For download, 1 asks for rows with XML and 2 for rows without.
  struct Caso {
    const char* nome;
    QDate ini, fin;
    const char* emitente;
    int manifestacao, download;
    QStringList esperado;
  } casos[] = {
      {"tudo", {}, {}, "", 0, 0, {"ALFA BEBIDAS", "BETA ALIMENTOS", "GAMA O'BRIEN % LTDA"}},
      {"período", QDate(2025, 3, 1), QDate(2025, 3, 31), "", 0, 0, {"ALFA BEBIDAS", "BETA ALIMENTOS"}},
      {"só o início", QDate(2025, 3, 10), {}, "", 0, 0, {"BETA ALIMENTOS", "GAMA O'BRIEN % LTDA"}},
      {"só o fim", {}, QDate(2025, 3, 10), "", 0, 0, {"ALFA BEBIDAS"}},
      {"emitente em qualquer parte, sem caixa", {}, {}, "  bebi ", 0, 0, {"ALFA BEBIDAS"}},
      {"emitente com aspas", {}, {}, "o'brien", 0, 0, {"GAMA O'BRIEN % LTDA"}},
      {"sem manifestação", {}, {}, "", fmSemManifestacao, 0, {"ALFA BEBIDAS"}},
      {"ciência", {}, {}, "", fmCienciaOperacao, 0, {"BETA ALIMENTOS"}},
      {"confirmada", {}, {}, "", fmOperacaoConfirmada, 0, {"GAMA O'BRIEN % LTDA"}},
      {"XML baixado", {}, {}, "", 0, 1, {"BETA ALIMENTOS"}},
      {"XML não baixado", {}, {}, "", 0, 2, {"ALFA BEBIDAS", "GAMA O'BRIEN % LTDA"}},
  };
  // One object serves all the cases, so each round sets all five conditions; one left out would
  // carry over from the case before.
  TRegrasNotasDestinadas r(db, 1);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    r.DataIni = c.ini;
    r.DataFin = c.fin;
    r.Emitente = c.emitente;
    r.Manifestacao = c.manifestacao;
    r.DownloadXML = c.download;
    EXPECT_EQ(Nomes(r), c.esperado);
    // The typed text is looked for as the filter uses it: "  bebi " is trimmed and found in "ALFA
    // BEBIDAS" whatever its case, yet "bebi" must not stand in the SQL.
    if (*c.emitente) {
      EXPECT_FALSE(r.SQL.contains(QString(c.emitente).trimmed(), Qt::CaseInsensitive));
    }
  }
  // The text typed never enters the statement.
  r.Emitente = "x' or '1'='1";
  // The last case left DownloadXML at 2. With the other conditions cleared, an empty list can come
  // only from the name, which no row contains.
  r.Manifestacao = 0;
  r.DownloadXML = 0;
  r.DataIni = r.DataFin = QDate();
  EXPECT_TRUE(Nomes(r).isEmpty());
  EXPECT_FALSE(r.SQL.contains("1'='1"));
}

TEST_F(RegrasNotasDestinadas, RowsComeUnticked) {
  Linha(Chave(1));
  TRegrasNotasDestinadas r(db, 1);
  EXPECT_FALSE(r.Aberta());
  // Needed for the click below: under fmTodos no row can be ticked.
  r.Manifestacao = fmSemManifestacao;
  r.AplicarFiltro();
  ASSERT_EQ(r.Linhas.size(), 1);
  ASSERT_TRUE(r.Clique(0, 0));
  EXPECT_EQ(r.Linhas[0].selecionado, "S");
  // Filtering again clears every tick.
  r.AplicarFiltro();
  EXPECT_EQ(r.Linhas[0].selecionado, "N");
}

// The texts come from static functions of the row's values, so neither a database nor a filter is
// needed.
TEST(RegrasNotasDestinadasSemBanco, CalculatedTexts) {
  const std::string k = Chave(123456);
  // A numero or serie of 0 is read from the key with its zeros, "000123456" and "001", while
  // stored values show unpadded, "77" and "2". situacao_xml counts only for an authorised note:
  // status 3 with the flag at 1 still reads "Não Possui".
  struct Caso {
    int numero, serie, situacao_nf, situacao_xml;
    const char *calcnumero, *calcserie, *desc_nf, *desc_xml;
  } casos[] = {{0, 0, 1, 0, "000123456", "001", "Autorizado", "Não Baixado"},
               {77, 2, 1, 1, "77", "2", "Autorizado", "Baixado"},
               {0, 0, 2, 0, "000123456", "001", "Denegado", "Não Possui"},
               {0, 0, 3, 1, "000123456", "001", "Cancelado", "Não Possui"},
               {0, 0, 4, 0, "000123456", "001", "Encerrado", "Não Possui"}};
  for (const Caso& c : casos) {
    TNotaDestinada n;
    n.chave = QString::fromStdString(k);
    n.numero = c.numero;
    n.serie = c.serie;
    EXPECT_EQ(TRegrasNotasDestinadas::calcnumero(n), c.calcnumero);
    EXPECT_EQ(TRegrasNotasDestinadas::calcserie(n), c.calcserie);
    EXPECT_EQ(TRegrasNotasDestinadas::descsituacao_nf(c.situacao_nf), c.desc_nf);
    EXPECT_EQ(TRegrasNotasDestinadas::descsituacao_xml(c.situacao_nf, c.situacao_xml), c.desc_xml);
  }
  const char* conf[] = {"Sem Manifestação", "Op. Confirmada", "Ciência de Op.", "Op. Desconhecida",
                        "Op. Não Realizada"};
  // The index is the value of situacao_conf, from 0 to 4, so the order of the array matters.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(TRegrasNotasDestinadas::descsituacao_conf(i), conf[i]);
}

TEST(RegrasNotasDestinadasSemBanco, WhichRowsMayBeTicked) {
  // In these cases only authorised rows (situacao_nf 1) can be ticked, and none under fmTodos. A
  // confirmed row can be ticked only while its XML is missing, and rows with status 3 or 4 not at
  // all.
  struct Caso {
    int filtro, situacao_conf, situacao_nf, situacao_xml;
    bool pode;
  } casos[] = {
      {fmTodos, 0, 1, 0, false},
      {fmSemManifestacao, 0, 1, 0, true},
      {fmSemManifestacao, 0, 3, 0, false},
      {fmCienciaOperacao, 2, 1, 0, true},
      {fmCienciaOperacao, 2, 2, 0, false},
      {fmOperacaoConfirmada, 1, 1, 0, true},
      {fmOperacaoConfirmada, 1, 1, 1, false},
      {fmOperacaoConfirmada, 1, 3, 0, false},
      {fmDesconhecida, 3, 1, 0, false},
      {fmNaoRealizada, 4, 1, 0, false},
      // A row the filter would not show still follows the rules.
      {fmDesconhecida, 0, 1, 0, true},
  };
  // An invalid connection is enough: Clique works on Linhas in memory, and no filter is run here.
  TRegrasNotasDestinadas r(QSqlDatabase(), 1);
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.filtro << "/" << c.situacao_conf << "/" << c.situacao_nf << "/"
                                    << c.situacao_xml);
    r.Manifestacao = c.filtro;
    TNotaDestinada n;
    n.situacao_conf = c.situacao_conf;
    n.situacao_nf = c.situacao_nf;
    n.situacao_xml = c.situacao_xml;
    // A fresh row in each round, so no tick is left from the case before.
    r.Linhas = {n};
    EXPECT_EQ(r.Clique(0, 0), c.pode);
    EXPECT_EQ(r.Linhas[0].selecionado, c.pode ? "S" : "N");
    // Only the tick column ticks.
    r.Linhas[0].selecionado = "N";
    // The tick was put back to "N" first; otherwise the "S" of the click before would hide whether
    // this one changed anything.
    EXPECT_FALSE(r.Clique(0, 3));
    EXPECT_EQ(r.Linhas[0].selecionado, "N");
  }
}

TEST(RegrasNotasDestinadasSemBanco, WhatEachManifestationItemSends) {
  // evento and alvo are numbered differently: evento is the item's own code, alvo the
  // situacao_conf the row ends with. "Operação Não Realizada" is event 2 but target 4. An item
  // that the filter does not offer is refused, as "Ciência da Operação" is once it has been given.
  struct Caso {
    int filtro;
    const char* item;
    bool envia;
    int evento, alvo;
  } casos[] = {{fmSemManifestacao, "Ciência da Operação", true, 0, 2},
               {fmSemManifestacao, "Confirmar Operação", true, 1, 1},
               {fmSemManifestacao, "Operação Não Realizada", true, 2, 4},
               {fmSemManifestacao, "Operação Desconhecida", true, 3, 3},
               {fmCienciaOperacao, "Confirmar Operação", true, 1, 1},
               {fmCienciaOperacao, "Operação Não Realizada", true, 2, 4},
               {fmCienciaOperacao, "Ciência da Operação", false, 0, 0},
               {fmTodos, "Confirmar Operação", false, 0, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.item);
    // Both start at -1, which no event or target uses, so an output left unset fails the
    // comparison.
    int evento = -1, alvo = -1;
    EXPECT_EQ(TRegrasNotasDestinadas::EventoDoItem(c.filtro, c.item, evento, alvo), c.envia);
    if (c.envia) {
      EXPECT_EQ(evento, c.evento);
      EXPECT_EQ(alvo, c.alvo);
    }
  }
  EXPECT_EQ(TRegrasNotasDestinadas::ItensManifestacao(fmCienciaOperacao),
            (QStringList{"Confirmar Operação", "Operação Não Realizada"}));
  EXPECT_EQ(TRegrasNotasDestinadas::ItensManifestacao(fmSemManifestacao).size(), 4);
  EXPECT_TRUE(TRegrasNotasDestinadas::ItensManifestacao(fmOperacaoConfirmada).isEmpty());

  // Only ticked rows not yet at the target count: with none, "Enviar" sends
  // nothing.
  TRegrasNotasDestinadas r(QSqlDatabase(), 1);
  TNotaDestinada n;
  n.situacao_conf = 2;
  n.selecionado = "S";
  // Both rows are ticked and at status 2: none is left for target 2, both for target 1, and only
  // one after the second is unticked.
  r.Linhas = {n, n};
  EXPECT_EQ(r.ContaParaEnviar(2), 0);
  EXPECT_EQ(r.ContaParaEnviar(1), 2);
  r.Linhas[1].selecionado = "N";
  EXPECT_EQ(r.ContaParaEnviar(1), 1);
}

}  // namespace
