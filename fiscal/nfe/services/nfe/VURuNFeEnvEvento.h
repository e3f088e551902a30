#pragma once
// TNFeEnvEvento: the event-reception service (envEvento). It copies the
// component's batch into a fresh one, signs each event, checks the message and
// each event's detail against their schemas, and on a processed answer gives
// each event its own result and, when registered, its procEventoNFe.
//
// Results are paired with events by key, type and sequence: two events of one
// key (two correction letters) each take their own protocol. A call succeeds
// only when every event was registered (135, 136 or 155).
//
// An event whose send failed after it may have reached the authority is kept
// as "sent, fate unknown"; before it goes again the key is queried and an
// event the authority already registered takes that registration instead of
// being sent twice.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "VURuNFeWebServices.h"
#include "VURuRetEnvEventoNFe.h"

class TNFeEnvEvento : public TNFeWebService {
 public:
  TNFeEnvEvento(TVURuDFe* AOwner, TEventoNFe& AEvento);
  ~TNFeEnvEvento() override;
  void Clear() override;
  bool Executar() override;

  int idLote = 0;
  int cStat() const { return FcStat; }
  const std::string& xMotivo() const { return FxMotivo; }
  TVURuTipoAmbiente TpAmb() const { return FTpAmb; }
  TRetEventoNFe& EventoRetorno() const { return *FEventoRetorno; }
  std::string PathEventoPorCNPJ(const std::string& CNPJ, const std::string& IE);

  // The query that tells the fate of an event whose answer was lost.
  TNFeConsulta* Consulta = nullptr;
  // Events (key, type, sequence) sent without a known fate.
  const std::set<std::string>& EventosIncertos() const { return FIncertos; }
  // Registered: the statuses that count as the authority holding the event.
  static bool EventoRegistrado(int AcStat) { return AcStat == 135 || AcStat == 136 || AcStat == 155; }

 protected:
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  void PreencherParametrosIntegrador() override;
  bool TratarResposta() override;
  std::string MontarMsgLog() override;
  std::string MontarPrefixoArquivo() override { return std::to_string(idLote); }
  void FalhaDeEnvio() override;
  bool PodeRepetirEnvio() override;

 private:
  // Asks the authority for each uncertain event of the batch; false when a
  // query failed (the events stay uncertain and nothing may be sent).
  bool ResolverIncertos();
  // True when the query of every sent key shows none of the sent events.
  bool NenhumRegistrado();
  // Queries a key; true when its answer lists the note's events.
  bool ConsultarChave(const std::string& Chave);
  // The registration of this event in the query's list (and the processed
  // event that holds it), or none.
  const TRetInfEvento* RegistroNaConsulta(const TInfEvento& Ev,
                                          const TRetEventoNFeCollectionItem** Item = nullptr) const;
  std::string VersaoEvento();
  void GravarProcEvento(TInfEventoCollectionItem& Item, const std::string& Documento);
  void ConferirSucesso();

  TEventoNFe& FEvento;
  std::string FCNPJ, FIE, FxMotivo;
  int FcStat = 0;
  TVURuTipoAmbiente FTpAmb = taProducao;
  TSchemaNFe FSchemaLote = schErro;
  double FVersao = 0;
  std::unique_ptr<TRetEventoNFe> FEventoRetorno;
  // Caller's index of each event of the message, in message order.
  std::vector<int> FEnviados;
  std::set<std::string> FIncertos;
  // Caller's events found registered by the query before this send.
  std::set<int> FResolvidos;
  bool FSucesso = false;
};
