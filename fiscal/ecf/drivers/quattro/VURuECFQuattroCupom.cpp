// The Quattro driver's fiscal receipt, non-fiscal vouchers, managerial
// reports, linked vouchers, readings and printer controls.

#include <cmath>
#include <cstdlib>

#include "VURuECFQuattro.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {
// An amount in cents, or a quantity or price in thousandths, as the integer
// a command carries.
std::int64_t Inteiro(double Valor, int Escala) {
  return static_cast<std::int64_t>(ArredondarMeioPar(Valor * Escala, 0));
}
}  // namespace

AnsiString TVURuECFQuattro::Imprime(const AnsiString& Comando, int TimeOut) {
  AguardaImpressao = true;
  return EnviaComando(Comando, TimeOut);
}

// ---- The receipt ----

void TVURuECFQuattro::AbreCupom() {
  ReiniciaAvisoPoucoPapel();
  TVURuECFConsumidor& c = Consumidor();
  const std::string documento = c.GetDocumento();
  Imprime("17" + (documento.empty() ? std::string() : quattro::Ajusta(documento, 20)), 10);
  fsFechando = false;
  // Only the document goes with the opening; a name or an address still
  // waits for its place.
  if (!documento.empty() && Trim(c.GetNome()).empty() && Trim(c.GetEndereco()).empty()) c.SetEnviado(true);
}

void TVURuECFQuattro::VendeItem(const std::string& Codigo, const std::string& Descricao,
                                const std::string& AliquotaECF, double Qtd, double ValorUnitario,
                                double ValorDescontoAcrescimo, const std::string& Unidade,
                                const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                int) {
  if (Qtd > 9999) throw EVURuECFCMDInvalido("Quantidade deve ser inferior a 9999.");
  if (ValorDescontoAcrescimo > 0 && DescontoAcrescimo == "A")
    throw EVURuECFCMDInvalido("ECF " + fpModeloStr + " não permite Acréscimo por Item");
  std::string descricao = Descricao;
  if (!Unidade.empty()) descricao += " " + quattro::Ajusta(Unidade, 2);
  const std::string longa = DescricaoGrande ? quattro::DescricaoLonga(descricao) : std::string();
  EnviaComando("01" + quattro::Ajusta(Codigo, 13) + Digitos(Inteiro(Qtd, 1000), 7) +
               Digitos(Inteiro(ValorUnitario, 1000), 9) + std::string(12, ' ') + "~" +
               quattro::Ajusta(descricao, 23) + AliquotaECF + longa);
  fsFechando = false;
  if (ValorDescontoAcrescimo <= 0) return;
  double valor = ValorDescontoAcrescimo;
  if (TipoDescontoAcrescimo == "%") {
    // The item's total as the printer makes it: rounded or truncated.
    const double total = GetArredonda() ? ArredondarNormaABNT(Qtd * ValorUnitario, -2)
                                        : ArredondarPara(TruncarComCorrecao(Qtd * ValorUnitario * 100) / 100.0, -2);
    valor = ArredondarPara(ValorDescontoAcrescimo / 100 * total, -2);
  }
  EnviaComando("02" + std::string(10, ' ') + Digitos(Inteiro(valor, 100), 12));
}

void TVURuECFQuattro::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString&) {
  if (DescontoAcrescimo < 0)
    EnviaComando("03" + std::string(10, ' ') + Digitos(Inteiro(-DescontoAcrescimo, 100), 12), 3);
  else if (DescontoAcrescimo > 0)
    EnviaComando("11  0000" + Digitos(Inteiro(DescontoAcrescimo, 100), 11), 3);
  fsFechando = true;
}

void TVURuECFQuattro::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                      bool ImprimeVinculado, int) {
  EfetuaPagamentoNaoFiscal(CodFormaPagto, Valor, Observacao, ImprimeVinculado);
  fsFechando = true;
}

void TVURuECFQuattro::EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor,
                                               const AnsiString& Observacao, bool) {
  EnviaComando("10" + CodFormaPagto + Digitos(Inteiro(Valor, 100), 12) + "{" + quattro::Trecho(Observacao, 0, 80), 5,
               5);
}

void TVURuECFQuattro::FechaCupom(const AnsiString& Observacao, int) {
  std::string linhas;
  const std::string texto = AjustarTextoColunas(Observacao, 40, 8);
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    linhas += "0" + quattro::Ajusta(texto.substr(inicio, fim - inicio), 40);
    inicio = fim + 1;
  }
  Imprime("12" + linhas, 10);
  fsFechando = false;
}

void TVURuECFQuattro::CancelaCupom(int) {
  // A refused cancellation is told as the printer gave it: paying and
  // closing the coupon to cancel it afterwards would leave the sale on the
  // fiscal memory when the second request is refused too. The state is read
  // again so that it follows the printer.
  AnsiString r;
  try {
    r = Imprime("05", 25);
  } catch (...) {
    EstadoAposCancelamento();
    throw;
  }
  // Only ".+" says the printer cancelled; a paper status it went on with
  // may or may not have: the printer is asked.
  if (!quattro::Comeca(r, ".+") && EstadoAposCancelamento())
    throw EVURuECFErro(TextoNativo("Cupom não foi cancelado pela Impressora " + fpModeloStr));
  fsFechando = false;
  FechaRelatorio();
}

