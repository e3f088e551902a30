-- Versions of the program that set up or upgraded this database; the main window
-- compares the newest one with its own version at every connection.
create table log_versao (
  id              serial primary key,
  versao          varchar(30) not null,
  data_lancamento timestamp not null default now()
);

-- One row per company of the establishment. Older columns are numbered by their
-- table prefix (emp_001 ...) as every screen and report names them; the newer ones
-- carry plain names. Secrets (cliente_secret_ifood, password_ifood, senha_dropbox)
-- are stored protected by the program, never in clear.
create table empresas (
  emp_001               integer primary key,  -- company id
  emp_002               varchar(80),          -- legal name
  emp_003               varchar(80),          -- trade name
  emp_004               varchar(18),          -- CNPJ or CPF
  emp_005               varchar(20),          -- state registration
  emp_006               varchar(20),          -- municipal registration
  emp_007               varchar(10),          -- street number
  emp_008               varchar(10),          -- address complement
  emp_011               bytea,                -- logo
  emp_012               integer,              -- document kind: 1 CNPJ, 2 CPF, 3 other
  cep_002               varchar(9),           -- postal code
  cep_003               varchar(50),          -- neighbourhood
  cep_004               varchar(125),         -- street
  emp_013               varchar(15),          -- telephone
  emp_014               varchar(80),          -- e-mail
  celular               varchar(15),
  tempo_espera_delivery integer,
  ultimonsu             varchar(15),          -- last NSU received from the distribution service

  cid_001               integer,              -- city (cidades)
  identificador         varchar(30),          -- brand of the installation
  sit_001               integer not null default 4,
  usu_001_1             integer,
  usu_001_2             integer,
  dat_001_1             timestamp default localtimestamp,
  dat_001_2             timestamp,

  -- general switches
  b_permite_fechamento_caixa_venda_aberta          boolean not null default false,
  b_pdv_coletivo                                   boolean not null default false,
  b_permite_fechamento_caixa_outro_usuario         boolean not null default false,
  b_permite_fechamento_caixa_venda_pag_antecipado  boolean not null default false,
  b_permite_troco_todas_formas                     boolean not null default false,
  b_buscar_valores_fechamento_caixa                boolean not null default false,
  b_pdv_nao_coletivo                               boolean not null default false,  -- one register per station
  b_utiliza_controle_cliente                       boolean not null default false,
  b_atualiza_custo_material_composicao             boolean not null default false,
  b_considera_rendimento_entrada_composicao        boolean not null default false,
  b_utiliza_controle_ambiente                      boolean not null default false,
  campo_doc_cliente_cnoturna                       varchar(1),
  margem_preco_prazo                               numeric(9,4),
  comissao_vendedor                                numeric(9,4),

  -- fiscal documents
  crt_codigo                  integer,          -- regime_tributario
  id_conta_padrao_cpagar_nfe  integer,          -- conta of purchase-invoice payables
  numero_nfce                 integer,          -- last NFC-e number (one counter per company)
  serie_nfce                  integer,
  numero_nfe                  integer,          -- last NF-e number
  serie_nfe                   integer,
  inserir_custos_impostos_importacao_nfe boolean not null default false,
  aliqmunicipalpadrao         numeric(9,4),
  aliqestadualpadrao          numeric(9,4),
  aliqfednacionalpadrao       numeric(9,4),

  -- tables, tabs and delivery
  numero_comanda_inicio  integer,
  numero_comanda_fim     integer,
  taxadeliverypadrao     numeric(15,2),
  utiliza_ifood          boolean not null default false,
  cliente_id_ifood       varchar(200),
  cliente_secret_ifood   text,
  username_ifood         varchar(200),
  password_ifood         text,

  -- finance
  taxa_juros          numeric(9,4),
  tipo_calculo_juros  integer,
  juros_mora_valor    numeric(15,2),
  juros_mora_percent  numeric(9,4),

  -- backup
  usuario_dropbox  varchar(200),
  senha_dropbox    text
);
