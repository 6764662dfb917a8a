#pragma once

#include <QList>
#include <QString>

#include <utility>

class DbConnection;
class TDM;

// Makes the tables of the list (name, CREATE statement) that the database does not have: an
// account that may not create tables still starts on a database its administrator prepared.
void createMissingTables(DbConnection& db, const QList<std::pair<QString, QString>>& tables);

// At start (the program and the command-line tool): creates, when missing, the tables of cash
// control on the local database (the links of cash rows to their sessions, the sessions'
// operators, the approval tries) and, for the program, checks the audit trail's protection:
// without it the program says how to fix it and goes on, but stores no money. The command-line
// tool only reads, but for the day's summary, whose trail row is refused with the same message
// when the trail is unprotected: it does not pay for the check on every report. False when a
// missing table cannot be made (the user has been told why).
enum class TrailWarning { AtStart, WhenWriting };
bool ensureControlTables(TDM& dm, TrailWarning trail = TrailWarning::AtStart);
