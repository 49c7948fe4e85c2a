/*
 * Shows the program's name, web address, version and build, and lets the user look for an update
 * and take it. The labels that act as links are plain QLabels, so their clicks arrive through
 * eventFilter. A click on the check label runs StartCheck, which starts m_check; its offerClicked
 * signal leads to TakeUpdate, which backs up, starts the updater and closes the dialog.
 */
#include "service/FrmAboutUnit.h"

#include "app/GlobalsUnit.h"
#include "app/InstallSettings.h"
#include "app/SafeOpen.h"
#include "service/SafetyBackup.h"
#include "service/UpdateCheckLabel.h"
#include "app/UserInteraction.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QLabel *plainLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Without this QLabel guesses the format, and a text that looks like markup, for instance from
    // a setting, would be rendered instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// Changes the looks only. A label made a link here also needs installEventFilter and a branch in
// eventFilter before a click does anything.
void makeLink(QLabel *label, const QString &hint)
{
    label->setStyleSheet(QStringLiteral("QLabel { color: navy; text-decoration: underline; }"));
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(hint);
}
}  // namespace

// CustomizeWindowHint with just the title hint leaves out the title bar's close button, so
// btn_close is the visible way out.
TFrmAbout::TFrmAbout(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmAbout"));
    // The blanks centre the caption in the title bar; the trademark sign follows the name.
    setWindowTitle(QString(44, QLatin1Char(' ')) + QStringLiteral("About Vantorel") + QChar(0x2122));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnl_about"));
    // A plain child widget doesn't paint its own background by default; without this the white
    // palette would have no effect.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto *pl = new QVBoxLayout(panel);

    auto *picture = plainLabel(QStringLiteral("Vantorel"), "img_product", panel);
    QFont big = picture->font();
    big.setPointSizeF(big.pointSizeF() * 3);
    big.setBold(true);
    picture->setFont(big);
    picture->setStyleSheet(QStringLiteral("QLabel { color: #2a3f8f; }"));
    pl->addWidget(picture);

    // The text shown is also the address opened on a click, so changing what this label says
    // changes where it leads.
    ui.Label1 = plainLabel(InstallSetting(QStringLiteral("web/site")), "Label1", panel);
    makeLink(ui.Label1, QStringLiteral("Visit our website"));
    ui.Label1->installEventFilter(this);
    pl->addWidget(ui.Label1);
    ui.lbl_version = plainLabel(QStringLiteral("Version ") + ProductVersion, "lbl_version", panel);
    ui.lbl_build = plainLabel(QStringLiteral("(Build ") + FileVersion + QStringLiteral(")"), "lbl_build", panel);
    pl->addWidget(ui.lbl_version);
    pl->addWidget(ui.lbl_build);
    ui.lbl_check = plainLabel(QStringLiteral("Check for updated software"), "lbl_check", panel);
    makeLink(ui.lbl_check, QStringLiteral("Use the Internet to check for updates"));
    ui.lbl_check->installEventFilter(this);
    pl->addWidget(ui.lbl_check);
    ui.lbl_Latest = plainLabel(QString(), "lbl_Latest", panel);
    ui.lbl_Latest->setToolTip(QStringLiteral("Click here to download the latest updates"));
    // Starts empty and hidden; from here on the label is in the hands of m_check, which gets it
    // below.
    ui.lbl_Latest->hide();
    pl->addWidget(ui.lbl_Latest);
    layout->addWidget(panel, 1);

    // Must come after lbl_Latest exists. Having the dialog as parent, it is deleted together with
    // it.
    m_check = new UpdateCheckLabel(ui.lbl_Latest, AboutUpdateTexts(), this);
    connect(m_check, &UpdateCheckLabel::offerClicked, this, &TFrmAbout::TakeUpdate);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ui.btn_close = new QPushButton(QStringLiteral("OK"), this);
    ui.btn_close->setObjectName(QStringLiteral("btn_close"));
    ui.btn_close->setDefault(true);
    connect(ui.btn_close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ui.btn_close);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    resize(420, 300);
}

void TFrmAbout::StartCheck() { m_check->start(); }

void TFrmAbout::TakeUpdate()
{
    // Where the package manager brings the updates, nothing is started and the dialog stays open.
    if (PackageManagerUpdates())
        return;
    // The safety backup lets the next start refill an empty database after the installer ran.
    MakeSafetyBackup();
    StartUpdater(FileVersion);  // a missing updater is not reported
    // Optional: whoever opens the dialog may leave closeRequest unset. It is called once the
    // updater has been started, and the dialog closes after it.
    if (closeRequest)
        closeRequest();
    accept();
}

bool TFrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // The cast is valid because the type is tested first. Other buttons and events fall through to
    // QDialog.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == ui.lbl_check) {
            StartCheck();
            // True ends the handling here, so the label itself doesn't see the press. The dialog
            // stays open to show the outcome, whereas following the web address closes it.
            return true;
        }
        if (watched == ui.Label1) {
            OpenWebAddress(ui.Label1->text());
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
