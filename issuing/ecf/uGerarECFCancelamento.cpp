// The cancellation of a sale's coupon on the printer that issued it, claimed
// before the printer is asked and settled from the printer when its answer, the
// write after it or the station itself was lost.
#include <QVariant>
#include <exception>
#include <optional>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "VURuECFClass.h"
#include "VURuECFKit.h"
#include "uFuncoes.h"
#include "uGerarECF.h"

namespace {

// A claim whose session is still connected belongs to a station at work.
const QString kCancelamentoVivo = QStringLiteral(
    "exists (select 1 from pg_stat_activity a where a.pid = r.pid and a.backend_start = r.inicio_sessao)"
    " and r.pid <> pg_backend_pid()");

const char kNaoEUltimo[] =
    "Não é possível cancelar pois o ECF permite apenas o cancelamento do último cupom emitido, porém, esta venda "
    "não foi o último movimento no ECF.";

// What the printer says of itself now; a reading that fails leaves `lido`
// false. A COO or a cancellations reading the printer garbles is unknown
// (no COO, Nenhum), never 0: nothing is concluded from it.
struct TLeituraECF {
  bool lido = false;
  QString serie;
  std::optional<int> coo;
  TCanceladosECF cancelados;
  TVURuECFTipoDocumento ultimo = docNenhum;
};

TLeituraECF LeECF(TVURuECF& ecf) {
  TLeituraECF l;
  try {
    l.serie = QString::fromStdString(ecf.GetNumSerie()).trimmed();
    try {
      l.coo = vuruecf::Contador(ecf.GetNumCupom());
    } catch (const EVURuECFRespostaInvalida&) {
      l.coo.reset();
    }
    l.lido = true;
  } catch (const std::exception&) {
    return l;
  }
  l.cancelados = LeCanceladosECF(ecf);
  // Not every printer tells the kind of its last document; one that does not
  // is judged by its counters alone.
  try {
    l.ultimo = ecf.GetTipoUltimoDocumento();
  } catch (const std::exception&) {
    l.ultimo = docNenhum;
  }
  return l;
}

QString SerieOuNada(const QString& serie) {
  return serie.isEmpty() ? QStringLiteral("(não registrado)") : serie;
}

}  // namespace

void GerarECF::GravaCancelamento(int coo) {
  // The record and the claim's removal together: a failure leaves the claim,
  // which the next try settles from the printer.
  TransacaoBanco transacao(conexao_);
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update venda set ven_034 = :coo where ven_001 = :venda and emp_001 = :empresa"),
                       {QString::number(coo), id_venda, id_empresa});
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("delete from ecf_cancelamento_reserva where id_empresa = :emp and id_venda = :venda"),
                       {id_empresa, id_venda});
  transacao.Commit();
}

