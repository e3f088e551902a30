// The Daruma fiscal-memory and MFD readings over the serial port, and the file
// operations of the maker's library DarumaFrameWork.dll: the library is
// loaded for one operation, told the port, speed and folder through its own
// settings, given the port (the driver goes inactive) and freed afterwards.

#include <dlfcn.h>

#include <filesystem>

#include "VURuECF.h"
#include "VURuECFDaruma.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace daruma;
namespace fs = std::filesystem;

namespace {

const char* const kBiblioteca = "DarumaFrameWork.dll";
// Gives day, month and two-digit year, so 5 March 2024 becomes "050324". That is six characters,
// the same width asked of CampoInteiro for counters, so date and counter ranges fill the same
// space in a command.
std::string Data6(TDateTime d) { return FormatDateTime("ddmmyy", d); }
// The difference is taken without sign and its fraction dropped: limits 2.9 days apart count as 2,
// and swapped dates give the same number. The result feeds the timeouts.
int Dias(TDateTime Inicial, TDateTime Final) { return static_cast<int>(std::abs(Final - Inicial)); }
std::string Codigo(int r) { return IntToStr(r) + " " + DescricaoRetornoDLL(r); }

}  // namespace

// ---- Readings over the serial port ----

void TVURuECFDaruma::LeituraSerial(const AnsiString& Comando, int TimeOut, TStringList& Linhas) {
  // Cleared before the send, so the coupon number is already dropped if the command fails.
  fsNumCupom.clear();
  // Emptied first as well: when EnviaComando throws, the caller is left with an empty list and not
  // with lines of an earlier reading.
  Linhas.Clear();
  fsEsperaFFCR = true;
  // The reply is text laid out for the printer, so the print commands are cut out of it before it
  // is split into lines.
  Linhas.SetText(RemoverTrechos(EnviaComando(Comando, TimeOut), ComandosImpressao()));
}

void TVURuECFDaruma::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) {
  fsNumCupom.clear();
  AguardaImpressao = true;
  const std::string faixa = CampoInteiro("Redução inicial", ReducaoInicial, 6) + CampoInteiro("Redução final", ReducaoFinal, 6);
  // The timeout grows with the range, 2 for every reduction plus a fixed 20: reductions 100 to 150
  // give 120.
  const int timeOut = 2 * (ReducaoFinal - ReducaoInicial) + 20;
  // The literal is split because a hex escape takes in every hex digit that follows: in one piece,
  // "\x1CF" would be read as a single escape and the F lost. On the MFD family '2' asks for the
  // simplified reading and '3' for the full one; the other families use 'X' and 'x', with the
  // FS-2000 having a command byte of its own.
  if (fpMFD) EnviaComando("\x1C" "F\xE9" + std::string(Simplificada ? "2" : "3") + faixa, timeOut);
  else EnviaComando((FS2000() ? "\x1B\xFB" : "\x1B\xD1") + std::string(Simplificada ? "X" : "x") + faixa, timeOut);
}

void TVURuECFDaruma::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) {
  fsNumCupom.clear();
  AguardaImpressao = true;
  const std::string faixa = Data6(DataInicial) + Data6(DataFinal);
  // As with counters, but by days: 1 to 31 January is 30 days and gives 80.
  const int timeOut = 2 * Dias(DataInicial, DataFinal) + 20;
  // The frame is the one used for reductions, with no mark telling dates from counters; just the
  // twelve characters of the range differ.
  if (fpMFD) EnviaComando("\x1C" "F\xE9" + std::string(Simplificada ? "2" : "3") + faixa, timeOut);
  else EnviaComando((FS2000() ? "\x1B\xFB" : "\x1B\xD1") + std::string(Simplificada ? "X" : "x") + faixa, timeOut);
}

