-- Orders imported from the marketplace.
--
-- An order is written once: its reference is unique among the company's sales, so
-- two stations confirming the same order cannot both write it.
create unique index venda_pedido_ifood on venda (emp_001, correlation_id_ifood)
  where correlation_id_ifood is not null;

-- An extra registered by the import gets a key of its own; the marketplace's code
-- of it is kept here, and the next order finds the extra by it.
alter table opcional add column codigo_ifood varchar(50);
create unique index opcional_codigo_ifood on opcional (id_empresa, codigo_ifood)
  where codigo_ifood is not null;

-- Products are matched by their reference code within the company.
create index materiais_referencia on materiais (emp_001, mat_004);
