/*
 * Installs an application-wide filter that turns Enter and Return into a click on the focused
 * button, and asks before Esc throws away typing. The filter looks at key presses that reach a
 * top-level window, and it acts only when the focused widget is a button in that same window.
 */
#include "keyboard.h"

#include "base/messagesink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace {

class EnterPressesButton final : public QObject {
public:
    using QObject::QObject;

protected:
    // Seen when the key reaches the window: nothing on the way took it (a window's own Enter
    // handling, a default button), so it is the focused button's.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter carries the keypad modifier, so that modifier is masked out; Enter with
        // Shift, Ctrl or Alt is left alone.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (!button || button->window() != window)
            return false;
        // The key is taken even when no click happens, so a disabled button or a held key does
        // nothing and holding Enter never repeats an action.
        if (button->isEnabled() && !key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

namespace keyboard {

void install(QCoreApplication& app)
{
    const QString name = u"keyboardEnterPressesButton"_s;
    // A second call finds the named child and returns, so the filter is installed only once.
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new EnterPressesButton(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}

bool escapeMayClose(MessageSink& messages, bool unsaved)
{
    return !unsaved || messages.ask(MessageSink::defaultTitle(),
                                    u"O que foi digitado ainda não foi gravado. Fechar assim mesmo?"_s);
}

} // namespace keyboard
