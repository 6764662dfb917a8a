#pragma once

#include <QString>

// Who makes a change: the logged user and the workstation (the terminal label).
struct AuditActor {
    QString user;
    QString workstation;
};
