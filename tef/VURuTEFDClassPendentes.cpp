// What happens to an answer once it is in: payments kept as pending with a
// backup on disk, receipts printed through the host, the amount checks, and the
// start-up recovery that confirms or undoes what the last run left unsettled.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "VURuPlataforma.h"
#include "VURuTEFD.h"
#include "VURuTEFDClass.h"
#include "VURuUtilArquivos.h"
#include "VURuDinheiro.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// An empty name counts as absent, so callers can pass a response's backup name without testing it
// first. Only existence is checked: a file that is there but cannot be read still counts.
bool ExisteBackup(const std::string& Arquivo) { return !Arquivo.empty() && ::access(Arquivo.c_str(), F_OK) == 0; }

// The internal field of a backup that names the station that wrote it.
constexpr int kSeqEstacao = 150;

// Asked by ImprimirRelatorio after a failed print and by ProcessarRespostaPagamento when the
// coupon does not take the payment. Any answer but mrYes ends the retry loop.
const char* const kErroImpressaoRelatorio = "Erro na impressão.\r\nDeseja tentar novamente ?";

}  // namespace

// Takes the lowest free number, so a gap is filled: with 001 and 003 on the disk the result is
// 002, and the numbers say nothing about age. Nothing is created here, so two calls with no write
// between them return the same name.
std::string TVURuTEFDClass::NomeBackupLivre() const {
  for (int n = 1;; ++n) {
    char numero[16];
    std::snprintf(numero, sizeof numero, "%03d", n);
    std::string nome = Dono().PathBackup() + "/VURu_" + Name + "_" + numero + ".tef";
    if (!ExisteBackup(nome)) return nome;
  }
}

// An empty fAbandonadaHeader means that no request is given up. The ID must match as well as the
// header, since each card payment goes out under the same "CRT".
bool TVURuTEFDClass::EhRespostaAbandonada(const TVURuTEFDResp& R) const {
  return !fAbandonadaHeader.empty() && R.Header == fAbandonadaHeader && R.ID == fAbandonadaID;
}

// Reads the response file into an object of its own, so the current response stays untouched. The
// backup exists before the response file is deleted: if the write throws, that file is still there
// as the record of the approval.
std::string TVURuTEFDClass::GuardarRespostaNaoLida(TVURuTEFDResp* Lida) {
  std::unique_ptr<TVURuTEFDResp> r(CriarResposta(fTipo));
  r->LeArquivo(fArqResp);
  // A backup of the same approval (Rede/NSU) stands for it already.
  std::string backup;
  TStringList lista;
  ListarBackups(lista);
  // The scan stops at the first match, and a backup that cannot be read is passed over rather than
  // ending the search.
  for (int i = 0; i < lista.Count() && backup.empty(); ++i) try {
      std::unique_ptr<TVURuTEFDResp> b(CriarResposta(fTipo));
      b->LeBackup(lista[i]);
      if (b->Rede == r->Rede && b->NSU == r->NSU && b->Header == r->Header) backup = lista[i];
    } catch (...) {
    }
  if (backup.empty()) {
    backup = NomeBackupLivre();
    // The station goes in before the file is written, because the start-up settlement leaves
    // another station's backup alone by this field. A backup without it is open to whichever
    // station finds it.
    if (!Dono().Estacao.empty()) r->Conteudo().GravaInformacao(899, kSeqEstacao, Dono().Estacao);
    r->Conteudo().GravarArquivo(backup, true);
  }
  GravaLog(Name + " GuardarRespostaNaoLida: " + r->Header + " - " + std::to_string(r->ID) + " NSU: " + r->NSU +
           " Arq: " + backup);
  // If this deletion fails the caller gets the error, but the backup stands. The next call then
  // finds it by Rede, NSU and Header and does not write a second one.
  ApagarComVerificacao(fArqResp);
  if (Lida) Lida->Assign(*r);
  return backup;
}

