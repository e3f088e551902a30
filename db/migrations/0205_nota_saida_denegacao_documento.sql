-- What the authority answered about an outgoing NF-e, kept with the note:
-- its protocol number and, for a denial (status 12, the number used), the
-- authority's code and reason, shown wherever the note is refused.
alter table nota_saida add column protocolo varchar(20);
alter table nota_saida add column motivo_sefaz text;
-- The signed document as it went to the authority, replaced by the processed
-- note (with its protocol) once settled: a station that lacks the file
-- settles, cancels and prints the note from here.
alter table nota_saida add column xml_nfe text;
-- A correction letter on its way to the authority (sequence and text): written
-- before it is sent, so a lost answer is settled by asking the authority for
-- the note's events, at a restart or at another station.
alter table nota_saida add column carta_correcao_pendente_seq integer;
alter table nota_saida add column carta_correcao_pendente text;
