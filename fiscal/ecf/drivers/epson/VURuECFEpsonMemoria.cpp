// The Epson driver's fiscal-memory and detail-memory readings: printed, read
// over the line in blocks, and the files only the maker's library makes
// (mirror, fiscal file, binary images), for which the port is handed to it.

#include <chrono>
#include <filesystem>
#include <thread>

#include "VURuECFEpson.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// Paths the library takes: a Windows path with single backslashes has them
// doubled; a Linux path has none and goes as it is.
std::string EpsonDobraBarras(const std::string& Caminho) {
  // A doubled backslash anywhere returns the path unchanged, so a path passed through here twice
  // is not doubled again. C:\ecf\a.txt becomes C:\\ecf\\a.txt.
  if (Caminho.find('\\') == std::string::npos || Caminho.find("\\\\") != std::string::npos) return Caminho;
  std::string r;
  for (char c : Caminho) {
    r += c;
    if (c == '\\') r += '\\';
  }
  return r;
}

std::string EpsonPastaDe(const std::string& Arquivo) {
  // Callers append a file name straight to this result. A bare file name has no parent and gives
  // an empty string, which leaves the work files relative to the current directory.
  const std::filesystem::path p(Arquivo);
  return p.has_parent_path() ? CaminhoComBarra(p.parent_path().string()) : std::string();
}

bool EpsonExiste(const std::string& Arquivo) {
  std::error_code erro;
  // With the error_code overload a path that cannot be queried counts as absent instead of
  // throwing. A directory does not count as a file either.
  return std::filesystem::is_regular_file(Arquivo, erro);
}

void EpsonApaga(const std::string& Arquivo) {
  std::error_code erro;
  // A file that is not there is no error, and a failed removal is not reported to the caller.
  std::filesystem::remove(Arquivo, erro);
}

int EpsonMascaraDocumentos(TVURuECFTipoDocumentoSet Documentos) {
  TVURuECFTipoDocumentoSet semTodos = Documentos;
  // docTodos has no bit of its own, so it comes out before the test. An empty set, or one holding
  // docTodos alone, selects everything with 0xFFFF; if specific types stand beside it, they
  // decide.
  semTodos.Excluir(docTodos);
  if (semTodos.Vazio()) return 0xFFFF;
  const std::pair<TVURuECFTipoDocumento, int> kBits[] = {{docCF, 1},   {docRZ, 2},   {docLMF, 4},
                                                         {docLX, 8},   {docRG, 16},  {docCCD, 32},
                                                         {docCNF, 64}, {docCNFCancelamento, 128}};
  // The bits add up: docRZ and docLX together give 2 + 8 = 10.
  int r = 0;
  for (const auto& [tipo, bit] : kBits)
    if (Documentos.Contem(tipo)) r += bit;
  return r;
}

// The result is never 0, because ArquivoDLL takes 0 to mean the mirror and would look for the _ESP
// file instead of _CTP.
int EpsonTipoArquivo(TVURuECFFinalizaArqMFD Finalidade) {
  switch (Finalidade) {
    case finMF: return 1;
    case finMFD:
    case finNFP: return 2;
    case finNFPTDM: return 11;
    default: return 3;
  }
}

// EpsonTipoArquivo gives 3 for both finSintegra and finSPED; this second number is what tells the
// two apart in the library call.
int EpsonTipoExtra(TVURuECFFinalizaArqMFD Finalidade) {
  return Finalidade == finSintegra ? 127 : Finalidade == finSPED ? 256 : 0;
}

}  // namespace

// ---- Printed readings ----

void TVURuECFEpson::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) {
  auto& cmd = Comando("0910", Simplificada ? "0003" : "0001");
  // Parameters go by position: reductions first and second, dates third and fourth. The unused
  // pair is still sent, as empty fields, so that the dates keep their places.
  cmd.AddParamString("");
  cmd.AddParamString("");
  cmd.AddParamDateTime(DataInicial, 'D');
  cmd.AddParamDateTime(DataFinal, 'D');
  Envia();
  LimpaCache(true);
}

