// Code tables of the NF-e's own enumerations, the DANFE texts and the NF-e's
// event-code reader with its registration.

#include "VURuConversaoNFe.h"

#include "VURuPlataforma.h"  // IntToStr, StrToIntDef

namespace {

// The first row doubles as the answer to an unknown code, so its place matters: "5" reads as
// fnNormal with ok false.
constexpr TVURuCodigoEnum<TVURuFinalidadeNFe> kFinalidadeNFe[] = {
    {"1", fnNormal}, {"2", fnComplementar}, {"3", fnAjuste}, {"4", fnDevolucao}};

constexpr TVURuCodigoEnum<TVURuVersaoQrCode> kVersaoQrCode[] = {
    {"0", veqr000}, {"1", veqr100}, {"2", veqr200}};

constexpr TVURuCodigoEnum<TVURuModeloDF> kModeloDF[] = {{"55", moNFe}, {"65", moNFCe}};

// These texts keep two decimals, so ve310 writes "3.10", while VersaoDFParaNumero gives the number
// 3.1 for the same member.
constexpr TVURuCodigoEnum<TVURuVersaoDF> kVersaoDF[] = {
    {"2.00", ve200}, {"3.00", ve300}, {"3.10", ve310}, {"4.00", ve400}};

// The code is not the ordinal: toOutros is member 3 but writes "0". Its row stays last, so an
// unknown code falls to toVendaConcessionaria, not to toOutros.
constexpr TVURuCodigoEnum<TVURuTipoOperacao> kTipoOperacao[] = {
    {"1", toVendaConcessionaria}, {"2", toFaturamentoDireto}, {"3", toVendaDireta},
    {"0", toOutros}};

constexpr TVURuCodigoEnum<TVURuCondicaoVeiculo> kCondicaoVeiculo[] = {
    {"1", cvAcabado}, {"2", cvInacabado}, {"3", cvSemiAcabado}};

constexpr TVURuCodigoEnum<TVURuTipoArma> kTipoArma[] = {
    {"0", taUsoPermitido}, {"1", taUsoRestrito}};

// An unknown text such as "X" reads as ieRelevante, the first row, and not as ieNenhum; only ok
// tells it from a real "S".
constexpr TVURuCodigoEnum<TVURuIndEscala> kIndEscala[] = {
    {"S", ieRelevante}, {"N", ieNaoRelevante}, {"", ieNenhum}};

// The codes jump from "4" to "9", so mfSemFrete, ordinal 5, writes "9" and a cast cannot replace
// the table. Code "5" reads as mfContaEmitente with ok false.
constexpr TVURuCodigoEnum<TVURuModalidadeFrete> kModalidadeFrete[] = {
    {"0", mfContaEmitente},    {"1", mfContaDestinatario},   {"2", mfContaTerceiros},
    {"3", mfProprioRemetente}, {"4", mfProprioDestinatario}, {"9", mfSemFrete}};

// With taNaoPermite first, an unreadable code never turns into a permission, even for a caller
// that ignores ok.
constexpr TVURuCodigoEnum<TAutorizacao> kAutorizacao[] = {{"0", taNaoPermite}, {"1", taPermite}};

// Members run one ahead of the codes: iiOperacaoSemIntermediador has ordinal 1 and writes "0".
constexpr TVURuCodigoEnum<TindIntermed> kIndIntermed[] = {
    {"", iiSemOperacao}, {"0", iiOperacaoSemIntermediador}, {"1", iiOperacaoComIntermediador}};

// Row order matters for the three "RecepcaoEvento" rows: the last match wins, so moving
// LayNFeEventoAN above the others changes what ServicoParaLayOut returns. Writing is unaffected,
// since each layout has a single row.
constexpr TVURuCodigoEnum<TLayOut> kServicos[] = {
    {"NfeRecepcao", LayNfeRecepcao},
    {"NfeRetRecepcao", LayNfeRetRecepcao},
    {"NfeCancelamento", LayNfeCancelamento},
    {"NfeInutilizacao", LayNfeInutilizacao},
    {"NfeConsultaProtocolo", LayNfeConsulta},
    {"NfeStatusServico", LayNfeStatusServico},
    {"NfeConsultaCadastro", LayNfeCadastro},
    {"RecepcaoEvento", LayNFeCCe},
    {"RecepcaoEvento", LayNFeEvento},
    {"RecepcaoEvento", LayNFeEventoAN},
    {"NfeConsultaDest", LayNFeConsNFeDest},
    {"NfeDownloadNF", LayNFeDownloadNFe},
    {"NfeAutorizacao", LayNfeAutorizacao},
    {"NfeRetAutorizacao", LayNfeRetAutorizacao},
    {"AdministrarCSCNFCe", LayAdministrarCSCNFCe},
    {"NFeDistribuicaoDFe", LayDistDFeInt},
    {"EventoEPEC", LayNFCeEPEC},
};

// One schema per layout, in TLayOut order.
constexpr TSchemaNFe kSchemaDoLayOut[] = {
    schNfe,         schconsReciNFe, schcancNFe,     schInutNFe,     schconsSitNFe,
    schconsStatServ, schconsCad,    schenvEvento,   schenvEvento,   schenvEvento,
    schconsNFeDest, schdownloadNFe, schNfe,         schretEnviNFe,  schadmCscNFCe,
    schdistDFeInt,  scheventoEPEC};
// LayNFCeEPEC is ordinal 16, hence 17 entries. The check catches a missing or extra schema but not
// two swapped ones, and a member added after LayNFCeEPEC must take its place here.
static_assert(std::size(kSchemaDoLayOut) == LayNFCeEPEC + 1);

// The members' names without "sch", in TSchemaNFe order.
constexpr std::string_view kNomesSchema[] = {
    "Erro",          "Nfe",           "cancNFe",       "InutNFe",
    "EnvCCe",        "EnvEventoCancNFe", "EnvConfRecebto", "EnvEPEC",
    "consReciNFe",   "consSitNFe",    "consStatServ",  "consCad",
    "envEvento",     "consNFeDest",   "downloadNFe",   "retEnviNFe",
    "admCscNFCe",    "distDFeInt",    "eventoEPEC",    "CancSubst",
    "PedProrrog1",   "PedProrrog2",   "CanPedProrrog1", "CanPedProrrog2",
    "ManifDestConfirmacao", "ManifDestCiencia", "ManifDestDesconhecimento",
    "ManifDestOperNaoRealizada", "CompEntrega", "CancCompEntrega", "AtorInteressadoNFe"};
// The ordinal is the index, as with schconsSitNFe, ordinal 9, giving the tenth name "consSitNFe".
// The length check does not notice names in the wrong order.
static_assert(std::size(kNomesSchema) == schAtorInteressadoNFe + 1);

// The cancellation's stem hangs on schcancNFe; schEnvEventoCancNFe has no row here. The general
// envelope schenvEvento has none either, because these stems belong to single events.
constexpr TVURuCodigoEnum<TSchemaNFe> kSchemaEvento[] = {
    {"e110110", schEnvCCe},
    {"e110111", schcancNFe},
    {"e110112", schCancSubst},
    {"e110140", schEnvEPEC},
    {"e111500", schPedProrrog1},
    {"e111501", schPedProrrog2},
    {"e111502", schCanPedProrrog1},
    {"e111503", schCanPedProrrog2},
    {"e210200", schManifDestConfirmacao},
    {"e210210", schManifDestCiencia},
    {"e210220", schManifDestDesconhecimento},
    {"e210240", schManifDestOperNaoRealizada},
    {"e110130", schCompEntrega},
    {"e110131", schCancCompEntrega},
    {"e110150", schAtorInteressadoNFe},
};

// The printed texts go through the same look-up as the codes, with the text standing in the code
// column.
constexpr TVURuCodigoEnum<TVURuCondicaoVeiculo> kCondicaoVeiculoTexto[] = {
    {"1-ACABADO", cvAcabado}, {"2-INACABADO", cvInacabado}, {"3-SEMI-ACABADO", cvSemiAcabado}};

// The digit before the dash repeats the code in kTipoOperacao, so a change to one table must be
// made in the other.
constexpr TVURuCodigoEnum<TVURuTipoOperacao> kTipoOperacaoTexto[] = {
    {"1-VENDA CONCESSIONÁRIA", toVendaConcessionaria},
    {"2-FAT. DIRETO CONS. FINAL", toFaturamentoDireto},
    {"3-VENDA DIRETA", toVendaDireta},
    {"0-OUTROS", toOutros}};

constexpr TVURuCodigoEnum<TVURuTipoArma> kTipoArmaTexto[] = {
    {"0-USO PERMITIDO", taUsoPermitido}, {"1-USO RESTRITO", taUsoRestrito}};

// A numbered printed text of the vehicle group.
struct TTextoNumerado {
  // Rows are matched by this number and not by position, so a table may have gaps.
  int Numero;
  // A view of a string literal, so it stays valid for the whole run and TextoDoNumero may return
  // its address.
  std::string_view Texto;
};

// Here 0 is a real entry, and 5 to 8 have no row: those numbers end in the fallback text of
// RestricaoVeiculoParaDescricao.
constexpr TTextoNumerado kRestricaoVeiculo[] = {
    {0, "0-NÃO HÁ"},
    {1, "1-ALIENAÇÃO FIDUCIÁRIA"},
    {2, "2-RESERVA DE DOMICÍLIO"},
    {3, "3-RESERVA DE DOMÍNIO"},
    {4, "4-PENHOR DE VEÍCULOS"},
    {9, "9-OUTRAS"}};

constexpr TTextoNumerado kEspecieVeiculo[] = {
    {1, "01-PASSAGEIRO"}, {2, "02-CARGA"},    {3, "03-MISTO"},   {4, "04-CORRIDA"},
    {5, "05-TRAÇÃO"},     {6, "06-ESPECIAL"}, {7, "07-COLEÇÃO"}};

constexpr TTextoNumerado kTipoVeiculo[] = {
    {1, "01-BICICLETA"},         {2, "02-CICLOMOTOR"},         {3, "03-MOTONETA"},
    {4, "04-MOTOCICLETA"},       {5, "05-TRICICLO"},           {6, "06-AUTOMÓVEL"},
    {7, "07-MICROONIBUS"},       {8, "08-ONIBUS"},             {9, "09-BONDE"},
    {10, "10-REBOQUE"},          {11, "11-SEMI-REBOQUE"},      {12, "12-CHARRETE"},
    {13, "13-CAMIONETA"},        {14, "14-CAMINHÃO"},          {15, "15-CARROÇA"},
    {16, "16-CARRO DE MÃO"},     {17, "17-CAMINHÃO TRATOR"},   {18, "18-TRATOR DE RODAS"},
    {19, "19-TRATOR DE ESTEIRAS"}, {20, "20-TRATOR MISTO"},    {21, "21-QUADRICICLO"},
    {22, "22-CHASSI/PLATAFORMA"}, {23, "23-CAMINHONETE"},      {24, "24-SIDE-CAR"},
    {25, "25-UTILITÁRIO"},       {26, "26-MOTOR-CASA"}};

// No row may use number 0, because NumeroDoCodigoVeiculo turns a text that is not a number into 0
// and it would then print as that color.
constexpr TTextoNumerado kCorDENATRAN[] = {
    {1, "01-AMARELO"}, {2, "02-AZUL"},    {3, "03-BEGE"},     {4, "04-BRANCA"},
    {5, "05-CINZA"},   {6, "06-DOURADA"}, {7, "07-GRENÁ"},    {8, "08-LARANJA"},
    {9, "09-MARROM"},  {10, "10-PRATA"},  {11, "11-PRETA"},   {12, "12-ROSA"},
    {13, "13-ROXA"},   {14, "14-VERDE"},  {15, "15-VERMELHA"}, {16, "16-FANTASIA"}};

// Number 0 must stay free here too. TveicProd::CombDescricao has its own table for the same codes
// with other wording (8 is "08 - GASOL/GAS NATURAL COMBUSTIVEL" there), so a new fuel needs a row
// in both.
constexpr TTextoNumerado kCombustivelVeiculo[] = {
    {1, "01-ÁLCOOL"},           {2, "02-GASOLINA"},
    {3, "03-DIESEL"},           {4, "04-GASOGÊNIO"},
    {5, "05-GÁS METANO"},       {6, "06-ELETRICO/F INTERNA"},
    {7, "07-ELETRICO/F EXTERNA"}, {8, "08-GASOLINA/GNC"},
    {9, "09-ÁLCOOL/GNC"},       {10, "10-DIESEL / GNC"},
    {11, "11-VIDE CAMPO OBSERVAÇÃO"}, {12, "12-ÁLCOOL/GNV"},
    {13, "13-GASOLINA/GNV"},    {14, "14-DIESEL/GNV"},
    {15, "15-GÁS NATURAL VEICULAR"}, {16, "16-ÁLCOOL/GASOLINA"},
    {17, "17-GASOLINA/ÁLCOOL/GNV"}, {18, "18-GASOLINA/ELÉTRICO"}};

// The printed text of a number, or nullptr when the table has none.
template <std::size_t N>
const std::string_view* TextoDoNumero(int numero, const TTextoNumerado (&tabela)[N]) {
  for (const auto& t : tabela)
    if (t.Numero == numero) return &t.Texto;
  // The miss is left to the caller, because each description ends its fallback differently: some
  // echo a number, others the text received.
  return nullptr;
}

// Vehicle codes arrive as texts; one that is not a number reads as 0.
int NumeroDoCodigoVeiculo(std::string_view codigo) {
  // Going through a number makes "02" and "2" find the same row.
  return StrToIntDef(std::string(codigo), 0);
}

// "110112" is the NF-e's cancellation by substitution, not the MDF-e's closing
// that shares its code.
constexpr TVURuCodigoEnum<TVURuTpEvento> kTpEventoNFe[] = {
    {"-99999", teNaoMapeado},
    {"110110", teCCe},
    {"110111", teCancelamento},
    {"110112", teCancSubst},
    {"110140", teEPECNFe},
    {"111500", tePedProrrog1},
    {"111501", tePedProrrog2},
    {"111502", teCanPedProrrog1},
    {"111503", teCanPedProrrog2},
    {"210200", teManifDestConfirmacao},
    {"210210", teManifDestCiencia},
    {"210220", teManifDestDesconhecimento},
    {"210240", teManifDestOperNaoRealizada},
    {"610600", teRegistroCTe},
    {"610614", teMDFeAutorizadoComCTe},
    {"790700", teAverbacaoExportacao},
    {"990900", teVistoriaSuframa},
    {"990910", teConfInternalizacao},
    {"110180", teComprEntrega},
    {"610554", teRegPasAutMDFeComCte},
    {"610510", teRegPasNfeProMDFe},
    {"610615", teCancelamentoMDFeAutComCTe},
    {"610610", teMDFeAutorizado},
    {"110130", teComprEntregaNFe},
    {"110131", teCancComprEntregaNFe},
    {"110150", teAtorInteressadoNFe},
    {"610130", teComprEntregaCTe},
    {"610131", teCancComprEntregaCTe},
    {"610601", teCTeCancelado},
};

// The shared event reader finds the NF-e's reading by the document name. The
// registry keeps the first reader of a name, so a second registration of this
// one (the program calling it again) changes nothing.
[[maybe_unused]] const bool kLeitorEventoNFeRegistrado =
    (RegistrarConversorTpEvento(CodigoParaTpEvento, "NFe"), true);

}  // namespace

