#pragma once
#include "recon/StatementFile.h"
#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace recon {

// "Statement Columns": chooses on a preview of the file which columns hold the date (and its form),
// the reference, the description, the debit and credit or one signed amount, and the balance, the
// rows to skip above the header and under the last line, and the opening balance when the file has
// no running balance. OK is refused while the mapping cannot read the file.
class TdlgStatementMapping : public QDialog {
    Q_OBJECT
public:
    // rows: the file's first rows as read (CSV fields or sheet cells).
    TdlgStatementMapping(const QList<QStringList> &rows, const ColumnMapping &start, QWidget *parent = nullptr);
    ColumnMapping mapping() const;
    void setMapping(const ColumnMapping &mapping);

private:
    void btnOkClick();
    QComboBox *columnBox(const QString &objectName, const QString &caption);

    QList<QStringList> m_rows;
    QTableWidget *m_preview;
    QComboBox *m_date;
    QComboBox *m_dateFormat;
    QComboBox *m_reference;
    QComboBox *m_description;
    QComboBox *m_debit;
    QComboBox *m_credit;
    QComboBox *m_amount;
    QComboBox *m_balance;
    QSpinBox *m_skip;
    QSpinBox *m_footer;
    QLineEdit *m_opening;
};

} // namespace recon
