/*
 * Turns the portrait layout into the landscape one by overriding steps that the inherited Montar
 * calls. The receipt stub goes into the report's side panel instead of a band. Sections are laid
 * out as in portrait on a W narrowed by the title column; FecharSecoes then shifts them right and
 * up and adds the turned titles, using the band indexes and titles kept in FSecoes. IniciarSecoes
 * and FecharSecoes therefore run as a pair, once for the sections above the items and once for the
 * footers.
 */
#include "VURuNFeDANFeRLPaisagem.h"

#include <algorithm>

#include "VURuDinheiro.h"
#include "VURuNFe.h"
#include "VURuNFeDANFeRL.h"
#include "VURuNFeDANFeRLRetratoApoio.h"
#include "VURuConversaoNFe.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace retrato;

namespace {

// The portrait section titles as the two turned lines of the landscape ones.
QStringList TituloLateral(const QString& titulo) {
  static const std::pair<const char*, QStringList> kTitulos[] = {
      {"DESTINATÁRIO / REMETENTE", {"DESTINATÁRIO", "/ REMETENTE"}},
      {"INFORMAÇÕES DO LOCAL DE RETIRADA", {"INFORMAÇÕES", "DE RETIRADA"}},
      {"INFORMAÇÕES DO LOCAL DE ENTREGA", {"INFORMAÇÕES", "DE ENTREGA"}},
      {"CÁLCULO DO IMPOSTO", {"CÁLCULO", "DO IMPOSTO"}},
      {"TRANSPORTADOR / VOLUMES TRANSPORTADOS", {"TRANSPORTADOR", "VOL. TRANSP."}},
  };
  for (const auto& [portrait, linhas] : kTitulos)
    if (titulo == QString::fromUtf8(portrait)) return linhas;
  return {titulo};
}

// A grid five cells to a row: 27 units for the first row and 12 for each next.
double AlturaGradeP(int celulas) {
  // Rounds the rows up: 5 cells give one row and 27 units, 6 give two and 39, 15 give three and
  // 51. The maximum keeps one row for a count of zero.
  const int linhas = std::max(1, (celulas + 4) / 5);
  return U(27 + 12 * (linhas - 1));
}

TElementoRelatorio Girado(double x, double y, double w, double h, const QString& t, const TFonte& f,
                          TAlinhamento a = TAlinhamento::Centro) {
  TElementoRelatorio e = TElementoRelatorio::Rotulo(x, y, w, h, t);
  e.Fonte = f;
  e.Alinhamento = a;
  e.Rotacao = 90;
  e.FonteMinima = 3;
  return e;
}

}  // namespace

