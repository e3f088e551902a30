/*
 * Talks to FiscNET printers through one command object and one reply object that all operations
 * share. A register read names the verb with Novo, adds its parameters, calls Envia and then takes
 * the result by name from the reply, so a value must be fetched before the next command is sent.
 * EnviaComando_ECF builds the frame and passes Julga along as the check of the reply; Julga
 * returns an empty text or throws. Activation uses the same reads to learn the brand and model,
 * from which the column count is chosen.
 */
#include "VURuECFFiscNET.h"

#include "VURuECF.h"

#include <algorithm>

#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuPortaSerial.h"
#include "VURuUtilTexto.h"

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloFiscNET{"FiscNET", "", {115200, 8, pEven, s1, hsRTS_CTS}, 57, 850, true, true, true, false};
}  // namespace

void RegistraModelosFiscNET() { RegistraModeloECF<TVURuECFFiscNET>(ecfFiscNET, kModeloFiscNET); }

TVURuECFFiscNET::TVURuECFFiscNET(TComponent* AOwner)
    : TVURuECFClass(AOwner, kModeloFiscNET),
      fsFiscNETComando(std::make_unique<TVURuECFFiscNETComando>()),
      fsFiscNETResposta(std::make_unique<TVURuECFFiscNETResposta>()) {
  const std::string esc(1, '\x1b');
  fsComandosImpressao = {esc + "E1", esc + "E0", esc + "E",         esc + "F",         esc + "!(",
                         esc + "!\x01", esc + "!\x02", esc + "W1", esc + "W0", std::string(1, '\x1e'),
                         std::string(1, '\x0c')};
}

TVURuECFFiscNET::~TVURuECFFiscNET() = default;

void TVURuECFFiscNET::Ativar() {
  // These two calls stand before the try block, so a failure in either reaches the caller without
  // Desativar being called here.
  ExigePortaSerial();
  TVURuECFClass::Ativar();
  // What an earlier activation learned is dropped, because another printer may now be on the port.
  // The -1 and the 99s are the same starting values that the header gives.
  fsNumVersao.clear();
  fsNumECF.clear();
  fsNumLoja.clear();
  fsComandoVendeItem.clear();
  fsMarcaECF.clear();
  fsModeloECF.clear();
  fsArredonda = -1;
  fsBaseTotalDiaMeioPagamento = 99;
  fsBaseTotalDiaNaoFiscal = 99;
  fpDecimaisQtd = 3;
  fpDecimaisPreco = 3;
  try {
    if (GetNumVersao().empty())
      throw EVURuECFNaoInicializado(TextoNativo("Erro inicializando a impressora " + GetModeloStr()));
    GetPAF();
    const std::string marca = LeRegistradorTexto("Marca");
    fpModeloStr = "FiscNET: " + marca;
    // The brand tests compare with lower-case names such as "elgin", so the case and outer blanks
    // of the printer's answer must not matter.
    fsMarcaECF = LowerCase(Trim(marca));
    fsModeloECF = LeRegistradorTexto("Modelo");
    fpModeloStr += " - " + fsModeloECF;
    // The reported model is looked up inside this list, with case respected, so a part of an entry
    // also matches. An empty name would be found at position 0 and is ruled out first. Models that
    // match no test keep the columns they had.
    static const std::string kModelos48 = "X5|3202DT|ELGIN FIT|ELGIN K|URANO/1FIT LOGGER|ZPM/1FIT LOGGER";
    if (fsModeloECF == "TPF2001")
      fpColunas = 40;
    else if ((!fsModeloECF.empty() && kModelos48.find(fsModeloECF) != std::string::npos) ||
             LowerCase(fsModeloECF).find("simulador") != std::string::npos)
      fpColunas = 48;
  } catch (...) {
    // Any failure after the base activation, the empty version included, deactivates the driver;
    // the bare throw then passes on the original exception with its type.
    Desativar();
    throw;
  }
}

// ---- The send cycle ----

TVURuECFFiscNETComando& TVURuECFFiscNET::Novo(const std::string& Verbo) {
  fsFiscNETComando->SetNomeComando(Verbo);
  return *fsFiscNETComando;
}

