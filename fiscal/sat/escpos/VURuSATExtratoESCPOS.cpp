/*
 * Lays out a sale or cancellation receipt as tagged text lines in the printer component's Buffer
 * and has the printer print them, or returns the full receipt as plain text. Each public entry
 * calls the base class first, then runs the block writers in paper order; they read the documents
 * through CFe() and CFeCanc() and append with Add. The blocks use the printer without checking it,
 * so an entry must have passed VerificarPosPrinter before the first one runs. Font and alignment
 * tags stay open from line to line, which makes the order of the Add calls part of the layout.
 * QRCodeLateral ties distant blocks together: what the header leaves out when it is true, the
 * footer writes beside the QR code.
 */
#include "VURuSATExtratoESCPOS.h"

#include <algorithm>
#include <cmath>

#include "VURuChaveAcesso.h"
#include "VURuConversao.h"
#include "VURuDinheiro.h"
#include "VURuMascaras.h"
#include "VURuPosPrinter.h"
#include "VURuSAT.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

using VURuCFe::TCFe;
using VURuCFeCanc::TCFeCanc;

// The mask also supplies the sign: callers pass a positive amount with "-,0.00" or "+,0.00", so a
// discount held as 2.00 prints as -2,00.
std::string V(Currency c, const std::string& mascara = ",0.00") {
  return FormatarFloatBrasil(DoubleDeCurrency(c), mascara);
}
bool Positivo(Currency c) { return c.raw > 0; }
// A "|" in the text marks where the filler blanks go, which pushes the parts apart to fill w
// columns.
std::string Dist(const std::string& t, int w) { return DistribuirPreenchimento(t, w, "|", U' ', true); }
// The width is raised to at least 1 because callers pass results such as C / 2 - 2, which falls to
// zero or below on a very small column count.
std::string Quebrar(const std::string& t, int w) { return QuebrarTextoPalavras(t, std::max(w, 1)); }
// Counts printed lines for the page mode height. A closing line break adds none: "a\nb" and
// "a\nb\n" both give 2, and empty text gives 0.
int ContarLinhas(const std::string& t) {
  if (t.empty()) return 0;
  int n = 1 + static_cast<int>(std::count(t.begin(), t.end(), '\n'));
  if (t.back() == '\n') --n;
  return n;
}
// Text from the document (names, addresses, notes typed at the counter) placed
// in tag text: it prints as written and never becomes a printer command.
std::string D(const std::string& t) { return TextoSeguroParaTags(Trim(t)); }
// Text with document data that is wrapped, cut or padded is laid out as plain
// characters first and made tag-safe afterwards: an escape laid out as text
// would count in the widths and be split across lines, printing its pieces.
std::string S(const std::string& t) { return TextoSeguroParaTags(t); }
// Pads to nine digits in groups of three: 123456 becomes 000.123.456.
std::string Serial(int n) { return FormatarFloatBrasil(n, "000,000,000"); }
std::string DataHora(TDateTime d) { return FormatarDataHoraBrasil(d, "DD/MM/YYYY - hh:nn:ss"); }
std::string Numero6(int n) { return ZerosEsquerda(std::to_string(n), 6); }
std::string TagQRCode(const std::string& q) {
  return "<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>" + q + "</qrcode>";
}

}  // namespace

TVURuSATExtratoESCPOS::TVURuSATExtratoESCPOS(TComponent* AOwner) : TVURuSATExtratoClass(AOwner) {}

// Goes through the setter so that the free notification is withdrawn; otherwise the printer would
// keep a link to a destroyed object.
TVURuSATExtratoESCPOS::~TVURuSATExtratoESCPOS() { SetPosPrinter(nullptr); }

// The printer is not owned. The old one's notification is removed before the pointer changes, and
// the early return keeps a repeated assignment from registering twice.
void TVURuSATExtratoESCPOS::SetPosPrinter(TVURuPosPrinter* Value) {
  if (Value == FPosPrinter) return;
  if (FPosPrinter) RemoveFreeNotification(FPosPrinter);
  FPosPrinter = Value;
  if (Value) FreeNotification(Value);
}

