// The configuration in an INI file: the sections "DFe" and "Proxy", shared by
// every document kind, and the document's own section (SessaoIni), written
// only when the configuration names one. Every key missing from the file keeps
// the current value, except the certificate and the passwords, whose absence
// means there is none.
#include <string>

#include "VURuDFeConfiguracoes.h"
#include "VURuUtilBytes.h"

namespace {

constexpr const char* kSecaoDFe = "DFe";
constexpr const char* kSecaoProxy = "Proxy";

template <class E>
E LerEnum(const TMemIniFile& ini, const std::string& secao, const std::string& chave, E atual) {
  return static_cast<E>(ini.ReadInteger(secao, chave, static_cast<int>(atual)));
}

template <class E>
void GravarEnum(TMemIniFile& ini, const std::string& secao, const std::string& chave, E valor) {
  ini.WriteInteger(secao, chave, static_cast<int>(valor));
}

}  // namespace

void dfe_ini::GravarSegredo(TMemIniFile& AIni, const std::string& Secao, const std::string& Chave,
                            const AnsiString& Valor, const AnsiString& ChaveCrypt) {
  AIni.WriteString(Secao, Chave, BytesParaBase64(CifrarTextoIni(Valor, ChaveCrypt)));
}

bool dfe_ini::LerSegredo(const TMemIniFile& AIni, const std::string& Secao, const std::string& Chave,
                         const AnsiString& ChaveCrypt, AnsiString& Valor) {
  if (!AIni.ValueExists(Secao, Chave)) return false;
  Valor = CifrarTextoIni(Base64ParaBytes(AIni.ReadString(Secao, Chave, "")), ChaveCrypt);
  return true;
}

// ---- Geral ----

void TGeralConf::GravarIni(TMemIniFile& AIni) {
  GravarEnum(AIni, kSecaoDFe, "SSLCryptLib", SSLCryptLib());
  GravarEnum(AIni, kSecaoDFe, "SSLHttpLib", SSLHttpLib());
  GravarEnum(AIni, kSecaoDFe, "SSLXmlSignLib", SSLXmlSignLib());
  const std::string& s = Configuracoes()->SessaoIni();
  if (s.empty()) return;
  GravarEnum(AIni, s, "FormaEmissao", FormaEmissao());
  AIni.WriteBool(s, "SalvarGer", Salvar);
  AIni.WriteBool(s, "ExibirErroSchema", ExibirErroSchema);
  AIni.WriteString(s, "FormatoAlerta", GetFormatoAlerta());
  AIni.WriteBool(s, "RetirarAcentos", RetirarAcentos);
  AIni.WriteBool(s, "RetirarEspacos", RetirarEspacos);
  AIni.WriteBool(s, "IdentarXML", IdentarXML);
  AIni.WriteBool(s, "ValidarDigest", ValidarDigest);
}

void TGeralConf::LerIni(const TMemIniFile& AIni) {
  SetSSLCryptLib(LerEnum(AIni, kSecaoDFe, "SSLCryptLib", SSLCryptLib()));
  SetSSLHttpLib(LerEnum(AIni, kSecaoDFe, "SSLHttpLib", SSLHttpLib()));
  SetSSLXmlSignLib(LerEnum(AIni, kSecaoDFe, "SSLXmlSignLib", SSLXmlSignLib()));
  const std::string& s = Configuracoes()->SessaoIni();
  if (s.empty()) return;
  SetFormaEmissao(LerEnum(AIni, s, "FormaEmissao", FormaEmissao()));
  Salvar = AIni.ReadBool(s, "SalvarGer", Salvar);
  ExibirErroSchema = AIni.ReadBool(s, "ExibirErroSchema", ExibirErroSchema);
  SetFormatoAlerta(AIni.ReadString(s, "FormatoAlerta", GetFormatoAlerta()));
  RetirarAcentos = AIni.ReadBool(s, "RetirarAcentos", RetirarAcentos);
  RetirarEspacos = AIni.ReadBool(s, "RetirarEspacos", RetirarEspacos);
  IdentarXML = AIni.ReadBool(s, "IdentarXML", IdentarXML);
  ValidarDigest = AIni.ReadBool(s, "ValidarDigest", ValidarDigest);
}

// ---- WebServices ----

