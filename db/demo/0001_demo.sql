-- Demo company for the run command: enough registers to ring up a sale at the
-- counter, on a table or on a tab. Loaded only into a database just created.
--
-- The users' passwords are empty: the first login asks for a new one, which is
-- then stored as a hash. No password is shipped with the demo.

insert into cidades (cid_001, cid_002, cid_003, est_001)
values (1, 'São Paulo', '3550308', 26);

insert into empresas (emp_001, emp_002, emp_003, emp_004, emp_005, emp_006, emp_007, emp_012,
                      cep_002, cep_003, cep_004, emp_013, emp_014, cid_001, identificador,
                      crt_codigo, numero_nfce, serie_nfce, numero_nfe, serie_nfe,
                      numero_comanda_inicio, numero_comanda_fim, taxadeliverypadrao,
                      tempo_espera_delivery, taxa_juros, tipo_calculo_juros,
                      b_utiliza_controle_cliente)
values (1, 'EMPRESA DEMONSTRAÇÃO LTDA', 'QUORVI DEMO', '11222333000181', '110042490114', '', '100', 1,
        '01001-000', 'SÉ', 'PRAÇA DA SÉ', '(11)3333-4444', 'contato@example.com', 1, 'QUORVI',
        1, 0, 1, 0, 1,
        1, 100, 5.00,
        40, 0, 1,
        true);

insert into usuarios (usu_001, usu_002, usu_003, usu_004, sit_001, dat_001_1,
  b_acesso_venda_balcao, b_acesso_venda_comanda, b_acesso_venda_delivery, b_acesso_venda_mesa,
  b_acesso_venda_pdv, b_acesso_venda_touch, b_funcao_garcom, b_funcao_vendedor,
  b_acesso_caixa, b_alteracao_estoque, b_acesso_produtos, b_acesso_clientes, b_acesso_configuracao,
  b_acesso_usuarios, b_acesso_cpagar_creceber, b_acesso_mov_caixa, b_acesso_abertura_caixa,
  b_acesso_devolucao, b_acesso_promocao, b_acesso_nfe, b_permite_transferencia_estoque,
  b_permite_visualizar_todos_caixas, b_cancelamento_mesa, b_reabrir_mesa_comanda,
  b_transferencia_mesa, b_permite_transferencia_item, b_permite_fechamento_mesa_comanda,
  b_permite_prefechamento_mesa_comanda, b_permite_juntar_mesa_comanda,
  b_permite_pag_antecipado_mesa_comanda, b_permite_desconto_item_mesa_comanda,
  b_permite_quantidade_mesa_comanda, b_permite_reimpressao_mesa_comanda, b_cancelamento_delivery,
  b_cancelamento_pdv, b_cancelamento_balcao, b_alteracao_precou_venda, b_libera_venda_conta_atraso)
values (1, 'ADMINISTRADOR', 'ADMIN', '', 4, localtimestamp,
  true, true, true, true, true, true, false, true, true, true, true, true, true, true, true, true,
  true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true,
  true, true, true, true, true, true);

-- ADMIN holds every right but is no waiter: a launch's default waiter is the
-- lowest-numbered waiter, and that is the demo's waiter below, not ADMINISTRADOR.
-- The waiter serves a table from opening to pre-bill (launch, quantities, send to
-- production, pre-bill and its reprint); the closing is the cashier's.
insert into usuarios (usu_001, usu_002, usu_003, usu_004, sit_001, dat_001_1,
  b_acesso_venda_mesa, b_acesso_venda_comanda, b_acesso_venda_touch, b_funcao_garcom,
  b_permite_prefechamento_mesa_comanda, b_permite_quantidade_mesa_comanda, b_permite_reimpressao_mesa_comanda)
values (2, 'GARÇOM 1', 'GARCOM', '', 4, localtimestamp, true, true, true, true, true, true, true);
insert into usuarios (usu_001, usu_002, usu_003, usu_004, sit_001, dat_001_1, b_funcao_entregador)
values (3, 'ENTREGADOR 1', 'ENTREGADOR', '', 4, localtimestamp, true);

insert into unidades (uni_001, emp_001, uni_002, uni_003, usu_001_1) values
  (1, 1, 'UNIDADE', 'UN', 1),
  (2, 1, 'QUILOGRAMA', 'KG', 1),
  (3, 1, 'LITRO', 'LT', 1);

insert into categoria (cat_001, emp_001, cat_002, usu_001_1) values
  (1, 1, 'BEBIDAS', 1),
  (2, 1, 'LANCHES', 1),
  (3, 1, 'PIZZAS', 1),
  (4, 1, 'SELF-SERVICE', 1);

-- mat_021 is the production place: 2 kitchen, 3 bar.
insert into materiais (mat_001, emp_001, mat_003, mat_004, mat_008, mat_012, cat_001, uni_001, mat_021,
                       id_setor, ncm, cfop_consumidor, orm_codigo, cso_codigo, cst_consumidor,
                       pis_codigo_saida, cof_codigo_saida, usu_001_1,
                       b_venda_tamanho, tamanho_padrao, valor_tam_p, valor_tam_m, valor_tam_g,
                       b_peso_balanca)
