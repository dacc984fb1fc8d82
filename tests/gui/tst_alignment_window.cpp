// "Alignment": the offsets of the workstation saved to its settings file and read back, and
// "Print alignment test", opened from the account designer and from the banks window, showing
// every field of the layout once where this printer puts it.
#include "../db/tst_banking_fixture.h"
#include "banking/TfrmBanks.h"
#include "checks/AlignmentTest.h"
#include "checks/CheckPrinting.h"
#include "data/Settings.h"
#include "layout/TfrmAlignment.h"
#include "layout/TfrmCheckConfig2.h"
#include "print/PrintOutput.h"
#include "ui/DialogSeam.h"
#include "GuiTestHelpers.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>

using namespace guitest;
using layout::TfrmAlignment;
using print::PrintOutput;

namespace {

// A whole account layout: the built-in places and fonts with the payee and the amount moved.
layout::LayoutRecord accountLayout()
{
    // Only the payee and the amount are moved from the built-in places, so a page drawn from the
    // built-in placements instead of this record would put PAYEE somewhere other than the
    // reference page built from the same record below.
    layout::CheckPlacements p = checks::builtInCheckPlacements();
    p[layout::CheckField::Payee].pos = QPoint(40, 95);
    p[layout::CheckField::Amount].pos = QPoint(520, 95);
    return {layout::writeLayoutString(layout::LayoutForm::Account, p),
            layout::writeFontList(layout::LayoutForm::Account, p)};
}

// Looks the box up by its object name through the dialog's spinBox accessor, with the same names
// the tests use, such as "spnCheckX".
void setSpin(TfrmAlignment &d, const char *name, double value)
{
    d.spinBox(QString::fromLatin1(name))->setValue(value);
}

void press(TfrmAlignment &d, QDialogButtonBox::StandardButton button)
{
    // Takes the first QDialogButtonBox found among the dialog's children and clicks its standard
    // button, so Ok and Cancel go through the same path a user's click would.
    d.findChild<QDialogButtonBox *>()->button(button)->click();
}

// The items of a kind with that name on the page.
int count(const print::Page &page, print::ItemKind kind, const QString &name)
{
    // Each matching item adds the bool 1 to n. A label is matched by its text and any other kind
    // by its item name, so two grid labels reading "10" give 2.
    int n = 0;
    for (const print::PlacedItem &item : page.items)
        n += item.kind == kind && (kind == print::ItemKind::Label ? item.text : item.name) == name;
    return n;
}

} // namespace

class TestAlignmentWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSettings> m_settings;

