// The plain-printer emulation: construction, activation, the day rules, the
// print path with its journal, and the opening, header and footer every
// document shares.

#include "VURuECFNaoFiscal.h"

#include "VURuECF.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "VURuECFJanelas.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace fs = std::filesystem;

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloNaoFiscal{"NaoFiscal", "", {9600, 8, pNone, s1, hsRTS_CTS}, 48, 0, false, false, false, false};
}  // namespace

void RegistraModelosNaoFiscal() { RegistraModeloECF<TVURuECFNaoFiscal>(ecfNaoFiscal, kModeloNaoFiscal); }

TVURuECFNaoFiscal::TVURuECFNaoFiscal(TComponent* AOwner) : TVURuECFClass(AOwner, kModeloNaoFiscal) {
  fsIE = "012.345.678.90";
  fsCNPJ = "01.234.567/0001-22";
  fsIM = "1234-0";
  fsPAF = "EMULADOR QUORVI";
  fsCRO = 1;
  fsCabecalho.Add("Nome da Empresa");
  fsCabecalho.Add("Nome da Rua , 1234  -  Bairro");
  fsCabecalho.Add("Cidade  -  UF  -  99999-999");
  fsCabecalho.Add("CNPJ: 01.234.567/0001-22    IE: 012.345.678.90");
  fsCabecalhoItem.Add("ITEM   CODIGO             DESCRICAO");
  fsCabecalhoItem.Add(".             QTDxUNITARIO   Aliq    VALOR (R$)");
  fsCabecalhoItem.Add(std::string(static_cast<std::size_t>(fpColunas), '-'));
  fsMascaraItem =
      "III CCCCCCCCCCCCC DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD QQQQQQQQ UUxVVVVVVVVV AAAAAAA TTTTTTTTTTT";
  fsDia = Now();
  CmdImpCondensado = std::string(1, '\x0F');
  CmdImpExpandidoUmaLinha = std::string(1, '\x0E');
  CmdImpFimExpandido = std::string(1, '\x14');
  CmdImpZera = std::string("\x1B") + '@';
  ArredondaItemMFD = true;
  GuardaEstado();
}

TVURuECFNaoFiscal::~TVURuECFNaoFiscal() {
  try {
    Desativar();
  } catch (...) {
    // Closing down: nothing left to tell.
  }
}

std::string TVURuECFNaoFiscal::GetNomeArqINI() const {
  if (!fsNomeArqINI.empty()) return fsNomeArqINI;
  if (!fsArqINI.empty()) return fsArqINI;
  return PastaAplicacao() + "VURuECF" + (fsNumECF.empty() ? std::string("001") : fsNumECF) + ".INI";
}

void TVURuECFNaoFiscal::SetNomeArqINI(const std::string& Value) {
  fsNomeArqINI = Value;
  GavetaCmd.clear();
  CortaPapelCompletoCmd.clear();
  CortaPapelParcialCmd.clear();
  fsNumSerie.clear();
  fsNumECF.clear();
}

std::string TVURuECFNaoFiscal::ArqBuf() const {
  return fs::path(fsArqINI).replace_extension(".BUF").string();
}

// ---- Activation ----

void TVURuECFNaoFiscal::Ativar() {
  if (fpAtivo) return;
  TVURuECFClass::Ativar();
  fsNumSerie.clear();
  fsNumECF.clear();
  try {
    fsCRO = 1;
    fpIdentificaConsumidorRodape = true;
    if (!fsNomeArqINI.empty()) {
      fsArqINI = fsNomeArqINI;
    } else {
      fsNumECF = InteiroComZeros(std::max(fpDevice ? fpDevice->Tag : 1, 1), 3);
      fsArqINI = PastaAplicacao() + "VURuECF" + fsNumECF + ".INI";
    }
    CarregaEstado();
    if (fpDevice && fpDevice->IsSerialPort()) fpDevice->Limpar();
    if (fpDevice && !fpDevice->EmLinha(1))
      throw EVURuECFErro(TextoNativo("Impressora: " + fpModeloStr + " não está pronta."));
    AbreJournal();
    ImprimeTexto(CmdImpZera + CmdImpCondensado);
    if (fsBuffer.Count() > 0) ImprimeBuffer();
  } catch (...) {
    Desativar();
    throw;
  }
}

void TVURuECFNaoFiscal::Desativar() {
  FechaJournal();
  TVURuECFClass::Desativar();
}

