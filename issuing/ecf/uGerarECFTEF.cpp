// The emitter's answers to the TEF component: the printer commands it asks for
// while it finishes a coupon paid by card, the printer's state and balance, the
// manager's messages, and the record of each confirmed card in the closing's
// payment rows.
#include <QApplication>
#include <QThread>
#include <QWidget>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "VURuDinheiro.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uGerarECF.h"
#include "uMenu.h"
#include "uSessao.h"

namespace {

// What the component asks when a card is declined after others were approved;
// the emitter always answers No, so the coupon and the approved cards go.
const char* const kContinuarOutraForma = "Gostaria de continuar a transação com outra(s) forma(s) de pagamento ?";

AnsiString Ansi(const QString& s) { return TextoParaBytesAnsi(s.toStdString()); }
AnsiString Ansi(const std::string& s) { return TextoParaBytesAnsi(s); }

void ProcessaMensagens() { QCoreApplication::processEvents(); }

}  // namespace

void GerarECF::LigaEventosTEF() {
  TTEF& t = *FVURuTef;
  t.OnComandaECF = [this](TVURuTEFDOperacaoECF o, TVURuTEFDResp* r, int& ret) { VURuTEFDComandaECF(o, r, ret); };
  t.OnComandaECFSubtotaliza = [this](double d, int& ret) { VURuTEFDComandaECFSubtotaliza(d, ret); };
  t.OnComandaECFPagamento = [this](const std::string& i, double v, int& ret) {
    VURuTEFDComandaECFPagamento(i, v, ret);
  };
  t.OnComandaECFAbreVinculado = [this](const std::string& coo, const std::string& i, double v, int& ret) {
    VURuTEFDComandaECFAbreVinculado(coo, i, v, ret);
  };
  t.OnComandaECFImprimeVia = [this](TVURuTEFDTipoRelatorio tipo, int via, const TStringList& img, int& ret) {
    VURuTEFDComandaECFImprimeVia(tipo, via, img, ret);
  };
  t.OnInfoECF = [this](TVURuTEFDInfoECF o, std::string& ret) { VURuTEFDInfoECF(o, ret); };
  t.OnInfoECFValor = [this](TVURuTEFDInfoECF o, Currency& v) { VURuTEFDInfoECFValor(o, v); };
  t.OnExibeMsg = [this](TVURuTEFDOperacaoMensagem o, const std::string& m, TModalResult& r) {
    VURuTEFDExibeMsg(o, m, r);
  };
  t.OnAguardaResp = [this](const std::string& a, int s, bool& i) { VURuTEFDAguardaResp(a, s, i); };
  t.OnAntesCancelarTransacao = [this](TVURuTEFDResp* r) { VURuTEFDAntesCancelarTransacao(r); };
  t.OnDepoisConfirmarTransacoes = [this](TVURuTEFDRespostasPendentes* p) { VURuTEFDDepoisConfirmarTransacoes(p); };
  t.OnBloqueiaMouseTeclado = [this](bool b, bool& tratado) { VURuTEFDBloqueiaMouseTeclado(b, tratado); };
  t.OnRestauraFocoAplicacao = [this](bool& tratado) { VURuTEFDRestauraFocoAplicacao(tratado); };
  t.OnAntesFinalizarRequisicao = [this](TVURuTEFDReq* r) { VURuTEFDAntesFinalizarRequisicao(r); };
  t.OnMudaEstadoReq = [this](TVURuTEFDReqEstado e) { VURuTEFDMudaEstadoReq(e); };
  t.OnMudaEstadoResp = [this](TVURuTEFDRespEstado e) { VURuTEFDMudaEstadoResp(e); };
  // A card a station that died left at the manager is settled by what the
  // database says of its coupon, never by the printer's state at the next
  // start (another coupon may be open by then).
  t.OnDestinoPendente = [this](const TVURuTEFDResp& r) { return DestinoCartaoPendente(r); };
  t.OnPendenteResolvido = [this](const TVURuTEFDResp& r, TVURuTEFDDestinoPendente destino) {
    if (destino == TVURuTEFDDestinoPendente::Confirmar) GravaCartaoPendente(r);
  };
}

