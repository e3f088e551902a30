#pragma once
// The banded report engine. A report is a small description in C++, written
// beside the screen that prints it: the paper, the bands (title, page header,
// column header, group header and footer on a key, master data, detail data per
// master row, summary, page footer), each with its elements (texts, fields, sums,
// lines, boxes, images, barcodes, QR codes), and the rows it runs over.
//
// PreparaRelatorio lays the report out into pages of positioned items (all in
// millimetres); the output routines (RelatorioSaida.h) and the preview window
// draw those pages. Laying out apart from drawing lets "Página N de M" know M,
// and lets tests look at what lands on which page without reading a PDF.
//
//   TRelatorio r;
//   r.Dados = dados;
//   r.Banda(TTipoBanda::Mestre, 5)
//       .Com(TElementoRelatorio::CampoDe(0, 0, 100, 5, "produto"))
//       .Com(TElementoRelatorio::CampoDe(100, 0, 30, 5, "valor", TFormato::Valor).Direita());
//   SalvaRelatorioPDF(r, "vendas.pdf");

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QSqlQuery;

// ---- Data

// The rows a report runs over: named columns, values by row and column.
class TDadosRelatorio {
 public:
  virtual ~TDadosRelatorio() = default;
  virtual int Linhas() const = 0;
  // The column of that name (case ignored), -1 when there is none.
  virtual int Coluna(const QString& nome) const = 0;
  virtual QVariant Valor(int linha, int coluna) const = 0;
};

// Rows kept in memory: the program's own lists, and a query read once.
class TDadosMemoria final : public TDadosRelatorio {
 public:
  explicit TDadosMemoria(QStringList colunas);
  // Appends a row; missing values are null, extra ones are dropped.
  void Adiciona(QVariantList valores);

  int Linhas() const override { return static_cast<int>(linhas_.size()); }
  int Coluna(const QString& nome) const override;
  QVariant Valor(int linha, int coluna) const override;
  const QStringList& Colunas() const { return colunas_; }

 private:
  QStringList colunas_;
  std::vector<QVariantList> linhas_;
};

// Every row of an executed select, from its first; the query ends past its last.
std::shared_ptr<TDadosMemoria> DadosDaConsulta(QSqlQuery& consulta);

// ---- Formatting

// How values become text. The program passes the station's pt-BR format object
// (core's FormatadorRelatorioBR), so a report never formats by hand.
class TFormatador {
 public:
  virtual ~TFormatador() = default;
  virtual QString Numero(double valor, int casas, bool milhar) const = 0;
  virtual QString Data(const QVariant& data) const = 0;
  virtual QString DataHora(const QVariant& dataHora) const = 0;
};

enum class TFormato {
  Automatico,  // by the value's type: text as it is, numbers as money, dates as dates
  Texto,
  Inteiro,     // no decimals, thousands separated
  Numero,      // `Casas` decimals
  Valor,       // money: two decimals
  Quantidade,  // three decimals
  Data,
  DataHora,
  Hora,        // "hh:mm:ss"
};

// ---- Description

enum class TAlinhamento { Esquerda, Centro, Direita };

// The family is the one the report names ("Arial", "Lucida Console"); drawing and
// measuring take its metric-compatible free font (FonteQt), so fitted text
// measures what prints.
struct TFonte {
  QString Familia = QStringLiteral("DejaVu Sans");
  double Pontos = 8;
  bool Negrito = false;
  bool Italico = false;
  QRgb Cor = 0xff000000;  // opaque black
};

// QR-code error correction: the share of the symbol that may be lost and still
// read (L 7 %, M 15 %, Q 25 %, H 30 %).
enum class TNivelQR { L, M, Q, H };

