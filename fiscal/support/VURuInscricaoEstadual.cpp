// The state registration (inscrição estadual) rule of the validator. Each state
// has its own length, fixed characters and check-digit method; all of them are
// rows of one table read by one engine of pattern check and weighted sums.

#include <array>
#include <cstdio>
#include <string_view>

#include "VURuValidador.h"
#include "VURuValidadorTexto.h"

using namespace vuru_doc;

namespace {

constexpr int kPosicoes = 14;  // a registration is handled right-aligned in 14 places

// Weights of the 14 places, from the rightmost (column 1) to the leftmost.
constexpr int kPesos[15][kPosicoes] = {
    {},
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6},
    {0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5},
    {2, 0, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6},
    {0, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0},
    {0, 2, 3, 4, 5, 6, 7, 0, 0, 8, 9, 0, 0, 0},
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5},
    {0, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7, 8},
    {0, 0, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7},
    {0, 0, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1, 0},
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 3, 0},
    {0, 0, 0, 0, 10, 8, 7, 6, 5, 4, 3, 1, 0, 0},
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 2, 3, 0, 0},
    {0, 0, 2, 3, 4, 5, 6, 7, 8, 3, 4, 5, 6, 7},
};

// One format of one state. The pattern lists its elements from the first
// character, blank-separated: "d" any digit, "6d" six of them, "X"/"Y" the
// check digits, anything else the element's own text ("7,8", "1-9", "P").
// Rotation letters: A adds the tens of every product, B multiplies the sum by
// 10, C adds 5 + 4 x FatorF, E takes modulus minus remainder (D marks the plain
// remainder and does nothing itself).
struct DescricaoIE {
  const char* uf;
  int tamanho;
  const char* padrao;
  const char* rotX;
  int modX, pesoX;
  const char* rotY;
  int modY, pesoY;
  int fatorF, fatorG;
};

// Variants of one state are told apart in EscolherRegra.
constexpr DescricaoIE kRegras[] = {
    {"AC", 9, "0 1 6d X", "E", 11, 1, "", 0, 0, 0, 0},
    {"AC", 13, "0 1 9d X Y", "E", 11, 2, "E", 11, 1, 0, 0},
    {"AL", 9, "2 4 6d X", "BD", 11, 1, "", 0, 0, 0, 0},
    {"AP", 9, "0 3 6d X", "CE", 11, 1, "", 0, 0, 0, 0},
    {"AM", 9, "8d X", "E", 11, 1, "", 0, 0, 0, 0},
    {"BA", 9, "7d Y X", "E", 11, 2, "E", 11, 3, 0, 0},
    {"CE", 9, "0 7d X", "E", 11, 1, "", 0, 0, 0, 0},
    {"DF", 13, "0 7,8 9d X Y", "E", 11, 2, "E", 11, 1, 0, 0},
    {"ES", 9, "8d X", "E", 11, 1, "", 0, 0, 0, 0},
    {"GO", 9, "1 0,1,5 6d X", "E", 11, 1, "", 0, 0, 0, 0},
    {"MA", 9, "1 2 6d X", "E", 11, 1, "", 0, 0, 0, 0},
    {"MT", 11, "10d X", "E", 11, 1, "", 0, 0, 0, 0},
    {"MS", 9, "2 8 6d X", "E", 11, 1, "", 0, 0, 0, 0},
    {"MG", 13, "11d X Y", "AE", 10, 10, "E", 11, 11, 0, 0},
    {"PA", 9, "1 5 6d X", "E", 11, 1, "", 0, 0, 0, 0},
    {"PB", 9, "1 6 6d X", "E", 11, 1, "", 0, 0, 0, 0},
    {"PR", 10, "8d X Y", "E", 11, 9, "E", 11, 8, 0, 0},
    {"PE", 14, "1 8 1-9 10d X", "E", 11, 7, "", 0, 0, 1, 0},
    {"PE", 9, "7d X Y", "E", 11, 14, "E", 11, 7, 0, 0},
    {"PI", 9, "1 9 6d X", "E", 11, 1, "", 0, 0, 0, 0},
    {"RJ", 8, "1,7,8,9 6d X", "E", 11, 8, "", 0, 0, 0, 0},
    {"RN", 9, "2 0 6d X", "BD", 11, 1, "", 0, 0, 0, 0},
    {"RN", 10, "2 0 7d X", "BD", 11, 11, "", 0, 0, 0, 0},
    {"RS", 10, "9d X", "E", 11, 1, "", 0, 0, 0, 0},
    {"RO", 9, "1-9 7d X", "E", 11, 4, "", 0, 0, 1, 0},
    {"RO", 14, "13d X", "E", 11, 1, "", 0, 0, 1, 0},
    {"RR", 9, "2 4 6d X", "D", 9, 5, "", 0, 0, 0, 0},
    {"SC", 9, "8d X", "E", 11, 1, "", 0, 0, 0, 0},
    {"SE", 9, "8d X", "E", 11, 1, "", 0, 0, 0, 0},
    {"SP", 13, "P 8d X 3d", "D", 11, 12, "", 0, 0, 0, 0},
    {"SP", 12, "8d X 2d Y", "D", 11, 12, "D", 11, 13, 0, 0},
    {"TO", 11, "2 9 0,9 1,2,3,9 6d X", "E", 11, 6, "", 0, 0, 0, 0},
    {"TO", 9, "8d X", "E", 11, 1, "", 0, 0, 0, 0},
};
constexpr std::size_t kNumRegras = std::size(kRegras);

