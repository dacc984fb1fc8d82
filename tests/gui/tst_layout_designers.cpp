/*
 * Drives the account designer (TfrmCheckConfig2) and the bank designer (TfrmCheckConfig) the way a
 * user would, then checks box places, highlights, guides, status panels and the text each designer
 * writes back. Every test fills the public BankCode, BankName, CheckLayout and CheckFonts fields
 * through open(), which shows the dialog. It then clicks, drags and presses keys, and compares
 * CheckLayout and CheckFonts after OK, Cancel, Copy or Paste. initTestCase points the settings at
 * a temporary file and puts the dialog seams and print output into test mode once for the run.
 * init clears the recorded seam calls and print requests before each test, so counts such as
 * calls().size() == 1 cover only that test. Layouts are comma-terminated KEY=value lists, and font
 * lists are lines joined by CR.
 */
#include "data/Settings.h"
#include "layout/TfrmCheckConfig.h"
#include "layout/TfrmCheckConfig2.h"
#include "print/PrintOutput.h"
#include "ui/FontDialog.h"
#include "ui/TestSeams.h"
#include "GuiTestHelpers.h"

#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace layout;
using F = CheckField;

// Picks which designer makeDesigner builds; Q_DECLARE_METATYPE lets it be a QTest data column.
enum class Kind { Account, Bank };
Q_DECLARE_METATYPE(Kind)

