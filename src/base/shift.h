#pragma once

#include "base/dbconnection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

// A shift's time window on a day: "yyyy-MM-dd HH:mm" texts, as the cash rows' date and time
// are compared, and the days they fall on.
struct ShiftWindow {
    int controle = 0;
    QString descricao;
    QString horaabertura;
    QString horafechamento;
    QString start;
    QString end;
    QDate startDay; // the days of start and end
    QDate endDay;

    // :Datai and :Dataf (the texts) with :DiaI and :DiaF (the days) of the window.
    Binds binds() const;
};

// A row of `turno`. Its hours are texts as the stores type them ("07:00", "7:00", "07:00:00").
struct Shift {
    int controle = 0; // 0: no shift
    QString descricao;
    QString horaabertura;
    QString horafechamento;

    bool operator==(const Shift&) const = default;

    // A shift that ends before it starts crosses midnight (compared as stored, as the
    // reports always have).
    bool crossesMidnight() const { return horafechamento < horaabertura; }
    // The window of the shift started on `day`; a shift crossing midnight ends the next day.
    ShiftWindow window(const QDate& day) const;

    // "HH:mm" of a time, as shifts are compared.
    static QString hhmm(const QTime& time);
};

// The shift table: every lookup of a shift goes through here, with the time given by the
// caller's clock.
class Shifts {
public:
    explicit Shifts(DbConnection& db);

    // Every shift by controle.
    QList<Shift> all();
    // The first shift of that description; controle 0 when there is none.
    Shift byDescription(const QString& descricao);
    // The shift in force at a time: the first by controle whose hours enclose it ("HH:mm"
    // compared as text, both ends included; a shift crossing midnight never does); controle 0
    // when none does.
    Shift inForceAt(const QTime& time);

    static const QString SqlAll;
    static const QString SqlByDescription;
    static const QString SqlInForce;

private:
    DbConnection& m_db;
};