// If the printer is freed first the pointer is cleared, so a later print ends in the exception of
// VerificarPosPrinter instead of using a dead object.
void TVURuSATExtratoESCPOS::Notification(TComponent* AComponent, TOperation Operation) {
  TVURuSATExtratoClass::Notification(AComponent, Operation);
  if (Operation == opRemove && FPosPrinter && AComponent == FPosPrinter) FPosPrinter = nullptr;
}

void TVURuSATExtratoESCPOS::VerificarPosPrinter() const {
  if (!FPosPrinter) throw EVURuSATErro("Componente PosPrinter não associado");
}

void TVURuSATExtratoESCPOS::PrepararImpressora() {
  VerificarPosPrinter();
  FPosPrinter->Ativar();
}

// A negative IndexOf means that "<mp>" is not on the list of unsupported tags, so page mode is
// available. FPosPrinter must be set.
bool TVURuSATExtratoESCPOS::LogoLateral() const {
  return !FPosPrinter->ConfigLogo.IgnorarLogo && ImprimeLogoLateral &&
         FPosPrinter->GetTagsNaoSuportadas().IndexOf("<mp>") < 0;
}

// Header, observations, footer and cancellation block each ask this again, so its inputs must not
// change while a receipt is being written. With ImprimeQRCode off it is false whatever the other
// settings say.
bool TVURuSATExtratoESCPOS::QRCodeLateral() const {
  return ImprimeQRCode && ImprimeQRCodeLateral && FPosPrinter->GetTagsNaoSuportadas().IndexOf("<mp>") < 0;
}

void TVURuSATExtratoESCPOS::Add(const std::string& Linha) { FPosPrinter->Buffer.Add(Linha); }

// Activation comes first, so a missing printer or a failed activation leaves before any line is
// written. The count taken next separates lines already waiting in the Buffer, which must survive
// a failure, from those of this receipt. Removal runs from the end down to that count, and the
// exception then goes on to the caller.
template <class F>
void TVURuSATExtratoESCPOS::Imprimir(F&& Escrever) {
  PrepararImpressora();
  const int antes = FPosPrinter->Buffer.Count();
  try {
    Escrever();
  } catch (...) {
    while (FPosPrinter->Buffer.Count() > antes) FPosPrinter->Buffer.Delete(FPosPrinter->Buffer.Count() - 1);
    throw;
  }
  FPosPrinter->Imprimir("", false, true, true, NumCopias());
}

void TVURuSATExtratoESCPOS::ImprimirExtrato(TCFe* ACFe) {
  TVURuSATExtratoClass::ImprimirExtrato(ACFe);
  Imprimir([this] {
    GerarCabecalho(false);
    GerarItens();
    GerarTotais(false);
    GerarPagamentos();
    GerarObsFisco();
    GerarDadosEntrega();
    GerarObsContribuinte(false);
    GerarRodape(false);
    GerarCreditosECorte();
  });
}

void TVURuSATExtratoESCPOS::ImprimirExtratoResumido(TCFe* ACFe) {
  TVURuSATExtratoClass::ImprimirExtratoResumido(ACFe);
  Imprimir([this] {
    GerarCabecalho(false);
    GerarTotais(false);
    GerarPagamentos();
    GerarObsFisco();
    GerarDadosEntrega();
    GerarObsContribuinte(true);
    GerarRodape(false);
    GerarCreditosECorte();
  });
}

// GerarRodape still describes the cancelled sale, with its own key and codes;
// GerarDadosCancelamento then adds those of the cancellation document.
void TVURuSATExtratoESCPOS::ImprimirExtratoCancelamento(TCFe* ACFe, TCFeCanc* ACFeCanc) {
  TVURuSATExtratoClass::ImprimirExtratoCancelamento(ACFe, ACFeCanc);
  Imprimir([this] {
    GerarCabecalho(true);
    GerarTotais(true);
    GerarRodape(true);
    GerarDadosCancelamento();
    GerarCreditosECorte();
  });
}

