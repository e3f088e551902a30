/*
 * Converts the event records to and from JSON text through one reader and one writer per level, so
 * each class's methods and the enclosing records share the same field mapping. Text for a single
 * record passes through ifood_json::Objeto, while a poll answer enters through LerEventosIFood,
 * which accepts only an array and feeds it to the same list reader.
 */
#include "uConsultaIFood.h"

#include "uJsonIFood.h"

using ifood_json::json;

namespace {

void LerEvento(const json& j, TPedidoClass& r) {
  ifood_json::Ler(j, "code", r.code);
  ifood_json::Ler(j, "correlationId", r.correlationId);
  ifood_json::Ler(j, "createdAt", r.createdAt);
  ifood_json::Ler(j, "id", r.id);
}

// Elements that are not objects are left out: [{"id":"e1"}, 3, {"id":"e2"}] yields two events.
void LerDadosPedido(const json& j, TDadospedidoClass& r) { ifood_json::LerLista(j, "pedido", r.pedido, LerEvento); }

json JsonEvento(const TPedidoClass& r) {
  return {{"code", r.code}, {"correlationId", r.correlationId}, {"createdAt", r.createdAt}, {"id", r.id}};
}

json JsonDadosPedido(const TDadospedidoClass& r) {
  // Starts as an explicit array so that a record without events is written as [] and not as null,
  // the default json value.
  json lista = json::array();
  for (const auto& e : r.pedido) lista.push_back(JsonEvento(e));
  return {{"pedido", lista}};
}

}  // namespace

std::string TPedidoClass::ToJsonString() const { return JsonEvento(*this).dump(); }
std::unique_ptr<TPedidoClass> TPedidoClass::FromJsonString(const std::string& AJsonString) {
  auto r = std::make_unique<TPedidoClass>();
  LerEvento(ifood_json::Objeto(AJsonString), *r);
  return r;
}

std::string TDadospedidoClass::ToJsonString() const { return JsonDadosPedido(*this).dump(); }
std::unique_ptr<TDadospedidoClass> TDadospedidoClass::FromJsonString(const std::string& AJsonString) {
  auto r = std::make_unique<TDadospedidoClass>();
  LerDadosPedido(ifood_json::Objeto(AJsonString), *r);
  return r;
}

std::string TRootClass::ToJsonString() const { return json{{"dadospedido", JsonDadosPedido(dadospedido)}}.dump(); }
std::unique_ptr<TRootClass> TRootClass::FromJsonString(const std::string& AJsonString) {
  auto r = std::make_unique<TRootClass>();
  const json j = ifood_json::Objeto(AJsonString);
  ifood_json::LerObjeto(j, "dadospedido", r->dadospedido, LerDadosPedido);
  return r;
}

// The answer is parsed as the JSON array it is and then put in the record: pasted
// into a wrapper text, a body that closes the wrapper would replace the list of
// events the desk imports and acknowledges.
std::unique_ptr<TRootClass> LerEventosIFood(const std::string& resposta) {
  // The false argument makes malformed text return a discarded value instead of throwing the
  // parser's own exception, so both failures leave as EConvertError: "[] []" is discarded, "{}"
  // parses but is no array.
  const json j = json::parse(resposta, nullptr, false);
  if (j.is_discarded() || !j.is_array()) throw EConvertError("The input value is not a valid Array");
  auto r = std::make_unique<TRootClass>();
  LerDadosPedido(json{{"pedido", j}}, r->dadospedido);
  return r;
}
