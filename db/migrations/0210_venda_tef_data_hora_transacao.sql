-- The date and time the payment client gave the approval: undoing a confirmed
-- card (CNC) must send the transaction's own, not the moment of the undo.
alter table venda_tef add column data_hora_transacao timestamp;