void TVURuECFEpson::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) {
  auto& cmd = Comando("0910", Simplificada ? "0002" : "0000");
  cmd.AddParamInteger(ReducaoInicial);
  cmd.AddParamInteger(ReducaoFinal);
  cmd.AddParamString("");
  cmd.AddParamString("");
  Envia();
  LimpaCache(true);
}

// ---- Readings over the line, in blocks ----

// Every block but the last ends with (the fiscal memory) or begins after
// (the X reading) an "S" flag for another block. A block the printer
// refuses on the way ends the reading with its refusal: part of a reading
// is never handed on as the whole.
void TVURuECFEpson::LeBlocos(const std::string& Cmd, const std::string& Primeiro, const std::string& Proximo,
                             const std::vector<std::string>& Params, TStringList& Linhas, bool LeituraX) {
  // Each request carries the same parameters, whether it is the first or a later one; only the
  // extension changes.
  auto enviar = [&](const std::string& Extensao) {
    auto& c = Comando(Cmd, Extensao);
    for (const auto& p : Params) c.AddParamString(p);
    Envia();
  };
  enviar(Primeiro);
  vuruecf::Pausa(200);
  // Cleared only after the first request has gone through, so a refusal of that one leaves the
  // caller's lines as they were.
  Linhas.Clear();
  try {
    // A reply with fewer than two fields ends the reading without adding lines. The reply is
    // tested anew on each turn because enviar at the bottom replaces it.
    while (fsEpsonResposta->Params().Count() > 1) {
      const TStringList& p = fsEpsonResposta->Params();
      std::string mais;
      if (LeituraX) {
        // In an X reading the flag is field 1 and the text starts at field 2; field 0 is passed
        // over. Five fields therefore give three lines.
        for (int i = 2; i < p.Count(); ++i) Linhas.Add(p[i]);
        mais = p[1];
      } else {
        // Here the flag is the last field, and the bound keeps it out of the text: five fields
        // give four lines.
        for (int i = 0; i + 1 < p.Count(); ++i) Linhas.Add(p[i]);
        mais = p[p.Count() - 1];
      }
      if (mais != "S") break;
      enviar(Proximo);
    }
  } catch (...) {
    Linhas.Clear();
    throw;
  }
}

void TVURuECFEpson::LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                               bool Simplificada) {
  // The first extension opens the reading and the second asks for each further block. The
  // parameters keep the order of the printed reading, dates last, with 5 March 2024 going as
  // "05032024".
  LeBlocos("0910", Simplificada ? "000B" : "0009", Simplificada ? "000F" : "000D",
           {"", "", FormatDateTime("ddmmyyyy", DataInicial), FormatDateTime("ddmmyyyy", DataFinal)}, Linhas, false);
}

void TVURuECFEpson::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                               bool Simplificada) {
  LeBlocos("0910", Simplificada ? "000A" : "0008", Simplificada ? "000E" : "000C",
           {IntToStr(ReducaoInicial), IntToStr(ReducaoFinal), "", ""}, Linhas, false);
}

void TVURuECFEpson::LeituraXSerial(TStringList& Linhas) { LeBlocos("0802", "0001", "0003", {}, Linhas, true); }

// ---- Through the library ----

void TVURuECFEpson::ComBiblioteca(const std::function<void()>& Chamada) {
  // Read before AbrePortaDLL, so that both ways out hand FechaPortaDLL the state found on entry.
  const bool estava = fpAtivo;
  try {
    // Opening is inside the try, so a failure halfway through it also goes through FechaPortaDLL.
    AbrePortaDLL();
    Chamada();
  } catch (...) {
    try {
      FechaPortaDLL(estava);
    } catch (const std::exception&) {
      // The library's failure is the one to report.
    }
    // The inner handler has ended by now, so this rethrows the exception from AbrePortaDLL or
    // Chamada, not one from closing.
    throw;
  }
  // After a successful call nothing hides a closing error: it reaches the caller.
  FechaPortaDLL(estava);
}

