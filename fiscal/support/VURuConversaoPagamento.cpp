// Payment group of the NF-e/NFC-e, the CF-e's payment means and the texts the
// printouts give them.

#include "VURuConversao.h"

namespace {

// ipNenhum stands last, so an unknown code reads as ipVista, the first entry, and not as "none".
// Moving the entries changes that fallback.
constexpr TVURuCodigoEnum<TVURuIndicadorPagamento> kIndicadorPagamento[] = {
    {"0", ipVista}, {"1", ipPrazo}, {"2", ipOutras}, {"", ipNenhum}};

// Here the "not informed" member comes first, so an unknown code reads as tiNaoInformado instead
// of passing for an integrated or non-integrated payment.
constexpr TVURuCodigoEnum<TtpIntegra> kTpIntegra[] = {
    {"", tiNaoInformado}, {"1", tiPagIntegrado}, {"2", tiPagNaoIntegrado}};

// The codes have gaps ("05" is followed by "10", "19" by "90"), so a member's position says
// nothing about its code and both directions go through the pairs. An unlisted code such as "20"
// falls back to the first entry, fpDinheiro.
constexpr TVURuCodigoEnum<TVURuFormaPagamento> kFormaPagamento[] = {
    {"01", fpDinheiro},           {"02", fpCheque},           {"03", fpCartaoCredito},
    {"04", fpCartaoDebito},       {"05", fpCreditoLoja},      {"10", fpValeAlimentacao},
    {"11", fpValeRefeicao},       {"12", fpValePresente},     {"13", fpValeCombustivel},
    {"14", fpDuplicataMercantil}, {"15", fpBoletoBancario},   {"16", fpDepositoBancario},
    {"17", fpPagamentoInstantaneo}, {"18", fpTransfBancario}, {"19", fpProgramaFidelidade},
    {"90", fpSemPagamento},       {"98", fpRegimeEspecial},   {"99", fpOutro}};

// Uses the code table's type with the printed text in the place of the code, so the same
// member-to-code look-up finds descriptions. Its members are those of kFormaPagamento; a form
// added there needs its text here as well.
constexpr TVURuCodigoEnum<TVURuFormaPagamento> kFormaPagamentoDescricao[] = {
    {"Dinheiro", fpDinheiro},
    {"Cheque", fpCheque},
    {"Cartão de Crédito", fpCartaoCredito},
    {"Cartão de Débito", fpCartaoDebito},
    {"Crédito Loja", fpCreditoLoja},
    {"Vale Alimentação", fpValeAlimentacao},
    {"Vale Refeição", fpValeRefeicao},
    {"Vale Presente", fpValePresente},
    {"Vale Combustível", fpValeCombustivel},
    {"Duplicata Mercantil", fpDuplicataMercantil},
    {"Boleto Bancário", fpBoletoBancario},
    {"Deposito Bancário", fpDepositoBancario},
    {"Pagamento Instantâneo (PIX)", fpPagamentoInstantaneo},
    {"Transferência Bancária", fpTransfBancario},
    {"Programa Fidelidade", fpProgramaFidelidade},
    {"Sem Pagamento", fpSemPagamento},
    {"Regime Especial NFF", fpRegimeEspecial},
    {"Outro", fpOutro}};

// The members run without a gap but the codes do not: bcOutros has index 27 and code "99". Codes
// are therefore looked up by pair, while the names below are reached by index.
constexpr TVURuCodigoEnum<TVURuBandeiraCartao> kBandeiraCartao[] = {
    {"01", bcVisa},      {"02", bcMasterCard}, {"03", bcAmericanExpress}, {"04", bcSorocred},
    {"05", bcDinersClub}, {"06", bcElo},       {"07", bcHipercard},       {"08", bcAura},
    {"09", bcCabal},     {"10", bcAlelo},      {"11", bcBanesCard},       {"12", bcCalCard},
    {"13", bcCredz},     {"14", bcDiscover},   {"15", bcGoodCard},        {"16", bcGreenCard},
    {"17", bcHiper},     {"18", bcJcB},        {"19", bcMais},            {"20", bcMaxVan},
    {"21", bcPolicard},  {"22", bcRedeCompras}, {"23", bcSodexo},         {"24", bcValeCard},
    {"25", bcVerocheque}, {"26", bcVR},        {"27", bcTicket},          {"99", bcOutros}};

// One name per member in declaration order.
constexpr std::string_view kBandeiraCartaoDescricao[] = {
    "Visa",      "MasterCard", "AmericanExpress", "Sorocred",    "Diners Club", "Elo",
    "Hipercard", "Aura",       "Cabal",           "Alelo",       "BanesCard",   "CalCard",
    "Credz",     "Discover",   "GoodCard",        "GreenCard",   "Hiper",       "JcB",
    "Mais",      "MaxVan",     "Policard",        "RedeCompras", "Sodexo",      "ValeCard",
    "Verocheque", "VR",        "Ticket",          "Outros"};
// Stops the build when a brand is added before bcOutros without its name, or a name without its
// brand. It compares only the count (28 names, bcOutros = 27), so two swapped names would still
// compile, and a member placed after bcOutros goes unnoticed.
static_assert(std::size(kBandeiraCartaoDescricao) == bcOutros + 1);

// A shorter list than kFormaPagamento with the same numbering where both have a code. "14" is a
// form of payment there but is not listed here, so it reads as mpDinheiro, the first entry.
constexpr TVURuCodigoEnum<TVURuCodigoMP> kCodigoMP[] = {
    {"01", mpDinheiro},        {"02", mpCheque},       {"03", mpCartaodeCredito},
    {"04", mpCartaodeDebito},  {"05", mpCreditoLoja},  {"10", mpValeAlimentacao},
    {"11", mpValeRefeicao},    {"12", mpValePresente}, {"13", mpValeCombustivel},
    {"99", mpOutros}};

// Holds one text for each member of kCodigoMP. The wording is separate from the payment forms':
// code "99" prints "Outros" here and "Outro" there.
constexpr TVURuCodigoEnum<TVURuCodigoMP> kCodigoMPDescricao[] = {
    {"Dinheiro", mpDinheiro},
    {"Cheque", mpCheque},
    {"Cartão de Crédito", mpCartaodeCredito},
    {"Cartão de Débito", mpCartaodeDebito},
    {"Crédito Loja", mpCreditoLoja},
    {"Vale Alimentação", mpValeAlimentacao},
    {"Vale Refeição", mpValeRefeicao},
    {"Vale Presente", mpValePresente},
    {"Vale Combustível", mpValeCombustivel},
    {"Outros", mpOutros}};

}  // namespace

