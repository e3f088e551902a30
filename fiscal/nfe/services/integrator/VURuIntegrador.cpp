// The MF-e integrator exchange: request writing, the wait for the answer,
// re-offering, copies, logging and the reading of the answer.

#include "VURuIntegrador.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEsperaMinimaIntegrador = 25;   // seconds: the integrator's own work takes that long
constexpr int kReofertaIntegrador = 5000;     // ms before an untaken request is written again
constexpr int kIntervaloIntegrador = 100;     // ms between looks at the output folder
constexpr int kPausaListagemIntegrador = 50;  // ms after listing, before reading
constexpr int kTentativasLeituraIntegrador = 5;
constexpr int kPausaLeituraIntegrador = 500;  // ms before reading a busy answer file again

std::string CaminhoIntegrador(const std::string& c) {
  std::string r = c;
  for (char& ch : r)
    if (ch == '\\') ch = '/';
  return r;
}

std::string AtributoIntegrador(const std::string& v) {
  std::string r;
  for (char c : v) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '"': r += "&quot;"; break;
      default: r.push_back(c);
    }
  }
  return r;
}

// ---- Masking ----

constexpr const char* kMascaraIntegrador = "********";

// Names whose values never reach a log or a copy in clear: the validator
// access key, the card data of a payment and the device's activation codes.
constexpr std::string_view kCamposSigilososIntegrador[] = {
    "chaveAcessoValidador", "CodigoAutorizacao", "Bin",        "DonoCartao",    "DataExpiracao",
    "UltimosQuatroDigitos", "codigoDeAtivacao",  "novoCodigo", "confNovoCodigo",
};
// The pass phrase and passwords of a network configuration.
constexpr std::string_view kCamposRedeIntegrador[] = {"codigo", "senha", "proxy_senha"};

struct TagsIntegrador {
  std::string_view abre, fecha;  // "<" ">" or "&lt;" "&gt;"
};
constexpr TagsIntegrador kTagsBrutas{"<", ">"};
constexpr TagsIntegrador kTagsCodificadas{"&lt;", "&gt;"};

// Position of `agulha` (upper case) in `maiusculo` from `de`, npos when absent.
std::size_t AcharIntegrador(const std::string& maiusculo, const std::string& agulha, std::size_t de) {
  return de > maiusculo.size() ? std::string::npos : maiusculo.find(agulha, de);
}

std::size_t PularBrancosIntegrador(const std::string& s, std::size_t p) {
  while (p < s.size() && static_cast<unsigned char>(s[p]) <= ' ') ++p;
  return p;
}

// Every (start, end) content span to mask, in `texto` between `de` and `ate`.
void SpansElementoIntegrador(const std::string& maiusculo, std::string_view nome,
                             const TagsIntegrador& t, std::size_t de, std::size_t ate,
                             std::vector<std::pair<std::size_t, std::size_t>>& spans) {
  const std::string abre = UpperCase(std::string(t.abre) + std::string(nome) + std::string(t.fecha));
  const std::string fecha = UpperCase(std::string(t.abre) + "/" + std::string(nome) + std::string(t.fecha));
  for (std::size_t p = AcharIntegrador(maiusculo, abre, de); p != std::string::npos && p < ate;
       p = AcharIntegrador(maiusculo, abre, p + 1)) {
    const std::size_t ini = p + abre.size();
    const std::size_t fim = AcharIntegrador(maiusculo, fecha, ini);
    if (fim == std::string::npos || fim > ate) break;
    spans.emplace_back(ini, fim);
  }
}

