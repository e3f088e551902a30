-- A table or a tab is taken from its opening until its release. The states that
-- are really stored are open (8), pre-billed (21) and closed while waiting for
-- the release (1 with ven_015 = 1); 15 and 19 are never stored on a table sale
-- but stay in the condition so that no row the old index refused gets in. The
-- index is what stops a second station that opens the same table at the same
-- moment: its INSERT fails and the opening reports the table as already open.
drop index venda_mesa_aberta;
drop index venda_comanda_aberta;
create unique index venda_mesa_aberta on venda (emp_001, ven_025)
  where ven_024 = 'M' and (sit_001 in (8, 15, 19, 21) or (sit_001 = 1 and ven_015 = 1));
create unique index venda_comanda_aberta on venda (emp_001, ven_026)
  where ven_024 = 'C' and (sit_001 in (8, 15, 19, 21) or (sit_001 = 1 and ven_015 = 1));

-- The map reads the company's taken tables and tabs every five seconds.
create index venda_mesa_comanda_ocupada on venda (emp_001, ven_024)
  where sit_001 in (8, 21) or (sit_001 = 1 and ven_015 = 1);
