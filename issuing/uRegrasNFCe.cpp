#include "uRegrasNFCe.h"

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

TLeituraErroContingencia LeErroContingencia(const QString& texto) {
  using L = TLeituraErroContingencia;
  const QString alto = texto.toUpper();
  // Checked in this order: a text naming a time-out and a duplicate is a
  // time-out, and the note is tried again later rather than queried.
  if (texto.contains(QLatin1String("12007")) || texto.contains(QLatin1String("12002")) ||
      texto.contains(QLatin1String("12029")) || alto.contains(QLatin1String("TIMED OUT")))
    return {L::Mensagem, QStringLiteral("Time Out / Servidor não responde no tempo esperado / Erro de conexão")};
  if (alto.contains(QLatin1String("ERRO INTERNO"))) return {L::Mensagem, QStringLiteral("Erro Interno")};
  if (alto.contains(QLatin1String("SERVICO PARALISADO")))
    return {L::Mensagem, QStringLiteral("Servico Paralisado Momentaneamente")};
  if (alto.contains(QLatin1String("ERRO NAO CATALOGADO")))
    return {L::Mensagem, QStringLiteral("Erro não catalogado / erros de tratamento do webservice")};
  if (texto.contains(QLatin1String("12157")))
    return {L::Mensagem, QStringLiteral("Erro no suporte a canais seguros / Certificado digital")};
  if (alto.contains(QLatin1String("DUPLICIDADE")) || texto.trimmed().isEmpty()) return {L::Consultar, QString()};
  return {L::Relancar, QString()};
}

bool NFCeAutorizadaPelaSefaz(int cStat, const QString& chave_protocolo, const QString& chave_nota) {
  if (cStat != 100 && cStat != 150) return false;
  const QString chave = chave_nota.trimmed();
  return chave.size() == 44 && chave_protocolo.trimmed() == chave;
}
