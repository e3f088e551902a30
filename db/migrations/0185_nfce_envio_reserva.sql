-- A station's claim on a sale's NFC-e while it talks to the tax authority
-- about it: the sending of a note issued off line ('CONTINGENCIA') or its
-- cancellation ('CANCELAMENTO'). The claim is committed before the call and
-- removed when the answer is written, so a second station asking for the same
-- note meanwhile is told so instead of sending it again, and no row lock is
-- held while the authority answers. A station that dies in between leaves the
-- claim: its backend (pid and start time) is gone from pg_stat_activity, so
-- the next station takes the claim over and asks the authority again.
create table nfce_envio_reserva (
  id_empresa    integer not null,
  id_venda      integer not null,
  operacao      varchar(20) not null,
  pid           integer not null,
  inicio_sessao timestamptz not null,
  estacao       varchar(100),
  data          timestamp not null default localtimestamp,
  primary key (id_empresa, id_venda),
  foreign key (id_empresa, id_venda) references venda (emp_001, ven_001) on delete cascade
);
