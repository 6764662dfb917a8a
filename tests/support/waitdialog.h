#pragma once

// For window tests only (they link the widgets): the wait dialog of DialogServerWait, seen and
// answered as a user would.

#include "base/ui/serverwaitdialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Runs `tick` on the test's thread every `ms` while it lives. A thread of its own posts it: the
// wait for the server holds the windows' timers back, as it holds a user's clicks, but goes on
// with what is posted to the windows (their painting).
class PostingTicker {
public:
    PostingTicker(std::function<void()> tick, int ms)
        : m_tick(std::move(tick))
        , m_thread([this, ms] {
            std::unique_lock lock(m_mutex);
            while (!m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop; }))
                QMetaObject::invokeMethod(&m_context, m_tick, Qt::QueuedConnection);
        })
    {
    }
    ~PostingTicker() { stop(); }
    PostingTicker(const PostingTicker&) = delete;
    PostingTicker& operator=(const PostingTicker&) = delete;

    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
            m_thread.join();
    }

private:
    QObject m_context; // what it posted dies with it
    std::function<void()> m_tick;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// Clicks "Cancelar" on the wait dialog once it is up and `afterMs` have passed since this was
// made, and keeps the text the dialog showed.
class WaitDialogCanceller {
public:
    explicit WaitDialogCanceller(int afterMs)
        : m_poll([this, afterMs] { poll(afterMs); }, 20)
    {
    }

    // The wait dialog on screen, or null.
    static QProgressDialog* find()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == DialogServerWait::dialogName() && w->isVisible())
                return qobject_cast<QProgressDialog*>(w);
        return nullptr;
    }

    // Milliseconds from the click to now (-1 when it never clicked).
    qint64 sinceClick() const { return clicked.isValid() ? clicked.elapsed() : -1; }

    QElapsedTimer clicked;
    QString text;

private:
    void poll(int afterMs)
    {
        QProgressDialog* dialog = find();
        if (clicked.isValid() || !dialog || m_since.elapsed() < afterMs)
            return;
        if (auto* label = dialog->findChild<QLabel*>())
            text = label->text();
        for (auto* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Cancelar")) {
                clicked.start();
                b->click();
                return;
            }
    }

    QElapsedTimer m_since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    PostingTicker m_poll; // last: it polls once the rest is made
};

// Asks a window to repaint every 20 ms, as the window system does when it is uncovered, and
// counts the times it was painted.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& window)
        : m_window(window)
        , m_tick([&window] { window.update(); }, 20)
    {
        window.installEventFilter(this);
    }
    ~PaintCounter() override
    {
        m_tick.stop();
        m_window.removeEventFilter(this);
    }

    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QWidget& m_window;
    PostingTicker m_tick;
};
