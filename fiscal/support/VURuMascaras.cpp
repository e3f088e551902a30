/*
 * Turns documents, postal codes and phone numbers into their punctuated form by laying characters
 * into a mask of places. The document formatters clean the value (digits only, or just trimmed),
 * pad it on the left and hand it to the one routine that fills masks. State registrations and
 * phones first choose the mask, by state, length or digit count. The validator's formatting method
 * normalises its document field and then dispatches on the document type to these same functions.
 */
#include "VURuMascaras.h"

#include <string>

#include "VURuUtilTexto.h"
#include "VURuValidador.h"
#include "VURuValidadorTexto.h"

using namespace vuru_doc;

// Walks the mask from its end, so the value is right-aligned: "1234" in "\*\*\*.\*\*\*" gives
// "001.234". Places left over at the left become '0', and characters of the value beyond the
// number of places are dropped from its left.
std::string AplicarMascara(std::string_view Texto, std::string_view Mascara) {
  std::string_view t = TrimView(Texto);
  std::string r(Mascara);
  std::size_t k = t.size();
  for (std::size_t i = r.size(); i-- > 0;) {
    if (r[i] != '*') continue;
    r[i] = k > 0 ? t[--k] : '0';
  }
  return r;
}

namespace {

// Callers pass n equal to the number of "\*" in the mask; change the two together.
std::string Mascarar(std::string_view texto, int n, std::string_view mascara) {
  return AplicarMascara(CompletarEsquerda(std::string(texto), n, U'0'), mascara);
}

std::string Digitos(std::string_view texto) { return FiltrarDigitos(std::string(texto)); }

}  // namespace

std::string AplicarMascaraCPF(std::string_view Texto) {
  return Mascarar(Digitos(Texto), 11, "***.***.***-**");
}

std::string AplicarMascaraCNPJ(std::string_view Texto) {
  return Mascarar(Digitos(Texto), 14, "**.***.***/****-**");
}

std::string AplicarMascaraCAEPF(std::string_view Texto) {
  return Mascarar(Digitos(Texto), 14, "***.***.***/***-**");
}

// An empty result here means there were no digits at all. Any count other than 14 goes to the CPF
// mask.
std::string AplicarMascaraCNPJouCPF(std::string_view Texto) {
  std::string d = Digitos(Texto);
  if (d.empty()) return std::string();
  return d.size() == 14 ? AplicarMascaraCNPJ(d) : AplicarMascaraCPF(d);
}

// Returns only the mask. Where a state has two layouts the length chooses: for PE, 9 characters
// take the short mask and 14 the long one.
std::string MascaraInscEstadual(std::string_view InscricaoEstadual, std::string_view UF) {
  const std::string uf = UpperCase(UF);
  const std::size_t n = InscricaoEstadual.size();
  const char* m = nullptr;
  if (uf == "AC") m = "**.***.***/***-**";
  else if (uf == "AL" || uf == "AP" || uf == "ES" || uf == "MA" || uf == "PI") m = "*********";
  else if (uf == "AM" || uf == "GO" || uf == "MS" || uf == "SE") m = "**.***.***-*";
  else if (uf == "BA") m = "*******-**";
  else if (uf == "CE" || uf == "PB" || uf == "RR") m = "********-*";
  else if (uf == "DF") m = "***********-**";
  else if (uf == "MT") m = "**********-*";
  else if (uf == "MG") m = "***.***.***/****";
  else if (uf == "PA") m = "**-******-*";
  else if (uf == "PR") m = "***.*****-**";
  else if (uf == "PE") m = n > 9 ? "**.*.***.*******-*" : "*******-**";
  else if (uf == "RJ") m = "**.***.**-*";
  else if (uf == "RN") m = n > 9 ? "**.*.***.***-*" : "**.***.***-*";
  else if (uf == "RS") m = "***/*******";
  else if (uf == "RO") m = n > 13 ? "*************-*" : "***.*****-*";
  else if (uf == "SC") m = "***.***.***";
  else if (uf == "SP")
    m = (n >= 2 && InscricaoEstadual[0] == 'P') ? "*-********.*/***" : "***.***.***.***";
  else if (uf == "TO") m = n == 11 ? "**.**.******-*" : "**.***.***-*";
  if (m) return m;
  // An unlisted state gets one place per character of the text as passed, with no separators.
  return std::string(n, '*');
}

