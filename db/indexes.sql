-- Indexes the cash program's reports need on a store's database. db/schema.sql creates them with
-- its tables; a store's existing database gets them with
--   mariadb -h SERVIDOR -u USUARIO -p BANCO < db/indexes.sql
-- (each line is skipped when its index is there already). The reports give the same pages
-- without them, only slower. Each one is kept for the gain `./run bench` shows (bench/results.md).

-- The cash book by day: every daily report, the summary, the period report with its balance
-- before the period (read from the index alone), the payment flow.
CREATE INDEX IF NOT EXISTS ix_caixa_data_valores ON caixa (Data, Credito, Debito);
-- The first cash row of a sale's note: the payment code of the products sold.
CREATE INDEX IF NOT EXISTS ix_caixa_codigonota ON caixa (CodigoNota);
-- Products sold in the shift, and the summary's products of the day.
CREATE INDEX IF NOT EXISTS ix_itenssaida_data ON itenssaida (Data);
-- Sales discounts of the shift.
CREATE INDEX IF NOT EXISTS ix_saida_data ON saida (Data);
-- Instalments (receber) and goods received (itensnota) are read by date too, but a busy store's
-- year of them is read whole faster than the bench can tell: no index is asked for them.
