#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path` whole, or not at all: into a new file beside it, every write checked
// and the data flushed to the disk, its size checked, then renamed over the target, so that a
// full disk or a failing device leaves the previous file as it was. A target that is no regular
// file (a device, a pipe) is written directly, every write checked. Returns an empty text, or
// why the file was not written, for the user.
QString writeWholeFile(const QString& path, const QByteArray& bytes);