// Works in two steps: first the response file, if it holds an approval that nobody took, becomes a
// backup; then the backups of given-up requests are settled with CNF or NCN.
void TVURuTEFDClass::SalvarRespostaNaoLida() {
  TVURuTEFD& d = Dono();
  if (ExisteBackup(fArqResp)) {
    std::unique_ptr<TVURuTEFDResp> r(CriarResposta(fTipo));
    bool lida = true;
    try {
      r->LeArquivo(fArqResp);
    } catch (...) {
      lida = false;
    }
    // A payment on the pending list keeps its response file until it is confirmed, so the same
    // header and ID under the same manager type means the answer was already taken and has its
    // backup.
    bool pendente = false;
    TVURuTEFDRespostasPendentes& pendentes = d.RespostasPendentes();
    for (int i = 0; i < pendentes.Count() && !pendente; ++i) {
      const auto* p = dynamic_cast<TVURuTEFDResp*>(pendentes[i]);
      pendente = p && p->TipoGP == fTipo && p->Header == r->Header && p->ID == r->ID;
    }
    // After a failed read r may be only partly filled, so both branches ask for lida first. A file
    // that cannot be read stays where it is.
    if (lida && !pendente && EhRequisicaoPagamento(r->Header) && r->TransacaoAprovada()) {
      // Worked out before the move, while fAbandonadaHeader is still set. Only the given-up
      // request's own approval is queued for settlement below; any other one just keeps its
      // backup.
      const bool abandonada = EhRespostaAbandonada(*r);
      const std::string backup = GuardarRespostaNaoLida();
      if (abandonada) {
        fAbandonadaHeader.clear();
        fBackupsAbandonados.push_back(backup);
      }
    } else if (lida && EhRespostaAbandonada(*r)) {
      fAbandonadaHeader.clear();  // refused or not a payment: nothing stands
    }
  }
  // Each given-up approval is settled before anything else is asked of the
  // manager: confirmed when the host's books hold it, else undone. One that
  // cannot be settled keeps its backup for the next start.
  std::vector<std::string> backups;
  // The member is emptied before the loop because CNF and NCN are requests themselves: a pass
  // through here on their behalf must not take the same backups again.
  backups.swap(fBackupsAbandonados);
  for (const std::string& b : backups) {
    if (!ExisteBackup(b)) continue;
    try {
      std::unique_ptr<TVURuTEFDResp> c(CriarResposta(fTipo));
      c->LeBackup(b);
      // With no host handler the approval is undone. Manter leaves the file on the disk, and as
      // the list was already swapped out, this run does not ask about it again.
      const TVURuTEFDDestinoPendente destino =
          d.OnDestinoPendente ? d.OnDestinoPendente(*c) : TVURuTEFDDestinoPendente::Desfazer;
      if (destino == TVURuTEFDDestinoPendente::Manter) continue;
      GravaLog(Name + " SalvarRespostaNaoLida: " + c->Header + " - " + std::to_string(c->ID) + " NSU: " + c->NSU +
               (destino == TVURuTEFDDestinoPendente::Confirmar ? " confirmada" : " desfeita"));
      if (destino == TVURuTEFDDestinoPendente::Confirmar)
        CNF(c->Rede, c->NSU, c->Finalizacao, c->DocumentoVinculado);
      else
        NCN(c->Rede, c->NSU, c->Finalizacao, c->ValorTotal, c->DocumentoVinculado);
      // Reached only when CNF or NCN did not throw, so a failed settlement keeps its backup. The
      // host hears of the outcome last, once the file has been removed.
      std::remove(b.c_str());
      if (d.OnPendenteResolvido) d.OnPendenteResolvido(*c, destino);
    } catch (const std::exception& e) {
      GravaLog(Name + " SalvarRespostaNaoLida: " + b + " Erro: " + e.what());
    }
  }
}

// Writes the component's current response, not a parameter, so it must be called while that
// response is still the one to keep. The backup name is set only after the write, so a failed
// write never leaves the response naming a file that was not made.
std::string TVURuTEFDClass::CopiarResposta() {
  const std::string nome = NomeBackupLivre();
  TVURuTEFDResp& r = Dono().Resp();
  if (!Dono().Estacao.empty()) r.Conteudo().GravaInformacao(899, kSeqEstacao, Dono().Estacao);
  GravaLog(Dono().Name + " CopiarResposta: " + r.Header + " - " + std::to_string(r.ID) + " Arq: " + nome);
  r.Conteudo().GravarArquivo(nome, true);
  r.SetArqBackup(nome);
  return nome;
}

// A confirmed "CRT" goes through CNC, whose refusal comes back as false; a "CHQ" goes through NCN
// even when confirmed. NCN returns nothing, so it counts as done unless it throws. Exceptions, the
// file deletion's included, become false, which lets the callers finish their own message to the
// operator.
bool TVURuTEFDClass::DesfazerAprovacao(const TVURuTEFDResp& R) {
  try {
    // Its response file goes first: an approval left unread would be kept as a
    // backup by the undo's own request.
    ApagarComVerificacao(fArqResp);
    if (R.CNFEnviado() && R.Header != "CHQ")
      return CNC(R.Rede, R.NSU, R.DataHoraTransacaoComprovante, R.ValorTotal, R.CodigoAutorizacaoTransacao);
    NCN(R.Rede, R.NSU, R.Finalizacao, R.ValorTotal, R.DocumentoVinculado);
    return true;
  } catch (const std::exception& e) {
    GravaLog(Name + " desfazimento falhou: " + e.what());
    return false;
  }
}

// Returns the backup's name, or ends in EVURuTEFDErro once the undo has been tried. The original
// cause is part of both messages.
std::string TVURuTEFDClass::CopiarRespostaAprovada() {
  try {
    return CopiarResposta();
  } catch (const std::exception& e) {
    const std::string causa = e.what();
    // Kept apart: the undo's request clears the response.
    std::unique_ptr<TVURuTEFDResp> r(CriarResposta(fTipo));
    r->Assign(Dono().Resp());
    GravaLog(Name + " backup da aprovação falhou, desfazendo. NSU: " + r->NSU + " Erro: " + causa);
    const bool desfeita = DesfazerAprovacao(*r);
    throw EVURuTEFDErro(
        desfeita ? "O pagamento com cartão não pôde ser registrado e foi desfeito.\r\n" + causa
                 : "O pagamento com cartão não pôde ser registrado nem desfeito. Cancele-o no " + NomeCliente() +
                       ".\r\n" + causa + (r->NSU.empty() ? std::string() : "\r\nNSU: " + r->NSU));
  }
}

