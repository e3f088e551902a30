/*
 * Builds the fixed-width text records of the RFD file, reads them back into fields, and keeps the
 * table that turns a printer's code into brand and model. Small field formatters pad each value to
 * its width, and the Registro and Corpo functions join them. Detail bodies are first stored as log
 * lines with an integrity code, and RegistroDetalheRFD later checks the code and adds the record
 * type and printer prefix. The widths written here must agree with LayoutRFD, which CamposRFD uses
 * to cut a line apart. Z reduction figures come from an INI-like text and are validated before
 * they are formatted.
 */
#include "VURuRFDFormato.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "VURuIniMemoria.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// Powers are built in integers, so they are exact; zero or a negative n gives 1.
std::int64_t Potencia10(int n) {
  std::int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Halves to even on the value's decimal digits, then scaled: 2.675 is 268 cents.
std::int64_t Escalado(double Valor, int Casas) {
  // The product can land slightly off the whole number in binary, and llround settles it on the
  // intended one.
  return std::llround(ArredondarMeioPar(Valor, -Casas) * static_cast<double>(Potencia10(Casas)));
}

std::string Letra(char C) { return std::string(1, C); }

// A Z reduction's value is checked before it reaches a numeric field: a field
// that cannot hold it would be written as a sign, a letter or a wrapped number.
[[noreturn]] void ValorZInvalido(const char* Campo, const std::string& Texto) {
  throw EVURuRFD(std::string("Redução Z com ") + Campo + " inválido: \"" + Texto + "\"");
}

// A counter: digits only, within its field; "" is 0.
std::string ContadorZ(const char* Campo, const std::string& Texto, int Largura) {
  if (Texto.empty()) return "0";
  if (!SoDigitos(Texto) || SuprimirZerosEsquerda(Texto).size() > static_cast<std::size_t>(Largura))
    ValorZInvalido(Campo, Texto);
  return Texto;
}

// An amount: digits with a decimal (or thousands) separator, not negative, whose
// cents fit the field; "" is 0.
double ValorZ(const char* Campo, const std::string& Texto, int Largura) {
  if (Texto.empty()) return 0;
  // Records whether there was at least one digit, because a text of separators alone passes the
  // character test below.
  bool digito = false;
  for (const char c : Texto) {
    if (c >= '0' && c <= '9')
      digito = true;
    else if (c != ',' && c != '.')
      ValorZInvalido(Campo, Texto);
  }
  // A text without digits becomes -1 and so fails the same test as a negative amount.
  const double v = digito ? TextoParaFloatPadrao(Texto, -1) : -1;
  // Written as negations so that a NaN is refused too. The 1e16 limit comes first because Escalado
  // multiplies by 100, and 1e18 still fits in 64 bits. With a width of 13 the largest amount
  // accepted is 99999999999.99.
  if (!(v >= 0) || !(v < 1e16) || Escalado(v, 2) >= Potencia10(Largura)) ValorZInvalido(Campo, Texto);
  return v;
}
std::string SN(bool B) { return B ? "S" : "N"; }

}  // namespace

// ---- Field formats ----

std::string CampoRFDN(std::int64_t Valor, int Largura) { return InteiroComZeros(Valor, Largura); }

// Writes the amount without a separator: 1234.5 in 13 positions with two decimals is
// "0000000123450".
std::string CampoRFDV(double Valor, int Largura, int Casas) { return InteiroComZeros(Escalado(Valor, Casas), Largura); }

std::string CampoRFDX(const std::string& Texto, int Largura) { return CompletarDireita(Texto, Largura); }

// Pads with zeros on the left, then keeps the first Largura characters, so a text that is too long
// loses its end and the record keeps its width.
std::string CampoRFDZ(const std::string& Texto, int Largura) { return InicioTexto(ZerosEsquerda(Texto, Largura), Largura); }

std::string CampoRFDD(TDateTime Valor) { return DataCompacta(Valor); }

std::string CampoRFDDH(TDateTime Valor) { return DataHoraCompacta(Valor); }

// The whole trimmed text must be a number that fits in 64 bits: "12a", "+5" and an overflowing
// value all give 0, while "-5" is accepted.
std::int64_t ContadorRFD(const std::string& Texto) {
  const std::string t = Trim(Texto);
  std::int64_t v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return 0;
  return v;
}

// ---- Identification ----

std::string SerieRFD(const TVURuRFDIdentificacao& Id) { return CampoRFDX(Trim(Id.NumSerie), 20); }