std::string TVURuSATExtratoESCPOS::GerarImpressaoFiscalMFe(TCFe* ACFe) {
  TVURuSATExtratoClass::ImprimirExtrato(ACFe);
  if (!CFe() || CFe()->infCFe.ID.empty()) throw EVURuSATErro("Nenhum CFe carregado na memória");
  // The buffer and the column counts are the printer's: without one there is
  // nothing to lay the text out by.
  VerificarPosPrinter();
  const bool qr = ImprimeQRCode;
  // The destructor runs after the returned text has been built and also when a block throws, so
  // the Buffer is emptied and the caller's ImprimeQRCode comes back on either path.
  struct Restaurar {
    TVURuSATExtratoESCPOS& E;
    bool QR;
    ~Restaurar() {
      E.FPosPrinter->Buffer.Clear();
      E.ImprimeQRCode = QR;
    }
  } restaurar{*this, qr};
  // Plain text cannot carry a QR code. Switching it off also makes QRCodeLateral false, so
  // consumer, SAT number and date are written as ordinary lines instead of being lost with the
  // side-by-side layout.
  ImprimeQRCode = false;
  GerarCabecalho(false);
  GerarItens();
  GerarTotais(false);
  GerarPagamentos();
  GerarObsFisco();
  GerarDadosEntrega();
  GerarObsContribuinte(false);
  GerarRodape(false);
  GerarCreditosECorte();
  std::string texto;
  for (const std::string& l : FPosPrinter->Buffer.Linhas()) texto += l + "\n";
  return RemoverTags(texto);
}

// ---- Block 1: issuer, number, test banner, consumer ----

void TVURuSATExtratoESCPOS::GerarCabecalho(bool Cancelamento) {
  const TCFe& c = *CFe();
  TVURuPosPrinter& p = *FPosPrinter;
  const int N = p.ColunasFonteNormal, C = p.GetColunasFonteCondensada();
  const auto& e = c.Emit.EnderEmit;

  std::string endereco = Trim(e.xLgr);
  if (!Trim(e.nro).empty()) endereco += ", " + Trim(e.nro);
  endereco += " ";
  if (!Trim(e.xCpl).empty()) endereco += Trim(e.xCpl) + " ";
  if (!Trim(e.xBairro).empty()) endereco += Trim(e.xBairro) + " ";
  endereco += Trim(e.xMun) + "-" + CodigoIBGEParaSiglaUF(c.ide.cUF) + " " + AplicarMascaraCEPInteiro(e.CEP);

  const std::string fantasia = Trim(c.Emit.xFant);
  if (LogoLateral()) {
    std::string t;
    if (!fantasia.empty()) t += fantasia + "\n";
    t += Trim(c.Emit.xNome) + "\n" + endereco;
    // The text is wrapped to half the condensed columns less two, 30 for C = 64, because it shares
    // the paper with the logo. Wrapping comes before S, as the widths must count printed
    // characters only.
    t = S(Quebrar(t, C / 2 - 2));
    // The text is already tag-safe here, so the name searched for must be put through the same
    // conversion or it would not be found. Without a trade name the legal name is emphasised
    // instead.
    t = EnvolverComTag(t, fantasia.empty() ? D(c.Emit.xNome) : S(fantasia), "<n>");
    // Both page mode regions get the same height, at least 230, so a short address does not shrink
    // the logo's region.
    const int h = std::max(p.CalcularAlturaTexto(ContarLinhas(t)), 230);
    // The two Add calls form one page: "<mp>" opens here and "</mp>" closes after the text region.
    // The left region is 290 wide from 0, and the right one starts at 290.
    Add("</zera><mp>" + p.ConfigurarRegiaoModoPagina(0, 0, h, 290) + "</logo>");
    Add(p.ConfigurarRegiaoModoPagina(290, 0, h, 325) + "</ae><c>" + t + "</mp>");
  } else {
    Add("</zera></ce></logo>");
    Add("<n>" + D(c.Emit.xFant) + "</n>");
    Add("<c>" + D(c.Emit.xNome));
    Add(S(Quebrar(endereco, C)));
  }

  std::string cnpj = "</ce><c>CNPJ:" + AplicarMascaraCNPJ(c.Emit.CNPJ) + " IE:" + D(c.Emit.IE);
  const std::string im = Trim(c.Emit.IM);
  // A municipal registration of "0" counts as not informed, the same as an empty one.
  if (!im.empty() && im != "0") cnpj += " IM:" + D(im);
  Add(cnpj);

  const bool teste = c.ide.tpAmb == taHomologacao;
  // In the test environment the number prints as 000000. Otherwise a cancellation shows the number
  // of the cancellation document when one is loaded, and a sale shows its own.
  const std::string numero =
      teste ? "000000" : Numero6(Cancelamento && CFeCanc() ? CFeCanc()->ide.nCFe : c.ide.nCFe);
  Add("</ce><c><n>EXTRATO No. <e>" + numero + "</e> do CUPOM FISCAL ELETRÔNICO - SAT</n>");

  if (Cancelamento) {
    Add("</ce></fn><n>CANCELAMENTO</n>");
    Add("<c><n>DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO</n>");
  }
  if (teste) {
    Add("</ce></fn>");
    Add(" = T E S T E =");
    Add(" ");
    for (int i = 0; i < 3; ++i) Add(std::string(static_cast<std::size_t>(std::max(N, 0)), '>'));
    Add(" ");
  }
  // With the QR code at the side, GerarRodape writes the consumer data next to it, so printing it
  // here too would duplicate it.
  if (!QRCodeLateral()) {
    const std::string cpf = Trim(c.Dest.CNPJCPF);
    bool escreveu = false;
    if (ImprimeCPFNaoInformado || !cpf.empty()) {
      Add("</ae><c></linha_simples>");
      Add("CPF/CNPJ do Consumidor: " + (cpf.empty() ? std::string("CONSUMIDOR NÃO IDENTIFICADO")
                                                     : D(AplicarMascaraCNPJouCPF(cpf))));
      escreveu = true;
    }
    if (!Trim(c.Dest.xNome).empty()) {
      Add("Razão Social/Nome: " + D(c.Dest.xNome));
      escreveu = true;
    }
    // The closing rule is drawn only if something was written above it, and is left out on a
    // cancellation.
    if (escreveu && !Cancelamento) Add("</linha_simples>");
  }
}

