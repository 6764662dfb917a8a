-- A counted day of register 001, shift TARDE, 10 March 2026: opened with 100,00 of change; sales
-- in cash, PIX in two spellings, cards and a cheque; a withdrawal and an expense written by this
-- program (no note, NumCaixa and Turno empty). Expected cash: 100 + 250 - 150 - 20 = 180,00.
INSERT INTO configuracao (Nome, Cnpj) VALUES ('LOJA TESTE', '12345678000190');
INSERT INTO filial (Codigofilial, Nomefilial) VALUES (1, 'Matriz');
INSERT INTO turno (controle, descricao, horaabertura, horafechamento) VALUES
  (1, 'MANHA', '07:00', '13:00'), (2, 'TARDE', '13:00', '19:00'), (3, 'NOITE', '19:01', '23:59');
INSERT INTO funcionario (Codigofuncionario, nomefuncionario, Ativo) VALUES
  (5, 'CAIXA1', 'S'), (6, 'GERENTE', 'S'), (7, 'SUPERVISOR', 'S');
INSERT INTO setup_i (USUARIO, setor, SENHA) VALUES
  ('GERENTE', 'GERENCIAL', 'Abc1'), ('SUPERVISOR', 'GERENCIAL', 'Sup9'), ('CAIXA1', 'GERENCIAL', 'Cx1'),
  ('VENDEDOR', 'VENDAS', 'Vd1');
INSERT INTO caixa (CodigoNota, CodigoCliente, CodigoFuncionario, Descricao, Data, Credito, Debito, valor, Opcao, Tipo,
                   Usuario, Tp, Condicao, Hora, especie, codigofilial, filial, es, NomeFuncionario, NomeFunciionario,
                   troco, NFCancelada, datamovimento) VALUES
  ('41', 9999, 5, 'TROCO', '2026-03-10', 100, 0, 100, '2', 'CREDITO', 'CAIXA1', '1', 'TROCO', '13:00:05', 'AD.TROCO',
   1, 'MATRIZ', 'E', 'CAIXA1', 'CAIXA1', 100, 'N', '2026-03-10'),
  (NULL, 1, 6, 'SANGRIA PARA O COFRE', '2026-03-10', 0, 150, 150, '0', 'DEBITO', 'GERENTE', '1', 'SANGRIA',
   '16:00:00', 'SANGRIA', 1, 'Matriz', 'S', 'GERENTE', 'GERENTE', 0, 'N', '2026-03-10'),
  (NULL, 1, 6, 'MATERIAL DE LIMPEZA', '2026-03-10', 0, 20, 20, '0', 'DEBITO', 'GERENTE', '1', 'DINHEIRO', '17:00:00',
   'DINHEIRO', 1, 'Matriz', 'S', 'GERENTE', 'GERENTE', 0, 'N', '2026-03-10');
INSERT INTO caixa (CodigoNota, CodigoCliente, CodigoFuncionario, Descricao, Data, Credito, Debito, valor, Tipo, Condicao,
                   Hora, Turno, especie, codigofilial, filial, es, NomeFuncionario, troco, NFCancelada, nfce,
                   TipoNotaFiscal, NumCaixa) VALUES
  ('3001', 31, 3, 'VENDA A VISTA', '2026-03-10', 250, 0, 250, 'CREDITO', 'DINHEIRO', '13:15:00', '2', 'DINHEIRO', 1,
   'Matriz', 'E', 'JOAO', 0, 'N', 801, 65, '001'),
  ('3002', 32, 3, 'VENDA', '2026-03-10', 40, 0, 40, 'CREDITO', 'PIX', '13:40:00', '2', 'PIX', 1, 'Matriz', 'E',
   'JOAO', 0, 'N', 802, 65, '001'),
  ('3003', 33, 3, 'VENDA', '2026-03-10', 60, 0, 60, 'CREDITO', 'PIX', '14:00:00', '2',
   'Pagamento Instântaneo (PIX) Estático', 1, 'Matriz', 'E', 'JOAO', 0, 'N', 803, 65, '001'),
  ('3004', 34, 2, 'VENDA', '2026-03-10', 120, 0, 120, 'CREDITO', 'CARTAO', '14:20:00', '2', 'CARTAO CREDITO', 1,
   'Matriz', 'E', 'ANA', 0, 'N', 804, 65, '001'),
  ('3005', 35, 2, 'VENDA', '2026-03-10', 80, 0, 80, 'CREDITO', 'CARTAO', '15:10:00', '2', 'CARTAO DEBITO', 1,
   'Matriz', 'E', 'ANA', 0, 'N', 805, 65, '001'),
  ('3006', 36, 2, 'VENDA', '2026-03-10', 200, 0, 200, 'CREDITO', 'CHEQUE', '15:30:00', '2', 'CHEQUE', 1, 'Matriz',
   'E', 'ANA', 0, 'N', NULL, 65, '001');