// The last character of the serial number counts only when it is a letter: "ABC123D" gives D and
// "ABC123" gives a blank, which keeps the field's one position filled.
char LetraMemoriaAdicionalRFD(const std::string& NumSerie) {
  const std::string s = Trim(NumSerie);
  return !s.empty() && CaractereLetra(static_cast<unsigned char>(s.back())) ? s.back() : ' ';
}

// MarcaModelo has the form "brand | model", as AchaRFDID returns it. Without a bar the whole text
// is the brand.
std::string MarcaRFD(const std::string& MarcaModelo) {
  const auto p = MarcaModelo.find('|');
  return Trim(p == std::string::npos ? MarcaModelo : MarcaModelo.substr(0, p));
}

std::string ModeloRFD(const std::string& MarcaModelo) {
  const auto p = MarcaModelo.find('|');
  // Without a bar there is no model, and the record's field is then written as blanks.
  return p == std::string::npos ? std::string() : Trim(MarcaModelo.substr(p + 1));
}

// Serial number 20, letter 1, model 20 and user 2 make the 43 positions that LayoutRFD calls
// "prefixo".
std::string PrefixoRFD(const TVURuRFDIdentificacao& Id, bool Marcado) {
  std::string modelo = CampoRFDX(ModeloRFD(Id.MarcaModelo), 20);
  // A marked prefix shows that a line failed its integrity check. Every blank of the padded model
  // is replaced, so the padding itself carries the mark and the width is unchanged.
  if (Marcado) std::replace(modelo.begin(), modelo.end(), ' ', '?');
  return SerieRFD(Id) + Letra(LetraMemoriaAdicionalRFD(Id.NumSerie)) + modelo + CampoRFDN(Id.NumUsuario, 2);
}

// ---- E00, E01, E02 ----

std::string RegistroE00(const TVURuRFDIdentificacao& Id, const TVURuRFDE00& E) {
  // The identification is spelled out instead of using PrefixoRFD because here the user number
  // comes before the type, brand and model. The record has 297 positions in total, and "ECF-IF "
  // needs its trailing blank to fill 7.
  return "E00" + SerieRFD(Id) + Letra(LetraMemoriaAdicionalRFD(Id.NumSerie)) + CampoRFDN(Id.NumUsuario, 2) +
         "ECF-IF " + CampoRFDX(MarcaRFD(Id.MarcaModelo), 20) + CampoRFDX(ModeloRFD(Id.MarcaModelo), 20) +
         CampoRFDZ(E.SH_COO, 6) + CampoRFDZ(E.SH_NumeroAplicativo, 2) + CampoRFDZ(E.SH_CNPJ, 14) +
         CampoRFDZ(E.SH_IE, 14) + CampoRFDZ(E.SH_IM, 14) + CampoRFDX(E.SH_RazaoSocial, 40) +
         CampoRFDX(E.SH_NomeAplicativo, 40) + CampoRFDX(E.SH_VersaoAplicativo, 10) + CampoRFDX(E.SH_Linha1, 42) +
         CampoRFDX(E.SH_Linha2, 42);
}

std::string RegistroE01(const TVURuRFDIdentificacao& Id, const TVURuRFDE01& E) {
  const std::string t = Trim(E.NumECF);
  // An ECF number that is empty or not made of digits is written as 001.
  const bool numero = !t.empty() && SoDigitos(t);
  const std::string crz = CampoRFDZ(E.NumCRZ, 6);
  const std::string dia = CampoRFDD(E.DiaMov);
  // The counter and the day are each written twice, as first and last of the range, so the record
  // covers a single movement day. An unknown basic software date becomes 14 blanks to hold its
  // place.
  return "E01" + SerieRFD(Id) + Letra(LetraMemoriaAdicionalRFD(Id.NumSerie)) + "ECF-IF " +
         CampoRFDX(MarcaRFD(Id.MarcaModelo), 20) + CampoRFDX(ModeloRFD(Id.MarcaModelo), 20) +
         CampoRFDX(E.NumVersao, 10) + (E.DataHoraSwBasico == 0 ? std::string(14, ' ') : CampoRFDDH(E.DataHoraSwBasico)) +
         CampoRFDN(numero ? ContadorRFD(t) : 1, 3) + CampoRFDZ(E.CONT_CNPJ, 14) + "ALT" + crz + crz + dia + dia +
         RFD_VERSAO_LAYOUT + CampoRFDX(E.AtoCotepe, 15);
}

