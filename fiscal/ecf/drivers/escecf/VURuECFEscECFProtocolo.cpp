#include "VURuECFEscECFProtocolo.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "VURuECFEscECF.h"
#include "VURuPlataforma.h"
#include "VURuPortaSerial.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

namespace escecf_protocolo {

TVURuECFPrazo Em(int ms) { return TVURuECFRelogio::now() + std::chrono::milliseconds(ms); }

std::string Numero(int n) { return std::to_string(n); }

// A register reading changes nothing in the printer: the only command sent
// again to a printer that keeps answering busy.
bool SoLeitura(std::uint8_t CMD) { return CMD == 26; }

}  // namespace escecf_protocolo


// ---- The serial transport ----

void TVURuECFEscECFProtocolo::Purga() {
  TVURuDevice* d = fpECFEscECF->Device();
  if (d && d->IsSerialPort() && d->GetSerial()) d->GetSerial()->Purge();
}

void TVURuECFEscECFProtocolo::Sincronizar() {
  if (fsSincronizou) return;
  TVURuDevice* d = fpECFEscECF->Device();
  TBlockSerial* serial = d ? d->GetSerial() : nullptr;
  fsFalhas = 0;
  while (fsFalhas <= 5) {
    const AnsiString syn(1, escecf::SYN);
    fpECFEscECF->GravaLog("    Sincronismo TX -> " + syn, true);
    AnsiString lido;
    if (serial) {
      serial->SendString(syn);
      lido = serial->RecvBufferStr(2, 2000);
    }
    fpECFEscECF->GravaLog("    Sincronismo RX <- " + lido, true);
    if (lido.size() == 2 && lido[0] == escecf::SYN) {
      fpECFEscECF->EscECFComando().SetSEQ(static_cast<std::uint8_t>(static_cast<std::uint8_t>(lido[1]) + 1));
      fsSincronizou = true;
      return;
    }
    ++fsFalhas;
    fpECFEscECF->GravaLog("     Falha SYN: " + escecf_protocolo::Numero(fsFalhas));
    Purga();
    vuruecf::Pausa(100);
  }
  // Six silent handshakes: the frame still goes out, with the sequence it had.
}

void TVURuECFEscECFProtocolo::Ativar() {
  TVURuECFEscECF* e = fpECFEscECF;
  TVURuDevice* d = e->Device();
  e->ExigePortaSerial();
  e->TVURuECFClass::Ativar();
  // A cable without the DTR/DSR pair: fall back to no handshake rather than
  // refuse a printer that answers anyway.
  if (d && !e->EmLinha(e->GetTimeOut())) {
    if (d->GetHandShake() != hsDTR_DSR) d->SetHandShake(hsDTR_DSR);
    if (!e->EmLinha(e->GetTimeOut()) && d->GetHandShake() != hsNenhum) d->SetHandShake(hsNenhum);
  }
  fsSincronizou = false;
  fsTentativasSincronizacao = 0;
  fsTimeOutStatus = {};
  e->RespostasComando().Clear();
  Sincronizar();
}

void TVURuECFEscECFProtocolo::Desativar() { fpECFEscECF->TVURuECFClass::Desativar(); }

std::string TVURuECFEscECFProtocolo::TextoErro() {
  TVURuECFEscECFResposta& r = fpECFEscECF->EscECFResposta();
  try {
    return DescricaoErroEscECF(r.CAT(), r.RET(),
                               [this](const TVURuECFEscECFRET& RET) { return fpECFEscECF->TextoErroFabricante(RET); });
  } catch (const std::exception& ex) {
    return "Resposta do ECF inválida\r\n" + std::string(ex.what());
  }
}

std::string TVURuECFEscECFProtocolo::MensagemErro(const std::string& Erro) const {
  return TextoNativo("Erro retornado pela Impressora: " + fpECFEscECF->GetModeloStr() + "\r\n\r\n" + Erro);
}

void TVURuECFEscECFProtocolo::RelataErro(const std::string& Erro) {
  TVURuECFEscECF* e = fpECFEscECF;
  if (e->EscECFResposta().CAT() == 12) {
    e->TrataSemPapel();
    return;
  }
  throw EVURuECFSemResposta(MensagemErro(Erro));
}

