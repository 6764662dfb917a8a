// The sales programs of the store while the reports run: stores a sale (a cash row and its
// item, one transaction) every 10 ms, by turns of the report's day and of another day, and prints
// how long each kind of sale took to be stored. It deletes its sales before it ends.
//
//   caixa-bench-writer --porta P --senha S --banco B --dia AAAA-MM-DD --outro-dia AAAA-MM-DD
//                      --segundos N
//
// Prints one line per kind: "dia N max_ms p99_ms" and "outro N max_ms p99_ms".
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The writer's sales carry this note prefix: they are deleted at the end.
constexpr auto kNote = "BW";

void report(const char* name, std::vector<double> waits)
{
    if (waits.empty()) {
        std::printf("%s 0 0 0\n", name);
        return;
    }
    std::sort(waits.begin(), waits.end());
    const double p99 = waits.at(std::min(waits.size() - 1, waits.size() * 99 / 100));
    std::printf("%s %zu %.1f %.1f\n", name, waits.size(), waits.back(), p99);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString port, password, database, day, otherDay;
    int seconds = 20;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const QString& key = args.at(i);
        const QString& value = args.at(i + 1);
        if (key == u"--porta"_s)
            port = value;
        else if (key == u"--senha"_s)
            password = value;
        else if (key == u"--banco"_s)
            database = value;
        else if (key == u"--dia"_s)
            day = value;
        else if (key == u"--outro-dia"_s)
            otherDay = value;
        else if (key == u"--segundos"_s)
            seconds = value.toInt();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QMYSQL"_s);
    db.setHostName(u"127.0.0.1"_s);
    db.setPort(port.toInt());
    db.setUserName(u"root"_s);
    db.setPassword(password);
    db.setDatabaseName(database);
    if (!db.open()) {
        std::fprintf(stderr, "caixa-bench-writer: %s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    QSqlQuery q(db);
    q.exec(u"SET SESSION innodb_lock_wait_timeout = 10"_s);
    QSqlQuery cash(db), item(db);
    cash.prepare(u"INSERT INTO caixa (Data, Hora, CodigoNota, especie, es, Tipo, Credito, Debito, NFCancelada, "
                 "Turno) VALUES (?, '10:00', ?, 'DINHEIRO', 'E', 'CREDITO', 10, 0, 'N', '1')"_s);
    item.prepare(u"INSERT INTO itenssaida (Codigonota, Data, Hora, Produto, Qt, Preco, NfCancelada, "
                 "CodigoFuncionario) VALUES (?, ?, '10:00', 'CAFE', 1, 10, 'N', 1)"_s);
    std::vector<double> same, other;
    QElapsedTimer run;
    run.start();
    for (int n = 0; run.elapsed() < qint64(seconds) * 1000; ++n) {
        const QDate d = QDate::fromString(n % 2 == 0 ? day : otherDay, Qt::ISODate);
        QElapsedTimer clock;
        clock.start();
        bool ok = db.transaction();
        cash.addBindValue(d);
        cash.addBindValue(QString::fromLatin1(kNote) + QString::number(n));
        ok = ok && cash.exec();
        item.addBindValue(900000000 + n);
        item.addBindValue(d);
        ok = ok && item.exec();
        ok = ok && db.commit();
        if (!ok) {
            std::fprintf(stderr, "caixa-bench-writer: %s %s\n", qPrintable(cash.lastError().text()),
                         qPrintable(item.lastError().text()));
            db.rollback();
        }
        (n % 2 == 0 ? same : other).push_back(double(clock.nsecsElapsed()) / 1e6);
        QThread::msleep(10);
    }
    q.exec(u"DELETE FROM caixa WHERE CodigoNota LIKE 'BW%'"_s);
    q.exec(u"DELETE FROM itenssaida WHERE Codigonota >= 900000000"_s);
    report("dia", same);
    report("outro", other);
    return 0;
}
