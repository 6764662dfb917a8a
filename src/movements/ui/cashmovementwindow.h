#pragma once

#include "movements/cashmovement.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QKeyEvent;
class QLineEdit;
class TDM;

// What the withdrawal, reinforcement and expense windows share: "Con&firmar" validates,
// stores once, mails the notice and closes the window.
class CashMovementWindow : public QDialog {
    Q_OBJECT
public:
    ~CashMovementWindow() override;

    // Whether this window has stored its movement (it never stores a second one).
    bool isStored() const { return m_stored; }
    // The cash a session's drawer is expected to hold (given by the reports): a withdrawal or
    // an expense above it is asked about before it is stored.
    using DrawerCash = std::function<std::optional<double>(int session)>;
    void setDrawerCash(DrawerCash drawerCash) { m_drawerCash = std::move(drawerCash); }

Q_SIGNALS:
    // Once stored: a short line for the main window's status ("Sangria de R$ 250,00 gravada às 14:02").
    void done(const QString& status);

protected:
    CashMovementWindow(TDM& dm, std::unique_ptr<CashMovement> movement, QWidget* parent);

    // The reason, amount and confirm controls of the concrete window.
    void attach(QLineEdit* reason, QLineEdit* amount, QAbstractButton* confirm);
    // The withdrawal and expense windows name the user and the store in the caption and
    // refuse to work without a user.
    void showUserInCaption();
    void confirm();
    bool asksAboutTheDrawer(const CashMovement::Input& input);
    // Esc asks before a typed but unstored movement is lost.
    void keyPressEvent(QKeyEvent* event) override;

    TDM& m_dm;

private:
    std::unique_ptr<CashMovement> m_movement;
    QLineEdit* m_reason = nullptr;
    QLineEdit* m_amount = nullptr;
    QAbstractButton* m_confirm = nullptr;
    bool m_stored = false;
    DrawerCash m_drawerCash;
};