GerarECF::TAcertoCancelamento GerarECF::AcertaCancelamento(int Ven_001, int Emp_001) {
  id_venda = Ven_001;
  id_empresa = Emp_001;
  int coo = 0;
  TCanceladosECF cancelados;
  QString serie, estacao;
  {
    TQuery q(conexao_);
    if (!AbreSQL(q,
                 QStringLiteral("select r.coo, r.ecf_serie, r.ecf_cancelados, coalesce(r.ecf_cancelados_tipo, 0),"
                                " coalesce(r.estacao, ''), ") +
                     kCancelamentoVivo +
                     QStringLiteral(" from ecf_cancelamento_reserva r where r.id_empresa = :emp and r.id_venda = :venda"),
                 {id_empresa, id_venda}))
      return TAcertoCancelamento::Nenhum;
    coo = q.Fields(0).AsInteger();
    serie = q.Fields(1).AsString().trimmed();
    if (!q.Fields(2).IsNull() && q.Fields(3).AsInteger() != 0) {
      cancelados.tipo = static_cast<TCanceladosECF::TTipo>(q.Fields(3).AsInteger());
      cancelados.valor = q.Fields(2).AsLargeInt();
    }
    estacao = q.Fields(4).AsString().trimmed();
    if (q.Fields(5).AsBoolean()) {
      mensagem = QStringLiteral("O cancelamento do cupom %1 desta venda está em andamento em outra estação%2!")
                     .arg(coo)
                     .arg(estacao.isEmpty() ? QString() : QStringLiteral(" (") + estacao + QLatin1Char(')'));
      return TAcertoCancelamento::Pendente;
    }
  }
  const TLeituraECF l = LeECF(*FVURuECF);
  if (!l.lido) {
    mensagem = QStringLiteral("O cancelamento do cupom %1 desta venda foi pedido ao ECF %2 e não pôde ser"
                              " confirmado: o ECF não responde. Tente novamente!")
                   .arg(coo)
                   .arg(serie);
    return TAcertoCancelamento::Pendente;
  }
  if (l.serie != serie) {
    mensagem = QStringLiteral("O cancelamento do cupom %1 desta venda foi pedido ao ECF %2, e o ECF ligado é o %3:"
                              " ligue o ECF %2 para concluí-lo.")
                   .arg(coo)
                   .arg(serie, SerieOuNada(l.serie));
    return TAcertoCancelamento::Pendente;
  }
  // Only what the printer states settles the claim: its cancellations moved
  // as this one moves them (the counter by one, the cancelled total up) and
  // its COO is the coupon's or the cancellation's own document right after
  // it; or nothing moved at all. A COO or a reading it garbles or does not
  // give tells neither.
  const TCancelouECF cancelou = CancelouECF(cancelados, l.cancelados, true);
  const bool umCancelamento =
      cancelou == TCancelouECF::Sim &&
      (cancelados.tipo == TCanceladosECF::Contador ? l.cancelados.valor == cancelados.valor + 1
                                                   : l.cancelados.valor > cancelados.valor);
  const bool ultimoCancelamento = l.ultimo == docNenhum || l.ultimo == docCFCancelamento;
  if (l.coo && umCancelamento && (*l.coo == coo || *l.coo == coo + 1) && ultimoCancelamento) {
    GravaCancelamento(coo);
    return TAcertoCancelamento::Concluido;
  }
  // Nothing happened on the printer: the coupon is still its last document.
  if (l.coo && cancelou == TCancelouECF::Nao && *l.coo == coo) {
    ExecutaSQLParametros(
        conexao_,
        QStringLiteral("delete from ecf_cancelamento_reserva where id_empresa = :emp and id_venda = :venda"),
        {id_empresa, id_venda});
    return TAcertoCancelamento::Desfeito;
  }
  if (!l.coo || cancelou == TCancelouECF::Desconhecido) {
    mensagem = QStringLiteral("Não se sabe se o cupom %1 desta venda foi cancelado: o ECF %2 não informou %3."
                              " Verifique na Leitura X do ECF se o cupom %1 foi cancelado antes de cancelar a venda.")
                   .arg(coo)
                   .arg(serie, !l.coo ? QStringLiteral("o seu COO") : QStringLiteral("os seus cancelamentos"));
    return TAcertoCancelamento::Pendente;
  }
  mensagem = QStringLiteral("Não foi possível confirmar no ECF %1 o cancelamento do cupom %2 desta venda: o ECF"
                            " já registrou outros documentos depois dele. Verifique o ECF antes de cancelar a venda.")
                 .arg(serie)
                 .arg(coo);
  return TAcertoCancelamento::Pendente;
}

