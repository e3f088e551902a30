// The configuration of a fiscal-document component: its groups, their setters
// that keep the security facade up to date, the copy from another
// configuration and the service-table text.
#include "VURuDFeConfiguracoes.h"

#include <filesystem>

#include "VURuDFe.h"
#include "VURuDFeSSL.h"
#include "VURuDFeUtil.h"
#include "VURuPlataforma.h"
#include "VURuRecursos.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"

AnsiString CifrarTextoIni(const AnsiString& Texto, const AnsiString& Chave) { return CifrarXor(Texto, Chave); }

AnsiString CifrarBinarioIni(const AnsiString& Dados, const AnsiString& Chave) {
  if (Chave.empty()) return Dados;
  AnsiString r(Dados);
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<char>(r[i] ^ Chave[i % Chave.size()]);
  return r;
}

// ---- Groups ----

TGrupoConf::TGrupoConf(TConfiguracoes* AConfiguracoes) : TComponent(nullptr), fConfiguracoes(AConfiguracoes) {}

TVURuDFe* TGrupoConf::Dono() const { return fConfiguracoes ? fConfiguracoes->Dono() : nullptr; }

TDFeSSL* TGrupoConf::SSL() const {
  TVURuDFe* d = Dono();
  return d ? d->SSLSeCriado() : nullptr;
}

// ---- TGeralConf ----

TGeralConf::TGeralConf(TConfiguracoes* AConfiguracoes) : TGrupoConf(AConfiguracoes) { Name = "GeralConf"; }

