/*
 * Looks up Brazilian states and municipalities in two in-memory lists that are filled on demand,
 * first from a local cache and then over HTTP. A search clears its result list, makes sure the
 * state or the whole country is loaded, finds a position by binary search in the main list, copies
 * the matches out and raises an event. Both lists remember their current sort order, so a lookup
 * sorts again only after something was added, replaced or cleared. The CidadesCarregadas flag of a
 * state decides whether its municipalities still have to be fetched. Statistics answers are merged
 * into items already loaded, and the cache is rewritten from the lists after a municipality fetch.
 */
#include "VURuIBGE.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>

#include "VURuCompress.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using nlohmann::json;

namespace {

// Empty fields are kept and the text after the last '|' is always a field, so "a||b" gives three
// and an empty line gives one. The field counts checked by the two SetAsString methods rely on
// this.
std::vector<std::string> Campos(const std::string& Linha) {
  std::vector<std::string> r;
  std::size_t p = 0;
  for (;;) {
    const std::size_t q = Linha.find('|', p);
    r.push_back(Linha.substr(p, q == std::string::npos ? std::string::npos : q - p));
    if (q == std::string::npos) break;
    p = q + 1;
  }
  return r;
}

// The general number form with '.' as the decimal point and no grouping, so the
// file reads the same on every station.
std::string NumeroCache(double Valor) {
  // Built once, on the first call, and shared by later ones.
  static const TFormatSettings fs = [] {
    TFormatSettings f = FormatoBrasileiro();
    f.DecimalSeparator = '.';
    f.ThousandSeparator = '\0';
    return f;
  }();
  return FloatToStr(Valor, fs);
}

// Replaces the first "%s" only, and Valor goes in as it is, so percent signs inside it mean
// nothing. Modelo must contain "%s": without it the position is npos and replace throws
// std::out_of_range.
std::string Formatar(const char* Modelo, const std::string& Valor) {
  std::string m = Modelo;
  const std::size_t p = m.find("%s");
  return m.replace(p, 2, Valor);
}

// Turns the JSON library's parse error into the Exception type used by the rest of the code, so
// callers need not know the library.
json LerJSON(const std::string& Texto) {
  try {
    return json::parse(Texto);
  } catch (const json::exception& e) {
    throw Exception(e.what());
  }
}

// Statistics values beyond any area or population (and beyond what the int32
// population field holds) are a damaged answer.
constexpr std::int64_t kMaxEstatistica = std::numeric_limits<std::int32_t>::max();

std::int64_t ConfereEstatistica(double d, const std::string& texto) {
  // Written as a negated "<=" so that NaN, for which every comparison is false, is refused
  // together with values that are too large.
  if (!(std::fabs(d) <= static_cast<double>(kMaxEstatistica)))
    throw EConvertError("'" + texto + "' está fora da faixa de valores aceitos");
  // Cuts toward zero: 12.9 gives 12 and -12.9 gives -12.
  return static_cast<std::int64_t>(std::trunc(d));
}

// The value of a statistics period as an integer: numbers cut to their integer
// part, a text read as an integer or else as a number with '.', null as 0.
std::int64_t InteiroEstatistica(const json& v) {
  // Tested before is_number, which is also true for unsigned values. Rounding of huge values in
  // the conversion to double does not matter, as the range check refuses them.
  if (v.is_number_unsigned()) return ConfereEstatistica(static_cast<double>(v.get<std::uint64_t>()), v.dump());
  if (v.is_number()) return ConfereEstatistica(v.get<double>(), v.dump());
  if (v.is_string()) {
    const std::string s = Trim(v.get<std::string>());
    std::int64_t i;
    // The integer reading comes first, so "1234" ends here, while "1234.56" falls to the decimal
    // reading below and becomes 1234. Text that is neither raises EConvertError, which leaves the
    // whole walk over the answer.
    if (TryStrToInt64(s, i)) return ConfereEstatistica(static_cast<double>(i), s);
    TFormatSettings fs = FormatoBrasileiro();
    fs.DecimalSeparator = '.';
    double d;
    if (TryStrToFloat(s, d, fs)) return ConfereEstatistica(d, s);
    throw EConvertError("'" + s + "' não é um valor inteiro válido");
  }
  // Reached for null, but also for booleans, arrays and objects.
  return 0;
}

// A code of the answer (state 1..99, municipality up to seven digits): checked
// before any conversion, since a code is later multiplied and cast.
int InteiroJSON(const json& v, std::int64_t Maximo) {
  // Text, integer and floating forms are brought to n, and one range test at the end covers them.
  // The final cast to int relies on Maximo fitting in an int, which holds for the limits passed in
  // this file.
  std::int64_t n = 0;
  bool ok = false;
  if (v.is_string()) {
    ok = TryStrToInt64(Trim(v.get<std::string>()), n);
    if (!ok) throw EConvertError("'" + v.get<std::string>() + "' não é um valor inteiro válido");
  } else if (v.is_number_integer()) {
    // An unsigned value is compared before it is cast, because one above the int64 range would
    // turn negative. A signed value passes here and is judged by the last test.
    ok = v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(Maximo) : true;
    if (ok) n = v.is_number_unsigned() ? static_cast<std::int64_t>(v.get<std::uint64_t>()) : v.get<std::int64_t>();
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    // A float counts as a code only when it is whole: 35.0 is read as 35, while 35.5 is refused.
    ok = d == std::trunc(d) && std::fabs(d) <= static_cast<double>(Maximo);
    if (ok) n = static_cast<std::int64_t>(d);
  } else {
    throw EConvertError("código ausente ou inválido na resposta: " + v.dump());
  }
  if (!ok || n < 0 || n > Maximo) throw EConvertError("código fora da faixa na resposta: " + v.dump());
  return static_cast<int>(n);
}

constexpr std::int64_t kMaxCodUF = 99;
constexpr std::int64_t kMaxCodMunicipio = 9999999;
// A municipality code is the state code followed by five digits, so 3550308 / 100000 gives state
// 35, and 35 * 100000 = 3500000 lies at or below the codes of that state.
constexpr int kMunicipiosPorUF = 100000;

// The first municipality code of a state; a state outside 0..99 has none.
int PrimeiroCodigoDaUF(int CodUF) {
  // The two extremes put the search position before or after the stored codes and avoid a
  // multiplication that could overflow.
  if (CodUF < 0) return std::numeric_limits<int>::min();
  if (CodUF > kMaxCodUF) return std::numeric_limits<int>::max();
  return CodUF * kMunicipiosPorUF;
}

// Calls F(localidade, indicador, valor) for every result of a statistics answer.
template <class F>
void PercorrerEstatisticas(const std::string& Texto, F Tratar) {
  // Parsed outside the try block because LerJSON converts its own errors; the block below does the
  // same for missing or mistyped members.
  const json j = LerJSON(Texto);
  try {
    for (const json& ind : j) {
      const int indicador = InteiroJSON(ind.at("id"), std::numeric_limits<int>::max());
      for (const json& r : ind.at("res")) {
        const std::int64_t local = InteiroJSON(r.at("localidade"), kMaxCodMunicipio);
        const json& periodos = r.at("res");
        std::int64_t valor = 0;
        // Object members are kept in key order by the library, so the last one is the latest
        // period: with "2010" and "2022" the value of "2022" is taken. Without periods valor stays
        // 0, and Tratar is still called with it.
        if (periodos.is_object() && !periodos.empty()) valor = InteiroEstatistica((--periodos.end()).value());
        Tratar(local, indicador, valor);
      }
    }
  } catch (const json::exception& e) {
    throw Exception(e.what());
  }
}

}  // namespace

