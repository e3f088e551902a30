// The distribution request.

#include "VURuDistDFeInt.h"

#include "VURuChaveAcesso.h"
#include "VURuMensagensNFe.h"
#include "VURuPlataforma.h"
#include "VURuCodigosFiscais.h"

namespace {

// NSU numbers travel as fifteen digits: the number the text holds (0 when it
// holds none), zero-filled and kept to its last fifteen.
std::string NSUParaXml(const std::string& nsu) {
  return InteiroParaTextoComZeros(StrToInt64Def(nsu, 0), 15);
}

}  // namespace

TDistDFeInt::TDistDFeInt(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg,
                         std::string AtagconsChDFe, std::string AtagchDFe, bool AGerarcUFAutor)
    : FVersao(std::move(AVersao)),
      FNameSpace(std::move(ANameSpace)),
      FtagGrupoMsg(std::move(AtagGrupoMsg)),
      FtagconsChDFe(std::move(AtagconsChDFe)),
      FtagchDFe(std::move(AtagchDFe)),
      FGerarcUFAutor(AGerarcUFAutor) {}

bool TDistDFeInt::GerarXML() {
  TGerador& g = Gerador;
  g.SetArquivoFormatoXML("");
  if (!FtagGrupoMsg.empty()) g.wGrupo(FtagGrupoMsg);
  g.wGrupo("distDFeInt " + FNameSpace + " versao=\"" + FVersao + "\"");
  g.wCampo(tcStr, "A03", "tpAmb", 1, 1, 1, TipoAmbienteParaCodigo(tpAmb), "Identificação do Ambiente");
  if (FGerarcUFAutor) g.wCampo(tcInt, "A04", "cUFAutor", 2, 2, 0, cUFAutor, "Sigla da UF");
  g.wCampoCNPJCPF("A05", "A06", CNPJCPF, true, true);
  if (!NSU.empty()) {
    g.wGrupo("consNSU");
    g.wCampo(tcStr, "A10", "NSU", 1, 15, 1, NSUParaXml(NSU), "NSU específico");
    g.wGrupo("/consNSU");
  } else if (!Chave.empty()) {
    g.wGrupo(FtagconsChDFe);
    g.wCampo(tcStr, "A12", FtagchDFe, 44, 44, 1, Chave, "Chave do DFe");
    if (!ChaveAcessoValida(Chave)) g.wAlerta("A12", FtagchDFe, "", "Chave do DFe inválida");
    g.wGrupo("/" + FtagconsChDFe);
  } else {
    g.wGrupo("distNSU");
    g.wCampo(tcStr, "A08", "ultNSU", 1, 15, 1, NSUParaXml(ultNSU), "Último NSU recebido pela Empresa");
    g.wGrupo("/distNSU");
  }
  g.wGrupo("/distDFeInt");
  if (!FtagGrupoMsg.empty()) g.wGrupo("/" + FtagGrupoMsg);
  return g.ListaDeAlertas().empty();
}

std::string TDistDFeInt::ObterNomeArquivo() const {
  return VURuMensagens::DataHoraNomeArquivo() + "-con-dist-dfe.xml";
}
