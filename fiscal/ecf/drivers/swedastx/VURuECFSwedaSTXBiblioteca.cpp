// The Sweda STX fiscal-memory and detail-tape files through the maker's
// library: its six exports bound by name, the port handed to it for one
// operation (its settings file written first), the calls, their error texts
// and the check that the expected file appeared.

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

#include "VURuECFSwedaSTX.h"
#include "VURuECFSwedaSTXProtocolo.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace swedastx {

namespace {
constexpr const char* kBiblioteca = "CONVECF.DLL";
std::string DiaCurto(TDateTime D) { return FormatDateTime("dd/mm/yy", D); }
}  // namespace

// The code number is always shown; the text follows only for codes in the table. So -2 gives
// "Cod.: -2 - Parâmetro inválido na função.", while -5 gives just "Cod.: -5".
std::string DescricaoErroDLL(int Retorno) {
  static const struct {
    int codigo;
    const char* texto;
  } kTextos[] = {{0, "Erro de comunicação."},
                 {-1, "Falta movimento em um dos arquivos binários."},
                 {-2, "Parâmetro inválido na função."},
                 {-3, "Não existe movimento"},
                 {-27, "Status do ECF diferente de 6,0,0,0 (Ack,St1,St2,St3)."},
                 {-30, "Não implementado no modelo conectado."}};
  std::string r = "Cod.: " + std::to_string(Retorno);
  for (const auto& t : kTextos)
    if (t.codigo == Retorno) r += std::string(" - ") + t.texto;
  return r;
}

// Pasta is joined straight to the log file name, so it must already end in a separator: "C:/ecf/"
// yields LOG=C:/ecf/LogDLLSweda.txt.
std::string ConteudoSWC(int Porta, int Velocidade, const std::string& Pasta) {
  // Written by hand: the section name's bytes are the code page's, as the
  // library reads them.
  return "[COMUNICA\xC7\xC3O]\r\nPORTA=" + std::to_string(Porta) + "\r\nVELOCIDADE=" + std::to_string(Velocidade) +
         "\r\nLOG=" + Pasta + "LogDLLSweda.txt\r\n\r\n[SWEDA]\r\nDIRETORIO=" + Pasta + "\r\n";
}

}  // namespace swedastx

// A configured path is returned exactly as set and only the fallback goes through CaminhoComBarra.
// Callers append file names directly, so a configured path has to bring its own trailing
// separator.
std::string TVURuECFSwedaSTX::PastaPrograma() const {
  return fsApplicationPath.empty() ? CaminhoComBarra(PastaAplicacao()) : fsApplicationPath;
}

// Runs at the start of ComBiblioteca, before the port is touched, because the cleanup there calls
// xECF_FechaPortaSerial on the failure path too and needs that pointer bound.
void TVURuECFSwedaSTX::CarregaFuncoesDLL() {
  const std::string b = swedastx::kBiblioteca;
  CarregaFuncaoBiblioteca(xECF_AbreConnectC, b, "ECF_AbreConnectC");
  CarregaFuncaoBiblioteca(xECF_DownloadMFD, b, "ECF_DownloadMFD");
  CarregaFuncaoBiblioteca(xECF_GeraRegistrosCAT52MFD, b, "ECF_GeraRegistrosCAT52MFD");
  CarregaFuncaoBiblioteca(xECF_DownloadMF, b, "ECF_DownloadMF");
  CarregaFuncaoBiblioteca(xECF_ReproduzirMemoriaFiscalMFD, b, "ECF_ReproduzirMemoriaFiscalMFD");
  CarregaFuncaoBiblioteca(xECF_FechaPortaSerial, b, "ECF_FechaPortaSerial");
}