namespace {

// A bank's layout (28 entries) and the account layout the account designer writes from it, the
// date digit boxes in their row at top 40.
const QString kBankLayout = QStringLiteral(
    "DTY=60,DTX=500,PYY=95,PYX=40,AMTY=95,AMTX=520,WY=120,WX=40,SIG1Y=170,SIG1X=40,POS1Y=190,"
    "POS1X=40,SIG2Y=170,SIG2X=300,POS2Y=190,POS2X=300,CKNUMY=30,CKNUMX=420,DVNUMY=240,DVNUMX=40,"
    "BARCODEY=260,BARCODEX=40,ACCTNUMY=30,ACCTNUMX=100,PARTICULARSY=215,PARTICULARSX=40,"
    "FUNDNAMEY=10,FUNDNAMEX=100,");
// The same entries as kBankLayout, with the eight date digit entries inserted after DTY/DTX. From
// M1 at 300 to Y4 at 510 the boxes sit 30 pixels apart, all at top 40, and each is written X
// before Y in the order D1, D2, M1, M2, Y1 to Y4.
const QString kBankLayoutWithDigitRow = QStringLiteral(
    "DTY=60,DTX=500,D1X=360,D1Y=40,D2X=390,D2Y=40,M1X=300,M1Y=40,M2X=330,M2Y=40,Y1X=420,Y1Y=40,"
    "Y2X=450,Y2Y=40,Y3X=480,Y3Y=40,Y4X=510,Y4Y=40,PYY=95,PYX=40,AMTY=95,AMTX=520,WY=120,WX=40,"
    "SIG1Y=170,SIG1X=40,POS1Y=190,POS1X=40,SIG2Y=170,SIG2X=300,POS2Y=190,POS2X=300,CKNUMY=30,"
    "CKNUMX=420,DVNUMY=240,DVNUMX=40,BARCODEY=260,BARCODEX=40,ACCTNUMY=30,ACCTNUMX=100,"
    "PARTICULARSY=215,PARTICULARSX=40,FUNDNAMEY=10,FUNDNAMEX=100,");
// An account's layout with its own digit places and a field above the band.
const QString kAccountLayout = QStringLiteral(
    "DTY=70,DTX=600,D1X=610,D1Y=100,D2X=630,D2Y=100,M1X=560,M1Y=100,M2X=580,M2Y=100,Y1X=650,"
    "Y1Y=100,Y2X=670,Y2Y=100,Y3X=690,Y3Y=100,Y4X=710,Y4Y=100,PYY=95,PYX=40,AMTY=95,AMTX=520,"
    "WY=120,WX=40,SIG1Y=170,SIG1X=40,POS1Y=190,POS1X=40,SIG2Y=170,SIG2X=300,POS2Y=190,POS2X=300,"
    "CKNUMY=30,CKNUMX=420,DVNUMY=240,DVNUMX=40,BARCODEY=260,BARCODEX=40,ACCTNUMY=30,"
    "ACCTNUMX=100,PARTICULARSY=215,PARTICULARSX=40,FUNDNAMEY=-4,FUNDNAMEX=100,");
// The same places for the fields a bank layout has.
const QString kAccountLayoutAsBank = QStringLiteral(
    "DTY=70,DTX=600,PYY=95,PYX=40,AMTY=95,AMTX=520,WY=120,WX=40,SIG1Y=170,SIG1X=40,POS1Y=190,"
    "POS1X=40,SIG2Y=170,SIG2X=300,POS2Y=190,POS2X=300,CKNUMY=30,CKNUMX=420,DVNUMY=240,DVNUMX=40,"
    "BARCODEY=260,BARCODEX=40,ACCTNUMY=30,ACCTNUMX=100,PARTICULARSY=215,PARTICULARSX=40,"
    "FUNDNAMEY=-4,FUNDNAMEX=100,");

// CR is the default because it is the separator the designers write; tests pass "\r\n" only to
// show that input split by CR LF is also read.
QString lines(const QStringList &l, const QString &separator = QStringLiteral("\r"))
{
    return l.join(separator);
}

// Font lines in the order the designers write them.
const QStringList kAccountFontLines = {
    QStringLiteral("DATE=\"Liberation Serif\", 12, [Bold], [clBlack]"),
    QStringLiteral("M1=\"Liberation Serif\", 12, [], [clNavy]"),
    QStringLiteral("PAYEE=\"Liberation Serif\", 12, [Bold|Italic], [clBlack]"),
    QStringLiteral("AMOUNT=\"Liberation Serif\", 12, [Bold], [clBlack]"),
    QStringLiteral("WORDS=\"Liberation Serif\", 11, [Italic|Underline|Strikeout], [$00336699]"),
    QStringLiteral("SIG1=\"Liberation Sans\", 10, [Bold], [clBlack]"),
    QStringLiteral("POS1=\"Liberation Sans\", 8, [], [clBlack]"),
    QStringLiteral("SIG2=\"Liberation Sans\", 10, [Bold], [clBlack]"),
    QStringLiteral("POS2=\"Liberation Sans\", 8, [], [clBlack]"),
    QStringLiteral("DVNUM=\"DejaVu Sans\", 10, [], [clBlack]"),
    QStringLiteral("BARCODE=\"DejaVu Sans Mono\", 14, [], [clBlack]"),
    QStringLiteral("ACCTNUM=\"DejaVu Sans\", 9, [], [clGray]"),
    QStringLiteral("PARTICULARS=\"DejaVu Sans\", 10, [Underline], [clBlack]"),
    QStringLiteral("FUNDNAME=\"DejaVu Sans\", 10, [], [clGreen]"),
    QStringLiteral("CHECKNUM=\"DejaVu Sans\", 11, [Bold], [clRed]"),
};

// The bank designer writes no M1 line, so its expected list is the account list without it.
QStringList bankFontLines()
{
    QStringList l = kAccountFontLines;
    // Dropping index 1 shifts the rest up, so in this list index 1 is PAYEE, which later tests
    // rely on.
    l.removeAt(1);   // M1
    return l;
}

// What a designer writes for a box it has never been given a font for.
QString plainFonts(Kind kind)
{
    // Builds the same keys in the same order as kAccountFontLines, each with Arial, size 10, no
    // style and clBlack, joined by CR.
    QStringList l;
    for (const char *key : {"DATE", "M1", "PAYEE", "AMOUNT", "WORDS", "SIG1", "POS1", "SIG2",
                               "POS2", "DVNUM", "BARCODE", "ACCTNUM", "PARTICULARS", "FUNDNAME",
                               "CHECKNUM"}) {
        // The bank designer has no M1 line, so its default output skips that key.
        if (kind == Kind::Bank && qstrcmp(key, "M1") == 0)
            continue;
        l << QLatin1String(key) + QStringLiteral("=\"Arial\", 10, [], [clBlack]");
    }
    return lines(l);
}

// Returned as the LayoutDesigner base so the data-driven tests can run the same steps on either
// designer.
std::unique_ptr<LayoutDesigner> makeDesigner(Kind kind)
{
    if (kind == Kind::Account)
        return std::make_unique<TfrmCheckConfig2>();
    return std::make_unique<TfrmCheckConfig>();
}

// Sets the fields before show(), because the designer reads them on being shown: the window title
// only takes the bank name after this call. Fonts default to an empty string, which the designer
// treats as having no font for any box.
void open(LayoutDesigner &d, const QString &layout, const QString &fonts = {})
{
    d.BankCode = QStringLiteral("LBP");
    d.BankName = QStringLiteral("LAND BANK 0012-3456-78 General Fund");
    d.CheckLayout = layout;
    d.CheckFonts = fonts;
    d.show();
}

// Finds the button by object name; if it is missing, the failure is recorded with that name as its
// message.
void clickButton(LayoutDesigner &d, const char *name)
{
    auto *b = d.findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

QPoint posOf(const LayoutDesigner &d, CheckField f)
{
    return d.box(f)->pos();
}

// Clicks at (3, 3) so the event lands inside the box itself, whatever its size.
void click(LayoutBox *box, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(box, Qt::LeftButton, modifiers, QPoint(3, 3));
}

// Right-click on a box, then a click on the context menu's entry.
void menuCommand(LayoutDesigner &d, LayoutBox *box, const char *action)
{
    // The right-click must open the designer's PopupMenu1. The entry is then clicked at the centre
    // of its own geometry, and the menu has to close afterwards.
    QTest::mouseClick(box, Qt::RightButton, {}, QPoint(3, 3));
    auto *menu = d.findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    QVERIFY(menu && menu->isVisible());
    auto *a = menu->findChild<QAction *>(QLatin1String(action));
    QVERIFY2(a, action);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    QVERIFY(!menu->isVisible());
}

// QTest::mouseMove takes no buttons or modifiers, so a move that carries Shift with the left
// button held is built as a QMouseEvent and sent directly.
void sendMouse(QWidget *w, QEvent::Type type, const QPoint &local, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, modifiers);
    QApplication::sendEvent(w, &e);
}

} // namespace

// The slots cover loading and writing, selecting and moving, fonts and copy/paste, the bank
// designer's own drag and keys, and the preview.
class TestLayoutDesigners : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void accountDesignerTakesBankLayoutWithDigitRow();
    void writesWhatItLoaded_data();
    void writesWhatItLoaded();
    void emptyLayoutKeepsPreviousPlaces();
    void malformedLayoutIsReportedAndChangesNothing_data();
    void malformedLayoutIsReportedAndChangesNothing();
    void cancelWritesNothing();

    void alignCommands_data();
    void alignCommands();
    void arrowKeysMoveSelectedBoxes();
    void mouseSelectionTabAndEsc();
    void clickOutsideClearsEverything();
    void groupDragAndShiftResize();
    void guidesShowSharedEdges();

    void digitFontChangesAllDigitsAndWritesM1();
    void bankFontChangesOneBox();
    void copyAndPasteAcrossDesigners_data();
    void copyAndPasteAcrossDesigners();

    void bankDragMovesGhostThenBox();
    void bankArrowKeysMoveSelectedBox();

    void previewShowsSampleCheck_data();
    void previewShowsSampleCheck();

private:
    // Holds the settings file for the whole run; its path stays valid as long as this object
    // lives.
    QTemporaryDir m_dir;
};

