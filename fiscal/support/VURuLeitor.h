#pragma once
// The XML reader of the fiscal layouts. It keeps the document as text and cuts
// groups and fields out of it by searching for tag texts, the way the layout
// readers expect: a group is extracted per level (1 to 10) from the group of
// the level above, and each leaf is read from the last group with rCampo.
// Missing groups and fields give empty values, never errors.

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VURuGerador.h"  // TVURuTipoCampo
#include "VURuValorCampo.h"

class TLeitor {
 public:
  TLeitor() = default;

  const std::string& Arquivo() const { return FArquivo; }
  void SetArquivo(std::string texto);
  const std::string& Grupo() const { return FNivelDoGrupo > 0 ? FNivel[std::size_t(FNivelDoGrupo)] : FGrupo; }
  void SetGrupo(std::string texto);
  // The group text of a level: 0 is the whole document.
  const std::string& Nivel(int nivel) const;

  // Loads a file: a byte-order mark (UTF-8 or UTF-16) is honoured; without
  // one, UTF-8 text is taken as it is and anything else is read as
  // Windows-1252. Lines are joined with CR LF. A file that cannot be read
  // raises Exception.
  bool CarregarArquivo(const std::string& CaminhoArquivo);
  bool CarregarArquivo(std::istream& Stream);

  // The group extracted, which is also Grupo() until the next extraction.
  const std::string& rExtrai(int nivel, std::string_view TagInicio, std::string_view TagFim = "", int item = 1);
  TValorCampo rCampo(TVURuTipoCampo Tipo, std::string_view TAG, std::string_view TAGparada = "");
  std::string rCampoCNPJCPF(std::string_view TAGparada = "");
  TValorCampo rAtributo(std::string_view Atributo, std::string_view Tag = "");
  static int PosLast(std::string_view SubStr, std::string_view S);

 private:
  std::string_view TextoNivel(int nivel) const;
  void Alterou(int nivel);
  void GrupoAlterado();
  const std::string& GrupoMaiusculo();
  // Position of the first "<" + chave + ">" in the group, letter case aside
  // (chave in upper case), npos when there is none.
  std::size_t PrimeiraEtiqueta(std::string_view chave);

  std::string FArquivo;
  std::string FGrupo;
  // Entry 0 is FArquivo itself, never copied.
  std::array<std::string, 11> FNivel;
  // Each level's text changes version when it is replaced, so a cursor into it
  // knows whether it still holds.
  std::array<std::uint64_t, 11> FVersao{};
  std::uint64_t FContador = 0;

  // Where the search for item n of a group stopped: extracting items 1, 2, 3...
  // in turn continues from the last one instead of rescanning from the start.
  struct Cursor {
    std::uint64_t versao = 0;
    std::string tagFim;
    int itensPulados = 0;
    std::size_t posicao = 0;
  };
  std::array<std::vector<Cursor>, 11> FCursores;

  // The group is a level's text (FNivel[FNivelDoGrupo]) or, after SetGrupo or a
  // failed extraction, FGrupo: an extraction copies the group once.
  int FNivelDoGrupo = 0;

  // The element names of a level's text, each with the characters seen right
  // after it ('>', ' ', ':' as bits 1, 2, 4), gathered in one pass: a group
  // whose opening tag the text does not hold is known absent without a scan.
  struct NomesNivel {
    std::uint64_t versao = 0;
    std::unordered_map<std::string_view, unsigned char> nomes;
  };
  std::array<NomesNivel, 11> FNomes;
  bool PodeConter(int nivel, std::string_view nome);

  std::string FGrupoMaiusculo;
  bool FGrupoMaiusculoOk = false;

  // The first position of every tag text ("<" ... ">") of the group, so a field
  // is found without a scan of its own: the group is scanned once, and only as
  // far as the fields asked for need. Open addressing on the name's hash.
  struct Etiqueta {
    std::uint32_t hash = 0;
    std::uint32_t geracao = 0;  // in use when it is the table's
    std::size_t inicio = 0, tamanho = 0;  // the name in the group
    std::size_t posicao = 0;              // of its "<"
  };
  std::vector<Etiqueta> FEtiquetas;
  std::size_t FEtiquetasUsadas = 0;
  std::uint32_t FGeracao = 0;  // a new group empties the table by a new generation
  std::size_t FVarrido = 0;  // the group is scanned up to here
  bool FEtiquetasOk = false;
  std::string FBusca;  // scratch
};
