// The end of a closing and the claim that spans the fiscal document: the claim
// is written with the closing rows and committed, the document issued with no
// transaction open, and a second transaction finishes the closing or removes it.
// A claim whose station died is taken for this session (under its lock, so two
// stations never settle it both) and settled from what the issuer says
// happened.
#include <QStringList>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uEncerramentoVenda.h"
#include "uFuncoes.h"
#include "uRotinasSQL.h"
#include "uServicosVenda.h"
#include "uTravaVenda.h"

namespace {

std::vector<int> IdsDe(const QString& texto) {
  std::vector<int> r;
  QString t = texto;
  t.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
  for (const QString& p : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) r.push_back(p.toInt());
  return r;
}

const QString kReservaViva = QStringLiteral(
    "exists (select 1 from pg_stat_get_activity(r.pid) a where a.pid = r.pid and a.backend_start = r.inicio_sessao)"
    " and r.pid <> pg_backend_pid()");

QString TextoVendaEmCobranca(const QString& estacao) {
  return QStringLiteral("Esta venda está sendo paga com cartão em outra estação%1!")
      .arg(estacao.trimmed().isEmpty() ? QString() : QStringLiteral(" (") + estacao.trimmed() + QLatin1Char(')'));
}

}  // namespace

int UltimaVendaEncerradaNaEstacao(QSqlDatabase conexao, int id_empresa) {
  TQuery q(conexao);
  if (!AbreSQL(q,
               QStringLiteral("select e.ven_001 from encerravenda e join venda v on v.ven_001 = e.ven_001"
                              " and v.emp_001 = e.emp_001 where e.emp_001 = :emp and e.estacao = :estacao"
                              " and v.sit_001 = 1 order by e.enc_001 desc limit 1"),
               {id_empresa, NomeComputador()}))
    return 0;
  return q.Fields(0).AsInteger();
}

std::optional<QString> TEncerramentoVenda::CobrancaDeOutraEstacao(int id_venda) {
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select r.estacao from venda_cobranca_cartao r where r.id_empresa = :emp"
                              " and r.id_venda = :venda and ") +
                   kReservaViva,
               {empresa_, id_venda}))
    return std::nullopt;
  return TextoVendaEmCobranca(q.Fields(0).AsString());
}

std::optional<QString> TEncerramentoVenda::ReservaCobranca(int id_venda) {
  TransacaoBanco transacao(conexao_);
  QString recusa;
  if (!TravaVendaParaEscrita(conexao_, empresa_, id_venda, {0, 6, 8, 19, 21}, &recusa)) return recusa;
  if (const auto outra = CobrancaDeOutraEstacao(id_venda)) return outra;
  Executa(QStringLiteral("insert into venda_cobranca_cartao (id_empresa, id_venda, pid, inicio_sessao, estacao)"
                         " select :emp, :venda, pid, backend_start, :estacao from pg_stat_activity"
                         " where pid = pg_backend_pid()"
                         " on conflict (id_empresa, id_venda) do update set pid = excluded.pid,"
                         " inicio_sessao = excluded.inicio_sessao, estacao = excluded.estacao, data = localtimestamp"),
          {empresa_, id_venda, NomeComputador()});
  transacao.Commit();
  return std::nullopt;
}

void TEncerramentoVenda::LiberaCobranca(int id_venda) {
  Executa(QStringLiteral("delete from venda_cobranca_cartao where id_empresa = :emp and id_venda = :venda"
                         " and pid = pg_backend_pid()"),
          {empresa_, id_venda});
}

