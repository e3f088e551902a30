// The receipt mirror: a copy of what the fiscal printer printed, document
// after document, as simple HTML or as plain text in a fixed column count,
// handed to the attached sink and to OnBobinaAdicionaLinhas. The layout
// (header, footer, item header and item mask, form) comes from MemoParams.
// Every text goes through MemoEscreve, which fills the value tags from the
// printer and renders the lines; the operations call the Memo steps only
// after the printer accepted, and only while someone listens.

#include <algorithm>
#include <cmath>

#include "VURuECF.h"
#include "VURuECFInterno.h"
#include "VURuECFMascara.h"
#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace vuruecf;

namespace {

// Each run of one capital letter is a field that MemoVendeItem fills; the small x and the blanks
// belong to none and are printed as they stand. At 48 columns the cut falls right after the D run
// and the quantity opens the second line, so D and Q can touch without a blank.
const char* const kMascaraItemPadrao =
    "III CCCCCCCCCCCCCC DDDDDDDDDDDDDDDDDDDDDDDDDDDDDQQQQQQQQ UU x VVVVVVVVVVVVV AAAAAA TTTTTTTTTTTTT";
const char* const kFonteHTMLPadrao = "<font size=\"2\" face=\"Lucida Console\">";
// The version the footer's value tag prints.
const char* const kVersaoEspelho = "0.9.0a";

const char* const kCRLF = "\r\n";

// A table row of two cells, the form most mirror lines take.
std::string Linha2Celulas(const std::string& Esquerda, const std::string& Direita) {
  return "<table width=100%><tr><td align=left>" + Esquerda + "</td><td align=right>" + Direita +
         "</td></tr></table>";
}

std::string Dinheiro(double v) { return FormatarFloatBrasil(v, "#,###,##0.00"); }

// Every line break as CR LF, whatever the text brought.
std::string QuebrasCRLF(const std::string& Texto) { return TrocarQuebrasLinha(Texto, kCRLF); }

// Positions of "<code>" from Inicio on and of the "</code>" after it, in a
// text already in lower case.
bool AchaCodigo(const std::string& Minusculo, std::size_t Inicio, std::size_t& Abre, std::size_t& Fecha) {
  // The 6 is the length of the opening tag. An opening tag with no closing one after it counts as
  // not found, so the text from there on stays as it is.
  Abre = Minusculo.find("<code>", Inicio);
  if (Abre == std::string::npos) return false;
  Fecha = Minusculo.find("</code>", Abre + 6);
  return Fecha != std::string::npos;
}

// Tags out: "<" opens one only when a ">" follows later on the line.
std::string SemTags(const std::string& Linha) {
  std::string r;
  r.reserve(Linha.size());
  std::size_t p = 0;
  while (p < Linha.size()) {
    if (Linha[p] == '<') {
      // In "1 < 2 > 3" the part from "<" to ">" goes and "1  3" remains; in "1 < 2" nothing
      // closes, so the sign is copied like any other character.
      const std::size_t f = Linha.find('>', p + 1);
      if (f != std::string::npos) {
        p = f + 1;
        continue;
      }
    }
    r.push_back(Linha[p++]);
  }
  return r;
}

}  // namespace

// ---- Layout ----

