/*
 * Lays out the cash register's printed reports and supplies the SQL behind the sub-reports. The
 * printouts for opening, closing, manual movements and the register summary are built from data
 * the caller passes in. A sub-report takes three steps: SQLSubRelatorioCaixa gives the statement,
 * DadosSubRelatorioCaixa runs it into memory, and MontaSubRelatorioCaixa builds the bands over the
 * result. The SQL column aliases tie these steps together, since columns, groups and bracketed
 * names in the texts refer to them. The layout helpers add elements to a band and move a running y
 * down by reference, and that y often ends as the band's height.
 */
#include "uCaixaRelatorios.h"

#include <QTime>

#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "Funcao_DB.h"
#include "uRelatorioBR.h"

namespace {

// Gives the SQL expression that turns the one-letter kind of sale into its label, for example 'B'
// into 'Balcão'. A null or unlisted letter falls to 'Outro'. The column name is pasted into the
// statement as text, so it must be a constant of the code and not input.
QString TipoVendaSQL(const QString& coluna) {
  return QStringLiteral("case %1 when 'M' then 'Mesa' when 'B' then 'Balcão' when 'C' then 'Comanda'"
                        " when 'D' then 'Delivery' when 'P' then 'PDV' else 'Outro' end")
      .arg(coluna);
}

}  // namespace

// Sums the register's incoming items by payment form and kind of sale. The inner joins shape the
// result: an item without a sale, such as a supply, or without a payment form has no match and
// drops out. The 4 in group by and order by is the position of tipo_venda in the select list, so a
// column added before it means changing both numbers.
QString SQLTotaisFormaPagamento() {
  return QStringLiteral(
             "select sum(ci.valor) as total_forma, f.for_002 as desc_forma, ci.tipo_movimento, ") +
         TipoVendaSQL(QStringLiteral("v.ven_024")) +
         QStringLiteral(
             " as tipo_venda, u.usu_002 as nome_usuario, fn_situacoes(c.id_situacao) as desc_status,"
             " c.data_abertura, c.data_fechamento, c.observacao"
             " from caixaitem ci"
             " join caixa c on c.id_caixa=ci.id_caixa and c.id_empresa=ci.id_empresa"
             " join usuarios u on u.usu_001=c.id_usuario"
             " join venda v on v.ven_001=ci.id_venda and v.emp_001=ci.id_empresa"
             " join formapgto f on f.for_001=ci.id_formapgto and f.emp_001=ci.id_empresa"
             " where ci.id_caixa=:id_caixa and ci.id_empresa=:emp and ci.tipo_movimento='E' and v.sit_001<>2"
             " group by f.for_002, ci.tipo_movimento, 4, u.usu_002, c.id_situacao, c.data_abertura,"
             " c.data_fechamento, c.observacao"
             " order by ci.tipo_movimento, f.for_002, 4, u.usu_002");
}

namespace {
namespace caixarel {

using E = TElementoRelatorio;

// Size in points of ordinary text; titles and notes set their own.
constexpr double kFonte = 7;
constexpr double kLinha = 4;  // mm per printed line

// Roll-like pages of the cash printer: custom paper, as the templates were drawn.
TRelatorio PaginaRel(double largura, double esquerda, double direita, const QString& nome) {
  TRelatorio r;
  r.Nome = nome;
  r.Papel = TPapel::Personalizado;
  r.LarguraPapel = largura;
  r.AlturaPapel = 448;
  r.MargemEsquerda = esquerda;
  r.MargemDireita = direita;
  r.MargemSuperior = r.MargemInferior = 10;
  r.Formatador = &FormatadorRelatorioBR();
  return r;
}

// Unlike the roll pages, this one keeps the margins that TRelatorio starts with, so column widths
// for it are best taken from LarguraRel.
TRelatorio PaginaA4(const QString& nome) {
  TRelatorio r;
  r.Nome = nome;
  r.Papel = TPapel::A4Retrato;
  r.Formatador = &FormatadorRelatorioBR();
  return r;
}

// The printable width that the layouts divide among their columns. A roll of 80 with margins 2 and
// 3 leaves 75; the movement slip, 100 with margins 2 and 10, leaves 88. The last or the widest
// column usually takes l minus the fixed ones, so the row fills the width exactly.
double LarguraRel(const TRelatorio& r) { return r.LarguraPagina() - r.MargemEsquerda - r.MargemDireita; }

E TxtRel(double x, double y, double l, const QString& t) { return E::Rotulo(x, y, l, kLinha, t).Pontos(kFonte); }

// A label on the left and its value right-aligned on the same line.
void RotuloValor(TBandaRelatorio& b, double& y, double largura, const QString& rotulo, E valor, bool negrito = false) {
  // The label gets 60 percent of the width while the value's box spans the whole line and is
  // aligned right, so the two boxes overlap. A long label together with a long value can therefore
  // meet in the middle.
  b.Com(TxtRel(0, y, largura * 0.6, rotulo).Negrito(negrito));
  // The element arrives without a position, usually from VarRel, and gets its box here. It is
  // passed by value, so the caller's copy keeps its old box.
  valor.X = 0, valor.Y = y, valor.Largura = largura, valor.Altura = kLinha;
  b.Com(valor.Direita().Pontos(kFonte).Negrito(negrito));
  y += kLinha;
}

// A field with an empty box, meant to be handed to RotuloValor, which gives it position and size.
// Added to a band directly it would have no width or height.
E VarRel(const QString& nome, TFormato f = TFormato::Texto) { return E::CampoDe(0, 0, 0, 0, nome, f); }

// Draws the rule 1 mm below y and moves y by 2, which leaves the same gap above and below it.
void ReguaRel(TBandaRelatorio& b, double& y, double largura) {
  b.Com(E::Traco(0, y + 1, largura));
  y += 2;
}

// ---- sub-reports

struct ColunaRel {
  // One list of these drives the titles, the row cells and the totals of a report, which is what
  // keeps them lined up. The field name must match a column of the data, and the format also
  // decides whether SomasRel totals the column.
  QString titulo, campo;
  double largura;
  TFormato formato = TFormato::Texto;
  bool direita = false;
};

// A money column: aligned right and, through TFormato::Valor, included in the totals of SomasRel.
ColunaRel DinheiroRel(const QString& titulo, const QString& campo, double largura) {
  return {titulo, campo, largura, TFormato::Valor, true};
}

// The heading every 80 mm sub-report prints: title, the register's dates, opener,
// status and note, then a rule.
void CabecalhoCaixa(TRelatorio& r, const QString& titulo) {
  // The values are not read from the rows: they are report variables which MontaSubRelatorioCaixa
  // fills from the register, so the names here and there must agree.
  const double l = LarguraRel(r);
  auto& b = r.Banda(TTipoBanda::Titulo, 0);
  b.Estica = true;
  double y = 0;
  b.Com(E::Rotulo(0, y, l, 5, titulo).Centro().Negrito().Pontos(9));
  y += 6;
  RotuloValor(b, y, l, QStringLiteral("DATA DE ABERTURA"), VarRel(QStringLiteral("data_abertura"), TFormato::Data));
  RotuloValor(b, y, l, QStringLiteral("DATA DE FECHAMENTO"), VarRel(QStringLiteral("data_fechamento"), TFormato::Data));
  RotuloValor(b, y, l, QStringLiteral("USUÁRIO"), VarRel(QStringLiteral("nome_usuario")));
  RotuloValor(b, y, l, QStringLiteral("STATUS"), VarRel(QStringLiteral("desc_status")));
  b.Com(E::CampoDe(0, y, l, kLinha, QStringLiteral("observacao_caixa")).Pontos(kFonte).Esticando());
  y += kLinha;
  ReguaRel(b, y, l);
  // The height is known only after the last line is placed. Title 6, four lines of 4, the note 4
  // and the rule 2 make 28 mm, and the band may stretch from there for a long note.
  b.Altura = y;
}

// The bold column titles in a row of the band; returns their width.
double TitulosColunasRel(TBandaRelatorio& b, const std::vector<ColunaRel>& cs) {
  // Places the titles side by side from the left at the top of the band. The running x ends as the
  // sum of the widths, which ColunasRel uses to draw a rule as long as the columns.
  double x = 0;
  for (const ColunaRel& c : cs) {
    E e = TxtRel(x, 0, c.largura, c.titulo).Negrito();
    if (c.direita) e.Direita();
    b.Com(e);
    x += c.largura;
  }
  return x;
}

// Titles for reports that show them in the column heading band. Reports that repeat the titles
// under each group call TitulosColunasRel on a group band instead. The band is 6 mm high, with the
// text in the first 4 and the rule at 5.
void ColunasRel(TRelatorio& r, const std::vector<ColunaRel>& cs) {
  auto& b = r.Banda(TTipoBanda::CabecalhoColunas, kLinha + 2);
  const double x = TitulosColunasRel(b, cs);
  b.Com(E::Traco(0, kLinha + 1, x));
}

// Adds one cell per column in list order and returns the band, so that a caller can still change
// its height or single cells. Callers rely on that order when they pick a cell by its index.
TBandaRelatorio& LinhaRel(TRelatorio& r, const std::vector<ColunaRel>& cs) {
  auto& b = r.Banda(TTipoBanda::Mestre, kLinha);
  double x = 0;
  for (const ColunaRel& c : cs) {
    E e = E::CampoDe(x, 0, c.largura, kLinha, c.campo, c.formato).Pontos(kFonte);
    if (c.direita) e.Direita();
    b.Com(e);
    x += c.largura;
  }
  return b;
}

// A total line: the label, and the sums of the money columns under their columns.
void SomasRel(TBandaRelatorio& b, double y, const std::vector<ColunaRel>& cs, const QString& rotulo) {
  // The label and the sums share one line, the label starting at the left edge across the whole
  // width. A label that is too long would run into the first summed column.
  double x = 0, total = 0;
  for (const ColunaRel& c : cs) total += c.largura;
  b.Com(E::Traco(0, y, total));
  b.Com(TxtRel(0, y + 0.5, total, rotulo).Negrito());
  for (const ColunaRel& c : cs) {
    // Columns of format Inteiro or Texto get no sum here; a report that wants a total of a
    // whole-number column adds it by itself, as DetalhamentoEntregas does.
    if (c.formato == TFormato::Valor || c.formato == TFormato::Quantidade)
      b.Com(E::SomaDe(x, y + 0.5, c.largura, kLinha, c.campo, c.formato).Direita().Negrito().Pontos(kFonte));
    // Moves past columns without a sum too, otherwise the following sums would slip to the left of
    // their columns.
    x += c.largura;
  }
}

// Prints subtotals when the value of the group field changes. This needs rows with equal values
// next to each other, which the order by of the queries provides.
void RodapeGrupoRel(TRelatorio& r, const QString& grupo, const std::vector<ColunaRel>& cs, const QString& rotulo) {
  SomasRel(r.Grupo(TTipoBanda::RodapeGrupo, grupo, kLinha + 2), 0.5, cs, rotulo);
}

void SumarioRel(TRelatorio& r, const std::vector<ColunaRel>& cs, const QString& rotulo, const QString& nota = {}) {
  // The totals take a band of 7 mm. A note starts at 6 mm and is 4 mm high, ending at 10, so the
  // band is allowed to stretch only when there is a note to print.
  auto& b = r.Banda(TTipoBanda::Sumario, kLinha + 3);
  SomasRel(b, 1, cs, rotulo);
  if (!nota.isEmpty()) {
    b.Estica = true;
    b.Com(E::Rotulo(0, kLinha + 2, LarguraRel(r), kLinha, nota).Pontos(6).Esticando());
  }
}

// Prints each given text on a line of its own, with bracketed field names standing for values of
// the group. The height follows the number of lines: the five lines of a delivery sale give 5 * 4
// + 1 = 21 mm.
void CabecalhoGrupoRel(TRelatorio& r, const QString& grupo, std::initializer_list<QString> linhas) {
  auto& b = r.Grupo(TTipoBanda::CabecalhoGrupo, grupo, kLinha * double(linhas.size()) + 1);
  double y = 0.5;
  for (const QString& l : linhas) {
    b.Com(TxtRel(0, y, LarguraRel(r), l).Negrito());
    y += kLinha;
  }
}

// The same mapping as TipoVendaSQL, used by the sub-reports. A new kind of sale has to be added in
// both, and also in kOrigemVenda and in the text of DescontoVendas, or it prints as the fallback
// there.
QString TipoVendaRel(const QString& coluna) {
  return QStringLiteral("case %1 when 'M' then 'Mesa' when 'B' then 'Balcão' when 'C' then 'Comanda'"
                        " when 'D' then 'Delivery' when 'P' then 'PDV' else 'Outro' end")
      .arg(coluna);
}

// The sale number and where it came from: the table's name, or the kind of sale.
const QString kOrigemVenda = QStringLiteral(
    "coalesce(v.ven_029::text, '') || ' ' || case v.ven_024 when 'M' then coalesce(m.mes_002, '')"
    " when 'C' then 'COMANDA' when 'B' then 'BALCÃO' when 'D' then 'DELIVERY' when 'P' then 'PDV' else 'OUTRO' end");

// The register's sales: those with at least one item in it.
const QString kVendaDoCaixa = QStringLiteral(
    " exists (select 1 from caixaitem x where x.id_empresa=v.emp_001 and x.id_caixa=:id_caixa"
    " and x.id_venda=v.ven_001)");

// What is left of ven_008 once both couvert amounts are taken out: 15.00 with couverts of 3.00 and
// 2.00 gives 10.00. The coalesce calls matter, since a single null would make the whole result
// null. The expression has no parentheses of its own, so it needs them when multiplied or
// subtracted. The alias v must be the sale.
const QString kAcrescimo = QStringLiteral(
    "coalesce(v.ven_008, 0) - coalesce(v.valor_couvert_f, 0) - coalesce(v.valor_couvert_m, 0)");

// The courier of the sale or, when none, the waiter of its first line.
const QString kEntregadorOuGarcom = QStringLiteral(
    " left join usuarios ue on ue.usu_001=v.id_entregador"
    " left join lateral (select i1.gar_001 from vendaitem i1 where i1.emp_001=v.emp_001 and i1.ven_001=v.ven_001"
    "                     order by i1.ite_001 limit 1) pl on true"
    " left join usuarios ug on ug.usu_001=pl.gar_001");

// Printed under the reports of products sold, cancelled and returned, whose values are added up
// from item lines and so can differ from the totals of the sales.
const QString kNotaDescontos =
    QStringLiteral("* Os valores dos itens neste relatório não incluem os descontos cedidos no fechamento da venda.");

}  // namespace caixarel
}  // namespace

