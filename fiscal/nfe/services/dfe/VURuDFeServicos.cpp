// The service table of the fiscal-document components: from (model, state,
// environment, service, wanted version) to the endpoint, its namespace, its
// SOAP action and the message version actually used. Sections are
// Modelo_Local_Ambiente; a section without the service's endpoint names in
// "Usar" the section to read next (a state served by a shared authorizer).
#include <algorithm>
#include <mutex>
#include <vector>

#include "VURuDFe.h"
#include "VURuDFeUtil.h"

namespace {
// The table parsed from these lines. A sale makes its own component, and the
// built-in table is some nine hundred lines: the last few tables parsed are kept
// for the process, each found again by its very lines.
std::shared_ptr<const TMemIniFile> TabelaDasLinhas(const TStringList& Linhas) {
  struct Lida {
    std::vector<std::string> linhas;
    std::shared_ptr<const TMemIniFile> tabela;
  };
  constexpr std::size_t kGuardadas = 4;
  static std::mutex trava;
  static std::vector<Lida> lidas;  // the last used first
  std::lock_guard<std::mutex> guarda(trava);
  for (std::size_t i = 0; i < lidas.size(); ++i)
    if (lidas[i].linhas == Linhas.Lines) {
      std::rotate(lidas.begin(), lidas.begin() + std::ptrdiff_t(i), lidas.begin() + std::ptrdiff_t(i) + 1);
      return lidas.front().tabela;
    }
  auto tabela = std::make_shared<TMemIniFile>();
  tabela->SetStrings(Linhas);
  if (lidas.size() == kGuardadas) lidas.pop_back();
  lidas.insert(lidas.begin(), Lida{Linhas.Lines, tabela});
  return tabela;
}
}  // namespace

void TVURuDFe::CarregarParamsServicos(bool ApenasSeNaoLido) {
  if (ApenasSeNaoLido && FParamsCarregados) return;
  TWebServicesConf& ws = Configuracoes().WebServices();
  if (ws.Params().Count() == 0) ws.LerParams();
  FListaDeParams = TabelaDasLinhas(ws.Params());
  FParamsCarregados = true;
  EsquecerServicosLembrados();
}

void TVURuDFe::LerServicoChaveDeParams(const std::string& NomeSessao, const std::string& NomeServico, double& Versao,
                                       std::string& URL) {
  URL.clear();
  CarregarParamsServicos(true);
  if (!FListaDeParams->SectionExists(NomeSessao)) return;

  const std::string prefixo = UpperCase(NomeServico + "_");
  const double pedida = Versao;
  const std::string exata = FListaDeParams->ReadString(NomeSessao, prefixo + VersaoParaTexto(pedida), "");
  if (!exata.empty()) {
    URL = exata;
    return;
  }

  // Keys written with another number of decimals ("_2.0") count by their value.
  TStringList chaves;
  FListaDeParams->ReadSection(NomeSessao, chaves);
  double escolhida = 0;
  std::string chaveEscolhida;
  for (const std::string& chave : chaves) {
    const std::string maiuscula = UpperCase(chave);
    if (maiuscula.compare(0, prefixo.size(), prefixo) != 0) continue;
    const double v = TextoParaVersao(maiuscula.substr(prefixo.size()));
    if (v > 0 && v <= pedida && v > escolhida) {
      escolhida = v;
      chaveEscolhida = chave;
    }
  }
  Versao = escolhida;
  URL = FListaDeParams->ReadString(NomeSessao, chaveEscolhida.empty() ? NomeServico : chaveEscolhida, "");
}