void TVURuECFDaruma::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                                bool Simplificada) {
  const std::string faixa = CampoInteiro("Redução inicial", ReducaoInicial, 6) + CampoInteiro("Redução final", ReducaoFinal, 6);
  // The same MFD command as the printed reading, but with '0' and '1' in place of '2' and '3',
  // which brings the text back over the port. The other families go from 'X' and 'x' to 'S' and
  // 's', here with one command byte for both.
  LeituraSerial(fpMFD ? "\x1C" "F\xE9" + std::string(Simplificada ? "0" : "1") + faixa
                      : "\x1B\xD1" + std::string(Simplificada ? "S" : "s") + faixa,
                2 * (ReducaoFinal - ReducaoInicial) + 20, Linhas);
}

void TVURuECFDaruma::LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                                bool Simplificada) {
  const std::string faixa = Data6(DataInicial) + Data6(DataFinal);
  LeituraSerial(fpMFD ? "\x1C" "F\xE9" + std::string(Simplificada ? "0" : "1") + faixa
                      : "\x1B\xD1" + std::string(Simplificada ? "S" : "s") + faixa,
                2 * Dias(DataInicial, DataFinal) + 20, Linhas);
}

void TVURuECFDaruma::LeituraMFDSerial(int COOInicial, int COOFinal, TStringList& Linhas,
                                      TVURuECFTipoDocumentoSet Documentos) {
  // "12" after the range marks it as COO numbers, where the overload by date sends "11"; the two
  // must stay in step with the limits before them. The literal breaks before "024" because those
  // digits would otherwise join the \xC9 escape. COO 1000 to 1100 allows 5 * 100 + 20 = 520.
  LeituraSerial("\x1CR\xC9" "024" + CampoInteiro("COO inicial", COOInicial, 6) + CampoInteiro("COO final", COOFinal, 6) + "12" +
                    MontaTiposDocumento(Documentos),
                5 * (COOFinal - COOInicial) + 20, Linhas);
}

void TVURuECFDaruma::LeituraMFDSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                      TVURuECFTipoDocumentoSet Documentos) {
  // A day can hold many documents, so it weighs 30 in the timeout: the 1st to the 3rd is 2 days
  // and gives 80.
  LeituraSerial("\x1CR\xC9" "024" + Data6(DataInicial) + Data6(DataFinal) + "11" + MontaTiposDocumento(Documentos),
                30 * Dias(DataInicial, DataFinal) + 20, Linhas);
}

// ---- The maker's library ----

std::string TVURuECFDaruma::ArquivoBiblioteca() const {
  // Only the library in the configured folder, or in the program's own: never
  // one the loader's search path happens to find first.
  const std::string pasta = GetPathDLL().empty() ? PastaAplicacao() : GetPathDLL();
  return CaminhoComBarra(pasta) + kBiblioteca;
}

// Binds one entry point, and does nothing when it is already bound. A success adds a handle to
// fsModulosDLL, which DescarregaDLLDaruma closes later.
void TVURuECFDaruma::CarregaFuncaoDaruma(void*& Entrada, const std::string& Nome) {
  if (Entrada) return;
  TModuloDLL modulo = nullptr;
  if (!CarregarFuncaoDLLHandle(ArquivoBiblioteca(), Nome, Entrada, modulo) || !Entrada) {
    // The file may have opened although the function was not found in it. That handle is not in
    // the list yet, so it has to be closed here or it would leak.
    if (modulo) ::dlclose(modulo);
    Entrada = nullptr;
    throw EVURuECFErro(TextoNativo("Erro ao carregar a função: " + Nome + " de: " + kBiblioteca));
  }
  fsModulosDLL.push_back(modulo);
}

