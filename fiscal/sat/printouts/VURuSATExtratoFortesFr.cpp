/*
 * Builds the receipt as a TRelatorio: rlVenda or rlCancelamento starts from NovoRelatorio, and the
 * private methods then append bands to it, so the order of their calls is the order on the paper.
 * Inside a band a TPilha stacks the texts downwards and keeps the current height. Positions are in
 * millimetres, and sizes given in pixels go through PxParaMm first. Documents and options are read
 * through F while a layout is being built, so both must be set before the call, and the printer
 * object must outlive this one. The logo is settled once, in the constructor.
 */
#include "VURuSATExtratoFortesFr.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#include "VURuChaveAcesso.h"
#include "VURuConversao.h"
#include "VURuDFeQRCode.h"
#include "VURuDFeReportFortes.h"
#include "VURuDinheiro.h"
#include "VURuMascaras.h"
#include "VURuPilhaRelatorio.h"
#include "VURuSATExtratoFortes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace pilharelatorio;
using VURuCFe::TCFe;
using VURuCFeCanc::TCFeCanc;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
// The sign of a discount or surcharge comes from the mask, not the amount: 1.00 with "-,0.00"
// gives "-1,00". Callers therefore pass positive amounts with those masks.
std::string V(Currency c, const std::string& mascara = ",0.00") {
  return FormatarFloatBrasil(DoubleDeCurrency(c), mascara);
}
// Tests the raw integer, so no rounding can turn a tiny amount into zero. Zero and negative
// amounts both count as nothing to print.
bool Positivo(Currency c) { return c.raw > 0; }
// Nine digits padded with zeros and grouped: 900004019 prints as 900.004.019.
std::string Serial(int n) { return FormatarFloatBrasil(n, "000,000,000"); }
std::string DataHora(TDateTime d) { return FormatarDataHoraBrasil(d, "DD/MM/YYYY - hh:nn:ss"); }
// Windows line ends are reduced first so that no "\r" is left in the text. A semicolon is a line
// break too: "gelado;sem gelo" gives two lines. The argument is a copy, so the document keeps its
// own text.
std::string Quebras(std::string t) {
  TrocarTodasOcorrencias(t, "\r\n", "\n");
  TrocarTodasOcorrencias(t, ";", "\n");
  return t;
}

TFonte Courier(double px, bool negrito = false) {
  TFonte f = Arial(px, negrito);
  f.Familia = QStringLiteral("Courier New");
  return f;
}

const char* const kNaoIdentificado = "CONSUMIDOR NÃO IDENTIFICADO";
const char* const kAsterisco = "* Valor Aproximado dos Tributos dos Itens";

// "CPF/CNPJ Consumidor: " text of the consumer band: the masked number, or the
// unidentified consumer.
std::string CPFCNPJ(const TCFe& c) {
  // Trimmed before the test, so a number made of blanks counts as no number.
  const std::string cpf = Trim(c.Dest.CNPJCPF);
  return cpf.empty() ? std::string(kNaoIdentificado) : AplicarMascaraCNPJouCPF(cpf);
}

// The side panel's consumer: number and name, the name alone, or the
// unidentified consumer when the options ask for it.
std::string ConsumidorLateral(const TCFe& c, bool ImprimeCPFNaoInformado) {
  // With number and name the result is "111.444.777-35 - Maria Cliente"; with the number alone,
  // just the masked number. With neither, it is kNaoIdentificado or, when the option is off, an
  // empty string, which makes PainelQRCode leave out the heading as well.
  const std::string cpf = Trim(c.Dest.CNPJCPF), xNome = Trim(c.Dest.xNome);
  std::string nome = xNome;
  if (nome.empty() && ImprimeCPFNaoInformado && cpf.empty()) nome = kNaoIdentificado;
  if (cpf.empty()) return nome;
  return AplicarMascaraCNPJouCPF(cpf) + (nome.empty() ? "" : " - " + nome);
}

}  // namespace

