#pragma once
// Pieces the export and duplicate windows share: a progress dialog that keeps the window
// responsive during a long export, and the list of groups for a combo box.
#include "exchange/ExchangeText.h"

#include <QProgressDialog>

class QComboBox;
class Tdm;

// A progress callback that drives dialog (shown after half a second) and lets events
// through, so the window repaints and Cancel works.
ExchangeProgress DialogProgress(QProgressDialog &dialog);

// Fills combo with the groups ("All" first, then by name), each with its id as data, and
// selects the group with id select.
void FillGroups(Tdm &dm, QComboBox *combo, int select);

// Shows what an export came to: the count written, or why the file could not be written.
void ReportExport(const ExportResult &result, const QString &path, const QString &what);
