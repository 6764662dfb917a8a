-- The audit trail of the cash program, made by an administrator: run it once, with an
-- administrator's account, in the store's database (after schema.sql on a new store):
--     mariadb -h SERVIDOR -u root -p loja < /usr/share/caixa/auditoria.sql
-- then give the store account its rights with db/contas.sql. The program never makes these
-- itself: an account that could make (or drop) the triggers could take them away.
--
-- Each row of auditoriacaixa is chained to the previous one by SHA-256 (the program writes and
-- checks it). The triggers refuse UPDATE and DELETE; the store account may only read and append
-- (INSERT, SELECT). With the binary log on, making the triggers and the function needs SUPER or
-- log_bin_trust_function_creators.

CREATE TABLE IF NOT EXISTS auditoriacaixa (
  id BIGINT NOT NULL,
  quando DATETIME NOT NULL,
  estacao VARCHAR(100) NOT NULL DEFAULT '',
  usuario VARCHAR(100) NOT NULL DEFAULT '',
  acao VARCHAR(40) NOT NULL,
  tabela VARCHAR(40) NOT NULL DEFAULT '',
  chave VARCHAR(100) NOT NULL DEFAULT '',
  antes LONGTEXT NOT NULL,
  depois LONGTEXT NOT NULL,
  motivo VARCHAR(255) NOT NULL DEFAULT '',
  aprovador VARCHAR(100) NOT NULL DEFAULT '',
  hashanterior CHAR(64) NOT NULL,
  hash CHAR(64) NOT NULL,
  PRIMARY KEY (id),
  KEY ix_auditoriacaixa_quando (quando),
  KEY ix_auditoriacaixa_chave (tabela, chave)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS auditoriacaixatrava (
  id INT NOT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB;

INSERT IGNORE INTO auditoriacaixatrava (id) VALUES (1);

CREATE OR REPLACE TRIGGER auditoriacaixa_sem_alteracao BEFORE UPDATE ON auditoriacaixa FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'auditoriacaixa: a trilha de auditoria do caixa não aceita alteração (UPDATE)';

CREATE OR REPLACE TRIGGER auditoriacaixa_sem_exclusao BEFORE DELETE ON auditoriacaixa FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'auditoriacaixa: a trilha de auditoria do caixa não aceita exclusão (DELETE)';

-- What the program asks at start and before each change to the money: are both triggers in
-- place, refusing? It runs as its definer (the administrator), so the store account needs no
-- TRIGGER privilege to see them. The trail's schema and table are named as the server looks
-- them up directly, without opening the database's other tables.
CREATE OR REPLACE FUNCTION auditoriacaixa_protegida() RETURNS INT SQL SECURITY DEFINER READS SQL DATA RETURN (SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = DATABASE() AND EVENT_OBJECT_TABLE = 'auditoriacaixa' AND ACTION_TIMING = 'BEFORE' AND ((TRIGGER_NAME = 'auditoriacaixa_sem_alteracao' AND EVENT_MANIPULATION = 'UPDATE') OR (TRIGGER_NAME = 'auditoriacaixa_sem_exclusao' AND EVENT_MANIPULATION = 'DELETE')) AND ACTION_STATEMENT LIKE 'SIGNAL SQLSTATE%');
