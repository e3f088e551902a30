// The NFC-e QR-code text (forms 1 and 2), the consumer-query address and the
// 36-digit paper-contingency key of the A4 DANFE.

#include <cctype>

#include "VURuChaveAcesso.h"
#include "VURuCodigosFiscais.h"
#include "VURuFusoHorario.h"
#include "VURuNFe.h"
#include "VURuNFeComponente.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for a negative char, which
// an accented byte can be. Maiusculas below takes the same care.
std::string Minusculas(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Maiusculas(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A four-place amount with exactly two decimals and a point, half away from zero.
std::string DuasCasas(Currency v) {
  // The raw value counts ten-thousandths, so adding 50 before dividing by 100 rounds to the cent:
  // 12350 gives 124 and "1.24", while 12345 gives 123 and "1.23". The sign is taken off first so
  // that a negative amount rounds by its magnitude.
  std::int64_t r = v.raw;
  const bool negativo = r < 0;
  if (negativo) r = -r;
  const std::int64_t centavos = (r + 50) / 100;
  std::string s = std::to_string(centavos / 100) + '.';
  const std::int64_t c = centavos % 100;
  s += static_cast<char>('0' + c / 10);
  s += static_cast<char>('0' + c % 10);
  // An amount that rounds to nothing loses its sign: raw -40 gives "0.00", not "-0.00".
  return negativo && centavos != 0 ? "-" + s : s;
}

// Pads on the left up to n characters and never cuts, so a caller that needs an exact width must
// limit longer text itself.
std::string Esquerda(const std::string& s, std::size_t n, char c) {
  return s.size() >= n ? s : std::string(n - s.size(), c) + s;
}

}  // namespace

TVURuVersaoQrCode TVURuNFe::AjustarVersaoQRCode(TVURuVersaoQrCode AVersaoQRCode, TVURuVersaoDF AVersaoXML) {
  // Layout 4.00 uses at least form 1, whatever lower form is configured; for other layouts the
  // configured form is ignored and veqr000 is used.
  if (AVersaoXML == ve400) return AVersaoQRCode > veqr100 ? AVersaoQRCode : veqr100;
  return veqr000;
}

std::string TVURuNFe::GetURLConsultaNFCe(int CUF, TVURuTipoAmbiente TipoAmbiente, double Versao) {
  bool ok = false;
  const TVURuVersaoQrCode q = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, NumeroParaVersaoDF(ok, Versao));
  return LerURLDeParams("NFCe", CodigoIBGEParaSiglaUF(CUF), TipoAmbiente, "URL-ConsultaNFCe",
                        VersaoQrCodeParaNumero(q));
}

std::string TVURuNFe::GetURLQRCode(int CUF, TVURuTipoAmbiente TipoAmbiente, const std::string& AChaveNFe,
                                   const std::string& Destinatario, TDateTime DataHoraEmissao,
                                   Currency ValorTotalNF, Currency ValorTotalICMS, const std::string& DigestValue,
                                   double Versao) {
  const TGeralConfNFe& geral = Configuracoes().Geral();
  // Without the taxpayer's code the hash binds nothing: the portal refuses it.
  std::int64_t idToken = 0;
  // The identifier is read as a number, so "000001" and "1" are the same token. Text that is not a
  // number becomes 0 and is refused with the missing code.
  if (!TryStrToInt64(Trim(geral.IdCSC()), idToken)) idToken = 0;
  if (Trim(geral.CSC()).empty() || idToken <= 0)
    throw EVURuNFeException("CSC e IdCSC não informados: impossível gerar o QR Code da NFC-e");

  bool ok = false;
  const TVURuVersaoQrCode q = AjustarVersaoQRCode(geral.VersaoQRCode, NumeroParaVersaoDF(ok, Versao));
  const std::string uf = CodigoIBGEParaSiglaUF(CUF);
  const std::string base = LerURLDeParams("NFCe", uf, TipoAmbiente, "URL-QRCode", VersaoQrCodeParaNumero(q));

  const std::string chave = FiltrarDigitos(AChaveNFe);
  const std::string dest = Trim(Destinatario);
  // These three states (São Paulo, Paraná and Mato Grosso do Sul) get the hexadecimal fields in
  // lower case. The hash itself stays in upper case for all of them.
  const bool minusculas = CUF == 35 || CUF == 41 || CUF == 50;
  auto hexa = [&](const std::string& texto) {
    const std::string h = Maiusculas(BytesParaHexa(TextoParaBytesAnsi(texto)));
    return minusculas ? Minusculas(h) : h;
  };
  const std::string amb = TipoAmbiente == taProducao ? "1" : "2";
  // Form 1 carries the token as six digits and form 2 without leading zeros: token 1 is "000001"
  // in the first and "1" in the second. The same text goes into both the address and the hash.
  const std::string token = q < veqr200 ? Esquerda(std::to_string(idToken), 6, '0') : std::to_string(idToken);
  const std::string vNF = DuasCasas(ValorTotalNF);
  const std::string digHex = hexa(DigestValue);
  // The secret code enters the hashed text but is not written to the address. The parameter text p
  // must be complete before this call, because any change made after it leaves the hash not
  // matching what is sent.
  auto hash = [&](const std::string& p) {
    return Maiusculas(SSL().CalcHash(TextoParaBytesAnsi(p + token + geral.CSC()), dgstSHA1, outHexa));
  };

  if (q < veqr200) {
    std::string p = "chNFe=" + chave + "&nVersao=100&tpAmb=" + amb;
    if (!dest.empty()) p += "&cDest=" + dest;
    p += "&dhEmi=" + hexa(DataHoraParaTextoISO(DataHoraEmissao) + OffsetUTCDaUF(uf, DataHoraEmissao));
    p += "&vNF=" + vNF + "&vICMS=" + DuasCasas(ValorTotalICMS) + "&digVal=" + digHex + "&cIdToken=";
    return base + (base.find('?') == std::string::npos ? "?" : "&") + p + token + "&cHashQRCode=" + hash(p);
  }
  // Form 2 separates its fields by position, so their order is fixed. An off-line note (emission
  // type 9 in the key) adds the two-digit day, the total and the digest; other types go straight
  // from the environment to the token.
  std::string p = chave + "|2|" + amb + "|";
  if (TipoEmissaoDaChave(chave) == 9) {
    int ano = 0, mes = 0, dia = 0;
    DecodeDate(DataHoraEmissao, ano, mes, dia);
    p += Esquerda(std::to_string(dia), 2, '0') + "|" + vNF + "|" + digHex + "|";
  }
  // The "?p=" is added just when the configured address does not already hold it.
  return base + (base.find("?p=") == std::string::npos ? "?p=" : "") + p + token + "|" + hash(p);
}

