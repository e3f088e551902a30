// The closing's card payments: charged line by line through the installed
// card component, each approval recorded at once in venda_tef; approvals no
// line holds undone; the commit's check and taking of the cards.
#include <QStringList>
#include <map>
#include <set>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "VURuDinheiro.h"
#include "uFormatoBR.h"
#include "uDinheiro.h"
#include "uEncerramentoVenda.h"
#include "uFuncoes.h"
#include "uMenu.h"
#include "uServicosVenda.h"

namespace {

QString ListaIdsCartoes(const std::vector<int>& ids) {
  QStringList s;
  for (int id : ids) s << QString::number(id);
  return QLatin1Char('{') + s.join(QLatin1Char(',')) + QLatin1Char('}');
}

}  // namespace

std::optional<QString> TEncerramentoVenda::PagaCartoes(std::vector<TLinhaPagamento>& linhas,
                                                       int id_venda, int nro_venda) {
  if (TransacaoBanco::Ativa(conexao_))
    throw Exception("PagaCartoes: um pagamento com cartão não pode correr dentro de uma transação");
  try {
    return CobraCartoes(linhas, id_venda, nro_venda);
  } catch (...) {
    // Whatever failed, no approval of the sale is left standing behind the
    // window's back: they are undone and the sale let go.
    try {
      DesfazCartoesPendentes(id_venda);
    } catch (...) {
    }
    throw;
  }
}

void DesfazCartoesDaJanela(int id_venda) {
  if (id_venda <= 0) return;
  ExecutaEvento([id_venda] {
    TEncerramentoVenda(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario).DesfazCartoesPendentes(id_venda);
  });
}

