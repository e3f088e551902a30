-- Finance: chart of accounts, bank accounts and their movements, payment terms,
-- payables and receivables. Statuses: creceber/cpagar 4 open, 7 paid,
-- 2 cancelled; creceber_parcela 4 valid, 2 cancelled; tipo_movimento 4 active,
-- 2 deleted; conta, contacorrente, condicaopagamento 4 active, 3 inactive.
-- especie: 0 boleto, 1 card (payables) or local (receivables), 2 cheque,
-- 3 store credit, 4 account debit, 5 duplicata, 6 loose note, 7 promissory note.

create table conta (
  id_conta    serial not null,
  id_empresa  integer not null,
  descricao   varchar(100) not null,
  b_pagar     boolean not null default false,
  b_receber   boolean not null default false,
  id_situacao integer not null default 4,
  primary key (id_empresa, id_conta)
);

create table contacorrente (
  id_contacorrente serial not null,
  id_empresa  integer not null,
  banco       varchar(100),
  agencia     varchar(20),
  conta       varchar(30),
  titular     varchar(50),
  saldo       numeric(15,2) not null default 0,
  observacao  varchar(100),
  id_situacao integer not null default 4,
  primary key (id_empresa, id_contacorrente)
);

-- Bank movements of payments of payables and receivables; each one also moves
-- contacorrente.saldo.
create table movimentocontacorrente (
  id_movimento     serial primary key,
  id_empresa       integer not null,
  id_contacorrente integer not null,
  id_cpagar        integer,
  id_creceber      integer,
  valor            numeric(15,2) not null check (valor >= 0),
  tipo_movimento   varchar(1) not null,   -- "E" credit, "S" debit
  id_usuario       integer,
  observacao       text,
  data             timestamp not null default localtimestamp,
  foreign key (id_empresa, id_contacorrente) references contacorrente (id_empresa, id_contacorrente)
);

-- Bank statement entries. tipo 0 entry, 1 outflow; compensado 0 in the balance,
-- 1 pending until its date, 2 transfer out, 3 transfer in (both already applied).
create table tipo_movimento (
  id_movimento     serial primary key,
  id_empresa       integer not null,
  id_contacorrente integer not null,
  tipo             integer not null,
  data_emissao     date not null,
  valor            numeric(15,2) not null check (valor >= 0),
  documento        varchar(50),
  observacao       varchar(140),
  id_usuario_lancamento integer,
  id_situacao      integer not null default 4,
  compensado       integer not null default 0,
  foreign key (id_empresa, id_contacorrente) references contacorrente (id_empresa, id_contacorrente)
);
create index tipo_movimento_conta on tipo_movimento (id_empresa, id_contacorrente, data_emissao);

create table condicaopagamento (
  id_condicaopagamento integer not null,
  id_empresa        integer not null,
  descricao         varchar(100) not null,
  numero_parcelas   integer not null default 1,
  periodicidade     integer,
  periodicidade_inicio integer default 0,
  possui_entrada    boolean not null default false,
  id_situacao       integer not null default 4,
  primary key (id_empresa, id_condicaopagamento)
);

create table condicaopagamentoparcela (
  id_condicaopagamento integer not null,
  id_empresa  integer not null,
  nro_parcela integer not null,
  dias_prazo  integer not null default 0,
  primary key (id_empresa, id_condicaopagamento, nro_parcela),
  foreign key (id_empresa, id_condicaopagamento)
    references condicaopagamento (id_empresa, id_condicaopagamento) on delete cascade
);

create table cpagar (
  id_cpagar       serial primary key,
  id_empresa      integer not null,
  id_fornecedor   integer,
  id_conta        integer not null,
  data            timestamp not null default localtimestamp,
  id_usuario      integer,
  nota            integer,
  valor_nota      numeric(15,2),
  parcela_nota    integer,
  documento       varchar(20),
  especie         integer,
  descricao       varchar(150),
  valor           numeric(15,2) not null,
  data_vencimento date not null,
  valor_pago      numeric(15,2) not null default 0,
  valor_desconto  numeric(15,2),
  valor_acrescimo numeric(15,2),
  data_pagamento  timestamp,
  id_usuario_pagamento integer,
  id_caixa        integer,
  itemcaixaitem   integer,
  id_movimentocc  integer,
  conta_fixa      boolean not null default false,
  data_cancelamento timestamp,
  id_usuario_cancelamento integer,
  id_situacao     integer not null default 4,
  foreign key (id_empresa, id_fornecedor) references fornecedor (id_empresa, id_fornecedor),
  foreign key (id_empresa, id_conta) references conta (id_empresa, id_conta)
);
create index cpagar_vencimento on cpagar (id_empresa, data_vencimento);

create table creceber (
  id_creceber     serial primary key,
  id_empresa      integer not null,
  data            timestamp not null default localtimestamp,
  id_usuario      integer,
  id_cliente      integer not null,
  id_venda        integer,
  id_conta        integer,                 -- 0 when a manual entry named none
  nota            integer,
  valor_nota      numeric(15,2),
  documento       varchar(50),
  especie         integer,
  descricao       varchar(150),
  valor           numeric(15,2) not null,
  data_vencimento date not null,
  valor_pago      numeric(15,2) not null default 0,
  valor_desconto  numeric(15,2),
  valor_acrescimo numeric(15,2),
  valor_juros     numeric(15,2),
  valor_total     numeric(15,2),
  data_pagamento  timestamp,
  id_usuario_pagamento integer,
  data_cancelamento timestamp,
  id_usuario_cancelamento integer,
  id_situacao     integer not null default 4,
  foreign key (id_empresa, id_cliente) references clientes (emp_001, cli_001)
);
create index creceber_cliente on creceber (id_empresa, id_cliente);
create index creceber_venda on creceber (id_empresa, id_venda);

-- Partial payments of a receivable.
create table creceber_parcela (
  id_creceber integer not null references creceber (id_creceber),
  id_empresa  integer not null,
  parcela     integer not null,
  valor       numeric(15,2) not null,
  data        timestamp not null default localtimestamp,
  id_usuario  integer,
  id_situacao integer not null default 4,
  primary key (id_creceber, id_empresa, parcela)
);
