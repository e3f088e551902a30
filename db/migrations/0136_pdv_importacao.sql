-- The tab and table sales a PDV sale took over. The link lives with the sales
-- rather than on one station's screen, so a PDV sale held at one station and
-- resumed at another still closes its tabs, and a tab can belong to one PDV sale
-- only. The closing deletes the imported sale, which drops its link; deleting
-- the PDV sale (left empty) drops its links too.
create table venda_pdv_importada (
  id_empresa         integer not null,
  id_venda_pdv       integer not null,
  id_venda_importada integer not null,
  numero             integer not null,   -- the tab or table number
  tipo               varchar(1) not null, -- 'C' tab, 'M' table
  data_importacao    timestamp not null default localtimestamp,
  primary key (id_empresa, id_venda_importada),
  foreign key (id_empresa, id_venda_pdv) references venda (emp_001, ven_001) on delete cascade,
  foreign key (id_empresa, id_venda_importada) references venda (emp_001, ven_001) on delete cascade
);
create index venda_pdv_importada_pdv on venda_pdv_importada (id_empresa, id_venda_pdv);
