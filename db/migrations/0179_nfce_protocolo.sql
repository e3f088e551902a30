-- The tax authority's protocol of an NFC-e, which no column of the sale holds,
-- kept with the record of the issued document; and the time of its
-- cancellation, which must not take the place of the emission time in the sale
-- (the archive's month and the console read that one).
alter table venda_documento_fiscal add column protocolo varchar(20);
alter table venda_documento_fiscal add column data_cancelamento timestamp;