void TVURuDFe::LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                  TVURuTipoAmbiente TipoAmbiente, const std::string& NomeServico, double& Versao,
                                  std::string& URL, std::string& Servico, std::string& SoapAction) {
  if (ModeloDFe.empty()) throw EVURuDFeException("ModeloDFe não pode ser vazio");
  if (UF.empty()) throw EVURuDFeException("UF não pode ser vazia");
  CarregarParamsServicos(true);

  for (auto it = FServicosLembrados.begin(); it != FServicosLembrados.end(); ++it) {
    const TServicoLembrado& l = *it;
    if (l.Ambiente != TipoAmbiente || l.VersaoPedida != Versao || l.Servico != NomeServico || l.UF != UF ||
        l.Modelo != ModeloDFe)
      continue;
    // Another schema for the service, or a schema look-up that would list the
    // folder again (and may fail): ask in full.
    const std::string schema = NomeSchemaDoServico(NomeServico);
    if (schema != l.Schema || (!schema.empty() && (l.GeracaoSchemas != FGeracaoSchemas ||
                                                   Configuracoes().Arquivos().GetPathSchemas() != FPathSchemas))) {
      FServicosLembrados.erase(it);
      break;
    }
    Versao = l.Versao;
    URL = l.URL;
    Servico = l.WSDL;
    SoapAction = l.SoapAction;
    return;
  }
  const double pedida = Versao;

  const std::string& recurso = Configuracoes().WebServices().ResourceName;
  std::string secao = ModeloDFe + "_" + UF + "_" + (TipoAmbiente == taProducao ? "P" : "H");
  double w = Versao;
  // The endpoint, then with the version it settled on the namespace and the
  // action of the sections this one names. A namespace section that does not
  // list the service (the distribution, the registry query) says nothing about
  // its version: the one the endpoint settled on stays.
  auto lerNomeado = [&](const std::string& chave, std::string& valor) {
    valor.clear();
    const std::string nomeada = FListaDeParams->ReadString(secao, chave, "");
    if (nomeada.empty()) return;
    double v = w;
    LerServicoChaveDeParams(nomeada, NomeServico, v, valor);
    if (!valor.empty()) w = v;
  };
  auto lerSecao = [&] {
    w = Versao;
    LerServicoChaveDeParams(secao, NomeServico, w, URL);
    lerNomeado("WSDL", Servico);
    lerNomeado("SoapAction", SoapAction);
  };
  lerSecao();

  std::vector<std::string> visitadas;
  while (URL.empty()) {
    for (const std::string& v : visitadas)
      if (SameText(v, secao))
        throw EVURuDFeException("Redirecionamento circular detectado: Sessão \"" + secao + "\" no arquivo \"" +
                                recurso + "\"");
    visitadas.push_back(secao);
    if (!FListaDeParams->SectionExists(secao))
      throw EVURuDFeException("Sessão \"" + secao + "\", não encontrada no arquivo \"" + recurso + "\"");
    const std::string destino = FListaDeParams->ReadString(secao, "Usar", "");
    if (destino.empty())
      throw EVURuDFeException("URL para o serviço \"" + NomeServico + "\" não encontrada na sessão \"" + secao +
                              "\" no arquivo \"" + recurso + "\"");
    secao = destino;
    lerSecao();
  }

  // The schema files on disk cap the version: a message is written in the
  // layout its schema describes.
  const std::string schema = NomeSchemaDoServico(NomeServico);
  if (!schema.empty()) {
    double versaoSchema = Versao;
    std::string arquivo;
    LocalizarArquivoSchema(schema, versaoSchema, arquivo);
    if (versaoSchema > 0) w = versaoSchema;
  }
  if (w > 0) Versao = w;

  // A handful of services per component; a caller that asks for many kinds
  // starts the list over rather than growing it without end.
  if (FServicosLembrados.size() >= 64) FServicosLembrados.clear();
  FServicosLembrados.push_back({ModeloDFe, UF, NomeServico, TipoAmbiente, pedida, Versao, URL, Servico, SoapAction, schema,
                                FGeracaoSchemas});
}

void TVURuDFe::LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                  TVURuTipoAmbiente TipoAmbiente, const std::string& NomeServico, double& Versao,
                                  std::string& URL) {
  std::string servico, acao;
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL, servico, acao);
}

double TVURuDFe::LerVersaoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                   TVURuTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                   double VersaoBase) {
  double versao = VersaoBase;
  std::string url;
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, versao, url);
  return versao;
}

std::string TVURuDFe::LerURLDeParams(const std::string& ModeloDFe, const std::string& UF,
                                     TVURuTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                     double VersaoBase) {
  double versao = VersaoBase;
  std::string url;
  LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, versao, url);
  return url;
}
