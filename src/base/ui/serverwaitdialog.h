#pragma once

#include "base/serverwait.h"

// The windows' wait for the database server. A call that answers at once is waited for without
// a sound; one that takes longer keeps the windows painting (a local event loop that holds back
// the user's clicks and keys and the windows' timers, which could start other work on the
// database meanwhile) and, after a moment, shows a modal dialog that says what it waits for and
// how long it has waited, and offers "Cancelar": the wait then ends at once, given up.
class DialogServerWait final : public ServerWait {
public:
    // How long a call is waited for before the windows go on painting, and before the dialog.
    static constexpr int kQuietMs = 50;
    static constexpr int kDialogMs = 400;

    bool wait(ServerCall& call, const QString& what) override;

    // The dialog's object name, for tests and screenshots.
    static QString dialogName();
};