std::string TVURuNFe::GerarChaveContingencia(const TNFe& FNFe) {
  const bool exterior = FNFe.Dest.EnderDest.UF == "EX";
  std::string chave;
  if (exterior) {
    chave = "99";
  } else {
    // An outbound note takes the state from the recipient's municipality, other notes from the
    // emitter's: 3550308 gives "35". A recipient abroad has already been given "99".
    const int cMun = FNFe.Ide.tpNF == tnSaida ? FNFe.Dest.EnderDest.cMun : FNFe.Emit.EnderEmit.cMun;
    chave = std::to_string(cMun).substr(0, 2);
  }
  switch (FNFe.Ide.tpEmis) {
    case teContingencia: case teFSDA: case teSVCAN: case teSVCRS:
      chave += TipoEmissaoParaCodigo(FNFe.Ide.tpEmis);
      break;
    default: chave += "0";
  }
  // The document fills 14 places, so an 11-digit CPF gets three leading zeros; a recipient abroad
  // gets 14 zeros.
  chave += exterior ? std::string(14, '0') : Esquerda(Trim(FNFe.Dest.CNPJCPF).substr(0, 14), 14, '0');
  // The total in cents, a tie going to the even cent.
  const std::int64_t raw = FNFe.Total.ICMSTot.vNF.raw;
  std::int64_t centavos = raw / 100;
  // The remainder keeps the sign of the dividend in C++, hence the mirrored negative branch below.
  // Raw 12350 goes from 123 up to 124, while raw 12450 stays at 124; DuasCasas would turn the
  // latter into 125.
  const std::int64_t resto = raw % 100;
  if (resto > 50 || (resto == 50 && centavos % 2 != 0)) ++centavos;
  else if (resto < -50 || (resto == -50 && centavos % 2 != 0)) --centavos;
  const std::string total = std::to_string(centavos);
  chave += total.size() > 14 ? total.substr(total.size() - 14) : Esquerda(total, 14, '0');
  // Both flags use 1 for an amount present and 2 for none, first for the ICMS and then for the tax
  // substitution.
  chave += FNFe.Total.ICMSTot.vICMS.raw != 0 ? "1" : "2";
  chave += FNFe.Total.ICMSTot.vST.raw != 0 ? "1" : "2";
  int ano = 0, mes = 0, dia = 0;
  DecodeDate(FNFe.Ide.dEmi, ano, mes, dia);
  chave += Esquerda(std::to_string(dia), 2, '0');

  const std::string digitos = FiltrarDigitos(chave);
  // Modulus 11 over the 35 digits, weights 2 to 9 repeating from the right. A sum of 25 leaves 3
  // and gives digit 8; a remainder of 0 or 1 gives 0, since 11 or 10 would not fit one digit.
  int dv = 0;
  if (digitos.size() >= 35) {
    int soma = 0, peso = 2;
    for (int i = 34; i >= 0; --i) {
      soma += (digitos[static_cast<std::size_t>(i)] - '0') * peso;
      peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto11 = soma % 11;
    dv = resto11 <= 1 ? 0 : 11 - resto11;
  }
  return chave + static_cast<char>('0' + dv);
}