int TEncerramentoVenda::Conclui(const TConclusao& c) {
  // The stock exit, with the lines marked as closed, and in the same statement
  // the status and totals, and the document recorded for the sale (by this
  // closing or an earlier attempt), in one update of the sale. The SAT issuer
  // has written the kind the device gave (an MF-e is "MFE") and the serial
  // number; a serial it could not learn is no reason to lose the one stored.
  TQuery q(conexao_);
  QVariantList valores{empresa_, c.id_venda, IdOuNulo(usuario_), c.valor_venda};
  if (!c.modo_pdv) valores << (c.aguarda_liberacao ? 1 : 0);
  valores << c.acrescimos << c.descontos;
  AbreSQL(q,
          BaixaEstoqueCTE() +
              QStringLiteral(", fechada as (update venda v set sit_001 = 1, ven_009 = :valor_venda,") +
              (c.modo_pdv ? QString() : QStringLiteral(" ven_015 = :liberacao,")) +
              QStringLiteral(
                  " ven_008 = :valor_acrescimos, ven_007 = :valor_descontos,"
                  " tipofiscal = case when d.id_venda is null or (d.tipofiscal = 'SAT' and v.tipofiscal = 'MFE')"
                  " then v.tipofiscal else d.tipofiscal end,"
                  " numero_cupom = case when d.id_venda is null then v.numero_cupom else d.numero_cupom end,"
                  " ven_036 = coalesce(d.ven_036, v.ven_036),"
                  " ven_037 = case when d.id_venda is null then v.ven_037 else d.ven_037 end,"
                  " ven_038 = case when d.id_venda is null then v.ven_038 else d.ven_038 end"
                  " from (select 1) um left join venda_documento_fiscal d on d.id_empresa = :emp"
                  " and d.id_venda = :venda"
                  " where v.emp_001 = :emp and v.ven_001 = :venda returning d.tipofiscal, d.numero_cupom)"
                  " select f.tipofiscal, f.numero_cupom, (select count(*) from me), (select count(*) from mr)"
                  " from fechada f"),
          valores);
  // An NFC-e's number is the sale's receipt number: a receipt number drawn over
  // it would lose the note's number (and may be another note's).
  const bool numeroDaNFCe = c.modo_pdv && c.fiscal && !q.Eof() && q.Fields(0).AsString() == QLatin1String("NFCE");
  const int numeroNFCe = numeroDaNFCe ? q.Fields(1).AsInteger() : 0;
  q.Close();
  MarcaCartoes(c.id_venda, c.cartoes, c.enc_001);
  AbsorveImportadas(c.id_venda, c.vendas_importadas);
  // The claim goes (the claimed closing took it off as it read it), and a closed
  // sale is charged no more: whoever was charging it is done.
  if (!c.reserva_retirada) RetiraReserva(c.id_venda);
  if (numeroDaNFCe) return numeroNFCe;
  return c.modo_pdv || !c.fiscal ? NumeroCupom(c.id_venda) : 0;
}

std::optional<TEncerramentoVenda::TConclusao> TEncerramentoVenda::RetiraReserva(int id_venda, bool trava) {
  // Locking the sale in the same statement: every delete waits on the lock
  // (its condition reads it, once, before any row), so the sale is still
  // locked before its claim, as by TravaVendaDaReserva.
  const QString travada = trava ? QStringLiteral(" and (select count(*) from trava) >= 0") : QString();
  TQuery q(conexao_);
  if (!AbreSQL(q,
               (trava ? QStringLiteral("with trava as (select 1 from venda where emp_001 = :emp and ven_001 = :venda"
                                       " for update), cobranca as (")
                      : QStringLiteral("with cobranca as (")) +
                   QStringLiteral("delete from venda_cobranca_cartao where id_empresa = :emp"
                                  " and id_venda = :venda") +
                   travada +
                   QStringLiteral(" returning 1)"
                                  " delete from encerramento_reserva where id_empresa = :emp and id_venda = :venda") +
                   travada +
                   QStringLiteral(" returning enc_001, modo_pdv, aguarda_liberacao, valor_venda, acrescimos,"
                                  " descontos, vendas_importadas, cartoes"),
               {empresa_, id_venda}))
    return std::nullopt;
  TConclusao c;
  c.id_venda = id_venda;
  c.enc_001 = q.Fields(0).AsInteger();
  c.modo_pdv = q.Fields(1).AsBoolean();
  c.aguarda_liberacao = q.Fields(2).AsBoolean();
  c.valor_venda = q.Fields(3).AsFloat();
  c.acrescimos = q.Fields(4).AsFloat();
  c.descontos = q.Fields(5).AsFloat();
  c.vendas_importadas = IdsDe(q.Fields(6).AsString());
  c.cartoes = IdsDe(q.Fields(7).AsString());
  c.fiscal = true;
  c.reserva_retirada = true;
  return c;
}

void TEncerramentoVenda::TravaVendaDaReserva(int id_venda) {
  // The sale first, as every writer locks it, then its claim.
  TQuery q(conexao_);
  AbreSQL(q, QStringLiteral("select 1 from venda where emp_001 = :emp and ven_001 = :venda for update"),
          {empresa_, id_venda});
}