void TVURuECFSwedaSTX::AbrePortaSerialDLL() {
  // The port number is taken from the digits of the device name, so "COM3" becomes 3. Without a
  // device both port and speed are written as 0.
  const int porta = fpDevice ? swedastx::Inteiro(FiltrarDigitos(fpDevice->GetPorta())) : 0;
  const int velocidade = fpDevice ? fpDevice->GetBaud() : 0;
  // The driver gives up its own connection before the library tries to open the same port, and the
  // pause leaves time for that to take effect. ComBiblioteca restores the connection afterwards.
  Desativar();
  vuruecf::Pausa(EsperaPortaDLL);
  const std::string pasta = PastaPrograma();
  // Must precede the open call: that call receives only the folder, so port and speed reach the
  // library through this file.
  GravarArquivoInteiro(pasta + "SWC.INI", swedastx::ConteudoSWC(porta, velocidade, pasta));
  // 1 is the one success value. Any other result becomes an exception, which ComBiblioteca turns
  // into cleanup and rethrow.
  const int r = xECF_AbreConnectC(0, pasta.c_str());
  if (r != 1)
    throw EVURuECFErro("Erro: " + std::to_string(r) + " ao abrir a Porta com:\r\nECF_AbrePortaSerial");
}

// Runs Chamadas with the port lent to the library and takes it back on success and on failure
// alike. The library calls in this driver's operations belong inside such a callback, and anything
// that talks to the printer through the driver itself belongs before or after it.
void TVURuECFSwedaSTX::ComBiblioteca(const std::function<void()>& Chamadas) {
  CarregaFuncoesDLL();
  // Read before AbrePortaSerialDLL, which deactivates the driver; taken later it would no longer
  // tell the state on entry.
  const bool estava = GetAtivo();
  // Shared by both exits. The library closes the port first, since the driver needs it to activate
  // again; a driver that was inactive on entry stays inactive.
  auto devolve = [&] {
    xECF_FechaPortaSerial();
    if (!estava) return;
    // Called from the catch block below, so an exception escaping here would replace the one about
    // to be rethrown. After a successful operation the same rule means a failed reactivation
    // raises nothing, and the driver may be left inactive.
    try {
      SetAtivo(true);
    } catch (const std::exception&) {
      // The library's outcome is what the operator must see.
    }
  };
  try {
    // Opening sits inside the try because it deactivates the driver before it can fail; a refused
    // port must still lead to reactivation.
    AbrePortaSerialDLL();
    Chamadas();
  } catch (...) {
    devolve();
    throw;
  }
  devolve();
}

namespace swedastx {
namespace {
// Turns a library result into an exception unless it is 1. Note that 0 is an error here, the
// communication one, not success.
void Confere(int Retorno, const std::string& Prefixo) {
  if (Retorno != 1) throw EVURuECFErro(Prefixo + "\r\n" + DescricaoErroDLL(Retorno));
}
// A result of 1 is not taken as proof of output; the file must exist on disk as well.
void ConfereArquivo(const std::string& Arquivo, const std::string& Funcao) {
  if (!std::filesystem::exists(Arquivo))
    throw EVURuECFErro("Erro na execução de " + Funcao + ".\r\nArquivo: \"" + Arquivo + "\" não gerado");
}
}  // namespace
}  // namespace swedastx

void TVURuECFSwedaSTX::EspelhoMFD_DLL(int COOInicial, int COOFinal, const AnsiString& NomeArquivo,
                                      TVURuECFTipoDocumentoSet) {
  // Named strings rather than temporaries, because the callback hands their c_str() pointers to
  // the library and they must live until ComBiblioteca returns.
  const std::string de = Digitos(COOInicial, 6), ate = Digitos(COOFinal, 6);
  ComBiblioteca([&] {
    // "2" selects a range of COO numbers; the overload by date passes "1". ArquivoMFD_Binario_DLL
    // uses the same two values.
    swedastx::Confere(xECF_DownloadMFD(NomeArquivo.c_str(), "2", de.c_str(), ate.c_str(), "0"),
                      "Erro ao executar ECF_DownloadMFD.");
  });
  // Checked after the port has been returned, so a missing file is reported with the driver
  // already back in its former state.
  swedastx::ConfereArquivo(NomeArquivo, "ECF_DownloadMFD");
}

