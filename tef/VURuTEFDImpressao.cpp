// The coupon's end: the pending payments grouped by payment form, registered on
// the coupon, the coupon closed, the receipts printed, then the transactions
// confirmed. Any print failure the operator does not retry cancels the coupon
// and every pending transaction, so no card stays charged for a sale that did
// not happen.
#include <functional>

#include "VURuPlataforma.h"
#include "VURuTEFD.h"
#include "VURuUtilTexto.h"

namespace {

const char* const kErroImpressaoCupom = "Erro na impressão.\r\nDeseja tentar novamente ?";
const char* const kErroConfirmar = "Não foi possível Confirmar a Transação TEF.\r\nDeseja tentar novamente ?";

TVURuTEFDResp& Pendente(TVURuTEFDRespostasPendentes& L, int I) { return dynamic_cast<TVURuTEFDResp&>(*L[I]); }

}  // namespace

void TVURuTEFD::AgruparRespostasPendentes(TVURuTEFDArrayGrupoRespostasPendentes& Grupo) {
  Grupo.clear();
  for (int i = 0; i < fRespostasPendentes.Count(); ++i) {
    TVURuTEFDResp& r = Pendente(fRespostasPendentes, i);
    TVURuTEFDGrupoRespostaPendente* g = nullptr;
    for (auto& e : Grupo)
      if (e.IndiceFPG_ECF == r.IndiceFPG_ECF() && e.OrdemPagamento == r.OrdemPagamento()) g = &e;
    if (!g) {
      Grupo.push_back({r.IndiceFPG_ECF(), r.OrdemPagamento(), 0});
      g = &Grupo.back();
    }
    g->Total += r.ValorTotal;
  }
  // Neighbours swap only when the later one is strictly smaller: equal orders
  // keep the order in which they were first seen.
  for (std::size_t n = Grupo.size(); n > 1; --n)
    for (std::size_t k = 0; k + 1 < n; ++k)
      if (Grupo[k + 1].OrdemPagamento < Grupo[k].OrdemPagamento) std::swap(Grupo[k], Grupo[k + 1]);
}

void TVURuTEFD::ConfirmarTransacoesPendentes(bool ApagarRespostasPendentes) {
  TEF().GravaLog("ConfirmarTransacoesPendentes");
  for (int i = 0; i < fRespostasPendentes.Count(); ++i) {
    TVURuTEFDResp& r = Pendente(fRespostasPendentes, i);
    SetGPAtual(r.TipoGP);
    for (int falhas = 0;;) {
      try {
        if (!r.CNFEnviado()) {
          TEF().CNF(r.Rede, r.NSU, r.Finalizacao, r.DocumentoVinculado);
          r.SetCNFEnviado(true);
        }
        if (ApagarRespostasPendentes) {
          ApagarArquivoTEF(r.ArqRespPendente);
          ApagarArquivoTEF(r.ArqBackup());
        }
        break;
      } catch (const std::exception& e) {
        TEF().GravaLog("ConfirmarTransacoesPendentes: " + r.NSU + " Erro: " + e.what());
        // Not forever: given up, the backup stays and the next start settles it.
        if (++falhas >= TVURuTEFDClass::kTentativasAntesDePerguntar) {
          falhas = 0;
          if (DoExibeMsg(opmYesNo, kErroConfirmar) != mrYes) break;
        }
      }
    }
  }
  if (fRespostasPendentes.Count() > 0 && OnDepoisConfirmarTransacoes) OnDepoisConfirmarTransacoes(&fRespostasPendentes);
  if (ApagarRespostasPendentes) fRespostasPendentes.Clear();
}

void TVURuTEFD::ApagarRespostasPendentes() {
  TEF().GravaLog("ApagarRespostasPendentes");
  for (int i = 0; i < fRespostasPendentes.Count(); ++i) {
    TVURuTEFDResp& r = Pendente(fRespostasPendentes, i);
    SetGPAtual(r.TipoGP);
    for (int falhas = 0;;) {
      try {
        ApagarArquivoTEF(r.ArqRespPendente);
        ApagarArquivoTEF(r.ArqBackup());
        break;
      } catch (const std::exception& e) {
        TEF().GravaLog("ApagarRespostasPendentes: " + std::string(e.what()));
        if (++falhas >= TVURuTEFDClass::kTentativasAntesDePerguntar) {
          falhas = 0;
          if (DoExibeMsg(opmYesNo, std::string(e.what()) + "\r\nDeseja tentar novamente ?") != mrYes) break;
        }
      }
    }
  }
  fRespostasPendentes.Clear();
}

