/*
 * Voids ranges of NF-e or NFC-e numbers through a form and keeps the table nfce_chave_incerta in
 * step with the result. Rows in state kSituacaoInutilizar are numbers waiting to be voided; the
 * form proposes the first of them, and MarcaNumerosInutilizados moves rows to kSituacaoInutilizada
 * once the voiding stands. On confirm the texts pass through RecusaInutilizacao, then Inteiro,
 * then a look at the table, and only then reach GerarNFCe. Confirming consults and updates the
 * table for model 65 alone.
 */
#include "uInutilizacaoNFCe.h"

#include <QDate>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStringList>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uConexaoPrincipal.h"
#include "uCaminhos.h"
#include "uGerarNFCe.h"
#include "uRegrasNFCe.h"
#include "uSessao.h"

std::optional<TRecusaInutilizacao> RecusaInutilizacao(const TCamposInutilizacao& c) {
  using R = TRecusaInutilizacao;
  // The checks follow the order of the fields on the form and stop at the first refusal, so the
  // user gets one message and the focus lands on the field it speaks of.
  if (c.ano.trimmed().isEmpty()) return R{QStringLiteral("Preencha o ano!"), R::Ano};
  if (c.modelo.trimmed().isEmpty()) return R{QStringLiteral("Preencha o modelo!"), R::Modelo};
  if (c.serie.trimmed().isEmpty()) return R{QStringLiteral("Preencha a série!"), R::Serie};
  if (c.numero_inicial.trimmed().isEmpty()) return R{QStringLiteral("Preencha o número inicial!"), R::NumeroInicial};
  if (c.numero_final.trimmed().isEmpty()) return R{QStringLiteral("Preencha o número final!"), R::NumeroFinal};
  // Read wider than the int used later, so 3000000000 is still compared here. Equal ends pass as a
  // range of one number: 10 to 10 is accepted, 10 to 9 is refused.
  bool okInicial = false, okFinal = false;
  const qlonglong inicial = c.numero_inicial.trimmed().toLongLong(&okInicial);
  const qlonglong final_ = c.numero_final.trimmed().toLongLong(&okFinal);
  // A number that does not convert is told when the voiding converts it.
  if (okInicial && okFinal && final_ < inicial)
    return R{QStringLiteral("O número final não pode ser menor que o núemro inicial!"), R::NumeroFinal};
  // Measured after trimming, so blanks around a short text do not help it reach 15.
  if (c.justificativa.trimmed().size() < 15)
    return R{QStringLiteral("A justificativa deve ter ao menos 15 caracteres!"), R::Justificativa};
  return std::nullopt;
}

QString TextoNumeroAInutilizar(int numero, const QString& serie) {
  // One arg call fills every %1, so the number lands in both places and the next call finds only
  // %2 left.
  return QStringLiteral("A NFC-e número %1 da série %2 não chegou à SEFAZ: o seu envio ficou sem resposta, a venda foi"
                        " emitida em contingência com outro número, e a SEFAZ informou que não a recebeu (217)."
                        " O número %1 da série %2 ficou sem nota: inutilize esse número em \"Inutilização\", na"
                        " Consulta de vendas Fiscais.")
      .arg(numero)
      .arg(serie.trimmed());
}

QString JustificativaNumeroAInutilizar() {
  // Must stay at 15 characters or more: the form proposes it, and RecusaInutilizacao measures it
  // like typed text.
  return QStringLiteral("Numero sem nota: NFC-e enviada sem resposta e nao recebida pela SEFAZ");
}

std::vector<TNumeroAInutilizar> NumerosAInutilizar(QSqlDatabase conexao, int id_empresa) {
  std::vector<TNumeroAInutilizar> r;
  TQuery q(conexao);
  // The order matters to the form, which takes the front of the list as its proposal: the earliest
  // pending number comes first.
  AbreSQL(q,
          QStringLiteral("select id_venda, numero, serie, chave from nfce_chave_incerta where id_empresa = :emp"
                         " and situacao = :sit order by data, numero"),
          {id_empresa, QString::fromLatin1(kSituacaoInutilizar)});
  for (; !q.Eof(); q.Next()) {
    TNumeroAInutilizar n;
    n.id_venda = q.Fields(0).AsInteger();
    n.numero = q.Fields(1).AsInteger();
    n.serie = q.Fields(2).AsString().trimmed();
    // A key beginning with 352407 has "24" at offset 2, which gives 2024.
    n.chave = q.Fields(3).AsString();
    // Digits 3 and 4 of the key are the emission's year.
    n.ano = 2000 + n.chave.mid(2, 2).toInt();
    r.push_back(n);
  }
  return r;
}