std::optional<QString> TEncerramentoVenda::CobraCartoes(std::vector<TLinhaPagamento>& linhas, int id_venda,
                                                        int nro_venda) {
  std::vector<int> tomadas;
  std::vector<TLinhaPagamento*> cobrar;
  // A line holds its approval by the id the window keeps (id_venda_tef) and
  // by nothing else: two lines of the same form and amount are two cards.
  for (TLinhaPagamento& l : linhas) {
    if (l.antecipado) continue;
    TQuery f(conexao_);
    if (!AbreSQL(f,
                 QStringLiteral("select b_tef from formapgto where for_001 = :forma and emp_001 = :emp"),
                 {l.id_formapgto, empresa_}))
      continue;
    l.tef = f.Fields(0).AsBoolean();
    if (!l.tef) continue;
    if (l.id_venda_tef > 0) {
      // Still this sale's standing approval of this amount? Undone meanwhile
      // (the window's undo after a failure, another station), it is charged
      // anew; of another amount, it is let go below and charged anew.
      TQuery a(conexao_);
      if (AbreSQL(a,
                  QStringLiteral("select autorizacao from venda_tef where id_empresa = :emp and id_venda_tef = :id"
                                 " and id_venda = :venda and situacao = 4 and valor = :valor"),
                  {empresa_, l.id_venda_tef, id_venda, ArredondaDinheiro(l.valor)})) {
        l.nro_autorizacao = a.Fields(0).AsString();  // the record's, whatever the line shows
        tomadas.push_back(l.id_venda_tef);
        continue;
      }
      l.id_venda_tef = 0;
      l.nro_autorizacao.clear();
    }
    cobrar.push_back(&l);
  }
  if (cobrar.empty()) return std::nullopt;

  TTefCartao* tef = TefCartao();
  const QString semGP = QStringLiteral("GP para tipo de pagamento solicitado não instalado.");
  if (!tef) return semGP;
  // Taken for this station before any approval is undone or charged.
  if (const auto recusa = ReservaCobranca(id_venda)) return recusa;
  // An approval no line holds any more (its line changed or went) is undone
  // before another card is charged: the client would otherwise take the next
  // card as confirming it, and the sale would pay twice. While one cannot be
  // undone nothing more is charged.
  {
    TQuery q(conexao_);
    AbreSQL(q,
            QStringLiteral("select id_venda_tef from venda_tef where id_empresa = :emp and id_venda = :venda"
                           " and situacao = 4 and not (id_venda_tef = any (cast(:tomadas as integer[])))"
                           " order by id_venda_tef"),
            {empresa_, id_venda, ListaIdsCartoes(tomadas)});
    std::vector<int> soltas;
    for (; !q.Eof(); q.Next()) soltas.push_back(q.Fields(0).AsInteger());
    q.Close();
    for (int id : soltas)
      if (const auto recusa = DesfazCartao(id)) return recusa;
  }
  const int gp = SessaoAtual.dTEF_TIPO > 0 ? SessaoAtual.dTEF_TIPO : 1;
  for (TLinhaPagamento* l : cobrar) {
    TTransacaoTef t;
    tef->BloquearMouseTeclado(true);
    try {
      if (!tef->Inicializado(gp)) tef->Inicializar(gp);
    } catch (const std::exception&) {
      tef->BloquearMouseTeclado(false);
      return semGP;
    }
    try {
      t = tef->CRT(ArredondaDinheiro(l->valor), QStringLiteral("02"), QString::number(nro_venda), 0);
    } catch (const std::exception& e) {
      tef->BloquearMouseTeclado(false);
      return QStringLiteral("ERRO: ") + QString::fromUtf8(e.what());
    }
    tef->BloquearMouseTeclado(false);
    if (!t.aprovada) return QStringLiteral("Pagamento com cartão não aprovado!");
    // What the card was charged is what the sale books, whatever was asked: a
    // part of the line is booked as that part; more than the line, or nothing,
    // pays no line and is undone.
    const Currency pedido = CurrencyDinheiro(l->valor);
    const bool aceita = t.valor > Currency() && t.valor <= pedido;
    // Recorded (committed: no transaction is open) before anything else can fail.
    int id = 0;
    try {
      TQuery g(conexao_);
      if (AbreSQL(g,
                  QStringLiteral("insert into venda_tef (id_empresa, id_venda, id_formapgto, valor,"
                                 " autorizacao, nsu, rede, comprovante, terminal, data_hora_transacao)"
                                 " values (:emp, :venda, :forma, :valor, :autorizacao, :nsu, :rede,"
                                 " :comprovante, :terminal, :data_hora) returning id_venda_tef"),
                  {empresa_, id_venda, l->id_formapgto, DoubleDeCurrency(t.valor), t.autorizacao, t.nsu,
                   t.rede, t.comprovante, NomeComputador(),
                   t.data_hora.isValid() ? QVariant(t.data_hora) : QVariant(QMetaType::fromType<QDateTime>())}))
        id = g.Fields(0).AsInteger();
    } catch (const std::exception&) {
      id = 0;
    }
    if (id <= 0) {
      // A card the books do not hold must not stand: undone at the client now;
      // when even that fails it leaves the pending list (the next card never
      // confirms it) and its backup is undone by the next start.
      bool desfeita = false;
      try {
        desfeita = tef->Cancelar(t, DoubleDeCurrency(t.valor));
      } catch (const std::exception&) {
      }
      if (!desfeita) tef->Esquecer(t);
      return desfeita ? QStringLiteral("O pagamento com cartão não pôde ser registrado e foi desfeito.")
                      : QStringLiteral("O pagamento com cartão não pôde ser registrado nem desfeito. "
                                       "Ele será desfeito ao reiniciar o sistema.");
    }
    const QString aprovado = FormatoBR().FormataValor(DoubleDeCurrency(t.valor));
    const QString valorPedido = FormatoBR().FormataValor(DoubleDeCurrency(pedido));
    if (!aceita) {
      // The record stays the sale's standing approval while the client has not
      // undone it: no line holds it, so nothing more is charged before its undo
      // is tried again.
      const QString texto =
          QStringLiteral("O cartão foi aprovado em R$ %1 para um pagamento de R$ %2").arg(aprovado, valorPedido);
      if (DesfazCartao(id))
        return texto + QStringLiteral(" e a transação não pôde ser desfeita. Nada mais será cobrado nesta venda"
                                      " antes de ela ser desfeita.");
      return texto + QStringLiteral(". A transação foi desfeita.");
    }
    l->id_venda_tef = id;
    l->nro_autorizacao = t.autorizacao;
    tef->ImprimirTransacoesPendentes();
    if (t.valor < pedido) {
      l->valor = DoubleDeCurrency(t.valor);
      const Currency falta = Currency::FromRaw(pedido.raw - t.valor.raw);
      return QStringLiteral("O cartão aprovou R$ %1 do pagamento de R$ %2. Falta pagar R$ %3.")
          .arg(aprovado, valorPedido, FormatoBR().FormataValor(DoubleDeCurrency(falta)));
    }
  }
  return std::nullopt;
}

