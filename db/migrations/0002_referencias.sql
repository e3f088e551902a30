-- Reference tables: places, fiscal code tables and approximate-tax rates.
-- Cities, states, countries, CFOP and the code tables are shared by all
-- companies; neighbourhoods, CST PIS and CST COFINS belong to a company.

-- Countries, keyed by their BACEN code (1058 Brasil).
create table paises (
  pai_001 integer primary key,
  pai_002 varchar(60) not null
);

-- States. Ids follow the alphabetical order of the abbreviations, so a new city
-- without a known state defaults to 26 (SP).
create table estados (
  est_001 integer primary key,
  est_002 varchar(60) not null,   -- name
  est_003 varchar(2) not null unique,  -- abbreviation
  pai_001 integer not null references paises (pai_001)
);

create table cidades (
  cid_001 integer primary key,
  cid_002 varchar(75) not null,   -- name
  cid_003 varchar(10),            -- IBGE code
  est_001 integer not null references estados (est_001)
);

create table ceps (
  cep_001 integer primary key,
  cep_002 varchar(9) not null,    -- postal code
  cep_003 varchar(125),           -- neighbourhood
  cep_004 varchar(125),           -- street
  cid_001 integer references cidades (cid_001)
);
create index ceps_cep_002 on ceps (cep_002);

-- Neighbourhoods with their delivery fee.
create table bairro (
  bai_001   integer not null,
  emp_001   integer not null,
  bai_002   varchar(60) not null,   -- name
  bai_003   numeric(15,2) not null default 0,  -- delivery fee
  sit_001   integer not null default 4,
  usu_001_1 integer,
  usu_001_2 integer,
  usu_001_3 integer,
  dat_001_1 timestamp default localtimestamp,
  dat_001_2 timestamp,
  dat_001_3 timestamp,
  primary key (emp_001, bai_001)
);

create table cfop (
  cfop_codigo       varchar(4) primary key,
  cfop_descricao    varchar(500) not null,
  cfop_descritivonf text
);

-- Tax regime of the company (empresas.crt_codigo).
create table regime_tributario (
  crt_codigo    integer primary key,
  crt_descricao varchar(100) not null
);

create table origem_mercadoria (
  orm_codigo    integer primary key,
  orm_descricao varchar(200) not null
);

create table cst_icms (
  icm_codigo    integer primary key,
  icm_descricao varchar(200) not null
);

create table csosn_icms (
  cso_codigo    integer primary key,
  cso_descricao varchar(200) not null
);

create table cst_pis (
  emp_001       integer not null,
  pis_codigo    integer not null,
  pis_descricao varchar(200) not null,
  primary key (emp_001, pis_codigo)
);

create table cst_cofins (
  emp_001       integer not null,
  cof_codigo    integer not null,
  cof_descricao varchar(200) not null,
  primary key (emp_001, cof_codigo)
);

create table cest (
  cest_codigo     varchar(7) not null,
  ncm_codigo      varchar(10),
  cest_descricao  text,
  cest_anexoxxvii boolean not null default false
);
create index cest_cest_codigo on cest (cest_codigo);

-- Approximate-tax rates (Lei 12.741) per NCM code, in percent. The import writes
-- rows without ibpt_001; a trigger numbers them (see the functions migration).
create table ibpt (
  ibpt_001         integer primary key,
  ncm              varchar(20),
  ex               varchar(10),
  tabela           integer not null default 0,   -- 0 NCM, 1 NBS, 2 LST
  descricao        varchar(500),
  aliqfednacional  numeric(9,4) not null default 0,
  aliqfedimportado numeric(9,4) not null default 0,
  aliqestadual     numeric(9,4) not null default 0,
  aliqmunicipal    numeric(9,4) not null default 0
);
create index ibpt_ncm on ibpt (ncm);

-- ICMS rates by state: the row of a state holds its internal rate in the column
-- c_ + its abbreviation (read for the interstate-destination group of the NF-e).
-- The seeded internal rates must be kept current with the state laws.
create table aliquotas (
  uf varchar(2) primary key,
  c_ac numeric(9,4),
  c_al numeric(9,4),
  c_am numeric(9,4),
  c_ap numeric(9,4),
  c_ba numeric(9,4),
  c_ce numeric(9,4),
  c_df numeric(9,4),
  c_es numeric(9,4),
  c_go numeric(9,4),
  c_ma numeric(9,4),
  c_mg numeric(9,4),
  c_ms numeric(9,4),
  c_mt numeric(9,4),
  c_pa numeric(9,4),
  c_pb numeric(9,4),
  c_pe numeric(9,4),
  c_pi numeric(9,4),
  c_pr numeric(9,4),
  c_rj numeric(9,4),
  c_rn numeric(9,4),
  c_ro numeric(9,4),
  c_rr numeric(9,4),
  c_rs numeric(9,4),
  c_sc numeric(9,4),
  c_se numeric(9,4),
  c_sp numeric(9,4),
  c_to numeric(9,4)
);