bool TVURuTEFD::FecharCupomNaCaminhada() {
  if (InfoECFAsCurrency(ineSubTotal) > Currency()) {
    if (InfoECFAsCurrency(ineTotalAPagar, true) <= Currency()) return true;  // the rest is the host's to pay
    ComandarECF(opeImprimePagamentos);
    return InfoECFAsCurrency(ineSubTotal) > Currency();
  }
  ComandarECF(opeFechaCupom);
  return false;
}

void TVURuTEFD::FinalizarCupom(bool DesbloquearMouseTecladoNoTermino) {
  TEF().GravaLog(std::string("FinalizarCupom") + (DesbloquearMouseTecladoNoTermino ? ", DesbloquearMouseTecladoNoTermino" : ""));
  bool ok = false;
  try {
    while (!ok) {
      try {
        BloquearMouseTeclado(true);
        std::string s = "N";
        std::string e = EstadoECF();
        const bool naoFiscal = e == "N";
        bool fim = false;
        while (e != "L" && !fim) {
          try {
            if (e == "O") throw EVURuTEFDECF("Erro ao obter Estado do ECF");
            if (naoFiscal) {
              // A non-fiscal receipt always reports "N": walk it through subtotal,
              // payment and closing.
              s = s == "N" ? "V" : (s == "V" ? "P" : "N");
              e = s;
            }
            if (e == "V") {
              ECFSubtotaliza(fRespostasPendentes.TotalDesconto());
            } else if (e == "P") {
              if (!fAutoEfetuarPagamento) {
                TVURuTEFDArrayGrupoRespostasPendentes grupos;
                AgruparRespostasPendentes(grupos);
                int contador = 0;
                for (const auto& g : grupos) {
                  if (g.OrdemPagamento != 0) {
                    contador = g.OrdemPagamento;
                    continue;
                  }
                  ++contador;
                  if (InfoECFAsCurrency(ineSubTotal) > Currency() && g.Total > 0) ECFPagamento(g.IndiceFPG_ECF, g.Total);
                  for (int i = 0; i < fRespostasPendentes.Count(); ++i) {
                    TVURuTEFDResp& r = Pendente(fRespostasPendentes, i);
                    if (r.IndiceFPG_ECF() != g.IndiceFPG_ECF || r.OrdemPagamento() != 0) continue;
                    if (r.Header == "CHQ" && CHQEmGerencial) {
                      r.SetOrdemPagamento(999);
                      --contador;
                    } else {
                      r.SetOrdemPagamento(contador);
                    }
                  }
                }
              }
              fim = FecharCupomNaCaminhada();
            } else if (e == "N") {
              fim = FecharCupomNaCaminhada();
            } else {
              throw EVURuTEFDErro("ECF deve estar em Venda ou Pagamento");
            }
          } catch (...) {
            if (s == "N") throw;
          }
          if (!fim) e = EstadoECF();
        }
        ok = true;
      } catch (const EVURuTEFDECF&) {
        ok = false;
      } catch (...) {
        if (DesbloquearMouseTecladoNoTermino) BloquearMouseTeclado(false);
        throw;
      }
      if (DesbloquearMouseTecladoNoTermino) BloquearMouseTeclado(false);
      if (!ok && DoExibeMsg(opmYesNo, kErroImpressaoCupom) != mrYes) {
        try {
          ComandarECF(opeCancelaCupom);
        } catch (...) {
        }
        break;
      }
    }
  } catch (...) {
    CancelarTransacoesPendentes();
    throw;
  }
  if (!ok) CancelarTransacoesPendentes();
}

void TVURuTEFD::LiberarECF(bool FinalizarCupomAberto) {
  const std::string e = EstadoECF();
  if (e == "L") return;
  if (e == "C")
    ComandarECF(opeFechaVinculado);
  else if (e == "G" || e == "R")
    ComandarECF(opeFechaGerencial);
  else if (FinalizarCupomAberto && (e == "N" || e == "P" || e == "V"))
    FinalizarCupom(false);
  if (EstadoECF() != "L") throw EVURuTEFDECF("ECF não está LIVRE");
}