// <Nome>name</Nome><Valor>value</Valor>: the value's span.
void SpansParametroIntegrador(const std::string& texto, const std::string& maiusculo, std::string_view nome,
                              const TagsIntegrador& t, std::vector<std::pair<std::size_t, std::size_t>>& spans) {
  const std::string abreNome = UpperCase(std::string(t.abre) + "Nome" + std::string(t.fecha));
  const std::string fechaNome = UpperCase(std::string(t.abre) + "/Nome" + std::string(t.fecha));
  const std::string abreValor = UpperCase(std::string(t.abre) + "Valor" + std::string(t.fecha));
  const std::string fechaValor = UpperCase(std::string(t.abre) + "/Valor" + std::string(t.fecha));
  const std::string alvo = UpperCase(nome);
  for (std::size_t p = maiusculo.find(abreNome); p != std::string::npos; p = maiusculo.find(abreNome, p + 1)) {
    std::size_t q = PularBrancosIntegrador(texto, p + abreNome.size());
    if (maiusculo.compare(q, alvo.size(), alvo) != 0) continue;
    q = PularBrancosIntegrador(texto, q + alvo.size());
    if (maiusculo.compare(q, fechaNome.size(), fechaNome) != 0) continue;
    q = PularBrancosIntegrador(texto, q + fechaNome.size());
    if (maiusculo.compare(q, abreValor.size(), abreValor) != 0) continue;
    const std::size_t ini = q + abreValor.size();
    const std::size_t fim = maiusculo.find(fechaValor, ini);
    if (fim == std::string::npos) break;
    spans.emplace_back(ini, fim);
  }
}

}  // namespace

std::string MascararDadosIntegrador(const std::string& Texto) {
  std::string maiusculo;
  UpperCaseInto(maiusculo, Texto);
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (const TagsIntegrador* t : {&kTagsBrutas, &kTagsCodificadas}) {
    for (std::string_view nome : kCamposSigilososIntegrador) {
      SpansElementoIntegrador(maiusculo, nome, *t, 0, Texto.size(), spans);
      SpansParametroIntegrador(Texto, maiusculo, nome, *t, spans);
    }
    // Network documents: their own element names are too common to mask
    // anywhere else.
    const std::string abre = UpperCase(std::string(t->abre) + "config" + std::string(t->fecha));
    const std::string fecha = UpperCase(std::string(t->abre) + "/config" + std::string(t->fecha));
    for (std::size_t p = maiusculo.find(abre); p != std::string::npos; p = maiusculo.find(abre, p + 1)) {
      std::size_t fim = maiusculo.find(fecha, p);
      if (fim == std::string::npos) fim = Texto.size();
      for (const TagsIntegrador* u : {&kTagsBrutas, &kTagsCodificadas})
        for (std::string_view nome : kCamposRedeIntegrador)
          SpansElementoIntegrador(maiusculo, nome, *u, p, fim, spans);
    }
  }
  if (spans.empty()) return Texto;
  std::sort(spans.begin(), spans.end());
  std::string r;
  r.reserve(Texto.size());
  std::size_t pos = 0;
  for (const auto& [ini, fim] : spans) {
    if (ini < pos) continue;  // inside a span already masked
    r.append(Texto, pos, ini - pos);
    if (fim > ini) r += kMascaraIntegrador;
    pos = fim;
  }
  r.append(Texto, pos, std::string::npos);
  return r;
}

// ---- Clock ----

TDateTime TRelogioIntegrador::Agora() { return Now(); }

std::int64_t TRelogioIntegrador::Milissegundos() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TRelogioIntegrador::Dormir(int Milissegundos) {
  std::this_thread::sleep_for(std::chrono::milliseconds(Milissegundos));
}

// ---- Element writers ----

void TMetodo::GerarMetodo(std::int64_t Valor, const std::string& Componente, const std::string& Metodo) {
  FGerador.wGrupo("Integrador");
  FGerador.wGrupo("Identificador");
  FGerador.wCampo(tcStr, "", "Valor", 1, 99, 1, std::to_string(Valor), "Valor do Identificador");
  FGerador.wGrupo("/Identificador");
  FGerador.wGrupo("Componente Nome=\"" + AtributoIntegrador(Componente) + "\"");
  FGerador.wGrupo("Metodo Nome=\"" + AtributoIntegrador(Metodo) + "\"");
  if (AdicionarParametros) FGerador.wGrupo("Parametros");
}

