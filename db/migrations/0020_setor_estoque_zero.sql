-- Stock sector 0 of every company: the balance of a movement that names no sector.
-- The balance tables reference setor_estoque, so the "no sector" balance needs its
-- own row there; it keeps the foreign keys (and the delete fall-back) of every other
-- sector. A trigger of its own, beside the company initialization, seeds new
-- companies.

create or replace function fn_empresa_setor_zero()
returns trigger
language plpgsql
as $$
begin
  insert into setor_estoque (id_setor, id_empresa, descricao, id_situacao)
  values (0, new.emp_001, 'SEM SETOR', 4)
  on conflict do nothing;
  return null;
end;
$$;

create trigger empresas_setor_zero after insert on empresas
  for each row execute function fn_empresa_setor_zero();

insert into setor_estoque (id_setor, id_empresa, descricao, id_situacao)
select 0, emp_001, 'SEM SETOR', 4 from empresas
on conflict do nothing;