namespace {

// The card lines of an issued coupon that have no transaction recorded, with
// the card's value: what a card left pending by a dead station may belong to.
const char* const kLinhaSemCartaoDoCupom =
    " from venda v join encerravenda e on e.ven_001 = v.ven_001 and e.emp_001 = v.emp_001"
    " join encerravendaitem it on it.enc_001 = e.enc_001 and it.emp_001 = e.emp_001"
    " join formapgto f on f.for_001 = it.id_formapgto and f.emp_001 = it.emp_001"
    " where v.tipofiscal = 'ECF' and v.numero_cupom = :coo and coalesce(f.b_tef, false)"
    " and it.tef_transacao is null and it.ite_003 = :valor";

int CooDoCartao(const TVURuTEFDResp& r) {
  bool ok = false;
  const int coo = QString::fromStdString(r.DocumentoVinculado).trimmed().toInt(&ok);
  return ok ? coo : 0;
}

// Field 011-000 of a response read back from its file ("011-000 = value").
QString Campo11(const TVURuTEFDResp& r) {
  for (const std::string& l : r.Conteudo().Conteudo())
    if (l.rfind("011-000 = ", 0) == 0) return QString::fromStdString(l.substr(10));
  return QString();
}

}  // namespace

TVURuTEFDDestinoPendente GerarECF::DestinoCartaoPendente(const TVURuTEFDResp& r) {
  const int coo = CooDoCartao(r);
  if (coo <= 0) return TVURuTEFDDestinoPendente::Desfazer;
  const double valor = ArredondaDinheiro(r.ValorTotal);
  TQuery q(conexao_);
  // Its coupon was issued and recorded: the card paid it.
  if (AbreSQL(q, QStringLiteral("select 1") + QLatin1String(kLinhaSemCartaoDoCupom) + QStringLiteral(" limit 1"),
              {coo, valor}))
    return TVURuTEFDDestinoPendente::Confirmar;
  // Its coupon's claim is still to be settled by asking the printer.
  if (AbreSQL(q, QStringLiteral("select 1 from encerramento_reserva where ecf_coo = :coo limit 1"), {coo}))
    return TVURuTEFDDestinoPendente::Manter;
  return TVURuTEFDDestinoPendente::Desfazer;
}

void GerarECF::GravaCartaoPendente(const TVURuTEFDResp& r) {
  try {
    ExecutaSQLParametros(
        conexao_,
        QStringLiteral("update encerravendaitem set tef_transacao = :nsu, tef_confirmacao = :confirmacao,"
                       " tef_rede = :rede, tef_campo_11 = :campo11 where (enc_001, emp_001, ite_001) ="
                       " (select it.enc_001, it.emp_001, it.ite_001") +
            QLatin1String(kLinhaSemCartaoDoCupom) + QStringLiteral(" order by it.ite_001 limit 1)"),
        {QString::fromStdString(r.NSU), QString::fromStdString(r.Header + " ID: " + std::to_string(r.ID)),
         QString::fromStdString(r.Rede), Campo11(r),
         CooDoCartao(r), ArredondaDinheiro(r.ValorTotal)});
  } catch (const std::exception& e) {
    aviso = QStringLiteral("Cartão %1 confirmado, mas não gravado na venda: %2")
                .arg(QString::fromStdString(r.NSU), QString::fromStdString(e.what()));
  }
}

void GerarECF::Espera(int ms) {
  if (Pausa) {
    Pausa(ms);
    return;
  }
  for (int passado = 0; passado < ms; passado += 200) {
    QThread::msleep(static_cast<unsigned long>(std::min(200, ms - passado)));
    ProcessaMensagens();
  }
}