values
  (1, 1, 'REFRIGERANTE LATA 350ML', '1', 6.00, 2.50, 1, 1, 3, 1, '22021000', '5405', 0, 500, 60, 4, 4, 1,
   false, 'M', null, null, null, false),
  (2, 1, 'ÁGUA MINERAL 500ML', '2', 4.00, 1.20, 1, 1, 3, 1, '22011000', '5102', 0, 102, 0, 49, 49, 1,
   false, 'M', null, null, null, false),
  (3, 1, 'SUCO DE LARANJA 500ML', '3', 9.00, 3.00, 1, 1, 3, 1, '20091200', '5102', 0, 102, 0, 49, 49, 1,
   false, 'M', null, null, null, false),
  (4, 1, 'X-BURGUER', '10', 22.00, 9.00, 2, 1, 2, 1, '21069090', '5102', 0, 102, 0, 49, 49, 1,
   false, 'M', null, null, null, false),
  (5, 1, 'X-SALADA', '11', 24.00, 10.00, 2, 1, 2, 1, '21069090', '5102', 0, 102, 0, 49, 49, 1,
   false, 'M', null, null, null, false),
  (6, 1, 'PIZZA MUSSARELA', '20', 55.00, 20.00, 3, 1, 2, 1, '19059090', '5102', 0, 102, 0, 49, 49, 1,
   true, 'M', 40.00, 55.00, 70.00, false),
  (7, 1, 'COMIDA POR QUILO', '30', 69.90, 30.00, 4, 2, 0, 1, '21069090', '5102', 0, 102, 0, 49, 49, 1,
   false, 'M', null, null, null, true);

insert into opcional (id_opcional, id_empresa, descricao, valor, tipo) values
  (1, 1, 'BACON', 4.00, 3),
  (2, 1, 'CHEDDAR', 3.00, 3),
  (3, 1, 'SEM CEBOLA', 0.00, 0);

insert into materiais_opcional (id_material, id_empresa, id_opcional) values
  (4, 1, 1), (4, 1, 2), (4, 1, 3), (5, 1, 1), (5, 1, 2), (5, 1, 3);

insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade) values
  (1, 1, 1, 120), (2, 1, 1, 120), (3, 1, 1, 40), (4, 1, 1, 0), (5, 1, 1, 0), (6, 1, 1, 0), (7, 1, 1, 0);

insert into ambiente (id_empresa, ambiente1, ambiente2) values (1, 'SALÃO', 'VARANDA');

insert into mesa (mes_001, emp_001, mes_002, mes_003, ambiente, usu_001_1)
select n, 1, 'MESA ' || lpad(n::text, 2, '0'), n, case when n <= 10 then 1 else 2 end, 1
  from generate_series(1, 15) n;

insert into comanda (com_001, emp_001, com_002, com_003, usu_001_1)
select n, 1, 'COMANDA ' || n, n, 1
  from generate_series(1, 30) n;

insert into bairro (bai_001, emp_001, bai_002, bai_003, usu_001_1) values
  (1, 1, 'SÉ', 5.00, 1),
  (2, 1, 'LIBERDADE', 7.00, 1);

insert into clientes (cli_001, emp_001, cli_002, cli_004, cli_008, cli_012, cep_002, cep_003, cep_004,
                      bai_001, cid_001, cidade_desc, uf, tipo_pessoa, situacao_ie, sexo,
                      limite_credito, b_limite_fiado, saldo_atual, usu_001_1)
values (1, 1, 'CLIENTE DEMONSTRAÇÃO', '', '10', '(11)99999-0000', '01001-000', 'SÉ', 'PRAÇA DA SÉ',
        1, 1, 'São Paulo', 'SP', 'F', 'N', 'N', 500.00, true, 0, 1);

-- A supplier, so the first payable or purchase has someone to name.
insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, tipo_pessoa, cnpj,
                        endereco_logradouro, endereco_numero, endereco_bairro, id_cidade, endereco_cidade,
                        endereco_uf, endereco_cep, telefone1, id_usuario_cadastro)
values (1, 1, 'DISTRIBUIDORA DEMONSTRAÇÃO', 'DISTRIBUIDORA DEMONSTRAÇÃO LTDA', 'J', '11222333000181',
        'RUA DIREITA', '100', 'SÉ', 1, 'São Paulo', 'SP', '01002-000', '(11)3333-0000', 1);

-- Chart of accounts and a bank account for the finance screens.
insert into conta (id_conta, id_empresa, descricao, b_pagar, b_receber) values
  (1, 1, 'VENDAS A PRAZO', false, true),
  (2, 1, 'FORNECEDORES', true, false),
  (3, 1, 'DESPESAS GERAIS', true, false);
select setval(pg_get_serial_sequence('conta', 'id_conta'), 3);

insert into contacorrente (id_contacorrente, id_empresa, banco, agencia, conta, titular, saldo)
values (1, 1, 'BANCO DEMONSTRAÇÃO', '0001', '12345-6', 'QUORVI DEMO', 0);
select setval(pg_get_serial_sequence('contacorrente', 'id_contacorrente'), 1);

update empresas set id_conta_padrao_cpagar_nfe = 2 where emp_001 = 1;

insert into condicaopagamento (id_condicaopagamento, id_empresa, descricao, numero_parcelas, periodicidade)
values (1, 1, '30/60 DIAS', 2, 30);
insert into condicaopagamentoparcela (id_condicaopagamento, id_empresa, nro_parcela, dias_prazo)
values (1, 1, 1, 30), (1, 1, 2, 60);

-- One payment form of each kind (sfi_codigo).
insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, id_conta, codigo_ecf,
                       tipo_integracao, bandeira_cartao, usu_001_1)
values
  (1, 1, 'DINHEIRO',        1,  false, null, 1, 2, null, 1),
  (2, 1, 'CHEQUE',          2,  false, null, 2, 2, null, 1),
  (3, 1, 'CARTÃO CRÉDITO',  3,  false, null, 3, 2, 'O',  1),
  (4, 1, 'CARTÃO DÉBITO',   4,  false, null, 4, 2, 'O',  1),
  (5, 1, 'CREDIÁRIO',       5,  true,  1,    5, 2, null, 1),
  (6, 1, 'VALE REFEIÇÃO',   7,  false, null, 6, 2, null, 1),
  (7, 1, 'OUTROS',          10, false, null, 7, 2, null, 1);
