-- Names typed by people and names returned by the company registry differ in
-- accents ("Sao Jose" / "São José"); the address look-ups compare them through
-- unaccent.
create extension if not exists unaccent;

-- A new customer gets its code from the company's counter when the INSERT leaves
-- it out; the INSERT returns it, so the window finds the row it wrote.
create trigger clientes_codigo before insert on clientes
  for each row execute function fn_proximo_codigo('cli_001', 'emp_001');

-- Neighbourhoods inserted by the registry look-up name no id either; the
-- neighbourhood window takes its ids from the same counter.
create trigger bairro_codigo before insert on bairro
  for each row execute function fn_proximo_codigo('bai_001', 'emp_001');
