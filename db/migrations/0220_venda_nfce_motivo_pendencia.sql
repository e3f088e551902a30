-- Why a sale's NFC-e is still owed to the authority: the cause that sent it
-- off line (what the connection said), then the cause of the last sending
-- that failed. The console shows it beside the pending note; it is left as
-- it was once the note is transmitted.
alter table venda add column nfce_motivo_pendencia varchar(1000);
