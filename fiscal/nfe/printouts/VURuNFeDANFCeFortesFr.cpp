/*
 * Describes the sale and cancellation receipts of a note as bands of stacked texts for the report
 * engine. rlVenda and rlCancelamento both start from NovoRelatorio, take the usable width left by
 * the margins and add their sections in paper order. They share the address, consultation URL and
 * QR code texts, while the item lines belong to the sale alone. Settings come from the component
 * and data from the note, both held by reference, so the two must outlive this object. Widths and
 * heights are in millimetres, with pixel settings converted by PxParaMm.
 */
#include "VURuNFeDANFCeFortesFr.h"

#include <algorithm>
#include <cmath>

#include "VURuChaveAcesso.h"
#include "VURuDFeReportFortes.h"
#include "VURuDinheiro.h"
#include "VURuGerador.h"
#include "VURuMascaras.h"
#include "VURuNFe.h"
#include "VURuNFeComponente.h"
#include "VURuNFeDANFCeFortes.h"
#include "VURuPilhaRelatorio.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

using namespace pilharelatorio;

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string V(double v) { return FormatarFloatBrasil(v, ",0.00"); }
// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as an empty one is found at every
// position.
std::string TrocarTodos(std::string s, const std::string& de, const std::string& para) {
  for (std::size_t i = 0; (i = s.find(de, i)) != std::string::npos; i += para.size()) s.replace(i, de.size(), para);
  return s;
}
// Line breaks as the engine draws them; ";" of observation texts breaks too.
QString Linhas(const std::string& s, bool pontoEVirgula = false) {
  // CRLF is reduced first so that one break stays one break. With pontoEVirgula, "a;b\r\nc"
  // becomes three lines.
  std::string t = TrocarTodos(s, "\r\n", "\n");
  if (pontoEVirgula) t = TrocarTodos(t, ";", "\n");
  return Q(t);
}

}  // namespace

// ---- Shared texts ----

std::string TVURuNFeDANFCeFortesFr::MontarEnderecoEmitente() const {
  const TenderEmit& e = FNFe.Emit.EnderEmit;
  // Optional parts bring their own separator, so a missing one leaves no stray comma or dash: "Rua
  // A", "10", "Centro", "Santos" and "SP" give "Rua A, 10 Centro - Santos - SP". A CEP of zero
  // counts as not given.
  std::string r = e.xLgr;
  if (!e.nro.empty()) r += ", " + e.nro;
  if (!e.xCpl.empty()) r += " " + e.xCpl;
  if (!e.xBairro.empty()) r += " " + e.xBairro;
  if (!e.xMun.empty()) r += " - " + e.xMun;
  if (!e.UF.empty()) r += " - " + e.UF;
  if (e.CEP > 0) r += " " + AplicarMascaraCEPInteiro(e.CEP);
  if (!e.fone.empty()) r += " Fone: " + AplicarMascaraTelefone(e.fone);
  // The mask of the state registration depends on the state, hence the UF argument.
  if (!FNFe.Emit.IE.empty()) r += " I.E.: " + AplicarMascaraInscEstadual(FNFe.Emit.IE, e.UF);
  return r;
}

std::string TVURuNFeDANFCeFortesFr::MontarEnderecoConsumidor() const {
  const TenderDest& e = FNFe.Dest.EnderDest;
  std::string r;
  // Blank parts are skipped and the rest joined by single spaces. With no address at all the
  // result is empty, which the receipts test to leave the line out.
  for (const std::string& p : {e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun}) {
    const std::string t = Trim(p);
    if (t.empty()) continue;
    if (!r.empty()) r += " ";
    r += t;
  }
  return r;
}

std::string TVURuNFeDANFCeFortesFr::URLConsulta() const { return FComponente.URLConsultaNFCe(FNFe); }

std::string TVURuNFeDANFCeFortesFr::TextoQRCode() const { return FComponente.TextoQRCodeNFCe(FNFe); }

