// The preference store and the load and save of "vrn.ini" (LoadIniState / SaveIniState).
#include "app/IniFile.h"
#include "app/IniStore.h"
#include "app/Prefs.h"
#include "tests/app/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

using Grids = QVector<QPair<QString, QVector<int>>>;

namespace {

// The order counts, because the tests compare whole lists. Defaults that the file lacks are added
// behind the stored lines, so with no stored preferences the list is exactly this one.
const QStringList kDefaultPrefs{"SponsorTitle=Referrer", "UseNetwork=Yes", "UseInvoices=Yes"};

const Grids kGrids{{"sg_Activity", {60, 120}}, {"sg_tickle", {20, 200, 35}}};

// The last line of the file that starts a section.
QString lastSectionHeader(const QString &path)
{
    // Loading through TIniFile splits the lines as the program would. The search runs from the
    // end, so its first hit is the last header; without any header the result is empty.
    const QStringList lines = TIniFile(path).lines();
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (it->trimmed().startsWith(QLatin1Char('[')))
            return *it;
    }
    return QString();
}

}  // namespace

// Checks TPrefs on lines held in memory first, then whole cycles of LoadIniState and SaveIniState
// on vrn.ini. The state and the preferences travel side by side: a load returns the one and fills
// the other, and a save takes both together with the file version and the grid widths.
class TestIniStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    // What the program does at shut-down: load at start, save at the end.
    bool loadAndSave()
    {
        TPrefs prefs;
        // What the load delivers goes to the save unchanged, so a difference between two files
        // comes from the cycle itself.
        const IniState state = LoadIniState(m_path, prefs);
        return SaveIniState(m_path, state, QStringLiteral("1.0.0.7"), prefs, kGrids);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("vrn.ini"));
        QFile::remove(m_path);
    }

    void prefsGet_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("isYes");
        QTest::addColumn<int>("asInt");
        QTest::newRow("name in lower case") << QStringList{"UseNetwork=Yes"} << "usenetwork"
                                            << "Yes" << true << 0;
        // The name matches in any case but the value does not: only "Yes" spelled exactly so
        // counts as Yes.
        QTest::newRow("value yes in lower case is no Yes") << QStringList{"UseNetwork=yes"} << "UseNetwork"
                                                           << "yes" << false << 0;
        QTest::newRow("first line of the name") << QStringList{"A=1", "a=2"} << "A"
                                                << "1" << false << 1;
        QTest::newRow("missing") << QStringList{"B=1"} << "A"
                                 << "" << false << 0;
        QTest::newRow("line without equals sign") << QStringList{"A"} << "A"
                                                  << "" << false << 0;
        // Get returns the text with its blanks, while GetInt accepts blanks around the number.
        // "12x" in the next row gives 0, not 12.
        QTest::newRow("value kept whole") << QStringList{"A= 12 "} << "A"
                                          << " 12 " << false << 12;
        QTest::newRow("not a number") << QStringList{"A=12x"} << "A"
                                      << "12x" << false << 0;
    }
    void prefsGet()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, isYes);
        QFETCH(int, asInt);
        TPrefs prefs;
        prefs.lines = lines;
        QCOMPARE(prefs.Get(name), value);
        QCOMPARE(prefs.IsYes(name), isYes);
        QCOMPARE(prefs.GetInt(name), asInt);
    }

    void prefsSet_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("appended when missing") << QStringList{"X=1"} << "A"
                                               << "1" << QStringList{"X=1", "A=1"};
        // An empty value works two ways. For a missing name it adds the line "A=", but for a
        // stored name it removes the line, as the rows below show.
        QTest::newRow("empty value appended when missing") << QStringList() << "A"
                                                           << "" << QStringList{"A="};
        QTest::newRow("value replaced in place, name kept as stored") << QStringList{"X=1", "a=2", "Y=3"} << "A"
                                                                      << "5" << QStringList{"X=1", "a=5", "Y=3"};
        QTest::newRow("empty value removes the line")
            << QStringList{"X=1", "SponsorTitle=Boss", "Y=2"} << "sponsortitle"
            << "" << QStringList{"X=1", "Y=2"};
        // Get answers with the first line of a name. If only "A=1" were removed, "a=3" would take
        // its place and the preference would still be set.
        QTest::newRow("empty value removes every line of the name") << QStringList{"A=1", "B=2", "a=3"} << "A"
                                                                    << "" << QStringList{"B=2"};
    }
    void prefsSet()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QStringList, after);
        TPrefs prefs;
        prefs.lines = before;
        prefs.Set(name, value);
        QCOMPARE(prefs.lines, after);
    }

    void missingFileGivesDefaults()
    {
        TPrefs prefs;
        // A line left in the list before the load must be gone afterwards: loading replaces the
        // preferences and does not merge into them.
        prefs.lines = QStringList{"Stale=1"};
        const IniState state = LoadIniState(m_path, prefs);
        QCOMPARE(state.firstRun, true);
        QCOMPARE(state.lastBuild, QStringLiteral("00"));
        QCOMPARE(state.reminders,
                 (QStringList{"Put Reminders Here", "", "This window is for putting various notes to yourself", "",
                              "Or anything else you wish to remember"}));
        QCOMPARE(state.history, (std::array<int, 10>{}));
        QCOMPARE(prefs.lines, kDefaultPrefs);
        // Loading alone must not create the file, or the next start would no longer find it
        // missing.
        QVERIFY(!QFile::exists(m_path));
    }

    void loadReadsStoredValues()
    {
        writeBytes(m_path, "[General]\nFirstTime=0\nLastBuild=2.1.0.102\n\n"
                           "[Reminder]\nReminder=\"Call Ann, Bob\",,\"say \"\"hi\"\"\"\n\n"
                           "[History]\n0=15\n1=abc\n9=-3\n\n"
                           "[Preferences]\nusenetwork=No\n;comment\nSponsorTitle=\nLargeScreen=yes\n");
        TPrefs prefs;
        const IniState state = LoadIniState(m_path, prefs);
        QCOMPARE(state.firstRun, false);
        QCOMPARE(state.lastBuild, QStringLiteral("2.1.0.102"));
        QCOMPARE(state.reminders, (QStringList{"Call Ann, Bob", "", "say \"hi\""}));
        // Slot 1 holds no number and slots 2 to 8 are absent, so all of them read as 0. The
        // negative value in slot 9 is kept as it is.
        QCOMPARE(state.history, (std::array<int, 10>{15, 0, 0, 0, 0, 0, 0, 0, 0, -3}));
        // A blank SponsorTitle takes its default in its own place, and the absent UseInvoices is
        // added at the end. The lower-case "usenetwork" already counts as UseNetwork, so no second
        // line appears for it. The comment line is dropped.
        QCOMPARE(prefs.lines,
                 (QStringList{"usenetwork=No", "SponsorTitle=Referrer", "LargeScreen=yes", "UseInvoices=Yes"}));
        QVERIFY(!prefs.IsYes(QStringLiteral("LargeScreen")));
    }

    void saveThenLoad()
    {
        IniState saved;
        saved.firstRun = false;
        saved.lastBuild = QStringLiteral("ignored: the file version is stored");
        saved.reminders = QStringList{"", "a, b", "\"quoted\"", " blanks ", "", ""};
        saved.history = {3, 0, 7, 0, 0, 0, 0, 0, 0, 12};
        TPrefs prefs;
        prefs.lines = QStringList{"SponsorTitle=Coach", "UseNetwork=No", "UseInvoices=Yes", "TaxRate=8.25"};
        // This removes the line, so the file is saved without a SponsorTitle. The next load finds
        // it missing and adds the default last, which is why it has moved to the end in the
        // comparison below.
        prefs.Set(QStringLiteral("SponsorTitle"), QString());
        QVERIFY(SaveIniState(m_path, saved, QStringLiteral("1.0.0.7"), prefs, kGrids));
        QCOMPARE(unixMode(m_path), 0600);

        TPrefs loaded;
        const IniState state = LoadIniState(m_path, loaded);
        QCOMPARE(state.firstRun, false);
        QCOMPARE(state.lastBuild, QStringLiteral("1.0.0.7"));
        // The empty lines at the end and the blanks around an item must survive, which they do
        // only as comma text with quotes.
        QCOMPARE(state.reminders, saved.reminders);
        QCOMPARE(state.history, saved.history);
        QCOMPARE(loaded.lines,
                 (QStringList{"UseNetwork=No", "UseInvoices=Yes", "TaxRate=8.25", "SponsorTitle=Referrer"}));
        const TIniFile ini(m_path);
        // Columns are numbered from 0, so col2 is the third width of sg_tickle in kGrids.
        QCOMPARE(ini.ReadInteger(QStringLiteral("Grid_sg_tickle"), QStringLiteral("col2"), 0), 35);
    }

    // The layout of a first save: the sections in order, one empty line between them, the
    // preferences last.
    void firstSaveLayout()
    {
        IniState state;
        state.reminders = QStringList{"Hi"};
        TPrefs prefs;
        prefs.lines = QStringList{"UseNetwork=Yes"};
        QVERIFY(SaveIniState(m_path, state, QStringLiteral("1.0.0.7"), prefs, {{"sg_Orders", {50, 60}}}));
        // A fresh IniState has firstRun set, hence FirstTime=1, and its ten history slots are
        // written even when zero. The preferences follow the last grid without an empty line, as
        // sections added by TIniFile::ReplaceSection do.
        QCOMPARE(readBytes(m_path),
                 QByteArray("[General]\nFirstTime=1\nLastBuild=1.0.0.7\n\n[Reminder]\nReminder=Hi\n\n"
                            "[History]\n0=0\n1=0\n2=0\n3=0\n4=0\n5=0\n6=0\n7=0\n8=0\n9=0\n\n"
                            "[Grid_sg_Orders]\ncol0=50\ncol1=60\n[Preferences]\nUseNetwork=Yes\n"));
    }

    void clearedRemindersReadAsDefault_data()
    {
        QTest::addColumn<QStringList>("reminders");
        QTest::newRow("no lines") << QStringList();
        QTest::newRow("one empty line") << QStringList{""};
    }
    void clearedRemindersReadAsDefault()
    {
        QFETCH(QStringList, reminders);
        IniState state;
        state.reminders = reminders;
        QVERIFY(SaveIniState(m_path, state, QStringLiteral("1"), TPrefs(), {}));
        // Both rows must read as if nothing were stored. toCommaText turns one empty line into a
        // pair of quotes, which ReadString would return as a value, so the save has to treat that
        // case like an empty list.
        QCOMPARE(
            TIniFile(m_path).ReadString(QStringLiteral("Reminder"), QStringLiteral("Reminder"), QStringLiteral("none")),
            QStringLiteral("none"));
        TPrefs prefs;
        QCOMPARE(LoadIniState(m_path, prefs).reminders, DefaultReminders());
    }

    void twoSavesGiveTheSameFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no file") << QByteArray();
        // Here the grids stand behind the preferences, so the first save has to move [Preferences]
        // to the end.
        QTest::newRow("grids after the preferences")
            << QByteArray("[General]\nFirstTime=0\n[Preferences]\nA=1\n\n[Grid_sg_tickle]\ncol0=1\n[Grid_x]\ncol0=2\n");
        QTest::newRow("comment and loose line in the preferences")
            << QByteArray("[Preferences]\n;note\nA=1\nloose\n\n[History]\n0=4\n");
        // The two sections differ in case but count as the same one. The first save must settle
        // this, so that the second finds nothing left to join or move.
        QTest::newRow("preferences twice") << QByteArray("[Preferences]\nA=1\n[Other]\nk=v\n[preferences]\nB=2\n");
    }
    void twoSavesGiveTheSameFile()
    {
        QFETCH(QByteArray, content);
        if (!content.isNull())
            writeBytes(m_path, content);
        QVERIFY(loadAndSave());
        // The first save may rearrange the file. From then on the layout must be stable, or the
        // file would change at each shut-down.
        const QByteArray first = readBytes(m_path);
        QCOMPARE(lastSectionHeader(m_path), QStringLiteral("[Preferences]"));
        QVERIFY(loadAndSave());
        QCOMPARE(readBytes(m_path), first);
    }

    // Nothing readable: every value takes its default, and the save still works.
    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("random bytes") << randomBytes(16 * 1024, 7);
        // FirstTime is blank and LastBuild holds just a tab, which trimming removes, so both take
        // their defaults. The bytes FF and FE are no UTF-8 and the NUL is no digit, so both
        // history slots read as 0.
        QTest::newRow("values that are no text")
            << QByteArrayLiteral("[General]\nFirstTime=\nLastBuild=\t\n[History]\n0=\xff\xfe\n1=\0\n");
    }
    void damagedFile()
    {
        QFETCH(QByteArray, content);
        writeBytes(m_path, content);
        TPrefs prefs;
        IniState state = LoadIniState(m_path, prefs);
        QCOMPARE(state.firstRun, true);
        QCOMPARE(state.lastBuild, QStringLiteral("00"));
        QCOMPARE(state.reminders, DefaultReminders());
        QCOMPARE(state.history, (std::array<int, 10>{}));
        QCOMPARE(prefs.lines, kDefaultPrefs);

        state.history[0] = 42;
        // The save goes into the damaged file, not a new one, and the 42 must be found there by
        // the next load.
        QVERIFY(SaveIniState(m_path, state, QStringLiteral("1"), prefs, kGrids));
        TPrefs reloaded;
        QCOMPARE(LoadIniState(m_path, reloaded).history[0], 42);
    }

    void saveFailsWhenTheFileCannotBeWritten()
    {
        // The folder "missing" is not created for the save. The failure comes back as false, so a
        // caller has to look at the result.
        QVERIFY(!SaveIniState(m_dir.filePath(QStringLiteral("missing/vrn.ini")), IniState(), QStringLiteral("1"),
                              TPrefs(), kGrids));
    }
};

QTEST_GUILESS_MAIN(TestIniStore)
#include "tst_inistore.moc"
