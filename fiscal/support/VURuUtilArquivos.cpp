#include "VURuUtilArquivos.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>

#include "QuorviVersion.h"
#include "VURuIniMemoria.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Settings and callers written for the stations' old paths still put "\" between
// folders; Linux file names in our installs never hold one, so it is a separator.
std::string NormalizarCaminho(std::string caminho) {
  std::replace(caminho.begin(), caminho.end(), '\\', '/');
  return caminho;
}

bool EhEndereco(const std::string& s) { return s.find("://") != std::string::npos || s.rfind("mailto:", 0) == 0; }

// ---- masks ----

struct Mascara {
  std::string pasta;   // with its final "/", "" for the current folder
  std::string padrao;  // folded to upper case
};

Mascara DividirMascara(const std::string& mascara) {
  const std::string m = NormalizarCaminho(mascara);
  const auto barra = m.rfind('/');
  Mascara r;
  if (barra != std::string::npos) {
    r.pasta = m.substr(0, barra + 1);
    r.padrao = m.substr(barra + 1);
  } else {
    r.padrao = m;
  }
  if (r.padrao == "*.*") r.padrao = "*";  // every name, with or without a dot
  r.padrao = AnsiUpperCase(r.padrao);
  return r;
}

// "*" any run of characters, "?" exactly one; both sides already folded. The
// usual one-star backtracking, linear in practice.
bool CasaPadrao(std::string_view nome, std::string_view padrao) {
  std::size_t n = 0, p = 0, estrelaP = std::string_view::npos, estrelaN = 0;
  auto avancarCaractere = [&](std::size_t pos) {
    std::size_t q = pos;
    LerUTF8(nome, q);
    return q;
  };
  while (n < nome.size()) {
    if (p < padrao.size() && padrao[p] == '*') {
      estrelaP = p++;
      estrelaN = n;
    } else if (p < padrao.size() && padrao[p] == '?') {
      ++p;
      n = avancarCaractere(n);
    } else if (p < padrao.size() && padrao[p] == nome[n]) {
      ++p;
      ++n;
    } else if (estrelaP != std::string_view::npos) {
      p = estrelaP + 1;
      estrelaN = avancarCaractere(estrelaN);
      n = estrelaN;
    } else {
      return false;
    }
  }
  while (p < padrao.size() && padrao[p] == '*') ++p;
  return p == padrao.size();
}

// Calls f(name) for every entry of the mask's folder that matches, in the order
// the file system gives them; f returns false to stop.
template <typename F>
void ParaCadaEntrada(const Mascara& m, F&& f) {
  DIR* d = opendir(m.pasta.empty() ? "." : m.pasta.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const std::string_view nome = e->d_name;
    if (nome == "." || nome == "..") continue;
    if (!CasaPadrao(AnsiUpperCase(nome), m.padrao)) continue;
    if (!f(std::string(nome))) break;
  }
  closedir(d);
}