// ---- Block 2: items ----

void TVURuSATExtratoESCPOS::GerarItens() {
  const TCFe& c = *CFe();
  const int C = FPosPrinter->GetColunasFonteCondensada();
  Add("</ae><c>" + Dist("#|COD|DESC|QTD|UN|VL UN R$|(VL TR R$)*|VL ITEM R$", C));
  Add("</linha_simples>");
  for (int i = 0; i < c.Det.Count(); ++i) {
    const auto& d = *c.Det.GetItem(i);
    const auto& pr = d.Prod;
    const std::string numero = ZerosEsquerda(std::to_string(d.nItem), 3);
    // The EAN replaces the product code only when the option is on and the item has one.
    const std::string codigo = ImprimeCodigoEan && !Trim(pr.cEAN).empty() ? Trim(pr.cEAN) : Trim(pr.cProd);
    const std::string descricao = Trim(pr.xProd);
    const std::string quantidade = FormatarQuantidade(DoubleDeCurrency(pr.qCom), false);
    const std::string unidade = Trim(pr.uCom);
    // Fuel prices are forced to three decimals; other items leave the choice to
    // FormatarValorUnitario.
    const std::string unitario = pr.EhCombustivel ? FormatarFloatBrasil(pr.vUnCom, ",0.000")
                                                  : FormatarValorUnitario(pr.vUnCom);
    const std::string tributo = Positivo(d.Imposto.vItem12741) ? " (" + V(d.Imposto.vItem12741) + ") " : " ";
    const std::string total = V(pr.vProd);

    if (ImprimeEmUmaLinha) {
      const std::string antes = numero + " " + codigo + " ";
      const std::string depois = " " + quantidade + " " + unidade + " X " + unitario + tributo + total;
      // The description gets whatever the fixed parts leave. With C = 48, 8 characters before it
      // and 18 after it leave k = 22, so it is cut or padded to 22 and the totals line up at the
      // right edge. If nothing is left it is dropped, never the amounts.
      const int k = C - TamanhoTexto(antes) - TamanhoTexto(depois);
      const std::string desc = k > 0 ? CompletarDireita(InicioTexto(descricao, k), k) : std::string();
      Add("</ae><c>" + S(antes + desc + depois));
    } else {
      Add("</ae><c>" + S(numero + " " + codigo + " " + descricao));
      // From 48 columns on, quantity, unit and price are padded so that they align between items:
      // 15 + 1 + 6 + 3 + 13 = 38 columns, leaving 10 of 48 for tax and total. Narrower paper has
      // no room for that and spreads the parts with "|" instead.
      const std::string segunda =
          C >= 48 ? CompletarDireita(quantidade, 15) + " " + CompletarDireita(unidade, 6) + " X " +
                        CompletarDireita(unitario, 13) + "|" + tributo + total
                  : quantidade + "|" + unidade + " X " + unitario + "|" + tributo + total;
      Add("</ae><c>" + S(Dist(segunda, C)));
    }

    bool ajustes = false;
    const auto ajuste = [&](const std::string& texto) {
      Add("</ae><c>" + Dist(texto, C));
      ajustes = true;
    };
    if (ImprimeDescAcrescItem) {
      if (Positivo(pr.vDesc)) ajuste("desconto sobre item|" + V(pr.vDesc, "-,0.00"));
      if (Positivo(pr.vOutro)) ajuste("acréscimo sobre item|" + V(pr.vOutro, "+,0.00"));
      if (Positivo(pr.vRatDesc)) ajuste("rateio de desconto sobre subtotal|" + V(pr.vRatDesc, "-,0.00"));
      if (Positivo(pr.vRatAcr)) ajuste("rateio de acréscimo sobre subtotal|" + V(pr.vRatAcr, "+,0.00"));
    }
    // The ISSQN deduction and its base print even when ImprimeDescAcrescItem is off, since they
    // explain the taxed amount and not a price adjustment.
    const auto& iss = d.Imposto.ISSQN;
    if (Positivo(iss.vDeducISSQN)) {
      ajuste("dedução para ISSQN|" + V(iss.vDeducISSQN, "-,0.00"));
      ajuste("base de cálculo ISSQN|" + V(iss.vBC));
    }
    // A blank line sets adjustment lines apart from the next item; after the last item there is
    // nothing to separate.
    if (ajustes && i < c.Det.Count() - 1) Add(" ");
  }
}