// Binds the entry points one after another and throws at the first that is missing. Those bound
// before it stay bound and listed, so a caller must run DescarregaDLLDaruma after a failure too.
void TVURuECFDaruma::CarregaDLLDaruma() {
  CarregaFuncaoDaruma(reinterpret_cast<void*&>(xeCarregarBitmapPromocional_ECF_Daruma),
                      "eCarregarBitmapPromocional_ECF_Daruma");
  CarregaFuncaoDaruma(reinterpret_cast<void*&>(xeDefinirModoRegistro_Daruma), "eDefinirModoRegistro_Daruma");
  CarregaFuncaoDaruma(reinterpret_cast<void*&>(xeDefinirProduto), "eDefinirProduto");
  CarregaFuncaoDaruma(reinterpret_cast<void*&>(xregAlterarValor_Daruma), "regAlterarValor_Daruma");
  CarregaFuncaoDaruma(reinterpret_cast<void*&>(xrGerarEspelhoMFD_ECF_Daruma), "rGerarEspelhoMFD_ECF_Daruma");
  CarregaFuncaoDaruma(reinterpret_cast<void*&>(xrGerarRelatorio_ECF_Daruma), "rGerarRelatorio_ECF_Daruma");
  CarregaFuncaoDaruma(reinterpret_cast<void*&>(xrGerarRelatorioOffline_ECF_Daruma),
                      "rGerarRelatorioOffline_ECF_Daruma");
  CarregaFuncaoDaruma(reinterpret_cast<void*&>(xrEfetuarDownloadMF_ECF_Daruma), "rEfetuarDownloadMF_ECF_Daruma");
  CarregaFuncaoDaruma(reinterpret_cast<void*&>(xrEfetuarDownloadMFD_ECF_Daruma), "rEfetuarDownloadMFD_ECF_Daruma");
}

// Closes the listed handles and forgets the entry points. It may run after a partial load, or with
// nothing loaded.
void TVURuECFDaruma::DescarregaDLLDaruma() {
  for (TModuloDLL m : fsModulosDLL) ::dlclose(m);
  fsModulosDLL.clear();
  // The pointers must go back to null: CarregaFuncaoDaruma skips one that is set, so a stale
  // address would survive the next load and be called in a library already closed.
  xeCarregarBitmapPromocional_ECF_Daruma = nullptr;
  xeDefinirModoRegistro_Daruma = nullptr;
  xeDefinirProduto = nullptr;
  xregAlterarValor_Daruma = nullptr;
  xrGerarEspelhoMFD_ECF_Daruma = nullptr;
  xrGerarRelatorio_ECF_Daruma = nullptr;
  xrGerarRelatorioOffline_ECF_Daruma = nullptr;
  xrEfetuarDownloadMF_ECF_Daruma = nullptr;
  xrEfetuarDownloadMFD_ECF_Daruma = nullptr;
  vuruecf::Pausa(300);
}

// Tells whether the component holding this driver is set to the ecfEscECF model. A driver with no
// component answers false.
bool TVURuECFDaruma::DonoEscECF() const {
  const TVURuECF* c = ComponenteECFDoDriver(this);
  return c && c->GetModelo() == ecfEscECF;
}

// Needs the library loaded, since it calls through the bound pointers. A return other than 1
// throws at once, naming the call, and the settings after it are not made.
void TVURuECFDaruma::ConfiguraDLLDaruma(const std::string& Pasta) {
  const std::string pasta = Pasta.empty() ? PastaAplicacao() : Pasta;
  auto exige = [](int r, const std::string& Chamada) {
    if (r != 1)
      throw EVURuECFErro(TextoNativo("Erro: " + Codigo(r) + "\r\nao chamar:\r\n" + Chamada));
  };
  exige(xeDefinirModoRegistro_Daruma("2"), "eDefinirModoRegistro_Daruma( 2 )");
  auto valor = [&](const std::string& Chave, const std::string& Valor) {
    exige(xregAlterarValor_Daruma(Chave.c_str(), Valor.c_str()), "regAlterarValor_Daruma( " + Chave + ", " + Valor + " )");
  };
  valor("START\\Produto", "ECF");
  valor("ECF\\ControleAutomatico", "1");
  // Without a device the library is given an empty port here and speed 0 below, which avoids a
  // null access.
  valor("ECF\\PortaSerial", fpDevice ? fpDevice->GetPorta() : "");
  if (DonoEscECF()) valor("ECF\\SCU\\Habilitar", "1");
  valor("ECF\\Velocidade", std::to_string(fpDevice ? fpDevice->GetBaud() : 0));
  // The library writes its files in this folder, and EspelhoMFD and RelatorioDLL then look for
  // them there, so it has to be the folder those methods work with.
  valor("START\\LocalArquivos", pasta);
  valor("START\\LocalArquivosRelatorios", pasta);
}

