// The exchange of one frame every family's EnviaComando_ECF is built on: the
// frame written, its acknowledgement judged, a refused or busy frame sent
// again within its bounds, a command of unknown fate asked about (the
// family's hook, else the operator), the reply read whole and judged.

#include "VURuECFClass.h"
#include "VURuUtilTexto.h"

namespace {


std::string NumerosAck(const AnsiString& b) {
  std::string r;
  for (unsigned char c : b) r += (r.empty() ? "" : " ") + std::to_string(c);
  return r;
}

}  // namespace

std::function<TVURuECFAck(const AnsiString&)> TVURuECFClass::AckPorBytes(const std::string& Aceitos,
                                                                         const std::string& Recusas,
                                                                         const std::string& Ocupados,
                                                                         const std::string& InicioResposta) {
  return [=](const AnsiString& b) {
    if (b.size() != 1) return TVURuECFAck::Indefinido;
    const char c = b[0];
    if (Aceitos.find(c) != std::string::npos) return TVURuECFAck::Aceito;
    if (InicioResposta.find(c) != std::string::npos) return TVURuECFAck::AceitoInicio;
    if (Recusas.find(c) != std::string::npos) return TVURuECFAck::Recusado;
    if (Ocupados.find(c) != std::string::npos) return TVURuECFAck::Ocupado;
    return TVURuECFAck::Indefinido;
  };
}

TVURuECFAck TVURuECFClass::LeAck(const TVURuECFTroca& T, AnsiString& Lidos) {
  Lidos.clear();
  const int espera = T.EsperaAckMs > 0 ? T.EsperaAckMs : GetTimeOut() * 1000;
  for (;;) {
    AnsiString b;
    try {
      b = fpDevice->LeString(espera, 1, "");
    } catch (const std::exception&) {
      b.clear();
    }
    if (b.empty()) {
      // Silence: the family may call it a refusal; "more to come" is unknown.
      const TVURuECFAck v = Lidos.empty() ? T.JulgaAck(Lidos) : TVURuECFAck::Indefinido;
      return v == TVURuECFAck::Incompleto ? TVURuECFAck::Indefinido : v;
    }
    Lidos += b;
    const TVURuECFAck v = T.JulgaAck(Lidos);
    if (v != TVURuECFAck::Incompleto) return v;
  }
}

bool TVURuECFClass::LeRespostaTroca(const TVURuECFTroca& T, const AnsiString& Inicio) {
  vuruecf::Restaura<const std::function<bool(AnsiString&)>*> fim(fsFimTroca, T.Completa ? &T.Completa : nullptr);
  fsInicioResposta = Inicio;
  vuruecf::AoSair limpa([this] { fsInicioResposta.clear(); });
  if (!T.Destino) {
    LerResposta();
    return true;
  }
  // The family's hook is asked before the operator.
  try {
    vuruecf::Restaura<bool> semPergunta(Retentar, false);
    LerResposta();
    return true;
  } catch (const EVURuECFTimeOut&) {
    return false;
  }
}

void TVURuECFClass::DeixaALinhaCalar() {
  // A printer whose acknowledgement came garbled may still be sending the
  // command's reply: what it sends until the line has been quiet for a while
  // is set aside, so the answer to the question is not read from the reply.
  if (!fpDevice) return;
  constexpr int kQuietoMs = 200;
  const TVURuECFPrazo limite = PrazoEm(GetTimeOut() * 1000);
  AnsiString descartados;
  while (TVURuECFRelogio::now() < limite) {
    AnsiString b;
    try {
      b = fpDevice->LeString(kQuietoMs, 1, "");
    } catch (const std::exception&) {
      b.clear();
    }
    if (b.empty()) break;
    descartados += b;
  }
  if (!descartados.empty()) GravaLog("   Descartados antes da consulta: " + NumerosAck(descartados));
}