// Fits the product description into the "[DesProd]" mark of linha so that the whole line comes
// close to the width. The target is 40 px, about 10.6 mm, short of larguraMm; a width that leaves
// nothing gives an empty text.
std::string TVURuNFeDANFCeFortesFr::AjustarDescricaoProduto(const std::string& linha, const std::string& xProd,
                                                            const TFonte& f, double larguraMm) const {
  const double alvo = larguraMm - PxParaMm(40);
  if (alvo <= 0) return "";
  const std::string desc = Trim(xProd);
  std::string r;
  // One character more at a time until the line reaches the target width.
  for (int n = 10; n < 1000; ++n) {
    // The whole line is measured, not the description alone, because codes and values around it
    // vary in length. The first line to reach the target is kept, so it can pass it by a
    // character's width. The count starts at 10, so the description gets at least that many places
    // even on a crowded line, and a line that never reaches the target ends with 999.
    r = TrocarTodos(linha, "[DesProd]", CompletarDireita(InicioTexto(desc, n), n));
    if (LarguraTexto(Q(r), f) >= alvo) break;
  }
  return r;
}

namespace {

// The fields of one item already formatted as text: number, code, quantity, unit, unit price and
// total. The item forms share them, so a value reads the same in all three.
struct TPartesItem {
  std::string N, C, Q, U, V, T;
};

}  // namespace

// The index is not checked, so i must lie below Det.Count(). The printed number is the note's own
// nItem, not i, filled with zeros: 7 gives "007".
static TPartesItem PartesItem(TVURuNFeDANFCeFortes& c, const TNFe& n, int i) {
  const TProd& p = n.Det.Items(i)->Prod;
  return {InteiroComZeros(p.nItem, 3),
          c.ManterCodigo(p.cEAN, p.cProd),
          c.FormatarQuantidade(DoubleDeCurrency(p.qCom), false),
          Trim(p.uCom),
          c.FormatarValorUnitario(p.vUnCom),
          V(DoubleDeCurrency(p.vProd))};
}

// Number, code, quantity, unit, price and total stay whole and the description takes up the slack,
// as in "001 789 [DesProd] 2 UN X 5,00 10,00" before the mark is replaced.
std::string TVURuNFeDANFCeFortesFr::MontarLinhaItemUmaLinha(int i, const TFonte& f, double larguraMm) {
  const TPartesItem p = PartesItem(FComponente, FNFe, i);
  return AjustarDescricaoProduto(p.N + " " + p.C + " " + "[DesProd] " + p.Q + " " + p.U + " X " + p.V + " " + p.T,
                                 FNFe.Det.Items(i)->Prod.xProd, f, larguraMm);
}

// Leaves the values out, so the description can use the rest of the width; rlVenda prints them on
// the second line.
std::string TVURuNFeDANFCeFortesFr::MontarLinhaItemDuasLinhas(int i, const TFonte& f, double larguraMm) {
  const TPartesItem p = PartesItem(FComponente, FNFe, i);
  return AjustarDescricaoProduto(p.N + " " + p.C + " " + "[DesProd]", FNFe.Det.Items(i)->Prod.xProd, f, larguraMm);
}

TRelatorio TVURuNFeDANFCeFortesFr::NovoRelatorio() const {
  TRelatorio r;
  r.Formatador = &FormatadorDeTextos();
  r.MargemEsquerda = FComponente.MargemEsquerda();
  r.MargemDireita = FComponente.MargemDireita();
  // Rounded to whole millimetres exactly as MontarRelatorio does for the final paper. The layouts
  // work out their text widths from this value, so a different rounding in one place would put
  // texts out of step with the page.
  r.LarguraPapel = std::round(FComponente.LarguraBobina / kPixelsPorMm);
  return r;
}

// ---- Sale receipt ----