void TVURuECFSwedaSTX::EspelhoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                                      TVURuECFTipoDocumentoSet) {
  // The library gets two-digit years here: 5 March 2024 is sent as "05/03/24". The CAT 52 call
  // below uses four digits instead.
  const std::string de = swedastx::DiaCurto(DataInicial), ate = swedastx::DiaCurto(DataFinal);
  ComBiblioteca([&] {
    swedastx::Confere(xECF_DownloadMFD(NomeArquivo.c_str(), "1", de.c_str(), ate.c_str(), "0"),
                      "Erro ao executar ECF_DownloadMFD.");
  });
  swedastx::ConfereArquivo(NomeArquivo, "ECF_DownloadMFD");
}

// Common path for the counter and date variants. For finMF it first downloads the fiscal memory to
// MF.BIN beside the target file and reproduces from that; for other purposes the binary path stays
// empty and no download is made.
void TVURuECFSwedaSTX::ReproduzMemoria(const std::string& Modo, const std::string& De, const std::string& Ate,
                                       const AnsiString& NomeArquivo, TVURuECFFinalizaArqMFD Finalidade,
                                       const std::string& Prefixo) {
  std::string binario;
  if (Finalidade == finMF) {
    binario = (std::filesystem::path(NomeArquivo).parent_path() / "MF.BIN").string();
    // The error_code form keeps a missing MF.BIN from throwing. The old copy is removed so that it
    // cannot be mistaken for the new download.
    std::error_code ec;
    std::filesystem::remove(binario, ec);
  }
  ComBiblioteca([&] {
    if (Finalidade == finMF) {
      // Done in the same callback as the reproduction, so one opening of the port serves both
      // calls and a failed download stops before the second.
      const int r = xECF_DownloadMF(binario.c_str());
      if (r != 1) throw EVURuECFErro("Erro ao executar xECFDownloadMF\r\nCod.: " + std::to_string(r));
    }
    swedastx::Confere(xECF_ReproduzirMemoriaFiscalMFD(Modo.c_str(), De.c_str(), Ate.c_str(), NomeArquivo.c_str(),
                                                      binario.c_str()),
                      Prefixo);
  });
  swedastx::ConfereArquivo(NomeArquivo, "ECF_ReproduzirMemoriaFiscalMFD");
}

void TVURuECFSwedaSTX::ArquivoMFD_DLL(int ContInicial, int ContFinal, const AnsiString& NomeArquivo,
                                      TVURuECFTipoDocumentoSet, TVURuECFFinalizaArqMFD Finalidade,
                                      TVURuECFTipoContador TipoContador) {
  // CRZ counters are passed with width 4, the other counter types with width 7.
  const int largura = TipoContador == tpcCRZ ? 4 : 7;
  // The mode is "3" for finTDM and "2" for the other purposes; the date overload makes the same
  // split.
  ReproduzMemoria(Finalidade == finTDM ? "3" : "2", Digitos(ContInicial, largura), Digitos(ContFinal, largura),
                  NomeArquivo, Finalidade, "Erro ao executar xECF_ReproduzirMemoriaFiscalMFD.");
}

void TVURuECFSwedaSTX::ArquivoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                                      TVURuECFTipoDocumentoSet, TVURuECFFinalizaArqMFD Finalidade) {
  const std::string de = swedastx::DiaCurto(DataInicial), ate = swedastx::DiaCurto(DataFinal);
  // Purposes other than finTDM share ReproduzMemoria with the counter variant; finTDM has its own
  // sequence below, which starts with a download of the fiscal memory.
  if (Finalidade != finTDM) {
    ReproduzMemoria("2", de, ate, NomeArquivo, Finalidade, "Erro ao executar ECF_ReproduzirMemoriaFiscalMFD.");
    return;
  }
  ComBiblioteca([&] {
    swedastx::Confere(xECF_DownloadMF("VURu.MF"), "Erro ao executar ECF_DownloadMF.");
    swedastx::Confere(xECF_ReproduzirMemoriaFiscalMFD("3", de.c_str(), ate.c_str(), NomeArquivo.c_str(), "TMP.MF"),
                      "Erro ao executar ECF_ReproduzirMemoriaFiscalMFD.");
  });
  swedastx::ConfereArquivo(NomeArquivo, "ECF_ReproduzirMemoriaFiscalMFD");
}