// ---- One state and one municipality ----

void TVURuIBGEUF::Clear() {
  CodUF = 0;
  UF.clear();
  Nome.clear();
  CodRegiao.clear();
  Regiao.clear();
  Area = 0;
  Populacao = 0;
  CidadesCarregadas = false;
}

// Field order must match SetAsString. CidadesCarregadas is not written: SalvarCidades writes a
// state line only ahead of a municipality of that state, so CarregarCache can set the flag for
// each state line it reads.
std::string TVURuIBGEUF::GetAsString() const {
  return std::to_string(CodUF) + "|" + UF + "|" + Nome + "|" + CodRegiao + "|" + Regiao + "|" + NumeroCache(Area) +
         "|" + std::to_string(Populacao);
}

// Fields are assigned one by one, so a conversion that throws leaves the object half filled.
// CarregarCache drops such an object instead of adding it.
void TVURuIBGEUF::SetAsString(const std::string& Linha) {
  const auto c = Campos(Linha);
  if (c.size() != 7) throw EVURuIBGEException(Formatar("Linha de UF inválida: %s", Linha));
  CodUF = StrToInt(c[0]);
  UF = c[1];
  Nome = c[2];
  CodRegiao = c[3];
  Regiao = c[4];
  Area = TextoParaFloat(c[5]);
  Populacao = StrToInt(c[6]);
}

void TVURuIBGECidade::Assign(const TVURuIBGECidade& o) {
  CodMunicipio = o.CodMunicipio;
  Municipio = o.Municipio;
  CodUF = o.CodUF;
  UF = o.UF;
  Area = o.Area;
  Populacao = o.Populacao;
}

