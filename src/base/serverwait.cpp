/*
 * Lets a thread wait for a server call that runs on another thread. The running thread marks the
 * call finished and runs any registered wake. The waiting thread either blocks on the call itself
 * or hands it to the ServerWait installed for that thread. StoppableWait registers a wake, sleeps
 * until the wake or stop() arrives, then clears the wake before it returns.
 */
#include "serverwait.h"

#include <chrono>

namespace {

// Kept per thread, so each thread sees only the wait it installed; Installed puts the earlier one
// back, so installs can nest.
thread_local ServerWait* t_wait = nullptr;

} // namespace

bool ServerCall::finished() const
{
    const std::lock_guard lock(m_mutex);
    return m_finished;
}

bool ServerCall::waitFor(int ms)
{
    std::unique_lock lock(m_mutex);
    return m_done.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_finished; });
}

void ServerCall::onFinished(std::function<void()> wake)
{
    std::unique_lock lock(m_mutex);
    if (m_finished && wake) {
        lock.unlock();
        wake();
        return;
    }
    m_wake = std::move(wake);
}

void ServerCall::finish()
{
    // Under the lock: once onFinished({}) has returned, the wake never runs.
    const std::lock_guard lock(m_mutex);
    m_finished = true;
    m_done.notify_all();
    if (m_wake)
        m_wake();
}

ServerWait* ServerWait::current()
{
    return t_wait;
}

ServerWait::Installed::Installed(ServerWait& wait)
    : m_before(t_wait)
{
    t_wait = &wait;
}

ServerWait::Installed::~Installed()
{
    t_wait = m_before;
}

bool StoppableWait::wait(ServerCall& call, const QString&)
{
    bool done = false; // guarded by m_mutex
    // The wake runs on the call's thread, or here at once if the call has already finished; either
    // way it sets `done` under this wait's mutex.
    call.onFinished([this, &done] {
        const std::lock_guard lock(m_mutex);
        done = true;
        m_wake.notify_all();
    });
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [&] { return done || m_stopped; });
    }
    // Clears the wake before the local `done` it refers to goes out of scope.
    call.onFinished({});
    // Answers from the call's own state, so a call that finished just as stop() came in still
    // counts as done.
    return call.finished();
}

void StoppableWait::stop()
{
    const std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_wake.notify_all();
}
