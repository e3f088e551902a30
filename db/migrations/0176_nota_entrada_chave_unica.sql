-- A supplier's NF-e is one purchase note of the company: its access key is
-- unique among the company's purchase notes, so two stations (or a double
-- click) importing the same file cannot both write it. Notes typed by hand
-- without a key are not concerned.
do $$
begin
  if exists (select 1 from nota_entrada where coalesce(chave_autorizacao, '') <> ''
             group by id_empresa, chave_autorizacao having count(*) > 1) then
    raise exception 'nota_entrada: a mesma chave de autorização em mais de uma nota da empresa; '
                    'exclua as notas repetidas antes de atualizar';
  end if;
end $$;
create unique index nota_entrada_chave_autorizacao on nota_entrada (id_empresa, chave_autorizacao)
  where coalesce(chave_autorizacao, '') <> '';
