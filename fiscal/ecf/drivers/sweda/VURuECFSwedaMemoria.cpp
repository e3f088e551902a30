// The Sweda driver's fiscal-memory readings (printed and as lines), the MFD
// readings of the thermal family, and the files made by the maker's library
// CONVECF.DLL, to which the port is handed for the length of the call.

#include <filesystem>

#include "VURuECFSweda.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace sweda {
namespace {
constexpr const char* kBiblioteca = "CONVECF.DLL";
// Dates for the printer's commands and for the library, written directly:
// nothing process-wide is changed.
std::string DDMMYY(TDateTime Data) { return FormatDateTime("ddmmyy", Data, FormatoBrasileiro()); }
// The library takes dates with slashes, the printer's commands take them run together: 5 March
// 2024 is "05/03/24" here and "050324" from DDMMYY.
std::string DataBarras(TDateTime Data) { return FormatDateTime("dd/mm/yy", Data, FormatoBrasileiro()); }
// The fixed part of the time allowed for a printed reading, by family; the callers add the span
// asked for. Reductions 1 to 50 on swdB give 400 + 49 = 449, on swdST 40 + 49 = 89.
int BaseMemoriaFiscal(TVURuECFSwedaVersao v) { return v == swdST ? 40 : v == swdB ? 400 : 180; }
std::string NaoGerado(const std::string& Funcao, const std::string& Arquivo) {
  return "Erro na execução de " + Funcao + ".\r\nArquivo: \"" + Arquivo + "\" não gerado";
}
}  // namespace
}  // namespace sweda

// ---- Readings ----

void TVURuECFSweda::LeituraXSerial(TStringList& Linhas) {
  // Only the thermal family sends the reading as text; an empty list would be
  // taken for a reading.
  if (GetVersaoSweda() != swdST) ErroNaoImplementado("LeituraXSerial");
  ColetaLeituraSerial("13|", Linhas);
}

// The printed reading by reduction number. Both ends go out in four digits, so 1 to 50 makes
// "1500010050". Simplificada counts only on the thermal family, which gets "NS" at the end; the
// others print the same reading whether it is set or not.
void TVURuECFSweda::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) {
  const TVURuECFSwedaVersao v = GetVersaoSweda();
  AguardaImpressao = true;
  EnviaComando("15" + InteiroComZeros(ReducaoInicial, 4) + InteiroComZeros(ReducaoFinal, 4) +
                   (v == swdST && Simplificada ? "NS" : ""),
               sweda::BaseMemoriaFiscal(v) + (ReducaoFinal - ReducaoInicial));
}

void TVURuECFSweda::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) {
  const TVURuECFSwedaVersao v = GetVersaoSweda();
  AguardaImpressao = true;
  // DateOf drops the time of day, so the allowance grows by whole days: 1 to 31 January adds 30 to
  // the base.
  EnviaComando("16" + sweda::DDMMYY(DataInicial) + sweda::DDMMYY(DataFinal) + (v == swdST && Simplificada ? "NS" : ""),
               sweda::BaseMemoriaFiscal(v) + static_cast<int>(DateOf(DataFinal) - DateOf(DataInicial)));
}

void TVURuECFSweda::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                               bool Simplificada) {
  // The serial form of command 15 puts "|" after the range and marks the simplified reading with
  // "S" alone, not with the "NS" of the printed form. The lines arrive in Linhas through
  // ColetaLeituraSerial.
  ColetaLeituraSerial("15" + InteiroComZeros(ReducaoInicial, 4) + InteiroComZeros(ReducaoFinal, 4) + "|" +
                          (GetVersaoSweda() == swdST && Simplificada ? "S" : ""),
                      Linhas);
}

void TVURuECFSweda::LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                               bool Simplificada) {
  ColetaLeituraSerial("16" + sweda::DDMMYY(DataInicial) + sweda::DDMMYY(DataFinal) + "|" +
                          (GetVersaoSweda() == swdST && Simplificada ? "S" : ""),
                      Linhas);
}

void TVURuECFSweda::LeituraMFDSerial(int COOInicial, int COOFinal, TStringList& Linhas, TVURuECFTipoDocumentoSet) {
  // Declared ahead of the version check and the reading, so that the 300 ms pause comes on the way
  // out however the method ends, an exception included.
  const vuruecf::AoSair pausa([] { vuruecf::Pausa(300); });
  if (GetVersaoSweda() != swdST) ErroNaoImplementado("LeituraMFDSerial");
  // The MFD ranges end in "#" where the fiscal-memory ones end in "|". The document-type set is
  // not used: the range alone decides what is read.
  ColetaLeituraSerial("55" + InteiroComZeros(COOInicial, 6) + InteiroComZeros(COOFinal, 6) + "#", Linhas);
}