TVURuSATExtratoFortesFr::TVURuSATExtratoFortesFr(TVURuSATExtratoFortes& AExtrato) : F(AExtrato) {
  // The logo file when it loads, else the picture already held; none when hidden.
  if (!F.LogoVisible) return;
  // A loaded file is also copied back into F.PictureLogo, so the printer object keeps that picture
  // and a later build can fall back on it when the file no longer loads.
  QByteArray lido;
  if (TDFeReportFortes::CarregarLogo(lido, F.Logo)) {
    F.PictureLogo = AnsiString(lido.constData(), static_cast<std::size_t>(lido.size()));
    FLogo = lido;
  } else if (!F.PictureLogo.empty()) {
    // This constructor copies the bytes, so FLogo does not depend on the life of F.PictureLogo.
    const QByteArray guardado(F.PictureLogo.data(), static_cast<qsizetype>(F.PictureLogo.size()));
    const QImage img = QImage::fromData(guardado);
    // Bytes that do not decode to a picture leave FLogo empty, and Cabecalho then lays out the
    // header as if no logo had been set.
    if (!img.isNull() && img.width() + img.height() > 0) FLogo = guardado;
  }
}

// The roll's width is given in pixels and rounded to whole millimetres: 302 gives 80 and 280 gives
// 74. Margins are taken over as they are, and Largura subtracts them later.
TRelatorio TVURuSATExtratoFortesFr::NovoRelatorio() const {
  TRelatorio r;
  r.Formatador = &FormatadorDeTextos();
  r.MargemEsquerda = F.MargemEsquerda();
  r.MargemDireita = F.MargemDireita();
  r.LarguraPapel = std::round(F.LarguraBobina / kPixelsPorMm);
  return r;
}

double TVURuSATExtratoFortesFr::Largura(const TRelatorio& r) const {
  return r.LarguraPapel - r.MargemEsquerda - r.MargemDireita;
}

// Counts up one asterisk at a time until the text reaches the width; if 50 are the first to reach
// it, the result is 48. The limit of 1000 ends the loop even for a font that measures nothing. A
// width that one asterisk already fills gives -1, so callers must cope with a column count below
// one.
int TVURuSATExtratoFortesFr::ColunasMemo(const TFonte& AFonte, double ALarguraMm) {
  int n = 1;
  while (n < 1000 && LarguraTexto(QString(n, u'*'), AFonte) < ALarguraMm) ++n;
  return n - 2;
}

// ---- Header: issuer, number, test banner ----

void TVURuSATExtratoFortesFr::Cabecalho(TRelatorio& r, const TCFe& S, const std::string& Numero) {
  const double cw = Largura(r);
  TBandaRelatorio& b = Banda(r);
  // Read even when there is no logo; the sizes are used further down only under a test of logo or
  // lateral.
  const double lw = PxParaMm(F.LogoWidth), lh = PxParaMm(F.LogoHeigth);
  const bool logo = !FLogo.isEmpty();
  const bool lateral = logo && F.ImprimeLogoLateral;
  if (logo) {
    // Centred only when the logo stands above the texts: with 70 mm of width and a 20 mm logo, x
    // is 25. Beside the texts, or with LogoCenter off, it starts at 0.
    E img = E::Figura(lateral || !F.LogoCenter ? 0 : (cw - lw) / 2, 0, lw, lh, FLogo);
    b.Elementos.push_back(img);
  }
  // Beside the logo the issuer's texts fill the rest of the width; under it,
  // the whole width.
  TPilha p(b, lateral ? lw + 1 : 0, lateral ? cw - lw - 1 : cw);
  // Starts the texts 1 mm below the logo, which was placed directly in the band and so did not
  // move the stack.
  if (logo && !lateral) p.DefineY(lh + 1);
  const auto& e = S.Emit.EnderEmit;
  // Two lines, each piece bringing its own separator so that an empty one leaves none behind: "Rua
  // das Flores, 7", then "Centro - Sao Paulo - 01310-100". A CEP of 0 means that none was given.
  std::string endereco = e.xLgr;
  if (!e.nro.empty()) endereco += ", " + e.nro;
  if (!e.xCpl.empty()) endereco += " - " + e.xCpl;
  endereco += "\n";
  if (!e.xBairro.empty()) endereco += e.xBairro;
  if (!e.xMun.empty()) endereco += " - " + e.xMun;
  if (e.CEP != 0) endereco += " - " + AplicarMascaraCEPInteiro(e.CEP);
  p.Texto(Q(S.Emit.xFant), Arial(16, true));
  p.Texto(Q(S.Emit.xNome), Arial(9));
  p.Texto(Q(endereco), Arial(9));
  // When the texts end above the logo's lower edge, the stack is moved down to that edge; when
  // they end below it, nothing changes.
  if (lateral) p.DefineY(std::max(p.Y(), lh));

  // A second band takes the whole width again, even when the logo stood beside the issuer's texts.
  TPilha q(Banda(r), 0, cw);
  std::string doc = "CNPJ:" + S.Emit.CNPJ;
  if (!S.Emit.IE.empty()) doc += " IE:" + S.Emit.IE;
  if (!S.Emit.IM.empty()) doc += " IM:" + S.Emit.IM;
  E& cnpj = q.Texto(Q(doc), Arial(11));
  // Kept to one line: the element may not stretch downwards, so a long set of registrations has
  // its font reduced instead. The extract number below is handled in the same way.
  cnpj.Estica = false;
  TDFeReportFortes::DiminuirFonteSeNecessario(cnpj, 6);
  q.Espaco(PxParaMm(7));
  E& numero = q.Texto(QStringLiteral("EXTRATO N° %1 do CUPOM FISCAL ELETRÔNICO - SAT").arg(Q(Numero)), Arial(9, true));
  numero.Estica = false;
  TDFeReportFortes::DiminuirFonteSeNecessario(numero, 6);
  q.Espaco(PxParaMm(7));
}

