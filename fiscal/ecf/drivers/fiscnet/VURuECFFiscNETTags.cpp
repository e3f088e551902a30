/*
 * Turns formatting tags, barcode settings and document kinds into the bytes and codes sent to the
 * printer, and cleans text that came back from it. The functions keep no state between calls, so
 * their results depend on the arguments alone. A barcode takes two steps: its tag is mapped to a
 * type, which then goes into the command with the content.
 */
#include "VURuECFFiscNETTags.h"

#include <algorithm>
#include <vector>

#include "VURuUtilTexto.h"

namespace fiscnet {

namespace {
constexpr char ESC = '\x1b';
constexpr char GS = '\x1d';
// Built from numbers because a sequence may contain 0x00, which would end a string made from a C
// literal.
AnsiString Bytes(std::initializer_list<int> b) {
  AnsiString r;
  for (int c : b) r += static_cast<char>(c);
  return r;
}
}  // namespace

bool ModeloListado(const std::string& Modelo) {
  static const std::string kModelos = "3202DT|X5|ELGIN FIT|ELGIN K|URANO/1FIT LOGGER|ZPM/1FIT LOGGER";
  // The empty test is needed because find reports an empty text as present at position 0.
  return !Modelo.empty() && kModelos.find(Modelo) != std::string::npos;
}

AnsiString SequenciaTag(const AnsiString& Tag, const std::string& Modelo) {
  const std::string t = LowerCase(Tag);
  const bool listado = ModeloListado(Modelo);
  if (t == "<e>") return listado ? Bytes({ESC, '!', 0x20}) : Bytes({0x0E});
  // On listed models both closing tags send the same bytes, so closing one style also closes the
  // other.
  if (t == "</e>") return listado ? Bytes({ESC, '!', 0x00}) : AnsiString();
  if (t == "<n>") return listado ? Bytes({ESC, '!', 0x08}) : Bytes({ESC, 'E'});
  if (t == "</n>") return listado ? Bytes({ESC, '!', 0x00}) : Bytes({ESC, 'F'});
  return "";
}

int TipoCodigoBarras(const AnsiString& Tag) {
  static const std::pair<const char*, int> kTipos[] = {{"<upca>", 0},   {"<ean13>", 2}, {"<ean8>", 3},
                                                       {"<code39>", 4}, {"<inter>", 5}, {"<codabar>", 6}};
  const std::string t = LowerCase(Tag);
  for (const auto& [tag, tipo] : kTipos)
    if (t == tag) return tipo;
  return -1;
}

AnsiString ComandoCodigoBarras(int Tipo, const AnsiString& Conteudo, bool MostrarCodigo, int Altura,
                               int LarguraLinha) {
  AnsiString r = MostrarCodigo ? Bytes({GS, 'H', 0x02, GS, 'f', 0x00}) : Bytes({GS, 'H', 0x00});
  if (Altura > 0) r += Bytes({GS, 'h', std::clamp(Altura, 1, 255)});
  if (LarguraLinha > 0) r += Bytes({GS, 'w', std::clamp(LarguraLinha, 2, 6)});
  r += Bytes({GS, 'k', Tipo});
  r += Conteudo;
  // The 0x00 ends the content, so Conteudo must not contain one.
  r += '\0';
  return r;
}

std::string MontaTiposDocumento(const TVURuECFTipoDocumentoSet& Documentos) {
  if (Documentos.Contem(docTodos)) return "";
  std::vector<std::string> c;
  auto se = [&](TVURuECFTipoDocumento t, std::initializer_list<const char*> Codigos) {
    if (Documentos.Contem(t))
      for (const char* k : Codigos) c.push_back(k);
  };
  se(docLX, {"1"});
  se(docRZ, {"2"});
  se(docCF, {"3"});
  // docCNF already covers codes 5 and 6, so the two narrower kinds are looked at only without it.
  // docRZ, docCNF and docSangria together give "2,4,5,6", with no code twice.
  if (Documentos.Contem(docCNF)) {
    c.insert(c.end(), {"4", "5", "6"});
  } else {
    se(docSuprimento, {"5"});
    se(docSangria, {"6"});
  }
  se(docCFCancelamento, {"7", "8"});
  se(docCNFCancelamento, {"9"});
  se(docCupomAdicional, {"10"});
  se(docLMF, {"11"});
  se(docCCD, {"12", "13", "14"});
  se(docRG, {"15"});
  se(docEstornoPagto, {"16"});
  se(docEstornoCCD, {"17"});
  std::string r;
  for (const std::string& k : c) r += (r.empty() ? "" : ",") + k;
  return r;
}

AnsiString LimpaTextoImpressao(const AnsiString& Texto, const std::array<AnsiString, 11>& Sequencias, int Colunas) {
  int largura = Colunas;
  const std::size_t regua = Texto.find(std::string(40, '-'));
  if (regua != std::string::npos) {
    const std::size_t fim = Texto.find_first_not_of('-', regua);
    largura = static_cast<int>((fim == std::string::npos ? Texto.size() : fim) - regua);
  }
  std::vector<AnsiString> trechos(Sequencias.begin(), Sequencias.end());
  // Longer sequences are put first, so that a short one contained in a longer one does not break
  // it up.
  std::stable_sort(trechos.begin(), trechos.end(),
                   [](const AnsiString& a, const AnsiString& b) { return a.size() > b.size(); });
  return AjustarTextoColunas(RemoverTrechos(Texto, trechos), largura);
}

}  // namespace fiscnet