void TVURuECFSweda::LeituraMFDSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                     TVURuECFTipoDocumentoSet) {
  const vuruecf::AoSair pausa([] { vuruecf::Pausa(300); });
  if (GetVersaoSweda() != swdST) ErroNaoImplementado("LeituraMFDSerial");
  ColetaLeituraSerial("56" + sweda::DDMMYY(DataInicial) + sweda::DDMMYY(DataFinal) + "#", Linhas);
}

// ---- The maker's library ----

// Only the program's own folder when no folder is set: a library of that
// name found on the system's search path or in the current folder is not ours
// to hand the port to.
std::string TVURuECFSweda::PastaDLLSweda() const {
  // CarregaDLLSweda puts file names straight after this text, so it has to end in a separator.
  const std::string p = GetPathDLL();
  return p.empty() ? CaminhoComBarra(PastaAplicacao()) : p;
}

// Runs before each use of the library and can be repeated: entry points already found are kept,
// and only those still null are looked up.
void TVURuECFSweda::CarregaDLLSweda() {
  namespace fs = std::filesystem;
  const std::string pasta = PastaDLLSweda();
  const std::string biblioteca = pasta + sweda::kBiblioteca;
  // Tested first so that the message names this auxiliary file, before any function is looked up
  // in the main library.
  if (!fs::exists(pasta + "Swmfd.dll")) throw EVURuECFErro("Não foi encontrada a dll auxiliar Swmfd.dll.");
  std::error_code ec;
  // The overload with an error code does not throw, so an SWC.INI that is absent or cannot be
  // removed does not stop the loading.
  fs::remove(pasta + "SWC.INI", ec);
  // Fills one function pointer. On failure the pointer goes back to null before the throw, so the
  // next call tries that function again; those loaded before it stay loaded.
  auto carrega = [&](auto*& Entrada, const char* Funcao) {
    if (Entrada) return;
    if (!CarregarFuncaoDLL(biblioteca, Funcao, Entrada) || !Entrada) {
      Entrada = nullptr;
      throw EVURuECFErro(std::string("Erro ao carregar a função:") + Funcao + " de: " + sweda::kBiblioteca);
    }
  };
  carrega(xECF_AbrePortaSerial, "ECF_AbrePortaSerial");
  carrega(xECF_DownloadMFD, "ECF_DownloadMFD");
  carrega(xECF_ReproduzirMemoriaFiscalMFD, "ECF_ReproduzirMemoriaFiscalMFD");
  carrega(xECF_FechaPortaSerial, "ECF_FechaPortaSerial");
  carrega(xECF_DownloadMF, "ECF_DownloadMF");
}

void TVURuECFSweda::AbrePortaDLLSweda() {
  // The library answers 1 for success, here and in the calls below; any other value is reported
  // with its number.
  const int r = xECF_AbrePortaSerial();
  if (r != 1) throw EVURuECFErro("Erro: " + IntToStr(r) + " ao abrir a Porta com:\r\nECF_AbrePortaSerial");
}

// The frame shared by the operations that use the library: load it, hand over the port, open it
// through the library, run Operacao, close it, then look for the file. Operacao reports failure by
// throwing, and Funcao serves only for the message about a file that was not made.
void TVURuECFSweda::ComPortaDaDLL(const std::function<void()>& Operacao, const AnsiString& NomeArquivo,
                                  const std::string& Funcao) {
  // Loading comes before the port is handed over, so a missing library or function fails while the
  // driver still holds the port.
  CarregaDLLSweda();
  ComPortaEntregue([&] {
    try {
      AbrePortaDLLSweda();
      Operacao();
    } catch (...) {
      // The library closes its port before the exception leaves the lambda, even when the opening
      // itself was what failed. Without this the port would still be open in the library when
      // ComPortaEntregue gets control back.
      xECF_FechaPortaSerial();
      throw;
    }
    xECF_FechaPortaSerial();
  });
  // A return code of 1 does not settle the matter: the file must also exist on disk.
  if (!std::filesystem::exists(std::string(NomeArquivo))) throw EVURuECFErro(sweda::NaoGerado(Funcao, NomeArquivo));
}