enum class TTipoElemento {
  Texto,     // `Texto`, with [nome] marks replaced by variables, fields, [PAGINA], [PAGINAS]
  Campo,     // the value of the field or variable `Campo`
  Soma,      // the sum of `Campo` over the band's rows (group, page footer: page, summary: all)
  Contagem,  // the number of rows the band closes
  Linha,     // a line from (X, Y) to (X + Largura, Y + Altura)
  Caixa,     // a rectangle
  Imagem,    // `Imagem`: PNG, JPEG or BMP bytes, scaled into the box keeping its shape
  EAN13,     // a barcode of `Campo` (or of `Texto` when `Campo` is empty)
  Code128,
  QRCode,
};

struct TElementoRelatorio {
  TTipoElemento Tipo = TTipoElemento::Texto;
  double X = 0, Y = 0, Largura = 0, Altura = 0;  // mm, inside the band
  QString Texto;
  QString Campo;
  TFormato Formato = TFormato::Automatico;
  int Casas = 2;  // decimals of TFormato::Numero
  TAlinhamento Alinhamento = TAlinhamento::Esquerda;
  TFonte Fonte;
  // Word-wrapped: the element grows downwards with its text, and a stretching
  // band with it.
  bool Estica = false;
  double Espessura = 0.2;  // mm, lines and box borders
  QByteArray Imagem;
  // Above 0: a one-line text whose font is lowered a point at a time, down to
  // this size, until the text fits the element's width.
  double FonteMinima = 0;
  // QR codes: the error correction, and the white modules kept around the
  // symbol inside the box. The symbol is the largest square that fits with its
  // quiet zone, at the box's left or, centred, in the middle of the box.
  TNivelQR NivelQR = TNivelQR::M;
  int ZonaQuietaQR = 0;
  // Texts turned on the page, in degrees counter-clockwise: 90 reads upwards,
  // 270 downwards. The box keeps its place; the text runs along its height,
  // so shrinking to fit measures against Altura. A turned text does not wrap.
  int Rotacao = 0;

  static TElementoRelatorio Rotulo(double x, double y, double l, double a, const QString& texto);
  static TElementoRelatorio CampoDe(double x, double y, double l, double a, const QString& campo,
                                   TFormato formato = TFormato::Automatico);
  static TElementoRelatorio SomaDe(double x, double y, double l, double a, const QString& campo,
                                  TFormato formato = TFormato::Valor);
  static TElementoRelatorio Contador(double x, double y, double l, double a);
  static TElementoRelatorio Traco(double x, double y, double largura, double altura = 0);
  static TElementoRelatorio Retangulo(double x, double y, double l, double a);
  static TElementoRelatorio Figura(double x, double y, double l, double a, QByteArray dados);
  static TElementoRelatorio Barras(TTipoElemento tipo, double x, double y, double l, double a,
                                   const QString& campo);

  TElementoRelatorio& Direita() { Alinhamento = TAlinhamento::Direita; return *this; }
  TElementoRelatorio& Centro() { Alinhamento = TAlinhamento::Centro; return *this; }
  TElementoRelatorio& Negrito(bool n = true) { Fonte.Negrito = n; return *this; }
  TElementoRelatorio& Pontos(double p) { Fonte.Pontos = p; return *this; }
  TElementoRelatorio& Esticando() { Estica = true; return *this; }
  TElementoRelatorio& ComCasas(int c) { Formato = TFormato::Numero; Casas = c; return *this; }
  TElementoRelatorio& Familia(const QString& f) { Fonte.Familia = f; return *this; }
  TElementoRelatorio& Cor(QRgb c) { Fonte.Cor = c; return *this; }
  TElementoRelatorio& EncolheAte(double pontos) { FonteMinima = pontos; return *this; }
  TElementoRelatorio& Girado(int graus) { Rotacao = graus; return *this; }
};

// The pages a band prints on. Page headers, column headers and page footers
// are left out of the other pages (a footer kept for page 1 frees its room on
// the next ones); a data band kept from page 2 on starts a new page when it
// would fall on page 1, one kept for page 1 is dropped after it.
enum class TPaginasBanda { Todas, Primeira, DaSegunda };