void TestLayoutDesigners::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Settings are read from and written to the temporary file, not to the user's settings.
    data::Settings::setFileOverride(m_dir.filePath(QStringLiteral("Paytrove.ini")));
    // The message and font dialogs go through the seams, which record each call instead of
    // blocking the test.
    ui::TestSeams::setTestMode(true);
    // Print jobs are recorded as requests that previewShowsSampleCheck reads back.
    print::PrintOutput::setTestMode(true);
}

void TestLayoutDesigners::init()
{
    // Clears the seam log and any queued font answer, so each test starts with no recorded calls.
    ui::TestSeams::reset();
    print::PrintOutput::clearRequests();
}

// Before open() the title is the generic one; afterwards it names the bank. The bank layout has no
// digit entries, yet the digit boxes end up in a row at top 40 and are written out with those
// places.
void TestLayoutDesigners::accountDesignerTakesBankLayoutWithDigitRow()
{
    TfrmCheckConfig2 d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Check Configuration Settings"));
    open(d, kBankLayout);
    QCOMPARE(d.windowTitle(),
             QStringLiteral("Configure Check Printing for LAND BANK 0012-3456-78 General Fund"));
    QCOMPARE(posOf(d, F::Payee), QPoint(40, 95));
    QCOMPARE(posOf(d, F::FundName), QPoint(100, 10));
    const QList<QPair<F, QPoint>> digitRow = {
        {F::M1, {300, 40}}, {F::M2, {330, 40}}, {F::D1, {360, 40}}, {F::D2, {390, 40}},
        {F::Y1, {420, 40}}, {F::Y2, {450, 40}}, {F::Y3, {480, 40}}, {F::Y4, {510, 40}}};
    // The pairs are listed left to right; the written layout orders them D1, D2, M1, M2, Y1 to Y4
    // instead.
    for (const auto &[field, pos] : digitRow)
        QCOMPARE(posOf(d, field), pos);

    clickButton(d, "btnOK");
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());
    QCOMPARE(d.CheckLayout, kBankLayoutWithDigitRow);
    // With no font text given, every box is written with the plain Arial 10 black line.
    QCOMPARE(d.CheckFonts, plainFonts(Kind::Account));
}

// Each row gives what is loaded and what must be written after OK; the layout must always come
// back unchanged.
void TestLayoutDesigners::writesWhatItLoaded_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("fonts");
    QTest::addColumn<QString>("writtenFonts");

    const QString account = lines(kAccountFontLines);
    QTest::newRow("account") << Kind::Account << kAccountLayout << account << account;
    QTest::newRow("bank") << Kind::Bank << kBankLayout << lines(bankFontLines())
                          << lines(bankFontLines());
    // System colour names are written back by name.
    QStringList system = kAccountFontLines;
    // Index 5 is SIG1 and index 6 is POS1; their system colour names must survive unchanged.
    system[5] = QStringLiteral("SIG1=\"Liberation Sans\", 10, [Bold], [clWindowText]");
    system[6] = QStringLiteral("POS1=\"Liberation Sans\", 8, [], [clBtnFace]");
    QTest::newRow("system colour names") << Kind::Account << kAccountLayout << lines(system) << lines(system);

    // Lines in any order, separated by CR LF, keys in lower case: written back in order.
    QStringList shuffled = kAccountFontLines;
    // Reverses the order and lower-cases only the key before '=', so "PAYEE=..." becomes
    // "payee=..."; the written text must still match the canonical account list.
    std::reverse(shuffled.begin(), shuffled.end());
    for (QString &l : shuffled)
        l.replace(0, l.indexOf(QLatin1Char('=')), l.left(l.indexOf(QLatin1Char('='))).toLower());
    QTest::newRow("account, CR LF, lower case")
        << Kind::Account << kAccountLayout << lines(shuffled, QStringLiteral("\r\n")) << account;
    // A list without some keys: those fields get size 10, black, no style in their face.
    QStringList partial = bankFontLines();
    // In the bank list index 1 is PAYEE, so its line is missing from the input and must be written
    // as the plain Arial line.
    partial.removeAt(1);   // PAYEE
    QStringList written = bankFontLines();
    written[1] = QStringLiteral("PAYEE=\"Arial\", 10, [], [clBlack]");
    QTest::newRow("bank, key missing") << Kind::Bank << kBankLayout << lines(partial)
                                       << lines(written);
}

void TestLayoutDesigners::writesWhatItLoaded()
{
    QFETCH(Kind, kind);
    QFETCH(QString, layout);
    QFETCH(QString, fonts);
    QFETCH(QString, writtenFonts);

    auto d = makeDesigner(kind);
    // Two leading spaces and a trailing " \r\n" on the layout, and a trailing CR on the fonts,
    // must all be ignored: the written layout equals the bare one.
    open(*d, QStringLiteral("  ") + layout + QStringLiteral(" \r\n"), fonts + QStringLiteral("\r"));
    clickButton(*d, "btnOK");
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(d->CheckLayout, layout);
    QCOMPARE(d->CheckFonts, writtenFonts);
}

// One dialog is used twice, so the second open() starts from the places the first one left.
void TestLayoutDesigners::emptyLayoutKeepsPreviousPlaces()
{
    TfrmCheckConfig2 d;
    open(d, kAccountLayout, lines(kAccountFontLines));
    clickButton(d, "btnOK");

    // Another account without a layout: the boxes are where the last one left them.
    open(d, QString(), QString());
    // FUNDNAME keeps the negative top -4 from kAccountLayout, which shows that an empty layout
    // moves no box.
    QCOMPARE(posOf(d, F::FundName), QPoint(100, -4));
    clickButton(d, "btnOK");
    QCOMPARE(d.CheckLayout, kAccountLayout);
    QCOMPARE(d.CheckFonts, lines(kAccountFontLines));
}

