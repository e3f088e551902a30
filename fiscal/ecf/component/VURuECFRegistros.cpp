/*
 * Writes records as single lines of bar-separated fields, reads them back, copies them, fills the
 * lists and holds the open receipt's consumer. The writing and reading methods share one set of
 * helpers for numbers, booleans and dates, so both sides must change together. Reading splits the
 * line first and returns with the record untouched when fields are missing; after that it converts
 * and stores in the order of the fields. Types go through SetTipo on reading, so a stored line
 * meets the same check as a caller's value.
 */
#include "VURuECFRegistros.h"

#include <string_view>
#include <vector>

#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

const TFormatSettings& FormatoECF() { return FormatoBrasileiro(); }

namespace {

// Splits at every bar; a final bar ends the last field without opening another.
std::vector<std::string> CamposDoTexto(const std::string& Texto) {
  std::vector<std::string> campos;
  std::size_t inicio = 0;
  // An empty text gives no fields, while neighbouring bars give an empty one: "A||B" yields "A",
  // "" and "B".
  while (inicio < Texto.size()) {
    std::size_t barra = Texto.find('|', inicio);
    if (barra == std::string::npos) {
      campos.push_back(Texto.substr(inicio));
      break;
    }
    campos.push_back(Texto.substr(inicio, barra - inicio));
    inicio = barra + 1;
  }
  return campos;
}

// Rates are written through this directly, without the rounding to cents that totals get.
std::string NumeroTexto(double Valor) { return FloatToStr(Valor, FormatoECF()); }

// Totals carry cents only, the halves going to the even cent as the printers' own
// readings do.
std::string TotalTexto(double Valor) { return NumeroTexto(ArredondarMeioPar(Valor, -2)); }

double LerNumero(const std::string& Campo) { return StrToFloat(Campo, FormatoECF()); }

std::string BooleanoTexto(bool Valor) { return Valor ? "-1" : "0"; }

// The number is tried first, so "-1", "1" and other nonzero values all read as true; only then are
// the words compared, in any case.
bool LerBooleano(const std::string& Campo) {
  double numero;
  if (TryStrToFloat(Campo, numero, FormatoECF())) return numero != 0;
  const std::string t = Trim(Campo);
  if (SameText(t, "True")) return true;
  if (SameText(t, "False")) return false;
  throw EConvertError("'" + Campo + "' não é um valor booleano válido");
}

std::string DataTexto(TDateTime Valor) { return DateTimeToStr(Valor, FormatoECF()); }

TDateTime LerData(const std::string& Campo) { return StrToDateTime(Campo, FormatoECF()); }

// An empty type field is taken for the record's default type (ICMS) rather than
// refused: nothing past the field is read, and both records start as ICMS.
char TipoDoCampo(const std::string& Campo) { return Campo.empty() ? 'T' : Campo[0]; }

}  // namespace

// ---- Rate ----

void TVURuECFAliquota::SetTipo(char Value) {
  char t = UpCase(Value);
  if (t == ' ') t = 'T';
  // The check comes before the store, so a refused value leaves the previous type in place.
  if (t != 'T' && t != 'S')
    throw EVURuECFErro(TextoNativo(
        "Valores válidos para TVURuECFAliquota.Tipo: \"T\" - ICMS ou \"S\" - ISS"));
  fsTipo = t;
}

void TVURuECFAliquota::Assign(const TVURuECFAliquota& Source) {
  // The source's number is copied too: assigning to a rate already in a list replaces the number
  // that Add gave it.
  Sequencia = Source.Sequencia;
  Indice = Source.Indice;
  Aliquota = Source.Aliquota;
  fsTipo = Source.fsTipo;
  Total = Source.Total;
}

std::string TVURuECFAliquota::GetAsString() const {
  // Rate 18 of type T with index "01", sequence 1 and total 0.125 becomes "1|01|18|T|0,12|", the
  // half cent going to the even 2.
  return IntToStr(Sequencia) + "|" + Indice + "|" + NumeroTexto(Aliquota) + "|" + fsTipo + "|" +
         TotalTexto(Total) + "|";
}