std::string RegistroE02(const TVURuRFDIdentificacao& Id, const TVURuRFDE02& E) {
  // Here the user number closes the record, after the grand total, so PrefixoRFD cannot be used.
  // The record has 272 positions.
  return "E02" + SerieRFD(Id) + Letra(LetraMemoriaAdicionalRFD(Id.NumSerie)) +
         CampoRFDX(ModeloRFD(Id.MarcaModelo), 20) + CampoRFDZ(E.CONT_CNPJ, 14) + CampoRFDX(E.CONT_IE, 14) +
         CampoRFDX(E.CONT_RazaoSocial, 40) + CampoRFDX(E.CONT_Endereco, 120) + CampoRFDDH(E.CONT_DataHoraCadastro) +
         CampoRFDN(E.CONT_CROCadastro, 6) + CampoRFDV(E.GrandeTotal, 18) + CampoRFDN(Id.NumUsuario, 2);
}

// ---- The Z reduction ----

TVURuRFDDadosZ LerDadosZRFD(const std::string& TextoZ) {
  TVURuRFDDadosZ z;
  // A blank text returns before Existe is set to true, which is how a caller tells a lacking
  // reduction from one whose values are all zero.
  if (Trim(TextoZ).empty()) return z;
  z.Existe = true;

  // Keys per section, and the raw lines of "Aliquotas": a rate's place counts
  // every line of its section.
  std::map<std::string, std::map<std::string, std::string>> chaves;
  std::vector<std::string> linhasAliquotas;
  std::string secao;
  std::size_t ini = 0;
  // The comparison includes the end so that a last line without a line break is still read. For
  // "a\nb" ini goes 0, 2, 4 and the loop stops.
  while (ini <= TextoZ.size()) {
    std::size_t fim = TextoZ.find('\n', ini);
    if (fim == std::string::npos) fim = TextoZ.size();
    std::string linha = TextoZ.substr(ini, fim - ini);
    ini = fim + 1;
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    const std::string t = Trim(linha);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      secao = UpperCase(Trim(t.substr(1, t.size() - 2)));
      continue;
    }
    // Lines before the first section header belong to nothing and are ignored.
    if (secao.empty()) continue;
    // The line is stored even when it has no "=", since dropping it here would shift the place of
    // the rates after it.
    if (secao == "ALIQUOTAS") linhasAliquotas.push_back(linha);
    const auto igual = linha.find('=');
    // emplace keeps the value already there, so when a key is repeated in a section the first one
    // counts. Keys are stored in upper case to match the lookup below.
    if (igual != std::string::npos)
      chaves[secao].emplace(UpperCase(Trim(linha.substr(0, igual))), Trim(linha.substr(igual + 1)));
  }
  // Looks up a value ignoring case. A missing section or key reads as "", which the two helpers
  // below turn into zero, so an incomplete text is accepted while a malformed number throws.
  auto texto = [&](const char* s, const char* k) -> std::string {
    const auto a = chaves.find(UpperCase(s));
    if (a == chaves.end()) return {};
    const auto b = a->second.find(UpperCase(k));
    return b == a->second.end() ? std::string() : b->second;
  };
  // E13 amounts have 13 digits; the gross sale 14, the grand total 18.
  auto valor = [&](const char* s, const char* k, int largura = 13) { return ValorZ(k, texto(s, k), largura); };
  auto contador = [&](const char* k) { return ContadorZ(k, texto("ECF", k), 6); };

  z.NumCRZ = contador("NumCRZ");
  z.NumCOO = contador("NumCOO");
  z.NumCRO = contador("NumCRO");
  // A date that cannot be read becomes 0, and RegistroE12 then writes the current time it was
  // given.
  z.DataHoraEmissao = TextoParaDataHoraPadrao(texto("ECF", "DataHoraEmissao"), 0, "dd/mm/yy");
  z.VendaBruta = valor("Totalizadores", "VendaBruta", 14);
  z.GrandeTotal = valor("Totalizadores", "GrandeTotal", 18);

  auto& t = z.Totalizadores;
  t.push_back({"F1", valor("OutrasICMS", "TotalSubstituicaoTributaria")});
  t.push_back({"I1", valor("OutrasICMS", "TotalIsencao")});
  t.push_back({"N1", valor("OutrasICMS", "TotalNaoTributado")});
  t.push_back({"AT", valor("Totalizadores", "TotalAcrescimos")});
  t.push_back({"DT", valor("Totalizadores", "TotalDescontos")});
  t.push_back({"Can-T", valor("Totalizadores", "TotalCancelamentos")});
  // The place is taken from i and not from a count of rates: if the first line has no "=", the
  // rate on the second is still 02. A key "xxT1800" on the first line becomes "01T1800", filling
  // the 7 positions of E13's totalizer.
  for (std::size_t i = 0; i < linhasAliquotas.size(); ++i) {
    const std::string& linha = linhasAliquotas[i];
    const auto igual = linha.find('=');
    if (igual == std::string::npos) continue;
    const std::string chave = Trim(linha.substr(0, igual));
    // The rate's place replaces its first two characters (not bytes: an accented
    // one would leave half of itself and widen the record).
    t.push_back({CampoRFDN(static_cast<std::int64_t>(i + 1), 2) + CampoRFDX(chave.substr(InicioTexto(chave, 2).size()), 5),
                 ValorZ(chave.c_str(), Trim(linha.substr(igual + 1)), 13)});
  }
  t.push_back({"OPNF", valor("Totalizadores", "TotalNaoFiscal")});
  // Ascending, ignoring case: the rates (their places are digits) come first.
  std::stable_sort(t.begin(), t.end(), [](const TVURuRFDE13& a, const TVURuRFDE13& b) {
    // The fixed codes come out as AT, Can-T, DT, F1, I1, N1, OPNF. Upper case is only used for
    // comparing; the record keeps "Can-T" as it is. Equal codes stay in the order they were added.
    return UpperCase(a.Totalizador) < UpperCase(b.Totalizador);
  });
  return z;
}

