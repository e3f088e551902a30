-- Sales of every kind, their closing and the cash register.
--
-- venda.sit_001: 0 being rung up, 8 open, 21 pre-billed or held, 19 scheduled
-- (delivery), 6 in transit (delivery), 1 closed (ven_015 = 1 while it waits to be
-- released), 2 cancelled, 3 inactivated. ven_024: M table, C tab, B counter,
-- P PDV, D delivery.
create table venda (
  ven_001   integer not null,       -- sale id
  emp_001   integer not null,
  ven_002   integer default 0,      -- 0 sale, 2 quote
  ven_004   timestamp,              -- sale time (server clock)
  ven_007   numeric(15,2),          -- discount
  ven_008   numeric(15,2),          -- additions (service fee, couvert, delivery fee)
  ven_009   numeric(15,2),          -- total
  ven_015   integer,                -- 1 closed and waiting to be released
  ven_023   varchar(1) default 'N', -- 'S' imported from the marketplace
  ven_024   varchar(1) not null,    -- sale type
  ven_025   integer,                -- table (mesa.mes_001)
  ven_026   integer,                -- tab number (comanda.com_003)
  ven_027   varchar(500),           -- title or note; a cancellation appends its justification
  ven_029   integer,                -- sale number shown to people
  ven_033   integer,                -- SAT session number
  ven_034   varchar(100),           -- cancellation key or protocol
  ven_036   varchar(20),            -- NFC-e series or SAT serial number
  ven_037   timestamp,              -- fiscal emission time
  ven_038   varchar(100),           -- access key (the numeric code while an issue is under way)
  cli_001   integer,                -- customer; 0 or null when none
  sit_001   integer not null,
  usu_001_1 integer,
  usu_001_2 integer,
  usu_001_3 integer,
  dat_001_1 timestamp,
  dat_001_2 timestamp,
  dat_001_3 timestamp,
  id_caixa_abertura  integer,
  terminal_abertura  varchar(100),
  id_garcom_abertura integer,
  id_vendedor        integer,
  id_entregador      integer,
  id_orcamento       integer,
  nome_cliente       varchar(80),
  cpf_cliente        varchar(20),
  nro_pessoas        integer,
  nro_couvert_m      integer,
  nro_couvert_f      integer,
  valor_couvert_m    numeric(15,2),
  valor_couvert_f    numeric(15,2),
  tx_servico         boolean not null default true,
  b_taxa_entrega     boolean not null default false,
  caixinha_entregador numeric(15,2),
  data_agendamento   timestamp,
  hora_agendamento   time,
  data_saida         timestamp,
  data_entrega       timestamp,
  vendas_pelo_ifood  boolean not null default false,
  correlation_id_ifood varchar(100),
  imprimir_prefechamento_mobile boolean not null default false,
  numero_cupom       integer,        -- fiscal document number, or the receipt number
  tipofiscal         varchar(10),    -- 'NFCE', 'SAT', 'MFE', 'ECF' or null
  nfce_contingencia          boolean not null default false,
  nfce_contingencia_enviada  boolean not null default false,
  pdv_codigo         integer,
  crt_codigo         integer,
  justificativa_cancelamento varchar(200),
  primary key (emp_001, ven_001),
  foreign key (emp_001, ven_025) references mesa (emp_001, mes_001)
);
create index venda_situacao on venda (emp_001, sit_001, ven_024);
create index venda_caixa_abertura on venda (emp_001, id_caixa_abertura);
create index venda_data on venda (emp_001, ven_004);

-- A table or a tab has at most one open sale, whichever station opens it. The
-- statuses are those the opening check counts as taken.
create unique index venda_mesa_aberta on venda (emp_001, ven_025)
  where ven_024 = 'M' and sit_001 in (8, 15, 19, 21);
create unique index venda_comanda_aberta on venda (emp_001, ven_026)
  where ven_024 = 'C' and sit_001 in (8, 15, 19, 21);

-- An NFC-e number is used once per company and series (model 65 is implied by
-- tipofiscal).
create unique index venda_nfce_numero on venda (emp_001, ven_036, numero_cupom)
  where tipofiscal = 'NFCE' and numero_cupom is not null;