// ---- Blocks 3 to 7: totals, payments, observations, delivery ----

void TVURuSATExtratoESCPOS::GerarTotais(bool Cancelamento) {
  const TCFe& c = *CFe();
  if (Cancelamento) {
    Add("</ae></fn><n>TOTAL R$</n> " + V(c.Total.vCFe));
    return;
  }
  const int C = FPosPrinter->GetColunasFonteCondensada(), E = FPosPrinter->GetColunasFonteExpandida();
  const auto& t = c.Total;
  Add("</ae><c> ");
  // Item surcharges and discounts are netted: 1.00 of surcharge against 3.00 of discount gives
  // -2.00. The sign then picks the mask and the absolute value is printed, as -2,00. Equal amounts
  // cancel out and print no line.
  const Currency d = Currency::FromRaw(t.ICMSTot.vOutro.raw - t.ICMSTot.vDesc.raw);
  if (d.raw != 0 || t.DescAcrEntr.vDescSubtot.raw != 0 || t.DescAcrEntr.vAcresSubtot.raw != 0)
    Add(Dist("Total Bruto de Itens|" + V(t.ICMSTot.vProd), C));
  if (d.raw != 0)
    Add(Dist("Total de descontos/acréscimos sobre item|" +
                 V(Currency::FromRaw(std::abs(d.raw)), d.raw < 0 ? "-,0.00" : "+,0.00"),
             C));
  if (Positivo(t.DescAcrEntr.vDescSubtot))
    Add(Dist("Desconto sobre subtotal|" + V(t.DescAcrEntr.vDescSubtot, "-,0.00"), C));
  if (Positivo(t.DescAcrEntr.vAcresSubtot))
    Add(Dist("Acréscimo sobre subtotal|" + V(t.DescAcrEntr.vAcresSubtot, "+,0.00"), C));
  // The total is spread over the expanded font's columns, since fewer of those characters fit on a
  // line.
  Add("</ae></fn><e>" + Dist("TOTAL R$|" + V(t.vCFe), E) + "</e>");
}

