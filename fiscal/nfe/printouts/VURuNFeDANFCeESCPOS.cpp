#include "VURuNFeDANFCeESCPOS.h"

#include <algorithm>
#include <vector>

#include "VURuChaveAcesso.h"
#include "VURuDinheiro.h"
#include "VURuMascaras.h"
#include "VURuNFe.h"
#include "VURuNFeComponente.h"
#include "VURuNotasFiscais.h"
#include "VURuPosPrinter.h"
#include "VURuPosTextoTag.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// The smallest QR module, in dots, the receipt prints its symbol with.
constexpr int kModuloMinimoQRCode = 3;

std::string V(double v) { return FormatarFloatBrasil(v, ",0.00"); }
// A label on the left and its value on the right of a line of `w` columns; the
// pair is laid out as plain characters, then made tag-safe.
std::string Par(const std::string& rotulo, const std::string& valor, int w) {
  return TextoSeguroParaTags(DistribuirPreenchimento(rotulo + "|" + valor, w, "|", U' ', true));
}
// The text wrapped at words into lines of `w` columns, each without its line
// break (a CR left in a line is a line feed to the printer) or the space
// that ended it (which would take a column from the centring).
std::vector<std::string> LinhasQuebradas(const std::string& t, int w) {
  std::vector<std::string> r;
  DividirLinhas(QuebrarTextoPalavras(Trim(t), std::max(w, 1)), r);
  for (std::string& l : r) l = TrimRight(l);
  return r;
}

}  // namespace

TVURuNFeDANFCeESCPOS::TVURuNFeDANFCeESCPOS(TComponent* AOwner) : TVURuNFeDANFCEClass(AOwner) {}

TVURuNFeDANFCeESCPOS::~TVURuNFeDANFCeESCPOS() = default;

void TVURuNFeDANFCeESCPOS::SetPosPrinter(TVURuPosPrinter* Value) { FPosPrinter = Value; }

const TNFe& TVURuNFeDANFCeESCPOS::NotaAImprimir(TNFe* NFE) const {
  if (NFE) return *NFE;
  auto* nfe = dynamic_cast<TVURuNFe*>(VURuNFe());
  if (!nfe) throw EVURuNFeException("Componente VURuNFe não atribuído");
  if (nfe->NotasFiscais().Count() == 0) throw EVURuNFeException("Nenhuma NFC-e para imprimir");
  return nfe->NotasFiscais().Items(0).NFe();
}

void TVURuNFeDANFCeESCPOS::ImprimirDANFE(TNFe* NFE) { Imprimir(NotaAImprimir(NFE), false, false); }
void TVURuNFeDANFCeESCPOS::ImprimirDANFEResumido(TNFe* NFE) { Imprimir(NotaAImprimir(NFE), true, false); }
void TVURuNFeDANFCeESCPOS::ImprimirDANFECancelado(TNFe* NFE) { Imprimir(NotaAImprimir(NFE), true, true); }
void TVURuNFeDANFCeESCPOS::ImprimirEVENTO(TNFe* NFE) { ImprimirDANFECancelado(NFE); }

void TVURuNFeDANFCeESCPOS::Imprimir(const TNFe& ANFe, bool Resumido, bool Cancelamento) {
  if (!FPosPrinter) throw EVURuNFeException("Componente PosPrinter não associado");
  const std::string texto = GerarTexto(ANFe, Resumido, Cancelamento);
  FPosPrinter->Ativar();
  const int antes = FPosPrinter->Buffer.Count();
  try {
    FPosPrinter->Buffer.Add(texto);
    FPosPrinter->Imprimir("", false, true, true, std::max(NumCopias(), 1));
  } catch (...) {
    while (FPosPrinter->Buffer.Count() > antes) FPosPrinter->Buffer.Delete(FPosPrinter->Buffer.Count() - 1);
    throw;
  }
}

