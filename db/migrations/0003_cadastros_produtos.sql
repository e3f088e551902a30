-- Registers, products and stock. Money is numeric(15,2), quantities and weights
-- numeric(15,4), rates and percentages numeric(9,4); the program reads all of them
-- as floating-point values. Statuses: 4 active, 3 inactive (the fall-back of a
-- refused delete), 5 blocked where a register allows it. The foreign keys below
-- are what makes a delete of a register that is in use fail, so that the edit
-- forms can offer to inactivate it instead.

-- Users are not per company. The password column holds a salted one-way hash; an
-- empty one makes the login ask for a new password.
create table usuarios (
  usu_001   integer primary key,
  usu_002   varchar(30) not null,   -- name
  usu_003   varchar(30),            -- login
  usu_004   text,                   -- password hash
  usu_005   bytea,
  sit_001   integer not null default 4,
  usu_001_1 integer,
  usu_001_2 integer,
  usu_001_3 integer,
  dat_001_1 timestamp default localtimestamp,
  dat_001_2 timestamp,
  dat_001_3 timestamp,              -- removal: the login refuses the user
  b_acesso_venda_balcao                   boolean not null default false,
  b_acesso_venda_comanda                  boolean not null default false,
  b_acesso_venda_delivery                 boolean not null default false,
  b_acesso_venda_mesa                     boolean not null default false,
  b_acesso_venda_pdv                      boolean not null default false,
  b_acesso_venda_touch                    boolean not null default false,
  b_acesso_venda_cnoturna                 boolean not null default false,
  b_funcao_garcom                         boolean not null default false,
  b_funcao_entregador                     boolean not null default false,
  b_funcao_vendedor                       boolean not null default false,
  b_acesso_caixa                          boolean not null default false,
  b_alteracao_estoque                     boolean not null default false,
  b_acesso_produtos                       boolean not null default false,
  b_acesso_clientes                       boolean not null default false,
  b_acesso_configuracao                   boolean not null default false,
  b_acesso_usuarios                       boolean not null default false,
  b_acesso_cpagar_creceber                boolean not null default false,
  b_acesso_mov_caixa                      boolean not null default false,
  b_acesso_abertura_caixa                 boolean not null default false,
  b_acesso_devolucao                      boolean not null default false,
  b_acesso_promocao                       boolean not null default false,
  b_acesso_nfe                            boolean not null default false,
  b_permite_transferencia_estoque         boolean not null default false,
  b_permite_visualizar_todos_caixas       boolean not null default false,
  b_cancelamento_mesa                     boolean not null default false,
  b_reabrir_mesa_comanda                  boolean not null default false,
  b_transferencia_mesa                    boolean not null default false,
  b_permite_transferencia_item            boolean not null default false,
  b_permite_fechamento_mesa_comanda       boolean not null default false,
  b_permite_prefechamento_mesa_comanda    boolean not null default false,
  b_permite_juntar_mesa_comanda           boolean not null default false,
  b_permite_pag_antecipado_mesa_comanda   boolean not null default false,
  b_permite_desconto_item_mesa_comanda    boolean not null default false,
  b_permite_quantidade_mesa_comanda       boolean not null default false,
  b_permite_reimpressao_mesa_comanda      boolean not null default false,
  b_cancelamento_delivery                 boolean not null default false,
  b_cancelamento_pdv                      boolean not null default false,
  b_cancelamento_balcao                   boolean not null default false,
  b_alteracao_precou_venda                boolean not null default false,
  b_libera_venda_conta_atraso             boolean not null default false
);
-- Logins are unique without regard to case.
create unique index usuarios_login on usuarios (upper(usu_003));

create table unidades (
  uni_001   integer not null,
  emp_001   integer not null,
  uni_002   varchar(15) not null,   -- name
  uni_003   varchar(3) not null,    -- abbreviation
  sit_001   integer not null default 4,
  usu_001_1 integer,
  usu_001_2 integer,
  usu_001_3 integer,
  dat_001_1 timestamp default localtimestamp,
  dat_001_2 timestamp,
  dat_001_3 timestamp,
  primary key (emp_001, uni_001)
);

