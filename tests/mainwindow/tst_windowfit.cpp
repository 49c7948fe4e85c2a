// Every window fits its text at both window sizes with the names real customers have: the
// real main window on a database of long couple names, Chinese, Cyrillic and Arabic names,
// '&', markup and quotes, five-line addresses, long company and group names, notes and
// orders. Each tab and pane is visited and each dialog opened; the walker in tests/support
// reports every text wider or taller than its room, every header cut, every cell cut without
// its hint and every widget outside its window.
//
// With VRN_SHOTS_DIR set, every window walked is also saved there as a PNG (run it under a
// real display to look at them); the test's result does not depend on it.
#include "activities/ActivityEditors.h"
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "transactions/FrmAddEditOrderUnit.h"
#include "activities/FrmAddNoteUnit.h"
#include "activities/FrmDeadlineUnit.h"
#include "activities/FrmEditActionUnit.h"
#include "contacts/FrmEditRecordUnit.h"
#include "contacts/FrmFirstTimeWizardUnit.h"
#include "transactions/FrmItemDialogsUnit.h"
#include "mainwindow/FrmMainFormUnit.h"
#include "app/GlobalsUnit.h"
#include "app/Prefs.h"
#include "tests/support/TestHarness.h"
#include "tests/support/WindowModules.h"
#include "tests/support/WindowFit.h"
#include "tests/support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include "app/AdvGrid.h"

#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Contacts 2 to 7 are the hard ones; 1 is the owner.
const QList<int> kHostile = {2, 3, 4, 5, 6, 7};

// Runs one statement, binding the values to its question marks in order. The data module's own
// query is reused, so each call replaces the statement before it.
void Exec(Tdm &d, const QString &sql, const QVariantList &values = {})
{
    Query &q = d.dmQuery1;
    q.setSql(sql);
    for (const QVariant &v : values)
        q.addParam(v);
    q.execute();
}

// The offscreen screen: 1280 x 1024, or the size VRN_WINDOWFIT_SCREEN gives ("1366x768").
QSize ScreenSize()
{
    // An unset variable splits into a single empty part, which selects the default; "1366x768"
    // gives two parts and so 1366 by 768.
    const QList<QByteArray> wh = qgetenv("VRN_WINDOWFIT_SCREEN").split('x');
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize(1280, 1024);
}

// The height a window manager's title bar takes above a window.
constexpr int kTitleBar = 32;

// Inserts one contact. The name lists hold first, middle and last name; 'home' holds two address
// lines, city, state and zip. Lists may be shorter or empty, because value() gives an empty string
// past the end, so {} for c2 means no second person.
void Person(Tdm &d, int id, const QStringList &c1, const QStringList &c2, int sponsor, const QStringList &home,
            const QString &company1, const QString &company2)
{
    // The values stand in the order of the column list, 23 of each. A new column needs its name,
    // its question mark and its value at the same place in all three.
    Exec(d,
         QStringLiteral("INSERT INTO people (id, c1_fname, c1_mname, c1_lname, c2_fname, c2_mname, c2_lname, "
                        "sponsor_id, home_addr1, home_addr2, home_city, home_state, home_zip, home_phone, "
                        "home_email, home_website, work1_company_name, work1_addr1, work1_city, "
                        "work2_company_name, work2_addr1, work2_city, business_name) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {id,
          c1.value(0),
          c1.value(1),
          c1.value(2),
          c2.value(0),
          c2.value(1),
          c2.value(2),
          sponsor,
          home.value(0),
          home.value(1),
          home.value(2),
          home.value(3),
          home.value(4),
          QStringLiteral("(555) 010-4477 ext. 12345"),
          QStringLiteral("a.very.long.mailbox.name@subdomain.example-company.org"),
          QStringLiteral("https://www.example-company-with-a-long-name.org/people/featherstonehaugh"),
          company1,
          home.value(0),
          home.value(2),
          company2,
          home.value(1),
          home.value(2),
          company1});
    // Contacts made through the program also get a membership in group 0, so these rows need it
    // too.
    d.AddGroupMember(id, 0);
}

