#include "serverwaitdialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressDialog>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Calls `tick` on the windows' thread every `ms` while it lives, from a thread of its own: the
// wait holds the windows' timers back.
class Ticker {
public:
    Ticker(QObject* context, std::function<void()> tick, int ms)
        : m_thread([this, context, tick = std::move(tick), ms] {
            std::unique_lock lock(m_mutex);
            while (!m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop; }))
                QMetaObject::invokeMethod(context, tick, Qt::QueuedConnection);
        })
    {
    }
    ~Ticker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread; // last: it starts once the rest is made
};

} // namespace

QString DialogServerWait::dialogName()
{
    return u"aguardandoServidor"_s;
}

bool DialogServerWait::wait(ServerCall& call, const QString& what)
{
    if (call.waitFor(kQuietMs))
        return true;

    QElapsedTimer waited;
    waited.start();
    std::unique_ptr<QProgressDialog> dialog;
    QLabel* label = nullptr;
    const auto text = [&] { return u"%1\n\nAguardando há %2 s."_s.arg(what).arg(waited.elapsed() / 1000); };
    // What is posted to the loop dies with it.
    QEventLoop loop;
    enum { Finished = 0, ShowDialog = 1, Cancelled = 2 };
    call.onFinished([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    struct StopWake {
        ServerCall& call;
        ~StopWake() { call.onFinished({}); }
    } stopWake{call};
    const Ticker ticker(
        &loop,
        [&] {
            if (!dialog && waited.elapsed() >= kDialogMs - kQuietMs)
                loop.exit(ShowDialog);
            else if (label)
                label->setText(text());
        },
        50);

    // The windows keep painting. Their timers wait, and what the user clicks or types: either
    // could start other work on the database in the middle of this call.
    constexpr auto holdBack = QEventLoop::X11ExcludeTimers;
    if (call.finished() || loop.exec(QEventLoop::ExcludeUserInputEvents | holdBack) == Finished || call.finished())
        return true;

    dialog = std::make_unique<QProgressDialog>(QApplication::activeWindow());
    dialog->setObjectName(dialogName());
    dialog->setWindowTitle(u"Aguardando o banco de dados"_s);
    label = new QLabel(text(), dialog.get());
    label->setWordWrap(true);
    dialog->setLabel(label);
    dialog->setCancelButtonText(u"Cancelar"_s);
    dialog->setRange(0, 0); // busy: how long is unknown
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumWidth(460);
    QObject::connect(dialog.get(), &QProgressDialog::canceled, &loop, [&loop] { loop.exit(Cancelled); });
    QObject::connect(dialog.get(), &QDialog::rejected, &loop, [&loop] { loop.exit(Cancelled); });
    dialog->show();
    // The dialog is modal: only it takes the user's clicks and keys.
    if (!call.finished())
        loop.exec(holdBack);
    // A call that finished as the user gave up is not given up: its result is known.
    return call.finished();
}
