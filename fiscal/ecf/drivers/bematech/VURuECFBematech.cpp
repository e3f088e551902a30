// The Bematech driver's core: construction, activation with the probe of the
// protocol generation, one command with its acknowledgement loop and status
// judgement, the two end tests of the contract's reply reader, and the
// register query most readings rest on.

#include "VURuECFBematech.h"

#include "VURuECF.h"

#include <chrono>
#include <thread>

#include "VURuECFBematechProtocolo.h"
#include "VURuPlataforma.h"
#include "VURuPortaSerial.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

std::string Hora() { return FormatDateTime("hh:nn:ss:zzz", Now()); }
const AnsiString kStatus(1, '\x13');

// Commands that leave the last item and the total paid where they are: the
// readings a sale may make (status, registers, COO, subtotal, totalizers,
// drawer, rates, sales of the day) and the coupon's steps between its items
// and payments (an item's unit or long description, its CEST, a discount on
// an item or its cancellation, the subtotal). Any other command may move them.
bool MantemContagens(const AnsiString& cmd) {
  if (cmd.empty()) return false;
  switch (cmd[0]) {
    case '\x13': case '#': case '\x1e': case '\x1d': case 'W': case '\x17': case '\x1a':
    case ']': case 'r': case ' ':
      return true;
    case '\x1b':
      return cmd == AnsiString(2, '\x1b');
    case '>':
      return cmd.size() >= 2 && (cmd[1] == '3' || cmd[1] == '4' || cmd[1] == '_' || cmd[1] == '7');
    default:
      return false;
  }
}

}  // namespace

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloBematech{"Bematech", "BE", {9600, 8, pNone, s1, hsRTS_CTS}, 48, 850, false, false, true, false};
}  // namespace

void RegistraModelosBematech() { RegistraModeloECF<TVURuECFBematech>(ecfBematech, kModeloBematech); }

TVURuECFBematech::TVURuECFBematech(TComponent* AOwner) : TVURuECFClass(AOwner, kModeloBematech) {}

AnsiString TVURuECFBematech::EmpacotaComando(const AnsiString& cmd) const {
  return bematech::EmpacotaComando(cmd, fs25MFD);
}

AnsiString TVURuECFBematech::Comando(const AnsiString& cmd, int BytesResp, int TimeOut, bool Imprime) {
  fsBytesResp = BytesResp;
  if (Imprime) AguardaImpressao = true;
  try {
    return TimeOut > 0 ? EnviaComando(cmd, TimeOut) : EnviaComando(cmd);
  } catch (...) {
    // A command refused before it reached the printer leaves no count behind.
    fsBytesResp = 0;
    AguardaImpressao = false;
    throw;
  }
}

AnsiString TVURuECFBematech::EnviaComando_ECF(const AnsiString& cmd) {
  vuruecf::AoSair zera([this] { fsBytesResp = 0; });
  fsACK = fsST1 = fsST2 = fsST3 = 0;
  fpComandoEnviado.clear();
  fpRespostaComando.clear();
  fsFalhasFimImpressao = 0;
  if (fpDevice && fpDevice->IsSerialPort() && fpDevice->GetSerial()) fpDevice->GetSerial()->DeadlockTimeout = 2000;
  // The driver's counts hold only over commands known to leave them alone;
  // a command with a counter keeps its own (ComandoComContador).
  if (!fsContador.Ativo && !MantemContagens(cmd)) EsqueceContagens();
  TVURuECFTroca t = TrocaDoComando(cmd);
  const bool soLeitura = cmd == kStatus || (!cmd.empty() && cmd[0] == '#');
  int reenvios = 0;
  if (soLeitura) {
    t.Destino = [&reenvios](AnsiString&) {
      if (reenvios >= 2) return TVURuECFDestino::Desconhecido;
      ++reenvios;
      vuruecf::Pausa(100);
      return TVURuECFDestino::NaoExecutado;
    };
  } else if (fsContador.Registrador >= 0) {
    t.Destino = [this](AnsiString& Resposta) { return DestinoPeloContador(Resposta); };
  }
  return EnviaQuadro(t);
}

