-- Card transaction data written into the closing's payment lines once the
-- payment client confirms them (fiscal-printer sales).
alter table encerravendaitem
  add column tef_transacao   varchar(50),    -- NSU
  add column tef_confirmacao varchar(100),   -- response header and its id
  add column tef_rede        varchar(50),    -- acquirer network
  add column tef_campo_11    varchar(50);