std::string TVURuIBGECidade::GetAsString() const {
  return std::to_string(CodMunicipio) + "|" + Municipio + "|" + std::to_string(CodUF) + "|" + UF + "|" +
         NumeroCache(Area) + "|" + std::to_string(Populacao);
}

void TVURuIBGECidade::SetAsString(const std::string& Linha) {
  const auto c = Campos(Linha);
  if (c.size() != 6) throw EVURuIBGEException(Formatar("Linha de Cidade inválida: %s", Linha));
  CodMunicipio = StrToInt(c[0]);
  Municipio = c[1];
  CodUF = StrToInt(c[2]);
  UF = c[3];
  Area = TextoParaFloat(c[4]);
  Populacao = StrToInt(c[5]);
}

// ---- State list ----

int TVURuIBGEUFs::Add(TVURuIBGEUF* AObject) {
  // The new item goes to the end, so the remembered order no longer holds and the next lookup by
  // code must sort again.
  fOrdem = ordIBGENenhuma;
  return TVURuObjectList::Add(AObject);
}

void TVURuIBGEUFs::SetObjects(int Index, TVURuIBGEUF* AObject) {
  fOrdem = ordIBGENenhuma;
  SetItems(Index, AObject);
}

void TVURuIBGEUFs::Clear() {
  TVURuObjectList::Clear();
  fOrdem = ordIBGENenhuma;
}

// Does nothing while the list is known to be in code order. The flag follows changes made through
// Add, SetObjects and Clear; changing CodUF inside an item does not reset it.
void TVURuIBGEUFs::SortCodUF() {
  if (fOrdem == ordIBGECodigo) return;
  Sort([](const TVURuIBGEUF* a, const TVURuIBGEUF* b) { return a->CodUF < b->CodUF ? -1 : a->CodUF > b->CodUF; });
  fOrdem = ordIBGECodigo;
}

void TVURuIBGEUFs::SortNome() {
  if (fOrdem == ordIBGENome) return;
  Sort([](const TVURuIBGEUF* a, const TVURuIBGEUF* b) { return a->Nome.compare(b->Nome) < 0 ? -1 : a->Nome != b->Nome; });
  fOrdem = ordIBGENome;
}

// Binary search, which needs code order, hence the sort first. That sort may move items, so an
// index taken while the list was ordered by name must not be used afterwards. Gives -1 when the
// code is absent.
int TVURuIBGEUFs::Find(int ACodUF) {
  SortCodUF();
  auto it = std::lower_bound(fItems.begin(), fItems.end(), ACodUF,
                             [](const TVURuIBGEUF* u, int c) { return u->CodUF < c; });
  return it != fItems.end() && (*it)->CodUF == ACodUF ? static_cast<int>(it - fItems.begin()) : -1;
}

// Walks the list in its present order and does not sort, so existing indexes stay valid. Only the
// argument is put in upper case; the stored abbreviations are expected to be so already.
int TVURuIBGEUFs::Find(const std::string& AUF) const {
  const std::string uf = UpperCase(AUF);
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->UF == uf) return i;
  return -1;
}

int TVURuIBGEUFs::UFToCodUF(const std::string& AUF) const {
  const int i = Find(AUF);
  return i < 0 ? -1 : Items(i)->CodUF;
}

// Replaces the list instead of adding to it. The new items start with CidadesCarregadas false, and
// ObterUFs restores the flag for states it knew before.
void TVURuIBGEUFs::AddFromJSonStr(const std::string& AJSonStr) {
  Clear();
  const json j = LerJSON(AJSonStr);
  try {
    for (const json& o : j) {
      // The smart pointer owns the item until Add receives it, so a missing member that throws
      // halfway does not leak it.
      auto uf = std::make_unique<TVURuIBGEUF>();
      uf->CodUF = InteiroJSON(o.at("id"), kMaxCodUF);
      uf->UF = o.at("sigla").get<std::string>();
      uf->Nome = o.at("nome").get<std::string>();
      const json& reg = o.at("regiao");
      uf->CodRegiao = reg.at("sigla").get<std::string>();
      uf->Regiao = reg.at("nome").get<std::string>();
      Add(uf.release());
    }
  } catch (const json::exception& e) {
    throw Exception(e.what());
  }
}

// Results for states not in the list are skipped. The two indicator numbers must stay equal to
// those in the request made by ObterEstatisticasUF, otherwise its values are ignored.
void TVURuIBGEUFs::ParseJSonStat(const std::string& AJSonStr) {
  PercorrerEstatisticas(AJSonStr, [&](std::int64_t local, int indicador, std::int64_t valor) {
    const int i = Find(static_cast<int>(local));
    if (i < 0) return;
    if (indicador == 48980) Items(i)->Area = static_cast<double>(valor);
    else if (indicador == 48985) Items(i)->Populacao = static_cast<std::int32_t>(valor);
  });
}