// In each row one value cannot be parsed, and the error message quotes it.
void TestLayoutDesigners::malformedLayoutIsReportedAndChangesNothing_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("fonts");
    QTest::addColumn<QString>("message");

    QString badValue = kAccountLayout;
    badValue.replace(QStringLiteral("PYY=95,"), QStringLiteral("PYY=9x5,"));
    QTest::newRow("value") << badValue << QString() << QStringLiteral("'9x5' is not a valid integer value");
    QString noComma = kAccountLayout;
    // Without the final comma the last entry is read with an empty value, so the message quotes
    // ''.
    noComma.chop(1);
    QTest::newRow("last entry without comma") << noComma << QString()
                                              << QStringLiteral("'' is not a valid integer value");
    // The size is the digit 1 followed by the letter O, not 10.
    QTest::newRow("font size") << QString() << QStringLiteral("PAYEE=\"Arial\", 1O, [], [clBlack]")
                               << QStringLiteral("'1O' is not a valid integer value");
}

// Uses a fresh designer so that any box still at its starting place shows that nothing from the
// bad text was applied.
void TestLayoutDesigners::malformedLayoutIsReportedAndChangesNothing()
{
    QFETCH(QString, layout);
    QFETCH(QString, fonts);
    QFETCH(QString, message);

    TfrmCheckConfig2 d;
    open(d, layout, fonts);
    // Exactly one seam call, an error, carries the message.
    QCOMPARE(ui::TestSeams::calls().size(), 1);
    QCOMPARE(ui::TestSeams::calls().first().kind, QStringLiteral("error"));
    QCOMPARE(ui::TestSeams::calls().first().text, message);
    // These are a new designer's starting places, the same ones the later tests start from.
    // Entries that parse before the bad one, such as DTY, are not applied either.
    QCOMPARE(posOf(d, F::Payee), QPoint(32, 90));
    QCOMPARE(posOf(d, F::FundName), QPoint(32, 55));
    QCOMPARE(posOf(d, F::M1), QPoint(491, 90));
    // The font is still Arial, so a bad font line also leaves every font as it was.
    QCOMPARE(d.box(F::Payee)->fontSpec().font.family(), QStringLiteral("Arial"));
}

// Moves a box so that Cancel has something to discard; both fields must still hold what was
// loaded.
void TestLayoutDesigners::cancelWritesNothing()
{
    TfrmCheckConfig2 d;
    open(d, kAccountLayout, lines(kAccountFontLines));
    click(d.box(F::Payee));
    // One Down press moves Payee one pixel, from top 95 to 96.
    QTest::keyClick(&d, Qt::Key_Down);
    QCOMPARE(posOf(d, F::Payee), QPoint(40, 96));
    clickButton(d, "btnCancel");
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(!d.isVisible());
    QCOMPARE(d.CheckLayout, kAccountLayout);
    QCOMPARE(d.CheckFonts, lines(kAccountFontLines));
}

void TestLayoutDesigners::alignCommands_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("left");
    QTest::newRow("Align Left Sides") << QStringLiteral("AlignLeftSides1") << true;
    QTest::newRow("Align Bottoms") << QStringLiteral("AlignBottoms1") << false;
}

// Both boxes are Ctrl-selected and the command is run from the menu on Sig2. Amount, selected
// first, stays put, and Sig2 is moved to match it.
void TestLayoutDesigners::alignCommands()
{
    QFETCH(QString, action);
    QFETCH(bool, left);

    TfrmCheckConfig2 d;
    open(d, QString(), lines(kAccountFontLines));
    LayoutBox *first = d.box(F::Amount);    // 344, 90, 12 points
    LayoutBox *second = d.box(F::Sig2);     // 280, 160, 10 points
    QVERIFY(first->height() != second->height());
    click(first, Qt::ControlModifier);
    click(second, Qt::ControlModifier);
    QVERIFY(first->isHighlighted() && second->isHighlighted());

    const QString caption = left ? QStringLiteral("Align Left Sides") : QStringLiteral("Align Bottoms");
    QCOMPARE(d.findChild<QAction *>(action)->text(), caption);
    menuCommand(d, second, action.toLatin1().constData());

    QCOMPARE(first->pos(), QPoint(344, 90));
    if (left)
        QCOMPARE(second->pos(), QPoint(344, 160));
    else
        QCOMPARE(second->pos(), QPoint(280, 90 + first->height() - second->height()));
    // Sig1 was not selected and stays at its starting place.
    QCOMPARE(posOf(d, F::Sig1), QPoint(32, 160));
}

// Selects three boxes with Ctrl-click and records their places before any key is pressed.
void TestLayoutDesigners::arrowKeysMoveSelectedBoxes()
{
    TfrmCheckConfig2 d;
    open(d, QString());
    const QList<F> selected = {F::Payee, F::D2, F::CheckNum};
    QList<QPoint> before;
    for (F f : selected) {
        before << posOf(d, f);
        click(d.box(f), Qt::ControlModifier);
    }
    const QPoint dateBefore = posOf(d, F::Date);

    // Keys reach the boxes whichever button has the focus, and do not move the focus.
    auto *ok = d.findChild<QPushButton *>(QStringLiteral("btnOK"));
    // Keys are sent both to the focused OK button and to the dialog; both must reach the
    // selection.
    ok->setFocus();
    // Down, Down, Right, Up, Left, Left sums to x -1 and y +1. The Tab after them must leave the
    // focus on OK.
    QTest::keyClick(ok, Qt::Key_Down);
    QTest::keyClick(ok, Qt::Key_Down);
    QTest::keyClick(&d, Qt::Key_Right);
    QTest::keyClick(&d, Qt::Key_Up);
    QTest::keyClick(&d, Qt::Key_Left);
    QTest::keyClick(ok, Qt::Key_Left);
    QTest::keyClick(ok, Qt::Key_Tab);
    QCOMPARE(d.focusWidget(), ok);
    for (int i = 0; i < selected.size(); ++i)
        QCOMPARE(posOf(d, selected[i]), before[i] + QPoint(-1, 1));
    // Date was not selected, so it does not move.
    QCOMPARE(posOf(d, F::Date), dateBefore);

    // One press and release is one pixel: only the release moves.
    QTest::keyPress(&d, Qt::Key_Right);
    QCOMPARE(posOf(d, F::Payee), before[0] + QPoint(-1, 1));
    QTest::keyRelease(&d, Qt::Key_Right);
    // The release adds the one pixel to the right: x goes from -1 to 0.
    QCOMPARE(posOf(d, F::Payee), before[0] + QPoint(0, 1));
}