std::string RegistroE12(const TVURuRFDIdentificacao& Id, const TVURuRFDDadosZ& Z, TDateTime DiaMov, TDateTime Agora) {
  // The emission time falls back to Agora when the reduction gave none. The final "N" fills the
  // "desconto_issqn" position, and the record has 101 positions.
  return "E12" + PrefixoRFD(Id) + CampoRFDZ(Z.NumCRZ, 6) + CampoRFDZ(Z.NumCOO, 6) + CampoRFDZ(Z.NumCRO, 6) +
         CampoRFDD(DiaMov) + CampoRFDDH(Z.DataHoraEmissao != 0 ? Z.DataHoraEmissao : Agora) +
         CampoRFDV(Z.VendaBruta, 14) + "N";
}

std::string RegistroE13(const TVURuRFDIdentificacao& Id, const std::string& NumCRZ, const TVURuRFDE13& T) {
  // One record per totalizer, tied to its reduction by the CRZ. Its 72 positions are 3 + 43 + 6 +
  // 7 + 13.
  return "E13" + PrefixoRFD(Id) + CampoRFDZ(NumCRZ, 6) + CampoRFDX(T.Totalizador, 7) + CampoRFDV(T.Valor, 13);
}

// ---- Detail bodies ----

std::string CorpoE14(const TVURuRFDE14& E) {
  // A body leaves out the type and the prefix, which RegistroDetalheRFD adds later. The 13 zeros
  // hold the place of the field LayoutRFD calls "zeros". This body has 145 positions.
  return CampoRFDN(E.CCF, 6) + CampoRFDN(E.COO, 6) + CampoRFDD(E.DataInicio) + CampoRFDV(E.SubTotal, 14) +
         CampoRFDV(E.Desconto, 13) + Letra(E.TipoDesconto) + CampoRFDV(E.Acrescimo, 13) + Letra(E.TipoAcrescimo) +
         CampoRFDV(E.TotalLiquido, 14) + SN(E.Cancelado) + std::string(13, '0') + Letra(E.Ordem) +
         CampoRFDX(E.NomeComprador, 40) + CampoRFDZ(FiltrarDigitos(E.DocComprador), 14);
}

// Counts the decimals of the shortest text that reads back as the same number, then limits the
// count to 2 or 3. So 1.5 gives 2, 0.125 gives 3 and 0.33333 also gives 3.
int CasasDecimaisRFD(double Valor) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(Valor), std::chars_format::fixed);
  const std::string_view t(buf, static_cast<std::size_t>(r.ptr - buf));
  const auto ponto = t.find('.');
  const int casas = ponto == std::string_view::npos ? 0 : static_cast<int>(t.size() - ponto - 1);
  return std::clamp(casas, 2, 3);
}

