// The real dialogs behind the user-interaction service: titles, buttons and answers.
#include "app/UserInteraction.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Once the box is up, records its title and text, then presses the button (or Escape).
struct BoxDriver {
    // The fields are filled when the timer fires and hold the values of the last box only, so a
    // test reads them after the call that opened the box has returned.
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QWidget *parent = nullptr;

    // Call this before the call that opens the box. That call blocks in the box's own event loop,
    // which is where the zero timer fires. The lambda keeps a pointer to this driver, so the
    // driver must outlive the box. Each call serves one box.
    void press(QObject *context, QMessageBox::StandardButton button)
    {
        QTimer::singleShot(0, context, [this, button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            // Everything is copied before the press, because the press ends the box and the
            // pointer may not be used after that.
            title = box->windowTitle();
            text = box->text();
            buttons = box->standardButtons();
            parent = box->parentWidget();
            // NoButton stands for the Escape key here, so the box itself decides which answer
            // Escape means.
            if (button == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(button)->click();
        });
    }
};

class NullUi : public UserInteraction {
public:
    void message(const QString &) override {}
    void error(const QString &) override {}
    Answer confirm(const QString &) override { return No; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    void beep() override {}
    bool openUrl(const QUrl &) override { return false; }
};

}  // namespace

// The tests reach the service through the global Ui(), so a test that swaps it or sets a parent
// window has to put things back for the ones after it.
class TestUserInteraction : public QObject {
    Q_OBJECT

private slots:
    // The preview draws the pages it is given and prints nothing when closed.
    void previewShowsPagesAndClosesWithoutPrinting()
    {
        // Passing null still leaves a working service behind Ui(): the preview call below opens
        // the real dialog through it.
        setUi(nullptr);
        int painted = 0;
        bool shown = false;
        // Queued before the preview opens, since previewPrint does not return until the dialog is
        // closed.
        QTimer::singleShot(0, this, [&shown] {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            QVERIFY(preview);
            shown = true;
            // Rejecting ends the dialog as closing it would, which previewPrint must report as
            // false.
            preview->reject();
        });
        QPrinter printer;
        // PDF output makes the test independent of a printer being installed.
        printer.setOutputFormat(QPrinter::PdfFormat);
        const bool printed = Ui().previewPrint(printer, [&painted](QPrinter *p) {
            ++painted;
            QPainter painter(p);
            painter.drawText(100, 100, QStringLiteral("page"));
        });
        QVERIFY(shown);
        // The preview may ask for the pages more than once, for instance on a new layout, so the
        // exact number of calls is left open.
        QVERIFY(painted >= 1);
        QVERIFY(!printed);
    }

    void confirm_data()
    {
        // The enum values travel as int, so the data table needs no metatype for them.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes proceeds") << int(QMessageBox::Yes) << int(UserInteraction::Yes);
        QTest::newRow("No") << int(QMessageBox::No) << int(UserInteraction::No);
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << int(UserInteraction::Cancel);
        // NoButton makes the driver press Escape; the box has a Cancel button, and Escape must
        // count as that one.
        QTest::newRow("Escape cancels") << int(QMessageBox::NoButton) << int(UserInteraction::Cancel);
    }
    void confirm()
    {
        QFETCH(int, button);
        QFETCH(int, answer);
        BoxDriver driver;
        driver.press(this, QMessageBox::StandardButton(button));
        // The call returns once the driver has pressed its button, so the fields checked below are
        // filled by then.
        QCOMPARE(int(Ui().confirm(QStringLiteral("Delete this contact?"))), answer);
        QCOMPARE(driver.title, QStringLiteral("Please Confirm"));
        QCOMPARE(driver.text, QStringLiteral("Delete this contact?"));
        QCOMPARE(driver.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }

    // Enter takes the default button: Yes for an ordinary question, No where data is lost.
    void enterTakesTheDefault_data()
    {
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<int>("answer");
        QTest::newRow("ordinary question") << false << int(UserInteraction::Yes);
        QTest::newRow("destructive question") << true << int(UserInteraction::No);
    }
    void enterTakesTheDefault()
    {
        QFETCH(bool, destructive);
        QFETCH(int, answer);
        // BoxDriver is not used because it clicks a named button or presses Escape; this test has
        // to leave the choice of button to the box.
        QTimer::singleShot(0, this, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                QTest::keyClick(box, Qt::Key_Return);
        });
        const QString text = QStringLiteral("Delete this contact?");
        // Both kinds of question carry the same text, so the difference in the default comes from
        // the method called and not from the wording.
        QCOMPARE(int(destructive ? Ui().confirmDestructive(text) : Ui().confirm(text)), answer);
    }

