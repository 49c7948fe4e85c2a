#include "bench/interactive/BenchSteps.h"

#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "mainwindow/FrmMainFormUnit.h"
#include "search/FrmSearchUnit.h"
#include "app/GlobalsUnit.h"
#include "data/NameOrder.h"
#include "tests/support/TestHarness.h"
#include "tests/support/WindowModules.h"
#include "data/TickleStore.h"
#include "activities/TicklePane.h"
#include "transactions/TransactionsTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 0));

// BENCH_STEPS, when set, is a pattern that picks the steps to time (for example "tickler|tab:"),
// so that one piece can be measured again without the others.
bool wanted(const QString &step)
{
    static const QRegularExpression pattern(qEnvironmentVariable("BENCH_STEPS"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.pattern().isEmpty() || pattern.match(step).hasMatch();
}

double cpuMillis()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

qint64 realtimeNs()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(const QString &step, const std::vector<double> &cpu, const std::vector<double> &wall)
{
    std::printf("%s\t%.3f\t%.3f\n", qPrintable(step), median(cpu), median(wall));
    std::fflush(stdout);
}

// What the user sees after a step: the events the step posted handled (deferred loads,
// layouts), then the window painted at once.
void settle(QWidget *window)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    window->repaint();
}

// Every timed stretch runs inside this one function, so that callgrind can count the steps
// alone, without their untimed set-up (see bench_interactive.cpp for the command).
[[gnu::noinline]] void timedStretch(const std::function<void()> &stretch) { stretch(); }

class Steps {
public:
    Steps(TFrmMainForm &w, int repeats) : w(w), m_repeats(repeats) {}

    // Times 'action' (with the window painted after it) 'repeats' times, each after an
    // untimed 'setup' that puts the window in the state the step starts from.
    void time(const QString &step, const std::function<void(int)> &setup, const std::function<void(int)> &action)
    {
        if (!wanted(step))
            return;
        std::vector<double> cpu, wall;
        for (int r = 0; r < m_repeats; ++r) {
            if (setup)
                setup(r);
            settle(&w);
            QElapsedTimer clock;
            const double start = cpuMillis();
            clock.start();
            timedStretch([&] {
                action(r);
                settle(&w);
            });
            wall.push_back(clock.nsecsElapsed() / 1e6);
            cpu.push_back(cpuMillis() - start);
        }
        report(step, cpu, wall);
    }

    // Times a modal dialog that 'open' shows: from the call to the dialog's first paint,
    // and from its Cancel to the main window painted again. The first opening is reported
    // on its own when 'firstApart' (it may build the dialog).
    void timeDialog(const QString &step, const std::function<void(int)> &setup, const std::function<void(int)> &open,
                    bool firstApart)
    {
        if (!wanted(step))
            return;
        std::vector<double> cpuOpen, wallOpen, cpuClose, wallClose;
        for (int r = 0; r < m_repeats + (firstApart ? 1 : 0); ++r) {
            if (setup)
                setup(r);
            settle(&w);
            QElapsedTimer clock;
            double start = cpuMillis(), shownCpu = -1;
            qint64 shownWall = -1;
            QTimer::singleShot(0, &w, [&] {
                QWidget *dialog = QApplication::activeModalWidget();
                if (!dialog)
                    return;
                dialog->repaint();
                shownCpu = cpuMillis();
                shownWall = clock.nsecsElapsed();
                dialog->close();
            });
            clock.start();
            open(r);
            settle(&w);
            if (shownCpu < 0) {
                std::fprintf(stderr, "%s: no dialog was shown\n", qPrintable(step));
                return;
            }
            if (firstApart && r == 0) {
                report(step + QStringLiteral(": first opening"), {shownCpu - start}, {shownWall / 1e6});
                continue;
            }
            cpuOpen.push_back(shownCpu - start);
            wallOpen.push_back(shownWall / 1e6);
            cpuClose.push_back(cpuMillis() - shownCpu);
            wallClose.push_back((clock.nsecsElapsed() - shownWall) / 1e6);
        }
        report(step + QStringLiteral(": open to first paint"), cpuOpen, wallOpen);
        report(step + QStringLiteral(": Cancel to main window painted"), cpuClose, wallClose);
    }

private:
    TFrmMainForm &w;
    int m_repeats;
};

int scalar(const QString &sql)
{
    QSqlQuery q = dm->AdsConnection1.run(sql);
    return q.next() ? q.value(0).toInt() : 0;
}

// Times a search: 'prepare' sets the criteria (untimed), then Go is clicked and the window
// painted.
void timeSearchStep(TFrmSearch &search, int repeats, const QString &step, const std::function<void()> &prepare,
                    QPushButton *go)
{
    if (!wanted(step))
        return;
    std::vector<double> cpu, wall;
    for (int r = 0; r < repeats; ++r) {
        prepare();
        settle(&search);
        QElapsedTimer clock;
        const double start = cpuMillis();
        clock.start();
        timedStretch([&] {
            go->click();
            settle(&search);
        });
        wall.push_back(clock.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMillis() - start);
    }
    report(step, cpu, wall);
}

// An item bought in the last year by the same 100 contacts, spread over the list, at both
// sizes, and by no one else: its buyers fill more than a screen at both sizes, so the step
// compares like with like (any item of the history has about 300 buyers in a year at the
// large size and 8 at the small one). Written for the step and removed after it.
class PopularItem {
public:
    PopularItem()
    {
        Connection &c = dm->AdsConnection1;
        TransactionGuard guard(c);
        item = scalar(QStringLiteral("SELECT MAX(id) FROM item")) + 1;
        const int order = scalar(QStringLiteral("SELECT MAX(id) FROM orders"));
        const int stride = scalar(QStringLiteral("SELECT COUNT(*) FROM people")) / 100;
        c.run(QStringLiteral("INSERT INTO item (id, name, sku, description, defaultprice, turnrate) "
                             "VALUES (?, 'Popular item', 'SKU-P', 'Bought by a hundred', 5, 0)"),
              {item});
        c.run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99) "
                             "INSERT INTO orders (id, contact_id, date, invoice, total) "
                             "SELECT ? + 1 + i, 7 + i * ?, date(?, '-' || (i * 3) || ' days'), 'P-' || i, 5 FROM n"),
              {order, stride, dateToDb(kNow.date())});
        c.run(QStringLiteral("INSERT INTO order_item (order_id, item_id, qty, price, line) "
                             "SELECT id, ?, 1, 5, 1 FROM orders WHERE id > ?"),
              {item, order});
        firstOrder = order + 1;
        guard.commit();
    }
    ~PopularItem()
    {
        Connection &c = dm->AdsConnection1;
        TransactionGuard guard(c);
        c.run(QStringLiteral("DELETE FROM order_item WHERE item_id = ?"), {item});
        c.run(QStringLiteral("DELETE FROM orders WHERE id >= ?"), {firstOrder});
        c.run(QStringLiteral("DELETE FROM item WHERE id = ?"), {item});
        guard.commit();
    }
    PopularItem(const PopularItem &) = delete;
    PopularItem &operator=(const PopularItem &) = delete;
    int item = 0;

