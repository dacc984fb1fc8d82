#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
namespace data { class TDataModule1; }

namespace shell {

// The about dialog ("About"): the program's version and build. A double-click on the program
// picture (Image3) while connected uploads the running program to the database, signed with the
// workstation's release key, when the stored build of its name is older. A workstation without the
// public release key is told so (lblReleaseKey), since it never installs a newer build; a program
// installed from a package offers no upload and says that the package manager updates it.
class TdlgAbout : public QDialog {
    Q_OBJECT
public:
    explicit TdlgAbout(data::TDataModule1 &dm, QWidget *parent = nullptr);

    void Image3DblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    data::TDataModule1 &m_dm;
    QLabel *Image3;
    QLabel *m_releaseKey;
    QPushButton *OKBtn;
};

} // namespace shell
