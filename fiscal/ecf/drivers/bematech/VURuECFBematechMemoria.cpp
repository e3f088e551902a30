// The Bematech driver's fiscal-memory and detail-memory readings over the
// line, the files the maker's library Bemafi32.dll makes with the port handed
// to it, and cheque printing on the bank layouts.

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "VURuECF.h"
#include "VURuECFBematech.h"
#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace fs = std::filesystem;

namespace {

const char* const kBemafi = "Bemafi32.dll";
const char* const kVersaoMinima = "6.1.1.6";

std::string DDMMYY(TDateTime d) { return FormatDateTime("ddmmyy", d); }
std::string DDMMYYYY(TDateTime d) { return FormatDateTime("dd/mm/yyyy", d); }
int Dias(TDateTime Inicial, TDateTime Final) { return static_cast<int>(std::fabs(std::trunc(Final) - std::trunc(Inicial))); }
// The folder of a file name: its text up to the last path delimiter.
std::string PastaDe(const std::string& Arquivo) {
  const std::size_t p = Arquivo.find_last_of("/\\");
  return p == std::string::npos ? std::string() : Arquivo.substr(0, p + 1);
}
void Apaga(const std::string& Arquivo) {
  std::error_code e;
  fs::remove(Arquivo, e);
}
int CodigoFinalidade(TVURuECFFinalizaArqMFD f) {
  switch (f) {
    case finMF: return 0;
    case finMFD: return 1;
    case finRZ: return 3;
    case finRFD: return 4;
    default: return 2;
  }
}

}  // namespace

// ---- Readings over the line ----

void TVURuECFBematech::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) {
  Comando("\x08" + DDMMYY(DataInicial) + DDMMYY(DataFinal) + (Simplificada ? "i" : "I"), 0,
          Dias(DataInicial, DataFinal) + 80, true);
}

void TVURuECFBematech::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) {
  Comando("\x08" + Digitos("Redução inicial", ReducaoInicial, 6) + Digitos("Redução final", ReducaoFinal, 6) + (Simplificada ? "i" : "I"), 0,
          ReducaoFinal - ReducaoInicial + 80, true);
}

void TVURuECFBematech::LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                                  bool Simplificada) {
  Linhas.Clear();
  Linhas.SetText(Comando("\x08" + DDMMYY(DataInicial) + DDMMYY(DataFinal) + (Simplificada ? "r" : "R"), -1,
                         Dias(DataInicial, DataFinal) / 2 + 30));
}

void TVURuECFBematech::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                                  bool Simplificada) {
  Linhas.Clear();
  Linhas.SetText(Comando("\x08" + Digitos("Redução inicial", ReducaoInicial, 6) + Digitos("Redução final", ReducaoFinal, 6) + (Simplificada ? "r" : "R"),
                         -1, (ReducaoFinal - ReducaoInicial) / 2 + 30));
}

void TVURuECFBematech::LeituraMFDSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                        TVURuECFTipoDocumentoSet) {
  Linhas.Clear();
  Linhas.SetText(Comando(">ED" + DDMMYY(DataInicial) + DDMMYY(DataFinal), -1, Dias(DataInicial, DataFinal) / 2 + 30));
}

void TVURuECFBematech::LeituraMFDSerial(int COOInicial, int COOFinal, TStringList& Linhas, TVURuECFTipoDocumentoSet) {
  Linhas.Clear();
  Linhas.SetText(Comando(">EC" + Digitos("COO inicial", COOInicial, 6) + Digitos("COO final", COOFinal, 6) + LeUsuarioMFD(), -1,
                         2 * (COOFinal - COOInicial) + 30));
}

// ---- The maker's library ----