double TotalLiquidoItemRFD(double Quantidade, double Preco, double Desconto, double Acrescimo, bool Arredonda) {
  const double bruto = Quantidade * Preco - Desconto + Acrescimo;
  if (Arredonda) return ArredondarMeioPar(bruto, -2);
  return static_cast<double>(TruncarComCorrecao(bruto * 100)) / 100;
}

std::string CorpoE15(const TVURuRFDE15& E) {
  // Quantity and price choose their scale separately, and both scales are written as the last two
  // digits of the body. A reader needs them: quantity 1.5 is "0000150" with qd 2, while 0.125 is
  // "0000125" with qd 3.
  const int qd = CasasDecimaisRFD(E.Quantidade);
  const int pd = CasasDecimaisRFD(E.PrecoUnitario);
  // The unit is never left blank; "UN" takes its place.
  const std::string unidade = Trim(E.Unidade).empty() ? "UN" : E.Unidade;
  return CampoRFDN(E.COO, 6) + CampoRFDN(E.CCF, 6) + CampoRFDN(E.Item, 3) + CampoRFDX(E.Codigo, 14) +
         CampoRFDX(E.Descricao, 100) + CampoRFDN(Escalado(E.Quantidade, qd), 7) + CampoRFDX(unidade, 3) +
         CampoRFDN(Escalado(E.PrecoUnitario, pd), 8) + CampoRFDV(E.Desconto, 8) + CampoRFDV(E.Acrescimo, 8) +
         CampoRFDV(TotalLiquidoItemRFD(E.Quantidade, E.PrecoUnitario, E.Desconto, E.Acrescimo, E.Arredonda), 14) +
         CampoRFDX(E.Totalizador, 7) + SN(E.Cancelado) + std::string(33, '0') + (E.Arredonda ? "A" : "T") +
         std::to_string(qd) + std::to_string(pd);
}

std::string CorpoE16(const TVURuRFDE16& E) {
  // The document type decides which counter is filled: RG uses GRG, CC uses CDC and RZ uses CRZ.
  // The others are written as zeros, even if the record passed in holds values for them.
  const std::string tipo = UpperCase(E.Tipo);
  return CampoRFDN(E.COO, 6) + CampoRFDN(E.GNF, 6) + CampoRFDN(tipo == "RG" ? E.GRG : 0, 6) +
         CampoRFDN(tipo == "CC" ? E.CDC : 0, 4) + CampoRFDN(tipo == "RZ" ? E.CRZ : 0, 6) + CampoRFDX(tipo, 2) +
         CampoRFDDH(E.DataHoraFinal);
}

std::string CorpoE21(const TVURuRFDE21& E) {
  // The "N" and the 13 zeros are fixed: they fill the "estornado" flag and the field after it, so
  // a payment is always written as not reversed.
  return CampoRFDN(E.COO, 6) + CampoRFDN(E.CCF, 6) + CampoRFDN(E.GNF, 6) + CampoRFDX(E.FormaPagamento, 15) +
         CampoRFDV(E.Valor, 13) + "N" + std::string(13, '0');
}

// ---- Integrity ----

std::string TVURuRFDIntegridade::Codigo(const std::string& Corpo) const {
  // The application's own function replaces the whole calculation, key included. Otherwise a
  // CRC-16 is taken over the body followed by the key, with CONT_CNPJ as the key when the event
  // gives none. The same key must be in force when a line is read, or the codes will differ.
  // Converting to ANSI first makes accented letters count as one byte each.
  if (OnCalcHashLog) return OnCalcHashLog(Corpo);
  std::string chave = OnGetKeyHashLog ? OnGetKeyHashLog() : std::string();
  if (chave.empty()) chave = CONT_CNPJ;
  return CampoRFDN(CRC16Texto(TextoParaBytesAnsi(Corpo + chave)), 8);
}

std::string TVURuRFDIntegridade::LinhaDetalhe(const std::string& Corpo) const {
  const std::string codigo = Codigo(Corpo);
  // An empty code leaves the body bare, with no suffix, and LerLinhaDetalheRFD accepts such a line
  // as it is.
  return codigo.empty() ? Corpo : Corpo + RFD_SUFIXO + codigo;
}

TVURuRFDCorpoLido LerLinhaDetalheRFD(const std::string& Linha, const TVURuRFDIntegridade& Integridade) {
  // The last suffix: a body may end with "|$" (an item's text), the code never
  // holds one.
  const auto p = Linha.rfind(RFD_SUFIXO);
  // A line without the suffix carries no code to compare, so all of it is the body and it is
  // reported as intact.
  if (p == std::string::npos) return {Linha, true};
  TVURuRFDCorpoLido lido{Linha.substr(0, p), true};
  // Checked on the body as it was coded, blanks at its ends included.
  lido.Integro = Trim(Linha.substr(p + 3)) == Trim(Integridade.Codigo(lido.Corpo));
  return lido;
}