void TMetodo::FinalizarMetodo() {
  if (AdicionarParametros) FGerador.wGrupo("/Parametros");
  FGerador.wGrupo("/Metodo");
  FGerador.wGrupo("/Componente");
  FGerador.wGrupo("/Integrador");
}

void TParametro::GerarParametro(const std::string& Nome, const TValorCampoRef& Valor, TVURuTipoCampo Tipo,
                                bool ParseTextoXML) {
  FGerador.wGrupo("Parametro");
  FGerador.wCampo(tcStr, "", "Nome", 1, 99, 1, Nome, "Nome do Parâmetro");
  FGerador.wCampo(Tipo, "", "Valor", 1, 99, 1, Valor, "Valor do Parâmetro", ParseTextoXML);
  FGerador.wGrupo("/Parametro");
}

void TConstrutor::GerarConstructor(const std::string& Nome, const std::string& Valor) {
  FGerador.wGrupo("Construtor");
  FGerador.wGrupo("Parametros");
  FGerador.wGrupo("Parametro");
  FGerador.wCampo(tcStr, "", "Nome", 1, 99, 1, Nome, "Nome do Construtor");
  FGerador.wCampo(tcStr, "", "Valor", 1, 99, 1, Valor, "Valor do Construtor");
  FGerador.wGrupo("/Parametro");
  FGerador.wGrupo("/Parametros");
  FGerador.wGrupo("/Construtor");
}

// ---- Answer ----

void TIntegradorResposta::Clear() {
  Identificador = 0;
  Codigo.clear();
  Valor.clear();
}

void TIntegradorResposta::LerResposta(const std::string& XML) {
  FLeitor.SetArquivo(XML);
  if (FLeitor.rExtrai(1, "Integrador").empty()) return;
  if (!FLeitor.rExtrai(2, "Identificador").empty()) Identificador = FLeitor.rCampo(tcInt, "valor").AsInteger();
  if (!FLeitor.rExtrai(2, "IntegradorResposta").empty()) {
    Codigo = FLeitor.rCampo(tcStr, "Codigo").AsString();
    Valor = FLeitor.rCampo(tcStr, "Valor").AsString();
  }
}

// ---- File exchange ----

TComandoIntegrador::TComandoIntegrador(TVURuIntegrador* AOwner)
    : FOwner(AOwner), FRelogio(std::make_shared<TRelogioIntegrador>()) {}

void TComandoIntegrador::SetPastaInput(const std::string& Value) {
  if (Value != FPastaInput) FPastaInput = CaminhoComBarra(Value);
}

void TComandoIntegrador::SetPastaOutput(const std::string& Value) {
  if (Value != FPastaOutput) FPastaOutput = CaminhoComBarra(Value);
}

void TComandoIntegrador::SetRelogio(std::shared_ptr<TRelogioIntegrador> Relogio) {
  FRelogio = Relogio ? std::move(Relogio) : std::make_shared<TRelogioIntegrador>();
}

void TComandoIntegrador::Clear() {
  FErro.clear();
  FResposta.clear();
  FErroTimeout = false;
  FIntegradorResposta.Clear();
}

void TComandoIntegrador::DoLog(const std::string& Linha) {
  if (FOwner) FOwner->DoLog(Linha);
}

void TComandoIntegrador::Falhar(const std::string& Mensagem) {
  DoLog("EComandoIntegradorException: " + Mensagem);
  throw EComandoIntegradorException(Mensagem);
}

void TComandoIntegrador::GuardarBackup(const std::string& Arquivo, const std::string& Texto) {
  if (PastaBackup.empty()) return;
  const fs::path nome = fs::path(CaminhoIntegrador(Arquivo)).filename().replace_extension(".xml");
  const std::string destino = CaminhoComBarra(PastaBackup) + FormatDateTime("yyyymmdd", FRelogio->Agora()) + "/" +
                              nome.string();
  EscreverArquivo(destino, TextoParaBytesAnsi(MascararDadosIntegrador(Texto)), false, false, true);
}

