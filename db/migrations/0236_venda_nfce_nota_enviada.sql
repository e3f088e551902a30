-- The NFC-e of a sale as it went out: the card receipts its marking was made
-- with (nfce_inftef), so a note never sent is built again with them, and the
-- signed note kept before its first send (nfce_xml), so every later send and
-- query of the note under way carries the very bytes the authority may hold.
-- Once the note is authorised, nfce_xml holds the processed note while its
-- file in the sales' folder could not be written (nfce_arquivar), so a later
-- run writes the file from it.
alter table venda add column nfce_inftef text, add column nfce_xml text,
  add column nfce_arquivar boolean not null default false;