std::string TVURuNFeDANFCeESCPOS::GerarTexto(const TNFe& n, bool Resumido, bool Cancelamento) {
  if (!FPosPrinter) throw EVURuNFeException("Componente PosPrinter não associado");
  TVURuPosPrinter& p = *FPosPrinter;
  // A plain-text printer has one font: its condensed lines are as wide as the
  // others.
  const bool texto = p.GetModelo() == ppTexto;
  const int N = p.ColunasFonteNormal, C = texto ? N : p.GetColunasFonteCondensada();
  std::string r;
  // Every mode tag opens and closes on its own line: a line is the unit the
  // printers (and the plain-text one) lay out, centre and condense.
  auto L = [&r](const std::string& linha) { r += linha + "\n"; };
  // Centring cuts a text longer than the printer's width, so a line wider
  // than it (one word longer than the line) goes uncentred. The font is
  // switched on around the centred block: the block is centred in the columns
  // of the font in force when it closes.
  auto Bloco = [&](const std::string& t, int w, bool centro, const std::string& abre, const std::string& fecha) {
    for (const std::string& linha : LinhasQuebradas(t, w)) {
      const bool centrada = centro && TamanhoTexto(linha) <= w;
      L(abre + (centrada ? "<ce>" : "") + TextoSeguroParaTags(linha) + (centrada ? "</ce>" : "") + fecha);
    }
  };
  // What a reader types or scans (the address, the key, the QR code's text) is
  // never broken at a word: in pieces of the line's width.
  auto Pedacos = [&](const std::string& t, int w) {
    for (std::size_t i = 0; i < t.size(); i += static_cast<std::size_t>(w)) L(TextoSeguroParaTags(t.substr(i, w)));
  };
  auto Centro = [&](const std::string& texto, bool negrito = false) {
    Bloco(texto, N, true, negrito ? "<n>" : "", negrito ? "</n>" : "");
  };
  auto Condensado = [&](const std::string& texto, bool centro = true) { Bloco(texto, C, centro, "<c>", "</c>"); };
  const std::string traco(static_cast<std::size_t>(N), '-');
  const bool homologacao = n.Ide.tpAmb == taHomologacao;
  const bool contingencia = n.Ide.tpEmis != teNormal;
  const bool semProtocolo = Trim(n.procNFe.nProt).empty();

  // Issuer.
  const auto& e = n.Emit.EnderEmit;
  L("</zera>");
  if (ImprimeNomeFantasia && !Trim(n.Emit.xFant).empty()) Centro(n.Emit.xFant, true);
  Condensado("CNPJ: " + AplicarMascaraCNPJ(n.Emit.CNPJCPF) + " " + Trim(n.Emit.xNome));
  std::string endereco = Trim(e.xLgr) + (e.nro.empty() ? "" : ", " + Trim(e.nro)) +
                         (e.xBairro.empty() ? "" : " " + Trim(e.xBairro)) + (e.xMun.empty() ? "" : " - " + Trim(e.xMun)) +
                         (e.UF.empty() ? "" : " - " + e.UF);
  if (!n.Emit.IE.empty()) endereco += " I.E.: " + AplicarMascaraInscEstadual(n.Emit.IE, e.UF);
  Condensado(endereco);
  Centro("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica", true);
  if (homologacao) {
    Centro("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO", true);
    Centro("SEM VALOR FISCAL", true);
  }
  if (contingencia && semProtocolo) {
    Centro("EMITIDA EM CONTINGÊNCIA", true);
    Centro("Pendente de Autorização");
  }
  if (Cancelamento) Centro("NFC-e CANCELADA", true);
  L(traco);

  // Items.
  if (!Resumido && ImprimeItens) {
    L("<c>" + TextoSeguroParaTags(DistribuirPreenchimento("# Código Descrição|Qtde Un Vl.Unit Vl.Total", C, "|",
                                                          U' ', true)) + "</c>");
    for (int i = 0; i < n.Det.Count(); ++i) {
      const TProd& pr = n.Det.Items(i)->Prod;
      Condensado(InteiroComZeros(pr.nItem, 3) + " " + ManterCodigo(pr.cEAN, pr.cProd) + " " + Trim(pr.xProd), false);
      L("<c>" +
        Par(FormatarQuantidade(DoubleDeCurrency(pr.qCom), false) + " " + Trim(pr.uCom) + " X " +
                FormatarValorUnitario(pr.vUnCom),
            V(DoubleDeCurrency(pr.vProd)), C) +
        "</c>");
      if (ImprimeDescAcrescItem && DoubleDeCurrency(pr.vDesc) > 0)
        L("<c>" + Par("  Desconto", "-" + V(DoubleDeCurrency(pr.vDesc)), C) + "</c>");
    }
    L(traco);
  }

  // Totals, payments and change.
  const TICMSTot& t = n.Total.ICMSTot;
  L(Par("QTD. TOTAL DE ITENS", InteiroComZeros(n.Det.Count(), 3), N));
  L("<n>" + Par("VALOR TOTAL R$", V(DoubleDeCurrency(t.vProd)), N) + "</n>");
  const double acrescimos = DoubleDeCurrency(t.vSeg) + DoubleDeCurrency(t.vOutro) + DoubleDeCurrency(t.vFrete);
  if (DoubleDeCurrency(t.vDesc) > 0) L(Par("Descontos R$", "-" + V(DoubleDeCurrency(t.vDesc)), N));
  if (acrescimos > 0) L(Par("Acréscimos R$", "+" + V(acrescimos), N));
  if (DoubleDeCurrency(t.vDesc) > 0 || acrescimos > 0)
    L("<n>" + Par("VALOR A PAGAR R$", V(DoubleDeCurrency(t.vNF)), N) + "</n>");
  L(Par("FORMA DE PAGAMENTO", "Valor Pago R$", N));
  for (int i = 0; i < n.pag.Count(); ++i)
    L(Par(Trim(ManterDescricaoPagamentos(*n.pag.Items(i))), V(DoubleDeCurrency(n.pag.Items(i)->vPag)), N));
  const double troco = n.pag.vTroco.raw != 0 ? DoubleDeCurrency(n.pag.vTroco) : DoubleDeCurrency(vTroco);
  if (troco > 0) L(Par("Troco R$", V(troco), N));
  if (DoubleDeCurrency(t.vTotTrib) > 0)
    Condensado("Tributos Totais Incidentes (Lei Federal 12.741/2012) R$ " + V(DoubleDeCurrency(t.vTotTrib)));
  L(traco);

  // Key, consumer, number and protocol, QR code.
  Centro("Consulte pela Chave de Acesso em", true);
  Pedacos(URLConsultaNFCe(n), N);
  // The key in blocks of four, broken between blocks when it does not fit.
  const std::string chave = SepararChaveEmBlocos(FiltrarDigitos(n.infNFe.ID));
  if (static_cast<int>(chave.size()) <= N)
    L("<ce>" + chave + "</ce>");
  else {
    L("<ce>" + chave.substr(0, 29) + "</ce>");
    L("<ce>" + Trim(chave.substr(29)) + "</ce>");
  }
  if (!n.Dest.idEstrangeiro.empty())
    Centro("CONSUMIDOR Id. Estrangeiro: " + n.Dest.idEstrangeiro, true);
  else if (!Trim(n.Dest.CNPJCPF).empty())
    Centro(Trim(n.Dest.CNPJCPF).size() < 12 ? "CONSUMIDOR CPF: " + AplicarMascaraCPF(n.Dest.CNPJCPF)
                                            : "CONSUMIDOR CNPJ: " + AplicarMascaraCNPJ(n.Dest.CNPJCPF),
           true);
  else
    Centro("CONSUMIDOR NÃO IDENTIFICADO", true);
  const std::string via = semProtocolo ? std::string(" Via ") + (ViaConsumidor ? "Consumidor" : "Empresa") : "";
  Centro("NFC-e nº " + InteiroComZeros(n.Ide.nNF, 9) + " Série " + InteiroComZeros(n.Ide.serie, 3) + " " +
             FormatarDataHoraBrasil(n.Ide.dEmi) + via,
         true);
  if (!semProtocolo) {
    Condensado("Protocolo de Autorização: " + Trim(n.procNFe.nProt));
    if (n.procNFe.dhRecbto != 0) Condensado("Data de Autorização " + FormatarDataHoraBrasil(n.procNFe.dhRecbto));
  }
  if (contingencia && semProtocolo) {
    Centro("EMITIDA EM CONTINGÊNCIA", true);
    Centro("Pendente de Autorização");
  }
  if (homologacao) {
    Centro("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO", true);
    Centro("SEM VALOR FISCAL", true);
  }
  // A plain-text printer cannot draw the symbol: its text is written instead.
  if (texto)
    Pedacos(TextoQRCodeNFCe(n), N);
  else {
    // A phone reads the long NFC-e address only from modules of 3 dots or more:
    // a smaller module set up for the printer is raised for this symbol alone,
    // and the printer's own setting is put back after it.
    const int modulo = p.ConfigQRCode.LarguraModulo();
    L("<ce><qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode_largura>" +
      std::to_string(std::max(kModuloMinimoQRCode, modulo)) + "</qrcode_largura><qrcode>" + TextoQRCodeNFCe(n) +
      "</qrcode><qrcode_largura>" + std::to_string(modulo) + "</qrcode_largura></ce>");
  }
  if (!Trim(Sistema).empty() || !Trim(Site).empty())
    Condensado(Trim(Sistema) + (Trim(Site).empty() ? "" : " - " + Trim(Site)));
  r += p.CortaPapel ? "</corte>" : "</pular_linhas>";
  return r;
}
