#pragma once

#include "dbconnection.h"
#include "serverwait.h"

#include <any>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Reads of one moment, made on a connection of their own beside the caller's work.
//
// The steps run in order in one consistent snapshot (DbConnection::moment) on a second
// connection to the same server, in a thread of their own, while the caller fills its work
// tables and lays out its pages on its own connection; the caller takes each step's result when
// it needs it. Every step sees the rows as they were committed when the moment began, whatever
// the sales programs store, change or delete meanwhile, and takes no lock on them: a page made
// of these results is one state of the store, and no sale waits for it.
//
// When the second connection cannot be made, the steps run on the caller's connection, in one
// moment there, when the first result is taken: the page is the same, only later. A step that
// fails on the second connection fails the computation: take() raises its error.
//
// A thread with a ServerWait (the windows') waits for a result through it; when that wait is
// given up, take() fails with the cancellation and the second connection gives up its own call to
// the server, so that its thread ends at once.
class MomentReads {
public:
    using Step = std::function<std::any(DbConnection&)>;

    // `steps` may hold empty functions: their results are empty.
    MomentReads(const DbConnection& like, std::vector<Step> steps);
    MomentReads(const MomentReads&) = delete;
    MomentReads& operator=(const MomentReads&) = delete;
    // Waits for the thread: it holds a connection. Steps not yet begun are skipped, and with a
    // ServerWait a step waiting on the server is given up.
    ~MomentReads();

    // The result of step `index`, once; `db` is the caller's connection (used only when the
    // second one could not be made).
    template <class T> T take(int index, DbConnection& db) { return std::any_cast<T>(takeAny(index, db)); }

    // Tests: runs on the reading connection before each of its statements (as
    // DbConnection::setBeforeStatementHook), whichever connection that is.
    static void setBeforeReadHook(std::function<void(int)> hook);

private:
    std::any takeAny(int index, DbConnection& db);
    // Under m_mutex: the caller's wait, if any, has something to see.
    void wakeCaller();
    void runSteps(DbConnection& db, std::vector<std::optional<std::any>>& into, bool publish);

    std::vector<Step> m_steps;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::optional<std::any>> m_results; // guarded by m_mutex
    bool m_unavailable = false;                     // the second connection was not made
    std::exception_ptr m_error;                     // a step failed on it
    std::atomic<bool> m_stop{false};
    // With a ServerWait on the caller's thread: how the thread waits (given up with the reads),
    // what the caller waits for, and the call that wakes the caller's wait (guarded by m_mutex).
    std::unique_ptr<StoppableWait> m_sideWait;
    QString m_waitText;
    ConnectionSettings m_settings;
    std::shared_ptr<ServerCall> m_wakeup;
    // Steps run on the caller's connection, when the second one was not made.
    std::optional<std::vector<std::optional<std::any>>> m_local;
    std::thread m_thread;
};
