-- The lines of an imported tab or table as the PDV took them over. The closing
-- deletes the imported sale only while its lines are still these: one a waiter
-- added to after the import keeps its tab open, rather than lose the new line
-- unpaid. Null for links made before the column existed (not re-checked).
alter table venda_pdv_importada add column itens_importados text;
