// The Yanco driver's construction, the send cycle with its acknowledgement,
// activation, the readings and the state file of the payment total.

#include "VURuECFYanco.h"

#include "VURuECF.h"

#include <algorithm>
#include <filesystem>

#include "VURuECFYancoQuadro.h"
#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuPortaSerial.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace yanco_driver {

// Cents: digits only; an empty field is 0.
double Centesimos(const AnsiString& Texto) { return Trim(Texto).empty() ? 0 : vuruecf::Decimal(Texto, 2); }

AnsiString Parte(const AnsiString& Texto, std::size_t Pos, std::size_t Tam) {
  return Pos >= 1 && Pos <= Texto.size() ? Texto.substr(Pos - 1, Tam) : AnsiString();
}

char Char(const AnsiString& Texto, std::size_t Pos) { return Pos >= 1 && Pos <= Texto.size() ? Texto[Pos - 1] : '\0'; }

// Trimmed, from its third character on, trimmed again.
std::string DoTerceiro(const AnsiString& Texto) {
  const std::string t = Trim(Texto);
  return Trim(t.size() > 2 ? t.substr(2) : std::string());
}

}  // namespace yanco_driver

using yanco_driver::Parte;

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloYanco{"Yanco", "YA", {9600, 8, pNone, s1, hsRTS_CTS}, 48, 0, false, false, false, false};
}  // namespace

void RegistraModelosYanco() { RegistraModeloECF<TVURuECFYanco>(ecfYanco, kModeloYanco); }

TVURuECFYanco::TVURuECFYanco(TComponent* AOwner) : TVURuECFClass(AOwner, kModeloYanco) {
  fsININame = (std::filesystem::path(PastaAplicacao()) / "VURuECFYanco.ini").string();
  const TMemIniFile ini(fsININame);
  fsTotalPago = StrToFloatDef(ini.ReadString("Variaveis", "TotalPago", "0"), 0, FormatoBrasileiro());
}

void TVURuECFYanco::SomaTotalPago(double Valor) {
  fsTotalPago = Valor == 0 ? 0 : fsTotalPago + Valor;
  TMemIniFile ini(fsININame);
  ini.WriteString("Variaveis", "TotalPago", FloatToStr(fsTotalPago, FormatoBrasileiro()));
  TStringList linhas;
  ini.GetStrings(linhas);
  // Through a temporary file and a rename: a crash while writing must not
  // leave the receipt's running total empty.
  GravarArquivoInteiro(fsININame, linhas.Text());
}

// ---- Protocol ----

AnsiString TVURuECFYanco::EnviaComando_ECF(const AnsiString& cmd) {
  fsSEQ = yanco::ProximaSequencia(fsSEQ);
  if (TBlockSerial* s = fpDevice ? fpDevice->GetSerial() : nullptr) s->DeadlockTimeout = 2000;
  TVURuECFTroca t;
  t.Quadro = yanco::MontaQuadro(fsSEQ, cmd);
  // DC4 taken, NAK not recognised; within the time-out, at most 5 s.
  t.JulgaAck = AckPorBytes(std::string(1, yanco::DC4), std::string(1, yanco::NAK));
  t.NomeRecusa = "NAK";
  t.EsperaAckMs = std::min(GetTimeOut(), 5) * 1000;
  t.Verificar = [this, &t](const AnsiString& Resposta) {
    const std::string codigo = yanco::CodigoRetorno(t.Quadro, Resposta);
    if (codigo == "10") TrataSemPapel();
    else if (codigo != "00")
      throw EVURuECFSemResposta(TextoNativo("Erro retornado pela Impressora: " + fpModeloStr + "\n\n" +
                                            yanco::MensagemRetorno(codigo)));
    return yanco::Dados(Resposta);
  };
  return EnviaQuadro(t);
}

bool TVURuECFYanco::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& /*TempoLimite*/) {
  return yanco::RespostaCompleta(Retorno);
}

AnsiString TVURuECFYanco::Envia(const AnsiString& Comando, int TimeOut) {
  return TimeOut > 0 ? EnviaComando(Comando, TimeOut) : EnviaComando(Comando);
}

double TVURuECFYanco::Valor(const AnsiString& Comando) { return yanco_driver::Centesimos(Envia(Comando)); }

void TVURuECFYanco::Ativar() {
  ExigePortaSerial();
  if (fpDevice) fpDevice->SetHandShake(hsRTS_CTS);
  TVURuECFClass::Ativar();
  fsNumVersao.clear();
  fsNumECF.clear();
  fsNumCRO.clear();
  fsNumCRZ.clear();
  try {
    if (Envia("1FVURU") != "VURU")
      throw EVURuECFNaoInicializado(TextoNativo("Erro inicializando a impressora " + fpModeloStr));
  } catch (...) {
    Desativar();
    throw;
  }
}