void TVURuTEFD::ImprimirResposta(int J, TVURuTEFDTipoRelatorio Tipo, const std::function<void(TVURuTEFDResp&)>& Abrir,
                                 bool& Msg, std::string& Autenticacao) {
  TVURuTEFDResp& r = Pendente(fRespostasPendentes, J);
  const bool ultima = J == fRespostasPendentes.Count() - 1;
  SetGPAtual(r.TipoGP);
  const TDateTime inicio = Now();
  int nv = TEF().NumVias();
  if (r.ImagemComprovante2aVia().Count() == 0) nv = 1;
  if (r.ImagemComprovante1aVia().Count() == 0) nv = 0;
  if (nv == 0) {
    if (!r.TextoEspecialOperador.empty() || !r.TextoEspecialCliente.empty())
      DoExibeMsg(opmOK, r.TextoEspecialOperador + (r.TextoEspecialOperador.empty() ? "" : "\r\n\r\n") +
                            r.TextoEspecialCliente);
  } else {
    if (!r.TextoEspecialOperador.empty()) {
      DoExibeMsg(opmExibirMsgOperador, r.TextoEspecialOperador);
      Msg = true;
    }
    if (!r.TextoEspecialCliente.empty()) {
      DoExibeMsg(opmExibirMsgCliente, r.TextoEspecialCliente);
      Msg = true;
    }
    Abrir(r);
    for (int i = 1; i <= nv; ++i) {
      ECFImprimeVia(Tipo, i, i == 1 ? r.ImagemComprovante1aVia() : r.ImagemComprovante2aVia());
      if (i < nv || !ultima) {
        ComandarECF(opePulaLinhas);
        DoExibeMsg(opmDestaqueVia, "Destaque a " + std::to_string(i) + "ª Via");
      }
    }
  }
  if (Msg) {
    AguardarTempoMinimoDeExibicao(inicio);
    DoExibeMsg(opmRemoverMsgOperador, "");
    DoExibeMsg(opmRemoverMsgCliente, "");
    Msg = false;
  }
  if (ExibirMsgAutenticacao && !r.Autenticacao.empty())
    Autenticacao = "Favor anotar no verso do Cheque:\r\n" + r.Autenticacao;
  if (!ultima && !Autenticacao.empty()) {
    DoExibeMsg(opmOK, Autenticacao);
    Autenticacao.clear();
  }
}

void TVURuTEFD::ImprimirTransacoesPendentes() {
  if (fRespostasPendentes.Count() == 0) return;
  TEF().GravaLog("ImprimirTransacoesPendentes");
  LiberarECF(true);
  if (ConfirmarAntesDosComprovantes) ConfirmarTransacoesPendentes(false);

  TVURuTEFDArrayGrupoRespostasPendentes grupos;
  AgruparRespostasPendentes(grupos);
  bool ok = false, gerencial = false, aberto = false, msg = false;
  std::string autenticacao;
  BloquearMouseTeclado(true);
  try {
    while (!ok) {
      try {
        if (!gerencial) {
          // Linked receipts, one per payment group; from a cheque of order 999
          // on, managerial reports.
          int ultimo = -1;
          for (const auto& g : grupos) {
            if (g.OrdemPagamento > 998) gerencial = true;
            for (int j = 0; j < fRespostasPendentes.Count(); ++j) {
              if (Pendente(fRespostasPendentes, j).OrdemPagamento() != g.OrdemPagamento) continue;
              ImprimirResposta(
                  j, gerencial ? trGerencial : trVinculado,
                  [&](TVURuTEFDResp& r) {
                    if (r.OrdemPagamento() == ultimo) return;
                    ultimo = r.OrdemPagamento();
                    if (gerencial) {
                      ComandarECF(opeAbreGerencial);
                      aberto = true;
                    } else {
                      ECFAbreVinculado(r.DocumentoVinculado, g.IndiceFPG_ECF, g.Total);
                    }
                  },
                  msg, autenticacao);
            }
            if (ultimo >= 0) {
              if (aberto) {
                ComandarECF(opeFechaGerencial);
                aberto = false;
              } else {
                ComandarECF(opeFechaVinculado);
              }
            }
          }
        } else {
          // A retry reprints everything in one managerial report.
          LiberarECF(false);
          aberto = false;
          for (int j = 0; j < fRespostasPendentes.Count(); ++j)
            ImprimirResposta(
                j, trGerencial,
                [&](TVURuTEFDResp&) {
                  if (aberto) return;
                  ComandarECF(opeAbreGerencial);
                  aberto = true;
                },
                msg, autenticacao);
          if (aberto) {
            ComandarECF(opeFechaGerencial);
            aberto = false;
          }
        }
        ok = true;
      } catch (const EVURuTEFDECF&) {
        ok = false;
      }
      if (msg) {
        DoExibeMsg(opmRemoverMsgOperador, "");
        DoExibeMsg(opmRemoverMsgCliente, "");
        msg = false;
      }
      if (ok || DoExibeMsg(opmYesNo, kErroImpressaoCupom) == mrYes)
        gerencial = true;
      else
        break;
    }

    if (ConfirmarAntesDosComprovantes) {
      ApagarRespostasPendentes();
    } else if (ok) {
      ConfirmarTransacoesPendentes(true);
    } else {
      try {
        ComandarECF(opeCancelaCupom);
      } catch (...) {
      }
      CancelarTransacoesPendentes();
    }
  } catch (...) {
    BloquearMouseTeclado(false);
    throw;
  }
  BloquearMouseTeclado(false);
  if (!autenticacao.empty()) DoExibeMsg(opmOK, autenticacao);
  fRespostasPendentes.Clear();
}
