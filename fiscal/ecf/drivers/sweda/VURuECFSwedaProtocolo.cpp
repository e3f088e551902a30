/*
 * Frames commands for the printer and turns its replies into verdicts, lines, records and status
 * values. RespostaCompleta tells when a reply has ended, JulgaResposta sorts it into accepted,
 * refused, low on paper or invalid, and DivideLinhas and LeStatus28 take out its contents.
 * DetectaFamilia derives the family from the model letter and version text, and LeStatus28 needs
 * that family to find some of its fields. The functions keep no state between calls: even the
 * previous sequence number comes in as an argument. Positions given to Campo and CampoBrancos
 * count from 1, unlike find and [].
 */
#include "VURuECFSwedaProtocolo.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace sweda {

// Command "28" goes out as ESC, then ".28}".
AnsiString Quadro(const AnsiString& Comando) { return std::string(1, ESC) + "." + Comando + "}"; }

bool PedidoCompleto(const AnsiString& Bytes) {
  return Bytes.size() >= 3 && Bytes[0] == ESC && Bytes[1] == '.' && Bytes.back() == '}';
}

// The closing brace may be last, be followed by one more byte, or be followed by CR LF. The length
// test comes first because n - 3 would wrap around on a shorter text.
bool RespostaCompleta(const AnsiString& Resposta) {
  const std::size_t n = Resposta.size();
  if (n < 3) return false;
  if (Resposta.compare(n - 3, 3, "}\r\n") == 0) return true;
  return Resposta[n - 1] == '}' || Resposta[n - 2] == '}';
}

std::string ComVerificacao(const std::string& Texto) {
  return Texto + "\r\nVerifique:\r\n- A impressora está ligada ? \r\n- A tampa está aberta ?\r\n"
                 "- Os cabos estão conectados ?";
}

// The order of the tests matters: ".-P00" with seven characters is also a ".-P" reply, and both
// also begin with ".-". An empty reply is judged as kSemResposta.
Juizo JulgaResposta(const AnsiString& RespostaLida, char Modelo, const std::string& SeqAnterior) {
  const AnsiString r = RespostaLida.empty() ? AnsiString(kSemResposta) : RespostaLida;
  Juizo j;
  auto comeca = [&](const char* p) { return r.rfind(p, 0) == 0; };
  if (comeca(".-P00") && r.size() == 7) {
    const char b = r[5];
    j.Texto = ComVerificacao(b == '2'   ? "Comando não foi enviado a Impressora."
                             : b == '6' ? "Não foi recebida a resposta da Impressora."
                                        : "");
  } else if (comeca(".-P")) {
    // The three characters after ".-P" each carry a condition. Model B's second one is ignored, so
    // ".-P010" means off line on the other models but not on B. When several are set, '1' wins
    // over '2' and '2' over '6'.
    const AnsiString s = CampoBrancos(r, 4, 3);
    const char s4 = s[0], s5 = Modelo == 'B' ? ' ' : s[1], s6 = s[2];
    auto algum = [&](char c) { return s4 == c || s5 == c || s6 == c; };
    if (algum('1'))
      j.Texto = ComVerificacao("Impressora fora de linha\r\n");
    else if (algum('2'))
      j.Texto = ComVerificacao("Time-out de Transmissao\r\n");
    else if (algum('6'))
      j.Texto = ComVerificacao("Impressora não está pronta para aceitar novo comando\r\n");
    if (s6 == '5') {
      // With '5' in the third place, a sequence number different from the previous one makes this
      // only a low-paper warning. The same number means the paper has run out, unless a fault
      // found above already has the text.
      if (CampoBrancos(r, 9, 4) != SeqAnterior)
        j.PoucoPapel = true;
      else if (j.Texto.empty())
        j.Texto = "FIM DE PAPEL";
    }
    // A status reply that names no fault and no paper is still no ".+".
    if (j.Texto.empty() && !j.PoucoPapel) {
      j.Invalida = true;
      j.Texto = BytesAnsiParaTexto(r);
    }
  } else if (comeca(".-")) {
    // The printer's own message; an error without one is still an error, told
    // by its code.
    j.Texto = r.size() > 7 ? BytesAnsiParaTexto(r.substr(6, r.size() - 7)) : "";
    // A reply such as ".-0012}" has seven characters and no message, so its code "0012" becomes
    // the text.
    if (j.Texto.empty()) j.Texto = Trim(Campo(r, 3, 4));
    if (j.Texto.empty()) j.Texto = r;
  } else if (comeca(".+")) {
    j.Aceita = true;
    j.Sequencia = CampoBrancos(r, 3, 4);
  } else if (comeca(".{")) {
    // The cheque reader's data (the CMC7 line).
  } else {
    // Only ".+" says a command was done.
    j.Invalida = true;
    j.Texto = BytesAnsiParaTexto(r);
  }
  return j;
}

