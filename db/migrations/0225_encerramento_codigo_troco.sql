-- The closing's number, drawn by every sale closing: the same counter and rule
-- as fn_proximo_codigo('enc_001', 'emp_001') (the greater of the counter and the
-- greatest number in use, plus one), in statements planned once per session
-- instead of text built and planned again on every insert.
create or replace function fn_codigo_encerravenda()
returns trigger
language plpgsql
as $$
declare
  v_maximo integer;
begin
  if new.enc_001 is not null then
    return new;
  end if;
  select max(enc_001) into v_maximo from encerravenda where emp_001 = new.emp_001;
  insert into numerador as n (contador, id_empresa, ultimo)
  values ('encerravenda.enc_001', new.emp_001, coalesce(v_maximo, 0) + 1)
  on conflict (contador, id_empresa)
  do update set ultimo = greatest(n.ultimo, coalesce(v_maximo, 0)) + 1
  returning ultimo into new.enc_001;
  return new;
end;
$$;

drop trigger encerravenda_codigo on encerravenda;
create trigger encerravenda_codigo before insert on encerravenda
  for each row execute function fn_codigo_encerravenda();

-- A closing looks for the waiter's change its sale left (to undo it with an
-- earlier closing): by the sale, not through the whole table.
create index if not exists trocogarcom_venda on trocogarcom (id_empresa, id_venda);
