#pragma once
#include "fb/Transaction.h"
#include <QWidget>
#include <memory>

class QAction;
class QLineEdit;
namespace Ui { class TfrmSignatories; }
namespace ui { class PageSwitcher; }
namespace data { struct TextSetting; }

namespace admin {

// "Program Configurations": the officers printed on the reports, the "Hide New Check button"
// switch and the fixed texts of the printed ADA form, behind the treasurer's password. The officers
// and the switch are parameters of the database; the ADA form's texts are installation settings of
// this workstation (its settings file, section INSTALLATION), saved with the officers. Every opening starts on the password page; the record
// page is reached only with a matching password.
class TfrmSignatories : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSignatories(fb::Database &db, QWidget *parent = nullptr);
    ~TfrmSignatories() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showPasswordPage();
    void Button1Click();
    void tsRecordShow();
    void CheckBox1Click();
    void ToolButton3Click();

    std::unique_ptr<Ui::TfrmSignatories> m_ui;
    fb::Transaction m_tr;
    std::unique_ptr<ui::PageSwitcher> m_pages;
    QAction *m_actClose;
    QAction *m_actSave;
    QAction *m_actBack;
    // The nine fields with their CONFIG parameters, in the order they are read and written.
    QList<std::pair<QLineEdit *, QString>> m_fields;
    // The ADA form's texts with their settings.
    QList<std::pair<QLineEdit *, const data::TextSetting *>> m_adaFields;
};

} // namespace admin
