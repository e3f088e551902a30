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
#include <vector>

#include "VURuGerador.h"  // TVURuTipoCampo
#include "VURuIndiceEtiquetas.h"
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
  // The same, from the part of the level above that starts at inicio (from 0)
  // and runs tamanho characters, read as if it were that level's whole text:
  // an item cut out of a large text is read without copying it first.
  const std::string& rExtraiTrecho(int nivel, std::size_t inicio, std::size_t tamanho, std::string_view TagInicio,
                                   std::string_view TagFim = "");
  // While on, the content of a field is read with every CR LF pair in it taken
  // out, as if the text had been read without them.
  void SetCamposSemQuebras(bool valor) { FCamposSemQuebras = valor; }
  TValorCampo rCampo(TVURuTipoCampo Tipo, std::string_view TAG, std::string_view TAGparada = "");
  std::string rCampoCNPJCPF(std::string_view TAGparada = "");
  TValorCampo rAtributo(std::string_view Atributo, std::string_view Tag = "");
  static int PosLast(std::string_view SubStr, std::string_view S);
  // The first padrao wholly inside [desde, ate) of the document's text, npos
  // when none. A padrao that is the start of a tag ("<" or "</", a plain name
  // and the '>', ' ' or ':' after it) is found through the text's index of
  // tags; anything else by a scan.
  std::size_t AcharNoArquivo(std::string_view padrao, std::size_t desde, std::size_t ate);

 private:
  std::string_view TextoNivel(int nivel) const;
  const std::string& Extrair(int nivel, std::size_t inicioTrecho, std::size_t tamanhoTrecho,
                             std::string_view TagInicio, std::string_view TagFim, int item, bool comCursor);
  void Alterou(int nivel);
  void GrupoAlterado();
  const std::string& GrupoMaiusculo();

  std::string FArquivo;
  std::string FGrupo;
  // Entry 0 is FArquivo itself, never copied.
  std::array<std::string, 11> FNivel;
  // Each level's text changes version when it is replaced, so a cursor into it
  // or its table of tags knows whether it still holds. The group set by
  // SetGrupo (or emptied by a failed extraction) has a version of its own.
  std::array<std::uint64_t, 11> FVersao{};
  std::uint64_t FVersaoGrupo = 0;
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

  std::string FGrupoMaiusculo;
  bool FGrupoMaiusculoOk = false;

  // Where the level's text starts in FArquivo, and the version of FArquivo it
  // was cut from (0 when unknown): levels cut from the text in place are
  // answered by the text's index of tags.
  std::array<std::size_t, 11> FInicio{};
  std::array<std::uint64_t, 11> FOrigem{};
  TIndiceEtiquetas FIndiceArquivo, FIndiceGrupo;
  std::uint64_t FIndiceArquivoVersao = 0, FIndiceGrupoVersao = 0;
  // Whether the group set by SetGrupo is the whole text, for which versions of
  // the two.
  bool FGrupoIgual = false;
  std::uint64_t FGrupoIgualVersao = 0, FGrupoIgualArquivo = 0;
  // The index that answers for a level's text, or for the group, with the text
  // indexed and where the level's text starts in it; nullptr when none does.
  const TIndiceEtiquetas* IndiceDoNivel(int nivel, std::size_t& base, std::string_view& texto);
  const TIndiceEtiquetas* IndiceDoGrupo(std::size_t& base, std::string_view& texto);
  bool FCamposSemQuebras = false;
  std::string FBusca;  // scratch
  std::string FSemQuebras;  // scratch
};