AnsiString TVURuECFClass::EnviaQuadro(const TVURuECFTroca& T) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  const std::string m = GetModeloStr();
  auto novoLimite = [&] { return TVURuECFRelogio::now() + seconds(GetTimeOut()) + milliseconds(T.MinimoOcupadoMs); };
  TVURuECFPrazo ocupadoAte = novoLimite();
  int recusas = 0;

  auto silencio = [&]() -> EVURuECFTimeOut {
    return EVURuECFTimeOut(TextoNativo("Impressora " + m + " não está respondendo"));
  };
  // A busy printer is tried again until the bound, then the operator decides.
  auto esperaOcupado = [&] {
    if (TVURuECFRelogio::now() < ocupadoAte) {
      vuruecf::Pausa(T.EsperaOcupadoMs);
      return;
    }
    if (!PerguntaTentarNovamente("A impressora " + m + " não está repondendo.", "Ocupada")) throw silencio();
    ocupadoAte = novoLimite();
  };
  AnsiString quadro = T.Quadro;
  // A frame the printer certainly did not take.
  auto recusado = [&](const std::string& Texto) {
    if (recusas < T.ReenviosRecusa) {
      ++recusas;
      GravaLog("   Reenvio " + std::to_string(recusas) + " de " + std::to_string(T.ReenviosRecusa));
      vuruecf::Pausa(T.PausaReenvioMs);
    } else if (!T.PerguntaAposRecusas || !PerguntaTentarNovamenteConselho(Texto)) {
      throw EVURuECFSemResposta(TextoNativo(Texto));
    } else {
      recusas = 0;
    }
    if (T.NovoQuadro) quadro = T.NovoQuadro();
  };
  // The family's hook on a command of unknown fate; the frame and the reply
  // it read are this exchange's again afterwards.
  auto destino = [&](AnsiString& Resposta) {
    if (!T.Destino) return TVURuECFDestino::Desconhecido;
    GravaLog("   Destino do comando desconhecido: consultando a impressora");
    const AnsiString quadro = fpComandoEnviado;
    TVURuECFDestino d = TVURuECFDestino::Desconhecido;
    try {
      d = T.Destino(Resposta);
    } catch (const std::exception& e) {
      GravaLog("   Consulta falhou: " + std::string(e.what()));
      d = TVURuECFDestino::Desconhecido;
    }
    fpComandoEnviado = quadro;
    if (d == TVURuECFDestino::Executado) fpRespostaComando = Resposta;
    return d;
  };
  auto julga = [&](const AnsiString& Resposta) {
    AnsiString dados = T.Verificar ? T.Verificar(Resposta) : Resposta;
    PausaAposComando();
    return dados;
  };

  for (;;) {
    fpRespostaComando.clear();
    if (T.JulgaAck && fpDevice) fpDevice->Limpar();
    if (T.AntesDeEnviar) T.AntesDeEnviar();
    TransmiteAteAceitar(quadro);
    if (T.AposEnviar) T.AposEnviar();

    AnsiString inicio;
    if (T.JulgaAck && fpDevice) {
      AnsiString ack;
      const TVURuECFAck v = LeAck(T, ack);
      GravaLog("   RX <- ACK = " + (ack.empty() ? std::string("0") : NumerosAck(ack)));
      if (v == TVURuECFAck::Recusado) {
        recusado(TextoNaoReconheceu(T.NomeRecusa.empty() ? "ACK = " + NumerosAck(ack) : T.NomeRecusa));
        continue;
      }
      if (v == TVURuECFAck::Ocupado) {
        esperaOcupado();
        continue;
      }
      if (v == TVURuECFAck::Indefinido) {
        const std::string texto = ack.empty() ? TextoNativo("Impressora " + m + " não responde (ACK = 0)")
                                              : std::string(RespostaInvalida("ACK = " + NumerosAck(ack)).what());
        // The printer may have taken the frame and be sending its reply:
        // nothing more is sent, nor a byte read as the next answer, until
        // the line has been quiet.
        DeixaALinhaCalar();
        AnsiString r;
        const TVURuECFDestino d = destino(r);
        if (d == TVURuECFDestino::Executado) return julga(r);
        if (d == TVURuECFDestino::NaoExecutado) continue;
        if (ComandoEmCurso.empty()) {
          if (!PerguntaTentarNovamenteConselho(texto)) throw EVURuECFSemResposta(texto);
          continue;
        }
        // Sent again only when the operator saw it did not run: a payment
        // or an item run twice is wrong fiscal data for good.
        if (!PerguntaDesfecho(texto)) continue;
        GravaLog("   Executado, segundo o operador");
        fpRespostaComando.clear();
        PausaAposComando();
        return {};
      }
      if (v == TVURuECFAck::AceitoInicio) inicio = ack;
    }
    if (T.SemResposta) {
      PausaAposComando();
      return {};
    }

    bool reenviar = false;
    for (;;) {
      if (!LeRespostaTroca(T, inicio)) {
        AnsiString r;
        const TVURuECFDestino d = destino(r);
        if (d == TVURuECFDestino::Executado) return julga(r);
        if (d == TVURuECFDestino::NaoExecutado) {
          reenviar = true;
          break;
        }
        if (!PerguntaTentarNovamente("A impressora " + m + " não está repondendo.", "LerResposta")) throw silencio();
        continue;  // the printer may still answer: it is waited on, not sent to again
      }
      inicio.clear();
      if (T.Ocupada && T.Ocupada(fpRespostaComando)) {
        esperaOcupado();
        if (T.Sondar) T.Sondar();
        continue;
      }
      break;
    }
    if (reenviar) continue;

    try {
      return julga(fpRespostaComando);
    } catch (const EVURuECFQuadroRecusado& e) {
      // The printer's own refusal keeps its kind when it stands.
      if (recusas >= T.ReenviosRecusa && !T.PerguntaAposRecusas) throw;
      recusado(e.what());
    } catch (const EVURuECFRespostaInvalida& e) {
      DeixaALinhaCalar();
      AnsiString r;
      const TVURuECFDestino d = destino(r);
      if (d == TVURuECFDestino::Executado) return julga(r);
      if (d != TVURuECFDestino::NaoExecutado) {
        if (e.TemModelo()) throw;
        throw RespostaInvalida(e.Detalhe());
      }
    }
  }
}

