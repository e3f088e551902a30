/*
 * Builds the two test prints: a graphic page whose title band holds four text rows, with the
 * printer and place filled in through report variables, and an ESC/POS text with both names
 * spliced in between its tags.
 */
#include "uTesteImpressao.h"

#include "uRelatorioBR.h"

TRelatorio RelatorioTesteImpressao(const QString& impressora, const QString& local) {
  TRelatorio r;
  r.Nome = QStringLiteral("Teste de impressão");
  r.Formatador = &FormatadorRelatorioBR();
  r.Impressora = impressora;
  r.Variaveis.insert(QStringLiteral("sImpressora"), impressora);
  r.Variaveis.insert(QStringLiteral("sImpressoraLocal"), local);
  auto& banda = r.Banda(TTipoBanda::Titulo, 24);
  const QString linhas[] = {QStringLiteral("TESTE DE IMPRESSÃO"), QStringLiteral("Impressora: [sImpressora]"),
                            QStringLiteral("Local: [sImpressoraLocal]"), QStringLiteral("Modo Gráfico")};
  // Four rows of height 6 start at 0, 6, 12 and 18 and fill the band's 24 exactly, so a fifth row
  // needs a taller band.
  double y = 0;
  for (const QString& linha : linhas) {
    auto e = TElementoRelatorio::Rotulo(0, y, 180, 6, linha).Pontos(10);
    e.Fonte.Familia = QStringLiteral("Arial");
    banda.Com(std::move(e));
    y += 6;
  }
  return r;
}

QString TextoTesteImpressaoPOS(const QString& impressora, const QString& local) {
  return QStringLiteral("</zera>\r\n</linha_dupla>\r\n</fn></ce>\r\n<n>TESTE DE IMPRESSÃO\r\nImpressora: ") + impressora +
         QStringLiteral("\r\nLocal: ") + local + QStringLiteral("\r\nModo ESC/POS \r\n</n></linha_dupla>\r\n</corte_total>");
}