// Where a table has both a writer and a reader, the two share it, so a new code takes one row. A
// reader's result looks valid even on a miss, so callers must test ok before using the member.
AnsiString FinalidadeNFeParaCodigo(TVURuFinalidadeNFe valor) { return ValorEnumParaCodigo(valor, kFinalidadeNFe); }
TVURuFinalidadeNFe CodigoParaFinalidadeNFe(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kFinalidadeNFe); }
AnsiString VersaoQrCodeParaCodigo(TVURuVersaoQrCode valor) { return ValorEnumParaCodigo(valor, kVersaoQrCode); }
AnsiString ModeloDFParaCodigo(TVURuModeloDF valor) { return ValorEnumParaCodigo(valor, kModeloDF); }
// Another document's model, such as "57", comes back as moNFe with ok false.
TVURuModeloDF CodigoParaModeloDF(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kModeloDF); }
AnsiString VersaoDFParaCodigo(TVURuVersaoDF valor) { return ValorEnumParaCodigo(valor, kVersaoDF); }
AnsiString TipoOperacaoParaCodigo(TVURuTipoOperacao valor) { return ValorEnumParaCodigo(valor, kTipoOperacao); }
TVURuTipoOperacao CodigoParaTipoOperacao(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kTipoOperacao); }
AnsiString CondicaoVeiculoParaCodigo(TVURuCondicaoVeiculo valor) { return ValorEnumParaCodigo(valor, kCondicaoVeiculo); }
TVURuCondicaoVeiculo CodigoParaCondicaoVeiculo(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kCondicaoVeiculo); }
AnsiString TipoArmaParaCodigo(TVURuTipoArma valor) { return ValorEnumParaCodigo(valor, kTipoArma); }
TVURuTipoArma CodigoParaTipoArma(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kTipoArma); }
AnsiString IndEscalaParaCodigo(TVURuIndEscala valor) { return ValorEnumParaCodigo(valor, kIndEscala); }
TVURuIndEscala CodigoParaIndEscala(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kIndEscala); }
AnsiString ModalidadeFreteParaCodigo(TVURuModalidadeFrete valor) { return ValorEnumParaCodigo(valor, kModalidadeFrete); }
TVURuModalidadeFrete CodigoParaModalidadeFrete(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kModalidadeFrete); }
AnsiString AutorizacaoParaCodigo(TAutorizacao valor) { return ValorEnumParaCodigo(valor, kAutorizacao); }
TAutorizacao CodigoParaAutorizacao(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kAutorizacao); }
AnsiString IndIntermedParaCodigo(TindIntermed valor) { return ValorEnumParaCodigo(valor, kIndIntermed); }
TindIntermed CodigoParaIndIntermed(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kIndIntermed); }