// ---- printouts

TRelatorio repCaixaAberturaFechamento(const TDadosImpressaoCaixa& d) {
  using namespace caixarel;
  // One layout serves both the opening and the closing. The title band is the same for both;
  // d.fechamento decides whether the payment-form heading, rows and totals below it are visible.
  TRelatorio r = PaginaRel(80, 2, 3, d.titulo);
  const double l = LarguraRel(r);
  // Dates and times go in as finished text, while the counted values stay numbers so that
  // TFormato::Valor can format them when printed.
  r.Variaveis = {
      {"sTituloRep", d.titulo},
      {"sDataHora", d.agora.toString(QStringLiteral("dd/MM/yyyy HH:mm"))},
      {"sObservacoes", d.observacao},
      {"sHoraAbertura", d.abertura.time().toString(QStringLiteral("HH:mm"))},
      {"sDataAbertura", d.abertura.date().toString(QStringLiteral("dd/MM/yyyy"))},
      {"sUsuario", d.usuario_abertura},
      {"sUsuarioFechamento", d.usuario_fechamento},
      {"sTerminal", d.terminal},
      {"sValorDinheiro", d.valores.dinheiro},
      {"sValorCheque", d.valores.cheque},
      {"sValorCartao", d.valores.cartao},
      {"sValorOutros", d.valores.outros},
  };
  auto& t = r.Banda(TTipoBanda::Titulo, 0);
  t.Estica = true;
  double y = 0;
  t.Com(E::Rotulo(0, y, l, 5, QStringLiteral("[sTituloRep]")).Centro().Negrito().Pontos(9));
  y += 6;
  RotuloValor(t, y, l, QStringLiteral("DATA DE ABERTURA"), VarRel(QStringLiteral("sDataAbertura")));
  RotuloValor(t, y, l, QStringLiteral("USUÁRIO ABERTURA"), VarRel(QStringLiteral("sUsuario")));
  RotuloValor(t, y, l, QStringLiteral("USUÁRIO FECHAMENTO"), VarRel(QStringLiteral("sUsuarioFechamento")));
  RotuloValor(t, y, l, QStringLiteral("TERMINAL"), VarRel(QStringLiteral("sTerminal")));
  ReguaRel(t, y, l);
  t.Com(TxtRel(0, y, l, QStringLiteral("VALOR INFORMADO")).Centro().Negrito());
  y += kLinha;
  RotuloValor(t, y, l, QStringLiteral("DINHEIRO"), VarRel(QStringLiteral("sValorDinheiro"), TFormato::Valor), true);
  RotuloValor(t, y, l, QStringLiteral("CARTÃO"), VarRel(QStringLiteral("sValorCartao"), TFormato::Valor), true);
  RotuloValor(t, y, l, QStringLiteral("CHEQUE"), VarRel(QStringLiteral("sValorCheque"), TFormato::Valor), true);
  RotuloValor(t, y, l, QStringLiteral("OUTROS"), VarRel(QStringLiteral("sValorOutros"), TFormato::Valor), true);
  t.Com(TxtRel(0, y, l, QStringLiteral("OBSERVAÇÕES")).Negrito());
  y += kLinha;
  t.Com(E::CampoDe(0, y, l, kLinha, QStringLiteral("sObservacoes")).Pontos(kFonte).Esticando());
  y += kLinha;
  ReguaRel(t, y, l);
  RotuloValor(t, y, l, QStringLiteral("DATA:"), VarRel(QStringLiteral("sDataHora")));
  ReguaRel(t, y, l);
  // The fixed lines add up to 60 mm; the note is the part that can make the band taller.
  t.Altura = y;

  // Header1, the data band and Footer1: the payment-form totals of a closing.
  const std::vector<ColunaRel> cs = {{QStringLiteral("Forma"), QStringLiteral("desc_forma"), 30},
                                  {QStringLiteral("E/S"), QStringLiteral("tipo_movimento"), 8},
                                  {QStringLiteral("T.Venda"), QStringLiteral("tipo_venda"), 17},
                                  DinheiroRel(QStringLiteral("Valor"), QStringLiteral("total_forma"), l - 55)};
  // Built by hand because it carries a heading above the column titles: rule at 0.5, heading at 1,
  // titles at 5.5 and the lower rule at 10, inside 12 mm.
  auto& h = r.Banda(TTipoBanda::CabecalhoColunas, 2 * kLinha + 4);
  h.Visivel = d.fechamento;
  h.Com(E::Traco(0, 0.5, l));
  h.Com(TxtRel(0, 1, l, QStringLiteral("TOTALIZADOR FORMA DE PAGAMENTO")).Centro().Negrito());
  double x = 0;
  for (const ColunaRel& c : cs) {
    E e = TxtRel(x, kLinha + 1.5, c.largura, c.titulo).Negrito();
    if (c.direita) e.Direita();
    if (c.campo == u"tipo_movimento") e.Centro();
    h.Com(e);
    x += c.largura;
  }
  h.Com(E::Traco(0, 2 * kLinha + 2, l));
  auto& linha = LinhaRel(r, cs);
  // Element 1 is the E/S cell, the second entry of cs, centred to match its title above.
  // Reordering the columns means changing this index as well.
  linha.Elementos[1].Centro();
  linha.Visivel = d.fechamento;
  auto& f = r.Banda(TTipoBanda::Sumario, kLinha + 3);
  f.Visivel = d.fechamento;
  SomasRel(f, 0.5, cs, QStringLiteral("Total"));
  f.Com(E::Traco(0, kLinha + 2, l));

  // These names must cover the fields of cs and stand in the same order as the values passed to
  // Adiciona below, because a row is matched to its columns by position.
  auto dados = std::make_shared<TDadosMemoria>(
      QStringList{"desc_forma", "tipo_movimento", "tipo_venda", "total_forma"});
  // An opening keeps the columns but gets no rows, even if totals were passed in.
  if (d.fechamento)
    for (const TTotalFormaPagamento& t2 : d.totais)
      dados->Adiciona({t2.desc_forma, t2.tipo_movimento, t2.tipo_venda, t2.total_forma});
  r.Dados = dados;
  return r;
}

