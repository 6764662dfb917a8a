#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>

// A call to the database server running on a thread of its own, as the thread that waits for it
// sees it. The thread that runs it calls finish() once it has returned.
class ServerCall {
public:
    bool finished() const;
    // Waits up to `ms` milliseconds; whether the call has finished.
    bool waitFor(int ms);
    // `wake` runs when the call finishes, on the thread that ran it, or at once on this thread
    // when it has finished already; an empty function stops it. What `wake` refers to must live
    // until it is stopped.
    void onFinished(std::function<void()> wake);
    void finish();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::function<void()> m_wake;
};

// How a thread waits for the database server. A thread without one waits inside the call, until
// the server answers or the read limit (TEMPOLIMITEBANCO) runs out: the command line and the
// tests do. The program's windows install one that keeps them painting while the server is
// silent and lets the user give the wait up.
class ServerWait {
public:
    virtual ~ServerWait() = default;
    // Waits until `call` has finished (true) or the wait is given up (false: the call goes on by
    // itself, abandoned, and nothing of it is used). `what` says what is waited for.
    virtual bool wait(ServerCall& call, const QString& what) = 0;

    // The wait installed on the calling thread, or null.
    static ServerWait* current();

    // Installs a wait on the calling thread for its own lifetime (the one before comes back).
    class Installed {
    public:
        explicit Installed(ServerWait& wait);
        ~Installed();
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;

    private:
        ServerWait* m_before;
    };
};

// A wait that another thread can give up: after stop() every wait of it, the current one and
// the next, returns false at once unless its call has finished.
class StoppableWait final : public ServerWait {
public:
    bool wait(ServerCall& call, const QString& what) override;
    void stop();

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
};
