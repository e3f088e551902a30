-- A cancellation of a sale's ECF coupon, claimed and committed before the
-- printer is asked: the coupon's COO, the printer's serial number and its
-- cancelled-coupon counter at that moment, and the session that asked. The
-- printer's answer is then recorded in the sale (ven_034) and the claim goes in
-- the same transaction. A claim left behind (a lost answer, a write that
-- failed, a station that died) is settled by asking that printer: its counter
-- grew and its last document is the cancellation, the coupon is cancelled and
-- recorded; the counter and COO as claimed, nothing happened and the claim goes.
create table ecf_cancelamento_reserva (
  id_empresa     integer not null,
  id_venda       integer not null,
  coo            integer not null,
  ecf_serie      varchar(40) not null,
  ecf_cancelados integer not null,
  pid            integer not null,
  inicio_sessao  timestamptz not null,
  estacao        varchar(100),
  criado_em      timestamp not null default localtimestamp,
  primary key (id_empresa, id_venda)
);

-- The serial number of the printer that issued a sale's coupon is kept with
-- the coupon (ven_036, as the SAT's serial): room for a printer's full serial.
alter table venda alter column ven_036 type varchar(40);
alter table venda_documento_fiscal alter column ven_036 type varchar(40);