std::string TVURuECFBematech::DescricaoErroBemafi(int Codigo) {
  static const struct {
    int codigo;
    const char* texto;
  } erros[] = {{0, "Erro de Comunicação !"},
               {-1, "Erro de Execução na Função. Verifique!"},
               {-2, "Parâmetro Inválido !"},
               {-3, "Alíquota não programada !"},
               {-4, "Arquivo BemaFI32.INI não encontrado. Verifique!"},
               {-5, "Erro ao Abrir a Porta de Comunicação"},
               {-6, "Impressora Desligada ou Desconectada"},
               {-7, "Banco Não Cadastrado no Arquivo BemaFI32.ini"},
               {-8, "Erro ao Criar ou Gravar no Arquivo Retorno.txt ou Status.txt"},
               {-18, "Não foi possível abrir arquivo INTPOS.001 !"},
               {-19, "Parâmetro diferentes !"},
               {-20, "Transação cancelada pelo Operador !"},
               {-21, "A Transação não foi aprovada !"},
               {-22, "Não foi possível terminal a Impressão !"},
               {-23, "Não foi possível terminal a Operação !"},
               {-24, "Forma de pagamento não programada."},
               {-25, "Totalizador não fiscal não programado."},
               {-26, "Transação já Efetuada !"},
               {-28, "Não há Informações para serem Impressas !"}};
  std::string r = "Cod.: " + std::to_string(Codigo);
  for (const auto& e : erros)
    if (e.codigo == Codigo) return r + " - " + e.texto;
  return r;
}

void TVURuECFBematech::CarregaFuncoesBemafi() {
  CarregaFuncaoBiblioteca(xBematech_FI_VersaoDll, kBemafi, "Bematech_FI_VersaoDll");
  char versao[11] = "          ";
  if (xBematech_FI_VersaoDll(versao) == 1) {
    std::string v = Trim(std::string(versao));
    for (char& c : v)
      if (c == ',') c = '.';
    if (CompararVersoes(v, kVersaoMinima) < 0)
      throw EVURuECFErro(TextoNativo("A versão de Bemafi32.dll é: " + v + "\r\nVocê deve atualizar para no mímimo: " +
                                     kVersaoMinima));
  }
  CarregaFuncaoBiblioteca(xBematech_FI_ReloadINIFile, kBemafi, "Bematech_FI_ReloadINIFile");
  CarregaFuncaoBiblioteca(xBematech_FI_AbrePortaSerial, kBemafi, "Bematech_FI_AbrePortaSerial");
  CarregaFuncaoBiblioteca(xBematech_FI_FechaPortaSerial, kBemafi, "Bematech_FI_FechaPortaSerial");
  CarregaFuncaoBiblioteca(xBematech_FI_ArquivoMFDPath, kBemafi, "Bematech_FI_ArquivoMFDPath");
  CarregaFuncaoBiblioteca(xBematech_FI_EspelhoMFD, kBemafi, "Bematech_FI_EspelhoMFD");
  CarregaFuncaoBiblioteca(xBematech_FI_GeraRegistrosCAT52MFD, kBemafi, "Bematech_FI_GeraRegistrosCAT52MFD");
  CarregaFuncaoBiblioteca(xBematech_FI_DownloadMFD, kBemafi, "Bematech_FI_DownloadMFD");
  CarregaFuncaoBiblioteca(xBematech_FI_DownloadMF, kBemafi, "Bematech_FI_DownloadMF");
  CarregaFuncaoBiblioteca(xBematech_FI_RelatorioSintegraMFD, kBemafi, "Bematech_FI_RelatorioSintegraMFD");
  CarregaFuncaoBiblioteca(xBematech_FI_GeraRegistrosSpedCompleto, kBemafi, "Bematech_FI_GeraRegistrosSpedCompleto");
}

void TVURuECFBematech::LiberaBemafi() {
  DescarregarDLL(CaminhoBiblioteca(kBemafi));
  xBematech_FI_ReloadINIFile = nullptr;
  xBematech_FI_AbrePortaSerial = nullptr;
  xBematech_FI_VersaoDll = nullptr;
  xBematech_FI_FechaPortaSerial = nullptr;
  xBematech_FI_EspelhoMFD = nullptr;
  xBematech_FI_ArquivoMFDPath = nullptr;
  xBematech_FI_GeraRegistrosCAT52MFD = nullptr;
  xBematech_FI_DownloadMFD = nullptr;
  xBematech_FI_DownloadMF = nullptr;
  xBematech_FI_RelatorioSintegraMFD = nullptr;
  xBematech_FI_GeraRegistrosSpedCompleto = nullptr;
}