std::string TComandoIntegrador::CriarArquivoComando(const std::string& Caminho, const std::string& Comando) {
  const std::string arquivo = Caminho + ".tmp";
  DoLog("Criando arquivo: " + arquivo);
  try {
    GravarTextoArquivo(CaminhoIntegrador(arquivo), TextoParaBytesAnsi(Comando));
  } catch (const std::exception&) {
    // Reported below as the file that was not created.
  }
  std::error_code ec;
  if (!fs::exists(CaminhoIntegrador(arquivo), ec)) Falhar("Erro ao criar o arquivo: " + arquivo);
  GuardarBackup(arquivo, Comando);
  const std::string destino = Caminho + ".xml";
  DoLog("Renomeando arquivo: " + arquivo + " para: " + destino);
  fs::rename(CaminhoIntegrador(arquivo), CaminhoIntegrador(destino), ec);
  if (ec) Falhar("Erro ao renomear o arquivo: " + arquivo + " para: " + destino);
  return destino;
}

std::string TComandoIntegrador::LerArquivoResposta(const std::string& Arquivo, bool Tentar) {
  // The integrator may still hold the file: a few more tries before it counts
  // as empty.
  for (int i = 0;; ++i) {
    try {
      TLeitor leitor;
      leitor.CarregarArquivo(CaminhoIntegrador(Arquivo));
      return leitor.Arquivo();
    } catch (const std::exception&) {
      if (!Tentar || i >= kTentativasLeituraIntegrador) return "";
      FRelogio->Dormir(kPausaLeituraIntegrador);
    }
  }
}

std::int64_t TComandoIntegrador::SessaoDoArquivo(const std::string& Arquivo) {
  const std::string texto = LerArquivoResposta(Arquivo, false);
  FLeitor.SetArquivo(texto);
  if (FLeitor.rExtrai(1, "Identificador").empty()) return -1;
  std::int64_t n = 0;
  if (!TryStrToInt64(Trim(FLeitor.rCampo(tcStr, "Valor").AsString()), n)) return -1;
  return n;
}

std::string TComandoIntegrador::AguardaArqResposta(std::int64_t numeroSessao) {
  DoLog(DateTimeToStr(FRelogio->Agora()) + " - AguardaArqResposta, sessao: " + std::to_string(numeroSessao));
  TStringList arquivos;
  ListarArquivos(FPastaOutput + "*.xml", arquivos, true, osNenhuma);
  FRelogio->Dormir(kPausaListagemIntegrador);
  const std::string sessao = std::to_string(numeroSessao);
  for (const std::string& arquivo : arquivos) {
    const std::string texto = LerArquivoResposta(arquivo, true);
    FLeitor.SetArquivo(texto);
    if (FLeitor.rExtrai(1, "Identificador").empty()) continue;
    if (Trim(FLeitor.rCampo(tcStr, "Valor").AsString()) != sessao) continue;
    std::error_code ec;
    fs::remove(CaminhoIntegrador(arquivo), ec);
    return Trim(texto);
  }
  return "";
}

std::string TComandoIntegrador::ExtrairRetorno(const std::string& Resposta) {
  FLeitor.SetArquivo(Resposta);
  std::string texto;
  if (!FLeitor.rExtrai(1, "retorno").empty()) texto = FLeitor.rCampo(tcStr, "retorno").AsString();
  else if (!FLeitor.rExtrai(1, "Resposta").empty()) texto = FLeitor.rCampo(tcStr, "Resposta").AsString();
  if (!FLeitor.rExtrai(1, "Erro").empty()) FErro = FLeitor.Grupo();
  if (texto.empty() && FErro.empty()) return Resposta;
  return texto;
}