void TestLayoutDesigners::mouseSelectionTabAndEsc()
{
    TfrmCheckConfig2 d;
    open(d, QString());
    LayoutBox *payee = d.box(F::Payee);
    LayoutBox *date = d.box(F::Date);
    LayoutBox *amount = d.box(F::Amount);
    // Lists highlighted fields in d.boxes() order, which is the order the boxes were created, so
    // the comparisons below depend on that order.
    const auto highlighted = [&d] {
        QList<F> l;
        for (const LayoutBox *b : d.boxes()) {
            if (b->isHighlighted())
                l << b->field();
        }
        return l;
    };

    click(payee);
    QCOMPARE(highlighted(), QList<F>{F::Payee});
    click(date);   // one box alone is replaced
    QCOMPARE(highlighted(), QList<F>{F::Date});
    click(amount, Qt::ControlModifier);
    QCOMPARE(highlighted(), (QList<F>{F::Date, F::Amount}));
    click(payee);  // a group stays as it is
    QCOMPARE(highlighted(), (QList<F>{F::Date, F::Amount}));
    click(amount, Qt::ControlModifier);   // Ctrl-click on a selected box takes it out
    QCOMPARE(highlighted(), QList<F>{F::Date});

    // Escape clears the selection without closing the dialog, and an arrow key afterwards moves
    // nothing.
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(d.isVisible());
    QCOMPARE(highlighted(), QList<F>{});
    const QPoint datePos = posOf(d, F::Date);
    QTest::keyClick(&d, Qt::Key_Down);
    QCOMPARE(posOf(d, F::Date), datePos);

    // Tab with nothing selected selects the first box created; then the highlight walks on while
    // the selection stays, from the last box back to the first.
    QTest::keyClick(&d, Qt::Key_Tab);
    QCOMPARE(highlighted(), QList<F>{F::AcctNum});
    QTest::keyClick(&d, Qt::Key_Tab);
    QCOMPARE(highlighted(), (QList<F>{F::AcctNum, F::CheckNum}));
    const QPoint acct = posOf(d, F::AcctNum);
    const QPoint check = posOf(d, F::CheckNum);
    // Only the selected box, AcctNum, moves; CheckNum is only highlighted.
    QTest::keyClick(&d, Qt::Key_Down);
    QCOMPARE(posOf(d, F::AcctNum), acct + QPoint(0, 1));
    QCOMPARE(posOf(d, F::CheckNum), check);
    // From index 1, size - 2 more Tabs reach the last index, size - 1, which is Y4. One more Tab
    // wraps to index 0, AcctNum, which is already selected, so only it stays highlighted.
    for (int i = 0; i < d.boxes().size() - 2; ++i)
        QTest::keyClick(&d, Qt::Key_Tab);
    QCOMPARE(highlighted(), (QList<F>{F::AcctNum, F::Y4}));
    QTest::keyClick(&d, Qt::Key_Tab);
    QCOMPARE(highlighted(), QList<F>{F::AcctNum});
}

// Builds a state with a selection, a Tab highlight and a visible guide, so that one click on the
// empty panel has to clear all of it.
void TestLayoutDesigners::clickOutsideClearsEverything()
{
    TfrmCheckConfig2 d;
    open(d, QString());
    click(d.box(F::Sig1), Qt::ControlModifier);
    click(d.box(F::Sig2), Qt::ControlModifier);
    // Tab highlights a box and the arrows move the selected pair; Left then Right returns Sig1 to
    // x 32, where its left edge lines up with another box.
    QTest::keyClick(&d, Qt::Key_Tab);
    QTest::keyClick(&d, Qt::Key_Left);
    QTest::keyClick(&d, Qt::Key_Right);   // Sig1 back at 32: a guide shows
    auto *guide = d.findChild<QFrame *>(QStringLiteral("guideLeft"));
    QVERIFY(guide->isVisible());

    // The click at (740, 440) on pnlCheck has to clear every highlight, hide the guide and end any
    // repositioning.
    QTest::mouseClick(d.findChild<QWidget *>(QStringLiteral("pnlCheck")), Qt::LeftButton, {},
                      QPoint(740, 440));
    for (const LayoutBox *b : d.boxes())
        QVERIFY(!b->isHighlighted());
    QVERIFY(!guide->isVisible());
    QVERIFY(!d.inReposition);
    const QPoint sig1 = posOf(d, F::Sig1);
    // With nothing selected, Down must move nothing.
    QTest::keyClick(&d, Qt::Key_Down);
    QCOMPARE(posOf(d, F::Sig1), sig1);
}

