#pragma once

#include "dbconnection.h"

#include <any>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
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
class MomentReads {
public:
    using Step = std::function<std::any(DbConnection&)>;

    // `steps` may hold empty functions: their results are empty.
    MomentReads(const DbConnection& like, std::vector<Step> steps);
    MomentReads(const MomentReads&) = delete;
    MomentReads& operator=(const MomentReads&) = delete;
    // Waits for the thread: it holds a connection. Steps not yet begun are skipped.
    ~MomentReads();

    // The result of step `index`, once; `db` is the caller's connection (used only when the
    // second one could not be made).
    template <class T> T take(int index, DbConnection& db) { return std::any_cast<T>(takeAny(index, db)); }

    // Tests: runs on the reading connection before each of its statements (as
    // DbConnection::setBeforeStatementHook), whichever connection that is.
    static void setBeforeReadHook(std::function<void(int)> hook);

private:
    std::any takeAny(int index, DbConnection& db);
    void runSteps(DbConnection& db, std::vector<std::optional<std::any>>& into, bool publish);

    std::vector<Step> m_steps;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::optional<std::any>> m_results; // guarded by m_mutex
    bool m_unavailable = false;                     // the second connection was not made
    std::exception_ptr m_error;                     // a step failed on it
    std::atomic<bool> m_stop{false};
    // Steps run on the caller's connection, when the second one was not made.
    std::optional<std::vector<std::optional<std::any>>> m_local;
    std::thread m_thread;
};