void TVURuSATExtratoFortesFr::Teste(TRelatorio& r) {
  // The environment is read from the sale, also when a cancellation is being printed, because both
  // layouts call this method.
  if (F.CFe()->ide.tpAmb != taHomologacao) return;
  TPilha p(Banda(r), 0, Largura(r));
  p.Texto(QStringLiteral("= T E S T E ="), Arial(11));
  p.Espaco(PxParaMm(9));
  // Three rows of 45 marks. Stretching is turned off and shrinking allowed, so each row stays on
  // one line on a narrow roll.
  for (int i = 0; i < 3; ++i) {
    E& l = p.Texto(QString(45, u'>'), Arial(11));
    l.Estica = false;
    l.EncolheAte(6);
  }
  p.Espaco(PxParaMm(9));
}

// ---- Items ----

std::string TVURuSATExtratoFortesFr::LinhaItemUmaLinha(int i, int Colunas) const {
  const auto& d = *F.CFe()->Det.GetItem(i);
  const auto& pr = d.Prod;
  // The EAN is used when the option asks for it and the product has one; a blank EAN falls back to
  // the product's own code.
  const std::string codigo = F.ImprimeCodigoEan && !Trim(pr.cEAN).empty() ? Trim(pr.cEAN) : Trim(pr.cProd);
  const std::string unitario =
      pr.EhCombustivel ? FormatarFloatBrasil(pr.vUnCom, ",0.000") : F.FormatarValorUnitario(pr.vUnCom);
  // Carries its own blanks on both sides, so an item without the tax amount leaves no empty
  // brackets and the line ends at the unit price.
  const std::string tributo = Positivo(d.Imposto.vItem12741) ? " (" + V(d.Imposto.vItem12741) + ") " : "";
  std::string l = codigo + " [DesProd] " + F.FormatarQuantidade(DoubleDeCurrency(pr.qCom), false) + " " +
                  Trim(pr.uCom) + " X " + unitario + tributo;
  // The length is taken with the nine characters of the marker still in place. "101 [DesProd] 2 UN
  // X 5,50 (2,35) " has 33, so 53 columns leave k = 20 and the finished line has 33 - 9 + 20 = 44.
  // Those nine columns remain free on the right, where Itens draws the item's value on the same
  // line.
  const int k = Colunas - TamanhoTexto(l);
  // Cut first, then padded: "Refrigerante lata" has 17 characters, so k = 20 adds three blanks and
  // k = 5 leaves "Refri". With k at 0 or below the marker simply disappears.
  TrocarTodasOcorrencias(l, "[DesProd]", k > 0 ? CompletarDireita(InicioTexto(Trim(pr.xProd), k), k) : "");
  return l;
}

