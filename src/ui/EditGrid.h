#pragma once
#include "ui/RowTableModel.h"
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace ui {

// A grid over a RowTableModel whose rows are added, edited and deleted in place (accounts,
// signatories, booklets):
//   - typing or F2 edits the current cell; dates are typed as mm/dd/yyyy, an empty date clears it;
//   - Down on the last row appends a row, unless the last row is still empty; Insert inserts one
//     (both also on the grid's context menu, and in an empty grid);
//   - Ctrl+Delete deletes the current row after "Delete record?";
//   - Enter stores the edit in progress and then emits enterPressed for the cell;
//   - an amount cell (Money column) takes an amount as typed ("1,250.50", "1250.5", "(100.00)");
//     any other text is refused: the cell keeps its value, its editor stays open and the reason is
//     shown at the cell.
class EditGrid : public QTableView {
    Q_OBJECT
public:
    explicit EditGrid(QWidget *parent = nullptr);

    // Shows the model, with the date editor on its date columns.
    void setRowModel(RowTableModel *model);
    RowTableModel *rowModel() const { return m_model; }

    // Stores the edit in progress, if any, into the model. False when the edit was refused (an
    // amount cell holding what is not an amount): its editor stays open, nothing was stored, and
    // problem, when given, receives the reason.
    bool postEdit(QString *problem = nullptr);

    void appendRow();
    void insertRowHere();
    void deleteCurrentRow();   // asks "Delete record?" first

signals:
    void enterPressed(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    int firstEditableColumn() const;
    void addRow(int at);

    RowTableModel *m_model = nullptr;
    QPointer<QWidget> m_refused;   // the amount editor whose text was last refused
};

// True when every value of the row is empty: a row appended but never filled, which is not stored.
bool isBlankRow(const RowTableModel &model, int row);

// Edits a date cell as text "mm/dd/yyyy" (or "m/d/yyyy"); an empty text clears the date. The editor
// refuses what cannot become a date, and a text left incomplete keeps the cell's value.
class DateCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
};

// The editor of an amount cell: the cell's shown amount as text, right-aligned. problem() tells why
// its text cannot be stored: not an amount as core::Money::parse reads it, or more than two
// decimals (amounts are stored with two). An empty text clears the cell.
class MoneyCellEdit : public QLineEdit {
    Q_OBJECT
public:
    MoneyCellEdit(const QModelIndex &index, QWidget *parent);
    const QPersistentModelIndex &index() const { return m_index; }
    QString problem() const;

private:
    QPersistentModelIndex m_index;
};

// Edits the amount cells of an EditGrid with a MoneyCellEdit.
class MoneyCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
};

// Edits a text cell with at most maxLength characters.
class TextCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TextCellDelegate(int maxLength, QObject *parent) : QStyledItemDelegate(parent), m_maxLength(maxLength) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    int m_maxLength;
};

} // namespace ui
