/*
 * Drives card clients that exchange files with the automation and hold a card as settled on
 * approval. A request is cleared for, written under a temporary name and renamed into place; the
 * wait then polls for a file, and the answer is rebuilt as a record in the shared Resp(). Payment
 * processing backs that record up, adds a copy to the pending list and registers it on the fiscal
 * printer. Recovery reads the backups back through the same Resp(), overwriting whatever it held.
 */
#include "VURuTEFDClassProprio.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include "VURuDinheiro.h"
#include "VURuPlataforma.h"
#include "VURuTEFD.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

// F_OK tests only that the file exists, not that it can be read or is fully written. An empty name
// counts as absent, so a wait on one ends only by interruption.
bool ExisteArqProprio(const std::string& Arquivo) { return !Arquivo.empty() && ::access(Arquivo.c_str(), F_OK) == 0; }

const char* const kImpressoraNaoRespondeProprio = "Impressora não responde\r\nDeseja imprimir novamente ?";

}  // namespace

// Fixed width with leading zeros: 09:05:07 gives "090507".
std::string HoraRequisicaoTEF() { return FormatDateTime("hhnnss", Now()); }

TVURuTEFDClassProprio::TVURuTEFDClassProprio(TComponent* AOwner) : TVURuTEFDClass(AOwner) {}

bool TVURuTEFDClassProprio::CHQ(double, const std::string&, const std::string&, const std::string&, char,
                                const std::string&, TDateTime, const std::string&, const std::string&,
                                const std::string&, const std::string&, const std::string&, const std::string&,
                                const std::string&, const std::string&) {
  return false;
}

bool TVURuTEFDClassProprio::CNC() { return CNC(Resp().Rede, Resp().NSU, 0, Resp().ValorTotal); }

bool TVURuTEFDClassProprio::CNC(const std::string&, const std::string& NSU, TDateTime, double Valor,
                                const std::string&) {
  GravaLog(Name + " CNC recusado: NSU " + NSU);
  std::string msg = "Esta transação TEF não pode ser cancelada pela automação.\r\nCancele-a no " + NomeCliente() + ".";
  // A blank NSU or a zero value is left out of the message; 12.5 is shown as "12.50".
  if (!Trim(NSU).empty()) msg += "\r\n\r\nNSU: " + NSU;
  if (Valor != 0) msg += "\r\nValor: " + FormatFloat("0.00", Valor);
  Dono().DoExibeMsg(opmOK, msg);
  return false;
}

void TVURuTEFDClassProprio::PrepararRequisicao() {
  // Refused before anything is touched: the files are those of the request
  // that waits.
  if (AguardandoResposta()) throw EVURuTEFDErro("Requisição anterior não concluida");
  // The wait tests only for existence, so a status or answer file left from an earlier request
  // would be taken at once for the reply to this one.
  ApagarComVerificacao(fArqTemp);
  ApagarComVerificacao(fArqReq);
  ApagarComVerificacao(fArqSTS);
  ApagarComVerificacao(fArqResp);
}

void TVURuTEFDClassProprio::AguardarArquivo(const std::string& Arquivo, const std::string& NomeDono,
                                            bool& Interromper) {
  TVURuTEFD& d = Dono();
  const TDateTime inicio = Now();
  // The file is tested before the first sleep, so one already present returns without calling the
  // host. The loop also ends on interruption, so the caller must check Interromper before reading
  // the file.
  while (!ExisteArqProprio(Arquivo) && !Interromper) {
    std::this_thread::sleep_for(std::chrono::milliseconds(d.EsperaSleep()));
    // TDateTime counts days, so 86400 turns the difference into seconds: 0.0001 day is 8.64,
    // reported as 8. The host stops the wait by setting Interromper here.
    if (d.OnAguardaResp) d.OnAguardaResp(NomeDono, static_cast<int>((Now() - inicio) * 86400.0), Interromper);
  }
}

void TVURuTEFDClassProprio::GravarArquivo(const std::string& Arquivo, const AnsiString& Bytes) {
  std::ofstream f(Arquivo, std::ios::binary | std::ios::trunc);
  f << Bytes;
  // Closed before the test so that a failure while flushing the buffer is seen too; a failed open
  // also ends in the same exception.
  f.close();
  if (!f) throw EWriteError("Erro ao gravar o arquivo: " + Arquivo);
}

void TVURuTEFDClassProprio::EnviarLinhas(const std::string& Texto) {
  GravaLog(Name + " EnviarRequisicao: " + fArqTemp + "\r\n" + Texto);
  GravarArquivo(fArqTemp, TextoParaBytesAnsi(Texto));
  // The request gets its final name only once complete, so a client polling for that name does not
  // read half a file. Both names must be on one file system, or rename fails.
  if (std::rename(fArqTemp.c_str(), fArqReq.c_str()) != 0)
    throw EVURuTEFArquivo("Erro ao Renomear:\r\n" + fArqTemp + "para:\r\n" + fArqReq);
}