private:
    int firstOrder = 0;
};

// The start-up, timed in fresh processes (median of 'runs').
void timeStartUp(const QString &folder, const QString &program, int runs)
{
    if (!wanted(QStringLiteral("start-up")))
        return;
    std::vector<double> cpu, wall, peak;
    for (int r = 0; r < runs + 1; ++r) {  // the first run writes the ini file a later start-up reads
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 start = realtimeNs();
        child.start(program, {QStringLiteral("startup"), folder, QString::number(start)});
        child.waitForFinished(-1);
        const QStringList f = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char('\t'));
        if (child.exitCode() != 0 || f.size() != 3) {
            std::fprintf(stderr, "start-up failed (exit code %d)\n", child.exitCode());
            return;
        }
        if (r == 0)
            continue;
        cpu.push_back(f[0].toDouble());
        wall.push_back(f[1].toDouble());
        peak.push_back(f[2].toDouble());
    }
    report(QStringLiteral("start-up to the first painted main window"), cpu, wall);
    std::printf("start-up\t%.0f\n", median(peak));
}

}  // namespace

int RunStartUp(const QString &folder, qint64 startNs)
{
    Clock::setNow(kNow);
    auto previous = setUi(std::make_unique<RecordingUi>());
    int code = 0;
    {
        WindowModules modules;
        TFrmMainForm window(modules.data, modules.prefs);
        if (window.FormCreate(folder + QStringLiteral("vrn"))) {
            window.show();
            settle(&window);
            const double cpu = cpuMillis();
            const double wall = (realtimeNs() - startNs) / 1e6;
            std::printf("%.3f\t%.3f\t%.1f\n", cpu, wall, peakMegabytes());
        } else {
            code = 1;
        }
        Closing = true;  // no automatic backup at the end of a benchmark
    }
    setUi(std::move(previous));
    return code;
}