void TVURuECFDaruma::ComBiblioteca(const std::string& Pasta, const std::function<void()>& Operacao) {
  // Kept before anything changes, because SetAtivo(false) below wipes the state that must be
  // restored.
  const bool ativo = fpAtivo;
  try {
    CarregaDLLDaruma();
    ConfiguraDLLDaruma(Pasta);
    // The driver lets go of the port after the setup and just before the operation, so a library
    // that fails to load or configure does not interrupt an active driver.
    SetAtivo(false);
    Operacao();
  } catch (...) {
    // The library is freed before the driver is activated again, so that the two do not hold the
    // port together.
    DescarregaDLLDaruma();
    // A failure during loading or setup comes before the driver was deactivated; the states are
    // then equal and no reactivation is tried.
    if (ativo != fpAtivo) {
      try {
        SetAtivo(ativo);
      } catch (...) {
        // The library's failure is the one to report.
      }
    }
    throw;
  }
  DescarregaDLLDaruma();
  // On this path a failed reactivation does reach the caller, as there is no earlier error to
  // report.
  SetAtivo(ativo);
}

namespace {

// The folder of an output: the folder part of the name, ending in '/'.
std::string PastaDe(const std::string& NomeArquivo) {
  return CaminhoComBarra(fs::path(NomeArquivo).parent_path().string());
}

}  // namespace

// The library writes its own file name in the folder; a different name asked
// for is a copy of it, and the library's file does not stay behind.
void TVURuECFDaruma::EntregaSaida(const std::string& Pasta, const std::string& Saida, const std::string& NomeArquivo,
                                  const std::function<void()>& Gera) {
  const std::string gerado = Pasta + Saida;
  // Case is ignored: asking for "espelho_mfd.TXT" where the library writes "Espelho_MFD.txt"
  // counts as the same file, with no copy and no removal.
  const bool outroNome = UpperCase(gerado) != UpperCase(NomeArquivo);
  // The destructor removes the library's file on the way out, also when Gera or the copy throws.
  // It uses the error_code form of remove, because an exception leaving a destructor would end the
  // program.
  struct Limpa {
    bool apaga;
    std::string arquivo;
    ~Limpa() {
      std::error_code ec;
      if (apaga) fs::remove(arquivo, ec);
    }
  } limpa{outroNome, gerado};
  Gera();
  // A missing file passes silently here; the check and its message belong to Gera. The copy is
  // finished before limpa goes out of scope and removes the source.
  if (outroNome && fs::exists(gerado)) CopiarArquivo(gerado, NomeArquivo, false);
}

// For "/tmp/out/copia.txt" the library writes "/tmp/out/Espelho_MFD.txt", which EntregaSaida
// copies to copia.txt and then removes.
void TVURuECFDaruma::EspelhoMFD(const std::string& Tipo, const std::string& Inicial, const std::string& Final,
                                const AnsiString& NomeArquivo) {
  const std::string pasta = PastaDe(NomeArquivo);
  const std::string saida = "Espelho_MFD.txt";
  EntregaSaida(pasta, saida, NomeArquivo, [&] {
    ComBiblioteca(pasta, [&] {
      const int r = xrGerarEspelhoMFD_ECF_Daruma(Tipo.c_str(), Inicial.c_str(), Final.c_str());
      if (r != 1) throw EVURuECFErro(TextoNativo("Erro ao executar rGerarEspelhoMFD_ECF_Daruma.\r\nCod.: " + Codigo(r)));
    });
    // Checked after ComBiblioteca has returned, so the driver has its port back before this error
    // is thrown, and before EntregaSaida tries the copy.
    if (!fs::exists(pasta + saida))
      throw EVURuECFErro(TextoNativo("Erro na execução de rGerarEspelhoMFD_ECF_Daruma.\r\nArquivo: \"" + saida +
                                     "\" não gerado"));
  });
}

