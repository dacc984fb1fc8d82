#pragma once
#include "recon/Reconciliation.h"
#include <QDialog>

class QSpinBox;
class QTableWidget;

namespace recon {

// "Reconciliation Settings" of an account: the day window of the automatic rules, the validity of
// checks in days, and the description rules that mark bank memos (kind and text, one per row).
class TdlgReconSettings : public QDialog {
    Q_OBJECT
public:
    TdlgReconSettings(const AccountSettings &settings, const QList<MemoRule> &rules, QWidget *parent = nullptr);
    AccountSettings settings() const;
    QList<MemoRule> rules() const;
    // Appends a rule row (for the "Add Rule" button and for tests).
    void addRule(MemoKind kind, const QString &pattern);

private:
    AccountSettings m_settings;
    QSpinBox *m_before;
    QSpinBox *m_after;
    QSpinBox *m_stale;
    QTableWidget *m_rules;
};

} // namespace recon
