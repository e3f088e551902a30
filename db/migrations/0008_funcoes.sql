-- Functions the program's SQL calls, and the triggers that keep the per-company
-- seed rows and the cash-register rule.

-- Text of a status code (sit_001 / id_situacao), as the lists and reports show it.
create or replace function fn_situacoes(p_codigo integer)
returns varchar(100)
language plpgsql immutable
as $$
begin
  return case p_codigo
    when 0  then 'EM DIGITAÇÃO'
    when 1  then 'ENCERRADO'
    when 2  then 'CANCELADO'
    when 3  then 'INATIVO'
    when 4  then 'ATIVO'
    when 5  then 'BLOQUEADO'
    when 6  then 'EM TRÂNSITO'
    when 7  then 'PAGO'
    when 8  then 'EM ABERTO'
    when 11 then 'AUTORIZADA'
    when 15 then 'AGUARDANDO LIBERAÇÃO'
    when 19 then 'RESERVADO / AGENDADO'
    when 21 then 'PRÉ-FECHAMENTO'
    else case when p_codigo is null then '' else 'SITUAÇÃO ' || p_codigo end
  end;
end;
$$;

-- Total of the sale's lines that count: every line whose status is not 0, 1, 2
-- or 3 (so cancelled lines are left out). A line's extras are priced into its
-- own total (ite_005), so vendaitemopcional is not added again here.
create or replace function fn_total_itens_venda(p_id_venda integer, p_id_empresa integer)
returns numeric
language plpgsql stable
as $$
declare
  v_total numeric;
begin
  select coalesce(sum(coalesce(i.ite_005, 0)), 0)
    into v_total
    from vendaitem i
   where i.ven_001 = p_id_venda
     and i.emp_001 = p_id_empresa
     and coalesce(i.sit_001, 0) not in (0, 1, 2, 3);
  return v_total;
end;
$$;

-- Recomputes and stores the total of an open sale (venda.ven_009 = the total of
-- its lines, fn_total_itens_venda); fees, couvert and discounts are added by the
-- closing. Returns the stored total.
create or replace function fn_calcula_total_venda(p_id_venda integer, p_id_empresa integer)
returns numeric
language plpgsql volatile
as $$
declare
  v_total numeric;
begin
  v_total := fn_total_itens_venda(p_id_venda, p_id_empresa);
  update venda
     set ven_009 = v_total
   where ven_001 = p_id_venda
     and emp_001 = p_id_empresa;
  return v_total;
end;
$$;

-- System balance of a cash register: the entries ("E") minus the exits ("S") of
-- all its items, the opening amount (item 1, an entry) included.
create or replace function fn_saldo_caixa(p_id_caixa integer, p_id_empresa integer)
returns numeric
language plpgsql stable
as $$
declare
  v_saldo numeric;
begin
  select coalesce(sum(case when upper(ci.tipo_movimento) = 'E' then ci.valor
                           else -ci.valor end), 0)
    into v_saldo
    from caixaitem ci
   where ci.id_caixa = p_id_caixa
     and ci.id_empresa = p_id_empresa;
  return v_saldo;
end;
$$;

-- Portuguese name of the weekday of a date.
create or replace function fn_nome_dia_semana(p_data date)
returns varchar(20)
language plpgsql immutable
as $$
begin
  if p_data is null then
    return '';
  end if;
  return (array['Domingo', 'Segunda-feira', 'Terça-feira', 'Quarta-feira',
                'Quinta-feira', 'Sexta-feira', 'Sábado'])[extract(dow from p_data)::int + 1];
end;
$$;

create or replace function fn_nome_dia_semana(p_data timestamp)
returns varchar(20)
language sql immutable
as $$ select fn_nome_dia_semana(p_data::date) $$;

-- The extras of one sale line as one text ("2x BACON, CHEDDAR"), in description
-- order; with p_com_valor each extra is followed by its price.
create or replace function fn_string_opcionais(p_id_venda integer, p_id_vendaitem integer,
                                               p_id_empresa integer, p_com_valor boolean)
returns text
language plpgsql stable
as $$
declare
  v_texto text;
begin
  select string_agg(
           case when coalesce(vo.qtde, 1) <> 1
                then trim(to_char(vo.qtde, 'FM999999990.###'), '.') || 'x '
                else '' end
           || coalesce(o.descricao, '')
           || case when p_com_valor
                   then ' (' || replace(to_char(coalesce(o.valor, 0), 'FM999999990.00'), '.', ',') || ')'
                   else '' end,
           ', ' order by o.descricao)
    into v_texto
    from vendaitemopcional vo
    join opcional o on o.id_opcional = vo.id_opcional and o.id_empresa = vo.id_empresa
   where vo.id_venda = p_id_venda
     and vo.id_vendaitem = p_id_vendaitem
     and vo.id_empresa = p_id_empresa;
  return coalesce(v_texto, '');
end;
$$;

-- Fills a key that an INSERT left out with the highest key plus one: per company
-- when a company column is named (TG_ARGV[1]), over the whole table otherwise.
-- Used where some writers give the key and others leave it to the database.
create or replace function fn_proximo_codigo()
returns trigger
language plpgsql
as $$
declare
  v_linha  jsonb := to_jsonb(new);
  v_codigo integer;
begin
  if v_linha ->> tg_argv[0] is not null then
    return new;
  end if;
  if tg_nargs > 1 then
    execute format('select coalesce(max(%I), 0) + 1 from %I.%I where %I = $1',
                   tg_argv[0], tg_table_schema, tg_table_name, tg_argv[1])
       into v_codigo using (v_linha ->> tg_argv[1])::integer;
  else
    execute format('select coalesce(max(%I), 0) + 1 from %I.%I',
                   tg_argv[0], tg_table_schema, tg_table_name)
       into v_codigo;
  end if;
  return jsonb_populate_record(new, jsonb_build_object(tg_argv[0], v_codigo));
