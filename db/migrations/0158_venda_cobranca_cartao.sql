-- A sale whose cards a closing window is charging. It is taken and committed
-- before the first card is charged, so a second station confirming the same sale
-- at the same moment is refused before it charges the customer again, and no
-- other station closes the sale while the approvals wait in the window. Like a
-- closing's claim it lives with the station's backend (pid and start time): a
-- dead station's is ignored. It goes when the sale closes or the window that
-- took it is closed.
create table venda_cobranca_cartao (
  id_empresa    integer not null,
  id_venda      integer not null,
  pid           integer not null,
  inicio_sessao timestamptz not null,
  estacao       varchar(100),
  data          timestamp not null default localtimestamp,
  primary key (id_empresa, id_venda),
  foreign key (id_empresa, id_venda) references venda (emp_001, ven_001) on delete cascade
);