// The trip to a service name and back can change the layout: LayNFeCCe writes "RecepcaoEvento",
// which reads as LayNFeEventoAN.
AnsiString LayOutParaServico(TLayOut valor) { return ValorEnumParaCodigo(valor, kServicos); }
TLayOut ServicoParaLayOut(bool& ok, std::string_view servico) { return CodigoParaValorEnum(ok, servico, kServicos); }

// Indexes the table by ordinal: LayNfeConsulta is 4 and gives schconsSitNFe. Several layouts may
// share a schema, as LayNfeRecepcao and LayNfeAutorizacao do with schNfe. The three event layouts
// give only the envelope schenvEvento; the stem of a particular event comes from
// SchemaNFeParaCodigoEvento.
TSchemaNFe LayOutParaSchema(TLayOut valor) {
  const auto i = static_cast<std::size_t>(valor);
  // The index is unsigned, so one upper bound is enough. A value beyond the last member, such as
  // 17 cast from a stored ordinal, gives schErro instead of a read past the table.
  return i < std::size(kSchemaDoLayOut) ? kSchemaDoLayOut[i] : schErro;
}

AnsiString SchemaNFeParaNome(TSchemaNFe valor) {
  return ValorEnumParaCodigoPorIndice(valor, std::span<const std::string_view>(kNomesSchema));
}

