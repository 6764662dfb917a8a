#pragma once

class TDM;

// At start (the program and the command-line tool): creates, when missing, the tables of cash
// control on the local database: the audit trail with its triggers, the links of cash rows to
// their sessions, the sessions' operators and the approval tries. A trigger the server
// refuses is told as a warning and the program goes on; false when the trail or the links
// cannot be used at all (the user has been told why).
bool ensureControlTables(TDM& dm);
