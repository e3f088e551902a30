/*
 * Checks Brazilian document numbers, postal codes, e-mail addresses and GTINs, and works out their
 * check digits. Validar normalises the text into fsDocto, picks one rule by document type and
 * reads the outcome from fsMsgErro: a rule signals failure only by filling that string. Several
 * rules share one calculator, fsModulo, which keeps its weights between uses, so each sets weights
 * and formula before calling Calcular. The free functions at the end wrap this in single calls
 * that return an empty string for a valid document or the message for a refused one.
 */
#include "VURuValidador.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "VURuValidadorTexto.h"

using namespace vuru_doc;

namespace {

// Names used by the empty-document message, in the order of TVURuValTipoDocto.
constexpr std::array<const char*, 17> kNomeDocto = {
    "CPF",
    "CNPJ",
    "UF",
    "Inscrição Estadual",
    "Número de Cheque",
    "PIS",
    "CEP",
    "Número de Cartão",
    "SUFRAMA",
    "GTIN",
    "Renavam",
    "E-Mail",
    "Carteira Nacional de Habilitação",
    "Prefixo do Código GTIN",
    "CAEPF",
    "Placa",
    "Número Cartão Nacional do SUS",
};

// "EX" passes as an abbreviation but has no row in the CEP table, so a CEP checked with "EX" as
// its complement is refused.
constexpr std::array<const char*, 28> kUFs = {
    "AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
    "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};

// CEP ranges of each UF (first and last CEP, inclusive).
struct FaixaCEP {
  // Both limits are kept as eight-digit text, the same form as a normalised CEP, so plain string
  // comparison orders them as numbers would.
  const char* uf;
  const char* ini;
  const char* fim;
};
// AM, DF and GO have two rows each, so a search by UF must go on after the first row that does not
// fit. Rows need no particular order. A CEP below 01000000 falls in no row.
constexpr FaixaCEP kFaixasCEP[] = {
    {"SP", "01000000", "19999999"}, {"RJ", "20000000", "28999999"},
    {"ES", "29000000", "29999999"}, {"MG", "30000000", "39999999"},
    {"BA", "40000000", "48999999"}, {"SE", "49000000", "49999999"},
    {"PE", "50000000", "56999999"}, {"AL", "57000000", "57999999"},
    {"PB", "58000000", "58999999"}, {"RN", "59000000", "59999999"},
    {"CE", "60000000", "63999999"}, {"PI", "64000000", "64999999"},
    {"MA", "65000000", "65999999"}, {"PA", "66000000", "68899999"},
    {"AP", "68900000", "68999999"}, {"AM", "69000000", "69299999"},
    {"AM", "69400000", "69899999"}, {"RR", "69300000", "69399999"},
    {"AC", "69900000", "69999999"}, {"DF", "70000000", "72799999"},
    {"DF", "73000000", "73699999"}, {"GO", "72800000", "72999999"},
    {"GO", "73700000", "76799999"}, {"TO", "77000000", "77999999"},
    {"MT", "78000000", "78899999"}, {"RO", "76800000", "76999999"},
    {"MS", "79000000", "79999999"}, {"PR", "80000000", "87999999"},
    {"SC", "88000000", "89999999"}, {"RS", "90000000", "99999999"},
};

// GS1 prefixes in use (first and last, inclusive).
struct FaixaPrefixo {
  // Held as integers, so a prefix written "012" is compared as 12.
  int ini, fim;
};
constexpr FaixaPrefixo kPrefixosGTIN[] = {
    {0, 139},   {200, 380}, {383, 383}, {385, 385}, {387, 387}, {389, 389}, {400, 440},
    {450, 471}, {474, 509}, {520, 521}, {528, 531}, {535, 535}, {539, 549}, {560, 560},
    {569, 579}, {590, 590}, {594, 594}, {599, 601}, {603, 604}, {608, 609}, {611, 611},
    {613, 613}, {615, 616}, {618, 629}, {640, 649}, {690, 709}, {729, 746}, {750, 750},
    {754, 755}, {759, 771}, {773, 773}, {775, 775}, {777, 780}, {784, 784}, {786, 786},
    {789, 790}, {800, 850}, {858, 860}, {865, 865}, {867, 880}, {884, 885}, {888, 888},
    {890, 890}, {893, 893}, {896, 896}, {899, 919}, {930, 951}, {955, 955}, {958, 958},
    {960, 969}, {977, 984}, {990, 999},
};

// A std::string rather than a literal because MsgErro returns a reference to it, which has to
// outlive the call.
const std::string kMsgNaoChamada = "Função Validar não foi chamada";

// An empty view gives true without reaching front(), as all_of then calls the predicate for
// nothing. The callers have already required 11 digits.
bool TodosIguais(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [&](char c) { return c == s.front(); });
}

// Characters an e-mail address may not hold: ASCII ones by table, the rest by
// code point (accented letters, ordinal and superscript signs, the spacing tilde
// and circumflex).
constexpr std::string_view kEmailProibidosAscii = " *;:\\|#$%&!()][{}<>+";
// Compared with decoded code points, not bytes, so an accented letter is recognised whatever the
// length of its UTF-8 form.
constexpr char32_t kEmailProibidos[] = {
    0xa7,  0xaa,  0xb2,  0xb3,  0xb4, 0xb9, 0xba, 0xc0, 0xc1, 0xc2, 0xc3, 0xc7, 0xc9, 0xca,
    0xcd,  0xd1,  0xd3,  0xd4,  0xd5, 0xda, 0xdb, 0xdc, 0xdd, 0xe0, 0xe1, 0xe2, 0xe3, 0xe7,
    0xe9,  0xea,  0xed,  0xf1,  0xf3, 0xf4, 0xf5, 0xfa, 0xfb, 0xfc, 0xfd, 0x2c6, 0x2dc};

// Decodes one UTF-8 sequence at s[i], advancing i; a malformed byte stands for itself.
char32_t ProximoCodigo(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  // The lead byte tells how many continuation bytes follow. For C3 A7, extra is 1, the mask 0x3F
  // >> 1 keeps 3 from the lead, and (3 << 6) | 0x27 gives 0xE7.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  // A sequence cut off by the end of the text is not read past it; the lead byte is returned
  // alone.
  if (extra == 0 || i + extra > s.size()) return c;
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    // Here i is still just past the lead byte, so the bytes after it are decoded again on the next
    // calls. A lone 0xE7 followed by ASCII therefore comes back as 0xE7 and still meets the
    // forbidden list.
    if ((d & 0xC0) != 0x80) return c;
    cp = (cp << 6) | (d & 0x3F);
  }
  i += extra;
  return cp;
}

}  // namespace

