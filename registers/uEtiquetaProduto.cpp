/*
 * Prints product labels in three stages: a database search gives the product list, the marked
 * products become one data row per label, and a layout file together with those rows becomes a
 * report. The free functions do this work and the window just connects them. The window keeps the
 * products in `produtos`, whose order matches the grid rows, and `aberto` tells whether a search
 * has been made. A layout is checked completely when it is read, so the report builder can rely on
 * its sizes and field names. After a print or a preview the list is closed and a new search is
 * needed.
 */
#include "uEtiquetaProduto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "CodigoBarras.h"
#include "Funcao_DB.h"
#include "Mensagens.h"
#include "RelatorioPreview.h"
#include "RelatorioSaida.h"
#include "VURuTypes.h"
#include "uCaminhos.h"
#include "uFiltrosProduto.h"
#include "uFormatoBR.h"
#include "uMenu.h"
#include "uRelatorioBR.h"

namespace {

// The fields of a label row with their widths.
struct TCampoEtiqueta {
  const char* nome;
  // Counted in characters and not in millimetres; DadosEtiqueta cuts longer values to this length.
  int largura;
};
// The order is shared with the `valores` array in DadosEtiqueta. A field added here needs its
// value there at the same position, or the loop reads past that array.
constexpr TCampoEtiqueta kCamposEtiqueta[] = {
    {"Codigo", 50}, {"Descricao", 60}, {"Valor", 20}, {"Cod_Interno", 20}, {"Empresa", 40}};

QStringList EtqNomesCampos() {
  QStringList nomes;
  for (const TCampoEtiqueta& c : kCamposEtiqueta) nomes << QLatin1String(c.nome);
  return nomes;
}

// A number of the layout file: "." or "," as the decimal sign (an INI reader
// takes a "," for a list separator, so the pieces are joined back).
double EtqNumero(const QSettings& s, const QString& chave, double padrao) {
  // A missing key gives the default, while a key that is present but unreadable is an error
  // further down.
  const QVariant v = s.value(chave);
  if (!v.isValid()) return padrao;
  // "12,5" arrives from the INI reader as the list "12" and "5", is joined to "12,5" and becomes
  // "12.5". A value with both signs, such as "1.234,5", turns into "1.234.5" and is refused.
  QString t = v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
  t.replace(u',', u'.');
  bool ok = false;
  const double d = t.trimmed().toDouble(&ok);
  // "nan" and "inf" read as numbers, and a NaN passes every size check after.
  if (!ok || !std::isfinite(d)) throw Exception(QStringLiteral("Formato de etiqueta inválido: %1 = \"%2\"").arg(chave, t).toStdString());
  return d;
}

// A text with a comma, such as "Oferta, hoje", also arrives as a list; without the join toString
// would give an empty string for it.
QString EtqTexto(const QSettings& s, const QString& chave) {
  const QVariant v = s.value(chave);
  return v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
}

// The built-in label, inside a label of `l` x `a` mm.
std::vector<TElementoRelatorio> EtqElementosPadrao(double l, double a) {
  // The sizes are shares of the label, so it fits any format. On a label of 100 x 40 mm the
  // description takes 0 to 10 mm from the top, the price 10 to 20 and the barcode 22 to 38, the
  // latter with 5 mm free on each side.
  return {
      TElementoRelatorio::CampoDe(0, 0, l, a * 0.25, QStringLiteral("Descricao"), TFormato::Texto).Negrito().Pontos(8),
      TElementoRelatorio::CampoDe(0, a * 0.25, l, a * 0.25, QStringLiteral("Valor"), TFormato::Texto)
          .Centro()
          .Negrito()
          .Pontos(12),
      TElementoRelatorio::Barras(TTipoElemento::EAN13, l * 0.05, a * 0.55, l * 0.9, a * 0.4, QStringLiteral("Codigo")),
  };
}

// Whether the symbol can carry the value (an empty one prints no symbol).
bool EtqCodificavel(TTipoElemento tipo, const QString& valor) {
  // The encoders are run just for their exception and the modules they return are dropped. Kinds
  // other than EAN13 and Code128 are accepted unchecked.
  try {
    if (tipo == TTipoElemento::EAN13) ModulosEAN13(valor);
    if (tipo == TTipoElemento::Code128) ModulosCode128(valor);
    return true;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

// The text of a Texto element for one label: each [Campo] mark replaced.
QString EtqSubstitui(QString texto, const TDadosMemoria& d, int linha) {
  // A mark may be written in any case, so "[valor]" works like "[Valor]", and it may occur several
  // times in one text. A name in brackets that is no label field stays as it was written.
  for (const TCampoEtiqueta& c : kCamposEtiqueta) {
    const QString marca = u'[' + QLatin1String(c.nome) + u']';
    if (texto.contains(marca, Qt::CaseInsensitive))
      texto.replace(marca, d.Valor(linha, d.Coluna(QLatin1String(c.nome))).toString(), Qt::CaseInsensitive);
  }
  return texto;
}

}  // namespace

// ---- rules

std::vector<TProdutoEtiqueta> FiltraEtiquetas(QSqlDatabase conexao, int empresa, const TFiltroEtiqueta& filtro) {
  // A null price counts as 0.00. The inner join means that a product appears just when its company
  // has a row in `empresas`.
  QString sql = QStringLiteral(
      "select m.mat_001, m.emp_001, m.mat_003, m.mat_004, coalesce(m.mat_008, 0.00) as mat_008,"
      " coalesce(m.valor_tabela2, 0.00) as valor_tabela2, e.emp_002, e.emp_003"
      " from materiais m join empresas e on e.emp_001 = m.emp_001 where m.emp_001 = :emp");
  // The values are passed as a list without names, so they must be added in the order in which
  // their marks appear in the SQL text.
  QVariantList parametros{empresa};
  // The code counts just in the search by product and the category just in the search by category,
  // so a value left over in the other field has no effect. A blank code lists every product of the
  // company.
  if (!filtro.porCategoria && !filtro.codigo.trimmed().isEmpty()) {
    sql += QStringLiteral(" and m.mat_004 = :codigo");
    parametros << filtro.codigo.trimmed();
  }
  // A null category adds no condition, which lists the products of all categories.
  if (filtro.porCategoria && !filtro.categoria.isNull()) {
    sql += QStringLiteral(" and m.cat_001 = :categoria");
    parametros << filtro.categoria;
  }
  if (filtro.somenteAtivos) sql += QStringLiteral(" and m.sit_001 = 4");
  sql += QStringLiteral(" order by m.mat_003");
  std::vector<TProdutoEtiqueta> r;
  TQuery q(std::move(conexao));
  for (AbreSQL(q, sql, parametros); !q.Eof(); q.Next()) {
    TProdutoEtiqueta p;
    // The fields are read by position, so a change to the select list must be repeated here.
    p.mat_001 = q.Fields(0).AsInteger();
    p.emp_001 = q.Fields(1).AsInteger();
    p.mat_003 = q.Fields(2).AsString();
    p.mat_004 = q.Fields(3).AsString();
    p.mat_008 = q.Fields(4).AsFloat();
    p.valor_tabela2 = q.Fields(5).AsFloat();
    p.emp_002 = q.Fields(6).AsString();
    p.emp_003 = q.Fields(7).AsString();
    r.push_back(std::move(p));
  }
  return r;
}

QString ValorEtiqueta(double preco) { return QStringLiteral("R$ ") + FormatoBR().FormataNumero(preco, 2, true); }

// Each marked product gives `copias` equal rows, one per label. `marcados` counts products and not
// labels: 3 marked products with 2 copies give 6 rows and marcados = 3.
std::shared_ptr<TDadosMemoria> DadosEtiqueta(const std::vector<TProdutoEtiqueta>& produtos, int copias,
                                             int& marcados) {
  auto d = std::make_shared<TDadosMemoria>(EtqNomesCampos());
  marcados = 0;
  for (const TProdutoEtiqueta& p : produtos) {
    if (!p.marcado) continue;
    ++marcados;
    // The values stand in the order of kCamposEtiqueta. The price is turned into text here, so the
    // report later prints it without formatting it again.
    const QString valores[] = {p.mat_004, p.mat_003, ValorEtiqueta(p.mat_008), QString::number(p.mat_001), p.emp_003};
    QVariantList linha;
    // A description of 70 characters is cut to its first 60; shorter values stay as they are.
    for (size_t i = 0; i < std::size(kCamposEtiqueta); ++i) linha << valores[i].left(kCamposEtiqueta[i].largura);
    for (int c = 0; c < copias; ++c) d->Adiciona(linha);
  }
  return d;
}

// Any fault in the file ends in an exception with a message for the user, so a returned model has
// been checked. Keys that are missing take the defaults of TModeloEtiqueta or the ones computed
// here.
TModeloEtiqueta LeModeloEtiqueta(const QString& arquivo) {
  // QSettings treats a missing file as an empty one and reports no error, so without this test a
  // deleted layout would print as the default label.
  if (!QFileInfo(arquivo).isReadable())
    throw Exception(QStringLiteral("Arquivo de etiqueta não encontrado: %1").arg(arquivo).toStdString());
  QSettings s(arquivo, QSettings::IniFormat);
  if (s.status() != QSettings::NoError)
    throw Exception(QStringLiteral("Arquivo de etiqueta ilegível: %1").arg(arquivo).toStdString());
  TModeloEtiqueta m;
  s.beginGroup(QStringLiteral("Etiqueta"));
  m.LarguraPapel = EtqNumero(s, QStringLiteral("LarguraPapel"), m.LarguraPapel);
  m.AlturaPapel = EtqNumero(s, QStringLiteral("AlturaPapel"), m.AlturaPapel);
  m.MargemEsquerda = EtqNumero(s, QStringLiteral("MargemEsquerda"), m.MargemEsquerda);
  m.MargemSuperior = EtqNumero(s, QStringLiteral("MargemSuperior"), m.MargemSuperior);
  m.MargemDireita = EtqNumero(s, QStringLiteral("MargemDireita"), m.MargemDireita);
  m.MargemInferior = EtqNumero(s, QStringLiteral("MargemInferior"), m.MargemInferior);
  // Checked as read: "1e10" does not fit an int, and the conversion alone would
  // be undefined.
  const double colunas = EtqNumero(s, QStringLiteral("Colunas"), m.Colunas);
  if (colunas < 1 || colunas > 20)
    throw Exception(QStringLiteral("Formato de etiqueta inválido: as etiquetas não cabem no papel.").toStdString());
  // The cast drops a fraction: 2.7 columns become 2.
  m.Colunas = static_cast<int>(colunas);
  // By default one label fills the space between the margins: paper of 100 mm with margins of 2
  // and 2 gives 96. A layout with several columns must state its own Largura, since 2 x 96 would
  // not pass the check below.
  m.Largura = EtqNumero(s, QStringLiteral("Largura"), m.LarguraPapel - m.MargemEsquerda - m.MargemDireita);
  m.Altura = EtqNumero(s, QStringLiteral("Altura"), m.AlturaPapel - m.MargemSuperior - m.MargemInferior);
  m.EspacoHorizontal = EtqNumero(s, QStringLiteral("EspacoHorizontal"), m.EspacoHorizontal);
  m.EspacoVertical = EtqNumero(s, QStringLiteral("EspacoVertical"), m.EspacoVertical);
  s.endGroup();

  // There is one gap fewer than there are columns: 3 labels of 30 mm with gaps of 2 mm use 90 + 4
  // = 94 mm.
  const double usada = m.Colunas * m.Largura + (m.Colunas - 1) * m.EspacoHorizontal;
  // The small tolerance keeps a layout that fits exactly from being refused over rounding in the
  // sums. In height, one label and its gap must fit on the page, because together they form one
  // band.
  if (m.Colunas < 1 || m.Colunas > 20 || m.Largura <= 0 || m.Altura <= 0 || m.LarguraPapel <= 0 ||
      m.AlturaPapel <= 0 || m.EspacoHorizontal < 0 || m.EspacoVertical < 0 ||
      usada > m.LarguraPapel - m.MargemEsquerda - m.MargemDireita + 1e-6 ||
      m.Altura + m.EspacoVertical > m.AlturaPapel - m.MargemSuperior - m.MargemInferior + 1e-6)
    throw Exception(QStringLiteral("Formato de etiqueta inválido: as etiquetas não cabem no papel.").toStdString());

  // The elements in the order of their numbers.
  std::vector<std::pair<int, QString>> grupos;
  for (const QString& g : s.childGroups()) {
    if (!g.startsWith(QLatin1String("Elemento"), Qt::CaseInsensitive)) continue;
    bool ok = false;
    // The number starts after the 8 letters of "Elemento"; a group without a valid number there is
    // skipped without an error.
    const int n = g.mid(8).toInt(&ok);
    if (ok) grupos.emplace_back(n, g);
  }
  // Sorting by the number puts Elemento2 before Elemento10, which an order by name would turn
  // round.
  std::sort(grupos.begin(), grupos.end());
  static const std::pair<const char*, TTipoElemento> kTipos[] = {
      {"Texto", TTipoElemento::Texto},   {"Campo", TTipoElemento::Campo},     {"EAN13", TTipoElemento::EAN13},
      {"Code128", TTipoElemento::Code128}, {"QRCode", TTipoElemento::QRCode}, {"Linha", TTipoElemento::Linha},
      {"Caixa", TTipoElemento::Caixa}};
  const QStringList campos = EtqNomesCampos();
  for (const auto& [n, g] : grupos) {
    s.beginGroup(g);
    TElementoRelatorio e;
    const QString tipo = EtqTexto(s, QStringLiteral("Tipo")).trimmed();
    const auto t = std::find_if(std::begin(kTipos), std::end(kTipos),
                                [&](const auto& k) { return tipo.compare(QLatin1String(k.first), Qt::CaseInsensitive) == 0; });
    // A missing Tipo reads as an empty text, matches no kind and ends here as well.
    if (t == std::end(kTipos))
      throw Exception(QStringLiteral("Formato de etiqueta inválido: %1 Tipo = \"%2\"").arg(g, tipo).toStdString());
    e.Tipo = t->second;
    e.Campo = EtqTexto(s, QStringLiteral("Campo")).trimmed();
    e.Texto = EtqTexto(s, QStringLiteral("Texto"));
    e.X = EtqNumero(s, QStringLiteral("X"), 0);
    e.Y = EtqNumero(s, QStringLiteral("Y"), 0);
    e.Largura = EtqNumero(s, QStringLiteral("Largura"), 0);
    e.Altura = EtqNumero(s, QStringLiteral("Altura"), 0);
    e.Fonte.Pontos = EtqNumero(s, QStringLiteral("Pontos"), e.Fonte.Pontos);
    // Any number other than 0 means bold; a word such as "sim" is refused by EtqNumero.
    e.Fonte.Negrito = EtqNumero(s, QStringLiteral("Negrito"), 0) != 0;
    const QString alinhamento = EtqTexto(s, QStringLiteral("Alinhamento")).trimmed();
    // Another word, or none, leaves the element's default alignment.
    if (alinhamento.compare(QLatin1String("Centro"), Qt::CaseInsensitive) == 0) e.Centro();
    if (alinhamento.compare(QLatin1String("Direita"), Qt::CaseInsensitive) == 0) e.Direita();
    s.endGroup();
    // These kinds print a value from the data, so they must name a known field; the rest may leave
    // Campo empty.
    const bool usaCampo = e.Tipo == TTipoElemento::Campo || e.Tipo == TTipoElemento::EAN13 ||
                          e.Tipo == TTipoElemento::Code128 || e.Tipo == TTipoElemento::QRCode;
    if (usaCampo && !campos.contains(e.Campo, Qt::CaseInsensitive))
      throw Exception(QStringLiteral("Formato de etiqueta inválido: %1 Campo = \"%2\"").arg(g, e.Campo).toStdString());
    // Positions are relative to one label and not to the page: on a label 50 mm wide, X = 10
    // allows a Largura of up to 40. A line may have no height, which makes it horizontal, but it
    // needs a width like the other kinds.
    if (e.Largura <= 0 || e.X + e.Largura > m.Largura + 1e-6 || e.Y + e.Altura > m.Altura + 1e-6 ||
        (e.Tipo != TTipoElemento::Linha && e.Altura <= 0))
      throw Exception(QStringLiteral("Formato de etiqueta inválido: %1 fora da etiqueta").arg(g).toStdString());
    m.Elementos.push_back(std::move(e));
  }
  return m;
}

// One data row of the report is a whole row of labels across the page. The elements are therefore
// repeated once per column, each copy shifted to the right and tied to a data column of its own.
TRelatorio RelatorioEtiquetas(const TModeloEtiqueta& m, const TDadosMemoria& d) {
  const std::vector<TElementoRelatorio> elementos =
      m.Elementos.empty() ? EtqElementosPadrao(m.Largura, m.Altura) : m.Elementos;
  // The model can also be built without LeModeloEtiqueta, and a column count of 0 would divide by
  // zero on the next line.
  const int colunas = std::max(1, m.Colunas);
  // Rounded up, so a row that is not full still counts: 7 labels in 3 columns give (7 + 2) / 3 = 3
  // rows.
  const int linhas = (d.Linhas() + colunas - 1) / colunas;

  // Each element of each column of a row reads a column of its own, filled here:
  // texts with their marks replaced and barcodes only with values they can carry,
  // so an empty place of the last row prints nothing and a code that is no EAN-13
  // prints no symbol.
  QStringList nomes;
  // The names run through the columns of one element before the next element, so E1_2 with 3
  // columns has the index 1 * 3 + 2 = 5. The loop that fills the values and the lookup for the
  // band must keep this same nesting.
  for (size_t j = 0; j < elementos.size(); ++j)
    for (int k = 0; k < colunas; ++k) nomes << QStringLiteral("E%1_%2").arg(j).arg(k);
  auto dados = std::make_shared<TDadosMemoria>(nomes);
  for (int r = 0; r < linhas; ++r) {
    QVariantList valores;
    for (const TElementoRelatorio& e : elementos)
      for (int k = 0; k < colunas; ++k) {
        // Labels fill the page from left to right and then downwards: row 2, column 1 of 3 columns
        // is label 7, counted from 0.
        const int etiqueta = r * colunas + k;
        if (etiqueta >= d.Linhas()) {
          // The place still needs an entry, or the values after it would slide into the wrong
          // columns.
          valores << QVariant();
          continue;
        }
        if (e.Tipo == TTipoElemento::Texto) {
          valores << EtqSubstitui(e.Texto, d, etiqueta);
        } else if (e.Campo.isEmpty()) {
          // Elements without a field, such as lines and boxes, get an unused entry that keeps the
          // positions right.
          valores << QVariant();
        } else {
          const QString v = d.Valor(etiqueta, d.Coluna(e.Campo)).toString();
          valores << (EtqCodificavel(e.Tipo, v) ? v : QString());
        }
      }
    dados->Adiciona(valores);
  }

  TRelatorio r;
  r.Nome = QStringLiteral("Etiqueta");
  r.Papel = TPapel::Personalizado;
  r.LarguraPapel = m.LarguraPapel;
  r.AlturaPapel = m.AlturaPapel;
  r.MargemEsquerda = m.MargemEsquerda;
  r.MargemSuperior = m.MargemSuperior;
  r.MargemDireita = m.MargemDireita;
  r.MargemInferior = m.MargemInferior;
  r.Formatador = &FormatadorRelatorioBR();
  // The report shares ownership of this table, which holds finished values, so `d` is no longer
  // needed once the function returns.
  r.Dados = dados;
  // The vertical gap is part of the band height and so lies below each row of labels.
  TBandaRelatorio& banda = r.Banda(TTipoBanda::Mestre, m.Altura + m.EspacoVertical);
  for (size_t j = 0; j < elementos.size(); ++j)
    for (int k = 0; k < colunas; ++k) {
      TElementoRelatorio e = elementos[j];
      // With labels of 30 mm and gaps of 2 mm, the element in column 2 moves 64 mm to the right.
      e.X += k * (m.Largura + m.EspacoHorizontal);
      // A fixed text becomes a field because its marks were replaced per label, so its content now
      // differs from row to row.
      if (e.Tipo == TTipoElemento::Texto || e.Tipo == TTipoElemento::Campo) {
        e.Tipo = TTipoElemento::Campo;
        e.Formato = TFormato::Texto;
      }
      if (e.Tipo != TTipoElemento::Linha && e.Tipo != TTipoElemento::Caixa) {
        // The element now reads its prepared column instead of the label field, and its template
        // text is cleared because the finished text is in the data.
        e.Campo = nomes[int(j) * colunas + k];
        e.Texto.clear();
      }
      banda.Com(std::move(e));
    }
  return r;
}

QString PastaEtiquetas() { return CriaPastaPrograma(QStringLiteral("Relatorios\\Etiquetas")); }

// ---- window

namespace {

// The values are the column numbers of the grid, so their order must match the header labels and
// the row built in MostraLista. The last one is the number of columns.
enum ColunaEtiqueta { kEtqMarca, kEtqCodigo, kEtqDescricao, kEtqVenda, kEtqPrazo, kEtqColunas };

}  // namespace

TfrmEtiquetaProduto::TfrmEtiquetaProduto(QWidget* owner) : TfrmModelo(owner) {
  setWindowTitle(QStringLiteral("Etiqueta"));
  setObjectName(QStringLiteral("frmEtiquetaProduto"));
  resize(900, 560);
  auto* layout = new QHBoxLayout(pnPrincipal);
  auto* esquerda = new QVBoxLayout;
  auto* filtro = new QGridLayout;
  rbPorProduto = new QRadioButton(QStringLiteral("Por Produto"), pnPrincipal);
  rbPorProduto->setObjectName(QStringLiteral("rbPorProduto"));
  rbPorCategoria = new QRadioButton(QStringLiteral("Por Categoria"), pnPrincipal);
  rbPorCategoria->setObjectName(QStringLiteral("rbPorCategoria"));
  rbPorProduto->setChecked(true);
  filtro->addWidget(rbPorProduto, 0, 0);
  filtro->addWidget(rbPorCategoria, 0, 1);
  edCodProduto = new QLineEdit(pnPrincipal);
  edCodProduto->setObjectName(QStringLiteral("edCodProduto"));
  btBuscaProduto = new QPushButton(QStringLiteral("..."), pnPrincipal);
  btBuscaProduto->setObjectName(QStringLiteral("btBuscaProduto"));
  lbDescricaoProduto = new QLabel(pnPrincipal);
  lbDescricaoProduto->setObjectName(QStringLiteral("lbDescricaoProduto"));
  filtro->addWidget(new QLabel(QStringLiteral("Produto:"), pnPrincipal), 1, 0);
  filtro->addWidget(edCodProduto, 1, 1);
  filtro->addWidget(btBuscaProduto, 1, 2);
  filtro->addWidget(lbDescricaoProduto, 1, 3);
  cbCategoria = new QComboBox(pnPrincipal);
  cbCategoria->setObjectName(QStringLiteral("cbCategoria"));
  PreencheCategoriasFiltro(*cbCategoria, SessaoAtual.iEmp);
  filtro->addWidget(new QLabel(QStringLiteral("Categoria:"), pnPrincipal), 2, 0);
  filtro->addWidget(cbCategoria, 2, 1, 1, 3);
  ckSomenteAtivos = new QCheckBox(QStringLiteral("Somente Ativos"), pnPrincipal);
  ckSomenteAtivos->setObjectName(QStringLiteral("ckSomenteAtivos"));
  ckSomenteAtivos->setChecked(true);
  filtro->addWidget(ckSomenteAtivos, 3, 0);
  edCopias = new QSpinBox(pnPrincipal);
  edCopias->setObjectName(QStringLiteral("edCopias"));
  edCopias->setRange(1, 1000);
  filtro->addWidget(new QLabel(QStringLiteral("Cópias:"), pnPrincipal), 3, 1);
  filtro->addWidget(edCopias, 3, 2);
  ckVisualizar = new QCheckBox(QStringLiteral("Visualizar"), pnPrincipal);
  ckVisualizar->setObjectName(QStringLiteral("ckVisualizar"));
  ckVisualizar->setChecked(true);
  filtro->addWidget(ckVisualizar, 3, 3);
  btPesquisar = new QPushButton(QStringLiteral("Filtrar"), pnPrincipal);
  btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
  // In a dialog an auto-default button would be pressed by Enter, while this window uses Enter to
  // move to the next field.
  btPesquisar->setAutoDefault(false);
  filtro->addWidget(btPesquisar, 4, 3);
  esquerda->addLayout(filtro);

  grMateriais = new QTableView(pnPrincipal);
  grMateriais->setObjectName(QStringLiteral("grMateriais"));
  grMateriais->setSelectionBehavior(QAbstractItemView::SelectRows);
  // This stops the typing of texts in the grid; the check boxes of the first column can still be
  // toggled.
  grMateriais->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grMateriais->verticalHeader()->hide();
  cdsMateriais = new QStandardItemModel(0, kEtqColunas, this);
  cdsMateriais->setHorizontalHeaderLabels({QString(), QStringLiteral("Código"), QStringLiteral("Descrição"),
                                           QStringLiteral("Valor Venda"), QStringLiteral("Valor Prazo")});
  grMateriais->setModel(cdsMateriais);
  esquerda->addWidget(grMateriais, 1);
  auto* marcas = new QHBoxLayout;
  btMarcarTodos = new QPushButton(QStringLiteral("Marcar Todos"), pnPrincipal);
  btMarcarTodos->setObjectName(QStringLiteral("btMarcarTodos"));
  btDesmarcarTodos = new QPushButton(QStringLiteral("Desmarcar Todos"), pnPrincipal);
  btDesmarcarTodos->setObjectName(QStringLiteral("btDesmarcarTodos"));
  marcas->addWidget(btMarcarTodos);
  marcas->addWidget(btDesmarcarTodos);
  esquerda->addLayout(marcas);
  layout->addLayout(esquerda, 3);

  auto* direita = new QVBoxLayout;
  direita->addWidget(new QLabel(QStringLiteral(" Formato de Etiqueta "), pnPrincipal));
  FileListBox1 = new QListWidget(pnPrincipal);
  FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
  direita->addWidget(FileListBox1, 1);
  layout->addLayout(direita, 1);

  btCancelar = AdicionaBotao(QStringLiteral("btCancelar"), QStringLiteral("Sair"));
  btImprimir = AdicionaBotao(QStringLiteral("btImprimir"), QStringLiteral("Imprimir"));

  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { btPesquisarClick(); }));
  connect(btImprimir, &QPushButton::clicked, this, Evento([this] { btImprimirClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  connect(btMarcarTodos, &QPushButton::clicked, this, Evento([this] { btMarcarTodosClick(); }));
  connect(btDesmarcarTodos, &QPushButton::clicked, this, Evento([this] { btDesmarcarTodosClick(); }));
  connect(FileListBox1, &QListWidget::currentRowChanged, this, Evento([this] { FileListBox1Click(); }));
  connect(edCodProduto, &QLineEdit::editingFinished, this, Evento([this] { edCodProdutoExit(); }));
  connect(btBuscaProduto, &QPushButton::clicked, this, Evento([this] { acBuscaProdutoExecute(); }));
  // A tick in the grid is copied to `produtos`, which is what gets printed; the grid itself is not
  // read again. The row number is the index into `produtos`, and changes in other columns are
  // ignored.
  connect(cdsMateriais, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
    if (item->column() == kEtqMarca && item->row() < int(produtos.size()))
      produtos[size_t(item->row())].marcado = item->checkState() == Qt::Checked;
  });
  FormCreate();
}

// The empty table already has the label columns, so `dbEtiqueta` is not null before the first
// print.
void TfrmEtiquetaProduto::FormCreate() {
  dbEtiqueta = std::make_shared<TDadosMemoria>(EtqNomesCampos());
  NomedoFR3.clear();
}

// The folder is read again each time the window is shown, so layouts added in the meantime appear.
void TfrmEtiquetaProduto::showEvent(QShowEvent* e) {
  TfrmModelo::showEvent(e);
  ExecutaEvento([this] { FormShow(); });
}

void TfrmEtiquetaProduto::FormShow() {
  const QString pasta = PastaEtiquetas();
  const QString escolhido = QFileInfo(NomedoFR3).fileName();
  // Without the block, clear() would report that there is no current row, and FileListBox1Click
  // would then empty NomedoFR3.
  FileListBox1->blockSignals(true);
  FileListBox1->clear();
  const QStringList arquivos =
      QDir(pasta).entryList({QStringLiteral("*.etq")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  FileListBox1->addItems(arquivos);
  // The former choice is selected again by its file name. If it is not in the list, indexOf gives
  // -1 and no row is current.
  FileListBox1->setCurrentRow(int(arquivos.indexOf(escolhido)));
  FileListBox1->blockSignals(false);
}

void TfrmEtiquetaProduto::FileListBox1Click() {
  const QListWidgetItem* item = FileListBox1->currentItem();
  // With no current row the name becomes empty, which btImprimirClick takes as no format chosen.
  NomedoFR3 = item ? QDir(PastaEtiquetas()).filePath(item->text()) : QString();
}

// The grid is rebuilt from `produtos` in the same order, so row i shows produtos[i]; the handler
// of the check boxes depends on that.
void TfrmEtiquetaProduto::MostraLista() {
  // Setting the row count keeps the header labels, which clear() would remove.
  cdsMateriais->setRowCount(0);
  for (const TProdutoEtiqueta& p : produtos) {
    auto* marca = new QStandardItem;
    marca->setCheckable(true);
    // The state is set before the item belongs to the model, so filling the grid does not fire
    // itemChanged.
    marca->setCheckState(p.marcado ? Qt::Checked : Qt::Unchecked);
    auto* venda = new QStandardItem(FormatoBR().FormataValor(p.mat_008));
    auto* prazo = new QStandardItem(FormatoBR().FormataValor(p.valor_tabela2));
    venda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    prazo->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cdsMateriais->appendRow({marca, new QStandardItem(p.mat_004), new QStandardItem(p.mat_003), venda, prazo});
  }
  if (!produtos.empty()) grMateriais->setCurrentIndex(cdsMateriais->index(0, kEtqCodigo));
}

void TfrmEtiquetaProduto::btPesquisarClick() {
  TFiltroEtiqueta f;
  f.porCategoria = rbPorCategoria->isChecked();
  f.codigo = edCodProduto->text();
  f.categoria = cbCategoria->currentData();
  f.somenteAtivos = ckSomenteAtivos->isChecked();
  // The new result replaces the old list, and marks made by hand in the former one are gone with
  // it.
  produtos = FiltraEtiquetas(ConexaoPrincipal(), SessaoAtual.iEmp, f);
  // This is set even when nothing was found. It separates "no search yet" from "an empty result",
  // which lead to different messages when printing.
  aberto = true;
  MostraLista();
}

void TfrmEtiquetaProduto::Marca(bool marcado) {
  if (!aberto) {
    MostraInformacao(QStringLiteral("Não existem Produtos para Imprimir Etiqueta!"));
    return;
  }
  // The marks are changed in the data and the grid is built again from it, so the two cannot
  // differ. The current row goes back to the first one.
  for (TProdutoEtiqueta& p : produtos) p.marcado = marcado;
  MostraLista();
}

void TfrmEtiquetaProduto::btMarcarTodosClick() { Marca(true); }
void TfrmEtiquetaProduto::btDesmarcarTodosClick() { Marca(false); }

// The window returns to its state before a search, with code, description and category reset. The
// chosen format, the number of copies and the other options stay for the next batch.
void TfrmEtiquetaProduto::FechaLista() {
  produtos.clear();
  aberto = false;
  cdsMateriais->setRowCount(0);
  edCodProduto->clear();
  lbDescricaoProduto->clear();
  cbCategoria->setCurrentIndex(0);
}

// The checks run in the order format chosen, format valid, search made, something marked, and the
// first that fails ends the print with the list untouched.
void TfrmEtiquetaProduto::btImprimirClick() {
  if (NomedoFR3.isEmpty()) {
    MostraInformacao(QStringLiteral("Formato de Etiqueta não selecionado!"));
    return;
  }
  // The layout is read at each print, so an edit to the file counts without reopening the window.
  // An invalid file throws and leaves this method.
  const TModeloEtiqueta modelo = LeModeloEtiqueta(NomedoFR3);
  if (!aberto) {
    MostraInformacao(QStringLiteral("Não existem Produtos para Imprimir Etiqueta!"));
    return;
  }
  int marcados = 0;
  dbEtiqueta = DadosEtiqueta(produtos, edCopias->value(), marcados);
  // This also covers a search that found nothing, as `aberto` is true then.
  if (marcados == 0) {
    MostraInformacao(QStringLiteral("Não foi selecionado nenhum produto!"));
    if (!produtos.empty()) grMateriais->setCurrentIndex(cdsMateriais->index(0, kEtqCodigo));
    return;
  }
  const TRelatorio relatorio = RelatorioEtiquetas(modelo, *dbEtiqueta);
  if (ckVisualizar->isChecked()) {
    TfrmPreviewRelatorio preview(relatorio, this);
    ExecutaModal(preview);
  } else {
    ImprimeRelatorio(relatorio);
    MostraInformacao(QStringLiteral("Etiqueta(s) Impressa(s) com sucesso!"));
  }
  // This runs after a preview as well, whether or not the user printed from it. If printing
  // throws, it is skipped, and the list and its marks remain for another try.
  FechaLista();
}

void TfrmEtiquetaProduto::btCancelarClick() { reject(); }

void TfrmEtiquetaProduto::edCodProdutoExit() {
  lbDescricaoProduto->setText(DescricaoProdutoCodigo(edCodProduto->text(), false));
}

void TfrmEtiquetaProduto::acBuscaProdutoExecute() {
  const QString codigo = EscolheCodigoProduto(this, false);
  // An empty answer keeps the code that was already typed.
  if (codigo.isEmpty()) return;
  edCodProduto->setText(codigo);
  // setText does not fire editingFinished, so the description is refreshed by hand.
  edCodProdutoExit();
}

void TfrmEtiquetaProduto::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Enter works like Tab and is not passed on to the base class, so it does not press a default
    // button of the dialog.
    focusNextChild();
    return;
  }
  TfrmModelo::keyPressEvent(e);
}