void TVURuTEFDClassProprio::MontarResposta(const std::string& Hora, const TStringList& Comprovante,
                                           const std::string& Comando, const std::string& DocumentoVinculado,
                                           double Valor, const TVURuTEFArquivo* Resposta) {
  TVURuTEFDResp& r = Resp();
  TVURuTEFArquivo& c = r.Conteudo();
  c.Clear();
  if (Resposta)
    for (const std::string& l : Resposta->Conteudo()) {
      TVURuTEFLinha linha;
      linha.SetLinha(l);
      if (ChaveTEFExata(linha.Chave()) && linha.Identificacao() != 899)
        c.AdicionaLinha(l);
      else
        GravaLog(Name + " linha da resposta ignorada: " + l);
    }
  c.GravaInformacao(134, 0, Hora);
  c.GravaInformacao(102, 0, "T.E.F.");
  std::string texto;
  // The separator goes between lines only: "A" and "B" become "A\r\nB", with nothing after the
  // last.
  for (int i = 0; i < Comprovante.Count(); ++i) texto += (i ? "\r\n" : "") + Comprovante[i];
  c.GravaInformacao(121, 0, BytesParaTextoEscapado(TextoParaBytesAnsi(texto)));
  c.GravaInformacao(899, 100, Comando);
  c.GravaInformacao(899, 101, IntToStr(IDSeq));
  c.GravaInformacao(899, 102, DocumentoVinculado);
  // The amount is stored in whole cents. Rounding matters: 19.99 * 100 falls just under 1999 in
  // binary, and a plain cast would store 1998.
  c.GravaInformacao(899, 103, IntToStr(static_cast<std::int64_t>(std::llround(Valor * 100))));
  c.GravaInformacao(899, 104, Comando);
  // Runs after every field is written, since the properties are filled from the content as it
  // stands at this call.
  r.ConteudoToProperty();
  r.TipoGP = Tipo();
}

bool TVURuTEFDClassProprio::ProcessarRespostaPagamento(const std::string& IndiceFPG_ECF, double Valor) {
  TVURuTEFD& d = Dono();
  TVURuTEFDRespostasPendentes& pendentes = d.RespostasPendentes();
  TVURuTEFDResp& r = Resp();
  // The manager holds the card as settled and takes no undo from here.
  if (!r.Ilegivel().empty())
    RecusarRespostaIlegivel(r.Rede, r.NSU, r.Finalizacao, r.DocumentoVinculado, r.Ilegivel(), false);
  r.SetIndiceFPG_ECF(IndiceFPG_ECF);
  // The client holds the card as settled already: the backup says so, so that
  // neither a later start nor the host takes it for something still to undo.
  r.SetCNFEnviado(true);
  CopiarRespostaAprovada();
  // The pending list gets its own object because Resp() is reused by later operations.
  TVURuTEFDResp* p = CriarResposta(Tipo());
  p->Assign(r);
  pendentes.Add(p);
  ConferirValorAprovado(Valor);

  if (d.AutoEfetuarPagamento()) {
    bool registrado = false;
    for (;;) {
      try {
        d.ECFPagamento(IndiceFPG_ECF, Valor);
        // Reached only when the printer accepted the payment, so a failed attempt leaves the
        // balance untouched. With 50.00 to pay and 30.00 approved, 20.00 remains.
        pendentes.SaldoAPagar = ArredondarDinheiro(pendentes.SaldoAPagar - Valor);
        p->SetOrdemPagamento(pendentes.Count() + 1);
        registrado = true;
        break;
      } catch (const EVURuTEFDECF&) {
        // Yes repeats the same registration. Otherwise the coupon is cancelled, and an error in
        // that is swallowed so that the pending transactions are still handled below.
        if (d.DoExibeMsg(opmYesNo, kImpressoraNaoRespondeProprio) == mrYes) continue;
        try {
          d.ComandarECF(opeCancelaCupom);
        } catch (...) {
        }
        break;
      }
    }
    if (!registrado) d.CancelarTransacoesPendentes();
  }
  if (pendentes.SaldoRestante() <= 0 && d.AutoFinalizarCupom()) {
    d.FinalizarCupom(false);
    d.ImprimirTransacoesPendentes();
  }
  return true;
}

