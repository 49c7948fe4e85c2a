// The Goal Wizard driven through its pages with its own buttons.
#include "goals/FrmGoalWizardUnit.h"
#include "app/Prefs.h"
#include "tests/support/TestHarness.h"
#include "tests/support/Widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

using W = TFrmGoalWizard;

namespace {

// The tick boxes of pages 2 and 3, in order.
const char *const kActivityBoxes[] = {
    "cb_Phone", "cb_FaceContacts", "cb_ProductParties", "cb_ProductDeliveries", "cb_ProductMailings", "cb_Referrals"};
// Neither this list nor the one above holds an "Other" box. Those start unticked, so clearing both
// lists leaves nothing ticked at all. A new tick box has to be added here, or the test that
// expects to jump from the summary to the last page will stop at the new item's page.
const char *const kIndicatorBoxes[] = {"cb_NewProspects", "cb_NewCustomers", "cb_NewAssociates", "cb_SalesClosed",
                                       "cb_ContractsSigned"};

}  // namespace

// The tests treat the wizard as a user would: they find controls by object name, press buttons,
// and then read the dialog or the stored preferences. Renaming a control in the wizard therefore
// breaks these tests at run time and not when they are compiled.
class TestGoalWizard : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    // The wizard is built over this object and writes its results into it. A test that needs goals
    // stored earlier fills prefs.lines before it constructs the wizard, because the controls take
    // their values at construction.
    TPrefs prefs;

    // Presses Next until the wizard reaches page, failing if it does not.
    static void nextTo(W &w, int page)
    {
        // The bound on presses matters because Next can refuse to move, for instance when a ticked
        // "Other" item has no name. Without it such a refusal would loop for ever. When the wizard
        // already stands on the page, nothing is pressed. The helper goes forward alone, so a page
        // already passed ends in a failure.
        for (int i = 0; i < W::PageCount && w.currentPage() != page; ++i)
            child<QPushButton>(&w, "bb_next")->click();
        // A failed QCOMPARE returns from this helper and not from the test that called it. The
        // test is marked as failed but goes on, so later failures in the same test may just follow
        // from this one.
        QCOMPARE(w.currentPage(), page);
    }
    // Gives the key of each stored line in the order of storage, which Get cannot show.
    // "PhoneGoal=60" yields "PhoneGoal"; a line without an equals sign would come back whole.
    static QStringList keys(const TPrefs &p)
    {
        QStringList out;
        for (const QString &line : p.lines)
            out << line.section(QLatin1Char('='), 0, 0);
        return out;
    }