void TVURuSATExtratoESCPOS::GerarPagamentos() {
  const TCFe& c = *CFe();
  const int N = FPosPrinter->ColunasFonteNormal;
  Add("</ae></fn> ");
  for (int i = 0; i < c.Pagto.Count(); ++i) {
    const auto& mp = *c.Pagto.GetItem(i);
    Add(Dist(CodigoMPParaDescricao(mp.cMP) + "|" + V(mp.vMP), N));
  }
  if (Positivo(c.Pagto.vTroco)) Add(Dist("Troco R$|" + V(c.Pagto.vTroco), N));
}

void TVURuSATExtratoESCPOS::GerarObsFisco() {
  const TCFe& c = *CFe();
  const bool simples = c.Emit.cRegTrib == RTSimplesNacional;
  if (c.obsFisco.Count() > 0 || simples) Add("</ae><c> ");
  if (simples) Add("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional");
  for (int i = 0; i < c.obsFisco.Count(); ++i)
    Add(D(c.obsFisco.GetItem(i)->xCampo) + "-" + D(c.obsFisco.GetItem(i)->xTexto));
}

void TVURuSATExtratoESCPOS::GerarDadosEntrega() {
  const auto& e = CFe()->Entrega;
  // The state is not part of the test: a delivery group holding only a UF prints nothing.
  if ((Trim(e.xLgr) + Trim(e.nro) + Trim(e.xCpl) + Trim(e.xBairro) + Trim(e.xMun)).empty()) return;
  std::string t = "ENDEREÇO DE ENTREGA: " + Trim(e.xLgr) + " ";
  if (!Trim(e.nro).empty()) t += ", " + Trim(e.nro);
  t += " ";
  if (!Trim(e.xCpl).empty()) t += Trim(e.xCpl) + " ";
  if (!Trim(e.xBairro).empty()) t += Trim(e.xBairro) + " ";
  t += Trim(e.xMun) + "-" + Trim(e.UF);
  t = EnvolverComTag(S(Quebrar(t, FPosPrinter->GetColunasFonteCondensada())), "ENDEREÇO DE ENTREGA:", "<n>");
  Add("</ae><c> ");
  Add(t);
}

void TVURuSATExtratoESCPOS::GerarObsContribuinte(bool Resumido) {
  const TCFe& c = *CFe();
  const int C = FPosPrinter->GetColunasFonteCondensada();
  const std::string infCpl = Trim(c.InfAdic.infCpl);
  const bool lei = ImprimeMsgOlhoNoImposto && Positivo(c.Total.vCFeLei12741);
  // Without notes and without a tax total the whole block is skipped, including the footnote about
  // item taxes.
  if (infCpl.empty() && !lei) return;
  Add("</ae></fn> ");
  Add("OBSERVAÇÕES DO CONTRIBUINTE");
  if (!infCpl.empty()) {
    std::string t = infCpl;
    // A semicolon in the notes stands for a line break, and is turned into one before wrapping so
    // that each part starts on its own line.
    TrocarTodasOcorrencias(t, ";", "\n");
    Add("<c>" + S(Quebrar(t, C)));
  }
  // The footnote explains the bracketed amounts of GerarItens, so the summary, which has no items,
  // omits it. In the lateral layout GerarRodape writes it beside the QR code.
  if (!Resumido && !QRCodeLateral()) Add("<c>*Valor aproximado dos tributos do item");
  if (lei) {
    Add("<c>" + Dist("Valor aproximado dos tributos deste cupom R$|<n>" + V(c.Total.vCFeLei12741) + "</n>", C));
    Add("(conforme Lei Fed. 12.741/2012)");
  }
}

