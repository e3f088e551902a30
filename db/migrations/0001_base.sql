-- Versions of the program that set up or upgraded this database; the main window
-- compares the newest one with its own version at every connection.
create table log_versao (
  id              serial primary key,
  versao          varchar(30) not null,
  data_lancamento timestamp not null default now()
);

-- One row per company of the establishment. Columns are numbered by their
-- table prefix (emp_001 ...) as every screen and report names them.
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
  emp_012               varchar(1),           -- document kind
  cep_002               varchar(9),           -- postal code
  cep_003               varchar(50),          -- neighbourhood
  cep_004               varchar(125),         -- street
  emp_013               varchar(15),          -- telephone
  emp_014               varchar(80),          -- e-mail
  celular               varchar(15),
  tempo_espera_delivery integer,
  ultimonsu             varchar(15)
);
