// The CSC administration request.

#include "VURuAdmCSCNFCe.h"

#include "VURuMensagensNFe.h"
#include "VURuPlataforma.h"

bool TAdmCSCNFCe::GerarXML() {
  TGerador& g = Gerador;
  g.SetArquivoFormatoXML("");
  g.wGrupo("admCscNFCe " + std::string(NAME_SPACE) + " versao=\"" + Versao + "\"");
  g.wCampo(tcStr, "AP03", "tpAmb", 1, 1, 1, TipoAmbienteParaCodigo(tpAmb), "Identificação do Ambiente");
  g.wCampo(tcStr, "AP04", "indOp", 1, 1, 1, IndOperacaoParaCodigo(indOP), "Indicador de Operação");
  g.wCampo(tcStr, "AP05", "raizCNPJ", 8, 8, 1, raizCNPJ, "Raiz do CNPJ");
  // Only a revocation names a code: the one to revoke.
  if (indOP == ioRevogaCSC) {
    g.wGrupo("dadosCsc");
    // Zero-filled, never cut: a longer number is reported, not turned into another code.
    g.wCampo(tcStr, "AP07", "idCsc", 6, 6, 1, FormatFloat("000000", idCsc), "Identificador do CSC");
    g.wCampo(tcStr, "AP08", "codigoCsc", 16, 16, 1, codigoCsc, "Código do CSC");
    g.wGrupo("/dadosCsc");
  }
  g.wGrupo("/admCscNFCe");
  return g.ListaDeAlertas().empty();
}

std::string TAdmCSCNFCe::ObterNomeArquivo() const {
  return VURuMensagens::DataHoraNomeArquivo() + "-ped-csc.xml";
}
