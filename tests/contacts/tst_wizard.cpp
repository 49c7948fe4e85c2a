// The first-time set-up wizard: page flow, the required fields, the last-name rule and
// what Finish writes.
#include "data/DataModuleUnit.h"
#include "contacts/FrmFirstTimeWizardUnit.h"
#include "app/GlobalsUnit.h"
#include "app/Prefs.h"
#include "tests/support/Widgets.h"
#include "tests/support/TestHarness.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// Steps through the set-up wizard with its own buttons and fields, then checks the owner's record,
// the preference lines and the messages. Pages are numbered from 0: the owner's fields are on page
// 3 and Finish appears on page 4. Most tests call toOwnerPage(), then fillRequired(), then click
// Next; Finish then writes the owner as contact 1. The wizard works on the globals dm and Prefs,
// which init() sets up anew for each test along with FirstRun.
class TestWizard : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgram> program;
    // Built from references to dm and Prefs, so it must be destroyed before either of them.
    std::unique_ptr<TFrmFirstTimeWizard> wizard;

    // Counts on the wizard being at page 0. The check at the end leaves only this helper when it
    // fails; the test itself goes on.
    void toOwnerPage()
    {
        for (int i = 0; i < 3; ++i)
            child<QPushButton>(wizard.get(), "BB_Next")->click();
        QCOMPARE(wizard->currentPage(), 3);
    }
    // Types into the fields as they are and does not clear them, so it is meant for one call on
    // empty fields. The last name does not go through keyClicks, which reduces each character to
    // Latin-1 and would lose one such as U+738B.
    void fillRequired(const QString &lastName)
    {
        QTest::keyClicks(child<QLineEdit>(wizard.get(), "Edit_Firstname"), QStringLiteral("Ann"));
        // Typed a character at a time, as a keyboard of any script sends it.
        for (const QChar c : lastName)
            QTest::sendKeyEvent(QTest::Click, child<QLineEdit>(wizard.get(), "Edit_Lastname"), Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
        QTest::keyClicks(child<QLineEdit>(wizard.get(), "Edit_Zip"), QStringLiteral("12345"));
        QTest::keyClicks(child<QLineEdit>(wizard.get(), "Edit_email"), QStringLiteral("ann@example.org"));
    }
    // Returns the first column of the first row, so it suits queries with a single value. It
    // reuses the shared dmQuery1 and replaces the result that was open in it.
    int count(const QString &sql)
    {
        dm->dmQuery1.setSql(sql);
        dm->dmQuery1.open();
        return dm->dmQuery1.value(0).toInt();
    }

private Q_SLOTS:
    // The data module and Prefs must exist before the wizard is built from them. FirstRun is
    // global and is reset here; otherwise the true left by an earlier test would satisfy the check
    // in finishWritesOwner().
    void init()
    {
        program = std::make_unique<TestProgram>();
        program->openDm();
        Prefs = new TPrefs;
        FirstRun = false;
        wizard = std::make_unique<TFrmFirstTimeWizard>(*dm, *Prefs);
    }
    // Takes things down in the reverse order of init(). Prefs is a plain global pointer, so it is
    // cleared to leave nothing dangling between tests.
    void cleanup()
    {
        wizard.reset();
        delete Prefs;
        Prefs = nullptr;
        program.reset();
    }

    // Escape neither ends the wizard nor throws away what was typed.
    void escapeKeepsTheWizardOpen()
    {
        wizard->show();
        toOwnerPage();
        QTest::keyClicks(child<QLineEdit>(wizard.get(), "Edit_Firstname"), QStringLiteral("Ann"));
        QTest::keyClick(child<QLineEdit>(wizard.get(), "Edit_Firstname"), Qt::Key_Escape);
        // The first Escape went to a field, this one goes to the dialog itself; neither may close
        // it.
        QTest::keyClick(wizard.get(), Qt::Key_Escape);
        QVERIFY(wizard->isVisible());
        // 0 is also the value of QDialog::Rejected, so this says little without the visibility
        // check above.
        QCOMPARE(wizard->result(), 0);
        QCOMPARE(wizard->currentPage(), 3);
        QCOMPARE(child<QLineEdit>(wizard.get(), "Edit_Firstname")->text(), QStringLiteral("Ann"));
    }

    // Walks to the last page and one step back, checking which buttons can be used at either end.
    void pageButtons()
    {
        QCOMPARE(wizard->currentPage(), 0);
        QVERIFY(!child<QPushButton>(wizard.get(), "BB_Back")->isEnabled());
        QVERIFY(child<QPushButton>(wizard.get(), "BB_Next")->isEnabled());
        // The wizard is not shown in this test, so isVisible() would be false for every button.
        // isHidden() tells whether the button itself was hidden.
        QVERIFY(child<QPushButton>(wizard.get(), "bb_finished")->isHidden());
        toOwnerPage();
        QVERIFY(child<QPushButton>(wizard.get(), "BB_Back")->isEnabled());
        fillRequired(QStringLiteral("Lee"));
        child<QPushButton>(wizard.get(), "BB_Next")->click();
        QCOMPARE(wizard->currentPage(), 4);
        QVERIFY(!child<QPushButton>(wizard.get(), "BB_Next")->isEnabled());
        QVERIFY(!child<QPushButton>(wizard.get(), "bb_finished")->isHidden());
        child<QPushButton>(wizard.get(), "BB_Back")->click();
        QCOMPARE(wizard->currentPage(), 3);
        // The title lists come from the title table, with an empty choice first.
        QVERIFY(child<QComboBox>(wizard.get(), "DBLC_Title1")->count() > 1);
        QVERIFY(child<QComboBox>(wizard.get(), "DBLC_Title1")->itemText(0).isEmpty());
    }

    // Clicking Next with the mouse leaves the focus on it; when the last page disables it,
    // Enter must still finish rather than go back.
    void enterOnTheLastPageFinishes()
    {
        wizard->show();
        // Focus and mouse clicks need a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(wizard.get()));
        toOwnerPage();
        fillRequired(QStringLiteral("Lee"));
        QTest::mouseClick(child<QPushButton>(wizard.get(), "BB_Next"), Qt::LeftButton);
        QCOMPARE(wizard->currentPage(), 4);
        // Without a focused widget the key below would have no target.
        QVERIFY(wizard->focusWidget());
        QTest::keyClick(wizard->focusWidget(), Qt::Key_Return);
        QCOMPARE(wizard->result(), int(QDialog::Accepted));
        // Accepted alone would not show that anything was saved; the stored last name does.
        QCOMPARE(dm->GetLastName(1), QStringLiteral("Lee"));
    }

    void requiredFields_data()
    {
        QTest::addColumn<QString>("cleared");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first name") << QStringLiteral("Edit_Firstname") << QStringLiteral("First Name");
        QTest::newRow("last name") << QStringLiteral("Edit_Lastname") << QStringLiteral("Last Name");
        QTest::newRow("zip") << QStringLiteral("Edit_Zip") << QStringLiteral("Zip");
        QTest::newRow("e-mail blanks only") << QStringLiteral("Edit_email") << QStringLiteral("Email");
    }
    // Fills everything in, then empties one field, so the message can name only that one.
    void requiredFields()
    {
        QFETCH(QString, cleared);
        QFETCH(QString, caption);
        toOwnerPage();
        fillRequired(QStringLiteral("Lee"));
        auto *field = wizard->findChild<QLineEdit *>(cleared);
        QVERIFY(field);
        // The e-mail row uses blanks instead of an empty text, to show that blanks do not count as
        // filled in.
        field->setText(cleared == QStringLiteral("Edit_email") ? QStringLiteral("   ") : QString());
        child<QPushButton>(wizard.get(), "BB_Next")->click();
        QCOMPARE(wizard->currentPage(), 3);
        // The message says which field is missing, and the focus is put there.
        QCOMPARE(program->ui().messages,
                 QStringList{QStringLiteral("Please complete all required fields\r\nMissing: ") + caption});
        // focusWidget() also works for a window that is not shown, where hasFocus() would be
        // false.
        QCOMPARE(wizard->focusWidget(), field);
    }

    // The name is trimmed and its first letter made a capital, and the rest stays as typed: "
    // o'neil " becomes "O'neil", not "O'Neil". A Han character has no case and is stored
    // unchanged.
    void finishWritesOwner_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("leading blank, lower case") << QStringLiteral("  o'neil ") << QStringLiteral("O'neil");
        QTest::newRow("one character") << QStringLiteral("x") << QStringLiteral("X");
        QTest::newRow("beyond A-Z") << QStringLiteral("\u00FCnal") << QStringLiteral("\u00DCnal");
        QTest::newRow("Han") << QStringLiteral("\u738B") << QStringLiteral("\u738B");
    }
    void finishWritesOwner()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        toOwnerPage();
        fillRequired(typed);
        // Entry 0 is the empty choice, so 1 is the first real title; GetTitle() below must then
        // return something.
        child<QComboBox>(wizard.get(), "DBLC_Title1")->setCurrentIndex(1);
        child<QPushButton>(wizard.get(), "BB_Next")->click();
        QVERIFY(wizard->Finish());
        QVERIFY(FirstRun);
        // These are the lines for choices nobody touched, in the order in which they are written.
        QCOMPARE(Prefs->lines, (QStringList{QStringLiteral("UseInvoices=Yes"), QStringLiteral("SponsorTitle=Referrer"),
                                            QStringLiteral("UseNetwork=Yes")}));
        QCOMPARE(dm->GetLastName(1), stored);
        QCOMPARE(dm->GetFirstName(1), QStringLiteral("Ann"));
        QCOMPARE(dm->GetHomeEmail(1), QStringLiteral("ann@example.org"));
        QVERIFY(!dm->GetTitle(1).isEmpty());
        // Group 0 is All, which the owner has to belong to like other contacts.
        QVERIFY(dm->IsGroupMember(1, 0));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM people")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM people_x WHERE people_id = 1 AND isPrimary = 1")), 1);
        // The counters were brought in line: the next contact key is 2.
        QCOMPARE(dm->NextValue(QStringLiteral("people")), 2);
    }

    // A required field that is filled in can still be refused. "9Lives" starts with a digit, while
    // "ünal" and U+738B pass in finishWritesOwner().
    void lastNameMustStartWithLetter()
    {
        toOwnerPage();
        fillRequired(QStringLiteral("9Lives"));
        child<QPushButton>(wizard.get(), "BB_Next")->click();
        QVERIFY(!wizard->Finish());
        QCOMPARE(program->ui().messages,
                 QStringList{QStringLiteral("The first letter of the last name\r\nmust be a letter between A and Z")});
        // The user ends up on the page with the name, where it can be corrected.
        QCOMPARE(wizard->currentPage(), 3);
        // A refused Finish leaves nothing half done: no preference lines and no contact.
        QVERIFY(Prefs->lines.isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM people")), 0);
    }
};

QTEST_MAIN(TestWizard)
#include "tst_wizard.moc"