void TVURuECF::MemoPadrao() {
  // The defaults are set twice, in the fields and as text in fsMemoParams, because MemoLeParams
  // reads the text over the fields at each new document. The two must agree, or the layout changes
  // by itself when the first document starts.
  fsMemoColunas = 48;
  fsMemoHTML = true;
  fsMemoHTMLTitleSise = 2;
  fsMemoHTMLFont = kFonteHTMLPadrao;
  fsMemoCabecalho.clear();
  fsMemoRodape.clear();
  fsMemoCabItens.clear();
  fsMemoMascItens = kMascaraItemPadrao;
  fsMemoParams.Clear();
  for (const char* l : {
           "[Cabecalho]",
           "LIN000=<center><b>Nome da Empresa</b></center>",
           "LIN001=<center>Nome da Rua , 1234  -  Bairro</center>",
           "LIN002=<center>Cidade  -  UF  -  99999-999</center>",
           "LIN003=<center>CNPJ: 01.234.567/0001-22    IE: 012.345.678.90</center>",
           "LIN004=<table width=100%><tr><td align=left><code>Data</code> <code>Hora</code></td>"
           "<td align=right>COO: <b><code>NumCupom</code></b></td></tr></table>",
           "LIN005=<hr>",
           " ",
           "[Cabecalho_Item]",
           "LIN000=ITEM   CODIGO      DESCRICAO",
           "LIN001=QTD         x UNITARIO       Aliq     VALOR (R$)",
           "LIN002=<hr>",
       })
    fsMemoParams.Add(l);
  // A key belongs to the section opened last, so this line has to follow the [Cabecalho_Item] ones
  // and come before [Rodape]; HTML_Font likewise has to stay under [Formato].
  fsMemoParams.Add(std::string("MascaraItem=") + kMascaraItemPadrao);
  for (const char* l : {
           " ",
           "[Rodape]",
           "LIN000=<hr>",
           "LIN001=<table width=100%><tr><td align=left><code>Data</code> <code>Hora</code></td>"
           "<td align=right>Versao: <b><code>VURU</code></b></td></tr></table>",
           "LIN002=<center>Obrigado Volte Sempre</center>",
           "LIN003=<hr>",
           " ",
           "[Formato]",
           "Colunas=48",
           "HTML=1",
           "HTML_Title_Size=2",
       })
    fsMemoParams.Add(l);
  fsMemoParams.Add(std::string("HTML_Font=") + kFonteHTMLPadrao);
}

void TVURuECF::MemoLeParams() {
  TMemIniFile ini;
  ini.SetStrings(fsMemoParams);
  // The current field value is the default of each read, so a key missing from the text keeps what
  // was in force. The three blocks of lines below differ: they are rebuilt from nothing, and a
  // missing section empties them.
  fsMemoColunas = ini.ReadInteger("Formato", "Colunas", fsMemoColunas);
  fsMemoHTML = ini.ReadBool("Formato", "HTML", fsMemoHTML);
  fsMemoHTMLTitleSise = ini.ReadInteger("Formato", "HTML_Title_Size", fsMemoHTMLTitleSise);
  fsMemoHTMLFont = ini.ReadString("Formato", "HTML_Font", fsMemoHTMLFont);
  fsMemoMascItens = ini.ReadString("Cabecalho_Item", "MascaraItem", fsMemoMascItens);

  // LIN000, LIN001, ... up to the first key missing or holding "*FIM*".
  auto linhas = [&ini](const char* Secao) {
    std::string r;
    for (int i = 0;; ++i) {
      // Keys are numbered without gaps: with LIN000, LIN001 and LIN003 present the block ends
      // after LIN001. A key that exists but holds nothing adds an empty line instead of ending the
      // block.
      const std::string chave = "LIN" + InteiroComZeros(i, 3);
      if (!ini.ValueExists(Secao, chave)) break;
      const std::string v = ini.ReadString(Secao, chave, "");
      if (v == "*FIM*") break;
      r += v + kCRLF;
    }
    return r;
  };
  fsMemoCabecalho = linhas("Cabecalho");
  fsMemoRodape = linhas("Rodape");
  fsMemoCabItens = linhas("Cabecalho_Item");
}

void TVURuECF::SetMemoBobina(TVURuECFMemoBobina* Value) {
  if (Value == fsMemoBobina) return;
  // The sink is not owned here, only watched: the old one is released from notification and the
  // new one is asked for it, so that its destruction can be announced to this component. Null
  // leaves the mirror without a sink.
  if (fsMemoBobina) RemoveFreeNotification(fsMemoBobina);
  fsMemoBobina = Value;
  if (Value) FreeNotification(Value);
}

// ---- The writing steps ----

bool TVURuECF::MemoSeguro(const std::function<void()>& Passo) {
  // Runs one mirror step and turns whatever it throws into a log line and a false result. The
  // fiscal operation has already happened on the printer by then, so a failing sink or event
  // handler must not make it look refused. The message is logged in a second try because writing
  // the log may throw as well.
  std::string erro;
  try {
    Passo();
    return true;
  } catch (const std::exception& e) {
    erro = e.what();
  } catch (...) {
    erro = "erro desconhecido";
  }
  try {
    fsECF->GravaLog("Espelho da bobina: " + TextoViaAnsi(erro));
  } catch (...) {
    // A log that cannot be written either: the operation still stands.
  }
  return false;
}