// ---------------------------------------------------------------------------
// TVURuCalcDigito

TVURuCalcDigito::TVURuCalcDigito() = default;

// Weights run 2 to 9. The zero in fsMultAtu lies outside that range, which makes Calcular start
// from fsMultIni. The formula is reset too, so a caller wanting another one must set it after this
// call.
void TVURuCalcDigito::CalculoPadrao() {
  fsMultIni = 2;
  fsMultFim = 9;
  fsMultAtu = 0;
  fsFormulaDigito = frModulo11;
}

// Weighs the digits from right to left, cycling through the weights, then reduces the sum to one
// digit. "111444777" with weights 2 to 11 and frModulo11 sums to 162, remainder 8, digit 3. The
// results are cleared first, so a calculator can be used again; the document and the weights are
// left as they were.
void TVURuCalcDigito::Calcular() {
  fsSomaDigitos = 0;
  fsModuloFinal = 0;
  fsDigitoFinal = 0;
  // fsMultAtu is the starting weight only when it lies between the two limits. With a descending
  // range the test cannot hold, so the start is fsMultIni.
  int mult = (fsMultIni <= fsMultAtu && fsMultAtu <= fsMultFim) ? fsMultAtu : fsMultIni;
  for (std::size_t i = fsDocto.size(); i-- > 0;) {
    int prod = ValorDigito(fsDocto[i]) * mult;
    if (fsFormulaDigito == frModulo10 && prod > 9) {
      // The product counts as the sum of its first two decimal digits.
      int p = prod, div = 1;
      while (p / div >= 100) div *= 10;
      // For 81, div stays 1 and the sum is 8 + 1 = 9. For 108, div becomes 10, lead is 10 and the
      // sum is 1 + 0 = 1.
      int lead = p / div;  // first two digits
      prod = lead / 10 + lead % 10;
    }
    fsSomaDigitos += prod;
    // The limits also set the direction: 2 to 9 counts up and wraps to 2, while 9 to 2 counts down
    // and wraps to 9.
    if (fsMultFim >= fsMultIni) {
      if (++mult > fsMultFim) mult = fsMultIni;
    } else {
      if (--mult < fsMultFim) mult = fsMultIni;
    }
  }
  switch (fsFormulaDigito) {
    case frModulo11:
      fsModuloFinal = fsSomaDigitos % 11;
      // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0.
      fsDigitoFinal = fsModuloFinal < 2 ? 0 : 11 - fsModuloFinal;
      break;
    case frModulo10PIS:
      // Despite its name, this formula divides by 11. Results of 10 and 11 become 0, so it yields
      // the same digit as frModulo11 for the same sum.
      fsModuloFinal = fsSomaDigitos % 11;
      fsDigitoFinal = 11 - fsModuloFinal;
      if (fsDigitoFinal > 9) fsDigitoFinal = 0;
      break;
    case frModulo10:
      fsModuloFinal = fsSomaDigitos % 10;
      fsDigitoFinal = 10 - fsModuloFinal;
      // Only remainder 0 gets here with a value above 9, namely 10.
      if (fsDigitoFinal > 9) fsDigitoFinal = 0;
      break;
  }
}

