-- The closing's number, drawn by every sale closing: the same counter as
-- fn_proximo_codigo('enc_001', 'emp_001'), taken by fn_proximo_numero, with the
-- greatest number in use read by a statement planned once per session instead
-- of text built and planned again on every insert.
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
  new.enc_001 := fn_proximo_numero('encerravenda.enc_001', new.emp_001, v_maximo);
  return new;
end;
$$;

drop trigger encerravenda_codigo on encerravenda;
create trigger encerravenda_codigo before insert on encerravenda
  for each row execute function fn_codigo_encerravenda();

-- A closing looks for the waiter's change its sale left (to undo it with an
-- earlier closing): by the sale, not through the whole table.
create index if not exists trocogarcom_venda on trocogarcom (id_empresa, id_venda);
