// The NF-e configuration and the folders of the saved fiscal files.
#include "VURuNFeConfiguracoes.h"

#include <cstdio>
#include <filesystem>

#include "VURuDFe.h"
#include "VURuDFeSSL.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

// ---- The path builder ----

namespace {

// The folder ends in a separator, then the name goes on it.
void Anexar(std::string& Pasta, const std::string& Nome) { Pasta = CaminhoComBarra(Pasta) + Nome; }

// Whether the last folder name of Pasta is Nome (a trailing separator aside).
bool TerminaComPasta(const std::string& Pasta, const std::string& Nome) {
  const std::string p = CaminhoSemBarra(Pasta);
  if (p.size() < Nome.size() || p.compare(p.size() - Nome.size(), Nome.size(), Nome) != 0) return false;
  if (p.size() == Nome.size()) return true;
  const char antes = p[p.size() - Nome.size() - 1];
  return antes == '/' || antes == '\\';
}

std::string Dois(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

}  // namespace

std::string TArquivosConf::GetPath(const std::string& APath, const std::string& ALiteral, const std::string& CNPJ,
                                   const std::string& IE, TDateTime Data, const std::string& ModeloDescr) {
  std::string pasta = Trim(APath).empty() ? GetPathSalvar() : APath;

  // The order is taken from the flags once and then kept.
  if (fOrdenacaoPath.Count() == 0) {
    if (SepararPorCNPJ) fOrdenacaoPath.Add()->Item = opCNPJ;
    if (SepararPorIE) fOrdenacaoPath.Add()->Item = opIE;
    if (SepararPorModelo) fOrdenacaoPath.Add()->Item = opModelo;
    if (SepararPorAno || fSepararPorMes || fSepararPorDia) fOrdenacaoPath.Add()->Item = opData;
    if (AdicionarLiteral) fOrdenacaoPath.Add()->Item = opLiteral;
  }

  for (int i = 0; i < fOrdenacaoPath.Count(); ++i) {
    switch (fOrdenacaoPath[i]->Item) {
      case opCNPJ: {
        std::string digitos = FiltrarDigitos(CNPJ);
        if (digitos.empty() && Dono()) digitos = FiltrarDigitos(Dono()->SSL().CertCNPJ());
        if (!digitos.empty()) Anexar(pasta, digitos);
        break;
      }
      case opIE: {
        const std::string digitos = FiltrarDigitos(IE);
        if (!digitos.empty()) Anexar(pasta, digitos);
        break;
      }
      case opModelo: {
        std::string modelo = ModeloDescr;
        if (modelo.empty() && Dono()) modelo = Dono()->GetNomeModeloDFe();
        Anexar(pasta, modelo);
        break;
      }
      case opData: {
        int ano = 0, mes = 0, dia = 0;
        DecodeDate(Data == 0 ? Now() : Data, ano, mes, dia);
        const std::string yyyy = std::to_string(ano);
        if (SepararPorAno) Anexar(pasta, yyyy);
        if (fSepararPorMes) {
          Anexar(pasta, SepararPorAno ? Dois(mes) : yyyy + Dois(mes));
          if (fSepararPorDia) Anexar(pasta, Dois(dia));
        }
        break;
      }
      case opLiteral:
        // A base folder already named after the literal gets no second level.
        if (!ALiteral.empty() && !TerminaComPasta(pasta, ALiteral)) Anexar(pasta, ALiteral);
        break;
      case opNenhum:
        break;
    }
  }

  std::filesystem::create_directories(pasta);
  return pasta;
}

// ---- TGeralConfNFe ----

TGeralConfNFe::TGeralConfNFe(TConfiguracoes* AConfiguracoes) : TGeralConf(AConfiguracoes) {}

void TGeralConfNFe::SetModeloDF(TVURuModeloDF Value) {
  fModeloDF = Value;
  fModeloDFCodigo = Value == moNFCe ? 65 : 55;
}

void TGeralConfNFe::SetIdCSC(const std::string& Value) {
  if (Value == fIdCSC) return;
  std::int64_t numero = 0;
  if (!TryStrToInt64(Trim(Value), numero) || numero < 0) numero = 0;
  std::string digitos = std::to_string(numero);
  if (digitos.size() < 6) digitos.insert(0, 6 - digitos.size(), '0');
  fIdCSC = digitos.substr(0, 6);
}

void TGeralConfNFe::SetCSC(const std::string& Value) {
  if (Value == fCSC) return;
  fCSC = Trim(Value);
}

void TGeralConfNFe::Assign(const TGeralConfNFe& DeGeralConfNFe) {
  TGeralConf::Assign(DeGeralConfNFe);
  SetModeloDF(DeGeralConfNFe.ModeloDF());
  SetVersaoDF(DeGeralConfNFe.VersaoDF());
  AtualizarXMLCancelado = DeGeralConfNFe.AtualizarXMLCancelado;
  SetIdCSC(DeGeralConfNFe.IdCSC());
  SetCSC(DeGeralConfNFe.CSC());
  VersaoQRCode = DeGeralConfNFe.VersaoQRCode;
  CamposFatObrigatorios = DeGeralConfNFe.CamposFatObrigatorios;
  ForcarGerarTagRejeicao938 = DeGeralConfNFe.ForcarGerarTagRejeicao938;
}

void TGeralConfNFe::GravarIni(TMemIniFile& AIni) {
  TGeralConf::GravarIni(AIni);
  const std::string& s = Configuracoes()->SessaoIni();
  if (s.empty()) return;
  AIni.WriteString(s, "IdCSC", IdCSC());
  const AnsiString& chave = Configuracoes()->ChaveCryptINI;
  if (!chave.empty()) dfe_ini::GravarSegredo(AIni, s, "CSC", CSC(), chave);
  AIni.WriteInteger(s, "ModeloDF", static_cast<int>(ModeloDF()));
  AIni.WriteInteger(s, "VersaoDF", static_cast<int>(VersaoDF()));
  AIni.WriteBool(s, "AtualizarXMLCancelado", AtualizarXMLCancelado);
  AIni.WriteInteger(s, "VersaoQRCode", static_cast<int>(VersaoQRCode));
  AIni.WriteBool(s, "CamposFatObrigatorios", CamposFatObrigatorios);
  AIni.WriteInteger(s, "TagNT2018005", static_cast<int>(ForcarGerarTagRejeicao938));
}

void TGeralConfNFe::LerIni(const TMemIniFile& AIni) {
  TGeralConf::LerIni(AIni);
  const std::string& s = Configuracoes()->SessaoIni();
  if (s.empty()) return;
  SetIdCSC(AIni.ReadString(s, "IdCSC", IdCSC()));
  const AnsiString& chave = Configuracoes()->ChaveCryptINI;
  AnsiString csc = CSC();
  if (chave.empty())
    csc = AIni.ReadString(s, "CSC", csc);
  else
    dfe_ini::LerSegredo(AIni, s, "CSC", chave, csc);
  SetCSC(csc);
  SetModeloDF(static_cast<TVURuModeloDF>(AIni.ReadInteger(s, "ModeloDF", static_cast<int>(ModeloDF()))));
  SetVersaoDF(static_cast<TVURuVersaoDF>(AIni.ReadInteger(s, "VersaoDF", static_cast<int>(VersaoDF()))));
  AtualizarXMLCancelado = AIni.ReadBool(s, "AtualizarXMLCancelado", AtualizarXMLCancelado);
  VersaoQRCode =
      static_cast<TVURuVersaoQrCode>(AIni.ReadInteger(s, "VersaoQRCode", static_cast<int>(VersaoQRCode)));
  CamposFatObrigatorios = AIni.ReadBool(s, "CamposFatObrigatorios", CamposFatObrigatorios);
  ForcarGerarTagRejeicao938 = static_cast<TForcarGeracaoTag>(
      AIni.ReadInteger(s, "TagNT2018005", static_cast<int>(ForcarGerarTagRejeicao938)));
}

// ---- TArquivosConfNFe ----

TArquivosConfNFe::TArquivosConfNFe(TConfiguracoes* AConfiguracoes) : TArquivosConf(AConfiguracoes) {}

void TArquivosConfNFe::Assign(TArquivosConfNFe& DeArquivosConfNFe) {
  TArquivosConf::Assign(DeArquivosConfNFe);
  EmissaoPathNFe = DeArquivosConfNFe.EmissaoPathNFe;
  SalvarEvento = DeArquivosConfNFe.SalvarEvento;
  SalvarApenasNFeProcessadas = DeArquivosConfNFe.SalvarApenasNFeProcessadas;
  NormatizarMunicipios = DeArquivosConfNFe.NormatizarMunicipios;
  PathNFe = DeArquivosConfNFe.PathNFe;
  PathInu = DeArquivosConfNFe.PathInu;
  PathEvento = DeArquivosConfNFe.PathEvento;
  PathArquivoMunicipios = DeArquivosConfNFe.PathArquivoMunicipios;
}

void TArquivosConfNFe::GravarIni(TMemIniFile& AIni) {
  TArquivosConf::GravarIni(AIni);
  const std::string& s = Configuracoes()->SessaoIni();
  if (s.empty()) return;
  AIni.WriteBool(s, "SalvarEvento", SalvarEvento);
  AIni.WriteBool(s, "SalvarApenasNFeProcessadas", SalvarApenasNFeProcessadas);
  AIni.WriteBool(s, "EmissaoPathNFe", EmissaoPathNFe);
  AIni.WriteBool(s, "NormatizarMunicipios", NormatizarMunicipios);
  AIni.WriteString(s, "PathNFe", PathNFe);
  AIni.WriteString(s, "PathInu", PathInu);
  AIni.WriteString(s, "PathEvento", PathEvento);
  AIni.WriteString(s, "PathArquivoMunicipios", PathArquivoMunicipios);
}

void TArquivosConfNFe::LerIni(const TMemIniFile& AIni) {
  TArquivosConf::LerIni(AIni);
  const std::string& s = Configuracoes()->SessaoIni();
  if (s.empty()) return;
  SalvarEvento = AIni.ReadBool(s, "SalvarEvento", SalvarEvento);
  SalvarApenasNFeProcessadas = AIni.ReadBool(s, "SalvarApenasNFeProcessadas", SalvarApenasNFeProcessadas);
  EmissaoPathNFe = AIni.ReadBool(s, "EmissaoPathNFe", EmissaoPathNFe);
  NormatizarMunicipios = AIni.ReadBool(s, "NormatizarMunicipios", NormatizarMunicipios);
  PathNFe = AIni.ReadString(s, "PathNFe", PathNFe);
  PathInu = AIni.ReadString(s, "PathInu", PathInu);
  PathEvento = AIni.ReadString(s, "PathEvento", PathEvento);
  PathArquivoMunicipios = AIni.ReadString(s, "PathArquivoMunicipios", PathArquivoMunicipios);
}

std::string TArquivosConfNFe::GetPathNFe(TDateTime Data, const std::string& CNPJ, const std::string& IE,
                                         int Modelo) {
  std::string nome;
  switch (Modelo) {
    case 0: nome = Dono() ? Dono()->GetNomeModeloDFe() : "NFe"; break;
    case 55: nome = "NFe"; break;
    case 65: nome = "NFCe"; break;
    default: break;
  }
  return GetPath(PathNFe, nome, CNPJ, IE, Data, nome);
}

std::string TArquivosConfNFe::GetPathInu(const std::string& CNPJ, const std::string& IE) {
  return GetPath(PathInu, "Inu", CNPJ, IE, 0, "");
}

std::string TArquivosConfNFe::PastaDoTipoEvento(const std::string& Pasta, TVURuTpEvento tipoEvento) {
  if (!AdicionarLiteral) return Pasta;
  const std::string r = CaminhoComBarra(Pasta) + TpEventoParaNome(tipoEvento);
  std::filesystem::create_directories(r);
  return r;
}

std::string TArquivosConfNFe::GetPathEvento(TVURuTpEvento tipoEvento, const std::string& CNPJ, const std::string& IE,
                                            TDateTime Data) {
  return PastaDoTipoEvento(GetPath(PathEvento, "Evento", CNPJ, IE, Data, ""), tipoEvento);
}

std::string TArquivosConfNFe::BaseDownload(const std::string& xNome) {
  if (Trim(DownloadDFe().PathDownload).empty()) DownloadDFe().PathDownload = GetPathSalvar();
  const std::string& base = DownloadDFe().PathDownload;
  if (DownloadDFe().SepararPorNome && !xNome.empty()) return CaminhoComBarra(base) + FiltrarLetrasDigitos(xNome);
  return base;
}

std::string TArquivosConfNFe::GetPathDownload(const std::string& xNome, const std::string& CNPJ,
                                              const std::string& IE, TDateTime Data) {
  return GetPath(BaseDownload(xNome), "Down", CNPJ, IE, Data, "");
}

std::string TArquivosConfNFe::GetPathDownloadEvento(TVURuTpEvento tipoEvento, const std::string& xNome,
                                                    const std::string& CNPJ, const std::string& IE,
                                                    TDateTime Data) {
  return PastaDoTipoEvento(GetPath(BaseDownload(xNome), "Evento", CNPJ, IE, Data, ""), tipoEvento);
}

// ---- TConfiguracoesNFe ----

TConfiguracoesNFe::TConfiguracoesNFe(TComponent* AOwner) : TConfiguracoes(AOwner, CriacaoAdiada{}) {
  Iniciar();
  fPSessaoIni = "NFe";
  WebServices().ResourceName = "VURuNFeServicos";
}

std::unique_ptr<TGeralConf> TConfiguracoesNFe::CriarGeral() { return std::make_unique<TGeralConfNFe>(this); }
std::unique_ptr<TArquivosConf> TConfiguracoesNFe::CriarArquivos() {
  return std::make_unique<TArquivosConfNFe>(this);
}

void TConfiguracoesNFe::Assign(const TConfiguracoesNFe& DeConfiguracoesNFe) {
  Geral().Assign(DeConfiguracoesNFe.Geral());
  WebServices().Assign(DeConfiguracoesNFe.WebServices());
  Certificados().Assign(DeConfiguracoesNFe.Certificados());
  Arquivos().Assign(DeConfiguracoesNFe.Arquivos());
  RespTec().Assign(DeConfiguracoesNFe.RespTec());
}
