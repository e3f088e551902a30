#include "uTefCartao.h"

#include <QApplication>
#include <QStringList>
#include <cmath>
#include <cstdio>

#include "Funcao_DB.h"
#include "VURuTEFDCliDTEF.h"
#include "VURuTEFDCliSiTef.h"
#include "VURuTEFDPayGoWeb.h"
#include "VURuTEFDTicketCar.h"
#include "VURuTEFDVeSPague.h"
#include "uPerguntaTef.h"
#include "VURuDinheiro.h"
#include "VURuPlataforma.h"
#include "Mensagens.h"
#include "uGerenciaTefRegras.h"
#include "uFuncoes.h"
#include "uSessao.h"

namespace {

std::string Texto(const QString& s) { return s.toStdString(); }
QString Texto(const std::string& s) { return QString::fromStdString(s); }

QStringList Lista(const TStringList& l) {
  QStringList s;
  for (int i = 0; i < l.Count(); ++i) s << Texto(l[i]);
  return s;
}

QString Linhas(const TStringList& l) {
  QStringList s;
  for (int i = 0; i < l.Count(); ++i) s << Texto(l[i]);
  return s.join(QLatin1Char('\n'));
}

std::unique_ptr<TTefCartaoTEFD> instalado;

const QDateTime kDataZeroTDateTime(QDate(1899, 12, 30), QTime(0, 0));

QDateTime DataHora(TDateTime d) {
  if (d <= 0) return QDateTime();
  return kDataZeroTDateTime.addMSecs(static_cast<qint64>(std::llround(d * 86400000.0)));
}

TDateTime DataHora(const QDateTime& d) {
  if (!d.isValid()) return Now();  // none kept (a card of an older record): the client decides
  return static_cast<double>(kDataZeroTDateTime.msecsTo(d)) / 86400000.0;
}

// The pending payments not yet registered on a coupon (all of a closing's, as
// nothing is registered here), as the component sums them for its balance.
double PendentesSemRegistro(TVURuTEFDRespostasPendentes& p) {
  double s = 0;
  for (int i = 0; i < p.Count(); ++i) {
    const auto* r = dynamic_cast<const TVURuTEFDResp*>(p[i]);
    if (r && r->OrdemPagamento() == 0) s += r->ValorTotal - r->Saque + r->Desconto;
  }
  return s;
}

}  // namespace

TTefCartaoTEFD::TTefCartaoTEFD(QSqlDatabase conexao)
    : conexao_(std::move(conexao)), tef_(std::make_unique<TVURuTEFD>()) {
  TVURuTEFD& t = *tef_;
  t.SetMultiplosCartoes(true);
  t.Estacao = Texto(NomeComputador());
  t.SetAutoEfetuarPagamento(false);
  t.SetAutoFinalizarCupom(false);
  // In a sale only while a card is charged: any other receipt (an undo, an
  // administrative one) finds the printer free and is kept as text, so it
  // "prints", is confirmed and its result stands.
  t.OnInfoECF = [this](TVURuTEFDInfoECF, std::string& r) { r = pagando_ ? "V" : "L"; };
  t.OnInfoECFValor = [this](TVURuTEFDInfoECF op, Currency& v) {
    // The closing's remainder is the card being charged: the approvals the
    // closing already holds (pending, unconfirmed) are added back, so the
    // component's balance check lets a second and third card through.
    v = op == ineSubTotal ? CurrencyDinheiro(valor_ + PendentesSemRegistro(tef_->RespostasPendentes())) : Currency();
  };
  t.OnComandaECF = [](TVURuTEFDOperacaoECF, TVURuTEFDResp*, int& r) { r = 1; };
  t.OnComandaECFAbreVinculado = [](const std::string&, const std::string&, double, int& r) { r = 1; };
  t.OnComandaECFSubtotaliza = [](double, int& r) { r = 1; };
  t.OnComandaECFPagamento = [](const std::string&, double, int& r) { r = 1; };
  t.OnComandaECFImprimeVia = [this](TVURuTEFDTipoRelatorio, int via, const TStringList& linhas, int& r) {
    if (pagando_) {
      if (via == 1) comprovante_ = Linhas(linhas);
    } else {
      outros_comprovantes_ << Linhas(linhas);
    }
    r = 1;
  };
  t.OnExibeMsg = [](TVURuTEFDOperacaoMensagem op, const std::string& m, TModalResult& r) {
    const QString texto = Texto(m);
    if (op == opmOK) {
      MostraInformacao(texto);
      r = 1;
    } else if (op == opmYesNo && texto == QStringLiteral("Gostaria de continuar a transação com outra(s) forma(s)"
                                                          " de pagamento ?")) {
      // Asked when a card is refused: the closing window decides what pays the
      // rest, and its approvals stay for it (a "No" would undo them at the
      // client behind the sale's records).
      r = mrYes;
    } else if (op == opmYesNo) {
      r = PerguntaSimNao(texto) ? mrYes : mrNo;
    }
    // The operator's and the customer's standing messages have no panel here.
  };
  t.OnDestinoPendente = [this](const TVURuTEFDResp& r) { return Destino(r); };
  t.OnPendenteResolvido = [this](const TVURuTEFDResp& r, TVURuTEFDDestinoPendente destino) {
    if (destino == TVURuTEFDDestinoPendente::Desfazer) Desfeito(r);
  };
  // A file-exchange manager's wait shows its seconds and a "Cancelar" button
  // and keeps the screen alive; one that never answers ends at the
  // component's own wait with its message.
  LigaEsperaTef(t, espera_);
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) frm_espera_ = std::make_unique<TfrmEsperaTef>(espera_);
  LigaPerguntas();
}

