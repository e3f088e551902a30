// Event codes and archive names of the fiscal documents, and the values of the
// tax authority's distribution and CSC replies.

#include "VURuConversao.h"

namespace {

// One code per event type, in declaration order (indexed by ordinal). Several
// codes repeat: the same number is a different event in another document kind.
constexpr std::string_view kTpEventoCodigos[] = {
    "-99999", "110110", "110111", "210200", "210210", "210220", "210240", "110112", "110113",
    "110114", "110160", "310620", "510620", "110140", "610600", "610501", "610550", "610601",
    "610611", "990900", "111500", "111501", "111502", "111503", "411500", "411501", "411502",
    "411503", "610500", "990910", "000000", "610610", "610110", "110170", "310610", "110115",
    "310611", "610614", "610510", "610514", "610554", "610615", "790700", "240130", "240131",
    "240140", "240150", "240160", "240170", "440130", "440140", "440150", "440160", "110112",
    "110116", "110180", "110181", "110115", "240140", "240150", "240170", "110116", "110117",
    "310112", "110130", "110131", "110150", "610130", "610131",
};
static_assert(std::size(kTpEventoCodigos) == teCancComprEntregaCTe + 1);

// Archive folder of each event type; the seven types left out have none. The
// names are kept as existing archives spell them (two keep the "te" prefix).
constexpr TVURuCodigoEnum<TVURuTpEvento> kTpEventoNomes[] = {
    {"NaoMapeado", teNaoMapeado},
    {"CCe", teCCe},
    {"Cancelamento", teCancelamento},
    {"ManifDestConfirmacao", teManifDestConfirmacao},
    {"ManifDestCiencia", teManifDestCiencia},
    {"ManifDestDesconhecimento", teManifDestDesconhecimento},
    {"ManifDestOperNaoRealizada", teManifDestOperNaoRealizada},
    {"Encerramento", teEncerramento},
    {"EPEC", teEPEC},
    {"InclusaoCondutor", teInclusaoCondutor},
    {"MultiModal", teMultiModal},
    {"RegistroPassagem", teRegistroPassagem},
    {"RegistroPassagemBRId", teRegistroPassagemBRId},
    {"EPECNFe", teEPECNFe},
    {"RegistroCTe", teRegistroCTe},
    {"RegistroPassagemNFeCancelado", teRegistroPassagemNFeCancelado},
    {"RegistroPassagemNFeRFID", teRegistroPassagemNFeRFID},
    {"CTeCancelado", teCTeCancelado},
    {"MDFeCancelado", teMDFeCancelado},
    {"VistoriaSuframa", teVistoriaSuframa},
    {"PedProrrog1", tePedProrrog1},
    {"PedProrrog2", tePedProrrog2},
    {"CanPedProrrog1", teCanPedProrrog1},
    {"CanPedProrrog2", teCanPedProrrog2},
    {"EventoFiscoPP1", teEventoFiscoPP1},
    {"EventoFiscoPP2", teEventoFiscoPP2},
    {"EventoFiscoCPP1", teEventoFiscoCPP1},
    {"EventoFiscoCPP2", teEventoFiscoCPP2},
    {"RegistroPassagemNFe", teRegistroPassagemNFe},
    {"ConfInternalizacao", teConfInternalizacao},
    {"CTeAutorizado", teCTeAutorizado},
    {"MDFeAutorizado", teMDFeAutorizado},
    {"PrestDesacordo", tePrestDesacordo},
    {"GTV", teGTV},
    {"MDFeAutorizado2", teMDFeAutorizado2},
    {"NaoEmbarque", teNaoEmbarque},
    {"MDFeCancelado2", teMDFeCancelado2},
    {"MDFeAutorizadoComCTe", teMDFeAutorizadoComCTe},
    {"RegPasNfeProMDFe", teRegPasNfeProMDFe},
    {"RegPasNfeProMDFeCte", teRegPasNfeProMDFeCte},
    {"RegPasAutMDFeComCte", teRegPasAutMDFeComCte},
    {"CancelamentoMDFeAutComCTe", teCancelamentoMDFeAutComCTe},
    {"AverbacaoExportacao", teAverbacaoExportacao},
    {"AutCteComplementar", teAutCteComplementar},
    {"CancCteComplementar", teCancCteComplementar},
    {"CTeSubstituicao", teCTeSubstituicao},
    {"CTeAnulacao", teCTeAnulacao},
    {"LiberacaoEPEC", teLiberacaoEPEC},
    {"LiberacaoPrazoCanc", teLiberacaoPrazoCanc},
    {"AutorizadoRedespacho", teAutorizadoRedespacho},
    {"AutorizadoRedespIntermed", teautorizadoRedespIntermed},
    {"AutorizadoSubcontratacao", teAutorizadoSubcontratacao},
    {"AutorizadoServMultimodal", teautorizadoServMultimodal},
    {"CancelamentoPorSubstituicao", teCancSubst},
    {"AlteracaoPoltrona", teAlteracaoPoltrona},
    {"ExcessoBagagem", teExcessoBagagem},
    {"EncerramentoFisco", teEncerramentoFisco},
    {"teComprEntregaNFe", teComprEntregaNFe},
    {"CancComprEntregaNFe", teCancComprEntregaNFe},
    {"AtorInteressadoNFe", teAtorInteressadoNFe},
    {"teComprEntregaCTe", teComprEntregaCTe},
    {"CancComprEntregaCTe", teCancComprEntregaCTe},
};

constexpr TVURuCodigoEnum<TVURuTipoAutor> kTipoAutor[] = {
    {"1", taEmpresaEmitente}, {"2", taEmpresaDestinataria}, {"3", taEmpresa},
    {"5", taFisco},           {"6", taRFB},                 {"9", taOutros}};

constexpr TVURuCodigoEnum<TVURuIndOperacao> kIndOperacao[] = {
    {"1", ioConsultaCSC}, {"2", ioNovoCSC}, {"3", ioRevogaCSC}};

constexpr TVURuCodigoEnum<TSituacaoDFe> kSituacaoDFe[] = {
    {"1", snAutorizado}, {"2", snDenegado}, {"3", snCancelado}, {"4", snEncerrado}};

constexpr TVURuCodigoEnum<TpcteModal> kModal[] = {
    {"01", mdRodoviario},  {"02", mdAereo},      {"03", mdAquaviario},
    {"04", mdFerroviario}, {"05", mdDutoviario}, {"06", mdMultimodal}};

// The members' own names: a distribution reply's schema attribute is matched
// against them.
constexpr TVURuCodigoEnum<TSchemaDFe> kSchemaDFe[] = {
    {"schresNFe", schresNFe},
    {"schresEvento", schresEvento},
    {"schprocNFe", schprocNFe},
    {"schprocEventoNFe", schprocEventoNFe},
    {"schresCTe", schresCTe},
    {"schprocCTe", schprocCTe},
    {"schprocCTeOS", schprocCTeOS},
    {"schprocEventoCTe", schprocEventoCTe},
    {"schresMDFe", schresMDFe},
    {"schprocMDFe", schprocMDFe},
    {"schprocEventoMDFe", schprocEventoMDFe},
    {"schresBPe", schresBPe},
    {"schprocBPe", schprocBPe},
    {"schprocEventoBPe", schprocEventoBPe}};

}  // namespace

