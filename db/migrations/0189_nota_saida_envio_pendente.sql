-- The key of an outgoing NF-e whose send got no answer (a time-out, a dropped
-- connection): the authority may hold it. Until that key is asked for, the note
-- is never generated again under another key; an authorisation found is
-- recorded, and only the authority's refusal clears it.
alter table nota_saida add column chave_envio_pendente varchar(44);
