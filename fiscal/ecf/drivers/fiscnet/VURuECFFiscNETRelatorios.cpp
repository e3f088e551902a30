// The FiscNET reports, readings and printer actions: managerial reports and
// linked vouchers sent in blocks the printer's buffer takes, X readings and Z
// reductions, fiscal-memory and detail-tape readings printed or read back,
// paper, drawer, daylight-saving time, error recovery, the PAF text and the
// formatting tags.

#include <chrono>
#include <cmath>
#include <thread>

#include "VURuECF.h"
#include "VURuECFFiscNET.h"
#include "VURuECFFiscNETTags.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace fiscnet_relatorios {


// The most a printer takes in one text command.
constexpr std::size_t kMaxBloco = 492;

int Dias(TDateTime DataInicial, TDateTime DataFinal) {
  return static_cast<int>(std::fabs(std::floor(DataFinal) - std::floor(DataInicial)));
}

}  // namespace fiscnet_relatorios

void TVURuECFFiscNET::ComOperador(const std::string& Verbo, int TimeOut) {
  TVURuECFFiscNETComando& c = Novo(Verbo);
  c.TimeOut = TimeOut;
  c.AddParamString("Operador", Operador);
  Envia();
}

void TVURuECFFiscNET::AbreGaveta() {
  Novo("AbreGaveta");
  Envia();
}

void TVURuECFFiscNET::PulaLinhas(int NumLinhas) {
  Novo("AvancaPapel").AddParamInteger("Avanco", (NumLinhas == 0 ? LinhasEntreCupons : NumLinhas) * 30);
  Envia();
}

void TVURuECFFiscNET::CortaPapel(bool CorteParcial) {
  Novo("CortaPapel").AddParamInteger("TipoCorte", CorteParcial ? 1 : 0);
  Envia();
  vuruecf::Pausa(100);
}

void TVURuECFFiscNET::ImprimeCheque(const std::string&, double, const std::string&, const std::string&, TDateTime,
                                    const std::string&) {}

void TVURuECFFiscNET::CancelaImpressaoCheque() {
  Novo("ChancelaCheque");
  Envia();
}

AnsiString TVURuECFFiscNET::LeituraCMC7() {
  Novo("LeTexto").AddParamString("NomeTexto", "CMC7Documento");
  AguardaImpressao = true;
  Envia();
  vuruecf::Pausa(500);
  return fsFiscNETResposta->Valor("ValorTexto");
}

void TVURuECFFiscNET::LeituraX() {
  TVURuECFFiscNETComando& c = Novo("EmiteLeituraX");
  c.TimeOut = 30;
  c.AddParamString("Destino", "I");
  c.AddParamString("Operador", Operador);
  Envia();
}

void TVURuECFFiscNET::MudaHorarioVerao() { MudaHorarioVerao(!GetHorarioVerao()); }

void TVURuECFFiscNET::MudaHorarioVerao(bool EHorarioVerao) {
  Novo("AcertaHorarioVerao").AddParamInteger("EntradaHV", EHorarioVerao ? 1 : 0);
  Envia();
}

void TVURuECFFiscNET::FechaRelatorio() {
  if (GetEstado() == estRelatorio) ComOperador("EncerraDocumento", 5);
}

void TVURuECFFiscNET::IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) {
  const std::string paf = Trim(MD5 + "\n" + NomeVersao);
  TVURuECFFiscNETComando& c = Novo("EscreveTexto");
  c.AddParamString("NomeTexto", "TextoLivre");
  c.AddParamString("ValorTexto", paf);
  Envia();
  fsPAF = paf;
}

void TVURuECFFiscNET::CorrigeEstadoErro(bool Reducao) {
  TVURuECFClass::CorrigeEstadoErro(Reducao);
  if (GetEstado() == estLivre) return;
  // A printer that will not reinitialise is left as the correction left it.
  try {
    Novo("ReinicializaEquipamento");
    Envia();
    vuruecf::Pausa(200);
  } catch (const EVURuECFErro&) {
  }
}

// ---- Managerial reports and linked vouchers ----

