// The contact browser: letter bar, groups, previous/next with its repeat timer, history and
// the sponsor link, driven on a real main window over a fresh program folder.
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "mainwindow/FrmMainFormUnit.h"
#include "app/GlobalsUnit.h"
#include "app/Prefs.h"
#include "tests/mainwindow/SeedContacts.h"
#include "tests/support/TestHarness.h"
#include "tests/support/WindowModules.h"
#include "tests/support/Widgets.h"

#include <QComboBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

// Each test calls start() for its own window, drives it through its public methods or through
// mouse events, and reads the result back from the window and from widgets found by object name.
// Letters count from 1 in LetterClicked() and highlightedLetter(), but letterLabel() counts from
// 0.
class TestNavigation : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgram> program;
    // The window is built from modules->data and modules->prefs. Members are destroyed in reverse
    // order of declaration, so keep this one above the window.
    std::unique_ptr<WindowModules> modules;  // outlives the window
    std::unique_ptr<TFrmMainForm> window;

    // Seeds the database, builds modules and window on it and runs FormCreate. The returned
    // reference is valid until the next start() or cleanup().
    TFrmMainForm &start(const QList<SeedContact> &contacts)
    {
        // The contacts must be in the database before FormCreate runs, as the tests expect the
        // window to come up with them loaded.
        SeedContacts(program->databasePath(), contacts);
        // Goes before the modules are replaced, or a second start() in one test would destroy them
        // under a live window.
        window.reset();
        modules = std::make_unique<WindowModules>();
        window = std::make_unique<TFrmMainForm>(modules->data, modules->prefs);
        // A failed start ends the whole test program and prints the messages collected so far,
        // since no test can go on without a window.
        if (!window->FormCreate(program->folder() + QStringLiteral("vrn")))
            qFatal("start-up failed: %s", qPrintable(program->ui().messages.join(QLatin1Char('|'))));
        // Start-up messages are dropped so that a test can compare the list exactly with what its
        // own steps produce.
        program->ui().messages.clear();
        return *window;
    }

    // The letter bar's label of letter index i (0 = A).
    static ClickLabel *letterLabel(TFrmMainForm &w, int i)
    {
        // Takes i from 0 to 25: index 1 gives "Lbl_B" and index 24 gives "Lbl_Y".
        return child<ClickLabel>(&w, QStringLiteral("Lbl_") + QChar(QLatin1Char('A').unicode() + i));
    }

    // Twenty contacts Aa01 ... Aa20 with the owner first.
    static QList<SeedContact> twenty()
    {
        QList<SeedContact> list;
        // The number is padded to two digits so that name order equals id order; unpadded, "Aa10"
        // would sort before "Aa2". Contact i therefore stands at contactIndex() i - 1, which the
        // stepping and history tests rely on.
        for (int i = 1; i <= 20; ++i)
            list.append({i, QStringLiteral("F%1").arg(i), QStringLiteral("Aa%1").arg(i, 2, 10, QLatin1Char('0'))});
        return list;
    }

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test function and each data row, so no test
    // sees another's database or settings.
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup()
    {
        // Taken down in the reverse order of creation: the window uses the modules, and both work
        // on the program folder.
        window.reset();
        modules.reset();
        program.reset();
    }

    void opensOnFirstContactWithCaption()
    {
        TFrmMainForm &w = start(
            {{1, QStringLiteral("Ann"), QStringLiteral("Smith")}, {2, QStringLiteral("Bob"), QStringLiteral("adams")}});
        // The caption names contact 1, the owner, although the browser opens on contact 2.
        QCOMPARE(w.windowTitle(), QStringLiteral("Ann's Vantorel"));
        // Case-blind order: "adams" comes before "Smith".
        QCOMPARE(w.CurrentContactId, 2);
        QCOMPARE(child<ClickLabel>(&w, QStringLiteral("lbl_contact"))->text(), QStringLiteral("adams, Bob"));
        // 1 stands for A, so the lower-case "adams" lights the same letter as a capital would.
        QCOMPARE(w.highlightedLetter(), 1);
        // At the end of the list the button is disabled and its hint gives the reason; otherwise
        // the hint names the contact that the step would reach.
        QVERIFY(!child<QPushButton>(&w, QStringLiteral("bb_previous"))->isEnabled());
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("bb_previous"))->toolTip(),
                 QStringLiteral("This is the First Contact in this group"));
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("bb_next"))->toolTip(), QStringLiteral("Go to Smith, Ann"));
        QVERIFY(child<QTextBrowser>(&w, QStringLiteral("Viewer"))->toPlainText().contains(QStringLiteral("Bob")));
        QVERIFY(w.findChild<QWidget *>(QStringLiteral("Lbl_A")));
    }

    void letterCountsAndHints()
    {
        TFrmMainForm &w = start({{1, QStringLiteral("Ann"), QStringLiteral("Baker")},
                                 {2, QStringLiteral("Bea"), QStringLiteral("brown")},
                                 {3, QStringLiteral("Cy"), QStringLiteral("Young")}});
        // "Baker" and "brown" both count for B whatever their case. One name gives the singular
        // "Record", as for Y below.
        QCOMPARE(letterLabel(w, 1)->toolTip(), QStringLiteral("2 Records"));
        QCOMPARE(letterLabel(w, 24)->toolTip(), QStringLiteral("1 Record"));
        QVERIFY(letterLabel(w, 1)->isEnabled());
        // A letter without names is disabled, here C: "Cy" is a first name, and the count goes by
        // last names.
        QVERIFY(!letterLabel(w, 2)->isEnabled());
        // Y is the 25th letter counted from 1, the same letter as label index 24 above.
        w.LetterClicked(25);
        QCOMPARE(w.CurrentContactId, 3);
        QCOMPARE(w.highlightedLetter(), 25);
        // The click both selects the contact and loads it, so the two ids agree without a call to
        // LoadContact().
        QCOMPARE(w.shownContact(), 3);
    }

    // Names beyond A-Z: an accented Latin letter counts under its base letter and sorts
    // among its names; other first characters count for no letter, without a message.
    void namesBeyondAToZ()
    {
        // The ids follow the position in this list, from 1: "Élodie" is 1, "Łukasz" is 4 and
        // "Дмитрий" is 7. The names are out of order on purpose, so the sorted result below cannot
        // come from the seeding order.
        const QStringList last = {u8"Élodie",
                                  QStringLiteral("Eaton"),
                                  u8"Ödön",
                                  u8"Łukasz",
                                  u8"Ñúñez",
                                  u8"王",
                                  u8"Дмитрий",
                                  QStringLiteral("'O'Brien"),
                                  QStringLiteral("Baker"),
                                  QStringLiteral("Fox")};
        QList<SeedContact> seed;
        for (int i = 0; i < last.size(); ++i)
            seed.append({i + 1, QStringLiteral("F%1").arg(i + 1), last.at(i)});
        TFrmMainForm &w = start(seed);
        // start() has emptied the message list, so the group is loaded once more to bring any
        // message about these names into the check below.
        w.LoadGroup();
        QCOMPARE(program->ui().messages, QStringList());
        QStringList order;
        // The first part of an entry is the display name, such as "Baker, F9"; the text before the
        // comma is the last name.
        for (const auto &entry : w.contactList())
            order.append(entry.first.section(QLatin1Char(','), 0, 0));
        // The apostrophe sorts before the letters, "Élodie" falls between "Eaton" and "Fox", and
        // the Cyrillic and Chinese names come after the Latin ones.
        QCOMPARE(order,
                 (QStringList{QStringLiteral("'O'Brien"), QStringLiteral("Baker"), QStringLiteral("Eaton"), u8"Élodie",
                              QStringLiteral("Fox"), u8"Łukasz", u8"Ñúñez", u8"Ödön", u8"Дмитрий", u8"王"}));
        // These counts add up to seven of the ten names. "'O'Brien", "Дмитрий" and "王" count for
        // no letter, so O has just "Ödön", while E has "Eaton" and "Élodie".
        const QList<QPair<char, int>> counts = {{'B', 1}, {'E', 2}, {'F', 1}, {'L', 1}, {'N', 1}, {'O', 1}};
        for (const auto &[letter, n] : counts)
            QCOMPARE(letterLabel(w, letter - 'A')->toolTip(),
                     QString::number(n) + (n == 1 ? QStringLiteral(" Record") : QStringLiteral(" Records")));
        // A name in another script is not counted by its sound: "Дмитрий" gives nothing to D, nor
        // "王" to W.
        QVERIFY(!letterLabel(w, 'D' - 'A')->isEnabled());
        QVERIFY(!letterLabel(w, 'W' - 'A')->isEnabled());

        // The letter search and the highlight use the same letters.
        w.LetterClicked('L' - 'A' + 1);
        // L is letter 12, and the search finds "Łukasz", contact 4, although its first character
        // is not a plain L.
        QCOMPARE(w.CurrentContactId, 4);
        QCOMPARE(w.highlightedLetter(), 'L' - 'A' + 1);
        // GoToContact() is followed by LoadContact() throughout these tests: the first picks the
        // contact, the second brings the panel and the highlight up to date.
        w.GoToContact(1);
        w.LoadContact(false);
        QCOMPARE(w.highlightedLetter(), 'E' - 'A' + 1);
        w.GoToContact(7);
        w.LoadContact(false);
        // 0 means that no letter is highlighted, the case for a Cyrillic first character.
        QCOMPARE(w.highlightedLetter(), 0);
        QCOMPARE(program->ui().messages, QStringList());
    }

    // A contact renamed while shown moves to its new place: the hints, the steps and the
    // position follow it. A contact entered twice in the group is shown and counted once.
    void renamedContactMovesInTheOrder()
    {
        TFrmMainForm &w = start({{1, QStringLiteral("Ann"), QStringLiteral("Baker")},
                                 {2, QStringLiteral("Bea"), QStringLiteral("brown")},
                                 {3, QStringLiteral("Cy"), QStringLiteral("Young")}});
        // Adds a second membership row for contact 2 in group 0. If the rows were taken as they
        // are, the list would have four entries and B would count three.
        dm->AdsConnection1.run(QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 2)"));
        w.LoadGroup();
        QCOMPARE(w.contactList().size(), 3);
        QCOMPARE(letterLabel(w, 1)->toolTip(), QStringLiteral("2 Records"));
        QCOMPARE(w.CurrentContactId, 1);

        // Changes the row directly in the database, so the window learns of the new name when it
        // loads the contact again.
        dm->AdsConnection1.run(QStringLiteral("UPDATE people SET c1_lname = 'Zulu' WHERE id = 1"));
        w.LoadContact(true);
        // The order is now brown, Young, Zulu, so the shown contact has moved from index 0 to
        // index 2 without a LoadGroup().
        QCOMPARE(w.contactIndex(), 2);
        QVERIFY(!child<QPushButton>(&w, QStringLiteral("bb_next"))->isEnabled());
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("bb_previous"))->toolTip(), QStringLiteral("Go to Young, Cy"));
        // The step starts from the new position: 2 - 1 gives index 1, Young. From the old index 0
        // there would be no contact to go back to.
        w.StepPressed(-1);
        w.StepReleased();
        QCOMPARE(w.shownContact(), 3);
        QCOMPARE(w.contactIndex(), 1);
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("bb_previous"))->toolTip(), QStringLiteral("Go to brown, Bea"));

        // The letter counts are read again once the names changed.
        w.LoadGroup();
        // B has lost Baker and keeps brown, while Z has gained Zulu.
        QCOMPARE(letterLabel(w, 1)->toolTip(), QStringLiteral("1 Record"));
        QCOMPARE(letterLabel(w, 25)->toolTip(), QStringLiteral("1 Record"));
    }

    // RepeatTick() is called directly and no event loop runs in between, so the timer does not
    // fire by itself and the test needs no real waiting.
    void repeatTimerSchedule()
    {
        TFrmMainForm &w = start(twenty());
        QCOMPARE(w.contactIndex(), 0);
        // The press makes the first step at once and starts the timer with its longest interval;
        // later steps come from the ticks.
        w.StepPressed(+1);
        QCOMPARE(w.contactIndex(), 1);
        QCOMPARE(w.repeatInterval(), 500);
        QVERIFY(w.repeatTimer()->isActive());
        QCOMPARE(w.repeatTimer()->interval(), 500);
        // The panel shows only the name while stepping; the full load waits for the release.
        QCOMPARE(child<ClickLabel>(&w, QStringLiteral("lbl_contact"))->text(), QStringLiteral("Aa02, F2"));
        QVERIFY(child<QTextBrowser>(&w, QStringLiteral("Viewer"))->toPlainText().isEmpty());

        // The interval after each tick: it falls from 500 by 100 a tick and stays at 100 from the
        // fourth tick on. The first tick moves to index 2 and leaves 400, the sixth moves to index
        // 7 and leaves 100.
        const QList<int> expected = {400, 300, 200, 100, 100, 100};
        for (int i = 0; i < expected.size(); ++i) {
            w.RepeatTick();
            QCOMPARE(w.contactIndex(), 2 + i);
            QCOMPARE(w.repeatTimer()->interval(), expected[i]);
        }
        // Runs on to index 19, the last of the twenty. Reaching the end does not beep yet.
        while (w.contactIndex() < 19)
            w.RepeatTick();
        QCOMPARE(program->ui().beeps, 0);
        // Each tick past the end beeps once and leaves the position alone, so two ticks give two
        // beeps at index 19.
        w.RepeatTick();
        w.RepeatTick();
        QCOMPARE(program->ui().beeps, 2);
        QCOMPARE(w.contactIndex(), 19);

        // The release stops the timer and does the load put off while stepping, so shownContact()
        // and the viewer catch up with index 19, contact 20.
        w.StepReleased();
        QVERIFY(!w.repeatTimer()->isActive());
        QCOMPARE(w.shownContact(), 20);
        QVERIFY(!child<QPushButton>(&w, QStringLiteral("bb_next"))->isEnabled());
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("bb_next"))->toolTip(),
                 QStringLiteral("This is the Last Contact in this group"));
        QVERIFY(child<QTextBrowser>(&w, QStringLiteral("Viewer"))->toPlainText().contains(QStringLiteral("F20")));
    }

    void quickClickStepsOnce()
    {
        TFrmMainForm &w = start(twenty());
        // Real mouse events on the button cover its connection to the press and release handling
        // too. The release follows before the first 500 ms interval has passed, so the click makes
        // one step.
        QTest::mousePress(child<QPushButton>(&w, QStringLiteral("bb_next")), Qt::LeftButton);
        QTest::mouseRelease(child<QPushButton>(&w, QStringLiteral("bb_next")), Qt::LeftButton);
        QCOMPARE(w.contactIndex(), 1);
        QCOMPARE(w.shownContact(), 2);
        QVERIFY(!w.repeatTimer()->isActive());
        QTest::mousePress(child<QPushButton>(&w, QStringLiteral("bb_previous")), Qt::LeftButton);
        QTest::mouseRelease(child<QPushButton>(&w, QStringLiteral("bb_previous")), Qt::LeftButton);
        QCOMPARE(w.shownContact(), 1);
    }

    void historyDependsOnViewingTime_data()
    {
        // The two rows lie on either side of the shortest viewing time that counts. The exact
        // limit is not fixed here, just that 3 seconds are too few and 12 are enough.
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("viewed 12 s") << 12 << true;
        QTest::newRow("viewed 3 s") << 3 << false;
    }
    void historyDependsOnViewingTime()
    {
        QFETCH(int, seconds);
        QFETCH(bool, recorded);
        TFrmMainForm &w = start(twenty());
        const int first = w.shownContact();
        // Moves the program's own clock forward, so the test does not really wait.
        Clock::advanceSeconds(seconds);
        w.GoToContact(5);
        w.LoadContact(false);
        QCOMPARE(w.shownContact(), 5);
        // Both rows are checked by one comparison: the contact just left must be the newest entry
        // after 12 seconds and must not be there after 3. Its menu item is visible in the first
        // case alone.
        QCOMPARE(w.History[0] == first, recorded);
        QCOMPARE(child<QAction>(&w, QStringLiteral("MHistory1"))->isVisible(), recorded);
        if (recorded)
            QCOMPARE(child<QAction>(&w, QStringLiteral("MHistory1"))->text(), QStringLiteral("Aa01, F1"));
    }

    void historyEntryOutsideGroupSwitchesToAll()
    {
        QList<SeedContact> contacts = twenty();
        // Entries 2 and 3 of the list are contacts 3 and 4. They are in group 1 as well as in
        // group 0, while contact 10 is not in group 1.
        contacts[2].groups = {0, 1};
        contacts[3].groups = {0, 1};
        TFrmMainForm &w = start(contacts);
        Clock::advanceSeconds(20);
        w.GoToContact(10);
        w.LoadContact(false);
        // Contact 10 has now been viewed long enough, so loading group 1 moves away from it and
        // puts it at the head of the history.
        Clock::advanceSeconds(20);
        w.CurrentGroupId = 1;
        w.LoadGroup();
        QCOMPARE(w.contactList().size(), 2);
        QCOMPARE(w.History[0], 10);

        // The argument is the index into History. Contact 10 is missing from group 1, so the
        // window tells the user, loads group 0 and shows the contact there at index 9.
        w.HistoryClicked(0);
        QCOMPARE(program->ui().messages.last(),
                 QStringLiteral("This Contact is not in the current Group . . .\r\n\r\nChanging Group View to 'All'"));
        QCOMPARE(w.CurrentGroupId, 0);
        QCOMPARE(w.contactList().size(), 20);
        QCOMPARE(w.shownContact(), 10);
        QCOMPARE(w.contactIndex(), 9);
        // The group selector must follow the switch, or it would name a group other than the one
        // listed.
        QCOMPARE(child<QComboBox>(&w, QStringLiteral("cb_groups"))->currentData().toInt(), 0);
    }

    void emptyGroupIsRefused()
    {
        QList<SeedContact> contacts = twenty();
        contacts[4].groups = {0, 1};
        TFrmMainForm &w = start(contacts);
        // The item data of the selector holds the group id. Items are sorted by name, so an item's
        // index must be looked up rather than taken from the id.
        const int index1 = child<QComboBox>(&w, QStringLiteral("cb_groups"))->findData(1);
        child<QComboBox>(&w, QStringLiteral("cb_groups"))->setCurrentIndex(index1);
        w.GroupChosen(index1);
        QCOMPARE(w.CurrentGroupId, 1);
        QCOMPARE(w.contactList().size(), 1);

        const int index2 = child<QComboBox>(&w, QStringLiteral("cb_groups"))->findData(2);
        child<QComboBox>(&w, QStringLiteral("cb_groups"))->setCurrentIndex(index2);
        // Group 2 has no members. The choice gives one message, and both the current group and the
        // selector go back to group 1.
        w.GroupChosen(index2);
        QCOMPARE(program->ui().messages, QStringList{QStringLiteral("That group is Empty")});
        QCOMPARE(w.CurrentGroupId, 1);
        QCOMPARE(child<QComboBox>(&w, QStringLiteral("cb_groups"))->currentData().toInt(), 1);
    }

    void groupRemovedWhileShownReturnsToAll()
    {
        QList<SeedContact> contacts = twenty();
        contacts[4].groups = {0, 1};
        TFrmMainForm &w = start(contacts);
        w.CurrentGroupId = 1;
        w.LoadGroup();
        QCOMPARE(w.contactList().size(), 1);
        // The group is deleted through the data module, so the window still has 1 as its current
        // group when it loads again.
        dm->DeleteGroup(1);
        w.LoadGroup();
        // Unlike the choice of an empty group, this fallback to group 0 happens without a message.
        QCOMPARE(program->ui().messages, QStringList{});
        QCOMPARE(w.CurrentGroupId, 0);
        QCOMPARE(w.contactList().size(), 20);
    }

    void groupSelectorListsGroupsByName()
    {
        TFrmMainForm &w = start(twenty());
        QStringList names;
        for (int i = 0; i < child<QComboBox>(&w, QStringLiteral("cb_groups"))->count(); ++i)
            names << child<QComboBox>(&w, QStringLiteral("cb_groups"))->itemText(i);
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        // "All" is sorted among the other names and need not be the first item, so the current
        // item is checked by its data and text, not by its index.
        QCOMPARE(names, sorted);
        QCOMPARE(child<QComboBox>(&w, QStringLiteral("cb_groups"))->currentData().toInt(), 0);
        QCOMPARE(child<QComboBox>(&w, QStringLiteral("cb_groups"))->currentText(), QStringLiteral("All"));
    }

    void sponsorLink()
    {
        // The number after the last name is the sponsor's contact id. Ann has none, Bea has Ann,
        // and Cy has 99, an id that no contact carries.
        TFrmMainForm &w = start({{1, QStringLiteral("Ann"), QStringLiteral("Adams")},
                                 {2, QStringLiteral("Bea"), QStringLiteral("Baker"), 1},
                                 {3, QStringLiteral("Cy"), QStringLiteral("Cole"), 99}});
        w.LetterClicked(2);
        QCOMPARE(child<ClickLabel>(&w, QStringLiteral("lbl_Sponsor"))->text(), QStringLiteral("Referrer: Adams, Ann"));
        w.SponsorClicked();
        QCOMPARE(w.shownContact(), 1);
        // The click has moved to Ann, who has no sponsor, so the link text must be cleared rather
        // than left from Bea.
        QVERIFY(child<ClickLabel>(&w, QStringLiteral("lbl_Sponsor"))->text().isEmpty());
        // A sponsor whose record was deleted gives no link.
        w.LetterClicked(3);
        QCOMPARE(w.shownContact(), 3);
        QVERIFY(child<ClickLabel>(&w, QStringLiteral("lbl_Sponsor"))->text().isEmpty());
    }

    void addressSelectors()
    {
        TFrmMainForm &w = start({{1, QStringLiteral("Ann"), QStringLiteral("Adams"), 0, {0}, QStringLiteral("Acme")},
                                 {2, QStringLiteral("Bea"), QStringLiteral("Baker")}});
        // isHidden() reads the button's own state, so these checks do not depend on the window
        // being on screen, which start() does not arrange.
        QVERIFY(child<QPushButton>(&w, QStringLiteral("bb_home"))->isChecked());
        // Ann has the company "Acme", so her first work button is offered; she has no second one.
        QVERIFY(!child<QPushButton>(&w, QStringLiteral("bb_work1"))->isHidden());
        QVERIFY(child<QPushButton>(&w, QStringLiteral("bb_work2"))->isHidden());
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("bb_work1"))->text(), QStringLiteral("Ann's Work"));
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("bb_work1"))->toolTip(),
                 QStringLiteral("Ann's Work Information"));
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("bb_home"))->toolTip(),
                 QStringLiteral("Ann's Home Information"));
        // 1 selects the first work address. One address button is checked at a time, and the
        // viewer changes to the work details.
        w.AddressClicked(1);
        QVERIFY(child<QPushButton>(&w, QStringLiteral("bb_work1"))->isChecked()
                && !child<QPushButton>(&w, QStringLiteral("bb_home"))->isChecked());
        QVERIFY(child<QTextBrowser>(&w, QStringLiteral("Viewer"))->toPlainText().contains(QStringLiteral("Acme")));
        // Bea has no company, so the work address selected for Ann cannot stay: its button is
        // hidden and the choice falls back to home.
        w.LetterClicked(2);
        QVERIFY(child<QPushButton>(&w, QStringLiteral("bb_work1"))->isHidden());
        QVERIFY(child<QPushButton>(&w, QStringLiteral("bb_home"))->isChecked());
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