// ---- Blocks 8 and 9: SAT data, key, barcode and QR code ----

void TVURuSATExtratoESCPOS::AdicionarBarras(const std::string& Chave, bool TestarLargura) {
  const bool c128c = FPosPrinter->GetTagsNaoSuportadas().IndexOf("<code128c>") < 0;
  const std::string tag = c128c ? "code128c" : "code128";
  const auto barra = [&](const std::string& v) { return "<" + tag + ">" + v + "</" + tag + ">"; };
  // rSim forces one barcode and rNao always splits. rAuto needs code128c, which packs two digits
  // per symbol, and, if TestarLargura is set, a key at least two columns narrower than the paper:
  // 44 characters need 46 normal columns.
  const bool umaLinha =
      ImprimeChaveEmUmaLinha == rSim ||
      (ImprimeChaveEmUmaLinha == rAuto && c128c &&
       (!TestarLargura || TamanhoTexto(Chave) <= FPosPrinter->ColunasFonteNormal - 2));
  if (umaLinha) {
    Add(barra(Chave));
    return;
  }
  Add(barra(Chave.substr(0, 22)));
  // The test keeps substr from throwing on a key shorter than 22 characters; the second barcode is
  // then empty. A 44-digit key gives two even halves, as code128c requires.
  Add(barra(Chave.size() > 22 ? Chave.substr(22) : ""));
}

void TVURuSATExtratoESCPOS::AdicionarChave(const std::string& Chave, bool QuebraEmDuas) {
  const int C = FPosPrinter->GetColunasFonteCondensada();
  std::string k = SepararChaveEmBlocos(Chave);
  // Grouping is given up before the key is split. A 44-character key whose grouped form exceeds C
  // = 48 prints ungrouped on one line; at C = 42 it is still too wide and becomes two lines of 22.
  // With QuebraEmDuas false it stays on one line whatever its width.
  if (TamanhoTexto(k) > C) k = Chave;
  if (QuebraEmDuas && TamanhoTexto(k) > C) {
    Add(Chave.substr(0, 22));
    Add(Chave.size() > 22 ? Chave.substr(22) : "");
  } else {
    Add((QuebraEmDuas ? "</ce><c>" : "<c>") + k);
  }
}

void TVURuSATExtratoESCPOS::GerarRodape(bool Cancelamento) {
  const TCFe& c = *CFe();
  TVURuPosPrinter& p = *FPosPrinter;
  const int C = p.GetColunasFonteCondensada();
  const bool lateral = QRCodeLateral();
  if (!lateral) {
    if (!Cancelamento) Add("</fn></linha_simples>");
    Add("</ce></fn>SAT No. <n>" + Serial(c.ide.nserieSAT) + "</n>");
    Add(DataHora(c.ide.dEmi() + c.ide.hEmi()));
  } else {
    Add(" ");
  }
  AdicionarChave(c.infCFe.ID, true);
  AdicionarBarras(c.infCFe.ID, true);
  if (!ImprimeQRCode) return;

  const std::string q = ConteudoQRCode(c);
  if (!lateral) {
    Add(TagQRCode(q));
    if (!Cancelamento && !MsgAppQRCode.empty()) Add("</ce><c>" + Quebrar(MsgAppQRCode, C));
    return;
  }
  const std::string cpf = Trim(c.Dest.CNPJCPF);
  std::string nome = Trim(c.Dest.xNome);
  // The placeholder is used only when both name and document number are empty; a number alone is
  // printed without it.
  if (nome.empty() && ImprimeCPFNaoInformado && cpf.empty()) nome = "NÃO IDENTIFICADO";
  std::string s;
  if (!cpf.empty() || !nome.empty())
    s += "Consumidor: " + (cpf.empty() ? std::string() : Trim(AplicarMascaraCNPJouCPF(cpf))) +
         (!cpf.empty() && !nome.empty() ? " - " : "") + nome + "\n";
  s += "No.Série do SAT:" + Serial(c.ide.nserieSAT) + "\n" + DataHora(c.ide.dEmi() + c.ide.hEmi()) + "\n";
  if (!MsgAppQRCode.empty()) s += "\n" + MsgAppQRCode + "\n";
  if (!Cancelamento) s += "\n*Valor aproximado dos tributos do item";
  // Laid out and made tag-safe first; the "<n>" tags go in afterwards, so they neither count in
  // the widths nor get escaped.
  s = S(Quebrar(s, C / 2 - 2));
  s = EnvolverComTag(EnvolverComTag(s, "Consumidor:", "<n>"), "No.Série do SAT:", "<n>");
  if (s.empty() || s.back() != '\n') s += "\n";
  // A content too big for the printer stops the receipt here; Imprimir then
  // takes the lines already written back out of the Buffer.
  const int qh = TVURuPosPrinter::CalcularAlturaQRCodeAlfaNumM(q);
  const int h = std::max(p.CalcularAlturaTexto(ContarLinhas(s)), qh);
  // Centres the code in the 290 units left of the text, taking half of qh as its width: qh = 300
  // gives 290 - 150 = 140 and a margin of 70. From qh = 580 up the margin is 0. Starting at m with
  // width 290 - m, the region always ends where the text begins.
  const int m = std::max(0, 290 - qh / 2) / 2;
  Add("<mp>" + p.ConfigurarRegiaoModoPagina(m, 0, h, 290 - m) + TagQRCode(q));
  Add(p.ConfigurarRegiaoModoPagina(290, 0, h, 325) + "</ce><c>" + s + "</mp>");
}

