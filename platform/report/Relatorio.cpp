/*
 * Lays a banded report out into pages of items positioned in millimetres; nothing is drawn here.
 * PreparaRelatorio builds a TMontador, whose constructor checks the paper and sorts the visible
 * bands into groups, master and detail, and whose Monta walks the master rows. Each band goes
 * through ColocaBanda, which starts a new page when needed, has MontaItens turn elements into
 * items relative to the band, and lets Desloca move them to the running height y_. NovaPagina and
 * FechaPagina must alternate, since the page number is taken from the count of closed pages. The
 * page total is filled in last, once it is known.
 */
#include "Relatorio.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

#include "CodigoBarras.h"
#include "RelatorioDesenho.h"

// ---- Data

TDadosMemoria::TDadosMemoria(QStringList colunas) : colunas_(std::move(colunas)) {}

void TDadosMemoria::Adiciona(QVariantList valores) {
  // Every stored row gets exactly as many values as there are columns, so Valor can check a column
  // against colunas_ alone.
  valores.resize(colunas_.size());
  linhas_.push_back(std::move(valores));
}

int TDadosMemoria::Coluna(const QString& nome) const {
  // With two columns of the same name, as a join can give, the first one is found.
  for (int i = 0; i < colunas_.size(); ++i)
    if (colunas_[i].compare(nome, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant TDadosMemoria::Valor(int linha, int coluna) const {
  // Out of range gives a null value instead of failing, so the -1 of a failed Coluna can be passed
  // straight in.
  if (linha < 0 || linha >= Linhas() || coluna < 0 || coluna >= colunas_.size()) return {};
  return linhas_[static_cast<size_t>(linha)][coluna];
}

std::shared_ptr<TDadosMemoria> DadosDaConsulta(QSqlQuery& consulta) {
  // The names come from the record and not from a row, so a select without rows still gives data
  // with its columns, and group or link columns can be found in it.
  const QSqlRecord r = consulta.record();
  QStringList colunas;
  for (int i = 0; i < r.count(); ++i) colunas << r.fieldName(i);
  auto dados = std::make_shared<TDadosMemoria>(colunas);
  // first() already stands on a row, hence the do-while: a plain while over next() would lose it.
  // A forward-only query must not have been advanced before this call, as it cannot go back.
  if (consulta.first()) {
    do {
      QVariantList linha;
      linha.reserve(colunas.size());
      for (int i = 0; i < colunas.size(); ++i) linha << consulta.value(i);
      dados->Adiciona(std::move(linha));
    } while (consulta.next());
  }
  return dados;
}

// ---- Description

TElementoRelatorio TElementoRelatorio::Rotulo(double x, double y, double l, double a, const QString& texto) {
  // The other factories start from this one, directly or through CampoDe, and then change the
  // type; what they do not set keeps the defaults of TElementoRelatorio.
  TElementoRelatorio e;
  e.Tipo = TTipoElemento::Texto;
  e.X = x, e.Y = y, e.Largura = l, e.Altura = a;
  e.Texto = texto;
  return e;
}

TElementoRelatorio TElementoRelatorio::CampoDe(double x, double y, double l, double a, const QString& campo,
                                               TFormato formato) {
  TElementoRelatorio e = Rotulo(x, y, l, a, {});
  e.Tipo = TTipoElemento::Campo;
  e.Campo = campo;
  e.Formato = formato;
  return e;
}

TElementoRelatorio TElementoRelatorio::SomaDe(double x, double y, double l, double a, const QString& campo,
                                              TFormato formato) {
  TElementoRelatorio e = CampoDe(x, y, l, a, campo, formato);
  e.Tipo = TTipoElemento::Soma;
  return e;
}

TElementoRelatorio TElementoRelatorio::Contador(double x, double y, double l, double a) {
  // Needs no field: TextoDe takes the count from the rows the band closes, so in a band that
  // closes none, such as a master band, it prints a zero count.
  TElementoRelatorio e = CampoDe(x, y, l, a, {}, TFormato::Inteiro);
  e.Tipo = TTipoElemento::Contagem;
  return e;
}

TElementoRelatorio TElementoRelatorio::Traco(double x, double y, double largura, double altura) {
  TElementoRelatorio e = Rotulo(x, y, largura, altura, {});
  e.Tipo = TTipoElemento::Linha;
  return e;
}

TElementoRelatorio TElementoRelatorio::Retangulo(double x, double y, double l, double a) {
  TElementoRelatorio e = Rotulo(x, y, l, a, {});
  e.Tipo = TTipoElemento::Caixa;
  return e;
}

TElementoRelatorio TElementoRelatorio::Figura(double x, double y, double l, double a, QByteArray dados) {
  TElementoRelatorio e = Rotulo(x, y, l, a, {});
  e.Tipo = TTipoElemento::Imagem;
  e.Imagem = std::move(dados);
  return e;
}

TElementoRelatorio TElementoRelatorio::Barras(TTipoElemento tipo, double x, double y, double l, double a,
                                              const QString& campo) {
  // `tipo` is expected to be one of the three code types. The format plays no part for those,
  // because TextoDe passes the field's plain text to the encoder.
  TElementoRelatorio e = CampoDe(x, y, l, a, campo, TFormato::Texto);
  e.Tipo = tipo;
  return e;
}

// The reference points into the Bandas vector and may dangle as soon as another band is added.
// Finish the band, for instance with chained Com calls, before the next Banda or Grupo.
TBandaRelatorio& TRelatorio::Banda(TTipoBanda tipo, double altura) {
  TBandaRelatorio b;
  b.Tipo = tipo;
  b.Altura = altura;
  Bandas.push_back(std::move(b));
  return Bandas.back();
}

// The field is read only for group headers and footers, so `tipo` should be one of those two.
TBandaRelatorio& TRelatorio::Grupo(TTipoBanda tipo, const QString& campo, double altura) {
  TBandaRelatorio& b = Banda(tipo, altura);
  b.Grupo = campo;
  return b;
}

double TRelatorio::LarguraPagina() const {
  switch (Papel) {
    case TPapel::A4Retrato: return 210;
    case TPapel::A4Paisagem: return 297;
    case TPapel::Bobina80: return 80;
    case TPapel::Bobina58: return 58;
    case TPapel::Personalizado: return LarguraPapel;
  }
  return 210;
}

// Follows the order in which items were placed, so the texts of a side panel come after those of
// the page footer.
QStringList TPaginaRelatorio::Textos() const {
  QStringList t;
  for (const TItemPagina& i : Itens)
    if (i.Tipo == TTipoItem::Texto) t << i.Texto;
  return t;
}

// ---- Layout

namespace {

// Substitui writes this exact spelling even for a mark typed as [paginas], so the case-sensitive
// search at the end of Monta finds it.
const QString kMarcaPaginas = QStringLiteral("[PAGINAS]");

// Where an element takes its values from: the master row, the detail row, the
// rows a footer closes.
struct TContexto {
  // -1 stands for no row, and Busca then skips that source. The contexts are built with brace
  // lists in field order (mestre, detalhe, inicio, fim, pagina), so reordering these fields would
  // silently change their meaning.
  int mestre = -1;
  int detalhe = -1;
  // Footers and the summary: the master rows [inicio, fim] they close.
  int inicio = -1, fim = -1;
  int pagina = 1;
};

// Master rows laid out between two looks at the progress: often enough for a
// bar that moves and a cancel that answers at once, rare enough to cost nothing.
constexpr int kLinhasPorAndamento = 200;

// Good for one run: Monta moves the finished pages out. It keeps a reference to the report and
// pointers to its bands, so the report must outlive it and its band list must not change
// meanwhile.
class TMontador {
 public:
  TMontador(const TRelatorio& r, const TAndamentoRelatorio* andamento) : r_(r), andamento_(andamento) {
    if (!r.Formatador) throw std::invalid_argument("Relatório sem formatador");
    larguraPagina_ = r.LarguraPagina();
    // An infinite height makes Limite infinite too, so on a roll no band is ever too low to fit
    // and the content stays on one strip.
    alturaPagina_ = r.Bobina() ? std::numeric_limits<double>::infinity()
                   : r.Papel == TPapel::A4Retrato ? 297
                   : r.Papel == TPapel::A4Paisagem ? 210
                                                   : r.AlturaPapel;
    if (larguraPagina_ <= 0 || alturaPagina_ <= 0) throw std::invalid_argument("Papel sem tamanho");
    for (const TBandaRelatorio& b : r.Bandas) {
      if (!b.Visivel) continue;
      switch (b.Tipo) {
        // Nesting follows the order of the bands. An invisible header was skipped above and makes
        // no level of its own.
        case TTipoBanda::CabecalhoGrupo: grupos_.push_back({&b, nullptr, ColunaMestre(b.Grupo)}); break;
        case TTipoBanda::RodapeGrupo: {
          // A footer joins the first group on its field that still lacks one. Testing `!x.rodape`
          // first also protects the dereference: an entry without a header was created by a
          // footer, so its `rodape` is set and `cabecalho` is not touched. A footer that finds no
          // partner becomes a level of its own.
          auto g = std::find_if(grupos_.begin(), grupos_.end(),
                                [&](const TGrupo& x) { return !x.rodape && x.cabecalho->Grupo == b.Grupo; });
          if (g != grupos_.end())
            g->rodape = &b;
          else
            grupos_.push_back({nullptr, &b, ColunaMestre(b.Grupo)});
          break;
        }
        case TTipoBanda::Detalhe: detalhes_.push_back(&b); break;
        case TTipoBanda::Mestre: mestres_.push_back(&b); break;
        default: break;
      }
    }
    // Built only when a detail band is visible, so a report without one needs neither detail data
    // nor link columns.
    if (!detalhes_.empty()) IndexaDetalhes();
  }

  std::vector<TPaginaRelatorio> Monta() {
    const int linhas = r_.Dados ? r_.Dados->Linhas() : 0;
    NovaPagina();
    // Placed before the headers, so on page 1 the title stands above them and is not counted in
    // alturaCabecalho_.
    Coloca(TTipoBanda::Titulo, {});
    ColocaCabecalhos();
    for (int i = 0; i < linhas; ++i) {
      // With 450 rows this reports at 0, 200 and 400, and the call after the last page reports 450
      // of 450.
      if (i % kLinhasPorAndamento == 0) Andamento(i, linhas);
      // Headers of the groups that begin here, from the outermost group in.
      const size_t nivel = i == 0 ? 0 : NivelQueMuda(i - 1, i);
      // `nivel` is the outermost group that changed, and everything inside it restarts as well.
      // The first row opens all groups. `inicio` is kept even for a group without a header, since
      // its footer sums from there.
      for (size_t g = nivel; g < grupos_.size(); ++g) {
        grupos_[g].inicio = i;
        if (grupos_[g].cabecalho) ColocaBanda(*grupos_[g].cabecalho, {i, -1, i, i});
      }
      for (const TBandaRelatorio* m : mestres_) ColocaBanda(*m, {i, -1, -1, -1});
      for (const TBandaRelatorio* d : detalhes_)
        for (int k : DetalhesDe(i)) ColocaBanda(*d, {i, k, -1, -1});
      // Footers of the groups that end here, from the innermost group out.
      const size_t fim = i + 1 == linhas ? 0 : NivelQueMuda(i, i + 1);
      // The test compares before it decrements, so g runs from the innermost level down to `fim`
      // without passing below zero. With two groups and only the inner one changing, `fim` is 1
      // and just g = 1 closes; after the last row `fim` is 0 and both close.
      for (size_t g = grupos_.size(); g-- > fim;)
        if (grupos_[g].rodape) ColocaBanda(*grupos_[g].rodape, {i, -1, grupos_[g].inicio, i});
      // Advanced only when the row's details and group footers are down. If a page ends in the
      // middle of a row, that row belongs to the range of the next page, so page footers count it
      // once.
      fimPagina_ = i;
    }
    // Without rows the context is all -1, so sums and counts give zero and row fields are not
    // found; with rows, fields read the last row and sums cover all of them.
    Coloca(TTipoBanda::Sumario, {linhas ? linhas - 1 : -1, -1, linhas ? 0 : -1, linhas - 1});
    FechaPagina();
    Andamento(linhas, linhas);

    // Texts were measured with the mark in place, so putting the number in moves nothing that is
    // already laid out.
    const QString total = QString::number(paginas_.size());
    for (TPaginaRelatorio& p : paginas_)
      for (TItemPagina& it : p.Itens)
        if (it.Tipo == TTipoItem::Texto && it.Texto.contains(kMarcaPaginas))
          it.Texto.replace(kMarcaPaginas, total);
    // A member is not moved implicitly on return; without std::move all pages would be copied.
    return std::move(paginas_);
  }

 private:
  struct TGrupo {
    const TBandaRelatorio* cabecalho;
    const TBandaRelatorio* rodape;
    int coluna;
    int inicio = 0;
  };

  void Andamento(int feito, int total) const {
    // Progress is told before the cancel question. The exception leaves Monta, and the pages built
    // so far go with the object.
    if (!andamento_) return;
    if (andamento_->Progresso) andamento_->Progresso(TEtapaRelatorio::Montagem, feito, total);
    if (andamento_->Cancela && andamento_->Cancela()) throw ERelatorioCancelado();
  }

  int ColunaMestre(const QString& nome) const {
    const int c = r_.Dados ? r_.Dados->Coluna(nome) : -1;
    if (c < 0) throw std::invalid_argument("Coluna de grupo inexistente: " + nome.toStdString());
    return c;
  }

  // The outermost group whose key differs between two rows; grupos_.size() when none.
  size_t NivelQueMuda(int a, int b) const {
    // Rows (A, 1) and (B, 1) differ at level 0, so the inner group restarts too although its value
    // is the same. Only neighbouring rows are compared: the data must arrive sorted by the group
    // columns, or a key that returns later opens a second group.
    for (size_t g = 0; g < grupos_.size(); ++g)
      if (r_.Dados->Valor(a, grupos_[g].coluna) != r_.Dados->Valor(b, grupos_[g].coluna)) return g;
    return grupos_.size();
  }

  // The detail rows of each master key, in their order: one pass over each side.
  void IndexaDetalhes() {
    if (!r_.Dados || !r_.DadosDetalhe) throw std::invalid_argument("Banda de detalhe sem dados de detalhe");
    colMestre_ = r_.Dados->Coluna(r_.CampoMestre);
    const int colDetalhe = r_.DadosDetalhe->Coluna(r_.CampoDetalhe);
    if (colMestre_ < 0 || colDetalhe < 0)
      throw std::invalid_argument("Ligação mestre/detalhe inexistente: " + r_.CampoMestre.toStdString() + "/" +
                                  r_.CampoDetalhe.toStdString());
    // Keys are matched as text, so a numeric 7 on one side links to "7" on the other. Row numbers
    // are appended in ascending order, which keeps the details in the order of their data.
    for (int k = 0; k < r_.DadosDetalhe->Linhas(); ++k)
      indice_[r_.DadosDetalhe->Valor(k, colDetalhe).toString()].push_back(k);
  }

  const std::vector<int>& DetalhesDe(int mestre) const {
    // Gives masters without details something to refer to. The other references stay valid because
    // indice_ is not changed after construction.
    static const std::vector<int> nenhum;
    auto it = indice_.constFind(r_.Dados->Valor(mestre, colMestre_).toString());
    return it == indice_.constEnd() ? nenhum : *it;
  }

  // ---- values

  std::optional<QVariant> Busca(const QString& nome, const TContexto& c) const {
    // The nearest source wins: detail row, master row, then variables. A null field is still found
    // and prints as empty; only a name unknown everywhere gives nullopt, which Campo and Condicao
    // turn into an exception and a text template leaves as written.
    if (c.detalhe >= 0) {
      const int k = r_.DadosDetalhe->Coluna(nome);
      if (k >= 0) return r_.DadosDetalhe->Valor(c.detalhe, k);
    }
    if (c.mestre >= 0 && r_.Dados) {
      const int k = r_.Dados->Coluna(nome);
      if (k >= 0) return r_.Dados->Valor(c.mestre, k);
    }
    // Scanned one by one because the map's own look-up minds the case, unlike the column look-up.
    for (auto it = r_.Variaveis.constBegin(); it != r_.Variaveis.constEnd(); ++it)
      if (it.key().compare(nome, Qt::CaseInsensitive) == 0) return it.value();
    return std::nullopt;
  }

  QString Formata(const QVariant& v, TFormato f, int casas) const {
    if (v.isNull() || !v.isValid()) return {};
    const TFormatador& fmt = *r_.Formatador;
    const int tipo = v.metaType().id();
    // Values of other types, such as a number delivered as text, keep their own text under the
    // numeric formats instead of being converted.
    const bool numero = tipo == QMetaType::Double || tipo == QMetaType::Float || tipo == QMetaType::Int ||
                        tipo == QMetaType::LongLong || tipo == QMetaType::UInt || tipo == QMetaType::ULongLong;
    switch (f) {
      case TFormato::Automatico:
        // Only floating-point values get decimals and separators here. An integer 12345, often a
        // code, falls through to toString and prints as "12345".
        if (tipo == QMetaType::Double || tipo == QMetaType::Float) return fmt.Numero(v.toDouble(), 2, true);
        if (tipo == QMetaType::QDate) return fmt.Data(v);
        if (tipo == QMetaType::QDateTime) return fmt.DataHora(v);
        return v.toString();
      case TFormato::Texto: return v.toString();
      case TFormato::Inteiro: return numero ? fmt.Numero(v.toDouble(), 0, true) : v.toString();
      case TFormato::Numero: return numero ? fmt.Numero(v.toDouble(), casas, true) : v.toString();
      case TFormato::Valor: return numero ? fmt.Numero(v.toDouble(), 2, true) : v.toString();
      case TFormato::Quantidade: return numero ? fmt.Numero(v.toDouble(), 3, true) : v.toString();
      case TFormato::Data: return fmt.Data(v);
      case TFormato::DataHora: return fmt.DataHora(v);
      case TFormato::Hora: {
        const QTime t = tipo == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
        return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : v.toString();
      }
    }
    return v.toString();
  }

  // The sum of a column over the master rows [inicio, fim], or over their detail
  // rows when the column is a detail column.
  double Soma(const QString& campo, const TContexto& c) const {
    double s = 0;
    // Leaving before the look-up matters when the report has no data: r_.Dados may then be null,
    // and a summary or page footer still has to print its zero.
    if (c.inicio < 0) return s;
    const int km = r_.Dados->Coluna(campo);
    // The master column wins when both sides have the name, the reverse of Busca. Null values, and
    // texts that are not numbers, add zero.
    if (km >= 0) {
      for (int i = c.inicio; i <= c.fim; ++i) s += r_.Dados->Valor(i, km).toDouble();
      return s;
    }
    const int kd = r_.DadosDetalhe ? r_.DadosDetalhe->Coluna(campo) : -1;
    if (kd < 0) throw std::invalid_argument("Coluna de soma inexistente: " + campo.toStdString());
    for (int i = c.inicio; i <= c.fim; ++i)
      for (int k : DetalhesDe(i)) s += r_.DadosDetalhe->Valor(k, kd).toDouble();
    return s;
  }

  // `Texto` with each [nome] replaced; [PAGINAS] waits for the page count.
  QString Substitui(const QString& modelo, const TContexto& c) const {
    QString r;
    r.reserve(modelo.size());
    int i = 0;
    while (i < modelo.size()) {
      const int a = modelo.indexOf(u'[', i);
      const int f = a < 0 ? -1 : modelo.indexOf(u']', a + 1);
      // With no closing bracket left, the rest of the text is copied as it is.
      if (f < 0) {
        r += QStringView(modelo).mid(i);
        break;
      }
      r += QStringView(modelo).mid(i, a - i);
      const QString nome = modelo.mid(a + 1, f - a - 1);
      if (nome.compare(QLatin1String("PAGINA"), Qt::CaseInsensitive) == 0) {
        r += QString::number(c.pagina);
      } else if (nome.compare(QLatin1String("PAGINAS"), Qt::CaseInsensitive) == 0) {
        r += kMarcaPaginas;
      } else if (auto v = Busca(nome, c)) {
        r += Formata(*v, TFormato::Automatico, 2);
      } else {
        r += QStringView(modelo).mid(a, f - a + 1);  // not a name: the text as written
      }
      // Scanning goes on in the template, after the closing bracket, so brackets inside an
      // inserted value are not looked up as names. On page 3, "[PAGINA]/[PAGINAS]" becomes
      // "3/[PAGINAS]" and waits for Monta.
      i = f + 1;
    }
    return r;
  }

  QString TextoDe(const TElementoRelatorio& e, const TContexto& c) const {
    switch (e.Tipo) {
      case TTipoElemento::Texto: return Substitui(e.Texto, c);
      case TTipoElemento::Campo: {
        auto v = Busca(e.Campo, c);
        if (!v) throw std::invalid_argument("Campo inexistente: " + e.Campo.toStdString());
        return Formata(*v, e.Formato, e.Casas);
      }
      case TTipoElemento::Soma: return Formata(Soma(e.Campo, c), e.Formato, e.Casas);
      case TTipoElemento::Contagem:
        return Formata(c.inicio < 0 ? 0 : c.fim - c.inicio + 1, TFormato::Inteiro, 0);
      case TTipoElemento::EAN13:
      case TTipoElemento::Code128:
      case TTipoElemento::QRCode:
        if (e.Campo.isEmpty()) return Substitui(e.Texto, c);
        // Plain text, with no separators that the encoder would have to deal with. A null value
        // gives an empty text, and MontaItens then leaves the symbol out.
        if (auto v = Busca(e.Campo, c)) return v->toString();
        throw std::invalid_argument("Campo inexistente: " + e.Campo.toStdString());
      default: return {};
    }
  }

  // ---- placing

  bool Textual(const TElementoRelatorio& e) const {
    return e.Tipo == TTipoElemento::Texto || e.Tipo == TTipoElemento::Campo || e.Tipo == TTipoElemento::Soma ||
           e.Tipo == TTipoElemento::Contagem;
  }

  // The items of a band at height 0 and the band's height.
  // The page's body across: its left edge and width, less the side panel on
  // the first page.
  bool ComPainel(int pagina) const { return r_.Painel.Largura > 0 && pagina == 1; }
  // With a left margin of 10 and a left panel of 60, bands start at 70 on page 1 and at 10 on the
  // others.
  double EsquerdaCorpo(int pagina) const {
    return r_.MargemEsquerda + (ComPainel(pagina) && !r_.Painel.Direita ? r_.Painel.Largura : 0);
  }
  double LarguraCorpo(int pagina) const {
    return larguraPagina_ - r_.MargemEsquerda - r_.MargemDireita - (ComPainel(pagina) ? r_.Painel.Largura : 0);
  }

  // The items of a band at height 0 and the band's height. `painel`: the
  // elements are the side panel's, placed in its strip.
  double MontaItens(const TBandaRelatorio& b, const TContexto& c, std::vector<TItemPagina>& itens,
                    bool painel = false) const {
    double altura = b.Altura;
    const double x0 = !painel ? EsquerdaCorpo(c.pagina)
                      : r_.Painel.Direita ? larguraPagina_ - r_.MargemDireita - r_.Painel.Largura
                                          : r_.MargemEsquerda;
    // Without the panel the band widens at its dividing line.
    const double alarga = !painel && b.Divisa >= 0 && r_.Painel.Largura > 0 && !ComPainel(c.pagina)
                              ? r_.Painel.Largura : 0;
    for (const TElementoRelatorio& e : b.Elementos) {
      TItemPagina it;
      it.X = x0 + e.X, it.Y = e.Y, it.Largura = e.Largura, it.Altura = e.Altura;
      // With Divisa 100 and a panel of 60, an element at 120 moves to 180, one from 80 to 130
      // becomes 110 wide, and one ending at or before 100 stays. This comes before the texts are
      // measured, so shrinking and wrapping use the final width.
      if (alarga > 0) {
        if (e.X >= b.Divisa) it.X += alarga;
        else if (e.X + e.Largura > b.Divisa) it.Largura += alarga;
      }
      it.Fonte = e.Fonte;
      it.Alinhamento = e.Alinhamento;
      it.Espessura = e.Espessura;
      if (Textual(e)) {
        it.Tipo = TTipoItem::Texto;
        it.Texto = TextoDe(e, c);
        // C++ keeps the sign in %, so 360 is added before the second one: -90 becomes 270 and 450
        // becomes 90.
        it.Rotacao = ((e.Rotacao % 360) + 360) % 360;
        const bool girado = it.Rotacao == 90 || it.Rotacao == 270;
        it.Quebra = e.Estica && !girado;
        if (e.FonteMinima > 0) EncolheFonte(it, e.FonteMinima, girado ? it.Altura : it.Largura);
        // The box never gets lower than designed; it only grows when the wrapped text needs more.
        if (it.Quebra) it.Altura = std::max(e.Altura, AlturaTexto(it.Texto, e.Fonte, it.Largura));
      } else if (e.Tipo == TTipoElemento::Linha) {
        it.Tipo = TTipoItem::Linha;
      } else if (e.Tipo == TTipoElemento::Caixa) {
        it.Tipo = TTipoItem::Caixa;
      } else if (e.Tipo == TTipoElemento::Imagem) {
        it.Tipo = TTipoItem::Imagem;
        it.Imagem = e.Imagem;
      } else {
        it.Tipo = TTipoItem::Modulos;
        const QString valor = TextoDe(e, c);
        if (valor.isEmpty()) continue;  // nothing to encode: no symbol
        ModulosDoCodigo(e, valor, it);
      }
      // A 5 mm band whose text starts at 2 and grows to 14 becomes 16 mm high. The other elements
      // of the band keep their own heights.
      if (b.Estica) altura = std::max(altura, e.Y + it.Altura);
      itens.push_back(std::move(it));
    }
    // Made after the loop because the background must cover the band's final height, which
    // stretching texts may have raised.
    if (qAlpha(b.Fundo) > 0) {
      TItemPagina f;
      f.Tipo = TTipoItem::Fundo;
      f.X = x0;
      f.Largura = painel ? r_.Painel.Largura : LarguraCorpo(c.pagina);
      f.Altura = altura;
      f.Cor = b.Fundo;
      itens.insert(itens.begin(), std::move(f));  // first, so the band's texts lie on it
    }
    return altura;
  }

  // One point less at a time, as a report designer's "shrink to fit" does.
  static void EncolheFonte(TItemPagina& it, double minima, double comprimento) {
    while (it.Fonte.Pontos - 1 >= minima && LarguraTexto(it.Texto, it.Fonte) > comprimento) it.Fonte.Pontos -= 1;
    // Covers a last step smaller than a point: from 8 with a minimum of 6.5 the loop stops at 7,
    // and this goes to 6.5 if the text is still too wide. A text that does not fit even then stays
    // at the minimum.
    if (it.Fonte.Pontos > minima && LarguraTexto(it.Texto, it.Fonte) > comprimento) it.Fonte.Pontos = minima;
  }

  // Bars across the box's width (full height), or QR squares in the largest
  // square that fits with the quiet zone; positions relative to the item's
  // corner until it is placed.
  static void ModulosDoCodigo(const TElementoRelatorio& e, const QString& valor, TItemPagina& it) {
    const TTipoElemento tipo = e.Tipo;
    if (tipo == TTipoElemento::QRCode) {
      int lado = 0;
      const std::vector<bool> m = ModulosQRCode(valor.toUtf8(), lado, e.NivelQR);
      const int zona = std::max(e.ZonaQuietaQR, 0);
      // A box of 29 x 40 with 21 modules and a quiet zone of 4 gives 29 / (21 + 8) = 1 mm a
      // module. The symbol starts at (4, 4), or at (4, 9.5) when centred.
      const double passo = std::min(it.Largura, it.Altura) / (lado + 2 * zona);
      double x0 = zona * passo, y0 = zona * passo;
      if (e.Alinhamento == TAlinhamento::Centro) {
        x0 = (it.Largura - lado * passo) / 2;
        y0 = (it.Altura - lado * passo) / 2;
      }
      for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x)
          if (m[static_cast<size_t>(y) * lado + x])
            it.Modulos.insert(it.Modulos.end(), {x0 + x * passo, y0 + y * passo, passo, passo});
      return;
    }
    const std::vector<bool> m = tipo == TTipoElemento::EAN13 ? ModulosEAN13(valor) : ModulosCode128(valor);
    // The bars always fill the box's width: the 95 modules of an EAN-13 in a 38 mm box are 0.4 mm
    // each.
    const double passo = it.Largura / static_cast<double>(m.size());
    for (size_t i = 0; i < m.size();) {
      if (!m[i]) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < m.size() && m[j]) ++j;  // one bar of several modules is one rectangle
      it.Modulos.insert(it.Modulos.end(), {i * passo, 0.0, (j - i) * passo, it.Altura});
      i = j;
    }
  }

  void Desloca(std::vector<TItemPagina>& itens, double y) {
    for (TItemPagina& it : itens) {
      // The item must move first, since its modules are shifted by its final corner. For an item
      // at (20, 2) in a band placed at 50, the corner becomes (20, 52) and a module at (4, 4)
      // lands on (24, 56). Doing this twice would shift the modules twice.
      it.Y += y;
      if (it.Tipo == TTipoItem::Modulos)
        for (size_t k = 0; k + 3 < it.Modulos.size(); k += 4) {
          it.Modulos[k] += it.X;
          it.Modulos[k + 1] += it.Y;
        }
      pagina_.Itens.push_back(std::move(it));
    }
  }

  // The lowest point data may reach: on upright A4 with a bottom margin of 10 and footers of 8 it
  // is 297 - 10 - 8 = 279.
  double Limite() const { return alturaPagina_ - r_.MargemInferior - alturaRodape_; }

  // The page being built is not in paginas_ yet, so this holds from NovaPagina until FechaPagina
  // stores the page.
  int PaginaAtual() const { return static_cast<int>(paginas_.size()) + 1; }

  static bool NaPagina(const TBandaRelatorio& b, int pagina) {
    // Outside Todas, the band prints when "kept for page 1" and "is page 1" agree: DaSegunda gives
    // false == true on page 1, so no, and false == false on page 2, so yes.
    return b.Paginas == TPaginasBanda::Todas || (b.Paginas == TPaginasBanda::Primeira) == (pagina == 1);
  }

  // `quebra` is false for page headers and footers. They are placed while a page is being opened
  // or closed, and a page break from there would call FechaPagina again.
  void ColocaBanda(const TBandaRelatorio& b, TContexto c, bool quebra = true) {
    if (quebra && b.Paginas == TPaginasBanda::Primeira && PaginaAtual() > 1) return;
    // Decided before any page break, so a band that is not going to print cannot push the report
    // onto a new page.
    if (!b.Condicao.isEmpty()) {
      const auto v = Busca(b.Condicao, c);
      if (!v) throw std::invalid_argument("Campo inexistente: " + b.Condicao.toStdString());
      if (!v->toBool()) return;
    }
    if (quebra && b.Paginas == TPaginasBanda::DaSegunda && PaginaAtual() == 1) {
      FechaPagina();
      NovaPagina();
      ColocaCabecalhos();
    }
    c.pagina = static_cast<int>(paginas_.size()) + 1;
    std::vector<TItemPagina> itens;
    double h = MontaItens(b, c, itens);
    // Without data on the page a break would only leave an empty page behind and gain no room;
    // such a band goes on to the height check below.
    if (quebra && y_ + h > Limite() && temDados_) {
      FechaPagina();
      NovaPagina();
      ColocaCabecalhos();
      c.pagina = static_cast<int>(paginas_.size()) + 1;
      // Laid out again rather than moved: the page number has changed, and leaving page 1 may
      // remove the side panel, which changes positions, widths and wrapped heights.
      itens.clear();
      h = MontaItens(b, c, itens);
    }
    // Measures against a fresh page holding only its headers, so a band fails here when no page
    // could take it, not because this one is partly full.
    if (quebra && r_.MargemSuperior + alturaCabecalho_ + h > Limite() && !r_.Bobina())
      throw std::invalid_argument("Banda mais alta que a página");
    Desloca(itens, y_);
    y_ += h;
    // Headers and footers do not count as content, otherwise a fresh page would look used and
    // allow a break straight away.
    if (b.Tipo != TTipoBanda::CabecalhoPagina && b.Tipo != TTipoBanda::CabecalhoColunas &&
        b.Tipo != TTipoBanda::RodapePagina)
      temDados_ = true;
  }

  void Coloca(TTipoBanda tipo, const TContexto& c) {
    for (const TBandaRelatorio& b : r_.Bandas)
      if (b.Visivel && b.Tipo == tipo) ColocaBanda(b, c);
  }

  void ColocaCabecalhos() {
    // Only the headers are measured, from wherever y_ stands, which on page 1 is below the title.
    // Their fields read the last finished master row; on page 1 there is none yet, so only
    // variables are found.
    const double antes = y_;
    for (TTipoBanda t : {TTipoBanda::CabecalhoPagina, TTipoBanda::CabecalhoColunas})
      for (const TBandaRelatorio& b : r_.Bandas)
        if (b.Visivel && b.Tipo == t && NaPagina(b, PaginaAtual())) ColocaBanda(b, {fimPagina_, -1, -1, -1}, false);
    alturaCabecalho_ = y_ - antes;
  }

  void NovaPagina() {
    // FechaPagina moved the previous page away, so the page has to be rebuilt before anything is
    // placed on it. This must follow the push into paginas_, because the footers reserved below
    // are chosen by the new page's number.
    pagina_ = TPaginaRelatorio{};
    pagina_.Largura = larguraPagina_;
    y_ = r_.MargemSuperior;
    temDados_ = false;
    inicioPagina_ = fimPagina_ + 1;
    // The page footer's height is kept free at the bottom of every page.
    alturaRodape_ = 0;
    for (const TBandaRelatorio& b : r_.Bandas)
      if (b.Visivel && b.Tipo == TTipoBanda::RodapePagina && NaPagina(b, PaginaAtual())) alturaRodape_ += b.Altura;
  }

  void FechaPagina() {
    // The page footer sits at the bottom of a sheet, right under the content of a roll.
    const double base = r_.Bobina() ? y_ : alturaPagina_ - r_.MargemInferior - alturaRodape_;
    // On a sheet this jumps over whatever room is left, so the footers line up with the space
    // NovaPagina kept free.
    y_ = base;
    // When no master row was finished on the page the range is -1, and the footer's sums and
    // counts give zero.
    const TContexto c{fimPagina_, -1, fimPagina_ >= inicioPagina_ ? inicioPagina_ : -1, fimPagina_};
    for (const TBandaRelatorio& b : r_.Bandas)
      if (b.Visivel && b.Tipo == TTipoBanda::RodapePagina && NaPagina(b, PaginaAtual())) ColocaBanda(b, c, false);
    pagina_.Altura = r_.Bobina() ? y_ + r_.MargemInferior : alturaPagina_;
    // The panel is added as page 1 closes, so its fields read the last master row finished there.
    // A temporary band carries its elements through MontaItens; that band's height is of no use,
    // and its items start at the top margin.
    if (ComPainel(PaginaAtual())) {
      TBandaRelatorio painel;
      painel.Elementos = r_.Painel.Elementos;
      std::vector<TItemPagina> itens;
      MontaItens(painel, {fimPagina_, -1, -1, -1, 1}, itens, true);
      Desloca(itens, r_.MargemSuperior);
    }
    if (!r_.MarcaDagua.isEmpty()) ColocaMarcaDagua(r_.MargemSuperior + alturaCabecalho_, base);
    paginas_.push_back(std::move(pagina_));
  }

  // Centred in the body: between the page's headers and its footers.
  void ColocaMarcaDagua(double topo, double base) {
    TItemPagina it;
    it.Tipo = TTipoItem::Imagem;
    it.Imagem = r_.MarcaDagua;
    it.Largura = r_.LarguraMarcaDagua;
    it.Altura = r_.AlturaMarcaDagua;
    it.X = r_.MargemEsquerda + (larguraPagina_ - r_.MargemEsquerda - r_.MargemDireita - it.Largura) / 2;
    // With the headers ending at 30, the footers starting at 280 and a picture 100 high, the top
    // is 30 + (280 - 30 - 100) / 2 = 105.
    it.Y = topo + (base - topo - it.Altura) / 2;
    pagina_.Itens.insert(pagina_.Itens.begin(), std::move(it));
  }

  const TRelatorio& r_;
  const TAndamentoRelatorio* andamento_;
  double larguraPagina_ = 0, alturaPagina_ = 0;
  std::vector<TGrupo> grupos_;
  std::vector<const TBandaRelatorio*> mestres_, detalhes_;
  int colMestre_ = -1;
  QHash<QString, std::vector<int>> indice_;

  std::vector<TPaginaRelatorio> paginas_;
  TPaginaRelatorio pagina_;
  // Top of the next band, in mm from the page's top edge.
  double y_ = 0;
  double alturaRodape_ = 0, alturaCabecalho_ = 0;
  bool temDados_ = false;
  int inicioPagina_ = 0, fimPagina_ = -1;  // master rows placed on the current page
};

}  // namespace

namespace {

// Text is measured at print resolution, where it is drawn.
const QImage& ImagemMedida() {
  // Its single pixel is never painted; the image exists only to give the font metrics a
  // resolution, and it is built once, on first use.
  static const QImage medida = [] {
    QImage i(1, 1, QImage::Format_Mono);
    // An inch is 0.0254 m, so this turns dots per inch into the dots per metre that QImage takes.
    i.setDotsPerMeterX(static_cast<int>(kDpiMedida / 0.0254));
    i.setDotsPerMeterY(static_cast<int>(kDpiMedida / 0.0254));
    return i;
  }();
  return medida;
}

}  // namespace

double LarguraTexto(const QString& texto, const TFonte& f) {
  QImage& medida = const_cast<QImage&>(ImagemMedida());
  const QFontMetricsF fm(FonteQt(f), &medida);
  // From dots back to millimetres, 25.4 to the inch.
  return fm.horizontalAdvance(texto) * 25.4 / kDpiMedida;
}

double AlturaTexto(const QString& texto, const TFonte& f, double largura) {
  QImage& medida = const_cast<QImage&>(ImagemMedida());
  const QFontMetricsF fm(FonteQt(f), &medida);
  const double px = largura * kDpiMedida / 25.4;
  // The rectangle is made practically endless downwards, so only the width limits the text and the
  // height returned is what the wrapped lines need.
  const QRectF r = fm.boundingRect(QRectF(0, 0, px, 1e7), Qt::TextWordWrap, texto);
  return r.height() * 25.4 / kDpiMedida;
}

std::vector<TPaginaRelatorio> PreparaRelatorio(const TRelatorio& relatorio, const TAndamentoRelatorio* andamento) {
  return TMontador(relatorio, andamento).Monta();
}

// Each pointer is dereferenced and must not be null. Every report starts again at page 1, so its
// side panel and first-page bands appear at its own beginning. No progress is passed on, so this
// run cannot be cancelled.
std::vector<TPaginaRelatorio> PreparaRelatorios(const std::vector<const TRelatorio*>& relatorios) {
  std::vector<TPaginaRelatorio> paginas;
  for (const TRelatorio* r : relatorios) {
    std::vector<TPaginaRelatorio> p = PreparaRelatorio(*r);
    paginas.insert(paginas.end(), std::make_move_iterator(p.begin()), std::make_move_iterator(p.end()));
  }
  return paginas;
}

QString CortaTextoQueCabe(QString& texto, const TFonte& fonte, double largura, double altura) {
  if (AlturaTexto(texto, fonte, largura) <= altura) return {};
  // The places a cut may fall: every blank and line break. A start that fits
  // stays fitting when shortened, so the longest one is found by halving.
  std::vector<int> cortes;
  // A CR LF pair is one place to cut, at its CR; the LF is left out of the list.
  for (int i = 0; i < texto.size(); ++i)
    if (texto[i] == u' ' || texto[i] == u'\r' || (texto[i] == u'\n' && (i == 0 || texto[i - 1] != u'\r')))
      cortes.push_back(i);
  // A single unbroken word offers no place to cut and stays whole in `texto`.
  if (cortes.empty()) return {};
  // Both ends start outside the list and are never measured. With five cuts of which the first
  // three fit, m = 2 fits, m = 3 does not, and the search ends with lo = 2.
  int lo = -1, hi = static_cast<int>(cortes.size());  // cortes[lo] fits, cortes[hi] does not
  while (hi - lo > 1) {
    const int m = (lo + hi) / 2;
    if (AlturaTexto(texto.left(cortes[static_cast<size_t>(m)]), fonte, largura) <= altura)
      lo = m;
    else
      hi = m;
  }
  // lo is still -1 when not even the first piece fits; the first cut is then used so that the
  // remainder gets shorter.
  const int corte = cortes[static_cast<size_t>(std::max(lo, 0))];
  // The blank or line break at the cut belongs to neither part: "um dois" cut at 2 leaves "um" and
  // returns "dois".
  int resto = corte + 1;
  if (texto[corte] == u'\r' && resto < texto.size() && texto[resto] == u'\n') ++resto;
  // Copied before the truncation below, which removes it from `texto`.
  QString r = texto.mid(resto);
  texto.truncate(corte);
  return r;
}