// The library takes a path prefix, not a file name, and adds its own ending. The result is
// therefore made under a work name in the target's folder and then copied to NomeArquivo.
// TipoFaixa says how Inicio and Fim are read: 0 for dates, 1 for the four-digit counter, 2 for COO
// numbers.
void TVURuECFEpson::ArquivoDLL(const std::string& Inicio, const std::string& Fim, int TipoFaixa, int Documentos,
                               int TipoArquivo, int Extra, const AnsiString& NomeArquivo, bool Aspas) {
  CarregaFuncoesDLL();
  const std::string prefixo = EpsonPastaDe(NomeArquivo) + "VURu";
  // Leftovers go first, since the existence check below would take an old VURu_ESP.txt or
  // VURu_CTP.txt for this run's result.
  ApagarArquivosMascara(prefixo + "_???.txt", true);
  ComBiblioteca([&] {
    GravaLog("   xEPSON_Obter_Dados_MF_MFD");
    // Only the library gets the doubled path; the checks and the copy below use the plain one. The
    // temporary string lives until the call returns, so its c_str() stays valid throughout.
    const int r = xEPSON_Obter_Dados_MF_MFD(Inicio.c_str(), Fim.c_str(), TipoFaixa, Documentos, TipoArquivo, Extra,
                                            EpsonDobraBarras(prefixo).c_str());
    if (r != 0)
      throw EVURuECFErro(TextoNativo("Erro ao executar EPSON_Obter_Dados_MF_MFD.\r\nCod.: " + IntToStr(r)));
  });
  const std::string trabalho = prefixo + (TipoArquivo == 0 ? "_ESP.txt" : "_CTP.txt");
  // A return of 0 is not enough: the file must exist too. This runs after ComBiblioteca, when
  // FechaPortaDLL has already been called.
  if (!EpsonExiste(trabalho))
    throw EVURuECFErro(TextoNativo("Erro na execução de EPSON_Obter_Dados_MF_MFD.\r\nArquivo: " +
                                   (Aspas ? "\"" + trabalho + "\" não gerado" : trabalho + " não gerado")));
  if (!CopiarArquivo(trabalho, NomeArquivo, false))
    throw EVURuECFErro(TextoNativo("Erro ao copiar: \r\n" + trabalho + "\r\npara\r\n" + NomeArquivo));
}

void TVURuECFEpson::EspelhoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                                   TVURuECFTipoDocumentoSet Documentos) {
  ArquivoDLL(FormatDateTime("ddmmyyyy", DataInicial), FormatDateTime("ddmmyyyy", DataFinal), 0,
             EpsonMascaraDocumentos(Documentos), 0, 0, NomeArquivo, false);
}

void TVURuECFEpson::EspelhoMFD_DLL(int COOInicial, int COOFinal, const AnsiString& NomeArquivo,
                                   TVURuECFTipoDocumentoSet Documentos) {
  // COO numbers go as six digits, 123 as "000123", under range kind 2.
  ArquivoDLL(InteiroComZeros(COOInicial, 6), InteiroComZeros(COOFinal, 6), 2, EpsonMascaraDocumentos(Documentos), 0,
             0, NomeArquivo, true);
}

void TVURuECFEpson::ArquivoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                                   TVURuECFTipoDocumentoSet, TVURuECFFinalizaArqMFD Finalidade) {
  // The document set is ignored for these files, and 0 goes in place of the mask.
  ArquivoDLL(FormatDateTime("ddmmyyyy", DataInicial), FormatDateTime("ddmmyyyy", DataFinal), 0, 0,
             EpsonTipoArquivo(Finalidade), EpsonTipoExtra(Finalidade), NomeArquivo, false);
}