QString TextoNumerosAInutilizar(const std::vector<TNumeroAInutilizar>& numeros) {
  // With nothing pending the result is empty, without the heading. Number 120 of series 1 from
  // sale 57 reads "120 da série 1 (venda 57)".
  if (numeros.empty()) return {};
  QStringList l;
  for (const TNumeroAInutilizar& n : numeros)
    l << QStringLiteral("%1 da série %2 (venda %3)").arg(n.numero).arg(n.serie).arg(n.id_venda);
  return QStringLiteral("NFC-e a inutilizar: ") + l.join(QStringLiteral(", "));
}

namespace {

// The listed numbers of the range in the given states, one each.
int NumerosListados(QSqlDatabase conexao, int id_empresa, int ano, int serie, int inicial, int final_,
                    const QStringList& situacoes) {
  TQuery q(conexao);
  // Distinct, because callers compare the count with the size of the range and a number with two
  // rows must weigh as one. The case keeps the cast to int away from series that are not all
  // digits: those give null and drop out, while '001' matches 1. The states travel as a single
  // array literal in the form {A,B}. The year is padded to two digits, so 2005 looks for '05' in
  // the key.
  if (!AbreSQL(q,
               QStringLiteral("select count(distinct numero) from nfce_chave_incerta where id_empresa = :emp"
                              " and situacao = any(cast(:sits as varchar[]))"
                              " and case when serie ~ '^[0-9]+$' then serie::int end = :serie"
                              " and numero between :ini and :fim and substr(chave, 3, 2) = :ano"),
               {id_empresa, QLatin1Char('{') + situacoes.join(QLatin1Char(',')) + QLatin1Char('}'), serie, inicial,
                final_, QStringLiteral("%1").arg(ano % 100, 2, 10, QLatin1Char('0'))}))
    return 0;
  return q.Fields(0).AsInteger();
}

}  // namespace

bool NumerosJaInutilizados(QSqlDatabase conexao, int id_empresa, int ano, int serie, int inicial, int final_) {
  // True only if the whole range is recorded as voided: 10 to 12 needs a count of 3. The first
  // test keeps out an inverted range such as 10 to 9, whose size of 0 would equal a count of 0.
  return final_ >= inicial && NumerosListados(conexao, id_empresa, ano, serie, inicial, final_,
                                              {QString::fromLatin1(kSituacaoInutilizada)}) == final_ - inicial + 1;
}

QString TextoJaInutilizados(int serie, int inicial, int final_) {
  return inicial == final_ ? QStringLiteral("A NFC-e número %1 da série %2 já foi inutilizada.").arg(inicial).arg(serie)
                           : QStringLiteral("Os números %1 a %2 da série %3 de NFC-e já foram inutilizados.")
                                 .arg(inicial)
                                 .arg(final_)
                                 .arg(serie);
}

void MarcaNumerosInutilizados(QSqlDatabase conexao, int id_empresa, int ano, int serie, int inicial, int final_) {
  std::vector<QString> chaves;
  {
    TQuery q(conexao);
    // Returning yields the keys of just the rows changed here, so a repeated call for the same
    // range finds none and touches no file.
    AbreSQL(q,
            QStringLiteral("update nfce_chave_incerta set situacao = :feita where id_empresa = :emp"
                           " and situacao = :sit and case when serie ~ '^[0-9]+$' then serie::int end = :serie"
                           " and numero between :ini and :fim and substr(chave, 3, 2) = :ano returning chave"),
            {QString::fromLatin1(kSituacaoInutilizada), id_empresa, QString::fromLatin1(kSituacaoInutilizar), serie,
             inicial, final_, QStringLiteral("%1").arg(ano % 100, 2, 10, QLatin1Char('0'))});
    for (; !q.Eof(); q.Next()) chaves.push_back(q.Fields(0).AsString());
  }
  // The signed note of a voided number, never authorised, is no note of the
  // sales: it leaves their month's folder (a processed note never does).
  const QString pasta = CaminhoPrograma(QString::fromUtf8(PastasNFCe::kVenda));
  for (const QString& chave : chaves) {
    // Year and month are cut from fixed places in the key, so a key of another length is skipped.
    // One beginning with 352407 gives 1 July 2024.
    if (chave.size() != 44) continue;
    const QDateTime mes(QDate(2000 + chave.mid(2, 2).toInt(), chave.mid(4, 2).toInt(), 1), QTime(0, 0));
    QFile f(CaminhoXMLNFCe(pasta, mes, chave));
    // A note that cannot be opened is passed over; its row keeps the new state, as the update has
    // already run.
    if (!f.open(QIODevice::ReadOnly)) continue;
    const bool processada = f.readAll().contains("<protNFe");
    f.close();
    if (!processada) f.remove();
  }
}