void TVURuECFSwedaSTX::ArquivoMF_Binario_DLL(const AnsiString& NomeArquivo) {
  // Fetched before ComBiblioteca, while the driver still has its own connection; inside the
  // callback the port belongs to the library.
  const std::string serie = Trim(GetNumSerie());
  // The file is looked for in a folder named after the serial number: for serial ABC123 it is
  // SWEDA/ABC123/ABC123.MF below the program folder.
  const std::string esperado = PastaPrograma() + "SWEDA/" + serie + "/" + serie + ".MF";
  GravaLog("  Arquivo Binario deve estar em: " + esperado);
  // The library is given the bare file name. The folder part of NomeArquivo is honoured by the
  // copy after the call.
  const std::string nome = std::filesystem::path(NomeArquivo).filename().string();
  ComBiblioteca([&] {
    GravaLog("   xECF_DownloadMF");
    swedastx::Confere(xECF_DownloadMF(nome.c_str()), "Erro ao executar ECF_DownloadMF.");
  });
  // A file already at the destination is replaced instead of making the copy fail. If the expected
  // source is absent nothing is copied, and the check that follows decides by looking at
  // NomeArquivo itself.
  if (std::filesystem::exists(esperado))
    std::filesystem::copy_file(esperado, NomeArquivo, std::filesystem::copy_options::overwrite_existing);
  swedastx::ConfereArquivo(NomeArquivo, "ECF_DownloadMF");
}

void TVURuECFSwedaSTX::ArquivoMFD_Binario_DLL(TVURuECFTipoDownloadMFD Tipo, const AnsiString& NomeArquivo,
                                              const AnsiString& StrInicial, const AnsiString& StrFinal) {
  const std::string serie = Trim(GetNumSerie());
  // The folder carries the printer's serial number but the file carries that of the detail tape,
  // so both are read before the port is lent out.
  const std::string esperado = PastaPrograma() + "SWEDA/" + serie + "/" + Trim(GetNumSerieMFD()) + ".MFD";
  GravaLog("  Arquivo Binario deve estar em: " + esperado);
  const std::string nome = std::filesystem::path(NomeArquivo).filename().string();
  // Dates are "1", COO numbers "2", and any other kind "0". StrInicial and StrFinal go to the
  // library unchanged, so the caller must format them to suit the kind.
  const char* tipo = Tipo == tdmfdData ? "1" : Tipo == tdmfdCOO ? "2" : "0";
  ComBiblioteca([&] {
    GravaLog("   xECF_DownloadMFD");
    swedastx::Confere(xECF_DownloadMFD(nome.c_str(), tipo, StrInicial.c_str(), StrFinal.c_str(), "0"),
                      "Erro ao executar ECF_DownloadMFD.");
  });
  if (std::filesystem::exists(esperado))
    std::filesystem::copy_file(esperado, NomeArquivo, std::filesystem::copy_options::overwrite_existing);
  swedastx::ConfereArquivo(NomeArquivo, "ECF_DownloadMFD");
}

void TVURuECFSwedaSTX::PafMF_GerarCAT52(TDateTime DataInicial, TDateTime DataFinal, const std::string&,
                                        const std::string&) {
  ComBiblioteca([&] {
    GravaLog("   xECF_DownloadMF");
    // One download serves all the days; the loop then works from this file inside the same opening
    // of the port.
    swedastx::Confere(xECF_DownloadMF("VURu.MF"), "Erro ao executar ECF_DownloadMF.");
    // Dropping the time of day makes both ends inclusive: from the 1st at 18:00 to the 3rd at
    // 06:00 gives three calls, for the 1st, 2nd and 3rd. A start day after the end day gives none.
    for (TDateTime dia = std::floor(DataInicial); dia <= std::floor(DataFinal); dia += 1) {
      const std::string d = FormatDateTime("dd/mm/yyyy", dia);
      const int r = xECF_GeraRegistrosCAT52MFD("VURu.MF", d.c_str());
      // The first day that fails ends the run and is named in the message; the calls for earlier
      // days have already been made.
      if (r != 1)
        throw EVURuECFErro("Erro ao executar ECF_GeraRegistrosCAT52MFD.\r\n" + swedastx::DescricaoErroDLL(r) +
                           "\r\nPara a data de: \"" + d + "\"");
    }
  });
}
