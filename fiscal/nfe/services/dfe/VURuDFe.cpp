// The fiscal-document component base: creation, the links to the e-mail
// component and the integrator, saving, logging, the error path, the e-mail of
// a document and the schema look-up. The service table is in VURuDFeServicos.cpp.
#include "VURuDFe.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>

#include "VURuDFeUtil.h"
#include "VURuIntegrador.h"
#include "VURuMail.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace {

constexpr const char* kMarcadorRemovido = "<-><->";

// The folder part and the name part of a file name ("/" or "\" as separator).
std::size_t PosicaoNome(const std::string& NomeArquivo) {
  const std::size_t p = NomeArquivo.find_last_of("/\\");
  return p == std::string::npos ? 0 : p + 1;
}

// A content that begins with a declaration of another encoding (or of none)
// loses it before the UTF-8 one goes in front: two declarations make the
// file unreadable.
std::string SemDeclaracaoInicial(const std::string& Conteudo) {
  std::size_t i = 0;
  if (Conteudo.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
  while (i < Conteudo.size() && static_cast<unsigned char>(Conteudo[i]) <= ' ') ++i;
  if (Conteudo.compare(i, 5, "<?xml") != 0 || i + 5 >= Conteudo.size() ||
      static_cast<unsigned char>(Conteudo[i + 5]) > ' ')
    return Conteudo;
  const std::size_t f = Conteudo.find("?>", i);
  return f == std::string::npos ? Conteudo : Conteudo.substr(f + 2);
}

// The *.xsd files of a schema folder, sorted without case, shared by every
// component of the process: a sale makes a component of its own, and listing
// and sorting the folder cost more than the rest of finding its schema. The
// list is read again when the folder changes (another folder in its place, or
// a new modification time); a folder changed within the last two seconds is
// read again every time, since a change in the same tick of the file clock
// would leave the time as it was.
std::shared_ptr<const TStringList> ListaDeSchemasDaPasta(const std::string& Pasta) {
  struct TLida {
    dev_t dispositivo;
    ino_t inode;
    timespec modificada;
    std::shared_ptr<const TStringList> lista;
  };
  static std::mutex trava;
  static std::map<std::string, TLida> lidas;
  struct stat st {};
  const bool comEstado = ::stat(Pasta.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  const auto mesma = [&](const TLida& l) {
    return l.dispositivo == st.st_dev && l.inode == st.st_ino && l.modificada.tv_sec == st.st_mtim.tv_sec &&
           l.modificada.tv_nsec == st.st_mtim.tv_nsec;
  };
  if (comEstado) {
    const std::lock_guard<std::mutex> g(trava);
    const auto it = lidas.find(Pasta);
    if (it != lidas.end() && mesma(it->second)) return it->second.lista;
  }
  auto lista = std::make_shared<TStringList>();
  ListarArquivos(Pasta + "*.xsd", *lista, false);
  std::sort(lista->begin(), lista->end(),
            [](const std::string& a, const std::string& b) { return AnsiLowerCase(a) < AnsiLowerCase(b); });
  const bool assentada = comEstado && std::time(nullptr) - st.st_mtim.tv_sec >= 2;
  const std::lock_guard<std::mutex> g(trava);
  if (assentada && lista->Count() > 0)
    lidas[Pasta] = TLida{st.st_dev, st.st_ino, st.st_mtim, lista};
  else
    lidas.erase(Pasta);
  return lista;
}

}  // namespace

TVURuDFe::TVURuDFe(TComponent* AOwner, CriacaoAdiada) : TVURuComponent(AOwner) {}

TVURuDFe::TVURuDFe(TComponent* AOwner) : TVURuDFe(AOwner, CriacaoAdiada{}) { Iniciar(); }

void TVURuDFe::Iniciar() {
  FSeparadorVersao = "_v";
  FPConfiguracoes = CriarConfiguracoes();
  FPConfiguracoes->Name = "Configuracoes";
  FMAIL = nullptr;
  FIntegrador = nullptr;
  FSSL = std::make_unique<TDFeSSL>();
  FListaDeSchemas.reset();
  FPathSchemas.clear();

  TConfiguracoes& c = *FPConfiguracoes;
  TDFeSSL& ssl = *FSSL;
  ssl.SetURLPFX(c.Certificados().URLPFX());
  ssl.SetArquivoPFX(c.Certificados().ArquivoPFX());
  ssl.SetDadosPFX(c.Certificados().DadosPFX());
  ssl.NameSpaceURI = GetNameSpaceURI();
  ssl.SetNumeroSerie(c.Certificados().NumeroSerie());
  ssl.SetSenha(c.Certificados().Senha());
  ssl.ProxyHost = c.WebServices().ProxyHost();
  ssl.ProxyPass = c.WebServices().ProxyPass();
  ssl.ProxyPort = c.WebServices().ProxyPort();
  ssl.ProxyUser = c.WebServices().ProxyUser();
  ssl.TimeOut = c.WebServices().TimeOut();
  ssl.TimeOutPorThread = c.WebServices().TimeOutPorThread();
  ssl.SetSSLCryptLib(c.Geral().SSLCryptLib());
  ssl.SetSSLHttpLib(c.Geral().SSLHttpLib());
  ssl.SetSSLXmlSignLib(c.Geral().SSLXmlSignLib());

  OnGerarLog = nullptr;
  OnTransmit = nullptr;
  OnTransmitError = nullptr;
  OnAguardarEnvio = nullptr;
  FListaDeParams = std::make_shared<const TMemIniFile>();
  FParamsCarregados = false;
  EsquecerServicosLembrados();
}

TVURuDFe::~TVURuDFe() {
  FSSL.reset();
  FListaDeSchemas.reset();
  FPConfiguracoes.reset();
}

std::unique_ptr<TConfiguracoes> TVURuDFe::CriarConfiguracoes() { return std::make_unique<TConfiguracoes>(this); }

// ---- Links ----

void TVURuDFe::SetMAIL(TVURuMail* Value) {
  if (Value == FMAIL) return;
  if (FMAIL) FMAIL->RemoveFreeNotification(this);
  FMAIL = Value;
  if (Value) Value->FreeNotification(this);
}

void TVURuDFe::SetIntegrador(TVURuIntegrador* Value) {
  if (Value == FIntegrador) return;
  if (FIntegrador) FIntegrador->RemoveFreeNotification(this);
  FIntegrador = Value;
  if (Value) Value->FreeNotification(this);
}

void TVURuDFe::Notification(TComponent* AComponent, TOperation Operation) {
  TVURuComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // By kind, not identity: any e-mail component that goes clears the link.
  if (FMAIL && dynamic_cast<TVURuMail*>(AComponent))
    FMAIL = nullptr;
  else if (FIntegrador && dynamic_cast<TVURuIntegrador*>(AComponent))
    FIntegrador = nullptr;
}

// ---- Log and errors ----

void TVURuDFe::FazerLog(const std::string& Msg, bool& Tratado) {
  Tratado = false;
  if (!Msg.empty() && OnGerarLog) OnGerarLog(Msg, Tratado);
}

void TVURuDFe::GerarException(const std::string& Msg, const std::exception* E) {
  std::string texto = Msg;
  if (E) texto += std::string("\r\n") + E->what();
  bool tratado = false;
  FazerLog("ERRO: " + texto, tratado);
  if (!tratado) throw EVURuDFeException(texto);
}

// ---- Files ----

bool TVURuDFe::Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML, const std::string& aPath,
                      bool ConteudoEhUTF8) {
  try {
    const std::size_t posNome = PosicaoNome(NomeArquivo);
    const std::string nome = NomeArquivo.substr(posNome);
    if (Trim(nome).empty()) throw EVURuDFeException("Nome de arquivo não informado");

    std::string pasta = NomeArquivo.substr(0, posNome);
    if (pasta.empty()) pasta = aPath;
    if (Trim(pasta).empty()) pasta = Configuracoes().Arquivos().GetPathSalvar();
    pasta = CaminhoComBarra(pasta);

    std::string conteudo = ConteudoXML;
    for (std::size_t p; (p = conteudo.find(kMarcadorRemovido)) != std::string::npos;)
      conteudo.erase(p, std::char_traits<char>::length(kMarcadorRemovido));

    if (!ConteudoEhUTF8 || XmlDeclaraUTF8(conteudo))
      conteudo = GarantirXmlUTF8(XmlDeclaraUTF8(conteudo) ? conteudo : SemDeclaracaoInicial(conteudo));
    else
      conteudo = CDeclaracaoXmlUTF8 + SemDeclaracaoInicial(conteudo);

    // Whole or not at all: a crash mid-save leaves the former file.
    GravarArquivoInteiro(pasta + nome, conteudo, true);
    return true;
  } catch (const std::exception& E) {
    GerarException("Erro ao salvar.", &E);
    return false;
  }
}