AnsiString TVURuECFEscECFProtocolo::Prepara() {
  TVURuECFEscECF* e = fpECFEscECF;
  fsWAKCounter = 0;
  fsTimeOutStatus = {};
  Sincronizar();
  e->EscECFResposta().Clear(true);
  const AnsiString quadro = e->EscECFComando().GetComando();
  if (fsTentativasSincronizacao > 0) e->GravaLog("         Status TX -> " + quadro, true);
  fsACK = false;
  fsFalhas = 0;
  fsSPR = 0;
  e->fpComandoEnviado.clear();
  e->fpRespostaComando.clear();
  return quadro;
}

AnsiString TVURuECFEscECFProtocolo::JulgaResposta() {
  TVURuECFEscECF* e = fpECFEscECF;
  TVURuECFEscECFResposta& resp = e->EscECFResposta();
  const TVURuECFEscECFRET& ret = resp.RET();
  e->GravaLog("            Resposta: SEQ:" + escecf_protocolo::Numero(resp.SEQ()) + " CMD:" + escecf_protocolo::Numero(resp.CMD()) +
              " EXT:" + escecf_protocolo::Numero(resp.EXT()) + " CAT:" + escecf_protocolo::Numero(resp.CAT()) + " RET:" + escecf_protocolo::Numero(ret.ECF()) + " " +
              escecf_protocolo::Numero(ret.Fisco()) + " " + escecf_protocolo::Numero(ret.SPR()) + " " + escecf_protocolo::Numero(ret.Fabricante()) +
              " TBR:" + escecf_protocolo::Numero(resp.TBR()) + " BRS:\"" + resp.BRS() + "\" CHK:" + escecf_protocolo::Numero(resp.CHK()), true);
  TVURuECFEscECFComando& cmd = e->EscECFComando();
  cmd.SetSEQ(static_cast<std::uint8_t>(cmd.GetSEQ() + 1));
  if (resp.CAT() == 0) return "";

  const std::string erro = TextoErro();
  // A frame the printer could not read, or a Daruma that lost the sequence:
  // the printer did not run it, and takes it again after a new handshake.
  const bool protocolo = resp.CAT() == 15 && ret.ECF() == 1;
  const bool daruma140 = e->IsDaruma() && resp.CAT() == 16 && ret.ECF() == 140;
  if (protocolo || daruma140) {
    if (protocolo) {
      e->GravaLog("    Falha SYN - RX <- " + resp.GetResposta(), true);
    } else {
      e->GravaLog("    Daruma Erro:140 - RX <- " + resp.GetResposta(), true);
      vuruecf::Pausa(200);
    }
    throw EVURuECFQuadroRecusado(MensagemErro(erro));
  }
  RelataErro(erro);
  return "";
}

AnsiString TVURuECFEscECFProtocolo::EnviaComando_ECF(const AnsiString& ACmd) {
  TVURuECFEscECF* e = fpECFEscECF;
  if (!ACmd.empty()) e->EscECFComando().AnalisaComando(ACmd);
  const int timeOutAntes = e->GetTimeOut();
  vuruecf::AoSair restaura([this, timeOutAntes] {
    fpECFEscECF->SetTimeOut(timeOutAntes);
    fsTentativasSincronizacao = 0;
  });
  TVURuECFTroca t;
  t.Quadro = Prepara();
  if (e->EscECFComando().GetTimeOut() > timeOutAntes) e->SetTimeOut(e->EscECFComando().GetTimeOut());
  if (TVURuDevice* d = e->Device(); d && d->GetSerial()) d->GetSerial()->DeadlockTimeout = 2000;
  t.AntesDeEnviar = [this] { Purga(); };
  // The reply's deadline runs from the frame; the reply is read block by
  // block by VerificaFimLeitura, which asks for each with ENQ.
  t.AposEnviar = [this] {
    fsPrazo = escecf_protocolo::Em(fpECFEscECF->GetTimeOut() * 1000);
    fsReenviouLeitura = false;
  };
  t.Verificar = [this](const AnsiString&) { return JulgaResposta(); };
  // At most five new handshakes for a command, each with the next sequence
  // number; then the refusal stands.
  t.ReenviosRecusa = 5;
  t.PausaReenvioMs = 0;
  t.PerguntaAposRecusas = false;
  t.NovoQuadro = [this] {
    fsSincronizou = false;
    ++fsTentativasSincronizacao;
    return Prepara();
  };
  return e->EnviaQuadro(t);
}

