/*
 * Writes a whole file, either in place for targets that are not regular files or through a
 * temporary file beside the target that is renamed over it. Every failure comes back as one
 * sentence for the user, built from the errno by reason() and failure().
 */
#include "wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString reason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return u"o disco está cheio"_s;
    case EACCES:
    case EPERM:
        return u"sem permissão de gravação"_s;
    case EROFS:
        return u"o disco é só de leitura"_s;
    case ENOENT:
    case ENOTDIR:
        return u"a pasta não existe"_s;
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString failure(const QString& path, int error)
{
    return u"Não foi possível gravar o arquivo %1: %2. Nada foi gravado nele."_s.arg(path, reason(error));
}

// Every byte written and flushed to the disk; errno when not.
int writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            // A write interrupted by a signal is retried. A short write advances the pointer and
            // loops for the rest.
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        left -= n;
    }
    // EINVAL and EROFS from fsync are passed over, so a pipe or device that cannot be synced still
    // counts as written.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return errno;
    return 0;
}

} // namespace

QString writeWholeFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        QFile device(path);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return failure(path, errno ? errno : EACCES);
        const int error = writeAll(device.handle(), bytes);
        device.close();
        return error ? failure(path, error) : QString();
    }
    QTemporaryFile temporary(target.absoluteFilePath() + u".XXXXXX"_s);
    if (!temporary.open())
        return failure(path, errno ? errno : EACCES);
    // On any return before the rename, the temporary is removed when it goes out of scope, so the
    // target is left untouched.
    if (const int error = writeAll(temporary.handle(), bytes))
        return failure(path, error);
    // A size on disk that differs from the bytes given is treated as a full disk.
    if (QFileInfo(temporary.fileName()).size() != bytes.size())
        return failure(path, ENOSPC);
    // The file keeps the permissions a new file gets, as a report file always had.
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    temporary.close();
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return failure(path, errno);
    // After the rename the data lives at path, so the temporary's removal on destruction is turned
    // off.
    temporary.setAutoRemove(false);
    return {};
}
