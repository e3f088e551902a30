#include "VURuRede.h"

#include <fstream>
#include <iterator>

#include "VURuConversao.h"
#include "VURuRedeR.h"
#include "VURuRedeW.h"
#include "VURuGerador.h"
#include "VURuLeitor.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

namespace {

constexpr std::string_view kCodigosInterface[] = {"ETHE", "WIFI"};
constexpr TTipoInterface kValoresInterface[] = {infETHE, infWIFI};
constexpr std::string_view kCodigosSeg[] = {"", "WEP", "WPA", "WPA2", "WPAPERSONAL", "WPAENTERPRISE"};
constexpr TSegSemFio kValoresSeg[] = {segNONE, segWEP, segWPA, segWPA2, segWPA_PERSONAL, segWPA_ENTERPRISE};
constexpr std::string_view kCodigosLan[] = {"DHCP", "PPPoE", "IPFIX"};
constexpr TTipoLan kValoresLan[] = {lanDHCP, lanPPPoE, lanIPFIX};

template <class E, std::size_t N>
std::string RedeParaCodigo(E v, const std::string_view (&codigos)[N], const E (&valores)[N]) {
  return ValorEnumParaCodigo(v, std::span<const std::string_view>(codigos), std::span<const E>(valores));
}
template <class E, std::size_t N>
E RedeDeCodigo(bool& ok, std::string_view s, const std::string_view (&codigos)[N], const E (&valores)[N]) {
  return CodigoParaValorEnum(ok, s, std::span<const std::string_view>(codigos), std::span<const E>(valores));
}

constexpr std::string_view kSegredosRede[] = {"codigo", "senha", "proxy_senha"};
constexpr std::string_view kMascaraRede = "********";

}  // namespace

std::string TipoInterfaceToStr(TTipoInterface t) { return RedeParaCodigo(t, kCodigosInterface, kValoresInterface); }
TTipoInterface StrToTipoInterface(bool& ok, std::string_view s) {
  return RedeDeCodigo(ok, s, kCodigosInterface, kValoresInterface);
}
std::string SegSemFioToStr(TSegSemFio t) { return RedeParaCodigo(t, kCodigosSeg, kValoresSeg); }
TSegSemFio StrToSegSemFio(bool& ok, std::string_view s) { return RedeDeCodigo(ok, s, kCodigosSeg, kValoresSeg); }
std::string TipoLanToStr(TTipoLan t) { return RedeParaCodigo(t, kCodigosLan, kValoresLan); }
TTipoLan StrToTipoLan(bool& ok, std::string_view s) { return RedeDeCodigo(ok, s, kCodigosLan, kValoresLan); }

std::string MascararSegredosRede(std::string_view xml) {
  std::string r(xml);
  for (std::string_view tag : kSegredosRede) {
    const std::string abre = "<" + std::string(tag) + ">";
    const std::string fecha = "</" + std::string(tag) + ">";
    std::size_t pos = 0;
    while ((pos = r.find(abre, pos)) != std::string::npos) {
      const std::size_t inicio = pos + abre.size();
      const std::size_t fim = r.find(fecha, inicio);
      if (fim == std::string::npos) {
        // An element never closed: nothing after its start can be trusted as not secret.
        r.replace(inicio, r.size() - inicio, kMascaraRede);
        break;
      }
      if (fim > inicio) r.replace(inicio, fim - inicio, kMascaraRede);
      pos = inicio;
    }
  }
  return r;
}

AnsiString TRede::AsXMLString() const {
  TRedeW w(*this);
  w.Opcoes().IdentarXML = true;
  w.Opcoes().TamanhoIdentacao = 3;
  w.GerarXml();
  return TextoViaAnsi(w.Gerador().ArquivoFormatoXML());
}

void TRede::SetAsXMLString(const AnsiString& Value) {
  TRedeR r(*this);
  r.Leitor().SetArquivo(Value);
  r.LerXml();
}

bool TRede::LoadFromFile(const std::string& AFileName) {
  TStringList linhas;
  linhas.LoadFromFile(AFileName);
  // A file saved by this model holds its secrets masked: a masked one keeps the
  // secret this model already holds, and one with nothing to keep is refused
  // rather than sending the mask to the device as the password.
  TRede lido;
  lido.SetAsXMLString(TextoViaAnsi(linhas.Text()));
  std::string* const segredosLidos[] = {&lido.codigo, &lido.senha, &lido.proxy_senha};
  const std::string* const segredosAtuais[] = {&codigo, &senha, &proxy_senha};
  for (std::size_t i = 0; i < std::size(kSegredosRede); ++i) {
    if (*segredosLidos[i] != kMascaraRede) continue;
    if (segredosAtuais[i]->empty())
      throw Exception("Configuração de rede em " + AFileName + " com o campo \"" + std::string(kSegredosRede[i]) +
                      "\" mascarado: informe-o novamente");
    *segredosLidos[i] = *segredosAtuais[i];
  }
  *this = std::move(lido);
  return true;
}

bool TRede::SaveToFile(const std::string& AFileName, bool /*ApenasTagsAplicacao*/) const {
  TStringList linhas;
  linhas.SetText(MascararSegredosRede(AsXMLString()));
  GravarArquivoInteiro(AFileName, TextoParaBytesAnsi(linhas.Text()));
  return true;
}