insert into paises (pai_001, pai_002) values (1058, 'Brasil');

insert into estados (est_001, est_002, est_003, pai_001) values
  (1, 'Acre', 'AC', 1058),
  (2, 'Alagoas', 'AL', 1058),
  (3, 'Amazonas', 'AM', 1058),
  (4, 'Amapá', 'AP', 1058),
  (5, 'Bahia', 'BA', 1058),
  (6, 'Ceará', 'CE', 1058),
  (7, 'Distrito Federal', 'DF', 1058),
  (8, 'Espírito Santo', 'ES', 1058),
  (9, 'Goiás', 'GO', 1058),
  (10, 'Maranhão', 'MA', 1058),
  (11, 'Minas Gerais', 'MG', 1058),
  (12, 'Mato Grosso do Sul', 'MS', 1058),
  (13, 'Mato Grosso', 'MT', 1058),
  (14, 'Pará', 'PA', 1058),
  (15, 'Paraíba', 'PB', 1058),
  (16, 'Pernambuco', 'PE', 1058),
  (17, 'Piauí', 'PI', 1058),
  (18, 'Paraná', 'PR', 1058),
  (19, 'Rio de Janeiro', 'RJ', 1058),
  (20, 'Rio Grande do Norte', 'RN', 1058),
  (21, 'Rondônia', 'RO', 1058),
  (22, 'Roraima', 'RR', 1058),
  (23, 'Rio Grande do Sul', 'RS', 1058),
  (24, 'Santa Catarina', 'SC', 1058),
  (25, 'Sergipe', 'SE', 1058),
  (26, 'São Paulo', 'SP', 1058),
  (27, 'Tocantins', 'TO', 1058);

insert into aliquotas (uf, c_ac) values ('AC', 19);
insert into aliquotas (uf, c_al) values ('AL', 19);
insert into aliquotas (uf, c_am) values ('AM', 20);
insert into aliquotas (uf, c_ap) values ('AP', 18);
insert into aliquotas (uf, c_ba) values ('BA', 20.5);
insert into aliquotas (uf, c_ce) values ('CE', 20);
insert into aliquotas (uf, c_df) values ('DF', 20);
insert into aliquotas (uf, c_es) values ('ES', 17);
insert into aliquotas (uf, c_go) values ('GO', 19);
insert into aliquotas (uf, c_ma) values ('MA', 22);
insert into aliquotas (uf, c_mg) values ('MG', 18);
insert into aliquotas (uf, c_ms) values ('MS', 17);
insert into aliquotas (uf, c_mt) values ('MT', 17);
insert into aliquotas (uf, c_pa) values ('PA', 19);
insert into aliquotas (uf, c_pb) values ('PB', 20);
insert into aliquotas (uf, c_pe) values ('PE', 20.5);
insert into aliquotas (uf, c_pi) values ('PI', 21);
insert into aliquotas (uf, c_pr) values ('PR', 19.5);
insert into aliquotas (uf, c_rj) values ('RJ', 22);
insert into aliquotas (uf, c_rn) values ('RN', 18);
insert into aliquotas (uf, c_ro) values ('RO', 19.5);
insert into aliquotas (uf, c_rr) values ('RR', 20);
insert into aliquotas (uf, c_rs) values ('RS', 17);
insert into aliquotas (uf, c_sc) values ('SC', 17);
insert into aliquotas (uf, c_se) values ('SE', 19);
insert into aliquotas (uf, c_sp) values ('SP', 18);
insert into aliquotas (uf, c_to) values ('TO', 20);

insert into regime_tributario (crt_codigo, crt_descricao) values
  (1, 'Simples Nacional'),
  (2, 'Simples Nacional - excesso de sublimite de receita bruta'),
  (3, 'Regime Normal');

insert into origem_mercadoria (orm_codigo, orm_descricao) values
  (0, 'Nacional, exceto as indicadas nos códigos 3, 4, 5 e 8'),
  (1, 'Estrangeira - Importação direta, exceto a indicada no código 6'),
  (2, 'Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7'),
  (3, 'Nacional, com Conteúdo de Importação superior a 40% e inferior ou igual a 70%'),
  (4, 'Nacional, produção conforme processos produtivos básicos'),
  (5, 'Nacional, com Conteúdo de Importação inferior ou igual a 40%'),
  (6, 'Estrangeira - Importação direta, sem similar nacional, da lista CAMEX'),
  (7, 'Estrangeira - Adquirida no mercado interno, sem similar nacional, da lista CAMEX'),
  (8, 'Nacional, com Conteúdo de Importação superior a 70%');