void TVURuSATExtratoFortesFr::Itens(TRelatorio& r) {
  const TCFe& c = *F.CFe();
  const double cw = Largura(r);
  const TFonte f = Arial(9);
  TPilha(Banda(r), 0, cw).Traco();
  TPilha(Banda(r), 0, cw).Texto(QStringLiteral("#|COD|DESC|QTD|UN| VL UN R$|(VLTR R$)*| VL ITEM R$"), f,
                                TAlinhamento::Esquerda);
  // The item number gets the width of three digits and a blank; the memo takes all that remains.
  const double ws = LarguraTexto(QStringLiteral("000 "), f);
  const double wm = cw - ws;
  // Must be measured with the font and width the memo is printed in, since both item forms fill
  // their lines by this count.
  const int colunas = ColunasMemo(f, wm);
  const double linha = AlturaTexto(QStringLiteral("X"), f, cw);
  for (int i = 0; i < c.Det.Count(); ++i) {
    const auto& d = *c.Det.GetItem(i);
    const auto& pr = d.Prod;
    TBandaRelatorio& b = Banda(r);
    // The font is set through Elementos.back(), so that statement has to follow directly: another
    // element added in between would receive it instead.
    b.Com(E::Rotulo(0, 0, ws, linha, Q(InteiroComZeros(d.nItem, 3))));
    b.Elementos.back().Fonte = f;
    TPilha p(b, ws, wm);
    if (F.ImprimeEmUmaLinha) {
      p.Texto(Q(LinhaItemUmaLinha(i, colunas)), f, TAlinhamento::Esquerda);
    } else {
      const std::string codigo = F.ImprimeCodigoEan && !Trim(pr.cEAN).empty() ? Trim(pr.cEAN) : Trim(pr.cProd);
      std::string primeira = codigo + " " + Trim(pr.xProd);
      // The additional information joins the description after a hyphen, and its semicolons start
      // new lines: "Refrigerante lata-gelado", then "sem gelo".
      if (!Trim(d.infAdProd).empty()) primeira += "-" + Quebras(d.infAdProd);
      p.Texto(Q(primeira), f, TAlinhamento::Esquerda);
      const std::string unitario =
          pr.EhCombustivel ? FormatarFloatBrasil(pr.vUnCom, ",0.000") : F.FormatarValorUnitario(pr.vUnCom);
      const std::string tributo = Positivo(d.Imposto.vItem12741) ? " (" + V(d.Imposto.vItem12741) + ") " : "";
      // The bars separate the pieces that are spread over the columns with blanks. The two closing
      // bars add empty pieces after the tax amount.
      p.Texto(Q(DistribuirPreenchimento(F.FormatarQuantidade(DoubleDeCurrency(pr.qCom), false) + "|" + Trim(pr.uCom) +
                                            " X " + unitario + "|" + tributo + "||",
                                        colunas, "|", U' ', true)),
              f, TAlinhamento::Esquerda);
    }
    // The item's value at the bottom right, on the memo's last line.
    b.Com(E::Rotulo(0, p.Y() - linha, cw, linha, Q(V(pr.vProd))).Direita());
    b.Elementos.back().Fonte = f;

    bool ajustes = false;
    // Each adjustment gets a band of its own, and the flag records that at least one was printed
    // for this item.
    const auto ajuste = [&](const char* rotulo, const std::string& valor) {
      TPilha(Banda(r), 0, cw).Par(QString::fromUtf8(rotulo), Q(valor), f, f);
      ajustes = true;
    };
    // The option governs these four lines and not the ISSQN pair below, which depends on the
    // deduction alone.
    if (F.ImprimeDescAcrescItem) {
      if (Positivo(pr.vDesc)) ajuste("desconto sobre item", V(pr.vDesc, "-,0.00"));
      if (Positivo(pr.vOutro)) ajuste("acréscimo sobre item", V(pr.vOutro, "+,0.00"));
      if (Positivo(pr.vRatDesc)) ajuste("rateio de desconto sobre subtotal", V(pr.vRatDesc, "-,0.00"));
      if (Positivo(pr.vRatAcr)) ajuste("rateio de acréscimo sobre subtotal", V(pr.vRatAcr, "+,0.00"));
    }
    const auto& iss = d.Imposto.ISSQN;
    // The calculation base is printed together with a deduction, so an item that has a base but no
    // deduction shows neither line.
    if (Positivo(iss.vDeducISSQN)) {
      TPilha q(Banda(r), 0, cw);
      q.Par(QStringLiteral("Dedução para ISSQN"), Q(V(iss.vDeducISSQN, "-,0.00")), f, f);
      q.Par(QStringLiteral("Base de cálculo ISSQN"), Q(V(iss.vBC)), f, f);
      ajustes = true;
    }
    // Separates an item that has adjustments from the next one. The last item needs no such gap,
    // as the space after the loop follows it.
    if (ajustes && i < c.Det.Count() - 1) TPilha(Banda(r), 0, cw).Espaco(PxParaMm(6));
  }
  TPilha(Banda(r), 0, cw).Espaco(PxParaMm(7));
}

