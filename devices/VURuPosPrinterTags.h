#pragma once
// The tag language engine: finds tags such as <n>, </ce> or <qrcode>...</qrcode>
// in a printer byte string, hands each registered tag (or block with its
// content) to its owner's translation events and lists the tags with their help
// texts. It knows no printer command: the POS printer and the fiscal printer
// each own a processor and translate the tags themselves.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VURuBase.h"
#include "VURuTypes.h"

// What a tag's translation puts on the paper, as an alignment block sees it:
// command bytes take no column, text takes its characters, and a symbol (a
// barcode, a QR code, an image) is placed by the printer itself and is never
// padded or cut.
enum TVURuTipoSaidaTag { tsComando, tsTexto, tsSimbolo };

class TVURuTag : public TObject {
 public:
  TVURuTag() = default;
  const std::string& Nome() const { return fNome; }
  // Trimmed, lower case, with "<" and ">" around it: "n", "<n" and " <N> " are "<n>".
  void SetNome(const std::string& Valor);
  int Tamanho() const { return static_cast<int>(fNome.size()); }

  std::string Ajuda;
  bool EhBloco = false;
  TVURuTipoSaidaTag Saida = tsComando;
  int Sequencia = 0;  // 1-based place in the owning list, 0 before it is added

 private:
  std::string fNome;
};

class TVURuTags : public TObject {
 public:
  TVURuTag* New();
  int Add(TVURuTag* Obj);  // takes ownership; Sequencia = the new count
  // The first tag with that name (lower-cased first), or nullptr.
  TVURuTag* AcharTag(const std::string& NomeTag) const;
  int Count() const { return fLista.Count(); }
  TVURuTag* Objects(int Index) const { return fLista[Index]; }

 private:
  TVURuObjectList<TVURuTag> fLista{true};
  // First tag of each name found so far.
  mutable std::unordered_map<std::string, TVURuTag*> fIndice;
};

// A decoded text as its pieces: the byte ranges [inicio, fim) that are text
// (written as text, or a tag whose output is text) and whether a symbol is
// among the rest, also inside an inner block.
struct TVURuMapaTexto {
  std::vector<std::pair<std::size_t, std::size_t>> Texto;
  bool TemSimbolo = false;
};

using TVURuTagOnTraduzirTag = std::function<void(const AnsiString& ATag, AnsiString& TagTraduzida)>;
using TVURuTagOnTraduzirTagBloco =
    std::function<void(const AnsiString& ATag, const AnsiString& ConteudoBloco, AnsiString& BlocoTraduzido)>;
using TVURuTagOnAdicionarBlocoResposta = std::function<void(const AnsiString& ConteudoBloco)>;

class TVURuTagProcessor : public TObject {
 public:
  TVURuTagProcessor() = default;

  TVURuTags& Tags() { return fTags; }
  const TVURuTags& Tags() const { return fTags; }
  bool IgnorarTags = false;   // known tags vanish (blocks give their raw content)
  bool TraduzirTags = true;   // off: texts come back unchanged
  TVURuTagOnTraduzirTag OnTraduzirTag;
  TVURuTagOnTraduzirTagBloco OnTraduzirTagBloco;
  TVURuTagOnAdicionarBlocoResposta OnAdicionarBlocoResposta;

  void AddTags(const std::vector<std::string>& ArrayTags, const std::vector<std::string>& ArrayHelpTags,
               bool TagEhBloco);
  AnsiString DecodificarTagsFormatacao(const AnsiString& ABinaryString);
  AnsiString TraduzirTag(const AnsiString& ATag);
  AnsiString TraduzirTagBloco(const AnsiString& ATag, const AnsiString& ConteudoBloco);
  void RetornarTags(TStringList& AStringList, bool IncluiAjuda = true) const;

  // While OnTraduzirTagBloco runs: the pieces of the decoded content it got.
  const TVURuMapaTexto& MapaDoBloco() const { return fMapaBloco; }
  // The block tags whose content is being decoded, outermost first.
  const std::vector<std::string>& BlocosAbertos() const { return fBlocosAbertos; }

 private:
  AnsiString Decodificar(const AnsiString& ABinaryString, TVURuMapaTexto* Mapa);
  AnsiString TraduzirBloco(const AnsiString& ATag, const AnsiString& ConteudoBloco, bool& TemSimbolo);
  void Emitir(AnsiString& Resultado, std::string_view Pedaco, TVURuMapaTexto* Mapa, TVURuTipoSaidaTag Saida);
  TVURuTags fTags;
  TVURuMapaTexto fMapaBloco;
  std::vector<std::string> fBlocosAbertos;
  int FChamada = 0;  // nesting of the decoder: 1 for the outermost text
};

// Registers the 78 tags of the POS printer's tag language, in their list order.
void AdicionarTagsPosPrinter(TVURuTagProcessor& AProcessor);
// Marks what each registered tag puts on the paper (text, or a symbol such as
// a barcode, a QR code or an image), as the alignment blocks count it; tags
// it does not know stay command bytes.
void MarcarSaidasTags(TVURuTagProcessor& AProcessor);
// A text block ("<ae>", "<ce>" or "<ad>") aligned in Colunas with spaces,
// counting only the printable characters of the map's text pieces; command
// bytes stay where they are, also when the text is cut to the columns. Not
// for a block that holds a symbol, which is never padded or cut.
AnsiString AlinharTextoDoBloco(const std::string& ATag, const AnsiString& ConteudoBloco, const TVURuMapaTexto& Mapa,
                               int Colunas, bool UTF8);