void TVURuECFAliquota::SetAsString(const std::string& Value) {
  const std::vector<std::string> c = CamposDoTexto(Value);
  if (c.size() < 5) return;
  // Only the low byte is kept: a stored 300 becomes 44.
  Sequencia = static_cast<std::uint8_t>(StrToInt(c[0]));
  Indice = c[1];
  Aliquota = LerNumero(c[2]);
  // Only the first character counts, and SetTipo folds its case, so "s" is accepted here. A
  // refusal leaves Total unread.
  SetTipo(TipoDoCampo(c[3]));
  Total = LerNumero(c[4]);
}

// ---- Non-taxed totalizer ----

void TVURuECFTotalizadorNaoTributado::SetTipo(char Value) {
  if (Value != 'T' && Value != 'S')
    throw EVURuECFErro(TextoNativo(
        "Valores válidos para TVURuECFTotalizadorNaoTributado.Tipo: \"T\" - ICMS ou \"S\" - ISS"));
  fsTipo = Value;
}

void TVURuECFTotalizadorNaoTributado::Assign(const TVURuECFTotalizadorNaoTributado& Source) {
  Indice = Source.Indice;
  fsTipo = Source.fsTipo;
  Total = Source.Total;
}

std::string TVURuECFTotalizadorNaoTributado::GetAsString() const {
  return Indice + "|" + fsTipo + "|" + TotalTexto(Total) + "|";
}

void TVURuECFTotalizadorNaoTributado::SetAsString(const std::string& Value) {
  const std::vector<std::string> c = CamposDoTexto(Value);
  if (c.size() < 3) return;
  Indice = c[0];
  // An empty field becomes 'T' before the check, but a blank or a lower-case letter throws, with
  // Indice already replaced.
  SetTipo(TipoDoCampo(c[1]));
  Total = LerNumero(c[2]);
}

// ---- Payment form ----

void TVURuECFFormaPagamento::Assign(const TVURuECFFormaPagamento& Source) {
  Indice = Source.Indice;
  Descricao = Source.Descricao;
  PermiteVinculado = Source.PermiteVinculado;
  Total = Source.Total;
  Data = Source.Data;
}

// The final bar matters when TipoDoc is empty: the line then ends in "||" and still splits into
// six fields. With a single bar there it would split into five, and SetAsString would ignore the
// whole line.
std::string TVURuECFFormaPagamento::GetAsString() const {
  return Indice + "|" + Descricao + "|" + BooleanoTexto(PermiteVinculado) + "|" +
         TotalTexto(Total) + "|" + DataTexto(Data) + "|" + TipoDoc + "|";
}

void TVURuECFFormaPagamento::SetAsString(const std::string& Value) {
  const std::vector<std::string> c = CamposDoTexto(Value);
  if (c.size() < 6) return;
  Indice = c[0];
  Descricao = c[1];
  PermiteVinculado = LerBooleano(c[2]);
  Total = LerNumero(c[3]);
  Data = LerData(c[4]);
  TipoDoc = c[5];
}

// ---- Management report ----

void TVURuECFRelatorioGerencial::Assign(const TVURuECFRelatorioGerencial& Source) {
  Indice = Source.Indice;
  Descricao = Source.Descricao;
  Contador = Source.Contador;
}

std::string TVURuECFRelatorioGerencial::GetAsString() const {
  // The last field is a number and so never empty, which is why three fields come back even
  // without a closing bar.
  return Indice + "|" + Descricao + "|" + IntToStr(Contador);
}

void TVURuECFRelatorioGerencial::SetAsString(const std::string& Value) {
  const std::vector<std::string> c = CamposDoTexto(Value);
  if (c.size() < 3) return;
  Indice = c[0];
  Descricao = c[1];
  Contador = StrToInt(c[2]);
}

// ---- Non-fiscal receipt kind ----

void TVURuECFComprovanteNaoFiscal::Assign(const TVURuECFComprovanteNaoFiscal& Source) {
  Indice = Source.Indice;
  Descricao = Source.Descricao;
  PermiteVinculado = Source.PermiteVinculado;
  FormaPagamento = Source.FormaPagamento;
  Total = Source.Total;
  Contador = Source.Contador;
}