// ---- Footer pieces shared by the sale and both parts of the cancellation ----

void TVURuSATExtratoFortesFr::SerieEDataHora(TPilha& p, double largura, int Serie, TDateTime Emissao) {
  // "SAT N°: " right-aligned in half the panel less 16 px, the serial after it.
  const double wl = PxParaMm(std::trunc(largura * kPixelsPorMm / 2) - 16);
  // Two texts share one line: the height is remembered, the label written, and the stack taken
  // back to y for the serial. Moving to y + h afterwards puts the date below both.
  const double y = p.Y();
  p.Texto(QStringLiteral("SAT N°: "), Arial(11), TAlinhamento::Direita).Largura = wl;
  const double h = p.Y() - y;
  p.DefineY(y);
  E& serial = p.Texto(Q(Serial(Serie)), Arial(11, true), TAlinhamento::Esquerda);
  // Moving X and reducing the width by the same amount keeps the right edge where it was.
  serial.X += wl;
  serial.Largura -= wl;
  p.DefineY(y + h);
  p.Texto(Q(DataHora(Emissao)), Arial(11));
}

void TVURuSATExtratoFortesFr::ChaveEBarras(TRelatorio& r, const std::string& Chave) {
  const double cw = Largura(r);
  TPilha p(Banda(r), 0, cw);
  p.Texto(Q(SepararChaveEmBlocos(Chave)), Arial(9));
  // Narrower than the roll: the blank on both sides is the readers' quiet zone.
  const double wb = cw * 0.75, hb = PxParaMm(26);
  // The key is split into two symbols of 22 digits. Each text is set after the element has been
  // stacked, through the reference that Elemento returns.
  p.Elemento(E::Barras(TTipoElemento::Code128, (cw - wb) / 2, 0, wb, hb, {}), hb).Texto = Q(Chave.substr(0, 22));
  p.Espaco(PxParaMm(3));
  // substr(22) would throw for a key shorter than 22 characters, so a short key gives an empty
  // second text instead.
  p.Elemento(E::Barras(TTipoElemento::Code128, (cw - wb) / 2, 0, wb, hb, {}), hb).Texto =
      Q(Chave.size() > 22 ? Chave.substr(22) : "");
}

void TVURuSATExtratoFortesFr::PainelQRCode(TRelatorio& r, const std::string& Conteudo, const std::string& Consumidor,
                                           int Serie, TDateTime Emissao, bool Mensagem, bool Asterisco) {
  const double cw = Largura(r);
  const double h = PxParaMm(135);
  TBandaRelatorio& b = Banda(r);
  // The height is fixed rather than grown from the contents, as the QR code fills it and the
  // message is placed from its lower edge.
  b.Altura = h;
  const bool lateral = F.ImprimeQRCodeLateral;
  // Half the width, cut to whole pixels before going back to millimetres. Without the side panel
  // it is 0, and the QR code is centred in the full width.
  const double wl = lateral ? PxParaMm(std::trunc(cw * kPixelsPorMm / 2)) : 0;
  // With the code switched off, the side texts keep their place in the right half.
  if (F.ImprimeQRCode) {
    E qr = E::Barras(TTipoElemento::QRCode, 0, 0, cw - wl, h, {});
    DesenharQRCode(Conteudo, qr, qrUTF8BOM);
    qr.Centro();
    b.Elementos.push_back(qr);
  }
  // Without the side panel the consumer, serial and date arguments go unused here; the callers
  // print them in bands of their own beforehand.
  if (!lateral) return;
  TPilha p(b, cw - wl, wl);
  if (!Consumidor.empty()) {
    p.Texto(QStringLiteral("Consumidor"), Arial(11, true), TAlinhamento::Esquerda);
    p.Texto(Q(Consumidor), Arial(9), TAlinhamento::Esquerda);
  }
  // The same return to y as in SerieEDataHora, with the label and the serial taking half of the
  // panel each.
  const double y = p.Y();
  p.Texto(QStringLiteral("N° Série SAT "), Arial(9, true), TAlinhamento::Esquerda).Largura = wl / 2;
  const double hs = p.Y() - y;
  p.DefineY(y);
  E& serial = p.Texto(Q(Serial(Serie)), Arial(9), TAlinhamento::Esquerda);
  serial.X += wl / 2;
  serial.Largura -= wl / 2;
  p.DefineY(y + hs);
  p.Texto(Q(DataHora(Emissao)), Arial(9), TAlinhamento::Esquerda);
  if (!Mensagem) return;
  // The app's message (and the footnote) sit at the bottom of the panel.
  double hm = AlturaTexto(Q(F.MsgAppQRCode), Arial(7), wl);
  if (Asterisco) hm += AlturaTexto(QString::fromUtf8(kAsterisco), Arial(7), wl);
  // Normally starts hm above the band's lower edge. If the texts above already reach further down,
  // the message starts right after them, so it does not print over them.
  p.DefineY(std::max(p.Y(), h - hm));
  p.Texto(Q(F.MsgAppQRCode), Arial(7));
  if (Asterisco) p.Texto(QString::fromUtf8(kAsterisco), Arial(7), TAlinhamento::Esquerda);
}

