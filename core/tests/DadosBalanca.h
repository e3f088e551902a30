/*
 * Supplies one SQL script that fills companies, units, categories, tares and products, in an order
 * that puts each row after those it refers to. A test runs it on its database before exporting.
 */
#pragma once
// Products and tares of company 1 for the scale files: what is exported, what is
// not (another company, not flagged, inactive) and two rows whose numbers do not
// fit their fields.
#include <string>

inline std::string SQLDadosBalanca() {
  // The company insert tolerates a conflict, so a fixture may already have created company 1.
  // Company 2 reuses unit id 1 and category id 1: a join on the id without emp_001 would bring
  // company 2's rows into company 1's products. Product 3's name is 14 + 46 = 60 characters long,
  // and 61 bytes in UTF-8 because of its accented letter.
  return "insert into empresas (emp_001, emp_002, emp_003) values (1, 'A', 'A'), (2, 'B', 'B') on conflict do nothing;"
         "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'QUILO', 'kg'), (2, 1, 'UNIDADE', 'UN'),"
         " (1, 2, 'QUILO', 'KG');"
         "insert into categoria (cat_001, emp_001, cat_002, codigo_departamento_balanca) values"
         " (1, 1, 'SELF', 7), (2, 1, 'BEBIDAS', 12), (1, 2, 'OUTRA', 3);"
         "insert into tara (tar_001, emp_001, descricao, peso, sit_001) values (3, 1, 'POTE 500ML', 0.125, 4),"
         " (1, 1, 'BANDEJA GRANDE', 1.5, 4), (2, 1, 'INATIVA', 0.2, 5), (4, 1, 'CAÇAMBA', 1000, 4),"
         " (5, 2, 'OUTRA CASA', 0.1, 4);"
         "insert into materiais (mat_001, emp_001, mat_003, mat_004, mat_008, uni_001, cat_001, dias_validade,"
         " tar_001, b_exporta_peso_balanca, sit_001) values"
         " (1, 1, 'SALADA DE FRUTAS', '123', 39.90, 1, 1, 5, 3, true, 4),"
         " (2, 1, 'REFRIGERANTE LATA', '45', 5.50, 2, 2, 0, null, true, 4),"
         " (3, 1, 'PÃO DE QUEIJO ' || repeat('X', 46), '7', 12.00, 1, 1, 12, null, true, 4),"
         " (4, 1, 'CÓDIGO LONGO', '1234567', 1.00, 2, 2, 1, null, true, 4),"
         " (5, 1, 'PEÇA DE PICANHA', '88', 12345.67, 1, 1, 3, null, true, 4),"
         " (6, 1, 'NÃO EXPORTA', '66', 1.00, 1, 1, 1, null, false, 4),"
         " (7, 1, 'INATIVO', '77', 1.00, 1, 1, 1, null, true, 5),"
         " (8, 2, 'OUTRA CASA', '99', 1.00, 1, 1, 1, null, true, 4);";
}
