/*
 * Lays the portrait A4 DANFE out as bands of a report, and serves as the base of the landscape
 * form. Montar sets the page, the working width W, the common cell height H and the fonts, then
 * calls the section methods in print order, so those values have to be set first. Texto, Celula
 * and Secao place the elements for the sections. Situacao turns the note's status into texts that
 * Emitente and Itens both use. DadosAdicionais returns the text that does not fit its box, and
 * Continuacao prints it after the items. Tests of Paisagem adjust widths and columns inside the
 * shared methods.
 */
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
#include "VURuDinheiro.h"
#include "VURuMascaras.h"
#include "VURuNFe.h"
#include "VURuNFeComponente.h"
#include "VURuNFeDANFeRL.h"
#include "VURuNFeDANFeRLRetratoApoio.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace retrato;

// The reference points into the band's element list, so a caller sets its options at once: adding
// another element may move the list and leave it dangling.
TElementoRelatorio& TfrlDANFeRLRetrato::Texto(TBandaRelatorio& b, double x, double y, double w, double h,
                                              const QString& t, const TFonte& f, TAlinhamento a) {
  E e = E::Rotulo(x, y, w, h, t);
  e.Fonte = f;
  e.Alinhamento = a;
  b.Elementos.push_back(e);
  return b.Elementos.back();
}

// The value hangs from the cell's bottom edge, 4 mm high and ending 0.2 mm above it, whatever the
// cell's height. Continuous forms keep only the value. The returned element is the value, which
// may shrink to 4 points.
TElementoRelatorio& TfrlDANFeRLRetrato::Celula(TBandaRelatorio& b, double x, double y, double w, double h,
                                               const QString& titulo, const QString& valor, TAlinhamento a) {
  if (!fpDANFe.FormularioContinuo) {
    b.Com(E::Retangulo(x, y, w, h));
    Texto(b, x + 0.5, y + U(1), w - 1, 2.5, titulo, FTitulo);
  }
  TElementoRelatorio& v = Texto(b, x + 0.7, y + h - 4.2, w - 1.4, 4, valor, FValor, a);
  v.FonteMinima = 4;
  return v;
}

// altura is the height of the box alone; the 3.2 mm added hold the title, so callers draw from y =
// 3.2 down. Sections print on the first page only.
TBandaRelatorio& TfrlDANFeRLRetrato::Secao(TRelatorio& r, const QString& titulo, double altura) {
  TBandaRelatorio& b = r.Banda(TTipoBanda::CabecalhoPagina, altura + 3.2);
  b.Paginas = TPaginasBanda::Primeira;
  if (!fpDANFe.FormularioContinuo) Texto(b, 0, 0.3, W, 3, titulo, FSecao);
  return b;
}

// Texto goes into the key box, Faixa into the banner above the items, TituloProtocolo and
// Protocolo into the cell beside the nature of operation. An empty field means that its part is
// left out, or for the protocol title that the cell is an empty frame.
TfrlDANFeRLRetrato::TSituacao TfrlDANFeRLRetrato::Situacao() const {
  TSituacao s;
  const TProcNFe& p = fpNFe.procNFe;
  s.Protocolo = Qs(p.nProt + " " + (p.dhRecbto == 0 ? "" : FormatarDataHoraBrasil(p.dhRecbto)));
  // A protocol set on the printer replaces the note's own number and time.
  if (!fpDANFe.Protocolo.empty()) s.Protocolo = Qs(fpDANFe.Protocolo);
  // The printer's flag is tested before the status, so a note still at status 100 prints as
  // cancelled when the flag is set.
  if (fpDANFe.Cancelada) {
    s.Texto = s.Faixa = "NF-e CANCELADA";
    s.TituloProtocolo = "PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO";
  } else if (p.cStat <= 0) {
    // Without an answer only normal and SCAN emission are called unsent; the other kinds just get
    // a protocol title, which the second switch may replace.
    if (fpNFe.Ide.tpEmis == teNormal || fpNFe.Ide.tpEmis == teSCAN) s.Texto = "NF-E NÃO ENVIADA PARA SEFAZ";
    else s.TituloProtocolo = "PROTOCOLO DE AUTORIZAÇÃO DE USO";
  } else {
    switch (p.cStat) {
      case 100: s.TituloProtocolo = "PROTOCOLO DE AUTORIZAÇÃO DE USO"; break;
      // These cancelled statuses fill Texto but not Faixa, so they show in the key box without the
      // banner above the items.
      case 101: case 135: case 151: case 155:
        s.Texto = "NF-e CANCELADA";
        s.TituloProtocolo = "PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO";
        break;
      case 110: case 205: case 301: case 302:
        s.Texto = s.Faixa = "NF-e DENEGADA";
        s.TituloProtocolo = "PROTOCOLO DE DENEGAÇÃO DE USO";
        break;
      default: s.Texto = Qs(p.xMotivo);
    }
  }
  // Contingency names its own title and value.
  switch (fpNFe.Ide.tpEmis) {
    // Comes after the status tests so that it overrides their title and protocol: the cell shows
    // the contingency key in blocks, even when Protocolo is set on the printer.
    case teContingencia:
    case teFSDA:
      s.TituloProtocolo = "DADOS DA NF-E";
      s.Protocolo = Qs(SepararChaveEmBlocos(TVURuNFe::GerarChaveContingencia(fpNFe)));
      break;
    case teDPEC:
      // Until the note has its own protocol number, the cell shows the printer's Protocolo as the
      // EPEC registration; after that the title and value chosen above stay.
      if (p.nProt.empty()) {
        s.TituloProtocolo = "NÚMERO DE REGISTRO DO EPEC";
        s.Protocolo = Qs(fpDANFe.Protocolo);
      }
      break;
    default: break;
  }
  return s;
}