// A fifth of the timeout, at most 10 seconds: 25 gives 5 and 400 gives 10. MFD models and timeouts
// up to 5 get no minimum.
int EsperaMinimaSegundos(int TimeOut, bool MFD) {
  if (MFD || TimeOut <= 5) return 0;
  return std::min(10, std::max(1, TimeOut / 5));
}

// Cuts the text at each '}' and drops the ".+" and the four characters after it:
// ".+0001ABC}.+0002DEF}" gives "ABC" and "DEF". A piece without ".+" is kept whole, and a header
// with nothing after it gives an empty line.
std::vector<AnsiString> DivideLinhas(AnsiString Texto) {
  std::vector<AnsiString> linhas;
  while (!Texto.empty()) {
    std::size_t e = Texto.find('}');
    if (e == std::string::npos) e = Texto.size();
    const std::size_t s = Texto.find(".+");
    if (s == std::string::npos || s > e)
      linhas.push_back(Texto.substr(0, e));
    else
      linhas.push_back(s + 6 <= e ? Texto.substr(s + 6, e - s - 6) : AnsiString());
    // The last piece may have no brace, and then e + 1 lies past the end; the limit makes this
    // erase just what is left.
    Texto.erase(0, std::min(Texto.size(), e + 1));
  }
  return linhas;
}

// ---- The families ----

std::string SubModelo(char Modelo) {
  static const char* const kNomes[] = {"7000-III",         "7000-I / 9000-I",   "7000-II / 9000-IIE",
                                       "7000-IE / 9000-IE", "7000-IEE / 9000-II", "9000-IIIE",
                                       "ST1000",            "ST100",             "ST200",
                                       "ST120"};
  if (Modelo >= 'A' && Modelo <= 'J') return kNomes[Modelo - 'A'];
  return "???";
}

Familia DetectaFamilia(char Modelo, const std::string& Versao) {
  Familia f;
  if (Modelo == ' ' || Modelo == '\0' || Versao.empty()) return f;
  f.SubModelo = SubModelo(Modelo);
  std::string texto = Versao == "1.A" ? "1.0" : Versao;
  for (char& c : texto)
    if (c == '.') c = ',';
  const double numero = StrToFloatDef(texto, 0, FormatoBrasileiro());
  // Tenths as a whole number, so "1.1" gives 11. Text that is not a number gives 0, and the family
  // returns with only its submodel filled in.
  const std::int64_t n = TruncarComCorrecao(numero * 10);
  if (n == 0) return f;
  if (Modelo < 'F') {
    // For models before 'F' the version decides: 0.9 is swdA, 1.0 and 1.1 are swdB, 1.2 is swdC.
    // Version 1.1 does not round, although it shares swdB with 1.0.
    if (n < 10) {
      f.Versao = swdA;
      f.Arredonda = true;
    } else if (n <= 11) {
      f.Versao = swdB;
      f.Arredonda = n == 10;
    } else {
      f.Versao = swdC;
    }
  } else if (Modelo == 'F') {
    f.Versao = swdD;
  } else {
    f.Versao = swdST;
    f.MFD = true;
  }
  // Indexed by the enum's value, so the order here must follow that of TVURuECFSwedaVersao.
  static const char* const kSufixos[] = {"", " (A)", " (B)", " (C)", " (D)", " (ST)"};
  f.Sufixo = kSufixos[f.Versao];
  return f;
}

// ---- The document-status reply ----

