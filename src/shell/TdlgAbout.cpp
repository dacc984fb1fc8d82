/*
 * Builds the about dialog in code: a title and version labels beside a scaled program picture, a
 * hidden release-key notice and an OK button. Each show recomputes the notice: a packaged install
 * gets the packaged text, any other install the missing-key notice, and the label is shown only
 * when that text is not empty. A double-click on the picture, caught by the event filter, uploads
 * the running executable through distribution::uploadProgram in a transaction on the data module's
 * connection, and only while connected and not packaged.
 */
#include "shell/TdlgAbout.h"
#include "core/Installation.h"
#include "core/VersionInfo.h"
#include "data/Settings.h"
#include "data/TDataModule1.h"
#include "shell/Distribution.h"
#include "shell/MainWindow.h"
#include "ui/MessageBox.h"
#include "ui/RunTransaction.h"
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this free function outside shell.
static void initShellResources()
{
    Q_INIT_RESOURCE(app);   // the program picture; the resource lives in a static library
}

namespace shell {

TdlgAbout::TdlgAbout(data::TDataModule1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    initShellResources();
    setObjectName(QStringLiteral("dlgAbout"));
    setWindowTitle(QStringLiteral("About"));

    const QString version = QString::fromLatin1(core::kVersionText);
    const QString build = QString::number(core::kBuildNumber);
    // Gives each label an objectName, so it can be found by name.
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    QLabel *upper = label("Label1", QStringLiteral("Check Writer Program"));
    QFont big = upper->font();
    // The title is six points larger than the default font, and bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    upper->setFont(big);
    QLabel *lower = label("Label2", QStringLiteral("Version ") + version + QStringLiteral(" build ") + build);

    Image3 = label("Image3", {});
    Image3->setPixmap(QPixmap(QStringLiteral(":/app/logo.jpg")).scaled(96, 96, Qt::KeepAspectRatio,
                                                                        Qt::SmoothTransformation));
    // QLabel has no double-click signal, so the dialog filters the picture's events itself.
    Image3->installEventFilter(this);

    auto *numbers = new QGridLayout;
    numbers->addWidget(label("Label3", QStringLiteral("Version")), 0, 0);
    numbers->addWidget(label("lblVersion", version), 0, 1);
    numbers->addWidget(label("Label4", QStringLiteral("Build")), 1, 0);
    numbers->addWidget(label("lblBuild", build), 1, 1);

    m_releaseKey = label("lblReleaseKey", {});
    m_releaseKey->setWordWrap(true);
    // The width is capped and the text wraps, so a long notice grows the dialog downward instead
    // of widening it.
    m_releaseKey->setMaximumWidth(420);
    m_releaseKey->hide();

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(Image3);
    auto *texts = new QVBoxLayout;
    texts->addWidget(upper);
    texts->addWidget(lower);
    texts->addLayout(numbers);
    top->addLayout(texts, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_releaseKey);
    layout->addWidget(OKBtn, 0, Qt::AlignHCenter);
    // A fixed size constraint makes the dialog take its layout's size hint, so it refits when the
    // notice is shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TdlgAbout::showEvent(QShowEvent *event)
{
    // Worked out at each show, so the text matches the key file as it is at that moment.
    const QString notice = core::installation::isPackaged() ? distribution::kPackaged
                                                            : distribution::missingKeyNotice(MainWindow::publicKeyPath());
    m_releaseKey->setText(notice);
    m_releaseKey->setVisible(!notice.isEmpty());
    QDialog::showEvent(event);
}

bool TdlgAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image3 && event->type() == QEvent::MouseButtonDblClick) {
        Image3DblClick();
        // Returning true consumes the double-click.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TdlgAbout::Image3DblClick()
{
    // Does nothing, without any message, when disconnected or packaged.
    if (!m_dm.connected() || core::installation::isPackaged())
        return;
    // OK stays disabled during the upload, so the dialog cannot be accepted meanwhile.
    OKBtn->setEnabled(false);
    const QString keyPath = data::Settings::read(data::settings::kReleaseKey);
    const distribution::Upload upload{
        QCoreApplication::applicationFilePath(), core::kBuildNumber,
        keyPath.isEmpty() ? QString() : QDir(QCoreApplication::applicationDirPath()).filePath(keyPath)};
    fb::Transaction tr(m_dm.IBDatabase1());
    bool uploaded = false;
    // The confirmation appears only when the transaction succeeds and uploadProgram returns true;
    // a false result shows nothing.
    if (ui::runTransaction(this, tr, [&] { uploaded = distribution::uploadProgram(tr, upload); }) && uploaded)
        ui::MessageBox::information(this, distribution::kUploaded);
    OKBtn->setEnabled(true);
}

} // namespace shell