TRelatorio repCaixaMovSuprRetirada(const TDadosReciboMovimento& d, const QString& forma) {
  using namespace caixarel;
  // The slip of a supply or a withdrawal for the preview. It prints the same movement as
  // TextoRecibo, plus the payment form, whose name comes as a separate argument because the window
  // takes it from its combo; with nothing selected that text is empty.
  TRelatorio r = PaginaRel(100, 2, 10, d.movimento.titulo);
  const double l = LarguraRel(r);
  r.Variaveis = {
      {"sTituloRep", d.movimento.titulo},
      {"sDataHora", d.lancamento.toString(QStringLiteral("dd/MM/yyyy HH:mm"))},
      {"sDescricaoMov", d.observacao},
      {"sValor", d.valor},
      {"sHoraAbertura", d.abertura.time().toString(QStringLiteral("HH:mm"))},
      {"sDataAbertura", d.abertura.date().toString(QStringLiteral("dd/MM/yyyy"))},
      {"sUsuario", d.usuario},
      {"sFormapgto", forma},
  };
  auto& t = r.Banda(TTipoBanda::Titulo, 0);
  t.Estica = true;
  double y = 0;
  t.Com(E::Rotulo(0, y, l, 5, QStringLiteral("[sTituloRep]")).Centro().Negrito().Pontos(9));
  y += 6;
  RotuloValor(t, y, l, QStringLiteral("DATA DE ABERTURA"), VarRel(QStringLiteral("sDataAbertura")));
  RotuloValor(t, y, l, QStringLiteral("USUÁRIO"), VarRel(QStringLiteral("sUsuario")));
  ReguaRel(t, y, l);
  RotuloValor(t, y, l, QStringLiteral("VALOR"), VarRel(QStringLiteral("sValor"), TFormato::Valor), true);
  // This line does not use RotuloValor: the form's name starts at 30 percent of the width, 26.4 of
  // 88 mm, and reads from the left instead of being aligned right.
  t.Com(TxtRel(0, y, l * 0.3, QStringLiteral("FORMA")).Negrito());
  t.Com(E::CampoDe(l * 0.3, y, l * 0.7, kLinha, QStringLiteral("sFormapgto")).Pontos(kFonte));
  y += kLinha;
  t.Com(TxtRel(0, y, l, QStringLiteral("DESCRIÇÃO DO MOVIMENTO")).Negrito());
  y += kLinha;
  // A box of about three lines that grows with a longer note.
  t.Com(E::Retangulo(0, y, l, 3 * kLinha));
  // The text sits 1 mm inside the box at the sides and half a millimetre at the top and bottom: 11
  // mm of text in a box of 12.
  t.Com(E::CampoDe(1, y + 0.5, l - 2, 3 * kLinha - 1, QStringLiteral("sDescricaoMov")).Pontos(kFonte).Esticando());
  y += 3 * kLinha + 1;
  RotuloValor(t, y, l, QStringLiteral("DATA:"), VarRel(QStringLiteral("sDataHora")));
  ReguaRel(t, y, l);
  ReguaRel(t, y, l);
  t.Altura = y;
  return r;
}

TRelatorio repCaixa(const QVariantMap& caixa) {
  using namespace caixarel;
  // The summary of one register. The map passed in becomes the report's variables as it is, so its
  // keys must be the field names used below; a value missing from it is not noticed here.
  TRelatorio r = PaginaRel(80, 2, 3, QStringLiteral("Caixa"));
  const double l = LarguraRel(r);
  r.Variaveis = caixa;
  // The closing date decides whether the register counts as closed. A key that is absent from the
  // map reads as null too, so it is then treated as open.
  const bool fechado = !caixa.value(QStringLiteral("data_fechamento")).isNull();
  // Turns a time into HH:mm text, and a null one into empty text, so that the line prints its
  // label with nothing beside it.
  auto hora = [&](const char* campo) {
    const QVariant v = caixa.value(QString::fromLatin1(campo));
    return v.isNull() ? QString() : v.toTime().toString(QStringLiteral("HH:mm"));
  };
  r.Variaveis.insert(QStringLiteral("hora_abertura_txt"), hora("hora_abertura"));
  // The closing hour is shown only together with a closing date, so an open register prints both
  // lines blank.
  r.Variaveis.insert(QStringLiteral("hora_fechamento_txt"), fechado ? hora("hora_fechamento") : QString());
  auto& t = r.Banda(TTipoBanda::Titulo, 0);
  t.Estica = true;
  double y = 0;
  // Each call adds one line and moves y through the captured reference, so the order of the calls
  // below is the order on paper.
  auto texto = [&](const char* rotulo, const char* campo, TFormato f = TFormato::Texto) {
    RotuloValor(t, y, l, QString::fromUtf8(rotulo), VarRel(QString::fromLatin1(campo), f));
  };
  auto dinheiro = [&](const char* rotulo, const char* campo) { texto(rotulo, campo, TFormato::Valor); };
  texto("STATUS", "desc_status");
  texto("DATA DE ABERTURA", "data_abertura", TFormato::Data);
  texto("DATA DE FECHAMENTO", "data_fechamento", TFormato::Data);
  texto("HORA DE ABERTURA", "hora_abertura_txt");
  texto("HORA DE FECHAMENTO", "hora_fechamento_txt");
  dinheiro("CAIXA INICIAL", "valor_inicial");
  dinheiro("VENDAS MESA", "total_mesa");
  dinheiro("VENDAS DELIVERY", "total_delivery");
  dinheiro("VENDAS BALCAO", "total_balcao");
  dinheiro("VENDAS COMANDA", "total_comanda");
  dinheiro("VENDAS PDV", "total_pdv");
  dinheiro("TX. SERVIÇO / ENTREGA", "acrescimo_venda");
  dinheiro("COUVERT ARTÍSTICO", "valor_couvert");
  dinheiro("DESCONTOS", "total_descontos");
  dinheiro("DINHEIRO", "total_pagamento_dinheiro");
  dinheiro("CARTAO DÉBITO", "total_pagamento_debito");
  dinheiro("CARTÃO CRÉDITO", "total_pagamento_credito");
  dinheiro("CHEQUE", "total_pagamento_cheque");
  dinheiro("CREDIÁRIO", "total_pagamento_fiado");
  dinheiro("OUTRA FORMA", "total_pagamento_outra");
  dinheiro("SUPRIMENTO", "total_suprimento");
  dinheiro("RETIRADA", "total_retirada");
  dinheiro("OUTROS DÉBITOS", "total_outros_debitos");
  dinheiro("OUTROS CRÉDITOS", "total_outros_creditos");
  dinheiro("ESTORNO DE VENDAS", "total_estorno");
  dinheiro("SALDO ATUAL", "saldo");
  dinheiro("SALDO INFORMADO", "total_informado");
  dinheiro("DIFERENÇA", "diferenca");
  texto("QTD. VENDAS MESA", "qtde_vendas_mesa", TFormato::Inteiro);
  texto("QTD. VENDAS DELIVERY", "qtde_vendas_delivery", TFormato::Inteiro);
  texto("QTD. VENDAS BALCAO", "qtde_vendas_balcao", TFormato::Inteiro);
  texto("QTD. VENDAS COMANDA", "qtde_vendas_comanda", TFormato::Inteiro);
  texto("QTD. VENDAS PDV", "qtde_vendas_pdv", TFormato::Inteiro);
  texto("USUÁRIO", "nome_usuario");
  texto("USUÁRIO FECH.", "nome_usuario_fechamento");
  texto("TERMINAL", "terminal");
  t.Com(E::CampoDe(0, y, l, kLinha, QStringLiteral("observacao")).Pontos(kFonte).Esticando());
  // The 36 lines above take 144 mm and the note 4 more, so the band starts at 148 mm.
  t.Altura = y + kLinha;
  return r;
}