void TVURuSATExtratoFortesFr::Rodape(TRelatorio& r) {
  const double cw = Largura(r);
  TPilha p(Banda(r), 0, cw);
  p.Traco();
  // With the side panel, PainelQRCode has already printed this message.
  if (!F.ImprimeQRCodeLateral) p.Texto(Q(F.MsgAppQRCode), Arial(9));
  std::string credito;
  if (!F.Sistema.empty()) credito = F.Sistema;
  // The line break goes in only when both texts exist, so a site alone does not start with an
  // empty line.
  if (!F.Site.empty()) credito += (credito.empty() ? "" : "\n") + F.Site;
  if (!credito.empty()) p.Texto(Q(credito), Courier(8));
  // The blank the roll feeds before it is torn, marked at its end.
  p.Espaco(PxParaMm(F.EspacoFinal));
  p.Traco();
}

// ---- Sale receipt ----

TRelatorio TVURuSATExtratoFortesFr::rlVenda(bool Resumido) {
  const TCFe& c = *F.CFe();
  TRelatorio r = NovoRelatorio();
  const double cw = Largura(r);
  const bool teste = c.ide.tpAmb == taHomologacao;
  // Test documents show "000000" in place of their number; others are padded to six digits, 42
  // becoming "000042".
  Cabecalho(r, c, teste ? "000000" : InteiroComZeros(c.ide.nCFe, 6));
  Teste(r);

  const std::string cpf = Trim(c.Dest.CNPJCPF);
  // The name is printed inside this band, so a document with a name but no number shows neither
  // when ImprimeCPFNaoInformado is off.
  if (!F.ImprimeQRCodeLateral && (!cpf.empty() || F.ImprimeCPFNaoInformado)) {
    TPilha p(Banda(r), 0, cw);
    p.Traco();
    p.Texto(Q("CPF/CNPJ Consumidor: " + CPFCNPJ(c)), Arial(11), TAlinhamento::Esquerda);
    if (!Trim(c.Dest.xNome).empty())
      p.Texto(Q("Razão Social/Nome: " + c.Dest.xNome), Arial(11), TAlinhamento::Esquerda);
    p.Traco();
  }
  if (!Resumido) Itens(r);

  {  // Totals
    const auto& t = c.Total;
    TPilha p(Banda(r), 0, cw);
    const TFonte f = Arial(11);
    // Worked out on raw integers, so it is exact. A surcharge of 0.50 against a discount of 1.00
    // gives a negative d and prints as "-0,50".
    const std::int64_t d = t.ICMSTot.vOutro.raw - t.ICMSTot.vDesc.raw;
    if (d != 0 || t.DescAcrEntr.vDescSubtot.raw != 0 || t.DescAcrEntr.vAcresSubtot.raw != 0)
      p.Par(QStringLiteral("Total Bruto de Itens"), Q(V(t.ICMSTot.vProd)), f, f);
    // The mask supplies the sign, which is why the absolute value is passed.
    if (d != 0)
      p.Par(QStringLiteral("Total de descontos / acréscimos sobre item"),
            Q(V(Currency::FromRaw(std::abs(d)), d < 0 ? "-,0.00" : "+,0.00")), f, f);
    if (Positivo(t.DescAcrEntr.vDescSubtot))
      p.Par(QStringLiteral("Desconto sobre subtotal"), Q(V(t.DescAcrEntr.vDescSubtot, "-,0.00")), f, f);
    if (Positivo(t.DescAcrEntr.vAcresSubtot))
      p.Par(QStringLiteral("Acréscimo sobre subtotal"), Q(V(t.DescAcrEntr.vAcresSubtot, "+,0.00")), f, f);
    p.Par(QStringLiteral("TOTAL R$"), Q(V(t.vCFe)), Arial(13, true), Arial(13, true));
  }
  {  // Payments
    TPilha p(Banda(r), 0, cw);
    p.Espaco(PxParaMm(6));
    for (int i = 0; i < c.Pagto.Count(); ++i) {
      const auto& mp = *c.Pagto.GetItem(i);
      p.Par(Q(CodigoMPParaDescricao(mp.cMP)), Q(V(mp.vMP)), Arial(11), Arial(11));
    }
    if (Positivo(c.Pagto.vTroco)) p.Par(QStringLiteral("Troco R$"), Q(V(c.Pagto.vTroco)), Arial(13), Arial(13));
  }
  {  // Fiscal observations
    // Collected before a band is opened, so a receipt without observations gets neither an empty
    // band nor its spacing.
    std::vector<std::string> obs;
    if (c.Emit.cRegTrib == RTSimplesNacional) obs.push_back("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional");
    for (int i = 0; i < c.obsFisco.Count(); ++i)
      obs.push_back(c.obsFisco.GetItem(i)->xCampo + "-" + c.obsFisco.GetItem(i)->xTexto);
    if (!obs.empty()) {
      TPilha p(Banda(r), 0, cw);
      for (const std::string& l : obs) p.Texto(Q(l), Arial(9), TAlinhamento::Esquerda);
      p.Espaco(PxParaMm(6));
    }
  }
  {  // Delivery
    const auto& e = c.Entrega;
    // The fields are trimmed and joined, so an address of blanks prints nothing. UF is not tested:
    // it appears only behind a city.
    if (!(Trim(e.xLgr) + Trim(e.nro) + Trim(e.xCpl) + Trim(e.xBairro) + Trim(e.xMun)).empty()) {
      std::string t = "ENDEREÇO DE ENTREGA: " + e.xLgr;
      if (!e.nro.empty()) t += ", " + e.nro;
      if (!e.xCpl.empty()) t += " " + e.xCpl;
      if (!e.xBairro.empty()) t += " " + e.xBairro;
      if (!e.xMun.empty()) t += " " + e.xMun + "-" + e.UF;
      TPilha p(Banda(r), 0, cw);
      p.Espaco(PxParaMm(6));
      p.Texto(Q(t), Arial(9), TAlinhamento::Esquerda);
    }
  }
  {  // Contributor's observations and the approximate taxes
    // The tax text needs both the option and an amount above zero; either it or the contributor's
    // own text is enough to open the block.
    const bool lei = F.ImprimeMsgOlhoNoImposto && Positivo(c.Total.vCFeLei12741);
    if (!c.InfAdic.infCpl.empty() || lei) {
      TPilha p(Banda(r), 0, cw);
      p.Espaco(PxParaMm(6));
      p.Texto(QStringLiteral("OBSERVAÇÕES DO CONTRIBUINTE"), Arial(9), TAlinhamento::Esquerda);
      if (!c.InfAdic.infCpl.empty()) p.Texto(Q(Quebras(c.InfAdic.infCpl)), Courier(9, true), TAlinhamento::Esquerda);
      if (lei) {
        // The amount belongs on the first of the two label lines: the stack goes back to y for it,
        // then on to fim so that what follows clears both lines.
        const double y = p.Y();
        p.Texto(QStringLiteral("Valor aproximado dos Tributos deste Cupom"), Arial(9), TAlinhamento::Esquerda);
        p.Texto(QStringLiteral("(Conforme Lei Fed. 12.741/2012)"), Arial(9), TAlinhamento::Esquerda);
        const double fim = p.Y();
        p.DefineY(y);
        p.Texto(Q(V(c.Total.vCFeLei12741)), Arial(9, true), TAlinhamento::Direita);
        p.DefineY(fim);
      }
      // Explains the bracketed amounts of the item lines, so a summary has no use for it here.
      // With the side panel, PainelQRCode prints it instead.
      if (!Resumido && !F.ImprimeQRCodeLateral)
        p.Texto(QString::fromUtf8(kAsterisco), Arial(9), TAlinhamento::Esquerda);
    }
  }
  // SAT data, key, barcodes and QR code
  if (!F.ImprimeQRCodeLateral) {
    TPilha p(Banda(r), 0, cw);
    p.Traco();
    // Date and time of day are held apart in the document; their sum is the full moment of issue.
    SerieEDataHora(p, cw, c.ide.nserieSAT, c.ide.dEmi() + c.ide.hEmi());
  }
  ChaveEBarras(r, c.infCFe.ID);
  TPilha(Banda(r), 0, cw).Espaco(PxParaMm(9));
  PainelQRCode(r, F.ConteudoQRCode(c), ConsumidorLateral(c, F.ImprimeCPFNaoInformado), c.ide.nserieSAT,
               c.ide.dEmi() + c.ide.hEmi(), true, true);
  Rodape(r);
  return r;
}