// ---------------------------------------------------------------------------
// TVURuValidador

TVURuValidador::TVURuValidador(TComponent* AOwner) : TVURuComponent(AOwner) {}
TVURuValidador::~TVURuValidador() = default;

void TVURuValidador::Documento(std::string_view v) {
  // Setting the same text again changes nothing, so the message and digit of the last Validar
  // remain. A new text discards them and marks the document as not validated.
  if (v == fsDocumento) return;
  fsDocumento.assign(v);
  fsMsgErro.clear();
  fsNaoValidado = true;
  fsDigitoCalculado.clear();
  NormalizarDocto();
}

const std::string& TVURuValidador::MsgErro() const {
  // Until Validar has run on the current text, the caller gets the fixed notice instead of an
  // empty message that would read as success.
  return fsNaoValidado ? kMsgNaoChamada : fsMsgErro;
}

void TVURuValidador::NormalizarDocto() {
  NormalizarDocumento(fsDocumento, fsTipoDocto, fsIgnorarChar, fsDocto);
}

void TVURuValidador::NormalizarDocumento(std::string_view doc, TVURuValTipoDocto tipo,
                                         std::string_view ignorar, std::string& out) {
  // An e-mail address is only trimmed: its punctuation and letter case must survive.
  if (tipo == docEmail) {
    out.assign(TrimView(doc));
    return;
  }
  out.clear();
  for (char c : doc)
    if (ignorar.find(c) == std::string_view::npos) out.push_back(UpCase(c));
  // Trimming comes after the removal because dropping an ignored character can expose a space:
  // with "." ignored, ". 12" becomes " 12" and then "12". Spaces inside stay unless they are in
  // the ignored set.
  ApararNoLugar(out);
}

void TVURuValidador::Padronizar(std::size_t tamanho) {
  // Restores leading zeros lost when a number was stored as an integer. It changes fsDocto and
  // must run before the length test. An empty document is settled in Validar before any rule runs,
  // so it is not turned into zeros.
  if (fsAjustarTamanho) CompletarEsquerdaNoLugar(fsDocto, tamanho, '0');
}

void TVURuValidador::MensagemDigito(const char* msg, const char* sufixo) {
  fsMsgErro = msg;
  // fsDigitoCalculado must already hold the expected digits when this is called.
  if (fsExibeDigitoCorreto) {
    fsMsgErro += sufixo;
    fsMsgErro += fsDigitoCalculado;
  }
}

