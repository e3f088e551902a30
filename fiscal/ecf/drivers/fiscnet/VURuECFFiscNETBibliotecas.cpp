// The FiscNET files only the printer makers' libraries can make from the
// printer's memories: the MFD mirror, the fiscal-memory, MFD and TDM files and
// the binary dumps. The library is chosen by the brand the printer reported at
// activation, its functions are bound by name on first use, and the port is
// handed to it for the length of the call.

#include <array>
#include <filesystem>
#include <utility>

#include "VURuECF.h"
#include "VURuECFFiscNET.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

namespace fiscnet_bibliotecas {
namespace {
constexpr const char* kDLLG2 = "DLLG2_Gerador.dll";
constexpr const char* kElgin = "Elgin.dll";
constexpr const char* kLeitura = "Leitura.dll";
constexpr const char* kATO17 = "ATO17.dll";

constexpr std::array<const char*, 17> kErros = {
    "Erro ao executar comando EmiteLeituraX.",
    "Erro ao executar comando EmiteLeituraMF.",
    "Erro ao executar comando EmiteLeituraFitaDetalhe.",
    "Comando Inexistente.",
    "Erro ao obter dados de impressão.",
    "Erro ao acessar o arquivo.",
    "Erro ao executar comando.Data inválida.",
    "Não existe redução executada na data informada.",
    "Modelo não permitido.",
    "Comando inválido.",
    "Biblioteca não foi encontrada.",
    "Sem Sinal de CTS.",
    "Nome do arquivo inválido",
    "Intervalo de data não permitido",
    "Caminho de origem não permitido.",
    "Caminho de destino não permitido.",
    "Erro Desconhecido.",
};

std::string Data(const char* Formato, TDateTime D) { return FormatDateTime(Formato, D, FormatoBrasileiro()); }

bool Existe(const std::string& Arquivo) {
  std::error_code ec;
  return std::filesystem::is_regular_file(Arquivo, ec);
}
void Apaga(const std::string& Arquivo) {
  std::error_code ec;
  std::filesystem::remove(Arquivo, ec);
}
// The folder of a file, with its separator; empty for a bare name.
std::string Pasta(const std::string& Arquivo) {
  const std::string p = std::filesystem::path(Arquivo).parent_path().string();
  return p.empty() ? p : CaminhoComBarra(p);
}

[[noreturn]] void Falhou(const std::string& Funcao, int Codigo, const std::string& Texto = "") {
  throw EVURuECFErro(TextoNativo("Erro ao executar " + Funcao + ".\r\nCod.: " + std::to_string(Codigo) + Texto));
}
[[noreturn]] void NaoGerado(const std::string& Funcao, const std::string& Rotulo, const std::string& Arquivo) {
  throw EVURuECFErro(TextoNativo("Erro na execução de " + Funcao + ".\r\n" + Rotulo + "\"" + Arquivo + "\" não gerado"));
}
}  // namespace
}  // namespace fiscnet_bibliotecas

namespace fb = fiscnet_bibliotecas;

std::string TVURuECFFiscNET::DescricaoErroDLL(int Codigo) {
  return Codigo <= -1 && Codigo >= -static_cast<int>(fb::kErros.size()) ? fb::kErros[static_cast<std::size_t>(-Codigo - 1)]
                                                                        : std::string();
}

bool TVURuECFFiscNET::MarcaDLLG2() const {
  return !fsMarcaECF.empty() && std::string("dataregis|termoprinter").find(fsMarcaECF) != std::string::npos;
}

void TVURuECFFiscNET::CarregaFuncoesDLL() {
  if (MarcaDLLG2()) {
    CarregaFuncaoBiblioteca(xGera_AtoCotepe1704_Periodo_MFD, fb::kDLLG2, "Gera_AtoCotepe1704_Periodo_MFD");
    CarregaFuncaoBiblioteca(xGera_AtoCotepe1704_Periodo_MF, fb::kDLLG2, "Gera_AtoCotepe1704_Periodo_MF");
    CarregaFuncaoBiblioteca(xGera_PAF, fb::kDLLG2, "Gera_PAF");
  } else if (MarcaElgin()) {
    CarregaFuncaoBiblioteca(xElgin_AbrePortaSerial, fb::kElgin, "Elgin_AbrePortaSerial");
    CarregaFuncaoBiblioteca(XElgin_FechaPortaSerial, fb::kElgin, "Elgin_FechaPortaSerial");
    CarregaFuncaoBiblioteca(xElgin_DownloadMFD, fb::kElgin, "Elgin_DownloadMFD");
    CarregaFuncaoBiblioteca(xElgin_FormatoDadosMFD, fb::kElgin, "Elgin_FormatoDadosMFD");
    CarregaFuncaoBiblioteca(xElgin_LeMemoriasBinario, fb::kElgin, "Elgin_LeMemoriasBinario");
    CarregaFuncaoBiblioteca(xElgin_GeraArquivoATO17Binario, fb::kElgin, "Elgin_GeraArquivoATO17Binario");
  } else {
    CarregaFuncaoBiblioteca(xDLLReadLeMemorias, fb::kLeitura, "DLLReadLeMemorias");
    CarregaFuncaoBiblioteca(xDLLATO17GeraArquivo, fb::kATO17, "DLLATO17GeraArquivo");
  }
}