create table categoria (
  cat_001   integer not null,
  emp_001   integer not null,
  cat_002   varchar(40) not null,   -- name
  cat_003   integer default 1,
  sit_001   integer not null default 4,
  b_exibir_icone boolean not null default false,
  arquivo_img    varchar(200),
  codigo_departamento_balanca integer,
  usu_001_1 integer,
  usu_001_2 integer,
  usu_001_3 integer,
  dat_001_1 timestamp default localtimestamp,
  dat_001_2 timestamp,
  dat_001_3 timestamp,
  primary key (emp_001, cat_001)
);

-- Scale tares, weight in kilograms.
create table tara (
  tar_001   integer not null,
  emp_001   integer not null,
  descricao varchar(20) not null,
  peso      numeric(15,4) not null default 0,
  sit_001   integer not null default 4,
  primary key (emp_001, tar_001)
);

-- Stock sectors; sector 1 of every company is reserved and seeded with it.
create table setor_estoque (
  id_setor     integer not null,
  id_empresa   integer not null,
  descricao    varchar(50) not null,
  id_situacao  integer not null default 4,
  primary key (id_empresa, id_setor)
);

-- Suppliers (and carriers). The id comes from the company's highest plus one when
-- the insert leaves it out.
create table fornecedor (
  id_fornecedor        integer not null,
  id_empresa           integer not null,
  nome_fantasia        varchar(100) not null,
  razao_social         varchar(100) not null,
  tipo_pessoa          varchar(1) not null default 'J',
  cnpj                 varchar(14),
  cpf                  varchar(11),
  inscricao_estadual   varchar(20),
  inscricao_municipal  varchar(20),
  endereco_cep         varchar(9),
  endereco_logradouro  varchar(100),
  endereco_numero      varchar(20),
  endereco_complemento varchar(100),
  endereco_bairro      varchar(100),
  id_cidade            integer references cidades (cid_001),
  endereco_cidade      varchar(100),
  endereco_uf          varchar(2),
  codigo_municipio     varchar(20),
  codigo_ibge          varchar(20),
  cnae                 varchar(20),
  telefone1            varchar(20),
  telefone2            varchar(20),
  celular1             varchar(20),
  celular2             varchar(20),
  nome_contato1        varchar(100),
  nome_contato2        varchar(100),
  email                varchar(100),
  site                 varchar(100),
  banco                varchar(100),
  agencia              varchar(20),
  conta                varchar(20),
  observacoes          text,
  data_cadastro        timestamp not null default localtimestamp,
  id_usuario_cadastro  integer not null,
  id_situacao          integer not null default 4,
  primary key (id_empresa, id_fornecedor)
);

-- Customers. saldo_atual grows with credit ("E") and shrinks with debit ("S")
-- movements of the customer account; a credit sale makes it negative.
create table clientes (
  cli_001   integer not null,
  emp_001   integer not null,
  cli_002   varchar(80) not null,   -- name or legal name
  cli_003   varchar(80),            -- trade name
  cli_004   varchar(20),            -- CPF / CNPJ
  cli_005   varchar(20),            -- RG / state registration
  cli_006   varchar(20),
  cli_007   varchar(100),           -- reference point
  cli_008   varchar(20),            -- street number
  cli_009   varchar(100),           -- complement
  cli_012   varchar(20),            -- telephone
  cli_013   varchar(20),            -- telephone 2
  cli_014   varchar(20),            -- third mobile
  cli_017   numeric(15,2),
  cep_002   varchar(9),             -- postal code
  cep_003   varchar(125),           -- neighbourhood name
  cep_004   varchar(125),           -- street
  bai_001   integer,
  cid_001   integer,
  cidade_desc varchar(100),
  uf          varchar(2),
  celular1    varchar(20),
  celular2    varchar(20),
  email       varchar(100),
  observacao  varchar(500),
  codigo_fidelidade varchar(100),
  data_nascimento   date,
  tipo_pessoa varchar(1) not null default 'F',
  situacao_ie varchar(1) not null default 'N',
  sexo        varchar(1) not null default 'N',
  sit_001     integer not null default 4,     -- 4 active, 3 inactive, 5 blocked for delivery
  obs_bloqueio varchar(200),
  saldo_atual numeric(15,2),
  limite_credito numeric(15,2),
  b_limite_fiado boolean not null default false,
  pontos_atuais  integer,
  data_consulta_spc date,
  dia_vencimento    integer,
  num_dias_atraso   integer,
  num_dias_aviso    integer,
  taxa_juros        numeric(9,4),
  id_situacao_spc   integer default 1,
  filiacao_mae  varchar(80),
  filiacao_pai  varchar(80),
  nome_conjuge  varchar(80),
  profissao     varchar(80),
  estado_civil  varchar(20),
  ram_001       integer,
  for_001       integer,
  con_001       integer,
  tipo_cliente  varchar(1),
  usu_001_1 integer,
  usu_001_2 integer,
  usu_001_3 integer,
  dat_001_1 timestamp default localtimestamp,
  dat_001_2 timestamp,
  dat_001_3 timestamp,
  primary key (emp_001, cli_001)
);
create index clientes_nome on clientes (emp_001, upper(cli_002));

