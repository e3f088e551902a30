#pragma once
// The entry functions of the fuzz targets: each takes any bytes as outside
// input of one parser, and returns normally whatever they hold. A parser's own
// refusal (its exception) is a normal end; a crash, a sanitizer report or a
// broken round trip (std::abort) is a finding. The fuzz targets and the corpus
// replay of the ordinary test suite call the same functions.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using TEntradaFuzz = void (*)(const std::uint8_t* Dados, std::size_t Tamanho);

struct TAlvoFuzz {
  const char* Nome;  // also the folder of its seed corpus: fuzz/corpus/<Nome>
  TEntradaFuzz Entrada;
};

const std::vector<TAlvoFuzz>& AlvosFuzz();
TEntradaFuzz EntradaFuzz(const std::string& Nome);  // nullptr when there is none

// Each file of entradas/ registers its own targets with one static object, so a
// new group of targets is a new file (with its seed folders) and nothing else:
//   const TRegistroAlvosFuzz registro{{"nome", Funcao}, ...};
struct TRegistroAlvosFuzz {
  TRegistroAlvosFuzz(std::initializer_list<TAlvoFuzz> Alvos);
};
