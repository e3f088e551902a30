/*
 * Turns the records of one order into JSON text and back. For each record class a reader fills an
 * existing record from a JSON object, and a writer function builds the JSON value; the reader and
 * writer of a parent hand its nested records to those of the children. The public members at the
 * end only join these functions to text: ToJsonString dumps what the writer built, FromJsonString
 * goes through DeTexto, which parses first and then runs the reader. Nothing is kept between
 * calls, so the conversions can run in any order.
 */
#include "uDetalheIFood.h"

#include "uJsonIFood.h"

using ifood_json::json;
using ifood_json::Ler;

namespace {

// Takes the JSON value and the record to fill, the shape shared by the record readers, so the same
// function serves LerLista for the elements of a line and DeTexto for a text holding one option
// alone.
void LerSubItem(const json& j, TSubItemsClass& r) {
  Ler(j, "addition", r.addition);
  Ler(j, "discount", r.discount);
  Ler(j, "externalCode", r.externalCode);
  Ler(j, "name", r.name);
  Ler(j, "price", r.price);
  Ler(j, "quantity", r.quantity);
  Ler(j, "totalPrice", r.totalPrice);
}
// The member names must stay equal to those in LerSubItem: a name changed on one side only would
// lose that value when a written text is read back.
json JsonSubItem(const TSubItemsClass& r) {
  return {{"addition", r.addition}, {"discount", r.discount}, {"externalCode", r.externalCode},
          {"name", r.name},         {"price", r.price},       {"quantity", r.quantity},
          {"totalPrice", r.totalPrice}};
}

void LerItem(const json& j, TItemsClass& r) {
  Ler(j, "addition", r.addition);
  Ler(j, "discount", r.discount);
  Ler(j, "externalCode", r.externalCode);
  Ler(j, "name", r.name);
  Ler(j, "price", r.price);
  Ler(j, "quantity", r.quantity);
  ifood_json::LerLista(j, "subItems", r.subItems, LerSubItem);
  Ler(j, "subItemsPrice", r.subItemsPrice);
  Ler(j, "totalPrice", r.totalPrice);
}
json JsonItem(const TItemsClass& r) {
  // Starts as an explicit array because a default JSON value is null: a line without options is
  // written as "subItems": [] and not as "subItems": null.
  json sub = json::array();
  for (const auto& s : r.subItems) sub.push_back(JsonSubItem(s));
  return {{"addition", r.addition}, {"discount", r.discount},           {"externalCode", r.externalCode},
          {"name", r.name},         {"price", r.price},                 {"quantity", r.quantity},
          {"subItems", sub},        {"subItemsPrice", r.subItemsPrice}, {"totalPrice", r.totalPrice}};
}

void LerCliente(const json& j, TCustomerClass& r) {
  Ler(j, "email", r.email);
  Ler(j, "id", r.id);
  Ler(j, "name", r.name);
  Ler(j, "phone", r.phone);
}
json JsonCliente(const TCustomerClass& r) {
  return {{"email", r.email}, {"id", r.id}, {"name", r.name}, {"phone", r.phone}};
}

void LerPagamento(const json& j, TPaymentsClass& r) {
  Ler(j, "code", r.code);
  Ler(j, "name", r.name);
  Ler(j, "prepaid", r.prepaid);
  Ler(j, "value", r.value);
}
json JsonPagamento(const TPaymentsClass& r) {
  return {{"code", r.code}, {"name", r.name}, {"prepaid", r.prepaid}, {"value", r.value}};
}

void LerCoordenadas(const json& j, TCoordinatesClass& r) {
  Ler(j, "latitude", r.latitude);
  Ler(j, "longitude", r.longitude);
}
json JsonCoordenadas(const TCoordinatesClass& r) { return {{"latitude", r.latitude}, {"longitude", r.longitude}}; }

// The address members shared by the delivery address and the merchant's address.
template <class T>
void LerCamposEndereco(const json& j, T& r) {
  // T is any type with these eight text members. TDeliveryAddressClass and TAddressClass have no
  // common base, so the sharing rests on the member names alone, and renaming one in either class
  // stops the compilation here.
  Ler(j, "city", r.city);
  Ler(j, "country", r.country);
  Ler(j, "formattedAddress", r.formattedAddress);
  Ler(j, "neighborhood", r.neighborhood);
  Ler(j, "postalCode", r.postalCode);
  Ler(j, "state", r.state);
  Ler(j, "streetName", r.streetName);
  Ler(j, "streetNumber", r.streetNumber);
}
// Writes only the eight members both address types have; the coordinates belong to the delivery
// address and are added by JsonEnderecoEntrega.
template <class T>
json JsonCamposEndereco(const T& r) {
  return {{"city", r.city},          {"country", r.country}, {"formattedAddress", r.formattedAddress},
          {"neighborhood", r.neighborhood}, {"postalCode", r.postalCode}, {"state", r.state},
          {"streetName", r.streetName},     {"streetNumber", r.streetNumber}};
}

void LerEnderecoEntrega(const json& j, TDeliveryAddressClass& r) {
  LerCamposEndereco(j, r);
  ifood_json::LerObjeto(j, "coordinates", r.coordinates, LerCoordenadas);
}
json JsonEnderecoEntrega(const TDeliveryAddressClass& r) {
  json e = JsonCamposEndereco(r);
  // The value from JsonCamposEndereco is already an object, so the index adds "coordinates" as a
  // ninth member beside the eight shared ones.
  e["coordinates"] = JsonCoordenadas(r.coordinates);
  return e;
}

// Gives the template instance for TAddressClass a plain function name: DeTexto deduces the type of
// its reader argument, which it cannot do from the bare name of a function template.
void LerEndereco(const json& j, TAddressClass& r) { LerCamposEndereco(j, r); }

void LerLoja(const json& j, TMerchantClass& r) {
  ifood_json::LerObjeto(j, "address", r.address, LerEndereco);
  Ler(j, "id", r.id);
  Ler(j, "name", r.name);
  Ler(j, "phones", r.phones);
}
json JsonLoja(const TMerchantClass& r) {
  // The address needs no wrapper here, unlike in the reader, since the argument's type already
  // selects the template instance.
  return {{"address", JsonCamposEndereco(r.address)}, {"id", r.id}, {"name", r.name}, {"phones", r.phones}};
}

// The root of the reading: one call fills the whole tree, going down through LerItem to the
// options and through LerEnderecoEntrega to the coordinates. A new member of the order has to be
// added here and in JsonDetalhe.
void LerDetalhe(const json& j, TDetClass& r) {
  Ler(j, "createdAt", r.createdAt);
  ifood_json::LerObjeto(j, "customer", r.customer, LerCliente);
  ifood_json::LerObjeto(j, "deliveryAddress", r.deliveryAddress, LerEnderecoEntrega);
  Ler(j, "deliveryDateTime", r.deliveryDateTime);
  Ler(j, "deliveryFee", r.deliveryFee);
  Ler(j, "id", r.id);
  ifood_json::LerLista(j, "items", r.items, LerItem);
  ifood_json::LerObjeto(j, "merchant", r.merchant, LerLoja);
  ifood_json::LerLista(j, "payments", r.payments, LerPagamento);
  Ler(j, "reference", r.reference);
  // Stays text in this record, while TPedidoIFood keeps its shortReference as a number, so the
  // conversion is not made here.
  Ler(j, "shortReference", r.shortReference);
  Ler(j, "subTotal", r.subTotal);
  Ler(j, "totalPrice", r.totalPrice);
  Ler(j, "type", r.type);
}
json JsonDetalhe(const TDetClass& r) {
  // Both begin as arrays for the same reason as the options of a line: an order without items or
  // payments still gives [] for each.
  json itens = json::array(), pagamentos = json::array();
  for (const auto& i : r.items) itens.push_back(JsonItem(i));
  for (const auto& p : r.payments) pagamentos.push_back(JsonPagamento(p));
  return {{"createdAt", r.createdAt},
          {"customer", JsonCliente(r.customer)},
          {"deliveryAddress", JsonEnderecoEntrega(r.deliveryAddress)},
          {"deliveryDateTime", r.deliveryDateTime},
          {"deliveryFee", r.deliveryFee},
          {"id", r.id},
          {"items", itens},
          {"merchant", JsonLoja(r.merchant)},
          {"payments", pagamentos},
          {"reference", r.reference},
          {"shortReference", r.shortReference},
          {"subTotal", r.subTotal},
          {"totalPrice", r.totalPrice},
          {"type", r.type}};
}

// FromJsonString of every record class: parse, refuse what is not an object, fill.
template <class T, class F>
std::unique_ptr<T> DeTexto(const std::string& texto, F lerRegistro) {
  // Parsing comes before the record is created, so a refused text throws from here and no record
  // is made.
  const json j = ifood_json::Objeto(texto);
  // The new record starts with the defaults of its class (numbers 0, texts and lists empty,
  // prepaid false), and the reader works on top of them. If the reader throws, the unique_ptr
  // frees the record and the caller never gets a half-filled one.
  auto r = std::make_unique<T>();
  lerRegistro(j, *r);
  return r;
}

}  // namespace