bool TEncerramentoVenda::FinalizaReserva(int id_venda, int& numero_cupom,
                                         const std::function<void(QSqlDatabase)>& grava_ao_concluir) {
  TransacaoBanco transacao(conexao_);
  // The sale locked, then the claim taken off as it is read (locked like a row
  // read for update): none left means another station settled it.
  const std::optional<TConclusao> c = RetiraReserva(id_venda, true);
  if (!c) return false;
  numero_cupom = Conclui(*c);
  if (grava_ao_concluir) grava_ao_concluir(conexao_);
  transacao.Commit();
  return true;
}

TEncerramentoVenda::TDesfeita TEncerramentoVenda::DesfazReserva(int id_venda, int* numero_cupom) {
  TransacaoBanco transacao(conexao_);
  TravaVendaDaReserva(id_venda);
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select enc_001 from encerramento_reserva where id_empresa = :emp and id_venda = :venda"
                              " for update"),
               {empresa_, id_venda}))
    return TDesfeita::Ausente;
  const int enc = q.Fields(0).AsInteger();
  // The registers of the cash items it would take out next, as a closing
  // locks them (after the sale, in the order of their ids), and read under the
  // lock: a register closing waits for this, and one that came first has
  // counted these items in its stored total. They must not leave a closed
  // register: the closing stands then, without its document, and its payments
  // with it. (Advance items only go back to their sale: no register moves.)
  AbreSQL(q,
          QStringLiteral("select count(*) filter (where id_situacao <> 4) from (select id_caixa, id_situacao from caixa"
                         " where id_empresa = :emp and id_caixa in (select id_caixa from caixaitem"
                         " where id_empresa = :emp and not antecipado and (id_encerravenda = :enc or id_venda = :venda))"
                         " order by id_caixa for share) caixas"),
          {empresa_, enc, id_venda});
  const bool caixaFechado = q.Fields(0).AsInteger() > 0;
  q.Close();
  if (caixaFechado) {
    std::optional<TConclusao> c = RetiraReserva(id_venda);
    if (!c) return TDesfeita::Ausente;
    c->fiscal = false;
    const int numero = Conclui(*c);
    transacao.Commit();
    if (numero_cupom) *numero_cupom = numero;
    return TDesfeita::ConcluidaSemDocumento;
  }
  Executa(QStringLiteral("delete from encerramento_reserva where id_empresa = :emp and id_venda = :venda"),
          {empresa_, id_venda});
  // The advance cash items the closing took over go back to the sale that paid
  // them (an imported tab keeps its own until a closing absorbs it).
  Executa(QStringLiteral("update caixaitem ci set id_venda = p.id_venda from venda_pag_antecipado p"
                         " where ci.id_empresa = p.id_empresa and ci.id_caixa = p.id_caixa and ci.item = p.id_caixaitem"
                         " and ci.id_empresa = :emp and ci.id_encerravenda = :enc and ci.antecipado"),
          {empresa_, enc});
  // The claim's closing is the sale's only one (an earlier one went when it was
  // written): it goes with its cash items, receivables and account debit.
  LimpaEncerramentoAnterior(id_venda);
  transacao.Commit();
  return TDesfeita::Desfeita;
}

void TEncerramentoVenda::RemoveReservaDocumento(int id_venda) {
  TransacaoBanco transacao(conexao_);
  Executa(QStringLiteral("delete from encerramento_reserva where id_empresa = :emp and id_venda = :venda"
                         " and somente_documento"),
          {empresa_, id_venda});
  transacao.Commit();
}

TEncerramentoVenda::TTomada TEncerramentoVenda::TomaReserva(int id_venda) {
  TransacaoBanco transacao(conexao_);
  TravaVendaDaReserva(id_venda);
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select ") + kReservaViva +
                   QStringLiteral(" from encerramento_reserva r where r.id_empresa = :emp and r.id_venda = :venda"
                                  " for update"),
               {empresa_, id_venda}))
    return TTomada::Ausente;
  // Re-checked under the lock: a station that took it a moment ago is alive.
  if (q.Fields(0).AsBoolean()) return TTomada::Viva;
  q.Close();
  Executa(QStringLiteral("update encerramento_reserva r set pid = a.pid, inicio_sessao = a.backend_start"
                         " from pg_stat_activity a where a.pid = pg_backend_pid()"
                         " and r.id_empresa = :emp and r.id_venda = :venda"),
          {empresa_, id_venda});
  transacao.Commit();
  return TTomada::Tomada;
}

void TEncerramentoVenda::SoltaReserva(int id_venda, const QString& motivo) {
  // No backend has pid 0: the claim reads as abandoned again, for the next try
  // of any station, with why this try could not settle it.
  TransacaoBanco transacao(conexao_);
  Executa(QStringLiteral("update encerramento_reserva set pid = 0, motivo_pendencia = :motivo"
                         " where id_empresa = :emp and id_venda = :venda and pid = pg_backend_pid()"),
          {motivo.left(1000), empresa_, id_venda});
  transacao.Commit();
}