TVURuECFTroca TVURuECFBematech::TrocaDoComando(const AnsiString& cmd) {
  const bool comandoStatus = cmd == kStatus;
  TVURuECFTroca t;
  t.Quadro = EmpacotaComando(cmd);
  // A reading changes nothing in the printer: after a failed acknowledgement
  // it goes again twice before the operator is asked. Any other command is
  // sent once: the frames carry no sequence number, so one sent twice runs
  // twice. A garbled acknowledgement may be the printer's: its reply, when
  // it comes, says the command was taken; when none comes the printer's
  // counter is asked, or else the operator, and nothing is sent again by
  // itself.
  const bool soLeitura = comandoStatus || (!cmd.empty() && cmd[0] == '#');
  t.JulgaAck = [this, soLeitura](const AnsiString& b) {
    fsACK = b.empty() ? 0 : static_cast<unsigned char>(b[0]);
    if (bematech::ACKValido(fsACK)) return TVURuECFAck::Aceito;
    if (fsACK == bematech::NAK) return TVURuECFAck::Recusado;  // certainly not taken
    return fsACK != 0 && !soLeitura ? TVURuECFAck::Aceito : TVURuECFAck::Indefinido;
  };
  t.NomeRecusa = "ACK = 21";
  t.ReenviosRecusa = 2;
  t.Verificar = [this, comandoStatus](const AnsiString& r) {
    fpRespostaComando = r;
    return DadosDaResposta(comandoStatus);
  };
  return t;
}

AnsiString TVURuECFBematech::ComandoComContador(const AnsiString& cmd, int Registrador, long long Passo, int TimeOut,
                                                bool Imprime) {
  TContagem& contagem = Contagem(Registrador);
  if (!contagem.Conhecida && fsLeContagem) {
    try {
      contagem.Valor = SemRetentar([&] { return RegistradorInteiro(Registrador); });
      contagem.Conhecida = true;
    } catch (const EVURuECFErro&) {
      // Without the count before, a lost reply can only be asked about.
    }
  }
  TContadorDoComando contador;
  contador.Ativo = true;
  if (contagem.Conhecida) {
    contador.Registrador = Registrador;
    contador.Antes = contagem.Valor;
    contador.Passo = Passo;
  }
  // Unknown until the command is known to have run.
  contagem.Conhecida = false;
  vuruecf::Restaura<TContadorDoComando> volta(fsContador, contador);
  AnsiString r;
  try {
    r = Comando(cmd, 0, TimeOut, Imprime);
  } catch (const EVURuECFSemResposta&) {
    // A printer that does not know the command did not run it.
    if (contador.Registrador >= 0 && !fsContador.Consultado && (fsST1 & 4)) contagem = {true, contador.Antes};
    throw;
  }
  if (contador.Registrador >= 0 && !fsContador.Incerto) contagem = {true, contador.Antes + Passo};
  return r;
}

long long TVURuECFBematech::ContadorNaTroca(int Registrador, AnsiString& Status) {
  const bematech::TRegistradorBematech reg = bematech::Registrador(Registrador);
  vuruecf::Restaura<int> bytes(fsBytesResp, reg.Bytes);
  vuruecf::Restaura<bool> impressao(AguardaImpressao, false);
  vuruecf::Restaura<bool> retentar(Retentar, false);
  AnsiString cmd = "#";
  cmd += static_cast<char>(Registrador & 0xFF);
  const AnsiString dados = EnviaQuadro(TrocaDoComando(cmd));
  const std::size_t n = static_cast<std::size_t>(reg.Bytes);
  Status = fpRespostaComando.size() > n ? fpRespostaComando.substr(n) : AnsiString();
  const std::string digitos = Trim(BytesBCDParaDigitos(dados));
  return digitos.empty() ? 0 : InteiroResposta(digitos);
}

