#include "uInutilizacaoNFCe.h"

#include <QDate>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uGerarNFCe.h"
#include "uSessao.h"

std::optional<TRecusaInutilizacao> RecusaInutilizacao(const TCamposInutilizacao& c) {
  using R = TRecusaInutilizacao;
  if (c.ano.trimmed().isEmpty()) return R{QStringLiteral("Preencha o ano!"), R::Ano};
  if (c.modelo.trimmed().isEmpty()) return R{QStringLiteral("Preencha o modelo!"), R::Modelo};
  if (c.serie.trimmed().isEmpty()) return R{QStringLiteral("Preencha a série!"), R::Serie};
  if (c.numero_inicial.trimmed().isEmpty()) return R{QStringLiteral("Preencha o número inicial!"), R::NumeroInicial};
  if (c.numero_final.trimmed().isEmpty()) return R{QStringLiteral("Preencha o número final!"), R::NumeroFinal};
  bool okInicial = false, okFinal = false;
  const qlonglong inicial = c.numero_inicial.trimmed().toLongLong(&okInicial);
  const qlonglong final_ = c.numero_final.trimmed().toLongLong(&okFinal);
  // A number that does not convert is told when the voiding converts it.
  if (okInicial && okFinal && final_ < inicial)
    return R{QStringLiteral("O número final não pode ser menor que o núemro inicial!"), R::NumeroFinal};
  if (c.justificativa.trimmed().size() < 15)
    return R{QStringLiteral("A justificativa deve ter ao menos 15 caracteres!"), R::Justificativa};
  return std::nullopt;
}

namespace {

int Inteiro(const QString& texto) {
  bool ok = false;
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
  btCancelar = AdicionaBotao(QStringLiteral("btCancelar"), QStringLiteral("Cancelar"));
  btConfirmar = AdicionaBotao(QStringLiteral("btConfirmar"), QStringLiteral("Confirmar"));
  connect(btConfirmar, &QPushButton::clicked, this, Evento([this] { btConfirmarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));

  const bool nfce = tipo_nota == u"NFCE";
  TQuery q;
  QString serie;
  if (AbreSQL(q, QStringLiteral("select serie_nfce, serie_nfe from empresas where emp_001 = :emp"), {SessaoAtual.iEmp}))
    serie = q.FieldByName(nfce ? QStringLiteral("serie_nfce") : QStringLiteral("serie_nfe")).AsString();
  edSerie->setText(serie);
  edModelo->setText(nfce ? QStringLiteral("65") : QStringLiteral("55"));
  edAno->setText(QDate::currentDate().toString(QStringLiteral("yyyy")));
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
    if (OnCriarGerarNFCe) OnCriarGerarNFCe(g);
    if (g.Inutilizar(c.justificativa, Inteiro(c.ano), Inteiro(c.modelo), Inteiro(c.serie), Inteiro(c.numero_inicial),
                     Inteiro(c.numero_final))) {
      MostraInformacao(QStringLiteral("Inutilização efetuada com sucesso!"));
      accept();
    } else {
      MostraAviso(QStringLiteral("Erro ao inutilizar! Código erro NFe: ") + QString::number(g.codigoRet) +
                  QStringLiteral("\r\n") + g.mensagem);
    }
  } catch (const std::exception& e) {
    MostraErro(QStringLiteral("Erro ao inutilizar NFe! Detalhes do erro:\r\n") + QString::fromUtf8(e.what()));
  }
}

void TfrmInutilizacaoNFCe::btCancelarClick() { reject(); }