TRelatorio TfrlDANFeRLRetrato::Montar() {
  TRelatorio r;
  TDFeReportFortes::AjustarReport(r, fpDANFe);
  TDFeReportFortes::AjustarMargem(r, fpDANFe);
  r.Papel = Paisagem ? TPapel::A4Paisagem : TPapel::A4Retrato;
  // Static because the report keeps only a pointer to it and is used after Montar returns.
  static const class : public TFormatador {
    QString Numero(double v, int casas, bool) const override { return QString::number(v, 'f', casas); }
    QString Data(const QVariant& d) const override { return d.toString(); }
    QString DataHora(const QVariant& d) const override { return d.toString(); }
  } textos;  // every value is text already, formatted with the printouts' separators
  r.Formatador = &textos;
  r.Nome = Qs(FiltrarDigitos(fpNFe.infNFe.ID));
  // The width in mm left for the bands. Landscape with 5 mm margins and its 20 mm panel gives 297
  // - 10 - 20 = 267.
  W = (Paisagem ? 297 : 210) - r.MargemEsquerda - r.MargemDireita - LarguraPainel();
  H = U(fpDANFe.AltLinhaComun);

  // Fonts by the printer's options: Courier is wider, so it runs a point smaller.
  const TFonteDANFE& fo = fpDANFe.Fonte();
  const bool courier = fo.Nome == nfCourierNew;
  const QString familia = fo.Familia();
  FTitulo.Familia = FValor.Familia = FSecao.Familia = familia;
  FInfo.Familia = courier ? familia : QStringLiteral("Arial");
  FTitulo.Pontos = 5;
  FSecao.Pontos = 6;
  FSecao.Negrito = true;
  // Landscape's boxes are wider: their values run a point larger.
  FValor.Pontos = fo.TamanhoFonteDemaisCampos - (courier ? 1 : 0) + (Paisagem ? 1 : 0);
  FValor.Negrito = fo.Negrito;
  FInfo.Pontos = fo.TamanhoFonteInformacoesComplementares;

  // A path that names no regular file prints without a watermark. The file is read whole, in
  // binary mode so its bytes stay unchanged, and the picture spans 80% of W by 120 mm.
  if (!fpDANFe.MarcadAgua.empty() && std::filesystem::is_regular_file(fpDANFe.MarcadAgua)) {
    std::ifstream f(fpDANFe.MarcadAgua, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(f), {}};
    r.MarcaDagua = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    r.LarguraMarcaDagua = W * 0.8;
    r.AlturaMarcaDagua = 120;
  }

  const bool rodape = fpDANFe.PosCanhoto == prRodape;
  if (!rodape) Canhoto(r, false);
  Emitente(r);
  // IniciarSecoes and FecharSecoes bracket the titled sections. Landscape narrows W between them,
  // so the issuer box before and the items after have to stay outside.
  IniciarSecoes(r);
  Destinatario(r);
  if (!fpNFe.Retirada.xLgr.empty()) Local(r, false);
  if (!fpNFe.Entrega.xLgr.empty()) Local(r, true);
  Fatura(r);
  Duplicatas(r);
  Pagamentos(r);
  Imposto(r);
  Transporte(r);
  FecharSecoes(r);
  Itens(r);
  // DadosAdicionais runs first, as the argument, and adds the footers; what it could not fit
  // becomes the continuation.
  Continuacao(r, DadosAdicionais(r));
  if (rodape) Canhoto(r, true);
  return r;
}