// dump() expects the texts to be valid UTF-8 and throws on other bytes, which holds for each
// ToJsonString below.
std::string TSubItemsClass::ToJsonString() const { return JsonSubItem(*this).dump(); }
std::unique_ptr<TSubItemsClass> TSubItemsClass::FromJsonString(const std::string& t) {
  // The record type is named explicitly because it appears only in the result of DeTexto and
  // cannot be deduced from the arguments. The caller owns the returned record.
  return DeTexto<TSubItemsClass>(t, LerSubItem);
}
std::string TItemsClass::ToJsonString() const { return JsonItem(*this).dump(); }
std::unique_ptr<TItemsClass> TItemsClass::FromJsonString(const std::string& t) { return DeTexto<TItemsClass>(t, LerItem); }
std::string TCustomerClass::ToJsonString() const { return JsonCliente(*this).dump(); }
std::unique_ptr<TCustomerClass> TCustomerClass::FromJsonString(const std::string& t) {
  return DeTexto<TCustomerClass>(t, LerCliente);
}
std::string TPaymentsClass::ToJsonString() const { return JsonPagamento(*this).dump(); }
std::unique_ptr<TPaymentsClass> TPaymentsClass::FromJsonString(const std::string& t) {
  return DeTexto<TPaymentsClass>(t, LerPagamento);
}
std::string TCoordinatesClass::ToJsonString() const { return JsonCoordenadas(*this).dump(); }
std::unique_ptr<TCoordinatesClass> TCoordinatesClass::FromJsonString(const std::string& t) {
  return DeTexto<TCoordinatesClass>(t, LerCoordenadas);
}
std::string TDeliveryAddressClass::ToJsonString() const { return JsonEnderecoEntrega(*this).dump(); }
std::unique_ptr<TDeliveryAddressClass> TDeliveryAddressClass::FromJsonString(const std::string& t) {
  return DeTexto<TDeliveryAddressClass>(t, LerEnderecoEntrega);
}
std::string TAddressClass::ToJsonString() const { return JsonCamposEndereco(*this).dump(); }
std::unique_ptr<TAddressClass> TAddressClass::FromJsonString(const std::string& t) {
  return DeTexto<TAddressClass>(t, LerEndereco);
}
std::string TMerchantClass::ToJsonString() const { return JsonLoja(*this).dump(); }
std::unique_ptr<TMerchantClass> TMerchantClass::FromJsonString(const std::string& t) {
  return DeTexto<TMerchantClass>(t, LerLoja);
}
// A TDetClass with nothing filled in still gives a complete object: the nested customer, address
// and merchant appear with empty texts, and items and payments as [].
std::string TDetClass::ToJsonString() const { return JsonDetalhe(*this).dump(); }
std::unique_ptr<TDetClass> TDetClass::FromJsonString(const std::string& t) { return DeTexto<TDetClass>(t, LerDetalhe); }
