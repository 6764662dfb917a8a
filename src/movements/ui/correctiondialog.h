#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class MessageSink;
class QLabel;
class QLineEdit;

// What the user typed to correct a row of a closed day.
struct CorrectionAnswer {
    QString reason;
    QString approverUser;
    QString approverPassword;
};

// Asks the reason of a correction of a closed day and, when approval is required, the name
// and password of the second person who authorises it.
class CorrectionDialog : public QDialog {
    Q_OBJECT
public:
    CorrectionDialog(MessageSink& messages, bool withApprover, const QString& what, QWidget* parent = nullptr);

    CorrectionAnswer answer() const;
    // Shows the dialog; nothing when the user cancelled.
    static std::optional<CorrectionAnswer> ask(MessageSink& messages, QWidget* parent, bool withApprover,
                                               const QString& what);

    // OK with a reason too short says so and keeps the dialog, and what was typed, open.
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    MessageSink& m_messages;
    QLineEdit* m_reason;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
};