void TVURuTEFDClassProprio::ImprimirComprovante(const TStringList& Linhas, bool ComMensagem) {
  TVURuTEFD& d = Dono();
  // The administrative receipt comes from a cleared record: a backup of nothing
  // would only be found, and settled as nothing, by the next start.
  if (Resp().Conteudo().Count() > 0) CopiarResposta();
  if (ComMensagem) d.BloquearMouseTeclado(true);
  bool impresso = false, primeira = true;
  try {
    while (!impresso) {
      try {
        // From the second attempt on, whatever the failed one left open is closed or cancelled
        // first. If the printer is still not in state "L", the exception goes to the handler
        // below, which asks the operator again.
        if (!primeira) {
          const std::string e = d.EstadoECF();
          if (e == "C")
            d.ComandarECF(opeFechaVinculado);
          else if (e == "G" || e == "R")
            d.ComandarECF(opeFechaGerencial);
          else if (e == "P" || e == "V")
            d.ComandarECF(opeCancelaCupom);
          if (d.EstadoECF() != "L") throw EVURuTEFDECF("ECF não está LIVRE");
        }
        primeira = false;
        const TDateTime inicio = Now();
        if (ComMensagem) d.DoExibeMsg(opmExibirMsgOperador, "IMPRIMINDO...");
        if (Linhas.Count() > 0) {
          bool aberto = false;
          try {
            d.ComandarECF(opeAbreGerencial);
            aberto = true;
            d.ECFImprimeVia(trGerencial, 1, Linhas);
            // Cleared before closing, so a failed close is not sent a second time by the handler.
            // The handler closes only a report that opened and then failed to print, and rethrows
            // the first error.
            aberto = false;
            d.ComandarECF(opeFechaGerencial);
          } catch (...) {
            if (aberto) try {
                d.ComandarECF(opeFechaGerencial);
              } catch (...) {
              }
            throw;
          }
        }
        impresso = true;
        if (ComMensagem) {
          // The operator must have time to read it.
          while ((Now() - inicio) * 86400.0 < d.EsperaMinimaMensagemFinal)
            std::this_thread::sleep_for(std::chrono::milliseconds(d.EsperaSleep()));
          d.DoExibeMsg(opmRemoverMsgOperador, "");
        }
      } catch (const EVURuTEFDECF&) {
        primeira = false;
        if (ComMensagem) d.DoExibeMsg(opmRemoverMsgOperador, "");
        // Declining leaves the loop and returns normally; other kinds of exception go on to the
        // caller after input is unblocked.
        if (d.DoExibeMsg(opmYesNo, kImpressoraNaoRespondeProprio) != mrYes) break;
      }
    }
  } catch (...) {
    if (ComMensagem) d.BloquearMouseTeclado(false);
    throw;
  }
  if (ComMensagem) d.BloquearMouseTeclado(false);
}

void TVURuTEFDClassProprio::CancelarTransacoesPendentesClass() {
  TVURuTEFD& d = Dono();
  GravaLog(Name + " CancelarTransacoesPendentesClass ");
  TStringList lista;
  ListarBackups(lista);
  for (int i = 0; i < lista.Count(); ++i) {
    const std::string f = lista[i];
    if (!ExisteArqProprio(f)) continue;
    try {
      Resp().LeBackup(f);
      // The host and the refusal work on a copy, as the handler might change Resp(). The copy dies
      // with this iteration, so the host must not keep the pointer.
      std::unique_ptr<TVURuTEFDResp> c(CriarResposta(Tipo()));
      c->Assign(Resp());
      if (d.OnAntesCancelarTransacao) {
        try {
          d.OnAntesCancelarTransacao(c.get());
        } catch (...) {
        }
      }
      CNC(c->Rede, c->NSU, c->DataHoraTransacaoComprovante, c->ValorTotal, c->CodigoAutorizacaoTransacao);
    } catch (const std::exception& e) {
      GravaLog(Name + " CancelarTransacoesPendentesClass: " + f + " Erro: " + e.what());
    }
  }
  Resp().Clear();
  // The host receives an empty list because no transaction was undone.
  TVURuTEFDRespostasPendentes nenhuma;
  if (d.OnDepoisCancelarTransacoes) d.OnDepoisCancelarTransacoes(&nenhuma);
}

void TVURuTEFDClassProprio::ConfirmarEReimprimirTransacoesPendentes() {
  TStringList lista;
  ListarBackups(lista);
  std::string nsus;
  for (int i = 0; i < lista.Count(); ++i) {
    const std::string f = lista[i];
    if (!ExisteArqProprio(f)) continue;
    try {
      Resp().LeBackup(f);
      // Copied before the confirmation, which works on the shared record.
      const std::string nsu = Resp().NSU;
      CNF();
      if (!nsu.empty()) nsus += "\r\nNSU: " + nsu;
      // Deleted only after CNF returns without throwing; otherwise the backup stays and can be
      // confirmed in a later run.
      std::remove(f.c_str());
    } catch (const std::exception& e) {
      GravaLog(Name + " ConfirmarEReimprimirTransacoesPendentes: " + f + " Erro: " + e.what());
    }
  }
  if (lista.Count() > 0) Dono().DoExibeMsg(opmOK, "Transação TEF efetuada.\r\nFavor Re-Imprimir Ultimo Cupom " + nsus);
}
