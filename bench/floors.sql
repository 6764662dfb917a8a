-- The floor of each command timed by `./run bench`: the plain statements that read the same
-- rows as the command, run by the bare `mariadb` client with its output thrown away. A command
-- cannot be faster than its floor; the bench reports the ratio between the two.
--
-- Each block starts at a line "-- [name]" and runs as one `mariadb -e`. The day is the busy
-- Friday of the generated year, 2025-12-19; the morning shift is 06:00 to 13:59.

-- [diario]
-- Detailed report of the morning shift: the shift's cash rows (which give each sale its
-- payment kind), its items sold, the instalments written that day and those received in the
-- shift, the goods received in the shift and the sales discounts.
select * from caixa where data = '2025-12-19' and hora >= '06:00' and hora < '14:00' order by Controle;
select * from itenssaida where data = '2025-12-19' and hora >= '06:00' and hora < '14:00' and nfcancelada = 'N' order by Contador;
select * from receber where dataemissao = '2025-12-19' and nfcancelada = 'N' and dataquitacao is null;
select * from receber where dataquitacao = '2025-12-19' and turno = '1' and nfcancelada = 'N';
select * from itensnota where data = '2025-12-19' and turno = '1' and nfcancelada = 'N';
select * from saida where data = '2025-12-19' and turno = '1' and desconto <> 0 and nfce is null;

-- [diario-A]
-- Detailed report with the fiscal filter A: as the detailed report, with the whole day's items.
select * from caixa where data = '2025-12-19' and hora >= '06:00' and hora < '14:00' order by Controle;
select * from itenssaida where data = '2025-12-19' and nfcancelada = 'N' order by Contador;
select * from receber where dataemissao = '2025-12-19' and nfcancelada = 'N' and dataquitacao is null;
select * from receber where dataquitacao = '2025-12-19' and turno = '1' and nfcancelada = 'N';
select * from itensnota where data = '2025-12-19' and turno = '1' and nfcancelada = 'N';
select * from saida where data = '2025-12-19' and turno = '1' and desconto <> 0 and nfce is null;

-- [diario-resumido]
-- Summarized general report: the whole day's cash rows, the shift's sales discounts and the
-- instalments written that day.
select * from caixa where data = '2025-12-19' and nfcancelada = 'N' order by Controle;
select * from saida where data = '2025-12-19' and turno = '1' and desconto <> 0 and nfce is null;
select * from receber where dataemissao = '2025-12-19' and nfcancelada = 'N' and dataquitacao is null;

-- [diario-turno-detalhado]
-- Detailed shift report: as the detailed report, for the shift's rows.
select * from caixa where data = '2025-12-19' and hora >= '06:00' and hora < '14:00' order by Controle;
select * from itenssaida where data = '2025-12-19' and hora >= '06:00' and hora < '14:00' and nfcancelada = 'N' order by Contador;
select * from receber where dataemissao = '2025-12-19' and nfcancelada = 'N' and dataquitacao is null;
select * from receber where dataquitacao = '2025-12-19' and turno = '1' and nfcancelada = 'N';
select * from itensnota where data = '2025-12-19' and turno = '1' and nfcancelada = 'N';
select * from saida where data = '2025-12-19' and turno = '1' and desconto <> 0 and nfce is null;

-- [diario-turno-resumido]
-- Summarized shift report: the shift's cash rows, its discounts and the instalments of the day.
select * from caixa where data = '2025-12-19' and hora >= '06:00' and hora < '14:00' order by Controle;
select * from saida where data = '2025-12-19' and turno = '1' and desconto <> 0 and nfce is null;
select * from receber where dataemissao = '2025-12-19' and nfcancelada = 'N' and dataquitacao is null;

-- [resumo]
-- Summary of the day: the day's cash rows and the day's items sold.
select * from caixa where data = '2025-12-19';
select * from itenssaida where data = '2025-12-19' and CodigoFuncionario in (1,2,3,4,5,6,7,9) order by Contador;

-- [periodo]
-- Cash of the period, one month: the month's rows in the printed order, and the balance before.
select * from caixa where data between '2025-03-01' and '2025-03-31' order by es, condicao, descricao, Controle;
select sum(Credito - Debito) from caixa where data < '2025-03-01';

-- [periodo-2-anos]
-- The same over two years (the whole generated year falls inside).
select * from caixa where data between '2024-06-01' and '2026-05-31' order by es, condicao, descricao, Controle;
select sum(Credito - Debito) from caixa where data < '2024-06-01';

-- [fluxo]
-- Payment flow of one month, every kind, by description.
select min(data), descricao, min(especie), sum(valor) from caixa where data between '2025-03-01' and '2025-03-31' group by descricao order by 1, 2;

-- [anual]
-- Annual movement: the year's cash rows but the change fund, summed by kind and month.
select especie, month(data), sum(valor) from caixa where data between '2025-01-01' and '2025-12-31' and (especie <> 'AD.TROCO' or especie is null) group by especie, month(data);
