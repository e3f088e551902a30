#pragma once
// The model of a fiscal event of an authorised note: a correction letter, a
// cancellation (also by substitution), the recipient's manifestations, an EPEC
// contingency registration, an ICMS-suspension extension request and its
// cancellation, a delivery receipt and its cancellation, or the naming of an
// interested party. One event is its infEvento group (TInfEvento with its
// detEvento), the signature data the signer fills and, once answered, the
// authority's result (TRetInfEvento).
//
// Groups are plain values: copying one copies every sub-group and list.

#include <string>

#include "VURuConversaoNFe.h"  // TAutorizacao, TVURuTpEvento, TVURuTipoAutor
#include "VURuMensagensNFe.h"  // TListaMensagem

// The failures of the event module (a file name asked of a type without one).
class EventoException : public Exception {
 public:
  using Exception::Exception;
};

// The recipient of an EPEC registration.
class TDestinatario {
 public:
  std::string UF;
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string IE;
};

// One item of an ICMS-suspension extension request.
class TitemPedidoCollectionItem {
 public:
  int numItem = 0;
  Currency qtdeItem;
};
using TitemPedidoCollection = TListaMensagem<TitemPedidoCollectionItem>;

// The parties of an interested-party event. The note's own list of authorised
// downloaders bears the same names; these live in their own namespace.
namespace VURuEventoNFe {

class TautXMLCollectionItem {
 public:
  std::string CNPJCPF;
  void Assign(const TautXMLCollectionItem& Source) { CNPJCPF = Source.CNPJCPF; }
};
using TautXMLCollection = TListaMensagem<TautXMLCollectionItem>;

}  // namespace VURuEventoNFe

// The conditions of use that a correction letter carries, fixed by law.
extern const char* const kCondicaoUsoCCe;
// The declaration of an interested-party event that lets the named carrier
// authorise its subcontractors, fixed by the layout.
extern const char* const kCondicaoUsoAtorInteressado;

// The detEvento group: what each type of event carries.
class TDetEvento {
 public:
  std::string versao;
  std::string descEvento;
  std::string xCorrecao;
  // Assigning an empty text stores the correction letter's fixed conditions,
  // which is also what a new group holds.
  const std::string& xCondUso() const { return FxCondUso; }
  void SetxCondUso(const std::string& Value) { FxCondUso = Value.empty() ? kCondicaoUsoCCe : Value; }
  std::string nProt;
  std::string xJust;
  int cOrgaoAutor = 0;
  TVURuTipoAutor tpAutor = taEmpresaEmitente;
  std::string verAplic;
  std::string chNFeRef;
  TDateTime dhEmi = 0;
  TVURuTipoNFe tpNF = tnEntrada;
  std::string IE;
  TDestinatario dest;
  Currency vNF;
  Currency vICMS;
  Currency vST;
  // Assigning a list (operator=) fills the owned list with copies.
  TitemPedidoCollection itemPedido;
  std::string idPedidoCancelado;
  TDateTime dhEntrega = 0;
  std::string nDoc;
  std::string xNome;
  double latGPS = 0;
  double longGPS = 0;
  std::string hashComprovante;
  TDateTime dhHashComprovante = 0;
  std::string nProtEvento;
  VURuEventoNFe::TautXMLCollection autXML;
  TAutorizacao tpAutorizacao = taNaoPermite;

 private:
  std::string FxCondUso = kCondicaoUsoCCe;
};

// The infEvento group of one event.
class TInfEvento {
 public:
  std::string id;  // set by the writer: "ID" + code + key + sequence
  // The receiving authority: the stored value or, while that is 0, the state
  // code at the start of the key (0 when it is not a number).
  int cOrgao() const;
  void SetcOrgao(int Value) { FcOrgao = Value; }
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string CNPJ;  // the author's CNPJ or CPF; empty: taken from the key
  std::string chNFe;
  TDateTime dhEvento = 0;
  TVURuTpEvento tpEvento = teNaoMapeado;
  int nSeqEvento = 0;
  std::string versaoEvento;
  TDetEvento detEvento;

  // The plain description written in descEvento (empty for a type the NF-e
  // has no event of).
  std::string DescEvento() const;
  // The six-digit code of tpEvento.
  std::string TipoEvento() const;
  // The upper-case description of a type ("Não Definido" for an unknown one).
  static std::string DescricaoTipoEvento(TVURuTpEvento TipoEvento);

 private:
  int FcOrgao = 0;
};

class TRetchNFePendCollectionItem {
 public:
  std::string ChavePend;
};
using TRetchNFePendCollection = TListaMensagem<TRetchNFePendCollectionItem>;

// The authority's result for one event.
class TRetInfEvento {
 public:
  std::string Id;
  std::string NomeArquivo;  // left to the caller
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cOrgao = 0;
  int cStat = 0;
  std::string xMotivo;
  std::string chNFe;
  TVURuTpEvento tpEvento = teNaoMapeado;
  std::string xEvento;
  int nSeqEvento = 0;
  std::string CNPJDest;
  std::string emailDest;
  int cOrgaoAutor = 0;
  TDateTime dhRegEvento = 0;
  std::string nProt;
  TRetchNFePendCollection chNFePend;
  std::string XML;  // the result group as the answer wrote it
};
