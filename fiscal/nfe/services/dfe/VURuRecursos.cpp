// The registry of the built-in texts.
#include "VURuRecursos.h"

#include <cstddef>
#include <string_view>

// Written by the table generator.
extern const char kTabelaServicosNFe[];
extern const std::size_t kTabelaServicosNFeTamanho;

bool LerRecursoEmbutido(const std::string& Nome, std::string& Texto) {
  struct Recurso {
    std::string_view nome;
    const char* texto;
    const std::size_t* tamanho;
  };
  static const Recurso kRecursos[] = {{"VURuNFeServicos", kTabelaServicosNFe, &kTabelaServicosNFeTamanho}};
  for (const Recurso& r : kRecursos)
    if (r.nome == Nome) {
      Texto.assign(r.texto, *r.tamanho);
      return true;
    }
  return false;
}