void TVURuECFEscECFProtocolo::EnviaStatus(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) {
  TVURuECFEscECF* e = fpECFEscECF;
  AnsiString enq(1, escecf::ENQ);
  enq += static_cast<char>(fsSPR);
  e->GravaLog("         Status TX -> " + enq, true);
  e->Device()->EnviaString(enq);
  Retorno.clear();
  fsTimeOutStatus = escecf_protocolo::Em(1000);
  TempoLimite = escecf_protocolo::Em(e->GetTimeOut() * 1000);
}

void TVURuECFEscECFProtocolo::ExigePrazo() {
  if (TVURuECFRelogio::now() <= fsPrazo) return;
  TVURuECFEscECF* e = fpECFEscECF;
  if (e->Retentar &&
      e->PerguntaTentarNovamente("A impressora " + e->GetModeloStr() + " não está repondendo.", "LerResposta")) {
    fsPrazo = escecf_protocolo::Em(e->GetTimeOut() * 1000);
    fsFalhas = 0;
    return;
  }
  throw EVURuECFTimeOut(TextoNativo("Impressora " + e->GetModeloStr() + " não está respondendo"));
}

void TVURuECFEscECFProtocolo::Reenvia(const AnsiString& Quadro) {
  fpECFEscECF->GravaLog("        Reenvio TX -> " + Quadro, true);
  fpECFEscECF->Device()->EnviaString(Quadro);
}