void TVURuECFEpson::ArquivoMFD_DLL(int ContInicial, int ContFinal, const AnsiString& NomeArquivo,
                                   TVURuECFTipoDocumentoSet, TVURuECFFinalizaArqMFD Finalidade,
                                   TVURuECFTipoContador TipoContador) {
  // Refused before the library is loaded or the port handed over. Other counter types go on as
  // range kind 1 with four digits, 57 as "0057".
  if (TipoContador == tpcCOO)
    throw EVURuECFErro(TextoNativo("Função não suportada pelo modelo de ECF utilizado"));
  ArquivoDLL(InteiroComZeros(ContInicial, 4), InteiroComZeros(ContFinal, 4), 1, 0, EpsonTipoArquivo(Finalidade),
             EpsonTipoExtra(Finalidade), NomeArquivo, true);
}

void TVURuECFEpson::ArquivoMF_Binario_DLL(const AnsiString& NomeArquivo) {
  CarregaFuncoesDLL();
  // The library writes straight to the target here, with no work file, so the old target is
  // removed before the call for the check at the end to mean something.
  EpsonApaga(NomeArquivo);
  ComBiblioteca([&] {
    GravaLog("   xEPSON_Obter_Arquivo_Binario_MF");
    const int r = xEPSON_Obter_Arquivo_Binario_MF(EpsonDobraBarras(NomeArquivo).c_str());
    if (r != 0)
      throw EVURuECFErro(TextoNativo("Erro ao executar EPSON_Obter_Arquivo_Binario_MF.\r\nCod.: " + IntToStr(r)));
  });
  if (!EpsonExiste(NomeArquivo))
    throw EVURuECFErro(TextoNativo("Erro na execução de EPSON_Obter_Arquivo_Binario_MF.\r\nArquivo: \"" +
                                   NomeArquivo + "\" não gerado"));
}

void TVURuECFEpson::ArquivoMFD_Binario_DLL(TVURuECFTipoDownloadMFD Tipo, const AnsiString& NomeArquivo,
                                           const AnsiString& StrInicial, const AnsiString& StrFinal) {
  CarregaFuncoesDLL();
  EpsonApaga(NomeArquivo);
  ComBiblioteca([&] {
    int r = 0;
    // Holds the name of the function chosen below, so that the log line and the error message
    // agree.
    std::string funcao;
    // A total download takes no range: StrInicial and StrFinal are not looked at.
    if (Tipo == tdmfdTotal) {
      funcao = "EPSON_Obter_Arquivo_Binario_MFD";
      GravaLog("   x" + funcao);
      r = xEPSON_Obter_Arquivo_Binario_MFD(EpsonDobraBarras(NomeArquivo).c_str());
    } else {
      funcao = "EPSON_Obter_Arquivos_Binarios";
      GravaLog("   x" + funcao);
      // The ranged function takes two output paths. The fiscal memory's goes to MF.bin in the
      // target's folder, and NomeArquivo gets the other.
      const std::string mf = EpsonDobraBarras(EpsonPastaDe(NomeArquivo) + "MF.bin");
      // Range kinds are numbered as in ArquivoDLL: 0 for dates, 2 for any other ranged type.
      r = xEPSON_Obter_Arquivos_Binarios(StrInicial.c_str(), StrFinal.c_str(), Tipo == tdmfdData ? 0 : 2, mf.c_str(),
                                         EpsonDobraBarras(NomeArquivo).c_str());
    }
    if (r != 0) throw EVURuECFErro(TextoNativo("Erro ao executar " + funcao + ".\r\nCod.: " + IntToStr(r)));
  });
  if (!EpsonExiste(NomeArquivo))
    throw EVURuECFErro(TextoNativo("Erro na execução de EPSON_Obter_Arquivo_Binario_MFD.\r\nArquivo: \"" +
                                   NomeArquivo + "\" não gerado"));
}