private slots:
    void initTestCase()
    {
        // Dialogs opened through the seam run the action queued by setNextDialogAction instead of
        // waiting for a user, and seamCalls() reports which ones opened.
        ui::TestSeams::setTestMode(true);
        TfrmAlignment::setTestPageSource(&checks::alignmentTestPages);
    }

    void init()
    {
        // A new TestSettings for each test, so offsets written by one test are not seen by the
        // next. PrintOutput in test mode keeps its requests, which the tests read through
        // requests().
        m_settings = std::make_unique<TestSettings>();
        ui::TestSeams::reset();
        PrintOutput::setTestMode(true);
    }

    void cleanup()
    {
        // Undoes the test mode set in init, then drops the settings of this test.
        PrintOutput::setTestMode(false);
        m_settings.reset();
    }

    void valuesSavedAndReadBack()
    {
        // "1.5" is shown as 1.5. "far" is not a number, so its box shows 0.0, as the check below
        // expects.
        data::Settings::write(data::settings::kCheckOffsetX, QStringLiteral("1.5"));
        data::Settings::write(data::settings::kDuplicateOffsetY, QStringLiteral("far"));
        {
            // The dialog lives only inside this block, so the settings read below come from what
            // Ok saved, after the dialog is gone.
            TfrmAlignment d({}, std::nullopt);
            QCOMPARE(d.spinBox(QStringLiteral("spnCheckX"))->value(), 1.5);
            QCOMPARE(d.spinBox(QStringLiteral("spnDuplicateY"))->value(), 0.0);
            // With one decimal, -1.0 is saved as the text "-1.0" and 12.4 keeps its value.
            QCOMPARE(d.spinBox(QStringLiteral("spnCheckX"))->decimals(), 1);
            QCOMPARE(d.spinBox(QStringLiteral("spnAdaY"))->minimum(), -50.0);
            // Each box is named for a screen reader by its row and column.
            const QList<std::pair<const char *, const char *>> spoken{
                {"spnCheckX", "Check: move right (mm)"},   {"spnCheckY", "Check: move down (mm)"},
                {"spnDuplicateX", "Duplicate: move right (mm)"}, {"spnDuplicateY", "Duplicate: move down (mm)"},
                {"spnAdaX", "ADA: move right (mm)"},       {"spnAdaY", "ADA: move down (mm)"}};
            for (const auto &[name, expected] : spoken)
                QCOMPARE(guitest::spokenName(d.spinBox(QLatin1String(name))), QLatin1String(expected));
            // spnDuplicateY and spnAdaX are left at 0, which gives the Duplicate offset (-0.3, 0)
            // and the ADA offset (0, 12.4) checked below.
            setSpin(d, "spnCheckX", 2.5);
            setSpin(d, "spnCheckY", -1.0);
            setSpin(d, "spnDuplicateX", -0.3);
            setSpin(d, "spnAdaY", 12.4);
            press(d, QDialogButtonBox::Ok);
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(data::Settings::read(data::settings::kCheckOffsetX), QStringLiteral("2.5"));
        QCOMPARE(data::Settings::read(data::settings::kCheckOffsetY), QStringLiteral("-1.0"));
        QCOMPARE(data::Settings::printOffset(data::PrintedStock::Duplicate), QPointF(-0.3, 0));
        QCOMPARE(data::Settings::printOffset(data::PrintedStock::Ada), QPointF(0, 12.4));

        // Shown again as saved; Cancel keeps them.
        TfrmAlignment d({}, std::nullopt);
        // A new dialog reads the saved values back into its boxes.
        QCOMPARE(d.spinBox(QStringLiteral("spnCheckY"))->value(), -1.0);
        QCOMPARE(d.spinBox(QStringLiteral("spnAdaY"))->value(), 12.4);
        // 7 is set and then Cancel is pressed, so the Check offset stays at the saved (2.5, -1.0).
        setSpin(d, "spnCheckY", 7);
        press(d, QDialogButtonBox::Cancel);
        QCOMPARE(data::Settings::printOffset(data::PrintedStock::Check), QPointF(2.5, -1.0));
    }

    // From the account designer, with the offset in the dialog (not yet saved): one box and one
    // label for each of the 22 fields, each box where the check prints the field moved by the offset.
    void testPageFromDesigner()
    {
        layout::TfrmCheckConfig2 designer;
        const layout::LayoutRecord record = accountLayout();
        // The designer is given the layout string and the font list directly, with no database.
        designer.CheckLayout = record.checkConfig;
        designer.CheckFonts = record.checkFonts;
        designer.show();
        // Runs when the alignment dialog opens. It changes the Check offsets and presses btnTest
        // without pressing Ok, so the page uses values that were never saved.
        ui::setNextDialogAction<TfrmAlignment>([](TfrmAlignment &d) {
            setSpin(d, "spnCheckX", 2.5);
            setSpin(d, "spnCheckY", -1.0);
            click(d, "btnTest");
        });
        click(designer, "btnAlignment");
        QCOMPARE(seamCalls(), QStringList{QStringLiteral("dialog: layout::TfrmAlignment")});
        // The saved offset is still empty, because Ok was never pressed.
        QCOMPARE(data::Settings::printOffset(data::PrintedStock::Check), QPointF());

        // btnTest gives exactly one request, a preview with one page.
        QCOMPARE(PrintOutput::requests().size(), 1);
        const PrintOutput::Request &r = PrintOutput::requests().first();
        QCOMPARE(r.kind, PrintOutput::Kind::Preview);
        QCOMPARE(r.pages.size(), 1);
        const print::Page &page = r.pages.first();

        // The reference is the sample check of the same record without any offset. Each field's
        // box on the test page must be this rect moved by the offset.
        const print::Page check = print::layout(checks::alignmentSampleCheck(record, std::nullopt)).first();
        // The offsets are set in millimetres and converted to the page's own unit before they are
        // compared.
        const QPointF offset(print::convert(2.5, print::Unit::Millimetre, page.unit),
                             print::convert(-1.0, print::Unit::Millimetre, page.unit));
        for (layout::CheckField f : layout::allCheckFields()) {
            const QString name = checks::itemName(f);
            QCOMPARE(count(page, print::ItemKind::Box, name), 1);
            QCOMPARE(count(page, print::ItemKind::Label, name), 1);
            const QRectF box = page.named(name).first().rect;
            // normalized() makes a rect with a negative width or height compare by its real
            // top-left corner.
            const QRectF printed = check.named(name).first().rect.normalized();
            QVERIFY2(qAbs(box.left() - printed.left() - offset.x()) < 1e-9
                         && qAbs(box.top() - printed.top() - offset.y()) < 1e-9,
                     qPrintable(name));
        }
        // The grid's 10 mm labels.
        QCOMPARE(count(page, print::ItemKind::Label, QStringLiteral("10")), 2);
        // The counts fix how often each grid value appears on the page.
        QCOMPARE(count(page, print::ItemKind::Label, QStringLiteral("200")), 2);
        QCOMPARE(count(page, print::ItemKind::Label, QStringLiteral("290")), 1);
    }

    // From the banks window: the layout of the account shown, with the saved check offset.
    void testPageFromBanksWindow()
    {
        // A database with the full schema and one bank holding one account, whose CHECKCONFIG and
        // CHECKFONTS store the layout.
        auto t = bankingtest::fullSchemaDatabase();
        const layout::LayoutRecord record = accountLayout();
        bankingtest::exec(t->db(), QStringLiteral("INSERT INTO BANK (BANKCODE, BANKNAME) VALUES ('LBP', 'Land Bank')"));
        bankingtest::exec(t->db(), QStringLiteral("INSERT INTO BANKACCOUNTS (BANKCODE, ACCTNUM, DESCRIPTION, "
                                                  "CHECKCONFIG, CHECKFONTS) VALUES ('LBP', 'A-1', 'General Fund', ?, ?)"),
                          {record.checkConfig, record.checkFonts});
        // This is the saved offset the banks window path must use, because its dialog action
        // changes no box.
        data::Settings::writePrintOffset(data::PrintedStock::Check, {-1.5, 3});
        banking::TfrmBanks w(t->db());
        w.show();
        // Double-clicking the first row opens the record page, and btnAlignment is pressed from
        // there.
        doubleClickRow(child<QTableView>(w, "grdBanks"), 0);
        QCOMPARE(currentPage(w), QStringLiteral("tsRecord"));
        ui::setNextDialogAction<TfrmAlignment>([](TfrmAlignment &d) { click(d, "btnTest"); });
        click(w, "btnAlignment");
        QCOMPARE(seamCalls(), QStringList{QStringLiteral("dialog: layout::TfrmAlignment")});
        QCOMPARE(PrintOutput::requests().size(), 1);

        // value(0) gives a default page if no page was produced, so a missing page fails the
        // comparisons instead of crashing.
        const print::Page &page = PrintOutput::requests().first().pages.value(0);
        const print::Page check = print::layout(checks::alignmentSampleCheck(record, std::nullopt)).first();
        const QRectF printed = check.named(QStringLiteral("PAYEE")).first().rect;
        const QPointF offset(print::convert(-1.5, print::Unit::Millimetre, page.unit),
                             print::convert(3, print::Unit::Millimetre, page.unit));
        QCOMPARE(page.named(QStringLiteral("PAYEE")).size(), 1);
        // The comparison is exact: the reference PAYEE rect moved by the converted saved offset.
        QCOMPARE(page.named(QStringLiteral("PAYEE")).first().rect, printed.translated(offset));
    }
};

QTEST_MAIN(TestAlignmentWindow)
#include "tst_alignment_window.moc"