// ---- sub-reports

QString SQLSubRelatorioCaixa(TSubRelatorioCaixa tipo) {
  using namespace caixarel;
  using T = TSubRelatorioCaixa;
  // Only text is built here; the values travel as parameters. Most statements take :emp and
  // :id_caixa, the delivery detail also takes :b_taxaentrega, and the sales by operator take a
  // period through a mark in the text. Renaming an alias means renaming it in
  // MontaSubRelatorioCaixa too.
  const QString tipoVenda = TipoVendaRel(QStringLiteral("v.ven_024"));
  switch (tipo) {
    // One row per person and kind of sale, for sales with a ven_008 above zero. The waiter lookup
    // is limited to one line of the sale, so it cannot multiply the sale, and count(*) and the
    // sums stay right. The numbers in group by are positions: 1 is the name, 2 the kind of sale.
    case T::DetalhamentoEntregas:
      return QStringLiteral("select coalesce(ue.usu_002, ug.usu_002, '') as nome_entregador, ") + tipoVenda +
             QStringLiteral(" as tipo_venda, count(*) as qtde_vendas, sum(") + kAcrescimo +
             QStringLiteral(") as taxa, sum(coalesce(v.ven_009, 0)) as total_venda,"
                            " sum(coalesce(v.caixinha_entregador, 0)) as caixinha"
                            " from venda v") +
             kEntregadorOuGarcom +
             QStringLiteral(" where v.emp_001=:emp and v.sit_001=1 and coalesce(v.ven_008, 0) > 0 and") + kVendaDoCaixa +
             QStringLiteral(" group by 1, 2 order by 1, 2");
    // Starts from the distinct pairs of register and sale, so a sale paid with several items in
    // one register appears there once. The filter mark inside is an SQL comment:
    // DadosSubRelatorioCaixa replaces it with the date limits, and left as it is the statement
    // would run without a period.
    case T::VendasOperador:
      // The payments are folded into one row per sale by the lateral query, one column for each
      // kind of form. A sale closed with 20 of kind 1 and 30 of kind 4 gives dinheiro 20, debito
      // 30 and zero elsewhere. As an aggregate without group by it returns a row even when there
      // are no payment lines, so the cross join does not lose the sale.
      return QStringLiteral(
                 "select v.ven_001 as id_venda, v.ven_029 as numero_venda, e.enc_002 as data_encerramento, ") +
             kAcrescimo + QStringLiteral(" as acrescimo, coalesce(v.ven_009, 0) as total_venda, ") + tipoVenda +
             QStringLiteral(
                 " as tipo_venda, c.id_caixa, c.id_usuario as id_operador, uo.usu_002 as nome_operador,"
                 " coalesce(ue.usu_002, ug.usu_002, '') as nome_garcom, fn_situacoes(c.id_situacao) as desc_status,"
                 " c.data_abertura, c.data_fechamento, c.observacao, e.enc_001 as id_encerravenda,"
                 " coalesce(v.caixinha_entregador, 0) as caixinha,"
                 " coalesce(cl.cli_001, 1) as cod_cliente, coalesce(cl.cli_002, 'CLIENTE CONSUMIDOR') as nome_cliente,"
                 " cl.cli_012 as telefone1, cl.cli_013 as telefone2, cl.cep_004 as endereco, cl.cli_008 as numero,"
                 " cl.cli_009 as complemento, cl.cep_003 as bairro, cl.cidade_desc as cidade,"
                 " pg.dinheiro, pg.cheque, pg.credito, pg.debito, pg.outros, pg.troco"
                 " from (select distinct x.id_empresa, x.id_caixa, x.id_venda from caixaitem x"
                 "        where x.id_empresa=:emp and x.id_venda is not null /*filtro*/) ci"
                 " join venda v on v.emp_001=ci.id_empresa and v.ven_001=ci.id_venda and v.sit_001=1"
                 " join encerravenda e on e.emp_001=v.emp_001 and e.ven_001=v.ven_001 and e.sit_001=1"
                 " join caixa c on c.id_empresa=ci.id_empresa and c.id_caixa=ci.id_caixa"
                 " join usuarios uo on uo.usu_001=c.id_usuario"
                 " left join clientes cl on cl.emp_001=v.emp_001 and cl.cli_001=v.cli_001") +
             kEntregadorOuGarcom +
             QStringLiteral(
                 " cross join lateral (select"
                 "   coalesce(sum(ei.ite_003) filter (where f.sfi_codigo=1), 0) as dinheiro,"
                 "   coalesce(sum(ei.ite_003) filter (where f.sfi_codigo=2), 0) as cheque,"
                 "   coalesce(sum(ei.ite_003) filter (where f.sfi_codigo=3), 0) as credito,"
                 "   coalesce(sum(ei.ite_003) filter (where f.sfi_codigo=4), 0) as debito,"
                 "   coalesce(sum(ei.ite_003) filter (where f.sfi_codigo=5), 0) as outros,"
                 "   coalesce(sum(ei.troco_dinheiro) filter (where f.sfi_codigo=1), 0) as troco"
                 "   from encerravendaitem ei"
                 "   left join formapgto f on f.emp_001=ei.emp_001 and f.for_001=ei.id_formapgto"
                 "  where ei.emp_001=e.emp_001 and ei.enc_001=e.enc_001) pg"
                 " order by uo.usu_002, c.id_usuario, e.enc_002, v.ven_001");
    // Lines of delivery sales, divided by :b_taxaentrega into those with and without the delivery
    // charge flag. Lines whose sit_001 is null count as 0 and are left out together with 0 to 3.
    // The unit price is part of the grouping, so a product sold at two prices in one sale prints
    // two lines.
    case T::DetalhamentoVendas:
      // A sale of 50.00 with three lines has 50, 50, 50 in total_venda and 50, 0, 0 in
      // total_venda_unico, which is the one to sum. The other sale, product and customer columns
      // stand outside the group by, which PostgreSQL accepts only while the grouped columns cover
      // the primary keys of their tables.
      return QStringLiteral(
                 "select v.ven_001 as id_venda, v.ven_029 as numero_venda, v.dat_001_1 as data_venda,"
                 " coalesce(v.ven_009, 0) as total_venda,"
                 // the sale's total on its first line only, so the report's sum counts each sale once
                 " case when row_number() over (partition by v.ven_001 order by mat.mat_003, i.ite_003) = 1"
                 "      then coalesce(v.ven_009, 0) else 0 end as total_venda_unico, ") +
             tipoVenda +
             QStringLiteral(
                 " as tipo_venda, case when v.b_taxa_entrega then 'Não' else 'Sim' end as retirada_balcao,"
                 " mat.mat_004 as cod_produto, mat.mat_003 as desc_produto, i.ite_003 as valor_unitario,"
                 " sum(coalesce(i.ite_002, 0)) as qtde, sum(coalesce(i.ite_005, 0)) as valor_total,"
                 " cl.cli_002 as nome_cliente, cl.cli_012 as telefone1, cl.cli_013 as telefone2,"
                 " concat_ws(', ', cl.cep_004, nullif(concat_ws(' ', cl.cli_008, cl.cli_009), ''), cl.cep_003,"
                 "           cl.cidade_desc) as endereco"
                 " from vendaitem i"
                 " join venda v on v.ven_001=i.ven_001 and v.emp_001=i.emp_001"
                 " join materiais mat on mat.mat_001=i.mat_001 and mat.emp_001=i.emp_001"
                 " left join clientes cl on cl.emp_001=v.emp_001 and cl.cli_001=v.cli_001"
                 " where i.emp_001=:emp and v.sit_001=1 and v.ven_024='D' and coalesce(i.sit_001, 0) not in (0, 1, 2, 3)"
                 " and v.b_taxa_entrega=:b_taxaentrega and") +
             kVendaDoCaixa +
             QStringLiteral(
                 " group by v.emp_001, v.ven_001, mat.emp_001, mat.mat_001, i.ite_003, cl.emp_001, cl.cli_001"
                 " order by total_venda, v.ven_001, mat.mat_003, i.ite_003");
    // Sums by kind of sale the two couvert amounts that kAcrescimo takes out, so between them the
    // two expressions account for ven_008.
    case T::TaxaCouvert:
      return QStringLiteral("select ") + tipoVenda +
             QStringLiteral(" as tipo_venda, sum(coalesce(v.valor_couvert_f, 0) + coalesce(v.valor_couvert_m, 0)) as couvert"
                            " from venda v where v.emp_001=:emp and v.sit_001=1 and coalesce(v.ven_008, 0) > 0 and") +
             kVendaDoCaixa + QStringLiteral(" group by 1 order by 1");
    // The two reports share one statement, and the layout picks the value or the profit column.
    // Profit is the line total less (mat_012 + mat_006) times the quantity: 2 units for 30.00,
    // with 8.00 and 1.00, give 30 - 9 * 2 = 12.00. Those two amounts are read from the product as
    // it is when the report runs, so a later change to the product also changes the profit of past
    // sales.
    case T::ProdutosVendidos:
    case T::LucroVenda:
      // Ordering by the category's id first keeps a category's products together, as the group
      // heading needs; within it the largest quantity comes first.
      return QStringLiteral(
                 "select mat.mat_004 as cod_produto, mat.mat_003 as desc_produto,"
                 " concat_ws(' - ', mat.mat_004, mat.mat_003) as produto,"
                 " sum(coalesce(i.ite_002, 0)) as qtde_total_item, sum(coalesce(i.ite_005, 0)) as valor_total_item,"
                 " sum(coalesce(i.ite_005, 0) - (coalesce(mat.mat_012, 0) + coalesce(mat.mat_006, 0))"
                 "     * coalesce(i.ite_002, 0)) as lucro,"
                 " coalesce(cat.cat_002, '') as desc_categoria"
                 " from vendaitem i"
                 " join venda v on v.ven_001=i.ven_001 and v.emp_001=i.emp_001"
                 " join materiais mat on mat.mat_001=i.mat_001 and mat.emp_001=i.emp_001"
                 " left join categoria cat on cat.cat_001=mat.cat_001 and cat.emp_001=mat.emp_001"
                 " where i.emp_001=:emp and v.sit_001=1 and coalesce(i.sit_001, 0) not in (0, 1, 2, 3) and") +
             kVendaDoCaixa +
             QStringLiteral(" group by mat.emp_001, mat.mat_001, cat.cat_002"
                            " order by mat.cat_001, qtde_total_item desc, mat.mat_003");
    // Joins two cases. A line cancelled by itself counts when its sale has an item in this
    // register; a sale cancelled as a whole is tied to the register by id_caixa_abertura and needs
    // no item there.
    case T::CancelamentosProdutos:
      // The reason is the line's own when the line was cancelled, otherwise the sale's, otherwise
      // empty text. Position 6 in the group by is that reason, so a product cancelled twice in one
      // sale for different reasons prints two rows. Adding a column before it would shift the
      // number.
      return QStringLiteral(
                 "select v.ven_001 as id_venda, mat.mat_004 as cod_produto, mat.mat_003 as desc_produto,"
                 " sum(coalesce(i.ite_002, 0)) as qtde, sum(coalesce(i.ite_005, 0)) as valor_total,"
                 " coalesce(case when i.sit_001=2 then i.justificativa_cancelamento end, v.justificativa_cancelamento, '')"
                 "   as motivo,"
                 " coalesce(m.mes_002, '') as nome_mesa, ") +
             kOrigemVenda +
             QStringLiteral(
                 " as origem, v.numero_cupom, v.dat_001_1 as data_abertura_venda,"
                 " case when v.sit_001=2 then 'V' else 'P' end as tipo"
                 " from vendaitem i"
                 " join venda v on v.ven_001=i.ven_001 and v.emp_001=i.emp_001"
                 " join materiais mat on mat.mat_001=i.mat_001 and mat.emp_001=i.emp_001"
                 " left join mesa m on m.mes_001=v.ven_025 and m.emp_001=v.emp_001"
                 " where i.emp_001=:emp and ((i.sit_001=2 and") +
             kVendaDoCaixa +
             QStringLiteral(") or (v.sit_001=2 and v.id_caixa_abertura=:id_caixa))"
                            " group by v.emp_001, v.ven_001, mat.emp_001, mat.mat_001, 6, m.emp_001, m.mes_001"
                            " order by v.ven_001, mat.mat_003");
    // No grouping here: each discounted line prints by itself, even when the same product repeats
    // within a sale.
    case T::DescontoItens:
      return QStringLiteral(
                 "select concat_ws(' - ', mat.mat_004, mat.mat_003) as produto, i.ite_003 as valor_unitario,"
                 " i.desconto"
                 " from vendaitem i"
                 " join venda v on v.ven_001=i.ven_001 and v.emp_001=i.emp_001"
                 " join materiais mat on mat.mat_001=i.mat_001 and mat.emp_001=i.emp_001"
                 " where i.emp_001=:emp and v.sit_001=1 and coalesce(i.desconto, 0) > 0 and") +
             kVendaDoCaixa + QStringLiteral(" order by v.ven_001, i.ite_001");
    // The gross value is rebuilt by adding the discount back: a total of 90.00 with a discount of
    // 10.00 gives 100.00. The description is cut at 20 characters. The customer's name comes from
    // the customer table, then from the sale itself, and is empty when neither has one.
    case T::DescontoVendas:
      return QStringLiteral(
                 "select coalesce(v.ven_009, 0) as total_venda, coalesce(v.ven_007, 0) as desconto,"
                 " coalesce(v.ven_009, 0) + coalesce(v.ven_007, 0) as valor_bruto,"
                 " left(coalesce(v.ven_029::text, '') || ' ' || case v.ven_024 when 'M' then coalesce(m.mes_002, '')"
                 "   when 'B' then 'Balcão' when 'C' then 'Comanda ' || coalesce(v.ven_026::text, '')"
                 "   when 'D' then 'Delivery' when 'P' then 'PDV' else 'Outro' end, 20) as texto_venda,"
                 " v.cli_001 as cod_cliente, coalesce(cl.cli_002, v.nome_cliente, '') as nome_cliente"
                 " from venda v"
                 " left join mesa m on m.mes_001=v.ven_025 and m.emp_001=v.emp_001"
                 " left join clientes cl on cl.emp_001=v.emp_001 and cl.cli_001=v.cli_001"
                 " where v.emp_001=:emp and v.sit_001=1 and coalesce(v.ven_007, 0) > 0 and") +
             kVendaDoCaixa + QStringLiteral(" order by v.ven_001");
    // Chosen by the register recorded on the return, not by the one where the sale was paid, so
    // kVendaDoCaixa plays no part. The value is proportional to the line: 3 units for 30.00 with 2
    // returned give 20.00, and a line of zero quantity counts as 0 instead of dividing by zero.
    case T::ProdutosDevolvidos:
      // Returns of one product in one sale are added into one row. When several users made them,
      // min shows the first name in sort order.
      return QStringLiteral(
                 "select v.ven_029 as numero_venda, v.ven_001 as id_venda,"
                 " concat_ws(' - ', mat.mat_004, mat.mat_003) as produto, sum(d.quantidade) as qtde,"
                 " sum(d.quantidade * case when coalesce(i.ite_002, 0) <> 0 then i.ite_005 / i.ite_002 else 0 end)"
                 "   as valor_total,"
                 " coalesce(min(u.usu_002), '') as nome_responsavel, coalesce(m.mes_002, '') as nome_mesa, ") +
             kOrigemVenda +
             QStringLiteral(
                 " as origem, v.numero_cupom"
                 " from devolucaoitem d"
                 " join vendaitem i on i.emp_001=d.id_empresa and i.ven_001=d.id_venda and i.ite_001=d.id_vendaitem"
                 " join venda v on v.emp_001=i.emp_001 and v.ven_001=i.ven_001"
                 " join materiais mat on mat.mat_001=i.mat_001 and mat.emp_001=i.emp_001"
                 " left join mesa m on m.mes_001=v.ven_025 and m.emp_001=v.emp_001"
                 " left join usuarios u on u.usu_001=d.id_usuario"
                 " where d.id_caixa=:id_caixa and d.id_empresa=:emp"
                 " group by v.emp_001, v.ven_001, mat.emp_001, mat.mat_001, m.emp_001, m.mes_001"
                 " order by v.ven_001, mat.mat_003");
    case T::TotalizadorFormaPagamento: return SQLTotaisFormaPagamento();
    case T::Suprimentos:
    case T::Retiradas: {
      // Both reports use one statement with different constants. The letters are those that
      // TRegrasCaixaLancaMovimento::Movimento stores: S and C for entries, R and D for exits. The
      // texts put in by arg are literals of the code with their SQL quotes included, so no input
      // may be passed this way.
      const bool entrada = tipo == T::Suprimentos;
      return QStringLiteral(
                 "select ci.valor, coalesce(ci.observacao, '') as observacao, case when ci.classificacao=%1 then %2"
                 " else %3 end as classe"
                 " from caixaitem ci where ci.id_caixa=:id_caixa and ci.id_empresa=:emp and ci.tipo_movimento=%4"
                 " and ci.classificacao in %5 order by ci.item")
          .arg(entrada ? "'S'" : "'R'", entrada ? "'Suprimento'" : "'Retirada/Sangria'",
               entrada ? "'Outro Crédito'" : "'Outro Débito'", entrada ? "'E'" : "'S'",
               entrada ? "('C', 'S')" : "('R', 'D')");
    }
    // Despite the name this is not limited to deliveries: each kind of sale that has a ven_008
    // above zero in the register gets a row.
    case T::ResumoDelivery:
      return QStringLiteral("select ") + tipoVenda +
             QStringLiteral(" as tipo_venda, sum(coalesce(v.ven_009, 0)) as total_venda, sum(") + kAcrescimo +
             QStringLiteral(") as taxa, sum(coalesce(v.nro_pessoas, 0)) as nro_pessoas,"
                            " sum(coalesce(v.nro_couvert_f, 0) + coalesce(v.nro_couvert_m, 0)) as nro_couvert,"
                            " sum(coalesce(v.caixinha_entregador, 0)) as caixinha"
                            " from venda v where v.emp_001=:emp and v.sit_001=1 and coalesce(v.ven_008, 0) > 0 and") +
             kVendaDoCaixa + QStringLiteral(" group by 1 order by 1");
    // Lists the register's sales that have ven_038 filled. When a contingency flag is null the
    // case falls to the empty text, which keeps the joined description from becoming null.
    case T::CFE:
      // A note issued off line and not yet transmitted says so beside its sale.
      return QStringLiteral("select v.ven_001 as id_venda, coalesce(v.ven_009, 0) as total_venda, ") + tipoVenda +
             QStringLiteral(" || case when v.tipofiscal = 'NFCE' and v.nfce_contingencia"
                            " and not v.nfce_contingencia_enviada then ' - CONTINGÊNCIA - NÃO ENVIADA' else '' end"
                            " as tipo_venda, v.numero_cupom"
                            " from venda v where v.emp_001=:emp and v.sit_001=1 and v.ven_038 is not null and") +
             kVendaDoCaixa + QStringLiteral(" order by v.ven_001");
    // One row per register item whose payment form is flagged b_fiado, so a sale with two such
    // payments prints twice, each with its own value. The customer is an inner join: a sale
    // without a matching customer is not listed.
    case T::VendasFiado:
      return QStringLiteral(
                 "select ci.valor, f.for_002 as desc_forma,"
                 " left(coalesce(v.ven_029::text, '') || ' ' || ") +
             tipoVenda +
             QStringLiteral(
                 ", 40) as texto_venda, cl.cli_002 as nome_cliente"
                 " from caixaitem ci"
                 " join formapgto f on f.for_001=ci.id_formapgto and f.emp_001=ci.id_empresa and f.b_fiado"
                 " join venda v on v.ven_001=ci.id_venda and v.emp_001=ci.id_empresa and v.sit_001<>2"
                 " join clientes cl on cl.emp_001=v.emp_001 and cl.cli_001=v.cli_001"
                 " join caixa c on c.id_caixa=ci.id_caixa and c.id_empresa=ci.id_empresa"
                 " join usuarios u on u.usu_001=c.id_usuario"
                 " where ci.id_caixa=:id_caixa and ci.id_empresa=:emp and ci.tipo_movimento='E'"
                 " order by f.for_002, v.ven_024, u.usu_002, ci.item");
  }
  return {};
}

