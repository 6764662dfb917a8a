#pragma once

class QCoreApplication;
class QWidget;

namespace onscreen {

// Every window shows whole on its screen, title bar included: one placed (or centred on a low
// parent) partly off the screen moves in, and one larger than the screen shrinks to it.
// Installed once at start (tests install it too).
void install(QCoreApplication& app);

// The same for one window, now.
void keep(QWidget& window);

} // namespace onscreen
