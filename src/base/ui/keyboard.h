#pragma once

class MessageSink;
class QCoreApplication;

namespace keyboard {

// Enter and Return press the focused button in every window, unless the window handles them
// itself; Qt leaves that to the default buttons of dialogs only. Installed once at start
// (tests install it too).
void install(QCoreApplication& app);

// Whether Esc may close a window: at once when nothing typed would be lost, else when the
// user agrees to lose it.
bool escapeMayClose(MessageSink& messages, bool unsaved);

} // namespace keyboard
