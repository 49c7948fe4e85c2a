#include "app/UserInteraction.h"
#include "app/GlobalsUnit.h"
#include "app/Prefs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWidget>

#include <utility>

namespace {

QPointer<QWidget> g_parent;

// Message texts break lines with CR LF; the toolkit's labels want LF alone.
QString shown(const QString &text) { return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")); }

// The real dialogs of the toolkit, placed by MessageParent.
class QtUserInteraction : public UserInteraction {
public:
    void message(const QString &text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vantorel"), shown(text), QMessageBox::Ok, MessageParent());
        box.setTextFormat(Qt::PlainText);  // texts may hold stored names: shown as typed
        box.exec();
    }

    void error(const QString &text) override
    {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Vantorel"), shown(text), QMessageBox::Ok,
                        MessageParent());
        box.setTextFormat(Qt::PlainText);  // texts may hold stored names: shown as typed
        box.exec();
    }

    Answer confirm(const QString &text) override { return ask(text, QMessageBox::Yes); }
    Answer confirmDestructive(const QString &text) override { return ask(text, QMessageBox::No); }
    Answer confirmYesNo(const QString &text) override
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Please Confirm"), shown(text),
                        QMessageBox::Yes | QMessageBox::No, MessageParent());
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? Yes : No;
    }

    Answer ask(const QString &text, QMessageBox::StandardButton byDefault)
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Please Confirm"), shown(text),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, MessageParent());
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(byDefault);
        switch (box.exec()) {
        case QMessageBox::Yes: return Yes;
        case QMessageBox::No: return No;
        default: return Cancel;  // also the window's close box and Escape
        }
    }

    QString openFileName(const QString &title, const QString &filter, const QString &defaultName) override
    {
        return QFileDialog::getOpenFileName(MessageParent(), title, defaultName, filter);
    }

    QString saveFileName(const QString &title, const QString &filter, const QString &defaultName) override
    {
        return QFileDialog::getSaveFileName(MessageParent(), title, defaultName, filter);
    }

    void beep() override { QApplication::beep(); }

    bool choosePrinter(QPrinter &printer, int pageCount) override
    {
        QPrintDialog dialog(&printer, MessageParent());
        if (pageCount > 0) {
            dialog.setMinMax(1, pageCount);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        }
        return dialog.exec() == QDialog::Accepted;
    }

    bool previewPrint(QPrinter &printer, const std::function<void(QPrinter *)> &paint) override
    {
        QPrintPreviewDialog dialog(&printer, MessageParent());
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
        return dialog.exec() == QDialog::Accepted;
    }

    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

std::unique_ptr<UserInteraction> &installed()
{
    static std::unique_ptr<UserInteraction> ui;
    return ui;
}

}  // namespace

UserInteraction &Ui()
{
    auto &ui = installed();
    if (!ui)
        ui = std::make_unique<QtUserInteraction>();
    return *ui;
}

std::unique_ptr<UserInteraction> setUi(std::unique_ptr<UserInteraction> ui)
{
    return std::exchange(installed(), std::move(ui));
}

namespace {

const char *const kLastFolderPref = "LastFolder";

// defaultName placed in the last folder when it names none (and that folder still exists).
QString InLastFolder(const QString &defaultName)
{
    const QString last = Prefs ? Prefs->Get(QLatin1String(kLastFolderPref)) : QString();
    if (last.isEmpty() || !QFileInfo(defaultName).isRelative() || defaultName.contains(QLatin1Char('/'))
        || !QFileInfo(last).isDir())
        return defaultName;
    return QDir(last).filePath(defaultName);
}

QString Remembered(const QString &chosen)
{
    if (!chosen.isEmpty() && Prefs)
        Prefs->Set(QLatin1String(kLastFolderPref), QFileInfo(chosen).absolutePath());
    return chosen;
}

}  // namespace

QString ChooseSaveFile(const QString &title, const QString &filter, const QString &defaultName)
{
    return Remembered(Ui().saveFileName(title, filter, InLastFolder(defaultName)));
}

QString ChooseOpenFile(const QString &title, const QString &filter, const QString &defaultName)
{
    return Remembered(Ui().openFileName(title, filter, InLastFolder(defaultName)));
}

void setUiParent(QWidget *parent) { g_parent = parent; }

QWidget *MessageParent()
{
    // The window the user is looking at: a modal dialog (the set-up wizard, an editor) over
    // the main window, or the main window once it shows. A box whose parent is hidden (the
    // main window during start-up) would be placed at the screen's corner; without a parent
    // it is centred on the screen.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    if (QWidget *active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    if (g_parent && g_parent->isVisible())
        return g_parent;
    return nullptr;
}