void TVURuECFFiscNET::AbrePortaSerialDLL(const std::string& Porta, const std::string& Pasta) {
  if (!MarcaElgin()) return;
  int r = xElgin_AbrePortaSerial();
  if (r == -4 || r == -5) {
    // The library looks for its settings beside the program.
    GravarArquivoInteiro(CaminhoComBarra(PastaAplicacao()) + "ELGIN.ini",
                         "[Sistema]\r\nPorta=" + Porta + "\r\nPath=" + Pasta + "\r\nPathRFD=" + Pasta +
                             "\r\nGera_RFD_REDZ=1\r\n");
    r = xElgin_AbrePortaSerial();
  }
  if (r != 1)
    throw EVURuECFErro(TextoNativo("Erro: " + std::to_string(r) + " ao abrir a Porta com:\r\nElgin_AbrePortaSerial()"));
}

std::string TVURuECFFiscNET::PortaDLL() const { return fpDevice ? fpDevice->GetPorta() : std::string(); }

std::string TVURuECFFiscNET::UsuarioDLL() {
  int u = 0;
  return TryStrToInt(Trim(GetUsuarioAtual()), u) ? std::to_string(u) : std::string("1");
}

void TVURuECFFiscNET::EspelhoElgin(const std::string& Tipo, const std::string& Inicial, const std::string& Final,
                                  const std::string& Usuario, const std::string& NomeArquivo) {
  const std::string pasta = fb::Pasta(NomeArquivo);
  const std::string porta = PortaDLL();
  // Bound while the port is still the driver's: a missing function changes nothing.
  CarregaFuncoesDLL();
  ComPortaEntregue([&] {
    AbrePortaSerialDLL(porta, pasta);
    const std::string bruto = pasta + ".mfd";
    fb::Apaga(bruto);
    int r = xElgin_DownloadMFD(bruto.c_str(), Tipo.c_str(), Inicial.c_str(), Final.c_str(), Usuario.c_str());
    if (r != 1) fb::Falhou("Elgin_DownloadMFD", r);
    if (!fb::Existe(bruto)) fb::NaoGerado("Elgin_DownloadMFD", "Arquivo: ", bruto);
    r = xElgin_FormatoDadosMFD(bruto.c_str(), NomeArquivo.c_str(), "0", Tipo.c_str(), Inicial.c_str(), Final.c_str(),
                               Usuario.c_str());
    if (r != 1) fb::Falhou("Elgin_FormatoDadosMFD", r);
    if (!fb::Existe(NomeArquivo)) fb::NaoGerado("Elgin_FormatoDadosMFD", "Arquivo: ", NomeArquivo);
    XElgin_FechaPortaSerial();
    fb::Apaga(bruto);
  });
}

void TVURuECFFiscNET::EspelhoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                                     TVURuECFTipoDocumentoSet Documentos) {
  // Other brands write the serial reading themselves: no library.
  if (!MarcaElgin()) {
    TVURuECF* c = ComponenteECFDoDriver(this);
    if (c) return c->LeituraMFDSerial(DataInicial, DataFinal, std::string(NomeArquivo), Documentos);
    TStringList linhas;
    LeituraMFDSerial(DataInicial, DataFinal, linhas, Documentos);
    return linhas.SaveToFile(NomeArquivo);
  }
  EspelhoElgin("1", fb::Data("ddmmyy", DataInicial), fb::Data("ddmmyy", DataFinal), "", NomeArquivo);
}

