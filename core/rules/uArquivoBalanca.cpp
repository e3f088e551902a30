/*
 * Builds the scale files by chaining fields into a TRegistroBalanca, one object per query row.
 * Numero pads a number and remembers the first one that does not fit, Texto appends text as it
 * comes, and Conclui sends the row either to the file or to the refusal list. The order of the
 * chained calls is the record layout, so moving, adding or resizing a field shifts what follows
 * it. Widths are counted in characters until TextoBalancaAnsi turns the finished text into bytes.
 */
#include "uArquivoBalanca.h"

#include "Funcao_DB.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "uFuncoes.h"

namespace {

const QString kFimRegistro = QStringLiteral("\r\n");

// Left-aligned in `n` characters, blanks on the right, cut to `n`.
QString Esquerda(const QString& texto, int n) { return AlinhaTexto(texto, QStringLiteral("E"), n, QStringLiteral(" ")); }
QString Zeros(int n) { return RepeteCaractere(QStringLiteral("0"), n); }
QString Brancos(int n) { return RepeteCaractere(QStringLiteral(" "), n); }

// Collects the fields of one record: a number that does not fit spoils the row.
class TRegistroBalanca {
 public:
  explicit TRegistroBalanca(QString identificacao) : id_(std::move(identificacao)) {}

  // Digits right-aligned in `n`, zeros on the left.
  TRegistroBalanca& Numero(const QString& campo, const QString& digitos, int n) {
    // A minus sign is refused as well, because the zeros go on its left: -5 in four places would
    // read 00-5.
    if (digitos.size() > n || digitos.startsWith(u'-')) {
      // Only the first misfit is kept, so a refusal names one field even when several do not fit.
      if (motivo_.isEmpty())
        motivo_ = QStringLiteral("%1 %2 não cabe em %3 dígitos").arg(campo, digitos).arg(n);
    }
    // The text grows even for a spoiled row; Conclui drops it as a whole.
    texto_ += AlinhaTexto(digitos, QStringLiteral("D"), n, QStringLiteral("0"));
    return *this;
  }
  TRegistroBalanca& Numero(const QString& campo, long long valor, int n) {
    return Numero(campo, QString::number(valor), n);
  }
  // No width check here: the caller must pass text already cut and padded to its field.
  TRegistroBalanca& Texto(const QString& t) {
    texto_ += t;
    return *this;
  }

  // Appends the record to `arquivo`, or the refusal to `recusados`.
  void Conclui(QString& arquivo, QStringList* recusados) const {
    if (motivo_.isEmpty())
      arquivo += texto_ + kFimRegistro;
    else if (recusados)
      recusados->push_back(id_ + QStringLiteral(": ") + motivo_);
  }

 private:
  QString id_;
  QString texto_;
  QString motivo_;
};

// Rounding comes before the cast, which truncates: 19.99 * 100 is stored as 1998.9999999999998 and
// would become 1998 instead of 1999.
long long Centavos(double valor) { return static_cast<long long>(ArredondarMeioPar(valor * 100.0, 0)); }
long long Gramas(double quilos) { return static_cast<long long>(ArredondarMeioPar(quilos * 1000.0, 0)); }

QString Campo(const TQuery& q, const char* nome) { return q.FieldByName(QString::fromLatin1(nome)).AsString(); }
int Inteiro(const TQuery& q, const char* nome) { return q.FieldByName(QString::fromLatin1(nome)).AsInteger(); }

QString Identificacao(const TQuery& q) {
  return QStringLiteral("Produto %1 - %2").arg(Campo(q, "codigo").trimmed(), Campo(q, "descricao").trimmed());
}

// The query upper-cases the unit, so "kg" matches too. A product whose unit is not found counts as
// sold by the piece.
bool VendidoPorPeso(const TQuery& q) { return Campo(q, "unidade") == QLatin1String("KG"); }

}  // namespace

QString SQLProdutosBalanca() {
  // The left joins keep a flagged product that has no category or unit. Both also match on
  // company, since ids are numbered per company. The aliases are the names the item routines look
  // up.
  return QStringLiteral(
      "select m.mat_004 as codigo, m.mat_003 as descricao, m.mat_008 as valor_unitario, "
      "c.codigo_departamento_balanca as departamento, m.dias_validade, m.tara_balanca, "
      "upper(u.uni_003) as unidade, coalesce(m.tar_001, 0) as tar_001 "
      "from materiais m "
      "left join categoria c on c.cat_001 = m.cat_001 and c.emp_001 = m.emp_001 "
      "left join unidades u on u.uni_001 = m.uni_001 and u.emp_001 = m.emp_001 "
      "where m.emp_001 = :EMP and m.b_exporta_peso_balanca and m.sit_001 = 4 "
      "order by m.mat_001");
}