bool TVURuECFQuattro::EstadoAposCancelamento() {
  const bool fechando = fsFechando;
  fsFechando = false;
  try {
    const TVURuECFEstado e = GetEstado();
    fsFechando = e == estPagamento;
    return e == estVenda || e == estPagamento;
  } catch (const std::exception& e) {
    // Unreadable: the coupon is taken as it was, and the refusal is what
    // the caller is told.
    GravaLog(std::string("  CancelaCupom: estado ilegível: ") + e.what());
    fsFechando = fechando;
    return true;
  }
}

void TVURuECFQuattro::CancelaItemVendido(int NumItem) { EnviaComando("04" + Digitos(NumItem, 3)); }

// ---- Non-fiscal vouchers ----

void TVURuECFQuattro::AbreNaoFiscal(const std::string&, const std::string&, const std::string&) {
  EnviaComando("19", 5);
}

void TVURuECFQuattro::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString&) {
  EnviaComando("07" + CodCNF + Digitos(Inteiro(Valor, 100), 12), 3);
}

void TVURuECFQuattro::FechaNaoFiscal(const AnsiString&, int) { EnviaComando("12", 10); }

// ---- Reports and linked vouchers ----

void TVURuECFQuattro::AbreRelatorioGerencial(int) { Imprime("13S", 50); }

void TVURuECFQuattro::LinhaRelatorioGerencial(const AnsiString& Linha, int) { ImprimeLinhaALinha(Linha, "080"); }

void TVURuECFQuattro::AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                                         const std::string&, double) {
  Imprime("1900" + Digitos(StrToInt(COO), 4) + CodFormaPagto, 10);
}

void TVURuECFQuattro::LinhaCupomVinculado(const AnsiString& Linha) { ImprimeLinhaALinha(Linha, "080"); }

void TVURuECFQuattro::FechaRelatorio() {
  if (quattro::Comeca(EnviaComando("5605"), ".+05S")) Imprime("08", 10);
  if (quattro::Comeca(EnviaComando("5606"), ".+06S")) Imprime("12", 10);
}

// ---- Readings ----

void TVURuECFQuattro::LeituraX() { Imprime("13N", 45); }

void TVURuECFQuattro::LeituraXSerial(TStringList& Linhas) { ColetaRelatorioSerial("13|", Linhas, 45); }

void TVURuECFQuattro::ReducaoZ(TDateTime DataHora) {
  Imprime("14N", 50);
  if (DataHora == 0) return;
  try {
    EnviaComando("35" + FormatDateTime("hhnnssddmmyy", DataHora));
  } catch (const std::exception& e) {
    // The reduction is done; a clock the printer will not take is no reason
    // to report it failed.
    GravaLog(std::string("  ReducaoZ: acerto do relógio recusado: ") + e.what());
  }
}

namespace {
std::string Periodo(TDateTime DataInicial, TDateTime DataFinal) {
  return FormatDateTime("ddmmyy", DataInicial) + FormatDateTime("ddmmyy", DataFinal);
}
int Dias(TDateTime DataInicial, TDateTime DataFinal) {
  return std::abs(static_cast<int>(std::trunc(DataFinal) - std::trunc(DataInicial)));
}
}  // namespace

void TVURuECFQuattro::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool) {
  Imprime("16" + Periodo(DataInicial, DataFinal), Dias(DataInicial, DataFinal) + 20);
}

void TVURuECFQuattro::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool) {
  Imprime("15" + Digitos(ReducaoInicial, 4) + Digitos(ReducaoFinal, 4), ReducaoFinal - ReducaoInicial + 20);
}

void TVURuECFQuattro::LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                                 bool) {
  ColetaRelatorioSerial("16" + Periodo(DataInicial, DataFinal) + "|", Linhas, Dias(DataInicial, DataFinal) + 20);
}

void TVURuECFQuattro::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas, bool) {
  ColetaRelatorioSerial("15" + Digitos(ReducaoInicial, 4) + Digitos(ReducaoFinal, 4) + "|", Linhas,
                        ReducaoFinal - ReducaoInicial + 20);
}

// ---- Printer controls ----

void TVURuECFQuattro::AbreGaveta() { EnviaComando("21", 7); }

void TVURuECFQuattro::PulaLinhas(int NumLinhas) {
  int n = NumLinhas == 0 ? LinhasEntreCupons : NumLinhas;
  if (n > 9) n = 9;
  EnviaComando("089" + Digitos(n, 1));
}

void TVURuECFQuattro::MudaHorarioVerao() { MudaHorarioVerao(!GetHorarioVerao()); }

void TVURuECFQuattro::MudaHorarioVerao(bool EHorarioVerao) { EnviaComando(std::string("36") + (EHorarioVerao ? "S" : "N"), 3); }

void TVURuECFQuattro::MudaArredondamento(bool Arredondar) {
  EnviaComando(std::string("5701") + (Arredondar ? "S" : "N"), 3);
  fsArredonda = ' ';
}