-- Sale lines. ite_005 = quantity x unit price + addition - discount; the extras
-- of a line are priced into its addition.
create table vendaitem (
  emp_001   integer not null,
  ven_001   integer not null,
  ite_001   integer not null,        -- line number
  mat_001   integer,                 -- product
  ite_002   numeric(15,4),           -- quantity
  ite_003   numeric(15,4),           -- unit price
  ite_005   numeric(15,2),           -- line total
  ite_006   varchar(500),            -- note for the production
  ite_008   varchar(1) not null default 'N',  -- printed in production
  ite_011   varchar(1) not null default 'N',  -- must print in production
  ite_012   varchar(1) not null default 'N',  -- paid
  ite_013   integer default 0,       -- production place
  desconto  numeric(15,2) default 0,
  acrescimo numeric(15,2),
  tamanho   varchar(2),
  b_venda_tamanho boolean not null default false,
  item_fracionado integer,           -- composition number of a fractional item
  gar_001   integer,                 -- waiter
  quantidade_impressao numeric(15,4) default 0,
  sit_001   integer not null default 4,   -- 4 active, 2 cancelled
  id_usuario_cancelamento    integer,
  justificativa_cancelamento varchar(200),
  b_70pc_valor_unit    boolean not null default false,
  data_hora_lancamento timestamp default localtimestamp,
  b_producao boolean not null default true,
  b_entregue boolean not null default false,
  numero_pedido   integer,
  imprime_comanda integer default 0,  -- microterminal ticket printed
  -- taxes of the fiscal document issued for the sale
  orm_codigo       integer,
  cst_consumidor   integer,
  cso_codigo       integer,
  cfop_consumidor  varchar(4),
  mod_codigo       integer,
  icms_perc        numeric(9,4),
  icms_valor       numeric(15,2),
  redbasecalcicms  numeric(9,4),
  redbasecalcst    numeric(9,4),
  pis_codigo_saida integer,
  pis_perc         numeric(9,4),
  pis_valor        numeric(15,2),
  cof_codigo_saida integer,
  cofins_perc      numeric(9,4),
  cofins_valor     numeric(15,2),
  primary key (emp_001, ven_001, ite_001),
  foreign key (emp_001, ven_001) references venda (emp_001, ven_001),
  foreign key (emp_001, mat_001) references materiais (emp_001, mat_001)
);
create index vendaitem_producao on vendaitem (emp_001, ite_011, ite_008) where ite_008 = 'N';

-- Extras of a line; they go with the line when it is deleted.
create table vendaitemopcional (
  id_venda     integer not null,
  id_empresa   integer not null,
  id_vendaitem integer not null,     -- the line's ite_001
  id_opcional  integer not null,
  qtde         numeric(15,4) default 1,
  foreign key (id_empresa, id_venda, id_vendaitem)
    references vendaitem (emp_001, ven_001, ite_001) on delete cascade,
  foreign key (id_empresa, id_opcional) references opcional (id_empresa, id_opcional)
);
create index vendaitemopcional_linha on vendaitemopcional (id_empresa, id_venda, id_vendaitem);

-- Cash registers: 4 open, 1 closed.
create table caixa (
  id_caixa       integer not null,
  id_empresa     integer not null,
  data_abertura  timestamp not null default localtimestamp,
  hora_abertura  time default localtime,
  valor_inicial  numeric(15,2) not null default 0,
  id_usuario     integer not null,
  id_situacao    integer not null default 4,
  periodo_abertura  integer,           -- 0 morning, 1 afternoon, 2 night
  terminal       varchar(100),
  data_fechamento timestamp,
  hora_fechamento time,
  valor_total    numeric(15,2),        -- fn_saldo_caixa at the closing
  valor_informado_dinheiro numeric(15,2),
  valor_informado_cartao   numeric(15,2),
  valor_informado_cheque   numeric(15,2),
  valor_informado_outros   numeric(15,2),
  periodo_fechamento    integer,
  id_usuario_fechamento integer,
  observacao     varchar(200),
  primary key (id_empresa, id_caixa)
);
-- A user holds at most one open register, and a station works with at most one.
-- The company-wide rule (one open register unless the company keeps one per
-- station) is checked by a trigger in the functions migration.
create unique index caixa_aberto_usuario on caixa (id_empresa, id_usuario) where id_situacao = 4;
create unique index caixa_aberto_terminal on caixa (id_empresa, terminal) where id_situacao = 4;

