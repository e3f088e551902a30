// The boxed sections of page 1 below the header: recipient, pick-up and
// delivery places, invoice, instalments, payments, taxes and transport.
#include "VURuDinheiro.h"
#include "VURuNFeDANFeRLRetrato.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "VURuChaveAcesso.h"
#include "VURuConversao.h"
#include "VURuConversaoNFe.h"
#include "VURuDFeReportFortes.h"
#include "VURuMascaras.h"
#include "VURuNFe.h"
#include "VURuNFeComponente.h"
#include "VURuNFeDANFeRL.h"
#include "VURuNFeDANFeRLRetratoApoio.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace retrato;

// Draws the recipient in three rows of boxes below a 3.2 mm strip left for the section title. The
// right column, 30 mm wide from xd on, holds the issue date, exit date and exit time; the other
// widths of each row must add up to xd. In row 3, for example, xd - 92 plus 35, 12 and 45 gives
// xd, so a change to one box has to be taken from a neighbour.
void TfrlDANFeRLRetrato::Destinatario(TRelatorio& r) {
  TBandaRelatorio& b = Secao(r, "DESTINATÁRIO / REMETENTE", 3 * H);
  const TDest& d = fpNFe.Dest;
  const TenderDest& en = d.EnderDest;
  const double y = 3.2, wd = 30, xd = W - wd;
  // A foreign id takes precedence over the CNPJ/CPF and is printed as it stands, since the mask is
  // meant for Brazilian numbers.
  const QString doc = !d.idEstrangeiro.empty() ? Qs(d.idEstrangeiro) : Qs(AplicarMascaraCNPJouCPF(d.CNPJCPF));
  Celula(b, 0, y, xd - 40, H, "NOME / RAZÃO SOCIAL", Qs(d.xNome));
  Celula(b, xd - 40, y, 40, H, "CNPJ / CPF", doc);
  Celula(b, xd, y, wd, H, "DATA DA EMISSÃO", DataR(fpNFe.Ide.dEmi), TAlinhamento::Centro);
  Celula(b, 0, y + H, xd - 70, H, "ENDEREÇO", EnderecoR(en.xLgr, en.nro, en.xCpl, " "));
  Celula(b, xd - 70, y + H, 45, H, "BAIRRO / DISTRITO", Qs(en.xBairro));
  Celula(b, xd - 25, y + H, 25, H, "CEP", Qs(AplicarMascaraCEPInteiro(en.CEP)), TAlinhamento::Centro);
  // A zero exit date leaves both its box and the time box empty, except that layout 2.00 takes the
  // time from its own field.
  const TDateTime sai = fpNFe.Ide.dSaiEnt;
  Celula(b, xd, y + H, wd, H, "DATA SAÍDA / ENTRADA", DataR(sai), TAlinhamento::Centro);
  Celula(b, 0, y + 2 * H, xd - 92, H, "MUNICÍPIO", Qs(en.xMun));
  Celula(b, xd - 92, y + 2 * H, 35, H, "FONE / FAX", Qs(AplicarMascaraTelefone(en.fone)));
  Celula(b, xd - 57, y + 2 * H, 12, H, "UF", Qs(en.UF), TAlinhamento::Centro);
  Celula(b, xd - 45, y + 2 * H, 45, H, "INSCRIÇÃO ESTADUAL", Qs(d.IE));
  // Layout 2.00 carries the exit time apart; later ones inside the exit date.
  QString hora;
  // The whole part of a date value is the day and the fraction the time, so 45000.75 prints
  // 18:00:00. A value without a fraction, such as 45000, counts as a date without a time and
  // leaves the box blank, which also happens for an exit at exactly midnight.
  if (fpNFe.infNFe.Versao() == 2) {
    if (fpNFe.Ide.hSaiEnt != 0) hora = Qs(FormatDateTime("hh:nn:ss", fpNFe.Ide.hSaiEnt));
  } else if (sai != 0 && sai != std::floor(sai)) {
    hora = Qs(FormatDateTime("hh:nn:ss", sai));
  }
  Celula(b, xd, y + 2 * H, wd, H, "HORA DA SAÍDA", hora, TAlinhamento::Centro);
}

