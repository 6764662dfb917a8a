#pragma once

#include "audittrail.h"

#include <QList>
#include <QString>

class DbConnection;
class TDM;

// The trail's heads witnessed outside the store's database: at every closing the head (last row
// and hash, and the hashes of the rows since the previous witness) goes into the head office's
// database (the [EMAIL] connection, under its own account, which the store's account cannot
// write) and into the closing mail. The chain is then checked against every witness: a row
// rewritten, forged or cut before the last witness is named, even by someone who recomputed
// every hash with the administrator's account.
class TrailWitnesses {
public:
    static const QString SqlCreate;
    static const QString SqlInsert;
    static const QString SqlLast;
    static const QString SqlOfStore;

    // Which store the witnesses are of: its CNPJ (or name) and its database.
    struct Store {
        QString loja;
        QString banco;
    };
    static Store storeOf(TDM& dm);

    // Writes the head of the store's trail now in the head office's database; returns it.
    // Throws DbError when the head office cannot be written.
    static TrailWitness witness(DbConnection& office, DbConnection& trail, const Store& store, const AuditActor& actor);
    static QList<TrailWitness> of(DbConnection& office, const Store& store);

    // The chain checked against every witness the head office holds (the data module's [EMAIL]
    // connection). `reached`: false when no witness could be read (the check is then the
    // chain's alone, and the message says so).
    struct Check {
        AuditVerification verification;
        bool reached = false;
        qsizetype witnesses = 0;
    };
    static Check verify(TDM& dm);

    // The line of the closing mail.
    static QString mailLine(const TrailWitness& head);
};