// ---- Readings ----

TDateTime TVURuECFYanco::GetDataHora() {
  const AnsiString data = Envia("34071");
  const AnsiString hora = Envia("34070");
  const std::size_t barra = data.find('/');
  const std::size_t inicio = barra == AnsiString::npos || barra < 2 ? 0 : barra - 2;
  TFormatSettings f = FormatoBrasileiro();
  f.ShortDateFormat = "dd/mm/yy";
  TDateTime r = StrToDate(data.substr(inicio, 8), f);
  const std::size_t dois = hora.find(':');
  if (dois != AnsiString::npos)
    r += EncodeTime(vuruecf::Contador(hora.substr(0, dois)), vuruecf::Contador(hora.substr(dois + 1, 2)), 0, 0);
  return r;
}

std::string TVURuECFYanco::GetNumCupom() { return Envia("34077"); }
std::string TVURuECFYanco::GetNumECF() {
  if (fsNumECF.empty()) fsNumECF = Envia("34076");
  return fsNumECF;
}
std::string TVURuECFYanco::GetNumSerie() { return Parte(Envia("2D0"), 8, 10); }
std::string TVURuECFYanco::GetNumVersao() {
  if (fsNumVersao.empty()) fsNumVersao = Parte(Envia("2D0"), 18, 2);
  return fsNumVersao;
}
double TVURuECFYanco::GetSubtotal() { return Valor("34072"); }
std::string TVURuECFYanco::GetCNPJ() { return yanco_driver::DoTerceiro(Envia("34073")); }
std::string TVURuECFYanco::GetIE() { return yanco_driver::DoTerceiro(Envia("34074")); }

TDateTime TVURuECFYanco::GetDataMovimento() {
  const AnsiString s = Status();
  const int ano = vuruecf::Contador(Parte(s, 49, 2));
  return EncodeDate(ano + (ano < 50 ? 2000 : 1900), vuruecf::Contador(Parte(s, 47, 2)), vuruecf::Contador(Parte(s, 45, 2)));
}

double TVURuECFYanco::GetGrandeTotal() { return Valor("34001"); }
std::string TVURuECFYanco::GetNumCRO() {
  if (fsNumCRO.empty()) fsNumCRO = Parte(Envia("2E"), 750, 4);
  return fsNumCRO;
}
std::string TVURuECFYanco::GetNumCRZ() {
  if (fsNumCRZ.empty()) fsNumCRZ = Parte(Envia("2E"), 755, 4);
  return fsNumCRZ;
}
double TVURuECFYanco::GetVendaBruta() { return Valor("34003"); }
double TVURuECFYanco::GetTotalAcrescimos() { return ArredondarPara(Valor("34004") + Valor("34005"), -2); }
double TVURuECFYanco::GetTotalCancelamentos() {
  const AnsiString d = Envia("34008");
  return yanco_driver::Centesimos(d.size() > 3 ? d.substr(3) : AnsiString());
}
double TVURuECFYanco::GetTotalDescontos() { return ArredondarPara(Valor("34006") + Valor("34007"), -2); }
double TVURuECFYanco::GetTotalSubstituicaoTributaria() { return Valor("34067"); }
double TVURuECFYanco::GetTotalNaoTributado() { return Valor("34069"); }
double TVURuECFYanco::GetTotalIsencao() { return Valor("34068"); }

TVURuECFEstado TVURuECFYanco::GetEstado() {
  if (!fpAtivo) {
    fpEstado = estNaoInicializada;
    return fpEstado;
  }
  const AnsiString s = Status();
  TVURuECFEstado e = estDesconhecido;
  switch (yanco_driver::Char(s, 3)) {
    case '3': e = estRequerX; break;
    case '4': e = estBloqueada; break;
    case '2': e = estLivre; break;
    default: break;
  }
  if (yanco_driver::Char(s, 11) == '2') e = estVenda;
  if (yanco_driver::Char(s, 11) == '4') e = estPagamento;
  if (fsEmPagamento) e = estPagamento;
  fpEstado = e;
  return fpEstado;
}

bool TVURuECFYanco::GetGavetaAberta() { return yanco_driver::Char(Status(), 7) == '0'; }
bool TVURuECFYanco::GetPoucoPapel() { return yanco_driver::Char(Status(), 9) == '1'; }
bool TVURuECFYanco::GetHorarioVerao() {
  const AnsiString h = Envia("34070");
  return !h.empty() && h.back() == 'V';
}

char TVURuECFYanco::StatusEm(std::size_t Pos) { return yanco_driver::Char(Status(), Pos); }