// Draws either place with one layout, chosen by entrega. Nothing here tests whether the place is
// filled in, so the caller decides if the section appears at all.
void TfrlDANFeRLRetrato::Local(TRelatorio& r, bool entrega) {
  // The cast gives both arms the common base type, so l refers to the note's own object and no
  // copy is made.
  const TLocalNFe& l = entrega ? static_cast<const TLocalNFe&>(fpNFe.Entrega) : fpNFe.Retirada;
  TBandaRelatorio& b =
      Secao(r, entrega ? "INFORMAÇÕES DO LOCAL DE ENTREGA" : "INFORMAÇÕES DO LOCAL DE RETIRADA", 3 * H);
  const double y = 3.2;
  Celula(b, 0, y, W - 85, H, "NOME / RAZÃO SOCIAL", Qs(l.xNome));
  Celula(b, W - 85, y, 40, H, "CNPJ / CPF", Qs(AplicarMascaraCNPJouCPF(l.CNPJCPF)));
  Celula(b, W - 45, y, 45, H, "INSCRIÇÃO ESTADUAL", Qs(l.IE));
  Celula(b, 0, y + H, W - 85, H, "ENDEREÇO", EnderecoR(l.xLgr, l.nro, l.xCpl, " - "));
  Celula(b, W - 85, y + H, 55, H, "BAIRRO / DISTRITO", Qs(l.xBairro));
  Celula(b, W - 30, y + H, 30, H, "CEP", Qs(AplicarMascaraCEPInteiro(l.CEP)), TAlinhamento::Centro);
  Celula(b, 0, y + 2 * H, W - 57, H, "MUNICÍPIO", Qs(l.xMun));
  Celula(b, W - 57, y + 2 * H, 12, H, "UF", Qs(l.UF), TAlinhamento::Centro);
  Celula(b, W - 45, y + 2 * H, 45, H, "TELEFONE / FAX", Qs(AplicarMascaraTelefone(l.fone)));
}

// Draws one row: a 50 mm payment box and four equal boxes for the invoice. Whether it appears
// depends on the display option, the layout version and the payment term.
void TfrlDANFeRLRetrato::Fatura(TRelatorio& r) {
  const TFat& f = fpNFe.Cobr.Fat;
  const bool v4 = fpNFe.infNFe.Versao() >= 4;
  QString tituloPag = "PAGAMENTO", pagamento;
  bool mostra = fpDANFe.ExibeCampoFatura;
  // From version 4 on the payment term is not consulted: the first box gets a fixed text without a
  // title, and the section needs an invoice number.
  if (v4) {
    tituloPag.clear();
    pagamento = "DADOS DA FATURA";
    mostra = mostra && !f.nFat.empty();
  } else {
    // Before version 4, cash and term notes show the section even without an invoice number,
    // because the payment term itself is worth printing. Other terms need the number.
    switch (fpNFe.Ide.indPag) {
      case ipVista: pagamento = "PAGAMENTO A VISTA"; break;
      case ipPrazo: pagamento = "PAGAMENTO A PRAZO"; break;
      default:
        pagamento = "OUTROS";
        mostra = mostra && !f.nFat.empty();
    }
  }
  // This return has to come before Secao, which would otherwise add the section to the report with
  // nothing in it.
  if (!mostra) return;
  TBandaRelatorio& b = Secao(r, "FATURA", H);
  const bool tem = !f.nFat.empty();
  const double w = (W - 50) / 4;
  Celula(b, 0, 3.2, 50, H, tituloPag, pagamento);
  const QString titulos[] = {"NÚMERO", "VALOR ORIGINAL", "VALOR DESCONTO", "VALOR LÍQUIDO"};
  const QString valores[] = {Qs(f.nFat), Vr(DoubleDeCurrency(f.vOrig)), Vr(DoubleDeCurrency(f.vDesc)),
                             Vr(DoubleDeCurrency(f.vLiq))};
  // Without an invoice number the four boxes are still drawn, with empty titles and values, so the
  // row keeps its shape and no zero amounts are printed.
  for (int i = 0; i < 4; ++i)
    Celula(b, 50 + i * w, 3.2, w, H, tem ? titulos[i] : QString(), tem ? valores[i] : QString(),
           i ? TAlinhamento::Direita : TAlinhamento::Esquerda);
}