void TVURuECFFiscNET::AbreRelatorioGerencial(int Indice) {
  if (Indice == 0) {
    try {
      Novo("LeGerencial").AddParamInteger("CodGerencial", 0);
      Envia();
    } catch (const EVURuECFErro&) {
      // Report 0 is the one every report may use: defined when missing.
      TVURuECFFiscNETComando& c = Novo("DefineGerencial");
      c.AddParamInteger("CodGerencial", 0);
      c.AddParamString("DescricaoGerencial", "Relatorio Gerencial");
      c.AddParamString("NomeGerencial", "Relatorio Gerencial");
      Envia();
    }
  }
  TVURuECFFiscNETComando& c = Novo("AbreGerencial");
  c.TimeOut = 5;
  c.AddParamInteger("CodGerencial", Indice);
  Envia();
}

void TVURuECFFiscNET::LinhaRelatorioGerencial(const AnsiString& Linha, int) {
  const AnsiString texto = AjustarTextoColunas(Linha, fpColunas);
  const std::size_t colunas = static_cast<std::size_t>(std::max(fpColunas, 1));
  std::size_t i = 0;
  while (i < texto.size()) {
    std::size_t n = texto.size() - i;
    if (n > fiscnet_relatorios::kMaxBloco) {
      const std::size_t lf = texto.rfind('\n', i + fiscnet_relatorios::kMaxBloco - 1);
      n = lf != std::string::npos && lf >= i ? lf - i + 1 : colunas;
    }
    const AnsiString bloco = texto.substr(i, n);
    const int linhas = static_cast<int>(std::count(bloco.begin(), bloco.end(), '\n'));
    const int espera = linhas / 4;
    TVURuECFFiscNETComando& c = Novo("ImprimeTexto");
    c.TimeOut = espera;
    c.AddParamString("TextoLivre", bloco);
    AguardaImpressao = espera > 3;
    Envia();
    i += bloco.size();
    // A block cut at the width is a whole line: its line end is not a blank one.
    if (bloco.size() == colunas && bloco.back() != '\n' && i < texto.size() && texto[i] == '\n') ++i;
  }
}

void TVURuECFFiscNET::LinhaCupomVinculado(const AnsiString& Linha) { LinhaRelatorioGerencial(Linha, 0); }

// ---- Z reduction ----

void TVURuECFFiscNET::ReducaoZ(TDateTime DataHora) {
  TVURuECFFiscNETComando& c = Novo("EmiteReducaoZ");
  c.TimeOut = 900;
  if (DataHora != 0) c.AddParamDateTime("Hora", DataHora, 'H');
  c.AddParamString("Operador", Operador);
  try {
    Envia();
  } catch (const EVURuECFFiscNET& e) {
    // The printer refuses a time it will not take: the reduction goes without it.
    if (e.CodRetorno != 8092 || DataHora == 0) throw;
    ReducaoZ(0);
  }
}

// ---- Fiscal memory and detail tape ----

void TVURuECFFiscNET::MemoriaFiscalPorReducao(const std::string& Destino, int ReducaoInicial, int ReducaoFinal,
                                             bool Simplificada) {
  TVURuECFFiscNETComando& c = Novo("EmiteLeituraMF");
  c.TimeOut = ReducaoFinal - ReducaoInicial + 30;
  c.AddParamString("Destino", Destino);
  c.AddParamBool("LeituraSimplificada", Simplificada);
  c.AddParamString("Operador", Operador);
  c.AddParamInteger("ReducaoFinal", ReducaoFinal);
  c.AddParamInteger("ReducaoInicial", ReducaoInicial);
  Envia();
}

void TVURuECFFiscNET::MemoriaFiscalPorData(const std::string& Destino, TDateTime DataInicial, TDateTime DataFinal,
                                          bool Simplificada) {
  TVURuECFFiscNETComando& c = Novo("EmiteLeituraMF");
  c.TimeOut = fiscnet_relatorios::Dias(DataInicial, DataFinal) + 30;
  c.AddParamDateTime("DataFinal", DataFinal, 'D');
  c.AddParamDateTime("DataInicial", DataInicial, 'D');
  c.AddParamString("Destino", Destino);
  c.AddParamBool("LeituraSimplificada", Simplificada);
  c.AddParamString("Operador", Operador);
  Envia();
}

