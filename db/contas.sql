-- The store account's rights, table by table, so that the audit trail is the one table it may
-- only read and append to. Run it as an administrator in the store's database, after schema.sql
-- and auditoria.sql (which makes the tables of cash control this grants too), naming the account
-- (it must exist: CREATE USER), and again whenever the suite adds tables:
--     mariadb -h SERVIDOR -u root -p loja --init-command="SET @usuario='caixa', @maquina='%'" < /usr/share/caixa/contas.sql
--
-- The account gets: SELECT, INSERT, UPDATE and DELETE on every table of this database but the
-- trail's two; SELECT and INSERT on auditoriacaixa; SELECT on auditoriacaixatrava (its lock
-- row); EXECUTE on auditoriacaixa_protegida; CREATE TEMPORARY TABLES (the reports' work
-- tables). Rights it had on the whole database are taken away first. No TRIGGER, DROP, ALTER
-- or CREATE: it cannot drop or empty the trail, rewrite it, or take its triggers away.
DELIMITER //
BEGIN NOT ATOMIC
  DECLARE banco VARCHAR(64) DEFAULT DATABASE();
  DECLARE conta VARCHAR(300);
  DECLARE tabela VARCHAR(64);
  DECLARE fim INT DEFAULT 0;
  DECLARE tabelas CURSOR FOR
    SELECT TABLE_NAME FROM information_schema.TABLES
    WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE'
      AND TABLE_NAME NOT IN ('auditoriacaixa', 'auditoriacaixatrava');
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET fim = 1;
  IF @usuario IS NULL OR @usuario = '' OR banco IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Diga a conta: mariadb ... loja --init-command="SET @usuario=''caixa'', @maquina=''%''" < contas.sql';
  END IF;
  SET conta = CONCAT(QUOTE(@usuario), '@', QUOTE(IFNULL(@maquina, '%')));
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END; -- it had none
    EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES ON `', REPLACE(banco, '`', '``'), '`.* FROM ', conta);
  END;
  OPEN tabelas;
  cada: LOOP
    FETCH tabelas INTO tabela;
    IF fim THEN
      LEAVE cada;
    END IF;
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON `', REPLACE(banco, '`', '``'), '`.`',
                             REPLACE(tabela, '`', '``'), '` TO ', conta);
  END LOOP;
  CLOSE tabelas;
  EXECUTE IMMEDIATE CONCAT('GRANT CREATE TEMPORARY TABLES ON `', REPLACE(banco, '`', '``'), '`.* TO ', conta);
  EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT ON `', REPLACE(banco, '`', '``'), '`.`auditoriacaixa` TO ', conta);
  EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON `', REPLACE(banco, '`', '``'), '`.`auditoriacaixatrava` TO ', conta);
  EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON FUNCTION `', REPLACE(banco, '`', '``'), '`.`auditoriacaixa_protegida` TO ', conta);
END //
DELIMITER ;
