#pragma once
// The records of the marketplace's event polling. The API answers a bare array of
// events; it is read by wrapping it as {"dadospedido":{"pedido": <answer>}}, so
// that the root record is an object.

#include <memory>
#include <string>
#include <vector>

// One event of an order.
class TPedidoClass {
 public:
  std::string code;           // "PLACED" marks a new order
  std::string correlationId;  // the order the event is about
  std::string createdAt;      // ISO 8601 date-time text
  std::string id;             // event id, acknowledged later

  std::string ToJsonString() const;
  static std::unique_ptr<TPedidoClass> FromJsonString(const std::string& AJsonString);
};

class TDadospedidoClass {
 public:
  std::vector<TPedidoClass> pedido;

  std::string ToJsonString() const;
  static std::unique_ptr<TDadospedidoClass> FromJsonString(const std::string& AJsonString);
};

class TRootClass {
 public:
  TDadospedidoClass dadospedido;

  std::string ToJsonString() const;
  // Throws EConvertError "The input value is not a valid Object" for a text that
  // is not a JSON object.
  static std::unique_ptr<TRootClass> FromJsonString(const std::string& AJsonString);
};

// The poll answer, a JSON array of events, read into the record; anything else
// (not JSON, or JSON that is no array) raises EConvertError.
std::unique_ptr<TRootClass> LerEventosIFood(const std::string& resposta);
