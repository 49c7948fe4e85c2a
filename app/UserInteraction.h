#pragma once
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// Every message box, confirmation, file choice, print dialog, beep and shell "open" goes through this
// service, so tests can answer them and record their texts.
class UserInteraction {
public:
    enum Answer { Yes, No, Cancel };
    virtual ~UserInteraction() = default;
    // A plain message box with OK.
    virtual void message(const QString &text) = 0;
    // An error box with OK (engine errors and other failures reach the user here).
    virtual void error(const QString &text) = 0;
    // "Please Confirm" with Yes, No and Cancel; only Yes proceeds.
    virtual Answer confirm(const QString &text) = 0;
    // The same for a step that deletes or replaces data (delete, empty, merge, restore): No is
    // the default button, so Enter never destroys anything.
    virtual Answer confirmDestructive(const QString &text) { return confirm(text); }
    // A question with Yes and No only, where Cancel would mean the same as No; Escape and the
    // close box answer No.
    virtual Answer confirmYesNo(const QString &text) { return confirm(text) == Yes ? Yes : No; }
    // File dialogs; an empty result means the user cancelled. filter uses Qt's form
    // ("VRN Backups (*.vrn)").
    virtual QString openFileName(const QString &title, const QString &filter, const QString &defaultName) = 0;
    virtual QString saveFileName(const QString &title, const QString &filter, const QString &defaultName) = 0;
    virtual void beep() = 0;
    // The print dialog: lets the user pick and set up the printer; false when cancelled.
    // With pageCount > 0 it offers the page range 1 to pageCount (read the choice from
    // printer.fromPage()/toPage(), 0 meaning all). Without an override nothing is printed.
    virtual bool choosePrinter(QPrinter &printer, int pageCount = 0)
    {
        (void)printer;
        (void)pageCount;
        return false;
    }
    // The print preview: shows the pages that paint draws on the printer; the user prints from
    // it (choosing the printer there) or closes it. True when the pages were printed.
    // Without an override it is the print dialog followed by the printing.
    virtual bool previewPrint(QPrinter &printer, const std::function<void(QPrinter *)> &paint)
    {
        if (!choosePrinter(printer))
            return false;
        paint(&printer);
        return true;
    }
    // Hands the address to the desktop; false when no program could be started for it.
    virtual bool openUrl(const QUrl &url) = 0;
};

// The installed service; by default the real Qt dialogs.
UserInteraction &Ui();
// Installs a service (tests install a recorder); returns the previous one, which is null
// when none was installed or used yet. Installing null returns to the real dialogs.
std::unique_ptr<UserInteraction> setUi(std::unique_ptr<UserInteraction> ui);
// File dialogs through Ui() that remember where the user keeps files: a defaultName without
// a folder starts in the folder a file was last chosen in (the "LastFolder" preference, kept
// in vrn.ini), and the folder of the file chosen becomes the last one.
QString ChooseSaveFile(const QString &title, const QString &filter, const QString &defaultName);
QString ChooseOpenFile(const QString &title, const QString &filter, const QString &defaultName);

// Parent widget used by the real dialogs (the main window once it exists).
void setUiParent(QWidget *parent);

// The window the real message boxes and file dialogs are centred on: the active modal
// dialog, else the active window, else the window given to setUiParent while it shows;
// nullptr (centred on the screen) before any window shows.
QWidget *MessageParent();
