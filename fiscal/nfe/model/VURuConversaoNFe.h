#pragma once
// The coded vocabulary that belongs to the NF-e and NFC-e alone (models 55 and
// 65): service layouts, schemas, the component's status, model and layout
// versions, and the coded fields of the note that the shared conversions of the
// support library do not cover. Each pair turns a member into the layout's code
// and a code read from a document back into a member, on the generic look-ups of
// VURuConversao.h (last entry wins both ways; a miss reads as the first entry's
// member with ok false). Also the upper-case texts the DANFE prints, and the
// NF-e's reading of event codes.
//
// Members keep their declaration order: settings and components store ordinals.

#include <cstdint>
#include <string_view>

#include "VURuConversao.h"

enum TLayOut : std::uint8_t {
  LayNfeRecepcao, LayNfeRetRecepcao, LayNfeCancelamento, LayNfeInutilizacao, LayNfeConsulta,
  LayNfeStatusServico, LayNfeCadastro, LayNFeCCe, LayNFeEvento, LayNFeEventoAN,
  LayNFeConsNFeDest, LayNFeDownloadNFe, LayNfeAutorizacao, LayNfeRetAutorizacao,
  LayAdministrarCSCNFCe, LayDistDFeInt, LayNFCeEPEC
};

enum TSchemaNFe : std::uint8_t {
  schErro, schNfe, schcancNFe, schInutNFe, schEnvCCe, schEnvEventoCancNFe, schEnvConfRecebto,
  schEnvEPEC, schconsReciNFe, schconsSitNFe, schconsStatServ, schconsCad, schenvEvento,
  schconsNFeDest, schdownloadNFe, schretEnviNFe, schadmCscNFCe, schdistDFeInt, scheventoEPEC,
  schCancSubst, schPedProrrog1, schPedProrrog2, schCanPedProrrog1, schCanPedProrrog2,
  schManifDestConfirmacao, schManifDestCiencia, schManifDestDesconhecimento,
  schManifDestOperNaoRealizada, schCompEntrega, schCancCompEntrega, schAtorInteressadoNFe
};

// What the NF-e component is doing; no codes.
enum TStatusVURuNFe : std::uint8_t {
  stIdle, stNFeStatusServico, stNFeRecepcao, stNFeRetRecepcao, stNFeConsulta,
  stNFeCancelamento, stNFeInutilizacao, stNFeRecibo, stNFeCadastro, stNFeEmail, stNFeCCe,
  stNFeEvento, stConsNFeDest, stDownloadNFe, stAdmCSCNFCe, stDistDFeInt, stEnvioWebService
};

enum TVURuModeloDF : std::uint8_t { moNFe, moNFCe };
enum TVURuVersaoDF : std::uint8_t { ve200, ve300, ve310, ve400 };
enum TVURuVersaoQrCode : std::uint8_t { veqr000, veqr100, veqr200 };
enum TVURuFinalidadeNFe : std::uint8_t { fnNormal, fnComplementar, fnAjuste, fnDevolucao };
// Kind of sale of a new vehicle.
enum TVURuTipoOperacao : std::uint8_t {
  toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros
};
enum TVURuCondicaoVeiculo : std::uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };
enum TVURuTipoArma : std::uint8_t { taUsoPermitido, taUsoRestrito };
enum TVURuIndEscala : std::uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };
enum TVURuModalidadeFrete : std::uint8_t {
  mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente,
  mfProprioDestinatario, mfSemFrete
};
// Where the printouts show the payment data; no codes.
enum TVURuInformacoesDePagamento : std::uint8_t { eipNunca, eipAdicionais, eipQuadro };
// tpAutorizacao of the interested-party event.
enum TAutorizacao : std::uint8_t { taNaoPermite, taPermite };
enum TindIntermed : std::uint8_t {
  iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador
};

