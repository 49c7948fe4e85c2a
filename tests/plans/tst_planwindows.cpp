// The follow-up plans' windows and menu items as a user meets them: editing plans and steps,
// starting and stopping a plan for a contact, the plan a new order starts and the question
// when an order with a running plan is deleted.
#include "app/Clock.h"
#include "app/GlobalsUnit.h"
#include "app/Navigation.h"
#include "app/PlanLinks.h"
#include "app/Prefs.h"
#include "data/DataModuleUnit.h"
#include "plans/FrmFollowUpPlans.h"
#include "plans/FrmKeepInTouch.h"
#include "plans/FrmParties.h"
#include "plans/FrmSendGreeting.h"
#include "plans/FrmStartPlan.h"
#include "plans/PlanSchedule.h"
#include "plans/PlansMenus.h"
#include "tests/support/TestHarness.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Answers with a contact and a group that a test can set directly; requests to move elsewhere do
// nothing. The default group 0 is the one the party test fills with members.
class FixedNavigation : public INavigation {
public:
    int contact = 1, group = 0;
    int currentContactId() const override { return contact; }
    int currentGroupId() const override { return group; }
    void LoadContact(bool) override {}
    void LoadGroup() override {}
    void GoToContact(int) override {}
    void RefreshGroupList() override {}
};

// Finds a control by its object name, so renaming one in a window breaks the tests here. Callers
// use the result at once, and the warning is what tells which name was not found.
template <typename T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        qWarning() << "no control" << name;
    return c;
}

}  // namespace

