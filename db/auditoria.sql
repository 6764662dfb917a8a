-- The audit trail and the tables of cash control, made by an administrator: run it with an
-- administrator's account in the store's database, after schema.sql on a new store, and on an
-- existing store whenever the program is updated (it only makes what is missing):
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

-- ---------------------------------------------------------------------------------------------
-- The tables of cash control. The program makes them at start when its account may; with the
-- store account of db/contas.sql it may not, so they come from here.
-- ---------------------------------------------------------------------------------------------

-- The counted closing: one row per kind of money of each count of a session (a recount is a new
-- version pointing to the one it replaces; rows are never updated nor deleted), and every
-- approval attempt of a difference. The program creates them at start when missing.
CREATE TABLE IF NOT EXISTS conferenciacaixa (
  Controle INT NOT NULL AUTO_INCREMENT,
  ControleAbertura INT NOT NULL,
  versao INT NOT NULL,
  substitui INT NULL,
  motivo VARCHAR(255) NULL,
  NumCaixa VARCHAR(50) NULL,
  operador VARCHAR(50) NULL,
  turno BIGINT NULL,
  data DATE NULL,
  especie VARCHAR(30) NOT NULL,
  esperado DECIMAL(14,2) NOT NULL DEFAULT 0,
  contado DECIMAL(14,2) NOT NULL DEFAULT 0,
  diferenca DECIMAL(14,2) NOT NULL DEFAULT 0,
  cedulas VARCHAR(255) NULL,
  observacao VARCHAR(255) NULL,
  usuario VARCHAR(50) NULL,
  aprovador VARCHAR(50) NULL,
  datahora DATETIME NULL,
  maquina VARCHAR(255) NULL,
  PRIMARY KEY (Controle),
  UNIQUE KEY ux_conferencia_versao (ControleAbertura, versao, especie),
  KEY ix_conferencia_data (data)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS conferenciacaixatentativa (
  Controle INT NOT NULL AUTO_INCREMENT,
  ControleAbertura INT NOT NULL,
  usuario VARCHAR(50) NULL,
  aprovador VARCHAR(50) NULL,
  resultado VARCHAR(20) NOT NULL,
  mensagem VARCHAR(255) NULL,
  datahora DATETIME NULL,
  maquina VARCHAR(255) NULL,
  PRIMARY KEY (Controle),
  KEY ix_tentativa_abertura (ControleAbertura)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Which session owns a cash row: every row the program writes into caixa (change fund,
-- withdrawal, reinforcement, expense, cash-book insertion) is linked to the session that stored
-- it, in the same transaction. Rows without a link (the suite's sales) go by register, shift and
-- day. The operator of each session is kept as an employee, for the approvals.
CREATE TABLE IF NOT EXISTS caixaabertura (
  ControleCaixa INT NOT NULL,
  ControleAbertura INT NOT NULL,
  PRIMARY KEY (ControleCaixa),
  KEY ix_caixaabertura_abertura (ControleAbertura)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS aberturaoperador (
  ControleAbertura INT NOT NULL,
  CodigoFuncionario INT NOT NULL,
  PRIMARY KEY (ControleAbertura)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Every try of a second person's approval or of the cash password (the count's difference, the
-- correction of a closed day, the supervisor release): the waits after wrong tries are counted
-- from here, whichever window, process or workstation tries next.
CREATE TABLE IF NOT EXISTS tentativaautorizacao (
  Controle INT NOT NULL AUTO_INCREMENT,
  tipo VARCHAR(20) NOT NULL,
  usuario VARCHAR(50) NOT NULL DEFAULT '',
  aprovador VARCHAR(50) NOT NULL DEFAULT '',
  resultado VARCHAR(20) NOT NULL,
  mensagem VARCHAR(255) NULL,
  datahora DATETIME NOT NULL,
  maquina VARCHAR(255) NULL,
  PRIMARY KEY (Controle),
  KEY ix_tentativa_usuario (tipo, usuario, datahora),
  KEY ix_tentativa_aprovador (tipo, aprovador, datahora)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- A count keeps its session's operator (counts stored before this column name it through their
-- session).
ALTER TABLE conferenciacaixa ADD COLUMN IF NOT EXISTS operador VARCHAR(50) NULL AFTER NumCaixa;