// Looks only at the last entry of the pending list, so it must run straight after the Add. With
// 50.00 asked, approvals of 50.00 or 30.00 pass, while 60.00 or 0 is undone. With 0 asked, any
// positive amount passes.
void TVURuTEFDClass::ConferirValorAprovado(double Pedido) {
  TVURuTEFDRespostasPendentes& pendentes = Dono().RespostasPendentes();
  if (pendentes.Count() == 0) return;
  const int i = pendentes.Count() - 1;
  const auto* p = dynamic_cast<const TVURuTEFDResp*>(pendentes[i]);
  if (!p) return;
  const double aprovado = p->ValorPagamento();
  const double pedido = ArredondarDinheiro(Pedido);
  if (aprovado > 0 && (pedido <= 0 || aprovado <= pedido)) return;
  // p points at the entry that Delete is about to remove, so the copy and the backup name are
  // taken first and p is not used afterwards. The entry leaves the list before the undo, so the
  // refused payment is no longer pending when the exception reaches the caller.
  std::unique_ptr<TVURuTEFDResp> r(CriarResposta(p->TipoGP));
  r->Assign(*p);
  const std::string backup = p->ArqBackup();
  pendentes.Delete(i);
  GravaLog(Name + " aprovação de " + FormatFloat("0.00", aprovado) + " para um pagamento de " +
           FormatFloat("0.00", pedido) + ", desfazendo. NSU: " + r->NSU);
  const bool desfeita = DesfazerAprovacao(*r);
  if (desfeita && !backup.empty()) std::remove(backup.c_str());
  const std::string texto = "O " + NomeCliente() + " aprovou R$ " + FormatFloat("0.00", aprovado, FormatoBrasileiro()) +
                            " para um pagamento de R$ " + FormatFloat("0.00", pedido, FormatoBrasileiro());
  throw EVURuTEFDErro(desfeita ? texto + "; a transação foi desfeita."
                               : texto + ", e a transação não pôde ser desfeita. Cancele-a no " + NomeCliente() +
                                     "." + (r->NSU.empty() ? std::string() : "\r\nNSU: " + r->NSU));
}

// Backups that cannot be read, belong to another station or are not payments are skipped. If the
// NCN throws, the exception goes to the caller and the backup stays, because the removal comes
// after it.
bool TVURuTEFDClass::DesfazerGuardadaNaoConfirmada(const std::string& Rede, const std::string& NSU) {
  TStringList lista;
  ListarBackups(lista);
  for (int i = 0; i < lista.Count(); ++i) {
    std::unique_ptr<TVURuTEFDResp> c(CriarResposta(fTipo));
    try {
      c->LeBackup(lista[i]);
    } catch (const std::exception&) {
      continue;
    }
    const std::string estacao = c->LeInformacao(899, kSeqEstacao).GetAsString();
    if (!Dono().Estacao.empty() && !estacao.empty() && estacao != Dono().Estacao) continue;
    if (c->Rede != Rede || c->NSU != NSU || !EhRequisicaoPagamento(c->Header)) continue;
    // The client already holds this one as settled, so NCN no longer fits. False sends the caller
    // down the path for confirmed transactions, and the backup is left alone.
    if (c->CNFEnviado() && c->Header != "CHQ") return false;
    GravaLog(Name + " DesfazerGuardadaNaoConfirmada: " + lista[i]);
    NCN(c->Rede, c->NSU, c->Finalizacao, c->ValorTotal, c->DocumentoVinculado);
    std::remove(lista[i].c_str());
    return true;
  }
  return false;
}

void TVURuTEFDClass::ProcessarResposta() {
  ExigirRequisicaoIniciada();
  GravaLog(Name + " ProcessarResposta: " + fReq.Header());
  Dono().SetEstadoResp(respProcessando);
  TVURuTEFDRespostasPendentes& pendentes = Dono().RespostasPendentes();
  // Receipt lines decide the path: with them the answer is printed and handed to the host's
  // handler; without them only the operator's text is shown; with neither, nothing appears.
  if (fResp->QtdLinhasComprovante > 0) {
    try {
      TVURuTEFDResp* copia = CriarResposta(fTipo);
      copia->Assign(*fResp);
      pendentes.Add(copia);
      ImprimirRelatorio();
      if (Dono().OnDepoisConfirmarTransacoes) Dono().OnDepoisConfirmarTransacoes(&pendentes);
    } catch (...) {
      pendentes.Clear();
      throw;
    }
    pendentes.Clear();
  } else if (!fResp->TextoEspecialOperador.empty()) {
    Dono().DoExibeMsg(opmOK, fResp->TextoEspecialOperador);
  }
}