void TVURuECFBematech::GravaIniBemafi(const std::string& Ini, const std::string& Porta, const std::string& Pasta) {
  GravaLog("   Verificando arquivo: " + Ini + ", Porta:" + Porta + ", Path:" + Pasta);
  TMemIniFile ini(Ini);
  ini.WriteString("Sistema", "Porta", Porta);
  ini.WriteString("Sistema", "ControlePorta", "1");
  if (!Pasta.empty()) ini.WriteString("Sistema", "Path", Pasta);
  const TVURuECF* c = ComponenteECFDoDriver(this);
  ini.WriteInteger("Sistema", "ProtocoloUnico", c && c->GetModelo() == ecfEscECF ? 1 : 0);
  ini.UpdateFile();
}

void TVURuECFBematech::ComBemafi(const std::string& Pasta, const std::function<void()>& Operacao) {
  const std::string porta = fpDevice ? fpDevice->GetPorta() : "";
  const bool estava = fpAtivo;
  GravaLog("   Desativando VURuECF");
  ComPortaEntregue([&] {
    // The port is taken back whatever the library did: closed when it was
    // opened, the library released, the driver activated again after this.
    struct Devolve {
      TVURuECFBematech& d;
      bool estava;
      ~Devolve() {
        try {
          d.GravaLog("   xBematech_FI_FechaPortaSerial");
          if (d.xBematech_FI_FechaPortaSerial) d.xBematech_FI_FechaPortaSerial();
          d.LiberaBemafi();
          d.GravaLog(std::string("   Ativar VURu: ") + (estava ? "SIM" : "NAO"));
        } catch (...) {
          // Only the log can fail here; the port goes back all the same.
        }
      }
    } devolve{*this, estava};
    vuruecf::Pausa(300);
    const std::string ini = CaminhoBiblioteca("BemaFi32.INI");
    if (fs::exists(ini)) GravaIniBemafi(ini, porta, Pasta);
    CarregaFuncoesBemafi();
    xBematech_FI_ReloadINIFile();
    GravaLog("   xBematech_FI_AbrePortaSerial");
    int r = xBematech_FI_AbrePortaSerial();
    if (r == -4) {
      GravaLog("      Erro = -4");
      GravaIniBemafi(ini, porta, Pasta);
      GravaLog("   xBematech_FI_AbrePortaSerial");
      r = xBematech_FI_AbrePortaSerial();
    }
    if (r != 1)
      throw EVURuECFErro(TextoNativo("Erro em Bematech_FI_AbrePortaSerial\r\n" + DescricaoErroBemafi(r)));
    Operacao();
  });
}

namespace {
// A library result other than 1 raises Cabeca and the library's text; a
// file that should be there and is not raises NaoGerado.
void ConfereBemafi(int Resultado, const std::string& Cabeca) {
  if (Resultado != 1)
    throw EVURuECFErro(TextoNativo(Cabeca + "\r\n" + TVURuECFBematech::DescricaoErroBemafi(Resultado)));
}
void ConfereArquivo(const std::string& Arquivo, const std::string& Cabeca) {
  if (!fs::exists(Arquivo))
    throw EVURuECFErro(TextoNativo(Cabeca + "\r\nArquivo: \"" + Arquivo + "\" não gerado"));
}
}  // namespace

void TVURuECFBematech::EspelhoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                                      TVURuECFTipoDocumentoSet) {
  Apaga(NomeArquivo);
  ComBemafi(PastaDe(NomeArquivo), [&] {
    ConfereBemafi(xBematech_FI_EspelhoMFD(NomeArquivo.c_str(), DDMMYYYY(DataInicial).c_str(),
                                          DDMMYYYY(DataFinal).c_str(), "D", LeUsuarioMFD().c_str(), ChaveMFD1().c_str(),
                                          ChaveMFD2().c_str()),
                  "Erro ao executar Bematech_FI_EspelhoMFD.");
    ConfereArquivo(NomeArquivo, "Erro na execução de Bematech_FI_EspelhoMFD.");
  });
}

void TVURuECFBematech::EspelhoMFD_DLL(int COOInicial, int COOFinal, const AnsiString& NomeArquivo,
                                      TVURuECFTipoDocumentoSet) {
  const std::string ini = Digitos("COO inicial", COOInicial, 6), fim = Digitos("COO final", COOFinal, 6);
  Apaga(NomeArquivo);
  ComBemafi(PastaDe(NomeArquivo), [&] {
    ConfereBemafi(xBematech_FI_EspelhoMFD(NomeArquivo.c_str(), ini.c_str(), fim.c_str(), "C", LeUsuarioMFD().c_str(),
                                          ChaveMFD1().c_str(), ChaveMFD2().c_str()),
                  "Erro ao executar Bematech_FI_EspelhoMFD.");
    ConfereArquivo(NomeArquivo, "Erro na execução de Bematech_FI_EspelhoMFD.");
  });
}

