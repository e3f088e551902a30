-- The next number of a counter, as before, but in PL/pgSQL: a SQL function's
-- upsert is planned again on every call, and every sale closing draws its
-- number through here; PL/pgSQL keeps the plan for the session.
create or replace function fn_proximo_numero(p_contador varchar, p_empresa integer, p_maximo integer)
returns integer
language plpgsql
as $$
declare
  v_ultimo integer;
begin
  insert into numerador as n (contador, id_empresa, ultimo)
  values (p_contador, p_empresa, coalesce(p_maximo, 0) + 1)
  on conflict (contador, id_empresa)
  do update set ultimo = greatest(n.ultimo, coalesce(p_maximo, 0)) + 1
  returning ultimo into v_ultimo;
  return v_ultimo;
end;
$$;