std::string TComandoIntegrador::EnviaComando(std::int64_t numeroSessao, const std::string& Nome,
                                             const std::string& Comando, int TimeOutComando) {
  Clear();
  // Without the station's folders a request would land in the program's
  // working folder and be waited for in vain.
  if (FPastaInput.empty() || FPastaOutput.empty()) Falhar("Pastas do Integrador não definidas");
  const std::string sessao = std::to_string(numeroSessao);
  const std::string base = FPastaInput + LowerCase(Nome) + "-" + sessao;
  std::string arquivo = CriarArquivoComando(base, Comando);

  int espera = TimeOutComando > 0 ? TimeOutComando : Timeout;
  if (espera <= kEsperaMinimaIntegrador) espera = kEsperaMinimaIntegrador;
  TRelogioIntegrador& relogio = *FRelogio;
  const std::int64_t limite = relogio.Milissegundos() + std::int64_t(espera) * 1000;
  std::int64_t reoferta = relogio.Milissegundos() + kReofertaIntegrador;

  std::string resposta = AguardaArqResposta(numeroSessao);
  while (resposta.empty() && relogio.Milissegundos() < limite) {
    relogio.Dormir(kIntervaloIntegrador);
    resposta = AguardaArqResposta(numeroSessao);
    if (resposta.empty() && relogio.Milissegundos() > reoferta) {
      reoferta = relogio.Milissegundos() + kReofertaIntegrador;
      std::error_code ec;
      if (fs::exists(CaminhoIntegrador(arquivo), ec)) {
        // Not taken yet: the integrator may have missed it; a new name makes it
        // look again.
        DoLog("Apagando arquivo não processado: " + arquivo);
        fs::remove(CaminhoIntegrador(arquivo), ec);
        arquivo = CriarArquivoComando(base + "-" + FormatDateTime("hhnnss", relogio.Agora()), Comando);
      }
    }
  }
  std::error_code ec;
  if (fs::exists(CaminhoIntegrador(arquivo), ec)) {
    DoLog("Apagando arquivo: " + arquivo);
    fs::remove(CaminhoIntegrador(arquivo), ec);
  }
  if (resposta.empty()) {
    FErroTimeout = true;
    Falhar("Sem Resposta do Integrador");
  }
  GuardarBackup(Nome + "-resposta-" + sessao + ".xml", resposta);
  DoLog("RespostaIntegrador: " + resposta);
  FResposta = resposta;
  FIntegradorResposta.LerResposta(resposta);
  if (FIntegradorResposta.Codigo == "EE") return resposta;
  return ExtrairRetorno(resposta);
}

// ---- Component ----

TVURuIntegrador::TVURuIntegrador(TComponent* AOwner)
    : TVURuComponent(AOwner), FComandoIntegrador(this), FMetodo(FGerador), FParametro(FGerador) {
  Clear();
}

// The linked components hear of the removal while this is still an integrator.
TVURuIntegrador::~TVURuIntegrador() { AvisarLiberacao(); }

void TVURuIntegrador::Clear() {
  FNumeroSessao = 0;
  NomeMetodo.clear();
  NomeComponente.clear();
  Parametros.Clear();
}

void TVURuIntegrador::SetNomeMetodo(const std::string& ANomeMetodo, bool Homologacao) {
  NomeMetodo = Homologacao ? "H" + ANomeMetodo : ANomeMetodo;
}

void TVURuIntegrador::DoLog(const std::string& AString) {
  const std::string linha = MascararDadosIntegrador(AString);
  bool tratado = false;
  if (OnGravarLog) OnGravarLog(linha, tratado);
  if (tratado || ArqLOG.empty()) return;
  AnexarLinhaLog(ArqLOG, TextoParaBytesAnsi(FormatDateTime("dd/mm/yy hh:nn:ss:zzz",
                                                           FComandoIntegrador.Relogio().Agora()) +
                                            " - " + linha));
}

void TVURuIntegrador::Falhar(const std::string& Mensagem) {
  DoLog("EIntegradorException: " + Mensagem);
  throw EIntegradorException(Mensagem);
}