insert into cst_icms (icm_codigo, icm_descricao) values
  (0,  'Tributada integralmente'),
  (10, 'Tributada e com cobrança do ICMS por substituição tributária'),
  (20, 'Com redução de base de cálculo'),
  (30, 'Isenta ou não tributada e com cobrança do ICMS por substituição tributária'),
  (40, 'Isenta'),
  (41, 'Não tributada'),
  (50, 'Suspensão'),
  (51, 'Diferimento'),
  (60, 'ICMS cobrado anteriormente por substituição tributária'),
  (70, 'Com redução de base de cálculo e cobrança do ICMS por substituição tributária'),
  (90, 'Outras');

insert into csosn_icms (cso_codigo, cso_descricao) values
  (101, 'Tributada pelo Simples Nacional com permissão de crédito'),
  (102, 'Tributada pelo Simples Nacional sem permissão de crédito'),
  (103, 'Isenção do ICMS no Simples Nacional para faixa de receita bruta'),
  (201, 'Tributada pelo Simples Nacional com permissão de crédito e com cobrança do ICMS por substituição tributária'),
  (202, 'Tributada pelo Simples Nacional sem permissão de crédito e com cobrança do ICMS por substituição tributária'),
  (203, 'Isenção do ICMS no Simples Nacional para faixa de receita bruta e com cobrança do ICMS por substituição tributária'),
  (300, 'Imune'),
  (400, 'Não tributada pelo Simples Nacional'),
  (500, 'ICMS cobrado anteriormente por substituição tributária ou por antecipação'),
  (900, 'Outros');

-- The CFOP codes the program proposes or checks.
insert into cfop (cfop_codigo, cfop_descricao, cfop_descritivonf) values
  ('1102', 'Compra para comercialização', 'COMPRA PARA COMERCIALIZACAO'),
  ('1202', 'Devolução de venda de mercadoria adquirida ou recebida de terceiros', 'DEVOLUCAO DE VENDA'),
  ('1403', 'Compra para comercialização em operação com mercadoria sujeita ao regime de substituição tributária', 'COMPRA PARA COMERCIALIZACAO'),
  ('1411', 'Devolução de venda de mercadoria adquirida ou recebida de terceiros em operação com mercadoria sujeita ao regime de substituição tributária', 'DEVOLUCAO DE VENDA'),
  ('1556', 'Compra de material para uso ou consumo', 'COMPRA PARA USO OU CONSUMO'),
  ('1917', 'Entrada de mercadoria recebida em consignação mercantil ou industrial', 'ENTRADA EM CONSIGNACAO'),
  ('1949', 'Outra entrada de mercadoria ou prestação de serviço não especificada', 'OUTRAS ENTRADAS'),
  ('2102', 'Compra para comercialização', 'COMPRA PARA COMERCIALIZACAO'),
  ('2202', 'Devolução de venda de mercadoria adquirida ou recebida de terceiros', 'DEVOLUCAO DE VENDA'),
  ('2917', 'Entrada de mercadoria recebida em consignação mercantil ou industrial', 'ENTRADA EM CONSIGNACAO'),
  ('3102', 'Compra para comercialização', 'COMPRA PARA COMERCIALIZACAO'),
  ('5101', 'Venda de produção do estabelecimento', 'VENDA'),
  ('5102', 'Venda de mercadoria adquirida ou recebida de terceiros', 'VENDA'),
  ('5103', 'Venda de produção do estabelecimento, efetuada fora do estabelecimento', 'VENDA'),
  ('5104', 'Venda de mercadoria adquirida ou recebida de terceiros, efetuada fora do estabelecimento', 'VENDA'),
  ('5115', 'Venda de mercadoria adquirida ou recebida de terceiros, recebida anteriormente em consignação mercantil', 'VENDA'),
  ('5202', 'Devolução de compra para comercialização', 'DEVOLUCAO DE COMPRA'),
  ('5405', 'Venda de mercadoria adquirida ou recebida de terceiros em operação com mercadoria sujeita ao regime de substituição tributária, na condição de contribuinte substituído', 'VENDA'),
  ('5411', 'Devolução de compra para comercialização em operação com mercadoria sujeita ao regime de substituição tributária', 'DEVOLUCAO DE COMPRA'),
  ('5929', 'Lançamento efetuado em decorrência de emissão de documento fiscal relativo a operação ou prestação também registrada em equipamento Emissor de Cupom Fiscal - ECF', 'LANCAMENTO DE CUPOM FISCAL'),
  ('5949', 'Outra saída de mercadoria ou prestação de serviço não especificado', 'OUTRAS SAIDAS'),
  ('6102', 'Venda de mercadoria adquirida ou recebida de terceiros', 'VENDA'),
  ('6108', 'Venda de mercadoria adquirida ou recebida de terceiros, destinada a não contribuinte', 'VENDA'),
  ('6202', 'Devolução de compra para comercialização', 'DEVOLUCAO DE COMPRA'),
  ('6922', 'Lançamento efetuado a título de simples faturamento decorrente de venda para entrega futura', 'SIMPLES FATURAMENTO');
