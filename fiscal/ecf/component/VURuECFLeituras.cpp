// The readings of the fiscal memory and of the detail memory (MFD), printed,
// as lines or as files; the files the makers' libraries write from the MFD;
// the cheque; the printer's switches; the recovery from an error state and the
// raw command. Each labels the log and leaves the work to the driver, whose
// default refuses what the model does not offer. The list overloads label the
// log only when it is free, so a file overload or a PAF report keeps its own.

#include "VURuECF.h"
#include "VURuECFInterno.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace vuruecf;

void TVURuECF::TestaSeE_MFD() {
  if (!MFD()) throw EVURuECFErro(TextoNativo("ECF " + fsECF->GetModeloStr() + " não é MFD"));
}

template <class F>
void TVURuECF::LeituraParaArquivo(const std::string& NomeArquivo, F&& Leitura) {
  TStringList linhas;
  Leitura(linhas);
  // Written only once the reading is whole: a failed one leaves the file as it was.
  linhas.SaveToFile(NomeArquivo);
}

namespace {

std::string Intervalo(int Inicial, int Final) { return IntToStr(Inicial) + " , " + IntToStr(Final); }
std::string Intervalo(TDateTime Inicial, TDateTime Final) { return DateToStr(Inicial) + " , " + DateToStr(Final); }

}  // namespace

// ---- Fiscal memory ----

void TVURuECF::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) {
  SetComandoLOG("LeituraMemoriaFiscal( " + Intervalo(ReducaoInicial, ReducaoFinal) + " ," +
                LogicoRotulo(Simplificada) + " )");
  if (RFDEmUso()) RFDVerificaParametros();
  fsECF->LeituraMemoriaFiscal(ReducaoInicial, ReducaoFinal, Simplificada);
  if (RFDEmUso()) RFDDocumento("MF");
}

void TVURuECF::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) {
  SetComandoLOG("LeituraMemoriaFiscal( " + Intervalo(DataInicial, DataFinal) + " ," + LogicoRotulo(Simplificada) +
                " )");
  if (RFDEmUso()) RFDVerificaParametros();
  fsECF->LeituraMemoriaFiscal(DataInicial, DataFinal, Simplificada);
  if (RFDEmUso()) RFDDocumento("MF");
}

void TVURuECF::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                          bool Simplificada) {
  RotuloSeVazio("LeituraMemoriaFiscalSerial( " + Intervalo(ReducaoInicial, ReducaoFinal) + " , Linhas ," +
                LogicoRotulo(Simplificada) + " )");
  fsECF->LeituraMemoriaFiscalSerial(ReducaoInicial, ReducaoFinal, Linhas, Simplificada);
  Linhas.SetText(DecodificarPaginaDeCodigoECF(Linhas.Text()));
}

void TVURuECF::LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                          bool Simplificada) {
  RotuloSeVazio("LeituraMemoriaFiscalSerial( " + Intervalo(DataInicial, DataFinal) + " , Linhas ," +
                LogicoRotulo(Simplificada) + " )");
  fsECF->LeituraMemoriaFiscalSerial(DataInicial, DataFinal, Linhas, Simplificada);
  Linhas.SetText(DecodificarPaginaDeCodigoECF(Linhas.Text()));
}

void TVURuECF::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, const std::string& NomeArquivo,
                                          bool Simplificada) {
  SetComandoLOG("LeituraMemoriaFiscalSerial( " + Intervalo(ReducaoInicial, ReducaoFinal) + " , " + NomeArquivo +
                " ," + LogicoRotulo(Simplificada) + " )");
  LeituraParaArquivo(NomeArquivo, [&](TStringList& l) {
    LeituraMemoriaFiscalSerial(ReducaoInicial, ReducaoFinal, l, Simplificada);
  });
}

void TVURuECF::LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, const std::string& NomeArquivo,
                                          bool Simplificada) {
  SetComandoLOG("LeituraMemoriaFiscalSerial( " + Intervalo(DataInicial, DataFinal) + " , " + NomeArquivo + " ," +
                LogicoRotulo(Simplificada) + " )");
  LeituraParaArquivo(NomeArquivo,
                     [&](TStringList& l) { LeituraMemoriaFiscalSerial(DataInicial, DataFinal, l, Simplificada); });
}

