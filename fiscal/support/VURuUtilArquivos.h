#pragma once
// Files, folders, processes and vendor libraries: the operating-system part of
// the support toolbox.
//
// Paths use "/" as the folder separator; a trailing "\" written by older settings
// still counts as a folder ending. File contents are byte strings written as they
// are. Masks are a folder plus a pattern with "*" and "?", matched without regard
// to case, as the stations' files were always found.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "VURuTypes.h"

class TMemIniFile;

// ---- Folders and paths ----
// The running program's folder, ending in "/" (unless a test pointed it elsewhere).
std::string PastaAplicacao();
std::string CaminhoComBarra(const std::string& Caminho);
std::string CaminhoSemBarra(const std::string& Caminho);

// ---- Listing and deleting by mask ----
constexpr int osNenhuma = 0;      // sort kind: the file system's order
constexpr int osDataHora = 1;     // sort kind: by modification time, then name
constexpr int osNome = 2;         // any other kind: by the entry text
constexpr int ooAscendente = 1;   // sort order
constexpr int ooDescendente = 2;  // sort order: newest / last first

// Clears the list and fills it with the entries matching the mask (folders too,
// "." and ".." skipped), with the mask's folder in front when ComCaminho is set.
void ListarArquivos(const std::string& Mascara, TStringList& Lista, bool ComCaminho = true,
                    int TipoOrdem = osNenhuma, int Ordem = ooAscendente);
bool ExisteArquivoMascara(const std::string& Mascara);
// Deletes the matching files; with GerarErro a failed deletion raises
// "Erro ao apagar: " + folder + name, otherwise failures are skipped.
void ApagarArquivosMascara(const std::string& Mascara, bool GerarErro = false);
bool CopiarArquivo(const std::string& Origem, const std::string& Destino, bool FalharSeExistir = false);

// ---- Writing files ----
// Nothing for an empty name, nor for empty data when the file exists. Appends
// (when asked and the file exists) or replaces; adds CR LF with QuebraLinha; makes
// the missing folders with CriarPasta. Other processes may read the file, not
// write it, meanwhile. Errors raise EFCreateError / EWriteError.
void EscreverArquivo(const std::string& NomeArquivo, const AnsiString& Dados, bool Anexar = false,
                     bool QuebraLinha = true, bool CriarPasta = false);
void GravarTextoArquivo(const std::string& NomeArquivo, const AnsiString& Dados, bool CriarPasta = false);
// One line appended to a log; a log that cannot be written never stops the work
// being logged, so every error is swallowed.
void AnexarLinhaLog(const std::string& NomeArquivo, const AnsiString& Linha, bool Traduzir = false);

class EWriteError : public Exception {
 public:
  using Exception::Exception;
};

// The one way a fiscal file (a signed or processed note, an event, a CF-e, a
// signed PAF file) is saved: the bytes go to a temporary file beside the target,
// which is flushed to disk and renamed over it, and the folder is flushed so the
// rename itself survives a crash. A reader, or a process killed at any point,
// sees the old file or the new one, never an empty or half-written one. Modo:
// ManterModoArquivo keeps the replaced file's mode bits (0644 for a new file).
// Raises EWriteError naming the file, the step and the system's reason; the old
// file is then left as it was and the temporary one removed.
//
// Descarga SemDescarga leaves out both flushes, for a record whose old content
// is as safe as the new after a crash and whose empty file is too (a record
// cleared of its last entry): the write is still whole, only not forced to disk.
inline constexpr int ManterModoArquivo = -1;
enum class TDescarga { Duravel, SemDescarga };
void GravarArquivoInteiro(const std::string& NomeArquivo, std::string_view Dados, bool CriarPasta = false,
                          int Modo = ManterModoArquivo, TDescarga Descarga = TDescarga::Duravel);
// The same for a content too large to hold in memory (a signed PAF file of the
// fiscal memory): Produz hands it over in pieces to the writer it is given.
// What Produz raises leaves the old file as it was.
using TEscritaArquivoInteiro = std::function<void(std::string_view Pedaco)>;
void GravarArquivoInteiro(const std::string& NomeArquivo,
                          const std::function<void(const TEscritaArquivoInteiro& Escreve)>& Produz,
                          bool CriarPasta = false, int Modo = ManterModoArquivo,
                          TDescarga Descarga = TDescarga::Duravel);