void TfrlDANFeRLPaisagem::Canhoto(TRelatorio& r, bool rodape) {
  // The strip reads upwards, from the page's bottom: the receipt frase and
  // summary, the two signature boxes, then the note's number and series at
  // the top.
  TPainelLateral& p = r.Painel;
  p.Largura = LarguraPainel();
  p.Direita = rodape;
  const double alt = 210 - r.MargemSuperior - r.MargemInferior;
  // At the left the stub spans 0 to 17 mm and the cut line stands at 18.5; at the right the 3 mm
  // divider comes first, so the cut line is at 1.5 and the stub starts at 3.
  const double x0 = rodape ? kLarguraDivisao : 0;                       // the stub
  const double xDiv = rodape ? kLarguraDivisao / 2 : kLarguraCanhoto + kLarguraDivisao / 2;
  const bool continuo = fpDANFe.FormularioContinuo;
  TFonte ff = FTitulo;
  ff.Pontos = 6;
  TFonte fn = FValor;
  fn.Negrito = true;
  const double hNumero = 38;
  if (!continuo) {
    p.Elementos.push_back(E::Retangulo(x0, 0, kLarguraCanhoto, alt));
    p.Elementos.push_back(E::Traco(x0, hNumero, kLarguraCanhoto));
    // The cut line.
    p.Elementos.push_back(E::Traco(xDiv, 0, 0, alt));
  }
  TFonte fNFe = FSecao;
  fNFe.Pontos = 10;
  p.Elementos.push_back(Girado(x0 + 1, 0, 5, hNumero, "NF-e", fNFe));
  p.Elementos.push_back(Girado(x0 + 6, 0, 5, hNumero, Qs("Nº " + FormatFloat("000,000,000", fpNFe.Ide.nNF)), fn));
  p.Elementos.push_back(Girado(x0 + 11, 0, 5, hNumero, Qs("SÉRIE " + std::to_string(fpNFe.Ide.serie)), fn));

  QString resumo;
  if (fpDANFe.ExibeResumoCanhoto)
    resumo =
        !fpDANFe.TextoResumoCanhoto.empty()
            ? Qs(fpDANFe.TextoResumoCanhoto)
            : Qs("EMISSÃO: " + FormatarDataBrasil(fpNFe.Ide.dEmi) + "  -  DEST. / REM.: " + fpNFe.Dest.xNome +
                 "  -  VALOR TOTAL: R$ " + FormatarFloatBrasil(DoubleDeCurrency(fpNFe.Total.ICMSTot.vNF), ",0.00"));
  const double y = hNumero, h = alt - hNumero;
  if (!continuo) {
    p.Elementos.push_back(Girado(x0 + 0.5, y + 1, 3, h - 2,
                                 Qs("RECEBEMOS DE " + fpNFe.Emit.xNome +
                                    " OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO"),
                                 ff));
    if (!resumo.isEmpty()) p.Elementos.push_back(Girado(x0 + 3.5, y + 1, 3, h - 2, resumo, ff));
    // The first 7 mm hold the receipt phrase and the summary, 3 mm each; the boxes take the other
    // 10, with the date in the lowest 40 mm.
    const double xc = x0 + 7, wc = kLarguraCanhoto - 7, hData = 40;
    p.Elementos.push_back(E::Retangulo(xc, y, wc, h - hData));
    p.Elementos.push_back(E::Retangulo(xc, alt - hData, wc, hData));
    p.Elementos.push_back(
        Girado(xc + 0.5, y + 1, 3, h - hData - 2, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", FTitulo,
               TAlinhamento::Esquerda));
    p.Elementos.push_back(
        Girado(xc + 0.5, alt - hData + 1, 3, hData - 2, "DATA DE RECEBIMENTO", FTitulo, TAlinhamento::Esquerda));
  }
}

void TfrlDANFeRLPaisagem::IniciarSecoes(TRelatorio&) {
  FSecoes.clear();
  // The inherited sections measure themselves by W, so narrowing it leaves the title column free.
  // FecharSecoes gives the width back; without it each further call would lose another 7 mm.
  W -= kLarguraTitulo;
}

TBandaRelatorio& TfrlDANFeRLPaisagem::Secao(TRelatorio& r, const QString& titulo, double altura) {
  // Laid out as in portrait, with the box's top at 3.2; FecharSecoes moves it
  // up and right of its turned title.
  TBandaRelatorio& b = r.Banda(TTipoBanda::CabecalhoPagina, altura + 3.2);
  b.Paginas = TPaginasBanda::Primeira;
  // The index is kept rather than the address because later bands may move the stored ones. It is
  // that of the last band, so nothing may be added between Banda and this line.
  FSecoes.emplace_back(r.Bandas.size() - 1, TituloLateral(titulo));
  return b;
}

void TfrlDANFeRLPaisagem::FecharSecoes(TRelatorio& r) {
  W += kLarguraTitulo;
  for (const auto& [indice, linhas] : FSecoes) {
    TBandaRelatorio& b = r.Bandas[indice];
    // The band was opened at the box height plus 3.2; taking off 2.9 leaves the box and a 0.3 mm
    // gap. A 10 mm box goes from 13.2 to 10.3, and hb below comes back to 10.
    b.Altura -= 3.2 - 0.3;
    for (E& e : b.Elementos) {
      e.X += kLarguraTitulo;
      e.Y -= 3.2;
    }
    // Skipped only after the shift, since the contents were laid out on the narrowed W on
    // continuous forms too.
    if (fpDANFe.FormularioContinuo) continue;
    const double wl = (kLarguraTitulo - 1) / 2, hb = b.Altura - 0.3;
    if (linhas.size() == 1) {
      // Titles are added after the loop that moves the elements, so they keep their place in the
      // freed column.
      b.Com(Girado(wl / 2, 0, wl, hb, linhas[0], FSecao));
    } else {
      for (int i = 0; i < linhas.size(); ++i) b.Com(Girado(i * wl, 0, wl, hb, linhas[i], FSecao));
    }
    b.Com(E::Retangulo(0, 0, kLarguraTitulo - 0.5, hb));
  }
  FSecoes.clear();
}