// The leading "e" belongs to the stem: schPedProrrog1 gives "e111500", while CodigoParaTpEvento
// reads the same event as plain "111500".
AnsiString SchemaNFeParaCodigoEvento(TSchemaNFe valor) { return ValorEnumParaCodigo(valor, kSchemaEvento); }

// Only moNFCe is tested, so a model added later would take the "NFe" prefix until it gets its own
// case.
AnsiString ModeloDFParaPrefixo(TVURuModeloDF valor) { return valor == moNFCe ? "NFCe" : "NFe"; }

double VersaoDFParaNumero(TVURuVersaoDF valor) {
  // With no default case, a compiler can warn when a new version lacks its number. The return
  // after the switch serves only values outside the enumeration.
  switch (valor) {
    case ve200: return 2;
    case ve300: return 3;
    case ve310: return 3.1;
    case ve400: return 4;
  }
  return 2;
}

// Each version covers the range from its own number up to the next: 2.5 gives ve200, 3.05 gives
// ve300 and 3.5 gives ve310. The tests must stay in rising order, since each relies on the earlier
// ones having failed.
TVURuVersaoDF NumeroParaVersaoDF(bool& ok, double numero) {
  ok = true;
  if (numero < 3) return ve200;
  // The literal must be the same 3.1 that VersaoDFParaNumero returns. Then 3.1 < 3.1 is false and
  // ve310 survives the trip to a number and back, although 3.1 has no exact binary form.
  if (numero < 3.1) return ve300;
  if (numero < 4) return ve310;
  return ve400;
}

