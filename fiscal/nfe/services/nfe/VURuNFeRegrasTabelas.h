#pragma once
// Internal to the business-rule check: the state of one run, the row types of
// the rule tables and the words the conditions are written in.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "VURuNFe.h"
#include "VURuNFeRegrasNegocio.h"

namespace regras_negocio {

// The rows of a table run in the sections that their scope names.
enum class TEscopo : std::uint8_t {
  Todas,           // every note
  NFCe,            // model 65
  NFe,             // model 55
  De4,             // layout 4.00 or later
  Antes4,          // layouts before 4.00
  NFeDe4,          // NF-e of layout 4.00 or later
  NFCeAntes4,      // NFC-e of a layout before 4.00
  De4Normal,       // 4.00 or later, finality normal or complementary
  NFCeDe4Normal,   // the same, NFC-e only
  De4Devolucao,    // 4.00 or later, finality return
};

// Per-note sums of the items that enter the totals.
struct TSomas {
  Currency vBC, vICMS, vICMSDeson, vBCST, vST, vProd, vFrete, vSeg, vDesc, vII, vIPI, vPIS,
      vCOFINS, vOutro, vPISServ, vCOFINSServ, vFCP, vFCPST, vFCPSTRet, vIPIDevol, vTotTrib,
      vBCServ;
};

struct TContexto {
  const TNFe& N;
  const TParametrosRegrasNegocio& P;
  TDateTime R;  // the reception time
  int Versao100;
  TSomas S;
  bool FaturamentoDireto = false;  // some item bills a vehicle directly
  bool Importacao = false;         // some item has an import CFOP
  bool UFConsumoDiferente = false; // some fuel item is consumed in another state
  std::string Erros;

  bool NFCe() const { return N.Ide.modelo == 65; }
  bool De4() const { return Versao100 >= 400; }
  bool NoEscopo(TEscopo e) const;
  void Falhou(std::string_view Mensagem, std::string_view Sufixo) {
    Erros.append(Mensagem).append(Sufixo).append("\r\n");
  }
};

// One rule: its code, its scope, the condition under which it fails and the
// authority's message. A is what the row looks at besides the note: nothing,
// an item, an entry of a repeatable group.
template <class... A>
struct TRegra {
  int Codigo;
  TEscopo Escopo;
  bool (*Falha)(const TContexto&, const A&...);
  std::string_view Mensagem;
};

// Runs a table's rows in order; Sufixo ends each line (the item's number).
template <std::size_t N, class... A>
void Aplicar(TContexto& c, const TRegra<A...> (&Regras)[N], std::string_view Sufixo, const A&... a) {
  for (const TRegra<A...>& r : Regras)
    if (c.NoEscopo(r.Escopo) && r.Falha(c, a...)) c.Falhou(r.Mensagem, Sufixo);
}

// ---- The words of the conditions ----
inline bool Definido(std::string_view s) { return !s.empty(); }
inline bool Preenchido(std::string_view s) { return !TrimView(s).empty(); }
inline bool Positivo(Currency v) { return v.raw > 0; }
inline bool Zero(Currency v) { return v.raw == 0; }
// The number of digits of a document text.
std::size_t QuantosDigitos(std::string_view s);
// The state code of a municipality code: its first two decimal digits.
int UFDoMunicipio(int cMun);

// The sections, in the order the check runs them.
void RegrasCabecalho(TContexto& c);
void RegrasNFCe(TContexto& c);
void RegrasNFe(TContexto& c);
void RegrasAutorizados(TContexto& c);
void RegrasItens(TContexto& c);
void RegrasTotais(TContexto& c);
void RegrasPagamento(TContexto& c);

}  // namespace regras_negocio