TRelatorio TVURuNFeDANFCeFortesFr::rlVenda(bool Resumido) {
  TVURuNFeDANFCeFortes& c = FComponente;
  const TNFe& n = FNFe;
  TRelatorio r = NovoRelatorio();
  const double cw = r.LarguraPapel - r.MargemEsquerda - r.MargemDireita;
  const double m2 = 2, m1 = 1, recuo = 3;
  // Emission types other than teNormal all count as contingency. A blank protocol is tested apart,
  // because a contingency note that has since received one is no longer shown as pending.
  const bool contingencia = n.Ide.tpEmis != teNormal;
  const bool homologacao = n.Ide.tpAmb == taHomologacao;
  const bool semProtocolo = Trim(n.procNFe.nProt).empty();

  // 1. Issuer, with the logo above or beside.
  {
    TBandaRelatorio& b = Banda(r);
    QByteArray logo;
    const bool temLogo = TDFeReportFortes::CarregarLogo(logo, c.Logo);
    const double lw = PxParaMm(c.TamanhoLogoWidth), lh = PxParaMm(c.TamanhoLogoHeight);
    // The side layout needs a loaded logo as well as the setting; otherwise the texts keep the
    // full width. With a logo 77 px wide, about 20.4 mm, the side texts start near 23.4 mm.
    const bool lateral = temLogo && c.ImprimeLogoLateral;
    TPilha p(b, lateral ? m2 + lw + 1 : m2, lateral ? cw - 2 * m2 - lw - 1 : cw - 2 * m2);
    const TAlinhamento a = lateral ? TAlinhamento::Esquerda : TAlinhamento::Centro;
    if (temLogo) {
      E img = E::Figura(lateral ? m2 : (cw - lw) / 2, 0, lw, lh, logo);
      TDFeReportFortes::AjustarLogo(img, c.ExpandeLogoMarcaConfig());
      b.Elementos.push_back(img);
      // Read from img after AjustarLogo, so the texts start below the height the logo finally has.
      if (!lateral) p.DefineY(img.Altura + 1);
    }
    if (c.ImprimeNomeFantasia) p.Texto(Q(n.Emit.xFant), Arial(12, true), a);
    p.Texto(Q("CNPJ: " + AplicarMascaraCNPJ(n.Emit.CNPJCPF) + " " + n.Emit.xNome), Arial(9), a);
    p.Texto(Q(MontarEnderecoEmitente()), Arial(9), a);
    // The logo was put into the band directly, outside the stack, so the stack's height doesn't
    // count it. Without this minimum, short issuer texts would leave a band lower than the logo.
    if (lateral) b.Altura = std::max(b.Altura, lh);
  }
  // 2.
  TPilha(Banda(r), m2, cw - 2 * m2)
      .Texto(QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"), Arial(7, true));
  // 3. Homologation and contingency on grey.
  if (contingencia || homologacao) {
    TBandaRelatorio& b = Banda(r);
    b.Fundo = qRgb(192, 192, 192);
    TPilha p(b, m2, cw - 2 * m2);
    if (homologacao) {
      p.Texto(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"), Arial(9, true));
      p.Texto(QStringLiteral("SEM VALOR FISCAL"), Arial(9, true));
    }
    if (contingencia && semProtocolo) {
      p.Texto(QStringLiteral("EMITIDA EM CONTINGÊNCIA"), Arial(9, true));
      p.Texto(QStringLiteral("Pendente de Autorização"), Arial(9, true));
    }
  }
  // 4 to 9. Items.
  if (!Resumido) {
    const double lw = cw - 2 * m2;
    const TFonte fl = Arial(9, true);
    TPilha(Banda(r), m2, lw)
        .Texto(Q(TDFeReportFortes::EspacejarTextoGrafico("#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total",
                                                         static_cast<int>(lw * kPixelsPorMm) - 10, fl)),
               fl, TAlinhamento::Direita);
    const TFonte fi = c.FonteLinhaItem;
    const int larguraPx = static_cast<int>(lw * kPixelsPorMm);
    for (int i = 0; i < n.Det.Count(); ++i) {
      const TDetCollectionItem& d = *n.Det.Items(i);
      const TProd& pr = d.Prod;
      const TPartesItem pt = PartesItem(c, n, i);
      TPilha p(Banda(r), m2, lw);
      const std::string valores = TDFeReportFortes::EspacejarTextoGrafico(
          "|" + pt.Q + "|" + pt.U + " X " + pt.V + "|" + pt.T, larguraPx - 10, fi);
      // The one-line and two-line forms cut the description to fit. The remaining form prints it
      // whole, followed by the additional product text, and lets the row grow.
      if (c.ImprimeEmUmaLinha()) {
        p.Texto(Q(MontarLinhaItemUmaLinha(i, fi, lw)), fi, TAlinhamento::Centro);
      } else if (c.ImprimeEmDuasLinhas()) {
        p.Texto(Q(MontarLinhaItemDuasLinhas(i, fi, lw)), fi, TAlinhamento::Esquerda);
        p.Texto(Q(valores), fi, TAlinhamento::Esquerda);
      } else {
        std::string linha = pt.N + " " + pt.C + " " + Trim(pr.xProd);
        const std::string adicional = c.ManterinfAdProd(n, i);
        if (!Trim(adicional).empty()) linha += adicional;
        p.Texto(Linhas(linha), fi, TAlinhamento::Esquerda);
        p.Texto(Q(valores), fi, TAlinhamento::Esquerda);
      }
      if (!c.ImprimeDescAcrescItem) continue;
      const double vProd = DoubleDeCurrency(pr.vProd), vDesc = DoubleDeCurrency(pr.vDesc),
                   vFrete = DoubleDeCurrency(pr.vFrete),
                   vOutros = DoubleDeCurrency(pr.vSeg) + DoubleDeCurrency(pr.vOutro);
      // Gives an adjustment its own indented band. The net value goes under the last adjustment of
      // the item only, which the caller signals through liquido.
      const auto linhaValor = [&](const char* rotulo, const std::string& valor, const TFonte& f,
                                  bool liquido, double vLiquido) {
        TPilha q(Banda(r), m2 + recuo, lw - recuo);
        q.Par(QString::fromUtf8(rotulo), Q(valor), f, f);
        if (liquido) q.Par(QStringLiteral("Valor Líquido"), Q(V(vLiquido)), f, f);
      };
      // An adjustment shows the net value when no later one follows. For a product of 100 with 10
      // off and 5 of freight, the discount prints "-10,00" alone and the freight prints "+5,00"
      // with a net of "95,00". Insurance and other charges are summed into the one "Acréscimo"
      // line.
      if (vDesc > 0) linhaValor("Desconto", "-" + V(vDesc), fi, vFrete + vOutros <= 0, vProd - vDesc);
      if (vFrete > 0) linhaValor("Frete", "+" + V(vFrete), Arial(9), vOutros <= 0, vProd + vFrete - vDesc);
      if (vOutros > 0) linhaValor("Acréscimo", "+" + V(vOutros), fi, true, vProd + vFrete + vOutros - vDesc);
    }
    TPilha(Banda(r), m2, lw).Espaco(PxParaMm(2));
  }
  // 10 to 17. Totals and payments.
  {
    const TICMSTot& t = n.Total.ICMSTot;
    TPilha p(Banda(r), m2, cw - 2 * m2);
    p.Par(QStringLiteral("QTD. TOTAL DE ITENS"), Q(InteiroComZeros(n.Det.Count(), 3)), Arial(9, true), Arial(9, true));
    // Goods and services are added, as the note keeps them in separate totals.
    p.Par(QStringLiteral("VALOR TOTAL R$"), Q(V(DoubleDeCurrency(t.vProd) + DoubleDeCurrency(n.Total.ISSQNtot.vServ))),
          Arial(9, true), Arial(9, true));
    const double acrescimos = DoubleDeCurrency(t.vSeg) + DoubleDeCurrency(t.vOutro);
    if (DoubleDeCurrency(t.vDesc) > 0)
      p.Par(QStringLiteral("Descontos R$"), Q("-" + V(DoubleDeCurrency(t.vDesc))), Arial(9), Arial(9, true));
    if (DoubleDeCurrency(t.vFrete) > 0)
      p.Par(QStringLiteral("Frete R$"), Q("+" + V(DoubleDeCurrency(t.vFrete))), Arial(9), Arial(9, true));
    if (acrescimos > 0) p.Par(QStringLiteral("Acréscimos R$"), Q("+" + V(acrescimos)), Arial(9), Arial(9, true));
    // The amount to pay is printed when a discount, freight or surcharge line came before it;
    // without one, the total line above stands alone.
    if (DoubleDeCurrency(t.vFrete) + acrescimos > 0 || DoubleDeCurrency(t.vDesc) > 0)
      p.Par(QStringLiteral("VALOR A PAGAR R$"), Q(V(DoubleDeCurrency(t.vNF))), Arial(9, true), Arial(9, true));
    p.Par(QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("Valor Pago"), Arial(9), Arial(9));
    for (int i = 0; i < n.pag.Count(); ++i)
      p.Par(Q(c.ManterDescricaoPagamentos(*n.pag.Items(i))), Q(V(DoubleDeCurrency(n.pag.Items(i)->vPag))), Arial(9),
            Arial(9));
    // Change recorded in the note wins, and the component's value serves when the note has none.
    // Zero change prints no line.
    const double troco = n.pag.vTroco.raw != 0 ? DoubleDeCurrency(n.pag.vTroco) : DoubleDeCurrency(c.vTroco);
    if (troco > 0) p.Par(QStringLiteral("Troco R$"), Q(V(troco)), Arial(9), Arial(9));
  }
  // 18. Access key.
  const bool naoEnviada = n.Ide.tpEmis == teNormal && n.procNFe.cStat == 0;
  {
    TPilha p(Banda(r), m1, cw - 2 * m1);
    p.Texto(QStringLiteral("Consulte pela Chave de Acesso em"), Arial(9, true));
    TFonte fu = Arial(13);
    E& url = p.Texto(Q(URLConsulta()), fu);
    url.Estica = false;  // one line, shrinking
    TDFeReportFortes::DiminuirFonteSeNecessario(url, 5);
    if (naoEnviada)
      p.Texto(QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"), Arial(9)).Cor(qRgb(255, 0, 0));
    else
      p.Texto(Q(SepararChaveEmBlocos(FiltrarDigitos(n.infNFe.ID))), Arial(9));
  }
  // Consumer, number and protocol texts: below the QR code or beside it.
  std::string identificacao;
  bool identificado = true;
  // A foreign id comes before the CPF or CNPJ. The two are told apart by length, which relies on
  // unmasked digits: 11 are below 12 and take the CPF mask, 14 take the CNPJ mask. An unidentified
  // consumer also keeps the name line from printing.
  if (!n.Dest.idEstrangeiro.empty())
    identificacao = "CONSUMIDOR Id. Estrangeiro: " + n.Dest.idEstrangeiro;
  else if (!Trim(n.Dest.CNPJCPF).empty())
    identificacao = Trim(n.Dest.CNPJCPF).size() < 12 ? "CONSUMIDOR CPF: " + AplicarMascaraCPF(n.Dest.CNPJCPF)
                                                     : "CONSUMIDOR CNPJ: " + AplicarMascaraCNPJ(n.Dest.CNPJCPF);
  else {
    identificacao = "CONSUMIDOR NÃO IDENTIFICADO";
    identificado = false;
  }
  // The copy's destination is named only while there is no protocol.
  const std::string via = semProtocolo ? std::string(" Via ") + (c.ViaConsumidor ? "Consumidor" : "Empresa") : "";
  const std::string numero = InteiroComZeros(n.Ide.nNF, 9), serie = InteiroComZeros(n.Ide.serie, 3),
                    emissao = FormatarDataHoraBrasil(n.Ide.dEmi);
  std::string mensagem;
  // The homologation warning comes first and the authority's message goes on a new line after it.
  // The newline is left out when there is no warning, so the text doesn't open with a blank line.
  if (homologacao) mensagem = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\nSEM VALOR FISCAL";
  if (!Trim(n.procNFe.xMsg).empty()) mensagem += (mensagem.empty() ? "" : "\n") + n.procNFe.xMsg;
  const std::string endereco = MontarEnderecoConsumidor();
  // Writes the same consumer, number and protocol texts for both QR positions. The narrow side
  // column breaks the number line into several and prints the name in bold; the full width keeps
  // number, series and date together.
  const auto textosConsumidor = [&](TPilha& p, double px, TAlinhamento a, bool lateral) {
    p.Texto(Q(identificacao), Arial(px, true), a);
    if (identificado && !Trim(n.Dest.xNome).empty()) p.Texto(Q(n.Dest.xNome), Arial(px, lateral), a);
    if (!Trim(endereco).empty()) p.Texto(Q(endereco), Arial(px), a);
    if (lateral)
      p.Texto(Q("NFC-e nº " + numero + " \nSérie " + serie + " \n" + emissao + "\n" + via), Arial(px, true), a);
    else
      p.Texto(Q("NFC-e nº " + numero + " Série " + serie + " " + emissao + via), Arial(px, true), a);
    if (!semProtocolo) {
      p.Texto(Q("Protocolo de Autorização: " + n.procNFe.nProt), Arial(px), a);
      if (n.procNFe.dhRecbto != 0)
        p.Texto(Q("Data de Autorização " + FormatarDataHoraBrasil(n.procNFe.dhRecbto)), Arial(px), a);
    }
    if (contingencia && semProtocolo)
      p.Texto(QStringLiteral("EMITIDA EM CONTINGÊNCIA\nPendente de Autorização"), Arial(px, true), a);
  };
  // Built without a position or size; the branch that places it fills them in before copying it
  // into its band.
  E qr = E::Barras(TTipoElemento::QRCode, 0, 0, 0, 0, {});
  qr.Texto = Q(TextoQRCode());
  qr.NivelQR = TNivelQR::L;  // the consumer portal's symbols: level L, one module of quiet zone
  qr.ZonaQuietaQR = 1;
  qr.Centro();
  // Below the texts, the QR code spans the width of a band of its own, 40 mm high. Beside them it
  // takes 144 by 120 px, about 38 by 32 mm, and the texts use what is left to its right.
  if (!c.ImprimeQRCodeLateral) {
    TPilha p(Banda(r), m1, cw - 2 * m1);
    textosConsumidor(p, 9, TAlinhamento::Centro, false);
    TPilha f(Banda(r), m1, cw - 2 * m1);
    if (c.Cancelada) f.Texto(QStringLiteral("NFC-e CANCELADA"), Arial(9, true));
    if (!mensagem.empty()) f.Texto(Q(mensagem), Arial(9));
    TBandaRelatorio& bq = Banda(r);
    qr.X = m1;
    qr.Largura = cw - 2 * m1;
    qr.Altura = 40;
    bq.Elementos.push_back(qr);
    // The code goes into the band without a TPilha, so the height has to be set by hand.
    bq.Altura = qr.Altura;
  } else {
    TPilha f(Banda(r), m1, cw - 2 * m1);
    if (c.Cancelada) f.Texto(QStringLiteral("NFC-e CANCELADA"), Arial(9, true));
    TBandaRelatorio& b = Banda(r);
    const double qw = PxParaMm(144), qh = PxParaMm(120);
    qr.X = m1;
    qr.Largura = qw;
    qr.Altura = qh;
    b.Elementos.push_back(qr);
    TPilha p(b, m1 + qw + 1, cw - 2 * m1 - qw - 1);
    textosConsumidor(p, 8, TAlinhamento::Esquerda, true);
    if (!mensagem.empty()) p.Texto(Q(mensagem), Arial(8), TAlinhamento::Esquerda);
    // Keeps the band at least as high as the code when the texts beside it are short.
    b.Altura = std::max(b.Altura, qh);
  }
  // 23. Footer.
  {
    TPilha p(Banda(r), m2, cw - 2 * m2);
    // The taxpayer's own fields come first, one per line as "name: text", and the complementary
    // text follows. The semicolons in all of it become line breaks too.
    std::string obs;
    if (c.ImprimeInfContr)
      for (int i = 0; i < n.InfAdic.obsCont.Count(); ++i)
        obs += n.InfAdic.obsCont.Items(i)->xCampo + ": " + n.InfAdic.obsCont.Items(i)->xTexto + "\n";
    obs += n.InfAdic.infCpl;
    if (!Trim(obs).empty()) p.Texto(Linhas(obs, true), Arial(9));
    // The three tax shares come from the component, not from the note. If they sum to zero, the
    // separate form gives way to the note's own tax total, when that is positive.
    const double tribs = DoubleDeCurrency(c.vTribFed) + DoubleDeCurrency(c.vTribEst) + DoubleDeCurrency(c.vTribMun);
    if (c.ImprimeTributos == trbSeparadamente && tribs > 0)
      p.Texto(Q("Tributos Incidentes Lei Federal 12.741/12 - Total R$ " + V(tribs) + " Federal R$ " +
                V(DoubleDeCurrency(c.vTribFed)) + " Estadual R$ " + V(DoubleDeCurrency(c.vTribEst)) + " Municipal R$ " +
                V(DoubleDeCurrency(c.vTribMun))),
              Arial(9));
    else if (c.ImprimeTributos != trbNenhum && DoubleDeCurrency(n.Total.ICMSTot.vTotTrib) > 0)
      p.Texto(
          Q("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ " + V(DoubleDeCurrency(n.Total.ICMSTot.vTotTrib))),
          Arial(9));
    TFonte credito = Arial(8, true);
    credito.Italico = true;
    p.Texto(Q(!c.Sistema.empty() ? c.Sistema + "        " : "Quorvi"), credito, TAlinhamento::Direita);
    // Blank paper after the last text, from a setting in pixels.
    p.Espaco(PxParaMm(c.EspacoFinal));
  }
  return r;
}

// ---- Cancellation receipt ----

TRelatorio TVURuNFeDANFCeFortesFr::rlCancelamento() {
  TVURuNFeDANFCeFortes& c = FComponente;
  const TNFe& n = FNFe;
  TRelatorio r = NovoRelatorio();
  const double cw = r.LarguraPapel - r.MargemEsquerda - r.MargemDireita;
  // The whole cancellation receipt is one stack in one band, unlike the sale, so the order of the
  // calls below is the order on paper. It keeps 1 mm free on either side.
  TPilha p(Banda(r), 1, cw - 2);
  p.Texto(Q(n.Emit.xFant), Arial(15, true));
  p.Texto(Q(n.Emit.xNome), Arial(9));
  std::string doc = "CNPJ:" + FiltrarDigitos(n.Emit.CNPJCPF);
  if (!n.Emit.IE.empty()) doc += " IE:" + n.Emit.IE;
  if (!n.Emit.IM.empty()) doc += " IM:" + n.Emit.IM;
  p.Texto(Q(doc), Arial(9));
  p.Texto(Q(MontarEnderecoEmitente()), Arial(9));
  p.Traco();
  p.Texto(QStringLiteral("DANFE NFC-e - Documento Auxiliar"), Arial(11, true));
  p.Texto(QStringLiteral("da Nota Fiscal Eletrônica para Consumidor Final"), Arial(11, true));
  p.Texto(QStringLiteral("DOCUMENTO CANCELADO"), Arial(11, true));
  if (!n.InfAdic.infCpl.empty()) {
    p.Traco();
    p.Texto(QStringLiteral("AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"), Arial(8, true));
    p.Texto(Linhas(n.InfAdic.infCpl, true), Arial(9));
  }
  p.Traco();
  p.Texto(QStringLiteral("CONSUMIDOR"), Arial(9, true));
  std::string consumidor;
  // The choice follows the sale receipt, with 11 digits read as CPF and 14 as CNPJ, but the name
  // is joined to the same line.
  if (!n.Dest.idEstrangeiro.empty())
    consumidor = "CONSUMIDOR ID Estrangeiro: " + n.Dest.idEstrangeiro + " " + n.Dest.xNome;
  else if (!Trim(n.Dest.CNPJCPF).empty())
    consumidor = (Trim(n.Dest.CNPJCPF).size() < 12 ? "CONSUMIDOR CPF: " + AplicarMascaraCPF(n.Dest.CNPJCPF)
                                                   : "CONSUMIDOR CNPJ: " + AplicarMascaraCNPJ(n.Dest.CNPJCPF)) +
                 " " + n.Dest.xNome;
  else
    consumidor = "CONSUMIDOR NÃO IDENTIFICADO";
  p.Texto(Q(consumidor), Arial(9));
  if (!Trim(MontarEnderecoConsumidor()).empty()) p.Texto(Q(MontarEnderecoConsumidor()), Arial(9));
  p.Traco();
  // One heading at most: the homologation warning takes precedence, so a contingency note in that
  // environment shows no contingency line here.
  const std::string cabecalho = n.Ide.tpAmb == taHomologacao ? "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"
                                : n.Ide.tpEmis != teNormal   ? "EMITIDA EM CONTINGÊNCIA"
                                                             : "";
  if (!cabecalho.empty()) p.Texto(Q(cabecalho), Arial(8, true));
  p.Texto(Q("Número " + InteiroComZeros(n.Ide.nNF, 9) + " - " + "Série " + InteiroComZeros(n.Ide.serie, 3)), Arial(9));
  p.Texto(Q("Emissão " + FormatarDataHoraBrasil(n.Ide.dEmi) + " - " + "Via " +
            (c.ViaConsumidor ? "Consumidor" : "Estabelecimento")),
          Arial(9));
  p.Traco();
  E& url = p.Texto(Q("Consulte pela Chave de Acesso em " + URLConsulta()), Arial(9));
  url.Estica = false;
  TDFeReportFortes::DiminuirFonteSeNecessario(url, 5);
  p.Texto(QStringLiteral("CHAVE DE ACESSO"), Arial(9, true));
  // Here a missing status is enough for the notice, whatever the emission type, so an unsent
  // contingency note shows no key, while the sale receipt does print it.
  if (n.procNFe.cStat == 0)
    p.Texto(QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"), Arial(9)).Cor(qRgb(255, 0, 0));
  else
    p.Texto(Q(SepararChaveEmBlocos(FiltrarDigitos(n.infNFe.ID))), Arial(9));
  if (c.Cancelada) p.Texto(QStringLiteral("NFC-e CANCELADA"), Arial(9, true));
  if (!Trim(n.procNFe.xMsg).empty()) p.Texto(Q(n.procNFe.xMsg), Arial(9));
  p.Traco();
  p.Texto(QStringLiteral("Consulta via leitor de QR Code"), Arial(9));
  E qr = E::Barras(TTipoElemento::QRCode, 1, 0, cw - 2, 40, {});
  qr.Texto = Q(TextoQRCode());
  qr.NivelQR = TNivelQR::L;
  qr.ZonaQuietaQR = 1;
  qr.Centro();
  // Added through the stack with its height, so the protocol line lands below the code and no band
  // height needs setting.
  p.Elemento(qr, 40);
  // The label is printed even without a protocol number, and a zero receipt date is left blank.
  p.Texto(Q("Protocolo de Autorização: " + n.procNFe.nProt + " " +
            (n.procNFe.dhRecbto != 0 ? FormatarDataHoraBrasil(n.procNFe.dhRecbto) : "")),
          Arial(8, true));
  TFonte credito = Arial(8, true);
  credito.Italico = true;
  p.Texto(Q(!c.Sistema.empty() ? c.Sistema + "        " : "Quorvi"), credito, TAlinhamento::Direita);
  p.Espaco(PxParaMm(c.EspacoFinal));
  return r;
}