-- Movements of a register. tipo_movimento "E" in, "S" out; classificacao "V" sale
-- receipt, "S" supply, "C" other credit, "R" withdrawal, "D" other debit,
-- "E" reversal; null on the opening amount (item 1).
create table caixaitem (
  id_empresa     integer not null,
  id_caixa       integer not null,
  item           integer not null,
  tipo_movimento varchar(1) not null check (tipo_movimento in ('E', 'S')),
  classificacao  varchar(1),
  valor          numeric(15,2) not null check (valor >= 0),
  id_formapgto   integer,
  data           timestamp not null default localtimestamp,
  hora           time default localtime,
  observacao     text,
  id_usuario     integer,
  id_venda       integer,
  id_encerravenda   integer,
  item_encerravenda integer,
  antecipado     boolean not null default false,
  id_cpagar      integer,
  id_creceber    integer,
  primary key (id_empresa, id_caixa, item),
  foreign key (id_empresa, id_caixa) references caixa (id_empresa, id_caixa),
  foreign key (id_empresa, id_formapgto) references formapgto (emp_001, for_001)
);
create index caixaitem_venda on caixaitem (id_empresa, id_venda);

-- Advance payments of an open table or tab (and the planned payments of a
-- delivery order): 4 valid, 2 voided.
create table venda_pag_antecipado (
  id_venda_pag_antecipado serial primary key,
  id_venda     integer not null,
  id_empresa   integer not null,
  id_formapgto integer not null,
  valor        numeric(15,2) not null,
  observacao   text,
  id_caixa     integer,
  id_caixaitem integer,
  id_usuario   integer,
  data_hora    timestamp not null default localtimestamp,
  id_situacao  integer not null default 4,
  foreign key (id_empresa, id_formapgto) references formapgto (emp_001, for_001)
);
create index venda_pag_antecipado_venda on venda_pag_antecipado (id_empresa, id_venda);

-- Sale closings (1 valid, 2 cancelled) and their payment lines.
create table encerravenda (
  enc_001 integer not null,
  emp_001 integer not null,
  ven_001 integer not null,
  cli_001 integer,
  enc_002 timestamp default localtimestamp,  -- closing time
  enc_003 numeric(15,2),                     -- value
  enc_006 numeric(15,2),                     -- additions
  enc_007 numeric(15,2),                     -- discounts
  for_001 integer,                           -- payment form of the first line
  sit_001 integer not null default 1,
  ven_cpfconsum varchar(20),
  ven_satstatus integer,
  primary key (emp_001, enc_001)
);
create index encerravenda_venda on encerravenda (emp_001, ven_001);

create table encerravendaitem (
  emp_001 integer not null,
  enc_001 integer not null,
  ite_001 integer not null,        -- line number
  ite_002 timestamp default localtimestamp,
  ite_003 numeric(15,2),           -- amount
  ite_004 integer,
  ite_005 numeric(15,2) default 0,
  id_formapgto   integer,
  troco_dinheiro numeric(15,2) default 0,
  autorizacao    varchar(100),
  compensado     integer not null default 1,   -- card receipt: 1 pending, 0 credited
  sfi_codigo     integer,
  primary key (emp_001, enc_001, ite_001),
  foreign key (emp_001, enc_001) references encerravenda (emp_001, enc_001) on delete cascade,
  foreign key (emp_001, id_formapgto) references formapgto (emp_001, for_001)
);

-- Change handed to a waiter or courier.
create table trocogarcom (
  id_trocogarcom serial primary key,
  id_caixa   integer not null,
  id_empresa integer not null,
  id_usuario integer not null,
  id_venda   integer,
  valor      numeric(15,2) not null
);

-- Returned sale lines, recorded in a register.
create table devolucaoitem (
  id_devolucaoitem serial primary key,
  id_empresa   integer not null,
  id_caixa     integer,
  id_venda     integer not null,
  id_vendaitem integer not null,
  quantidade   numeric(15,4) not null,
  id_usuario   integer,
  data         timestamp not null default localtimestamp
);

-- Quotations (1 turned into a note or sale).
create table orcamento (
  id_orcamento integer not null,
  id_empresa   integer not null,
  id_cliente   integer,
  data         timestamp default localtimestamp,
  valor_total  numeric(15,2),
  id_situacao  integer not null default 4,
  primary key (id_empresa, id_orcamento)
);