// Ctrl-selects Payee and Particulars so that dragging one of them moves both.
void TestLayoutDesigners::groupDragAndShiftResize()
{
    TfrmCheckConfig2 d;
    open(d, QString());
    LayoutBox *payee = d.box(F::Payee);
    LayoutBox *particulars = d.box(F::Particulars);
    click(payee, Qt::ControlModifier);
    click(particulars, Qt::ControlModifier);

    // inReposition is set while a box is held with the mouse and cleared on release.
    QTest::mousePress(payee, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(d.inReposition);
    QTest::mouseMove(payee, QPoint(20, 12));
    QCOMPARE(payee->cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseRelease(payee, Qt::LeftButton, {}, QPoint(20, 12));
    QVERIFY(!d.inReposition);
    // The press at (5, 5) and the release at (20, 12) give a move of (15, 7), added to both
    // selected boxes from their places (32, 90) and (32, 209).
    QCOMPARE(payee->pos(), QPoint(32 + 15, 90 + 7));
    QCOMPARE(particulars->pos(), QPoint(32 + 15, 209 + 7));
    // Words was not selected and stays where it started.
    QCOMPARE(posOf(d, F::Words), QPoint(32, 112));

    // With Shift the box under the mouse takes the mouse's place in it as its size, each side
    // only when above 20 pixels; nothing moves.
    LayoutBox *date = d.box(F::Date);
    const QSize dateSize = date->size();
    // Shift is carried on the moves, not on the press.
    QTest::mousePress(date, Qt::LeftButton, {}, QPoint(2, 2));
    sendMouse(date, QEvent::MouseMove, QPoint(60, 30), Qt::NoButton, Qt::LeftButton,
              Qt::ShiftModifier);
    QCOMPARE(date->size(), QSize(60, 30));
    QCOMPARE(date->cursor().shape(), Qt::SizeFDiagCursor);
    // 15 is not above 20, so the width stays 60, while 45 is, so the height becomes 45.
    sendMouse(date, QEvent::MouseMove, QPoint(15, 45), Qt::NoButton, Qt::LeftButton,
              Qt::ShiftModifier);
    QCOMPARE(date->size(), QSize(60, 45));
    QTest::mouseRelease(date, Qt::LeftButton, {}, QPoint(15, 45));
    // Resizing leaves Date at its place, and the earlier group stays where it was dragged.
    QCOMPARE(date->pos(), QPoint(344, 64));
    QVERIFY(date->size() != dateSize);
    QCOMPARE(payee->pos(), QPoint(47, 97));
}

void TestLayoutDesigners::guidesShowSharedEdges()
{
    TfrmCheckConfig2 d;
    open(d, QString());
    auto *bottom = d.findChild<QFrame *>(QStringLiteral("guideBottom"));
    auto *left = d.findChild<QFrame *>(QStringLiteral("guideLeft"));
    LayoutBox *sig1 = d.box(F::Sig1);
    LayoutBox *sig2 = d.box(F::Sig2);
    // The two boxes have the same height, so when both share a top they also share a bottom edge.
    QCOMPARE(sig1->height(), sig2->height());
    click(sig1);
    // Right moves Sig1 from 32 to 33. The bottom guide then runs from x 33 to Sig2's right edge,
    // one pixel high at Sig1's bottom.
    QTest::keyClick(&d, Qt::Key_Right);
    QVERIFY(bottom->isVisible());   // Sig2 shares its bottom edge
    QVERIFY(!left->isVisible());    // nothing else at left 33
    QCOMPARE(bottom->geometry(), QRect(33, 160 + sig1->height(), sig2->x() + sig2->width() - 33, 1));

    // Back at 32, Sig1's left edge matches other boxes, so the left guide shows at x 30, from top
    // 55 down to the bar code's bottom.
    QTest::keyClick(&d, Qt::Key_Left);
    QVERIFY(left->isVisible());
    // From the fund name (top 55) to the bar code's bottom, two pixels left of the edge.
    LayoutBox *barCode = d.box(F::BarCode);
    QCOMPARE(left->geometry(), QRect(30, 55, 1, barCode->y() + barCode->height() - 55));

    // Down moves Sig1 to 161, so its bottom no longer matches Sig2's and only the left guide
    // remains.
    QTest::keyClick(&d, Qt::Key_Down);
    QVERIFY(!bottom->isVisible());
    QVERIFY(left->isVisible());
    QTest::keyClick(&d, Qt::Key_Shift);   // any key hides them
    QVERIFY(!bottom->isVisible() && !left->isVisible());
}

void TestLayoutDesigners::digitFontChangesAllDigitsAndWritesM1()
{
    TfrmCheckConfig2 d;
    open(d, kAccountLayout, lines(kAccountFontLines));
    // The seam gives this font and colour as the answer of the next font dialog.
    QFont chosen(QStringLiteral("DejaVu Serif"), 14);
    chosen.setBold(true);
    ui::FontDialog::setNextAnswer(core::FontSpec{chosen, QColor(0x80, 0x00, 0x00)});   // and maroon
    QCOMPARE(d.findChild<QAction *>(QStringLiteral("ChangeFont1"))->text(),
             QStringLiteral("Change Font"));
    // The command is run from D2, yet it has to change every date digit box.
    menuCommand(d, d.box(F::D2), "ChangeFont1");

    QCOMPARE(ui::TestSeams::calls().size(), 1);
    QCOMPARE(ui::TestSeams::calls().first().kind, QStringLiteral("font"));
    // The dialog is opened with the digit boxes' current font, whose text begins with family and
    // point size as in the M1 line, Liberation Serif 12.
    QVERIFY(ui::TestSeams::calls().first().text.startsWith(QStringLiteral("Liberation Serif,12")));
    for (const LayoutBox *b : d.boxes()) {
        const bool digit = isDateDigit(b->field());
        // Only date digit boxes take the new family; every other box keeps its own.
        QCOMPARE(b->fontSpec().font.family() == QStringLiteral("DejaVu Serif"), digit);
        if (digit)
            QCOMPARE(b->font().bold(), true);
    }

    clickButton(d, "btnOK");
    QStringList expected = kAccountFontLines;
    // All digit boxes are written as the single M1 line; 0x800000 is written by its name,
    // clMaroon. No other line and no place changes.
    expected[1] = QStringLiteral("M1=\"DejaVu Serif\", 14, [Bold], [clMaroon]");
    QCOMPARE(d.CheckFonts, lines(expected));
    QCOMPARE(d.CheckLayout, kAccountLayout);
}

void TestLayoutDesigners::bankFontChangesOneBox()
{
    TfrmCheckConfig d;
    open(d, kBankLayout, lines(bankFontLines()));
    QCOMPARE(d.findChild<QAction *>(QStringLiteral("Font1"))->text(), QStringLiteral("Font"));

    // The first answer is a cancel and must change nothing; the second sets PAYEE to DejaVu Sans 9
    // black.
    ui::FontDialog::setNextAnswer(std::nullopt);   // cancelled: nothing changes
    menuCommand(d, d.box(F::Payee), "Font1");
    ui::FontDialog::setNextAnswer(core::FontSpec{QFont(QStringLiteral("DejaVu Sans"), 9), Qt::black});
    menuCommand(d, d.box(F::Payee), "Font1");

    clickButton(d, "btnOK");
    QStringList expected = bankFontLines();
    // Index 1 in the bank list is PAYEE.
    expected[1] = QStringLiteral("PAYEE=\"DejaVu Sans\", 9, [], [clBlack]");
    QCOMPARE(d.CheckFonts, lines(expected));
    // A new font does not resize the box in this designer.
    QCOMPARE(d.box(F::Payee)->size(), QSize(225, 19));   // fixed in size
}

void TestLayoutDesigners::copyAndPasteAcrossDesigners_data()
{
    QTest::addColumn<Kind>("from");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("fonts");
    QTest::addColumn<QString>("pastedLayout");
    QTest::addColumn<QString>("pastedFonts");

    // An account layout pasted into the bank designer loses its digit entries and its M1 line.
    QTest::newRow("account to bank") << Kind::Account << kAccountLayout << lines(kAccountFontLines)
                                     << kAccountLayoutAsBank << lines(bankFontLines());
    // The bank's list has no M1 line: the digit boxes keep their face at size 10, black.
    QStringList accountFonts = kAccountFontLines;
    accountFonts[1] = QStringLiteral("M1=\"Arial\", 10, [], [clBlack]");
    // A bank layout pasted into the account designer gets the digit row at top 40.
    QTest::newRow("bank to account") << Kind::Bank << kBankLayout << lines(bankFontLines())
                                     << kBankLayoutWithDigitRow << lines(accountFonts);
}

void TestLayoutDesigners::copyAndPasteAcrossDesigners()
{
    QFETCH(Kind, from);
    QFETCH(QString, layout);
    QFETCH(QString, fonts);
    QFETCH(QString, pastedLayout);
    QFETCH(QString, pastedFonts);

    auto source = makeDesigner(from);
    // The target is always the other kind of designer.
    auto target = makeDesigner(from == Kind::Account ? Kind::Bank : Kind::Account);
    // The target has been used before: the boxes it pastes into are not where they started.
    open(*target, from == Kind::Account ? kBankLayout : kAccountLayout);
    clickButton(*target, "btnCancel");

    open(*source, layout, fonts);
    clickButton(*source, "btnCopy");
    // Copy leaves the source's own fields as they were.
    QCOMPARE(source->CheckLayout, layout);
    QCOMPARE(source->CheckFonts, fonts);
    clickButton(*source, "btnCancel");

    open(*target, QString());
    clickButton(*target, "btnPaste");
    // Paste puts the copied text into the target's fields as it is; OK then rewrites it in the
    // target's own format.
    QCOMPARE(target->CheckLayout, layout);
    QCOMPARE(target->CheckFonts, fonts);
    if (from == Kind::Bank)
        QCOMPARE(posOf(*target, F::M1), QPoint(300, 40));
    clickButton(*target, "btnOK");
    QCOMPARE(target->CheckLayout, pastedLayout);
    QCOMPARE(target->CheckFonts, pastedFonts);
}

// The bank designer drags a ghost label and moves the box only on release; the pnlLeft and pnlTop
// panels follow the ghost.
void TestLayoutDesigners::bankDragMovesGhostThenBox()
{
    TfrmCheckConfig d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Configure Check Printing"));
    open(d, QString());
    QCOMPARE(d.windowTitle(),
             QStringLiteral("Configure Check Printing for LAND BANK 0012-3456-78 General Fund"));
    auto *ghost = d.findChild<QLabel *>(QStringLiteral("lblGhost"));
    auto *left = d.findChild<QLabel *>(QStringLiteral("pnlLeft"));
    auto *top = d.findChild<QLabel *>(QStringLiteral("pnlTop"));
    LayoutBox *date = d.box(F::Date);
    LayoutBox *words = d.box(F::Words);
    QCOMPARE(words->size(), QSize(425, 42));

    click(words);
    QVERIFY(words->isHighlighted());
    // Pressing on Date replaces the Words highlight with Date, and the panels show Date's place,
    // 344 and 64.
    QTest::mousePress(date, Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(date->isHighlighted());
    QVERIFY(!words->isHighlighted());
    QCOMPARE(left->text(), QStringLiteral("344"));
    QCOMPARE(top->text(), QStringLiteral("64"));
    QVERIFY(ghost->isVisible());
    QCOMPARE(ghost->geometry(), date->geometry());
    QCOMPARE(ghost->text(), date->text());

    // The move from (4, 4) to (24, 14) shifts the ghost by (20, 10), while the box stays at (344,
    // 64).
    QTest::mouseMove(date, QPoint(24, 14));
    QCOMPARE(ghost->pos(), QPoint(364, 74));
    QCOMPARE(date->pos(), QPoint(344, 64));
    QCOMPARE(left->text(), QStringLiteral("364"));
    QCOMPARE(top->text(), QStringLiteral("74"));
    // The status panels tell a screen reader the coordinates, described by their captions.
    QCOMPARE(guitest::spokenName(left), QStringLiteral("364"));
    QCOMPARE(guitest::spokenDescription(left), QStringLiteral("Left"));
    QCOMPARE(guitest::spokenName(top), QStringLiteral("74"));
    // On release the box jumps to the ghost's place and the ghost hides.
    QTest::mouseRelease(date, Qt::LeftButton, {}, QPoint(24, 14));
    QCOMPARE(date->pos(), QPoint(364, 74));
    QVERIFY(!ghost->isVisible());

    clickButton(d, "btnOK");
    // Date is written with its new place, and the boxes that were not moved are written at their
    // starting places.
    QVERIFY(d.CheckLayout.startsWith(QStringLiteral("DTY=74,DTX=364,PYY=90,PYX=32,AMTY=88,AMTX=344,")));
}

void TestLayoutDesigners::bankArrowKeysMoveSelectedBox()
{
    TfrmCheckConfig d;
    open(d, QString());
    // With nothing selected an arrow key moves nothing; CheckNum starts at (312, 32).
    QTest::keyClick(&d, Qt::Key_Down);   // nothing selected: nothing moves
    QCOMPARE(posOf(d, F::CheckNum), QPoint(312, 32));
    click(d.box(F::CheckNum));
    // Moved on key down, once more for every repeat while the key is held.
    QTest::keyPress(&d, Qt::Key_Down);
    QCOMPARE(posOf(d, F::CheckNum), QPoint(312, 33));
    // The second press and the auto-repeat event each add a pixel, making 35; the release adds
    // none.
    QTest::keyPress(&d, Qt::Key_Down, {}, -1);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&d, &repeat);
    QTest::keyRelease(&d, Qt::Key_Down);
    QCOMPARE(posOf(d, F::CheckNum), QPoint(312, 35));
    // Each click moves one pixel on its press, giving (311, 34), and pnlLeft shows the new left.
    QTest::keyClick(&d, Qt::Key_Left);
    QTest::keyClick(&d, Qt::Key_Up);
    QCOMPARE(posOf(d, F::CheckNum), QPoint(311, 34));
    QCOMPARE(d.findChild<QLabel *>(QStringLiteral("pnlLeft"))->text(), QStringLiteral("311"));
    // AcctNum was never selected and stays at its starting place.
    QCOMPARE(posOf(d, F::AcctNum), QPoint(104, 32));
}

void TestLayoutDesigners::previewShowsSampleCheck_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("fonts");
    QTest::newRow("account") << Kind::Account << kAccountLayout << lines(kAccountFontLines);
    QTest::newRow("bank") << Kind::Bank << kBankLayout << lines(bankFontLines());
}

// Preview must leave the designer open and record exactly one whole-page preview request of a
// single page.
void TestLayoutDesigners::previewShowsSampleCheck()
{
    QFETCH(Kind, kind);
    QFETCH(QString, layout);
    QFETCH(QString, fonts);

    auto d = makeDesigner(kind);
    open(*d, layout, fonts);
    clickButton(*d, "btnPreview");
    QVERIFY(d->isVisible());
    QCOMPARE(print::PrintOutput::requests().size(), 1);
    const print::PrintOutput::Request &req = print::PrintOutput::requests().first();
    QCOMPARE(req.kind, print::PrintOutput::Kind::Preview);
    QCOMPARE(req.zoom, print::PrintOutput::Zoom::WholePage);
    QCOMPARE(req.pages.size(), 1);
    const print::Page &page = req.pages.first();
    const QSizeF mm = page.paper.size(QPageSize::Millimeter);
    // The page must be 210.06 by 101.6 mm; on failure the actual size is printed.
    QVERIFY2(qAbs(mm.width() - 210.06) < 1e-6 && qAbs(mm.height() - 101.6) < 1e-6,
             qPrintable(QStringLiteral("%1 x %2").arg(mm.width()).arg(mm.height())));

    // The sample texts each box prints; Words is compared with whatever text the designer's own
    // Words box shows.
    const QList<QPair<QString, QString>> texts = {
        {"DATE", "September 30, 2016"}, {"AMOUNT", "999,999,999.99"},
        {"CHECKNUM", "00012345678"}, {"DVNUM", "100-2016-01-0001"},
        {"ACCTNUM", "1052-XXX-12345"}, {"FUNDNAME", "LBP - General Fund"},
        {"PARTICULARS", "Particulars"}, {"BARCODE", "BARCODE"},
        {"POS1", "Former President"}, {"POS2", "Former President"},
        {"WORDS", d->box(F::Words)->text()}};
    for (const auto &[name, text] : texts)
        QCOMPARE(page.named(name).value(0).text, text);

    // Every box prints where it stands, from the top-left corner of the band: 2.54 mm from the
    // left edge of the page, 12.7 mm from its top; in the box's font.
    const QPointF band(2.54 / 25.4 * 96, 12.7 / 25.4 * 96);
    // One printed item per box.
    QCOMPARE(page.items.size(), d->boxes().size());
    for (const LayoutBox *b : d->boxes()) {
        // A digit is looked up by its X key without the last character, its bare name such as M2;
        // any other box is looked up by its font key.
        const QString name = isDateDigit(b->field()) ? layoutXKey(b->field()).chopped(1)
                                                     : fontKey(b->field());
        const QList<print::PlacedItem> found = page.named(name);
        QCOMPARE(found.size(), 1);
        const print::PlacedItem &item = found.first();
        QVERIFY(!item.text.isEmpty());
        QCOMPARE(item.rect.topLeft(), band + QPointF(b->pos()));
        QCOMPARE(item.font.family(), b->fontSpec().font.family());
        QCOMPARE(item.font.pointSize(), b->fontSpec().font.pointSize());
        QCOMPARE(item.color, b->fontSpec().color);
    }
    const print::PlacedItem words = page.named(QStringLiteral("WORDS")).first();
    // The amount in words is printed 417 wide and wraps to more than one line.
    QCOMPARE(words.rect.width(), 417.0);
    QVERIFY(words.lines.size() > 1);
    if (kind == Kind::Account)
        QCOMPARE(page.named(QStringLiteral("M2")).first().text, QStringLiteral("9"));
}

// Creates the QApplication and runs every slot; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestLayoutDesigners)
#include "tst_layout_designers.moc"