std::string RegistroDetalheRFD(const std::string& Tipo, const TVURuRFDIdentificacao& Id, const std::string& Linha,
                               const TVURuRFDIntegridade& Integridade) {
  std::string l = Linha;
  // Lines split on "\n" may still end with a CR, which would otherwise become part of a body
  // without a code.
  if (!l.empty() && l.back() == '\r') l.pop_back();
  // A blank line gives an empty text and not a record made only of a prefix.
  if (Trim(l).empty()) return {};
  const TVURuRFDCorpoLido lido = LerLinhaDetalheRFD(l, Integridade);
  // A line whose code does not match is still written, with its body untouched; only the question
  // marks in the prefix tell the two cases apart.
  return Tipo + PrefixoRFD(Id, !lido.Integro) + lido.Corpo;
}

// ---- Reading back ----

const std::vector<TVURuRFDCampo>& LayoutRFD(const std::string& Tipo) {
  // Each list must follow, in order and width, what the matching Registro or Corpo function
  // writes. When a field changes there it has to change here too, or CamposRFD will refuse the
  // line or cut it in the wrong places.
  static const std::map<std::string, std::vector<TVURuRFDCampo>> layouts = {
      {"E00",
       {{"tipo", 3}, {"serie", 20}, {"letra", 1}, {"usuario", 2}, {"tipo_ecf", 7}, {"marca", 20}, {"modelo", 20},
        {"coo", 6}, {"aplicativo", 2}, {"cnpj", 14}, {"ie", 14}, {"im", 14}, {"razao", 40}, {"nome", 40},
        {"versao", 10}, {"linha1", 42}, {"linha2", 42}}},
      {"E01",
       {{"tipo", 3}, {"serie", 20}, {"letra", 1}, {"tipo_ecf", 7}, {"marca", 20}, {"modelo", 20}, {"versao_sb", 10},
        {"data_sb", 14}, {"num_ecf", 3}, {"cnpj", 14}, {"comando", 3}, {"crz_inicial", 6}, {"crz_final", 6},
        {"data_inicial", 8}, {"data_final", 8}, {"versao_leiaute", 8}, {"ato_cotepe", 15}}},
      {"E02",
       {{"tipo", 3}, {"serie", 20}, {"letra", 1}, {"modelo", 20}, {"cnpj", 14}, {"ie", 14}, {"razao", 40},
        {"endereco", 120}, {"data_cadastro", 14}, {"cro", 6}, {"gt", 18}, {"usuario", 2}}},
      {"E12",
       {{"tipo", 3}, {"prefixo", 43}, {"crz", 6}, {"coo", 6}, {"cro", 6}, {"data_mov", 8}, {"emissao", 14},
        {"venda_bruta", 14}, {"desconto_issqn", 1}}},
      {"E13", {{"tipo", 3}, {"prefixo", 43}, {"crz", 6}, {"totalizador", 7}, {"valor", 13}}},
      {"E14",
       {{"tipo", 3}, {"prefixo", 43}, {"ccf", 6}, {"coo", 6}, {"data", 8}, {"subtotal", 14}, {"desconto", 13},
        {"tipo_desconto", 1}, {"acrescimo", 13}, {"tipo_acrescimo", 1}, {"total", 14}, {"cancelado", 1},
        {"zeros", 13}, {"ordem", 1}, {"nome", 40}, {"documento", 14}}},
      {"E15",
       {{"tipo", 3}, {"prefixo", 43}, {"coo", 6}, {"ccf", 6}, {"item", 3}, {"codigo", 14}, {"descricao", 100},
        {"quantidade", 7}, {"unidade", 3}, {"preco", 8}, {"desconto", 8}, {"acrescimo", 8}, {"total", 14},
        {"totalizador", 7}, {"cancelado", 1}, {"zeros", 33}, {"arredonda", 1}, {"qd", 1}, {"pd", 1}}},
      {"E16",
       {{"tipo", 3}, {"prefixo", 43}, {"coo", 6}, {"gnf", 6}, {"grg", 6}, {"cdc", 4}, {"crz", 6}, {"documento", 2},
        {"data_hora", 14}}},
      {"E21",
       {{"tipo", 3}, {"prefixo", 43}, {"coo", 6}, {"ccf", 6}, {"gnf", 6}, {"forma", 15}, {"valor", 13},
        {"estornado", 1}, {"zeros", 13}}},
  };
  // Static because the function returns a reference; an unknown type gets this empty list, not an
  // exception.
  static const std::vector<TVURuRFDCampo> nenhum;
  const auto i = layouts.find(Tipo);
  return i == layouts.end() ? nenhum : i->second;
}

