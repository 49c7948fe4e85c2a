#pragma once
// The About box: the program's version and build, the web site, and the update check. When
// the user takes an offered update, the box writes the safety backup, starts the updater and
// asks the main window to close so the installer can replace the program.
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class UpdateCheckLabel;

class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget *parent = nullptr);

    // Called after the updater was started: asks the main program to end (queued).
    std::function<void()> closeRequest;

    void StartCheck();
    void TakeUpdate();
    // The update check behind the result label.
    UpdateCheckLabel *updateCheck() const { return m_check; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Widgets {
        QLabel *Label1 = nullptr;  // the web site
        QLabel *lbl_version = nullptr;
        QLabel *lbl_build = nullptr;
        QLabel *lbl_check = nullptr;
        QLabel *lbl_Latest = nullptr;
        QPushButton *btn_close = nullptr;
    };
    Widgets ui;
    UpdateCheckLabel *m_check = nullptr;
};
