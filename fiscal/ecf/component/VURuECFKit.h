#pragma once
// The small pieces every maker family's driver is written with, free of the
// driver class so a family's protocol file (pure functions over bytes) uses
// them too: one pause, one restore-at-scope, the reader of a printer's
// numbers (raising EVURuECFRespostaInvalida, VURuECFClass.h) and the table
// of the rate texts the component hands a driver.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>

#include "VURuECFTipos.h"
#include "VURuTypes.h"

namespace vuruecf {

// Sleeps Milissegundos (nothing for 0 or less).
inline void Pausa(int Milissegundos) {
  if (Milissegundos > 0) std::this_thread::sleep_for(std::chrono::milliseconds(Milissegundos));
}

// A table a driver fills from the printer: when filling fails the list is
// freed, so the table stays unloaded, the component tells what failed and
// the next use reads it again. Carregar takes the list, or nothing.
template <typename L, typename F>
void CarregaOuDescarta(std::unique_ptr<L>& Lista, F&& Carregar) {
  try {
    if constexpr (std::is_invocable_v<F&, L&>)
      Carregar(*Lista);
    else
      Carregar();
  } catch (...) {
    Lista.reset();
    throw;
  }
}

// Gives a variable its value back when the scope ends, whatever way it ends:
//   vuruecf::Restaura r(Retentar, false);   // off for this block only
template <typename T>
class Restaura {
 public:
  explicit Restaura(T& Variavel) : fsVar(Variavel), fsAntes(Variavel) {}
  Restaura(T& Variavel, T Novo) : fsVar(Variavel), fsAntes(Variavel) { fsVar = std::move(Novo); }
  ~Restaura() { fsVar = std::move(fsAntes); }
  Restaura(const Restaura&) = delete;
  Restaura& operator=(const Restaura&) = delete;

 private:
  T& fsVar;
  T fsAntes;
};

// Runs an action when the scope ends (a setter to call back, a line to drop):
//   vuruecf::AoSair volta([this, t = GetTimeOut()] { SetTimeOut(t); });
// An error of the action is swallowed: it must not replace the one leaving.
class AoSair {
 public:
  explicit AoSair(std::function<void()> Acao) : fsAcao(std::move(Acao)) {}
  ~AoSair() {
    if (!fsAcao) return;
    try {
      fsAcao();
    } catch (...) {
      // Leaving a scope must not raise over the error that may be leaving it.
    }
  }
  AoSair(const AoSair&) = delete;
  AoSair& operator=(const AoSair&) = delete;

 private:
  std::function<void()> fsAcao;
};

// ---- Numbers in a printer's reply ----
// A number field is digits, blanks before or after them (a padded field)
// and, where the field has one, one decimal separator; nothing else: no
// sign, exponent, "nan", "inf", blank between digits or second separator, and
// at least one digit. Anything else raises EVURuECFRespostaInvalida naming
// the field's text, never a value.
//
// Inteiro: the digits as a whole number (counters, codes, cents); more than
// 18 significant digits is unreadable too (leading zeros do not count).
std::int64_t Inteiro(std::string_view Texto);
// A counter (COO, CRZ, CRO, an item or report count): Inteiro that fits an
// int. A counter the reply garbles is an invalid reply, never 0.
int Contador(std::string_view Texto);
// Decimal: with Separador '\0' the field is digits with Casas implied
// decimals ("001250", 2 -> 12.50); with Separador (',' or '.') the field
// may carry it once, and its decimals are those written ("12,5" -> 12.50,
// "18" -> 18.00). The value is rounded to max(Casas, 2) decimals.
double Decimal(std::string_view Texto, int Casas, char Separador = '\0');
// The same as a yes/no, for a reader that tries one layout and then another.
bool TentaDecimal(std::string_view Texto, int Casas, char Separador, double& Valor);
bool TentaInteiro(std::string_view Texto, std::int64_t& Valor);
// The error of a reply too short for a field (positions counted from 1).
[[noreturn]] void RespostaCurta(int Posicao, int Tamanho);

// ---- The rate texts the component hands a driver ----
// VendeItem's AliquotaICMS (also in VendeItemEx, and the look-ups a driver
// is asked for) reaches the driver after the component's AchaICMSAliquota:
//
//   the program sends   the driver receives        meaning
//   "18,00" "18" "18T"   the rate's own Indice      a rate of the printer's
//   "18,00S" (ISSQN)     as the driver loaded it    table, by value and type
//                        ("01", "T01", "03"...)
//   "T03" / "S03"        "03" found -> its Indice;  a rate by the printer's
//                        not found -> "T03"/"S03"   index
//   "FF" "F" "F1"..      "F1", "F2", "F3"           ICMS substitution (F)
//   "II" "I" "I1"..      "I1", "I2", "I3"           ICMS exempt (I)
//   "NN" "N" "N1"..      "N1", "N2", "N3"           ICMS not taxed (N)
//   "FS" "SF" "FS1"..    "FS1", "FS2", "FS3"        ISSQN substitution
//   "IS" "SI" "IS1"..    "IS1", "IS2", "IS3"        ISSQN exempt
//   "NS" "SN" "NS1"..    "NS1", "NS2", "NS3"        ISSQN not taxed
//
// The totalizer's digit is 1 when none was given, held within 1 to 3; such
// a text reaches the driver only when its TotalizadoresNaoTributados has it
// (the ISSQN ones only on printers with a detail memory, by default). Nothing
// else is rewritten: a driver maps each of these to its printer's field, and
// looks an index up only after its tables are loaded (Aliquotas() loads them).
//
// NaoTributado reads the F/I/N kinds of the table above, so no driver parses
// them again: Tipo 'F', 'I' or 'N', ISSQN true for the "S" kinds, Numero 1..3.
struct TVURuECFNaoTributado {
  char Tipo = '\0';
  bool ISSQN = false;
  int Numero = 0;
};
// True, and Saida filled, when Texto is one of "F1".."NS3" above.
bool NaoTributado(const std::string& Texto, TVURuECFNaoTributado& Saida);
// For a printer that books F, I and N only as ICMS: the kind letter of a rate
// text ('F', 'I' or 'N'; '\0' for any other text), an ISSQN kind ("FS1",
// "IS2", "NS3", or the other way round "SF", "SI1") refused with
// EVURuECFCMDInvalido "Alíquota <t> (ISSQN) não suportada pela Impressora
// <Modelo>", since it would be booked under the wrong tax. Every family
// without ISSQN non-taxed totalizers refuses them here, with this one text.
char LetraNaoTributadoSoICMS(const std::string& AliquotaICMS, const std::string& Modelo);

}  // namespace vuruecf