Status28 LeStatus28(const AnsiString& Resposta, TVURuECFSwedaVersao Versao) {
  Status28 s;
  // The '!' anchors most fields, some of them before it: with '!' at position 41 the subtotal is
  // read from 17 to 28 and the date from 42 to 47. A reply without it comes back with Valido not
  // set.
  const std::size_t k = Resposta.find('!');
  if (k == std::string::npos) return s;
  s.Valido = true;
  const int p = static_cast<int>(k) + 1;
  // The letter, name and code are counted from the start of the reply instead, three places
  // further on for versions after swdA.
  const int q = Versao <= swdA ? 7 : 10;
  s.Subtotal = ArredondarPara(CampoDinheiro(Resposta, p - 24, 12), -2);
  s.Data = Campo(Resposta, p + 1, 6);
  s.Hora = vuruecf::Contador(Campo(Resposta, p + 7, 2));
  s.Minuto = vuruecf::Contador(Campo(Resposta, p + 9, 2));
  s.HorarioVerao = CampoBrancos(Resposta, p + 11, 1) == "S";
  s.Restante = ArredondarPara(CampoDinheiro(Resposta, p + 52, 12), -2);
  s.TotalNaoFiscal = ArredondarPara(CampoDinheiro(Resposta, p + 64, 12), -2);
  s.RequerX = CampoBrancos(Resposta, p + 76, 1)[0];
  s.Dia = CampoBrancos(Resposta, p + 77, 1)[0];
  s.Letra = UpCase(CampoBrancos(Resposta, q, 1)[0]);
  s.Nome = UpperCase(Trim(Campo(Resposta, q + 1, 8)));
  s.Codigo = Campo(Resposta, q + 9, 2);
  return s;
}

TDateTime DataDDMMYY(const std::string& Dia, const std::string& Mes, const std::string& Ano) {
  int d = 0, m = 0, a = 0;
  if (!TryStrToInt(Dia, d) || !TryStrToInt(Mes, m) || !TryStrToInt(Ano, a) || Ano.size() != 2) return 0;
  // With a window of 50, year 24 becomes 2024 and 75 becomes 1975. Text that is not numeric, or an
  // impossible date, gives 0.
  a += a < FormatoBrasileiro().TwoDigitYearCenturyWindow ? 2000 : 1900;
  TDateTime r = 0;
  return TryEncodeDate(a, m, d, r) ? r : 0;
}

// ---- Table layouts ----

AnsiString Registro(const AnsiString& Texto, int Tamanho, int i) {
  // Records count from 1: with a size of 16, record 3 starts at position 33.
  return CampoBrancos(Texto, Tamanho * (i - 1) + 1, Tamanho);
}

// Requests recur with different numbers: 293 to 295 in both rate tables, 295 again in kFormasD,
// and 277 in two tables of totals. A change to one entry does not carry over to the others.
const std::vector<Trecho> kAliquotasB = {{"293", 49, 28}, {"294", 8, 49}, {"295", 8, 28}};
const std::vector<Trecho> kAliquotasA = {{"293", 49, 64}, {"294", 8, 112}, {"295", 8, 64}};
const std::vector<Trecho> kTotaisAliquotas = {{"273", 94, 15}, {"274", 8, 105}, {"275", 8, 105}};
const std::vector<Trecho> kFormasD = {{"295", 36, 48}, {"296", 8, 112}, {"29Q", 8, 96}, {"29R", 8, 64}};
const std::vector<Trecho> kTotaisFormas = {{"276", 8, 112}, {"277", 8, 48}};
const std::vector<Trecho> kRelatorios = {{"29M", 8, 120}, {"29N", 8, 120}, {"29O", 8, 120}, {"29P", 8, 90}};
const std::vector<Trecho> kComprovantesB = {{"297", 8, 120}, {"298", 8, 120}, {"299", 8, 120}, {"29A", 8, 120},
                                            {"29B", 8, 120}, {"29C", 8, 120}, {"29D", 8, 60}};
const std::vector<Trecho> kComprovantesA = {{"297", 8, 120}, {"298", 8, 120}, {"299", 8, 60}};
const std::vector<Trecho> kTotaisComprovantes = {{"277", 88, 32}, {"278", 8, 112}, {"279", 8, 112},
                                                 {"27A", 8, 112}, {"27B", 8, 112}, {"27C", 8, 112},
                                                 {"27D", 8, 112}, {"27E", 8, 96}};

}  // namespace sweda