namespace {

// Cells four to a row: the frame is 27 units for one row and 13 for each next.
double AlturaGradeR(int celulas) {
  // Adding 3 before dividing rounds up: 5 cells give 8 / 4 = 2 rows and 27 + 13 = 40 units, about
  // 10.6 mm. Both callers return early on an empty list, so the count is at least 1.
  const int linhas = (celulas + 3) / 4;
  return U(27 + 13 * (linhas - 1));
}

}  // namespace

// Draws the instalments as a grid with four to a row, filled from left to right and then
// downwards. The titles are written once per column at the top, inside the taller first row.
void TfrlDANFeRLRetrato::Duplicatas(TRelatorio& r) {
  const TDupCollection& dups = fpNFe.Cobr.Dup;
  if (dups.Count() == 0) return;
  // At most 60 instalments are drawn, which is 15 rows; the height is computed from the capped
  // number so that frame and content agree.
  const int n = std::min(dups.Count(), 60);
  const double h = AlturaGradeR(n);
  TBandaRelatorio& b = Secao(r, "DUPLICATAS", h + U(17) - 3.2);
  const double y = 3.2, w = W / 4;
  // On continuous forms the frame and the column lines are left out, while titles and values keep
  // their positions.
  if (!fpDANFe.FormularioContinuo) {
    b.Com(E::Retangulo(0, y, W, h));
    for (int c = 1; c < 4; ++c) b.Com(E::Traco(c * w, y, 0, h));
  }
  for (int c = 0; c < 4; ++c) {
    Texto(b, c * w + 1, y + 0.5, 20, 2.5, "Nº DUPLICATA", FTitulo);
    Texto(b, c * w + 18, y + 0.5, 16, 2.5, "VENC.", FTitulo);
    Texto(b, c * w + 34, y + 0.5, w - 35, 2.5, "VALOR", FTitulo, TAlinhamento::Direita);
  }
  for (int i = 0; i < n; ++i) {
    const TDupCollectionItem& d = *dups.Items(i);
    // Item 5, for example, falls in column 5 % 4 = 1 and row 5 / 4 = 1, so it starts at x = w, 13
    // units below the first row. That step must match the 13 units per row in AlturaGradeR.
    const double x = (i % 4) * w, yl = y + 3 + (i / 4) * U(13);
    // The three fields take 17, 16 and w - 35 mm starting at 1, 18 and 34, which leaves 1 mm free
    // at each side of the column.
    Texto(b, x + 1, yl, 17, 3.4, Qs(d.nDup), FValor).FonteMinima = 4;
    Texto(b, x + 18, yl, 16, 3.4, DataR(d.dVenc), FValor).FonteMinima = 4;
    Texto(b, x + 34, yl, w - 35, 3.4, Vr(DoubleDeCurrency(d.vDup)), FValor, TAlinhamento::Direita).FonteMinima = 4;
  }
}

void TfrlDANFeRLRetrato::Pagamentos(TRelatorio& r) {
  // The payments get a section of their own only when the option asks for the box form and the
  // note has at least one payment.
  if (fpDANFe.ExibeCampoDePagamento != eipQuadro || fpNFe.pag.Count() == 0) return;
  // The limit is 16 payments, four rows of the same grid as the instalments.
  const int n = std::min(fpNFe.pag.Count(), 16);
  const double h = AlturaGradeR(n);
  TBandaRelatorio& b = Secao(r, "PAGAMENTO", h + U(17) - 3.2);
  const double y = 3.2, w = W / 4;
  if (!fpDANFe.FormularioContinuo) {
    b.Com(E::Retangulo(0, y, W, h));
    for (int c = 1; c < 4; ++c) b.Com(E::Traco(c * w, y, 0, h));
  }
  for (int c = 0; c < 4; ++c) {
    Texto(b, c * w + 1, y + 0.5, 30, 2.5, "DESCRIÇÃO", FTitulo);
    Texto(b, c * w + 30, y + 0.5, w - 31, 2.5, "VALOR", FTitulo, TAlinhamento::Direita);
  }
  for (int i = 0; i < n; ++i) {
    const TpagCollectionItem& p = *fpNFe.pag.Items(i);
    const double x = (i % 4) * w, yl = y + 3 + (i / 4) * U(13);
    Texto(b, x + 1, yl, 29, 3.4, Qs(FormaPagamentoParaDescricao(p.tPag, p.xPag)), FValor).FonteMinima = 4;
    Texto(b, x + 30, yl, w - 31, 3.4, Vr(DoubleDeCurrency(p.vPag)), FValor, TAlinhamento::Direita);
  }
}