bool TVURuValidador::Validar() {
  // Guards the index into kNomeDocto as well as the switch. It throws whatever fsRaiseExcept says,
  // and before any result is changed.
  if (fsTipoDocto < docCPF || fsTipoDocto > docCNS)
    throw Exception("Tipo de documento informado inválido!");
  fsMsgErro.clear();
  fsNaoValidado = false;
  // Normalised again although Documento did it: the type or the ignored characters may differ by
  // now, and a previous run may have padded fsDocto.
  NormalizarDocto();
  fsDigitoCalculado.clear();

  if (fsDocto.empty()) {
    // An allowed empty document succeeds at once; otherwise the message set below skips the rules
    // and goes through the same reporting as any other failure.
    if (fsPermiteVazio) return true;
    fsMsgErro = kNomeDocto[fsTipoDocto];
    fsMsgErro += " não pode ser vazio.";
  }

  if (fsMsgErro.empty()) {
    switch (fsTipoDocto) {
      case docCPF: ValidarCPF(); break;
      case docCNPJ:
        ValidarCNPJ("CNPJ deve ter 14 dígitos. (Apenas números)", "CNPJ inválido.");
        break;
      case docUF: ValidarUFDocto(); break;
      case docInscEst: ValidarIE(); break;
      case docNumCheque: ValidarCheque(); break;
      case docPIS: ValidarPIS(); break;
      case docCEP: ValidarCEP(); break;
      case docCartaoCredito: ValidarCartaoCredito(); break;
      case docSuframa: ValidarSuframa(); break;
      case docGTIN: ValidarGTIN(); break;
      case docRenavam: ValidarRenavam(); break;
      case docEmail: ValidarEmail(); break;
      case docCNH: ValidarCNH(); break;
      case docPrefixoGTIN: ValidarPrefixoGTIN(); break;
      case docCAEPF:
        ValidarCNPJ("CAEPF deve ter 14 dígitos. (Apenas números)", "CAEPF inválido.");
        break;
      case docPlacaMercosul: ValidarPlaca(); break;
      case docCNS: ValidarCNS(); break;
    }
  }

  if (fsMsgErro.empty()) return true;
  // The event comes before the exception, so a handler is told of the failure even when
  // fsRaiseExcept is set.
  if (fsOnMsgErro) fsOnMsgErro(fsMsgErro);
  if (fsRaiseExcept) throw Exception(fsMsgErro);
  return false;
}

void TVURuValidador::ValidarCPF() {
  Padronizar(11);
  if (fsDocto.size() != 11 || !SoDigitos(fsDocto)) {
    fsMsgErro = "CPF deve ter 11 dígitos. (Apenas números)";
    return;
  }
  // Repeated digits satisfy the arithmetic and must be refused by hand: all ones sum to 54 and
  // then 65, both with remainder 10, giving check digits 1 and 1.
  if (TodosIguais(fsDocto)) {
    fsMsgErro = "CPF inválido !";
    return;
  }
  fsModulo.MultiplicadorInicial(2);
  // The second pass weighs ten digits, so the weights must reach 11 without wrapping. This differs
  // from the 2 to 9 cycle of CalculoPadrao, which later rules have to restore.
  fsModulo.MultiplicadorFinal(11);
  fsModulo.FormulaDigito(frModulo11);
  fsModulo.Documento(std::string_view(fsDocto).substr(0, 9));
  fsModulo.Calcular();
  char d1 = char('0' + fsModulo.DigitoFinal());
  fsDigitoCalculado.assign(1, d1);
  char buf[10];  // the first 9 and the first check digit
  std::copy(fsDocto.begin(), fsDocto.begin() + 9, buf);
  // The second digit is built on the calculated first digit, not the typed one, so the message can
  // show the correct pair even when both are wrong. For "111444777" the passes give 3 and then 5
  // (sum 204, remainder 6).
  buf[9] = d1;
  fsModulo.Documento(std::string_view(buf, 10));
  fsModulo.Calcular();
  fsDigitoCalculado.push_back(char('0' + fsModulo.DigitoFinal()));
  if (fsDigitoCalculado != std::string_view(fsDocto).substr(9, 2))
    MensagemDigito("CPF inválido.", ".. Dígito calculado: ");
}

void TVURuValidador::ValidarCNPJ(const char* msgTamanho, const char* msgInvalido) {
  // CNPJ and CAEPF share this rule and differ only in their messages. For "112223330001" the
  // weights 2 to 9 wrap after eight digits; the sum 102 leaves 3, giving 8, and the second pass
  // sums to 120, leaves 10 and gives 1, hence "81".
  Padronizar(14);
  if (fsDocto.size() != 14 || !SoDigitos(fsDocto)) {
    fsMsgErro = msgTamanho;
    return;
  }
  // Zeros sum to 0 and would yield the digits "00". Other repeated numbers fail by themselves:
  // twelve ones sum to 58, remainder 3, digit 8 instead of 1.
  if (fsDocto == "00000000000000") {
    fsMsgErro = msgInvalido;
    return;
  }
  fsModulo.CalculoPadrao();
  fsModulo.Documento(std::string_view(fsDocto).substr(0, 12));
  fsModulo.Calcular();
  char d1 = char('0' + fsModulo.DigitoFinal());
  fsDigitoCalculado.assign(1, d1);
  char buf[13];
  std::copy(fsDocto.begin(), fsDocto.begin() + 12, buf);
  buf[12] = d1;
  fsModulo.Documento(std::string_view(buf, 13));
  fsModulo.Calcular();
  fsDigitoCalculado.push_back(char('0' + fsModulo.DigitoFinal()));
  if (fsDigitoCalculado != std::string_view(fsDocto).substr(12, 2))
    MensagemDigito(msgInvalido, ".. Digito calculado: ");
}