QString TfrlDANFeRLPaisagem::DadosAdicionais(TRelatorio& r) {
  // The footers take their side titles like the sections above the items.
  IniciarSecoes(r);
  // The text is cut for the narrowed box; the remainder goes to Continuacao, which runs with W
  // back at full width.
  const QString resto = TfrlDANFeRLRetrato::DadosAdicionais(r);
  FecharSecoes(r);
  return resto;
}

void TfrlDANFeRLPaisagem::TituloRodape(TRelatorio& r, const QString& titulo) {
  // Relies on the footer's band being the last one in the report when its title is given.
  FSecoes.emplace_back(r.Bandas.size() - 1, QStringList{titulo == "CÁLCULO DO ISSQN" ? QString("ISSQN") : titulo});
}

void TfrlDANFeRLPaisagem::Duplicatas(TRelatorio& r) {
  const TDupCollection& dups = fpNFe.Cobr.Dup;
  if (dups.Count() == 0) return;
  // The grid holds three rows of five; instalments after the fifteenth are not printed.
  const int n = std::min(dups.Count(), 15);
  const double h = AlturaGradeP(n);
  TBandaRelatorio& b = Secao(r, n < 6 ? "DUPL" : "DUPLICATA", h + U(1));
  const double y = 3.2, w = W / 5;
  if (!fpDANFe.FormularioContinuo) {
    b.Com(E::Retangulo(0, y, W, h));
    for (int c = 1; c < 5; ++c) b.Com(E::Traco(c * w, y, 0, h));
  }
  for (int c = 0; c < 5; ++c) {
    Texto(b, c * w + 1, y + 0.5, 20, 2.5, "Nº DUPLICATA", FTitulo);
    Texto(b, c * w + 18, y + 0.5, 16, 2.5, "VENC.", FTitulo);
    Texto(b, c * w + 34, y + 0.5, w - 35, 2.5, "VALOR", FTitulo, TAlinhamento::Direita);
  }
  for (int i = 0; i < n; ++i) {
    const TDupCollectionItem& d = *dups.Items(i);
    // Fills row by row: the eighth item, i = 7, lands in column 2 of row 1, that is x = 2w and 12
    // units below the first row.
    const double x = (i % 5) * w, yl = y + 3 + (i / 5) * U(12);
    Texto(b, x + 1, yl, 17, 3.4, Qs(d.nDup), FValor).FonteMinima = 4;
    Texto(b, x + 18, yl, 16, 3.4, DataR(d.dVenc), FValor).FonteMinima = 4;
    Texto(b, x + 34, yl, w - 35, 3.4, Vr(DoubleDeCurrency(d.vDup)), FValor, TAlinhamento::Direita).FonteMinima = 4;
  }
}

void TfrlDANFeRLPaisagem::Pagamentos(TRelatorio& r) {
  if (fpDANFe.ExibeCampoDePagamento != eipQuadro || fpNFe.pag.Count() == 0) return;
  const int n = std::min(fpNFe.pag.Count(), 15);
  const double h = AlturaGradeP(n);
  TBandaRelatorio& b = Secao(r, n < 6 ? "PAGT" : "PAGAMENTO", h + U(1));
  const double y = 3.2, w = W / 5;
  if (!fpDANFe.FormularioContinuo) {
    b.Com(E::Retangulo(0, y, W, h));
    for (int c = 1; c < 5; ++c) b.Com(E::Traco(c * w, y, 0, h));
  }
  for (int c = 0; c < 5; ++c) {
    Texto(b, c * w + 1, y + 0.5, 30, 2.5, "DESCRIÇÃO", FTitulo);
    Texto(b, c * w + 30, y + 0.5, w - 31, 2.5, "VALOR", FTitulo, TAlinhamento::Direita);
  }
  for (int i = 0; i < n; ++i) {
    const TpagCollectionItem& p = *fpNFe.pag.Items(i);
    const double x = (i % 5) * w, yl = y + 3 + (i / 5) * U(12);
    Texto(b, x + 1, yl, 29, 3.4, Qs(FormaPagamentoParaDescricao(p.tPag, p.xPag)), FValor).FonteMinima = 4;
    Texto(b, x + 30, yl, w - 31, 3.4, Vr(DoubleDeCurrency(p.vPag)), FValor, TAlinhamento::Direita);
  }
}
