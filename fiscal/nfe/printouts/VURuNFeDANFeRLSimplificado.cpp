/*
 * Builds a simplified DANFE on paper 90 mm wide and 280 mm high, as a single column of bands.
 * Montar first settles page and margins, then adds the bands from top to bottom: key and issuer,
 * the headers with general data and recipient, the items, the totals and the footer. The item rows
 * travel through an in-memory data set whose field names the item bands refer to, while the other
 * texts are put straight into their bands. The status and tax lines come from helpers that read
 * the note afresh at each call. A protocol text set through ProtocoloNFE must be in place before
 * Montar runs, since it is read there.
 */
#include "VURuNFeDANFeRLSimplificado.h"

#include <algorithm>

#include "VURuChaveAcesso.h"
#include "VURuConversao.h"
#include "VURuConversaoNFe.h"
#include "VURuDFeReportFortes.h"
#include "VURuDinheiro.h"
#include "VURuMascaras.h"
#include "VURuNFe.h"
#include "VURuNFeDANFeRL.h"
#include "VURuNFeDANFeRLRetratoApoio.h"
#include "VURuPilhaRelatorio.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace retrato;

namespace {

// Street, number, complement, district, city/state: the issuer's and the
// recipient's second line.
template <typename TEndereco>
QString EnderecoSimplificado(const TEndereco& e) {
  // A number of "0" stands for no number and is skipped, as are an empty complement and district.
  // A full address reads like "Rua A, 10, Sala 2, Centro, Cidade/ SP".
  std::string r = e.xLgr;
  if (e.nro != "0") r += ", " + e.nro;
  if (!e.xCpl.empty()) r += ", " + e.xCpl;
  if (!e.xBairro.empty()) r += ", " + e.xBairro;
  return Qs(r + ", " + e.xMun + "/ " + e.UF);
}

}  // namespace

// The text goes into the shared fpDANFe object, not into this form, so it remains there for later
// reports that use the same object.
void TfrlDANFeRLSimplificado::ProtocoloNFE(const std::string& AProtocolo) { fpDANFe.Protocolo = AProtocolo; }

// Picks a single text, each later test overwriting the earlier one: contingency wins over the
// note's status, and that over the test environment. An authorized note (100) in the test
// environment therefore keeps the test text. An empty result means there is nothing to announce.
QString TfrlDANFeRLSimplificado::LinhaSituacao() const {
  QString s;
  if (fpNFe.Ide.tpAmb == taHomologacao) s = QStringLiteral("HOMOLOGAÇÂO - SEM VALOR FISCAL");
  const TProcNFe& p = fpNFe.procNFe;
  // A status of 0 skips this step entirely, so the Cancelada flag has an effect only once the note
  // carries a status.
  if (p.cStat > 0) {
    if (fpDANFe.Cancelada || p.cStat == 101 || p.cStat == 151 || p.cStat == 155) s = QStringLiteral("NF-e CANCELADA");
    else if (p.cStat == 110) s = QStringLiteral("NF-e DENEGADA");
    else if (p.cStat != 100) s = Qs(p.xMotivo);
  }
  if (fpNFe.Ide.tpEmis == teContingencia || fpNFe.Ide.tpEmis == teFSDA)
    s = QStringLiteral("DANFE em Contingencia - impresso em decorrencia de problemas tecnicos");
  return s;
}

QString TfrlDANFeRLSimplificado::LinhaTributos() const {
  const double trib = DoubleDeCurrency(fpNFe.Total.ICMSTot.vTotTrib), total = DoubleDeCurrency(fpNFe.Total.ICMSTot.vNF);
  // A note with a total of zero shows 0% and avoids the division. Taxes of 25.00 on a total of
  // 200.00 print as 25,00(12,50%).
  const double perc = total > 0 ? trib / total * 100 : 0;
  return Qs("Valor aprox. dos tributos: " + FormatarFloatBrasil(trib, ",0.00") + "(" +
            FormatarFloatBrasil(perc, ",0.00") + "%)(Fonte: IBPT)");
}