// ---- Municipality list ----

int TVURuIBGECidades::Add(TVURuIBGECidade* AObject) {
  fOrdem = ordIBGENenhuma;
  return TVURuObjectList::Add(AObject);
}

void TVURuIBGECidades::SetObjects(int Index, TVURuIBGECidade* AObject) {
  fOrdem = ordIBGENenhuma;
  SetItems(Index, AObject);
}

void TVURuIBGECidades::Clear() {
  TVURuObjectList::Clear();
  fOrdem = ordIBGENenhuma;
}

void TVURuIBGECidades::SortByCodMunicipio() {
  if (fOrdem == ordIBGECodigo) return;
  Sort([](const TVURuIBGECidade* a, const TVURuIBGECidade* b) {
    return a->CodMunicipio < b->CodMunicipio ? -1 : a->CodMunicipio > b->CodMunicipio;
  });
  fOrdem = ordIBGECodigo;
}

// Orders by the search key MunicipioIdx, not by the displayed name, because Find compares against
// that key.
void TVURuIBGECidades::SortByMunicipio() {
  if (fOrdem == ordIBGENome) return;
  Sort([](const TVURuIBGECidade* a, const TVURuIBGECidade* b) {
    const int c = a->MunicipioIdx.compare(b->MunicipioIdx);
    return c < 0 ? -1 : c > 0;
  });
  fOrdem = ordIBGENome;
}

// AMunicipio is compared byte by byte with MunicipioIdx, so callers pass it through ChaveNome
// first. Without Exact the result may equal Count(), when the key sorts after the whole list, and
// callers must test for that. An empty list or name gives -1 in both modes.
int TVURuIBGECidades::Find(const std::string& AMunicipio, bool Exact) {
  if (Count() == 0 || AMunicipio.empty()) return -1;
  SortByMunicipio();
  auto it = std::lower_bound(fItems.begin(), fItems.end(), AMunicipio,
                             [](const TVURuIBGECidade* c, const std::string& k) { return c->MunicipioIdx < k; });
  const int i = static_cast<int>(it - fItems.begin());
  if (it != fItems.end() && (*it)->MunicipioIdx == AMunicipio) return i;
  return Exact ? -1 : i;
}

// Unlike the search by name, an inexact search in an empty list gives 0, which equals Count() and
// ends the callers' loops at once.
int TVURuIBGECidades::Find(int ACodMunicipio, bool Exact) {
  SortByCodMunicipio();
  auto it = std::lower_bound(fItems.begin(), fItems.end(), ACodMunicipio,
                             [](const TVURuIBGECidade* c, int k) { return c->CodMunicipio < k; });
  const int i = static_cast<int>(it - fItems.begin());
  if (it != fItems.end() && (*it)->CodMunicipio == ACodMunicipio) return i;
  return Exact ? -1 : i;
}

// The copy's MunicipioIdx stays empty, since Assign leaves it out; searches by name work on the
// main list, where the key is filled.
int TVURuIBGECidades::Copy(const TVURuIBGECidade& Obj) {
  auto c = std::make_unique<TVURuIBGECidade>();
  c->Assign(Obj);
  return Add(c.release());
}

