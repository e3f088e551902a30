// The event model: the receiving authority's fallback and the descriptions of
// the event types.

#include "VURuEventoNFe.h"

#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

// Holds the fixed legal texts and the descriptions of the event types, and answers the lookups
// that TInfEvento offers. Both description methods go through one search of one table, so a type's
// short and display texts stay in the same row. The receiving authority and the type code are
// worked out on each call from the event's current fields, so they follow later changes to them.
const char* const kCondicaoUsoCCe =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de "
    "dezembro de 1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de "
    "documento fiscal, desde que o erro nao esteja relacionado com: I - as variaveis que "
    "determinam o valor do imposto tais como: base de calculo, aliquota, diferenca de preco, "
    "quantidade, valor da operacao ou da prestacao; II - a correcao de dados cadastrais que "
    "implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

// Unlike the correction letter's conditions, this text keeps its accents. The event writer passes
// it on without accent removal, so any letter changed here changes the message.
const char* const kCondicaoUsoAtorInteressado =
    "O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo "
    "CNPJ/CPF deste evento a autorizar os transportadores subcontratados ou redespachados a terem "
    "acesso ao download da NF-e";

namespace {

// One row for each event type. The table is constexpr, so the texts must be literals.
struct DescricaoEventoNFe {
  TVURuTpEvento tipo;
  // Written into the XML by the event writer, hence without accents.
  const char* simples;    // descEvento
  // For display only; some rows repeat the plain text instead of having one in capitals.
  const char* maiuscula;  // DescricaoTipoEvento
};

// The NF-e's own events first; then the texts of the other documents' events
// that share the enumeration, which the printouts and consoles may meet.
constexpr DescricaoEventoNFe kDescricoesEvento[] = {
    {teCCe, "Carta de Correcao", "CARTA DE CORREÇÃO ELETRÔNICA"},
    {teCancelamento, "Cancelamento", "CANCELAMENTO DE NF-e"},
    {teCancSubst, "Cancelamento por substituicao", "Cancelamento por substituicao"},
    {teManifDestConfirmacao, "Confirmacao da Operacao", "CONFIRMAÇÃO DA OPERAÇÃO"},
    {teManifDestCiencia, "Ciencia da Operacao", "CIÊNCIA DA OPERAÇÃO"},
    {teManifDestDesconhecimento, "Desconhecimento da Operacao", "DESCONHECIMENTO DA OPERAÇÃO"},
    {teManifDestOperNaoRealizada, "Operacao nao Realizada", "OPERAÇÃO NÃO REALIZADA"},
    {teEPECNFe, "EPEC", "EPEC"},
    {tePedProrrog1, "Pedido de Prorrogacao", "Pedido de Prorrogacao"},
    {tePedProrrog2, "Pedido de Prorrogacao", "Pedido de Prorrogacao"},
    {teCanPedProrrog1, "Cancelamento de Pedido de Prorrogacao", "Cancelamento de Pedido de Prorrogacao"},
    {teCanPedProrrog2, "Cancelamento de Pedido de Prorrogacao", "Cancelamento de Pedido de Prorrogacao"},
    {teComprEntregaNFe, "Comprovante de Entrega da NF-e", "Comprovante de Entrega da NF-e"},
    {teCancComprEntregaNFe, "Cancelamento Comprovante de Entrega da NF-e",
     "Cancelamento Comprovante de Entrega da NF-e"},
    {teAtorInteressadoNFe, "Ator interessado na NF-e", "Ator interessado na NF-e"},
    {teEncerramento, "Encerramento", "ENCERRAMENTO"},
    {teInclusaoCondutor, "Inclusao Condutor", "INCLUSAO CONDUTOR"},
    {teMultiModal, "Registro Multimodal", "REGISTRO MULTIMODAL"},
    {teRegistroPassagem, "Registro de Passagem", "REGISTRO DE PASSAGEM"},
    {teRegistroPassagemBRId, "Registro de Passagem BRId", "REGISTRO DE PASSAGEM BRId"},
    {teRegistroCTe, "CT-e Autorizado para NF-e", "CT-e Autorizado para NF-e"},
    {teRegistroPassagemNFeCancelado, "Registro de Passagem para NF-e Cancelado",
     "Registro de Passagem para NF-e Cancelado"},
    {teRegistroPassagemNFeRFID, "Registro de Passagem para NF-e RFID",
     "Registro de Passagem para NF-e RFID"},
    {teCTeCancelado, "CT-e Cancelado", "CT-e Cancelado"},
    {teMDFeCancelado, "MDF-e Cancelado", "MDF-e Cancelado"},
    {teVistoriaSuframa, "Vistoria SUFRAMA", "Vistoria SUFRAMA"},
    {teEventoFiscoPP1, "Evento Fisco", "Evento Fisco"},
    {teEventoFiscoPP2, "Evento Fisco", "Evento Fisco"},
    {teEventoFiscoCPP1, "Evento Fisco", "Evento Fisco"},
    {teEventoFiscoCPP2, "Evento Fisco", "Evento Fisco"},
    {teRegistroPassagemNFe, "Registro de Passagem NF-e", "REGISTRO DE PASSAGEM NF-e"},
    {teConfInternalizacao, "Confirmacao de Internalizacao da Mercadoria na SUFRAMA",
     "Confirmacao de Internalizacao da Mercadoria na SUFRAMA"},
    {teCTeAutorizado, "CT-e Autorizado", "CT-e Autorizado"},
    {teMDFeAutorizado, "MDF-e Autorizado", "MDF-e Autorizado"},
    {teComprEntregaCTe, "Comprovante de Entrega do CT-e", "Comprovante de Entrega do CT-e"},
};

// Returns the first row of the type, so a second row for the same type would never be reached. The
// pointer refers to the constant table and stays valid while the program runs. A type without a
// row, such as teNaoMapeado, gives nullptr, which both callers test for.
const DescricaoEventoNFe* AcharDescricaoEvento(TVURuTpEvento tipo) {
  for (const auto& d : kDescricoesEvento)
    if (d.tipo == tipo) return &d;
  return nullptr;
}

}  // namespace

int TInfEvento::cOrgao() const {
  // 0 stands for "not set", so an authority stored by the caller or a loader wins over the key.
  if (FcOrgao != 0) return FcOrgao;
  // A key starting with "3524" gives 35. An empty key is allowed: substr at position 0 then
  // returns an empty text, and the conversion falls back to 0.
  return StrToIntDef(chNFe.substr(0, 2), 0);
}

std::string TInfEvento::DescEvento() const {
  const DescricaoEventoNFe* d = AcharDescricaoEvento(tpEvento);
  // A missing row gives an empty text, so the writer's descEvento is then empty too.
  return d ? d->simples : std::string();
}

// Computed from tpEvento on each call. The writer uses it both in the event id and in the tpEvento
// element, so the two cannot differ.
std::string TInfEvento::TipoEvento() const { return TpEventoParaCodigo(tpEvento); }

// Static, so a description can be had without an event. An unknown type gives a readable text
// here, where DescEvento gives an empty one.
std::string TInfEvento::DescricaoTipoEvento(TVURuTpEvento TipoEvento) {
  const DescricaoEventoNFe* d = AcharDescricaoEvento(TipoEvento);
  return d ? d->maiuscula : "Não Definido";
}