std::shared_ptr<TDadosMemoria> DadosSubRelatorioCaixa(QSqlDatabase conexao, TSubRelatorioCaixa tipo,
                                                      const QVariantMap& parametros) {
  // Copies the whole result into memory, so the report no longer depends on the query once this
  // returns. A query without rows still gives a data set with its columns.
  TQuery q(conexao);
  QString sql = SQLSubRelatorioCaixa(tipo);
  // Every register's items of the period count; the text put in is constant, the
  // dates travel as parameters.
  if (tipo == TSubRelatorioCaixa::VendasOperador)
    sql.replace(QStringLiteral("/*filtro*/"), QStringLiteral("and cast(data as date) between :data1 and :data2"),
                Qt::CaseInsensitive);
  // Has to come after the replacement above, because the parameters are taken from the final text
  // and :data1 and :data2 would otherwise not exist yet.
  DefineSQL(q, sql);
  // Values are matched by name without regard to case, and names the statement lacks are ignored,
  // so a caller can use one map for different reports. A parameter missing from the map is simply
  // not assigned here.
  for (int i = 0; i < q.ParamCount(); ++i)
    for (auto it = parametros.constBegin(); it != parametros.constEnd(); ++it)
      if (it.key().compare(q.Params(i).Name, Qt::CaseInsensitive) == 0) q.Params(i).Value = it.value();
  q.Open();
  // The column names are the aliases of the statement, which is how the layouts find them by name.
  QStringList colunas;
  for (int i = 0; i < q.FieldCount(); ++i) colunas << q.FieldName(i);
  auto dados = std::make_shared<TDadosMemoria>(colunas);
  for (; !q.Eof(); q.Next()) {
    QVariantList linha;
    linha.reserve(colunas.size());
    for (int i = 0; i < colunas.size(); ++i) linha << q.Fields(i).Value();
    dados->Adiciona(std::move(linha));
  }
  return dados;
}