// The sum of the layout's widths: 72 for E13, and 0 for an unknown type.
int LarguraRFD(const std::string& Tipo) {
  int n = 0;
  for (const TVURuRFDCampo& c : LayoutRFD(Tipo)) n += c.Largura;
  return n;
}

std::vector<std::string> CamposRFD(const std::string& Linha) {
  // Positions are those of the ANSI file: one byte a character.
  const AnsiString bytes = TextoParaBytesAnsi(Linha);
  const std::string tipo = bytes.substr(0, 3);
  const auto& layout = LayoutRFD(tipo);
  if (layout.empty()) throw EVURuRFD("Registro RFD desconhecido: \"" + tipo + "\"");
  const int largura = LarguraRFD(tipo);
  // The width must match exactly, since fields have no separators and one byte too many or too few
  // would shift the fields after it.
  if (static_cast<int>(bytes.size()) != largura)
    throw EVURuRFD("Registro " + tipo + " com " + std::to_string(bytes.size()) + " caracteres, esperados " +
                   std::to_string(largura));
  std::vector<std::string> campos;
  campos.reserve(layout.size());
  std::size_t pos = 0;
  for (const TVURuRFDCampo& c : layout) {
    // Each piece is converted back to text but not trimmed, so padding blanks and leading zeros
    // remain for the caller to handle.
    campos.push_back(BytesAnsiParaTexto(bytes.substr(pos, static_cast<std::size_t>(c.Largura))));
    pos += static_cast<std::size_t>(c.Largura);
  }
  return campos;
}

// ---- The brand and model table ----