int RunSteps(const QString &folder, const QString &program)
{
    const bool large = [&] {
        Tdm probe;
        probe.Connect(folder + QStringLiteral("data/five.add"));
        QSqlQuery q = probe.AdsConnection1.run(QStringLiteral("SELECT COUNT(*) FROM people"));
        return q.next() && q.value(0).toInt() > 10000;
    }();
    // The small size's steps are short and cheap: more repeats steady their median.
    // BENCH_REPEATS sets another number for both (a run under callgrind needs only a few).
    const int asked = qEnvironmentVariableIntValue("BENCH_REPEATS");
    const int repeats = asked > 0 ? asked : large ? 9 : 31;
    timeStartUp(folder, program, large ? 5 : 7);

    Clock::setNow(kNow);
    auto previous = setUi(std::make_unique<RecordingUi>());
    WindowModules modules;
    TFrmMainForm w(modules.data, modules.prefs);
    if (!w.FormCreate(folder + QStringLiteral("vrn"))) {
        std::fprintf(stderr, "start-up failed on %s\n", qPrintable(folder));
        return 1;
    }
    w.show();
    w.activateWindow();
    settle(&w);
    Steps steps(w, repeats);
    // The window's controls the steps use, found once by their object names.
    auto *cb_groups = w.findChild<QComboBox *>(QStringLiteral("cb_groups"));
    auto *PageControlContact = w.findChild<QTabWidget *>(QStringLiteral("PageControlContact"));
    auto *PageControlPersistent = w.findChild<QTabWidget *>(QStringLiteral("PageControlPersistent"));
    auto *bb_edit = w.findChild<QPushButton *>(QStringLiteral("bb_edit"));
    auto *TS_Activities = w.findChild<QWidget *>(QStringLiteral("TS_Activities"));
    auto *TS_Downline = w.findChild<QWidget *>(QStringLiteral("TS_Downline"));
    auto *TS_Groups = w.findChild<QWidget *>(QStringLiteral("TS_Groups"));
    auto *TS_Notes = w.findChild<QWidget *>(QStringLiteral("TS_Notes"));
    auto *TS_Personal = w.findChild<QWidget *>(QStringLiteral("TS_Personal"));
    auto *TS_Reminders = w.findChild<QWidget *>(QStringLiteral("TS_Reminders"));
    auto *TS_Tickle = w.findChild<QWidget *>(QStringLiteral("TS_Tickle"));
    auto *TS_Transactions = w.findChild<QWidget *>(QStringLiteral("TS_Transactions"));
    auto *ts_daily = w.findChild<QWidget *>(QStringLiteral("ts_daily"));
    auto *ts_weekly = w.findChild<QWidget *>(QStringLiteral("ts_weekly"));

    const int sponsor =
        scalar(QStringLiteral("SELECT MIN(id) FROM people WHERE sponsor_id = 0 AND c1_lname LIKE 'Down%'"));
    const int all = cb_groups->findData(0), small = cb_groups->findData(3);
    const int busy[2] = {5, 6};
    auto goTo = [&w](int id) {
        w.GoToContact(id);
        w.LoadContact(false);
    };

    steps.time(QStringLiteral("paint of the main window alone (the floor)"), nullptr, [](int) {});

    // The contact browser, with the Activities tab in front as at start-up.
    PageControlContact->setCurrentWidget(TS_Activities);
    steps.time(
        QStringLiteral("group: All"), [&](int) { w.GroupChosen(small); }, [&](int) { w.GroupChosen(all); });
    steps.time(
        QStringLiteral("group: a group of 25"), [&](int) { w.GroupChosen(all); }, [&](int) { w.GroupChosen(small); });
    w.GroupChosen(all);
    steps.time(QStringLiteral("letter click (M, S in turn)"), nullptr,
               [&](int r) { w.LetterClicked(r % 2 ? 19 : 13); });
    steps.time(QStringLiteral("next"), nullptr, [&](int) {
        w.StepPressed(+1);
        w.StepReleased();
    });
    steps.time(QStringLiteral("previous"), nullptr, [&](int) {
        w.StepPressed(-1);
        w.StepReleased();
    });
    steps.time(
        QStringLiteral("address: Work 1"), [&](int r) { goTo(busy[r % 2]); }, [&](int) { w.AddressClicked(1); });
    // Each address step shows contacts 5 and 6, whose rows are the same at both sizes, also
    // when it is picked alone: the contact shown at start-up differs between the sizes.
    steps.time(
        QStringLiteral("address: Home"),
        [&](int r) {
            goTo(busy[r % 2]);
            w.AddressClicked(1);
        },
        [&](int) { w.AddressClicked(0); });

    // Each contact tab, opened on a contact the tab has not shown yet (5 and 6 in turn).
    struct Tab {
        const char *name;
        QWidget *page;
    };
    const Tab tabs[] = {{"Personal Info", TS_Personal}, {"Groups", TS_Groups}, {"Relationships", TS_Downline},
                        {"Activities", TS_Activities},  {"Notes", TS_Notes},   {"Transactions", TS_Transactions}};
    for (const Tab &tab : tabs) {
        QWidget *other = tab.page == TS_Groups ? TS_Personal : TS_Groups;
        steps.time(
            QStringLiteral("tab: %1").arg(QLatin1String(tab.name)),
            [&](int r) {
                PageControlContact->setCurrentWidget(other);
                goTo(busy[r % 2]);
            },
            [&](int) { PageControlContact->setCurrentWidget(tab.page); });
    }
    steps.time(
        QStringLiteral("tab: Relationships of the biggest sponsor (289 / 11,001)"),
        [&](int) {
            PageControlContact->setCurrentWidget(TS_Groups);
            goTo(busy[0]);
            goTo(sponsor);
        },
        [&](int) { PageControlContact->setCurrentWidget(TS_Downline); });

    // The right-hand pane: the Tickle page and each view of the tickler.
    PageControlContact->setCurrentWidget(TS_Activities);
    goTo(busy[0]);
    steps.time(
        QStringLiteral("Tickle page (view Today)"), [&](int) { PageControlPersistent->setCurrentWidget(TS_Reminders); },
        [&](int) { PageControlPersistent->setCurrentWidget(TS_Tickle); });
    PageControlPersistent->setCurrentWidget(TS_Tickle);
    if (auto *pane = w.findChild<TTicklePane *>()) {
        const std::pair<const char *, int> views[] = {
            {"Today", ViewToday}, {"This Week", ViewThisWeek}, {"This Month", ViewThisMonth}, {"All", ViewAll}};
        for (const auto &view : views)
            steps.time(
                QStringLiteral("tickler view: %1").arg(QLatin1String(view.first)),
                [&](int) { pane->SetView(view.second == ViewToday ? ViewThisWeek : ViewToday); },
                [&](int) { pane->SetView(view.second); });
        // The first view after a write, which reads again what is kept until the data
        // changes. The write (one activity's note, as saving an activity does) is made while
        // another page shows: a showing tickler would notice it and read itself again untimed.
        for (const auto &view : {views[0], views[3]})
            steps.time(
                QStringLiteral("Tickle page (view %1), after a write").arg(QLatin1String(view.first)),
                [&](int) {
                    PageControlPersistent->setCurrentWidget(TS_Reminders);
                    pane->SetView(view.second);
                    dm->AdsConnection1.run(
                        QStringLiteral("UPDATE tickle SET note = note WHERE id = (SELECT MIN(id) FROM tickle)"));
                },
                [&](int) { PageControlPersistent->setCurrentWidget(TS_Tickle); });
        PageControlPersistent->setCurrentWidget(TS_Tickle);
        pane->SetView(ViewToday);
    }

    // Activation of the main window (the goal figures are read again then).
    std::fprintf(stderr, "activation: %s\n", w.isActiveWindow() ? "the window's own event" : "the views' calls");
    auto activate = [&](int) {
        if (w.isActiveWindow()) {
            QEvent change(QEvent::ActivationChange);
            QApplication::sendEvent(&w, &change);
        } else {
            for (MainView *v : w.views())
                v->windowActivated();
        }
    };
    PageControlPersistent->setCurrentWidget(ts_daily);
    steps.time(QStringLiteral("window activated, Daily Goals showing"), nullptr, activate);
    PageControlPersistent->setCurrentWidget(ts_weekly);
    steps.time(QStringLiteral("window activated, Weekly Summary showing"), nullptr, activate);
    PageControlPersistent->setCurrentWidget(TS_Reminders);

    // The dialogs.
    steps.timeDialog(
        QStringLiteral("contact editor"), [&](int r) { goTo(busy[r % 2]); }, [&](int) { bb_edit->click(); }, true);
    PageControlContact->setCurrentWidget(TS_Transactions);
    if (auto *orders = w.findChild<TTransactionsTab *>())
        steps.timeDialog(
            QStringLiteral("order editor"),
            [&](int r) {
                goTo(busy[r % 2]);
                orders->SelectRow(1);
            },
            [&](int) { orders->EditOrder(); }, false);
    PageControlContact->setCurrentWidget(TS_Activities);

    // The search window: opening it, and the searches over the group "All" (the item buyers
    // over an item written for them, in a window opened after it).
    if (wanted(QStringLiteral("search window: open"))) {
        std::vector<double> cpu, wall;
        for (int r = 0; r < repeats; ++r) {
            QElapsedTimer clock;
            const double start = cpuMillis();
            clock.start();
            timedStretch([&] {
                TFrmSearch search(*dm, &w);
                search.show();
                settle(&search);
            });
            wall.push_back(clock.nsecsElapsed() / 1e6);
            cpu.push_back(cpuMillis() - start);
        }
        report(QStringLiteral("search window: open"), cpu, wall);
    }
    {
        TFrmSearch search(*dm, &w);
        search.show();
        settle(&search);
        auto timeSearch = [&](const QString &step, const std::function<void()> &prepare, QPushButton *go) {
            timeSearchStep(search, repeats, step, prepare, go);
        };
        auto contactSearch = [&](const char *field, const char *text) {
            return [&search, field, text] {
                search.findChild<QTabWidget *>(QStringLiteral("PageControl"))
                    ->setCurrentWidget(search.findChild<QWidget *>(QStringLiteral("ts_contacts")));
                search.findChild<QComboBox *>(QStringLiteral("cb_groupsC"))
                    ->setCurrentIndex(search.findChild<QComboBox *>(QStringLiteral("cb_groupsC"))->findData(0));
                search.findChild<QComboBox *>(QStringLiteral("cb_fields"))
                    ->setCurrentIndex(
                        search.findChild<QComboBox *>(QStringLiteral("cb_fields"))->findText(QLatin1String(field)));
                search.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QLatin1String(text));
            };
        };
        timeSearch(QStringLiteral("search: Last Name contains \"son\""), contactSearch("Last Name", "son"),
                   search.findChild<QPushButton *>(QStringLiteral("bb_goC")));
        timeSearch(QStringLiteral("search: City \"Salem\""), contactSearch("City", "Salem"),
                   search.findChild<QPushButton *>(QStringLiteral("bb_goC")));
        timeSearch(
            QStringLiteral("search: purchases over 1000"),
            [&search] {
                search.findChild<QTabWidget *>(QStringLiteral("PageControl"))
                    ->setCurrentWidget(search.findChild<QWidget *>(QStringLiteral("ts_transactions")));
                search.findChild<QComboBox *>(QStringLiteral("cb_groupsT"))
                    ->setCurrentIndex(search.findChild<QComboBox *>(QStringLiteral("cb_groupsT"))->findData(0));
                search.findChild<QCheckBox *>(QStringLiteral("cb_t1"))->setChecked(true);
                search.findChild<QComboBox *>(QStringLiteral("cb_TransType"))->setCurrentIndex(0);
                search.findChild<QComboBox *>(QStringLiteral("cb_transGreaterLess"))->setCurrentIndex(0);
                search.findChild<QLineEdit *>(QStringLiteral("Edit_NumTrans"))->setText(QStringLiteral("1000"));
            },
            search.findChild<QPushButton *>(QStringLiteral("bb_goT")));
        // The searches whose statement orders or groups every row before the first one.
        timeSearch(
            QStringLiteral("search: Last Name contains \"son\", by City"),
            [&search, byName = contactSearch("Last Name", "son")] {
                byName();
                search.findChild<QComboBox *>(QStringLiteral("cb_OrganizeC"))
                    ->setCurrentIndex(search.findChild<QComboBox *>(QStringLiteral("cb_OrganizeC"))
                                          ->findText(QStringLiteral("City")));
            },
            search.findChild<QPushButton *>(QStringLiteral("bb_goC")));
        search.findChild<QComboBox *>(QStringLiteral("cb_OrganizeC"))->setCurrentIndex(0);
        timeSearch(
            QStringLiteral("search: due to repurchase, any item"),
            [&search] {
                search.findChild<QTabWidget *>(QStringLiteral("PageControl"))
                    ->setCurrentWidget(search.findChild<QWidget *>(QStringLiteral("ts_transactions")));
                search.findChild<QComboBox *>(QStringLiteral("cb_groupsT"))
                    ->setCurrentIndex(search.findChild<QComboBox *>(QStringLiteral("cb_groupsT"))->findData(0));
                search.findChild<QCheckBox *>(QStringLiteral("cb_t3"))->click();
                search.findChild<QComboBox *>(QStringLiteral("cb_dueItems"))->setCurrentIndex(0);
                search.findChild<QDateEdit *>(QStringLiteral("DE_dueBefore"))->setDate(kNow.date());
            },
            search.findChild<QPushButton *>(QStringLiteral("bb_goT")));
    }
    if (wanted(QStringLiteral("search: buyers of an item in 365 days"))) {
        PopularItem popular;
        TFrmSearch search(*dm, &w);
        search.show();
        settle(&search);
        timeSearchStep(
            search, repeats, QStringLiteral("search: buyers of an item in 365 days"),
            [&search, &popular] {
                search.findChild<QTabWidget *>(QStringLiteral("PageControl"))
                    ->setCurrentWidget(search.findChild<QWidget *>(QStringLiteral("ts_transactions")));
                search.findChild<QComboBox *>(QStringLiteral("cb_groupsT"))
                    ->setCurrentIndex(search.findChild<QComboBox *>(QStringLiteral("cb_groupsT"))->findData(0));
                search.findChild<QCheckBox *>(QStringLiteral("cb_t2"))->click();
                search.findChild<QComboBox *>(QStringLiteral("cb_items"))
                    ->setCurrentIndex(
                        search.findChild<QComboBox *>(QStringLiteral("cb_items"))->findData(popular.item));
                search.findChild<QComboBox *>(QStringLiteral("cb_days"))->setCurrentText(QStringLiteral("365"));
            },
            search.findChild<QPushButton *>(QStringLiteral("bb_goT")));
    }

    std::printf("steps\t%.0f\n", peakMegabytes());
    Closing = true;  // no automatic backup at the end of a benchmark
    setUi(std::move(previous));
    return 0;
}

int LoadGroupAll(const QString &folder, int times)
{
    Tdm tdm;
    tdm.Connect(folder + QStringLiteral("data/five.add"));
    IdList list;
    for (int i = 0; i < times; ++i)
        tdm.GetGroupContacts(0, list);
    std::printf("%d contacts\n", int(list.size()));
    return list.isEmpty() ? 1 : 0;
}

QByteArray GroupQueryForShell(int times)
{
    // The program's own statement with the group "All" (0) in place of its parameter.
    QByteArray sql(kGroupContactsSql);
    sql.replace('?', '0');
    sql += ";\n";
    return sql.repeated(times);
}