// ---- Detail memory ----

void TVURuECF::LeituraMFDSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                TVURuECFTipoDocumentoSet Documentos) {
  TestaSeE_MFD();
  RotuloSeVazio("LeituraMFDSerial( " + Intervalo(DataInicial, DataFinal) + " , Linhas) ");
  fsECF->LeituraMFDSerial(DataInicial, DataFinal, Linhas, Documentos);
  Linhas.SetText(DecodificarPaginaDeCodigoECF(Linhas.Text()));
}

void TVURuECF::LeituraMFDSerial(int COOInicial, int COOFinal, TStringList& Linhas,
                                TVURuECFTipoDocumentoSet Documentos) {
  TestaSeE_MFD();
  RotuloSeVazio("LeituraMFDSerial( " + Intervalo(COOInicial, COOFinal) + " , Linhas) ");
  fsECF->LeituraMFDSerial(COOInicial, COOFinal, Linhas, Documentos);
  Linhas.SetText(DecodificarPaginaDeCodigoECF(Linhas.Text()));
}

void TVURuECF::LeituraMFDSerial(TDateTime DataInicial, TDateTime DataFinal, const std::string& NomeArquivo,
                                TVURuECFTipoDocumentoSet Documentos) {
  TestaSeE_MFD();
  SetComandoLOG("LeituraMFDSerial( " + Intervalo(DataInicial, DataFinal) + " , " + NomeArquivo + " ) ");
  LeituraParaArquivo(NomeArquivo, [&](TStringList& l) { LeituraMFDSerial(DataInicial, DataFinal, l, Documentos); });
}

void TVURuECF::LeituraMFDSerial(int COOInicial, int COOFinal, const std::string& NomeArquivo,
                                TVURuECFTipoDocumentoSet Documentos) {
  TestaSeE_MFD();
  SetComandoLOG("LeituraMFDSerial( " + Intervalo(COOInicial, COOFinal) + " , " + NomeArquivo + " ) ");
  LeituraParaArquivo(NomeArquivo, [&](TStringList& l) { LeituraMFDSerial(COOInicial, COOFinal, l, Documentos); });
}

// ---- Files of the makers' libraries ----

void TVURuECF::EspelhoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                              TVURuECFTipoDocumentoSet Documentos) {
  TestaSeE_MFD();
  SetComandoLOG("EspelhoMFD_DLL( " + Intervalo(DataInicial, DataFinal) + " , " + NomeArquivo + " ) ");
  fsECF->EspelhoMFD_DLL(DataInicial, DataFinal, NomeArquivo, Documentos);
}

void TVURuECF::EspelhoMFD_DLL(int COOInicial, int COOFinal, const AnsiString& NomeArquivo,
                              TVURuECFTipoDocumentoSet Documentos) {
  TestaSeE_MFD();
  SetComandoLOG("EspelhoMFD_DLL( " + Intervalo(COOInicial, COOFinal) + " , " + NomeArquivo + " ) ");
  fsECF->EspelhoMFD_DLL(COOInicial, COOFinal, NomeArquivo, Documentos);
}

void TVURuECF::ArquivoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                              TVURuECFTipoDocumentoSet Documentos, TVURuECFFinalizaArqMFD Finalidade) {
  TestaSeE_MFD();
  SetComandoLOG("ArquivoMFD_DLL( " + Intervalo(DataInicial, DataFinal) + " , " + NomeArquivo + " ) ");
  fsECF->ArquivoMFD_DLL(DataInicial, DataFinal, NomeArquivo, Documentos, Finalidade);
}

void TVURuECF::ArquivoMFD_DLL(int ContInicial, int ContFinal, const AnsiString& NomeArquivo,
                              TVURuECFTipoDocumentoSet Documentos, TVURuECFFinalizaArqMFD Finalidade,
                              TVURuECFTipoContador TipoContador) {
  TestaSeE_MFD();
  SetComandoLOG("ArquivoMFD_DLL( " + Intervalo(ContInicial, ContFinal) + " , " + NomeArquivo + " ) ");
  fsECF->ArquivoMFD_DLL(ContInicial, ContFinal, NomeArquivo, Documentos, Finalidade, TipoContador);
}