// Appends to what is there, because ObterCidades(int) brings in one state at a time. A caller that
// reloads the whole country must clear the list first.
void TVURuIBGECidades::AddFromJSonStr(const std::string& AJSonStr) {
  const json j = LerJSON(AJSonStr);
  try {
    // Iterating an object would visit its member values, so an answer that is not an array is
    // refused here with a clear message. This exception is not a json::exception and passes the
    // handler below unchanged.
    if (!j.is_array()) throw Exception("a resposta de municípios não é uma lista JSON");
    SetCapacity(Count() + static_cast<int>(j.size()));
    for (const json& o : j) {
      auto c = std::make_unique<TVURuIBGECidade>();
      c->CodMunicipio = InteiroJSON(o.at("id"), kMaxCodMunicipio);
      c->Municipio = o.at("nome").get<std::string>();
      // The state sits under microrregiao/mesorregiao/UF. Municipalities created
      // after the micro-regions were retired come with a null microrregiao: their
      // state is then taken from the newer regions, or from the code itself.
      const json* uf = nullptr;
      // Follows a, then b, then "UF", and gives null at the first step that is absent or not an
      // object. It uses find instead of at because a missing step is expected here and must lead
      // to the next source, not to an exception.
      auto caminho = [&](const char* a, const char* b) -> const json* {
        auto x = o.find(a);
        if (x == o.end() || !x->is_object()) return nullptr;
        auto y = x->find(b);
        if (y == x->end() || !y->is_object()) return nullptr;
        auto z = y->find("UF");
        return z != y->end() && z->is_object() ? &*z : nullptr;
      };
      uf = caminho("microrregiao", "mesorregiao");
      if (!uf) uf = caminho("regiao-imediata", "regiao-intermediaria");
      if (uf) {
        c->CodUF = InteiroJSON(uf->at("id"), kMaxCodUF);
        c->UF = uf->at("sigla").get<std::string>();
      } else {
        // Last source: 3550308 gives 35. The abbreviation then comes from the state list, so that
        // list should be loaded beforehand; otherwise UF stays empty.
        c->CodUF = c->CodMunicipio / kMunicipiosPorUF;
        const int i = fOwner ? fOwner->ListaUFs().Find(c->CodUF) : -1;
        if (i >= 0) c->UF = fOwner->ListaUFs()[i]->UF;
      }
      // The key must be ready before the item joins the list, since sorting and searching by name
      // use it.
      c->MunicipioIdx = fOwner ? fOwner->ChaveNome(c->Municipio) : c->Municipio;
      Add(c.release());
    }
  } catch (const json::exception& e) {
    throw Exception(e.what());
  }
}

void TVURuIBGECidades::ParseJSonStat(const std::string& AJSonStr) {
  PercorrerEstatisticas(AJSonStr, [&](std::int64_t local, int indicador, std::int64_t valor) {
    // "localidade" is the municipality code without its check digit.
    const int i = Find(static_cast<int>(local * 10), false);
    // For local 355030 the search asks for 3550300 and lands on the first code not below it,
    // 3550308; dividing by 10 gives 355030 again, so the item is accepted. If that municipality is
    // not loaded, the position holds another code or equals Count(), and the result is skipped.
    if (i < 0 || i >= Count() || Items(i)->CodMunicipio / 10 != local) return;
    if (indicador == 29167) Items(i)->Area = static_cast<double>(valor);
    else if (indicador == 29171) Items(i)->Populacao = static_cast<std::int32_t>(valor);
  });
}

// ---- The look-up ----

TVURuIBGE::TVURuIBGE(TComponent* AOwner)
    : TVURuHTTP(AOwner),
      fListaUFs(std::make_unique<TVURuIBGEUFs>(this)),
      fListaCidades(std::make_unique<TVURuIBGECidades>(this)),
      fCidades(std::make_unique<TVURuIBGECidades>(this)) {}

TVURuIBGE::~TVURuIBGE() = default;

// An empty name stays empty, which CarregarCache and SalvarCache take as having no cache file.
std::string TVURuIBGE::CacheArquivo() {
  if (!fCacheArquivo.empty() && fCacheArquivo.find('/') == std::string::npos &&
      fCacheArquivo.find('\\') == std::string::npos)
    fCacheArquivo = PastaAplicacao() + fCacheArquivo;
  return fCacheArquivo;
}

// Keys already stored follow the old setting. Resetting fCacheLido makes the next ObterUFs read
// the cache again, and the keys of its lines are then built under the new setting.
void TVURuIBGE::SetIgnorarCaixaEAcentos(bool Value) {
  if (Value == fIgnorarCaixaEAcentos) return;
  fIgnorarCaixaEAcentos = Value;
  fCacheLido = false;
}

// Stored names and searched names must both come through here, as they are later compared byte by
// byte.
std::string TVURuIBGE::ChaveNome(const std::string& Nome) const {
  return fIgnorarCaixaEAcentos ? LowerCase(RemoverAcentos(Nome)) : Nome;
}

std::string TVURuIBGE::LerTextoResposta() {
  const AnsiString& corpo = HTTPSend().Document;
  AnsiString bytes = corpo;
  // Compression is recognised from the body itself, not from a header; fewer than four bytes are
  // taken as plain text.
  if (corpo.size() >= 4) {
    std::istringstream in(corpo);
    if (DetectarTipoCompressao(in) != tcNenhum) {
      // A fresh stream, because detection may have moved the position of the first one.
      std::istringstream in2(corpo);
      bytes = DescomprimirStream(in2);
    }
  }
  // The header is lowered first so that "UTF-8" and "utf-8" count alike. Without that charset the
  // body is read as ANSI.
  return LowerCase(GetHeaderValue("Content-Type:")).find("utf-8") != std::string::npos ? BytesUTF8ParaTexto(bytes)
                                                                                        : BytesAnsiParaTexto(bytes);
}