void TVURuECFFiscNET::EspelhoMFD_DLL(int COOInicial, int COOFinal, const AnsiString& NomeArquivo,
                                     TVURuECFTipoDocumentoSet Documentos) {
  if (!MarcaElgin()) {
    TVURuECF* c = ComponenteECFDoDriver(this);
    if (c) return c->LeituraMFDSerial(COOInicial, COOFinal, std::string(NomeArquivo), Documentos);
    TStringList linhas;
    LeituraMFDSerial(COOInicial, COOFinal, linhas, Documentos);
    return linhas.SaveToFile(NomeArquivo);
  }
  EspelhoElgin("2", Digitos(COOInicial, 6), Digitos(COOFinal, 6), UsuarioDLL(), NomeArquivo);
}

// The Ato Cotepe file on the Elgin and the other non-DLLG2 libraries, from a
// binary dump beside the requested file. Periodo: 'D' dates, 'C' counters.
void TVURuECFFiscNET::ArquivoAto17(const std::string& Porta, const std::string& Serie, const std::string& Usuario,
                                  const std::string& Inicial, const std::string& Final, char Periodo,
                                  const std::string& Leitura, const std::string& NomeArquivo) {
  const std::string pasta = fb::Pasta(NomeArquivo);
  if (MarcaElgin()) {
    AbrePortaSerialDLL(Porta, pasta);
    const std::string binario = pasta + "Memoria.tdm";
    LeMemoriaElgin(binario, Serie);
    const int r = xElgin_GeraArquivoATO17Binario(binario.c_str(), NomeArquivo.c_str(), Inicial.c_str(), Final.c_str(),
                                                 Periodo, Usuario.c_str(), Leitura.c_str());
    if (r != 1) fb::Falhou("Elgin_GeraArquivoATO17Binario", r);
    XElgin_FechaPortaSerial();
    if (!fb::Existe(NomeArquivo)) fb::NaoGerado("Elgin_GeraArquivoATO17Binario", "Arquivo: ", NomeArquivo);
    return;
  }
  const std::string binario = pasta + "VURu.TDM";
  fb::Apaga(NomeArquivo);
  LeMemoriaLeitura(Porta, binario, Serie);
  // This library marks a period of dates with 'M'.
  const int r = xDLLATO17GeraArquivo(binario.c_str(), NomeArquivo.c_str(), Inicial.c_str(), Final.c_str(),
                                     Periodo == 'D' ? 'M' : Periodo, "1", Leitura.c_str());
  if (r != 0) fb::Falhou("DLLATO17GeraArquivo", r, " - " + DescricaoErroDLL(r));
  if (!fb::Existe(NomeArquivo)) fb::NaoGerado("DLLATO17GeraArquivo", "Arquivo: ", NomeArquivo);
}

void TVURuECFFiscNET::LeMemoriaElgin(const std::string& Binario, const std::string& Serie) {
  const int r = xElgin_LeMemoriasBinario(Binario.c_str(), Serie.c_str(), 1);
  if (r != 1) fb::Falhou("Elgin_LeMemoriasBinario", r);
  if (!fb::Existe(Binario))
    throw EVURuECFErro(TextoNativo("Erro na execução de Elgin_LeMemoriasBinario.\r\nArquivo binário não gerado!"));
}

void TVURuECFFiscNET::LeMemoriaLeitura(const std::string& Porta, const std::string& Binario, const std::string& Serie) {
  const int r = xDLLReadLeMemorias(Porta.c_str(), Binario.c_str(), Serie.c_str(), '1');
  if (r != 0) fb::Falhou("DLLReadLeMemorias", r, " - " + DescricaoErroDLL(r));
  if (!fb::Existe(Binario)) fb::NaoGerado("DLLReadLeMemorias", "Arquivo: ", Binario);
}

void TVURuECFFiscNET::GeraPAF(const std::string& Porta, const std::string& Modelo, const std::string& Saida,
                             const std::string& Inicial, const std::string& Final) {
  const int r = xGera_PAF(Porta.c_str(), Modelo.c_str(), Saida.c_str(), Inicial.c_str(), Final.c_str());
  if (r != 0) fb::Falhou("Gera_PAF", r, " - " + DescricaoErroDLL(r));
  if (!fb::Existe(Saida)) fb::NaoGerado("Gera_PAF", ": ", Saida);
}