// ---- Layout codes ----
AnsiString FinalidadeNFeParaCodigo(TVURuFinalidadeNFe valor);
TVURuFinalidadeNFe CodigoParaFinalidadeNFe(bool& ok, std::string_view codigo);
AnsiString VersaoQrCodeParaCodigo(TVURuVersaoQrCode valor);
AnsiString ModeloDFParaCodigo(TVURuModeloDF valor);
TVURuModeloDF CodigoParaModeloDF(bool& ok, std::string_view codigo);
// "2.00" .. "4.00"; the reverse reads a number (NumeroParaVersaoDF).
AnsiString VersaoDFParaCodigo(TVURuVersaoDF valor);
AnsiString TipoOperacaoParaCodigo(TVURuTipoOperacao valor);
TVURuTipoOperacao CodigoParaTipoOperacao(bool& ok, std::string_view codigo);
AnsiString CondicaoVeiculoParaCodigo(TVURuCondicaoVeiculo valor);
TVURuCondicaoVeiculo CodigoParaCondicaoVeiculo(bool& ok, std::string_view codigo);
AnsiString TipoArmaParaCodigo(TVURuTipoArma valor);
TVURuTipoArma CodigoParaTipoArma(bool& ok, std::string_view codigo);
// ieNenhum is the empty text: the element is left out.
AnsiString IndEscalaParaCodigo(TVURuIndEscala valor);
TVURuIndEscala CodigoParaIndEscala(bool& ok, std::string_view codigo);
AnsiString ModalidadeFreteParaCodigo(TVURuModalidadeFrete valor);
TVURuModalidadeFrete CodigoParaModalidadeFrete(bool& ok, std::string_view codigo);
AnsiString AutorizacaoParaCodigo(TAutorizacao valor);
TAutorizacao CodigoParaAutorizacao(bool& ok, std::string_view codigo);
// iiSemOperacao is the empty text: the element is left out.
AnsiString IndIntermedParaCodigo(TindIntermed valor);
TindIntermed CodigoParaIndIntermed(bool& ok, std::string_view codigo);

// ---- Services, schemas, versions ----
// The service name: the key stem of the service-URL table. Three layouts share
// "RecepcaoEvento"; reading it gives the last of them, LayNFeEventoAN.
AnsiString LayOutParaServico(TLayOut valor);
TLayOut ServicoParaLayOut(bool& ok, std::string_view servico);
// The schema a request of the layout is validated against.
TSchemaNFe LayOutParaSchema(TLayOut valor);
// The schema file stem: the member's name without "sch" ("consSitNFe").
AnsiString SchemaNFeParaNome(TSchemaNFe valor);
// The event schema stem ("e110111"), empty for a schema that is no event's.
AnsiString SchemaNFeParaCodigoEvento(TSchemaNFe valor);
// "NFCe" or "NFe": prefix of service-table sections, file and schema names.
AnsiString ModeloDFParaPrefixo(TVURuModeloDF valor);
double VersaoDFParaNumero(TVURuVersaoDF valor);
// Every number gives a version (ok always true): below 3 is 2.00, 4 and above 4.00.
TVURuVersaoDF NumeroParaVersaoDF(bool& ok, double numero);
double VersaoQrCodeParaNumero(TVURuVersaoQrCode valor);

// ---- Texts the DANFE prints ----
// The freight wording changed with layout 4.00.
AnsiString ModalidadeFreteParaDescricao(TVURuModalidadeFrete valor, TVURuVersaoDF versao);
AnsiString CondicaoVeiculoParaDescricao(TVURuCondicaoVeiculo valor);
AnsiString TipoOperacaoParaDescricao(TVURuTipoOperacao valor);
AnsiString TipoArmaParaDescricao(TVURuTipoArma valor);
AnsiString CondicaoVINParaDescricao(std::string_view condicao);
AnsiString RestricaoVeiculoParaDescricao(int tpRest);
AnsiString EspecieVeiculoParaDescricao(int espVeic);
AnsiString TipoVeiculoParaDescricao(int tpVeic);
AnsiString CorDENATRANParaDescricao(std::string_view cCorDENATRAN);
AnsiString CombustivelVeiculoParaDescricao(std::string_view tpComb);

// ---- Event codes ----
// The NF-e's reading of a six-digit event code; registered under "NFe" in the
// support library's event-code reader registry while the program starts.
TVURuTpEvento CodigoParaTpEvento(bool& ok, std::string_view codigo);