// Draws two rows of amounts. In the first, the ICMS base takes whatever width the other boxes
// leave; the second has six equal boxes.
void TfrlDANFeRLRetrato::Imposto(TRelatorio& r) {
  TBandaRelatorio& b = Secao(r, "CÁLCULO DO IMPOSTO", 2 * H);
  const TICMSTot& t = fpNFe.Total.ICMSTot;
  const double y = 3.2;
  // With the approximate taxes their box shows and the three to its left narrow.
  const bool trib = t.vTotTrib.raw > 0;
  // In portrait the approximate taxes turn three boxes of 144 units (432) into four of 116 (464),
  // so the base box loses 32 units. In landscape, 570 becomes 608 and it loses 38.
  const double wTres = Paisagem ? U(trib ? 152 : 190) : U(trib ? 116 : 144);
  const double wTrib = trib ? wTres : 0, wProd = Paisagem ? U(190) : U(144);
  const double wBase = W - 3 * wTres - wTrib - wProd;
  double x = 0;
  // Each call draws at x and then moves x on by the width, so the order of the calls is the order
  // on paper, and x must return to 0 before the second row.
  const auto cel = [&](double yy, double w, const char* titulo, double v) {
    Celula(b, x, yy, w, H, titulo, Vr(v), TAlinhamento::Direita);
    x += w;
  };
  cel(y, wBase, "BASE DE CÁLCULO DO ICMS", DoubleDeCurrency(t.vBC));
  cel(y, wTres, "VALOR DO ICMS", DoubleDeCurrency(t.vICMS));
  cel(y, wTres, Paisagem ? "BASE CÁLC. ICMS SUBSTITUIÇÃO" : "BASE CÁLC. ICMS SUBST.", DoubleDeCurrency(t.vBCST));
  cel(y, wTres, Paisagem ? "VALOR DO ICMS SUBSTITUIÇÃO" : "VALOR DO ICMS SUBST.", DoubleDeCurrency(t.vST));
  if (trib)
    cel(y, wTrib, Paisagem ? "VALOR APROXIMADO DOS TRIBUTOS" : "VALOR APROX. DOS TRIBUTOS",
        DoubleDeCurrency(t.vTotTrib));
  cel(y, wProd, "VALOR TOTAL DOS PRODUTOS", DoubleDeCurrency(t.vProd));
  x = 0;
  const double w6 = W / 6;
  for (const auto& [titulo, v] : std::initializer_list<std::pair<const char*, double>>{
           {"VALOR DO FRETE", DoubleDeCurrency(t.vFrete)},
           {"VALOR DO SEGURO", DoubleDeCurrency(t.vSeg)},
           {"DESCONTO", DoubleDeCurrency(t.vDesc)},
           {Paisagem ? "OUTRAS DESPESAS ACESSÓRIAS" : "OUTRAS DESP. ACESS.", DoubleDeCurrency(t.vOutro)},
           {"VALOR DO IPI", DoubleDeCurrency(t.vIPI)}})
    cel(y + H, w6, titulo, v);
  // The last box takes what remains up to W, so rounding in W / 6 cannot leave its right edge off
  // the frame above.
  cel(y + H, W - x, "VALOR TOTAL DA NOTA", DoubleDeCurrency(t.vNF));
}