void TVURuECFNaoFiscal::AvisoLegal() {
  const std::string texto =
      "Este Emulador destina-se EXCLUSIVAMENTE para auxiliar no desenvolvimento de aplicativos para as "
      "impressoras fiscais. \r\n\r\nUsar o emulador para fins comerciais sem a devida impressão do Cupom Fiscal ou "
      "Nota Fiscal pode caracterizar crime de Sonegação Fiscal.\r\n\r\nContinua com o uso do Emulador ?";
  // Without a screen to ask on, the answer is no.
  TVURuECFJanelas* j = JanelasECF();
  if (!j || !j->PerguntarSimNao(texto)) throw EVURuECFErro(TextoNativo("Uso indevido do emulador"));
}

// ---- Day and state ----

TVURuECFEstado TVURuECFNaoFiscal::GetEstado() {
  const TVURuECFEstado antes = fpEstado;
  if (fpEstado >= estLivre && static_cast<int>(std::floor(Now())) > static_cast<int>(std::floor(fsDia))) {
    if (fpEstado != estBloqueada && fpEstado != estRequerX) fpEstado = estRequerZ;
    if (fpEstado == estBloqueada) fpEstado = estRequerX;
  }
  if (fpEstado < estLivre) fpEstado = estLivre;
  if (fpEstado != antes) SalvaEstado();
  return fpEstado;
}

std::string TVURuECFNaoFiscal::GetNumCupom() { return InteiroComZeros(fsNumCupom, 6); }
std::string TVURuECFNaoFiscal::GetNumCRO() { return InteiroComZeros(fsCRO, 3); }
std::string TVURuECFNaoFiscal::GetNumCCF() { return InteiroComZeros(fsNumCCF, 6); }
std::string TVURuECFNaoFiscal::GetNumGNF() { return InteiroComZeros(fsNumGNF, 6); }
std::string TVURuECFNaoFiscal::GetNumGRG() { return InteiroComZeros(fsNumGRG, 6); }
std::string TVURuECFNaoFiscal::GetNumCDC() { return InteiroComZeros(fsNumCDC, 6); }

AnsiString TVURuECFNaoFiscal::EnviaComando_ECF(const AnsiString& cmd) {
  const AnsiString texto = AjustarTextoColunas(cmd, fpColunas);
  ImprimeTexto(texto);
  fpComandoEnviado = texto;
  return texto;
}

// ---- Print path ----

void TVURuECFNaoFiscal::AbreJournal() {
  const std::string arq = ArqBuf();
  try {
    if (fs::exists(arq)) {
      TStringList l;
      l.LoadFromFile(arq);
      // Every journalled line ends in a line break: the text after the last is no line.
      if (l.Count() > 0 && l.Lines.back().empty()) l.Lines.pop_back();
      fsBuffer = l;
      std::ofstream f(arq, std::ios::binary | std::ios::app);
      if (!f) throw EVURuECFErro(TextoNativo("Erro ao posicionar em EOF no arquivo: " + arq));
    } else {
      std::ofstream f(arq, std::ios::binary | std::ios::trunc);
      if (!f) throw EVURuECFErro(TextoNativo("Erro ao posicionar em EOF no arquivo: " + arq));
    }
    fsJournalAberto = true;
  } catch (const EVURuECFErro&) {
    FechaJournal();
    throw;
  } catch (const std::exception&) {
    FechaJournal();
    throw EVURuECFErro(TextoNativo("Erro ao posicionar em EOF no arquivo: " + arq));
  }
}

void TVURuECFNaoFiscal::FechaJournal() { fsJournalAberto = false; }

void TVURuECFNaoFiscal::LimpaBuffer() {
  if (fsJournalAberto) std::ofstream(ArqBuf(), std::ios::binary | std::ios::trunc);
  fsBuffer.Clear();
}

void TVURuECFNaoFiscal::GravaBufferArquivo() {
  if (!fsJournalAberto) return;
  std::ofstream f(ArqBuf(), std::ios::binary | std::ios::app);
  for (const auto& l : fsBuffer) f << TextoParaBytesAnsi(l) << "\r\n";
  f.flush();
  if (!f) throw EVURuECFErro(TextoNativo("Erro ao gravar o arquivo: " + ArqBuf()));
}

void TVURuECFNaoFiscal::ImprimeBuffer() {
  for (const auto& l : fsBuffer) ImprimeTexto(TextoParaBytesAnsi(l) + "\r\n");
  LimpaBuffer();
}

void TVURuECFNaoFiscal::ImprimeLinhas(const TStringList& Linhas) {
  SetAguardandoResposta(true);
  try {
    for (const auto& l : Linhas) ImprimeTexto(TextoParaBytesAnsi(l) + "\r\n");
  } catch (...) {
    SetAguardandoResposta(false);
    throw;
  }
  SetAguardandoResposta(false);
}