void TVURuECF::MemoIniciaDocumento() {
  // The parameters come first, because the header and the column count used by the next writes are
  // taken from them. The amounts are cleared for the new document, so a caller that still needs an
  // old one must have taken it before.
  MemoLeParams();
  MemoEscreve(fsMemoCabecalho);
  MemoItens = 0;
  fsSubTotalPagto = 0;
  fsTotalPago = 0;
}

void TVURuECF::MemoLinhaTitulo(const std::string& Texto) {
  const std::string n = IntToStr(fsMemoHTMLTitleSise);
  MemoEscreve("<h" + n + "><center>" + Texto + "</center></h" + n + ">");
}

std::string TVURuECF::MemoValorCodigo(const std::string& Nome) {
  // Names arrive in lower case, so they are compared in lower case only. A name not known here is
  // its own value: a tag around "Loja" prints "loja".
  if (Nome == "data") return FormatDateTime("dd/mm/yyyy", Now());
  if (Nome == "hora") return FormatDateTime("hh:nn:ss", Now());
  if (Nome == "numcupom" || Nome == "numcoo") return GetNumCupom();
  if (Nome == "numserie") return GetNumSerie();
  if (Nome == "numseriemfd") return GetNumSerieMFD();
  if (Nome == "numecf") return GetNumECF();
  if (Nome == "vuru") return kVersaoEspelho;
  return Nome;
}

std::string TVURuECF::MemoTrocaCodigos(const std::string& Linhas) {
  // Tags are found in the lowered copy but the text is cut from Linhas with the same offsets, so
  // lowering must not change the length of the text.
  const std::string minusculo = LowerCase(Linhas);
  std::string r;
  r.reserve(Linhas.size());
  std::size_t inicio = 0, abre, fecha;
  // Each value is asked of the printer as it is met; what a value brings in
  // is never searched again.
  while (AchaCodigo(minusculo, inicio, abre, fecha)) {
    r.append(Linhas, inicio, abre - inicio);
    r += MemoValorCodigo(minusculo.substr(abre + 6, fecha - abre - 6));
    inicio = fecha + 7;
  }
  r.append(Linhas, inicio, std::string::npos);
  return r;
}

void TVURuECF::MemoEscreve(const std::string& Linhas) {
  // Nothing is sent for an empty text, so callers can pass an optional part, such as the CPF line
  // or a footer, without testing it.
  if (Linhas.empty()) return;
  const std::string texto = MemoTrocaCodigos(QuebrasCRLF(Linhas));
  TStringList linhas;
  linhas.SetText(texto);

  std::string r;
  r.reserve(texto.size() + texto.size() / 4);
  if (fsMemoHTML) {
    // A line whose last nine bytes occur in this string gets no "<br>". The order matters: a row
    // ending in "</tr></table>" is tested by "></table>", which is found only because another tag
    // stands right before "</table>".
    static const std::string kFechamentos = "</center></left></right></table><br><hr>";
    for (std::string l : linhas) {
      const std::string fim = LowerCase(l.size() > 9 ? l.substr(l.size() - 9) : l);
      // An empty line ends in nothing found anywhere: it becomes a break.
      if (fim.empty() || kFechamentos.find(fim) == std::string::npos) l += "<br>";
      // HTML shows a run of blanks as one, which would ruin aligned columns, so pairs are made
      // unbreakable. The next line covers a single leading blank, which no pair catches.
      TrocarTodasOcorrencias(l, "  ", "&nbsp;&nbsp;");
      if (!l.empty() && l[0] == ' ') l.replace(0, 1, "&nbsp;");
      r += l;
    }
    // The lines are joined without CR LF here; in HTML the tags alone part them.
    if (!fsMemoHTMLFont.empty()) r = fsMemoHTMLFont + r + "</font>";
  } else {
    const std::size_t colunas = static_cast<std::size_t>(std::max(fsMemoColunas, 0));
    for (const std::string& original : linhas) {
      std::string l = original;
      if (LowerCase(Trim(l)) == "<hr>") {
        l.assign(colunas, '-');
      } else {
        TrocarTodasOcorrencias(l, "<br>", kCRLF);
        const bool linhaTabela = l.find("<tr>") != std::string::npos;
        if (linhaTabela) {
          // Cell ends become "|" before the tags are dropped, since nothing else would part the
          // cells; the last one is removed because no cell follows it. A row with cells A and B
          // reaches DistribuirPreenchimento as "A|B".
          TrocarTodasOcorrencias(l, "</td>", "|");
          const std::size_t ultimo = l.rfind('|');
          if (ultimo != std::string::npos) l.erase(ultimo, 1);
        }
        // Has to be asked before SemTags takes the tag away. A line that is both a row and centred
        // is laid out as a row.
        const bool centro = l.find("<center>") != std::string::npos;
        l = SemTags(l);
        if (linhaTabela)
          l = DistribuirPreenchimento(Trim(l), fsMemoColunas);
        else if (centro)
          l = Centralizar(l, fsMemoColunas);
      }
      r += l + kCRLF;
    }
    if (r.size() >= 2) r.erase(r.size() - 2);
  }

  if (fsMemoBobina) fsMemoBobina->AdicionaLinhas(r);
  if (OnBobinaAdicionaLinhas) OnBobinaAdicionaLinhas(r, fsMemoOperacao);
}