// The empty text makes EnviaComando_ECF skip InterpretaComandoTexto and send the command already
// filled in.
void TVURuECFFiscNET::Envia() { EnviaComando(""); }

void TVURuECFFiscNET::InterpretaComandoTexto(const AnsiString& cmd) {
  // Only the first ";" separates, so later ones stay in the parameters. Without any, the whole
  // text is the verb and there are no parameters.
  const std::size_t p = cmd.find(';');
  Novo(cmd.substr(0, p));
  if (p == std::string::npos) return;
  TStringList linhas;
  linhas.SetText(cmd.substr(p + 1));
  for (const std::string& l : linhas) fsFiscNETComando->Params().Add(l);
}

AnsiString TVURuECFFiscNET::EnviaComando_ECF(const AnsiString& cmd) {
  if (!cmd.empty()) InterpretaComandoTexto(cmd);
  const AnsiString quadro = fsFiscNETComando->Comando();
  // Julga reads the return code even when a reply could not be parsed, so nothing of the previous
  // exchange may remain here.
  fsFiscNETResposta->Limpar();

  // The command's own time-out is a minimum; the component's comes back
  // however the exchange ends.
  const int antes = GetTimeOut();
  vuruecf::AoSair volta([this, antes] { SetTimeOut(antes); });
  SetTimeOut(std::max(fsFiscNETComando->TimeOut, antes));

  TBlockSerial* serial = fpDevice ? fpDevice->GetSerial() : nullptr;
  if (serial) {
    serial->DeadlockTimeout = 2000;
    // Bytes left over from an earlier exchange would otherwise be read as the start of this reply.
    serial->Purge();
  }
  // VerificaFimLeitura grants the short wait once per command; left true, the flag would make a
  // mismatched reply wait for the full time-out.
  fsEsperandoResto = false;
  TVURuECFTroca t;
  t.Quadro = quadro;
  t.Verificar = [this](const AnsiString& r) { return Julga(r, ""); };
  try {
    // The two levels are needed because a handler does not catch what its sibling throws:
    // PapelIgnorado raised by the Julga call in the time-out handler still reaches the outer
    // catch.
    try {
      return EnviaQuadro(t);
    } catch (const EVURuECFTimeOut&) {
      // A reply that ended but never matched its own length is no time-out:
      // the printer answered, wrongly.
      if (!fiscnet::FimAparente(fpRespostaComando)) throw;
      return Julga(fpRespostaComando, "Resposta do ECF inválida\r\nTamanho da resposta não confere");
    }
  } catch (const PapelIgnorado&) {
    // The station ignores paper out: the command returns, with no pause.
    return "";
  }
}

AnsiString TVURuECFFiscNET::Julga(const AnsiString& Resposta, std::string erro) {
  // With a fault already given, the reply is not parsed and the call goes on to the throw.
  // Otherwise the identification is compared before the return code, so an answer to another
  // command is reported as such.
  if (erro.empty()) try {
      fsFiscNETResposta->SetResposta(Resposta);
      if (fsFiscNETResposta->Cont() != fsFiscNETComando->Cont())
        erro = "Resposta do ECF inválida\r\nNum.Identificação diferente do enviado";
      else if (fsFiscNETResposta->CodRetorno() > 0)
        erro = "Erro: " + std::to_string(fsFiscNETResposta->CodRetorno()) + " - " +
               fsFiscNETResposta->Valor("NomeErro") + "\n" + fsFiscNETResposta->Valor("Circunstancia");
    } catch (const std::exception& e) {
      erro = "Resposta do ECF inválida\r\n" + std::string(e.what());
    }
  if (erro.empty()) return "";
  const int cod = fsFiscNETResposta->CodRetorno();
  // Paper out: ignored when the station says so; an event is told, but the
  // command the printer refused stays refused.
  if (cod == 7003 || cod == 7004 || cod == 15011) {
    // PapelIgnorado does not derive from std::exception, so handlers for that type let it pass.
    if (IgnorarErroSemPapel) throw PapelIgnorado{};
    TrataSemPapel();
  }
  throw EVURuECFFiscNET(TextoNativo("Erro retornado pela Impressora: " + GetModeloStr() + "\r\n\r\n" + erro), cod,
                        fsFiscNETResposta->Valor("NomeErro"));
}