    // A Yes/No question has no Cancel; Escape answers No.
    void yesNoQuestion()
    {
        BoxDriver driver;
        driver.press(this, QMessageBox::NoButton);
        QCOMPARE(int(Ui().confirmYesNo(QStringLiteral("Import the rest anyway?"))), int(UserInteraction::No));
        QCOMPARE(driver.buttons, QMessageBox::Yes | QMessageBox::No);
    }

    void messagesHaveTheProgramTitleAndOk()
    {
        BoxDriver driver;
        driver.press(this, QMessageBox::Ok);
        Ui().message(QStringLiteral("No Database is present."));
        QCOMPARE(driver.title, QStringLiteral("Vantorel"));
        QCOMPARE(driver.text, QStringLiteral("No Database is present."));
        QCOMPARE(driver.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The timer fires once, so the driver is armed again for the second box; its fields are
        // then overwritten.
        driver.press(this, QMessageBox::Ok);
        Ui().error(QStringLiteral("disk full"));
        QCOMPARE(driver.title, QStringLiteral("Vantorel"));
    }

    // A box belongs to the window the user sees: none while the main window is still hidden
    // (start-up; the box is then centred on the screen), the modal dialog over the main
    // window (the set-up wizard), and the main window once it shows.
    void boxesSitOnTheWindowShown()
    {
        QWidget mainWindow;
        // The parent is registered while still hidden, so the null parent expected below comes
        // from the window's state and not from a missing registration.
        setUiParent(&mainWindow);
        BoxDriver driver;
        driver.press(this, QMessageBox::Ok);
        Ui().message(QStringLiteral("before the main window"));
        QCOMPARE(driver.parent, nullptr);

        QDialog wizard(&mainWindow);
        // This timer fires inside wizard.exec(). There it queues the driver's timer, opens the
        // message box, whose nested loop runs that timer, and rejects the wizard after the box has
        // closed. Without the reject, exec() would not return.
        QTimer::singleShot(0, this, [&] {
            driver.press(this, QMessageBox::Ok);
            Ui().message(QStringLiteral("Please complete all required fields"));
            wizard.reject();
        });
        wizard.exec();
        QCOMPARE(driver.parent, &wizard);

        mainWindow.show();
        // Showing a window is asynchronous on some platforms, so the test waits until it is really
        // on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        driver.press(this, QMessageBox::Ok);
        Ui().message(QStringLiteral("after"));
        QCOMPARE(driver.parent, &mainWindow);
        // The window lives on this test's stack, so the service must let go of it before the
        // function ends.
        setUiParent(nullptr);
    }

    void setUiReturnsThePreviousService()
    {
        // The raw pointer serves for comparing addresses only; the unique_ptr made on the next
        // line owns the object.
        auto *recorder = new NullUi;
        std::unique_ptr<UserInteraction> previous = setUi(std::unique_ptr<UserInteraction>(recorder));
        QCOMPARE(&Ui(), recorder);
        QCOMPARE(Ui().confirm(QString()), UserInteraction::No);  // no box shown
        std::unique_ptr<UserInteraction> back = setUi(std::move(previous));
        QCOMPARE(back.get(), recorder);
        QVERIFY(&Ui() != recorder);
    }
};

QTEST_MAIN(TestUserInteraction)
#include "tst_userinteraction.moc"