namespace {

int Inteiro(const QString& texto) {
  bool ok = false;
  // Empty text, other characters and values beyond int all fail here. 3000000000 gets past
  // RecusaInutilizacao and is stopped at this point, before anything is sent.
  const int v = texto.trimmed().toInt(&ok);
  if (!ok) throw Exception("'" + texto.trimmed().toStdString() + "' não é um valor inteiro válido");
  return v;
}

}  // namespace

TfrmInutilizacaoNFCe::TfrmInutilizacaoNFCe(QWidget* owner, const QString& tipo_nota)
    : TfrmModelo(owner), tipo_nota(tipo_nota) {
  setObjectName(QStringLiteral("frmInutilizacaoNFCe"));
  setWindowTitle(QStringLiteral("Inutilizacao de NFe / NFCe"));
  auto* form = new QFormLayout(pnPrincipal);
  // Restrains typing only: it accepts an empty field, and text put in by setText is not held to
  // it. RecusaInutilizacao and Inteiro do the deciding on confirm.
  auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  auto campo = [&](const char* nome, const QString& rotulo, bool numerico) {
    auto* e = new QLineEdit(pnPrincipal);
    e->setObjectName(QString::fromLatin1(nome));
    if (numerico) e->setValidator(digitos);
    form->addRow(rotulo, e);
    return e;
  };
  edAno = campo("edAno", QStringLiteral("Ano"), true);
  edModelo = campo("edModelo", QStringLiteral("Modelo"), true);
  edModelo->setReadOnly(true);
  edModelo->setText(QStringLiteral("65"));
  edSerie = campo("edSerie", QStringLiteral("Série"), true);
  edNroInicial = campo("edNroInicial", QStringLiteral("Número Inicial"), true);
  edNroFinal = campo("edNroFinal", QStringLiteral("Número Final"), true);
  edJustificativa = campo("edJustificativa", QStringLiteral("Justificativa"), false);
  // Wide enough to read a proposed justification whole.
  edJustificativa->setMinimumWidth(edJustificativa->fontMetrics().averageCharWidth() * 90);
  btCancelar = AdicionaBotao(QStringLiteral("btCancelar"), QStringLiteral("Cancelar"));
  btConfirmar = AdicionaBotao(QStringLiteral("btConfirmar"), QStringLiteral("Confirmar"));
  connect(btConfirmar, &QPushButton::clicked, this, Evento([this] { btConfirmarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));

  // Any type other than "NFCE" is handled as model 55, with the series of the NF-e.
  const bool nfce = tipo_nota == u"NFCE";
  TQuery q;
  QString serie;
  // Without a row for the company the series stays blank, and confirming asks for it.
  if (AbreSQL(q, QStringLiteral("select serie_nfce, serie_nfe from empresas where emp_001 = :emp"), {SessaoAtual.iEmp}))
    serie = q.FieldByName(nfce ? QStringLiteral("serie_nfce") : QStringLiteral("serie_nfe")).AsString();
  edSerie->setText(serie);
  edModelo->setText(nfce ? QStringLiteral("65") : QStringLiteral("55"));
  edAno->setText(QDate::currentDate().toString(QStringLiteral("yyyy")));
  if (!nfce) return;
  // A pending number replaces the defaults above, including the year: one issued in December and
  // voided in January keeps the year of its key. Only the first is proposed, as both ends of the
  // range; once it is marked as voided, the next opening of the form offers the one after it.
  const std::vector<TNumeroAInutilizar> pendentes = NumerosAInutilizar(ConexaoPrincipal(), SessaoAtual.iEmp);
  if (pendentes.empty()) return;
  const TNumeroAInutilizar& n = pendentes.front();
  edAno->setText(QString::number(n.ano));
  edSerie->setText(n.serie);
  edNroInicial->setText(QString::number(n.numero));
  edNroFinal->setText(QString::number(n.numero));
  edJustificativa->setText(JustificativaNumeroAInutilizar());
  // Setting the text leaves the cursor at its end; moving it back shows a long justification from
  // the beginning.
  edJustificativa->setCursorPosition(0);
}

QLineEdit* TfrmInutilizacaoNFCe::Campo(TRecusaInutilizacao::TCampo campo) const {
  switch (campo) {
    case TRecusaInutilizacao::Ano:
      return edAno;
    case TRecusaInutilizacao::Modelo:
      return edModelo;
    case TRecusaInutilizacao::Serie:
      return edSerie;
    case TRecusaInutilizacao::NumeroInicial:
      return edNroInicial;
    case TRecusaInutilizacao::NumeroFinal:
      return edNroFinal;
    case TRecusaInutilizacao::Justificativa:
      // Shares the return below the switch, so the caller gets a field to focus whatever the
      // value.
      break;
  }
  return edJustificativa;
}

void TfrmInutilizacaoNFCe::btConfirmarClick() {
  const TCamposInutilizacao c{edAno->text(),        edModelo->text(),   edSerie->text(),
                              edNroInicial->text(), edNroFinal->text(), edJustificativa->text()};
  if (const auto r = RecusaInutilizacao(c)) {
    MostraInformacao(r->texto);
    Campo(r->campo)->setFocus();
    return;
  }
  try {
    GerarNFCe g;
    // The hook, when set, gets the object before its first use, so what it changes is in force for
    // the voiding.
    if (OnCriarGerarNFCe) OnCriarGerarNFCe(g);
    // All five conversions come before the request, so a bad value in any of them ends in the
    // error box with nothing sent.
    const int ano = Inteiro(c.ano), modelo = Inteiro(c.modelo), serie = Inteiro(c.serie),
              inicial = Inteiro(c.numero_inicial), final_ = Inteiro(c.numero_final);
    // Voided meanwhile by another station: nothing to ask of the authority.
    if (modelo == 65 && NumerosJaInutilizados(ConexaoPrincipal(), SessaoAtual.iEmp, ano, serie, inicial, final_)) {
      MostraInformacao(TextoJaInutilizados(serie, inicial, final_));
      accept();
      return;
    }
    const bool ok = g.Inutilizar(c.justificativa, ano, modelo, serie, inicial, final_);
    // The authority holds the range voided already (a voiding sent at the same
    // time by another station): the numbers listed are voided, and said so.
    if (!ok && modelo == 65 &&
        (g.codigoRet == kStatusInutilizacaoJaFeita || g.codigoRet == kStatusFaixaJaInutilizada) &&
        NumerosListados(ConexaoPrincipal(), SessaoAtual.iEmp, ano, serie, inicial, final_,
                        {QString::fromLatin1(kSituacaoInutilizar), QString::fromLatin1(kSituacaoInutilizada)}) ==
            final_ - inicial + 1) {
      // Reached only when every number of the range is listed, pending or done. For 10 to 12, with
      // 10 done and 11 and 12 pending, the count is 3 and the pending rows are marked; with 12
      // unlisted it is 2, and the refusal is shown as an error instead.
      MarcaNumerosInutilizados(ConexaoPrincipal(), SessaoAtual.iEmp, ano, serie, inicial, final_);
      MostraInformacao(TextoJaInutilizados(serie, inicial, final_));
      accept();
      return;
    }
    if (ok) {
      // Marked only after the authority accepts, so a refused range stays pending and is proposed
      // again.
      if (modelo == 65) MarcaNumerosInutilizados(ConexaoPrincipal(), SessaoAtual.iEmp, ano, serie, inicial, final_);
      MostraInformacao(QStringLiteral("Inutilização efetuada com sucesso!"));
      accept();
    } else {
      // The form is not closed here, so the fields keep their values for another try.
      MostraAviso(QStringLiteral("Erro ao inutilizar! Código erro NFe: ") + QString::number(g.codigoRet) +
                  QStringLiteral("\r\n") + g.mensagem);
    }
  } catch (const std::exception& e) {
    MostraErro(QStringLiteral("Erro ao inutilizar NFe! Detalhes do erro:\r\n") + QString::fromUtf8(e.what()));
  }
}

void TfrmInutilizacaoNFCe::btCancelarClick() { reject(); }
