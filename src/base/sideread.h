#pragma once

#include "dbconnection.h"

#include <functional>
#include <future>
#include <optional>

// A read that runs beside the caller's own work, on a second connection to the same server in
// a thread of its own: the server answers it while the caller fills its work tables and lays
// out its pages.
//
// The reports read one statement at a time, each seeing what was committed when it started,
// so a statement answered on the second connection sees no row it would not have seen on the
// caller's. When the second connection cannot be made, or its read fails, take() runs the
// read again on the caller's connection, where a failure is reported as usual: the result is
// the same, only later.
template <class T> class SideRead {
public:
    using Read = std::function<T(DbConnection&)>;

    SideRead(const DbConnection& like, Read read)
        : m_read(std::move(read))
    {
        const ConnectionSettings settings = like.settings();
        const int connectTimeout = like.connectTimeout();
        const int ioTimeout = like.ioTimeout();
        const QString name = like.name() + QStringLiteral(" (leitura paralela)");
        m_answer = std::async(std::launch::async, [=, read = m_read]() -> std::optional<T> {
            try {
                DbConnection side(name, connectTimeout);
                side.configure(settings);
                side.setIoTimeout(ioTimeout);
                side.open();
                return read(side);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        });
    }
    SideRead(const SideRead&) = delete;
    SideRead& operator=(const SideRead&) = delete;
    // A read not taken is waited for: its thread holds a connection.
    ~SideRead()
    {
        if (m_answer.valid())
            m_answer.wait();
    }

    T take(DbConnection& db)
    {
        std::optional<T> answer = m_answer.get();
        return answer ? std::move(*answer) : m_read(db);
    }

private:
    Read m_read;
    std::future<std::optional<T>> m_answer;
};
