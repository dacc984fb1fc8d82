#pragma once
#include "fb/Transaction.h"
#include "reports/ChecksIssued.h"
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
namespace Ui { class TfrmRCI; }
namespace ui { class ReportPages; class RowTableModel; class TfrmLookup; class YearList; }

namespace reports {

struct RciPrintData;
}
namespace print { struct Report; }
namespace reports {

// "Report of Checks Issued": the checks drawn on one account in a month, on a day or in a range
// of days, with their total, the signatories of the certification, three printed layouts and the
// workbook. It reads checks and writes only the signatories and the last row of the workbook's
// sheets (CONFIG).
class TfrmRCI : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRCI(fb::Database &db, QWidget *parent = nullptr, const RciOptions &options = {});
    ~TfrmRCI() override;

    // What double-clicking a row does with its check number (the main window opens it in the
    // check writer). Without it a double-click does nothing.
    void setCheckOpener(std::function<void(const QString &checkNum)> open);

    const ui::RowTableModel &rows() const { return *m_rows; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void BitBtn1Click();
    void Button1Click();
    void Button2Click();
    void btnSelectClick();
    void generate(const RciRequest &request);
    void tsRecordShow();
    void Button3Click();
    void SpeedButton1Click();
    void DBGrid1DblClick();
    void printReport(print::Report (*make)(const RciPrintData &));
    void btnExportClick();
    RciPrintData printData() const;

    std::unique_ptr<Ui::TfrmRCI> m_ui;
    fb::Transaction m_tr;
    RciOptions m_options;
    std::unique_ptr<ui::ReportPages> m_pages;
    ui::YearList *m_years;
    ui::RowTableModel *m_rows;
    ui::TfrmLookup *m_lookup;
    QAction *m_actPrint;
    QAction *m_actExport;
    QAction *m_actRegister;
    std::function<void(const QString &)> m_openCheck;

    // What the last generation found; kept until the next one.
    RciReport m_report;
    QString m_regOfficer;
    QString m_regDesignation;
    QString m_regOfficeName;
};

} // namespace reports
