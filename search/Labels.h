#pragma once
// Mailing labels of the home address on a 3 × 10 sheet of 2 5/8 × 1 inch labels (Letter).
#include <QStringList>
#include <QVector>

class QPrinter;

// The label of each contact in order (name line, street lines, "City, ST Zip"); a couple
// shares one label. Contacts without a home street address are skipped and counted.
QVector<QStringList> LabelAddresses(const QVector<int> &contactIds, int *skipped);
// The label text of one contact's home address; empty when it has no street address.
QStringList LabelOf(const QString &fname1, const QString &lname1, const QString &fname2, const QString &lname2,
                    const QString &addr1, const QString &addr2, const QString &city, const QString &state,
                    const QString &zip);
// Prints the labels, 30 to a page; the printer is set to Letter, full page. False when the
// printer could not be started.
bool PrintLabels(QPrinter &printer, const QVector<QStringList> &labels);