// Runs after the result list is filled, also when nothing was found, but not when a search ends in
// an exception.
void TVURuIBGE::Buscou() {
  if (OnBuscaEfetuada) OnBuscaEfetuada(this);
}

void TVURuIBGE::ObterUFs() {
  if (!fCacheLido) CarregarCache();
  // Brazil has 26 states and the Federal District. A cache may hold only some of them, and the
  // full list is then requested.
  if (fListaUFs->Count() >= 27) return;
  // Loading the answer replaces the state items, while fListaCidades keeps its municipalities.
  // Without carrying the flags over, those states would be fetched again and their municipalities
  // added twice.
  std::set<std::string> conhecidas;
  for (const TVURuIBGEUF* u : *fListaUFs)
    if (u->CidadesCarregadas) conhecidas.insert(u->UF);
  HTTPGet(URLBase + "/api/v1/localidades/estados/");
  fListaUFs->AddFromJSonStr(LerTextoResposta());
  for (TVURuIBGEUF* u : *fListaUFs)
    if (conhecidas.count(u->UF)) u->CidadesCarregadas = true;
}

void TVURuIBGE::ObterCidades() {
  ObterUFs();
  bool todas = true;
  for (const TVURuIBGEUF* u : *fListaUFs) todas = todas && u->CidadesCarregadas;
  if (todas) return;
  HTTPGet(URLBase + "/api/v1/localidades/municipios");
  // The answer is read before the list is cleared, so a failed request or decoding leaves the
  // present municipalities in place. The clearing itself is needed because some states may already
  // be loaded and would appear twice.
  const std::string texto = LerTextoResposta();
  fListaCidades->Clear();
  fListaCidades->AddFromJSonStr(texto);
  for (TVURuIBGEUF* u : *fListaUFs) u->CidadesCarregadas = true;
  SalvarCache();
}

void TVURuIBGE::ObterCidades(int ACodUF) {
  ObterUFs();
  // The index stays valid down to the end of the method: this call leaves the states in code
  // order, and lookups by code made while parsing do not sort again.
  const int i = fListaUFs->Find(ACodUF);
  if (i < 0) throw EVURuIBGEException("Código da UF: " + std::to_string(ACodUF) + " inválido");
  if ((*fListaUFs)[i]->CidadesCarregadas) return;
  HTTPGet(URLBase + "/api/v1/localidades/estados/" + InteiroComZeros(ACodUF, 2) + "/municipios");
  // The flag is set after parsing, so a request that fails is made again on the next call.
  fListaCidades->AddFromJSonStr(LerTextoResposta());
  (*fListaUFs)[i]->CidadesCarregadas = true;
  SalvarCache();
}

void TVURuIBGE::ObterCidades(const std::string& AUF) {
  if (fListaUFs->Count() == 0) ObterUFs();
  const int cod = fListaUFs->UFToCodUF(AUF);
  if (cod <= 0) throw EVURuIBGEException(Formatar("UF: %s inválida", AUF));
  ObterCidades(cod);
}

int TVURuIBGE::UFToCodUF(const std::string& AUF) {
  if (fListaUFs->Count() == 0) ObterUFs();
  return fListaUFs->UFToCodUF(AUF);
}

// Old results are dropped before the argument is checked, so an exception never leaves them
// looking like the answer. A code whose first two digits are no known state throws, while an
// unknown municipality of a valid state gives 0.
int TVURuIBGE::BuscarPorCodigo(int ACodMun) {
  RespHTTP.Clear();
  fCidades->Clear();
  if (ACodMun == 0) throw EVURuIBGEException("Código do Município deve ser informado");
  // The leading two digits are the state: 3550308 gives 35.
  const int codUF = StrToIntDef(std::to_string(ACodMun).substr(0, 2), 0);
  ObterCidades(codUF);
  const int i = fListaCidades->Find(ACodMun, true);
  if (i >= 0) fCidades->Copy(*(*fListaCidades)[i]);
  Buscou();
  return fCidades->Count();
}

int TVURuIBGE::BuscarPorcUF(int AcUF) {
  RespHTTP.Clear();
  fCidades->Clear();
  ObterCidades(AcUF);
  // In code order the municipalities of a state stand together. For state 35 the walk starts at
  // the first code from 3500000 on and ends at the first item of another state.
  for (int i = fListaCidades->Find(PrimeiroCodigoDaUF(AcUF), false); i < fListaCidades->Count(); ++i) {
    const TVURuIBGECidade* c = (*fListaCidades)[i];
    if (c->CodUF != AcUF) break;
    fCidades->Copy(*c);
  }
  Buscou();
  return fCidades->Count();
}