// A rule with its pattern laid out right-aligned in the 14 places.
struct RegraIE {
  int tamanho = 0;
  std::array<std::string_view, kPosicoes> padrao{};  // index 0 = leftmost place
  std::string_view rotX = "E";
  int modX = 11, pesoX = 1;
  std::string_view rotY;
  int modY = 0, pesoY = 0;
  int fatorF = 0, fatorG = 0;
};

RegraIE Compilar(const DescricaoIE& d) {
  std::array<std::string_view, kPosicoes> elems{};
  std::size_t n = 0;
  std::string_view p = d.padrao;
  while (!p.empty()) {
    std::size_t sp = p.find(' ');
    std::string_view tok = p.substr(0, sp);
    p = sp == std::string_view::npos ? std::string_view() : p.substr(sp + 1);
    int rep = 1;
    if (tok.size() >= 2 && tok.back() == 'd' && CaractereDigito(tok[0])) {
      rep = 0;
      for (char c : tok.substr(0, tok.size() - 1)) rep = rep * 10 + (c - '0');
      tok = "d";
    }
    std::string_view elem = tok == "d" ? "0-9" : tok == "X" ? "DVX" : tok == "Y" ? "DVY" : tok;
    for (int k = 0; k < rep && n < kPosicoes; ++k) elems[n++] = elem;
  }
  RegraIE r;
  r.tamanho = d.tamanho;
  for (std::size_t i = 0; i < n; ++i) r.padrao[kPosicoes - n + i] = elems[i];
  r.rotX = d.rotX;
  r.modX = d.modX;
  r.pesoX = d.pesoX;
  r.rotY = d.rotY;
  r.modY = d.modY;
  r.pesoY = d.pesoY;
  r.fatorF = d.fatorF;
  r.fatorG = d.fatorG;
  return r;
}

const std::array<RegraIE, kNumRegras>& Regras() {
  static const std::array<RegraIE, kNumRegras> regras = [] {
    std::array<RegraIE, kNumRegras> a{};
    for (std::size_t i = 0; i < kNumRegras; ++i) a[i] = Compilar(kRegras[i]);
    return a;
  }();
  return regras;
}

// The format of `uf` with `tamanho` characters, or the state's first format.
const RegraIE* Regra(std::string_view uf, int tamanho = -1) {
  const RegraIE* primeira = nullptr;
  for (std::size_t i = 0; i < kNumRegras; ++i) {
    if (uf != kRegras[i].uf) continue;
    if (!primeira) primeira = &Regras()[i];
    if (tamanho < 0 || kRegras[i].tamanho == tamanho) return &Regras()[i];
  }
  return primeira;
}

bool Casa(std::string_view elem, char c) {
  if (elem.empty()) return c == ' ';
  if (elem == "0-9" || elem == "DVX" || elem == "DVY") return CaractereDigito(c);
  if (elem.size() == 1) return c == elem[0];
  if (elem.size() == 3 && elem[1] == '-') return c >= elem[0] && c <= elem[2];
  for (std::size_t i = 0; i < elem.size(); i += 2)  // "7,8", "1,2,3,9"
    if (elem[i] == c) return true;
  return false;
}

int CalcularDigito(std::string_view reg, std::string_view rot, int mod, int linha, int fatorF,
                   int fatorG) {
  int soma = 0, dezenas = 0;
  for (int col = 1; col <= kPosicoes; ++col) {
    int idx = static_cast<int>(reg.size()) - col;
    if (idx < 0) break;
    char c = reg[idx];
    if (!CaractereDigito(c)) continue;  // the rural producer's "P" weighs nothing
    int prod = (c - '0') * kPesos[linha][col - 1];
    soma += prod;
    dezenas += prod / 10;
  }
  if (rot.find('A') != std::string_view::npos)
    soma += dezenas;
  else if (rot.find('B') != std::string_view::npos)
    soma *= 10;
  else if (rot.find('C') != std::string_view::npos)
    soma += 5 + 4 * fatorF;
  int dig = soma % mod;
  if (rot.find('E') != std::string_view::npos) dig = mod - dig;
  if (dig == 10) dig = fatorG;
  if (dig == 11) dig = fatorF;
  return dig;
}

}  // namespace