// Fills the database before the window opens it, through a data module of its own that is gone
// when the function returns. Several ids are relied on by walkDialogs: contact 2, activities 101
// and 104, deadline 1 and order 1.
void FillHostile(const QString &databasePath)
{
    Tdm d;
    d.Connect(databasePath);
    const QStringList fiveLines = {QStringLiteral("Apartment 1204, Building C \"The Willows\""),
                                   QStringLiteral("4711 North Greenwood-Hollow Boulevard & 3rd"),
                                   QStringLiteral("Rancho Santa Margarita-by-the-Sea"), QStringLiteral("CA"),
                                   QStringLiteral("92688-1234")};
    Person(d, 1, {QStringLiteral("Ann"), QString(), QStringLiteral("Owner")}, {}, 0, fiveLines, QString(), QString());
    // The sponsors form a tree: 2 stands under 1; 3, 4 and 5 under 2; 6 under 3; and 7 under 4.
    // Each contact is inserted after its sponsor, and the tree gives walkMainWindow child nodes to
    // click for contacts such as 2, 3 and 4.
    Person(d, 2,
           {QStringLiteral("Bartholomew-Alexander"), QStringLiteral("Maximilian Johannes"),
            QStringLiteral("Featherstonehaugh-Wolfeschlegelsteinhausen")},
           {QStringLiteral("Anastasia-Josephine"), QStringLiteral("Wilhelmina Theodora"),
            QStringLiteral("Featherstonehaugh-Wolfeschlegelsteinhausen")},
           1, fiveLines,
           QStringLiteral("International Consolidated Widgets & Sprockets Manufacturing Company, Incorporated"),
           QStringLiteral("Greater Rancho Santa Margarita Chamber of Commerce and Visitors Bureau"));
    Person(d, 3, {QStringLiteral("志强"), QString(), QStringLiteral("欧阳")},
           {QStringLiteral("美玲"), QString(), QStringLiteral("欧阳")}, 2,
           {QStringLiteral("北京市朝阳区建国门外大街1号国贸大厦三座二十八层2801室"), QString(), QStringLiteral("北京"),
            QString(), QStringLiteral("100004")},
           QStringLiteral("中国国际贸易中心股份有限公司市场营销部"), QString());
    Person(d, 4,
           {QStringLiteral("Екатерина"), QStringLiteral("Александровна"), QStringLiteral("Долгорукова-Воронцова")},
           {QStringLiteral("Константин"), QStringLiteral("Вячеславович"), QStringLiteral("Долгоруков-Воронцов")}, 2,
           {QStringLiteral("улица Большая Никитская, дом 22/2, строение 1, квартира 148"), QString(),
            QStringLiteral("Москва"), QString(), QStringLiteral("125009")},
           QStringLiteral("Общество с ограниченной ответственностью «Северо-Западная торговая компания»"), QString());
    // Arabic runs from right to left, so a text that is cut loses its other end.
    Person(d, 5, {QStringLiteral("عبد الرحمن"), QString(), QStringLiteral("الهاشمي")}, {}, 2,
           {QStringLiteral("شارع الملك فهد، برج المملكة، الطابق الثالث والعشرون"), QString(), QStringLiteral("الرياض"),
            QString(), QStringLiteral("11564")},
           QStringLiteral("شركة الهاشمي للتجارة والمقاولات المحدودة"), QString());
    // The ampersand would become a mnemonic and the tags formatting in a control that interprets
    // its text; both change what is drawn and how wide it is.
    Person(d, 6, {QStringLiteral("Tom & Jerry"), QStringLiteral("\"Junior\""), QStringLiteral("O'Brien <b>Bold</b>")},
           {QStringLiteral("<i>Mary-Kate</i>"), QString(), QStringLiteral("O'Brien & Sons")}, 3, fiveLines,
           QStringLiteral("Smith & Wesson <b>Holdings</b> \"The Company\""), QString());
    // Long names without a space or hyphen give word wrapping no place to break.
    Person(d, 7,
           {QStringLiteral("Wolfeschlegelsteinhausenbergerdorff"), QString(),
            QStringLiteral("Featherstonehaughwolfeschlegelsteinhausen")},
           {}, 4, fiveLines, QStringLiteral("Wolfeschlegelsteinhausenbergerdorff-Featherstonehaugh"), QString());

    const QStringList groups = {
        QStringLiteral("Quarterly Customer Appreciation Dinner & <b>VIP</b> Follow-ups (North-East Region)"),
        QStringLiteral("Постоянные клиенты Москвы и Московской области"), QStringLiteral("重要客户"),
        QStringLiteral("Team")};
    // Groups get the ids 100 to 103, and the remainder test varies who belongs to them. Group 100
    // takes 2, 4 and 6; group 101 takes 2, 3, 5 and 6; group 102 leaves out only 5, and group 103
    // only 6. Contact 2 is in all four.
    for (int g = 0; g < groups.size(); ++g) {
        Exec(d, QStringLiteral("INSERT INTO groups (id, name) VALUES (?, ?)"), {100 + g, groups.at(g)});
        for (int id : kHostile)
            if (id % (g + 2) != 1)
                d.AddGroupMember(id, 100 + g);
    }

    const QString note =
        QStringLiteral("Call about the \"Spring & Summer\" <b>catalogue</b>; she asked for the full price list, "
                       "samples of the new line and a second visit in two weeks.\nSecond line of the note.");
    // Dates are taken from the program's clock and stay relative to it, so the open activities are
    // due today or overdue by a day whenever the test runs.
    const QString today = Clock::now().date().toString(Qt::ISODate);
    const QString yesterday = Clock::now().date().addDays(-1).toString(Qt::ISODate);
    // Raised before each use, so the first activity is 101. Every contact gets five: 101 to 105
    // belong to contact 2, 106 to 110 to contact 3, and 126 to 130 to contact 7. Adding or
    // reordering the inserts below shifts the ids that walkDialogs opens.
    int tickle = 100;
    for (int id : kHostile) {
        // scheduled (with and without a time), completed, account note, priority note
        Exec(d,
             QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate, "
                            "note, useTime, time) "
                            "VALUES (?, ?, 1, 0, 0, ?, NULL, ?, 1, '08:00:00')"),
             {++tickle, id, today, note});
        // Open since yesterday and without a time, so it is overdue, unlike the one above, which
        // is due today at eight.
        Exec(d,
             QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate, "
                            "note, useTime, time) "
                            "VALUES (?, ?, 8, 0, 0, ?, NULL, ?, 0, NULL)"),
             {++tickle, id, yesterday, note});
        Exec(d,
             QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate, "
                            "note, useTime, time) "
                            "VALUES (?, ?, 2, 1, 0, ?, ?, ?, 0, NULL)"),
             {++tickle, id, yesterday, yesterday, note});
        // For contact 2 this is activity 104, the one opened in the note editor.
        Exec(d,
             QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate, "
                            "note, useTime, time) "
                            "VALUES (?, ?, 8, 1, 0, ?, ?, ?, 0, NULL)"),
             {++tickle, id, today, today, note});
        // Differs from the row before only in its priority flag.
        Exec(d,
             QStringLiteral("INSERT INTO tickle (id, contact_id, tickletype_id, completed, priority, date, donedate, "
                            "note, useTime, time) "
                            "VALUES (?, ?, 8, 1, 1, ?, ?, ?, 0, NULL)"),
             {++tickle, id, today, today, note});
    }
    Exec(d,
         QStringLiteral("INSERT INTO deadline (id, dstatus_id, date, description, note) VALUES "
                        "(1, 1, ?, ?, ?)"),
         {today,
          QStringLiteral("Send the \"Spring & Summer\" <b>catalogue</b> to every customer of the North-East region"),
          note});
    Exec(d,
         QStringLiteral("INSERT INTO item (id, name, sku, description, defaultprice, turnrate) VALUES "
                        "(1, ?, 'SKU-0000-1234-5678', ?, 1234567.89, 30), (2, 'Tea', 'T', 'Tea', 4.5, 0)"),
         {QStringLiteral("Deluxe Anti-Ageing Night Cream & Serum <b>Gift Set</b> (Limited Edition)"), note});
    // The figures are there for their width and need not add up: 9999 pieces at 1234567.89 alone
    // come to more than 12 billion, far above the total stored here.
    Exec(d,
         QStringLiteral("INSERT INTO orders (id, contact_id, date, invoice, tax, shipping, discount, total) VALUES "
                        "(1, 2, ?, 'INV-2026-000012345', 98765.43, 1234.5, 100, 12345678.9)"),
         {today});
    Exec(d, QStringLiteral("INSERT INTO order_item (order_id, item_id, qty, price, line) VALUES (1, 1, 9999, "
                           "1234567.89, 1), (1, 2, 1, 4.5, 2)"));
    // Comes last, because the inserts above set their ids by hand and the last used ones are
    // settled only when all rows are in.
    d.UpdateLastValues();
}

}  // namespace

