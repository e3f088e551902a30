-- The chart of accounts and the bank accounts get their keys from the company's
-- counter (fn_proximo_codigo) instead of a sequence of the whole table: rows
-- written with an explicit key (imports, the demo company) left the sequence
-- behind the table, and the next insert of a window collided with a key in use.
-- The insert returns the key, so the window shows the code stored.
alter table conta alter column id_conta drop default;
create trigger conta_codigo before insert on conta
  for each row execute function fn_proximo_codigo('id_conta', 'id_empresa');

alter table contacorrente alter column id_contacorrente drop default;
create trigger contacorrente_codigo before insert on contacorrente
  for each row execute function fn_proximo_codigo('id_contacorrente', 'id_empresa');
