#pragma once
// "Alignment": this workstation's printer alignment for the outputs on pre-printed stock (the
// check, its duplicate and the ADA), and "Print alignment test", a plain-paper page with a check
// layout drawn as labelled boxes where this printer puts the fields, over a millimetre grid, to be
// held against a blank check. Opened from the layout designers and from the banks window.
#include "layout/CheckLayout.h"
#include "print/Report.h"

#include <QDialog>
#include <QList>
#include <QPointF>
#include <functional>
#include <optional>

class QDoubleSpinBox;

namespace layout {

class TfrmAlignment : public QDialog {
    Q_OBJECT
public:
    // The alignment test pages of a check laid out from the account's layout and, when given, a
    // named format's, with the check's offset (millimetres) applied. The check printing sets it
    // up (it sits above this library); without it the test button says that it is not available.
    using TestPageSource = std::function<QList<print::Page>(
        const LayoutRecord &account, const std::optional<LayoutRecord> &format, const QPointF &offsetMm)>;
    static void setTestPageSource(TestPageSource source);

    // `account` and `format`: the layout the test page shows (the one being designed or chosen).
    TfrmAlignment(const LayoutRecord &account, const std::optional<LayoutRecord> &format,
                  QWidget *parent = nullptr);

    // Spin boxes: "spnCheckX", "spnCheckY", "spnDuplicateX", "spnDuplicateY", "spnAdaX", "spnAdaY".
    QDoubleSpinBox *spinBox(const QString &name) const;

    // The test page with the check offset as it stands in the dialog (not yet saved).
    QList<print::Page> testPages() const;

private:
    void btnOKClick();
    void btnTestClick();

    LayoutRecord m_account;
    std::optional<LayoutRecord> m_format;
};

} // namespace layout