void TEncerramentoVenda::DesfazCartoesPendentes(int id_venda) {
  TTefCartao* tef = TefCartao();
  if (!tef) return;
  struct Pendente {
    int id;
    double valor;
    TTransacaoTef t;
  };
  std::vector<Pendente> pendentes;
  {
    TQuery q(conexao_);
    AbreSQL(q,
            QStringLiteral("select id_venda_tef, valor, autorizacao, nsu, rede, comprovante, data_hora_transacao"
                           " from venda_tef t"
                           " where id_empresa = :emp and id_venda = :venda and situacao = 4"
                           // a claimed closing's cards wait for its settlement
                           " and not exists (select 1 from encerramento_reserva e where e.id_empresa = t.id_empresa"
                           " and e.id_venda = t.id_venda and t.id_venda_tef = any (e.cartoes))"
                           " order by id_venda_tef"),
            {empresa_, id_venda});
    for (; !q.Eof(); q.Next()) {
      Pendente p{q.Fields(0).AsInteger(), q.Fields(1).AsFloat(), {}};
      p.t.aprovada = true;
      p.t.autorizacao = q.Fields(2).AsString();
      p.t.nsu = q.Fields(3).AsString();
      p.t.rede = q.Fields(4).AsString();
      p.t.comprovante = q.Fields(5).AsString();
      p.t.data_hora = q.Fields(6).Value().toDateTime();
      pendentes.push_back(p);
    }
  }
  for (const Pendente& p : pendentes)
    if (tef->Cancelar(p.t, p.valor))
      Executa(QStringLiteral("update venda_tef set situacao = 2 where id_venda_tef = :id"), {p.id});
  LiberaCobranca(id_venda);
}

void TEncerramentoVenda::ConfirmaCartoes(int id_venda) {
  TTefCartao* tef = TefCartao();
  if (!tef) return;
  std::vector<TTransacaoTef> cartoes;
  {
    TQuery q(conexao_);
    AbreSQL(q,
            QStringLiteral("select autorizacao, nsu, rede, comprovante, data_hora_transacao from venda_tef"
                           " where id_empresa = :emp and id_venda = :venda and situacao = 1"
                           " order by id_venda_tef"),
            {empresa_, id_venda});
    for (; !q.Eof(); q.Next()) {
      TTransacaoTef t;
      t.aprovada = true;
      t.autorizacao = q.Fields(0).AsString();
      t.nsu = q.Fields(1).AsString();
      t.rede = q.Fields(2).AsString();
      t.comprovante = q.Fields(3).AsString();
      t.data_hora = q.Fields(4).Value().toDateTime();
      cartoes.push_back(t);
    }
  }
  // The closing stands whatever the client answers: a confirmation that fails
  // is made by the next start, which finds the closing committed.
  for (const TTransacaoTef& t : cartoes) try {
      tef->Confirmar(t);
    } catch (const std::exception&) {
    }
}

std::optional<QString> TEncerramentoVenda::DesfazCartao(int id_venda_tef) {
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select valor, autorizacao, nsu, rede, comprovante, situacao, data_hora_transacao"
                              " from venda_tef"
                              " where id_empresa = :emp and id_venda_tef = :id"),
               {empresa_, id_venda_tef}))
    return std::nullopt;
  const int situacao = q.Fields(5).AsInteger();
  if (situacao == 2) return std::nullopt;  // undone already
  if (situacao != 4) return QStringLiteral("Este pagamento com cartão já faz parte de um encerramento.");
  TTransacaoTef t;
  t.aprovada = true;
  t.autorizacao = q.Fields(1).AsString();
  t.nsu = q.Fields(2).AsString();
  t.rede = q.Fields(3).AsString();
  t.comprovante = q.Fields(4).AsString();
  t.data_hora = q.Fields(6).Value().toDateTime();
  const double valor = q.Fields(0).AsFloat();
  q.Close();
  TTefCartao* tef = TefCartao();
  bool desfeita = false;
  try {
    desfeita = tef && tef->Cancelar(t, valor);
  } catch (const std::exception&) {
    desfeita = false;
  }
  if (!desfeita)
    return QStringLiteral("A transação com cartão não pôde ser desfeita. O pagamento continua na venda.");
  Executa(QStringLiteral("update venda_tef set situacao = 2 where id_venda_tef = :id and situacao = 4"),
          {id_venda_tef});
  return std::nullopt;
}