void GerarECF::PagaCartaoTEF(const TPagamentoECF& p, int indice_tef) {
  TTEF& tef = *FVURuTef;
  if (!tef.Inicializado(tef.tipo_tef)) tef.Inicializar(tef.tipo_tef);
  cds_transacoes_tef.push_back({p.numero_pagamento, indice_tef});
  const std::string coo = FVURuECF->GetNumCupom();
  TVURuTEFDRespostasPendentes& pendentes = tef.RespostasPendentes();
  const int antes = pendentes.Count();
  // An approval of nothing or of more than the line is undone by the
  // component itself, before it could pay the coupon.
  if (!tef.CRT(p.valor, p.codigoECF.toStdString(), coo, 0)) {
    tef.CancelarTransacoesPendentes();
    throw Exception("Operação TEF cancelada!");
  }
  // Less than the line: the coupon is paid by the closing's lines, which cannot
  // change while it is printed, so the card goes with the coupon (the failure's
  // undo of the pending cards) and the cashier is told what it approved.
  if (cupomFechado_ || pendentes.Count() <= antes) return;
  const auto* r = dynamic_cast<const TVURuTEFDResp*>(pendentes[pendentes.Count() - 1]);
  if (!r) return;
  const Currency aprovado = CurrencyDinheiro(r->ValorPagamento()), pedido = CurrencyDinheiro(p.valor);
  if (aprovado < pedido)
    throw Exception(QStringLiteral("O cartão aprovou R$ %1 do pagamento de R$ %2; a transação foi desfeita.")
                        .arg(FormatoBR().FormataValor(DoubleDeCurrency(aprovado)),
                             FormatoBR().FormataValor(DoubleDeCurrency(pedido)))
                        .toStdString());
}

// Each printer event answers 1 when the printer did it and 0 when it raised; the
// component turns a 0 into its retry question, so nothing leaves the handler.
static int ComandoECF(QString& erro, const std::function<void()>& comando) {
  try {
    comando();
    return 1;
  } catch (const std::exception& e) {
    erro = QString::fromStdString(e.what());
    return 0;
  }
}

void GerarECF::GravaCupomFechado() {
  // The vouchers and the confirmations come after: the coupon is recorded
  // first, so nothing that fails later can leave it unrecorded. A failure here
  // is a warning; the claim holds the COO for the closing's finish.
  numero_cupom = coo_aberto_;
  try {
    GravaCupom(coo_aberto_);
    cupomGravado_ = true;
  } catch (const std::exception& e) {
    aviso = QStringLiteral("Cupom %1 emitido, mas não gravado na venda: %2")
                .arg(coo_aberto_)
                .arg(QString::fromStdString(e.what()));
  }
}

void GerarECF::DesfazCupomFechado() {
  cupomFechado_ = false;
  if (!cupomGravado_) return;
  cupomGravado_ = false;
  // The printer did cancel it: a failure here must not tell the component
  // otherwise. The claim still holds the COO, and the printer's cancelled
  // counter tells a retry the coupon is gone.
  try {
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("update venda set numero_cupom = null, tipofiscal = null, ven_038 = null,"
                                        " ven_037 = null where ven_001 = :venda and emp_001 = :empresa"
                                        " and numero_cupom = :coo"),
                         {id_venda, id_empresa, coo_aberto_});
  } catch (const std::exception& e) {
    erroECFTef = QString::fromStdString(e.what());
  }
}

void GerarECF::VURuTEFDComandaECF(TVURuTEFDOperacaoECF Operacao, TVURuTEFDResp*, int& RetornoECF) {
  TVURuECF& ecf = *FVURuECF;
  RetornoECF = ComandoECF(erroECFTef, [&] {
    const TVURuECFEstado est = ecf.GetEstado();
    const bool naoFiscal = est == estNaoFiscal;
    switch (Operacao) {
      case opeAbreGerencial: ecf.AbreRelatorioGerencial(0); break;
      case opeFechaGerencial:
      case opeFechaVinculado: ecf.FechaRelatorio(); break;
      case opePulaLinhas:
        ecf.PulaLinhas(ecf.GetLinhasEntreCupons());
        ecf.CortaPapel(true);
        Espera(200);
        break;
      case opeSubTotalizaCupom:
        if (naoFiscal)
          ecf.SubtotalizaNaoFiscal(0, Ansi(SessaoAtual.sInfoDevSistema1));
        else
          ecf.SubtotalizaCupom(0, Ansi(SessaoAtual.sInfoDevSistema1));
        break;
      case opeFechaCupom:
        if (naoFiscal) {
          ecf.FechaNaoFiscal(Ansi(SessaoAtual.sInfoDevSistema1), 0);
        } else {
          ecf.FechaCupom(Ansi(SessaoAtual.sInfoDevSistema1), 0);
          cupomFechado_ = true;
          GravaCupomFechado();
        }
        break;
      case opeCancelaCupom:
        if (naoFiscal) {
          ecf.CancelaNaoFiscal();
        } else {
          ecf.CancelaCupom();
          // A voucher the operator gave up on takes the closed coupon with it:
          // the sale is not issued after all.
          if (cupomFechado_) DesfazCupomFechado();
        }
        break;
      case opeImprimePagamentos: break;
    }
  });
}