TVURuECFDestino TVURuECFBematech::DestinoPeloContador(AnsiString& Resposta) {
  TContadorDoComando& c = fsContador;
  // Unsettled until the register says so: an operator's yes to the question
  // leaves the count unknown.
  c.Consultado = c.Incerto = true;
  AnsiString status;
  const long long agora = ContadorNaTroca(c.Registrador, status);
  GravaLog("   Contador " + std::to_string(c.Registrador) + ": antes " + std::to_string(c.Antes) + ", agora " +
           std::to_string(agora));
  if (agora == c.Antes + c.Passo) {
    // The printer ran it: the command's own status is not known, the
    // printer's present one stands for it.
    Resposta = status;
    c.Incerto = false;
    return TVURuECFDestino::Executado;
  }
  if (agora == c.Antes && c.Reenvios < 2) {
    ++c.Reenvios;
    c.Incerto = false;
    return TVURuECFDestino::NaoExecutado;
  }
  return TVURuECFDestino::Desconhecido;
}

AnsiString TVURuECFBematech::DadosDaResposta(bool comandoStatus) {
  const bematech::TRespostaBematech r = bematech::DividirResposta(fpRespostaComando, fsBytesResp, fs25MFD);
  fsST1 = r.ST1;
  fsST2 = r.ST2;
  fsST3 = r.ST3;
  VerificaStatus(comandoStatus);
  return r.Dados;
}

void TVURuECFBematech::VerificaStatus(bool ComandoStatus) {
  if (fsST1 & 0x40) AvisaPoucoPapel();
  std::string e = bematech::ErrosDoStatus(fsST1, fsST2, fsST3, fs25MFD, ComandoStatus);
  if (e.empty()) {
    PausaAposComando();
    return;
  }
  e = "Erro retornado pela Impressora: " + GetModeloStr() + "\r\n\r\n" + e;
  if (bematech::FimDePapel(fsST1, fsST3)) {
    TrataSemPapel();
    return;
  }
  throw EVURuECFSemResposta(TextoNativo(e));
}

bool TVURuECFBematech::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) {
  if (fsBytesResp >= 0) return bematech::RespostaFixaCompleta(Retorno.size(), fsBytesResp, fs25MFD);
  if (Retorno.size() >= 2 && (Retorno[0] != 0 || Retorno[1] != 0)) return true;
  const std::size_t desde = Retorno.size() > 6 ? Retorno.size() - 6 : 0;
  if (Retorno.find(bematech::ETX, desde) == AnsiString::npos) return false;
  // An ETX may end the reply or be one of its bytes: a second of silence tells.
  try {
    const AnsiString mais = fpDevice->LeString(1000);
    if (!mais.empty()) {
      Retorno += mais;
      TempoLimite = PrazoEm(GetTimeOut() * 1000);
      return false;
    }
  } catch (const std::exception&) {
  }
  // The reply is whole: the second spent listening must not turn it into a
  // time-out of the reader, which looks at its deadline once more.
  TempoLimite = PrazoEm(GetTimeOut() * 1000);
  return true;
}

bool TVURuECFBematech::VerificaFimImpressao(TVURuECFPrazo& TempoLimite) {
  if (!EmLinha(1)) {
    vuruecf::Pausa(100);
    GravaLog("   " + Hora() + " VerificaFimImpressao: ECF fora de linha");
    return false;
  }
  int b = 0;
  try {
    const AnsiString quadro = EmpacotaComando(kStatus);
    GravaLog("   " + Hora() + " VerificaFimImpressao: Pedindo o Status (19)");
    fpDevice->Limpar();
    fpDevice->EnviaString(quadro);
    b = fpDevice->LeByte(1500);
    if (!bematech::ACKValido(b)) throw EVURuECFErro(TextoNativo("ACK não válido"));
    GravaLog("   " + Hora() + " VerificaFimImpressao: ACK = " + std::to_string(b) + ", OK... Aguardando ST1 e ST2");
    TempoLimite = PrazoEm(GetTimeOut() * 1000);
    fsFalhasFimImpressao = 0;
    return fpDevice->LeString(2000, 2).size() == 2;
  } catch (const std::exception& e) {
    if (!bematech::ACKValido(b) && fsBytesResp < 0) ++fsFalhasFimImpressao;
    GravaLog("   " + Hora() + " VerificaFimImpressao: ACK = " + std::to_string(b) +
                 " - Falhas = " + std::to_string(fsFalhasFimImpressao) + " - Erro: " +
                 (dynamic_cast<const EVURuECFErro*>(&e) ? "EVURuECFErro" : "Exception") + " " + e.what(),
             true);
  }
  if (fsFalhasFimImpressao > 10)
    throw EVURuECFSemResposta(
        TextoNativo("VerificaFimImpressao: Impressora " + GetModeloStr() + " não está em linha"));
  return false;
}