void TWebServicesConf::GravarIni(TMemIniFile& AIni) {
  const AnsiString& chave = Configuracoes()->ChaveCryptINI;
  AIni.WriteString(kSecaoDFe, "UF", UF());
  GravarEnum(AIni, kSecaoDFe, "TimeZone.Modo", TimeZoneConf().ModoDeteccao());
  AIni.WriteString(kSecaoDFe, "TimeZone.Str", TimeZoneConf().TimeZoneStr());
  AIni.WriteString(kSecaoProxy, "Servidor", ProxyHost());
  AIni.WriteString(kSecaoProxy, "Porta", ProxyPort());
  AIni.WriteString(kSecaoProxy, "Usuario", ProxyUser());
  // Without a key of its own the proxy password stays out of the file.
  if (!chave.empty()) dfe_ini::GravarSegredo(AIni, kSecaoProxy, "Senha", ProxyPass(), chave);
  const std::string& s = Configuracoes()->SessaoIni();
  if (s.empty()) return;
  GravarEnum(AIni, s, "Ambiente", Ambiente());
  AIni.WriteBool(s, "SalvarWS", Salvar);
  AIni.WriteInteger(s, "Timeout", TimeOut());
  AIni.WriteBool(s, "TimeoutPorThread", TimeOutPorThread());
  AIni.WriteBool(s, "Visualizar", Visualizar);
  AIni.WriteBool(s, "AjustaAguardaConsultaRet", AjustaAguardaConsultaRet);
  AIni.WriteInteger(s, "AguardarConsultaRet", static_cast<int>(AguardarConsultaRet));
  AIni.WriteInteger(s, "IntervaloTentativas", static_cast<int>(IntervaloTentativas()));
  AIni.WriteInteger(s, "Tentativas", Tentativas());
  GravarEnum(AIni, s, "SSLType", SSLType());
  AIni.WriteString(s, "QuebradeLinha", QuebradeLinha);
}

void TWebServicesConf::LerIni(const TMemIniFile& AIni) {
  const AnsiString& chave = Configuracoes()->ChaveCryptINI;
  SetUF(AIni.ReadString(kSecaoDFe, "UF", UF()));
  TimeZoneConf().SetModoDeteccao(LerEnum(AIni, kSecaoDFe, "TimeZone.Modo", TimeZoneConf().ModoDeteccao()));
  TimeZoneConf().SetTimeZoneStr(AIni.ReadString(kSecaoDFe, "TimeZone.Str", TimeZoneConf().TimeZoneStr()));
  SetProxyHost(AIni.ReadString(kSecaoProxy, "Servidor", ProxyHost()));
  SetProxyPort(AIni.ReadString(kSecaoProxy, "Porta", ProxyPort()));
  SetProxyUser(AIni.ReadString(kSecaoProxy, "Usuario", ProxyUser()));
  // A file written without a key scrambled the proxy password with the host.
  AnsiString senha;
  if (!dfe_ini::LerSegredo(AIni, kSecaoProxy, "Senha", chave.empty() ? AnsiString(ProxyHost()) : chave, senha))
    senha.clear();
  SetProxyPass(senha);
  const std::string& s = Configuracoes()->SessaoIni();
  if (s.empty()) return;
  SetAmbiente(LerEnum(AIni, s, "Ambiente", Ambiente()));
  Salvar = AIni.ReadBool(s, "SalvarWS", Salvar);
  SetTimeOut(AIni.ReadInteger(s, "Timeout", TimeOut()));
  SetTimeOutPorThread(AIni.ReadBool(s, "TimeoutPorThread", TimeOutPorThread()));
  Visualizar = AIni.ReadBool(s, "Visualizar", Visualizar);
  AjustaAguardaConsultaRet = AIni.ReadBool(s, "AjustaAguardaConsultaRet", AjustaAguardaConsultaRet);
  AguardarConsultaRet =
      static_cast<std::uint32_t>(AIni.ReadInteger(s, "AguardarConsultaRet", static_cast<int>(AguardarConsultaRet)));
  SetIntervaloTentativas(static_cast<std::uint32_t>(
      AIni.ReadInteger(s, "IntervaloTentativas", static_cast<int>(IntervaloTentativas()))));
  SetTentativas(AIni.ReadInteger(s, "Tentativas", Tentativas()));
  SetSSLType(LerEnum(AIni, s, "SSLType", SSLType()));
  QuebradeLinha = AIni.ReadString(s, "QuebradeLinha", QuebradeLinha);
}

// ---- Certificados ----

void TCertificadosConf::GravarIni(TMemIniFile& AIni) {
  const AnsiString& chave = Configuracoes()->ChaveCryptINI;
  AIni.WriteString(kSecaoDFe, "URLPFX", URLPFX());
  AIni.WriteString(kSecaoDFe, "ArquivoPFX", ArquivoPFX());
  AIni.WriteString(kSecaoDFe, "NumeroSerie", NumeroSerie());
  AIni.WriteBool(kSecaoDFe, "VerificarValidade", VerificarValidade);
  AIni.WriteString(kSecaoDFe, "DadosPFX", BytesParaBase64(CifrarBinarioIni(DadosPFX(), chave)));
  if (!chave.empty()) dfe_ini::GravarSegredo(AIni, kSecaoDFe, "Senha", Senha(), chave);
}