bool TVURuECFFiscNET::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) {
  if (fiscnet::RespostaCompleta(Retorno)) return true;
  // An end whose length does not match: a "}" inside a text value, with the
  // rest on its way, or a reply that lost bytes. The rest gets a short wait.
  if (fiscnet::FimAparente(Retorno) && !fsEsperandoResto) {
    fsEsperandoResto = true;
    // The minimum means the deadline can only move closer: with 5 s left it drops to the 300 ms of
    // EsperaResto, with 100 ms left it stays. If it expires, EnviaComando_ECF reports an invalid
    // reply instead of a time-out.
    TempoLimite = std::min(TempoLimite, PrazoEm(EsperaResto));
  }
  return false;
}

// ---- Register reads ----

int TVURuECFFiscNET::LeRegistradorInteiro(const std::string& Nome) {
  Novo("LeInteiro").AddParamString("NomeInteiro", Nome);
  Envia();
  const std::string v = Trim(fsFiscNETResposta->Valor("ValorInteiro"));
  // A missing or blank value counts as 0; other text goes through InteiroResposta.
  return v.empty() ? 0 : static_cast<int>(InteiroResposta(v));
}

double TVURuECFFiscNET::LeRegistradorMoeda(const std::string& Nome) {
  Novo("LeMoeda").AddParamString("NomeDadoMonetario", Nome);
  Envia();
  // Thousands dots dropped, "," the decimals; a sign where the printer writes
  // one; anything else is the unreadable reply.
  std::string v = Trim(fsFiscNETResposta->Valor("ValorMoeda"));
  v.erase(std::remove(v.begin(), v.end(), '.'), v.end());
  // The sign is taken off before the conversion and put back after it: "-1.234,56" becomes
  // "1234,56", then -1234.56. A lone "-" leaves nothing to convert and gives 0.
  const bool negativo = !v.empty() && v[0] == '-';
  if (negativo) v.erase(0, 1);
  if (v.empty()) return 0;
  const double x = NumeroResposta(v, 2, ',');
  return negativo ? -x : x;
}

std::string TVURuECFFiscNET::LeRegistradorTexto(const std::string& Nome) {
  Novo("LeTexto").AddParamString("NomeTexto", Nome);
  Envia();
  return fsFiscNETResposta->Valor("ValorTexto");
}

bool TVURuECFFiscNET::LeIndicador(const std::string& Nome, const std::string& Resultado) {
  Novo("LeIndicador").AddParamString("NomeIndicador", Nome);
  Envia();
  // Just the exact text "1" is true; a missing field or "01" is false.
  return fsFiscNETResposta->Valor(Resultado) == "1";
}

TDateTime TVURuECFFiscNET::LeData(const std::string& Nome) {
  Novo("LeData").AddParamString("NomeData", Nome);
  Envia();
  const std::string v = fsFiscNETResposta->Valor("ValorData");
  // Parts are taken by position, as in "18/12/2026", and the separators are not checked. A part
  // that does not fit whole is passed on as empty text, so "18/12/20" does not yield the year 20.
  const auto parte = [&](std::size_t p, std::size_t n) {
    return static_cast<int>(InteiroResposta(v.size() >= p + n ? v.substr(p, n) : ""));
  };
  return EncodeDate(parte(6, 4), parte(3, 2), parte(0, 2));
}

TDateTime TVURuECFFiscNET::LeHora(const std::string& Nome) {
  Novo("LeHora").AddParamString("NomeHora", Nome);
  Envia();
  const std::string v = fsFiscNETResposta->Valor("ValorHora");
  // Same scheme with two digits at 0, 3 and 6, as in "09:08:07"; the length test also keeps substr
  // from throwing on a short value.
  const auto parte = [&](std::size_t p) { return static_cast<int>(InteiroResposta(v.size() >= p + 2 ? v.substr(p, 2) : "")); };
  return EncodeTime(parte(0), parte(3), parte(6), 0);
}

std::string TVURuECFFiscNET::Contador(const std::string& Nome, int Largura) {
  // A counter of 42 with width 6 becomes "000042"; a blank register reads as 0 and gives all
  // zeros.
  return InteiroComZeros(LeRegistradorInteiro(Nome), Largura);
}
