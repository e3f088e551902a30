-- A claim that spans only a fiscal document issued outside a closing (the SAT
-- shortcut of the table closing): no closing rows go with it, so settling it
-- records the document or forgets the claim, and never closes or reopens the
-- sale.
alter table encerramento_reserva add column somente_documento boolean not null default false;