QString TEncerramentoVenda::ComprovantesDasLinhas(const std::vector<TLinhaPagamento>& linhas) {
  std::vector<int> ids;
  for (const TLinhaPagamento& l : linhas)
    if (l.id_venda_tef > 0) ids.push_back(l.id_venda_tef);
  if (ids.empty()) return QString();
  QStringList textos;
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select comprovante from venda_tef where id_empresa = :emp"
                         " and id_venda_tef = any (cast(:ids as integer[])) and comprovante is not null"
                         " order by array_position(cast(:ids2 as integer[]), id_venda_tef)"),
          {empresa_, ListaIdsCartoes(ids), ListaIdsCartoes(ids)});
  for (; !q.Eof(); q.Next()) textos << q.Fields(0).AsString();
  return textos.join(QLatin1Char('\n'));
}

void TEncerramentoVenda::MarcaCartoes(int id_venda, const std::vector<int>& ids, int enc) {
  if (ids.empty()) return;
  // Each card is re-checked under its row's lock: still standing and this
  // sale's. One undone meanwhile fails the whole closing (its transaction
  // rolls back) instead of closing the sale on a card that was refunded.
  const int n = Executa(QStringLiteral("update venda_tef set situacao = 1, enc_001 = :enc"
                                       " where id_empresa = :emp and id_venda = :venda and situacao = 4"
                                       " and id_venda_tef = any (cast(:ids as integer[]))"),
                        {enc, empresa_, id_venda, ListaIdsCartoes(ids)});
  if (n != int(ids.size()))
    throw Exception("Um pagamento com cartão desta venda foi desfeito ou já faz parte de outro encerramento.");
}

std::optional<QString> TEncerramentoVenda::ConfereCartoes(const TDadosEncerramento& d) {
  std::vector<const TLinhaPagamento*> linhas;
  std::vector<int> formas;
  for (const TLinhaPagamento& l : d.linhas) {
    if (l.antecipado) continue;
    // The fiscal printer's coupon charges the card lines it is handed without
    // an approval itself, recording each one as it is approved.
    if (d.documento == TDocumentoFiscal::ECF && l.id_venda_tef <= 0) continue;
    // Without a card service at the station no card was charged here: the
    // line is the operator's record of a card paid elsewhere.
    if (!TefCartao() && l.id_venda_tef <= 0) continue;
    linhas.push_back(&l);
    formas.push_back(l.id_formapgto);
  }
  if (linhas.empty()) return std::nullopt;
  // The card forms among the lines', and the standing approvals of the sale the
  // lines hold, locked until the commit: one statement each, whatever the lines.
  std::set<int> formasCartao;
  std::map<int, long long> aprovacoes;  // id_venda_tef: its amount in cents
  {
    TQuery q(conexao_);
    AbreSQL(q,
            QStringLiteral("select for_001 from formapgto where emp_001 = :emp and b_tef"
                           " and for_001 = any (cast(:formas as integer[]))"),
            {empresa_, ListaIdsCartoes(formas)});
    for (; !q.Eof(); q.Next()) formasCartao.insert(q.Fields(0).AsInteger());
    std::vector<int> ids;
    for (const TLinhaPagamento* l : linhas)
      if (formasCartao.count(l->id_formapgto) && l->id_venda_tef > 0) ids.push_back(l->id_venda_tef);
    if (!ids.empty()) {
      AbreSQL(q,
              QStringLiteral("select id_venda_tef, valor from venda_tef where id_empresa = :emp"
                             " and id_venda_tef = any (cast(:ids as integer[])) and id_venda = :venda"
                             " and situacao = 4 order by id_venda_tef for update"),
              {empresa_, ListaIdsCartoes(ids), d.id_venda});
      for (; !q.Eof(); q.Next()) aprovacoes[q.Fields(0).AsInteger()] = EmCentavos(q.Fields(1).AsFloat());
    }
  }
  for (const TLinhaPagamento* l : linhas) {
    if (!formasCartao.count(l->id_formapgto)) continue;
    const auto a = aprovacoes.find(l->id_venda_tef);
    if (l->id_venda_tef <= 0 || a == aprovacoes.end() || a->second != EmCentavos(l->valor))
      return QStringLiteral("O pagamento com cartão de %1 não tem aprovação registrada nesta venda."
                            " Confirme o fechamento novamente.")
          .arg(l->desc_formapag.isEmpty() ? QString::number(ArredondaDinheiro(l->valor), 'f', 2) : l->desc_formapag);
  }
  return std::nullopt;
}
