#pragma once

#include "base/messagesink.h"

class QWidget;

// Message boxes for the core's messages, with their details (the database server's words) under
// the box's details button.
class WidgetMessageSink final : public MessageSink {
public:
    void show(Kind kind, const QString& title, const QString& text) override;
    bool ask(const QString& title, const QString& text) override;
};
