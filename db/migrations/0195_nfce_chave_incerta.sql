-- An NFC-e whose send timed out before the sale went off line: the authority
-- may hold it. Its key, number and signed text are kept until the authority
-- says what it holds, so the off-line note takes another number, and the
-- contingency sending asks about this key first. situacao: 'INCERTA' (not yet
-- answered), 'AUTORIZADA' (the authority holds it: the customer got the
-- off-line note instead, and the operator was offered its cancellation),
-- 'CANCELADA' (cancelled by its event). A key the authority does not hold goes.
create table nfce_chave_incerta (
  id_empresa  integer not null,
  id_venda    integer not null,
  chave       varchar(44) not null,
  numero      integer not null,
  serie       varchar(3) not null,
  xml         text,
  situacao    varchar(12) not null default 'INCERTA',
  protocolo   varchar(20),
  data        timestamp not null default localtimestamp,
  primary key (id_empresa, id_venda, chave)
);