end;
$$;

create trigger opcional_codigo before insert on opcional
  for each row execute function fn_proximo_codigo('id_opcional', 'id_empresa');
create trigger fornecedor_codigo before insert on fornecedor
  for each row execute function fn_proximo_codigo('id_fornecedor', 'id_empresa');
create trigger ibpt_codigo before insert on ibpt
  for each row execute function fn_proximo_codigo('ibpt_001');

-- A company has at most one open register, or one per station when it keeps
-- individual registers (empresas.b_pdv_nao_coletivo). The check takes a
-- per-company lock so that two stations opening at the same moment cannot both
-- pass it. (The per-user and per-station rules are unique indexes on caixa.)
create or replace function fn_caixa_verifica_aberto()
returns trigger
language plpgsql
as $$
declare
  v_individual boolean;
begin
  if new.id_situacao is distinct from 4 then
    return new;
  end if;
  perform pg_advisory_xact_lock(hashtext('caixa_aberto'), new.id_empresa);
  select coalesce(e.b_pdv_nao_coletivo, false)
    into v_individual
    from empresas e
   where e.emp_001 = new.id_empresa;
  if coalesce(v_individual, false) then
    return new;
  end if;
  if exists (select 1 from caixa c
              where c.id_empresa = new.id_empresa
                and c.id_situacao = 4
                and c.id_caixa <> new.id_caixa) then
    raise exception 'Já existe um caixa aberto para esta empresa.'
      using errcode = 'unique_violation';
  end if;
  return new;
end;
$$;

create trigger caixa_aberto before insert or update of id_situacao on caixa
  for each row execute function fn_caixa_verifica_aberto();

-- Rows every company needs from its creation: the size names, stock sector 1
-- (reserved) and the PIS and COFINS situation codes.
create or replace function fn_empresa_inicializa(p_id_empresa integer)
returns void
language plpgsql
as $$
begin
  insert into desc_tamanho_material (id_empresa, tamanho_p, tamanho_m, tamanho_g, tamanho_gg, tamanho_extra)
  values (p_id_empresa, 'PEQUENO', 'MÉDIO', 'GRANDE', 'GIGANTE', 'EXTRA')
  on conflict do nothing;

  insert into setor_estoque (id_setor, id_empresa, descricao, id_situacao)
  values (1, p_id_empresa, 'ESTOQUE GERAL', 4)
  on conflict do nothing;

  insert into cst_pis (emp_001, pis_codigo, pis_descricao)
  select p_id_empresa, c.codigo, c.descricao from cst_pis_cofins_padrao c
  on conflict do nothing;

  insert into cst_cofins (emp_001, cof_codigo, cof_descricao)
  select p_id_empresa, c.codigo, c.descricao from cst_pis_cofins_padrao c
  on conflict do nothing;
end;
$$;

-- The PIS and COFINS situation codes copied into every company.
create table cst_pis_cofins_padrao (
  codigo    integer primary key,
  descricao varchar(200) not null
);
insert into cst_pis_cofins_padrao (codigo, descricao) values
  (1,  'Operação Tributável com Alíquota Básica'),
  (2,  'Operação Tributável com Alíquota Diferenciada'),
  (3,  'Operação Tributável com Alíquota por Unidade de Medida de Produto'),
  (4,  'Operação Tributável Monofásica - Revenda a Alíquota Zero'),
  (5,  'Operação Tributável por Substituição Tributária'),
  (6,  'Operação Tributável a Alíquota Zero'),
  (7,  'Operação Isenta da Contribuição'),
  (8,  'Operação sem Incidência da Contribuição'),
  (9,  'Operação com Suspensão da Contribuição'),
  (49, 'Outras Operações de Saída'),
  (50, 'Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado Interno'),
  (51, 'Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Não Tributada no Mercado Interno'),
  (52, 'Operação com Direito a Crédito - Vinculada Exclusivamente a Receita de Exportação'),
  (53, 'Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno'),
  (54, 'Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno e de Exportação'),
  (55, 'Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação'),
  (56, 'Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de Exportação'),
  (60, 'Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Tributada no Mercado Interno'),
  (61, 'Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Não-Tributada no Mercado Interno'),
  (62, 'Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de Exportação'),
  (63, 'Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno'),
  (64, 'Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no Mercado Interno e de Exportação'),
  (65, 'Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação'),
  (66, 'Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de Exportação'),
  (67, 'Crédito Presumido - Outras Operações'),
  (70, 'Operação de Aquisição sem Direito a Crédito'),
  (71, 'Operação de Aquisição com Isenção'),
  (72, 'Operação de Aquisição com Suspensão'),
  (73, 'Operação de Aquisição a Alíquota Zero'),
  (74, 'Operação de Aquisição sem Incidência da Contribuição'),
  (75, 'Operação de Aquisição por Substituição Tributária'),
  (98, 'Outras Operações de Entrada'),
  (99, 'Outras Operações');

create or replace function fn_empresa_nova()
returns trigger
language plpgsql
as $$
begin
  perform fn_empresa_inicializa(new.emp_001);
  return null;
end;
$$;

create trigger empresas_inicializa after insert on empresas
  for each row execute function fn_empresa_nova();

-- Companies that existed before this migration get their rows too.
do $$
begin
  perform fn_empresa_inicializa(emp_001) from empresas;
end;
$$;
