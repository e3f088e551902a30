// The Daruma driver's core: the send with its retry rule, the reply and
// printing end tests, model detection, the state and status bits, and the
// register read of the MFD family.

#include "VURuECFDaruma.h"

#include "VURuECF.h"

#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace daruma;

namespace {

// A status character of a reply (position from 1 at its ':') as a hexadecimal
// digit; a character that is none is the caller's conversion error.
int StatusHexa(const AnsiString& Resposta, std::size_t Posicao) {
  const int v = Posicao <= Resposta.size() ? DigitoHexa(Resposta[Posicao - 1]) : -1;
  if (v < 0) {
    const std::string c = Posicao <= Resposta.size() ? std::string(1, Resposta[Posicao - 1]) : "";
    throw EConvertError("'" + c + "' não é um valor hexadecimal válido");
  }
  return v;
}
bool Bit(int Valor, int n) { return (Valor >> n) & 1; }

}  // namespace

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloDaruma{"Daruma", "DR", {9600, 8, pNone, s1, hsRTS_CTS}, 48, 28591, false, false, true, true};
}  // namespace

void RegistraModelosDaruma() { RegistraModeloECF<TVURuECFDaruma>(ecfDaruma, kModeloDaruma); }

TVURuECFDaruma::TVURuECFDaruma(TComponent* AOwner) : TVURuECFClass(AOwner, kModeloDaruma) {
  LimpaEstadoPagamento();
}

void TVURuECFDaruma::LimpaEstadoPagamento() {
  fsTotalAPagar = -987654;
  fsEmPagamento = false;
  fsRet244.clear();
}

// ---- One command ----

AnsiString TVURuECFDaruma::JulgaResposta(const AnsiString& Quadro, const AnsiString& Bruta, int Tentativa) {
  const AnsiString resposta = ExtraiRetorno(Bruta);
  fpRespostaComando = resposta;
  // A reply that lost its codes says nothing of success: the printer may or
  // may not have done the command, so it is neither taken as done nor sent
  // again.
  // (A serial reading answers its text, ended by 0xFF CR, instead.)
  if (!fsEsperaFFCR && !CodigosInteiros(Quadro, resposta, FS2000()))
    throw RespostaInvalida("sem os códigos de retorno: " + resposta.substr(0, 8));

  const TCodigosResposta c = CodigosResposta(Quadro, resposta, FS2000());
  fsErro = c.Erro;
  fsErroSTD = c.ErroSTD;
  fsCodAviso = c.CodAviso;
  const std::string mensagem = MensagemErroImpressora(fsErro);
  if (fsErro == kErroPoucoPapel || (mensagem.empty() && Bit(fsCodAviso, 0))) AvisaPoucoPapel();
  if (mensagem.empty()) return resposta;
  // Paper out that the caller chose to ignore counts as an answer too.
  if (fsErro == kErroSemPapel || fsErroSTD == kErroEstendidoSemPapel) {
    TrataSemPapel();
    return resposta;
  }
  GravaLog("Daruma: Falha no Envio do CMD. Tentativa: " + std::to_string(Tentativa) + " - Erro: " +
           std::to_string(fsErro) + " - Estendido: " + std::to_string(fsErroSTD) + " -> " +
           TextoViaAnsi(DescricaoErroEstendido(fsErroSTD)) + " Cod.Aviso: " + std::to_string(fsCodAviso));
  const std::string texto = TextoNativo(TextoRecusa(fpModeloStr, mensagem, fsErroSTD));
  // Busy (35), retry (99) and warning 40: the printer did not run the
  // command and takes it again; any other refusal stands at once.
  if (fsCodAviso != 40 && fsErro != 35 && fsErro != 99) throw EVURuECFSemResposta(texto);
  if (Tentativa < kTentativasDaruma) GravaLog("        Tentando novamente");
  throw EVURuECFQuadroRecusado(texto);
}

