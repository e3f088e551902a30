-- The sale closing as one unit of work.
--
-- A closing's id is taken by its own insert from the company's counter, so two
-- stations closing at once never get the same number and the id comes back with
-- RETURNING.
create trigger encerravenda_codigo before insert on encerravenda
  for each row execute function fn_proximo_codigo('enc_001', 'emp_001');

-- Card transactions approved for a sale while its closing window is open. An
-- approval is written here (and committed) the moment the payment client gives
-- it, before any closing row: a later failure rolls the closing back but not the
-- charge, and the next confirmation takes the approval instead of charging the
-- card again. situacao: 4 approved and not yet in a closing, 1 taken by the
-- closing enc_001, 2 undone (the closing was abandoned).
create table venda_tef (
  id_venda_tef  serial primary key,
  id_empresa    integer not null,
  id_venda      integer not null,
  id_formapgto  integer not null,
  valor         numeric(15,2) not null check (valor > 0),
  autorizacao   varchar(100),
  nsu           varchar(50),
  rede          varchar(50),
  comprovante   text,
  situacao      integer not null default 4,
  enc_001       integer,
  data          timestamp not null default localtimestamp,
  terminal      varchar(100)
);
create index venda_tef_venda on venda_tef (id_empresa, id_venda) where situacao = 4;

-- Fiscal documents issued for a sale. The issue is recorded (on a connection of
-- its own, committed at once) as soon as the fiscal back end answers, so a
-- closing that fails afterwards, or a retry, never issues a second document for
-- the same sale.
create table venda_documento_fiscal (
  id_empresa  integer not null,
  id_venda    integer not null,
  tipofiscal  varchar(10) not null,  -- 'NFCE', 'SAT', 'ECF'
  -- what the issuer wrote into the sale row, put back there by a retry
  numero_cupom integer,
  ven_036     varchar(20),
  ven_037     timestamp,
  ven_038     varchar(100),
  data        timestamp not null default localtimestamp,
  primary key (id_empresa, id_venda)
);
