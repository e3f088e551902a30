/*
 * Turns a table model into a printable report and into the matching spreadsheet columns. Both read
 * the same TModeloTabela, so a column added to the model reaches the paper and the sheet together.
 * The report is put together band by band: page header, column heads, row, summary and page
 * footer. The preview function takes any finished report, prepares its pages and shows them
 * modally.
 */
#include "uModeloTabela.h"

#include "Mensagens.h"
#include "RelatorioPreview.h"
#include "uFuncoes.h"
#include "uRelatorioBR.h"

namespace {

using ET = TElementoRelatorio;

bool NumericoTabela(TFormato f) {
  return f == TFormato::Valor || f == TFormato::Quantidade || f == TFormato::Numero || f == TFormato::Inteiro;
}

// Numero and Inteiro get an empty format here, though the report right-aligns them like the other
// numbers.
QString FormatoPlanilhaTabela(TFormato f) {
  switch (f) {
    case TFormato::Valor: return QStringLiteral("#,##0.00");
    case TFormato::Quantidade: return QStringLiteral("#,##0.000");
    default: return {};
  }
}

}  // namespace

TRelatorio RelatorioTabela(const TModeloTabela& modelo, std::shared_ptr<const TDadosRelatorio> dados) {
  TRelatorio r;
  r.Nome = modelo.titulo;
  r.Papel = modelo.paisagem ? TPapel::A4Paisagem : TPapel::A4Retrato;
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = std::move(dados);
  const double largura = r.LarguraPagina() - r.MargemEsquerda - r.MargemDireita;

  // Without a period the header shrinks from 15 to 10 mm, so no blank line is left under the
  // title.
  const bool periodo = !modelo.periodo.isEmpty();
  r.Variaveis = {{QStringLiteral("sTituloRep"), modelo.titulo}, {QStringLiteral("sPeriodo"), modelo.periodo}};
  auto& cabecalho = r.Banda(TTipoBanda::CabecalhoPagina, periodo ? 15 : 10)
                        .Com(ET::Rotulo(0, 0, largura, 7, QStringLiteral("[sTituloRep]")).Centro().Negrito().Pontos(12));
  if (periodo) cabecalho.Com(ET::Rotulo(0, 8, largura, 5, QStringLiteral("[sPeriodo]")).Centro());

  // The bands are filled apart and added at the end: a reference into the
  // report's list would not survive the next band added.
  TBandaRelatorio cabecas, linha, sumario;
  cabecas.Tipo = TTipoBanda::CabecalhoColunas;
  cabecas.Altura = 6;
  linha.Tipo = TTipoBanda::Mestre;
  linha.Altura = 5;
  sumario.Tipo = TTipoBanda::Sumario;
  sumario.Altura = 8;
  double x = 0;
  bool primeiraSoma = true;
  for (const TColunaTabela& c : modelo.colunas) {
    // A 20 mm Valor column prints in 18 mm, while x still advances the full 20, so heads, fields
    // and sums stay lined up.
    const bool direita = NumericoTabela(c.formato);
    // A right-aligned column keeps a gap before the next one.
    const double l = direita ? c.largura - 2 : c.largura;
    ET cabeca = ET::Rotulo(x, 0, l, 5, QString::fromUtf8(c.titulo)).Negrito().EncolheAte(6);
    ET campo = ET::CampoDe(x, 0, l, 5, QString::fromLatin1(c.campo), c.formato).EncolheAte(6);
    if (direita) {
      cabeca.Direita();
      campo.Direita();
    }
    cabecas.Com(cabeca);
    linha.Com(campo);
    // The first summed column draws the rule, from its left edge to the right margin, and later
    // sums share it. With no summed column the summary holds just the row count.
    if (c.soma) {
      if (primeiraSoma) sumario.Com(ET::Traco(x, 0.5, largura - x));
      primeiraSoma = false;
      sumario.Com(ET::SomaDe(x, 1.5, l, 5, QString::fromLatin1(c.campo), c.formato).Negrito().Direita());
    }
    x += c.largura;
  }
  sumario.Com(ET::Rotulo(0, 1.5, 45, 5, QString::fromUtf8(kTotalRegistros)).Negrito())
      .Com(ET::Contador(45, 1.5, 20, 5).Negrito());
  r.Bandas.push_back(std::move(cabecas));
  r.Bandas.push_back(std::move(linha));
  r.Bandas.push_back(std::move(sumario));
  r.Banda(TTipoBanda::RodapePagina, 6)
      .Com(ET::Rotulo(0, 1, largura, 5, QStringLiteral("Página [PAGINA] de [PAGINAS]")).Direita());
  return r;
}

QList<TColunaPlanilha> ColunasPlanilhaTabela(const TModeloTabela& modelo, const QStringList& camposConsulta) {
  QList<TColunaPlanilha> r;
  for (const QString& campo : camposConsulta) {
    const TColunaTabela* c = nullptr;
    // Names are compared without regard to case; if the model names a field twice, the last entry
    // wins.
    for (const TColunaTabela& x : modelo.colunas)
      if (campo.compare(QString::fromLatin1(x.campo), Qt::CaseInsensitive) == 0) c = &x;
    if (c)
      r.append({campo, QString::fromUtf8(c->titulo), true, FormatoPlanilhaTabela(c->formato)});
    else
      r.append({campo, QString(), false, QString()});
  }
  // The sheet keeps the query's column order.
  return r;
}

void MostraPrevia(const TRelatorio& relatorio, QWidget* dono) {
  TfrmPreviewRelatorio previa(relatorio, PreparaRelatorio(relatorio), dono);
  ExecutaModal(previa);
}
