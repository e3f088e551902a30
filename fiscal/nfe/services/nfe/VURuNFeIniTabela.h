#pragma once
// The NF-e INI layout as data: each section of a whole note is a table of rows
// (the keys read, first one first and then its fallbacks; the value form; the
// default taken when every key is absent; the model field; the key written).
// One reader and one writer walk every table, so a key's spelling, form and
// default live in one row. What a section does beyond its rows (the tests that
// open a group or end a list, the asymmetries other programs rely on) is code
// beside its table.
//
// Numbers and dates are written with the pinned pt-BR settings (decimal comma,
// dd/mm/yyyy hh:nn:ss), never the C locale: that is the text the other programs
// exchange, and the reader takes either separator.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VURuIniMemoria.h"
#include "VURuNFe.h"

namespace VURuNFeIni {

// ---- Value forms ----
// Decimal or hexadecimal ("$", "0x") integer; anything else gives Padrao.
int InteiroOu(const std::string& Texto, int Padrao);
// A decimal integer or the platform's conversion error.
int InteiroEstrito(const std::string& Texto);
// Either separator, the last one counting; rounded to four places, ties to even.
Currency DecimalDe(const std::string& Texto);
double FlutuanteDe(const std::string& Texto);
std::string TextoDecimal(Currency Valor);
std::string TextoFlutuante(double Valor);
// Zero and the empty text are no date; an unparseable text stops the reading.
TDateTime DataHoraDe(const std::string& Texto);
std::string TextoDataHora(TDateTime Valor);
std::string TextoData(TDateTime Valor);
std::string Num(int n);  // three digits: 001

// ---- Rows ----
template <class G>
struct Linha {
  std::vector<std::string> Chaves;  // empty: never read
  std::string Padrao;               // the text taken when every key is absent
  std::function<std::string(const G&)> PadraoDe;  // a default that depends on rows read before
  // Assigned only when one of the keys has a value: the first present key's, even empty.
  bool SoComValor = false;
  std::function<void(G&, const std::string&)> Ler;
  std::string Escrita;  // empty: never written
  std::function<std::string(const G&)> Gravar;
  std::function<bool(const G&)> Quando;  // written only when it holds

  Linha& Escrever(std::string Chave) { Escrita = std::move(Chave); return *this; }
  Linha& NaoEscrito() { Escrita.clear(); return *this; }
  Linha& NaoLido() { Chaves.clear(); return *this; }
  Linha& ComPadrao(std::string Texto) { Padrao = std::move(Texto); return *this; }
  Linha& ComPadraoDe(std::function<std::string(const G&)> F) { PadraoDe = std::move(F); return *this; }
  Linha& SoQuandoTemValor() { SoComValor = true; return *this; }
  Linha& SoQuando(std::function<bool(const G&)> F) { Quando = std::move(F); return *this; }
};
template <class G>
using Tabela = std::vector<Linha<G>>;

std::vector<std::string> Chaves(std::string_view Lista);  // "cNF|Codigo"

// The row builders of one group type; F is a generic accessor (see CAMPO).
template <class G>
struct Col {
  template <class F>
  static Linha<G> Texto(std::string_view chaves, F f, std::string padrao = "") {
    Linha<G> l = Base(chaves, padrao);
    l.Ler = [f](G& g, const std::string& v) { f(g) = v; };
    l.Gravar = [f](const G& g) { return std::string(f(g)); };
    return l;
  }
  template <class F>
  static Linha<G> Inteiro(std::string_view chaves, F f, int padrao = 0) {
    Linha<G> l = Base(chaves, std::to_string(padrao));
    l.Ler = [f, padrao](G& g, const std::string& v) { f(g) = InteiroOu(v, padrao); };
    l.Gravar = [f](const G& g) { return std::to_string(f(g)); };
    return l;
  }
  template <class F>
  static Linha<G> Estrito(std::string_view chaves, F f, std::string padrao = "") {
    Linha<G> l = Base(chaves, padrao);
    l.Ler = [f](G& g, const std::string& v) { f(g) = InteiroEstrito(v); };
    l.Gravar = [f](const G& g) { return std::to_string(f(g)); };
    return l;
  }
  template <class F>
  static Linha<G> Decimal(std::string_view chaves, F f) {
    Linha<G> l = Base(chaves, "0");
    l.Ler = [f](G& g, const std::string& v) { f(g) = DecimalDe(v); };
    l.Gravar = [f](const G& g) { return TextoDecimal(f(g)); };
    return l;
  }
  template <class F>
  static Linha<G> Flutuante(std::string_view chaves, F f) {
    Linha<G> l = Base(chaves, "0");
    l.Ler = [f](G& g, const std::string& v) { f(g) = FlutuanteDe(v); };
    l.Gravar = [f](const G& g) { return TextoFlutuante(f(g)); };
    return l;
  }
  // Written with its time of day.
  template <class F>
  static Linha<G> DataHora(std::string_view chaves, F f) {
    Linha<G> l = Base(chaves, "0");
    l.Ler = [f](G& g, const std::string& v) { f(g) = DataHoraDe(v); };
    l.Gravar = [f](const G& g) { return TextoDataHora(f(g)); };
    return l;
  }
  // Read with a time, written as the date alone.
  template <class F>
  static Linha<G> Data(std::string_view chaves, F f) {
    Linha<G> l = DataHora(chaves, f);
    l.Gravar = [f](const G& g) { return TextoData(f(g)); };
    return l;
  }
  // A layout code of an enumeration; a code outside its table reads as the
  // table's first value, without an error.
  template <class F, class E>
  static Linha<G> Codigo(std::string_view chaves, F f, E (*de)(bool&, std::string_view),
                         std::string (*para)(E), std::string padrao) {
    Linha<G> l = Base(chaves, padrao);
    l.Ler = [f, de](G& g, const std::string& v) {
      bool ok = false;
      f(g) = de(ok, v);
    };
    l.Gravar = [f, para](const G& g) { return para(f(g)); };
    return l;
  }
  // Written only; the text comes from the group.
  static Linha<G> SoEscrita(std::string chave, std::function<std::string(const G&)> gravar) {
    Linha<G> l;
    l.Escrita = std::move(chave);
    l.Gravar = std::move(gravar);
    return l;
  }