void TCertificadosConf::LerIni(const TMemIniFile& AIni) {
  const AnsiString& chave = Configuracoes()->ChaveCryptINI;
  SetURLPFX(AIni.ReadString(kSecaoDFe, "URLPFX", URLPFX()));
  SetArquivoPFX(AIni.ReadString(kSecaoDFe, "ArquivoPFX", ArquivoPFX()));
  SetNumeroSerie(AIni.ReadString(kSecaoDFe, "NumeroSerie", NumeroSerie()));
  VerificarValidade = AIni.ReadBool(kSecaoDFe, "VerificarValidade", VerificarValidade);
  SetDadosPFX(CifrarBinarioIni(Base64ParaBytes(AIni.ReadString(kSecaoDFe, "DadosPFX", "")), chave));
  AnsiString senha;
  if (!dfe_ini::LerSegredo(AIni, kSecaoDFe, "Senha", chave, senha)) senha.clear();
  SetSenha(senha);
}

// ---- Arquivos ----

void TArquivosConf::GravarIni(TMemIniFile& AIni) {
  const std::string& s = Configuracoes()->SessaoIni();
  if (s.empty()) return;
  AIni.WriteString(s, "PathSalvar", GetPathSalvar());
  AIni.WriteString(s, "PathSchemas", GetPathSchemas());
  AIni.WriteString(s, "IniServicos", GetIniServicos());
  AIni.WriteBool(s, "SalvarArq", Salvar);
  AIni.WriteBool(s, "AdicionarLiteral", AdicionarLiteral);
  AIni.WriteBool(s, "SepararPorCNPJ", SepararPorCNPJ);
  AIni.WriteBool(s, "SepararPorIE", SepararPorIE);
  AIni.WriteBool(s, "SepararPorModelo", SepararPorModelo);
  AIni.WriteBool(s, "SepararPorAno", SepararPorAno);
  AIni.WriteBool(s, "SepararPorMes", GetSepararPorMes());
  AIni.WriteBool(s, "SepararPorDia", GetSepararPorDia());
  AIni.WriteString(s, "Download.PathDownload", fDownloadDFe.PathDownload);
  AIni.WriteBool(s, "Download.SepararPorNome", fDownloadDFe.SepararPorNome);
}

void TArquivosConf::LerIni(const TMemIniFile& AIni) {
  const std::string& s = Configuracoes()->SessaoIni();
  if (s.empty()) return;
  SetPathSalvar(AIni.ReadString(s, "PathSalvar", GetPathSalvar()));
  SetPathSchemas(AIni.ReadString(s, "PathSchemas", GetPathSchemas()));
  SetIniServicos(AIni.ReadString(s, "IniServicos", GetIniServicos()));
  Salvar = AIni.ReadBool(s, "SalvarArq", Salvar);
  AdicionarLiteral = AIni.ReadBool(s, "AdicionarLiteral", AdicionarLiteral);
  SepararPorCNPJ = AIni.ReadBool(s, "SepararPorCNPJ", SepararPorCNPJ);
  SepararPorIE = AIni.ReadBool(s, "SepararPorIE", SepararPorIE);
  SepararPorModelo = AIni.ReadBool(s, "SepararPorModelo", SepararPorModelo);
  SepararPorAno = AIni.ReadBool(s, "SepararPorAno", SepararPorAno);
  SetSepararPorMes(AIni.ReadBool(s, "SepararPorMes", GetSepararPorMes()));
  SetSepararPorDia(AIni.ReadBool(s, "SepararPorDia", GetSepararPorDia()));
  fDownloadDFe.PathDownload = AIni.ReadString(s, "Download.PathDownload", fDownloadDFe.PathDownload);
  fDownloadDFe.SepararPorNome = AIni.ReadBool(s, "Download.SepararPorNome", fDownloadDFe.SepararPorNome);
}

// ---- RespTec ----

void TRespTecConf::GravarIni(TMemIniFile& AIni) {
  const std::string& s = Configuracoes()->SessaoIni();
  if (s.empty()) return;
  AIni.WriteInteger(s, "IdCSRT", IdCSRT);
  const AnsiString& chave = Configuracoes()->ChaveCryptINI;
  if (!chave.empty()) dfe_ini::GravarSegredo(AIni, s, "CSRT", CSRT, chave);
}

void TRespTecConf::LerIni(const TMemIniFile& AIni) {
  const std::string& s = Configuracoes()->SessaoIni();
  if (s.empty()) return;
  IdCSRT = AIni.ReadInteger(s, "IdCSRT", IdCSRT);
  const AnsiString& chave = Configuracoes()->ChaveCryptINI;
  if (chave.empty())
    CSRT = AIni.ReadString(s, "CSRT", CSRT);
  else
    dfe_ini::LerSegredo(AIni, s, "CSRT", chave, CSRT);
}