TSituacaoDocumento TEncerramentoVenda::ConsultaDocumento(TDocumentoFiscal documento, int id_venda,
                                                         TResultadoFiscal& f) {
  TEmissorFiscal* emissor = EmissorFiscal();
  if (!emissor) {
    f.mensagem = QStringLiteral("Nenhum emissor de documentos fiscais está instalado nesta estação.");
    return TSituacaoDocumento::Desconhecida;
  }
  try {
    return emissor->Consulta(documento, id_venda, empresa_, f);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    // The claim is this session's by now: a failure of the question is a fate
    // still unknown, and the claim goes back for the next try.
    f.emitido = false;
    f.mensagem = QString::fromUtf8(e.what());
    return TSituacaoDocumento::Desconhecida;
  }
}

std::optional<QString> TEncerramentoVenda::Retoma(int id_venda, bool* concluida, int* numero_cupom) {
  if (concluida) *concluida = false;
  resolvida_ = false;
  retomada_ = TEncerramentoRetomado{};
  retomada_.id_venda = id_venda;
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select r.tipofiscal, ") + kReservaViva +
                   QStringLiteral(", exists (select 1 from venda_documento_fiscal d where d.id_empresa = r.id_empresa"
                                  " and d.id_venda = r.id_venda), r.somente_documento, r.estacao,"
                                  // The sale's number is the document's once it was marked with it.
                                  " case when v.tipofiscal = r.tipofiscal then coalesce(v.numero_cupom, 0) else 0 end,"
                                  " v.ven_036"
                                  " from encerramento_reserva r join venda v on v.emp_001 = r.id_empresa"
                                  " and v.ven_001 = r.id_venda where r.id_empresa = :emp and r.id_venda = :venda"),
               {empresa_, id_venda}))
    return std::nullopt;
  const TDocumentoFiscal documento = DocumentoFiscalDoTipo(q.Fields(0).AsString());
  const bool viva = q.Fields(1).AsBoolean();
  bool emitido = q.Fields(2).AsBoolean();
  const bool somente_documento = q.Fields(3).AsBoolean();
  retomada_.documento = documento;
  retomada_.estacao = q.Fields(4).AsString().trimmed();
  retomada_.numero = q.Fields(5).AsInteger();
  retomada_.serie = q.Fields(6).AsString().trimmed();
  q.Close();
  if (viva) return TextoVendaEmEncerramento();
  // The claim is this session's before anyone outside is asked: two stations
  // settling it at once would both ask, and one could undo what the other
  // finished.
  switch (TomaReserva(id_venda)) {
    case TTomada::Ausente: return std::nullopt;  // settled meanwhile
    case TTomada::Viva: return TextoVendaEmEncerramento();
    case TTomada::Tomada: break;
  }
  // Not settled now: given back for the next try, with the issuer's own words
  // (the transport's cause, the station whose SAT holds it) kept in the claim.
  const auto pendente = [&](const QString& padrao, const TResultadoFiscal& f) -> std::optional<QString> {
    const QString causa = f.mensagem.trimmed();
    SoltaReserva(id_venda, causa.isEmpty() ? padrao : causa);
    resolvida_ = false;
    retomada_.desfecho = TEncerramentoRetomado::TDesfecho::Pendente;
    retomada_.motivo = causa.isEmpty() ? padrao : causa;
    return causa.isEmpty() ? padrao : causa;
  };
  const auto registraEmitido = [&](const TResultadoFiscal& f) {
    RegistraDocumentoEmitido(id_venda, documento, f);
    if (f.numero > 0) retomada_.numero = f.numero;
    if (!f.serie.isEmpty()) retomada_.serie = f.serie;
    retomada_.chave = f.chave;
  };
  if (somente_documento) {
    // No closing went with it: the document, if the issuer made it, is
    // recorded, and the claim goes either way.
    if (!emitido) {
      TResultadoFiscal f;
      const TSituacaoDocumento s = ConsultaDocumento(documento, id_venda, f);
      if (s == TSituacaoDocumento::Desconhecida)
        return pendente(QStringLiteral("O documento fiscal emitido antes para esta venda não pôde ser consultado."
                                       " Tente novamente!"),
                        f);
      if (s == TSituacaoDocumento::Emitido) registraEmitido(f);
    }
    RemoveReservaDocumento(id_venda);
    resolvida_ = true;
    retomada_.desfecho = TEncerramentoRetomado::TDesfecho::SomenteDocumento;
    return std::nullopt;
  }
  if (!emitido) {
    TResultadoFiscal f;
    const TSituacaoDocumento s = ConsultaDocumento(documento, id_venda, f);
    if (s == TSituacaoDocumento::Desconhecida)
      return pendente(QStringLiteral("O documento fiscal de um encerramento interrompido desta venda não pôde ser"
                                     " consultado. Tente novamente!"),
                      f);
    if (s == TSituacaoDocumento::NaoEmitido) {
      int numero = 0;
      const TDesfeita desfeita = DesfazReserva(id_venda, &numero);
      resolvida_ = desfeita != TDesfeita::Ausente;
      if (desfeita == TDesfeita::ConcluidaSemDocumento) {
        // Its register was closed with its payments: the closing stands, and so
        // do its cards.
        retomada_.desfecho = TEncerramentoRetomado::TDesfecho::ConcluidaSemDocumento;
        retomada_.numero = numero;
        if (concluida) *concluida = true;
        if (numero_cupom) *numero_cupom = numero;
        ConfirmaCartoes(id_venda);
        DesfazCartoesPendentes(id_venda);
      } else {
        retomada_.desfecho = TEncerramentoRetomado::TDesfecho::Desfeita;
      }
      // The cards a start kept for the claim are undone now, not at the next start.
      if (TTefCartao* tef = TefCartao()) tef->ResolverPendentes();
      return std::nullopt;
    }
    registraEmitido(f);
  }
  int numero = 0;
  const bool finalizou = FinalizaReserva(id_venda, numero);
  resolvida_ = true;
  if (concluida) *concluida = finalizou;
  if (numero_cupom) *numero_cupom = numero;
  if (finalizou) {
    retomada_.desfecho = TEncerramentoRetomado::TDesfecho::Concluida;
    if (retomada_.chave.isEmpty()) {
      // Recorded before this try (the station died after the record): the
      // document as the record holds it.
      TQuery d(conexao_);
      if (AbreSQL(d,
                  QStringLiteral("select numero_cupom, ven_036, ven_038 from venda_documento_fiscal"
                                 " where id_empresa = :emp and id_venda = :venda"),
                  {empresa_, id_venda})) {
        if (d.Fields(0).AsInteger() > 0) retomada_.numero = d.Fields(0).AsInteger();
        if (!d.Fields(1).AsString().trimmed().isEmpty()) retomada_.serie = d.Fields(1).AsString().trimmed();
        retomada_.chave = d.Fields(2).AsString().trimmed();
      }
    }
    // The claim's cards stand now: confirmed at once, those of this run through
    // its pending list, those a start kept from their backups.
    ConfirmaCartoes(id_venda);
    DesfazCartoesPendentes(id_venda);
    if (TTefCartao* tef = TefCartao()) tef->ResolverPendentes();
  }
  return std::nullopt;
}

