/*
 * Turns the filter fields into a bound query on dfe, keeps the rows it reads in Linhas, and
 * answers from those rows what may be ticked and sent. A caller sets the filter and runs
 * AplicarFiltro; Clique then toggles ticks, EventoDoItem turns the chosen item into an event and a
 * target status, and ContaParaEnviar counts the ticked rows still short of that target.
 * Manifestacao shapes the query and also steers PodeMarcar, so after changing it AplicarFiltro
 * must run again before clicks are judged.
 */
#include "uRegrasNotasDestinadas.h"

#include "Funcao_DB.h"
#include "VURuTypes.h"
#include "uFuncoes.h"

namespace {

int Inteiro(const TQuery& q, const char* campo) { return q.FieldByName(QString::fromLatin1(campo)).AsInteger(); }
QString TextoCampo(const TQuery& q, const char* campo) {
  return q.FieldByName(QString::fromLatin1(campo)).AsString();
}

}  // namespace

// The text ends in a line break, which keeps "from dfe" apart from the "where" that AplicarFiltro
// appends.
TRegrasNotasDestinadas::TRegrasNotasDestinadas(QSqlDatabase conexao, int id_empresa)
    : FSqlSelect(QStringLiteral(
          "select 'N' as selecionado, id_dfe, id_empresa, chave, nsu, cnpj, ie, nome, dataemissao, dhrecebimento,"
          " valor, dig, nprot, nseqevento, tipo_nf, situacao_nf, situacao_conf, situacao_xml, numero, serie,"
          " cod_compra, dhregevento, cstat, xmotivo, nprotevento from dfe\n")),
      db_(conexao),
      empresa_(id_empresa) {}

void TRegrasNotasDestinadas::AplicarFiltro() {
  // The blank after the company's parameter keeps the manifestation and
  // download conditions, which start without one, apart from its name.
  QString sql = FSqlSelect + QStringLiteral("where id_empresa = :id_empresa ");
  QVariantMap p{{QStringLiteral("id_empresa"), empresa_}};
  // Both limits are inclusive; with only one valid date the period stays open on the other side.
  if (DataIni.isValid() && DataFin.isValid()) {
    sql += QStringLiteral(" and dataemissao between :dataini and :datafin ");
    p[QStringLiteral("dataini")] = DataIni;
    p[QStringLiteral("datafin")] = DataFin;
  } else if (DataIni.isValid()) {
    sql += QStringLiteral(" and dataemissao >= :dataini ");
    p[QStringLiteral("dataini")] = DataIni;
  } else if (DataFin.isValid()) {
    sql += QStringLiteral(" and dataemissao <= :datafin ");
    p[QStringLiteral("datafin")] = DataFin;
  }
  // Trimmed and upper-cased to match upper(nome), so " silva " becomes %SILVA% and finds the text
  // anywhere in the name.
  if (!TextoVazio(Emitente)) {
    sql += QStringLiteral(" and upper(nome) like :nome ");
    p[QStringLiteral("nome")] = QStringLiteral("%") + Emitente.trimmed().toUpper() + QStringLiteral("%");
  }
  // The combo index runs one ahead of the stored status because 0 means no filter: index 1 asks
  // for status 0, index 3 for status 2. The coalesce lets a null status count as 0.
  if (Manifestacao > 0) {
    sql += QStringLiteral("and coalesce(situacao_conf,0) = :situacao_conf ");
    p[QStringLiteral("situacao_conf")] = Manifestacao - 1;
  }
  // Index 1 asks for 1 and index 2 for 0, where a null situacao_xml also matches.
  if (DownloadXML > 0) {
    sql += QStringLiteral("and coalesce(situacao_xml,0) = :situacao_xml ");
    p[QStringLiteral("situacao_xml")] = DownloadXML == 1 ? 1 : 0;
  }
  // Stored before the query opens, so SQL and Params describe the attempted filter even when it
  // fails.
  SQL = sql;
  Params = p;
  aberta_ = false;
  Linhas.clear();
  try {
    TQuery q(db_);
    DefineSQL(q, sql);
    AtribuiParametrosPorNome(q, p);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      TNotaDestinada n;
      n.id_dfe = Inteiro(q, "id_dfe");
      n.id_empresa = Inteiro(q, "id_empresa");
      n.chave = TextoCampo(q, "chave");
      n.nsu = TextoCampo(q, "nsu");
      n.cnpj = TextoCampo(q, "cnpj");
      n.ie = TextoCampo(q, "ie");
      n.nome = TextoCampo(q, "nome");
      n.dataemissao = q.FieldByName(QStringLiteral("dataemissao")).Value().toDate();
      n.dhrecebimento = q.FieldByName(QStringLiteral("dhrecebimento")).AsDateTime();
      n.valor = q.FieldByName(QStringLiteral("valor")).AsFloat();
      n.dig = TextoCampo(q, "dig");
      n.nprot = TextoCampo(q, "nprot");
      n.nseqevento = Inteiro(q, "nseqevento");
      n.tipo_nf = Inteiro(q, "tipo_nf");
      n.situacao_nf = Inteiro(q, "situacao_nf");
      n.situacao_conf = Inteiro(q, "situacao_conf");
      n.situacao_xml = Inteiro(q, "situacao_xml");
      n.numero = Inteiro(q, "numero");
      n.serie = Inteiro(q, "serie");
      n.cod_compra = Inteiro(q, "cod_compra");
      n.dhregevento = q.FieldByName(QStringLiteral("dhregevento")).AsDateTime();
      n.cstat = Inteiro(q, "cstat");
      n.xmotivo = TextoCampo(q, "xmotivo");
      n.nprotevento = TextoCampo(q, "nprotevento");
      Linhas << n;
    }
    // Set only after the last row is read, so Aberta() means a complete list.
    aberta_ = true;
  } catch (const std::exception& e) {
    // Drops rows read before the failure, so no partial list remains.
    Linhas.clear();
    throw Exception(std::string("Error: ") + e.what());
  }
}