-- Customer account movements; each one also moves clientes.saldo_atual.
create table movimentocontacliente (
  id_movimentocontacliente serial primary key,
  id_empresa   integer not null,
  id_cliente   integer not null,
  id_usuario   integer,
  valor        numeric(15,2) not null,
  tipo_movimento varchar(1) not null,   -- "E" credit, "S" debit
  observacao   text,
  data         timestamp not null default localtimestamp,
  id_venda     integer,
  id_creceber  integer,
  id_conta     integer,
  lancamento_manual boolean not null default false,
  foreign key (id_empresa, id_cliente) references clientes (emp_001, cli_001)
);
create index movimentocontacliente_cliente on movimentocontacliente (id_empresa, id_cliente);

-- Ingredients (raw materials) of product compositions.
create table composicao (
  id_composicao  integer not null,
  id_empresa     integer not null,
  descricao      varchar(100),
  valor_custo    numeric(15,2),
  estoque_minimo numeric(15,4),
  id_situacao    integer not null default 4,
  id_unidade     integer not null,
  rendimento     numeric(9,4) default 100,   -- yield in percent
  codigo_ref     varchar(50),
  id_setor       integer not null,
  fracao         numeric(15,4),
  primary key (id_empresa, id_composicao),
  foreign key (id_empresa, id_unidade) references unidades (emp_001, uni_001),
  foreign key (id_empresa, id_setor) references setor_estoque (id_empresa, id_setor)
);