void TTefCartaoTEFD::LigaPerguntas() {
  TVURuTEFD& t = *tef_;
  auto& siTef = dynamic_cast<TVURuTEFDCliSiTef&>(t.GP(gpCliSiTef));
  siTef.OnExibeMenu = [](const std::string& titulo, const TStringList& opcoes, int& item, bool&) {
    item = PerguntaMenuTef(Texto(titulo), Lista(opcoes)).value_or(-1);
  };
  siTef.OnObtemCampo = [](const std::string& titulo, int minimo, int maximo, int tipo, TVURuTEFDCliSiTefOperacaoCampo,
                          std::string& resposta, bool& digitado, bool&) {
    TRegrasPerguntaTef regras;
    regras.tamanho_minimo = minimo;
    regras.tamanho_maximo = maximo;
    const auto r = PerguntaCampoTef(Texto(titulo), regras, CampoSigilosoCliSiTef(tipo), Texto(resposta));
    digitado = r.has_value();
    if (r) resposta = Texto(*r);
  };

  auto& pgWeb = dynamic_cast<TVURuTEFDPayGoWeb&>(t.GP(gpPayGoWeb));
  pgWeb.OnExibeMenu() = [](const std::string& titulo, TStringList& opcoes, int& item, bool& cancelado) {
    const auto r = PerguntaMenuTef(Texto(titulo), Lista(opcoes));
    cancelado = !r;
    if (r) item = *r;
  };
  pgWeb.OnObtemCampo() = [](const TVURuTEFPGWebAPIDefinicaoCampo& d, std::string& resposta, bool&, bool& cancelado) {
    TRegrasPerguntaTef regras;
    regras.tamanho_minimo = d.AceitaNulo ? 0 : d.TamanhoMinimo;
    regras.tamanho_maximo = d.TamanhoMaximo;
    const auto r = PerguntaCampoTef(Texto(d.Titulo), regras, d.OcultarDadosDigitados, Texto(resposta));
    cancelado = !r;
    if (r) resposta = Texto(*r);  // the library's own checks follow
  };
  // Its standing messages and the PIN pad's steps have no panel here: the
  // PIN pad shows them.
  pgWeb.OnExibeMensagem() = [](const std::string&, TVURuTEFPGWebAPITerminalMensagem, int) {};
  pgWeb.OnAguardaPinPad() = [](TVURuTEFPGWebAPIOperacaoPinPad, bool&) {};

  auto& vesPague = dynamic_cast<TVURuTEFDVeSPague&>(t.GP(gpVeSPague));
  vesPague.OnExibeMenu = [](const std::string& titulo, const TStringList& opcoes, const TStringList& memo, int& item) {
    item = PerguntaMenuTef(Texto(titulo), Lista(opcoes), Linhas(memo)).value_or(-1);
  };
  vesPague.OnObtemCampo = [](const std::string& titulo, const std::string&, char, std::string& resposta,
                             bool& digitado) {
    const auto r = PerguntaCampoTef(Texto(titulo), TRegrasPerguntaTef{}, false, Texto(resposta));
    digitado = r.has_value();
    if (r) resposta = Texto(*r);
  };

  auto& dTef = dynamic_cast<TVURuTEFDCliDTEF&>(t.GP(gpCliDTEF));
  dTef.OnExibeMenu = [](const std::string& titulo, const TStringList& opcoes, int& item, bool&) {
    item = PerguntaMenuTef(Texto(titulo), Lista(opcoes)).value_or(-1);
  };
  // The card's type of a card sale: the client's operation codes.
  dTef.OnObtemInformacao = [](int& item) {
    static const int codigos[] = {dtefCredito, dtefDebito, dtefVoucher};
    const auto r = PerguntaMenuTef(QStringLiteral("Tipo do cartão"),
                                   {QStringLiteral("Crédito"), QStringLiteral("Débito"), QStringLiteral("Voucher")});
    item = r ? codigos[*r] : -1;
  };

  // The sale item a TicketCar payment pays: one item of the amount charged,
  // of the TicketCar product the cashier gives.
  auto& ticketCar = dynamic_cast<TVURuTEFDTicketCar&>(t.GP(gpTicketCar));
  ticketCar.OnObtemDadosVenda = [this](TVURuTEFDadosVendaTicketCar& d) {
    TRegrasPerguntaTef regras;
    regras.tamanho_minimo = 1;
    const auto r = PerguntaCampoTef(QStringLiteral("Código do produto TicketCar"), regras);
    if (!r) throw EVURuTEFDErro("Código do produto TicketCar não informado");
    d.CodTCS = Texto(*r);
    d.CodProduto = 1;
    d.DescricaoProduto = "CONSUMO";
    d.QuantProduto = 1;
    d.VlrUnitario = valor_;
    d.NumCOO = documento_;
  };
}