bool TVURuECFEscECFProtocolo::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) {
  TVURuECFEscECF* e = fpECFEscECF;
  TVURuECFEscECFComando& cmd = e->EscECFComando();
  TVURuECFEscECFResposta& resp = e->EscECFResposta();
  bool completo = false;
  // Between answers the wait is the driver's: the reader only ends a reply
  // that stopped half-way.
  if (Retorno.empty()) {
    ExigePrazo();
    if (TempoLimite < fsPrazo + std::chrono::seconds(2)) TempoLimite = fsPrazo + std::chrono::seconds(2);
  }
  if (!Retorno.empty()) {
    switch (Retorno[0]) {
      case escecf::SOH: completo = RespostaEscECFCompleta(Retorno); break;
      case escecf::ACK:
        fsSPR = 0;
        e->GravaLog("                RX <- " + Retorno, true);
        // The command's time-out runs from its acknowledgement; an ACK to
        // every status request is no answer and moves nothing.
        if (!fsACK) fsPrazo = escecf_protocolo::Em(e->GetTimeOut() * 1000);
        fsACK = true;
        Retorno.clear();
        ExigePrazo();
        EnviaStatus(Retorno, TempoLimite);
        return false;
      case escecf::DC1:
        completo = Retorno.size() >= 6;
        if (completo && !fsACK) {
          // Busy before the acknowledge: the frame was not taken; send it again.
          e->GravaLog("                RX <- " + Retorno, true);
          Retorno.clear();
          ExigePrazo();
          vuruecf::Pausa(100);
          Reenvia(e->fpComandoEnviado);
          return false;
        }
        break;
      case escecf::NAK: completo = Retorno.size() >= 6; break;
      default: break;
    }
  }
  if (completo) {
    // A dropped block must not leave its fields among those of the answer.
    const std::size_t camposAntes = resp.Params().Lines.size();
    try {
      resp.SetResposta(Retorno);
      if (Retorno[0] == escecf::SOH && resp.SEQ() != cmd.GetSEQ())
        throw EVURuECFCMDInvalido("Sequencia de Resposta (" + escecf_protocolo::Numero(resp.SEQ()) + ")" + "diferente da enviada (" +
                                  escecf_protocolo::Numero(cmd.GetSEQ()) + "). Bloco Desprezado");
    } catch (const EVURuECFCMDInvalido& ex) {
      resp.Params().Lines.resize(camposAntes);
      e->GravaLog("              Erro <- " + std::string(ex.what()) + " - " + Retorno, true);
      Retorno.clear();
      ++fsFalhas;
      e->GravaLog("         Falha: " + escecf_protocolo::Numero(fsFalhas));
      if (fsFalhas <= 5) {
        Purga();
        ExigePrazo();
        EnviaStatus(Retorno, TempoLimite);
      }
      return false;
    }
    if (Retorno[0] == escecf::DC1) {
      // A Bematech or Daruma busy over a register reading for the whole
      // time-out may be looping: the reading, which changes nothing, is sent
      // once more with a time-out of its own.
      if (!fsReenviouLeitura && TVURuECFRelogio::now() > fsPrazo && escecf_protocolo::SoLeitura(cmd.GetCMD()) &&
          (e->IsBematech() || e->IsDaruma())) {
        e->GravaLog("*** ECF em possível loop infinito: " + escecf_protocolo::Numero(fsWAKCounter) +
                    " respostas de ocupado. Reenviando o último comando");
        Retorno.clear();
        Reenvia(cmd.GetComando());
        fsReenviouLeitura = true;
        fsWAKCounter = 0;
        fsPrazo = escecf_protocolo::Em(e->GetTimeOut() * 1000);
        return false;
      }
      ++fsWAKCounter;
      e->GravaLog("                RX <- " + Retorno + " (" + escecf_protocolo::Numero(fsWAKCounter) + ")", true);
      Retorno.clear();
      ExigePrazo();
      vuruecf::Pausa(50);
      EnviaStatus(Retorno, TempoLimite);
      return false;
    }
    fsWAKCounter = 0;
    if (Retorno[0] == escecf::SOH && resp.CAT() == 0 && (resp.RET().ECF() & 1) == 0) {
      // One block of a longer answer: its fields are kept, the next is asked
      // for. The block number is one byte: an answer that never ends its
      // blocks is no answer.
      e->GravaLog("     " + InteiroComZeros(resp.TBR(), 4) + " bytes RX <- " + Retorno, true);
      if (fsSPR == 255)
        throw e->RespostaInvalida("mais de 256 blocos sem o último");
      ++fsSPR;
      fsPrazo = escecf_protocolo::Em(e->GetTimeOut() * 1000);
      EnviaStatus(Retorno, TempoLimite);
      return false;
    }
    return true;
  }
  // Silence: the printer is asked again for the answer, never given the frame
  // a second time, which would run a command it took twice.
  if (fsTimeOutStatus != TVURuECFPrazo{} && TVURuECFRelogio::now() > fsTimeOutStatus && fsFalhas < 5) {
    ++fsFalhas;
    e->GravaLog("         Falha: " + escecf_protocolo::Numero(fsFalhas));
    Purga();
    vuruecf::Pausa(50);
    EnviaStatus(Retorno, TempoLimite);
  }
  return false;
}

// ---- Through InterfaceEpson.dll ----

TVURuECFEscECFProtocoloEpsonDLL::TVURuECFEscECFProtocoloEpsonDLL(TVURuECFEscECF* AECFEscECF)
    : TVURuECFEscECFProtocolo(AECFEscECF) {
  // Only the library in the configured folder, or in the program's own folder
  // when none is set: never one the loader would find elsewhere by name.
  std::string pasta = AECFEscECF->GetPathDLL();
  if (pasta.empty()) pasta = CaminhoComBarra(PastaAplicacao());
  fsBiblioteca = pasta + kInterfaceEpsonDLL;
  auto carrega = [&](auto*& Entrada, const char* Funcao) {
    if (Entrada) return;
    if (!CarregarFuncaoDLL(fsBiblioteca, Funcao, Entrada) || !Entrada)
      throw EVURuECFErro(TextoNativo(std::string("Erro ao carregar a função:") + Funcao + " de: " +
                                     kInterfaceEpsonDLL));
  };
  carrega(xEPSON_Serial_Abrir_Porta, "EPSON_Serial_Abrir_Porta");
  carrega(xEPSON_Serial_Fechar_Porta, "EPSON_Serial_Fechar_Porta");
  carrega(xEPSON_Send_From_FileEX, "EPSON_Send_From_FileEX");
}