// Fills two bands for page 1, the stub and then the cut line. Number and series are padded with
// zeros: 1234 and 1 print as 000001234 and 001.
void TfrlDANFeRLRetrato::Canhoto(TRelatorio& r, bool rodape) {
  const TTipoBanda tipo = rodape ? TTipoBanda::RodapePagina : TTipoBanda::CabecalhoPagina;
  const QString numero = Qs("Nº " + CompletarEsquerda(std::to_string(fpNFe.Ide.nNF), 9, U'0'));
  const QString serie = Qs("SÉRIE " + CompletarEsquerda(std::to_string(fpNFe.Ide.serie), 3, U'0'));
  const QString frase = Qs("RECEBEMOS DE " + fpNFe.Emit.xNome +
                          " OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO");
  QString resumo;
  if (fpDANFe.ExibeResumoCanhoto)
    resumo =
        !fpDANFe.TextoResumoCanhoto.empty()
            ? Qs(fpDANFe.TextoResumoCanhoto)
            : Qs("EMISSÃO: " + FormatarDataBrasil(fpNFe.Ide.dEmi) + "  -  DEST. / REM.: " + fpNFe.Dest.xNome +
                 "  -  VALOR TOTAL: R$ " + FormatarFloatBrasil(DoubleDeCurrency(fpNFe.Total.ICMSTot.vNF), ",0.00"));
  const bool continuo = fpDANFe.FormularioContinuo;
  TFonte ff = FTitulo;
  ff.Pontos = 6;
  if (fpDANFe.PosCanhotoLayout == prlBarra) {
    TBandaRelatorio& b = r.Banda(tipo, U(resumo.isEmpty() ? 65 : 85));
    b.Paginas = TPaginasBanda::Primeira;
    // The right 45 mm are for number and series. With W = 200, l is 155: the date takes 0 to 35,
    // the signature 35 to 95, the barcode 97 to 154.
    const double l = W - 45;
    if (!continuo) {
      Texto(b, 0, 0, l, 3, frase, ff);
      if (!resumo.isEmpty()) Texto(b, 0, 3, l, 3, resumo, ff);
    }
    const double y = resumo.isEmpty() ? 3.5 : 6.5;
    Celula(b, 0, y, 35, H, "DATA DE RECEBIMENTO", "");
    Celula(b, 35, y, l - 95, H, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", "");
    E bar = E::Barras(TTipoElemento::Code128, l - 58, y, 57, H, {});
    bar.Texto = Qs(FiltrarDigitos(fpNFe.infNFe.ID));
    b.Com(bar);
    Texto(b, l + 1, y - 3, 44, 4, "NF-e", FSecao, TAlinhamento::Centro);
    TFonte fn = FValor;
    fn.Negrito = true;
    Texto(b, l + 1, y + 1, 44, 4, numero, fn, TAlinhamento::Centro);
    Texto(b, l + 1, y + 5, 44, 4, serie, FValor, TAlinhamento::Centro);
  } else {
    const double topo = resumo.isEmpty() ? U(15) : U(25);
    TBandaRelatorio& b = r.Banda(tipo, topo + H + 1);
    b.Paginas = TPaginasBanda::Primeira;
    const double l = W - 40;
    if (!continuo) {
      b.Com(E::Retangulo(0, 0, W, topo + H));
      b.Com(E::Traco(l, 0, 0, topo + H));
      Texto(b, 1, 0.5, l - 2, 3, frase, ff);
      if (!resumo.isEmpty()) Texto(b, 1, 3.3, l - 2, 3, resumo, ff);
    }
    Celula(b, 0, topo, 40, H, "DATA DE RECEBIMENTO", "");
    Celula(b, 40, topo, l - 40, H, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", "");
    Texto(b, l, 1, 40, 5, "NF-e", FSecao, TAlinhamento::Centro).Fonte.Pontos = 10;
    TFonte fn = FValor;
    fn.Negrito = true;
    Texto(b, l, 6, 40, 4, numero, fn, TAlinhamento::Centro);
    Texto(b, l, 10, 40, 4, serie, fn, TAlinhamento::Centro);
  }
  TBandaRelatorio& corte = r.Banda(tipo, 3);
  corte.Paginas = TPaginasBanda::Primeira;
  if (!continuo) corte.Com(E::Traco(0, 1.5, W));
  // A footer stub sits below its cut line: swap them.
  if (rodape) std::iter_swap(r.Bandas.end() - 1, r.Bandas.end() - 2);
}

// Places three boxes side by side, issuer, DANFE and key, over two rows of cells. The band is not
// limited to the first page, so the sheet number and the key head the later pages too.
void TfrlDANFeRLRetrato::Emitente(TRelatorio& r) {
  const bool continuo = fpDANFe.FormularioContinuo;
  const double wEmit = U(268), wDanfe = 32, xDanfe = wEmit, xChave = wEmit + wDanfe, wChave = W - xChave;
  const double hTopo = U(101) + 4;
  TBandaRelatorio& b = r.Banda(TTipoBanda::CabecalhoPagina, hTopo + 2 * H + 1);
  // Past the page-1 stub the issuer box and the long frames take its width.
  if (Paisagem) b.Divisa = wEmit / 2;
  const TEmit& e = fpNFe.Emit;

  // Issuer box: logo, name and address.
  if (!continuo) {
    b.Com(E::Retangulo(0, 0, wEmit, hTopo));
    Texto(b, 1, 0.5, wEmit - 2, 3, "IDENTIFICAÇAO DO EMITENTE", FTitulo, TAlinhamento::Centro);
  }
  QByteArray logo;
  // Continuous forms never load the logo, and a logo that fails to load leaves the whole box to
  // the text.
  const bool temLogo = !continuo && TDFeReportFortes::CarregarLogo(logo, fpDANFe.Logo);
  TFonte fNome = FValor;
  fNome.Pontos = fpDANFe.Fonte().TamanhoFonteRazaoSocial;
  fNome.Negrito = true;
  TFonte fEnd = FValor;
  fEnd.Negrito = false;
  fEnd.Pontos = fpDANFe.Fonte().TamanhoFonteEndereco > 0 ? fpDANFe.Fonte().TamanhoFonteEndereco : 7;
  const TenderEmit& en = e.EnderEmit;
  std::string linha1 = Trim(en.xLgr) + (en.nro == "0" ? "" : ", " + en.nro) + " " + Trim(en.xCpl) + " - " +
                       Trim(en.xBairro) + (Paisagem ? " CEP:" : " - CEP:") + AplicarMascaraCEPInteiro(en.CEP) + " - " + en.xMun + " - " +
                       en.UF;
  std::string endereco = linha1 + "\nTEL: " + AplicarMascaraTelefone(en.fone);
  if (!fpDANFe.Fax.empty()) endereco += " - FAX: " + AplicarMascaraTelefone(fpDANFe.Fax);
  if (!fpDANFe.Site.empty()) endereco += "\n" + fpDANFe.Site;
  if (!fpDANFe.Email.empty()) endereco += "\n" + fpDANFe.Email;
  // An expanded logo fills the issuer box and takes the place of name and address. If it cannot be
  // loaded, the texts are printed instead.
  if (fpDANFe.ExpandeLogoMarca && temLogo) {
    E img = E::Figura(0.5, 0.5, wEmit - 1, hTopo - 1, logo);
    TDFeReportFortes::AjustarLogo(img, fpDANFe.ExpandeLogoMarcaConfig());
    b.Com(img);
  } else if (!continuo) {
    double xTexto = 1, yNome = 4, wTexto = wEmit - 2;
    // The logo above the name is for portrait; landscape puts it at the left even with LogoemCima
    // set.
    if (temLogo && fpDANFe.LogoemCima && !Paisagem) {
      b.Com(E::Figura(1, 3.5, U(258), U(42), logo));
      yNome = 3.5 + U(42) + 0.5;
    } else if (temLogo) {
      b.Com(E::Figura(1, 4, 22, 20, logo));
      xTexto = 24, wTexto = wEmit - 25;
    }
    Texto(b, xTexto, yNome, wTexto, 4, Qs(fpDANFe.ManterNomeImpresso(e.xNome, e.xFant)), fNome, TAlinhamento::Centro)
        .Estica = true;
    // The address top follows the measured height of the company name, so a name wrapping to a
    // second line pushes the address down.
    const double yEnd = yNome + AlturaTexto(Qs(e.xNome), fNome, wTexto) + 0.5;
    E& end = Texto(b, xTexto, yEnd, wTexto, 4, Qs(endereco), fEnd, TAlinhamento::Centro);
    end.Estica = true;
  }

  // DANFE box: titles, entry/exit, number, series, sheet.
  if (!continuo) {
    b.Com(E::Retangulo(xDanfe, 0, wDanfe, hTopo));
    Texto(b, xDanfe, 1, wDanfe, 5, "DANFE", FSecao, TAlinhamento::Centro).Fonte.Pontos = 12;
    Texto(b, xDanfe, 6.5, wDanfe, 3, "DOCUMENTO AUXILIAR DA", FTitulo, TAlinhamento::Centro).Fonte.Pontos = 6;
    Texto(b, xDanfe, 9, wDanfe, 3, "NOTA FISCAL ELETRÔNICA", FTitulo, TAlinhamento::Centro).Fonte.Pontos = 6;
    Texto(b, xDanfe + 2, 13, 18, 3, "0 - ENTRADA", FTitulo).Fonte.Pontos = 6;
    Texto(b, xDanfe + 2, 16, 18, 3, "1 - SAÍDA", FTitulo).Fonte.Pontos = 6;
    b.Com(E::Retangulo(xDanfe + 22, 13.5, 6, 5));
  }
  Texto(b, xDanfe + 22, 13.5, 6, 5, Qs(TipoNFeParaCodigo(fpNFe.Ide.tpNF)), FSecao, TAlinhamento::Centro)
      .Fonte.Pontos = 10;
  TFonte fNum = FValor;
  fNum.Negrito = true;
  fNum.Pontos = courier() ? (Paisagem ? 8 : 7) : 10;
  // Landscape groups the number in threes with the station's separator and
  // prints the series as it is.
  const std::string numero = Paisagem ? FormatFloat("000,000,000", fpNFe.Ide.nNF)
                                      : CompletarEsquerda(std::to_string(fpNFe.Ide.nNF), 9, U'0');
  const std::string serie =
      Paisagem ? std::to_string(fpNFe.Ide.serie) : CompletarEsquerda(std::to_string(fpNFe.Ide.serie), 3, U'0');
  Texto(b, xDanfe, 19.5 + (courier() ? (Paisagem ? U(1) : 1) : 0), wDanfe, 4.5, Qs("Nº " + numero), fNum, TAlinhamento::Centro);
  Texto(b, xDanfe, 24, wDanfe, 4.5, Qs("SÉRIE " + serie), fNum, TAlinhamento::Centro);
  Texto(b, xDanfe, 28.5, wDanfe, 3.5, "fl. [PAGINA]/[PAGINAS]", FValor, TAlinhamento::Centro);

  // Key box: barcode, key, then the consultation lines, the status or the
  // contingency barcode.
  const std::string chave = FiltrarDigitos(fpNFe.infNFe.ID);
  const TSituacao s = Situacao();
  if (!continuo) b.Com(E::Retangulo(xChave, 0, wChave, hTopo));
  // Barcodes keep ten modules of white on each side inside the frames.
  E bar = E::Barras(TTipoElemento::Code128, xChave + 5, 1, wChave - 10, 10, {});
  bar.Texto = Qs(chave);
  b.Com(bar);
  if (!continuo) {
    b.Com(E::Retangulo(xChave, 12, wChave, 7.5));
    Texto(b, xChave + 0.5, 12.3, wChave - 1, 2.5, "CHAVE DE ACESSO", FTitulo);
  }
  TFonte fChave = FValor;
  fChave.Negrito = true;
  fChave.Pontos = courier() ? 7 : 8;
  Texto(b, xChave + 1, 15, wChave - 2, 4, Qs(SepararChaveEmBlocos(chave)), fChave, TAlinhamento::Centro)
      .FonteMinima = 5;
  const TVURuTipoEmissao tp = fpNFe.Ide.tpEmis;
  const bool barrasContingencia = tp == teContingencia || tp == teFSDA;
  // One of three things goes under the key. The contingency barcode comes first, then a status
  // text, and the consultation lines only when neither applies and the note has a status and is
  // not teOffLine, or is teDPEC. A teFSDA note with Cancelada set still shows the barcode here;
  // its cancellation shows in the banner above the items.
  if (barrasContingencia) {
    E bc = E::Barras(TTipoElemento::Code128, xChave + 9, 20.5, wChave - 18, 9, {});
    bc.Texto = Qs(TVURuNFe::GerarChaveContingencia(fpNFe));
    b.Com(bc);
  } else if (!s.Texto.isEmpty()) {
    TFonte fs = FSecao;
    fs.Pontos = 10;
    Texto(b, xChave + 1, 21, wChave - 2, 5, s.Texto, fs, TAlinhamento::Centro);
  } else if ((tp != teOffLine && fpNFe.procNFe.cStat > 0) || tp == teDPEC) {
    TFonte fc = FValor;
    fc.Negrito = false;
    fc.Pontos = std::max(5.0, fc.Pontos - 1);
    Texto(b, xChave + 1, 20.5, wChave - 2, 3.5, "Consulta de autenticidade no portal nacional da NF-e", fc,
          TAlinhamento::Centro);
    Texto(b, xChave + 1, 24, wChave - 2, 3.5,
          Paisagem ? Qs(std::string(kPortalNacionalNFe) + " ou no site da Sefaz autorizadora")
                   : QString(kPortalNacionalNFe),
          fc, TAlinhamento::Centro);
    if (tp != teDPEC && !Paisagem)
      Texto(b, xChave + 1, 27.5, wChave - 2, 3.5, "ou no site da Sefaz Autorizadora", fc, TAlinhamento::Centro);
  }

  // Nature of operation and protocol; the registrations.
  const double y1 = hTopo, y2 = hTopo + H;
  Celula(b, 0, y1, xChave, H, "NATUREZA DE OPERAÇÃO", Qs(fpNFe.Ide.natOp));
  // Without a protocol title an empty frame is drawn, so the grid has no hole.
  if (!s.TituloProtocolo.isEmpty())
    Celula(b, xChave, y1, wChave, H, s.TituloProtocolo, s.Protocolo, TAlinhamento::Centro);
  else if (!continuo)
    b.Com(E::Retangulo(xChave, y1, wChave, H));
  const double w3 = W / 3;
  Celula(b, 0, y2, w3, H, "INSCRIÇÃO ESTADUAL", Qs(e.IE));
  Celula(b, w3, y2, w3, H, "INSCRIÇÃO ESTADUAL DO SUBST. TRIB.", Qs(e.IEST));
  Celula(b, 2 * w3, y2, W - 2 * w3, H, "CNPJ / CPF", Qs(AplicarMascaraCNPJouCPF(e.CNPJCPF)));
}

bool TfrlDANFeRLRetrato::courier() const { return fpDANFe.Fonte().Nome == nfCourierNew; }

// Banners, column header, rows and closing line are added in that order. Each item is one record,
// and flags in the record pick the bands that print it.
void TfrlDANFeRLRetrato::Itens(TRelatorio& r) {
  const TSituacao s = Situacao();
  if (!s.Faixa.isEmpty()) {
    TBandaRelatorio& b = r.Banda(TTipoBanda::CabecalhoColunas, 9);
    TFonte f = FSecao;
    f.Pontos = 16;
    f.Cor = 0xffb00000;
    Texto(b, 0, 1, W, 7, s.Faixa, f, TAlinhamento::Centro);
  }
  // Emission other than normal puts a warning over the items; for DPEC it goes away once the note
  // has a protocol number. The second line needs both the time and the reason of the contingency.
  if (fpNFe.Ide.tpEmis != teNormal) {
    const bool dpec = fpNFe.Ide.tpEmis == teDPEC;
    if (!dpec || fpNFe.procNFe.nProt.empty()) {
      TBandaRelatorio& b = r.Banda(TTipoBanda::CabecalhoColunas, 8);
      TFonte f = FSecao;
      f.Pontos = 8;
      Texto(b, 0, 0.5, W, 3.5,
            dpec ? "DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil"
                 : "DANFE em Contingência - Impresso em decorrência de problemas técnicos",
            f, TAlinhamento::Centro);
      if (fpNFe.Ide.dhCont > 0 && !fpNFe.Ide.xJust.empty())
        Texto(b, 0, 4, W, 3.5,
              Qs("Data / Hora da entrada em contingência: " + DateTimeToStr(fpNFe.Ide.dhCont) +
                " Motivo contingência: " + fpNFe.Ide.xJust),
              FValor, TAlinhamento::Centro);
    }
  }

  // Columns, in units: the code takes LarguraCodProd, the description the rest.
  TVURuNFeDANFeRL& d = fpDANFe;
  // Percentage and net total exclude each other, and percentage wins. This changes the option on
  // the printer itself, so it stays off for notes printed after this one, and it has to run before
  // liquido is read.
  if (d.ImprimeDescPorPercentual) d.ImprimeTotalLiquido = false;
  const bool desconto = d.ManterColunaDesconto(DoubleDeCurrency(fpNFe.Total.ICMSTot.vDesc));
  const double wCod = d.LarguraCodProd;
  double wQtd = 45, wVUn = 50, wTot = 52, wDesc = 45;
  if (Paisagem && desconto) wQtd = 51, wVUn = 62, wTot = 43;
  // Without a discount its 45 units are shared out: 45 + 50 + 52 + 45 = 192, so quantity and unit
  // value get (192 - 12) / 3 = 60 each and the total gets 72. The sum stays at 192.
  if (!desconto) {
    const double espaco = wQtd + wVUn + wTot + wDesc;
    wQtd = wVUn = std::trunc((espaco - 12) / 3);
    wTot = espaco - wQtd - wVUn;
    wDesc = 0;
  }
  // Landscape adds the EAN (when asked) and the two ICMS ST columns.
  const bool ean = Paisagem && d.ExibeEAN();
  const double wEAN = ean ? 62 : 0, wST = Paisagem ? 45 + 42 : 0;
  // The sum of all widths but code and description, in units: 471 in portrait, where the four
  // value columns add up to 192. A new column has to be added here, to cols and to linha at the
  // same position, or the row runs past W and values shift into other columns.
  const double fixos = 38 + 22 + 22 + 22 + wQtd + wVUn + wTot + wDesc + 45 + 42 + 38 + 25 + 25 + wEAN + wST;
  const double wDescr = W * kPixelsPorMm - wCod - fixos;
  struct TColuna {
    QString campo, titulo;
    double w;
    TAlinhamento a;
  };
  // Net mode swaps the roles of two columns: vtot carries the discount and vdesc the net value, in
  // the titles here and in the values below.
  const bool liquido = d.ImprimeTotalLiquido;
  const QString titCod = Paisagem ? (wCod < 91 ? "CÓDIGO\nPRODUTO" : "CÓDIGO PRODUTO")
                         : wCod < 114 ? "CÓDIGO DO PROD. / SERV." : "CÓDIGO DO PRODUTO / SERVIÇO";
  const QString titDescr = Paisagem ? (wDescr < 129 ? "DESCRIÇÃO DO\nPRODUTO / SERVIÇO" : "DESCRIÇÃO DO PRODUTO / SERVIÇO")
                           : wDescr < 73 ? "DESCR. PROD. / SERV." : "DESCRIÇÃO DO PRODUTO / SERVIÇO";
  const QString titTot = wTot < 53 ? "VALOR\nTOTAL" : "VALOR TOTAL";
  std::vector<TColuna> cols = {{"cod", titCod, wCod, TAlinhamento::Esquerda}};
  if (ean) cols.push_back({"ean", "EAN", wEAN, TAlinhamento::Centro});
  for (const TColuna& c : std::initializer_list<TColuna>{
      {"descr", titDescr, wDescr, TAlinhamento::Esquerda},
      {"ncm", "NCM / SH", 38, TAlinhamento::Centro},
      {"cst", fpNFe.Emit.CRT == crtSimplesNacional ? "CSOSN" : "CST", 22, TAlinhamento::Centro},
      {"cfop", "CFOP", 22, TAlinhamento::Centro},
      {"un", "UNID.", 22, TAlinhamento::Centro},
      {"qtd", wQtd < 48 ? "QUANT." : "QUANTIDADE", wQtd, TAlinhamento::Direita},
      {"vun", wVUn < 62 ? "VALOR\nUNITÁRIO" : "VALOR UNITÁRIO", wVUn, TAlinhamento::Direita},
      {"vtot", liquido ? "VALOR\nDESCONTO" : titTot, wTot, TAlinhamento::Direita}})
    cols.push_back(c);
  if (desconto)
    cols.push_back({"vdesc", d.ImprimeDescPorPercentual ? "PERC.(%)" : (liquido ? "VALOR\nLÍQUIDO" : "VALOR\nDESCONTO"),
                    wDesc, TAlinhamento::Direita});
  cols.push_back({"bc", "BASE\nCÁLC. ICMS", 45, TAlinhamento::Direita});
  cols.push_back({"vicms", "VALOR\nI.C.M.S.", 42, TAlinhamento::Direita});
  if (Paisagem) {
    cols.push_back({"bcst", "BASE CALC\nICMS S.T.", 45, TAlinhamento::Direita});
    cols.push_back({"vst", "VALOR\nICMS S.T.", 42, TAlinhamento::Direita});
  }
  for (const TColuna& c : std::initializer_list<TColuna>{{"vipi", "VALOR\nI.P.I.", 38, TAlinhamento::Direita},
                                                        {"picms", "ALÍQ.\nICMS", 25, TAlinhamento::Direita},
                                                        {"pipi", "ALÍQ.\nIPI", 25, TAlinhamento::Direita}})
    cols.push_back(c);

  // Past the page-1 stub the description column takes the stub's width.
  double divisa = -1;
  // The point falls halfway into the description, after the columns before it. Header, rows and
  // closing line take the same value; otherwise they would widen at different places and the
  // columns would no longer meet.
  if (Paisagem) {
    divisa = 0;
    for (const TColuna& c : cols) {
      if (c.campo == "descr") {
        divisa += U(c.w) / 2;
        break;
      }
      divisa += U(c.w);
    }
  }
  // The items header: its title on page 1, the continuation's from page 2 on.
  if (fpNFe.Det.Count() > 0)
    for (const bool primeira : {true, false}) {
      TBandaRelatorio& b = r.Banda(TTipoBanda::CabecalhoColunas, 10.5);
      b.Paginas = primeira ? TPaginasBanda::Primeira : TPaginasBanda::DaSegunda;
      b.Divisa = divisa;
      Texto(b, 0, 0.3, W, 3,
            primeira ? "DADOS DO PRODUTO / SERVIÇOS" : "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS", FSecao);
      double x = 0;
      for (const TColuna& c : cols) {
        const double w = U(c.w);
        if (!fpDANFe.FormularioContinuo) b.Com(E::Retangulo(x, 3.2, w, 7));
        E& t = Texto(b, x + 0.3, 3.6, w - 0.6, 6.4, c.titulo, FTitulo, TAlinhamento::Centro);
        t.Estica = true;
        // CSOSN has five letters for a 22 unit column, so it runs a point smaller than CST.
        if (Paisagem && c.campo == "cst") t.Fonte.Pontos = c.titulo == "CSOSN" ? 4 : 5;
        x += w;
      }
    }

  // The rows: one per item, and the item's own information beneath when it
  // prints apart.
  QStringList nomes;
  for (const TColuna& c : cols) nomes << c.campo;
  // Four fields without a column: the item's information and the flags that choose the bands. Each
  // linha below has to supply its values in this order.
  nomes << "infad" << "temInfAd" << "par" << "impar";
  auto dados = std::make_shared<TDadosMemoria>(nomes);
  for (int i = 0; i < fpNFe.Det.Count(); ++i) {
    const TDetCollectionItem& it = *fpNFe.Det.Items(i);
    const TProd& p = it.Prod;
    const TICMS& icms = it.Imposto.ICMS;
    QString cst;
    // In portrait an item with a service code gets no tax situation and its cell stays blank;
    // landscape prints one for it too.
    if (Paisagem || it.Imposto.ISSQN.cListServ.empty())
      cst = Qs(OrigemMercadoriaParaCodigo(icms.orig) + (fpNFe.Emit.CRT == crtSimplesNacional
                                                           ? CSOSNIcmsParaCodigo(icms.CSOSN)
                                                           : CSTIcmsParaCodigo(icms.CST)));
    std::string un = p.uCom, qtd = d.FormatarQuantidade(DoubleDeCurrency(p.qCom)),
                vun = d.FormatarValorUnitario(p.vUnCom);
    // Three modes: the commercial unit, the taxable one, or both. With both asked for but equal
    // units, the commercial values set above are kept and print once.
    if (d.ImprimeValor == iuTributavel) {
      un = p.uTrib, qtd = d.FormatarQuantidade(DoubleDeCurrency(p.qTrib)), vun = d.FormatarValorUnitario(p.vUnTrib);
    } else if (d.ImprimeValor == iuComercialETributavel && p.uCom != p.uTrib) {
      un = d.ManterUnidades(p.uCom, p.uTrib);
      qtd = d.ManterQuantidades(DoubleDeCurrency(p.qCom), DoubleDeCurrency(p.qTrib));
      vun = d.ManterValoresUnitarios(p.vUnCom, p.vUnTrib);
    }
    const double vDesc = d.ManterVDesc(p.vDesc, p.vUnCom, DoubleDeCurrency(p.qCom));
    // With a product value of 100 and a vDesc of 10, net mode gives tot 10 and dsc 90; otherwise
    // tot is 100 and dsc 10.
    const QString tot = liquido ? Vr(vDesc) : Vr(DoubleDeCurrency(p.vProd));
    const QString dsc = liquido ? Vr(DoubleDeCurrency(p.vProd) - vDesc) : Vr(vDesc);
    std::string infad = Trim(it.infAdProd);
    // Each semicolon becomes a line break, and the search goes on from the replaced place: "LOTE
    // 1;VAL 2" becomes two lines.
    for (std::size_t k = 0; (k = infad.find(';', k)) != std::string::npos;) infad.replace(k, 1, "\n");
    const bool infadSeparada = !infad.empty() && d.ExibeInforAdicProduto == infSeparadamente;
    // Landscape has a column for the EAN, so the code column keeps the code.
    QVariantList linha = {Paisagem ? Qs(p.cProd) : Qs(d.ManterCodigo(p.cEAN, p.cProd))};
    if (ean) linha << Qs(p.cEAN);
    linha << LinhasR(d.ManterXProd(fpNFe, i)) << Qs(p.NCM) << cst << Qs(p.CFOP) << LinhasR(un) << LinhasR(qtd)
          << LinhasR(vun) << tot;
    if (desconto) linha << dsc;
    linha << Vr(DoubleDeCurrency(icms.vBC)) << Vr(DoubleDeCurrency(icms.vICMS));
    if (Paisagem) linha << Vr(DoubleDeCurrency(icms.vBCST)) << Vr(DoubleDeCurrency(icms.vICMSST));
    // Index 0 is the first item, so it counts as impar and the second as par.
    linha << Vr(DoubleDeCurrency(it.Imposto.IPI.vIPI)) << Vr(DoubleDeCurrency(icms.pICMS))
          << Vr(DoubleDeCurrency(it.Imposto.IPI.pIPI)) << Qs(infad) << infadSeparada << (i % 2 == 1) << (i % 2 == 0);
    dados->Adiciona(linha);
  }
  r.Dados = dados;
  // At least 12 units: the default spacing of 7 gives 12, and 20 gives 20.
  double hLinha = U(std::max(fpDANFe.EspacoEntreProdutos < 13 ? 12 : fpDANFe.EspacoEntreProdutos, 12));
  if (Paisagem) {
    // Courier's line is a unit shorter; more room only when asked for above it.
    const int texto = courier() ? 10 : 11;
    // With an 11 unit line, a spacing of 13 still gives 11 and 14 gives 14.
    hLinha = U(fpDANFe.EspacoEntreProdutos > texto + 2 ? fpDANFe.EspacoEntreProdutos : texto);
  }
  TFonte fi;
  fi.Familia = QStringLiteral("Arial");
  // Landscape rows are as short as one line of the item font.
  fi.Pontos = Paisagem ? 5.5 : 6.5;
  const double yCampo = Paisagem ? 0 : 0.5;
  // Two bands with the same cells and opposite conditions, so an item prints through one of them.
  // Only the par band may take a background.
  for (const bool par : {false, true}) {
    TBandaRelatorio& b = r.Banda(TTipoBanda::Mestre, hLinha);
    b.Estica = true;
    b.Condicao = par ? "par" : "impar";
    b.Divisa = divisa;
    // Portrait uses a fixed grey. Landscape takes the option's colour and forces full opacity: the
    // default 0xFFFFFF becomes 0xffffffff, plain white.
    if (par && fpDANFe.AlternaCoresProdutos)
      b.Fundo = Paisagem ? (0xff000000u | (fpDANFe.CorDestaqueProdutos & 0xffffffu)) : 0xffe5e5e5;
    double x = 0;
    for (const TColuna& c : cols) {
      const double w = U(c.w);
      E e = E::CampoDe(x + 0.4, yCampo, w - 0.8, hLinha - yCampo, c.campo, TFormato::Texto);
      e.Fonte = fi;
      e.Alinhamento = c.a;
      // The description and the two-unit columns wrap; codes and values shrink
      // to stay on their line.
      if (c.campo == "descr" || c.campo == "un" || c.campo == "qtd" || c.campo == "vun")
        e.Estica = true;
      else
        e.FonteMinima = 4;
      b.Com(e);
      x += w;
    }
  }
  // Prints beneath the row only for items whose information is asked for apart. It starts where
  // the code column ends and stretches with the text.
  TBandaRelatorio& ad = r.Banda(TTipoBanda::Mestre, hLinha);
  ad.Estica = true;
  ad.Condicao = "temInfAd";
  ad.Divisa = divisa;
  E e = E::CampoDe(U(wCod) + 0.5, 0.3, W - U(wCod) - 1, hLinha - 0.5, "infad", TFormato::Texto);
  e.Fonte = fi;
  e.Estica = true;
  ad.Com(e);
  // The line under an item is a band of its own after all of the item: below
  // the tallest cell of its row (a wrapped description) and below its own
  // information printed beneath, so nothing of it seems to open the next item.
  TBandaRelatorio& fim = r.Banda(TTipoBanda::Mestre, 0);
  fim.Divisa = divisa;
  fim.Com(E::Traco(0, 0, W));
}

// Writes into the last band, so it is called right after the footer's band is added. Landscape
// overrides it to note the title and draw it turned later.
void TfrlDANFeRLRetrato::TituloRodape(TRelatorio& r, const QString& titulo) {
  if (!fpDANFe.FormularioContinuo) Texto(r.Bandas.back(), 0, 0.3, W, 3, titulo, FSecao);
}

// Adds the page 1 footers and returns the text that did not fit, empty when all of it did or when
// the box may grow.
QString TfrlDANFeRLRetrato::DadosAdicionais(TRelatorio& r) {
  TVURuNFeDANFeRL& d = fpDANFe;
  const TISSQNtot& iss = fpNFe.Total.ISSQNtot;
  // The option forces the box; otherwise it takes a positive sum of services, base and tax and a
  // filled municipal registration.
  const bool issqn =
      d.ExibeDadosISSQN || (DoubleDeCurrency(iss.vServ) + DoubleDeCurrency(iss.vBC) + DoubleDeCurrency(iss.vISS) > 0 &&
                            !fpNFe.Emit.IM.empty());
  if (issqn) {
    TBandaRelatorio& b = r.Banda(TTipoBanda::RodapePagina, H + 3.5);
    b.Paginas = TPaginasBanda::Primeira;
    TituloRodape(r, "CÁLCULO DO ISSQN");
    const double w = W / 4;
    Celula(b, 0, 3.2, w, H, "INSCRIÇÃO MUNICIPAL", Qs(fpNFe.Emit.IM));
    Celula(b, w, 3.2, w, H, "VALOR TOTAL DOS SERVIÇOS", Vr(DoubleDeCurrency(iss.vServ)), TAlinhamento::Direita);
    Celula(b, 2 * w, 3.2, w, H, "BASE DE CÁLCULO DO ISSQN", Vr(DoubleDeCurrency(iss.vBC)), TAlinhamento::Direita);
    Celula(b, 3 * w, 3.2, W - 3 * w, H, "VALOR DO ISSQN", Vr(DoubleDeCurrency(iss.vISS)), TAlinhamento::Direita);
  }

  // The box holds what fits; the rest goes to the continuation after the items.
  QString texto = LinhasR(d.ManterInformacoesDadosAdicionais(fpNFe));
  // The same width has to serve for measuring, cutting and drawing; with another one the cut would
  // not match the lines that print.
  const double wInfo = W * 0.68 - 1, hCaixaPadrao = 28;
  // A growing box starts from 28 mm and nothing is left over. A fixed box keeps in texto what fits
  // in 24.5 mm of height and hands the rest to resto.
  double hCaixa = hCaixaPadrao;
  QString resto;
  if (d.ExpandirDadosAdicionaisAuto)
    hCaixa = std::max(hCaixaPadrao, AlturaTexto(texto, FInfo, wInfo) + U(Paisagem ? 2 : 10) - 3);
  else
    resto = CortaTextoQueCabe(texto, FInfo, wInfo, hCaixa - 3.5);
  const bool homologacao = fpNFe.Ide.tpAmb == taHomologacao;
  // The band holds the title, the box and 4 mm more for the line with the print time and the
  // system. With a 28 mm box it is 35.5 mm high and that line sits at 31.6.
  TBandaRelatorio& b = r.Banda(TTipoBanda::RodapePagina, hCaixa + 3.5 + 4);
  b.Paginas = TPaginasBanda::Primeira;
  TituloRodape(r, "DADOS ADICIONAIS");
  if (!d.FormularioContinuo) {
    b.Com(E::Retangulo(0, 3.2, W * 0.68, hCaixa));
    b.Com(E::Retangulo(W * 0.68, 3.2, W * 0.32, hCaixa));
    Texto(b, 0.5, 3.4, 60, 2.5, "INFORMAÇÕES COMPLEMENTARES", FTitulo);
    Texto(b, W * 0.68 + 0.5, 3.4, 40, 2.5, "RESERVADO AO FISCO", FTitulo);
  }
  E& info = Texto(b, 0.5, 6, wInfo, hCaixa - 3.5, texto, FInfo);
  info.Estica = true;
  Texto(b, W * 0.68 + 0.5, 6, W * 0.32 - 1, hCaixa - 3.5, Qs(fpNFe.procNFe.xMsg), FInfo).Estica = true;
  if (homologacao) {
    TFonte f = FSecao;
    f.Pontos = 9;
    Texto(b, 0, 3.2 + hCaixa - 5, W * 0.68, 4, "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL", f,
          TAlinhamento::Centro);
  }
  TFonte fc = FTitulo;
  fc.Pontos = 5.5;
  if (!d.Usuario.empty())
    Texto(b, 0, hCaixa + 3.6, W / 2, 3,
          Qs("DATA / HORA DA IMPRESSÃO: " + DateTimeToStr(Now()) + " - " + d.Usuario), fc);
  if (!d.Sistema.empty()) Texto(b, W / 2, hCaixa + 3.6, W / 2, 3, Qs(d.Sistema), fc, TAlinhamento::Direita);
  return resto;
}

// Runs after the footers are laid out, since only then is the remainder known; an empty one adds
// no band.
void TfrlDANFeRLRetrato::Continuacao(TRelatorio& r, const QString& resto) {
  const TVURuNFeDANFeRL& d = fpDANFe;
  if (!resto.isEmpty()) {
    TBandaRelatorio& c = r.Banda(TTipoBanda::Sumario, 10);
    c.Estica = true;
    c.Divisa = Paisagem ? W / 2 : -1;
    // Unless the option allows page 1, the text waits for the second page even when the first has
    // room.
    if (!d.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina) c.Paginas = TPaginasBanda::DaSegunda;
    Texto(c, 0, 1, W, 3, "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES", FSecao);
    E& m = Texto(c, 0.5, 4.5, W - 1, 4, resto, FInfo);
    m.Estica = true;
    // The frame closes 2 units below the memo.
    const double hm = AlturaTexto(resto, FInfo, W - 1);
    // The frame is not set to stretch, so its height is measured beforehand with the memo's own
    // font and width. Changing either in one place only would make frame and text disagree.
    c.Com(E::Retangulo(0, 4, W, hm + 1 + U(2)));
  }
}