void TVURuECF::MemoLinhasSubtotal(double DescontoAcrescimo) {
  fsMemoOperacao = "subtotalizanaofiscal";
  // fsSubTotalPagto already includes the adjustment, so it is taken out again for the first line:
  // with 90.00 to pay and an adjustment of -10.00, the lines read 100.00, -10.00 and a total of
  // 90.00.
  if (DescontoAcrescimo != 0) {
    MemoEscreve("<table width=100%><tr><td align=left><b>SUBTOTAL   R$</b></td><td align=right>" +
                Dinheiro(fsSubTotalPagto - DescontoAcrescimo) + "</td></tr></table>");
    const std::string rotulo = DescontoAcrescimo < 0 ? "Desconto " : "Acrescimo";
    MemoEscreve("<table width=100%><tr><td align=left><b>" + rotulo + "  R$</b></td><td align=right>" +
                Dinheiro(DescontoAcrescimo) + "</td></tr></table>");
  }
  MemoLinhaTitulo(Linha2Celulas("TOTAL  R$", Dinheiro(fsSubTotalPagto)));
  // From here on MemoItens counts payments instead of items, for MemoLinhasPagamento.
  MemoItens = 0;
}

void TVURuECF::MemoLinhasPagamento(const std::string& Descricao, const std::string& Observacao, double Valor) {
  fsMemoOperacao = "efetuapagamento";
  ++MemoItens;
  MemoEscreve("<table width=100%><tr><td align=left><b>" + Descricao + "</b></td><td align=right>" + Dinheiro(Valor) +
              "</td></tr></table>");
  MemoEscreve(AjustarColunasTexto(Observacao, fsMemoColunas, 2));
  // Valor is not added here: fsTotalPago is read as it stands and has to include this payment
  // already. For 50.00 due and two payments of 30.00, the first prints its own line only and the
  // second adds the sum of 60.00 and 10.00 of change. A single payment gets no sum line.
  if (fsTotalPago >= fsSubTotalPagto) {
    if (MemoItens > 1)
      MemoEscreve("<table width=100%><tr><td align=left><b>S O M A  R$</b></td><td align=right>" +
                  Dinheiro(fsTotalPago) + "</td></tr></table>");
    if (fsTotalPago > fsSubTotalPagto)
      MemoLinhaTitulo(Linha2Celulas("TROCO  R$", Dinheiro(ArredondarPara(fsTotalPago - fsSubTotalPagto, -2))));
  }
}

// ---- The coupon ----

namespace {

// "CPF/CNPJ Consumidor: " line and its rule, when a document was given.
std::string LinhaCPF(const std::string& CPF_CNPJ, int Colunas) {
  if (Trim(CPF_CNPJ).empty()) return "";
  return InicioTexto("CPF/CNPJ Consumidor: " + CPF_CNPJ, Colunas) + kCRLF + "<hr>";
}

}  // namespace

