// The Bematech driver's core: construction, activation with the probe of the
// protocol generation, one command with its acknowledgement loop and status
// judgement, the two end tests of the contract's reply reader, and the
// register query most readings rest on.

#include "VURuECFBematech.h"

#include <chrono>
#include <thread>

#include "VURuECFBematechProtocolo.h"
#include "VURuPlataforma.h"
#include "VURuPortaSerial.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

void Dormir(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
std::string Hora() { return FormatDateTime("hh:nn:ss:zzz", Now()); }
const AnsiString kStatus(1, '\x13');

}  // namespace

TVURuECFBematech::TVURuECFBematech(TComponent* AOwner) : TVURuECFClass(AOwner) {
  // The contract has reset the shared port to 9600-8-N-1; only what differs.
  if (fpDevice) {
    fpDevice->SetHandShake(hsRTS_CTS);
  }
  fpModeloStr = "Bematech";
  fpRFDID = "BE";
  PaginaDeCodigo = 850;
  fpIdentificaConsumidorRodape = true;
}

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

void TVURuECFBematech::ConfereACK() {
  const std::string modelo = GetModeloStr();
  if (fsACK == 0) throw EVURuECFSemResposta(TextoNativo("Impressora " + modelo + " não responde (ACK = 0)"));
  if (fsACK == bematech::NAK)
    throw EVURuECFSemResposta(TextoNativo("Impressora " + modelo + " não reconheceu o Comando\r\n (ACK = 21)"));
  if (!bematech::ACKValido(fsACK))
    throw EVURuECFSemResposta(TextoNativo("Erro. Resposta da Impressora " + modelo + " inválida\r\n (ACK = " +
                                          std::to_string(fsACK) + ")"));
}

AnsiString TVURuECFBematech::EnviaComando_ECF(const AnsiString& cmd) {
  struct Zera {
    int& n;
    ~Zera() { n = 0; }
  } zera{fsBytesResp};
  fsACK = fsST1 = fsST2 = fsST3 = 0;
  fpComandoEnviado.clear();
  fpRespostaComando.clear();
  fsFalhasFimImpressao = 0;
  const bool comandoStatus = cmd == kStatus;
  const AnsiString quadro = EmpacotaComando(cmd);
  if (fpDevice && fpDevice->IsSerialPort() && fpDevice->GetSerial()) fpDevice->GetSerial()->DeadlockTimeout = 2000;

  int falhas = 0;
  while (!bematech::ACKValido(fsACK)) {
    try {
      fsACK = 0;
      fpDevice->Limpar();
      if (!TransmitirComando(quadro)) continue;
      try {
        fsACK = fpDevice->LeByte(GetTimeOut() * 1000);
      } catch (const std::exception&) {
        fsACK = 0;
      }
      GravaLog("   " + Hora() + " RX <- ACK = " + std::to_string(fsACK) + " Falha: " + std::to_string(falhas));
      ConfereACK();
    } catch (const EVURuECFSemResposta& e) {
      fpDevice->Limpar();
      ++falhas;
      if (falhas < 3) {
        Dormir(100);
        continue;
      }
      if (Retentar && PerguntaTentarNovamenteConselho(e.what()))
        continue;
      throw;
    }
  }

  fpComandoEnviado = quadro;
  LerResposta();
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
    Dormir(100);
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
  if (!fpDevice || !fpDevice->IsSerialPort())
    throw EVURuECFErro(
        TextoNativo("A impressora: " + GetModeloStr() + " requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)"));
  TVURuECFClass::Ativar();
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
  return StrToInt64Def(RetornaInfoECF(std::to_string(Registrador)), 0);
}

std::string TVURuECFBematech::LeUsuarioMFD() {
  if (!fpAtivo) {
    fsProp = "1";
  } else if (fsProp.empty()) {
    const int u = StrToIntDef(Trim(GetUsuarioAtual()), 1);
    fsProp = std::to_string(u);
  }
  return fsProp;
}