// A record left with nothing in it, taken away instead of saved empty (an
// absent record reads as an empty one, and no new file is made for it). Not
// forced to disk, as an empty save is not. Nothing for a missing file; anything
// else that cannot be removed (a folder in its place) raises EWriteError.
void ApagarRegistroVazio(const std::string& NomeArquivo);

// ---- Processes and devices ----
// Window show modes of the callers; a Linux program has no start-up window state,
// so they are accepted and not used.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;

// Starts Comando (a program, or with Esperar false also a document or address that
// the desktop opens) with Parametros split into arguments at blanks, double quotes
// grouping. Never through a shell: nothing in the texts is interpreted. With
// Esperar the call returns when the program ends. Failures are not reported.
void ExecutarComando(const std::string& Comando, const std::string& Parametros = "",
                     bool Esperar = false, int Exibicao = SW_SHOWNORMAL);
// The same with the arguments already apart.
void ExecutarComando(const std::string& Comando, const std::vector<std::string>& Argumentos,
                     bool Esperar, int Exibicao = SW_SHOWNORMAL);
void AbrirNoShell(const std::string& ArquivoOuEndereco);
// The arguments ExecutarComando makes of a parameter text.
std::vector<std::string> DividirParametros(const std::string& Parametros);

// Flushes what the system holds for a device or file (tcdrain for a terminal,
// fsync otherwise); a bare name means the device under /dev. True when it worked.
bool DescarregarUnidade(const std::string& Unidade);

// ---- Vendor libraries ----
// A library is loaded by its configured file name (dlopen's search order when the
// name has no folder) and stays loaded; looking a function up again only adds a
// reference. The pointer is cleared first and stays empty when the library or
// the function is missing; nothing is raised.
using TModuloDLL = void*;
bool CarregarFuncaoDLLHandle(const std::string& Biblioteca, const std::string& Funcao, void*& Ponteiro,
                             TModuloDLL& Modulo);
bool CarregarFuncaoDLL(const std::string& Biblioteca, const std::string& Funcao, void*& Ponteiro);
// Typed form: CarregarFuncaoDLL(lib, "SatAtivar", pAtivar) with pAtivar a function pointer.
template <typename F>
  requires std::is_function_v<F>
bool CarregarFuncaoDLL(const std::string& Biblioteca, const std::string& Funcao, F*& Ponteiro) {
  void* p = nullptr;
  const bool ok = CarregarFuncaoDLL(Biblioteca, Funcao, p);
  Ponteiro = reinterpret_cast<F*>(p);
  return ok;
}
// True for an empty name or a library that is not loaded; otherwise releases one
// reference and gives the system's answer.
bool DescarregarDLL(const std::string& Biblioteca);
// The loader's last error text (dlerror), for logs; "" when there is none.
std::string UltimoErroDLL();

// The input-blocking function of the devices' critical commands (true blocks
// keyboard and mouse, false releases). Looked up once; no Linux desktop offers
// it, so the pointer stays unset and callers skip the call.
using TBloqueioEntrada = int (*)(int Bloquear);
void CarregarBloqueioEntrada();
TBloqueioEntrada BloqueioEntrada();  // nullptr when unset

// ---- System facts ----
// The code (the calling thread's last error, errno, when 0) as 8 upper-case hex digits.
std::string CodigoErroHexa(int CodigoErro = 0);
// The version of a program file: the version compiled into this program for its
// own executable, "" for any other file (Linux files carry no version resource).
std::string LerVersaoRecurso(const std::string& NomeArquivo);

// ---- INI text ----
bool PareceTextoIni(const std::string& Texto);
bool PareceTextoXml(const std::string& Texto);
bool PareceNomeArquivo(const std::string& Texto);
// INI text (with "\x" escapes) or the name of an INI file into the INI object,
// replacing its content; raises "String INI informada não é válida." or
// "Arquivo: %s não encontrado.".
void CarregarIni(const std::string& IniOuArquivo, TMemIniFile& Ini);

namespace quorvi::internal {
// Points PastaAplicacao at Pasta (tests use a temporary folder); an empty text
// goes back to the executable's folder.
void DefinirPastaAplicacao(const std::string& Pasta);
}  // namespace quorvi::internal