void TVURuECFBematech::Ativar() {
  if (fpAtivo) return;
  ExigePortaSerial();
  TVURuECFClass::Ativar();
  // A coupon may be open, and the driver has counted none of it.
  EsqueceContagens();
  fsNumVersao.clear();
  fsNumECF.clear();
  fsNumLoja.clear();
  fsNumCRO.clear();
  fsSubModeloECF.clear();
  fsTotalizadoresParciais.clear();
  fsNumCOOInicial.clear();
  fsNFCodCNF.clear();
  fsNFCodFPG.clear();
  fsProp.clear();
  fpMFD = false;
  fpTermica = false;
  fsArredonda = ' ';
  fsNFValor = 0;
  try {
    // The FS generation first, without the retry question; a printer that
    // does not take it speaks the ESC one.
    fs25MFD = true;
    try {
      SemRetentar([&] { Comando(kStatus); });
    } catch (const std::exception&) {
      fs25MFD = false;
      Comando(kStatus);
    }
    if (!bematech::ACKValido(fsACK))
      throw EVURuECFNaoInicializado(TextoNativo("Erro inicializando a impressora " + GetModeloStr()));
    GetNumVersao();
    LeUsuarioMFD();
    if (GetNumSerie().compare(0, 4, "5708") == 0) fpColunas = 40;
  } catch (...) {
    Desativar();
    throw;
  }
}

std::string TVURuECFBematech::GetNumVersao() {
  if (!fsNumVersao.empty()) return fsNumVersao;
  const bool temRegistrador41 = SemRetentar([&] {
    try {
      fsNumVersao = Trim(RetornaInfoECF("41"));
    } catch (const std::exception&) {
      return false;
    }
    // Only the FS generation knows register 41.
    fs25MFD = true;
    try {
      const std::string modelo = Trim(RetornaInfoECF("60"));
      fsSubModeloECF = modelo.size() > 15 ? modelo.substr(15, 20) : "";
      fpTermica = modelo.find("TH ") != std::string::npos || modelo.find("VIRTUAL ") != std::string::npos;
      fpMFD = fpTermica;
    } catch (const std::exception&) {
    }
    return true;
  });
  if (!temRegistrador41) {
    fpMFD = false;
    fsNumVersao = Trim(RetornaInfoECF("01"));
  }
  return fsNumVersao;
}

AnsiString TVURuECFBematech::RetornaInfoECF(const std::string& Registrador) {
  const int n = StrToIntDef(Trim(Registrador), 0);
  const bematech::TRegistradorBematech reg = bematech::Registrador(n);
  AnsiString cmd = "#";
  cmd += static_cast<char>(n & 0xFF);
  const AnsiString r = Comando(cmd, reg.Bytes);
  return reg.BCD ? AnsiString(Trim(BytesBCDParaDigitos(r))) : r;
}

int TVURuECFBematech::PrimeiroByte(int Registrador) {
  const AnsiString r = RetornaInfoECF(std::to_string(Registrador));
  return r.empty() ? 0 : static_cast<unsigned char>(r[0]);
}

long long TVURuECFBematech::RegistradorInteiro(int Registrador) {
  const std::string t = Trim(RetornaInfoECF(std::to_string(Registrador)));
  return t.empty() ? 0 : InteiroResposta(t);
}

std::string TVURuECFBematech::LeUsuarioMFD() {
  if (!fpAtivo) {
    fsProp = "1";
  } else if (fsProp.empty()) {
    const int u = vuruecf::Contador(GetUsuarioAtual());
    fsProp = std::to_string(u);
  }
  return fsProp;
}