std::string TVURuECFComprovanteNaoFiscal::GetAsString() const {
  return Indice + "|" + Descricao + "|" + BooleanoTexto(PermiteVinculado) + "|" + FormaPagamento +
         "|" + TotalTexto(Total) + "|" + IntToStr(Contador) + "|";
}

void TVURuECFComprovanteNaoFiscal::SetAsString(const std::string& Value) {
  const std::vector<std::string> c = CamposDoTexto(Value);
  if (c.size() < 6) return;
  Indice = c[0];
  Descricao = c[1];
  PermiteVinculado = LerBooleano(c[2]);
  FormaPagamento = c[3];
  Total = LerNumero(c[4]);
  Contador = StrToInt(c[5]);
}

// ---- Lists ----

TVURuECFAliquota* TVURuECFAliquotas::New() {
  auto* a = new TVURuECFAliquota();
  // This is the class's own Add, so the new rate is numbered before the caller sees it. An owning
  // list frees the record; the caller must not.
  Add(a);
  return a;
}

int TVURuECFAliquotas::Add(TVURuECFAliquota* Obj) {
  const int posicao = TVURuECFLista::Add(Obj);
  // Count is read after the append and so includes the new rate: the third gets 3, the 256th wraps
  // to 0.
  Obj->Sequencia = static_cast<std::uint8_t>(Count());
  return posicao;
}

TVURuECFTotalizadorNaoTributado* TVURuECFTotalizadoresNaoTributados::New() {
  auto* t = new TVURuECFTotalizadorNaoTributado();
  Add(t);
  return t;
}

TVURuECFFormaPagamento* TVURuECFFormasPagamento::New() {
  auto* f = new TVURuECFFormaPagamento();
  Add(f);
  return f;
}

namespace {

// Case folded as a Brazilian user reads it: accents weigh only between texts
// that are otherwise equal.
int CompararSemCaixa(const std::string& A, const std::string& B) {
  const std::string a = AnsiLowerCase(RemoverAcentos(A));
  const std::string b = AnsiLowerCase(RemoverAcentos(B));
  // "Cartão A" comes before "Cartao B" because the first pass sees no accents. "Cartao" and
  // "Cartão" tie there, and the second pass puts the plain one first. Texts differing only in case
  // compare as equal.
  int c = a.compare(b);
  if (c == 0) c = AnsiLowerCase(A).compare(AnsiLowerCase(B));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string ChaveOrdem(const TVURuECFFormaPagamento& F) {
  // Year, month and day in fixed width make text order match date order: within a year "0131"
  // precedes "0201". The description then decides within the day.
  return FormatDateTime("yyyymmdd", F.Data, FormatoECF()) + Trim(F.Descricao);
}

}  // namespace

void TVURuECFFormasPagamento::Ordenar() {
  Sort([](const TVURuECFFormaPagamento* A, const TVURuECFFormaPagamento* B) {
    return CompararSemCaixa(ChaveOrdem(*A), ChaveOrdem(*B));
  });
}

// ---- Consumer ----

void TVURuECFConsumidor::AtribuiConsumidor(const std::string& CPF_CNPJ, const std::string& Nome,
                                           const std::string& Endereco) {
  const std::string documento = Trim(CPF_CNPJ);
  const std::string nome = Trim(Nome);
  const std::string endereco = Trim(Endereco);
  // Both checks run on the trimmed texts and before any field is stored, so blanks count as
  // missing and a refused call keeps the previous consumer. A document alone, or with just a name,
  // is accepted.
  if (documento.empty()) throw EVURuECFErro(TextoNativo("CPF/CNPJ Não informado"));
  if (nome.empty() && !endereco.empty())
    throw EVURuECFErro(TextoNativo("Para informar o Endereço é necessário informar o Nome"));
  fsDocumento = documento;
  fsNome = nome;
  fsEndereco = endereco;
  // A new assignment has to be sent again, even if the previous consumer had already gone to the
  // printer.
  fsEnviado = false;
}

void TVURuECFConsumidor::Zera() {
  fsNome.clear();
  fsEndereco.clear();
  fsDocumento.clear();
  // The flag is cleared, yet GetEnviado answers true until a consumer is assigned, because all
  // three texts are empty.
  fsEnviado = false;
}
