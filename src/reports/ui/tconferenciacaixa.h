#pragma once

#include "reports/cashcount.h"

#include <QDialog>
#include <QHash>
#include <QList>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QGridLayout;
class QGroupBox;
class TDM;

// "Conferência do Caixa": the closing user types what the drawer holds of each kind; expected,
// counted and difference per kind and in total (red short, blue over). In blind mode the expected
// amounts and differences are not in the window at all until the count is saved. A difference
// beyond the tolerance needs a note and a second person's approval before the session closes.
class TConferenciaCaixa : public QDialog {
    Q_OBJECT
public:
    TConferenciaCaixa(TDM& dm, const CountRequest& request, QWidget* parent = nullptr);
    ~TConferenciaCaixa() override;

    // Shown modally: the count when the user confirmed it, nullopt when he gave up.
    static std::optional<CashCountRecord> ask(TDM& dm, const CountRequest& request, QWidget* parent);

    // A recount of a closed session: the window asks for its reason and stores nothing itself.
    void setRecount();

    const std::optional<CashCountRecord>& count() const { return m_record; }
    bool saved() const { return m_saved; }

public Q_SLOTS:
    void GravarClick();    // "Gravar Contagem": stored (a closing's count), then revealed
    void AutorizarClick(); // the second person's approval
    void ConfirmarClick(); // "Fechar o Caixa"
    void RecontarClick();  // "Contar de Novo": the saved count opens again, as a recount

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool typedAnything() const;
    void lockCount(bool locked);
    void piecesChanged();
    void reveal();
    void addReason(const QString& status);
    void refresh();
    std::optional<QList<double>> typedCounts(bool tell);
    CashCountRecord currentRecord(const QList<double>& counted) const;
    QString piecesText() const;

    TDM& m_dm;
    CountRequest m_request;
    CountApproval m_approval;
    QGridLayout* m_grid = nullptr;
    QHash<int, QLineEdit*> m_counted;
    QHash<int, QLabel*> m_expected;   // empty until revealed in blind mode
    QHash<int, QLabel*> m_difference; // idem
    QLabel* m_countedTotal = nullptr;
    QLabel* m_expectedTotal = nullptr;
    QLabel* m_differenceTotal = nullptr;
    QList<QSpinBox*> m_pieces;
    QGroupBox* m_approvalBox = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QLineEdit* m_approver = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_authorize = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_recount = nullptr;
    QLabel* m_status = nullptr;
    QLineEdit* m_reason = nullptr; // a recount's reason
    QString m_approvedBy;
    bool m_saved = false;
    bool m_expectedSeen = false; // a blind count's expected amounts were shown before this count
    int m_savedVersion = 0;      // the version stored by "Gravar Contagem" (a closing's count)
    std::optional<CashCountRecord> m_record;
};