void TVURuECFEscECFProtocoloEpsonDLL::Ativar() {
  TVURuECFEscECF* e = fpECFEscECF;
  e->PaginaDeCodigo = 852;
  e->GravaLog("   xEPSON_Serial_Abrir_Porta( 115200, 0 )");
  const int r = xEPSON_Serial_Abrir_Porta(115200, 0);
  if (r != 0)
    throw EVURuECFErro(TextoNativo("Erro: " + escecf_protocolo::Numero(r) + " ao abrir a Porta: " + e->Device()->GetPorta() +
                                   ", usando: " + kInterfaceEpsonDLL));
  e->TVURuECFClass::Ativar();
}

void TVURuECFEscECFProtocoloEpsonDLL::Desativar() {
  TVURuECFEscECF* e = fpECFEscECF;
  e->GravaLog("   xEPSON_Serial_Fechar_Porta");
  const int r = xEPSON_Serial_Fechar_Porta();
  if (r != 0)
    throw EVURuECFErro(TextoNativo("Erro: " + escecf_protocolo::Numero(r) + " ao Fechar a PortaPorta: " + e->Device()->GetPorta() +
                                   ", usando: " + kInterfaceEpsonDLL));
  TVURuECFEscECFProtocolo::Desativar();
}

AnsiString TVURuECFEscECFProtocoloEpsonDLL::EnviaComando_ECF(const AnsiString& ACmd) {
  TVURuECFEscECF* e = fpECFEscECF;
  TVURuECFEscECFComando& cmd = e->EscECFComando();
  TVURuECFEscECFResposta& resp = e->EscECFResposta();
  if (!ACmd.empty()) cmd.AnalisaComando(ACmd);
  resp.Clear(true);

  static const char kHexa[] = "0123456789ABCDEF";
  AnsiString texto;
  texto += kHexa[cmd.GetCMD() >> 4];
  texto += kHexa[cmd.GetCMD() & 0x0F];
  texto += "|";
  for (const std::string& p : cmd.Params()) texto += TextoEscapadoParaBytes(p) + "|";
  TrocarTodasOcorrencias(texto, std::string_view("\0", 1), "[NULL]");

  std::vector<char> buffer(65537, 0);
  e->GravaLog("   xEPSON_Send_From_FileEX -> " + texto, true);
  const int r = xEPSON_Send_From_FileEX(texto.c_str(), buffer.data());
  e->fpComandoEnviado = texto;
  AnsiString retorno(buffer.data(), strnlen(buffer.data(), buffer.size()));
  while (!retorno.empty() && retorno.back() == ' ') retorno.pop_back();
  e->fpRespostaComando = retorno;
  e->GravaLog("      Resp: " + escecf_protocolo::Numero(r) + "  Retorno:" + retorno, true);

  if (r != 0 && retorno.empty())
    throw EVURuECFErro(TextoNativo("Erro: " + escecf_protocolo::Numero(r) + " ao executar EPSON_Send_From_FileEX"));
  TStringList campos;
  AdicionarTextoDelimitado(retorno, '|', campos);
  if (campos.Count() < 5)
    throw EVURuECFCMDInvalido(TextoNativo("Resposta Inválida de EPSON_Send_From_FileEX"));
  // The reply as the serial transport would have parsed it: CAT, the four
  // status bytes and the data fields.
  AnsiString bruto(1, escecf::NAK);
  for (int i = 0; i < 5; ++i) bruto += static_cast<char>(StrToInt(campos[i]));
  resp.SetResposta(bruto);
  std::size_t pos = 0;
  for (int i = 0; i < 5 && pos != std::string::npos; ++i) {
    pos = retorno.find('|', pos);
    if (pos != std::string::npos) ++pos;
  }
  const AnsiString brs = pos == std::string::npos ? AnsiString() : retorno.substr(pos);
  resp.DefinirDados(brs);
  for (int i = 5; i < campos.Count(); ++i) resp.Params().Add(campos[i]);

  if (resp.CAT() != 0) {
    RelataErro(TextoErro());
    return retorno;
  }
  e->PausaAposComando();
  return retorno;
}