void TVURuECF::MemoAbreCupom(const std::string& CPF_CNPJ) {
  // Set before MemoIniciaDocumento, which already writes the header and so already hands this name
  // to the event.
  fsMemoOperacao = "abrecupom";
  // The column count and the item header used below are read from the parameters in this call, so
  // it must stay ahead of them.
  MemoIniciaDocumento();
  MemoEscreve(LinhaCPF(CPF_CNPJ, fsMemoColunas));
  MemoLinhaTitulo(fsModelo == ecfNaoFiscal ? "CUPOM NAO FISCAL" : "CUPOM FISCAL");
  MemoEscreve(fsMemoCabItens);
}

void TVURuECF::MemoAbreBilhetePassagem() {
  fsMemoOperacao = "abrebilhetepassagem";
  MemoIniciaDocumento();
  MemoLinhaTitulo(fsModelo == ecfNaoFiscal ? "CUPOM NAO FISCAL" : "CUPOM FISCAL");
  MemoEscreve(fsMemoCabItens);
}

void TVURuECF::MemoVendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaICMS,
                             double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                             const std::string& Unidade, const std::string& TipoDescontoAcrescimo,
                             const std::string& DescontoAcrescimo) {
  fsMemoOperacao = "vendeitem";
  ++MemoItens;
  const std::string qtd =
      Qtd != std::trunc(Qtd) ? FormatarFloatBrasil(Qtd, "###0.000") : FormatarFloatBrasil(Qtd, "#######0");
  const bool tresCasas = ArredondarPara(ValorUnitario, -2) != ValorUnitario;
  const std::string unitario = FormatarFloatBrasil(ValorUnitario, tresCasas ? "##,##0.000" : "###,##0.00");
  const bool arredonda = GetArredonda();
  // Three units at 1.999 make 5.997: with GetArredonda true that rounds to 6.00, otherwise it is
  // cut to 5.99. A rule other than the printer's would leave the mirror a cent off the coupon.
  double total = arredonda ? ArredondarNormaABNT(Qtd * ValorUnitario, -2)
                           : static_cast<double>(TruncarComCorrecao(Qtd * ValorUnitario * 100)) / 100;

  std::string linha = fsMemoMascItens;
  const struct {
    char Letra;
    bool Direita;
    std::string Valor;
  } campos[] = {{'I', false, InteiroComZeros(MemoItens, 3)},
                {'C', false, Codigo},
                {'D', false, Descricao},
                {'Q', true, qtd},
                {'U', false, Unidade},
                {'V', false, unitario},
                {'A', false, AliquotaICMS},
                {'T', true, FormatarFloatBrasil(total, "###,##0.00")}};
  // Positions are looked up in fsMemoMascItens at every turn, not in the line being filled: a
  // description such as "CAFE" already in place would otherwise have its A overwritten by the A
  // field that comes later.
  for (const auto& c : campos) linha = PreencheCampoMascara(linha, fsMemoMascItens, c.Letra, c.Direita, c.Valor);

  // The filled mask in pieces of the mirror's width, one line each.
  std::string texto;
  // At least 1, or the pieces could be empty and the loop below would never shorten resto.
  const int colunas = std::max(fsMemoColunas, 1);
  for (std::string resto = linha; !resto.empty();) {
    const std::string peca = InicioTexto(resto, colunas);
    texto += peca + kCRLF;
    resto.erase(0, peca.size());
  }
  MemoEscreve(texto);

  if (ValorDescontoAcrescimo <= 0) return;
  double percentual, valor;
  if (TipoDescontoAcrescimo == "%") {
    percentual = ValorDescontoAcrescimo;
    // The total times the percentage is already in cents, hence the division by 100 after
    // truncating: 10 % of 5.99 gives 59.9, cut to 59 and so 0.59, while rounding gives 0.60.
    valor = arredonda ? ArredondarPara(total * ValorDescontoAcrescimo / 100, -2)
                      : static_cast<double>(TruncarComCorrecao(total * ValorDescontoAcrescimo)) / 100;
  } else {
    valor = ValorDescontoAcrescimo;
    // The percentage is worked back from the amount, 5.00 on 40.00 giving 12.5; a total of zero
    // cannot be divided by, so it shows 0.
    percentual = total != 0 ? ArredondarPara(ValorDescontoAcrescimo / total * 100, -2) : 0;
  }
  const bool desconto = DescontoAcrescimo == "D";
  if (desconto) {
    percentual = -percentual;
    valor = -valor;
  }
  total = ArredondarPara(total + valor, -2);
  MemoEscreve("<table width=100%><tr><td align=left>" + std::string(desconto ? "DESCONTO" : "ACRESCIMO") + " " +
              FormatarFloatBrasil(percentual, "#0.00") + "%</td><td align=center>" +
              FormatarFloatBrasil(valor, "##,##0.00") + "</td><td align=right>" +
              FormatarFloatBrasil(total, "###,##0.00") + "</td></tr></table>");
}

