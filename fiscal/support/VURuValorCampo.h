#pragma once
// The value of one field of a fiscal layout, as the XML writer takes it and the
// XML reader gives it back: a text, an integer, a real number, a fixed-point
// amount, a logical or a date-time. Layout writers hand whatever they hold
// (an amount, a quantity, a code, a date) and the field type decides the text.

#include <cstdint>
#include <concepts>
#include <string>
#include <string_view>

#include "VURuTypes.h"

enum class TTipoValorCampo : std::uint8_t { Vazio, Texto, Inteiro, Real, Moeda, Logico, DataHora };

// A field value that owns its text: what the reader returns.
class TValorCampo {
 public:
  TValorCampo() = default;
  TValorCampo(const char* s) : FTipo(TTipoValorCampo::Texto), FTexto(s ? s : "") {}
  TValorCampo(std::string s) : FTipo(TTipoValorCampo::Texto), FTexto(std::move(s)) {}
  TValorCampo(std::string_view s) : FTipo(TTipoValorCampo::Texto), FTexto(s) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  TValorCampo(T v) : FTipo(TTipoValorCampo::Inteiro), FInteiro(static_cast<std::int64_t>(v)) {}
  template <std::floating_point T>
  TValorCampo(T v) : FTipo(TTipoValorCampo::Real), FReal(static_cast<double>(v)) {}
  TValorCampo(Currency v) : FTipo(TTipoValorCampo::Moeda), FInteiro(v.raw) {}
  TValorCampo(bool v) : FTipo(TTipoValorCampo::Logico), FInteiro(v ? 1 : 0) {}

  static TValorCampo DataHora(TDateTime v) {
    TValorCampo r;
    r.FTipo = TTipoValorCampo::DataHora;
    r.FReal = v;
    return r;
  }

  TTipoValorCampo Tipo() const { return FTipo; }
  bool Vazio() const { return FTipo == TTipoValorCampo::Vazio; }

  // Conversions in the manner of the platform's variant: a value that does not
  // convert gives 0 (or false); texts of numbers accept "." or "," as decimal.
  std::string AsString() const;
  std::int64_t AsInteger() const;
  double AsFloat() const;
  TDateTime AsDateTime() const { return AsFloat(); }
  bool AsBoolean() const;

  // Raw access for the writer's view type.
  const std::string& TextoBruto() const { return FTexto; }
  std::int64_t InteiroBruto() const { return FInteiro; }
  double RealBruto() const { return FReal; }

  friend bool operator==(const TValorCampo&, const TValorCampo&) = default;

 private:
  TTipoValorCampo FTipo = TTipoValorCampo::Vazio;
  std::string FTexto;
  std::int64_t FInteiro = 0;  // integer, logical (0/1), or Currency raw
  double FReal = 0;           // real or date-time
};

// A field value seen, not owned: the writer's argument type. Made on the fly from
// a text (no copy), a number, an amount, a logical or a TValorCampo; it must not
// outlive the call it is passed to.
class TValorCampoRef {
 public:
  TValorCampoRef() = default;
  TValorCampoRef(const char* s) : FTipo(TTipoValorCampo::Texto), FTexto(s ? s : "") {}
  TValorCampoRef(std::string_view s) : FTipo(TTipoValorCampo::Texto), FTexto(s) {}
  TValorCampoRef(const std::string& s) : FTipo(TTipoValorCampo::Texto), FTexto(s) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  TValorCampoRef(T v) : FTipo(TTipoValorCampo::Inteiro), FInteiro(static_cast<std::int64_t>(v)) {}
  template <std::floating_point T>
  TValorCampoRef(T v) : FTipo(TTipoValorCampo::Real), FReal(static_cast<double>(v)) {}
  TValorCampoRef(Currency v) : FTipo(TTipoValorCampo::Moeda), FInteiro(v.raw) {}
  TValorCampoRef(bool v) : FTipo(TTipoValorCampo::Logico), FInteiro(v ? 1 : 0) {}
  TValorCampoRef(const TValorCampo& v)
      : FTipo(v.Tipo()), FTexto(v.TextoBruto()), FInteiro(v.InteiroBruto()), FReal(v.RealBruto()) {}

  static TValorCampoRef DataHora(TDateTime v) {
    TValorCampoRef r;
    r.FTipo = TTipoValorCampo::DataHora;
    r.FReal = v;
    return r;
  }

  TTipoValorCampo Tipo() const { return FTipo; }
  std::string_view Texto() const { return FTexto; }
  std::int64_t Inteiro() const { return FInteiro; }
  double Real() const { return FReal; }

  // The value as text, appended to out (the form the alerts quote).
  void AcrescentarTexto(std::string& out) const;
  // Integer, real and logical readings; false when the value does not convert.
  bool ComoInteiro(std::int64_t& v) const;
  bool ComoReal(double& v) const;
  bool ComoLogico(bool& v) const;

 private:
  TTipoValorCampo FTipo = TTipoValorCampo::Vazio;
  std::string_view FTexto;
  std::int64_t FInteiro = 0;
  double FReal = 0;
};
