-- Room for the company's street number and address complement as typed
-- ("SALA 1203 BLOCO B" did not fit).
alter table empresas
  alter column emp_007 type varchar(20),
  alter column emp_008 type varchar(60);