double VersaoQrCodeParaNumero(TVURuVersaoQrCode valor) {
  switch (valor) {
    case veqr100: return 1;
    case veqr200: return 2;
    // Leaves the switch to return 0, the same answer as for a value outside the enumeration.
    case veqr000: break;
  }
  return 0;
}

AnsiString ModalidadeFreteParaDescricao(TVURuModalidadeFrete valor, TVURuVersaoDF versao) {
  // From 4.00 the layout names the sender and the recipient, not the emitter.
  const bool v400 = versao == ve400;
  // Only codes 0 and 1 depend on the version. Since v400 tests for equality, a version added after
  // ve400 would print the older wording until that test is widened.
  switch (valor) {
    case mfContaEmitente: return v400 ? "0 - REMETENTE" : "0 - EMITENTE";
    case mfContaDestinatario: return v400 ? "1 - DESTINATARIO" : "1 - DEST/REM";
    case mfContaTerceiros: return "2 - TERCEIROS";
    case mfProprioRemetente: return "3 - PROP/REMT";
    case mfProprioDestinatario: return "4 - PROP/DEST";
    case mfSemFrete: return "9 - SEM FRETE";
  }
  // Reached only by a value outside the enumeration, as every member returns above.
  return "";
}

AnsiString CondicaoVeiculoParaDescricao(TVURuCondicaoVeiculo valor) { return ValorEnumParaCodigo(valor, kCondicaoVeiculoTexto); }
AnsiString TipoOperacaoParaDescricao(TVURuTipoOperacao valor) { return ValorEnumParaCodigo(valor, kTipoOperacaoTexto); }
AnsiString TipoArmaParaDescricao(TVURuTipoArma valor) { return ValorEnumParaCodigo(valor, kTipoArmaTexto); }

