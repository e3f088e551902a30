#include "VURuCodigosFiscais.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "VURuUtilTexto.h"
#include "VURuValidador.h"
#include "VURuValidadorTexto.h"

using namespace vuru_doc;

namespace {

struct EstadoIBGE {
  int codigo;
  const char* sigla;
};
// Both look-ups walk this order: 90 and 91 come after 53, so DF gives 53.
constexpr EstadoIBGE kEstados[] = {
    {12, "AC"}, {27, "AL"}, {16, "AP"}, {13, "AM"}, {29, "BA"}, {23, "CE"}, {53, "DF"},
    {32, "ES"}, {52, "GO"}, {21, "MA"}, {51, "MT"}, {50, "MS"}, {31, "MG"}, {15, "PA"},
    {25, "PB"}, {41, "PR"}, {26, "PE"}, {22, "PI"}, {33, "RJ"}, {24, "RN"}, {43, "RS"},
    {11, "RO"}, {14, "RR"}, {42, "SC"}, {35, "SP"}, {28, "SE"}, {17, "TO"}, {90, "DF"},
    {91, "DF"}};

// BACEN country codes accepted as they are.
constexpr int kPaises[] = {
    132, 7560, 175, 230, 370, 400, 418, 434, 477, 531, 590, 639, 647, 655, 698,
    728, 736, 779, 809, 817, 833, 850, 876, 884, 2291, 906, 973, 981, 1015, 1058,
    1082, 1112, 310, 1155, 1198, 1279, 1457, 1414, 1490, 1511, 1546, 1376, 1538, 7889, 1589,
    1600, 1635, 5118, 7412, 1651, 1694, 1732, 1775, 8885, 1830, 1872, 1902, 1937, 1961, 1988,
    1953, 1996, 2321, 7838, 2356, 2402, 6874, 2445, 2399, 2437, 2470, 2461, 2453, 2496, 2518,
    2534, 2550, 2593, 8702, 2674, 2712, 1619, 2755, 2810, 2852, 2895, 2917, 2933, 2976, 3018,
    3050, 3093, 3131, 3174, 1504, 3379, 3255, 3298, 3344, 3310, 3417, 3450, 3514, 3557, 3573,
    3611, 3654, 3727, 3697, 3751, 3794, 3832, 3867, 3913, 3999, 1508, 3964, 4030, 4111, 4200,
    4235, 4260, 4278, 4316, 4340, 4383, 4405, 4421, 4456, 4472, 4499, 4502, 4525, 4553, 4588,
    4618, 4642, 4677, 3595, 4723, 4740, 4766, 4774, 4855, 4880, 4936, 930, 4995, 4901, 5053,
    4944, 4952, 4979, 4985, 5010, 5070, 5088, 5177, 5215, 5258, 5282, 5312, 5355, 5380, 5428,
    5487, 5568, 5665, 5738, 5754, 5800, 5452, 5762, 5860, 5894, 5932, 5991, 6033, 6114, 6076,
    6238, 6254, 6289, 6408, 6475, 6602, 6700, 6750, 6769, 6858, 6781, 6777, 6904, 6912, 6971,
    7102, 7153, 6955, 7005, 7056, 7285, 7358, 7370, 7315, 7447, 7480, 7501, 7544, 7595, 7641,
    7676, 7706, 7722, 7765, 7803, 7919, 7820, 7951, 8001, 8109, 8052, 8150, 8206, 8230, 8249,
    8273, 8281, 8311, 8338, 8451, 8478, 5517, 8486, 8508, 8583, 8630, 8664, 8737, 8907, 6653,
};

// Items of the municipal service list, as inclusive ranges.
struct Faixa {
  int ini, fim;
};
constexpr Faixa kServicos[] = {
    {101, 108},   {201, 201},   {302, 305},   {401, 423},   {501, 509},   {601, 605},
    {701, 713},   {716, 722},   {801, 802},   {901, 903},   {1001, 1010}, {1101, 1104},
    {1201, 1217}, {1302, 1305}, {1401, 1413}, {1501, 1518}, {1601, 1601}, {1701, 1706},
    {1708, 1724}, {1801, 1801}, {1901, 1901}, {2001, 2003}, {2101, 2101}, {2201, 2201},
    {2301, 2301}, {2401, 2401}, {2501, 2504}, {2601, 2601}, {2701, 2701}, {2801, 2801},
    {2901, 2901}, {3001, 3001}, {3101, 3101}, {3201, 3201}, {3301, 3301}, {3401, 3401},
    {3501, 3501}, {3601, 3601}, {3701, 3701}, {3801, 3801}, {3901, 3901}, {4001, 4001}};

// Municipalities created with codes that do not fit the check digit.
constexpr int kMunicipiosExcecao[] = {2201919, 2202251, 2201988, 2611533, 3117836,
                                      3152131, 4305871, 5203939, 5203962};

int AnoAtualDoisDigitos() {
  using namespace std::chrono;
  year_month_day ymd{floor<days>(system_clock::now())};
  return static_cast<int>(ymd.year()) % 100;
}

int LerInt(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

bool CodigoUFValido(int Codigo) {
  return std::any_of(std::begin(kEstados), std::end(kEstados),
                     [&](const EstadoIBGE& e) { return e.codigo == Codigo; });
}

bool SiglaUFValida(std::string_view Sigla) {
  if (Sigla == "EX") return true;
  return std::any_of(std::begin(kEstados), std::end(kEstados),
                     [&](const EstadoIBGE& e) { return Sigla == e.sigla; });
}

std::string CodigoUFParaSigla(int Codigo) {
  for (const EstadoIBGE& e : kEstados)
    if (e.codigo == Codigo) return e.sigla;
  return std::string();
}

int SiglaParaCodigoUF(std::string_view Sigla) {
  for (const EstadoIBGE& e : kEstados)
    if (Sigla == e.sigla) return e.codigo;
  return 0;
}

int SituacaoCodigoPais(int Codigo) {
  std::string t = "0000" + std::to_string(Codigo);
  std::string_view f = std::string_view(t).substr(t.size() - 4);
  if (!SoDigitos(f)) return -1;
  int v = LerInt(f);
  if (std::find(std::begin(kPaises), std::end(kPaises), v) != std::end(kPaises)) return 1;
  int s = 4 * (f[0] - '0') + 3 * (f[1] - '0') + 2 * (f[2] - '0');
  int r = s % 11;
  int esperado = r < 2 ? 0 : 11 - r;
  return (f[3] - '0') == esperado ? 0 : -1;
}

bool CodigoServicoValido(int Codigo) {
  return std::any_of(std::begin(kServicos), std::end(kServicos),
                     [&](const Faixa& f) { return Codigo >= f.ini && Codigo <= f.fim; });
}

bool CodigoMunicipioValido(int Codigo) {
  if (Codigo == 9999999) return true;
  const std::string t = std::to_string(Codigo);
  for (int e : kMunicipiosExcecao) {
    if (t.size() >= 6 && std::to_string(e).compare(0, 6, t, 0, 6) == 0)
      return std::find(std::begin(kMunicipiosExcecao), std::end(kMunicipiosExcecao), Codigo) !=
             std::end(kMunicipiosExcecao);
  }
  if (t.size() != 7 || !SoDigitos(t)) return false;
  if (!CodigoUFValido(LerInt(std::string_view(t).substr(0, 2)))) return false;
  if (t.compare(2, 4, "0000") == 0) return false;
  static constexpr int kPesos[7] = {1, 2, 1, 2, 1, 2, 0};
  int s = 0;
  for (int i = 0; i < 7; ++i) {
    int p = (t[i] - '0') * kPesos[i];
    s += p / 10 + p % 10;
  }
  int r = s % 10;
  int dv = r == 0 ? 0 : 10 - r;
  return t[6] - '0' == dv;
}

bool InscSUFRAMAValida(std::string_view Inscricao) {
  std::string d = FiltrarDigitos(std::string(Inscricao));
  if (d.size() < 9) return false;
  int s = 0;
  for (int i = 0; i < 8; ++i) s += (d[i] - '0') * (9 - i);
  int dv = 11 - s % 11;
  if (dv > 9) dv = 0;
  return d[8] - '0' == dv;
}

bool ModeloRefNFValido(int Modelo, double VersaoLayout) {
  if (VersaoLayout >= 4.0) return Modelo == 1 || Modelo == 2;
  return Modelo == 1;
}

bool NumeroRegistroExportacaoValido(std::string_view Numero) {
  if (Numero.empty() || Numero == "000000000000") return true;
  if (Numero.size() != 12 || !SoDigitos(Numero)) return false;
  int ano = LerInt(Numero.substr(0, 2));
  int atual = AnoAtualDoisDigitos();
  if (ano < atual - 1 || ano > atual + 1) return false;
  int seq = LerInt(Numero.substr(9, 3));
  return seq >= 1 && seq <= 999;
}

bool NumeroDrawbackValido(std::string_view Numero) {
  std::string d = FiltrarDigitos(std::string(Numero));
  if (d.size() == 11) d.erase(0, 2);
  if (d.size() != 9) return false;
  int ano = LerInt(std::string_view(d).substr(0, 2));
  int atual = AnoAtualDoisDigitos();
  if (ano < atual - 2 || ano > atual + 2) return false;
  return DigitoVerificadorModulo11(std::string_view(d).substr(0, 8), 2, 9) ==
         std::string_view(d).substr(8, 1);
}

bool NumeroRECOPIValido(std::string_view Numero) {
  std::string d = FiltrarDigitos(std::string(Numero));
  if (d.size() != 20) return false;
  std::string_view v = d;
  return DigitoVerificadorModulo11(v.substr(0, 18), 1, 18) == v.substr(18, 1) &&
         DigitoVerificadorModulo11(v.substr(0, 19), 1, 19) == v.substr(19, 1);
}

bool CodigoNVEValido(std::string_view Codigo) {
  return Codigo.size() == 6 && CaractereLetra(Codigo[0]) && CaractereLetra(Codigo[1]) &&
         SoDigitos(Codigo.substr(2));
}

bool CNPJValido(std::string_view Documento) { return MensagemValidacaoCNPJ(Documento).empty(); }
bool CPFValido(std::string_view Documento) { return MensagemValidacaoCPF(Documento).empty(); }
bool CNPJouCPFValido(std::string_view Documento) {
  return MensagemValidacaoCNPJouCPF(Documento).empty();
}
bool GTINValido(std::string_view Documento) { return MensagemValidacaoGTIN(Documento).empty(); }
bool PrefixoGTINValido(std::string_view Documento) {
  return MensagemValidacaoPrefixoGTIN(Documento).empty();
}
bool InscEstadualValida(std::string_view InscricaoEstadual, std::string_view UF) {
  return MensagemValidacaoInscEstadual(InscricaoEstadual, UF).empty();
}

bool TextoNumerico(std::string_view Texto) { return SoDigitos(Texto); }

std::string InteiroParaTextoComZeros(std::int64_t Valor, int Tamanho) {
  if (Tamanho <= 0) return std::string();
  std::string t(static_cast<std::size_t>(Tamanho), '0');
  t += std::to_string(Valor);
  return t.substr(t.size() - static_cast<std::size_t>(Tamanho));
}

std::string DataHoraParaTextoISO(TDateTime DataHora) {
  // Whole milliseconds, rounded as the platform's time stamp does, then split.
  constexpr std::int64_t kMsDia = 86400000;
  std::int64_t ms = std::llround(DataHora * kMsDia);
  std::int64_t dia = ms / kMsDia;
  std::int64_t hora = (ms < 0 ? -ms : ms) % kMsDia;
  using namespace std::chrono;
  year_month_day ymd{sys_days{year{1899} / December / 30} + days{dia}};
  std::int64_t seg = hora / 1000;
  return InteiroParaTextoComZeros(static_cast<int>(ymd.year()), 4) + "-" +
         InteiroParaTextoComZeros(static_cast<unsigned>(ymd.month()), 2) + "-" +
         InteiroParaTextoComZeros(static_cast<unsigned>(ymd.day()), 2) + "T" +
         InteiroParaTextoComZeros(seg / 3600, 2) + ":" +
         InteiroParaTextoComZeros(seg / 60 % 60, 2) + ":" + InteiroParaTextoComZeros(seg % 60, 2);
}

std::string AjustarNumeroEndereco(bool Ajustar, std::string_view Numero) {
  std::string n(TrimView(Numero));
  if (Ajustar && SoDigitos(n) && n.size() < 3) n.insert(0, 3 - n.size(), '0');
  return n;
}

bool IniciaComItemLista(std::string_view Tag, std::string_view Lista) {
  // "|" + item must occur in "|" + Tag: at the start, or after a "|" inside the tag.
  std::size_t p = 0;
  while (p < Lista.size()) {
    std::size_t b = Lista.find('|', p);
    if (b == std::string_view::npos) break;
    std::size_t e = Lista.find('|', b + 1);
    if (e == std::string_view::npos) e = Lista.size();
    std::string_view item = Lista.substr(b + 1, e - b - 1);
    p = e;
    if (item.empty()) continue;
    if (Tag.substr(0, item.size()) == item) return true;
    for (std::size_t q = Tag.find('|'); q != std::string_view::npos; q = Tag.find('|', q + 1))
      if (Tag.substr(q + 1, item.size()) == item) return true;
  }
  return false;
}

int PosicaoDesde(std::string_view SubTexto, std::string_view Texto, int Inicio) {
  if (SubTexto.empty() || Inicio < 1 || static_cast<std::size_t>(Inicio) > Texto.size()) return 0;
  std::size_t p = Texto.find(SubTexto, static_cast<std::size_t>(Inicio - 1));
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}