// ---- E-mail ----

void TVURuDFe::EnviarEmail(const std::string& sPara, const std::string& sAssunto, const TStringList* sMensagem,
                           const TStringList* sCC, const TStringList* Anexos, std::istream* StreamNFe,
                           const std::string& NomeArq, const TStringList* sReplyTo) {
  if (!FMAIL) throw EVURuDFeException("Componente VURuMail não associado");
  TVURuMail& m = *FMAIL;
  m.Clear();
  m.AddAddress(sPara);
  m.Subject = sAssunto;
  if (sMensagem) {
    m.Body().SetText(sMensagem->Text());
    m.AltBody().SetText(RemoverTags(sMensagem->Text()));
  }
  m.ClearAttachments();
  if (StreamNFe) m.AddAttachment(StreamNFe, NomeArq, adAttachment);
  if (Anexos)
    for (const std::string& a : *Anexos) m.AddAttachment(a);
  if (sCC)
    for (const std::string& cc : *sCC) m.AddCC(cc);
  if (sReplyTo)
    for (const std::string& r : *sReplyTo) m.AddReplyTo(r);
  m.Send();
}

// ---- Schemas and versions ----

std::string TVURuDFe::NomeSchemaDoServico(const std::string&) { return ""; }
std::string TVURuDFe::GetNomeModeloDFe() { return ""; }
std::string TVURuDFe::GetNameSpaceURI() { return ""; }