TRelatorio TfrlDANFeRLSimplificado::Montar() {
  TRelatorio r;
  // The general settings come first so that the paper size set below has the last word. The
  // margins must also be known before W is computed from them.
  TDFeReportFortes::AjustarReport(r, fpDANFe);
  TDFeReportFortes::AjustarMargem(r, fpDANFe);
  r.Papel = TPapel::Personalizado;
  r.LarguraPapel = 90;
  r.AlturaPapel = 280;
  // Only the address is stored, so the formatter has to live at least as long as the report.
  r.Formatador = &pilharelatorio::FormatadorDeTextos();
  r.Nome = Qs("NF-e: " + FormatarFloatBrasil(fpNFe.Ide.nNF, "000,000,000"));
  const double W = 90 - r.MargemEsquerda - r.MargemDireita;
  const TFonte f = pilharelatorio::Arial(10), fn = pilharelatorio::Arial(10, true),
               ft = pilharelatorio::Arial(12, true), fi = pilharelatorio::Arial(9);
  // Each call opens a new band of the given kind in the report and returns a stack over the full
  // width W, starting at zero height. Calls thus fix the order of the bands on paper.
  const auto pilha = [&](TTipoBanda tipo) {
    TBandaRelatorio& b = r.Banda(tipo, 0);
    b.Altura = 0;
    return pilharelatorio::TPilha(b, 0, W);
  };

  // Key band: page 1 only, as a title.
  {
    // The id can carry letters in front of the key, and both the barcode and the printed blocks
    // need the digits alone.
    const std::string chave = FiltrarDigitos(fpNFe.infNFe.ID);
    pilharelatorio::TPilha p = pilha(TTipoBanda::Titulo);
    p.Texto("DANFE Simplificado da NF-e", ft);
    p.Espaco(1);
    // Starting at 3 with a width of W - 6 leaves 3 mm free on both sides of the bars. They are 11
    // mm high in a slot of 12, which separates them from the text below.
    E bar = E::Barras(TTipoElemento::Code128, 3, 0, W - 6, 11, {});
    bar.Texto = Qs(chave);
    p.Elemento(bar, 12);
    p.Texto("CHAVE DE ACESSO", fn);
    p.Texto(Qs(SepararChaveEmBlocos(chave)), f);
    QString titulo = QStringLiteral("Protocolo de Autorização:");
    // The title follows the status only for normal and SCAN emission. Other emission types, and
    // statuses not listed here, keep the general title set above.
    if (fpNFe.Ide.tpEmis == teNormal || fpNFe.Ide.tpEmis == teSCAN) {
      switch (fpNFe.procNFe.cStat) {
        case 100: titulo = QStringLiteral("Protocolo de Autorização"); break;
        case 101: case 151: case 155: titulo = QStringLiteral("Protocolo de Homologação de Cancelamento"); break;
        case 110: titulo = QStringLiteral("Protocolo de Denegação de Uso"); break;
        default: break;
      }
    }
    p.Texto(titulo, fn);
    const TProcNFe& pr = fpNFe.procNFe;
    // A protocol text set from outside replaces the note's own. Otherwise the number is printed
    // with the time of receipt, which is left out when it is zero.
    p.Texto(!fpDANFe.Protocolo.empty() ? Qs(fpDANFe.Protocolo)
                                       : Qs(pr.nProt + " " + (pr.dhRecbto == 0 ? "" : FormatarDataHoraBrasil(pr.dhRecbto))),
            f);
    p.Traco();
  }
  // Issuer.
  {
    pilharelatorio::TPilha p = pilha(TTipoBanda::Titulo);
    QByteArray logo;
    // If no logo can be loaded the block simply starts with the issuer's name.
    if (TDFeReportFortes::CarregarLogo(logo, fpDANFe.Logo)) {
      E img = fpDANFe.ExpandeLogoMarca ? E::Figura(0, 0, std::min(U(284), W), U(108), logo)
                                       : E::Figura((W - 20) / 2, 0, 20, 15, logo);
      // The adjustment has to precede p.Elemento, because the space reserved in the stack is taken
      // from the image's height at that moment.
      if (fpDANFe.ExpandeLogoMarca) TDFeReportFortes::AjustarLogo(img, fpDANFe.ExpandeLogoMarcaConfig());
      p.Elemento(img, img.Altura + 1);
    }
    const TEmit& e = fpNFe.Emit;
    p.Texto(Qs(fpDANFe.ManterNomeImpresso(e.xNome, e.xFant)), fn);
    p.Texto(EnderecoSimplificado(e.EnderEmit), f);
    p.Texto(Qs("CNPJ: " + AplicarMascaraCNPJouCPF(e.CNPJCPF) + " IE: " + e.IE), f);
    p.Traco();
  }
  // General data, every page.
  {
    pilharelatorio::TPilha p = pilha(TTipoBanda::CabecalhoColunas);
    // The same two emission types select the contingency text in LinhaSituacao; the two tests have
    // to stay in step or the page would contradict itself.
    const bool fsda = fpNFe.Ide.tpEmis == teContingencia || fpNFe.Ide.tpEmis == teFSDA;
    p.Texto(fsda ? "CONTINGENCIA FS-DA" : "EMISSÃO NORMAL", fn);
    p.Texto(Qs("0 - ENTRADA / 1 - SAÍDA  " + TipoNFeParaCodigo(fpNFe.Ide.tpNF)), f);
    p.Texto(Qs("Número: " + FormatarFloatBrasil(fpNFe.Ide.nNF, "000,000,000") + " - Série: " +
               FormatarFloatBrasil(fpNFe.Ide.serie, "000")),
            f);
    p.Texto(Qs("Emissão: " + FormatarDataHoraBrasil(fpNFe.Ide.dEmi)), f);
    p.Traco();
  }
  // Recipient with the status line.
  {
    // This is a column header band like the one before it, so the recipient and the status line
    // are repeated along with the general data.
    pilharelatorio::TPilha p = pilha(TTipoBanda::CabecalhoColunas);
    p.Texto("DESTINATÁRIO", fn);
    const QString situacao = LinhaSituacao();
    if (!situacao.isEmpty()) p.Texto(situacao, fn);
    const TDest& d = fpNFe.Dest;
    p.Texto(Qs(d.xNome), f);
    p.Texto(EnderecoSimplificado(d.EnderDest), f);
    p.Texto(Qs("CPF/CNPJ: " + AplicarMascaraCNPJouCPF(d.CNPJCPF) + " IE: " + d.IE), f);
    p.Traco();
  }
  // Item titles.
  const QString cst = fpNFe.Emit.CRT == crtSimplesNacional ? QStringLiteral("Csosn") : QStringLiteral("Cst");
  // The positions assume a body of 70 mm and are scaled by W / 70. With W at 84, the unit value
  // starts at 45 * 1.2 = 54 mm and is 18 mm wide.
  const double c[] = {0, 10, 22, 34, 45, 60, 69};  // mm of the second line's columns
  // Serves both the headings and the values, so the two cannot drift apart. With campos set, the
  // elements are bound to field names and t is not read, which is why an empty list may be passed;
  // without it, t needs six entries.
  const auto colunas = [&](TBandaRelatorio& b, double y, const std::vector<QString>& t, const TFonte& fo,
                           bool campos) {
    const QString nomes[] = {"cfop", "cst", "qtd", "un", "vun", "vtot"};
    for (int i = 0; i < 6; ++i) {
      const double x = c[i] * W / 70, w = (i == 5 ? W - x : (c[i + 1] - c[i]) * W / 70);
      E e = campos ? E::CampoDe(x, y, w, 4, nomes[i], TFormato::Texto) : E::Rotulo(x, y, w, 4, t[static_cast<size_t>(i)]);
      e.Fonte = fo;
      e.FonteMinima = 4;
      // Quantity, unit value and item total are aligned right; index 3, the unit, stays left with
      // the codes.
      if (i >= 2 && i != 3) e.Alinhamento = TAlinhamento::Direita;
      b.Com(e);
    }
  };
  {
    TBandaRelatorio& b = r.Banda(TTipoBanda::CabecalhoColunas, 9);
    for (const auto& [x, w, t] : std::initializer_list<std::tuple<double, double, const char*>>{
             {0, 10, "Item"}, {10, 20, "Codigo"}, {30, 40, "Descrição do Produto"}}) {
      E e = E::Rotulo(x * W / 70, 0, w * W / 70, 4, QString::fromUtf8(t));
      e.Fonte = fn;
      b.Com(e);
    }
    colunas(b, 4, {"Cfop", cst, "Qtd", "Und", "V.Unit. (R$)", "V.Item (R$)"}, fn, false);
    b.Com(E::Traco(0, 8.5, W));
  }
  // Items: two lines each, the description growing.
  auto dados = std::make_shared<TDadosMemoria>(
      QStringList{"item", "cod", "descr", "cfop", "cst", "qtd", "un", "vun", "vtot"});
  TVURuNFeDANFeRL& d = fpDANFe;
  for (int i = 0; i < fpNFe.Det.Count(); ++i) {
    const TDetCollectionItem& it = *fpNFe.Det.Items(i);
    const TProd& p = it.Prod;
    std::string descr = p.xProd;
    // The additional information joins the description after a blank line, so one stretching field
    // carries both.
    if (!it.infAdProd.empty()) descr += "\n\nInfAd: " + it.infAdProd;
    // The printed code is the origin followed by the tax code, which is the CSOSN for issuers
    // under Simples Nacional and the CST for others. Origin 0 gives "0102" with CSOSN 102 and
    // "000" with CST 00.
    const TICMS& icms = it.Imposto.ICMS;
    // The values are positional: their order must be that of the field names given when the data
    // set was created, or columns would show each other's content.
    dados->Adiciona(
        {Qs(FormatarFloatBrasil(i + 1, "000")), Qs(d.ManterCodigo(p.cEAN, p.cProd)), Qs(descr), Qs(p.CFOP),
         Qs(OrigemMercadoriaParaCodigo(icms.orig) +
            (fpNFe.Emit.CRT == crtSimplesNacional ? CSOSNIcmsParaCodigo(icms.CSOSN) : CSTIcmsParaCodigo(icms.CST))),
         Qs(d.FormatarQuantidade(DoubleDeCurrency(p.qCom))), Qs(p.uCom), Qs(d.FormatarValorUnitario(p.vUnCom)),
         Vr(DoubleDeCurrency(p.vProd))});
  }
  r.Dados = dados;
  {
    TBandaRelatorio& b = r.Banda(TTipoBanda::Mestre, 9);
    b.Estica = true;
    // The three fields use the same 10, 20 and 40 parts of 70 as the headings Item, Codigo and
    // Descrição.
    E item = E::CampoDe(0, 0, 10 * W / 70, 4, "item", TFormato::Texto);
    E cod = E::CampoDe(10 * W / 70, 0, 20 * W / 70, 4, "cod", TFormato::Texto).EncolheAte(4);
    E desc = E::CampoDe(30 * W / 70, 0, 40 * W / 70, 4, "descr", TFormato::Texto).Esticando();
    for (E* e : {&item, &cod, &desc}) {
      e->Fonte = fi;
      b.Com(*e);
    }
    // The values line sits under the description, however long it grew.
    TBandaRelatorio& v = r.Banda(TTipoBanda::Mestre, 5);
    colunas(v, 0, {}, fi, true);
  }
  // Totals, invoice, instalments, taxes.
  {
    pilharelatorio::TPilha p = pilha(TTipoBanda::Sumario);
    p.Traco();
    p.Par("Qtde Total de Itens", Qs(std::to_string(fpNFe.Det.Count())), f, fn);
    p.Par("Valor Total", Vr(DoubleDeCurrency(fpNFe.Total.ICMSTot.vNF)), f, fn);
  }
  const TFat& fat = fpNFe.Cobr.Fat;
  bool mostraFatura = fpDANFe.ExibeCampoFatura;
  QString pagamento;
  // From version 4 on an invoice number is required; before that, cash and term notes show the
  // block without one. The portrait form's Fatura applies the same conditions.
  if (fpNFe.infNFe.Versao() >= 4) {
    pagamento = QStringLiteral("Fatura");
    mostraFatura = mostraFatura && !fat.nFat.empty();
  } else {
    switch (fpNFe.Ide.indPag) {
      case ipVista: pagamento = QStringLiteral("PAGAMENTO A VISTA"); break;
      case ipPrazo: pagamento = QStringLiteral("PAGAMENTO A PRAZO"); break;
      default:
        pagamento = QStringLiteral("OUTROS");
        mostraFatura = mostraFatura && !fat.nFat.empty();
    }
  }
  if (mostraFatura) {
    pilharelatorio::TPilha p = pilha(TTipoBanda::Sumario);
    // A cash or term note before version 4 can get here without an invoice number; its amounts
    // then stay blank and do not print as zeros.
    const bool tem = !fat.nFat.empty();
    p.Texto("FATURA", fn, TAlinhamento::Esquerda);
    p.Par("PAGAMENTO", pagamento, f, f);
    p.Par(tem ? "NÚMERO" : "", tem ? Qs(fat.nFat) : QString(), f, f);
    p.Par(tem ? "Valor" : "", tem ? Vr(DoubleDeCurrency(fat.vOrig)) : QString(), f, f);
    p.Par("Desconto", tem ? Vr(DoubleDeCurrency(fat.vDesc)) : QString(), f, f);
    p.Par(tem ? "Valor Liquido" : "", tem ? Vr(DoubleDeCurrency(fat.vLiq)) : QString(), f, f);
  }
  if (fpNFe.Cobr.Dup.Count() > 0) {
    // 22 units a row, at most 15 rows.
    const int n = std::min(fpNFe.Cobr.Dup.Count(), 15);
    // The 9 mm hold the title and the column headings, and the rows start right below. Three
    // instalments need 9 mm plus 66 units, about 26.5 mm.
    TBandaRelatorio& b = r.Banda(TTipoBanda::Sumario, U(22) * n + 9);
    E t = E::Rotulo(0, 0, W, 4, "DUPLICATAS");
    t.Fonte = fn;
    b.Com(t);
    const double xs[] = {0, W * 0.4, W * 0.7}, ws[] = {W * 0.4, W * 0.3, W * 0.3};
    const QString tit[] = {"Nº DUPLICATA", "VENC.", "VALOR"};
    for (int k = 0; k < 3; ++k) {
      E e = E::Rotulo(xs[k], 4.5, ws[k], 4, tit[k]);
      e.Fonte = fn;
      if (k == 2) e.Alinhamento = TAlinhamento::Direita;
      b.Com(e);
    }
    for (int i = 0; i < n; ++i) {
      const TDupCollectionItem& dp = *fpNFe.Cobr.Dup.Items(i);
      const QString v[] = {Qs(dp.nDup), Qs(FormatarDataBrasil(dp.dVenc)), Vr(DoubleDeCurrency(dp.vDup))};
      for (int k = 0; k < 3; ++k) {
        E e = E::Rotulo(xs[k], 9 + i * U(22), ws[k], U(22), v[k]);
        e.Fonte = f;
        if (k == 2) e.Alinhamento = TAlinhamento::Direita;
        b.Com(e);
      }
    }
  }
  {
    pilharelatorio::TPilha p = pilha(TTipoBanda::Sumario);
    p.Texto(LinhaTributos(), f);
  }
  r.Banda(TTipoBanda::RodapePagina, 2).Com(E::Traco(0, 1, W));
  return r;
}
