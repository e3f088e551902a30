-- One approximate-tax row per NCM code: the table import updates the row of a
-- code it already holds (insert ... on conflict), so importing the same file
-- twice never duplicates. Older duplicates keep their newest row.
delete from ibpt a
 using ibpt b
 where a.ncm = b.ncm and a.ibpt_001 < b.ibpt_001;
drop index if exists ibpt_ncm;
create unique index ibpt_ncm on ibpt (ncm);