// The tests work the windows as a user would, by clicking buttons and filling fields, and then
// look at the database. Messages, questions, opened addresses and print files go through
// t->program.ui(), which records what was shown and supplies the answers a test has put in
// beforehand, so no real message box waits for anyone.
class TestPlanWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<DmTest> t;
    // The global Prefs points here during a test. As a member it outlives the windows a test
    // creates.
    TPrefs prefs;

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<DmTest>();  // today is 2026-03-10
        // Starts from the defaults, so a plan chosen for new orders in one row does not carry over
        // to the next.
        prefs = TPrefs();
        Prefs = &prefs;
        t->exec(QStringLiteral("INSERT INTO people (id, c1_lname, c1_fname) VALUES (1, 'Adams', 'Ann'), (2, 'Brown', "
                               "'Bea')"));
    }
    void cleanup()
    {
        // Takes the pointer back before the database goes, so the global is null between tests.
        Prefs = nullptr;
        t.reset();
    }

    void editingAPlanSavesItsSteps()
    {
        TFrmFollowUpPlans w(t->dm);
        // The new plan becomes the one being edited, and the fields below apply to it.
        QTest::mouseClick(child<QPushButton>(w, "bb_addPlan"), Qt::LeftButton);
        child<QLineEdit>(w, "ed_name")->setText(QStringLiteral("After a party"));
        QTest::mouseClick(child<QPushButton>(w, "bb_addStep"), Qt::LeftButton);
        auto *steps = child<QTableWidget>(w, "sg_steps");
        QCOMPARE(steps->rowCount(), 1);
        // Months, days and type are widgets set into the cells and are reached through
        // cellWidget(); the note in column 4 is a plain item.
        qobject_cast<QSpinBox *>(steps->cellWidget(0, 0))->setValue(1);
        qobject_cast<QSpinBox *>(steps->cellWidget(0, 1))->setValue(3);
        auto *type = qobject_cast<QComboBox *>(steps->cellWidget(0, 2));
        // The type is chosen by its name and stored as its key, 2 in the row below.
        type->setCurrentIndex(type->findText(QStringLiteral("Email")));
        // The blanks at both ends must be gone in the saved note.
        steps->item(0, 4)->setText(QStringLiteral("  Thank her for the party  "));
        // A new order starts the new plan.
        auto *orders = child<QComboBox>(w, "cb_orderPlan");
        // reject() closes the window but does not destroy it, so the controls can still be read
        // afterwards.
        w.reject();  // closing saves
        // Key 5 follows the four presets, and the steps of a plan are numbered from 1.
        QCOMPARE(t->rows(QStringLiteral("SELECT p.name, s.line, s.months, s.days, s.tickletype_id, s.note FROM plans "
                                        "p JOIN plansteps s ON s.plan_id = p.id WHERE p.id = 5")),
                 QStringList{"After a party|1|1|3|2|Thank her for the party"});
        QVERIFY(orders->findText(QStringLiteral("After a party")) >= 0);
        QCOMPARE(orders->itemText(1), QStringLiteral("Ask each time"));
    }

    void aPlanNeedsANameAndRemovingAsks()
    {
        TFrmFollowUpPlans w(t->dm);
        w.show();
        auto *list = child<QListWidget>(w, "lv_plans");
        QCOMPARE(list->count(), 4);
        child<QLineEdit>(w, "ed_name")->clear();
        // Leaving a plan saves it first. The empty name stops that, so the message appears and the
        // choice jumps back to row 0.
        list->setCurrentRow(1);
        QCOMPARE(t->program.ui().messages, QStringList{"Please give the plan a name."});
        QCOMPARE(list->currentRow(), 0);  // kept on the plan being edited
        // The answers are used in turn: the first click on the button is refused, the second goes
        // through.
        t->program.ui().answers = {UserInteraction::No, UserInteraction::Yes};
        QTest::mouseClick(child<QPushButton>(w, "bb_removePlan"), Qt::LeftButton);
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM plans")), QStringList{"4"});
        QTest::mouseClick(child<QPushButton>(w, "bb_removePlan"), Qt::LeftButton);
        QCOMPARE(t->rows(QStringLiteral("SELECT name FROM plans ORDER BY id")),
                 (QStringList{"Reorder reminder", "Hostess coaching", "Party follow-up"}));
        // The cleared name was never saved, so the question still shows the old one.
        QVERIFY(t->program.ui().confirms.last().contains(QStringLiteral("\"2+2+2 after a sale\"")));
    }

    void startingAndStoppingForAContact()
    {
        TFrmStartPlan w(t->dm, {1}, QStringLiteral("Ann Adams"));
        w.show();
        auto *plan = child<QComboBox>(w, "cb_plan");
        plan->setCurrentIndex(plan->findText(QStringLiteral("2+2+2 after a sale")));
        // The steps are shown before anything is written.
        QVERIFY(child<QLabel>(w, "lb_steps")->text().contains(QStringLiteral("Two-month call")));
        QTest::mouseClick(child<QPushButton>(w, "bb_start"), Qt::LeftButton);
        QCOMPARE(t->program.ui().messages, QStringList{"3 activities scheduled for 1 contact."});
        // 2, 14 and 60 days after 10 March.
        QCOMPARE(t->rows(QStringLiteral("SELECT date FROM tickle WHERE contact_id = 1 ORDER BY date")),
                 (QStringList{"2026-03-12", "2026-03-24", "2026-05-09"}));
        auto *runs = child<QListWidget>(w, "lv_runs");
        QCOMPARE(runs->count(), 1);
        auto *stop = child<QPushButton>(w, "bb_stop");
        QVERIFY(stop->isEnabled());  // the first run is chosen
        t->program.ui().answers = {UserInteraction::Yes};
        QTest::mouseClick(stop, Qt::LeftButton);
        // None of the three activities was completed, so stopping removes them all.
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM tickle")), QStringList{"0"});
        QCOMPARE(runs->count(), 0);
    }

    void aPastStartSaysWhatFallsToday()
    {
        TFrmStartPlan w(t->dm, {1, 2}, QStringLiteral("the group All"));
        // From 1 February the steps fall on 3 February, 15 February and 2 April. The first two
        // have passed, which for two contacts makes 4 of 6.
        child<QDateEdit>(w, "de_start")->setDate(QDate(2026, 2, 1));
        QVERIFY(child<QLabel>(w, "lb_steps")->text().contains(QStringLiteral("(today: its day has passed)")));
        QTest::mouseClick(child<QPushButton>(w, "bb_start"), Qt::LeftButton);
        QCOMPARE(t->program.ui().messages,
                 QStringList{"6 activities scheduled for 2 contacts. 4 of them were due before today and are "
                             "scheduled for today."});
    }

    // Without an e-mail address the e-mail choice is off and says why; the text goes to the
    // mobile through the shell's open, and a completed activity records it.
    void aGreetingGoesAsAText()
    {
        // Contact 1 signs the greeting and contact 2 receives it. The ampersand and the quotation
        // marks in the first name have to come through the window, the address and the note
        // unchanged.
        t->exec(QStringLiteral("UPDATE people SET home_mobile = '+1 555 0199', c1_fname = 'Olive', home_phone = "
                               "'555-0100' WHERE id = 1;"
                               "UPDATE people SET c1_fname = 'Bea & \"Bo\"', home_mobile = '555 0123' WHERE id = 2"));
        TFrmSendGreeting w(t->dm, 2, 1, QDate(2026, 3, 10));
        auto *email = child<QPushButton>(w, "bb_email");
        QVERIFY(!email->isEnabled());
        QCOMPARE(child<QLabel>(w, "lb_reasons")->text(), QStringLiteral("This contact has no e-mail address."));
        QCOMPARE(child<QLineEdit>(w, "ed_subject")->text(), QStringLiteral("Happy birthday, Bea & \"Bo\"!"));
        // The signature takes the mobile number and not the home phone, though both are filled in.
        QVERIFY(
            child<QPlainTextEdit>(w, "ed_body")->toPlainText().endsWith(QStringLiteral("Olive Adams\n+1 555 0199")));
        QTest::mouseClick(child<QPushButton>(w, "bb_text"), Qt::LeftButton);
        QCOMPARE(t->program.ui().opened.size(), 1);
        const QUrl sent = t->program.ui().opened.first();
        QCOMPARE(sent.scheme(), QStringLiteral("sms"));
        // The blank in "555 0123" is dropped on the way into the address.
        QCOMPARE(sent.path(), QStringLiteral("5550123"));
        // A text message has no subject, so the subject becomes the first line of the body.
        QVERIFY(QUrlQuery(sent)
                    .queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)
                    .startsWith(QStringLiteral("Happy birthday, Bea & \"Bo\"!\nDear Bea")));
        // The record is a completed activity for the receiver, dated today, with the subject but
        // not the body in its note.
        QCOMPARE(t->rows(QStringLiteral("SELECT contact_id, tickletype_id, completed, donedate, note FROM tickle")),
                 QStringList{"2|1|1|2026-03-10|Greeting sent: Happy birthday, Bea & \"Bo\"!"});
        // Sending closes the window as accepted, without a further click.
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void keepInTouchIsSetAndTheCallScheduledWithOneClick()
    {
        TFrmKeepInTouch w(t->dm, 2, nullptr);
        // No contact has an interval yet, so nobody can be due.
        QCOMPARE(child<QLabel>(w, "lb_count")->text(), QStringLiteral("Nobody is due a call."));
        child<QSpinBox>(w, "sp_days")->setValue(30);
        QTest::mouseClick(child<QPushButton>(w, "bb_setDays"), Qt::LeftButton);
        // A contact with no earlier contact on record is due as soon as she has an interval; the
        // table shows "never" for her.
        QCOMPARE(child<QLabel>(w, "lb_count")->text(), QStringLiteral("Keep in touch: 1 contact is due a call."));
        QCOMPARE(child<QTableWidget>(w, "sg_due")->item(0, 2)->text(), QStringLiteral("never"));
        QTest::mouseClick(child<QPushButton>(w, "bb_schedule"), Qt::LeftButton);
        QCOMPARE(t->rows(QStringLiteral("SELECT contact_id, date, note FROM tickle WHERE completed = 0")),
                 QStringList{"2|2026-03-10|Keep in touch"});
        // With a call scheduled she leaves the list, so a second click would not schedule another
        // for her.
        QCOMPARE(child<QTableWidget>(w, "sg_due")->rowCount(), 0);
    }

    // A party as a new user makes one: hostess and guests from the contact and the group,
    // orders ticked as taken at it, a booking, the reward, and the printed summary.
    void aPartyWithGuestsOrdersBookingAndSummary()
    {
        // The name with <b> in it tests the escaping in the summary. The totals decide the reward:
        // 100 and 60 will count, 40 will not.
        t->exec(QStringLiteral(
            "INSERT INTO people (id, c1_lname, c1_fname) VALUES (3, 'Cole <b>', 'Cy');"
            "INSERT INTO groupmembers (group_id, contact_id) VALUES (0, 1), (0, 2), (0, 3);"
            "INSERT INTO orders (id, contact_id, date, invoice, total) VALUES (1, 2, '2026-03-10', 'A', 100), "
            "(2, 3, '2026-03-10', 'B', 60), (3, 1, '2026-03-10', 'C', 40)"));
        FixedNavigation nav;
        // The current contact becomes the hostess of a new party.
        nav.contact = 2;
        TFrmParties w(t->dm, &nav);
        QTest::mouseClick(child<QPushButton>(w, "bb_newParty"), Qt::LeftButton);
        child<QLineEdit>(w, "ed_partyName")->setText(QStringLiteral("Bea's spring party"));
        QCOMPARE(child<QLabel>(w, "lb_hostess")->text(), QStringLiteral("Brown, Bea"));
        QTest::mouseClick(child<QPushButton>(w, "bb_addGroup"), Qt::LeftButton);
        // The group has three members, the hostess among them, and she is listed as a guest too.
        QCOMPARE(child<QListWidget>(w, "lv_guests")->count(), 3);
        auto *orders = child<QListWidget>(w, "lv_orders");
        QCOMPARE(orders->count(), 3);
        // The orders are picked by their amount, so the test does not rely on their place in the
        // list. Ticking an item is what links the order to the party.
        for (int i = 0; i < orders->count(); ++i)
            if (!orders->item(i)->text().contains(QStringLiteral("$40.00")))
                orders->item(i)->setCheckState(Qt::Checked);
        // 100 and 60 make $160, which is past the first level at $150: 10% is $16, and $300 is
        // $140 away. Both orders reach $50, which gives two half-price items.
        QCOMPARE(child<QLabel>(w, "lb_reward")->text(),
                 QStringLiteral("Party sales: $160.00 from 2 orders. Free product earned: $16.00. $140.00 more to "
                                "reach the next level. Half-price items: 2."));
        auto *guests = child<QListWidget>(w, "lv_guests");
        guests->setCurrentRow(1);  // Brown, Bea: she books her own
        // The booking goes to the guest who is current at the click, so this second choice
        // replaces the first.
        guests->setCurrentItem(guests->findItems(QStringLiteral("Cole <b>, Cy"), Qt::MatchExactly).first());
        QTest::mouseClick(child<QPushButton>(w, "bb_book"), Qt::LeftButton);
        QCOMPARE(child<QListWidget>(w, "lv_bookings")->count(), 1);
        // The booking adds one half-price item to the two from the orders.
        QVERIFY(child<QLabel>(w, "lb_reward")->text().endsWith(QStringLiteral("Half-price items: 3.")));
        // The booked party is a full record of its own: the guest is its hostess, it points back
        // to party 1, and its date is 14 days after the first.
        QCOMPARE(t->rows(QStringLiteral("SELECT name, hostess_id, bookedat_id, date FROM parties ORDER BY id")),
                 (QStringList{"Bea's spring party|2|0|2026-03-10", "Cole <b>, Cy party|3|1|2026-03-24"}));
        // The summary is HTML, so the name must be escaped, or <b> would be read as a tag.
        QVERIFY(w.summaryHtml().contains(QStringLiteral("Cole &lt;b&gt;, Cy")));
        // The guests who ordered get the thank-you call two days after the party.
        t->program.ui().messages.clear();
        QTest::mouseClick(child<QPushButton>(w, "bb_followUp"), Qt::LeftButton);
        // Ann is a guest as well, but her order was not ticked, so she gets no call.
        QCOMPARE(t->program.ui().messages, QStringList{"2 activities scheduled for 2 contacts."});
        QCOMPARE(t->rows(QStringLiteral("SELECT contact_id, date FROM tickle ORDER BY contact_id")),
                 (QStringList{"2|2026-03-12", "3|2026-03-12"}));
        const QString pdf = t->program.folder() + QStringLiteral("party.pdf");
        // Names the file the summary is printed to, so that its text can be read back.
        t->program.ui().printFiles = {pdf};
        QTest::mouseClick(child<QPushButton>(w, "bb_print"), Qt::LeftButton);
        const QString text = PdfText(pdf);
        // On the printed page the escaped name has turned into its real characters again.
        QVERIFY2(text.contains(QStringLiteral("Cole <b>, Cy")) && text.contains(QStringLiteral("$16.00")),
                 qPrintable(text));
        // The hostess stays while her party exists.
        try {
            t->dm.DeleteContactData(2);
            QFAIL("the hostess was deleted");
        } catch (const DbError &e) {
            QVERIFY(e.text().contains(QStringLiteral("\"Bea's spring party\"")));
        }
    }

    void menuItemsComeBeforeExit()
    {
        QMainWindow window;
        QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
        file->setObjectName(QStringLiteral("MFile"));
        file->addAction(QStringLiteral("&Preferences"))->setObjectName(QStringLiteral("MPreferences"));
        file->addSeparator();
        file->addAction(QStringLiteral("E&xit"))->setObjectName(QStringLiteral("MExit"));
        window.menuBar()->addMenu(QStringLiteral("Groups"))->setObjectName(QStringLiteral("MGroups"));
        FixedNavigation nav;
        // Created after the menus because it adds its items to them. The window is its parent and
        // deletes it.
        new TPlansMenus(&window, &nav, [this] { return &t->dm; });
        QStringList names;
        for (QAction *a : file->actions())
            names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        // The new items get a separator of their own, so Exit stays apart at the end.
        QCOMPARE(names, (QStringList{"MPreferences", "-", "MStartPlan", "MFollowUpPlans", "MSendGreeting",
                                     "MKeepInTouch", "MParties", "-", "MExit"}));
        // The item for groups is not in the File menu, so the whole window is searched for it.
        QVERIFY(window.findChild<QAction *>(QStringLiteral("MStartGroupPlan")));
    }

    // The plan a new order starts, counted from the order's date, and the question when the
    // order is deleted while the plan runs.
    void anOrderStartsItsPlanAndDeletingItAsks_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("dates");
        // With no choice stored, a new order starts nothing.
        QTest::newRow("no plan") << QString() << QStringList();
        QTest::newRow("2+2+2") << "1" << QStringList{"2026-03-10", "2026-03-22", "2026-05-07"};
        // No plan has key 9. A choice that points to a missing plan must do nothing, not fail.
        QTest::newRow("a removed plan") << "9" << QStringList();
        QTest::newRow("asked, 2+2+2 chosen") << "Ask" << QStringList{"2026-03-10", "2026-03-22", "2026-05-07"};
    }
    void anOrderStartsItsPlanAndDeletingItAsks()
    {
        QFETCH(QString, choice);
        QFETCH(QStringList, dates);
        prefs.Set(QLatin1String(kOrderPlanPref), choice);
        QMainWindow window;
        FixedNavigation nav;
        // Creating the menus also makes OrderPlans() available, which the next line checks.
        new TPlansMenus(&window, &nav, [this] { return &t->dm; });
        QVERIFY(OrderPlans());
        // The question is a modal dialog that holds up orderCreated() until it is answered. The
        // timer therefore has to be set before that call; it fires inside the dialog's own event
        // loop and answers from there.
        if (choice == QLatin1String(kOrderPlanAsk))
            QTimer::singleShot(0, [] {
                auto *ask = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
                QVERIFY(ask);
                QCOMPARE(ask->comboBoxItems().first(), QStringLiteral("No plan"));
                ask->setTextValue(QStringLiteral("2+2+2 after a sale"));
                ask->accept();
            });
        // The days count from the order's date, 8 March, not from today: plus 2, 14 and 60 days
        // gives 10 March, 22 March and 7 May.
        OrderPlans()->orderCreated(40, 2, QDate(2026, 3, 8));
        QCOMPARE(t->rows(QStringLiteral("SELECT date FROM tickle WHERE contact_id = 2 ORDER BY date")), dates);
        t->program.ui().answers = {UserInteraction::No};
        // Answering No keeps the plan's activities.
        OrderPlans()->orderDeleting(40);
        // An order without a running plan raises no question.
        QCOMPARE(t->program.ui().confirms.size(), dates.isEmpty() ? 0 : 1);
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM tickle")).first().toInt(), int(dates.size()));
        t->program.ui().answers = {UserInteraction::Yes};
        // Asked again and answered Yes, the plan is stopped and its open activities go. For an
        // order without a plan there was nothing to remove.
        OrderPlans()->orderDeleting(40);
        QCOMPARE(t->rows(QStringLiteral("SELECT COUNT(*) FROM tickle")), QStringList{"0"});
    }
};

// Widgets need a QApplication, which QTEST_MAIN sets up; the guiless variant would not do here.
QTEST_MAIN(TestPlanWindows)
#include "tst_planwindows.moc"