// Only a whole abbreviation counts: a text holding a comma (say "AC,AL") would
// otherwise match inside the comma-separated list.
bool TVURuValidador::ValidarUF(const std::string& uf) {
  // The comparison is exact, so lower case does not match. On failure the message is already set,
  // and a caller only has to stop.
  for (const char* u : kUFs)
    if (uf == u) return true;
  fsMsgErro = "UF inválido: " + uf;
  return false;
}

// The returned bool can be dropped because Validar looks at fsMsgErro.
void TVURuValidador::ValidarUFDocto() { ValidarUF(fsDocto); }

void TVURuValidador::ValidarCheque() {
  if (!SoDigitos(fsDocto)) {
    fsMsgErro = "Digite apenas os números do Cheque";
    return;
  }
  fsModulo.CalculoPadrao();
  // A cheque number has no fixed length; its last digit is the check digit. The subtraction relies
  // on Validar having kept empty documents out.
  fsModulo.Documento(std::string_view(fsDocto).substr(0, fsDocto.size() - 1));
  fsModulo.Calcular();
  fsDigitoCalculado.assign(1, char('0' + fsModulo.DigitoFinal()));
  if (fsDigitoCalculado[0] != fsDocto.back())
    MensagemDigito("Número de Cheque inválido.", ".. Dígito correto: ");
}

void TVURuValidador::ValidarPIS() {
  Padronizar(11);
  if (fsDocto.size() != 11 || !SoDigitos(fsDocto)) {
    fsMsgErro = "PIS deve ter 11 dígitos. (Apenas números)";
    return;
  }
  fsModulo.CalculoPadrao();
  // Must follow CalculoPadrao, which would put frModulo11 back.
  fsModulo.FormulaDigito(frModulo10PIS);
  fsModulo.Documento(std::string_view(fsDocto).substr(0, 10));
  fsModulo.Calcular();
  fsDigitoCalculado.assign(1, char('0' + fsModulo.DigitoFinal()));
  if (fsDigitoCalculado[0] != fsDocto[10])
    MensagemDigito("PIS inválido.", ".. Dígito calculado: ");
}

void TVURuValidador::ValidarCEP() {
  Padronizar(8);
  if (fsDocto.size() != 8 || !SoDigitos(fsDocto)) {
    fsMsgErro = "CEP deve ter 8 dígitos. (Apenas números)";
    return;
  }
  // The complement is an optional UF. When blank, any row may accept the CEP; when given, it must
  // be a known abbreviation and only its own rows count. "20040002" passes alone or with "RJ" but
  // fails with "SP".
  ApararNoLugar(fsComplemento);
  if (!fsComplemento.empty() && !ValidarUF(fsComplemento)) return;
  for (const FaixaCEP& f : kFaixasCEP) {
    if (!fsComplemento.empty() && fsComplemento != f.uf) continue;
    if (fsDocto >= f.ini && fsDocto <= f.fim) return;
  }
  if (fsComplemento.empty())
    fsMsgErro = "CEP inválido !";
  else
    fsMsgErro = "CEP inválido para " + fsComplemento + " !";
}

// Luhn check. The doubling starts at the payload digit next to the check digit,
// so cards of every length (15-digit ones included) are weighed right.
void TVURuValidador::ValidarCartaoCredito() {
  if (!SoDigitos(fsDocto)) {
    fsMsgErro = "Cartão deve ter apenas Números";
    return;
  }
  int soma = 0, peso = 2;
  // i starts at the check digit and is decremented before use, so the first digit weighed is the
  // one to its left. For "79927398713" the payload sums to 67 and the expected digit is 3.
  for (std::size_t i = fsDocto.size() - 1; i-- > 0;) {
    int p = (fsDocto[i] - '0') * peso;
    // Doubling gives at most 18, so adding tens and units covers every product: 16 counts as 7.
    soma += p / 10 + p % 10;
    peso = peso == 2 ? 1 : 2;
  }
  fsDigitoCalculado.assign(1, char('0' + (10 - soma % 10) % 10));
  if (fsDigitoCalculado[0] != fsDocto.back())
    MensagemDigito("Numero do Cartão Inválido.", ".. Dígito calculado: ");
}

