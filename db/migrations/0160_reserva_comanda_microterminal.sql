-- Kitchen tickets of the microterminal server: a ticket claims the lines it
-- prints before it calls the spooler, so two terminals (or two servers)
-- printing one tab never print a line twice, and a line is marked printed only
-- once its job reached the spooler. The claim is the ticket's token and the
-- server time it was taken; a claim older than a few minutes belongs to a
-- server that died while printing and may be taken again.
alter table vendaitem
  add column reserva_comanda    varchar(40),
  add column reserva_comanda_em timestamp;