namespace {

struct TLinhaTabela {
  const char* Chave;
  const char* Valor;
};

// Brand keys have two characters, which is what AchaRFDID cuts from the start of an identifier.
const TLinhaTabela kMarcas[] = {
    {"AO", "AOKI"},       {"AS", "ASTICK"},      {"BE", "BEMATECH"},     {"BT", "BETHA"},     {"CH", "CHRONOS"},
    {"CO", "CORISCO"},    {"DR", "DARUMA AUTOMACAO"}, {"DT", "DATAREGIS"}, {"DA", "DIGIARTE"}, {"DS", "DIGISAT"},
    {"DI", "DISMAC"},     {"EA", "EAGLE"},       {"EL", "ELGIN"},        {"EP", "EPSON"},     {"GE", "GENERAL"},
    {"IB", "IBM"},        {"IC", "ICASH"},       {"IO", "IONICS"},       {"IP", "ITAUTEC"},   {"ME", "MECAF"},
    {"NC", "NCR"},        {"PE", "PERTO"},       {"PR", "PROCOMP"},      {"QL", "QUALID"},    {"QT", "QUATRO"},
    {"RB", "ROBOMARKET"}, {"RR", "ROR"},         {"SC", "SCHALTER"},     {"SD", "SID"},       {"SG", "SIGTRON"},
    {"SI", "SONDA"},      {"SW", "SWEDA"},       {"TP", "TERMOPRINTER"}, {"TR", "TRENDS"},    {"UG", "UNIGRAPH"},
    {"UN", "UNISYS"},     {"UR", "URANO"},       {"YA", "YANCO"},        {"ZT", "ZANTHUS"},   {"ZP", "ZPM"},
};

// Each brand's model keys: the brand key and one character, 1 to 9 then A on.
const std::pair<const char*, int> kModelosPorMarca[] = {
    {"AO", 1}, {"AS", 2},  {"BE", 19}, {"BT", 1}, {"CH", 3}, {"CO", 2},  {"DR", 5},  {"DT", 8}, {"DA", 2},
    {"DS", 1}, {"DI", 1},  {"EA", 6},  {"EL", 13}, {"EP", 5}, {"GE", 1}, {"IB", 6},  {"IC", 1}, {"IO", 1},
    {"IP", 12}, {"ME", 3}, {"NC", 6},  {"PR", 4}, {"QL", 1}, {"QT", 3},  {"RB", 1},  {"RR", 1}, {"SC", 6},
    {"SD", 3}, {"SG", 17}, {"SW", 15}, {"TR", 1}, {"UG", 2}, {"UN", 6},  {"UR", 7},  {"YA", 2}, {"ZT", 13},
    {"ZP", 2},
};

// The designations known for certain; the other keys are written empty, for the
// station to fill in (the file is never rewritten).
const TLinhaTabela kModelosConhecidos[] = {
    {"AO1", "AOKI 1E"},          {"BE1", "ECF-IF MP-20 FI"},   {"BE9", "MP-40 FI II R ECF-IF"},
    {"BEJ", "MP-4000 TH FI"},    {"DR1", "ECF-IF FS 500"},     {"DT5", "DT-4000"},
    {"EL9", "ECF-MR 800S2"},     {"EP1", "TM-H6000 FB"},       {"EP5", "TM-T88 FBII"},
    {"IC1", "IF - II"},          {"QT1", "EASY APF"},          {"SC1", "D PRINT"},
    {"SW1", "IF S-7000 III"},    {"SWF", "ST2500"},            {"UR7", "ZPM/1EF"},
    {"YA1", "ECF-IF YANCO 8000"}, {"ZT1", "1e"},               {"ZP2", "ZPM/2EFC"},
};

// Keeps the key at one character beyond nine: 9 gives '9', 10 gives 'A' and 19 gives 'J', so the
// last of BE's 19 models is "BEJ".
char DigitoModelo(int i) { return static_cast<char>(i <= 9 ? '0' + i : 'A' + (i - 10)); }

// Writes the table as INI text with a key for each model the counts above allow. A brand without a
// count gets no model keys.
std::string TextoTabelaRFDID() {
  std::string t = "[Marcas]\r\n";
  for (const TLinhaTabela& m : kMarcas) t += std::string(m.Chave) + "=" + m.Valor + "\r\n";
  t += "\r\n[Modelos]\r\n";
  for (const auto& [marca, n] : kModelosPorMarca)
    for (int i = 1; i <= n; ++i) {
      const std::string chave = std::string(marca) + DigitoModelo(i);
      std::string valor;
      // A key not found among the known designations keeps the empty value and is written as
      // "BE2=".
      for (const TLinhaTabela& c : kModelosConhecidos)
        if (chave == c.Chave) valor = c.Valor;
      t += chave + "=" + valor + "\r\n";
    }
  return t;
}

}  // namespace

void CriaTabelaRFDID(const std::string& Arquivo) {
  namespace fs = std::filesystem;
  // An existing file is left untouched, so what a station has filled in survives; an empty name
  // does nothing.
  if (Arquivo.empty() || fs::exists(Arquivo)) return;
  // Saved whole: a half-written table would count as existing and never be
  // written again.
  try {
    // Written in ANSI, the encoding AchaRFDID converts from when it reads the file. A write error
    // is turned into EVURuRFD so callers deal with one exception type.
    GravarArquivoInteiro(Arquivo, TextoParaBytesAnsi(TextoTabelaRFDID()));
  } catch (const EWriteError&) {
    throw EVURuRFD("Não foi possível gravar o arquivo " + Arquivo);
  }
}

// Turns a code into "brand | model", the form MarcaRFD and ModeloRFD take apart. With the table as
// first written, "BE1" gives "BEMATECH | ECF-IF MP-20 FI", while "BE2", whose model is still
// empty, gives only "BEMATECH".
std::string AchaRFDID(const std::string& Identificador, const std::string& Arquivo) {
  const std::string id = Trim(Identificador);
  // Fewer than two characters cannot name a brand, so the table is neither created nor read.
  if (id.size() < 2 || Arquivo.empty()) return {};
  // Must come before the file is opened, so that the first use finds a table to read.
  CriaTabelaRFDID(Arquivo);
  std::ifstream f(Arquivo, std::ios::binary);
  const AnsiString bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  TMemIniFile ini;
  // The file is read again on each call, so a designation filled in by the station takes effect at
  // the next lookup.
  ini.SetText(BytesAnsiParaTexto(bytes));
  const std::string marca = Trim(ini.ReadString("Marcas", id.substr(0, 2), ""));
  if (id.size() >= 3) {
    const std::string modelo = Trim(ini.ReadString("Modelos", id.substr(0, 3), ""));
    if (!modelo.empty()) return marca + " | " + modelo;
  }
  return marca;
}