 private:
  static Linha<G> Base(std::string_view chaves, std::string padrao) {
    Linha<G> l;
    l.Chaves = VURuNFeIni::Chaves(chaves);
    l.Padrao = std::move(padrao);
    if (!l.Chaves.empty()) l.Escrita = l.Chaves.front();
    return l;
  }
};

// A field of the group, for const and non-const groups alike.
#define CAMPO(expr) [](auto& g) -> auto& { return g.expr; }

// ---- Reading and writing a section ----
// The value of the first of the keys present in the section.
std::optional<std::string> Valor(const TMemIniFile& Ini, const std::string& Secao,
                                 const std::vector<std::string>& Chaves);
std::string Valor(const TMemIniFile& Ini, const std::string& Secao, std::string_view Chaves,
                  const std::string& Padrao);
// FIM and the empty text end lists and leave optional groups out.
inline bool Fim(const std::string& v) { return v.empty() || v == "FIM"; }
// The first name when such a section exists, else the second.
std::string SecaoOu(const TMemIniFile& Ini, const std::string& Primeira, const std::string& Segunda);

template <class G>
void LerSecao(const TMemIniFile& Ini, const std::string& Secao, const Tabela<G>& T, G& g) {
  for (const Linha<G>& l : T) {
    if (l.Chaves.empty()) continue;
    const std::optional<std::string> v = Valor(Ini, Secao, l.Chaves);
    if (l.SoComValor) {
      bool algum = false;
      for (const std::string& c : l.Chaves) algum = algum || !Ini.ReadString(Secao, c, "").empty();
      if (!algum) continue;
    }
    l.Ler(g, v ? *v : l.PadraoDe ? l.PadraoDe(g) : l.Padrao);
  }
}

template <class G>
void GravarSecao(TMemIniFile& Ini, const std::string& Secao, const Tabela<G>& T, const G& g,
                 const std::function<bool(const Linha<G>&)>& Filtro = {}) {
  for (const Linha<G>& l : T) {
    if (l.Escrita.empty() || (l.Quando && !l.Quando(g)) || (Filtro && !Filtro(l))) continue;
    Ini.WriteString(Secao, l.Escrita, l.Gravar(g));
  }
}

// ---- The parts of a note, in the layout's order ----
// Defaults the reader takes from the component's settings.
struct Padroes {
  std::string Versao;  // "4.00"
  std::string tpEmis;
  std::string tpAmb;
  // Where what the reader leaves out is told (a reference of no known kind).
  std::vector<std::string>* Alertas = nullptr;
};
void LerCabecalho(const TMemIniFile& Ini, TNFe& n, const Padroes& P);
void GravarCabecalho(TMemIniFile& Ini, const TNFe& n);
void LerItens(const TMemIniFile& Ini, TNFe& n);
void GravarItens(TMemIniFile& Ini, const TNFe& n);
void LerImpostos(const TMemIniFile& Ini, TDetCollectionItem& d, const std::string& Num);
void GravarImpostos(TMemIniFile& Ini, const TDetCollectionItem& d, const std::string& Num);
void LerFechamento(const TMemIniFile& Ini, TNFe& n);
void GravarFechamento(TMemIniFile& Ini, const TNFe& n);

}  // namespace VURuNFeIni
