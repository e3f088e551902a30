-- Tables, tabs and ambients of the table service.

-- One row per physical table. mes_003 is the number typed on the map; mes_001
-- the id kept in venda.ven_025. Status 4 active and free of reservation,
-- 19 reserved; any other value takes the table out of service.
create table mesa (
  mes_001   integer not null,
  emp_001   integer not null,
  mes_002   varchar(40),           -- description shown on the tile
  mes_003   integer not null,      -- table number
  sit_001   integer not null default 4,
  ambiente  integer not null default 1,   -- ambient 1 to 4
  nome_reserva     varchar(100),
  telefone_reserva varchar(20),
  data_reserva     date,
  hora_reserva     time,
  usu_001_1 integer,
  usu_001_2 integer,
  usu_001_3 integer,
  dat_001_1 timestamp default localtimestamp,
  dat_001_2 timestamp,
  dat_001_3 timestamp,
  primary key (emp_001, mes_001)
);
create index mesa_numero on mesa (emp_001, mes_003);

-- One row per tab number; 4 active, 5 blocked.
create table comanda (
  com_001   integer not null,
  emp_001   integer not null,
  com_002   varchar(60),           -- description
  com_003   integer not null,      -- tab number
  sit_001   integer not null default 4,
  usu_001_1 integer,
  usu_001_2 integer,
  usu_001_3 integer,
  dat_001_1 timestamp default localtimestamp,
  dat_001_2 timestamp,
  dat_001_3 timestamp,
  primary key (emp_001, com_001)
);
create index comanda_numero on comanda (emp_001, com_003);

-- Display names of the four ambients, one row per company.
create table ambiente (
  id_empresa integer primary key,
  ambiente1  varchar(50),
  ambiente2  varchar(50),
  ambiente3  varchar(50),
  ambiente4  varchar(50)
);