void TVURuValidador::ValidarIE() {
  if (fsDocto == "ISENTO") return;

  ApararNoLugar(fsComplemento);
  if (fsComplemento.empty()) {
    fsMsgErro = "Informe a UF no campo Complemento";
    return;
  }
  if (!ValidarUF(fsComplemento)) return;

  // First character a digit or the rural producer's "P"; at least one more, all digits.
  if (!(CaractereDigito(fsDocto[0]) || fsDocto[0] == 'P') ||
      !SoDigitos(std::string_view(fsDocto).substr(1))) {
    fsMsgErro = "Caracteres inválidos na Inscrição Estadual";
    return;
  }

  const std::string& uf = fsComplemento;
  const int n = static_cast<int>(fsDocto.size());
  RegraIE regra;  // "EX" has no rule: length 0 fails every registration
  if (uf == "AC") {
    regra = *Regra(uf, n == 9 ? 9 : 13);
  } else if (uf == "AP") {
    regra = *Regra(uf);
    if (fsDocto >= "030170010" && fsDocto <= "030190229")
      regra.fatorF = 1;
    else if (fsDocto >= "030190230")
      regra.rotX = "E";
  } else if (uf == "BA") {
    if (n < 9) CompletarEsquerdaNoLugar(fsDocto, 9, '0');
    regra = *Regra(uf);
    int mod = std::string_view("0123458").find(fsDocto[1]) != std::string_view::npos ? 10 : 11;
    regra.modX = regra.modY = mod;
  } else if (uf == "GO") {
    regra = *Regra(uf);
    if (fsDocto >= "101031050" && fsDocto <= "101199979") regra.fatorG = 1;
  } else if (uf == "MT") {
    if (n == 9) CompletarEsquerdaNoLugar(fsDocto, 11, '0');
    regra = *Regra(uf);
  } else if (uf == "PE") {
    regra = *Regra(uf, n == 14 ? 14 : 9);
  } else if (uf == "RN") {
    regra = *Regra(uf, n == 9 ? 9 : 10);
  } else if (uf == "RO") {
    regra = *Regra(uf, n == 9 ? 9 : 14);
  } else if (uf == "SP") {
    regra = *Regra(uf, fsDocto[0] == 'P' ? 13 : 12);
  } else if (uf == "TO") {
    regra = *Regra(uf, n == 11 ? 11 : 9);
  } else if (const RegraIE* r = Regra(uf)) {
    regra = *r;
  }

  if (fsAjustarTamanho) CompletarEsquerdaNoLugar(fsDocto, static_cast<std::size_t>(regra.tamanho));

  const int len = static_cast<int>(fsDocto.size());
  char buf[160];
  if (regra.tamanho < 1 || regra.tamanho != len) {
    std::snprintf(buf, sizeof buf,
                  "Tamanho inválido: Esperado %d caracteres, mas foram digitados somente %d "
                  "caracteres.",
                  regra.tamanho, len);
    fsMsgErro = buf;
  } else {
    int dvx = -1, dvy = -1;
    const int inicio = kPosicoes - len;  // places before the registration hold blanks
    for (int i = 0; i < kPosicoes && fsMsgErro.empty(); ++i) {
      char c = i < inicio ? ' ' : fsDocto[i - inicio];
      std::string_view elem = regra.padrao[i];
      if (!Casa(elem, c)) {
        std::snprintf(buf, sizeof buf, "Dígito %d deveria ser %.*s ", i - inicio + 1,
                      static_cast<int>(elem.size()), elem.data());
        fsMsgErro = buf;
      } else if (elem == "DVX") {
        dvx = c - '0';
      } else if (elem == "DVY") {
        dvy = c - '0';
      }
    }
    if (fsMsgErro.empty()) {
      int x = CalcularDigito(fsDocto, regra.rotX, regra.modX, regra.pesoX, regra.fatorF,
                             regra.fatorG);
      fsDigitoCalculado.assign(1, char('0' + x));
      bool ok = x == dvx;
      if (ok && regra.pesoY != 0) {
        int y = CalcularDigito(fsDocto, regra.rotY, regra.modY, regra.pesoY, regra.fatorF,
                               regra.fatorG);
        fsDigitoCalculado.assign(1, char('0' + y));
        ok = y == dvy;
      }
      if (!ok) MensagemDigito("Dígito verificador inválido.", ".. Calculado: ");
    }
  }

  if (!fsMsgErro.empty()) fsMsgErro = "Insc.Estadual inválida para " + uf + " " + fsMsgErro;
}