void GerarECF::VURuTEFDComandaECFSubtotaliza(double DescAcre, int& RetornoECF) {
  TVURuECF& ecf = *FVURuECF;
  RetornoECF = ComandoECF(erroECFTef, [&] {
    if (ecf.GetEstado() == estNaoFiscal)
      ecf.SubtotalizaNaoFiscal(DescAcre, Ansi(SessaoAtual.sInfoDevSistema2));
    else
      ecf.SubtotalizaCupom(DescAcre, Ansi(SessaoAtual.sInfoDevSistema2));
  });
}

void GerarECF::VURuTEFDComandaECFPagamento(const std::string& IndiceECF, double Valor, int& RetornoECF) {
  TVURuECF& ecf = *FVURuECF;
  RetornoECF = ComandoECF(erroECFTef, [&] {
    if (ecf.GetEstado() == estNaoFiscal)
      ecf.EfetuaPagamentoNaoFiscal(IndiceECF, Valor, "", false);
    else
      ecf.EfetuaPagamento(IndiceECF, Valor, "", false);
  });
}

void GerarECF::VURuTEFDComandaECFAbreVinculado(const std::string& COO, const std::string& IndiceECF, double Valor,
                                               int& RetornoECF) {
  RetornoECF = ComandoECF(erroECFTef, [&] { FVURuECF->AbreCupomVinculado(COO, IndiceECF, Valor); });
}

void GerarECF::VURuTEFDComandaECFImprimeVia(TVURuTEFDTipoRelatorio TipoRelatorio, int,
                                            const TStringList& ImagemComprovante, int& RetornoECF) {
  std::string texto;
  for (int i = 0; i < ImagemComprovante.Count(); ++i) texto += ImagemComprovante[i] + "\r\n";
  RetornoECF = ComandoECF(erroECFTef, [&] {
    if (TipoRelatorio == trGerencial)
      FVURuECF->LinhaRelatorioGerencial(Ansi(texto), 0);
    else
      FVURuECF->LinhaCupomVinculado(Ansi(texto));
  });
}

void GerarECF::VURuTEFDInfoECF(TVURuTEFDInfoECF Operacao, std::string& RetornoECF) {
  TVURuECF& ecf = *FVURuECF;
  if (!ecf.GetAtivo()) {
    try {
      ecf.Ativar();
    } catch (const std::exception&) {
      // Those managers ask the state before they start; "R" lets them start
      // with the printer off.
      const TVURuTEFDTipo gp = FVURuTef->GPAtual();
      if (Operacao == ineEstadoECF && !FVURuTef->Inicializado() && (gp == gpCliSiTef || gp == gpVeSPague)) {
        RetornoECF = "R";
        return;
      }
      throw;
    }
  }
  switch (Operacao) {
    case ineEstadoECF: RetornoECF = EstadoECFParaTEF(ecf.GetEstado()); break;
    case ineSubTotal:
    case ineTotalAPagar: break;  // amounts: VURuTEFDInfoECFValor
  }
}

void GerarECF::VURuTEFDInfoECFValor(TVURuTEFDInfoECF Operacao, Currency& Valor) {
  TVURuECF& ecf = *FVURuECF;
  if (!ecf.GetAtivo()) ecf.Ativar();
  Valor = Operacao == ineSubTotal ? CurrencyDinheiro(ecf.GetSubtotal() - ecf.GetTotalPago()) : Currency();
}

