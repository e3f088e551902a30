-- Production tickets: a station's printing run claims the lines it prints, so two
-- stations with production printing on never print the same line twice. The claim
-- is the run's token and the server time it was taken; a claim older than a few
-- minutes belongs to a run that died and may be taken again. The quantity claimed
-- is what the ticket prints: a quantity added to the line while the ticket prints
-- stays to be printed.
alter table vendaitem
  add column impressao_reserva    varchar(40),
  add column impressao_reserva_em timestamp,
  add column quantidade_reservada numeric(15,4);

create index vendaitem_reserva_impressao on vendaitem (emp_001, impressao_reserva)
  where impressao_reserva is not null;