// Needs a loaded cancellation document, as CFeCanc() is dereferenced at once. It follows the
// footer's pattern without consumer data.
void TVURuSATExtratoESCPOS::GerarDadosCancelamento() {
  const TCFeCanc& k = *CFeCanc();
  TVURuPosPrinter& p = *FPosPrinter;
  const int C = p.GetColunasFonteCondensada();
  const bool lateral = QRCodeLateral();
  Add("</fn></linha_simples>");
  Add("</ce><n>DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO</n>");
  if (!lateral) {
    Add("SAT No. <n>" + Serial(k.ide.nserieSAT) + "</n>");
    Add(DataHora(k.ide.dEmi() + k.ide.hEmi()));
  }
  // No split and no width test here: the key stays on one line, and under rAuto the barcode stays
  // whole whenever code128c is supported.
  AdicionarChave(k.infCFe.ID, false);
  AdicionarBarras(k.infCFe.ID, false);
  if (!ImprimeQRCode) return;
  const std::string q = ConteudoQRCode(k);
  if (!lateral) {
    Add(TagQRCode(q));
    if (!MsgAppQRCode.empty()) Add("</ce><c>" + Quebrar(MsgAppQRCode, C));
    return;
  }
  std::string s = "No.Série do SAT:" + Serial(k.ide.nserieSAT) + "\n" + DataHora(k.ide.dEmi() + k.ide.hEmi());
  s = EnvolverComTag(Quebrar(s, C / 2), "No.Série do SAT:", "<n>");
  const int qh = TVURuPosPrinter::CalcularAlturaQRCodeAlfaNumM(q);
  const int m = std::max(0, 290 - qh / 2) / 2;
  // Both regions take the QR code's height alone; unlike in the footer, the text's line count
  // plays no part.
  Add("<mp>" + p.ConfigurarRegiaoModoPagina(m, 0, qh, 290 - m) + TagQRCode(q));
  Add(p.ConfigurarRegiaoModoPagina(290, 0, qh, 325) + "</ce><c>" + s + "</mp>");
}

// ---- Block 10: credits and cut ----

void TVURuSATExtratoESCPOS::GerarCreditosECorte() {
  const std::string sistema = Trim(Sistema), site = Trim(Site);
  if (!sistema.empty() || !site.empty()) {
    Add("</linha_simples>");
    Add("</ce><c>" + Quebrar(sistema + (!sistema.empty() && !site.empty() ? " - " : "") + site,
                             FPosPrinter->GetColunasFonteCondensada()));
  }
  // Without a cutter the paper is fed instead, and either tag must come last, after all the text.
  Add(FPosPrinter->CortaPapel ? "</corte>" : "</pular_linhas>");
}