TRelatorio MontaSubRelatorioCaixa(TSubRelatorioCaixa tipo, std::shared_ptr<const TDadosRelatorio> dados,
                                  const QVariantMap& caixa, const QVariantMap& opcoes) {
  using namespace caixarel;
  using T = TSubRelatorioCaixa;
  // The two reports with wide rows go on A4; the rest fit the 80 mm roll. The widths below depend
  // on this choice through l.
  const bool a4 = tipo == T::VendasOperador || tipo == T::DetalhamentoVendas;
  TRelatorio r = a4 ? PaginaA4(QStringLiteral("Caixa")) : PaginaRel(80, 2, 3, QStringLiteral("Caixa"));
  r.Dados = std::move(dados);
  // The register's heading comes from its row of the list; the row's own note is
  // named apart so that a report's rows never hide it.
  for (const char* c : {"nome_usuario", "desc_status", "data_abertura", "data_fechamento"})
    r.Variaveis.insert(QString::fromLatin1(c), caixa.value(QString::fromLatin1(c)));
  r.Variaveis.insert(QStringLiteral("observacao_caixa"), caixa.value(QStringLiteral("observacao")));
  // Inserted last, so an option replaces a heading variable of the same name. This is also how the
  // period, the title of supplies and withdrawals and the com_Cliente switch get in.
  for (auto it = opcoes.constBegin(); it != opcoes.constEnd(); ++it) r.Variaveis.insert(it.key(), it.value());
  const double l = LarguraRel(r);

  // The plain report: heading, column titles, rows and one total line. Reports with groups, a
  // different page or extra cells in the totals do these steps by themselves below.
  auto padrao = [&](const QString& titulo, const std::vector<ColunaRel>& cs, const QString& total = QStringLiteral("TOTAL"),
                    const QString& nota = {}) {
    r.Nome = titulo;
    CabecalhoCaixa(r, titulo);
    ColunasRel(r, cs);
    LinhaRel(r, cs);
    SumarioRel(r, cs, total, nota);
  };

  switch (tipo) {
    case T::DetalhamentoEntregas: {
      // The fixed columns take 18 + 9 + 18 + 15 = 60 mm, which leaves 15 of the 75 for the last
      // one.
      const std::vector<ColunaRel> cs = {{QStringLiteral("TIPO VENDA"), QStringLiteral("tipo_venda"), 18},
                                      {QStringLiteral("QTD"), QStringLiteral("qtde_vendas"), 9, TFormato::Inteiro, true},
                                      DinheiroRel(QStringLiteral("T. VENDA"), QStringLiteral("total_venda"), 18),
                                      DinheiroRel(QStringLiteral("TAXA"), QStringLiteral("taxa"), 15),
                                      DinheiroRel(QStringLiteral("CX"), QStringLiteral("caixinha"), l - 60)};
      r.Nome = QStringLiteral("ACRÉSCIMOS E TAXAS EM VENDAS");
      CabecalhoCaixa(r, r.Nome);
      ColunasRel(r, cs);
      CabecalhoGrupoRel(r, QStringLiteral("nome_entregador"), {QStringLiteral("ENTREGADOR: [nome_entregador]")});
      LinhaRel(r, cs);
      auto& g = r.Grupo(TTipoBanda::RodapeGrupo, QStringLiteral("nome_entregador"), kLinha + 2);
      SomasRel(g, 0.5, cs, QStringLiteral("TOTAL"));
      // SomasRel skips whole-number columns, so the count of sales is summed here. The 18 and 9
      // repeat the position and width of the QTD column and must follow any change to it.
      g.Com(E::SomaDe(18, 0.5, 9, kLinha, QStringLiteral("qtde_vendas"), TFormato::Inteiro).Direita().Negrito().Pontos(kFonte));
      auto& s = r.Banda(TTipoBanda::Sumario, kLinha + 3);
      SomasRel(s, 1, cs, QStringLiteral("TOTAL GERAL"));
      // The 1.5 is the offset of 1 given to SomasRel plus the 0.5 it adds, so this sum lands on
      // the same line.
      s.Com(E::SomaDe(18, 1.5, 9, kLinha, QStringLiteral("qtde_vendas"), TFormato::Inteiro).Direita().Negrito().Pontos(kFonte));
      break;
    }
    case T::VendasOperador: {
      // The fixed columns use 164 mm and the value gets the rest of the A4 width.
      const std::vector<ColunaRel> cs = {{QStringLiteral("Nr.Venda"), QStringLiteral("numero_venda"), 20, TFormato::Texto},
                                      {QStringLiteral("Dt.Emissão"), QStringLiteral("data_encerramento"), 32, TFormato::DataHora},
                                      {QStringLiteral("Cliente"), QStringLiteral("nome_cliente"), 55},
                                      {QStringLiteral("Tipo Venda"), QStringLiteral("tipo_venda"), 22},
                                      {QStringLiteral("Garcon"), QStringLiteral("nome_garcom"), 35},
                                      DinheiroRel(QStringLiteral("Valor"), QStringLiteral("total_venda"), l - 164)};
      r.Nome = QStringLiteral("VENDAS POR OPERADOR");
      auto& t = r.Banda(TTipoBanda::Titulo, 16);
      t.Com(E::Rotulo(0, 0, l, 7, r.Nome).Centro().Negrito().Pontos(12));
      t.Com(E::Rotulo(0, 8, l, 5, QStringLiteral("PERÍODO")).Centro().Negrito());
      // Both dates come from the options map as ready text. This report does not print the
      // register's heading, because its rows can belong to many registers.
      t.Com(E::Rotulo(0, 12, l, 4, QStringLiteral("[sdtini] À [sdtfin]")).Centro());
      ColunasRel(r, cs);
      // Grouped by the operator's id while printing the name, so two operators with the same name
      // keep separate totals.
      CabecalhoGrupoRel(r, QStringLiteral("id_operador"), {QStringLiteral("Operador: [nome_operador]")});
      LinhaRel(r, cs);
      RodapeGrupoRel(r, QStringLiteral("id_operador"), cs, QStringLiteral("Total do Operador [nome_operador]:"));
      SumarioRel(r, cs, QStringLiteral("Total Geral:"));
      r.Banda(TTipoBanda::RodapePagina, 6).Com(E::Rotulo(0, 1, l, 4, QStringLiteral("Página [PAGINA] de [PAGINAS]")).Direita().Pontos(kFonte));
      break;
    }
    case T::DetalhamentoVendas: {
      // Quantity and unit price have fixed widths like the code and the product, 155 mm in all,
      // and the line total fills what remains.
      const std::vector<ColunaRel> cs = {{QStringLiteral("Código"), QStringLiteral("cod_produto"), 25},
                                      {QStringLiteral("Produto"), QStringLiteral("desc_produto"), 75},
                                      {QStringLiteral("Quantidade"), QStringLiteral("qtde"), 25, TFormato::Quantidade, true},
                                      DinheiroRel(QStringLiteral("Valor Unitário"), QStringLiteral("valor_unitario"), 30),
                                      DinheiroRel(QStringLiteral("Valor Total"), QStringLiteral("valor_total"), l - 155)};
      r.Nome = QStringLiteral("DETALHAMENTO DE VENDAS");
      auto& t = r.Banda(TTipoBanda::Titulo, 0);
      t.Estica = true;
      double y = 0;
      t.Com(E::Rotulo(0, y, l, 7, r.Nome).Centro().Negrito().Pontos(12));
      y += 8;
      t.Com(TxtRel(0, y, l, QStringLiteral("DADOS DO CAIXA")).Negrito());
      y += kLinha;
      // The register's data in a label column of 30 mm with the value beside it. Here the opening
      // and closing use the date and time format, where the roll heading shows the date only.
      for (const auto& [rotulo, campo, f] :
           {std::tuple{"ABERTURA", "data_abertura", TFormato::DataHora}, {"FECHAMENTO", "data_fechamento", TFormato::DataHora},
            {"USUÁRIO", "nome_usuario", TFormato::Texto}, {"STATUS", "desc_status", TFormato::Texto}}) {
        t.Com(TxtRel(0, y, 30, QString::fromUtf8(rotulo)).Negrito());
        t.Com(E::CampoDe(30, y, l - 30, kLinha, QString::fromLatin1(campo), f).Pontos(kFonte));
        y += kLinha;
      }
      t.Com(E::CampoDe(0, y, l, kLinha, QStringLiteral("observacao_caixa")).Pontos(kFonte).Esticando());
      y += kLinha;
      ReguaRel(t, y, l);
      t.Altura = y;
      CabecalhoGrupoRel(r, QStringLiteral("id_venda"),
                     {QStringLiteral("Venda [numero_venda]   [data_venda]"), QStringLiteral("Cliente: [nome_cliente]"),
                      QStringLiteral("Telefones: [telefone1] [telefone2]"), QStringLiteral("[endereco]"),
                      QStringLiteral("Retirada no Balcão: [retirada_balcao]")});
      // The column titles of each sale, under its heading.
      auto& gt = r.Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("id_venda"), kLinha + 2);
      TitulosColunasRel(gt, cs);
      gt.Com(E::Traco(0, kLinha + 1, l));
      LinhaRel(r, cs);
      auto& g = r.Grupo(TTipoBanda::RodapeGrupo, QStringLiteral("id_venda"), kLinha + 4);
      g.Com(E::Traco(0, 0.5, l));
      g.Com(TxtRel(0, 1, l, QStringLiteral("Total Venda")).Negrito());
      // Prints the field, not a sum: the sale's total repeats on each of its rows, so three lines
      // of a 50.00 sale would add up to 150.00.
      g.Com(E::CampoDe(0, 1, l, kLinha, QStringLiteral("total_venda"), TFormato::Valor).Direita().Negrito().Pontos(kFonte));
      auto& s = r.Banda(TTipoBanda::Sumario, kLinha + 3);
      s.Com(E::Traco(0, 1, l));
      s.Com(TxtRel(0, 1.5, l, QStringLiteral("TOTAL DAS VENDAS")).Negrito());
      // The grand total adds total_venda_unico, which holds the sale's total on one of its rows
      // and zero on the others, so each sale counts once.
      s.Com(E::SomaDe(0, 1.5, l, kLinha, QStringLiteral("total_venda_unico")).Direita().Negrito().Pontos(kFonte));
      r.Banda(TTipoBanda::RodapePagina, 6).Com(E::Rotulo(0, 1, l, 4, QStringLiteral("Página [PAGINA] de [PAGINAS]")).Direita().Pontos(kFonte));
      break;
    }
    case T::TaxaCouvert:
      padrao(QStringLiteral("TAXAS DE COUVERT"), {{QStringLiteral("TIPO VENDA"), QStringLiteral("tipo_venda"), 40},
                                                 DinheiroRel(QStringLiteral("COUVERT"), QStringLiteral("couvert"), l - 40)});
      break;
    case T::ProdutosVendidos:
    case T::LucroVenda: {
      // Both cases have the same shape; only the last column, the titles and the note differ. The
      // quantity has a summed format, so it is totalled per category and overall along with the
      // money.
      const bool lucro = tipo == T::LucroVenda;
      std::vector<ColunaRel> cs = {{QStringLiteral("PRODUTO"), QStringLiteral("produto"), l - 36},
                                {QStringLiteral("QTDE"), QStringLiteral("qtde_total_item"), 16, TFormato::Quantidade, true}};
      cs.push_back(lucro ? DinheiroRel(QStringLiteral("LUCRO"), QStringLiteral("lucro"), 20)
                         : DinheiroRel(QStringLiteral("VL.TOTAL"), QStringLiteral("valor_total_item"), 20));
      r.Nome = lucro ? QStringLiteral("LUCRO DOS PRODUTOS VENDIDOS") : QStringLiteral("PRODUTOS VENDIDOS");
      CabecalhoCaixa(r, r.Nome);
      ColunasRel(r, cs);
      CabecalhoGrupoRel(r, QStringLiteral("desc_categoria"), {QStringLiteral("CATEGORIA: [desc_categoria]")});
      LinhaRel(r, cs);
      RodapeGrupoRel(r, QStringLiteral("desc_categoria"), cs, QStringLiteral("TOTAL [desc_categoria]"));
      // The profit report passes an empty note, and SumarioRel then prints none and keeps its band
      // at the fixed height.
      SumarioRel(r, cs, lucro ? QStringLiteral("LUCRO TOTAL") : QStringLiteral("TOTAL GERAL"), lucro ? QString() : kNotaDescontos);
      break;
    }
    case T::CancelamentosProdutos:
    case T::ProdutosDevolvidos: {
      // Cancelled and returned products share this layout. The returned ones show code and name
      // together and add the responsible user to the sale's heading, while the cancelled ones show
      // the name and a line with the reason.
      const bool devolvidos = tipo == T::ProdutosDevolvidos;
      const std::vector<ColunaRel> cs = {
          {QStringLiteral("PRODUTO"), devolvidos ? QStringLiteral("produto") : QStringLiteral("desc_produto"), l - 36},
          {QStringLiteral("QTDE"), QStringLiteral("qtde"), 16, TFormato::Quantidade, true},
          DinheiroRel(QStringLiteral("VL.TOTAL"), QStringLiteral("valor_total"), 20)};
      r.Nome = devolvidos ? QStringLiteral("PRODUTOS DEVOLVIDOS") : QStringLiteral("PRODUTOS CANCELADOS");
      CabecalhoCaixa(r, r.Nome);
      if (devolvidos)
        CabecalhoGrupoRel(r, QStringLiteral("id_venda"), {QStringLiteral("VENDA [origem]"), QStringLiteral("CUPOM [numero_cupom]"),
                                                       QStringLiteral("RESPONSÁVEL [nome_responsavel]")});
      else
        CabecalhoGrupoRel(r, QStringLiteral("id_venda"), {QStringLiteral("VENDA [origem]"), QStringLiteral("CUPOM [numero_cupom]")});
      auto& gt = r.Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("id_venda"), kLinha + 2);
      // The titles repeat under the heading of each sale, in a second heading band of the same
      // group, so no column heading band is used.
      TitulosColunasRel(gt, cs);
      gt.Com(E::Traco(0, kLinha + 1, l));
      auto& b = LinhaRel(r, cs);
      if (!devolvidos) {
        // The reason takes a second line of 4 mm inside the same row, and the row stretches when
        // the text needs more.
        b.Altura = 2 * kLinha;
        b.Estica = true;
        b.Com(E::Rotulo(2, kLinha, l - 2, kLinha, QStringLiteral("Motivo: [motivo]")).Pontos(6).Esticando());
      }
      RodapeGrupoRel(r, QStringLiteral("id_venda"), cs, QStringLiteral("SUB TOTAL"));
      SumarioRel(r, cs, QStringLiteral("TOTAL"), kNotaDescontos);
      break;
    }
    case T::DescontoItens:
      padrao(QStringLiteral("DESCONTO NOS ITENS"), {{QStringLiteral("PRODUTO"), QStringLiteral("produto"), l - 36},
                                                   DinheiroRel(QStringLiteral("VL. UNIT."), QStringLiteral("valor_unitario"), 18),
                                                   DinheiroRel(QStringLiteral("VL. DESC."), QStringLiteral("desconto"), 18)});
      break;
    case T::DescontoVendas: {
      // The sale column prints valor_bruto, the amount before the discount, so the discount beside
      // it can be read as a part of it.
      const std::vector<ColunaRel> cs = {{QStringLiteral("TIPO VENDA"), QStringLiteral("texto_venda"), l - 38},
                                      DinheiroRel(QStringLiteral("VL. VENDA"), QStringLiteral("valor_bruto"), 20),
                                      DinheiroRel(QStringLiteral("VL. DESC."), QStringLiteral("desconto"), 18)};
      padrao(QStringLiteral("DESCONTO EM VENDAS"), cs);
      // The customer line: shown, and each sale two lines high, only when asked for.
      auto it = std::find_if(r.Bandas.begin(), r.Bandas.end(), [](const TBandaRelatorio& b) { return b.Tipo == TTipoBanda::Mestre; });
      // The row band was added by padrao just above, so the search finds it. A missing option
      // reads as false and leaves the rows one line high.
      if (opcoes.value(QStringLiteral("com_Cliente")).toBool()) {
        it->Altura = 2 * kLinha;
        it->Com(E::Rotulo(0, kLinha, l, kLinha, QStringLiteral("Cliente: [cod_cliente] [nome_cliente]")).Pontos(kFonte));
      }
      break;
    }
    case T::TotalizadorFormaPagamento: {
      // No closing summary is added: the query brings only movements of type E, so there is one
      // group and its footer already holds the whole total.
      const std::vector<ColunaRel> cs = {{QStringLiteral("FORMA"), QStringLiteral("desc_forma"), 30},
                                      {QStringLiteral("E/S"), QStringLiteral("tipo_movimento"), 8},
                                      {QStringLiteral("T. VENDA"), QStringLiteral("tipo_venda"), 17},
                                      DinheiroRel(QStringLiteral("VALOR"), QStringLiteral("total_forma"), l - 55)};
      r.Nome = QStringLiteral("TOTALIZADOR FORMA DE PAGAMENTO");
      CabecalhoCaixa(r, r.Nome);
      auto& gt = r.Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("tipo_movimento"), kLinha + 2);
      TitulosColunasRel(gt, cs);
      gt.Com(E::Traco(0, kLinha + 1, l));
      LinhaRel(r, cs);
      RodapeGrupoRel(r, QStringLiteral("tipo_movimento"), cs, QStringLiteral("TOTAL"));
      break;
    }
    case T::Suprimentos:
    case T::Retiradas:
      // The two reports differ only in their data and title, and the title comes from the option
      // sTituloRep; without that option the heading is empty.
      padrao(opcoes.value(QStringLiteral("sTituloRep")).toString(),
             {{QStringLiteral("DESCRIÇÃO"), QStringLiteral("observacao"), l - 22},
              DinheiroRel(QStringLiteral("VALOR"), QStringLiteral("valor"), 22)});
      break;
    case T::ResumoDelivery:
      // Carries the same title as DetalhamentoEntregas but is a summary by kind of sale, without
      // the split by person.
      padrao(QStringLiteral("ACRÉSCIMOS E TAXAS EM VENDAS"),
             {{QStringLiteral("TIPO VENDA"), QStringLiteral("tipo_venda"), l - 40},
              DinheiroRel(QStringLiteral("TAXA"), QStringLiteral("taxa"), 20),
              DinheiroRel(QStringLiteral("CAIXINHA"), QStringLiteral("caixinha"), 20)});
      break;
    case T::CFE: {
      // The two right columns take 44 mm and leave 31 for the kind of sale, too narrow for the
      // contingency text on one line.
      const std::vector<ColunaRel> cs = {{QStringLiteral("VENDA"), QStringLiteral("tipo_venda"), l - 44},
                                         {QStringLiteral("Nº CUPOM"), QStringLiteral("numero_cupom"), 22, TFormato::Texto, true},
                                         DinheiroRel(QStringLiteral("VL. VENDA"), QStringLiteral("total_venda"), 22)};
      r.Nome = QStringLiteral("CFE EMITIDOS");
      CabecalhoCaixa(r, r.Nome);
      ColunasRel(r, cs);
      // The contingency mark wraps under the kind of sale.
      auto& b = LinhaRel(r, cs);
      b.Estica = true;
      // The first element is the kind of sale, added first by LinhaRel. The cell needs to stretch
      // as well as the band for the text to wrap.
      b.Elementos.front().Esticando();
      SumarioRel(r, cs, QStringLiteral("TOTAL"), {});
      break;
    }
    case T::VendasFiado:
      // The customer gets what is left after 30 and 22 mm, which is 23, so long names have little
      // room here.
      padrao(QStringLiteral("VENDAS FIADO / CREDIÁRIO"), {{QStringLiteral("CLIENTE"), QStringLiteral("nome_cliente"), l - 52},
                                                         {QStringLiteral("T.VENDA"), QStringLiteral("texto_venda"), 30},
                                                         DinheiroRel(QStringLiteral("VALOR"), QStringLiteral("valor"), 22)});
      break;
  }
  return r;
}
