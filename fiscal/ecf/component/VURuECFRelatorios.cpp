// The readings and reports through the component: the X reading, the Z
// reduction, management reports and linked vouchers with their lines, the
// closing, feed and cut, and the translation of the formatting tags every
// text to the printer may carry. The lines of a report go to the printer in
// blocks of MaxLinhasBuffer lines when that is set; a management report the
// printer closed on its own (a time-out on a long report) is opened again
// and the block sent once more.

#include <algorithm>

#include "VURuECF.h"
#include "VURuECFInterno.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace vuruecf;

namespace {

// Lines ending in LF, wrapped at the printer's columns, never padded.
AnsiString EmColunas(const AnsiString& Texto, int Colunas) { return AjustarTextoColunas(Texto, Colunas, 0, false); }

// The retry of a block may wait for a printer that is reopening a report.
constexpr int kTimeOutReabertura = 5;

}  // namespace

// ---- X and Z ----

void TVURuECF::LeituraX() {
  const bool rfd = RFDEmUso();
  if (rfd) RFDVerificaParametros();
  SetComandoLOG("LeituraX");
  if (EventosLeituraX.OnAntes) EventosLeituraX.OnAntes();
  ExecutaComTratamento(EventosLeituraX.OnError, [&] { fsECF->LeituraX(); });
  if (MemoEmUso()) MemoSeguro([&] { MemoLeituraX(); });
  if (rfd) {
    // The RFD reads the printer; the caller still reads the X reading's reply.
    const AnsiString resposta = fsECF->fpRespostaComando;
    RFDDocumento("LX");
    fsECF->fpRespostaComando = resposta;
  }
  if (EventosLeituraX.OnDepois) EventosLeituraX.OnDepois();
}

void TVURuECF::LeituraXSerial(TStringList& Linhas) {
  SetComandoLOG("LeituraXSerial( Linhas )");
  fsECF->LeituraXSerial(Linhas);
  Linhas.SetText(DecodificarPaginaDeCodigoECF(Linhas.Text()));
}

void TVURuECF::LeituraXSerial(const std::string& NomeArquivo) {
  SetComandoLOG("LeituraXSerial( " + NomeArquivo + " )");
  TStringList linhas;
  LeituraXSerial(linhas);
  linhas.SaveToFile(NomeArquivo);
}

void TVURuECF::ReducaoZ(TDateTime DataHora) {
  const std::string rotulo = "ReducaoZ( " + DateTimeToStr(DataHora) + " )";
  SetComandoLOG(rotulo);
  const TVURuECFEstado antes = GetEstado();
  const bool rfd = RFDEmUso();
  std::string dados;
  if (rfd) {
    RFDVerificaParametros();
    // Taken before the reduction, which zeroes the day's totals.
    dados = GetDadosReducaoZ();
  }
  SetComandoLOG(rotulo);
  // A printer may print the reduction and still report a failure (a time-out
  // on the long printout): a changed state means the day was closed, and the
  // mirror and the RFD must know it whatever the reply.
  auto depois = [&] {
    if (GetEstado() == antes) return;
    if (MemoEmUso()) MemoSeguro([&] { MemoReducaoZ(); });
    if (rfd) RFDReducaoZ(dados);
  };
  try {
    if (EventosReducaoZ.OnAntes) EventosReducaoZ.OnAntes();
    ExecutaComTratamento(EventosReducaoZ.OnError, [&] { fsECF->ReducaoZ(DataHora); });
  } catch (...) {
    try {
      depois();
    } catch (...) {
      // A printer that cannot even tell its state: the reduction's own error
      // is the one the operator must see.
    }
    throw;
  }
  depois();
  if (EventosReducaoZ.OnDepois) EventosReducaoZ.OnDepois();
}

// ---- Whole reports, composed by the driver ----

void TVURuECF::RelatorioGerencial(TStringList& Relatorio, int Vias, int Indice) {
  SetComandoLOG("RelatorioGerencial( " + Relatorio.Text() + " , " + IntToStr(Vias) + " , " + IntToStr(Indice) + " )");
  fsECF->RelatorioGerencial(Relatorio, Vias, Indice);
}

void TVURuECF::CupomVinculado(const std::string& COO, const std::string& CodFormaPagto, double Valor,
                              TStringList& Relatorio, int Vias) {
  Valor = ArredondarMeioPar(Valor, -2);
  const std::string forma = Trim(CodFormaPagto);
  SetComandoLOG("CupomVinculado( " + COO + " , " + forma + " , " + NumRotulo(Valor) + " , " + Relatorio.Text() +
                " , " + IntToStr(Vias) + " )");
  fsECF->CupomVinculado(COO, forma, "", Valor, Relatorio, Vias);
}