// ---- Cancellation receipt ----

TRelatorio TVURuSATExtratoFortesFr::rlCancelamento() {
  const TCFe& S = *F.CFe();
  const TCFeCanc& C = *F.CFeCanc();
  TRelatorio r = NovoRelatorio();
  const double cw = Largura(r);
  // The cancellation's own number, as the device gave it.
  Cabecalho(r, S, S.ide.tpAmb == taHomologacao ? "000000" : std::to_string(C.ide.nCFe));
  // Stands between the header and the test banner, so it belongs to the whole receipt and not to
  // either of the two parts below.
  TPilha(Banda(r), 0, cw).Texto(QStringLiteral("CANCELAMENTO"), Arial(11, true));
  Teste(r);
  {
    TPilha p(Banda(r), 0, cw);
    p.Texto(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"), Arial(9, true));
    // The same condition as in rlVenda, but here the consumer's name is not printed.
    if (!F.ImprimeQRCodeLateral && (!Trim(S.Dest.CNPJCPF).empty() || F.ImprimeCPFNaoInformado)) {
      p.Espaco(PxParaMm(7));
      p.Texto(Q("CPF/CNPJ Consumidor: " + CPFCNPJ(S)), Arial(11), TAlinhamento::Esquerda);
    }
    // Label and amount meet at the middle of the line: one is right-aligned in the left half, the
    // other starts the right half.
    const double y = p.Y();
    p.Texto(QStringLiteral("TOTAL R$   "), Arial(11), TAlinhamento::Direita).Largura = cw / 2;
    p.DefineY(y);
    E& total = p.Texto(Q(V(S.Total.vCFe)), Arial(11, true), TAlinhamento::Esquerda);
    total.X += cw / 2;
    total.Largura -= cw / 2;
  }
  // The sale's part
  if (!F.ImprimeQRCodeLateral) {
    TPilha p(Banda(r), 0, cw);
    p.Espaco(PxParaMm(4));
    SerieEDataHora(p, cw, S.ide.nserieSAT, S.ide.dEmi() + S.ide.hEmi());
    p.Espaco(PxParaMm(4));
  }
  ChaveEBarras(r, S.infCFe.ID);
  TPilha(Banda(r), 0, cw).Espaco(PxParaMm(10));
  // Prints the app message but not the footnote, since a cancellation lists no items with tax
  // amounts.
  PainelQRCode(r, F.ConteudoQRCode(S), ConsumidorLateral(S, F.ImprimeCPFNaoInformado), S.ide.nserieSAT,
               S.ide.dEmi() + S.ide.hEmi(), true, false);
  {
    TPilha p(Banda(r), 0, cw);
    p.Traco();
    p.Texto(QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"), Arial(8, true));
  }
  // The cancellation's part
  if (!F.ImprimeQRCodeLateral) {
    TPilha p(Banda(r), 0, cw);
    p.Espaco(PxParaMm(4));
    SerieEDataHora(p, cw, C.ide.nserieSAT, C.ide.dEmi() + C.ide.hEmi());
    p.Espaco(PxParaMm(4));
  }
  ChaveEBarras(r, C.infCFe.ID);
  TPilha(Banda(r), 0, cw).Espaco(PxParaMm(10));
  // An empty consumer drops that heading, and the message is left out because the sale's panel has
  // already shown it.
  PainelQRCode(r, F.ConteudoQRCode(C), "", C.ide.nserieSAT, C.ide.dEmi() + C.ide.hEmi(), false, false);
  Rodape(r);
  return r;
}