std::string AplicarMascaraInscEstadual(std::string_view InscricaoEstadual, std::string_view UF) {
  // The word is returned as typed, spaces and case included, before its letters could be spread
  // over mask places.
  if (UpperCase(TrimView(InscricaoEstadual)) == "ISENTO") return std::string(InscricaoEstadual);
  return AplicarMascara(FiltrarLetrasDigitos(std::string(InscricaoEstadual)),
                        MascaraInscEstadual(InscricaoEstadual, UF));
}

std::string AplicarMascaraCEP(std::string_view Texto) {
  std::string d = Digitos(Texto);
  // Up to five digits count as a prefix and get the suffix "000"; six or seven are a whole code
  // without its leading zeros. Both "1001" and "1001000" give "01001-000".
  if (d.size() < 5) CompletarEsquerdaNoLugar(d, 5);
  if (d.size() == 5)
    d += "000";
  else
    CompletarEsquerdaNoLugar(d, 8);
  return AplicarMascara(d, "*****-***");
}

std::string AplicarMascaraCEPInteiro(std::int64_t CEP) {
  return AplicarMascaraCEP(std::to_string(CEP));
}

// The text is trimmed but not reduced to digits, so it should arrive without punctuation.
std::string AplicarMascaraNumCheque(std::string_view Texto) {
  return Mascarar(TrimView(Texto), 7, "******-*");
}

std::string AplicarMascaraPIS(std::string_view Texto) {
  return Mascarar(TrimView(Texto), 11, "**.*****.***.*");
}

std::string AplicarMascaraPlaca(std::string_view Texto) {
  std::string t = UpperCase(TrimView(Texto));
  std::string r = t.substr(0, 3);
  r += '-';
  // The length test is needed because append throws when its start lies beyond the end of t.
  // "abc1d23" gives "ABC-1D23"; anything after the seventh character is dropped.
  if (t.size() > 3) r.append(t, 3, 4);
  return r;
}

std::string AplicarMascaraSuframa(std::string_view Texto) { return std::string(Texto); }

std::string AplicarMascaraTelefone(std::string_view Numero, std::string_view DDDPadrao) {
  std::string d = Digitos(Numero);
  // Noted before the zeros are stripped, since the mask choice for ten digits needs it:
  // "08001234567" becomes "8001234567" and is shown as "0800-123-4567".
  const bool comecaComZero = !d.empty() && d[0] == '0';
  std::size_t z = d.find_first_not_of('0');
  if (z == std::string::npos)
    d = d.empty() ? "" : "0";
  else
    d.erase(0, z);
  if (d.empty() || d == "0") return std::string();

  if (d.size() <= 9 && !DDDPadrao.empty()) d.insert(0, DDDPadrao.substr(0, 2));
  if (d.size() > 12) {
    // Country and area code typed with a trunk zero between them.
    std::size_t nz = d.find_first_not_of('0', 2);
    // "5501133334444" loses the zero at index 2 and becomes "551133334444", shown as
    // "+55(11)3333-4444". Without a zero there, nothing is erased.
    d.erase(2, (nz == std::string::npos ? d.size() : nz) - 2);
  }

  const char* m;
  switch (d.size()) {
    case 9: m = "*****-****"; break;
    case 10:
      // 0800/0300 numbers: the spare first place gives back the leading zero.
      m = (comecaComZero && d[1] == '0' && d[2] == '0') ? "****-***-****" : "(**)****-****";
      break;
    case 11: m = "(**)*****-****"; break;
    case 12: m = "+**(**)****-****"; break;
    // Reached from both ends: more than twelve digits, or fewer than nine.
    default: m = d.size() > 12 ? "+**(**)*****-****" : "****-****"; break;
  }
  return AplicarMascara(d, m);
}

std::string TVURuValidador::Formatar() {
  std::string d;
  NormalizarDocumento(fsDocumento, fsTipoDocto, fsIgnorarChar, d);
  switch (fsTipoDocto) {
    case docCPF: return AplicarMascaraCPF(d);
    case docCNPJ: return AplicarMascaraCNPJ(d);
    case docInscEst: return AplicarMascaraInscEstadual(d, fsComplemento);
    case docNumCheque: return AplicarMascaraNumCheque(d);
    case docPIS: return AplicarMascaraPIS(d);
    case docCEP: return AplicarMascaraCEP(d);
    case docSuframa: return AplicarMascaraSuframa(d);
    case docCAEPF: return AplicarMascaraCAEPF(d);
    case docPlacaMercosul: return AplicarMascaraPlaca(d);
    default: return d;
  }
}