void TVURuECFNaoFiscal::ImprimeTexto(const AnsiString& Texto) {
  const bool antes = GetAguardandoResposta();
  SetAguardandoResposta(true);
  try {
    if (fpDevice) fpDevice->EnviaString(Texto);
    // A printer off line is waited for, but not for ever: TimeOut seconds.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(GetTimeOut(), 1));
    for (;;) {
      vuruecf::Pausa(IntervaloAposComando);
      if (!fpDevice || fpDevice->EmLinha(1)) break;
      if (std::chrono::steady_clock::now() >= limite)
        throw EVURuECFErro(TextoNativo("Impressora: " + fpModeloStr + " não está pronta."));
    }
  } catch (...) {
    SetAguardandoResposta(antes);
    throw;
  }
  SetAguardandoResposta(antes);
}

int TVURuECFNaoFiscal::ColunasExpandido() const {
  if (CmdImpExpandidoUmaLinha.empty()) return fpColunas;
  return static_cast<int>(std::nearbyint(fpColunas / 2.0));
}

double TVURuECFNaoFiscal::ValorItem(double ValorUnit, double Qtd) const {
  const double v = ValorUnit * Qtd;
  return ArredondaItemMFD ? ArredondarNormaABNT(v, 2) : TruncarCasas(v, 2);
}

double TVURuECFNaoFiscal::Centavos(double Valor) { return ArredondarNormaABNT(Valor, 2); }

std::string TVURuECFNaoFiscal::Justificado(const std::string& Texto, int Largura) const {
  return DistribuirPreenchimento(Texto, Largura, "|", U' ', true);
}

void TVURuECFNaoFiscal::MontaCabecalho(TStringList& Linhas) {
  std::vector<std::string> topo;
  for (int i = 0; i < fsCabecalho.Count(); ++i) {
    std::string l = Centralizar(fsCabecalho[i], fpColunas);
    if (i == 0) l = CmdImpCondensado + l;
    topo.push_back(l);
  }
  const TDateTime agora = Now();
  topo.push_back(Justificado(DateToStr(agora, FormatoBrasileiro()) + " " + TimeToStr(agora, FormatoBrasileiro()) +
                                 (fsVERAO ? "V" : " ") + "|COO:" + InteiroComZeros(fsNumCupom, 6),
                             fpColunas));
  Linhas.Lines.insert(Linhas.Lines.begin(), topo.begin(), topo.end());
}

void TVURuECFNaoFiscal::MontaRodape() {
  fsBuffer.Add(std::string(static_cast<std::size_t>(fpColunas), '-'));
  fsBuffer.Add(Justificado("N.Serie " + CompletarDireita(fsNumSerie, 21) + "|Maq " + CompletarDireita(fsNumECF, 3) +
                               "|v" + kVersao,
                           fpColunas));
  fsBuffer.Add(Justificado("Oper. " + CompletarDireita(Operador, 15) + "|" +
                               FormatDateTime("dd/mm/yy hh:nn:ss", Now(), FormatoBrasileiro()) + (fsVERAO ? "V" : " "),
                           fpColunas));
  fsBuffer.Add(Centralizar("** N A O   E   C U P O M   F I S C A L **", fpColunas));
  fsBuffer.Add(std::string(static_cast<std::size_t>(fpColunas), '='));
  for (int i = 0; i < LinhasEntreCupons; ++i) fsBuffer.Add("");
}

void TVURuECFNaoFiscal::AbreDocumento(bool NovoDia) {
  const TDateTime agora = Now();
  if (std::floor(agora) < std::floor(fsDia))
    throw EVURuECFErro(TextoNativo("Erro ! A Data da Impressora: " + DateToStr(fsDia, FormatoBrasileiro()) +
                                   "‚ maior do que a Data atual: " + DateToStr(agora, FormatoBrasileiro())));
  if (!EmLinha(1)) throw EVURuECFErro(TextoNativo("Impressora: " + fpModeloStr + " não está pronta."));
  ++fsNumCupom;
  fsCOOFinal = fsNumCupom;
  if (NovoDia) {
    fsDia = agora;
    fsCOOInicial = fsNumCupom;
  }
  TStringList cabecalho;
  MontaCabecalho(cabecalho);
  ImprimeLinhas(cabecalho);
  GravaEImprime();
}

void TVURuECFNaoFiscal::GravaEImprime() {
  try {
    GravaBufferArquivo();
    SalvaEstado();
    ImprimeBuffer();
  } catch (...) {
    LimpaBuffer();
    throw;
  }
}