TTefCartaoTEFD::~TTefCartaoTEFD() = default;

void TTefCartaoTEFD::ConfiguraDaEstacao(int gp, const QString& pastaReq, const QString& pastaResp,
                                        const QString& vias) {
  if (gp <= 0) return;
  TVURuTEFD& t = *tef_;
  t.SetGPAtual(static_cast<TVURuTEFDTipo>(gp));
  AplicaPastasTEF(t, static_cast<TVURuTEFDTipo>(gp), pastaReq, pastaResp);
  bool ok = false;
  const int n = vias.trimmed().toInt(&ok);
  if (ok && n > 0) t.SetNumVias(n);
}

void TTefCartaoTEFD::BloquearMouseTeclado(bool bloqueia) { tef_->BloquearMouseTeclado(bloqueia); }

bool TTefCartaoTEFD::Inicializado(int gp) { return tef_->Inicializado(static_cast<TVURuTEFDTipo>(gp)); }

void TTefCartaoTEFD::Inicializar(int gp) { tef_->Inicializar(static_cast<TVURuTEFDTipo>(gp)); }

TTransacaoTef TTefCartaoTEFD::CRT(double valor, const QString& indice, const QString& documento, int moeda) {
  TTransacaoTef t;
  valor_ = valor;
  documento_ = documento.toInt();
  comprovante_.clear();
  TVURuTEFDRespostasPendentes& p = tef_->RespostasPendentes();
  const int antes = p.Count();
  struct Pagando {
    bool& f;
    explicit Pagando(bool& v) : f(v) { f = true; }
    ~Pagando() { f = false; }
  } pagando(pagando_);
  t.aprovada = tef_->CRT(valor, Texto(indice), Texto(documento), moeda);
  if (!t.aprovada || p.Count() <= antes) {
    t.aprovada = false;
    return t;
  }
  const auto* r = dynamic_cast<TVURuTEFDResp*>(p[p.Count() - 1]);
  t.valor = CurrencyDinheiro(r->ValorPagamento());
  t.autorizacao = Texto(r->CodigoAutorizacaoTransacao);
  t.nsu = Texto(r->NSU);
  t.rede = Texto(r->Rede);
  t.comprovante = Linhas(r->ImagemComprovante1aVia());
  t.data_hora = DataHora(r->DataHoraTransacaoComprovante);
  return t;
}