void TVURuECF::CupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                              const std::string& CodComprovanteNaoFiscal, double Valor, TStringList& Relatorio,
                              int Vias) {
  Valor = ArredondarMeioPar(Valor, -2);
  const std::string forma = Trim(CodFormaPagto);
  SetComandoLOG("CupomVinculado( " + COO + " , " + forma + " , " + CodComprovanteNaoFiscal + " , " +
                NumRotulo(Valor) + " , " + Relatorio.Text() + " , " + IntToStr(Vias) + " )");
  fsECF->CupomVinculado(COO, forma, CodComprovanteNaoFiscal, Valor, Relatorio, Vias);
}

// ---- Management reports ----

void TVURuECF::AbreRelatorioGerencial(int Indice) {
  SetComandoLOG("AbreRelatorioGerencial");
  if (RFDEmUso()) RFDVerificaParametros();
  fsNumSerieCache.clear();
  DoVerificaValorGT();
  fsIndiceGerencial = Indice;
  if (EventosAbreRelatorioGerencial.OnAntes) EventosAbreRelatorioGerencial.OnAntes(Indice);
  ExecutaComTratamento(EventosAbreRelatorioGerencial.OnError, [&] { fsECF->AbreRelatorioGerencial(Indice); }, Indice);
  if (MemoEmUso()) MemoSeguro([&] { MemoAbreRelatorioGerencial(); });
  if (RFDEmUso()) RFDDocumento("RG");
  if (EventosAbreRelatorioGerencial.OnDepois) EventosAbreRelatorioGerencial.OnDepois(Indice);
}

void TVURuECF::EnviaBlocoRelatorio(const AnsiString& Bloco, int IndiceBMP) {
  auto envia = [&] {
    SetComandoLOG("LinhaRelatorioGerencial( \"" + Bloco + "\", " + IntToStr(IndiceBMP) + " )");
    fsECF->LinhaRelatorioGerencial(Bloco, IndiceBMP);
  };
  std::string mensagem;
  try {
    envia();
    return;
  } catch (const std::exception& e) {
    mensagem = e.what();
  }
  const int timeOut = GetTimeOut();
  SetTimeOut(std::max(timeOut, kTimeOutReabertura));
  TVURuECFEstado estado = estDesconhecido;
  try {
    try {
      estado = GetEstado();
    } catch (const std::exception&) {
      // A state that cannot be read is no report closed by the printer.
    }
    if (estado == estLivre) {
      AbreRelatorioGerencial(fsIndiceGerencial);
      envia();
    }
  } catch (...) {
    SetTimeOut(timeOut);
    throw;
  }
  SetTimeOut(timeOut);
  if (estado != estLivre) throw EVURuECFErro(TextoViaAnsi(mensagem));
}

void TVURuECF::LinhaRelatorioGerencial(const AnsiString& Linha, int IndiceBMP) {
  const int max = GetMaxLinhasBuffer();
  if (max > 0) {
    AnsiString texto = EmColunas(DecodificarTagsFormatacao(Linha, true), Colunas());
    while (!texto.empty()) {
      int p = PosicaoOcorrenciaN("\n", texto, max);
      if (p == 0) p = static_cast<int>(texto.size());
      const AnsiString bloco = texto.substr(0, static_cast<std::size_t>(p));
      if (!bloco.empty()) EnviaBlocoRelatorio(bloco, IndiceBMP);
      texto.erase(0, static_cast<std::size_t>(p));
    }
  } else {
    SetComandoLOG("LinhaRelatorioGerencial( \"" + Linha + "\", " + IntToStr(IndiceBMP) + " )");
    fsECF->LinhaRelatorioGerencial(DecodificarTagsFormatacao(Linha, true), IndiceBMP);
  }
  if (MemoEmUso()) MemoSeguro([&] { MemoLinhaRelatorioGerencial(Linha); });
}

// ---- Linked vouchers ----

void TVURuECF::AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto, double Valor) {
  Valor = ArredondarMeioPar(Valor, -2);
  const std::string forma = Trim(CodFormaPagto);
  SetComandoLOG("AbreCupomVinculado( " + COO + " , " + forma + " , " + NumRotulo(Valor) + " )");
  fsNumSerieCache.clear();
  DoVerificaValorGT();
  if (EventosAbreCupomVinculado.OnAntes) EventosAbreCupomVinculado.OnAntes();
  ExecutaComTratamento(EventosAbreCupomVinculado.OnError,
                       [&] { fsECF->AbreCupomVinculado(COO, forma, "", Valor); });
  if (MemoEmUso()) MemoSeguro([&] { MemoAbreCupomVinculado(); });
  if (RFDEmUso()) RFDDocumento("CC");
  if (EventosAbreCupomVinculado.OnDepois) EventosAbreCupomVinculado.OnDepois();
}

void TVURuECF::AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                                  const std::string& CodComprovanteNaoFiscal, double Valor) {
  Valor = ArredondarMeioPar(Valor, -2);
  const std::string forma = Trim(CodFormaPagto);
  const std::string cnf = Trim(CodComprovanteNaoFiscal);
  SetComandoLOG("AbreCupomVinculado( " + COO + " , " + forma + " , " + cnf + " , " + NumRotulo(Valor) + " )");
  fsECF->AbreCupomVinculado(COO, forma, cnf, Valor);
  if (MemoEmUso()) MemoSeguro([&] { MemoAbreCupomVinculado(); });
  if (RFDEmUso()) RFDDocumento("CC");
}