// An unknown abbreviation becomes -1, which ObterCidades refuses with an exception.
int TVURuIBGE::BuscarPorUF(const std::string& AUF) { return BuscarPorcUF(UFToCodUF(Trim(AUF))); }

int TVURuIBGE::BuscarPorNome(const std::string& ACidade, const std::string& AUF, bool Exata) {
  RespHTTP.Clear();
  fCidades->Clear();
  if (Trim(ACidade).empty()) throw EVURuIBGEException("Nome do Município deve ser informado");
  const std::string uf = Trim(AUF);
  int codUF = 0;
  if (!uf.empty()) {
    codUF = UFToCodUF(uf);
    if (codUF < 0) throw EVURuIBGEException(Formatar("UF %s não encontrada", AUF));
    ObterCidades(codUF);
  } else {
    ObterCidades();
  }
  const std::string chave = ChaveNome(ACidade);
  // Different states can have municipalities of the same name, so a name match alone is not enough
  // when a state was given.
  auto doFiltro = [&](const TVURuIBGECidade* c) { return uf.empty() || c->CodUF == codUF; };
  TVURuIBGECidades& l = *fListaCidades;
  if (Exata) {
    // Equal keys are neighbours, so the walk goes through them until one passes the state filter.
    // At most one municipality is returned, even without a state.
    for (int i = l.Find(chave, true); i >= 0 && i < l.Count() && l[i]->MunicipioIdx == chave; ++i) {
      if (doFiltro(l[i])) {
        fCidades->Copy(*l[i]);
        break;
      }
    }
  } else {
    // Names that begin with the key also stand together, starting at its insertion position.
    // "Santa" therefore finds both "Santa Maria" and "Santana", and the walk stops at the first
    // name with another beginning.
    for (int i = l.Find(chave, false); i >= 0 && i < l.Count() && l[i]->MunicipioIdx.compare(0, chave.size(), chave) == 0;
         ++i)
      if (doFiltro(l[i])) fCidades->Copy(*l[i]);
  }
  Buscou();
  return fCidades->Count();
}

void TVURuIBGE::CarregarCache() {
  // Set before the work, so that a missing, expired or empty cache is not tried again on each
  // ObterUFs.
  fCacheLido = true;
  const std::string arquivo = CacheArquivo();
  if (arquivo.empty() && !OnLerCache) return;
  TStringList linhas;
  bool tratado = false;
  // The event comes first and may fill linhas itself; the file is read only if it leaves tratado
  // false.
  if (OnLerCache) OnLerCache(linhas, tratado);
  if (!tratado && !arquivo.empty()) {
    struct stat st {};
    if (stat(arquivo.c_str(), &st) == 0) {
      // Whole days, with the rest cut off: with a limit of 30, a file 30 days and 23 hours old is
      // still used, and from 31 days on it is deleted. A limit of 0 turns expiry off.
      const long long dias = (static_cast<long long>(std::time(nullptr)) - st.st_mtime) / 86400;
      if (CacheDiasValidade > 0 && dias > CacheDiasValidade) {
        std::remove(arquivo.c_str());
        return;
      }
      linhas.LoadFromFile(arquivo);
    }
  }
  // With no lines, what is already in memory is kept.
  if (linhas.Count() == 0) return;
  fListaUFs->Clear();
  fListaCidades->Clear();
  for (const std::string& linha : linhas) {
    try {
      // "35|SP|..." has its first '|' at index 2, while the seven-digit code in "3550308|..." puts
      // it at index 7.
      if (linha.find('|') == 2) {
        auto u = std::make_unique<TVURuIBGEUF>();
        u->SetAsString(linha);
        u->CidadesCarregadas = true;
        fListaUFs->Add(u.release());
      } else {
        auto c = std::make_unique<TVURuIBGECidade>();
        c->SetAsString(linha);
        // The key is not stored in the file, so it is built here under the current folding
        // setting.
        c->MunicipioIdx = ChaveNome(c->Municipio);
        fListaCidades->Add(c.release());
      }
    } catch (const Exception&) {
      // A damaged line costs only itself: the rest of the cache stays usable.
    }
  }
}

void TVURuIBGE::SalvarCache() {
  // During a statistics batch each partial call ends up here and leaves; the batch writes once
  // when it is done.
  if (fAdiarCache) return;
  const std::string arquivo = CacheArquivo();
  if (arquivo.empty() && !OnGravarCache) return;
  if (fListaUFs->Count() == 0) throw EVURuIBGEException("Tabelas de UF não está na memória");
  if (fListaCidades->Count() == 0) throw EVURuIBGEException("Tabelas de Cidades não está na memória");
  TStringList linhas;
  SalvarCidades(linhas);
  bool tratado = false;
  if (OnGravarCache) OnGravarCache(linhas, tratado);
  if (!tratado && !arquivo.empty()) linhas.SaveToFile(arquivo);
}