QString SQLTarasBalanca() {
  return QStringLiteral(" select * from tara where sit_001=4 and emp_001=:EMP order by tar_001");
}

QString ArquivoBalancaToledo(TQuery& q, QStringList* recusados) {
  QString arquivo;
  for (q.First(); !q.Eof(); q.Next()) {
    const QString descricao = Campo(q, "descricao");
    // Read once for two places: the three-digit field and the later flag, which is 0 when the
    // shelf life is below one day.
    const int validade = Inteiro(q, "dias_validade");
    TRegistroBalanca r(Identificacao(q));
    r.Numero(QStringLiteral("o departamento"), Inteiro(q, "departamento"), 2)
        .Texto(VendidoPorPeso(q) ? QStringLiteral("0") : QStringLiteral("1"))
        .Numero(QStringLiteral("o código"), Campo(q, "codigo").trimmed(), 6)
        .Numero(QStringLiteral("o preço em centavos"), Centavos(q.FieldByName(QStringLiteral("valor_unitario")).AsFloat()), 6)
        .Numero(QStringLiteral("a validade"), validade, 3)
        .Texto(Esquerda(descricao.mid(0, 25), 25))
        .Texto(Esquerda(descricao.mid(25, 25), 25))
        .Texto(Zeros(6) + Zeros(4) + Zeros(6))
        .Texto(validade < 1 ? QStringLiteral("0") : QStringLiteral("1"))
        .Texto(QStringLiteral("1") + Zeros(4) + Zeros(12) + Brancos(11) + Brancos(1) + Zeros(4))
        .Numero(QStringLiteral("a tara"), Inteiro(q, "tar_001"), 4)
        .Texto(Zeros(16) + Brancos(12) + Zeros(6) + QStringLiteral("||") + Brancos(35) + Brancos(35) +
               Zeros(24) + QStringLiteral("0||0||"))
        .Conclui(arquivo, recusados);
  }
  return arquivo;
}

// Each record is 39 characters before CR LF. The price has seven digits here, one more than in the
// Toledo item record.
QString ArquivoBalancaFilizola(TQuery& q, QStringList* recusados) {
  QString arquivo;
  for (q.First(); !q.Eof(); q.Next()) {
    TRegistroBalanca r(Identificacao(q));
    r.Numero(QStringLiteral("o código"), Campo(q, "codigo").trimmed(), 6)
        .Texto(VendidoPorPeso(q) ? QStringLiteral("P") : QStringLiteral("U"))
        .Texto(Esquerda(Campo(q, "descricao"), 22))
        .Numero(QStringLiteral("o preço em centavos"), Centavos(q.FieldByName(QStringLiteral("valor_unitario")).AsFloat()), 7)
        .Numero(QStringLiteral("a validade"), Inteiro(q, "dias_validade"), 3)
        .Conclui(arquivo, recusados);
  }
  return arquivo;
}

// Each record is 30 characters before CR LF. The weight column is taken as kilograms, so 0.25 is
// written as 000250.
QString ArquivoTaraToledo(TQuery& q, QStringList* recusados) {
  QString arquivo;
  for (q.First(); !q.Eof(); q.Next()) {
    TRegistroBalanca r(QStringLiteral("Tara %1 - %2").arg(Campo(q, "tar_001"), Campo(q, "descricao").trimmed()));
    r.Numero(QStringLiteral("o código"), Inteiro(q, "tar_001"), 4)
        .Numero(QStringLiteral("o peso em gramas"), Gramas(q.FieldByName(QStringLiteral("peso")).AsFloat()), 6)
        .Texto(Esquerda(Campo(q, "descricao"), 20))
        .Conclui(arquivo, recusados);
  }
  return arquivo;
}

// toStdString gives UTF-8, where an accented letter takes two bytes, so the conversion has to
// cover the whole text before it is written to disk.
QByteArray TextoBalancaAnsi(const QString& texto) {
  const AnsiString bytes = WideParaPaginaCodigo(texto.toStdString(), CP_WINDOWS1252);
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}