int TTefCartaoTEFD::Pendente(const TTransacaoTef& t) const {
  TVURuTEFDRespostasPendentes& p = tef_->RespostasPendentes();
  for (int i = 0; i < p.Count(); ++i) {
    const auto* r = dynamic_cast<TVURuTEFDResp*>(p[i]);
    if (r && Texto(r->NSU) == t.nsu && Texto(r->Rede) == t.rede) return i;
  }
  return -1;
}

void TTefCartaoTEFD::Retira(int indice) {
  TVURuTEFDRespostasPendentes& p = tef_->RespostasPendentes();
  auto* r = dynamic_cast<TVURuTEFDResp*>(p[indice]);
  if (!r->ArqRespPendente.empty()) std::remove(r->ArqRespPendente.c_str());
  if (!r->ArqBackup().empty()) std::remove(r->ArqBackup().c_str());
  p.Delete(indice);
}

void TTefCartaoTEFD::Confirmar(const TTransacaoTef& t) {
  const int i = Pendente(t);
  if (i < 0) return;  // settled already (confirmed before the next card, or at a start)
  auto* r = dynamic_cast<TVURuTEFDResp*>(tef_->RespostasPendentes()[i]);
  tef_->SetGPAtual(r->TipoGP);
  if (!r->CNFEnviado()) {
    tef_->CNF(r->Rede, r->NSU, r->Finalizacao, r->DocumentoVinculado);
    r->SetCNFEnviado(true);
  }
  Retira(i);
}

void TTefCartaoTEFD::ResolverPendentes() {
  const TVURuTEFDTipo gp = tef_->GPAtual();
  if (gp == gpNenhum || !tef_->Inicializado(gp) || tef_->AguardandoResposta()) return;
  try {
    tef_->GP(gp).VerificarTransacoesPendentesClass(false);
  } catch (const std::exception&) {
    // What stays is settled by the next start.
  }
}

void TTefCartaoTEFD::Esquecer(const TTransacaoTef& t) {
  const int i = Pendente(t);
  // Its backup stays, for the next start to settle by the sale's records.
  if (i >= 0) tef_->RespostasPendentes().Delete(i);
}

bool TTefCartaoTEFD::CNCPreservandoPendentes(const std::string& rede, const std::string& nsu, TDateTime data_hora,
                                             double valor, const std::string& autorizacao, int excluida) {
  // The undo's receipt goes through the component's receipt printing, which
  // empties the pending list when it is done: the closing's other approvals
  // are put back, or their confirmation at the commit would be lost.
  TVURuTEFDRespostasPendentes& p = tef_->RespostasPendentes();
  std::vector<std::unique_ptr<TVURuTEFDResp>> outras;
  for (int j = 0; j < p.Count(); ++j) {
    const auto* o = dynamic_cast<TVURuTEFDResp*>(p[j]);
    if (j == excluida || !o) continue;
    std::unique_ptr<TVURuTEFDResp> c(tef_->GP(o->TipoGP).CriarResposta(o->TipoGP));
    c->Assign(*o);
    c->ArqRespPendente = o->ArqRespPendente;
    c->ViaClienteReduzida = o->ViaClienteReduzida;
    outras.push_back(std::move(c));
  }
  const auto devolve = [&] {
    for (auto& c : outras) {
      bool esta = false;
      for (int j = 0; j < p.Count() && !esta; ++j) {
        const auto* o = dynamic_cast<TVURuTEFDResp*>(p[j]);
        esta = o && o->Rede == c->Rede && o->NSU == c->NSU;
      }
      if (!esta) p.Add(c.release());
    }
  };
  bool desfeita = false;
  try {
    desfeita = tef_->CNC(rede, nsu, data_hora, valor, autorizacao);
  } catch (...) {
    devolve();
    throw;
  }
  devolve();
  return desfeita;
}