// Without a stored number, takes the nine digits at offset 25 of the access key, leading zeros
// included: "000000101" where the column would give "101".
QString TRegrasNotasDestinadas::calcnumero(const TNotaDestinada& n) {
  return n.numero != 0 ? QString::number(n.numero) : n.chave.mid(25, 9);
}

// Same fallback for the three series digits at offset 22, so a stored 0 also shows the key's text,
// such as "001".
QString TRegrasNotasDestinadas::calcserie(const TNotaDestinada& n) {
  return n.serie != 0 ? QString::number(n.serie) : n.chave.mid(22, 3);
}

// These are stored statuses, not TFiltroManifestacao indexes: confirmed is 1 here but 2 in the
// filter.
QString TRegrasNotasDestinadas::descsituacao_conf(int situacao_conf) {
  switch (situacao_conf) {
    case 0: return QStringLiteral("Sem Manifestação");
    case 1: return QStringLiteral("Op. Confirmada");
    case 2: return QStringLiteral("Ciência de Op.");
    case 3: return QStringLiteral("Op. Desconhecida");
    case 4: return QStringLiteral("Op. Não Realizada");
    default: return {};
  }
}

QString TRegrasNotasDestinadas::descsituacao_nf(int situacao_nf) {
  switch (situacao_nf) {
    case 1: return QStringLiteral("Autorizado");
    case 2: return QStringLiteral("Denegado");
    case 3: return QStringLiteral("Cancelado");
    case 4: return QStringLiteral("Encerrado");
    default: return {};
  }
}

// The note's status decides first: unless it is 1, situacao_xml is ignored.
QString TRegrasNotasDestinadas::descsituacao_xml(int situacao_nf, int situacao_xml) {
  if (situacao_nf != 1) return QStringLiteral("Não Possui");
  return situacao_xml != 0 ? QStringLiteral("Baixado") : QStringLiteral("Não Baixado");
}

// Authorised notes with status 0 or 2 can be ticked under every filter but fmTodos. A confirmed
// one can be ticked only under fmOperacaoConfirmada and while its XML is not downloaded.
bool TRegrasNotasDestinadas::PodeMarcar(const TNotaDestinada& n) const {
  if ((n.situacao_conf == 0 || n.situacao_conf == 2) && n.situacao_nf == 1 && Manifestacao != fmTodos) return true;
  return Manifestacao == fmOperacaoConfirmada && n.situacao_conf == 1 && n.situacao_nf == 1 && n.situacao_xml == 0;
}

// The range checks must precede PodeMarcar, which indexes Linhas.
bool TRegrasNotasDestinadas::Clique(int linha, int coluna) {
  if (coluna != 0 || linha < 0 || linha >= Linhas.size() || !PodeMarcar(Linhas[linha])) return false;
  TNotaDestinada& n = Linhas[linha];
  n.selecionado = n.selecionado == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S");
  return true;
}

bool TRegrasNotasDestinadas::ControlesManifestacaoVisiveis(int filtro) {
  return filtro == fmSemManifestacao || filtro == fmCienciaOperacao;
}

// These texts are also the lookup keys in EventoDoItem, so a wording changed here must change
// there too.
QStringList TRegrasNotasDestinadas::ItensManifestacao(int filtro) {
  if (filtro == fmSemManifestacao)
    return {QStringLiteral("Ciência da Operação"), QStringLiteral("Confirmar Operação"),
            QStringLiteral("Operação Não Realizada"), QStringLiteral("Operação Desconhecida")};
  if (filtro == fmCienciaOperacao) return {QStringLiteral("Confirmar Operação"), QStringLiteral("Operação Não Realizada")};
  return {};
}

// Event and target status are separate codes: "Operação Não Realizada" sends event 2 but aims at
// status 4. When nothing matches, PEvento and alvo keep the caller's values.
bool TRegrasNotasDestinadas::EventoDoItem(int filtro, const QString& item, int& PEvento, int& alvo) {
  struct Par {
    int filtro;
    const char* item;
    int evento, alvo;
  };
  static const Par pares[] = {{fmSemManifestacao, "Ciência da Operação", 0, 2},
                              {fmSemManifestacao, "Confirmar Operação", 1, 1},
                              {fmSemManifestacao, "Operação Não Realizada", 2, 4},
                              {fmSemManifestacao, "Operação Desconhecida", 3, 3},
                              {fmCienciaOperacao, "Confirmar Operação", 1, 1},
                              {fmCienciaOperacao, "Operação Não Realizada", 2, 4}};
  for (const Par& p : pares)
    if (p.filtro == filtro && item == QString::fromUtf8(p.item)) {
      PEvento = p.evento;
      alvo = p.alvo;
      return true;
    }
  return false;
}

// Ticked rows already at the target are left out: with alvo 1 and ticked statuses 0, 2 and 1, the
// result is 2.
int TRegrasNotasDestinadas::ContaParaEnviar(int alvo) const {
  int n = 0;
  for (const TNotaDestinada& l : Linhas)
    if (l.selecionado == QLatin1String("S") && l.situacao_conf != alvo) ++n;
  return n;
}