void TVURuECFDaruma::EspelhoMFD_DLL(int COOInicial, int COOFinal, const AnsiString& NomeArquivo,
                                    TVURuECFTipoDocumentoSet) {
  // "2" tells the library that the limits are COO numbers; the overload by date passes "1".
  EspelhoMFD("2", CampoInteiro("COO inicial", COOInicial, 6), CampoInteiro("COO final", COOFinal, 6), NomeArquivo);
}

void TVURuECFDaruma::EspelhoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                                    TVURuECFTipoDocumentoSet) {
  EspelhoMFD("1", Data6(DataInicial), Data6(DataFinal), NomeArquivo);
}

void TVURuECFDaruma::RelatorioDLL(const std::string& Finalidade, const std::string& Tipo, const std::string& Inicial,
                                  const std::string& Final, const std::string& Saida, const AnsiString& NomeArquivo,
                                  bool VerificaSaida) {
  const std::string pasta = PastaDe(NomeArquivo);
  TVURuECF* c = ComponenteECFDoDriver(this);
  // Must be read before ComBiblioteca, which deactivates the driver: inside the operation fpAtivo
  // would be false and the offline call would be chosen every time. Under an ecfEscECF component,
  // that component being active counts as well.
  const bool online = fpAtivo || (DonoEscECF() && c && c->GetAtivo());
  auto gera = [&] {
    ComBiblioteca(pasta, [&] {
      if (online) {
        const int r = xrGerarRelatorio_ECF_Daruma(Finalidade.c_str(), Tipo.c_str(), Inicial.c_str(), Final.c_str());
        if (r != 1)
          throw EVURuECFErro(TextoNativo("Erro ao executar xrGerarRelatorio_ECF_Daruma.\r\nCod.: " + Codigo(r)));
      } else {
        // With no printer active, the report is made from three files with these fixed names,
        // expected in the folder of the output.
        const std::string mf = pasta + "Daruma.mf", mfd = pasta + "Daruma.mfd", inf = pasta + "Daruma.inf";
        const int r = xrGerarRelatorioOffline_ECF_Daruma(Finalidade.c_str(), Tipo.c_str(), Inicial.c_str(),
                                                         Final.c_str(), mf.c_str(), mfd.c_str(), inf.c_str());
        if (r != 1)
          throw EVURuECFErro(TextoNativo("Erro ao executar rGerarRelatorioOffline_ECF_Daruma.\r\nCod.: " + Codigo(r)));
      }
    });
    if (VerificaSaida && !fs::exists(pasta + Saida))
      throw EVURuECFErro(TextoNativo("Erro na execução de xrGerarRelatorio_ECF_Daruma.\r\nCod: 1 " +
                                     DescricaoRetornoDLL(1) + "\r\nModo: " + (online ? "On-Line" : "Off-Line") +
                                     "\r\nArquivo: \"" + Saida + "\" não gerado"));
  };
  // Without the check the file also keeps the name the library gives it: NomeArquivo then serves
  // just to choose the folder.
  if (VerificaSaida) EntregaSaida(pasta, Saida, NomeArquivo, gera);
  else gera();
}

void TVURuECFDaruma::ArquivoMFD_DLL(int ContInicial, int ContFinal, const AnsiString& NomeArquivo,
                                    TVURuECFTipoDocumentoSet, TVURuECFFinalizaArqMFD Finalidade,
                                    TVURuECFTipoContador TipoContador) {
  std::string finalidade;
  // SINTEGRA and SPED are refused here because they go by movement date; the overload with dates
  // takes them.
  switch (Finalidade) {
    case finMF: finalidade = "MF"; break;
    case finMFD: finalidade = "MFD"; break;
    case finTDM: finalidade = "TDM"; break;
    case finNFP: finalidade = "NFP"; break;
    case finNFPTDM: finalidade = "NFPTDM"; break;
    case finSintegra:
    case finSPED:
      throw EVURuECFErro(TextoNativo("Finalidades SINTEGRA e SPED somente podem ser utilizadas por DATA DE MOVIMENTO"));
    default:
      throw EVURuECFErro(TextoNativo("Finalidade não reconhecida, finalidades válidas: MF, MFD, TDM, NFP, NFPTDM"));
  }
  std::string tipo;
  if (TipoContador == tpcCOO) tipo = "COO";
  else if (TipoContador == tpcCRZ) tipo = "CRZ";
  else throw EVURuECFErro(TextoNativo("Tipo de contador desconhecido, tipos válidos: CRZ, COO"));
  // The output name has to match what the library writes, since RelatorioDLL looks for it: finMFD
  // with tpcCRZ gives "ATO_MFD_CRZ.TXT".
  RelatorioDLL(finalidade, tipo, CampoInteiro("Contador inicial", ContInicial, 6), CampoInteiro("Contador final", ContFinal, 6),
               "ATO_" + finalidade + "_" + tipo + ".TXT", NomeArquivo, true);
}