void TVURuValidador::ValidarSuframa() {
  if (fsDocto.size() < 9 || !SoDigitos(fsDocto)) {
    fsMsgErro = "Código SUFRAMA deve ter no mínimo 9 dígitos. (Apenas números)";
    return;
  }
  fsModulo.CalculoPadrao();
  // The ninth digit checks the first eight. Longer numbers are accepted, and the digits after the
  // ninth take no part.
  fsModulo.Documento(std::string_view(fsDocto).substr(0, 8));
  fsModulo.Calcular();
  fsDigitoCalculado.assign(1, char('0' + fsModulo.DigitoFinal()));
  if (fsDigitoCalculado[0] != fsDocto[8])
    MensagemDigito("Número SUFRAMA inválido.", " Dígito calculado: ");
}

std::string CalcularDigitoGTIN(std::string_view Documento) {
  // Left-padded to 13: the rightmost digit weighs 3, then 1, 3, ...
  int soma = 0, peso = 3;
  // Of a longer text only the first 13 characters count. Shorter ones need no real padding, as
  // leading zeros would add nothing to the sum.
  std::size_t n = std::min<std::size_t>(Documento.size(), 13);
  for (std::size_t i = n; i-- > 0;) {
    soma += ValorDigito(Documento[i]) * peso;
    peso = peso == 3 ? 1 : 3;
  }
  // The outer % 10 turns 10 into 0: "1234567" sums to 60, so its digit is 0.
  return std::string(1, char('0' + (10 - soma % 10) % 10));
}

void TVURuValidador::ValidarGTIN() {
  if (!SoDigitos(fsDocto)) {
    fsMsgErro = "Código GTIN inválido, o código GTIN deve conter somente números.";
    return;
  }
  std::size_t n = fsDocto.size();
  // No zeros are added here, so the length must match one of the four forms exactly.
  if (n != 8 && n != 12 && n != 13 && n != 14) {
    fsMsgErro = "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres.";
    return;
  }
  fsDigitoCalculado = CalcularDigitoGTIN(std::string_view(fsDocto).substr(0, n - 1));
  if (fsDigitoCalculado[0] != fsDocto.back())
    MensagemDigito("Código GTIN inválido.", " Dígito calculado: ");
}

void TVURuValidador::ValidarPrefixoGTIN() {
  ValidarGTIN();
  // A failed GTIN keeps its own message. Past this point fsDocto is known to hold 8, 12, 13 or 14
  // digits, which keeps pad from going below zero.
  if (!fsMsgErro.empty()) return;
  // Read from the normalised digits (the GTIN rule has just accepted them), so a
  // code typed with punctuation gets its answer instead of a conversion error.
  std::string_view d = fsDocto;
  std::size_t pad = 14 - d.size();  // 0 to 6 leading zeros of the 14-digit form
  auto at = [&](std::size_t pos) { return pos < pad ? '0' : d[pos - pad]; };  // pos 0-based
  bool seisZeros = true;
  for (std::size_t i = 0; i < 6; ++i)
    if (at(i) != '0') seisZeros = false;
  // The prefix normally follows the first position of the 14-digit form; after six leading zeros
  // it starts at the seventh. "7891234567895" has pad 1 and reads positions 1 to 3, giving 789. An
  // 8-digit code has pad 6, so "12345670" gives 123.
  std::size_t ini = seisZeros ? 6 : 1;
  int prefixo = (at(ini) - '0') * 100 + (at(ini + 1) - '0') * 10 + (at(ini + 2) - '0');
  for (const FaixaPrefixo& f : kPrefixosGTIN)
    if (prefixo >= f.ini && prefixo <= f.fim) return;
  // The prefix is shown as a number, without leading zeros, while the GTIN is quoted as it was
  // entered.
  fsMsgErro = "Prefixo \"" + std::to_string(prefixo) + "\" do GTIN \"" + fsDocumento +
              "\" informado inválido";
}

void TVURuValidador::ValidarRenavam() {
  Padronizar(11);
  if (fsDocto.size() != 11 || !SoDigitos(fsDocto)) {
    fsMsgErro = "RENAVAM deve ter 11 dígitos. (Apenas números)";
    return;
  }
  // From the right these weights are 2 to 9, then 2 and 3, the same cycle as CalculoPadrao.
  static constexpr char kPesos[] = "3298765432";
  int soma = 0;
  for (int i = 0; i < 10; ++i) soma += (fsDocto[i] - '0') * (kPesos[i] - '0');
  // Multiplying by 10 modulo 11 is the same as negating, so this equals 11 minus the remainder: a
  // sum of 2 gives 20 % 11 = 9. A result of 10 becomes 0.
  int dv = (soma * 10) % 11;
  if (dv == 10) dv = 0;
  fsDigitoCalculado.assign(1, char('0' + dv));
  if (fsDigitoCalculado[0] != fsDocto[10])
    MensagemDigito("RENAVAM inválido.", ".. Dígito calculado: ");
}