// One program and one main window serve all the tests, which switch it between the two sizes. Two
// of them visit the same windows through walkMainWindow and walkDialogs; screenPass decides
// whether walk() measures the window against a screen or its texts against their room. Findings
// are gathered in 'problems' and judged at the end, so one bad window does not hide the next.
class TestWindowFit : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgram> program;
    std::unique_ptr<WindowModules> modules;  // outlives the window
    std::unique_ptr<TFrmMainForm> window;
    // Emptied at the start of each walk through the windows, so a size is judged by its own
    // findings only.
    QStringList problems;
    // Sum of the text problems over both sizes, reported when the tests are done. The screen pass
    // does not add to it.
    int total = 0;

    QSet<QString> seen;  // each problem once, at the first window it showed in

    // Set while every window is checked against a laptop screen instead of its texts.
    bool screenPass = false;

    // A 1366 x 768 screen less a title bar: the window as shown, and as small as it can be
    // made, must fit, or its bottom buttons fall off the screen.
    void fitsScreen(QWidget *w, const QString &name)
    {
        const QString title =
            name + (window && window->isLargeScreen() ? QStringLiteral(" large") : QStringLiteral(" normal"));
        // The title becomes the file name, with each run of other characters turned into one
        // underscore: "main window, contact 2, address 0 normal" is saved as
        // main_window_contact_2_address_0_normal.png. The folder must exist already, as saving
        // does not create it.
        if (const QByteArray shots = qgetenv("VRN_SHOTS_DIR"); !shots.isEmpty())
            w->grab().save(QDir(QString::fromLocal8Bit(shots))
                               .filePath(QString(title).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")),
                                                                QStringLiteral("_"))
                                         + QStringLiteral(".png")));
        // The title bar leaves 768 - 32 = 736 pixels of height.
        const QSize room(1366, 768 - kTitleBar);
        // Qt gives window sizes in its own units, which at a ratio of 1.25 are larger than screen
        // pixels: a window of 1100 by 600 takes 1375 by 750 and fits in neither direction,
        // although its plain numbers would pass.
        const qreal ratio = w->window()->devicePixelRatioF();  // screen pixels per window pixel
        const QSize shown = (QSizeF(w->window()->size()) * ratio).toSize();
        const QSize least = (QSizeF(w->window()->minimumSize()) * ratio).toSize();
        if (shown.width() > room.width() || shown.height() > room.height() || least.width() > room.width()
            || least.height() > room.height())
            problems << QStringLiteral("%1: %2 x %3 (at least %4 x %5) on a 1366 x 768 screen")
                            .arg(title)
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(least.width())
                            .arg(least.height());
    }

    void walk(QWidget *w, const QString &name)
    {
        // In the screen pass no texts are measured, and 'seen' is left alone.
        if (screenPass) {
            fitsScreen(w, name);
            return;
        }
        const QString mode = window && window->isLargeScreen() ? QStringLiteral("large") : QStringLiteral("normal");
        const QString title = name + QLatin1Char(' ') + mode;
        // Each problem comes back as the title, a colon and a space, then what was found. The key
        // below drops everything up to the first such colon, so a window name passed in here must
        // not contain one.
        for (const QString &p : WindowFitProblemsAllPages(w, title)) {
            // The same control and text seen again from another contact, tab or row.
            QString key = p.mid(p.indexOf(QStringLiteral(": ")) + 2);
            // Cell positions are dropped too: "cell 3,12" and "cell 4,12" both become "cell", so
            // the same text cut in several rows counts once.
            key.replace(QRegularExpression(QStringLiteral("cell \\d+,\\d+")), QStringLiteral("cell"));
            if (!seen.contains(key)) {
                seen.insert(key);
                // The full message is kept, with the window in which the problem was met first.
                problems << p;
            }
        }
        const QByteArray shots = qgetenv("VRN_SHOTS_DIR");
        if (!shots.isEmpty()) {
            QString file = name + QLatin1Char('-') + mode;
            file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
            w->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(file + QStringLiteral(".png")));
        }
    }

    // Opens a modal dialog through open, walks it with every page, and closes it.
    void walkDialog(const QString &name, const std::function<void()> &open)
    {
        // The call to open() blocks in the dialog's event loop, so the work is done by a timer
        // that fires inside that loop. The references the callback captures stay valid because the
        // timer is local: it dies with this function, and a dialog that never opens leaves no
        // callback behind.
        bool opened = false;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            // Without a modal window 'opened' stays false, and that is reported after open() has
            // returned.
            if (!dialog)
                return;
            opened = true;
            walk(dialog, name);
            // Closing a dialog may ask a question, which nobody is there to answer, so two answers
            // are laid ready first.
            program->ui().answers = {UserInteraction::Yes, UserInteraction::Yes};
            // The contact editor is left through its own cancel step; other dialogs are simply
            // rejected.
            if (auto *editor = qobject_cast<TFrmEditRecord *>(dialog))
                editor->CancelClicked();
            else if (auto *d = qobject_cast<QDialog *>(dialog))
                d->reject();
            // A dialog that is still open after that is ended by force, as open() would otherwise
            // never return and the test would hang.
            if (auto *d = qobject_cast<QDialog *>(dialog); d && d->isVisible())
                d->done(QDialog::Rejected);
            // Answers left over must not reply to a question of the next dialog.
            program->ui().answers.clear();
        });
        // Started before open(), since nothing after that call runs until the dialog has closed.
        timer.start(0);
        open();
        if (!opened)
            problems << name + QStringLiteral(": did not open");
    }

    void showContact(int id)
    {
        // The program's clock is moved on by a second each time, so no two contacts are shown at
        // the same moment.
        Clock::setNow(Clock::now().addSecs(1));
        window->GoToContact(id);
        window->LoadContact(false);
    }

    // Shows every hard contact with its three addresses and on each visible tab of the contact
    // pages. The other tab set is visited once at the end, while contact 7 is still shown.
    void walkMainWindow()
    {
        TFrmMainForm &w = *window;
        for (int id : kHostile) {
            showContact(id);
            for (int address = 0; address < 3; ++address) {
                w.AddressClicked(address);
                walk(&w, QStringLiteral("main window, contact %1, address %2").arg(id).arg(address));
            }
            for (int tab = 0; tab < child<QTabWidget>(&w, QStringLiteral("PageControlContact"))->count(); ++tab) {
                // A hidden tab is out of a user's reach, so its page is not measured.
                if (!child<QTabWidget>(&w, QStringLiteral("PageControlContact"))->isTabVisible(tab))
                    continue;
                child<QTabWidget>(&w, QStringLiteral("PageControlContact"))->setCurrentIndex(tab);
                // The tree is visible only while its own tab is the current one, so this step does
                // nothing on the other tabs.
                if (auto *tree = w.findChild<QTreeWidget *>(QStringLiteral("TreeView1")); tree && tree->isVisible()) {
                    // A node clicked: its person's name goes on the button.
                    if (QTreeWidgetItem *root = tree->topLevelItem(0); root && root->childCount() > 0) {
                        tree->setCurrentItem(root->child(0));
                        // Selecting an item in code does not send itemClicked, so the signal is
                        // sent by hand to get the effect of a real click.
                        Q_EMIT tree->itemClicked(root->child(0), 0);
                    }
                }
                walk(&w, QStringLiteral("main window, contact %1, %2")
                             .arg(id)
                             .arg(child<QTabWidget>(&w, QStringLiteral("PageControlContact"))->tabText(tab).trimmed()));
            }
        }
        // Both tab sets are put back to their first page, so the dialogs that follow and the next
        // size start from the same view.
        child<QTabWidget>(&w, QStringLiteral("PageControlContact"))->setCurrentIndex(0);
        for (int tab = 0; tab < child<QTabWidget>(&w, QStringLiteral("PageControlPersistent"))->count(); ++tab) {
            child<QTabWidget>(&w, QStringLiteral("PageControlPersistent"))->setCurrentIndex(tab);
            walk(&w, QStringLiteral("main window, %1")
                         .arg(child<QTabWidget>(&w, QStringLiteral("PageControlPersistent"))->tabText(tab)));
        }
        child<QTabWidget>(&w, QStringLiteral("PageControlPersistent"))->setCurrentIndex(0);
    }

    // Opens each dialog the way the program does where there is a button or menu item for it, and
    // directly otherwise. All are cancelled, so the rows from FillHostile stay as they are for the
    // later dialogs and for the second size.
    void walkDialogs()
    {
        TFrmMainForm &w = *window;
        showContact(2);
        walkDialog(QStringLiteral("contact editor (new)"),
                   [&] { child<QPushButton>(&w, QStringLiteral("bb_add"))->click(); });
        for (int id : kHostile) {
            showContact(id);
            walkDialog(QStringLiteral("contact editor %1").arg(id),
                       [&] { child<QPushButton>(&w, QStringLiteral("bb_edit"))->click(); });
        }
        showContact(2);
        walkDialog(QStringLiteral("personal info editor"),
                   [&] { EditRecordForm(modules->data, modules->prefs, &w)->EditProfile(2, false); });
        // A dialog opened by its menu item.
        auto menuItem = [&w](const char *name) {
            // The name is captured as a bare pointer, so callers must pass string literals, which
            // outlive the returned function.
            return [&w, name] { child<QAction>(&w, QLatin1String(name))->trigger(); };
        };
        walkDialog(QStringLiteral("group editor"), menuItem("MGroupManagement"));
        walkDialog(QStringLiteral("goal wizard"), menuItem("MGoalWizard"));
        walkDialog(QStringLiteral("search by contact"), menuItem("MSearchContact"));
        walkDialog(QStringLiteral("search by transaction"), menuItem("MSearchTransaction"));
        walkDialog(QStringLiteral("sales mentor"), menuItem("MSalesMentor"));
        walkDialog(QStringLiteral("preferences"), menuItem("MPreferences"));
        walkDialog(QStringLiteral("about"), menuItem("MAbout"));
        walkDialog(QStringLiteral("feedback"), menuItem("MFeedback"));
        walkDialog(QStringLiteral("import wizard"), menuItem("MImport"));
        walkDialog(QStringLiteral("activity editor (new)"), [&] { FrmEditAction(modules->data)->ScheduleActivity(2); });
        // Activity 101 is contact 2's open one for today with a time; the next line can complete
        // the same activity because this editor is cancelled.
        walkDialog(QStringLiteral("activity editor (edit)"), [&] { FrmEditAction(modules->data)->EditActivity(101); });
        walkDialog(QStringLiteral("complete activity"), [&] { FrmAddNote(modules->data)->CompleteActivity(101); });
        walkDialog(QStringLiteral("note editor (new)"), [&] { FrmAddNote(modules->data)->AddNote(2, false); });
        walkDialog(QStringLiteral("priority note (new)"), [&] { FrmAddNote(modules->data)->AddNote(2, true); });
        walkDialog(QStringLiteral("note editor (edit)"), [&] { FrmAddNote(modules->data)->EditNote(104); });
        // The temporary dialog object lives until the end of the whole expression, and so until
        // the modal call has returned.
        walkDialog(QStringLiteral("deadline (new)"), [&] { TFrmDeadline(*dm, &w).NewDeadline(); });
        walkDialog(QStringLiteral("deadline (edit)"), [&] { TFrmDeadline(*dm, &w).EditDeadline(1); });
        walkDialog(QStringLiteral("order editor (new)"), [&] { TFrmAddEditOrder(*dm, *Prefs, &w).AddOrder(2); });
        walkDialog(QStringLiteral("order editor (edit)"), [&] { TFrmAddEditOrder(*dm, *Prefs, &w).EditOrder(1); });
        // The long item name is handed in so that the dialog opens with its name already filled.
        walkDialog(QStringLiteral("item"), [&] {
            TFrmAddEditItem(*dm, &w).AddItem(
                QStringLiteral("Deluxe Anti-Ageing Night Cream & Serum <b>Gift Set</b> (Limited Edition)"));
        });
        walkDialog(QStringLiteral("tax rate"), [&] { TFrmTaxRate(&w).exec(); });
        // The wizard is shown directly, since start-up runs it only on a database without
        // contacts.
        walkDialog(QStringLiteral("set-up wizard"),
                   [&] { TFrmFirstTimeWizard(modules->data, modules->prefs, &w).exec(); });
    }

