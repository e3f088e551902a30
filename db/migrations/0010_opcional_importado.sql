-- The marketplace import writes the extras of an order by their external code
-- before anyone checks that such an extra is registered; a refused row would
-- leave the order half written. The extras of sale lines therefore do not
-- require a registered extra (the product's allowed extras still do).
alter table vendaitemopcional drop constraint vendaitemopcional_id_empresa_id_opcional_fkey;