void TVURuECF::MemoDescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                                 const std::string&, int) {
  fsMemoOperacao = "descontoacrescimoitemanterior";
  MemoEscreve(std::string(DescontoAcrescimo == "D" ? "DESCONTO" : "ACRESCIMO") + " " +
              FormatarFloatBrasil(ValorDescontoAcrescimo, "##,##0.00"));
}

void TVURuECF::MemoCancelaItemVendido(int NumItem) {
  fsMemoOperacao = "cancelaitemvendido";
  MemoEscreve("<b>CANCELADO ITEM:</b> " + InteiroComZeros(NumItem, 3));
}

void TVURuECF::MemoCancelaItemVendidoParcial(int NumItem) {
  fsMemoOperacao = "cancelaitemvendidoparcial";
  MemoEscreve("<b>CANC PARCIAL DE ITEM:</b> " + InteiroComZeros(NumItem, 3));
}

void TVURuECF::MemoFechaCupom(const std::string& Observacao) {
  fsMemoOperacao = "fechacupom";
  const int max = NumMaxLinhasRodape() > 0 ? NumMaxLinhasRodape() : 0;
  MemoEscreve(AjustarColunasTexto(Observacao, fsMemoColunas, max) + kCRLF + fsMemoRodape);
}

namespace {

// The closed document being cancelled: its COO and its amount, each in bold.
std::string TextoCancelado(const std::string& RotuloCOO, const std::string& COO, double Subtotal,
                           const std::string& Rodape) {
  return "<table width=100%><tr><td align=left>" + RotuloCOO + "</td><td align=right><b>" + COO +
         "</b></td></tr></table>" + kCRLF + kCRLF +
         "<table width=100%><tr><td align=left>Valor da Operacao  R$:</td><td align=right><b>" + Dinheiro(Subtotal) +
         "</b></td></tr></table>" + kCRLF + kCRLF + Rodape;
}

}  // namespace

void TVURuECF::MemoCancelaCupom(TVURuECFEstado EstadoAnterior, double SubtotalAnterior, const std::string& COO) {
  fsMemoOperacao = "cancelacupom";
  // A coupon still open is cancelled inside its own document, so no header is written and COO is
  // not used. In any other state the cancellation starts a document of its own, which names the
  // cancelled COO and its amount.
  if (EstadoAnterior != estVenda && EstadoAnterior != estPagamento) {
    MemoIniciaDocumento();
    MemoLinhaTitulo("*** CUPOM CANCELADO ***");
    MemoEscreve(TextoCancelado("COO do Cupom Cancelado:", COO, SubtotalAnterior, fsMemoRodape));
    return;
  }
  MemoLinhaTitulo("*** CUPOM CANCELADO ***");
  if (EstadoAnterior == estVenda)
    MemoEscreve("<table width=100%><tr><td align=left>TOTAL R$</td><td align=right><b>" +
                FormatarFloatBrasil(SubtotalAnterior, "###,##0.00") + "</b></td></tr></table>");
  MemoEscreve(fsMemoRodape);
}

// ---- Non-fiscal receipts ----

void TVURuECF::MemoAbreNaoFiscal(const std::string& CPF_CNPJ) {
  fsMemoOperacao = "abrenaofiscal";
  MemoIniciaDocumento();
  MemoEscreve(LinhaCPF(CPF_CNPJ, fsMemoColunas));
  MemoLinhaTitulo("CUPOM NAO FISCAL");
}

