#pragma once

#include "base/shift.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

class TDM;

// What the main window does on behalf of the user when it starts and before it opens the
// windows behind its buttons: the start register, the shift in force, the pending-session
// check, the purges, the user's rights and the PIX marking.
class MainSession {
public:
    explicit MainSession(TDM& dm);

    // Writes this workstation's row in numerocaixaLoja; returns its id (0 when the store
    // database is not available).
    int registerStart();
    // The shift in force by the clock.
    Shift shiftInForce();
    // Whether a session of the shift opened up to yesterday is still open.
    bool hasPendingSession(int turno);
    // Deletes the start register older than two days and the closed sessions older than
    // thirty days (a session still open is never deleted), days counted by the clock; the
    // sessions deleted are recorded in the audit trail.
    void purge();

    // The logged user's sector in setup_i (empty when the user is not there).
    QString userSector();
    // The user's sector is one of the two permitted ones.
    bool hasPermission();
    // The user may reach the cash book: sector "GERENCIAL" (compared as every sector is).
    bool isManager();
    // The user is of the supervisors' sector (PERMISSAOCAIXA01): the store view.
    bool isSupervisor();
    // "&Voltar ao Caixa" is disabled for the user named by NAOHABILITADO01.
    bool voltarDisabled() const;
    QString caption() const;

    // Marks as PIX the cash rows from DATAPIX on that carry a fiscal note but no kind of
    // payment, when DATAPIXCAIXA is "S". Returns the rows marked, or the message for the user
    // when DATAPIX is not a date (nothing is marked then).
    struct PixResult {
        int marked = 0;
        QString error;
    };
    PixResult markPix();

    static const QString SqlInsertStart;
    static const QString SqlPending;
    static const QString SqlPurgeStarts;
    static const QString SqlPurgeSessions;
    static const QString SqlPurgedSessions;
    static const QString SqlPixRows;
    static const QString SqlUser;
    static const QString SqlPixCount;
    static const QString SqlPixMark;

private:
    TDM& m_dm;
};