void TVURuECFBematech::ArquivoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                                      TVURuECFTipoDocumentoSet, TVURuECFFinalizaArqMFD Finalidade) {
  // The library makes no such file: refused, never taken as made.
  if (Finalidade == finNFP || Finalidade == finNFPTDM) ErroNaoImplementado("ArquivoMFD_DLL");
  const std::string ini = DDMMYYYY(DataInicial), fim = DDMMYYYY(DataFinal);
  Apaga(NomeArquivo);
  ComBemafi(PastaDe(NomeArquivo), [&] {
    if (Finalidade == finSintegra) {
      int a1, m1, d1, a2, m2, d2;
      DecodeDate(DataInicial, a1, m1, d1);
      DecodeDate(DataFinal, a2, m2, d2);
      if (a1 != a2 || m1 != m2) throw EVURuECFErro(TextoNativo("Permitido somente o período de um mês."));
      ConfereBemafi(xBematech_FI_RelatorioSintegraMFD(63, NomeArquivo.c_str(), FormatDateTime("mm", DataInicial).c_str(),
                                                      FormatDateTime("yyyy", DataInicial).c_str(), "RAZAOSOCIAL",
                                                      "ENDERECO", "12345", "COMP", "BAIRRO", "CIDADE", "12345678",
                                                      "12345678", "12345678", "CONTATO"),
                    "Erro ao executar xBematech_FI_RelatorioSintegraMFD.");
      ConfereArquivo(NomeArquivo, "Erro na execução de xBematech_FI_RelatorioSintegraMFD.");
    } else if (Finalidade == finSPED) {
      ConfereBemafi(xBematech_FI_GeraRegistrosSpedCompleto("", NomeArquivo.c_str(), ini.c_str(), fim.c_str(), "T",
                                                           "5102", " ", "00,00", "00,00", "TESTE", "1234567"),
                    "Erro ao executar xBematech_FI_GeraRegistrosSpedCompleto.");
      ConfereArquivo(NomeArquivo, "Erro na execução de xBematech_FI_GeraRegistrosSpedCompleto.");
    } else {
      ConfereBemafi(xBematech_FI_ArquivoMFDPath("", NomeArquivo.c_str(), ini.c_str(), fim.c_str(), "D",
                                                LeUsuarioMFD().c_str(), CodigoFinalidade(Finalidade),
                                                ChaveMFD1().c_str(), ChaveMFD2().c_str(), 1),
                    "Erro ao executar xBematech_FI_ArquivoMFDPath.");
      ConfereArquivo(NomeArquivo, "Erro na execução de xBematech_FI_ArquivoMFDPath.");
    }
  });
}

void TVURuECFBematech::ArquivoMFD_DLL(int ContInicial, int ContFinal, const AnsiString& NomeArquivo,
                                      TVURuECFTipoDocumentoSet, TVURuECFFinalizaArqMFD Finalidade,
                                      TVURuECFTipoContador TipoContador) {
  const bool crz = TipoContador == tpcCRZ;
  const std::string ini = Digitos("Contador inicial", ContInicial, crz ? 4 : 6), fim = Digitos("Contador final", ContFinal, crz ? 4 : 6);
  Apaga(NomeArquivo);
  ComBemafi(PastaDe(NomeArquivo), [&] {
    ConfereBemafi(xBematech_FI_ArquivoMFDPath("", NomeArquivo.c_str(), ini.c_str(), fim.c_str(), crz ? "Z" : "C",
                                              LeUsuarioMFD().c_str(), CodigoFinalidade(Finalidade), ChaveMFD1().c_str(),
                                              ChaveMFD2().c_str(), 1),
                  "Erro ao executar xBematech_FI_ArquivoMFDPath.");
    ConfereArquivo(NomeArquivo, "Erro na execução de xBematech_FI_ArquivoMFDPath.");
  });
}

