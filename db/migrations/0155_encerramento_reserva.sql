-- A sale claimed by a closing that waits on its fiscal document. The closing
-- rows and cash items are committed with the claim; the document is issued with
-- no transaction open; a second transaction then finishes the closing (stock,
-- status, the document's number and key) or removes the claim and its rows. A
-- station that dies in between leaves the claim: its backend (pid and start
-- time) is gone from pg_stat_activity, so a later call knows nobody is working on
-- it and finishes or undoes it from what the issuer says happened. What the
-- finish writes is kept here, so it needs nothing of the window that died.
create table encerramento_reserva (
  id_empresa        integer not null,
  id_venda          integer not null,
  enc_001           integer not null,
  tipofiscal        varchar(10) not null,
  pid               integer not null,
  inicio_sessao     timestamptz not null,
  estacao           varchar(100),
  data              timestamp not null default localtimestamp,
  modo_pdv          boolean not null,
  aguarda_liberacao boolean not null,
  valor_venda       numeric(15, 2) not null,
  acrescimos        numeric(15, 2) not null,
  descontos         numeric(15, 2) not null,
  vendas_importadas integer[] not null default '{}',
  cartoes           integer[] not null default '{}',
  primary key (id_empresa, id_venda),
  foreign key (id_empresa, id_venda) references venda (emp_001, ven_001) on delete cascade
);
