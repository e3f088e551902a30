-- Why the last try could not settle a claim a dead station left (the issuer's
-- or the transport's own words): the start names it, and the fiscal console
-- lists the claim with it until it is settled.
alter table encerramento_reserva add column motivo_pendencia varchar(1000);
