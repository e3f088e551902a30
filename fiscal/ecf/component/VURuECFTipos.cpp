/*
 * Turns enumeration values into their own names through one constant table per enumeration. Each
 * NomeValor overload picks the table for its type, and the unscoped enumeration converts to int on
 * the way into the shared lookup. The link between value and name is position alone, so each table
 * must keep the order of its enumeration in the header.
 */
#include "VURuECFTipos.h"

#include <array>
#include <string_view>

namespace {

template <std::size_t N>
std::string NomeDaTabela(const std::array<std::string_view, N>& Nomes, int Ordinal) {
  // With the 10 state names, estLivre is ordinal 2 and gives the third entry, while ordinal 10 or
  // -1 gives an empty string instead of reading outside the table.
  if (Ordinal < 0 || static_cast<std::size_t>(Ordinal) >= N) return {};
  return std::string(Nomes[static_cast<std::size_t>(Ordinal)]);
}

// The sizes are written out by hand. A name too many does not compile, but a size larger than the
// list leaves empty entries at the end, which read just like an unknown ordinal.
constexpr std::array<std::string_view, 10> kNomesEstado = {
    "estNaoInicializada", "estDesconhecido", "estLivre", "estVenda", "estPagamento",
    "estRelatorio", "estBloqueada", "estRequerZ", "estRequerX", "estNaoFiscal"};
constexpr std::array<std::string_view, 9> kNomesBilhete = {
    "tbRodIntermun", "tbFerIntermun", "tbAquIntermun", "tbRodInterest", "tbFerInterest",
    "tbAquInterest", "tbRodInternac", "tbFerInternac", "tbAquInternac"};
constexpr std::array<std::string_view, 20> kNomesDocumento = {
    "docRZ", "docLX", "docCF", "docCFBP", "docCupomAdicional", "docCFCancelamento", "docCCD",
    "docAdicionalCCD", "docSegViaCCD", "docReimpressaoCCD", "docEstornoCCD", "docCNF",
    "docCNFCancelamento", "docSangria", "docSuprimento", "docEstornoPagto", "docRG", "docLMF",
    "docTodos", "docNenhum"};
constexpr std::array<std::string_view, 9> kNomesFinaliza = {
    "finMF", "finMFD", "finTDM", "finRZ", "finRFD", "finNFP", "finNFPTDM", "finSintegra", "finSPED"};
constexpr std::array<std::string_view, 2> kNomesContador = {"tpcCOO", "tpcCRZ"};
constexpr std::array<std::string_view, 3> kNomesDownload = {"tdmfdTotal", "tdmfdData", "tdmfdCOO"};
constexpr std::array<std::string_view, 6> kNomesCheque = {
    "chqIdle", "chqPosicione", "chqImprimindo", "chqFimImpressao", "chqRetire", "chqAutenticacao"};

}  // namespace

std::string NomeValor(TVURuECFEstado Valor) { return NomeDaTabela(kNomesEstado, Valor); }
std::string NomeValor(TVURuECFTipoBilhete Valor) { return NomeDaTabela(kNomesBilhete, Valor); }
std::string NomeValor(TVURuECFTipoDocumento Valor) { return NomeDaTabela(kNomesDocumento, Valor); }
std::string NomeValor(TVURuECFFinalizaArqMFD Valor) { return NomeDaTabela(kNomesFinaliza, Valor); }
std::string NomeValor(TVURuECFTipoContador Valor) { return NomeDaTabela(kNomesContador, Valor); }
std::string NomeValor(TVURuECFTipoDownloadMFD Valor) { return NomeDaTabela(kNomesDownload, Valor); }
std::string NomeValor(TVURuECFCHQEstado Valor) { return NomeDaTabela(kNomesCheque, Valor); }