void TVURuECFSweda::EspelhoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                                   TVURuECFTipoDocumentoSet) {
  ComPortaDaDLL(
      [&] {
        // "1" goes with a range of dates and "2", in the overload below, with a range of COO
        // numbers in six digits. The temporary strings live until the call returns, so their
        // c_str() pointers stay valid throughout it.
        const int r = xECF_DownloadMFD(NomeArquivo.c_str(), "1", sweda::DataBarras(DataInicial).c_str(),
                                       sweda::DataBarras(DataFinal).c_str(), "0");
        if (r != 1) throw EVURuECFErro("Erro ao executar ECF_DownloadMFD.\r\nCod.: " + IntToStr(r));
      },
      NomeArquivo, "ECF_DownloadMFD");
}

void TVURuECFSweda::EspelhoMFD_DLL(int COOInicial, int COOFinal, const AnsiString& NomeArquivo,
                                   TVURuECFTipoDocumentoSet) {
  ComPortaDaDLL(
      [&] {
        const int r = xECF_DownloadMFD(NomeArquivo.c_str(), "2", InteiroComZeros(COOInicial, 6).c_str(),
                                       InteiroComZeros(COOFinal, 6).c_str(), "0");
        if (r != 1) throw EVURuECFErro("Erro ao executar ECF_DownloadMFD.\r\nCod.: " + IntToStr(r));
      },
      NomeArquivo, "ECF_DownloadMFD");
}

// The binary fiscal memory (MF.BIN beside the file), then the file reproduced from it.
void TVURuECFSweda::ArquivoMFD(const std::string& Inicio, const std::string& Fim, const AnsiString& NomeArquivo,
                               const std::function<void()>& Valida) {
  ComPortaDaDLL(
      [&] {
        // Runs with the port already open, so a refusal thrown here leaves through ComPortaDaDLL's
        // catch, which closes the port.
        if (Valida) Valida();
        const std::string binario =
            CaminhoComBarra(std::filesystem::path(NomeArquivo).parent_path().string()) + "MF.BIN";
        std::error_code ec;
        // An MF.BIN from an earlier run is removed before the new download. The new one is not
        // deleted afterwards and stays beside the requested file.
        std::filesystem::remove(binario, ec);
        int r = xECF_DownloadMF(binario.c_str());
        if (r != 1) throw EVURuECFErro("Erro ao executar xECFDownloadMF\r\nCod.: " + IntToStr(r));
        // Reads the binary just downloaded, so it has to come after xECF_DownloadMF has answered
        // 1.
        r = xECF_ReproduzirMemoriaFiscalMFD("2", Inicio.c_str(), Fim.c_str(), NomeArquivo.c_str(), binario.c_str());
        if (r != 1) throw EVURuECFErro("Erro ao executar xECF_ReproduzirMemoriaFiscalMFD.\r\nCod.: " + IntToStr(r));
      },
      NomeArquivo, "ECF_DownloadMFD");
}

void TVURuECFSweda::ArquivoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                                   TVURuECFTipoDocumentoSet, TVURuECFFinalizaArqMFD) {
  // A range of dates has no counter type to check, hence no validation.
  ArquivoMFD(sweda::DataBarras(DataInicial), sweda::DataBarras(DataFinal), NomeArquivo, nullptr);
}

void TVURuECFSweda::ArquivoMFD_DLL(int ContInicial, int ContFinal, const AnsiString& NomeArquivo,
                                   TVURuECFTipoDocumentoSet, TVURuECFFinalizaArqMFD,
                                   TVURuECFTipoContador TipoContador) {
  const bool crz = TipoContador == tpcCRZ, coo = TipoContador == tpcCOO;
  // CRZ numbers go in four digits and COO numbers in seven: 35 becomes "0035" or "0000035".
  // EspelhoMFD_DLL uses six for its COO, so the widths are not interchangeable.
  const int n = crz ? 4 : 7;
  // Another counter type is also formatted in seven digits, but this check throws before either
  // text reaches the library.
  ArquivoMFD(InteiroComZeros(ContInicial, n), InteiroComZeros(ContFinal, n), NomeArquivo, [&] {
    if (!crz && !coo) throw EVURuECFErro("Tipo de contador desconhecido, tipos válidos: CRZ, COO");
  });
}

void TVURuECFSweda::ArquivoMF_Binario_DLL(const AnsiString& NomeArquivo) {
  // Here the binary fiscal memory is itself the result, written straight to NomeArquivo with no
  // MF.BIN and no reproduction step.
  ComPortaDaDLL(
      [&] {
        GravaLog("   xECF_DownloadMF");
        const int r = xECF_DownloadMF(NomeArquivo.c_str());
        if (r != 1) throw EVURuECFErro("Erro ao executar ECF_DownloadMF.\r\nCod.: " + IntToStr(r));
      },
      NomeArquivo, "ECF_DownloadMF");
}
