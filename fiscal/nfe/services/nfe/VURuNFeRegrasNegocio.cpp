// The business-rule check of a note and of the collection: the sections run in
// their fixed order over one state; the result goes to the note's text.

#include "VURuNFeRegrasNegocio.h"

#include <charconv>
#include <cmath>

#include "VURuNFeComponente.h"
#include "VURuNFeRegrasTabelas.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace regras_negocio {

// Runs the business-rule sections over one context that refers to the note and the settings and
// gathers the error lines; this test decides whether a table row applies to the note.
// VerificarRegrasNegocio builds the context, NotaFiscal keeps the resulting text as its own error,
// and TNotasFiscais joins the texts of the notes that failed. A value outside the switch gives
// false, so its row is skipped.
bool TContexto::NoEscopo(TEscopo e) const {
  const bool normal = N.Ide.finNFe == fnNormal || N.Ide.finNFe == fnComplementar;
  switch (e) {
    case TEscopo::Todas: return true;
    case TEscopo::NFCe: return NFCe();
    case TEscopo::NFe: return !NFCe();
    case TEscopo::De4: return De4();
    case TEscopo::Antes4: return !De4();
    case TEscopo::NFeDe4: return !NFCe() && De4();
    case TEscopo::NFCeAntes4: return NFCe() && !De4();
    case TEscopo::De4Normal: return De4() && normal;
    case TEscopo::NFCeDe4Normal: return NFCe() && De4() && normal;
    case TEscopo::De4Devolucao: return De4() && N.Ide.finNFe == fnDevolucao;
  }
  return false;
}

std::size_t QuantosDigitos(std::string_view s) {
  std::size_t n = 0;
  for (char ch : s)
    if (ch >= '0' && ch <= '9') ++n;
  return n;
}

// 3550308 is cut to "35" and gives 35. A text that does not parse to its end gives 0.
int UFDoMunicipio(int cMun) {
  const std::string texto = std::to_string(cMun).substr(0, 2);
  int uf = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), uf);
  return erro == std::errc() && fim == texto.data() + texto.size() ? uf : 0;
}

}  // namespace regras_negocio

std::string VerificarRegrasNegocio(const TNFe& NFe, const TParametrosRegrasNegocio& Parametros,
                                   TDateTime Agora) {
  using namespace regras_negocio;
  // The authority stamps the note when it arrives; a few minutes of clock skew
  // between station and authority are allowed for.
  const TDateTime recebimento = Agora + 5.0 / (24 * 60);
  // The version is rounded, not truncated, because 3.10 has no exact binary form: it must give
  // 310, and 4.00 must reach the 400 that De4 tests.
  TContexto c{NFe, Parametros, recebimento,
              static_cast<int>(std::lround(NFe.infNFe.Versao() * 100)), {}, false, false, false, {}};
  RegrasCabecalho(c);
  if (c.NFCe())
    RegrasNFCe(c);
  else
    RegrasNFe(c);
  RegrasAutorizados(c);
  RegrasItens(c);
  RegrasTotais(c);
  RegrasPagamento(c);
  // Erros is a member, not a local variable, so without the move the text would be copied.
  return std::move(c.Erros);
}

bool NotaFiscal::ValidarRegrasdeNegocios() {
  const TConfiguracoesNFe& cfg = Configuracoes();
  TParametrosRegrasNegocio p;
  p.FormaEmissao = cfg.Geral().FormaEmissao();
  p.Ambiente = cfg.WebServices().Ambiente();
  p.UFCodigo = cfg.WebServices().UFCodigo();
  const std::string erros = VerificarRegrasNegocio(*FNFe, p, FVURuNFe.NotasFiscais().AgoraRegras());
  if (erros.empty()) {
    FErroRegrasdeNegocios.clear();
    return true;
  }
  FErroRegrasdeNegocios = "Erro(s) nas Regras de negócios da nota: " + std::to_string(FNFe->Ide.nNF) + "\r\n" + erros;
  return false;
}

bool TNotasFiscais::ValidarRegrasdeNegocios(std::string& Erros) {
  Erros.clear();
  bool ok = true;
  for (const auto& nota : FItens) {
    // A failing note does not end the loop, so the caller gets the errors of the whole collection.
    if (nota->ValidarRegrasdeNegocios()) continue;
    Erros += nota->ErroRegrasdeNegocios() + "\r\n";
    ok = false;
  }
  return ok;
}

// An empty FRelogioRegras means that no clock was put in, and the system time serves.
TDateTime TNotasFiscais::AgoraRegras() const { return FRelogioRegras ? FRelogioRegras() : Now(); }