-- Products.
create table materiais (
  mat_001   integer not null,
  emp_001   integer not null,
  mat_002   varchar(15),
  mat_003   varchar(100) not null,  -- name
  mat_004   varchar(50),            -- reference code
  mat_005   varchar(8),
  mat_006   numeric(15,2),          -- ingredient cost of the recipe
  mat_007   text,
  mat_008   numeric(15,2) not null default 0,  -- cash sale price
  mat_009   integer not null default 0,
  mat_010   bytea,
  mat_011   text,
  mat_012   numeric(15,2),          -- cost
  mat_013   timestamp,
  mat_014   numeric(15,4),          -- minimum stock
  mat_015   numeric(15,4),          -- maximum stock
  mat_017   numeric(15,4),
  mat_018   numeric(15,4),          -- profit margin in percent
  mat_019   varchar(30),
  mat_020   numeric(15,4),
  mat_021   integer,                -- production place 0 to 5
  mtp_001   integer not null default 0,
  cat_001   integer,
  uni_001   integer not null,
  tar_001   integer,
  tempo_producao integer,
  tipo_producao  varchar(1),        -- "P" own, "T" third party
  id_fornecedor  integer,
  id_setor       integer,
  sit_001        integer not null default 4,
  b_exige_alterar_preco_venda boolean not null default false,
  b_exige_70pc_valor_unit     boolean not null default false,
  utiliza_combo  boolean not null default false,
  fracao         numeric(15,4),
  valor_tabela2  numeric(15,2),     -- term price
  valor_atacado  numeric(15,2),
  b_peso_balanca         boolean not null default false,
  b_exporta_peso_balanca boolean not null default false,
  dias_validade  integer,
  tara_balanca   numeric(15,4),
  arquivo_img    varchar(200),
  -- sizes
  b_venda_tamanho boolean not null default false,
  tamanho_padrao  varchar(2) default 'M',
  valor_tam_p     numeric(15,2),
  valor_tam_m     numeric(15,2),
  valor_tam_g     numeric(15,2),
  valor_tam_gg    numeric(15,2),
  valor_tam_extra numeric(15,2),
  -- happy hour
  hh_ativar  boolean not null default false,
  hh_dia_seg boolean not null default false,
  hh_dia_ter boolean not null default false,
  hh_dia_qua boolean not null default false,
  hh_dia_qui boolean not null default false,
  hh_dia_sex boolean not null default false,
  hh_dia_sab boolean not null default false,
  hh_dia_dom boolean not null default false,
  hh_tipo_mesa     boolean not null default false,
  hh_tipo_comanda  boolean not null default false,
  hh_tipo_delivery boolean not null default false,
  hh_tipo_balcao   boolean not null default false,
  hh_tipo_pdv      boolean not null default false,
  hh_inicial time,
  hh_final   time,
  hh_valor   numeric(15,2),
  -- fiscal data
  ncm              varchar(10),
  cest             varchar(7),
  nao_relevante    boolean not null default false,
  cnpj_fabricante  varchar(14),
  orm_codigo       integer,
  cst_consumidor   integer,
  cso_codigo       integer,
  pis_codigo_saida integer,
  cof_codigo_saida integer,
  icms             numeric(9,4),
  redbasecalcicms  numeric(9,4),
  pis              numeric(9,4),
  cofins           numeric(9,4),
  cfop_consumidor         varchar(4),
  cfop_venda_outra_uf     varchar(4),
  cfop_devolucao          varchar(4),
  cfop_devolucao_outra_uf varchar(4),
  cfop_garantia           varchar(4),
  cfop_garantia_outra_uf  varchar(4),
  cfop_revendedor         varchar(4),
  cst_revendedor          integer,
  codigo_anp        varchar(20),
  peso_partida_anp  numeric(15,4),
  iva               numeric(9,4),
  redbasecalcst     numeric(9,4),
  ipi               numeric(9,4),
  pis_codigo         integer,
  pis_codigo_entrada integer,
  cof_codigo_entrada integer,
  mat_aliqmunicipal numeric(9,4),
  mat_aliqestadual  numeric(9,4),
  mat_aliqfederal   numeric(9,4),
  usu_001_1 integer,
  usu_001_2 integer,
  usu_001_3 integer,
  dat_001_1 timestamp default localtimestamp,
  dat_001_2 timestamp,
  dat_001_3 timestamp,
  primary key (emp_001, mat_001),
  foreign key (emp_001, uni_001) references unidades (emp_001, uni_001),
  foreign key (emp_001, cat_001) references categoria (emp_001, cat_001),
  foreign key (emp_001, tar_001) references tara (emp_001, tar_001)
);
create index materiais_codigo on materiais (emp_001, mat_004);

-- Size names, one row per company shared by all its products.
create table desc_tamanho_material (
  id_empresa    integer primary key,
  tamanho_p     varchar(100),
  tamanho_m     varchar(100),
  tamanho_g     varchar(100),
  tamanho_gg    varchar(100),
  tamanho_extra varchar(100)
);

-- Extras (add-ons) of products. The id comes from the company's highest plus one
-- when the insert leaves it out.
create table opcional (
  id_opcional integer not null,
  id_empresa  integer not null,
  descricao   varchar(100),
  valor       numeric(15,2) not null default 0,
  tipo        integer not null default 0,   -- 0 general, 1 pasta ... 5 topping
  id_situacao integer not null default 4,
  primary key (id_empresa, id_opcional)
);