// Code order groups the municipalities by state, so one comparison with the previous state is
// enough to place each state line. States without loaded municipalities are left out.
void TVURuIBGE::SalvarCidades(TStringList& AStringList) {
  fListaCidades->SortByCodMunicipio();
  AStringList.Clear();
  AStringList.Lines.reserve(static_cast<std::size_t>(fListaCidades->Count() + fListaUFs->Count()));
  int ufAtual = -1;
  for (const TVURuIBGECidade* c : *fListaCidades) {
    if (c->CodUF != ufAtual) {
      ufAtual = c->CodUF;
      const int i = fListaUFs->Find(ufAtual);
      if (i >= 0) AStringList.Add((*fListaUFs)[i]->GetAsString());
    }
    AStringList.Add(c->GetAsString());
  }
}

void TVURuIBGE::SalvarCidades(std::ostream& AStream) {
  TStringList l;
  SalvarCidades(l);
  const AnsiString bytes = TextoParaBytesAnsi(l.Text());
  AStream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Without Overwrite an existing file is refused before anything is built or written.
void TVURuIBGE::SalvarCidades(const std::string& AFile, bool Overwrite) {
  const std::string nome = Trim(AFile);
  if (nome.empty()) throw EVURuIBGEException("Nome do Arquivo não informado");
  struct stat st {};
  if (!Overwrite && stat(nome.c_str(), &st) == 0) throw EVURuIBGEException(Formatar("Arquivo %s já existente", nome));
  TStringList l;
  SalvarCidades(l);
  l.SaveToFile(nome);
}

// ListaMunicipios holds codes separated by '|'. Values are stored only for municipalities already
// in fListaCidades; this method does not load them.
void TVURuIBGE::ObterEstatisticasCidades(const std::string& ListaMunicipios) {
  HTTPGet(URLBase + "/api/v1/pesquisas/indicadores/29167|29171/resultados/" + ListaMunicipios);
  fListaCidades->ParseJSonStat(LerTextoResposta());
  SalvarCache();
}

void TVURuIBGE::ObterEstatisticasCidade(int ACodMunicipio) { ObterEstatisticasCidades(std::to_string(ACodMunicipio)); }

void TVURuIBGE::ObterEstatisticasCidadesUF(int ACodUF) {
  ObterCidades(ACodUF);
  {
    // Clears the flag on leaving the block, also through an exception, so cache writing cannot
    // stay switched off. The final SalvarCache stands outside the block because inside it the flag
    // would still be set.
    struct Adiar {
      bool& f;
      explicit Adiar(bool& x) : f(x) { f = true; }
      ~Adiar() { f = false; }
    } adiar(fAdiarCache);
    // The codes are taken first, so the walk never depends on the list's order
    // while the answers are parsed into it.
    std::vector<int> codigos;
    for (int i = fListaCidades->Find(PrimeiroCodigoDaUF(ACodUF), false); i < fListaCidades->Count(); ++i) {
      if ((*fListaCidades)[i]->CodUF != ACodUF) break;
      codigos.push_back((*fListaCidades)[i]->CodMunicipio);
    }
    std::string lista;
    int n = 0;
    for (int cod : codigos) {
      lista += std::to_string(cod) + "|";
      // Requests carry at most 25 codes, which keeps the address short: 60 municipalities make
      // calls of 25, 25 and 10. The last, smaller group is sent after the loop.
      if (++n == 25) {
        ObterEstatisticasCidades(lista);
        lista.clear();
        n = 0;
      }
    }
    if (!lista.empty()) ObterEstatisticasCidades(lista);
  }
  SalvarCache();
}

void TVURuIBGE::ObterEstatisticasCidadesUF(const std::string& AUF) {
  const int cod = UFToCodUF(AUF);
  // An unknown state is passed over silently here, whereas ObterCidades with an abbreviation
  // throws.
  if (cod > 0) ObterEstatisticasCidadesUF(cod);
}

// Works on the states already in memory, so ObterUFs has to run first. The values are not written
// to the cache here; they reach it with a later SalvarCache.
void TVURuIBGE::ObterEstatisticasUF() {
  std::string lista;
  for (const TVURuIBGEUF* u : *fListaUFs) lista += InteiroComZeros(u->CodUF, 2) + "|";
  HTTPGet(URLBase + "/api/v1/pesquisas/indicadores/48980|48985/resultados/" + lista);
  fListaUFs->ParseJSonStat(LerTextoResposta());
}