AnsiString TVURuECFDaruma::EnviaComando_ECF(const AnsiString& cmd) {
  // An empty command has no frame: the send would wait for ever for the port to take it.
  if (cmd.empty()) throw EVURuECFCMDInvalido(TextoNativo("Comando vazio não pode ser enviado à impressora " + fpModeloStr));
  fpComandoEnviado.clear();
  fpRespostaComando.clear();
  TBlockSerial* serial = fpDevice ? fpDevice->GetSerial() : nullptr;
  if (serial) serial->DeadlockTimeout = 2000;
  auto purga = [serial] {
    try {
      if (serial) serial->Purge();
    } catch (const std::exception&) {
      // A purge that fails loses nothing: the next read starts on what comes.
    }
  };
  vuruecf::AoSair fim([this, purga] {
    fsEsperaFFCR = false;
    purga();
  });

  int tentativa = 0;
  TVURuECFTroca t;
  t.Quadro = MontaQuadroComando(cmd);
  t.AntesDeEnviar = [&] {
    ++tentativa;
    fsErro = fsErroSTD = fsCodAviso = 0;
    purga();
  };
  t.Verificar = [&](const AnsiString& Resposta) { return JulgaResposta(t.Quadro, Resposta, tentativa); };
  // After the last try the printer's refusal stands and is raised.
  t.ReenviosRecusa = kTentativasDaruma - 1;
  t.PerguntaAposRecusas = false;
  try {
    return EnviaQuadro(t);
  } catch (...) {
    // The command's fate may have moved the counters (a power cut cancels the
    // open coupon): the ones kept from earlier replies are read again.
    fsRet244.clear();
    fsNumCupom.clear();
    fsNumCCF.clear();
    throw;
  }
}

bool TVURuECFDaruma::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo&) {
  if (Retorno.empty() || (fpDevice && fpDevice->BytesParaLer() > 0)) return false;
  if (fsEsperaFFCR) {
    const std::size_t de = Retorno.size() > 5 ? Retorno.size() - 5 : 0;
    return Retorno.find("\xFF\r", de) != AnsiString::npos;
  }
  return !ExtraiRetorno(Retorno).empty();
}

bool TVURuECFDaruma::VerificaFimImpressao(TVURuECFPrazo& TempoLimite) {
  if (!EmLinha(1)) {
    vuruecf::Pausa(100);
    return false;
  }
  const AnsiString cmd = FS2000() ? AnsiString("\x1D\x05") : fpMFD ? AnsiString("\x1D\x06") : AnsiString("\x1D\xFF");
  TBlockSerial* serial = fpDevice ? fpDevice->GetSerial() : nullptr;
  auto purga = [&] {
    try {
      if (serial) serial->Purge();
    } catch (const std::exception&) {
    }
  };
  vuruecf::Pausa(100);
  purga();
  try {
    fpDevice->EnviaString(MontaQuadroComando(cmd));
  } catch (const std::exception&) {
    // The next poll asks again.
  }
  // Packets of at most 200 ms; six empty reads end the poll (about 1.5 s).
  AnsiString recebido;
  int falhas = 0;
  while (falhas <= 5) {
    try {
      const AnsiString pacote = fpDevice->LeString(200, 0, "");
      if (pacote.empty()) throw EVURuECFErro("");
      recebido += pacote;
    } catch (const std::exception&) {
      if (fpDevice->BytesParaLer() == 0) {
        ++falhas;
        vuruecf::Pausa(50);
      }
    }
    if (VerificaFimLeitura(recebido, TempoLimite)) break;
  }
  const AnsiString resposta = ExtraiRetorno(recebido);
  purga();
  // A printer that keeps saying "printing" is waited on only within the
  // command's time-out: its answers do not push the deadline, which the
  // reader then meets with its retry question.
  if (resposta.empty()) return false;
  const std::size_t posicao = FS2000() ? 6 : fpMFD ? 7 : 9;
  const int v = posicao <= resposta.size() ? DigitoHexa(resposta[posicao - 1]) : -1;
  if (v < 0) return false;
  return FS2000() ? Bit(v, 0) : !Bit(v, 0);
}

// ---- Activation and detection ----

