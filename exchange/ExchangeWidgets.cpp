/*
 * Drives the progress dialog of an export, fills the group box and reports the outcome; an error
 * while reading the groups is shown rather than thrown.
 */
#include "exchange/ExchangeWidgets.h"
#include "data/DataModuleUnit.h"
#include "app/UserInteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>

ExchangeProgress DialogProgress(QProgressDialog &dialog)
{
    dialog.setMinimumDuration(500);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setWindowModality(Qt::WindowModal);
    // The callback holds a reference, so dialog must outlive it.
    return [&dialog](qint64 done, qint64 total) {
        // Progress in thousandths, so a total beyond the int range still fits.
        dialog.setMaximum(1000);
        // An empty export (total 0) stays at 0 instead of dividing by zero.
        dialog.setValue(total > 0 ? int(qMin<qint64>(1000, done * 1000 / total)) : 0);
        QApplication::processEvents();
        return !dialog.wasCanceled();
    };
}

void FillGroups(Tdm &dm, QComboBox *combo, int select)
{
    combo->clear();
    try {
        // id <> 0 is 0 for group 0 and 1 for the others, which puts group 0 first.
        QSqlQuery q = dm.AdsConnection1.run(
            QStringLiteral("SELECT id, name FROM groups ORDER BY id <> 0, name COLLATE NOCASE, id"));
        while (q.next())
            combo->addItem(trimRight(q.value(1).toString()), q.value(0).toInt());
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    // An id that is not in the list selects the first entry.
    const int at = combo->findData(select);
    combo->setCurrentIndex(at >= 0 ? at : 0);
}

void ReportExport(const ExportResult &result, const QString &path, const QString &what)
{
    if (result.cancelled)
        return;  // nothing was written
    if (!result.ok) {
        Ui().error(
            QStringLiteral("The file %1 could not be written: %2").arg(QDir::toNativeSeparators(path), result.error));
        return;
    }
    Ui().message(QStringLiteral("%1 %2 written to %3.").arg(result.records).arg(what, QDir::toNativeSeparators(path)));
}
