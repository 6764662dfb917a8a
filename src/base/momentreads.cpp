/*
 * Runs a list of read steps as one moment on a side connection opened on its own thread, and hands
 * each step's result to the caller as soon as it is ready. The results and the m_unavailable and
 * m_error flags are shared under m_mutex. m_ready wakes a caller that blocks plainly, and m_wakeup
 * wakes one that waits through a ServerWait. When the side connection cannot open, the caller's
 * own connection runs all the steps itself on the first take.
 */
#include "momentreads.h"

using namespace Qt::StringLiterals;

namespace {

// A function-local static shared by every instance: whichever connection runs the steps gets this
// statement hook.
std::function<void(int)>& readHook()
{
    static std::function<void(int)> hook;
    return hook;
}

} // namespace

void MomentReads::setBeforeReadHook(std::function<void(int)> hook)
{
    readHook() = std::move(hook);
}

// The thread captures copies of the settings and timeouts, not `like`. When the constructing
// thread has a ServerWait, the side thread installs its own StoppableWait, which the destructor
// and a given-up take can stop.
MomentReads::MomentReads(const DbConnection& like, std::vector<Step> steps)
    : m_steps(std::move(steps))
    , m_results(m_steps.size())
{
    const ConnectionSettings settings = like.settings();
    const int connectTimeout = like.connectTimeout();
    const int ioTimeout = like.ioTimeout();
    const QString name = like.name() + u" (leitura do momento)"_s;
    m_settings = settings;
    if (ServerWait::current()) {
        m_sideWait = std::make_unique<StoppableWait>();
        m_waitText = DbConnection::waitingText(settings) + u"\nOperação: leituras do relatório"_s;
    }
    m_thread = std::thread([this, settings, connectTimeout, ioTimeout, name] {
        std::optional<ServerWait::Installed> waitHere;
        if (m_sideWait)
            waitHere.emplace(*m_sideWait);
        std::optional<DbConnection> side;
        // A failure to open only marks the reads unavailable and wakes the caller; takeAny() then
        // runs the steps on the caller's connection.
        try {
            side.emplace(name, connectTimeout);
            side->configure(settings);
            side->setIoTimeout(ioTimeout);
            side->open();
        } catch (const std::exception&) {
            side.reset();
            const std::lock_guard lock(m_mutex);
            m_unavailable = true;
            m_ready.notify_all();
            wakeCaller();
            return;
        }
        // An error while the steps run is kept for takeAny(), which raises it only for steps that
        // have no result.
        try {
            std::vector<std::optional<std::any>> unused;
            runSteps(*side, unused, true);
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            m_error = std::current_exception();
            m_ready.notify_all();
            wakeCaller();
        }
    });
}

// Every caller holds m_mutex. Resetting the call after finishing it means each ServerCall is
// finished at most once.
void MomentReads::wakeCaller()
{
    if (m_wakeup) {
        m_wakeup->finish();
        m_wakeup.reset();
    }
}

// m_stop makes runSteps() return before its next step, and stopping the side wait ends a server
// call in progress, so the join can return.
MomentReads::~MomentReads()
{
    m_stop = true;
    if (m_sideWait)
        m_sideWait->stop();
    if (m_thread.joinable())
        m_thread.join();
}

// With `publish`, each result is stored under the lock and the waiting caller is woken at once;
// without it, results go to `into`. The reset of `into` is inside the body because moment() may
// run the body again after a lost connection.
void MomentReads::runSteps(DbConnection& db, std::vector<std::optional<std::any>>& into, bool publish)
{
    if (readHook())
        db.setBeforeStatementHook(readHook());
    db.moment(u"leituras do relatório"_s, [&] {
        into.assign(m_steps.size(), std::nullopt);
        for (size_t i = 0; i < m_steps.size(); ++i) {
            if (m_stop)
                return;
            // An empty step gives an empty std::any.
            std::any result = m_steps[i] ? m_steps[i](db) : std::any();
            if (!publish) {
                into[i] = std::move(result);
                continue;
            }
            const std::lock_guard lock(m_mutex);
            m_results[i] = std::move(result);
            m_ready.notify_all();
            wakeCaller();
        }
    });
    if (readHook())
        db.setBeforeStatementHook({});
}

// A result is moved out and cleared when taken, so each index is meant to be taken once.
std::any MomentReads::takeAny(int index, DbConnection& db)
{
    const size_t i = size_t(index);
    {
        std::unique_lock lock(m_mutex);
        const auto ready = [&] { return m_results[i].has_value() || m_unavailable || m_error; };
        ServerWait* wait = ServerWait::current();
        // The lock is released while waiting through the ServerWait, so the side thread can
        // publish a result and finish this call.
        while (wait && !ready()) {
            const auto call = std::make_shared<ServerCall>();
            m_wakeup = call;
            lock.unlock();
            const bool woken = wait->wait(*call, m_waitText);
            lock.lock();
            m_wakeup.reset();
            if (!woken && !ready()) {
                // Given up: the thread gives up its own call and ends; nothing was stored.
                m_stop = true;
                if (m_sideWait)
                    m_sideWait->stop();
                throw DbError::cancellation(u"leituras do relatório"_s, DbConnection::cancelledText(m_settings, true));
            }
        }
        // Without a ServerWait, this blocks on the condition; after the loop above, it returns at
        // once.
        m_ready.wait(lock, ready);
        if (m_results[i]) {
            std::any result = std::move(*m_results[i]);
            m_results[i].reset();
            return result;
        }
        // Results that are already stored are handed out before the error. For example, if step 0
        // is stored and step 1 throws, taking 0 returns its value and taking 1 rethrows.
        if (m_error)
            std::rethrow_exception(m_error);
    }
    // Reached only when the side connection could not open: all the steps run once here, and later
    // takes read from m_local. Steps that were never run give an empty std::any.
    if (!m_local) {
        std::vector<std::optional<std::any>> local;
        runSteps(db, local, false);
        m_local = std::move(local);
    }
    return std::move((*m_local)[i]).value_or(std::any());
}