// Draws the carrier in two rows and the volumes in a third that grows with their number. Three
// volumes, for example, add 2 * 3.5 = 7 mm; with none, the row keeps the height of one and stays
// empty.
void TfrlDANFeRLRetrato::Transporte(TRelatorio& r) {
  const TTransp& t = fpNFe.Transp;
  const int vols = t.Vol.Count();
  const double altVol = 3.5;
  TBandaRelatorio& b = Secao(r, "TRANSPORTADOR / VOLUMES TRANSPORTADOS", 3 * H + std::max(vols - 1, 0) * altVol);
  const double y = 3.2;
  bool ok = false;
  const TVURuVersaoDF versao = NumeroParaVersaoDF(ok, fpNFe.infNFe.Versao());
  Celula(b, 0, y, W - 138, H, "RAZÃO SOCIAL", Qs(t.Transporta.xNome));
  Celula(b, W - 138, y, 40, H, "FRETE POR CONTA", Qs(ModalidadeFreteParaDescricao(t.modFrete, versao)));
  Celula(b, W - 98, y, 25, H, "CÓDIGO ANTT", Qs(t.veicTransp.RNTC));
  Celula(b, W - 73, y, 22, H, "PLACA DO VEÍCULO", Qs(t.veicTransp.placa));
  Celula(b, W - 51, y, 10, H, "UF", Qs(t.veicTransp.UF), TAlinhamento::Centro);
  // A blank document skips the mask and leaves the box empty.
  const std::string doc = Trim(t.Transporta.CNPJCPF);
  Celula(b, W - 41, y, 41, H, "CNPJ / CPF", doc.empty() ? QString() : Qs(AplicarMascaraCNPJouCPF(doc)));
  Celula(b, 0, y + H, W - 98, H, "ENDEREÇO", Qs(t.Transporta.xEnder));
  Celula(b, W - 98, y + H, 47, H, "MUNICÍPIO", Qs(t.Transporta.xMun));
  Celula(b, W - 51, y + H, 10, H, "UF", Qs(t.Transporta.UF), TAlinhamento::Centro);
  Celula(b, W - 41, y + H, 41, H, "INSCRIÇÃO ESTADUAL", Qs(t.Transporta.IE));
  // One row of six fields per volume; the frames span them all.
  const double yv = y + 2 * H, hv = H + std::max(vols - 1, 0) * altVol;
  // A zero marks the two weight columns, which share what the fixed 22 + 3 * 35 = 127 mm leave:
  // with W at 190, each gets 31.5 mm.
  const double larg[] = {22, 35, 35, 35, 0, 0};
  const double wPeso = (W - 127) / 2;
  const char* titulos[] = {"QUANTIDADE", "ESPÉCIE", "MARCA", "NUMERAÇÃO", "PESO BRUTO", "PESO LÍQUIDO"};
  double xs[6];
  double x = 0;
  for (int c = 0; c < 6; ++c) {
    const double w = larg[c] > 0 ? larg[c] : wPeso;
    xs[c] = x;
    // Here the titles disappear together with the frames on continuous forms, unlike in the
    // instalment and payment grids.
    if (!fpDANFe.FormularioContinuo) {
      b.Com(E::Retangulo(x, yv, w, hv));
      Texto(b, x + 0.5, yv + U(1), w - 1, 2.5, titulos[c], FTitulo);
    }
    x += w;
  }
  for (int i = 0; i < vols; ++i) {
    const TVolCollectionItem& v = *t.Vol.Items(i);
    // The first line starts 4.2 mm above the bottom of a normal row. Frame and lines grow by the
    // same altVol, so the last volume keeps that distance from the bottom edge.
    const double yl = yv + H - 4.2 + i * altVol;
    // Quantities and weights of zero are printed as blanks, so a value that was not given does not
    // read as a measured 0.
    const QString valores[] = {v.qVol > 0 ? Qs(std::to_string(v.qVol)) : QString(),
                               Qs(v.esp),
                               Qs(v.marca),
                               Qs(v.nVol),
                               v.pesoB.raw > 0 ? Vr3(DoubleDeCurrency(v.pesoB)) : QString(),
                               v.pesoL.raw > 0 ? Vr3(DoubleDeCurrency(v.pesoL)) : QString()};
    for (int c = 0; c < 6; ++c) {
      const double w = larg[c] > 0 ? larg[c] : wPeso;
      Texto(b, xs[c] + 0.7, yl, w - 1.4, 3.8, valores[c], FValor,
            c == 0 || c >= 4 ? TAlinhamento::Direita : TAlinhamento::Esquerda)
          .FonteMinima = 4;
    }
  }
}

