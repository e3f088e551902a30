-- A supplier's NF-e is one purchase note of the company: its access key is
-- unique among the company's purchase notes, so two stations (or a double
-- click) importing the same file cannot both write it. Notes typed by hand
-- without a key are not concerned.
--
-- A database that already holds one key on several notes (typed twice by
-- hand) keeps them as they are, posted notes among them: there the key is
-- unique among the notes written from now on, and the import's own check
-- still compares every note.
do $$
declare
  ultima integer;
begin
  if exists (select 1 from nota_entrada where coalesce(chave_autorizacao, '') <> ''
             group by id_empresa, chave_autorizacao having count(*) > 1) then
    select max(id_nota_entrada) into ultima from nota_entrada;
    execute format('create unique index nota_entrada_chave_autorizacao on nota_entrada '
                   '(id_empresa, chave_autorizacao) where coalesce(chave_autorizacao, '''') <> '''' '
                   'and id_nota_entrada > %s', ultima);
  else
    create unique index nota_entrada_chave_autorizacao on nota_entrada (id_empresa, chave_autorizacao)
      where coalesce(chave_autorizacao, '') <> '';
  end if;
end $$;