// Reads the answer and takes one of three ways: a refusal returns false, an approval without an
// amount is undone and raises, and a good one is backed up, added to the pending list, checked
// against the amount asked and registered on the coupon.
bool TVURuTEFDClass::ProcessarRespostaPagamento(const std::string& IndiceFPG_ECF, double Valor) {
  TVURuTEFD& d = Dono();
  TVURuTEFDRespostasPendentes& pendentes = d.RespostasPendentes();
  LerRespostaRequisicao();
  GravaLog(Name + " ProcessarRespostaPagamento: " + fReq.Header() + " - " + std::to_string(fResp->ID) +
           " Indice: " + IndiceFPG_ECF + " Valor:" + FormatFloat("0.00", Valor));
  const bool aprovada = fResp->TransacaoAprovada();
  // True when this payment would have covered what is left: 80.00 due and 80.00 asked. It is taken
  // before Valor is replaced by the charged amount and before the new payment joins the list.
  const bool ultima = pendentes.SaldoRestante() <= Valor;

  if (!aprovada) {
    ProcessarResposta();
    FinalizarResposta(true);
    // The question comes only when the refused payment was to close the sale and earlier ones are
    // pending. If the operator gives up, the coupon is cancelled and those earlier payments are
    // undone.
    if (ultima && pendentes.Count() > 0 &&
        d.DoExibeMsg(opmYesNo, "Gostaria de continuar a transação com outra(s) forma(s) de pagamento ?") != mrYes) {
      d.ComandarECF(opeCancelaCupom);
      d.CancelarTransacoesPendentes();
    }
    return false;
  }

  if (!fResp->ValorInformado()) {
    // Copies, because the NCN sent during the refusal is a request of its own and clears the
    // response these fields come from.
    const std::string rede = fResp->Rede, nsu = fResp->NSU, fin = fResp->Finalizacao,
                      doc = fResp->DocumentoVinculado;
    // Its file goes first: an approval left unread would be kept as a backup
    // by the undo's own request. The response stays for the undo to name it.
    ApagarComVerificacao(fArqResp);
    // RecusarPagamentoSemValor never returns. The catch is there to close the response state
    // before its exception goes on to the caller.
    try {
      RecusarPagamentoSemValor(rede, nsu, fin, doc);
    } catch (...) {
      FinalizarResposta(false);
      throw;
    }
  }
  // The amount registered is the one the manager charged, whatever was asked.
  const double pedido = Valor;
  // Asked 100.00 and charged 90.00: 90.00 goes to the coupon and comes off the balance, while
  // pedido keeps 100.00 for ConferirValorAprovado.
  Valor = fResp->ValorPagamento();

  // Recorded before anything else can fail: the backup is what the next start
  // settles if this run dies before the confirmation.
  fResp->SetIndiceFPG_ECF(IndiceFPG_ECF);
  // Must come before the Assign below: it gives the response its backup name, and the pending
  // entry needs that name when the payment is checked, confirmed or undone later.
  CopiarRespostaAprovada();
  TVURuTEFDResp* p = CriarResposta(fTipo);
  p->Assign(d.Resp());
  p->ArqRespPendente = d.ArqResp();
  p->ViaClienteReduzida = d.ImprimirViaClienteReduzida;
  pendentes.Add(p);
  ConferirValorAprovado(pedido);

  bool ok = true;
  // Only EVURuTEFDECF leads to the question and another try. Any other exception undoes the
  // pending transactions and goes on to the caller.
  if (d.AutoEfetuarPagamento()) {
    ok = false;
    try {
      while (!ok) {
        // The lock is released here only if this code took it, so a lock set by the caller
        // survives. It is released before the question, so that the operator can answer.
        const bool desbloquear = !d.TecladoBloqueado();
        d.BloquearMouseTeclado(true);
        try {
          d.ECFPagamento(IndiceFPG_ECF, Valor);
          // Changed only after ECFPagamento returned, so retries never subtract twice: 100.00 due
          // with 40.00 paid leaves 60.00, however many attempts it took.
          pendentes.SaldoAPagar = ArredondarDinheiro(pendentes.SaldoAPagar - Valor);
          // p is already on the list, so a lone payment gets order 2 and the next one 3. A cheque
          // handled under CHQEmGerencial gets 999 instead.
          p->SetOrdemPagamento(p->Header == "CHQ" && d.CHQEmGerencial ? 999 : pendentes.Count() + 1);
          ok = true;
        } catch (const EVURuTEFDECF&) {
          ok = false;
        } catch (...) {
          if (desbloquear) d.BloquearMouseTeclado(false);
          throw;
        }
        if (desbloquear) d.BloquearMouseTeclado(false);
        if (!ok && d.DoExibeMsg(opmYesNo, kErroImpressaoRelatorio) != mrYes) {
          // A coupon that cannot be cancelled must not stop the undoing of the card transactions
          // that follows the loop, so its error is dropped.
          try {
            d.ComandarECF(opeCancelaCupom);
          } catch (...) {
          }
          break;
        }
      }
    } catch (...) {
      d.CancelarTransacoesPendentes();
      throw;
    }
    if (!ok) {
      // The payment could not be registered on the coupon, so every pending
      // transaction has just been undone: the card was not charged.
      d.CancelarTransacoesPendentes();
      return false;
    }
  }

  // The response file stays until the transaction is confirmed.
  FinalizarResposta(false);
  // While part of the balance is open the coupon stays open for the next payment; the receipts of
  // all the pending payments are printed once it is closed.
  if (d.AutoFinalizarCupom() && pendentes.SaldoRestante() <= 0) {
    d.FinalizarCupom(false);
    d.ImprimirTransacoesPendentes();
  }
  return aprovada;
}

// The strings are taken by value because callers may pass fields of the current response, which
// the NCN's own request clears before the final message uses the NSU. The amount sent is 0, as the
// reply gave none.
void TVURuTEFDClass::RecusarPagamentoSemValor(std::string Rede, std::string NSU, std::string Finalizacao,
                                              std::string DocumentoVinculado, const std::string& Complemento,
                                              bool Desfazer) {
  GravaLog(Name + " resposta aprovada sem o valor da transação" + (Desfazer ? ", desfazendo" : "") +
           ". NSU: " + NSU);
  if (Desfazer) {
    try {
      NCN(Rede, NSU, Finalizacao, 0, DocumentoVinculado);
    } catch (const std::exception& e) {
      GravaLog(Name + " desfazimento falhou: " + e.what());
    }
  }
  throw EVURuTEFDErro("O " + NomeCliente() + " não informou o valor da transação; o pagamento não foi aceito." +
                      (Desfazer ? std::string() : "\r\nCancele-a no " + NomeCliente() + ".") +
                      (NSU.empty() ? std::string() : "\r\nNSU: " + NSU) +
                      (Complemento.empty() ? std::string() : "\r\n" + Complemento));
}

// Reads the raw lines, since the normal reading has refused the file. A file that cannot be
// opened, or an identification that is not a number, counts as not being the answer.
bool TVURuTEFDClass::RespostaRecusadaDaRequisicao() const {
  TVURuTEFArquivo bruto;
  try {
    bruto.LeArquivo(fArqResp);
  } catch (const EVURuTEFArquivo&) {
    return false;
  }
  int id = 0;
  return Trim(bruto.LeInformacao(0, 0).GetAsString()) == fReq.Header() &&
         TryStrToInt(Trim(bruto.LeInformacao(1, 0).GetAsString()), id) && id == fReq.ID();
}