-- Recipe: ingredient quantity (in the ingredient's unit) per unit of product.
create table materiais_composicao (
  id_material   integer not null,
  id_empresa    integer not null,
  id_composicao integer not null,
  quantidade    numeric(15,4) not null default 0,
  primary key (id_empresa, id_material, id_composicao),
  foreign key (id_empresa, id_material) references materiais (emp_001, mat_001) on delete cascade,
  foreign key (id_empresa, id_composicao) references composicao (id_empresa, id_composicao)
);

create table materiais_opcional (
  id_material integer not null,
  id_empresa  integer not null,
  id_opcional integer not null,
  primary key (id_empresa, id_material, id_opcional),
  foreign key (id_empresa, id_material) references materiais (emp_001, mat_001) on delete cascade,
  foreign key (id_empresa, id_opcional) references opcional (id_empresa, id_opcional)
);

-- Items of a combo product; the prices are line totals.
create table materiais_combo (
  id_material      integer not null,
  id_empresa       integer not null,
  id_produto_combo integer not null,
  quantidade       numeric(15,4) not null default 1,
  preco_custo      numeric(15,2),
  preco_venda      numeric(15,2),
  primary key (id_empresa, id_material, id_produto_combo),
  foreign key (id_empresa, id_material) references materiais (emp_001, mat_001) on delete cascade,
  foreign key (id_empresa, id_produto_combo) references materiais (emp_001, mat_001)
);

-- Supplier codes known for a product or an ingredient (NF-e import matching).
create table materiais_fornecedor (
  id_material       integer not null,
  id_empresa        integer not null,
  id_fornecedor     integer not null,
  codigo_fornecedor varchar(60) not null,
  primary key (id_empresa, id_fornecedor, codigo_fornecedor),
  foreign key (id_empresa, id_material) references materiais (emp_001, mat_001) on delete cascade
);

create table composicao_fornecedor (
  id_composicao     integer not null,
  id_empresa        integer not null,
  id_fornecedor     integer not null,
  codigo_fornecedor varchar(60) not null,
  primary key (id_empresa, id_fornecedor, codigo_fornecedor),
  foreign key (id_empresa, id_composicao) references composicao (id_empresa, id_composicao) on delete cascade
);

-- Promotion of a product: at most one row per product.
create table promocao (
  id_promocao   serial primary key,
  id_empresa    integer not null,
  id_material   integer not null,
  dia_seg boolean not null default false,
  dia_ter boolean not null default false,
  dia_qua boolean not null default false,
  dia_qui boolean not null default false,
  dia_sex boolean not null default false,
  dia_sab boolean not null default false,
  dia_dom boolean not null default false,
  tipo_mesa     boolean not null default false,
  tipo_delivery boolean not null default false,
  tipo_comanda  boolean not null default false,
  tipo_balcao   boolean not null default false,
  tipo_pdv      boolean not null default false,
  tipo_desconto integer not null default 0,   -- 0 percent, 1 value per unit
  desconto_seg_padrao numeric(15,2),
  desconto_seg_tam_p numeric(15,2),
  desconto_seg_tam_m numeric(15,2),
  desconto_seg_tam_g numeric(15,2),
  desconto_seg_tam_gg numeric(15,2),
  desconto_seg_tam_extra numeric(15,2),
  desconto_ter_padrao numeric(15,2),
  desconto_ter_tam_p numeric(15,2),
  desconto_ter_tam_m numeric(15,2),
  desconto_ter_tam_g numeric(15,2),
  desconto_ter_tam_gg numeric(15,2),
  desconto_ter_tam_extra numeric(15,2),
  desconto_qua_padrao numeric(15,2),
  desconto_qua_tam_p numeric(15,2),
  desconto_qua_tam_m numeric(15,2),
  desconto_qua_tam_g numeric(15,2),
  desconto_qua_tam_gg numeric(15,2),
  desconto_qua_tam_extra numeric(15,2),
  desconto_qui_padrao numeric(15,2),
  desconto_qui_tam_p numeric(15,2),
  desconto_qui_tam_m numeric(15,2),
  desconto_qui_tam_g numeric(15,2),
  desconto_qui_tam_gg numeric(15,2),
  desconto_qui_tam_extra numeric(15,2),
  desconto_sex_padrao numeric(15,2),
  desconto_sex_tam_p numeric(15,2),
  desconto_sex_tam_m numeric(15,2),
  desconto_sex_tam_g numeric(15,2),
  desconto_sex_tam_gg numeric(15,2),
  desconto_sex_tam_extra numeric(15,2),
  desconto_sab_padrao numeric(15,2),
  desconto_sab_tam_p numeric(15,2),
  desconto_sab_tam_m numeric(15,2),
  desconto_sab_tam_g numeric(15,2),
  desconto_sab_tam_gg numeric(15,2),
  desconto_sab_tam_extra numeric(15,2),
  desconto_dom_padrao numeric(15,2),
  desconto_dom_tam_p numeric(15,2),
  desconto_dom_tam_m numeric(15,2),
  desconto_dom_tam_g numeric(15,2),
  desconto_dom_tam_gg numeric(15,2),
  desconto_dom_tam_extra numeric(15,2),
  unique (id_empresa, id_material),
  foreign key (id_empresa, id_material) references materiais (emp_001, mat_001) on delete cascade
);

-- Stock balances: one row per product (or ingredient) and sector.
create table setor_estoque_material (
  id_material integer not null,
  id_setor    integer not null,
  id_empresa  integer not null,
  quantidade  numeric(15,4) not null default 0,
  primary key (id_empresa, id_material, id_setor),
  foreign key (id_empresa, id_material) references materiais (emp_001, mat_001),
  foreign key (id_empresa, id_setor) references setor_estoque (id_empresa, id_setor)
);

create table setor_estoque_composicao (
  id_composicao integer not null,
  id_setor      integer not null,
  id_empresa    integer not null,
  quantidade    numeric(15,4) not null default 0,
  primary key (id_empresa, id_composicao, id_setor),
  foreign key (id_empresa, id_composicao) references composicao (id_empresa, id_composicao),
  foreign key (id_empresa, id_setor) references setor_estoque (id_empresa, id_setor)
);

-- Stock movements: "E" adds to the sector balance, any other kind subtracts.
create table movimentoestoque (
  id_movimentoestoque serial primary key,
  id_empresa     integer not null,
  id_material    integer not null,
  quantidade     numeric(15,4) not null,
  id_usuario     integer,
  observacao     text,
  tipo_movimento varchar(1) not null,
  data           timestamp not null default localtimestamp,
  id_fornecedor  integer,
  valor_venda    numeric(15,2),
  valor_custo    numeric(15,2),
  id_venda       integer,
  id_vendaitem   integer,
  id_setor       integer,
  id_setor_destino integer
);
create index movimentoestoque_material on movimentoestoque (id_empresa, id_material, data);

create table movimento_estoque_composicao (
  id_movimento_estoque_composicao serial primary key,
  id_empresa     integer not null,
  id_composicao  integer not null,
  quantidade     numeric(15,4) not null,
  id_usuario     integer,
  observacao     text,
  tipo_movimento varchar(1) not null,
  data           timestamp not null default localtimestamp,
  id_fornecedor  integer,
  valor_venda    numeric(15,2),
  valor_custo    numeric(15,2),
  id_venda       integer,
  id_vendaitem   integer,
  id_setor       integer,
  id_setor_destino integer
);
create index movimento_estoque_composicao_item on movimento_estoque_composicao (id_empresa, id_composicao, data);

-- Saved grid layouts of the list screens, per company and user.
create table layout_cons (
  emp_001   integer not null,
  usu_001   integer not null,
  nome_tela varchar(100) not null,
  layout    text,
  primary key (emp_001, usu_001, nome_tela)
);

-- Payment forms. sfi_codigo is the kind sent to the fiscal documents: 1 cash,
-- 2 cheque, 3 credit card, 4 debit card, 5 store credit, 6 to 11 vouchers, other
-- and no payment; tipo_fiscal 0 none, 1 SAT, 2 ECF, 3 NFC-e.
create table formapgto (
  for_001   integer not null,
  emp_001   integer not null,
  for_002   varchar(40) not null,
  sfi_codigo integer not null,
  b_fiado    boolean not null default false,
  id_conta   integer,
  b_devolucao boolean not null default false,
  codigo_ecf integer not null default 0,
  b_tef      boolean not null default false,
  tipo_integracao integer not null default 2,
  cnpjcred   varchar(14),
  bandeira_cartao varchar(1),
  utiliza_controle_cartao boolean not null default false,
  id_contacorrente integer,
  taxa_cartao numeric(9,4),
  prazo_cartao integer,
  emite_fiscal boolean not null default false,
  tipo_fiscal  integer not null default 0,
  sit_001   integer not null default 4,
  usu_001_1 integer,
  usu_001_2 integer,
  usu_001_3 integer,
  dat_001_1 timestamp default localtimestamp,
  dat_001_2 timestamp,
  dat_001_3 timestamp,
  primary key (emp_001, for_001)
);