std::int64_t TVURuIntegrador::GerarNumeroSessao() {
  thread_local std::mt19937 gerador{std::random_device{}()};
  std::uniform_int_distribution<std::int64_t> sorteio(0, 999998);
  std::int64_t n = sorteio(gerador);
  if (OnGetNumeroSessao) {
    std::int64_t proposto = n;
    OnGetNumeroSessao(proposto);
    if (proposto > 0) n = proposto;
  }
  // An answer left in the output folder (of a sale whose wait gave up) carries
  // its session number: a new request with that number would take it for its
  // own answer. Such numbers are never given again while the file is there.
  std::set<std::int64_t> usados;
  if (!GetPastaOutput().empty()) {
    TStringList arquivos;
    ListarArquivos(GetPastaOutput() + "*.xml", arquivos, true, osNenhuma);
    for (const std::string& a : arquivos) {
      const std::int64_t s = FComandoIntegrador.SessaoDoArquivo(a);
      if (s >= 0) usados.insert(s);
    }
  }
  if (usados.count(n)) {
    DoLog("Número de sessão já usado por uma resposta na pasta de saída: " + std::to_string(n));
    do n = sorteio(gerador);
    while (usados.count(n));
  }
  FNumeroSessao = n;
  return n;
}

void TVURuIntegrador::GerarXmlComando() {
  FGerador.SetArquivoFormatoXML("");
  FGerador.ListaDeAlertas().clear();
  FMetodo.AdicionarParametros = true;
  FMetodo.GerarMetodo(FNumeroSessao, NomeComponente, NomeMetodo);
  for (int i = 0; i < Parametros.Count(); ++i) {
    const std::string valor = Parametros.ValueFromIndex(i);
    FParametro.GerarParametro(Parametros.Names(i), valor, tcStr, valor.find("<![CDATA[") == std::string::npos);
  }
  FMetodo.FinalizarMetodo();
}

std::string TVURuIntegrador::Enviar(bool AdicionarNumeroSessao) {
  Respostas.Clear();
  FComandoIntegrador.Clear();
  GerarNumeroSessao();
  const std::string sessao = std::to_string(FNumeroSessao);
  if (AdicionarNumeroSessao) Parametros.Insert(0, "numeroSessao=" + sessao);
  GerarXmlComando();
  if (NomeMetodo.empty()) Falhar("NomeMetodo não definido");
  const std::string nome = NomeMetodo + "-" + FormatDateTime("yyyymmddhhnnss", FComandoIntegrador.Relogio().Agora());
  const std::string xml = FGerador.ArquivoFormatoXML();
  DoLog("Sessão: " + sessao + ", Dados: " + xml);
  std::string resposta = FComandoIntegrador.EnviaComando(FNumeroSessao, nome, xml, 0);
  DoLog("Sessão: " + sessao + ", Resposta: " + resposta);
  if (resposta.empty()) Falhar(ErroResposta().empty() ? "Sem resposta do Integrador" : ErroResposta());
  if (resposta.starts_with("\\\"")) resposta.erase(0, 2);
  // Every "|" separates, with no quoting: the pieces are the integrator's fields.
  std::size_t ini = 0;
  for (std::size_t p = resposta.find('|'); p != std::string::npos; p = resposta.find('|', ini)) {
    Respostas.Add(resposta.substr(ini, p - ini));
    ini = p + 1;
  }
  Respostas.Add(resposta.substr(ini));
  return resposta;
}

std::string TVURuIntegrador::ConsultarNumeroSessaoIntegrador(std::int64_t ANumeroSessao) {
  DoLog("ConsultarNumeroSessaoIntegrador( " + std::to_string(ANumeroSessao) + " )");
  Clear();
  NomeComponente = "ConsultaNumeroSessao";
  NomeMetodo = "numeroSessao";
  Parametros.SetValues("numeroSessao", std::to_string(ANumeroSessao));
  return Enviar(false);
}