void TVURuECFDaruma::ArquivoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                                    TVURuECFTipoDocumentoSet, TVURuECFFinalizaArqMFD Finalidade) {
  std::string finalidade, saida;
  switch (Finalidade) {
    case finMF: finalidade = "MF"; break;
    case finMFD: finalidade = "MFD"; break;
    case finTDM: finalidade = "TDM"; break;
    case finNFP: finalidade = "NFP"; break;
    case finNFPTDM: finalidade = "NFPTDM"; break;
    case finSintegra: finalidade = "SINTEGRA"; saida = "SINTEGRA.TXT"; break;
    case finSPED: finalidade = "SPED"; saida = "SPED_DRM.TXT"; break;
    default:
      throw EVURuECFErro(TextoNativo(
          "Finalidade não reconhecida, finalidades válidas: MF, MFD, TDM, NFP, NFPTDM, SINTEGRA, SPED"));
  }
  // SINTEGRA and SPED have set their own names above; the others follow the pattern, so finMF
  // gives "ATO_MF_DATA.TXT".
  if (saida.empty()) saida = "ATO_" + finalidade + "_DATA.TXT";
  // For these two purposes RelatorioDLL neither looks for the file nor renames it.
  const bool verifica = Finalidade != finNFP && Finalidade != finNFPTDM;
  // The reports take the year in four digits, unlike the mirror: 5 March 2024 goes as "05032024".
  RelatorioDLL(finalidade, "DATAM", FormatDateTime("ddmmyyyy", DataInicial), FormatDateTime("ddmmyyyy", DataFinal),
               saida, NomeArquivo, verifica);
}

void TVURuECFDaruma::PafMF_GerarCAT52(TDateTime DataInicial, TDateTime DataFinal, const std::string& DirArquivos,
                                      const std::string&) {
  // The directory travels as a file name and PastaDe keeps its parent, so it needs the final '/':
  // "/tmp/cat/" stays as it is, while "/tmp/cat" would put the files in "/tmp/". This works
  // because finNFPTDM skips the copy to NomeArquivo.
  ArquivoMFD_DLL(DataInicial, DataFinal, DirArquivos, TVURuECFTipoDocumentoSet{docTodos}, finNFPTDM);
}

void TVURuECFDaruma::DownloadBinario(const AnsiString& NomeArquivo, const std::function<int(const char*)>& Chamada,
                                     const std::string& Funcao) {
  const fs::path p(NomeArquivo);
  // The folder and the name go separately: "/tmp/mf/dia.mf" sets "/tmp/mf/" through
  // ConfiguraDLLDaruma and passes "dia.mf" to the call. A bare name leaves the folder empty, which
  // there means the program's folder.
  const std::string pasta = p.has_parent_path() ? CaminhoComBarra(p.parent_path().string()) : "";
  const std::string nome = p.filename().string();
  std::error_code ec;
  // An earlier download is removed first, so that it is not taken for the new one; having none to
  // remove is no error.
  fs::remove(p, ec);
  ComBiblioteca(pasta, [&] {
    GravaLog("   x" + Funcao);
    const int r = Chamada(nome.c_str());
    if (r != 1) throw EVURuECFErro(TextoNativo("Erro ao executar " + Funcao + ".\r\nCod.: " + Codigo(r)));
  });
}