// Works on the raw lines, which stay in memory once read, so the file can be deleted before the
// undo. That order matters: an approval still in the response file would be saved as a backup by
// the NCN's own request.
std::string TVURuTEFDClass::DesfazerArquivoRecusado(const std::string& Motivo, bool& Desfeito) {
  TVURuTEFArquivo bruto;
  try {
    bruto.LeArquivo(fArqResp);
  } catch (const EVURuTEFArquivo&) {
  }
  auto campo = [&bruto](int Identificacao) { return bruto.LeInformacao(Identificacao, 0).GetAsString(); };
  // A throwaway response lends its approval rule to the raw status field, so this path judges
  // approval as the normal one does.
  TVURuTEFDRespTXT status;
  status.StatusTransacao = campo(9);
  const bool aprovada = status.TransacaoAprovada();
  const std::string rede = campo(10), nsu = campo(12), fin = campo(27), doc = campo(2);
  GravaLog(Name + " " + Motivo + (aprovada ? ", desfazendo. NSU: " + nsu : std::string()));
  std::string erro;
  try {
    ApagarComVerificacao(fArqResp);
    if (aprovada) NCN(rede, nsu, fin, 0, doc);
  } catch (const std::exception& e) {
    erro = e.what();
    GravaLog(Name + " desfazimento falhou: " + erro);
  }
  // Also true when nothing was approved and the file simply went away: there was nothing to undo,
  // so the caller can close the response normally.
  Desfeito = erro.empty();
  return "A resposta do " + NomeCliente() + " foi recusada" +
         (aprovada && erro.empty() ? "; a transação foi desfeita." : ".") + "\r\n" + Motivo +
         (aprovada && !erro.empty() ? "\r\nCancele a transação no " + NomeCliente() + "." : "") +
         (aprovada && !nsu.empty() ? "\r\nNSU: " + nsu : std::string());
}

// The response is closed only after a clean undo. A failure in closing it is just logged, so the
// operator still gets the notice about the refused answer.
void TVURuTEFDClass::DesfazerRespostaRecusada(const std::string& Motivo) {
  bool desfeito = false;
  const std::string aviso = DesfazerArquivoRecusado(Motivo, desfeito);
  if (desfeito) {
    try {
      FinalizarResposta(false);
    } catch (const std::exception& e) {
      GravaLog(Name + " FinalizarResposta falhou: " + e.what());
    }
  }
  throw EVURuTEFDErro(aviso);
}

// The path alone picks the reader, so callers can mix backups and the response file in one list.
void TVURuTEFDClass::LerGuardada(TVURuTEFDResp& R, const std::string& Arquivo) const {
  if (Arquivo == fArqResp)
    R.LeArquivo(Arquivo);
  else
    R.LeBackup(Arquivo);
}

// Opens a report on the printer, prints the copies, then confirms or undoes the answer and removes
// its backup. Each retry prints the report again from the first copy. Raises EVURuTEFDECF when the
// operator gives up.
void TVURuTEFDClass::ImprimirRelatorio() {
  ExigirRequisicaoIniciada();
  if (fResp->QtdLinhasComprovante == 0) return;
  TVURuTEFD& d = Dono();
  GravaLog(Name + " ImprimirRelatorio: " + fReq.Header());
  // Written before the first line is printed, so a crash halfway through leaves something for the
  // next start to settle. It also gives the response the backup name read after the loop.
  if (SalvarArquivoBackup) CopiarResposta();
  bool ok = false, msg = false;
  d.BloquearMouseTeclado(true);
  try {
    while (!ok) {
      bool aberto = false;
      TDateTime inicio = Now();
      try {
        std::string e = d.EstadoECF();
        // A report left open by a failed try shows up as "G" or "R" and is closed here first. A
        // state without a command of its own fails the second check, which raises EVURuTEFDECF and
        // so leads to the retry question.
        if (e != "L") {
          if (e == "C")
            d.ComandarECF(opeFechaVinculado);
          else if (e == "G" || e == "R")
            d.ComandarECF(opeFechaGerencial);
          else if (e == "N" || e == "P" || e == "V")
            d.ComandarECF(opeCancelaCupom);
          if (d.EstadoECF() != "L") throw EVURuTEFDECF("ECF não está LIVRE");
        }
        // Restarted so that the time spent freeing the printer does not count towards the five
        // seconds the messages stay up.
        inicio = Now();
        if (!fResp->TextoEspecialOperador.empty()) {
          msg = true;
          d.DoExibeMsg(opmExibirMsgOperador, fResp->TextoEspecialOperador);
        }
        if (!fResp->TextoEspecialCliente.empty()) {
          msg = true;
          d.DoExibeMsg(opmExibirMsgCliente, fResp->TextoEspecialCliente);
        }
        for (int i = 1; i <= fNumVias; ++i) {
          // Copy 1 uses the first image and all later ones the second, so fNumVias of 3 prints the
          // second image twice. Empty images are skipped; if the first is empty, the report opens
          // at copy 2 with no tear-off pause.
          const TStringList& imagem = i == 1 ? fResp->ImagemComprovante1aVia() : fResp->ImagemComprovante2aVia();
          if (imagem.Count() == 0) continue;
          if (!aberto) {
            d.ComandarECF(opeAbreGerencial);
            aberto = true;
          } else if (i != 1) {
            d.ComandarECF(opePulaLinhas);
            d.DoExibeMsg(opmDestaqueVia, "Destaque a " + std::to_string(i) + "ª Via");
          }
          d.ECFImprimeVia(trGerencial, i, imagem);
        }
        if (aberto) d.ComandarECF(opeFechaGerencial);
        ok = true;
      } catch (const EVURuTEFDECF&) {
        ok = false;
      }
      if (msg) {
        // Now counts in days, hence the 86400. If printing took 3 seconds the messages stay about
        // 2 more; after a failed print they go at once.
        if (ok)
          while (static_cast<int>((Now() - inicio) * 86400.0) < 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(d.EsperaSleep()));
        d.DoExibeMsg(opmRemoverMsgOperador, "");
        d.DoExibeMsg(opmRemoverMsgCliente, "");
        msg = false;
      }
      if (!ok && d.DoExibeMsg(opmYesNo, kErroImpressaoRelatorio) != mrYes) break;
    }

    // The backup stands for a receipt-bearing answer until it is confirmed (or
    // undone after a failed print). A backup that cannot be deleted would send
    // CNF forever: after a few tries the deletion's error goes to the caller.
    const std::string b = d.Resp().ArqBackup();
    // CNF or NCN is sent on the first pass only. Passes 1 to 3 try a plain removal; on the fourth
    // ApagarComVerificacao raises if the file is still there, which ends the loop.
    for (int tentativa = 1; ExisteBackup(b); ++tentativa) {
      if (tentativa > kTentativasAntesDePerguntar) ApagarComVerificacao(b);
      if (tentativa == 1 && d.Resp().Confirmar) {
        try {
          if (ok)
            CNF();
          else
            NCN();
        } catch (...) {
        }
      }
      std::remove(b.c_str());
    }
  } catch (...) {
    d.BloquearMouseTeclado(false);
    throw;
  }
  d.BloquearMouseTeclado(false);
  if (!ok) throw EVURuTEFDECF("Impressão de Relatório Falhou");
}