private Q_SLOTS:
    void init()
    {
        // Each test and each data row gets its own program. Later checks compare the whole list of
        // messages and the exact number of beeps, so nothing may be left over from an earlier row.
        program = std::make_unique<TestProgram>(false);
        // Qt Test runs all slots on one TestGoalWizard object. Without this line the goals stored
        // by one test would make the next wizard believe that it is not the first time.
        prefs = TPrefs();
    }
    // The wizards are local variables of the test slots, so they are gone before the program is
    // released here.
    void cleanup() { program.reset(); }

    void firstTimeThroughEveryPage()
    {
        // With empty preferences the wizard takes this for the first time: the tick boxes start
        // ticked apart from the "Other" ones, and the targets start from suggestions.
        W w(prefs);
        QCOMPARE(w.windowTitle(), QStringLiteral("Goals Wizard"));
        QVERIFY(w.firstTime());
        QCOMPARE(w.pageText(W::PFirst).split(QLatin1Char('\n')).first(),
                 QStringLiteral("Welcome to the Goals Wizard.  "));
        QVERIFY(!child<QPushButton>(&w, "bb_back")->isEnabled());
        // The window is not shown in this test, so isVisible would be false for every control.
        // isHidden tells whether the wizard itself hid the button, which is what counts here.
        QVERIFY(child<QPushButton>(&w, "bb_finished")->isHidden());
        // Every box ticked at first: Next visits every page in order.
        QList<int> visited{w.currentPage()};
        // Next is disabled on the last page, and that ends the loop. Finished is checked before
        // each press, so it must stay hidden on every page that still has a successor.
        while (child<QPushButton>(&w, "bb_next")->isEnabled()) {
            QVERIFY(child<QPushButton>(&w, "bb_finished")->isHidden());
            child<QPushButton>(&w, "bb_next")->click();
            visited << w.currentPage();
        }
        // The list begins with the opening page, before any press, so its size is the number of
        // pages seen and not the number of presses.
        QCOMPARE(visited.size(), int(W::PageCount) - 2);  // no "Other" boxes ticked: 12 and 18 skipped
        QVERIFY(!visited.contains(W::POtherActivities) && !visited.contains(W::POtherIndicators));
        QCOMPARE(w.currentPage(), int(W::PLast));
        QVERIFY(!child<QPushButton>(&w, "bb_finished")->isHidden());
        // Index 2 is the third line of the page text. The comparisons are exact, down to the
        // trailing space before the line break.
        QCOMPARE(w.pageText(W::PLast).split(QLatin1Char('\n'))[2],
                 QStringLiteral("The \"Goals\" tab in the right hand pane of the main window will help you "));
        // Full time suggestions on pages 6 to 8, zeros on the later pages.
        QCOMPARE(child<QLineEdit>(&w, "Edit_Phone")->text(), QStringLiteral("60"));
        QCOMPARE(child<QLineEdit>(&w, "Edit_ProductDeliveries")->text(), QStringLiteral("0"));
        QCOMPARE(child<QLineEdit>(&w, "Edit_ContractsSigned")->text(), QStringLiteral("0"));
        child<QPushButton>(&w, "bb_finished")->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The order of the keys is part of the check. A key newly written among the first fourteen
        // shifts the rest and fails here, even when every value is right.
        QCOMPARE(keys(prefs).mid(0, 14),
                 (QStringList{"BusinessType", "GoalsSet", "UsePhoneCalls", "UseFaceContacts", "UseParties",
                              "UseProductDeliveries", "UseProductMailings", "UseReferrals", "UseOtherA1", "UseOtherA2",
                              "UseOtherA3", "TotalRevenue", "RevenueGoal", "CommissionRate"}));
        QCOMPARE(prefs.Get("GoalsSet"), QStringLiteral("Yes"));
        QCOMPARE(prefs.Get("BusinessType"), QStringLiteral("0"));
        QCOMPARE(prefs.Get("PhoneGoal"), QStringLiteral("60"));
        QCOMPARE(prefs.Get("FaceGoal"), QStringLiteral("12"));
        QCOMPARE(prefs.Get("ProductPartiesGoal"), QStringLiteral("4"));
        QCOMPARE(prefs.Get("SalesClosed"), QStringLiteral("0"));
        // An unticked item is written as "No" and not left out. After Cancel the same kind of key
        // is absent, and Get then gives an empty string.
        QCOMPARE(prefs.Get("UseOtherI4"), QStringLiteral("No"));
        QCOMPARE(prefs.Get("TotalRevenue"), QStringLiteral("Yes"));
        // Nobody touched the financial page in this walk, so these are the values the wizard
        // proposes itself: total revenue chosen, a rate of 20 and an amount of 0.
        QCOMPARE(prefs.Get("CommissionRate"), QStringLiteral("20"));
        QCOMPARE(prefs.Get("RevenueGoal"), QStringLiteral("0"));
    }

    // Walked by Enter alone: Next has the focus when the wizard opens and is the default on
    // every page, and no button ever takes another's place (a click meant for Next never
    // lands on Finished).
    void enterWalksToTheEndAndButtonsKeepTheirPlaces_data()
    {
        // The two rows differ in when Finished can be seen: on the last page alone the first time,
        // on every page once goals are stored. The second is the harder case, since Enter could
        // then close the dialog early.
        QTest::addColumn<bool>("goalsStored");
        QTest::newRow("first time") << false;
        QTest::newRow("goals stored before") << true;
    }
    void enterWalksToTheEndAndButtonsKeepTheirPlaces()
    {
        QFETCH(bool, goalsStored);
        // The phone line keeps the phone page in the walk. Keys that are absent count as unticked,
        // so without it the walk would pass that page by and the check on visited pages below
        // would fail.
        if (goalsStored)
            prefs.lines << QStringLiteral("GoalsSet=Yes") << QStringLiteral("UsePhoneCalls=Yes");
        W w(prefs);
        w.show();
        // Focus, key presses and laid-out positions need a window that is really on the screen,
        // unlike in the tests that just click buttons.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *next = child<QPushButton>(&w, "bb_next");
        auto *finished = child<QPushButton>(&w, "bb_finished");
        // This asks the dialog for its own focus widget. That answer does not depend on the window
        // being the active one, so waiting for exposure is enough.
        QCOMPARE(w.focusWidget(), next);
        // Both places are measured once on the opening page, and every later page is held to them.
        const QRect nextPlace = next->geometry();
        const QRect backPlace = child<QPushButton>(&w, "bb_back")->geometry();
        QList<int> visited;
        for (int i = 0; i < W::PageCount && w.currentPage() != W::PLast; ++i) {
            visited << w.currentPage();
            QVERIFY(w.focusWidget());
            // The key goes to whatever has the focus, not to Next directly. On a page where an
            // edit box has the focus, this also proves that Enter in the box reaches the default
            // button.
            QTest::keyClick(w.focusWidget(), Qt::Key_Return);
            // If Enter had landed on Finished or Cancel, the dialog would have closed. The message
            // names the page where it happened, taken from the last entry in the list.
            QVERIFY2(w.isVisible(), qPrintable(QStringLiteral("closed on page %1").arg(visited.last())));
            QCOMPARE(next->geometry(), nextPlace);
            QCOMPARE(child<QPushButton>(&w, "bb_back")->geometry(), backPlace);
            // Finished may take up room only where it does not touch the place of Next. While it
            // is hidden its geometry has no meaning, so it is not compared.
            if (finished->isVisible())
                QVERIFY(!finished->geometry().intersects(nextPlace));
        }
        QCOMPARE(w.currentPage(), int(W::PLast));
        QVERIFY(visited.contains(W::PFinancial) && visited.contains(W::PPhone));
        // On the last page the same key must finish the wizard: the default passes from Next to
        // Finished.
        QTest::keyClick(w.focusWidget(), Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(prefs.Get("GoalsSet"), QStringLiteral("Yes"));
    }

    // The page texts are written in the dialog's font, the size of its controls.
    void pageTextsInTheDialogsFont()
    {
        W w(prefs);
        // The labels are found by the start of their object names, so a new page text is covered
        // as soon as its name begins with "memo_".
        const QList<QLabel *> texts = w.findChildren<QLabel *>(QRegularExpression(QStringLiteral("^memo_")));
        // Guards against an empty search. If the labels were renamed, the loop would have nothing
        // to compare and the test would pass without checking anything.
        QVERIFY(!texts.isEmpty());
        for (const QLabel *text : texts)
            QCOMPARE(text->font(), child<QPushButton>(&w, "bb_next")->font());
    }

    // Follows one set of preferences through two wizards. The first has no goals stored, so
    // changing the type refills the targets (40, 8 and 3 for part time, 60, 12 and 4 for full
    // time). The second finds goals stored and must leave them alone.
    void businessTypeSuggestionsOnlyTheFirstTime()
    {
        W w(prefs);
        nextTo(w, W::PHours);
        child<QRadioButton>(&w, "rb_PartTime")->click();  // Part Time
        nextTo(w, W::PPhone);
        QCOMPARE(child<QLineEdit>(&w, "Edit_Phone")->text(), QStringLiteral("40"));
        QCOMPARE(child<QLineEdit>(&w, "Edit_FaceContacts")->text(), QStringLiteral("8"));
        QCOMPARE(child<QLineEdit>(&w, "Edit_ProductParties")->text(), QStringLiteral("3"));
        QVERIFY(w.pageText(W::PPhone).contains(QStringLiteral("part-time sales campaigns")));
        while (w.currentPage() != W::PHours)
            child<QPushButton>(&w, "bb_back")->click();
        // The choice is changed after the part-time numbers were already filled in, so the
        // full-time numbers must replace them and not just fill empty boxes.
        child<QRadioButton>(&w, "rb_FullTime")->click();  // Full Time
        nextTo(w, W::PPhone);
        QCOMPARE(child<QLineEdit>(&w, "Edit_Phone")->text(), QStringLiteral("60"));
        QCOMPARE(child<QLineEdit>(&w, "Edit_FaceContacts")->text(), QStringLiteral("12"));
        QCOMPARE(child<QLineEdit>(&w, "Edit_ProductParties")->text(), QStringLiteral("4"));
        // This is pressed from the phone page, beyond the page that holds the choice. The type is
        // stored as 2, while the phone target stays at 60, as the second wizard shows further
        // down.
        child<QRadioButton>(&w, "rb_Hobby")->click();
        nextTo(w, W::PLast);
        child<QPushButton>(&w, "bb_finished")->click();
        // The type is stored as a number: 0 for full time, 1 for part time and 2 for hobby.
        // Reordering these would change the meaning of preferences already stored.
        QCOMPARE(prefs.Get("BusinessType"), QStringLiteral("2"));

        // Once goals are set: the stored values, Finished on every page, and a change of type
        // changes only the explanation.
        W again(prefs);
        // The first wizard stored GoalsSet=Yes into the same preferences, and that makes this one
        // a return visit.
        QVERIFY(!again.firstTime());
        QVERIFY(!child<QPushButton>(&again, "bb_finished")->isHidden());
        QVERIFY(child<QRadioButton>(&again, "rb_Hobby")->isChecked());
        nextTo(again, W::PHours);
        child<QRadioButton>(&again, "rb_PartTime")->click();
        nextTo(again, W::PPhone);
        QVERIFY(!child<QPushButton>(&again, "bb_finished")->isHidden());
        // Part time would suggest 40 on a first visit. The stored 60 stays, although the
        // explanation checked next already speaks of part-time campaigns.
        QCOMPARE(child<QLineEdit>(&again, "Edit_Phone")->text(), QStringLiteral("60"));
        QCOMPARE(again.pageText(W::PPhone).split(QLatin1Char('\n'))[4],
                 QStringLiteral("While every business is different, it is unusual that part-time sales campaigns are "
                                "successful with fewer than 30-50 phone calls each week."));
    }

    void pagesOfUntickedItemsAreSkipped()
    {
        W w(prefs);
        nextTo(w, W::PActivities);
        // The first three names are the phone, face contact and party boxes. With them unticked,
        // Next on the summary page must go straight to product deliveries.
        for (int i = 0; i < 3; ++i)
            child<QCheckBox>(&w, kActivityBoxes[i])->setChecked(false);
        nextTo(w, W::PSummary);
        child<QPushButton>(&w, "bb_next")->click();
        QCOMPARE(w.currentPage(), int(W::PProductDeliveries));
        // Back has to skip the same pages as Next. Otherwise the user would land on a page for an
        // item that was just unticked.
        child<QPushButton>(&w, "bb_back")->click();
        QCOMPARE(w.currentPage(), int(W::PSummary));

        // Nothing ticked on pages 2 and 3: from page 5 straight to the end.
        while (w.currentPage() != W::PActivities)
            child<QPushButton>(&w, "bb_back")->click();
        for (const char *name : kActivityBoxes)
            child<QCheckBox>(&w, name)->setChecked(false);
        // The activities page has to be left before the indicators can be cleared, and leaving it
        // with no activity ticked is allowed.
        nextTo(w, W::PIndicators);
        for (const char *name : kIndicatorBoxes)
            child<QCheckBox>(&w, name)->setChecked(false);
        nextTo(w, W::PSummary);
        child<QPushButton>(&w, "bb_next")->click();
        QCOMPARE(w.currentPage(), int(W::PLast));
        // With nothing ticked, Back from the last page must pass over all the item pages in one
        // step, just as Next did.
        child<QPushButton>(&w, "bb_back")->click();
        QCOMPARE(w.currentPage(), int(W::PSummary));
    }

    void otherItemsNeedANameAndGetTheirRows()
    {
        W w(prefs);
        nextTo(w, W::PActivities);
        QVERIFY(!child<QLineEdit>(&w, "Edit_OtherA1Name")->isEnabled());
        // The second activity is ticked without the first, so a wizard that stored its items by
        // counting the ticked ones would put this one under the wrong number.
        child<QCheckBox>(&w, "cb_OtherA2")->setChecked(true);
        QVERIFY(child<QLineEdit>(&w, "Edit_OtherA2Name")->isEnabled());
        // Next is refused while a ticked item has no name: the page stays, and the message goes to
        // the recording user interface instead of a box that would block the test.
        child<QPushButton>(&w, "bb_next")->click();
        QCOMPARE(w.currentPage(), int(W::PActivities));
        QCOMPARE(program->ui().messages,
                 QStringList{QStringLiteral("Other Activity is selected, please name this activity")});
        QTest::keyClicks(child<QLineEdit>(&w, "Edit_OtherA2Name"), QStringLiteral("Tom's open house"));
        child<QPushButton>(&w, "bb_next")->click();
        QCOMPARE(w.currentPage(), int(W::PIndicators));
        // Two indicators are ticked but just the first gets a name before Next is pressed. The
        // refusal is then due to the fourth alone, which proves that every ticked item is checked
        // and not merely the first.
        child<QCheckBox>(&w, "cb_OtherI1")->setChecked(true);
        child<QCheckBox>(&w, "cb_OtherI4")->setChecked(true);
        QTest::keyClicks(child<QLineEdit>(&w, "Edit_OtherI1Name"), QStringLiteral("Talks"));
        child<QPushButton>(&w, "bb_next")->click();
        QCOMPARE(w.currentPage(), int(W::PIndicators));
        // The earlier message about the activity is still in the list, so just the latest one is
        // compared.
        QCOMPARE(program->ui().messages.last(),
                 QStringLiteral("Other Indicator is selected, please name this indicator"));
        QTest::keyClicks(child<QLineEdit>(&w, "Edit_OtherI4Name"), QStringLiteral("Calls back"));

        nextTo(w, W::POtherActivities);
        // One item ticked gives the singular wording, "the following is an important sales
        // activity". The indicators page, with two items, must use the plural.
        QCOMPARE(
            w.pageText(W::POtherActivities).split(QLatin1Char('\n'))[2],
            QStringLiteral("You have indicated that the following is an important sales activity for your business."));
        QWidget *page12 = child<QWidget>(&w, "ts_OtherActivities");
        // isVisibleTo answers whether the box would show if its page did. The dialog itself is not
        // shown here, so isVisible could not tell the ticked row from the others.
        QVERIFY(!child<QLineEdit>(&w, "Edit_OtherA1Goal")->isVisibleTo(page12)
                && child<QLineEdit>(&w, "Edit_OtherA2Goal")->isVisibleTo(page12));
        QCOMPARE(child<QLabel>(&w, "lbl_OtherA2")->text(), QStringLiteral("Tom's open house"));
        // The box already holds a value, and typed keys would be added to it, so it is emptied
        // first.
        child<QLineEdit>(&w, "Edit_OtherA2Goal")->clear();
        QTest::keyClicks(child<QLineEdit>(&w, "Edit_OtherA2Goal"), QStringLiteral("12345"));
        QCOMPARE(child<QLineEdit>(&w, "Edit_OtherA2Goal")->text(), QStringLiteral("1234"));  // four characters at most
        nextTo(w, W::POtherIndicators);
        QCOMPARE(w.pageText(W::POtherIndicators).split(QLatin1Char('\n'))[2],
                 QStringLiteral("You have indicated that the following are important measures for your business."));
        QWidget *page18 = child<QWidget>(&w, "ts_OtherIndicators");
        QVERIFY(child<QLineEdit>(&w, "Edit_OtherI1Goal")->isVisibleTo(page18)
                && !child<QLineEdit>(&w, "Edit_OtherI2Goal")->isVisibleTo(page18)
                && child<QLineEdit>(&w, "Edit_OtherI4Goal")->isVisibleTo(page18));
        nextTo(w, W::PLast);
        child<QPushButton>(&w, "bb_finished")->click();
        // The values are stored under the number of the box, 2 and 4, not under their position
        // among the ticked items. The apostrophe in the name comes through unchanged.
        QCOMPARE(prefs.Get("UseOtherA2"), QStringLiteral("Yes"));
        QCOMPARE(prefs.Get("OtherActivity2Name"), QStringLiteral("Tom's open house"));
        QCOMPARE(prefs.Get("OtherActivity2Goal"), QStringLiteral("1234"));
        QCOMPARE(prefs.Get("OtherIndicator4Name"), QStringLiteral("Calls back"));
    }

    void cancelKeepsOtherNamesAlreadyPassed()
    {
        W w(prefs);
        nextTo(w, W::PIndicators);
        child<QCheckBox>(&w, "cb_OtherI1")->setChecked(true);
        QTest::keyClicks(child<QLineEdit>(&w, "Edit_OtherI1Name"), QStringLiteral("Demos"));
        // Pressing Next on the indicators page is what stores the name. Everything else waits for
        // Finished.
        nextTo(w, W::PFinancial);
        child<QPushButton>(&w, "bb_cancel")->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(prefs.Get("OtherIndicator1Name"), QStringLiteral("Demos"));
        // Cancel leaves the goals unset, and the tick of the very item whose name was kept is not
        // stored either.
        QVERIFY(prefs.Get("GoalsSet").isEmpty());
        QVERIFY(prefs.Get("UseOtherI1").isEmpty());
    }

    void targetBoxes()
    {
        W w(prefs);
        nextTo(w, W::PPhone);
        QLineEdit *phone = child<QLineEdit>(&w, "Edit_Phone");
        phone->clear();
        // A letter does not just get dropped: it turns the whole entry into 0, and the 12 typed
        // before it is lost. The money boxes behave differently and keep the digits.
        QTest::keyClicks(phone, QStringLiteral("12a"));
        QCOMPARE(phone->text(), QStringLiteral("0"));
        // setText goes past the keyboard, so a check on key presses alone would miss this value. A
        // negative target becomes 0 as well.
        phone->setText(QStringLiteral("-5"));  // pasted
        QCOMPARE(phone->text(), QStringLiteral("0"));
        // An emptied box is a case of its own. It reads back empty from the preferences, not as 0
        // and not as the suggested 60, while the untouched face contact target keeps its 12.
        phone->clear();
        nextTo(w, W::PLast);
        child<QPushButton>(&w, "bb_finished")->click();
        QCOMPARE(prefs.Get("PhoneGoal"), QString());
        QCOMPARE(prefs.Get("FaceGoal"), QStringLiteral("12"));
    }

    void moneyBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        // Counts the beeps from typing the text and leaving the box, taken together.
        QTest::addColumn<int>("beeps");
        // The dollar sign and the comma are both missing from the result, yet one beep is
        // expected, so the count is not the number of characters dropped.
        QTest::newRow("amount with symbols") << "amount"
                                             << "$1,250.50"
                                             << "1250.50" << 1;
        // The letter is refused and the digits around it stay, so "1e12" becomes 112 and is never
        // read as a number with an exponent.
        QTest::newRow("amount with letters refused as typed") << "amount"
                                                              << "1e12"
                                                              << "112" << 1;
        // Five trillion comes down to one trillion, the largest amount the box keeps. The excess
        // is replaced by the limit, not cut off digit by digit.
        QTest::newRow("amount of a trillion and more") << "amount"
                                                       << "5000000000000"
                                                       << "1000000000000" << 1;
        // A rate is a percentage with 100 as its top, so 150 ends as 100 with one beep.
        QTest::newRow("rate 150") << "rate"
                                  << "150"
                                  << "100" << 1;
        QTest::newRow("rate 250") << "rate"
                                  << "250"
                                  << "100" << 1;
        // The lower end of the range is a valid rate and must pass without a beep.
        QTest::newRow("rate 0") << "rate"
                                << "0"
                                << "0" << 0;
    }
    void moneyBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, left);
        QFETCH(int, beeps);
        W w(prefs);
        w.show();
        // This test needs the window active and not merely exposed, because it asks the
        // application for the focus widget and counts on the box losing the focus when Tab is
        // pressed.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        nextTo(w, W::PFinancial);
        // Choosing personal income must move the focus to the rate box. Without that choice the
        // page opens with the focus in the amount box, and the comparison below checks both cases.
        if (box == QLatin1String("rate"))
            child<QRadioButton>(&w, "rb_PersonalIncome")->click();
        QLineEdit *edit =
            box == QLatin1String("rate") ? child<QLineEdit>(&w, "Edit_Rate") : child<QLineEdit>(&w, "Edit_Amount");
        QCOMPARE(QApplication::focusWidget(), edit);
        edit->clear();
        QTest::keyClicks(edit, typed);
        // Leaving the box lets any check made on loss of focus run before the text and the beeps
        // are read.
        QTest::keyClick(edit, Qt::Key_Tab);  // leave the box
        QCOMPARE(edit->text(), left);
        QCOMPARE(program->ui().beeps, beeps);
        nextTo(w, W::PLast);
        child<QPushButton>(&w, "bb_finished")->click();
        QCOMPARE(prefs.Get(box == QLatin1String("rate") ? "CommissionRate" : "RevenueGoal"), left);
        QCOMPARE(prefs.Get("TotalRevenue"),
                 box == QLatin1String("rate") ? QStringLiteral("No") : QStringLiteral("Yes"));
    }

    void storedGoalsAreShownAgain()
    {
        // The lines leave out some keys on purpose, such as UseParties, to show what a missing key
        // does on return.
        const char *lines[] = {
            "GoalsSet=Yes",       "BusinessType=1", "UsePhoneCalls=No",         "UseFaceContacts=Yes",
            "FaceGoal=9",         "UseOtherA3=Yes", "OtherActivity3Name=Walks", "OtherActivity3Goal=2",
            "UseSalesClosed=Yes", "SalesClosed=5",  "TotalRevenue=No",          "RevenueGoal=700",
            "CommissionRate=35"};
        for (const char *l : lines)
            prefs.lines << QString::fromLatin1(l);
        W w(prefs);
        QVERIFY(child<QRadioButton>(&w, "rb_PartTime")->isChecked());
        QVERIFY(!child<QCheckBox>(&w, "cb_Phone")->isChecked());
        QVERIFY(child<QCheckBox>(&w, "cb_FaceContacts")->isChecked());
        QVERIFY(!child<QCheckBox>(&w, "cb_ProductParties")->isChecked());  // absent keys are not "Yes"
        QVERIFY(child<QCheckBox>(&w, "cb_OtherA3")->isChecked()
                && child<QLineEdit>(&w, "Edit_OtherA3Name")->isEnabled());
        QCOMPARE(child<QLineEdit>(&w, "Edit_OtherA3Name")->text(), QStringLiteral("Walks"));
        QVERIFY(child<QRadioButton>(&w, "rb_PersonalIncome")->isChecked());
        QCOMPARE(child<QLineEdit>(&w, "Edit_Amount")->text(), QStringLiteral("700"));
        QCOMPARE(child<QLineEdit>(&w, "Edit_Rate")->text(), QStringLiteral("35"));
        QCOMPARE(child<QLineEdit>(&w, "Edit_SalesClosed")->text(), QStringLiteral("5"));
        // Finished straight away stores what was shown.
        child<QPushButton>(&w, "bb_finished")->click();
        // Finished was pressed on the opening page, so the targets were stored without their pages
        // being visited. They must come from the controls filled at construction, or these values
        // would be lost.
        QCOMPARE(prefs.Get("FaceGoal"), QStringLiteral("9"));
        QCOMPARE(prefs.Get("UsePhoneCalls"), QStringLiteral("No"));
        QCOMPARE(prefs.Get("OtherActivity3Goal"), QStringLiteral("2"));
        QCOMPARE(prefs.Get("TotalRevenue"), QStringLiteral("No"));
    }
};

// The tests create widgets, so they need the full application object that this macro sets up.
QTEST_MAIN(TestGoalWizard)
#include "tst_goalwizard.moc"
