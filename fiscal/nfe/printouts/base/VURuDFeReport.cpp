#include "VURuDFeReport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// Older settings write Windows folders; the path parts are found on "/".
std::filesystem::path Caminho(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return std::filesystem::path(s);
}

}  // namespace

void TCasasDecimais::SetqCom(int Value) { FqCom = std::clamp(Value, 0, 4); }
void TCasasDecimais::SetvUnCom(int Value) { FvUnCom = std::clamp(Value, 0, 10); }

TVURuDFeReport::TVURuDFeReport(TComponent* AOwner)
    : TVURuComponent(AOwner),
      FCasasDecimais(new TCasasDecimais(this)),
      FExpandeLogoMarcaConfig(new TExpandeLogoMarcaConfig(this)) {
  FCasasDecimais->Name = "CasasDecimais";
  FExpandeLogoMarcaConfig->Name = "ExpandeLogoMarcaConfig";
}

// The subcomponents are owned, and freed with the owner.
TVURuDFeReport::~TVURuDFeReport() = default;

void TVURuDFeReport::SetNumCopias(int Value) {
  if (Value >= 0) FNumCopias = Value;
}

std::string TVURuDFeReport::PathPDF() {
  std::string p = Trim(FPathPDF);
  if (p.empty()) p = CaminhoComBarra(PastaAplicacao()) + "pdf/";
  if (UsaSeparadorPathPDF) p = CaminhoComBarra(ComporPastaPDF(p));
  return p;
}

void TVURuDFeReport::SetPathPDF(const std::string& Value) {
  if (Value == FPathPDF) return;
  std::string p = Trim(Value);
  const std::filesystem::path c = Caminho(p);
  if (c.has_extension() && c.has_filename()) {
    SetNomeDocumento(c.filename().string());
    p = c.parent_path().string();
  }
  if (!p.empty()) FPathPDF = CaminhoComBarra(p);
}

void TVURuDFeReport::SetNomeDocumento(const std::string& Value) {
  if (Value == FNomeDocumento) return;
  std::string n = Trim(Value);
  const std::filesystem::path c = Caminho(n);
  if (c.has_parent_path()) {
    FPathPDF = CaminhoComBarra(c.parent_path().string());
    n = c.filename().string();
  }
  if (n.empty()) return;
  if (!std::filesystem::path(n).has_extension()) n += ".pdf";
  FNomeDocumento = n;
}

std::string TVURuDFeReport::FormatarQuantidade(double dValor, bool dForcarDecimais) {
  double inteira = 0;
  if (!(std::modf(dValor, &inteira) > 0) && !dForcarDecimais) {
    // The shortest text of the value, printouts' separators whatever the station's.
    static const TFormatSettings fs = [] {
      TFormatSettings f = ConfiguracaoFormatoInicial();
      f.DecimalSeparator = ',';
      f.ThousandSeparator = '.';
      return f;
    }();
    return FloatToStr(dValor, fs);
  }
  const std::string mascara =
      FCasasDecimais->Formato == tdetMascara ? FCasasDecimais->MaskqCom : MascaraFloat(FCasasDecimais->qCom(), true);
  return FormatarFloatBrasil(dValor, mascara);
}

std::string TVURuDFeReport::FormatarValorUnitario(double dValor) {
  const std::string mascara = FCasasDecimais->Formato == tdetMascara ? FCasasDecimais->MaskvUnCom
                                                                     : MascaraFloat(FCasasDecimais->vUnCom(), true);
  return FormatarFloatBrasil(dValor, mascara);
}

std::string TVURuDFeReport::EnvolverComTag(const std::string& ATexto, const std::string& APedaco,
                                           const std::string& ATag) {
  if (APedaco.empty()) return ATexto;
  std::string fecha;
  for (char c : ATag) fecha += c == '<' ? std::string("</") : std::string(1, c);
  std::string r;
  std::size_t i = 0;
  for (std::size_t p; (p = ATexto.find(APedaco, i)) != std::string::npos; i = p + APedaco.size())
    r += ATexto.substr(i, p - i) + ATag + APedaco + fecha;
  return r + ATexto.substr(i);
}