void TVURuECFDaruma::ArquivoMF_Binario_DLL(const AnsiString& NomeArquivo) {
  // The lambda reads the pointer when it is called, after ComBiblioteca has bound it. Passing the
  // pointer itself would hand over its value from before the load, which is null.
  DownloadBinario(NomeArquivo, [&](const char* Nome) { return xrEfetuarDownloadMF_ECF_Daruma(Nome); },
                  "rEfetuarDownloadMF_ECF_Daruma");
}

void TVURuECFDaruma::ArquivoMFD_Binario_DLL(TVURuECFTipoDownloadMFD Tipo, const AnsiString& NomeArquivo,
                                            const AnsiString& StrInicial, const AnsiString& StrFinal) {
  std::string tipo = "COO", inicial = StrInicial, final_ = StrFinal;
  if (Tipo == tdmfdData) tipo = "DATAM";
  else if (Tipo == tdmfdTotal) inicial = "000001", final_ = "999999";
  DownloadBinario(NomeArquivo,
                  [&](const char* Nome) {
                    return xrEfetuarDownloadMFD_ECF_Daruma(tipo.c_str(), inicial.c_str(), final_.c_str(), Nome);
                  },
                  "rEfetuarDownloadMFD_ECF_Daruma");
}

void TVURuECFDaruma::ProgramarBitmapPromocional(int AIndice, const AnsiString& APathArquivo,
                                                TVURuAlinhamento AAlinhamento) {
  // The other families leave silently, before the arguments are looked at.
  if (!fpMFD) return;
  if (AIndice > 5) throw EVURuECFErro(TextoNativo("Posição do Bitmap dever ser um número entre 1 e 5."));
  if (APathArquivo.empty()) throw EVURuECFErro(TextoNativo("Caminho para o arquivo de imagem não foi informado."));
  if (!fs::exists(APathArquivo))
    throw EVURuECFErro(TextoNativo("Arquivo \"" + APathArquivo + "\", não foi encontrado."));
  // The extension is compared in capitals, so "logo.bmp" and "logo.BMP" both pass. These checks
  // come before ComBiblioteca, so a refused argument does not interrupt the driver.
  if (UpperCase(fs::path(APathArquivo).extension().string()) != ".BMP")
    throw EVURuECFErro(TextoNativo("Arquivo \"" + APathArquivo + "\", deve ser um arquivo do tipo bitmap."));
  // The library takes text: index 3 goes as "03", centred as "000" and every other alignment as
  // "001".
  const std::string posicao = InteiroComZeros(AIndice, 2), alinhamento = AAlinhamento == alCentro ? "000" : "001";
  ComBiblioteca("", [&] {
    const int r = xeCarregarBitmapPromocional_ECF_Daruma(APathArquivo.c_str(), posicao.c_str(), alinhamento.c_str());
    if (r != 1)
      throw EVURuECFErro(TextoNativo("Erro ao executar eCarregarBitmapPromocional_ECF_Daruma.\r\nCod.: " + Codigo(r)));
  });
}

void TVURuECFDaruma::IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) {
  // The printer gets both texts in fixed fields of 42, the MD5 first: a hash of 32 characters is
  // filled up with 10 more.
  EnviaComando("\x1C" "C\xD6" + CompletarDireitaAnsi(MD5, 42) + CompletarDireitaAnsi(NomeVersao, 42));
  try {
    // The library keeps the application's identification too; the port stays the driver's.
    CarregaDLLDaruma();
    ConfiguraDLLDaruma("");
    // The second message is set just when the library accepted the first. A refusal is not
    // reported, since the printer already has the identification from the command above.
    if (xregAlterarValor_Daruma("ECF\\MensagemApl1", MD5.c_str()) == 1)
      xregAlterarValor_Daruma("ECF\\MensagemApl2", NomeVersao.c_str());
  } catch (const EVURuECFErro&) {
  }
  // Runs after a success and after a swallowed error alike, so entry points bound before a failed
  // load are released too.
  DescarregaDLLDaruma();
}