void TVURuECFDaruma::Ativar() {
  ExigePortaSerial();
  TVURuECFClass::Ativar();
  fsNumVersao.clear();
  fsNumECF.clear();
  fsNumLoja.clear();
  fsUsuarioAtual.clear();
  fsRet244.clear();
  fsNumCRO.clear();
  fsNumCupom.clear();
  fsNumCCF.clear();
  fsSubModeloECF.clear();
  fsArredonda = ' ';
  fsSubTotal = 0;
  fsNumUltimoItem = 0;
  fpMFD = fpTermica = false;
  fsTipoRel = ' ';
  fsEsperaFFCR = false;
  fsModeloDaruma = fsIndefinido;
  try {
    // The family first: the state is read with the family's own command, and a
    // printer of another make fails within the detection's short time-out.
    if (GetNumVersao().empty())
      throw EVURuECFNaoInicializado(TextoNativo("Erro inicializando a impressora " + fpModeloStr));
    GetEstado();
    ComutaOnLine();
  } catch (...) {
    Desativar();
    throw;
  }
}

std::string TVURuECFDaruma::GetNumVersao() {
  if (!fsNumVersao.empty()) return fsNumVersao;
  {
    vuruecf::Restaura<bool> retentar(Retentar, false);
    vuruecf::AoSair volta([this, t = GetTimeOut()] { SetTimeOut(t); });
    SetTimeOut(1);
    bool mfd = false;
    try {
      const AnsiString r = EnviaComando(ComandoRegistrador(82));
      mfd = true;
      if (const TModeloDaruma* m = ModeloMFD(r.size() > 5 ? r.substr(5, 6) : AnsiString())) {
        fsSubModeloECF = m->Nome;
        fsModeloDaruma = m->Modelo;
      }
    } catch (const EVURuECFErro&) {
      mfd = false;
    }
    fpMFD = fpTermica = mfd;
    if (!mfd) {
      const AnsiString inicio = EnviaComando("\x1B\xC3").substr(0, 6);
      if (const TModeloDaruma* m = ModeloAntigo(inicio)) {
        fsNumVersao = m->Versao;
        fsModeloDaruma = m->Modelo;
        fsSubModeloECF = m->Nome;
      } else {
        fsNumVersao = inicio.size() > 1 ? inicio.substr(1, 4) : "";
        fsModeloDaruma = fsIndefinido;
        fsSubModeloECF.clear();
      }
    }
  }
  if (fpMFD) {
    fsNumVersao = Registrador(83);
    fpDecimaisQtd = 3;
    fpDecimaisPreco = 2;
    const AnsiString decimais = Registrador(139);
    if (!decimais.empty() && CaractereDigito(decimais[0])) fpDecimaisQtd = decimais[0] - '0';
    if (decimais.size() > 1 && CaractereDigito(decimais[1])) fpDecimaisPreco = decimais[1] - '0';
  }
  return fsNumVersao;
}

void TVURuECFDaruma::ComutaOnLine() {
  if (fpMFD) EnviaComando("\x1D\x08");
}

// ---- State ----