AnsiString TpEventoParaCodigo(TVURuTpEvento valor) { return ValorEnumParaCodigoPorIndice(valor, kTpEventoCodigos); }
AnsiString TpEventoParaNome(TVURuTpEvento valor) { return ValorEnumParaCodigo(valor, kTpEventoNomes); }

AnsiString TipoAutorParaCodigo(TVURuTipoAutor valor) { return ValorEnumParaCodigo(valor, kTipoAutor); }
TVURuTipoAutor CodigoParaTipoAutor(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kTipoAutor); }

AnsiString IndOperacaoParaCodigo(TVURuIndOperacao valor) { return ValorEnumParaCodigo(valor, kIndOperacao); }
TVURuIndOperacao CodigoParaIndOperacao(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kIndOperacao); }

TSituacaoDFe CodigoParaSituacaoDFe(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kSituacaoDFe); }
TpcteModal CodigoParaModal(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kModal); }

TSchemaDFe TextoParaSchemaDFe(std::string_view schema) {
  // "resNFe_v1.01.xsd" -> "resNFe" -> "schresNFe". The prefix test is exact, so
  // "SCHresNFe" becomes "schSCHresNFe" and names no member.
  std::string_view parte = schema.substr(0, schema.find('_'));
  AnsiString nome;
  if (parte.substr(0, 3) != "sch") nome = "sch";
  nome += parte;
  bool ok = false;
  const TSchemaDFe valor = CodigoParaValorEnum(ok, nome, kSchemaDFe);
  if (!ok) throw Exception("\"" + nome + "\" não é um valor TSchemaDFe válido.");
  return valor;
}