std::string DataHoraArquivo(const std::string& caminho) {
  struct stat st {};
  if (stat(caminho.c_str(), &st) != 0) return "00000000000000";
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// ---- processes ----

std::vector<char*> VetorArgumentos(const std::vector<std::string>& args) {
  std::vector<char*> v;
  v.reserve(args.size() + 1);
  for (const auto& a : args) v.push_back(const_cast<char*>(a.c_str()));
  v.push_back(nullptr);
  return v;
}

// Starts the program with exactly these arguments (posix_spawnp: no shell, so no
// character of a setting or a file name can become a command). -1 when it could
// not be started.
pid_t Iniciar(const std::vector<std::string>& args) {
  if (args.empty() || args[0].empty()) return -1;
  auto argv = VetorArgumentos(args);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// A program we do not wait for is still reaped when it ends, so none is left
// behind as a zombie.
void LiberarAoTerminar(pid_t pid) {
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

bool Executavel(const std::string& comando) {
  auto ehExecutavel = [](const std::string& c) {
    struct stat st {};
    return stat(c.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(c.c_str(), X_OK) == 0;
  };
  if (comando.find('/') != std::string::npos) return ehExecutavel(comando);
  const char* path = std::getenv("PATH");
  std::string_view resto = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const auto dois = resto.find(':');
    const std::string_view pasta = resto.substr(0, dois);
    if (ehExecutavel((pasta.empty() ? std::string(".") : std::string(pasta)) + "/" + comando)) return true;
    if (dois == std::string_view::npos) return false;
    resto.remove_prefix(dois + 1);
  }
}

// ---- libraries ----

thread_local std::string ultimoErroDLL;

void GuardarErroDLL() {
  const char* e = dlerror();
  ultimoErroDLL = e ? e : "";
}

std::once_flag bloqueioProcurado;
std::atomic<TBloqueioEntrada> bloqueioEntrada{nullptr};

}  // namespace

// ---- Folders and paths ----

namespace {
std::mutex travaPastaDefinida;
std::string pastaDefinida;
}  // namespace

void quorvi::internal::DefinirPastaAplicacao(const std::string& Pasta) {
  std::lock_guard<std::mutex> g(travaPastaDefinida);
  pastaDefinida = CaminhoComBarra(Pasta);
}

std::string PastaAplicacao() {
  {
    std::lock_guard<std::mutex> g(travaPastaDefinida);
    if (!pastaDefinida.empty()) return pastaDefinida;
  }
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return CaminhoComBarra(fs::current_path(ec).string());
  return CaminhoComBarra(exe.parent_path().string());
}

std::string CaminhoComBarra(const std::string& Caminho) {
  std::string r = Trim(Caminho);
  if (!r.empty() && r.back() != '/' && r.back() != '\\') r += '/';
  return r;
}

std::string CaminhoSemBarra(const std::string& Caminho) {
  std::string r = Trim(Caminho);
  while (!r.empty() && (r.back() == '/' || r.back() == '\\')) r.pop_back();
  return r;
}

// ---- Listing and deleting ----

void ListarArquivos(const std::string& Mascara, TStringList& Lista, bool ComCaminho, int TipoOrdem, int Ordem) {
  Lista.Clear();
  const ::Mascara m = DividirMascara(Mascara);
  const std::string prefixo = ComCaminho ? m.pasta : std::string();
  if (TipoOrdem == osNenhuma) {
    ParaCadaEntrada(m, [&](const std::string& nome) {
      Lista.Add(prefixo + nome);
      return true;
    });
    return;
  }
  // By time: "yyyymmddhhnnss|" in front, so the text order is the time order and
  // names break ties; the prefix is removed again after sorting.
  struct Entrada {
    std::string chave, texto;
  };
  std::vector<Entrada> entradas;
  const bool porData = TipoOrdem == osDataHora;
  ParaCadaEntrada(m, [&](const std::string& nome) {
    std::string texto = prefixo + nome;
    std::string chave = porData ? DataHoraArquivo(m.pasta + nome) + "|" + texto : texto;
    entradas.push_back(Entrada{AnsiUpperCase(chave), std::move(texto)});
    return true;
  });
  std::stable_sort(entradas.begin(), entradas.end(),
                   [](const Entrada& a, const Entrada& b) { return a.chave < b.chave; });
  if (Ordem == ooDescendente) std::reverse(entradas.begin(), entradas.end());
  Lista.Lines.reserve(entradas.size());
  for (auto& e : entradas) Lista.Add(std::move(e.texto));
}

bool ExisteArquivoMascara(const std::string& Mascara) {
  bool achou = false;
  ParaCadaEntrada(DividirMascara(Mascara), [&](const std::string&) {
    achou = true;
    return false;
  });
  return achou;
}

void ApagarArquivosMascara(const std::string& Mascara, bool GerarErro) {
  const ::Mascara m = DividirMascara(Mascara);
  std::vector<std::string> nomes;  // collected first: deleting while reading the folder may skip entries
  ParaCadaEntrada(m, [&](const std::string& nome) {
    nomes.push_back(nome);
    return true;
  });
  for (const auto& nome : nomes) {
    const std::string caminho = m.pasta + nome;
    if (unlink(caminho.c_str()) != 0 && GerarErro) throw Exception("Erro ao apagar: " + caminho);
  }
}

bool CopiarArquivo(const std::string& Origem, const std::string& Destino, bool FalharSeExistir) {
  std::error_code ec;
  const auto opcao = FalharSeExistir ? fs::copy_options::none : fs::copy_options::overwrite_existing;
  return fs::copy_file(NormalizarCaminho(Origem), NormalizarCaminho(Destino), opcao, ec) && !ec;
}

// ---- Writing files ----

void EscreverArquivo(const std::string& NomeArquivo, const AnsiString& Dados, bool Anexar, bool QuebraLinha,
                     bool CriarPasta) {
  if (NomeArquivo.empty()) return;
  const std::string nome = NormalizarCaminho(NomeArquivo);
  std::error_code ec;
  const bool existe = fs::exists(nome, ec);
  if (existe && Dados.empty()) return;
  if (!existe && CriarPasta) {
    const fs::path pasta = fs::path(nome).parent_path();
    if (!pasta.empty() && !fs::exists(pasta, ec)) {
      fs::create_directories(pasta, ec);
      if (ec) throw EFCreateError("Cannot create file \"" + nome + "\". " + ec.message());
    }
  }
  // Appending opens with O_APPEND even when the file is new: two writers that both
  // found no file would otherwise each truncate what the other had just written.
  const bool anexar = Anexar;
  const int fd = open(nome.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (anexar ? O_APPEND : 0), 0666);
  if (fd < 0) throw EFCreateError("Cannot create file \"" + nome + "\". " + std::strerror(errno));
  // Readers are welcome; writers take turns. Two threads or programs appending
  // to one log wait for each other instead of losing a line.
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  const auto falhar = [&](const char* onde) {
    const std::string erro = std::strerror(errno);
    close(fd);
    throw EWriteError(std::string(onde) + " \"" + nome + "\". " + erro);
  };
  if (!anexar && ftruncate(fd, 0) != 0) falhar("Stream write error");
  static const char kCRLF[] = "\r\n";
  iovec partes[2] = {{const_cast<char*>(Dados.data()), Dados.size()},
                     {const_cast<char*>(kCRLF), QuebraLinha ? 2u : 0u}};
  int i = 0;
  while (i < 2) {
    if (partes[i].iov_len == 0) {
      ++i;
      continue;
    }
    const ssize_t n = writev(fd, partes + i, 2 - i);
    if (n < 0) {
      if (errno == EINTR) continue;
      falhar("Stream write error");
    }
    std::size_t resto = static_cast<std::size_t>(n);
    while (i < 2 && resto >= partes[i].iov_len) resto -= partes[i++].iov_len;
    if (i < 2) {
      partes[i].iov_base = static_cast<char*>(partes[i].iov_base) + resto;
      partes[i].iov_len -= resto;
    }
  }
  if (close(fd) != 0) throw EWriteError("Stream write error \"" + nome + "\". " + std::strerror(errno));
}

namespace {
[[noreturn]] void FalhaGravacao(const std::string& arquivo, const char* passo, int erro) {
  throw EWriteError("Erro gravando o arquivo " + arquivo + " (" + passo + ": " + std::strerror(erro) + ")");
}

// The temporary file is removed unless the rename took it over.
struct TemporarioGravacao {
  std::string caminho;
  int fd = -1;
  bool renomeado = false;
  ~TemporarioGravacao() {
    if (fd >= 0) close(fd);
    if (!renomeado && !caminho.empty()) unlink(caminho.c_str());
  }
};
}  // namespace

void GravarArquivoInteiro(const std::string& NomeArquivo, std::string_view Dados, bool CriarPasta, int Modo,
                          TDescarga Descarga) {
  GravarArquivoInteiro(NomeArquivo, [Dados](const TEscritaArquivoInteiro& Escreve) { Escreve(Dados); }, CriarPasta,
                       Modo, Descarga);
}

void GravarArquivoInteiro(const std::string& NomeArquivo,
                          const std::function<void(const TEscritaArquivoInteiro& Escreve)>& Produz, bool CriarPasta,
                          int Modo, TDescarga Descarga) {
  const bool duravel = Descarga == TDescarga::Duravel;
  const std::string destino = NormalizarCaminho(NomeArquivo);
  fs::path pasta = fs::path(destino).parent_path();
  if (pasta.empty()) pasta = ".";
  if (CriarPasta) {
    std::error_code ec;
    fs::create_directories(pasta, ec);
    if (ec) throw EWriteError("Erro gravando o arquivo " + destino + " (criar pasta: " + ec.message() + ")");
  }

  mode_t modo = 0644;
  if (Modo != ManterModoArquivo) {
    modo = static_cast<mode_t>(Modo) & 07777;
  } else {
    struct stat st;
    if (stat(destino.c_str(), &st) == 0) modo = st.st_mode & 07777;
  }

  TemporarioGravacao tmp;
  std::string modelo = destino + ".tmpXXXXXX";
  tmp.fd = mkostemp(modelo.data(), O_CLOEXEC);  // created 0600: nobody sees it half-written
  if (tmp.fd < 0) FalhaGravacao(destino, "criar temporário", errno);
  tmp.caminho = modelo;

  Produz([&](std::string_view Dados) {
    const char* p = Dados.data();
    size_t resta = Dados.size();
    while (resta > 0) {
      const ssize_t n = write(tmp.fd, p, resta);
      if (n < 0) {
        if (errno == EINTR) continue;
        FalhaGravacao(destino, "gravar", errno);
      }
      p += n;
      resta -= static_cast<size_t>(n);
    }
  });
  if (fchmod(tmp.fd, modo) != 0) FalhaGravacao(destino, "permissões", errno);
  if (duravel && fsync(tmp.fd) != 0) FalhaGravacao(destino, "descarregar", errno);
  const int fd = tmp.fd;
  tmp.fd = -1;
  if (close(fd) != 0) FalhaGravacao(destino, "fechar", errno);
  if (rename(tmp.caminho.c_str(), destino.c_str()) != 0) FalhaGravacao(destino, "renomear", errno);
  tmp.renomeado = true;

  if (!duravel) return;
  // The rename reaches the disk only when the folder is flushed.
  const int dfd = open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
}

void ApagarRegistroVazio(const std::string& NomeArquivo) {
  const std::string nome = NormalizarCaminho(NomeArquivo);
  if (unlink(nome.c_str()) != 0 && errno != ENOENT) FalhaGravacao(nome, "apagar", errno);
}

void GravarTextoArquivo(const std::string& NomeArquivo, const AnsiString& Dados, bool CriarPasta) {
  EscreverArquivo(NomeArquivo, Dados, false, false, CriarPasta);
}

void AnexarLinhaLog(const std::string& NomeArquivo, const AnsiString& Linha, bool Traduzir) {
  if (NomeArquivo.empty()) return;
  try {
    EscreverArquivo(NomeArquivo, Traduzir ? AnsiString(TraduzirNaoImprimiveis(Linha)) : Linha, true, true, false);
  } catch (...) {
  }
}

// ---- Processes and devices ----

std::vector<std::string> DividirParametros(const std::string& Parametros) {
  std::vector<std::string> args;
  std::string atual;
  bool temArgumento = false, entreAspas = false;
  for (char c : Parametros) {
    if (c == '"') {
      entreAspas = !entreAspas;
      temArgumento = true;
    } else if (!entreAspas && (c == ' ' || c == '\t')) {
      if (temArgumento) args.push_back(std::move(atual));
      atual.clear();
      temArgumento = false;
    } else {
      atual += c;
      temArgumento = true;
    }
  }
  if (temArgumento) args.push_back(std::move(atual));
  return args;
}

void ExecutarComando(const std::string& Comando, const std::vector<std::string>& Argumentos, bool Esperar,
                     int /*Exibicao*/) {
  std::string comando = Trim(Comando);
  if (comando.empty()) return;
  if (!EhEndereco(comando)) comando = NormalizarCaminho(comando);
  std::vector<std::string> args;
  if (Esperar || Executavel(comando)) {
    args.reserve(Argumentos.size() + 1);
    args.push_back(comando);
    args.insert(args.end(), Argumentos.begin(), Argumentos.end());
  } else {
    // A document, folder or address: the desktop's opener picks the program.
    args = {"xdg-open", comando};
  }
  const pid_t pid = Iniciar(args);
  if (pid < 0) return;  // a start failure is not reported
  if (!Esperar) {
    LiberarAoTerminar(pid);
    return;
  }
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

void ExecutarComando(const std::string& Comando, const std::string& Parametros, bool Esperar, int Exibicao) {
  ExecutarComando(Comando, DividirParametros(Trim(Parametros)), Esperar, Exibicao);
}

void AbrirNoShell(const std::string& ArquivoOuEndereco) {
  ExecutarComando(ArquivoOuEndereco, std::vector<std::string>{}, false, SW_SHOWNORMAL);
}

bool DescarregarUnidade(const std::string& Unidade) {
  std::string nome = Unidade;
  if (nome.rfind("\\\\.\\", 0) == 0) nome.erase(0, 4);  // the old device-namespace prefix
  nome = NormalizarCaminho(nome);
  if (nome.empty()) return false;
  std::error_code ec;
  if (nome.find('/') == std::string::npos && !fs::exists(nome, ec) && fs::exists("/dev/" + nome, ec))
    nome = "/dev/" + nome;
  // O_NONBLOCK: a serial port must not hang the open waiting for its carrier.
  const int fd = open(nome.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_SYNC | O_CLOEXEC);
  if (fd < 0) return false;
  int rc;
  if (isatty(fd)) {
    // Wait until the port has sent every byte; clear O_NONBLOCK first, as tcdrain
    // must block.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    rc = tcdrain(fd);
  } else {
    rc = fsync(fd);
  }
  close(fd);
  return rc == 0;
}

// ---- Vendor libraries ----

bool CarregarFuncaoDLLHandle(const std::string& Biblioteca, const std::string& Funcao, void*& Ponteiro,
                             TModuloDLL& Modulo) {
  Ponteiro = nullptr;
  Modulo = nullptr;
  // dlopen of an empty name would hand back the program itself.
  if (Trim(Biblioteca).empty() || Funcao.empty()) {
    ultimoErroDLL = "nome de biblioteca ou função vazio";
    return false;
  }
  const std::string nome = NormalizarCaminho(Trim(Biblioteca));
  Modulo = dlopen(nome.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!Modulo) {
    GuardarErroDLL();
    return false;
  }
  dlerror();
  Ponteiro = dlsym(Modulo, Funcao.c_str());
  if (!Ponteiro) {
    GuardarErroDLL();
    return false;
  }
  ultimoErroDLL.clear();
  return true;
}

bool CarregarFuncaoDLL(const std::string& Biblioteca, const std::string& Funcao, void*& Ponteiro) {
  TModuloDLL modulo = nullptr;
  return CarregarFuncaoDLLHandle(Biblioteca, Funcao, Ponteiro, modulo);
}

bool DescarregarDLL(const std::string& Biblioteca) {
  const std::string nome = NormalizarCaminho(Trim(Biblioteca));
  if (nome.empty()) return true;
  void* h = dlopen(nome.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!h) return true;  // not loaded
  dlclose(h);           // the reference this look-up just took
  return dlclose(h) == 0;
}

std::string UltimoErroDLL() { return ultimoErroDLL; }

void CarregarBloqueioEntrada() {
  std::call_once(bloqueioProcurado, [] {
    TBloqueioEntrada f = nullptr;
    CarregarFuncaoDLL("USER32.DLL", "BlockInput", f);
    bloqueioEntrada.store(f);
  });
}

TBloqueioEntrada BloqueioEntrada() { return bloqueioEntrada.load(); }

// ---- System facts ----

std::string CodigoErroHexa(int CodigoErro) {
  const unsigned codigo = static_cast<unsigned>(CodigoErro == 0 ? errno : CodigoErro);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", codigo);
  return buf;
}

std::string LerVersaoRecurso(const std::string& NomeArquivo) {
  std::error_code ec;
  if (NomeArquivo.empty() || !fs::equivalent(NormalizarCaminho(NomeArquivo), "/proc/self/exe", ec) || ec)
    return "";
  return QUORVI_VERSION;
}

// ---- INI text ----

bool PareceTextoIni(const std::string& Texto) {
  return Texto.find('[') != std::string::npos && Texto.find(']') != std::string::npos &&
         Texto.find('=') != std::string::npos;
}

bool PareceTextoXml(const std::string& Texto) {
  return Texto.find('<') != std::string::npos && Texto.find('>') != std::string::npos;
}

bool PareceNomeArquivo(const std::string& Texto) {
  return !Texto.empty() && !PareceTextoXml(Texto) && !PareceTextoIni(Texto) && TamanhoTexto(Texto) <= 254;
}

void CarregarIni(const std::string& IniOuArquivo, TMemIniFile& Ini) {
  TStringList linhas;
  if (PareceTextoIni(IniOuArquivo)) {
    // Settings may carry bytes as "\x" escapes; they are ANSI bytes.
    linhas.SetText(BytesAnsiParaTexto(TextoEscapadoParaBytes(IniOuArquivo)));
  } else if (!PareceNomeArquivo(IniOuArquivo)) {
    throw Exception("String INI informada não é válida.");
  } else {
    std::error_code ec;
    if (!fs::is_regular_file(NormalizarCaminho(IniOuArquivo), ec))
      throw Exception("Arquivo: " + IniOuArquivo + " não encontrado.");
    linhas.LoadFromFile(NormalizarCaminho(IniOuArquivo));
  }
  Ini.SetStrings(linhas);
}