AnsiString IndicadorPagamentoParaCodigo(TVURuIndicadorPagamento valor) { return ValorEnumParaCodigo(valor, kIndicadorPagamento); }
// An unknown code and a real "0" both come back as ipVista; ok is the only other output that can
// tell them apart.
TVURuIndicadorPagamento CodigoParaIndicadorPagamento(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kIndicadorPagamento); }

AnsiString TpIntegraParaCodigo(TtpIntegra valor) { return ValorEnumParaCodigo(valor, kTpIntegra); }
TtpIntegra CodigoParaTpIntegra(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kTpIntegra); }

AnsiString FormaPagamentoParaCodigo(TVURuFormaPagamento valor) { return ValorEnumParaCodigo(valor, kFormaPagamento); }
// The fallback is a real form of payment, fpDinheiro, so look at ok before using the result.
TVURuFormaPagamento CodigoParaFormaPagamento(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kFormaPagamento); }

// The layout's xPag describes a payment of form 99 ("other"); any other form
// prints its own text whatever xPag holds.
AnsiString FormaPagamentoParaDescricao(TVURuFormaPagamento valor, std::string_view descricao) {
  // With "Permuta" as the description, fpOutro prints "Permuta" and fpCheque still prints
  // "Cheque". fpOutro with an empty description goes on to the table and prints "Outro".
  if (valor == fpOutro && !descricao.empty()) return AnsiString(descricao);
  return ValorEnumParaCodigo(valor, kFormaPagamentoDescricao);
}

AnsiString BandeiraCartaoParaCodigo(TVURuBandeiraCartao valor) { return ValorEnumParaCodigo(valor, kBandeiraCartao); }
TVURuBandeiraCartao CodigoParaBandeiraCartao(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kBandeiraCartao); }
// Uses the member's value as the index into the names, which is why their order must follow the
// enum's declaration and not the codes.
AnsiString BandeiraCartaoParaDescricao(TVURuBandeiraCartao valor) { return ValorEnumParaCodigoPorIndice(valor, kBandeiraCartaoDescricao); }

AnsiString CodigoMPParaCodigo(TVURuCodigoMP valor) { return ValorEnumParaCodigo(valor, kCodigoMP); }
TVURuCodigoMP CodigoParaCodigoMP(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kCodigoMP); }
AnsiString CodigoMPParaDescricao(TVURuCodigoMP valor) { return ValorEnumParaCodigo(valor, kCodigoMPDescricao); }