void TVURuECFFiscNET::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) {
  MemoriaFiscalPorReducao("I", ReducaoInicial, ReducaoFinal, Simplificada);
}

void TVURuECFFiscNET::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) {
  MemoriaFiscalPorData("I", DataInicial, DataFinal, Simplificada);
}

void TVURuECFFiscNET::ColetaImpressao(int PausaInicial, TStringList& Linhas) {
  vuruecf::Pausa(PausaInicial);
  AnsiString texto;
  for (;;) {
    Novo("LeImpressao");
    Envia();
    const std::string parte = fsFiscNETResposta->Valor("TextoImpressao");
    if (parte.empty()) break;
    texto += parte;
    vuruecf::Pausa(100);
  }
  Linhas.SetText(fiscnet::LimpaTextoImpressao(texto, fsComandosImpressao, fpColunas));
}

void TVURuECFFiscNET::LeituraXSerial(TStringList& Linhas) {
  TVURuECFFiscNETComando& c = Novo("EmiteLeituraX");
  c.TimeOut = 10;
  c.AddParamString("Destino", "S");
  c.AddParamString("Operador", Operador);
  Envia();
  ColetaImpressao(500, Linhas);
}

void TVURuECFFiscNET::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                                 bool Simplificada) {
  MemoriaFiscalPorReducao("S", ReducaoInicial, ReducaoFinal, Simplificada);
  ColetaImpressao(500, Linhas);
}

void TVURuECFFiscNET::LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                                 bool Simplificada) {
  MemoriaFiscalPorData("S", DataInicial, DataFinal, Simplificada);
  ColetaImpressao(500, Linhas);
}

void TVURuECFFiscNET::LeituraMFDSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                       TVURuECFTipoDocumentoSet Documentos) {
  TVURuECFFiscNETComando& c = Novo("EmiteLeituraFitaDetalhe");
  c.TimeOut = fiscnet_relatorios::Dias(DataInicial, DataFinal) + 5;
  c.AddParamDateTime("DataFinal", DataFinal, 'D');
  c.AddParamDateTime("DataInicial", DataInicial, 'D');
  c.AddParamString("Destino", "S");
  c.AddParamString("TipoDocumento", fiscnet::MontaTiposDocumento(Documentos));
  Envia();
  ColetaImpressao(500, Linhas);
}

void TVURuECFFiscNET::LeituraMFDSerial(int COOInicial, int COOFinal, TStringList& Linhas,
                                       TVURuECFTipoDocumentoSet Documentos) {
  TVURuECFFiscNETComando& c = Novo("EmiteLeituraFitaDetalhe");
  c.TimeOut = COOFinal - COOInicial + 5;
  c.AddParamInteger("COOFinal", COOFinal);
  c.AddParamInteger("COOInicial", COOInicial);
  c.AddParamString("Destino", "S");
  c.AddParamString("TipoDocumento", fiscnet::MontaTiposDocumento(Documentos));
  Envia();
  ColetaImpressao(400, Linhas);
}

// ---- Tags ----

AnsiString TVURuECFFiscNET::TraduzirTag(const AnsiString& ATag) { return fiscnet::SequenciaTag(ATag, fsModeloECF); }

AnsiString TVURuECFFiscNET::TraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo) {
  const int tipo = fiscnet::TipoCodigoBarras(ATag);
  if (tipo < 0) return Conteudo;
  static const TVURuECFConfigBarras kSemConfig;
  TVURuECF* c = ComponenteECFDoDriver(this);
  const TVURuECFConfigBarras& cfg = c ? c->ConfigBarras() : kSemConfig;
  return fiscnet::ComandoCodigoBarras(tipo, Conteudo, cfg.MostrarCodigo, cfg.Altura, cfg.LarguraLinha);
}