// Besides checking, it refreshes SaldoAPagar from the printer's totals, and that new value stays
// even when the payment is then refused.
void TVURuTEFDClass::ValidarValorPagamento(double Valor) {
  TVURuTEFD& d = Dono();
  TVURuTEFDRespostasPendentes& pendentes = d.RespostasPendentes();
  const double v = ArredondarDinheiro(Valor);
  if (v <= 0) throw EVURuTEFDErro("Valor inválido");
  const std::string e = d.EstadoECF();
  if (e != "N" && e != "P" && e != "V")
    throw EVURuTEFDErro("ECF deve estar em Estado de \"Venda\", \"Pagamento\" ou \"Não Fiscal\"");
  pendentes.SaldoAPagar =
      DoubleDeCurrency(d.InfoECFAsCurrency(ineSubTotal) - d.InfoECFAsCurrency(ineTotalAPagar, true));
  const double saldo = pendentes.SaldoRestante();
  if (d.TrocoMaximo <= 0) {
    if (v > saldo) throw EVURuTEFDErro("Operação TEF deve ser limitada ao Saldo restante a Pagar");
  } else if (ArredondarDinheiro(v - saldo - d.TrocoMaximo) > 0) {
    // Any change beyond TrocoMaximo, to the cent: 15.00 on 9.99 with 5.00 is refused.
    throw EVURuTEFDErro("Operação TEF permite Troco Máximo de R$ " + FormatFloat("0.00", d.TrocoMaximo));
  }
  const int n = d.NumeroMaximoCartoes();
  if (d.MultiplosCartoes() && n > 0) {
    const std::string limite = "Multiplos Cartões Limitado a " + std::to_string(n) + " operações.";
    if (pendentes.Count() >= n) throw EVURuTEFDErro(limite);
    // On the last card allowed, a file-exchange manager must settle the balance exactly. With a
    // limit of 3 and two pending, a partial amount is refused; with one pending it passes, as
    // another card can still follow.
    if (dynamic_cast<TVURuTEFDClassTXT*>(this) && ArredondarDinheiro(v - saldo) != 0 && n - pendentes.Count() <= 1)
      throw EVURuTEFDErro(limite + "\r\nEsta Operação TEF deve ser igual ao Saldo a Pagar");
  }
}

// Confirms the earlier payments of the current manager, skipping those already confirmed and
// anything that is not a payment. A failing CNF ends the loop, and the remaining payments stay
// unconfirmed.
void TVURuTEFDClass::ConfirmarTransacoesAnteriores() {
  TVURuTEFD& d = Dono();
  GravaLog("ConfirmarTransacoesAnteriores");
  TVURuTEFDRespostasPendentes& pendentes = d.RespostasPendentes();
  for (int i = 0; i < pendentes.Count(); ++i) {
    auto* r = dynamic_cast<TVURuTEFDResp*>(pendentes[i]);
    if (!r || r->CNFEnviado() || r->TipoGP != d.GPAtual() || !EhRequisicaoPagamento(r->Header)) continue;
    CNF(r->Rede, r->NSU, r->Finalizacao, r->DocumentoVinculado);
    // The mark is set after CNF returns and then written to the backup. After a crash, the next
    // start reads it there and undoes the payment with CNC instead of NCN.
    r->SetCNFEnviado(true);
    if (!r->ArqBackup().empty()) r->Conteudo().GravarArquivo(r->ArqBackup(), true);
    ApagarComVerificacao(r->ArqRespPendente);
  }
}

// The host's record, when it has a handler, decides alone. Otherwise a closed coupon confirms the
// backups and an open one undoes them; without the coupon check they are undone.
void TVURuTEFDClass::VerificarTransacoesPendentesClass(bool aVerificarCupom) {
  if (Dono().OnDestinoPendente) {
    ResolverPendentesPeloHost();
    return;
  }
  if (aVerificarCupom) {
    std::string e;
    try {
      e = Dono().EstadoECF();
    } catch (...) {
      // A printer that cannot be asked is treated like an open coupon, so the backups are undone
      // rather than confirmed on a guess.
      e = "O";
    }
    Dono().SetGPAtual(fTipo);
    if (e != "N" && e != "O" && e != "P" && e != "V") {
      // The coupon was closed: the sale went through, so its payments stand.
      ConfirmarPendentesNaInicializacao();
      return;
    }
  }
  CancelarTransacoesPendentesClass();
}