AnsiString TVURuECFClass::EnviaQuadro(const AnsiString& Quadro, const TVURuECFVerificaResposta& Verificar) {
  TVURuECFTroca t;
  t.Quadro = Quadro;
  t.Verificar = Verificar;
  return EnviaQuadro(t);
}

void TVURuECFClass::AjustaLinhasAposEnviar() {
  TBlockSerial* serial = fpDevice ? fpDevice->GetSerial() : nullptr;
  if (!serial) return;
  if (fpDevice->GetHandShake() == hsDTR_DSR) serial->SetDTR(true);
  if (!serial->CTS()) serial->SetRTS(false);
}

std::string TVURuECFClass::TextoNaoReconheceu(const std::string& Detalhe) {
  return TextoNativo("Impressora " + GetModeloStr() + " não reconheceu o Comando\r\n (" + Detalhe + ")");
}

double TVURuECFClass::NumeroResposta(std::string_view Texto, int Casas, char Separador) const {
  double v = 0;
  if (!vuruecf::TentaDecimal(Texto, Casas, Separador, v))
    throw RespostaInvalida("número \"" + std::string(Texto) + "\"");
  return v;
}

std::int64_t TVURuECFClass::InteiroResposta(std::string_view Texto) const {
  std::int64_t v = 0;
  if (!vuruecf::TentaInteiro(Texto, v)) throw RespostaInvalida("número \"" + std::string(Texto) + "\"");
  return v;
}

void TVURuECFClass::ExigePortaSerial() {
  if (fpDevice && !fpDevice->IsSerialPort())
    throw EVURuECFErro(
        TextoNativo("A impressora: " + GetModeloStr() + " requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)"));
}