// The comparison is exact, so a lower-case "r" is not recognized. Unlike the numbered descriptions
// below, the fallback does not show the code received.
AnsiString CondicaoVINParaDescricao(std::string_view condicao) {
  if (condicao == "R") return "R-REMARCADO";
  if (condicao == "N") return "N-NORMAL";
  return "NÃO DEFINIDA";
}

// An unlisted number stays visible in front of the fallback, with no space between: 5 gives "5NÃO
// DEFINIDO".
AnsiString RestricaoVeiculoParaDescricao(int tpRest) {
  if (const auto* t = TextoDoNumero(tpRest, kRestricaoVeiculo)) return AnsiString(*t);
  return IntToStr(tpRest) + "NÃO DEFINIDO";
}

AnsiString EspecieVeiculoParaDescricao(int espVeic) {
  if (const auto* t = TextoDoNumero(espVeic, kEspecieVeiculo)) return AnsiString(*t);
  return IntToStr(espVeic) + "NÃO DEFINIDA";
}

// The text is copied into the result, so the caller never holds a reference to the table.
AnsiString TipoVeiculoParaDescricao(int tpVeic) {
  if (const auto* t = TextoDoNumero(tpVeic, kTipoVeiculo)) return AnsiString(*t);
  return IntToStr(tpVeic) + "NÃO DEFINIDO";
}

AnsiString CorDENATRANParaDescricao(std::string_view cCorDENATRAN) {
  if (const auto* t = TextoDoNumero(NumeroDoCodigoVeiculo(cCorDENATRAN), kCorDENATRAN))
    return AnsiString(*t);
  // Echoes the code as it came and not the number read from it: "AB" reads as 0, finds no row and
  // prints "ABNÃO DEFINIDA".
  return AnsiString(cCorDENATRAN) + "NÃO DEFINIDA";
}

// On a miss this adds "NÃO DEFINIDO" to the code, whereas TveicProd::CombDescricao returns the
// bare code.
AnsiString CombustivelVeiculoParaDescricao(std::string_view tpComb) {
  if (const auto* t = TextoDoNumero(NumeroDoCodigoVeiculo(tpComb), kCombustivelVeiculo))
    return AnsiString(*t);
  return AnsiString(tpComb) + "NÃO DEFINIDO";
}

// The registration above stores this function during static initialization. It depends only on a
// constexpr table, which needs no run-time setup, so it can be called that early. An unlisted code
// gives teNaoMapeado, the first row, with ok false.
TVURuTpEvento CodigoParaTpEvento(bool& ok, std::string_view codigo) {
  return CodigoParaValorEnum(ok, codigo, kTpEventoNFe);
}
