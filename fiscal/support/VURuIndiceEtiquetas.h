#pragma once
// Where every tag of a text stands, gathered by one scan, for the XML reader:
// a group extracted from a group, and a field read from it, are found by
// looking the tag up instead of searching the text again at every level.
//
// Each "<" starts a tag text that runs to the next ">", unless another "<" comes
// first. Its name is the tag text (when a ">" ends it) and, when it holds a
// blank or a colon, also its part before the first of them; a name is kept
// with the character that follows it ('>', ' ' or ':'). Names are told apart
// with letter case aside, so a position found is where the tag can first be:
// the caller checks the letters it needs there.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "VURuTypes.h"  // SameText

class TIndiceEtiquetas {
 public:
  enum Seguinte { Maior = 0, Branco = 1, DoisPontos = 2 };
  static constexpr std::size_t npos = std::string_view::npos;

  // The index keeps no pointer into the text: every question is asked with the
  // text it was built from.
  void Indexar(std::string_view texto);
  // The first position from desde of a "<" followed by nome (letter case aside)
  // and the character of seguinte; npos when there is none. Asked with a text
  // of another size than the one indexed, desde itself. With barra, of "</"
  // followed by nome and seguinte.
  std::size_t Primeira(std::string_view texto, std::string_view nome, Seguinte seguinte, std::size_t desde,
                       bool barra = false) const;
  // Primeira of "<" nome ">" and of "</" nome ">" from desde, with one pass
  // over the name.
  void PrimeirasAbreFecha(std::string_view texto, std::string_view nome, std::size_t desde, std::size_t& abre,
                          std::size_t& fecha) const;
  // Names of the same size, letter case aside; mostly they are written alike.
  static bool MesmoNome(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    return i == a.size() || SameText(a.substr(i), b.substr(i));
  }
  // False for a text too large to index (positions are kept in 32 bits).
  bool Valido() const { return FValido; }

 private:
  struct Nome {
    std::uint32_t hash = 0;
    std::uint32_t geracao = 0;  // in use when it is the index's
    std::uint32_t inicio = 0, tamanho = 0;
    std::uint32_t id = 0;
  };
  static constexpr std::uint32_t kNenhum = 0xFFFFFFFFu;
  // The id of a name already hashed, with '/' before it when barra; kNenhum
  // when the text has no such tag.
  std::uint32_t Id(std::string_view texto, std::uint32_t h, bool barra, std::string_view nome) const;
  // The first position from desde with the key (name id * 3 + seguinte).
  std::size_t Posicao(std::size_t chave, std::size_t desde) const;
  // The ids of a name and of its closing tag. The reader asks for the same
  // few dozen names (its own literals) over and over: they are kept by where
  // the caller holds them, checked against a copy of their letters, so each
  // is hashed and looked up once per text instead of at every question.
  struct Consulta {
    const char* dados = nullptr;
    std::uint32_t tamanho = 0, geracao = 0;
    std::uint32_t abre = kNenhum, fecha = kNenhum;
    char copia[24];
  };
  const Consulta& Consultar(std::string_view texto, std::string_view nome) const;
  const Consulta& Guardar(Consulta& c, std::string_view texto, std::string_view nome) const;
  mutable std::array<Consulta, 512> FConsultas{};  // by a hash of where the name is held
  mutable Consulta FConsultaLonga;
  std::uint32_t Registrar(std::uint32_t inicio, std::uint32_t tamanho, std::uint32_t hash);

  std::string_view FTexto;  // while Indexar runs
  std::size_t FTamanho = 0;
  bool FValido = false;
  std::vector<Nome> FNomes;  // open addressing on the name's hash
  std::size_t FUsados = 0;
  std::uint32_t FGeracao = 0;
  // Each tag in the text's order, as (name id * 3 + seguinte, position), then the
  // positions grouped by that key, in the text's order within each.
  std::vector<std::uint64_t> FBrutas;
  std::vector<std::uint32_t> FInicioDe;
  std::vector<std::uint32_t> FPosicoes;
  std::vector<std::uint32_t> FProximo;  // scratch
  // For each key, where in FPosicoes the last answer for it stands.
  mutable std::vector<std::uint32_t> FUltima;
};