void TVURuECFBematech::ArquivoMFD_Binario_DLL(TVURuECFTipoDownloadMFD Tipo, const AnsiString& NomeArquivo,
                                              const AnsiString& StrInicial, const AnsiString& StrFinal) {
  const char* tipo = Tipo == tdmfdData ? "1" : Tipo == tdmfdCOO ? "2" : "0";
  Apaga(NomeArquivo);
  ComBemafi(PastaDe(NomeArquivo), [&] {
    GravaLog("   xBematech_FI_DownloadMFD");
    ConfereBemafi(xBematech_FI_DownloadMFD(NomeArquivo.c_str(), tipo, StrInicial.c_str(), StrFinal.c_str(),
                                           LeUsuarioMFD().c_str()),
                  "Erro ao executar xBematech_FI_ArquivoMFD.");
  });
}

void TVURuECFBematech::ArquivoMF_Binario_DLL(const AnsiString& NomeArquivo) {
  Apaga(NomeArquivo);
  ComBemafi(PastaDe(NomeArquivo), [&] {
    GravaLog("   xBematech_FI_DownloadMF");
    ConfereBemafi(xBematech_FI_DownloadMF(NomeArquivo.c_str()), "Erro ao executar xBematech_FI_ArquivoMF.");
  });
}

void TVURuECFBematech::PafMF_GerarCAT52(TDateTime DataInicial, TDateTime DataFinal, const std::string& DirArquivos,
                                        const std::string&) {
  const std::string pasta = CaminhoComBarra(DirArquivos);
  const std::string arquivo = pasta + "download.mfd";
  ComBemafi(pasta, [&] {
    ConfereBemafi(xBematech_FI_DownloadMFD(arquivo.c_str(), "1", DDMMYYYY(DataInicial).c_str(),
                                           DDMMYYYY(DataFinal).c_str(), LeUsuarioMFD().c_str()),
                  "Erro ao executar xBematech_FI_DownloadMFD.");
    TDateTime dia = std::trunc(DataInicial);
    do {
      const std::string data = DDMMYYYY(dia);
      const int r = xBematech_FI_GeraRegistrosCAT52MFD(arquivo.c_str(), data.c_str());
      if (r != 1)
        throw EVURuECFErro(TextoNativo("Erro ao executar xBematech_FI_GeraRegistrosCAT52MFD.\r\n" +
                                       DescricaoErroBemafi(r) + "\r\nPara a data de: \"" + data + "\""));
      dia += 1;
    } while (dia <= std::trunc(DataFinal));
  });
}

// ---- Cheques ----

void TVURuECFBematech::ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido,
                                     const std::string& Cidade, TDateTime Data, const std::string& Observacao) {
  const std::string banco = CodigoBancoCheque(Banco, false);
  const TVURuCHQModelo* m = fsModelosCheque->AchaModeloBanco(banco);
  if (!m) throw EVURuECFErro(TextoNativo("Modelo de cheque do Banco: " + banco + " não encontrado"));
  std::string cidade = Trim(Cidade);
  cidade = cidade.size() >= 27 ? cidade.substr(0, 27) : std::string(27 - cidade.size(), ' ') + cidade;
  AnsiString cmd = "9" + Digitos("Valor do cheque", std::fabs(Valor), 2, 14) +
                   CodificarPaginaDeCodigoECF(CompletarDireita(Favorecido, 45)) + CodificarPaginaDeCodigoECF(cidade) +
                   FormatDateTime("ddmmyyyy", Data);
  for (int v : {m->ColunaValor, m->ColunaExtenso1, m->ColunaExtenso2, m->ColunaFavorecido, m->ColunaLocal,
                m->ColunaDia, m->ColunaMes, m->ColunaAno, m->LinhaValor, m->LinhaExtenso1, m->LinhaExtenso2,
                m->LinhaFavorecido, m->LinhaLocal})
    cmd += static_cast<char>(v & 0xFF);
  cmd += CodificarPaginaDeCodigoECF(InicioTexto(Observacao, 120));
  Comando(cmd);
}

void TVURuECFBematech::CancelaImpressaoCheque() { Comando(">1"); }

bool TVURuECFBematech::GetChequePronto() {
  const AnsiString r = Comando(">0", 1);
  return r.empty() || !(static_cast<unsigned char>(r[0]) & 0x20);
}