std::string TVURuDFe::ExtrairVersaoSchema(const std::string& NomeArquivo) {
  const std::size_t p = NomeArquivo.find(FSeparadorVersao);
  if (p == std::string::npos) return "";
  const std::size_t inicio = p + FSeparadorVersao.size();
  const std::size_t fim = NomeArquivo.find(".xsd", inicio);
  if (fim == std::string::npos)  // up to the end but one character
    return inicio + 1 < NomeArquivo.size() ? NomeArquivo.substr(inicio, NomeArquivo.size() - inicio - 1) : "";
  return NomeArquivo.substr(inicio, fim - inicio);
}

std::string TVURuDFe::VersaoParaTexto(double Versao) {
  if (!(Versao > 0)) return "";
  TFormatSettings f = FormatoBrasileiro();
  f.DecimalSeparator = '.';
  return FormatFloat("0.00", Versao, f);
}

double TVURuDFe::TextoParaVersao(const std::string& Texto) {
  TFormatSettings f = FormatoBrasileiro();
  f.DecimalSeparator = '.';
  return StrToFloatDef(Texto, 0, f);
}

void TVURuDFe::LocalizarArquivoSchema(const std::string& NomeSchema, double& Versao, std::string& ArqSchema) {
  if (NomeSchema.empty()) return;
  ArqSchema.clear();
  const std::string pasta = Configuracoes().Arquivos().GetPathSchemas();
  if (pasta != FPathSchemas) {
    FListaDeSchemas.reset();
    FPathSchemas = pasta;
    ++FGeracaoSchemas;
  }
  // A component asks about its folder at most once a second: a note looks its
  // schema up every time it is checked.
  const auto agora = std::chrono::steady_clock::now();
  if (!FListaDeSchemas || agora - FSchemasVistosEm >= std::chrono::seconds(1)) {
    std::shared_ptr<const TStringList> lista = ListaDeSchemasDaPasta(pasta);
    if (lista->Count() == 0) {
      FListaDeSchemas.reset();
      ++FGeracaoSchemas;
      throw EVURuDFeException("Nenhum arquivo de Schema encontrado na pasta: \r\n" + pasta);
    }
    if (lista != FListaDeSchemas) {
      FListaDeSchemas = std::move(lista);
      ++FGeracaoSchemas;
    }
    FSchemasVistosEm = agora;
  }
  const TStringList& schemas = *FListaDeSchemas;

  const std::string candidato =
      Versao != 0 ? NomeSchema + FSeparadorVersao + VersaoParaTexto(Versao) + ".xsd" : NomeSchema + ".xsd";
  const int i = schemas.IndexOf(candidato);
  if (i >= 0) {
    ArqSchema = schemas[i];
  } else {
    const double pedida = Versao;
    Versao = 0;
    if (pedida > 0) {
      const std::string prefixo = NomeSchema + FSeparadorVersao;
      for (const std::string& entrada : schemas) {
        if (entrada.compare(0, prefixo.size(), prefixo) != 0) continue;
        const double v = TextoParaVersao(ExtrairVersaoSchema(entrada));
        if (v > 0 && v <= pedida && v > Versao) {
          Versao = v;
          ArqSchema = entrada;
        }
      }
    }
  }
  if (!ArqSchema.empty()) ArqSchema = pasta + ArqSchema;
}