void TVURuValidador::ValidarEmail() {
  // The tests read the text as entered, not the trimmed fsDocto, so an outer space counts as a
  // character and is then refused as a forbidden one.
  const std::string& e = fsDocumento;
  std::size_t chars = 0;
  for (char c : e)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  if (chars <= 7) {
    fsMsgErro = "e-mail não pode conter menos do que 8 caracteres!";
    return;
  }
  bool ok = true;
  std::size_t arroba = e.find('@');
  if (arroba == std::string::npos || e.find('@', arroba + 1) != std::string::npos) ok = false;
  if (ok && e.find('.') == std::string::npos) ok = false;
  if (ok && e.find("..") != std::string::npos) ok = false;
  if (ok && (e.front() == '.' || e.front() == '@' || e.back() == '.' || e.back() == '@'))
    ok = false;
  // Reading both neighbours stays within the text only because the tests above ensured that "@"
  // exists and is neither first nor last. Keep this order.
  if (ok && (e[arroba - 1] == '.' || e[arroba + 1] == '.')) ok = false;
  if (ok && e.find('.', arroba + 1) == std::string::npos) ok = false;
  // ProximoCodigo moves i forward by at least one byte per call, so the loop ends on malformed
  // text too.
  for (std::size_t i = 0; ok && i < e.size();) {
    char32_t cp = ProximoCodigo(e, i);
    if (cp < 0x80) {
      if (kEmailProibidosAscii.find(char(cp)) != std::string_view::npos) ok = false;
    } else if (std::find(std::begin(kEmailProibidos), std::end(kEmailProibidos), cp) !=
               std::end(kEmailProibidos)) {
      ok = false;
    }
  }
  if (!ok) fsMsgErro = "e-mail inválido!";
}

void TVURuValidador::ValidarCNH() {
  // No zeros are added for this document, whatever fsAjustarTamanho says.
  if (fsDocto.size() != 11 || !SoDigitos(fsDocto)) {
    fsMsgErro = "C.N.H. deve ter 11 dígitos. (Apenas números)";
    return;
  }
  if (TodosIguais(fsDocto)) {
    fsMsgErro = "C.N.H. não deve conter números repetidos !";
    return;
  }
  int s1 = 0, s2 = 0;
  for (int i = 0; i < 9; ++i) {
    // The two sums weigh the same nine digits in opposite directions, 9 down to 1 and 1 up to 9.
    s1 += (fsDocto[i] - '0') * (9 - i);
    s2 += (fsDocto[i] - '0') * (1 + i);
  }
  int d1 = s1 % 11, ajuste = 0;
  if (d1 == 10) {
    d1 = 0;
    // A first remainder of 10 becomes digit 0 and takes 2 off the second digit. For "100000001"
    // both sums are 10, so the digits are 0 and 10 - 2 = 8.
    ajuste = -2;
  }
  int d2 = s2 % 11 + ajuste;
  // The adjustment can go below zero: a remainder of 0 becomes -2 and then 9, while 1 becomes -1,
  // then 10, and finally 0.
  if (d2 < 0) d2 += 11;
  if (d2 > 9) d2 = 0;
  if (fsDocto[9] - '0' != d1 || fsDocto[10] - '0' != d2) fsMsgErro = "C.N.H. Inválida !!";
}

void TVURuValidador::ValidarPlaca() {
  // Letters and digits may stand in any order; only the length and the character kinds are
  // checked.
  bool ok = fsDocto.size() == 7 &&
            std::all_of(fsDocto.begin(), fsDocto.end(),
                        [](char c) { return CaractereDigito(c) || CaractereLetra(c); });
  if (!ok) fsMsgErro = "Placa deve ter 7 dígitos. (Somente letras e números)";
}