void TVURuECF::ArquivoMF_Binario_DLL(const AnsiString& NomeArquivo) {
  TestaSeE_MFD();
  SetComandoLOG("ArquivoMF_Binario_DLL( " + NomeArquivo + " ) ");
  fsECF->ArquivoMF_Binario_DLL(NomeArquivo);
}

void TVURuECF::ArquivoMFD_Binario_DLL(const AnsiString& NomeArquivo) {
  TestaSeE_MFD();
  SetComandoLOG("ArquivoMFD_Binario_DLL( " + NomeArquivo + " ) ");
  fsECF->ArquivoMFD_Binario_DLL(tdmfdTotal, NomeArquivo, "", "");
}

void TVURuECF::ArquivoMFD_Binario_DLL(const AnsiString& NomeArquivo, TDateTime DataInicial, TDateTime DataFinal) {
  TestaSeE_MFD();
  const std::string inicial = FormatDateTime("ddmmyyyy", DataInicial), final = FormatDateTime("ddmmyyyy", DataFinal);
  SetComandoLOG("ArquivoMFD_Binario_DLL( " + NomeArquivo + ", " + inicial + ", " + final + " ) ");
  fsECF->ArquivoMFD_Binario_DLL(tdmfdData, NomeArquivo, inicial, final);
}

void TVURuECF::ArquivoMFD_Binario_DLL(const AnsiString& NomeArquivo, int COOInicial, int COOFinal) {
  TestaSeE_MFD();
  const std::string inicial = InteiroComZeros(COOInicial, 6), final = InteiroComZeros(COOFinal, 6);
  SetComandoLOG("ArquivoMFD_Binario_DLL( " + NomeArquivo + ", " + inicial + ", " + final + " ) ");
  fsECF->ArquivoMFD_Binario_DLL(tdmfdCOO, NomeArquivo, inicial, final);
}

// ---- Cheque ----

void TVURuECF::ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido,
                             const std::string& Cidade, TDateTime Data, const std::string& Observacao) {
  // The cheque's observation is printed on one line.
  const std::string obs = ObservacaoPagamento(Observacao);
  Valor = ArredondarMeioPar(Valor, -2);
  SetComandoLOG("ImprimeCheque( " + Banco + " , " + NumRotulo(Valor) + " , " + Favorecido + " , " + Cidade + " , " +
                DateToStr(Data) + " , " + obs + " )");
  fsECF->ImprimeCheque(Banco, Valor, Favorecido, Cidade, Data, obs);
}

AnsiString TVURuECF::LeituraCMC7() {
  SetComandoLOG("LeituraCMC7");
  return fsECF->LeituraCMC7();
}

// ---- Switches ----

void TVURuECF::MudaHorarioVerao() {
  SetComandoLOG("MudaHorarioVerao");
  fsECF->MudaHorarioVerao();
}

void TVURuECF::MudaHorarioVerao(bool EHorarioVerao) {
  SetComandoLOG("MudaHorarioVerao( " + LogicoRotulo(EHorarioVerao) + " )");
  fsECF->MudaHorarioVerao(EHorarioVerao);
}

void TVURuECF::MudaArredondamento(bool Arredondar) {
  SetComandoLOG("MudaArredondamento( " + LogicoRotulo(Arredondar) + " )");
  fsECF->MudaArredondamento(Arredondar);
}

void TVURuECF::ImpactoAgulhas(int NivelForca) {
  SetComandoLOG("ImpactoAgulhas( " + IntToStr(NivelForca) + " )");
  fsECF->ImpactoAgulhas(NivelForca);
}

void TVURuECF::CorrigeEstadoErro(bool ReducaoZ) {
  SetComandoLOG("CorrigeEstadoErro");
  fsECF->CorrigeEstadoErro(ReducaoZ);
}

// ---- Raw commands ----

AnsiString TVURuECF::EnviaComando(const AnsiString& cmd) {
  SetComandoLOG("EnviaComando( " + cmd + " )");
  return fsECF->EnviaComando(cmd);
}

AnsiString TVURuECF::EnviaComando(const AnsiString& cmd, int lTimeOut) {
  SetComandoLOG("EnviaComando( " + cmd + ", " + IntToStr(lTimeOut) + " )");
  return fsECF->EnviaComando(cmd, lTimeOut);
}