TVURuECFEstado TVURuECFDaruma::GetEstado() {
  fpEstado = estNaoInicializada;
  if (!fpAtivo) return fpEstado;
  fpEstado = estDesconhecido;
  if (FS2000()) {
    if (fsEmPagamento) return fpEstado = estPagamento;
    const AnsiString r = EnviaComando("\x1B\xEB");
    const char c = r.size() >= 7 ? r[6] : '\0';
    if (c == '0') fpEstado = estLivre;
    else if (c == '1') fpEstado = estVenda;
    else if (c >= '2' && c <= '5') fpEstado = estRelatorio;
    else if (c >= '7' && c <= '9') fpEstado = estPagamento;
    if (fpEstado == estLivre) {
      const int b = StatusHexa(EnviaComando("\x1D\x05"), 5);
      if (Bit(b, 2)) fpEstado = estBloqueada;
      else if (!Bit(b, 1)) fpEstado = estRequerX;
    }
  } else if (fpMFD) {
    switch (vuruecf::Contador(Registrador(56))) {
      case 1: {
        const int fase = vuruecf::Contador(Registrador(57));
        if (fase == 1) fpEstado = estVenda;
        else if (fase >= 2 && fase <= 4) fpEstado = estPagamento;
        break;
      }
      case 2: fpEstado = estNaoFiscal; break;
      case 3:
      case 4: fpEstado = estRelatorio; break;
      default: {
        fpEstado = estLivre;
        // Up to three reads of the status byte; an answer that is no hex digit
        // is asked again 200 ms later.
        int b = -1;
        for (int i = 0; i < 3 && b < 0; ++i) {
          const AnsiString r = EnviaComando("\x1D\x06", 1);
          b = r.size() >= 5 ? DigitoHexa(r[4]) : -1;
          if (b < 0) vuruecf::Pausa(200);
        }
        // A printer whose status cannot be read is not a closed day: the state stays unknown.
        if (b < 0) fpEstado = estDesconhecido;
        else if (Bit(b, 3)) fpEstado = estBloqueada;
        else if (Bit(b, 2)) fpEstado = estRequerZ;
      }
    }
  } else {
    if (fsEmPagamento) return fpEstado = estPagamento;
    const AnsiString r = EnviaComando("\x1B\xEF");
    const char c = r.size() >= 8 ? r[7] : '\0';
    fpEstado = c == '1' ? estVenda : (c == '0' || c == '3') ? estRelatorio : estLivre;
    if (fpEstado == estLivre) {
      const AnsiString s = EnviaComando("\x1D\xFF");
      if (Bit(StatusHexa(s, 5), 2)) fpEstado = estVenda;
      else if (Bit(StatusHexa(s, 7), 1)) fpEstado = estBloqueada;
      else if (Bit(StatusHexa(s, 3), 1)) fpEstado = estRequerZ;
      else if (!Bit(StatusHexa(s, 7), 2)) fpEstado = estRequerX;
    }
  }
  return fpEstado;
}

bool TVURuECFDaruma::GetGavetaAberta() {
  const AnsiString r = EnviaComando(FS2000() ? "\x1D\x05" : "\x1D\xFF");
  return Bit(StatusHexa(r, 2), 3);
}

bool TVURuECFDaruma::GetPoucoPapel() {
  const AnsiString r = EnviaComando(FS2000() ? "\x1D\x05" : "\x1D\xFF");
  const int p3 = StatusHexa(r, 3);
  if (FS2000()) return Bit(p3, 0) || Bit(p3, 1);
  return Bit(p3, 0) || Bit(StatusHexa(r, 2), 0);
}

// ---- Registers of the MFD family ----

AnsiString TVURuECFDaruma::RetornaInfoECF(const std::string& Registrador) {
  if (!fpMFD) return "";
  const int numero = StrToIntDef(Trim(Registrador), 0);
  if (numero < 1 || numero > 578)
    throw EVURuECFErro(TextoNativo("Não existe nenhum Informação com o Registrador: " + Registrador + "(" +
                                   std::to_string(numero) + ")"));
  const std::string n3 = InteiroComZeros(numero, 3);
  const AnsiString esperado = AnsiString(":\xC8") + n3;
  for (int tentativa = 1; tentativa <= 3; ++tentativa) {
    const AnsiString r = EnviaComando(ComandoRegistrador(numero));
    if (r.compare(0, 5, esperado) == 0) {
      AnsiString valor = r.substr(5, r.size() > 5 ? r.size() - 6 : 0);
      for (char& ch : valor)
        if (ch == '\0') ch = ' ';
      return Trim(valor);
    }
    if (tentativa < 3) vuruecf::Pausa(200);
  }
  // Three answers for another register: none of them is this register's value.
  throw EVURuECFSemResposta(
      TextoNativo("A impressora " + fpModeloStr + " não devolveu o registrador " + n3 + " pedido"));
}

// ---- Tags ----

AnsiString TVURuECFDaruma::TraduzirTag(const AnsiString& ATag) { return TraduzTagFormatacaoDaruma(ATag); }

AnsiString TVURuECFDaruma::TraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo) {
  return TraduzTagBlocoDaruma(ATag, Conteudo, ConfigBarrasDoComponente(), false);
}
