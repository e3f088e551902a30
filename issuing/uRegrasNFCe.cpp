#include "uRegrasNFCe.h"

#include <QRegularExpression>

#include "uFuncoes.h"

namespace {
// The folders are named as Windows paths in places; the files live here.
QString Pasta(const QString& pasta) { return IncluiBarraFinal(QString(pasta).replace(u'\\', u'/')); }
}  // namespace

QString CaminhoXMLNFCe(const QString& pasta, const QDateTime& emissao, const QString& chave) {
  return Pasta(pasta) + emissao.toString(QStringLiteral("yyyyMM")) + QLatin1Char('/') + chave +
         QStringLiteral("-nfe.xml");
}

QString PastaEventoNFCe(const QString& pasta, const QDateTime& registro) {
  return Pasta(pasta) + registro.toString(QStringLiteral("yyyyMM"));
}

QString PastaImpressaoNFCe(bool contingencia, bool contingencia_enviada, const QString& pasta_venda,
                           const QString& pasta_contingencia) {
  return contingencia && !contingencia_enviada ? pasta_contingencia : pasta_venda;
}

QString CausaErroSefaz(const QString& texto) {
  static const QRegularExpression relato(
      QStringLiteral("Erro Interno: *(-?\\d+) *\\r?\\nErro HTTP: *(-?\\d+) *\\r?\\n(?:URL: *([^\\r\\n]*)\\r?\\n?)?"));
  const QRegularExpressionMatch m = relato.match(texto);
  if (!m.hasMatch()) return texto.trimmed();
  // What the caller put before the report ("Erro na thread de envio:") is kept.
  const QString antes = texto.left(m.capturedStart()).trimmed();
  const QString interno = m.captured(1), url = m.captured(3).trimmed();
  const int http = m.captured(2).toInt();
  QString resto = texto.mid(m.capturedEnd());
  // The connection's description is the first line; the answer's body follows.
  const qsizetype fim = resto.indexOf(QLatin1Char('\n'));
  const QString descricao = (fim < 0 ? resto : resto.left(fim)).trimmed();
  QString corpo = fim < 0 ? QString() : resto.mid(fim + 1).trimmed();
  if (corpo.size() > 300) corpo = corpo.left(300) + QStringLiteral("...");
  QString causa;
  if (http == 0) {
    causa = QStringLiteral("Falha na comunicação com a SEFAZ: ") +
            (descricao.isEmpty() ? QStringLiteral("sem resposta") : descricao) + QStringLiteral(" (código ") + interno +
            (url.isEmpty() ? QString() : QStringLiteral(", ") + url) + QLatin1Char(')');
  } else {
    causa = QStringLiteral("A SEFAZ respondeu HTTP %1").arg(http) +
            (url.isEmpty() ? QString() : QStringLiteral(" (") + url + QLatin1Char(')')) +
            (descricao.isEmpty() ? QString() : QStringLiteral(": ") + descricao) +
            (corpo.isEmpty() ? QString() : QStringLiteral("\r\n") + corpo);
  }
  return antes.isEmpty() ? causa : antes + QLatin1Char(' ') + causa;
}

bool CitaCodigoErro(const QString& texto, QLatin1String codigo) {
  for (qsizetype i = texto.indexOf(codigo); i >= 0; i = texto.indexOf(codigo, i + 1)) {
    const qsizetype fim = i + codigo.size();
    if ((i == 0 || !texto[i - 1].isDigit()) && (fim == texto.size() || !texto[fim].isDigit())) return true;
  }
  return false;
}

TLeituraErroContingencia LeErroContingencia(const QString& texto) {
  using L = TLeituraErroContingencia;
  const QString alto = texto.toUpper();
  const QString causa = CausaErroSefaz(texto);
  // A reading's label, then the cause as it came.
  auto comCausa = [&](const QString& rotulo) {
    return TLeituraErroContingencia{L::Mensagem, rotulo + QStringLiteral("\r\n") + causa};
  };
  // Checked in this order: a text naming a time-out and a duplicate is a
  // time-out, and the note is tried again later rather than queried.
  if (CitaCodigoErro(texto, QLatin1String("12007")) || CitaCodigoErro(texto, QLatin1String("12002")) ||
      CitaCodigoErro(texto, QLatin1String("12029")) || alto.contains(QLatin1String("TIMED OUT")))
    return comCausa(QStringLiteral("Time Out / Servidor não responde no tempo esperado / Erro de conexão"));
  // The transport's own report: its cause is the message.
  if (alto.contains(QLatin1String("ERRO INTERNO"))) return {L::Mensagem, causa};
  if (alto.contains(QLatin1String("SERVICO PARALISADO")))
    return comCausa(QStringLiteral("Servico Paralisado Momentaneamente"));
  if (alto.contains(QLatin1String("ERRO NAO CATALOGADO")))
    return comCausa(QStringLiteral("Erro não catalogado / erros de tratamento do webservice"));
  if (CitaCodigoErro(texto, QLatin1String("12157")))
    return comCausa(QStringLiteral("Erro no suporte a canais seguros / Certificado digital"));
  if (alto.contains(QLatin1String("DUPLICIDADE")) || texto.trimmed().isEmpty()) return {L::Consultar, QString()};
  return {L::Relancar, QString()};
}

bool NFCeAutorizadaPelaSefaz(int cStat, const QString& chave_protocolo, const QString& chave_nota) {
  if (cStat != 100 && cStat != 150) return false;
  const QString chave = chave_nota.trimmed();
  return chave.size() == 44 && chave_protocolo.trimmed() == chave;
}