private Q_SLOTS:
    // One program and one main window for both sizes: the activity editors live as long as
    // the window's data module, as they do in the program.
    void initTestCase()
    {
        // Other screen sizes than the one asked for would measure something else.
        // (At 120 dots per inch the screen's pixels are a quarter larger than the windows'.)
        const QScreen *screen = QGuiApplication::primaryScreen();
        // Geometry is given in Qt's units, so it is scaled back first: at a ratio of 1.25, a
        // screen of 1280 by 1024 reads as 1024 by 819, and 1024 by 1023.75 rounds to the size
        // asked for.
        QCOMPARE((QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize(), ScreenSize());
        program = std::make_unique<TestProgram>();
        // Set before the window is built, so that the tests begin at the normal size.
        LargeFonts = false;
        // The database must be filled before the modules and the window come to read it.
        FillHostile(program->databasePath());
        window.reset();
        modules = std::make_unique<WindowModules>();
        window = std::make_unique<TFrmMainForm>(modules->data, modules->prefs);
        // When start-up fails, the messages it told are printed as the reason.
        QVERIFY2(window->FormCreate(program->folder() + QStringLiteral("vrn")),
                 qPrintable(program->ui().messages.join(QLatin1Char('|'))));
        // Invoices must be on, or the transactions tab stays hidden and walkMainWindow passes over
        // it.
        Prefs->Set(QStringLiteral("UseInvoices"), QStringLiteral("Yes"));
        Prefs->Set(QStringLiteral("UseNetwork"), QStringLiteral("Yes"));
        // Goals for every activity and indicator and one of each "Other", with a money goal:
        // the goal pages at their fullest (seven activity rows).
        for (const char *line :
             {"GoalsSet=Yes", "UsePhoneCalls=Yes", "UseFaceContacts=Yes", "UseParties=Yes", "UseProductDeliveries=Yes",
              "UseProductMailings=Yes", "UseReferrals=Yes", "UseOtherA1=Yes", "OtherActivity1Name=Open houses",
              "UseNewProspects=Yes", "UseNewCustomers=Yes", "UseNewAssociates=Yes", "UseSalesClosed=Yes",
              "UseContractsSigned=Yes", "UseOtherI1=Yes", "OtherIndicator1Name=Referral partners", "TotalRevenue=Yes",
              "RevenueGoal=1250.50", "PhoneGoal=60"}) {
            // Each entry is split at its first equals sign: "RevenueGoal=1250.50" sets RevenueGoal
            // to 1250.50.
            const QString l = QString::fromLatin1(line);
            Prefs->Set(l.section(QLatin1Char('='), 0, 0), l.section(QLatin1Char('='), 1));
        }
        // The preferences were changed after the window had been built, so it is told to follow
        // them, and each view gets the call that activating the window would give it.
        window->ApplyPreferenceEffects();
        for (MainView *v : window->views())
            v->windowActivated();
        window->show();
        // Sizes and visibility mean something only once the window is really up, and the walks
        // depend on both.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanupTestCase()
    {
        // The window goes first because it uses the modules, and the program's folder with the
        // database goes last. Left to the members' destructors, this would happen only after the
        // closing report.
        window.reset();
        modules.reset();
        program.reset();
        qInfo("window-fit: %d clipped texts in all", total);
    }

    // Every window fits a 1366 x 768 screen at both sizes; ctest runs this at 96 and at 120
    // dots per inch (QT_FONT_DPI=120), where fonts and the layouts around them grow by a quarter.
    void everyWindowFitsTheScreen_data() { everyWindowFitsItsText_data(); }
    void everyWindowFitsTheScreen()
    {
        QFETCH(bool, large);
        QVERIFY(window);
        // The call only flips the size, so it is made just when the window is at the other one.
        // That makes the rows independent of their order.
        if (large != window->isLargeScreen())
            window->ToggleLargeScreen();
        problems.clear();
        screenPass = true;
        walkMainWindow();
        walkDialogs();
        // Reset before the check below, which returns on failure; left set, it would turn the text
        // test that follows into a second screen pass.
        screenPass = false;
        // Each finding is printed on its own, as the failure message carries only their number.
        for (const QString &p : std::as_const(problems))
            qInfo("%s", qPrintable(p));
        QVERIFY2(problems.isEmpty(),
                 qPrintable(QStringLiteral("%1 windows do not fit the screen (listed above)").arg(problems.size())));
    }

    // The screen test and the goal row test take their rows from here too, so a size added here is
    // tested in all three.
    void everyWindowFitsItsText_data()
    {
        QTest::addColumn<bool>("large");
        QTest::newRow("normal size") << false;
        QTest::newRow("large size") << true;
    }
    void everyWindowFitsItsText()
    {
        QFETCH(bool, large);
        QVERIFY(window);
        if (large != window->isLargeScreen())
            window->ToggleLargeScreen();
        QCOMPARE(window->isLargeScreen(), large);
        problems.clear();
        // A text that is cut at both sizes is reported for each of them, because the memory of
        // known problems starts afresh with every row.
        seen.clear();

        walkMainWindow();
        walkDialogs();

        // Added before the check, since a failing check leaves the function and the sum would miss
        // this size.
        total += int(problems.size());
        qInfo("window-fit: %d clipped texts at the %s size", int(problems.size()), large ? "large" : "normal");
        for (const QString &p : std::as_const(problems))
            qInfo("%s", qPrintable(p));
        QVERIFY2(problems.isEmpty(),
                 qPrintable(QStringLiteral("%1 texts do not fit (listed above)").arg(problems.size())));
    }

    // Seven activities fit their panel at either size while the page has room for them: no
    // row is shown half and scrolled to.
    void goalRowsShowWhole_data() { everyWindowFitsItsText_data(); }
    // Relies on the goals that initTestCase switched on, seven of them activities, and on the
    // window being shown already.
    void goalRowsShowWhole()
    {
        QFETCH(bool, large);
        if (large != window->isLargeScreen())
            window->ToggleLargeScreen();
        auto *pages = child<QTabWidget>(window.get(), QStringLiteral("PageControlPersistent"));
        for (const char *page : {"ts_daily", "ts_weekly"}) {
            pages->setCurrentWidget(child<QWidget>(window.get(), QLatin1String(page)));
            // The page just chosen is laid out only when its events are handled; measured earlier,
            // the grids could still have their old sizes.
            QApplication::processEvents();
            for (TAdvGrid *grid : pages->currentWidget()->findChildren<TAdvGrid *>()) {
                if (!grid->isVisible())
                    continue;
                // A grid without data rows would pass the next check without showing anything, so
                // it counts as a failure.
                QVERIFY2(grid->dataRowCount() > 0, qPrintable(grid->objectName()));
                const QRect last = grid->visualRect(grid->model()->index(grid->rowCount() - 1, 0));
                // Both conditions are needed: a scroll range of zero says that there is nothing to
                // scroll to, and the rectangle says that the last row lies wholly inside the
                // visible area. Both are in the viewport's coordinates.
                QVERIFY2(grid->verticalScrollBar()->maximum() == 0 && grid->viewport()->rect().contains(last),
                         qPrintable(QStringLiteral("%1: %2 rows, the last at %3..%4 of %5")
                                        .arg(grid->objectName())
                                        .arg(grid->dataRowCount())
                                        .arg(last.top())
                                        .arg(last.bottom())
                                        .arg(grid->viewport()->height())));
            }
        }
        // Leaves the window on its first page, as the walks do.
        pages->setCurrentIndex(0);
    }
};

// Written out instead of using the test macro, because the platform and its screen must be settled
// before the application object exists.
int main(int argc, char **argv)
{
    // Offscreen, one screen of 1280 x 1024 (or VRN_WINDOWFIT_SCREEN) at 96 dots per inch
    // (or QT_FONT_DPI); under a real display (for screenshots) the display's own screen is used.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Stays empty when a real display is used, and then there is no file to remove at the end.
    QString config;
    if (platform.isEmpty() || platform.startsWith("offscreen")) {
        // The process id keeps runs at different resolutions, which may go on side by side, from
        // sharing a file. It can be asked for before an application object exists.
        config = QDir::temp().filePath(QStringLiteral("vrn-windowfit-%1.json").arg(QCoreApplication::applicationPid()));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        file.write(QStringLiteral(R"({"screens": [{"name": "big", "x": 0, "y": 0, "width": %1, "height": %2,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(ScreenSize().width())
                       .arg(ScreenSize().height())
                       .toUtf8());
        // Closed here so that the whole text is on disk before the platform plugin reads it.
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    }
    int result = 0;
    {
        // The inner block ends the test object and then the application before the screen file is
        // removed. The test is declared second, so the widgets it may still hold go while the
        // application is alive.
        QApplication app(argc, argv);
        TestWindowFit test;
        result = QTest::qExec(&test, argc, argv);
    }
    if (!config.isEmpty())
        QFile::remove(config);
    // The test result is passed on to the caller; 2 is returned earlier when the screen file could
    // not be written.
    return result;
}

#include "tst_windowfit.moc"
