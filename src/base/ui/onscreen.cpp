/*
 * Moves each top-level window or dialog when it is shown, shrinking it if needed, so its frame
 * fits the screen's available area. An application-wide filter calls keep() on every Show of such
 * a window, and keep() can also be called directly.
 */
#include "onscreen.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Room for a title bar the window manager has not drawn yet.
constexpr int kTitleBar = 32;

class KeepOnScreen final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog))
                onscreen::keep(*w);
        }
        return false;
    }
};

} // namespace

namespace onscreen {

void keep(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    // Before the window manager has framed it, the frame is the window itself: room is kept
    // above it for the title bar to come.
    const int title = frame != inside || window.windowFlags().testFlag(Qt::FramelessWindowHint) ? 0 : kTitleBar;
    const int extraWidth = frame.width() - inside.width();
    const int extraHeight = frame.height() - inside.height() + title;
    // The window only ever shrinks. Example: with a room 1000 high, a frameless-yet window 990
    // high and title 32, 990+32 > 1000, so the height becomes min(990, 1000-32) = 968.
    if (frame.width() > room.width() || frame.height() + title > room.height())
        window.resize(std::min(inside.width(), room.width() - extraWidth),
                      std::min(inside.height(), room.height() - extraHeight));
    frame = window.frameGeometry();
    // Clamps the frame's left edge into the room; when the frame is wider than the room, the max
    // pins it to room.left().
    const int left = std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() + 1 - frame.width()));
    const int top =
        std::clamp(frame.top() - title, room.top(), std::max(room.top(), room.bottom() + 1 - frame.height() - title));
    // The top was clamped with the title room above the frame, so adding the title back gives the
    // frame's own top for move().
    if (left != frame.left() || top + title != frame.top())
        window.move(left, top + title);
}

void install(QCoreApplication& app)
{
    const QString name = u"onscreenKeepOnScreen"_s;
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new KeepOnScreen(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}

} // namespace onscreen