enum class TTipoBanda {
  Titulo,            // once, at the top of the first page
  CabecalhoPagina,   // at the top of every page
  CabecalhoColunas,  // under the page header of every page with data
  CabecalhoGrupo,    // when the value of `Grupo` changes
  Mestre,            // once per row of TRelatorio::Dados
  Detalhe,           // once per row of DadosDetalhe that belongs to the master row
  RodapeGrupo,       // after the last row of a group
  Sumario,           // once, after the last row
  RodapePagina,      // at the bottom of every page
};

struct TBandaRelatorio {
  TTipoBanda Tipo = TTipoBanda::Mestre;
  double Altura = 5;  // mm
  // Grows to hold its stretching elements (never shrinks below Altura).
  bool Estica = false;
  // Group header and footer: the master column whose value makes the group.
  QString Grupo;
  bool Visivel = true;
  // A field or variable: the band is placed only where its value is true (a group
  // header on the group's first row, a detail band on its detail row).
  QString Condicao;
  // A background painted across the band's whole width (between the margins)
  // and height; fully transparent (the default) paints nothing.
  QRgb Fundo = 0;
  TPaginasBanda Paginas = TPaginasBanda::Todas;
  // With a first-page side panel (TRelatorio::Painel) the band is drawn for
  // the narrower first page; on the pages without the panel its elements
  // right of this line (mm) move over by the panel's width and those across
  // it widen by as much. Below 0 the band keeps its first-page layout.
  double Divisa = -1;
  std::vector<TElementoRelatorio> Elementos;

  TBandaRelatorio& Com(TElementoRelatorio e) {
    Elementos.push_back(std::move(e));
    return *this;
  }
};

enum class TPapel {
  A4Retrato,
  A4Paisagem,
  Bobina80,  // roll paper: one page, as tall as its content
  Bobina58,
  Personalizado,  // LarguraPapel x AlturaPapel; with AlturaPapel 0, a roll of
                  // that width: one page as tall as its content
};

// A strip down one side of the first page (a receipt stub beside a landscape
// form): its elements are placed from the strip's top left corner, inside the
// margins; the bands of that page fill the rest of the width.
struct TPainelLateral {
  double Largura = 0;  // mm; 0: no panel
  bool Direita = false;
  std::vector<TElementoRelatorio> Elementos;
};

// How a report goes to the spooler (the fiscal printouts' options): the print
// dialog first, duplex switched off, a progress window while the pages are written.
struct TOpcoesImpressao {
  bool MostraDialogo = false;
  bool SemDuplex = false;
  bool MostraStatus = false;
};

struct TRelatorio {
  QString Nome;  // the print job's and the PDF's title
  TPapel Papel = TPapel::A4Retrato;
  double LarguraPapel = 0, AlturaPapel = 0;  // mm, TPapel::Personalizado
  double MargemEsquerda = 10, MargemDireita = 10, MargemSuperior = 10, MargemInferior = 10;

  std::vector<TBandaRelatorio> Bandas;
  std::shared_ptr<const TDadosRelatorio> Dados;
  // The detail rows of a master row: those whose CampoDetalhe equals the master's
  // CampoMestre.
  std::shared_ptr<const TDadosRelatorio> DadosDetalhe;
  QString CampoMestre, CampoDetalhe;
  // Values the elements name like fields ([sTituloRep]); a row's field of the same
  // name wins.
  QVariantMap Variaveis;
  const TFormatador* Formatador = nullptr;

  // A picture behind the page body (a watermark) on every page: scaled into
  // LarguraMarcaDagua x AlturaMarcaDagua mm keeping its shape and centred between
  // the page's headers and its footers, drawn before everything else.
  QByteArray MarcaDagua;
  double LarguraMarcaDagua = 0, AlturaMarcaDagua = 0;

  TPainelLateral Painel;