void TVURuTEFDClass::ResolverPendentesPeloHost() {
  TVURuTEFD& d = Dono();
  GravaLog(Name + " ResolverPendentesPeloHost");
  TStringList lista;
  ListarBackups(lista);
  // The response not yet copied to a backup is the last transaction's.
  if (ExisteBackup(fArqResp)) lista.Add(fArqResp);
  std::vector<std::string> resolvidas;  // Rede/NSU: the response file repeats its backup
  for (int i = 0; i < lista.Count(); ++i) {
    const std::string f = lista[i];
    if (!ExisteBackup(f)) continue;
    try {
      LerGuardada(*fResp, f);
      std::unique_ptr<TVURuTEFDResp> c(CriarResposta(fTipo));
      c->Assign(*fResp);
      // Another station's backup (a shared folder) is that station's to settle.
      const std::string estacao = c->LeInformacao(899, kSeqEstacao).GetAsString();
      if (!d.Estacao.empty() && !estacao.empty() && estacao != d.Estacao) continue;
      const std::string chave = c->Rede + "/" + c->NSU;
      if (std::find(resolvidas.begin(), resolvidas.end(), chave) != resolvidas.end()) {
        std::remove(f.c_str());
        continue;
      }
      // Only a payment has a fate in the host's books; anything else is undone.
      const TVURuTEFDDestinoPendente destino =
          EhRequisicaoPagamento(c->Header) ? d.OnDestinoPendente(*c) : TVURuTEFDDestinoPendente::Desfazer;
      // Leaves both the file and resolvidas as they were, so the next start asks the host again.
      if (destino == TVURuTEFDDestinoPendente::Manter) continue;
      if (destino == TVURuTEFDDestinoPendente::Confirmar) {
        // One already confirmed needs no second CNF: only its backup goes and the host is told.
        if (!c->CNFEnviado()) CNF(c->Rede, c->NSU, c->Finalizacao, c->DocumentoVinculado);
      } else if (c->CNFEnviado() && c->Header != "CHQ") {
        if (!CNC(c->Rede, c->NSU, c->DataHoraTransacaoComprovante, c->ValorTotal, c->CodigoAutorizacaoTransacao))
          continue;  // refused: the backup stays for another try
      } else {
        NCN(c->Rede, c->NSU, c->Finalizacao, c->ValorTotal, c->DocumentoVinculado);
      }
      // Recorded only after the settlement went through. Had it failed, the response file with the
      // same key would still get its own try.
      resolvidas.push_back(chave);
      std::remove(f.c_str());
      if (EhRequisicaoPagamento(c->Header) && d.OnPendenteResolvido) d.OnPendenteResolvido(*c, destino);
    } catch (const std::exception& e) {
      // The backup stays: the next start settles it.
      GravaLog(Name + " ResolverPendentesPeloHost: " + f + " Erro: " + e.what());
    }
  }
  // It still holds the last file read, which must not pass for the answer to a current request.
  fResp->Clear();
}

// Sends CNF for each backup, always working on the head of the list. A confirmed file leaves both
// list and disk; a failed one stays at the head and is tried again.
void TVURuTEFDClass::ConfirmarPendentesNaInicializacao() {
  TVURuTEFD& d = Dono();
  TVURuTEFDRespostasPendentes& pendentes = d.RespostasPendentes();
  pendentes.Clear();
  TStringList lista;
  ListarBackups(lista);
  std::string texto;
  const bool algum = lista.Count() > 0;
  int falhas = 0;
  while (lista.Count() > 0) {
    const std::string f = lista[0];
    if (!ExisteBackup(f)) {
      lista.Delete(0);
      continue;
    }
    try {
      fResp->LeBackup(f);
      // Kept before the confirmation: the request clears the response it was read into.
      std::unique_ptr<TVURuTEFDResp> copia(CriarResposta(fResp->TipoGP));
      copia->Assign(*fResp);
      CNF(copia->Rede, copia->NSU, copia->Finalizacao, copia->DocumentoVinculado);
      // Read before release() hands the object to the pending list and leaves copia empty.
      if (!Trim(copia->NSU).empty()) texto += "NSU: " + copia->NSU + "\r\n";
      pendentes.Add(copia.release());
      std::remove(f.c_str());
      lista.Delete(0);
      falhas = 0;
    } catch (const std::exception& e) {
      GravaLog(Name + " ConfirmarPendentesNaInicializacao: " + f + " Erro: " + e.what());
      // The same file again, but not forever: the operator may leave it for the
      // next start (the backup stays on the disk).
      if (++falhas >= kTentativasAntesDePerguntar) {
        falhas = 0;
        if (!OperadorQuerTentarDeNovo("Não foi possível Confirmar a Transação TEF.\r\nDeseja tentar novamente ?"))
          lista.Delete(0);
      }
    }
  }
  // The handler must see the list before it is cleared, as the entries exist only for this call.
  if (pendentes.Count() > 0 && d.OnDepoisConfirmarTransacoes) d.OnDepoisConfirmarTransacoes(&pendentes);
  pendentes.Clear();
  if (algum) {
    d.DoExibeMsg(opmOK, "Transação TEF efetuada.\r\nFavor reimprimir último Cupom.\r\n" + texto +
                            "\r\n(Para Cielo utilizar os 6 últimos dígitos.)");
  }
}

namespace {

// Marks a refused cancellation that the operator wants to repeat. Its own type keeps it out of the
// failure count, so its handler must stand before the one for std::exception.
class ErroCNCRecusado : public EVURuTEFDErro {
 public:
  ErroCNCRecusado() : EVURuTEFDErro("CNC nao efetuado") {}
};

}  // namespace

