#pragma once
// Reading and writing of the marketplace's record classes: a member is read when
// present with a usable type (a number where text is expected is taken as its
// text, a null as empty), members without a field are ignored. Only the record
// units include this.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "VURuTypes.h"

namespace ifood_json {

using nlohmann::json;

inline const json* Membro(const json& j, const char* nome) {
  auto it = j.find(nome);
  return it == j.end() ? nullptr : &*it;
}

inline void Ler(const json& j, const char* nome, std::string& campo) {
  const json* v = Membro(j, nome);
  if (!v) return;
  if (v->is_string()) campo = v->get<std::string>();
  else if (v->is_number_integer()) campo = std::to_string(v->get<long long>());
  else if (v->is_number()) campo = v->dump();
  else if (v->is_boolean()) campo = v->get<bool>() ? "true" : "false";
  else campo.clear();
}

inline void Ler(const json& j, const char* nome, double& campo) {
  const json* v = Membro(j, nome);
  if (v && v->is_number()) campo = v->get<double>();
}

inline void Ler(const json& j, const char* nome, bool& campo) {
  const json* v = Membro(j, nome);
  if (v && v->is_boolean()) campo = v->get<bool>();
}

inline void Ler(const json& j, const char* nome, std::vector<std::string>& campo) {
  const json* v = Membro(j, nome);
  campo.clear();
  if (!v || !v->is_array()) return;
  for (const json& e : *v)
    if (e.is_string()) campo.push_back(e.get<std::string>());
}

// An object member read into a nested record (left as constructed when missing).
template <class T, class F>
void LerObjeto(const json& j, const char* nome, T& campo, F lerRegistro) {
  const json* v = Membro(j, nome);
  if (v && v->is_object()) lerRegistro(*v, campo);
}

// An array member of records; elements that are not objects are skipped.
template <class T, class F>
void LerLista(const json& j, const char* nome, std::vector<T>& campo, F lerRegistro) {
  campo.clear();
  const json* v = Membro(j, nome);
  if (!v || !v->is_array()) return;
  for (const json& e : *v) {
    if (!e.is_object()) continue;
    campo.emplace_back();
    lerRegistro(e, campo.back());
  }
}

// The text parsed as a JSON object, or the conversion error of the records.
inline json Objeto(const std::string& texto) {
  json j = json::parse(texto, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw EConvertError("The input value is not a valid Object");
  return j;
}

}  // namespace ifood_json