  // Printing: the queue of the spooler ("" the default queue) and the copies.
  QString Impressora;
  int Copias = 1;
  TOpcoesImpressao Opcoes;

  TBandaRelatorio& Banda(TTipoBanda tipo, double altura);
  // Groups nest in the order their headers were added (the first is outermost).
  TBandaRelatorio& Grupo(TTipoBanda tipo, const QString& campo, double altura);

  // Page size in mm; a roll's height is that of its content.
  double LarguraPagina() const;
  bool Bobina() const {
    return Papel == TPapel::Bobina80 || Papel == TPapel::Bobina58 || (Papel == TPapel::Personalizado && AlturaPapel <= 0);
  }
};

// ---- Laid out

enum class TTipoItem { Texto, Linha, Caixa, Imagem, Modulos, Fundo };

// One thing to draw, in mm from the page's top left corner.
struct TItemPagina {
  TTipoItem Tipo = TTipoItem::Texto;
  double X = 0, Y = 0, Largura = 0, Altura = 0;
  QString Texto;
  TFonte Fonte;
  TAlinhamento Alinhamento = TAlinhamento::Esquerda;
  int Rotacao = 0;      // degrees counter-clockwise, as the element's
  bool Quebra = false;  // word wrap
  QRgb Cor = 0xff000000;  // Fundo: the filling
  double Espessura = 0.2;
  QByteArray Imagem;
  // Modulos: the dark bars or squares of a barcode or QR code, each as x, y, width,
  // height in mm of the page.
  std::vector<double> Modulos;
};

struct TPaginaRelatorio {
  double Largura = 210, Altura = 297;
  std::vector<TItemPagina> Itens;
  // The texts of the page in reading order (tests and search).
  QStringList Textos() const;
};

// ---- Progress of long reports

enum class TEtapaRelatorio {
  Montagem,  // laying the master rows out
  Gravacao,  // writing the pages (PDF, spooler)
};

// Where a long report tells how far it has come and asks whether to go on. The
// engine calls both every few rows while it lays out and on every page while it
// writes, and once more at the end of each stage (feito == total); a Cancela
// that answers true stops the work with ERelatorioCancelado. Either may be empty.
struct TAndamentoRelatorio {
  std::function<void(TEtapaRelatorio etapa, int feito, int total)> Progresso;
  std::function<bool()> Cancela;
};

// The user stopped the report: nothing was shown and no file was left behind.
class ERelatorioCancelado : public std::runtime_error {
 public:
  ERelatorioCancelado() : std::runtime_error("Relatório cancelado") {}
};

// Lays the report out. Throws std::invalid_argument for a description that cannot
// be laid out (no formatter, a band taller than its page, an unknown group or link
// column, a barcode whose value it cannot encode), ERelatorioCancelado when the
// progress's Cancela asked to stop.
std::vector<TPaginaRelatorio> PreparaRelatorio(const TRelatorio& relatorio,
                                               const TAndamentoRelatorio* andamento = nullptr);

// Reports chained into one job: each is laid out on its own, so [PAGINA] and
// [PAGINAS] count the pages of that report, and their pages follow one another.
std::vector<TPaginaRelatorio> PreparaRelatorios(const std::vector<const TRelatorio*>& relatorios);

// Splits a wrapped text where a box of `largura` x `altura` mm is full: the
// longest start of the text, cut at a blank or a line break, that fits stays in
// `texto`; what follows that cut is returned (empty when everything fits), for
// a continuation band to print. A first word that alone does not fit is cut
// after it, so the text always moves on.
QString CortaTextoQueCabe(QString& texto, const TFonte& fonte, double largura, double altura);

// Measures, in mm, as the layout and the drawing do: the width of a text on one
// line, and the height of a text wrapped into `largura` mm.
double LarguraTexto(const QString& texto, const TFonte& fonte);
double AlturaTexto(const QString& texto, const TFonte& fonte, double largura);