bool TTefCartaoTEFD::Cancelar(const TTransacaoTef& t, double valor) {
  const int i = Pendente(t);
  if (i < 0) {
    // Kept by a start on its backup, never confirmed: the client still waits
    // for its confirmation, so it is undone as unconfirmed.
    const TVURuTEFDTipo gp = tef_->GPAtual();
    if (gp != gpNenhum && tef_->GP(gp).DesfazerGuardadaNaoConfirmada(Texto(t.rede), Texto(t.nsu))) return true;
    // A confirmed sale of another run (a cancelled sale): undone by its record.
    return CNCPreservandoPendentes(Texto(t.rede), Texto(t.nsu), DataHora(t.data_hora), valor, Texto(t.autorizacao));
  }
  auto* r = dynamic_cast<TVURuTEFDResp*>(tef_->RespostasPendentes()[i]);
  tef_->SetGPAtual(r->TipoGP);
  if (!r->CNFEnviado()) {
    tef_->NCN(r->Rede, r->NSU, r->Finalizacao, r->ValorTotal, r->DocumentoVinculado);
    Retira(i);
    return true;
  }
  const std::string arqResp = r->ArqRespPendente, arqBackup = r->ArqBackup();
  const bool desfeita = CNCPreservandoPendentes(r->Rede, r->NSU, r->DataHoraTransacaoComprovante, r->ValorTotal,
                                                r->CodigoAutorizacaoTransacao, i);
  if (!desfeita) return false;
  const int k = Pendente(t);
  if (k >= 0) {
    Retira(k);
  } else {
    // Left the list with the receipt's printing: its files go all the same, or
    // the next start would undo it a second time.
    if (!arqResp.empty()) std::remove(arqResp.c_str());
    if (!arqBackup.empty()) std::remove(arqBackup.c_str());
  }
  return true;
}

TVURuTEFDDestinoPendente TTefCartaoTEFD::Destino(const TVURuTEFDResp& r) {
  // A closing that committed took the card (1); one still claimed while its
  // document was issued keeps it until the claim is settled; anything else was
  // never part of a sale. An approval a window of this run still holds is its.
  TTransacaoTef pendente;
  pendente.nsu = Texto(r.NSU);
  pendente.rede = Texto(r.Rede);
  if (Pendente(pendente) >= 0) return TVURuTEFDDestinoPendente::Manter;
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select t.id_venda_tef, t.situacao, exists (select 1 from encerramento_reserva e"
                              " where e.id_empresa = t.id_empresa and e.id_venda = t.id_venda"
                              " and t.id_venda_tef = any (e.cartoes)) from venda_tef t"
                              " where t.nsu = :nsu and coalesce(t.rede, '') = :rede"
                              " order by t.id_venda_tef desc limit 1"),
               {Texto(r.NSU), Texto(r.Rede)}))
    return TVURuTEFDDestinoPendente::Desfazer;
  const int id = q.Fields(0).AsInteger();
  const int situacao = q.Fields(1).AsInteger();
  if (situacao == 1) return TVURuTEFDDestinoPendente::Confirmar;
  if (q.Fields(2).AsBoolean()) return TVURuTEFDDestinoPendente::Manter;
  // Recorded as undone only once the client has undone it (Desfeito): a client
  // that refuses leaves the card standing, and the sale's record says so.
  desfazendo_[Texto(r.Rede) + QLatin1Char('/') + Texto(r.NSU)] = id;
  return TVURuTEFDDestinoPendente::Desfazer;
}

void TTefCartaoTEFD::Desfeito(const TVURuTEFDResp& r) {
  const auto i = desfazendo_.find(Texto(r.Rede) + QLatin1Char('/') + Texto(r.NSU));
  if (i == desfazendo_.end()) return;
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update venda_tef set situacao = 2 where id_venda_tef = :id and situacao = 4"),
                       {i->second});
  desfazendo_.erase(i);
}

void InstalaTefCartaoDaEstacao(QSqlDatabase conexao) {
  DefineTefCartao(nullptr);
  instalado.reset();
  if (SessaoAtual.dTEF_TIPO <= 0) return;
  instalado = std::make_unique<TTefCartaoTEFD>(std::move(conexao));
  instalado->ConfiguraDaEstacao(SessaoAtual.dTEF_TIPO, SessaoAtual.dTEF_REQ, SessaoAtual.dTEF_REP,
                                SessaoAtual.dTEF_VIAS);
  DefineTefCartao(instalado.get());
  // Started now, so what the last run left at the client is settled before the
  // first sale; a client that does not answer yet is started again at the
  // first card.
  try {
    instalado->Inicializar(SessaoAtual.dTEF_TIPO);
  } catch (const std::exception&) {
  }
}