namespace {

struct TriploSSL {
  TSSLLib lib;
  TSSLCryptLib cry;
  TSSLHttpLib http;
  TSSLXmlSignLib xs;
};

// The libraries that stand for a fixed triplet of back ends.
constexpr TriploSSL kTriplosSSL[] = {
    {libNone, cryNone, httpNone, xsNone},
    {libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2},
    {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
    {libCapicomSoap, cryCapicom, httpIndy, xsMsXmlCapicom},
    {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
};

}  // namespace

void TGeralConf::SetSSLLib(TSSLLib Value) {
  fSSLLibSendoDefinida = true;
  try {
    for (const TriploSSL& t : kTriplosSSL) {
      if (t.lib != Value) continue;
      SetSSLCryptLib(t.cry);
      SetSSLHttpLib(t.http);
      SetSSLXmlSignLib(t.xs);
    }
  } catch (...) {
    fSSLLibSendoDefinida = false;
    RecalcularSSLLib();
    throw;
  }
  fSSLLibSendoDefinida = false;
  fSSLLib = Value;
}

void TGeralConf::SetSSLCryptLib(TSSLCryptLib Value) {
  if (TDFeSSL* ssl = SSL()) ssl->SetSSLCryptLib(Value);
  fSSLCryptLib = Value;
  RecalcularSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib Value) {
  if (TDFeSSL* ssl = SSL()) ssl->SetSSLHttpLib(Value);
  fSSLHttpLib = Value;
  RecalcularSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib Value) {
  if (TDFeSSL* ssl = SSL()) ssl->SetSSLXmlSignLib(Value);
  fSSLXmlSignLib = Value;
  RecalcularSSLLib();
}

void TGeralConf::RecalcularSSLLib() {
  if (fSSLLibSendoDefinida) return;
  fSSLLib = libCustom;
  for (const TriploSSL& t : kTriplosSSL)
    if (t.cry == fSSLCryptLib && t.http == fSSLHttpLib && t.xs == fSSLXmlSignLib) fSSLLib = t.lib;
}

void TGeralConf::SetFormaEmissao(TVURuTipoEmissao Value) {
  fFormaEmissao = Value;
  fFormaEmissaoCodigo = static_cast<int>(Value) + 1;  // teNormal 1 .. teOffLine 9
}

std::string TGeralConf::GetFormatoAlerta() const {
  static const char* const kCampos[] = {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"};
  if (!fFormatoAlerta.empty())
    for (const char* c : kCampos)
      if (fFormatoAlerta.find(c) != std::string::npos) return fFormatoAlerta;
  return kFormatoAlertaPadrao;
}

void TGeralConf::Assign(const TGeralConf& DeGeralConf) {
  SetSSLLib(DeGeralConf.SSLLib());
  SetSSLCryptLib(DeGeralConf.SSLCryptLib());
  SetSSLHttpLib(DeGeralConf.SSLHttpLib());
  SetSSLXmlSignLib(DeGeralConf.SSLXmlSignLib());
  SetFormaEmissao(DeGeralConf.FormaEmissao());
  Salvar = DeGeralConf.Salvar;
  ExibirErroSchema = DeGeralConf.ExibirErroSchema;
  fFormatoAlerta = DeGeralConf.fFormatoAlerta;
  RetirarAcentos = DeGeralConf.RetirarAcentos;
  RetirarEspacos = DeGeralConf.RetirarEspacos;
  ValidarDigest = DeGeralConf.ValidarDigest;
}

// ---- TWebServicesConf ----

TWebServicesConf::TWebServicesConf(TConfiguracoes* AConfiguracoes) : TGrupoConf(AConfiguracoes) {
  Name = "WebServicesConf";
}

void TWebServicesConf::SetUF(const std::string& Value) {
  const int codigo = SiglaUFParaCodigoIBGE(Value);
  if (codigo <= 0) return;
  fUF = Value;
  fUFCodigo = codigo;
}

void TWebServicesConf::SetAmbiente(TVURuTipoAmbiente Value) { fAmbiente = Value; }

void TWebServicesConf::SetProxyHost(const std::string& Value) {
  if (Value == fProxyHost) return;
  fProxyHost = Value;
  if (TDFeSSL* ssl = SSL()) ssl->ProxyHost = Value;
}

void TWebServicesConf::SetProxyPort(const std::string& Value) {
  if (Value == fProxyPort) return;
  fProxyPort = Value;
  if (TDFeSSL* ssl = SSL()) ssl->ProxyPort = Value;
}

void TWebServicesConf::SetProxyUser(const std::string& Value) {
  if (Value == fProxyUser) return;
  fProxyUser = Value;
  if (TDFeSSL* ssl = SSL()) ssl->ProxyUser = Value;
}

void TWebServicesConf::SetProxyPass(const std::string& Value) {
  if (Value == fProxyPass) return;
  fProxyPass = Value;
  if (TDFeSSL* ssl = SSL()) ssl->ProxyPass = Value;
}

void TWebServicesConf::SetTentativas(int Value) { fTentativas = Value <= 0 ? 5 : Value; }

void TWebServicesConf::SetIntervaloTentativas(std::uint32_t Value) {
  fIntervaloTentativas = Value < 1000 ? 1000 : Value;
}

void TWebServicesConf::SetTimeOut(int Value) {
  if (Value == fTimeOut) return;
  fTimeOut = Value;
  if (TDFeSSL* ssl = SSL()) ssl->TimeOut = Value;
}

void TWebServicesConf::SetTimeOutPorThread(bool Value) {
  if (Value == fTimeOutPorThread) return;
  fTimeOutPorThread = Value;
  if (TDFeSSL* ssl = SSL()) ssl->TimeOutPorThread = Value;
}

void TWebServicesConf::SetSSLType(TSSLType Value) {
  if (Value == fSSLType) return;
  fSSLType = Value;
  if (TDFeSSL* ssl = SSL()) ssl->SSLType = Value;
}

std::string TWebServicesConf::CarregarTabelaArquivo() {
  const std::string arquivo = Configuracoes()->Arquivos().GetIniServicos();
  std::error_code ec;
  if (arquivo.empty() || !std::filesystem::is_regular_file(arquivo, ec)) return "";
  TStringList linhas;
  linhas.LoadFromFile(arquivo);
  return linhas.Text();
}

std::string TWebServicesConf::CarregarTabelaRecurso() {
  std::string texto;
  LerRecursoEmbutido(ResourceName, texto);
  return texto;
}

void TWebServicesConf::LerParams() {
  std::string texto = CarregarTabelaArquivo();
  if (Trim(texto).empty()) texto = CarregarTabelaRecurso();
  fParams.SetText(texto);
}

void TWebServicesConf::Assign(const TWebServicesConf& DeWebServicesConf) {
  const TWebServicesConf& de = DeWebServicesConf;
  Visualizar = de.Visualizar;
  SetUF(de.UF());
  SetAmbiente(de.Ambiente());
  SetProxyHost(de.ProxyHost());
  SetProxyPort(de.ProxyPort());
  SetProxyUser(de.ProxyUser());
  SetProxyPass(de.ProxyPass());
  AguardarConsultaRet = de.AguardarConsultaRet;
  SetTentativas(de.Tentativas());
  SetIntervaloTentativas(de.IntervaloTentativas());
  AjustaAguardaConsultaRet = de.AjustaAguardaConsultaRet;
  Salvar = de.Salvar;
  SetParams(de.Params());
  SetTimeOut(de.TimeOut());
  SetTimeOutPorThread(de.TimeOutPorThread());
  QuebradeLinha = de.QuebradeLinha;
  fTimeZoneConf.Assign(&de.fTimeZoneConf);
  SetSSLType(de.SSLType());
  ResourceName = de.ResourceName;
}

// ---- TCertificadosConf ----

TCertificadosConf::TCertificadosConf(TConfiguracoes* AConfiguracoes) : TGrupoConf(AConfiguracoes) {
  Name = "CertificadosConf";
}

void TCertificadosConf::SetURLPFX(const std::string& Value) {
  if (Value == fURLPFX) return;
  fURLPFX = Value;
  if (TDFeSSL* ssl = SSL()) ssl->SetURLPFX(Value);
}

void TCertificadosConf::SetArquivoPFX(const std::string& Value) {
  if (Value == fArquivoPFX) return;
  fArquivoPFX = Value;
  if (TDFeSSL* ssl = SSL()) ssl->SetArquivoPFX(Value);
}

void TCertificadosConf::SetDadosPFX(const AnsiString& Value) {
  if (Value == fDadosPFX) return;
  fDadosPFX = Value;
  if (TDFeSSL* ssl = SSL()) ssl->SetDadosPFX(Value);
}

void TCertificadosConf::SetNumeroSerie(const std::string& Value) {
  std::string numero;
  for (char c : Value)
    if (c != ' ') numero.push_back(c);
  numero = Trim(UpperCase(numero));
  if (numero == fNumeroSerie) return;
  fNumeroSerie = numero;
  if (TDFeSSL* ssl = SSL()) ssl->SetNumeroSerie(numero);
}

AnsiString TCertificadosConf::Senha() const { return CifrarXor(fSenha, fK); }

void TCertificadosConf::SetSenha(const AnsiString& Value) {
  if (!fK.empty() && CifrarXor(Value, fK) == fSenha) return;
  fK = FormatDateTime("hhnnsszzz", Now());
  fSenha = CifrarXor(Value, fK);
  if (TDFeSSL* ssl = SSL()) ssl->SetSenha(Value);
}

void TCertificadosConf::Assign(const TCertificadosConf& DeCertificadosConf) {
  SetDadosPFX(DeCertificadosConf.DadosPFX());
  SetSenha(DeCertificadosConf.Senha());
  SetNumeroSerie(DeCertificadosConf.NumeroSerie());
  SetArquivoPFX(DeCertificadosConf.ArquivoPFX());
  SetURLPFX(DeCertificadosConf.URLPFX());
}

// ---- TArquivosConf ----

TArquivosConf::TArquivosConf(TConfiguracoes* AConfiguracoes) : TGrupoConf(AConfiguracoes) { Name = "ArquivosConf"; }

std::string TArquivosConf::GetPathSalvar() {
  if (Trim(fPathSalvar).empty() && Dono()) fPathSalvar = PastaAplicacao() + "Docs";
  fPathSalvar = CaminhoComBarra(fPathSalvar);
  return fPathSalvar;
}

std::string TArquivosConf::GetPathSchemas() {
  if (Trim(fPathSchemas).empty() && Dono()) fPathSchemas = PastaAplicacao() + "Schemas";
  fPathSchemas = CaminhoComBarra(fPathSchemas);
  return fPathSchemas;
}

std::string TArquivosConf::GetIniServicos() {
  if (Trim(fIniServicos).empty() && Dono())
    fIniServicos = PastaAplicacao() + Configuracoes()->WebServices().ResourceName + ".ini";
  return fIniServicos;
}

void TArquivosConf::SetSepararPorMes(bool Value) {
  fSepararPorMes = Value;
  if (!Value) fSepararPorDia = false;
}

void TArquivosConf::SetSepararPorDia(bool Value) {
  fSepararPorDia = Value;
  if (Value) fSepararPorMes = true;
}

void TArquivosConf::Assign(TArquivosConf& DeArquivosConf) {
  TArquivosConf& de = DeArquivosConf;
  fPathSalvar = de.GetPathSalvar();
  fPathSchemas = de.GetPathSchemas();
  fIniServicos = de.GetIniServicos();
  Salvar = de.Salvar;
  AdicionarLiteral = de.AdicionarLiteral;
  SepararPorCNPJ = de.SepararPorCNPJ;
  SepararPorIE = de.SepararPorIE;
  SepararPorModelo = de.SepararPorModelo;
  SetSepararPorMes(de.GetSepararPorMes());
  SetSepararPorDia(de.GetSepararPorDia());
  fDownloadDFe.Assign(de.fDownloadDFe);
  fOrdenacaoPath.Clear();
  for (int i = 0; i < de.fOrdenacaoPath.Count(); ++i) fOrdenacaoPath.Add()->Assign(*de.fOrdenacaoPath[i]);
}

std::string TOrdenacaoPathItem::GetDisplayName() const {
  switch (Item) {
    case opNenhum: return "(nenhum)";
    case opCNPJ: return "CNPJ";
    case opModelo: return "Modelo";
    case opData: return "Data";
    case opLiteral: return "Literal";
    default: return "";
  }
}

TOrdenacaoPathItem* TOrdenacaoPath::Add() {
  fItems.push_back(std::make_unique<TOrdenacaoPathItem>());
  return fItems.back().get();
}

// ---- TRespTecConf ----

TRespTecConf::TRespTecConf(TConfiguracoes* AConfiguracoes) : TGrupoConf(AConfiguracoes) { Name = "RespTecConf"; }

void TRespTecConf::Assign(const TRespTecConf& DeRespTecConf) {
  IdCSRT = DeRespTecConf.IdCSRT;
  CSRT = DeRespTecConf.CSRT;
}

// ---- TConfiguracoes ----

// The component holds its configuration itself; it is not one of the owner's
// components, which the owner's destructor would free a second time.
TConfiguracoes::TConfiguracoes(TComponent* AOwner, CriacaoAdiada) : TComponent(nullptr) {
  if (AOwner) {
    fDono = dynamic_cast<TVURuDFe*>(AOwner);
    if (!fDono) throw EVURuDFeException("Owner de TConfiguracoes deve ser do tipo TVURuDFe");
  }
}

TConfiguracoes::TConfiguracoes(TComponent* AOwner) : TConfiguracoes(AOwner, CriacaoAdiada{}) { Iniciar(); }

void TConfiguracoes::Iniciar() {
  fPSessaoIni.clear();
  ChaveCryptINI.clear();
  fPGeral = CriarGeral();
  fPWebServices = CriarWebServices();
  fPCertificados = CriarCertificados();
  fPArquivos = CriarArquivos();
  fPRespTec = CriarRespTec();
}

TConfiguracoes::~TConfiguracoes() {
  fPGeral.reset();
  fPWebServices.reset();
  fPCertificados.reset();
  fPArquivos.reset();
  fPRespTec.reset();
}

std::unique_ptr<TGeralConf> TConfiguracoes::CriarGeral() { return std::make_unique<TGeralConf>(this); }
std::unique_ptr<TWebServicesConf> TConfiguracoes::CriarWebServices() {
  return std::make_unique<TWebServicesConf>(this);
}
std::unique_ptr<TCertificadosConf> TConfiguracoes::CriarCertificados() {
  return std::make_unique<TCertificadosConf>(this);
}
std::unique_ptr<TArquivosConf> TConfiguracoes::CriarArquivos() { return std::make_unique<TArquivosConf>(this); }
std::unique_ptr<TRespTecConf> TConfiguracoes::CriarRespTec() { return std::make_unique<TRespTecConf>(this); }

void TConfiguracoes::Assign(const TConfiguracoes& DeConfiguracoes) {
  Geral().Assign(DeConfiguracoes.Geral());
  WebServices().Assign(DeConfiguracoes.WebServices());
  Certificados().Assign(DeConfiguracoes.Certificados());
  Arquivos().Assign(DeConfiguracoes.Arquivos());
  RespTec().Assign(DeConfiguracoes.RespTec());
}

void TConfiguracoes::GravarIni(TMemIniFile& AIni) {
  Geral().GravarIni(AIni);
  WebServices().GravarIni(AIni);
  Certificados().GravarIni(AIni);
  Arquivos().GravarIni(AIni);
  RespTec().GravarIni(AIni);
}

void TConfiguracoes::LerIni(const TMemIniFile& AIni) {
  Geral().LerIni(AIni);
  WebServices().LerIni(AIni);
  Certificados().LerIni(AIni);
  Arquivos().LerIni(AIni);
  RespTec().LerIni(AIni);
}

void TConfiguracoes::LerParams(const std::string& NomeArqParams) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(NomeArqParams, ec))
    throw EVURuDFeException("Arquivo de Parâmetro não encontrado: " + NomeArqParams);
  WebServices().Params().LoadFromFile(NomeArqParams);
}