bool GerarECF::Cancelar(int Ven_001, int Emp_001) {
  id_venda = Ven_001;
  id_empresa = Emp_001;
  mensagem.clear();
  // A cancellation an earlier try left claimed is settled first, from the
  // printer: never asked again.
  switch (AcertaCancelamento(id_venda, id_empresa)) {
    case TAcertoCancelamento::Concluido:
      return true;
    case TAcertoCancelamento::Pendente:
      return false;
    case TAcertoCancelamento::Nenhum:
    case TAcertoCancelamento::Desfeito:
      break;
  }
  int gravado_coo = 0;
  QString gravada_serie, cancelamento;
  {
    TQuery q(conexao_);
    AbreSQL(q,
            QStringLiteral("select coalesce(numero_cupom, 0), coalesce(trim(ven_036), ''), coalesce(trim(ven_034), '')"
                           " from venda where ven_001 = :venda and emp_001 = :empresa"),
            {id_venda, id_empresa});
    if (!q.Eof()) {
      gravado_coo = q.Fields(0).AsInteger();
      gravada_serie = q.Fields(1).AsString();
      cancelamento = q.Fields(2).AsString();
    }
  }
  // Cancelled and recorded before: nothing to ask of the printer.
  if (!cancelamento.isEmpty() && gravado_coo > 0) return true;
  const TLeituraECF l = LeECF(*FVURuECF);
  // A COO the printer garbles is no COO: which coupon is its last is unknown,
  // and nothing is asked of it.
  if (l.lido && !l.coo) {
    mensagem = QStringLiteral("Não é possível cancelar: o ECF não informou o número (COO) do seu último cupom."
                              " Verifique o ECF e tente novamente!");
    return false;
  }
  const int coo = l.lido ? *l.coo : 0;
  // Coupon numbers alone tell nothing between two printers: the coupon is
  // cancelled only on the printer that issued it.
  if (gravado_coo != 0 && coo != 0 && (gravada_serie.isEmpty() || l.serie != gravada_serie)) {
    mensagem = QStringLiteral("Não é possível cancelar: o cupom %1 desta venda foi emitido no ECF %2, e o ECF ligado"
                              " é o %3.")
                   .arg(gravado_coo)
                   .arg(SerieOuNada(gravada_serie), SerieOuNada(l.serie));
    return false;
  }
  if (coo == 0 || gravado_coo == 0 || coo != gravado_coo) {
    mensagem = QString::fromUtf8(kNaoEUltimo);
    return false;
  }

  // Claimed and committed before the printer is asked, with what the printer
  // says now: a retry, or the next start, asks it what became of the request.
  {
    TransacaoBanco transacao(conexao_);
    TQuery q(conexao_);
    AbreSQL(q,
            QStringLiteral("select coalesce(numero_cupom, 0), coalesce(trim(ven_034), '') from venda"
                           " where ven_001 = :venda and emp_001 = :empresa for update"),
            {id_venda, id_empresa});
    if (q.Eof() || q.Fields(0).AsInteger() != coo || !q.Fields(1).AsString().isEmpty()) {
      mensagem = QStringLiteral("O cupom desta venda foi alterado em outra estação. Consulte a venda novamente!");
      return false;
    }
    q.Close();
    // Cancellations the printer does not give are kept as unknown: the claim
    // is then settled only by the printer's own confirmation.
    const bool lido = l.cancelados.tipo != TCanceladosECF::Nenhum;
    const int n = ExecutaSQLParametros(
        conexao_,
        QStringLiteral("insert into ecf_cancelamento_reserva (id_empresa, id_venda, coo, ecf_serie, ecf_cancelados,"
                       " ecf_cancelados_tipo, pid, inicio_sessao, estacao)"
                       " select :emp, :venda, :coo, :serie, :canc, :tipo, pid, backend_start, :estacao"
                       " from pg_stat_activity where pid = pg_backend_pid() on conflict do nothing"),
        {id_empresa, id_venda, coo, l.serie,
         lido ? QVariant(l.cancelados.valor) : QVariant(QMetaType(QMetaType::LongLong)),
         lido ? QVariant(static_cast<int>(l.cancelados.tipo)) : QVariant(QMetaType(QMetaType::Int)),
         NomeComputador()});
    if (n != 1) {
      mensagem = QStringLiteral("O cancelamento do cupom desta venda está em andamento em outra estação!");
      return false;
    }
    transacao.Commit();
  }
  try {
    FVURuECF->CancelaCupom();
  } catch (const std::exception&) {
    // The answer may be lost after the printer cancelled: it says which. Not
    // cancelled, or not known (the claim then kept), the printer's error goes on.
    if (AcertaCancelamento(id_venda, id_empresa) == TAcertoCancelamento::Concluido) return true;
    throw;
  }
  GravaCancelamento(coo);
  return true;
}

int TEmissorECF::RegravaPendentes(int id_empresa) {
  int n = outros_ ? outros_->RegravaPendentes(id_empresa) : 0;
  std::vector<int> vendas;
  {
    TQuery q(ConexaoPrincipal());
    AbreSQL(q,
            QStringLiteral("select r.id_venda from ecf_cancelamento_reserva r where r.id_empresa = :emp and not (") +
                kCancelamentoVivo + QStringLiteral(") order by r.id_venda"),
            {id_empresa});
    for (; !q.Eof(); q.Next()) vendas.push_back(q.Fields(0).AsInteger());
  }
  if (vendas.empty()) return n;
  // Only a station whose printer answers settles them; another printer leaves
  // them to the station that has the right one.
  try {
    GerarECF g;
    if (OnCriar) OnCriar(g);
    for (int v : vendas)
      if (g.AcertaCancelamento(v, id_empresa) == GerarECF::TAcertoCancelamento::Concluido) ++n;
  } catch (const std::exception&) {
  }
  return n;
}
