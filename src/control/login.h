#pragma once

#include "approval.h"

#include <QString>

class DbConnection;

// The logged user proving who he is at start (SENHANAENTRADA "S"): his password as stored in
// setup_i, with the approvals' throttle (three wrong in a row, then 30 s before each next try,
// counted from the stored tries, whatever window or workstation tries).
class StartLogin {
public:
    static const QString SqlPassword;

    struct Result {
        bool ok = false;
        QString message; // for the user, when not ok
    };

    StartLogin(DbConnection& db, QString user, QString workstation);
    Result attempt(const QString& password);
    int secondsToWait() const;

private:
    DbConnection& m_db;
    QString m_user;
    QString m_workstation;
    AttemptLog m_tries;
};