void TVURuECF::LinhaCupomVinculado(const AnsiString& Linha) {
  const int max = GetMaxLinhasBuffer();
  auto envia = [&](const AnsiString& Texto) {
    SetComandoLOG("LinhaCupomVinculado( " + Texto + " )");
    fsECF->LinhaCupomVinculado(Texto);
  };
  if (max > 0) {
    TStringList linhas;
    linhas.SetText(EmColunas(DecodificarTagsFormatacao(Linha, true), Colunas()));
    AnsiString buffer;
    int noBuffer = 0;
    for (const std::string& l : linhas) {
      buffer += l + "\r\n";
      if (++noBuffer >= max) {
        envia(buffer);
        buffer.clear();
        noBuffer = 0;
      }
    }
    if (!buffer.empty()) envia(buffer);
  } else {
    SetComandoLOG("LinhaCupomVinculado( " + Linha + " )");
    fsECF->LinhaCupomVinculado(DecodificarTagsFormatacao(Linha, true));
  }
  if (MemoEmUso()) MemoSeguro([&] { MemoLinhaCupomVinculado(Linha); });
}

void TVURuECF::SegundaViaVinculado() {
  SetComandoLOG("SegundaViaVinculado()");
  fsECF->SegundaViaVinculado();
}

void TVURuECF::ReimpressaoVinculado() {
  SetComandoLOG("ReimpressaoVinculado()");
  fsECF->ReimpressaoVinculado();
}

// ---- Closing, feed, cut ----

void TVURuECF::FechaRelatorio() {
  SetComandoLOG("FechaRelatorio");
  TVURuECFEstado antes = estDesconhecido;
  const bool memo = MemoEmUso() && MemoSeguro([&] { antes = GetEstado(); });
  if (MemoEmUso()) SetComandoLOG("FechaRelatorio");
  if (EventosFechaRelatorio.OnAntes) EventosFechaRelatorio.OnAntes();
  ExecutaComTratamento(EventosFechaRelatorio.OnError, [&] { fsECF->FechaRelatorio(); });
  // Closing with nothing open changes nothing and prints nothing.
  if (memo)
    MemoSeguro([&] {
      if (GetEstado() != antes) MemoFechaRelatorio();
    });
  if (EventosFechaRelatorio.OnDepois) EventosFechaRelatorio.OnDepois();
}

void TVURuECF::PulaLinhas(int NumLinhas) {
  SetComandoLOG("PulaLinhas( " + IntToStr(NumLinhas) + " ) ");
  fsECF->PulaLinhas(NumLinhas);
  if (MemoEmUso()) MemoSeguro([&] { MemoPulaLinhas(NumLinhas); });
}

void TVURuECF::CortaPapel(bool CorteParcial) {
  SetComandoLOG("CortaPapel");
  fsECF->CortaPapel(CorteParcial);
}

void TVURuECF::PreparaTEF() {
  SetComandoLOG("PreparaTEF");
  fsECF->PreparaTEF();
}

// ---- Tags ----

void TVURuECF::TraduzirTag(const AnsiString& ATag, AnsiString& TagTraduzida) {
  TagTraduzida = GetIgnorarTagsFormatacao() ? AnsiString() : fsECF->TraduzirTag(ATag);
  if (!TagTraduzida.empty()) return;
  // A driver that has no command for a rule or a feed still gets one made of
  // characters; any other tag it does not know is dropped.
  if (ATag == "</linha_simples>")
    TagTraduzida.assign(static_cast<std::size_t>(std::max(Colunas(), 0)), '-');
  else if (ATag == "</linha_dupla>")
    TagTraduzida.assign(static_cast<std::size_t>(std::max(Colunas(), 0)), '=');
  else if (ATag == "</pular_linhas>")
    TagTraduzida.assign(static_cast<std::size_t>(std::max(GetLinhasEntreCupons(), 0)), '\n');
}

void TVURuECF::TraduzirTagBloco(const AnsiString& ATag, const AnsiString& ConteudoBloco,
                                AnsiString& BlocoTraduzido) {
  BlocoTraduzido = GetIgnorarTagsFormatacao() ? ConteudoBloco : fsECF->TraduzirTagBloco(ATag, ConteudoBloco);
  if (BlocoTraduzido != ConteudoBloco) return;
  if (ATag != "<ad>" && ATag != "<ae>" && ATag != "<ce>") return;
  // Alignment survives a driver without it: spaces in the printer's columns,
  // counted on the block's printable text alone. A barcode or QR code inside
  // the block goes out whole: padded or cut, its command would no longer
  // match the data that follows it.
  const TVURuMapaTexto& mapa = fsTagProcessor->MapaDoBloco();
  if (mapa.TemSimbolo) return;
  BlocoTraduzido = AlinharTextoDoBloco(ATag, ConteudoBloco, mapa, Colunas(), false);
}
