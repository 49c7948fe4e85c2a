/*
 * The factories here return lambdas that do nothing until CheckAroundWrite calls them with the
 * test's data module and program folder, so a table of cases can be built before there is a
 * database to write to. The lambdas capture their arguments by value and so outlive the call that
 * made them. RolledBack and RestoredAfter wrap another Write and hand both arguments on, which
 * lets kinds of write be nested. AddWriteRows stores the index of a case, so the test must look it
 * up in the same span.
 */
#include "tests/support/WriteCases.h"

#include "backup/BackupScript.h"
#include "data/DataModuleUnit.h"
#include "import/DmImportUnit.h"
#include "data/Engine.h"
#include "import/ImportUndo.h"
#include "app/IniFile.h"
#include "tests/support/TestHarness.h"

#include <QtTest>

void RunSql(Tdm &db, const char *statement) { db.AdsConnection1.run(QLatin1String(statement)); }

Write Statements(const QStringList &statements)
{
    return [statements](Tdm &db, const QString &) {
        for (const QString &statement : statements)
            db.AdsConnection1.run(statement);
    };
}

Write OnAnotherConnection(const QStringList &statements)
{
    return [statements](Tdm &, const QString &folder) {
        Connection other;
        // The path is joined without a separator, so folder must end in a slash.
        other.open(folder + QStringLiteral("data/five.add"));
        for (const QString &statement : statements)
            other.run(statement);
    };
}

Write RolledBack(Write inside)
{
    return [inside](Tdm &db, const QString &folder) {
        // Nothing here commits, so the rollback comes from the guard leaving scope, also when
        // inside returns early.
        TransactionGuard guard(db.AdsConnection1);
        inside(db, folder);
    };
}

Write RestoredAfter(Write changes)
{
    return [changes](Tdm &db, const QString &folder) {
        const BackupResult written = WriteBackupScript(db, folder, folder, QStringLiteral("copy.vrn"));
        QVERIFY2(written.ok, qPrintable(written.error));
        changes(db, folder);
        // A failed QVERIFY or QCOMPARE returns only from the function it stands in, so the failure
        // has to be asked for here.
        if (QTest::currentTestFailed())
            return;
        const RestoreResult restored = RunBackupScript(db, folder + QStringLiteral("copy.vrn"));
        QVERIFY2(restored.ok, qPrintable(restored.error));
    };
}

Write AllTablesEmptied()
{
    return [](Tdm &db, const QString &) { ClearAllTables(db); };
}

int ImportStaged(TdmImport &store, const QString &folder, const QList<StagedContact> &contacts)
{
    TIniFile ini(folder + QStringLiteral("tempVRN.ini"));
    QList<int> sections;
    // Section names count from 1 and the list from 0, so section "1" holds contacts.at(0).
    for (int s = 1; s <= int(contacts.size()); ++s) {
        const QString section = QString::number(s);
        ini.WriteString(section, QStringLiteral("source"), QStringLiteral("WAB"));
        const StagedContact &contact = contacts.at(s - 1);
        for (auto it = contact.cbegin(); it != contact.cend(); ++it)
            ini.WriteString(section, it.key(), it.value());
        sections.append(s);
    }
    return store.ImportRun(sections, ini, QStringLiteral("Imported"));
}

Write Imported(const QList<StagedContact> &contacts, bool undone)
{
    return [contacts, undone](Tdm &, const QString &folder) {
        TdmImport store(folder + QStringLiteral("data/five.add"));
        const int group = ImportStaged(store, folder, contacts);
        if (undone)
            QCOMPARE(UndoImport(store.AdsConnection1, group), int(contacts.size()));
    };
}

void AddWriteRows(std::span<const WriteCase> cases)
{
    QTest::addColumn<int>("write");
    for (size_t i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << int(i);
}

void CheckAroundWrite(const WriteCase &write, DmTest &t, const std::function<void()> &check,
                      const std::function<void()> &afterwards)
{
    check();
    if (QTest::currentTestFailed())
        return;
    write.write(t.dm, t.program.folder());
    if (QTest::currentTestFailed())
        return;
    check();
    // An empty afterwards must not be called: an empty std::function throws.
    if (QTest::currentTestFailed() || !afterwards)
        return;
    afterwards();
}