void GerarECF::VURuTEFDExibeMsg(TVURuTEFDOperacaoMensagem Operacao, const std::string& Mensagem,
                                TModalResult& AModalResult) {
  const QString texto = QString::fromStdString(Mensagem);
  switch (Operacao) {
    case opmOK:
      MostraInformacao(texto);
      AModalResult = 1;  // the box's OK
      break;
    case opmYesNo:
      if (Mensagem == kContinuarOutraForma)
        AModalResult = mrNo;
      else
        AModalResult = PerguntaSimNao(texto) ? mrYes : mrNo;
      break;
    case opmDestaqueVia:
      // Time to tear the copy off; nothing is shown.
      Espera(3000);
      break;
    default: break;  // the operator's and customer's standing messages have no panel here
  }
  ProcessaMensagens();
}

void GerarECF::VURuTEFDAguardaResp(const std::string& Arquivo, int, bool&) {
  const TVURuTEFDTipo gp = FVURuTef->GPAtual();
  // The customer may cancel at the PIN pad: the keyboard is given back.
  if ((gp == gpCliSiTef || gp == gpVeSPague) && Arquivo == "23" && FVURuTef->TecladoBloqueado())
    FVURuTef->BloquearMouseTeclado(false);
  ProcessaMensagens();
}

void GerarECF::VURuTEFDAntesCancelarTransacao(TVURuTEFDResp*) {
  TVURuECF& ecf = *FVURuECF;
  switch (ecf.GetEstado()) {
    case estVenda:
    case estPagamento: ecf.CancelaCupom(); break;
    case estRelatorio: ecf.FechaRelatorio(); break;
    case estBloqueada:
    case estRequerZ:
    case estRequerX:
    case estNaoFiscal: ecf.CorrigeEstadoErro(false); break;
    default: break;
  }
}

void GerarECF::VURuTEFDDepoisConfirmarTransacoes(TVURuTEFDRespostasPendentes* RespostasPendentes) {
  // Each card was confirmed with the manager a moment ago: its record goes in at
  // once, each row on its own, so one that fails loses none of the others. A
  // failure is a warning: the coupon stands and the card was taken.
  for (int i = 0; i < RespostasPendentes->Count(); ++i) {
    auto* r = dynamic_cast<TVURuTEFDResp*>((*RespostasPendentes)[i]);
    if (!r) continue;
    int npagto = -1;
    for (const TTransacaoTEFECF& t : cds_transacoes_tef)
      if (t.indice_tef == i) npagto = t.npagto;
    if (npagto < 0) continue;
    try {
      ExecutaSQLParametros(
          conexao_,
          QStringLiteral("update encerravendaitem set tef_transacao = :nsu, tef_confirmacao = :confirmacao,"
                         " tef_rede = :rede, tef_campo_11 = :campo11"
                         " where ite_001 = :npagto and emp_001 = :empresa and enc_001 in (select enc_001"
                         " from encerravenda where ven_001 = :venda and emp_001 = :empresa2)"),
          {QString::fromStdString(r->NSU), QString::fromStdString(r->Header + " ID: " + std::to_string(r->ID)),
           QString::fromStdString(r->Rede), QString::fromStdString(r->LeInformacao(11, 0).GetAsString()), npagto,
           id_empresa, id_venda, id_empresa});
    } catch (const std::exception& e) {
      aviso = QStringLiteral("Cartão %1 confirmado, mas não gravado na venda: %2")
                  .arg(QString::fromStdString(r->NSU), QString::fromStdString(e.what()));
    }
  }
}

void GerarECF::VURuTEFDBloqueiaMouseTeclado(bool, bool& Tratado) { Tratado = false; }

void GerarECF::VURuTEFDRestauraFocoAplicacao(bool& Tratado) {
  if (QWidget* w = frmMenu ? static_cast<QWidget*>(frmMenu) : QApplication::activeWindow()) {
    w->raise();
    w->activateWindow();
  }
  Tratado = false;
}

void GerarECF::VURuTEFDAntesFinalizarRequisicao(TVURuTEFDReq*) {}
void GerarECF::VURuTEFDMudaEstadoReq(TVURuTEFDReqEstado) {}
void GerarECF::VURuTEFDMudaEstadoResp(TVURuTEFDRespEstado) {}