void TVURuValidador::ValidarCNS() {
  Padronizar(15);
  if (fsDocto.size() != 15) {
    fsMsgErro = "O número do Cartão Nacional do SUS deve ter 15 dígitos";
    return;
  }
  bool ok = false;
  // The first digit chooses the rule. Numbers starting with anything but 1, 2, 7, 8 or 9 leave ok
  // false.
  char c0 = fsDocto[0];
  if (c0 == '1' || c0 == '2') {
    // Definitive card: the 11-digit PIS part, "000" and its digit, or "001" and
    // a corrected digit when the plain digit would be 10.
    int soma = 0;
    for (int i = 0; i < 11; ++i) soma += ValorDigito(fsDocto[i]) * (15 - i);
    int r = soma % 11;
    char esperado[15];
    std::copy(fsDocto.begin(), fsDocto.begin() + 11, esperado);
    esperado[11] = '0';
    esperado[12] = '0';
    // Remainder 1 would call for digit 10. Putting "1" in the next-to-last place, which weighs 2,
    // raises the remainder to 3 and makes the last digit 8. "20000000003" sums to 45, remainder 1,
    // and so must end in "0018".
    if (r == 1) {
      esperado[13] = '1';
      esperado[14] = char('0' + (11 - (soma + 2) % 11));
    } else {
      esperado[13] = '0';
      esperado[14] = char('0' + (r < 2 ? 0 : 11 - r));
    }
    // The whole number is rebuilt and compared, so the filler digits are checked together with the
    // last one.
    ok = std::string_view(esperado, 15) == fsDocto;
  } else if (c0 == '7' || c0 == '8' || c0 == '9') {
    int soma = 0;
    for (int i = 0; i < 15; ++i) soma += ValorDigito(fsDocto[i]) * (15 - i);
    // Here all 15 digits, the last with weight 1, must sum to a multiple of 11: "700000000000005"
    // gives 105 + 5 = 110.
    ok = soma % 11 == 0;
  }
  if (!ok) fsMsgErro = "O número do Cartão Nacional do SUS informado é inválido!";
}

// ---------------------------------------------------------------------------
// One-shot checks

std::string MensagemValidacaoDocumento(TVURuValTipoDocto TipoDocto, std::string_view Documento,
                                       std::string_view Complemento) {
  // One validator per thread with the one-shot settings (no exception, empty not
  // allowed, no padding, no event), reused so a call keeps its buffers: checking
  // a CPF or a CNPJ allocates nothing but the message of a failure.
  thread_local TVURuValidador v;
  // All three values are set on each call because the validator keeps those of the previous one; a
  // UF left over would restrict the next CEP check. The same text under a new type also works,
  // since Validar normalises again.
  v.TipoDocto(TipoDocto);
  v.Documento(Documento);
  v.Complemento(Complemento);
  if (v.Validar()) return std::string();
  // Returned by value: the reference from MsgErro belongs to the reused validator and changes with
  // the next call on this thread.
  return v.MsgErro();
}

std::string MensagemValidacaoCPF(std::string_view Documento) {
  return MensagemValidacaoDocumento(docCPF, Documento);
}
std::string MensagemValidacaoCNPJ(std::string_view Documento) {
  return MensagemValidacaoDocumento(docCNPJ, Documento);
}
std::string MensagemValidacaoInscEstadual(std::string_view InscricaoEstadual,
                                          std::string_view UF) {
  // The UF travels as the complement.
  return MensagemValidacaoDocumento(docInscEst, InscricaoEstadual, UF);
}
std::string MensagemValidacaoGTIN(std::string_view Documento) {
  return MensagemValidacaoDocumento(docGTIN, Documento);
}
std::string MensagemValidacaoPrefixoGTIN(std::string_view Documento) {
  return MensagemValidacaoDocumento(docPrefixoGTIN, Documento);
}
std::string MensagemValidacaoCNPJouCPF(std::string_view Documento) {
  // Punctuation is not counted. "11.222.333/0001-81" has 14 digits and is checked as a CNPJ; with
  // 11 or fewer, even none, the CPF rule and its messages apply.
  std::size_t digitos = std::count_if(Documento.begin(), Documento.end(), CaractereDigito);
  return MensagemValidacaoDocumento(digitos > 11 ? docCNPJ : docCPF, Documento);
}

std::string DigitoVerificadorModulo11(std::string_view Documento, int MultiplicadorInicial,
                                      int MultiplicadorFinal) {
  // A local calculator, so weights from other checks cannot leak in. "112223330001" with weights 2
  // and 9 returns "8".
  TVURuCalcDigito m;
  m.MultiplicadorInicial(MultiplicadorInicial);
  m.MultiplicadorFinal(MultiplicadorFinal);
  m.FormulaDigito(frModulo11);
  m.Documento(Documento);
  m.Calcular();
  return std::to_string(m.DigitoFinal());
}