// Undoes each backup and then the response file, working on the head of the list until it is
// empty. canceladas collects what was undone, both to recognise repeats and to report to the host.
void TVURuTEFDClass::CancelarTransacoesPendentesClass() {
  TVURuTEFD& d = Dono();
  GravaLog(Name + " CancelarTransacoesPendentesClass ");
  TVURuTEFDRespostasPendentes canceladas;
  TStringList lista;
  ListarBackups(lista);

  // Confirmed payments go last: what was never confirmed is undone first.
  {
    // With A and C confirmed, the list A, B, C, D becomes B, D, A, C. A backup that cannot be read
    // keeps confirmado false and goes with the first group.
    std::vector<std::string> frente, fim;
    for (int i = lista.Count() - 1; i >= 0; --i) {
      TVURuTEFDRespTXT r;
      bool confirmado = false;
      try {
        r.LeBackup(lista[i]);
        const bool cncOuAdm = !r.Header.empty() && std::string("CNC,ADM").find(r.Header) != std::string::npos;
        confirmado = !cncOuAdm && r.CNFEnviado();
      } catch (...) {
      }
      if (confirmado)
        fim.insert(fim.begin(), lista[i]);
      else
        frente.insert(frente.begin(), lista[i]);
    }
    // Moving each to the front while walking from the end keeps their order.
    lista.Clear();
    for (const auto& s : frente) lista.Add(s);
    for (const auto& s : fim) lista.Add(s);
  }
  // Added after the sorting so that it stays last: when its backup has been undone by then, it is
  // recognised as a repeat and only deleted.
  if (ExisteBackup(fArqResp)) lista.Add(fArqResp);

  int falhas = 0;
  while (lista.Count() > 0) {
    const std::string f = lista[0];
    if (!ExisteBackup(f)) {
      lista.Delete(0);
      continue;
    }
    try {
      LerGuardada(*fResp, f);
      bool jaCancelada = false;
      for (int i = 0; i < canceladas.Count() && !jaCancelada; ++i) {
        auto* c = dynamic_cast<TVURuTEFDResp*>(canceladas[i]);
        // File-exchange responses and gpVeSPague count as repeats only when network, NSU,
        // Finalizacao and amount all agree. For the others, one undone document covers its other
        // unconfirmed transactions.
        if (dynamic_cast<TVURuTEFDRespTXT*>(c) || fTipo == gpVeSPague) {
          jaCancelada = c->Rede == fResp->Rede && c->NSU == fResp->NSU && c->Finalizacao == fResp->Finalizacao &&
                        c->ValorTotal == fResp->ValorTotal;
        } else if (!fResp->CNFEnviado() && c->DocumentoVinculado == fResp->DocumentoVinculado) {
          // Undoing a document undoes its unconfirmed transactions only; a
          // confirmed one still needs its own cancellation.
          jaCancelada = true;
          // The covered transaction is reported to the host as well. Growing canceladas inside its
          // own loop does no harm, since jaCancelada ends the loop at the next test.
          TVURuTEFDResp* copia = CriarResposta(fTipo);
          copia->Assign(*fResp);
          canceladas.Add(copia);
        }
      }
      if (jaCancelada) {
        std::remove(f.c_str());
        lista.Delete(0);
        falhas = 0;
        continue;
      }
      // A copy, because the requests below clear the current response, while the handlers and the
      // comparison with later files still need its data.
      std::unique_ptr<TVURuTEFDResp> c(CriarResposta(fTipo));
      c->Assign(*fResp);
      if (d.OnAntesCancelarTransacao) {
        // The host is told before the undo but cannot prevent it: an exception from its handler is
        // dropped.
        try {
          d.OnAntesCancelarTransacao(c.get());
        } catch (...) {
        }
      }
      bool cancelada = false;
      if (fResp->CNFEnviado() && fResp->Header != "CHQ") {
        cancelada = CNC();
        // On a yes, the exception skips the removal below, so the same file is still at the head
        // and is read and cancelled again.
        if (!cancelada &&
            d.DoExibeMsg(opmYesNo, "Não foi possível Cancelar a Transação TEF.\r\nDeseja tentar novamente ?") == mrYes)
          throw ErroCNCRecusado();
      } else {
        // A failure comes out as an exception, so the next line is reached only when the undo was
        // sent without error.
        NCN();
        cancelada = true;
      }
      std::remove(f.c_str());
      lista.Delete(0);
      falhas = 0;
      if (cancelada) canceladas.Add(c.release());
    } catch (const ErroCNCRecusado&) {
      // The operator asked for another try of the refused cancellation.
      falhas = 0;
    } catch (const std::exception& e) {
      GravaLog(Name + " CancelarTransacoesPendentesClass: " + f + " Erro: " + e.what());
      // Tried again, but a manager that keeps failing (not running, say) must not
      // hold the station forever: the operator may leave the file for the next start.
      if (++falhas >= kTentativasAntesDePerguntar) {
        // Starts the count again, so a yes buys three more tries before the next question. A no
        // takes the file off this list but leaves it on the disk.
        falhas = 0;
        if (!OperadorQuerTentarDeNovo("Não foi possível Cancelar a Transação TEF.\r\nDeseja tentar novamente ?"))
          lista.Delete(0);
      }
    }
  }
  // Called even when nothing was cancelled, so the handler must accept an empty list. The entries
  // last only until this method returns.
  if (d.OnDepoisCancelarTransacoes) d.OnDepoisCancelarTransacoes(&canceladas);
  if (fTipo == gpTefAuttar && canceladas.Count() > 0)
    d.DoExibeMsg(opmOK, "Transação TEF não Efetuada Reter o Cupom Fiscal!");
}
