#pragma once
// What the two check layout designers share: the check area with one box per printed field, the
// public fields the banks window fills and reads back, loading the boxes from a layout string and
// font list and writing them back, the layout clipboard behind "Copy" and "Paste", OK, Cancel and
// the sample check of "Preview".
//
// Positions are the boxes' left and top in the check area, in Qt's device-independent pixels,
// which are 1/96 inch whatever the screen's scaling: the same units as the printed check.
#include "core/FontString.h"
#include "layout/CheckLayout.h"
#include "print/Report.h"

#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

class QMenu;
class QPushButton;
class QVBoxLayout;

namespace layout {

// One printed field in a designer: a static text showing a sample caption.
class LayoutBox : public QLabel {
    Q_OBJECT
public:
    LayoutBox(CheckField field, const QString &caption, QWidget *parent);

    CheckField field() const { return m_field; }

    const core::FontSpec &fontSpec() const { return m_font; }
    // Sets the font and text colour; a box that sizes itself to its text refits.
    void setFontSpec(const core::FontSpec &spec);
    // Whether the box follows its text's size (a word-wrapped box keeps its width and fits its
    // height); a box that does not keeps its size.
    void setSizesToText(bool on);
    void fitToText();

    // The background of a selected or highlighted box; otherwise it has none.
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool on);

private:
    CheckField m_field;
    core::FontSpec m_font;
    bool m_sizesToText = true;
    bool m_highlighted = false;
};

class LayoutDesigner : public QDialog {
    Q_OBJECT
public:
    // Handed in by the banks window before showing; CheckLayout and CheckFonts are written back
    // by OK (and by "Copy").
    QString BankCode;
    QString BankName;
    QString CheckLayout;
    QString CheckFonts;

    LayoutForm form() const { return m_form; }
    // The boxes in the order they were created; the box of a field (nullptr for a field the
    // designer does not have).
    const QList<LayoutBox *> &boxes() const { return m_boxes; }
    LayoutBox *box(CheckField field) const;

protected:
    LayoutDesigner(LayoutForm form, const QString &designedCaption, const QSize &areaSize,
                   QWidget *parent);

    QWidget *area() const { return m_area; }
    QVBoxLayout *mainLayout() const { return m_mainLayout; }
    QMenu *popupMenu() const { return m_popupMenu; }
    // The box the context menu was opened on.
    LayoutBox *popupBox() const { return m_popupBox; }

    // A box showing the field's sample caption at its built-in place.
    LayoutBox *addBox(CheckField field, const QPoint &pos);

    // Places the boxes from CheckLayout and gives them the fonts of CheckFonts (each only when
    // not empty). A malformed string is reported to the user and leaves the boxes as they were.
    virtual void loadBoxes();
    // The layout string and font list of the boxes.
    LayoutRecord boxesRecord() const;
    // Writes CheckLayout and CheckFonts from the boxes.
    void writeStrings();
    // The font dialog with the box's font; on OK the box gets the chosen font, and when it is a
    // date digit box all eight digit boxes get it.
    void changeFont(LayoutBox *box);

    void showEvent(QShowEvent *event) override;
    // Right-click on a box opens the context menu for it.
    bool eventFilter(QObject *watched, QEvent *event) override;
    LayoutBox *boxOf(QObject *object) const;

    // Called on every show, before the boxes are loaded.
    virtual void resetState() {}

protected slots:
    void btnCopyClick();
    void btnPasteClick();
    void btnOKClick();
    void btnPreviewClick();
    // The printer alignment of this workstation, with a test page of the boxes as they stand.
    void btnAlignmentClick();

private:
    // The report of "Preview": the sample check on its 210.06 x 101.6 mm page.
    print::Report sampleCheck() const;

    LayoutForm m_form;
    QWidget *m_area;
    QVBoxLayout *m_mainLayout;
    QMenu *m_popupMenu;
    LayoutBox *m_popupBox = nullptr;
    QList<LayoutBox *> m_boxes;
};

} // namespace layout