int TEncerramentoVenda::RetomaAbandonadas(std::vector<TEncerramentoRetomado>* relato) {
  std::vector<int> vendas;
  {
    TQuery q(conexao_);
    AbreSQL(q,
            QStringLiteral("select r.id_venda from encerramento_reserva r where r.id_empresa = :emp and not (") +
                kReservaViva + QStringLiteral(") order by r.id_venda"),
            {empresa_});
    for (; !q.Eof(); q.Next()) vendas.push_back(q.Fields(0).AsInteger());
  }
  int n = 0;
  // Counted only when settled here: a claim another station settled meanwhile
  // is not this one's. One claim that fails is told and the others still go.
  for (int v : vendas) {
    std::optional<QString> recusa;
    try {
      recusa = Retoma(v);
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& e) {
      if (!relato) throw;
      retomada_.desfecho = TEncerramentoRetomado::TDesfecho::Pendente;
      retomada_.motivo = QString::fromUtf8(e.what());
      resolvida_ = false;
      recusa = retomada_.motivo;
    }
    if (!recusa && resolvida_) ++n;
    // A claim a live station took meanwhile is that station's to tell.
    if (relato && (resolvida_ || retomada_.desfecho == TEncerramentoRetomado::TDesfecho::Pendente))
      relato->push_back(retomada_);
  }
  // Documents issued whose back-end data did not reach the sale.
  if (TEmissorFiscal* emissor = EmissorFiscal()) emissor->RegravaPendentes(empresa_);
  return n;
}
