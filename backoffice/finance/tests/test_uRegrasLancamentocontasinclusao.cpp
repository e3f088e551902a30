// Statement entries and transfers on a real database: the refusals, the
// balance moved only for what is compensated, the alteration that replaces a
// pending entry, and failures halfway that leave nothing behind.
#include "BaseLancamentocontas.h"
#include "uRegrasLancamentocontas.h"
#include "uRegrasLancamentocontasinclusao.h"

namespace {

class Lancamento : public BaseLancamentocontas {
 protected:
  // Every entry is on account 4 by user 5, so the tests vary only type, day, value and compensado.
  // A compensado of 0 asks for a compensated entry and 1 for a pending one, which is still stored
  // as 0 when its date is today or earlier.
  TLancamentoConta Novo(int tipo, int dias, double valor, int compensado) {
    TLancamentoConta l;
    l.numero_conta_corrente = 4;
    l.id_usuario_lancamento = 5;
    l.tipo = tipo;
    l.data = hoje.addDays(dias);
    l.valor = valor;
    l.documento = QStringLiteral("77");
    l.observacao = QStringLiteral("ALUGUEL");
    l.compensado = compensado;
    return l;
  }
  // The condition is SQL over the row being inserted, such as "new.valor = 60". Only inserts that
  // match it raise, so a test can let the earlier writes pass and fail one chosen write. Updates
  // and deletes never reach the trigger.
  void FalhaEm(const std::string& condicao) {
    tdb.Exec("create function falha() returns trigger language plpgsql as $$ begin if " + condicao +
             " then raise exception 'falha injetada'; end if; return new; end $$;"
             "create trigger falha before insert on tipo_movimento for each row execute function falha();");
  }
};

// Each row repairs the field refused in the row before and leaves the later ones wrong, so the
// message proves the order of the checks. The value 0.004 is refused just as 0 is, and a document
// of one blank counts as empty. The last row is complete and fails only for a compensated entry
// dated tomorrow.
TEST_F(Lancamento, EntryRefusalsInOrder) {
  using R = TRecusaLancamento;
  struct Caso {
    int tipo, dias;
    bool sem_data;
    double valor;
    const char* documento;
    int compensado;
    const char* mensagem;
    R::Campo campo;
  };
  const Caso casos[] = {
      {-1, 0, true, 0, "", 0, "SELECIONE O TIPO DE MOVIMENTO", R::Tipo},
      {0, 0, true, 0, "", 0, "SELECIONE UMA DATA PARA O CRÉDITO OU DÉBITO", R::Data},
      {0, 0, false, 0, "", 0, "VALOR DE DOCUMENTO INVÁLIDO", R::Valor},
      {1, 0, false, 0.004, "", 0, "VALOR DE DOCUMENTO INVÁLIDO", R::Valor},
      {1, 0, false, 10, " ", 0, "PREENCHA O CAMPO DOCUMENTO", R::Documento},
      {1, 1, false, 10, "5", 0, "A DATA DO LANÇAMENTO COMPENSADO NÃO PODE SER MAIOR QUE A DATA ATUAL", R::Data},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    TLancamentoConta l = Novo(c.tipo, c.dias, c.valor, c.compensado);
    // Novo always fills in a date, so the missing one has to be cleared afterwards.
    if (c.sem_data) l.data = {};
    l.documento = QString::fromLatin1(c.documento);
    const TRecusaLancamento r = ConfirmaLancamentoConta(db, 1, l, hoje);
    EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(r.campo, c.campo);
  }
  // Everything but the account is valid here, so the refusal can only come from account 6, which
  // is inactive.
  TLancamentoConta inativa = Novo(0, 0, 10, 0);
  inativa.numero_conta_corrente = 6;
  EXPECT_EQ(ConfirmaLancamentoConta(db, 1, inativa, hoje).mensagem, QString::fromUtf8("CONTA CORRENTE NÃO ENCONTRADA"));
  // Checked once after all the refusals: none of them may have written a row or touched the
  // balance.
  EXPECT_EQ(Linhas("select count(*) from tipo_movimento"), "0");
  EXPECT_EQ(Saldo(), "100.00");
}

// The balance moves exactly when the entry is stored compensated.
TEST_F(Lancamento, EntriesAndTheBalance) {
  struct Caso {
    const char* nome;
    int tipo, dias, compensado;
    double valor;
    const char* saldo;
    int guardado;
  };
  // Type 0 adds and type 1 subtracts: from 100, an outflow of 80 leaves 20.00 and an inflow of
  // 12.5 gives 112.50. With compensado 1 the date decides: next week stays 1 and leaves 100.00,
  // while today or yesterday is stored as 0 and moves the balance at once.
  const Caso casos[] = {
      {"compensated outflow today", 1, 0, 0, 80, "20.00", 0},
      {"compensated entry last week", 0, -7, 0, 12.5, "112.50", 0},
      {"auto-compensate next week", 0, 7, 1, 80, "100.00", 1},
      {"auto-compensate today", 1, 0, 1, 30, "70.00", 0},
      {"auto-compensate yesterday", 0, -1, 1, 30, "130.00", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case needs the balance back at 100 and an empty table, because the select below expects
    // exactly one row.
    tdb.Exec("delete from tipo_movimento; update contacorrente set saldo = 100 where id_contacorrente = 4");
    ASSERT_TRUE(ConfirmaLancamentoConta(db, 1, Novo(c.tipo, c.dias, c.valor, c.compensado), hoje).Vazia());
    EXPECT_EQ(Saldo(), c.saldo);
    // Subtracting two dates gives whole days, so the second column must equal c.dias whatever day
    // the test runs. The closing 5/4/4 is the user, the situation and the account.
    EXPECT_EQ(Linhas("select tipo, data_emissao - current_date, valor, documento, observacao, compensado,"
                     " id_usuario_lancamento, id_situacao, id_contacorrente from tipo_movimento"),
              QStringLiteral("%1/%2/%3/77/ALUGUEL/%4/5/4/4")
                  .arg(c.tipo)
                  .arg(c.dias)
                  .arg(QString::number(c.valor, 'f', 2))
                  .arg(c.guardado));
  }
  // The pending one next week enters when the account is chosen on its day.
  tdb.Exec("delete from tipo_movimento; update contacorrente set saldo = 100 where id_contacorrente = 4");
  ASSERT_TRUE(ConfirmaLancamentoConta(db, 1, Novo(0, 7, 80, 1), hoje).Vazia());
  TRegrasLancamentocontas r(db, 1);
  // On the sixth day the entry is still in the future and the balance stays at 100.00. On the
  // seventh its date is reached and 80 is added, giving 180.00.
  ASSERT_EQ(r.EscolheConta("4", hoje.addDays(6)), "");
  EXPECT_EQ(Saldo(), "100.00");
  ASSERT_EQ(r.EscolheConta("4", hoje.addDays(7)), "");
  EXPECT_EQ(Saldo(), "180.00");
}

// Editing a pending outflow: the list gives its positive amount, and the
// confirmation replaces it with a new entry; the old one is gone.
TEST_F(Lancamento, AlterationReplacesThePendingEntry) {
  // A pending outflow of 45 due in five days. It has not entered the balance, which is why the
  // checks below still start from 100.00.
  const int antiga = Movimento(1, 5, 45, 1);
  TRegrasLancamentocontas r(db, 1);
  ASSERT_EQ(r.EscolheConta("4", hoje), "");
  // The last day of the range is the entry's own date, so finding one line also shows that the
  // upper limit is inclusive.
  ASSERT_EQ(r.Filtra(hoje, hoje.addDays(5)), "");
  ASSERT_EQ(r.linhas.size(), 1u);
  EXPECT_DOUBLE_EQ(r.linhas[0].valor, 45);

  TLancamentoConta l = Novo(1, 3, 60, 1);
  // The flag "A" and the id of the old entry go together: they turn the confirmation from a plain
  // entry into a replacement.
  l.flag_tipo = QStringLiteral("A");
  l.id_movimento_alteracao = antiga;
  ASSERT_TRUE(ConfirmaLancamentoConta(db, 1, l, hoje).Vazia());
  // A greater id shows that a row was inserted rather than updated, and a single line in the
  // result shows that the old one was deleted.
  EXPECT_EQ(Linhas("select id_movimento > " + QString::number(antiga) +
                   ", tipo, valor, data_emissao - current_date, compensado from tipo_movimento"),
            "true/1/60.00/3/1");
  EXPECT_EQ(Saldo(), "100.00");

  // Altered into a compensated entry dated today: in the balance at once.
  const int nova = Linhas("select id_movimento from tipo_movimento").toInt();
  l.id_movimento_alteracao = nova;
  l.data = hoje;
  ASSERT_TRUE(ConfirmaLancamentoConta(db, 1, l, hoje).Vazia());
  // 100 less 60. The replaced entry was pending, so there is nothing to give back to the balance
  // first.
  EXPECT_EQ(Saldo(), "40.00");
  EXPECT_EQ(Linhas("select count(*), min(compensado) from tipo_movimento"), "1/0");
}

// The entry being altered was compensated, deleted or replaced by another
// station: nothing is written; and a failing insert keeps the old entry.
TEST_F(Lancamento, AlterationRefusedOrFailedKeepsTheOldEntry) {
  // Each statement changes the row after its id was taken, as another station would. Adding 100 to
  // the id makes the remembered one point to nothing, which stands for both a deletion and a
  // replacement.
  const std::pair<const char*, const char*> casos[] = {
      {"update tipo_movimento set compensado = 0", "ESSE TÍTULO JÁ FOI COMPENSADO, NÃO É POSSÍVEL ALTERAR"},
      {"update tipo_movimento set id_situacao = 2", "ESSE TÍTULO JÁ FOI BAIXADO OU CANCELADO ANTERIORMENTE"},
      {"update tipo_movimento set id_movimento = id_movimento + 100",
       "ESSE LANÇAMENTO FOI ALTERADO OU EXCLUÍDO EM OUTRA ESTAÇÃO"},
  };
  for (const auto& [mudanca, mensagem] : casos) {
    SCOPED_TRACE(mudanca);
    tdb.Exec("delete from tipo_movimento");
    TLancamentoConta l = Novo(0, 0, 60, 0);
    // The replacement is a compensated inflow of 60 dated today, so if it slipped through, both
    // the sum of 45.00 and the balance of 100.00 would change.
    l.flag_tipo = QStringLiteral("A");
    l.id_movimento_alteracao = Movimento(0, 2, 45, 1);
    tdb.Exec(mudanca);
    EXPECT_EQ(ConfirmaLancamentoConta(db, 1, l, hoje).mensagem, QString::fromUtf8(mensagem));
    EXPECT_EQ(Linhas("select count(*), sum(valor) from tipo_movimento"), "1/45.00");
    EXPECT_EQ(Saldo(), "100.00");
  }
  tdb.Exec("delete from tipo_movimento");
  TLancamentoConta l = Novo(0, 0, 60, 0);
  l.flag_tipo = QStringLiteral("A");
  l.id_movimento_alteracao = Movimento(0, 2, 45, 1);
  // The old entry is worth 45 and the replacement 60, so the trigger stops only the replacement's
  // insert. The old row must survive with its value and its pending mark.
  FalhaEm("new.valor = 60");
  EXPECT_ANY_THROW(ConfirmaLancamentoConta(db, 1, l, hoje));
  EXPECT_EQ(Linhas("select count(*), sum(valor), min(compensado) from tipo_movimento"), "1/45.00/1");
  EXPECT_EQ(Saldo(), "100.00");
}

TEST_F(Lancamento, TransferMovesBothBalancesWithOneEntryEach) {
  // In order: the account debited, the account credited, the user and the value.
  const TTransferenciaConta t{4, 5, 5, 200};
  ASSERT_TRUE(ConfirmaTransferenciaContas(db, 1, t, hoje).Vazia());
  // 100 less 200: a transfer may take the account below zero and is not refused for it.
  EXPECT_EQ(Saldo(4), "-100.00");
  EXPECT_EQ(Saldo(5), "200.00");
  // The debit is written first and carries compensado 2, the credit follows with 3. "Ted/Doc" is a
  // single column, although its slash looks like the column separator.
  EXPECT_EQ(Linhas("select id_contacorrente, tipo, data_emissao = current_date, valor, documento, observacao,"
                   " compensado, id_usuario_lancamento, id_situacao from tipo_movimento order by id_movimento"),
            "4/1/true/200.00/Ted/Doc/Transferência entre Conta:  555-5/2/5/4;"
            "5/0/true/200.00/Ted/Doc/Transferência entre Conta:  555-5/3/5/4");
  // Choosing either account afterwards marks its transfer entry, adding nothing.
  for (const char* conta : {"4", "5"}) {
    TRegrasLancamentocontas r(db, 1);
    ASSERT_EQ(r.EscolheConta(QString::fromLatin1(conta), hoje), "");
  }
  EXPECT_EQ(Saldo(4), "-100.00");
  EXPECT_EQ(Saldo(5), "200.00");
  // Choosing the accounts turned the marks 2 and 3 into 0. Had the entries been treated as pending
  // ones, the balances would have moved twice.
  EXPECT_EQ(Linhas("select string_agg(compensado::text, ',') from tipo_movimento"), "0,0");
}

TEST_F(Lancamento, TransferRefusals) {
  using R = TRecusaLancamento;
  struct Caso {
    TTransferenciaConta t;
    const char* mensagem;
    R::Campo campo;
  };
  // The same account twice has its own message. A missing account and a value of zero or less
  // share one, which points to the value field, while an account that cannot be used points to the
  // account.
  const Caso casos[] = {
      {{4, 4, 5, 10},
       "A CONTA A SER CREDITADA NÃO PODE SER A MESMA CONTA A SER DEBITADA, POR FAVOR INFORME UMA OUTRA CONTA",
       R::Conta},
      {{4, 0, 5, 10}, "POR FAVOR SELECIONA UMA CONTA E O VALOR", R::Valor},
      {{4, 5, 5, 0}, "POR FAVOR SELECIONA UMA CONTA E O VALOR", R::Valor},
      {{4, 5, 5, -3}, "POR FAVOR SELECIONA UMA CONTA E O VALOR", R::Valor},
      {{4, 6, 5, 10}, "CONTA CORRENTE NÃO ENCONTRADA", R::Conta},  // inactive
      {{4, 1, 5, 10}, "CONTA CORRENTE NÃO ENCONTRADA", R::Conta},  // company 2's
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    const TRecusaLancamento r = ConfirmaTransferenciaContas(db, 1, c.t, hoje);
    EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(r.campo, c.campo);
  }
  EXPECT_EQ(Linhas("select count(*) from tipo_movimento"), "0");
  EXPECT_EQ(Linhas("select string_agg(saldo::text, ',' order by id_empresa, id_contacorrente) from contacorrente"),
            "100.00,0.00,0.00,0.00");
}

// The credit entry, the last write of a transfer, fails: both balances and no
// entry remain as before.
TEST_F(Lancamento, TransferFailingInItsSecondHalfLeavesNothing) {
  // Only the credit entry carries compensado 3. The debit passes the trigger, so its entry and the
  // changed balances must be rolled back.
  FalhaEm("new.compensado = 3");
  EXPECT_ANY_THROW(ConfirmaTransferenciaContas(db, 1, {4, 5, 5, 200}, hoje));
  EXPECT_EQ(Saldo(4), "100.00");
  EXPECT_EQ(Saldo(5), "0.00");
  EXPECT_EQ(Linhas("select count(*) from tipo_movimento"), "0");
}

}  // namespace