void TVURuECF::MemoRegistraItemNaoFiscal(const std::string& DescricaoCNF, double Valor, const std::string& Obs) {
  ++MemoItens;
  std::string texto = "<table width=100%><tr><td align=left>" + InteiroComZeros(MemoItens, 3) +
                      "</td><td align=left>" + DescricaoCNF + "</td><td align=right>" + Dinheiro(Valor) +
                      "</td></tr></table>";
  if (!Trim(Obs).empty()) texto += kCRLF + Obs;
  MemoEscreve(texto);
}

void TVURuECF::MemoCancelaItemNaoFiscal(int NumItem) {
  fsMemoOperacao = "CancelaItemNaoFiscal";
  MemoEscreve("<b>CANCELADO ITEM:</b> " + InteiroComZeros(NumItem, 3));
}

void TVURuECF::MemoFechaNaoFiscal(const std::string& Observacao) {
  fsMemoOperacao = "fechanaofiscal";
  MemoEscreve(Observacao + kCRLF + fsMemoRodape);
}

void TVURuECF::MemoCancelaNaoFiscal(TVURuECFEstado EstadoAnterior, double SubtotalAnterior, const std::string& COO) {
  fsMemoOperacao = "CancelaNaoFiscal";
  // Only estNaoFiscal means the receipt is still open; then the two titles continue the present
  // document, otherwise they come in a new one that names the cancelled COO.
  const bool aberto = EstadoAnterior == estNaoFiscal;
  if (!aberto) MemoIniciaDocumento();
  MemoLinhaTitulo("* COMPROVANTE NÃO-FISCAL *");
  MemoLinhaTitulo("***      CANCELADO     ***");
  if (aberto)
    MemoEscreve(fsMemoRodape);
  else
    MemoEscreve(TextoCancelado("COO do CNF Cancelado:", COO, SubtotalAnterior, fsMemoRodape));
}

void TVURuECF::MemoEstornaCCD(int COO) {
  fsMemoOperacao = "EstornaCCD";
  MemoLinhaTitulo("*** ESTORNO de CCD  ****");
  MemoEscreve("       COO: " + InteiroComZeros(COO, 6));
  MemoEscreve(fsMemoRodape);
}

// ---- Readings and reports ----

void TVURuECF::MemoLeituraX() {
  fsMemoOperacao = "leiturax";
  MemoIniciaDocumento();
  MemoLinhaTitulo("LEITURA X");
  MemoEscreve(fsMemoRodape);
}

void TVURuECF::MemoReducaoZ() {
  fsMemoOperacao = "reducaoz";
  MemoIniciaDocumento();
  MemoLinhaTitulo("REDUCAO Z");
  MemoEscreve(fsMemoRodape);
}

void TVURuECF::MemoAbreRelatorioGerencial() {
  fsMemoOperacao = "abrerelatoriogerencial";
  // The document stays open after the title: the lines follow through MemoLinhaRelatorioGerencial,
  // and MemoFechaRelatorio writes the footer. The cupom vinculado below is laid out in the same
  // three steps.
  MemoIniciaDocumento();
  MemoLinhaTitulo("RELATORIO GERENCIAL");
}

void TVURuECF::MemoLinhaRelatorioGerencial(const std::string& Linha) {
  fsMemoOperacao = "linharelatoriogerencial";
  MemoEscreve(AjustarColunasTexto(Linha, fsMemoColunas, 0));
}

void TVURuECF::MemoAbreCupomVinculado() {
  fsMemoOperacao = "abrecupomvinculado";
  MemoIniciaDocumento();
  MemoLinhaTitulo("CUPOM VINCULADO");
}

void TVURuECF::MemoLinhaCupomVinculado(const std::string& Linha) {
  fsMemoOperacao = "linhacupomvinculado";
  MemoEscreve(AjustarColunasTexto(Linha, fsMemoColunas, 0));
}

void TVURuECF::MemoFechaRelatorio() {
  fsMemoOperacao = "fecharelatorio";
  MemoEscreve(fsMemoRodape);
}

void TVURuECF::MemoPulaLinhas(int NumLinhas) {
  fsMemoOperacao = "pulalinhas";
  // The printer fed LinhasEntreCupons lines for 0; the copy feeds as many.
  const int n = NumLinhas > 0 ? NumLinhas : GetLinhasEntreCupons();
  std::string texto;
  for (int i = 0; i < n; ++i) texto += kCRLF;
  MemoEscreve(texto);
}