void TVURuECFFiscNET::ArquivoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                                     TVURuECFTipoDocumentoSet, TVURuECFFinalizaArqMFD Finalidade) {
  const std::string serie = GetNumSerie(), modelo = GetSubModeloECF(), usuario = UsuarioDLL(), porta = PortaDLL();
  const std::string leitura = Finalidade == finMF ? "MF" : Finalidade == finTDM || Finalidade == finNFPTDM ? "TDM" : "MFD";
  std::string saida = NomeArquivo;
  if (Finalidade == finNFPTDM && std::filesystem::path(saida).filename().empty())
    saida += NomeArqCAT52(RFDID(), serie, DataInicial);
  // Bound while the port is still the driver's: a missing function changes nothing.
  CarregaFuncoesDLL();
  ComPortaEntregue([&] {
    if (MarcaDLLG2()) {
      const std::string ini = fb::Data("dd/mm/yyyy", DataInicial), fim = fb::Data("dd/mm/yyyy", DataFinal);
      auto* gera = Finalidade == finMF ? xGera_AtoCotepe1704_Periodo_MF : xGera_AtoCotepe1704_Periodo_MFD;
      const int r = gera(porta.c_str(), modelo.c_str(), saida.c_str(), ini.c_str(), fim.c_str());
      if (r != 0) fb::Falhou("Gera_AtoCotepe1704_Periodo_MFD", r, " - " + DescricaoErroDLL(r));
      if (!fb::Existe(saida)) fb::NaoGerado("Gera_AtoCotepe1704_Periodo_MFD", "Arquivo: ", saida);
      return;
    }
    ArquivoAto17(porta, serie, usuario, fb::Data("yyyymmdd", DataInicial), fb::Data("yyyymmdd", DataFinal), 'D',
                 leitura, NomeArquivo);
  });
}

void TVURuECFFiscNET::ArquivoMFD_DLL(int ContInicial, int ContFinal, const AnsiString& NomeArquivo,
                                     TVURuECFTipoDocumentoSet, TVURuECFFinalizaArqMFD Finalidade,
                                     TVURuECFTipoContador) {
  const std::string serie = GetNumSerie(), modelo = GetSubModeloECF(), usuario = UsuarioDLL(), porta = PortaDLL();
  const std::string leitura = Finalidade == finMF ? "MF" : Finalidade == finTDM ? "TDM" : "MFD";
  const std::string ini = Digitos(ContInicial, 6), fim = Digitos(ContFinal, 6);
  // Bound while the port is still the driver's: a missing function changes nothing.
  CarregaFuncoesDLL();
  ComPortaEntregue([&] {
    if (MarcaDLLG2()) return GeraPAF(porta, modelo, NomeArquivo, ini, fim);
    ArquivoAto17(porta, serie, usuario, ini, fim, 'C', leitura, NomeArquivo);
  });
}

void TVURuECFFiscNET::BinarioDLL(const std::string& NomeArquivo, const std::string& Intermediario,
                                const std::string& Inicial, const std::string& Final) {
  const std::string serie = GetNumSerie(), modelo = GetSubModeloECF(), porta = PortaDLL();
  const std::string binario = fb::Pasta(NomeArquivo) + Intermediario;
  fb::Apaga(binario);
  fb::Apaga(NomeArquivo);
  // The dump is copied to the requested name whatever the library did, as far
  // as it got; a name that is the dump's own (in any case) is left alone.
  struct Copia {
    const std::string &de, &para;
    ~Copia() {
      if (AnsiSameText(de, para) || !fb::Existe(de)) return;
      std::error_code ec;
      std::filesystem::copy_file(de, para, std::filesystem::copy_options::overwrite_existing, ec);
    }
  } copia{binario, NomeArquivo};
  // Bound while the port is still the driver's: a missing function changes nothing.
  CarregaFuncoesDLL();
  ComPortaEntregue([&] {
    if (MarcaDLLG2()) return GeraPAF(porta, modelo, binario, Inicial, Final);
    if (MarcaElgin()) {
      AbrePortaSerialDLL(porta, fb::Pasta(NomeArquivo));
      LeMemoriaElgin(binario, serie);
      XElgin_FechaPortaSerial();
      return;
    }
    LeMemoriaLeitura(porta, binario, serie);
  });
}

void TVURuECFFiscNET::ArquivoMF_Binario_DLL(const AnsiString& NomeArquivo) {
  BinarioDLL(NomeArquivo, "VURuMF.MF", "000001", "999999");
}

void TVURuECFFiscNET::ArquivoMFD_Binario_DLL(TVURuECFTipoDownloadMFD, const AnsiString& NomeArquivo,
                                             const AnsiString& StrInicial, const AnsiString& StrFinal) {
  BinarioDLL(NomeArquivo, "VURuMFD.MFD", StrInicial, StrFinal);
}
