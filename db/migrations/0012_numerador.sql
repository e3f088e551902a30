-- One counter per number sequence and company: sale ids, receipt numbers and
-- every other "next number" that stations hand out. A number is taken by the
-- upsert of fn_proximo_numero, whose row lock makes a second station wait until
-- the first one's transaction ends: no two stations get the same number, and a
-- transaction that rolls back gives its number back.
create table numerador (
  contador   varchar(300) not null,  -- table.column, with the condition of the rows it numbers
  id_empresa integer not null,       -- 0 for a sequence shared by every company
  ultimo     integer not null,       -- the last number handed out
  primary key (contador, id_empresa)
);

-- The next number of a counter. p_maximo is the highest number already used by
-- rows of the numbered column (null when none or when nothing is numbered by a
-- column): the counter never hands out a number at or below it, so rows written
-- with an explicit number, or before the counter existed, are never repeated.
create or replace function fn_proximo_numero(p_contador varchar, p_empresa integer, p_maximo integer)
returns integer
language sql
as $$
  insert into numerador as n (contador, id_empresa, ultimo)
  values (p_contador, p_empresa, coalesce(p_maximo, 0) + 1)
  on conflict (contador, id_empresa)
  do update set ultimo = greatest(n.ultimo, coalesce(p_maximo, 0)) + 1
  returning ultimo;
$$;

-- Fills a key that an INSERT left out with the next number of the table's
-- counter: per company when a company column is named (TG_ARGV[1]), over the
-- whole table (company 0) otherwise. A key given by the INSERT is kept.
create or replace function fn_proximo_codigo()
returns trigger
language plpgsql
as $$
declare
  v_linha   jsonb := to_jsonb(new);
  v_empresa integer := 0;
  v_maximo  integer;
begin
  if v_linha ->> tg_argv[0] is not null then
    return new;
  end if;
  if tg_nargs > 1 then
    v_empresa := (v_linha ->> tg_argv[1])::integer;
    execute format('select max(%I) from %I.%I where %I = $1',
                   tg_argv[0], tg_table_schema, tg_table_name, tg_argv[1])
       into v_maximo using v_empresa;
  else
    execute format('select max(%I) from %I.%I', tg_argv[0], tg_table_schema, tg_table_name)
       into v_maximo;
  end if;
  return jsonb_populate_record(new, jsonb_build_object(
    tg_argv[0], fn_proximo_numero(lower(tg_table_name || '.' || tg_argv[0]), v_empresa, v_maximo)));
end;
$$;

-- A non-fiscal receipt number is used once per company.
create unique index venda_recibo_numero on venda (emp_001, numero_cupom)
  where tipofiscal is null and numero_cupom is not null;
