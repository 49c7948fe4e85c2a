/*
 * Builds the calendar export dialog and runs its two separate jobs. Export gathers the ticked
 * kinds of event and an optional period into CalendarOptions, checks them, asks for a path and
 * passes the work to ExportCalendar under a progress dialog. The subscription half edits two
 * preferences: ChooseFile and KeepToggled reach each other through the check box's toggled signal
 * and end in storePreferences, which notifies the owner through the callback.
 */
#include "exchange/FrmExportCalendar.h"
#include "exchange/CalendarSync.h"
#include "app/Clock.h"
#include "data/DataModuleUnit.h"
#include "exchange/ExchangeWidgets.h"
#include "app/GlobalsUnit.h"
#include "exchange/ICalWriter.h"
#include "app/Prefs.h"
#include "app/UserInteraction.h"
#include "app/WidgetText.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kFilter = QStringLiteral("Calendar files (*.ics)");
}

// dm and prefs are held by reference and must outlive the dialog. preferencesChanged may be empty;
// storePreferences tests it before the call.
TFrmExportCalendar::TFrmExportCalendar(Tdm &dm, TPrefs &prefs, std::function<void()> preferencesChanged,
                                       QWidget *parent)
    : QDialog(parent), m_dm(dm), m_prefs(prefs), m_preferencesChanged(std::move(preferencesChanged))
{
    setObjectName(QStringLiteral("FrmExportCalendar"));
    setWindowTitle(QStringLiteral("Export Calendar"));
    auto *layout = new QVBoxLayout(this);

    auto *what = new QGroupBox(QStringLiteral("Events"), this);
    auto *whatLayout = new QVBoxLayout(what);
    auto check = [what, whatLayout](const char *name, const QString &text) {
        auto *c = new QCheckBox(text, what);
        c->setObjectName(QLatin1String(name));
        c->setChecked(true);
        whatLayout->addWidget(c);
        return c;
    };
    ui.cb_activities = check("cb_activities", QStringLiteral("Open activities"));
    ui.cb_deadlines = check("cb_deadlines", QStringLiteral("Deadlines"));
    ui.cb_occasions = check("cb_occasions", QStringLiteral("Birthdays and anniversaries (every year)"));
    layout->addWidget(what);

    auto *when = new QGroupBox(QStringLiteral("Period"), this);
    auto *whenLayout = new QVBoxLayout(when);
    // Both radio buttons have the group box as parent, and that is what makes Qt treat them as
    // exclusive, although they sit in different layouts.
    ui.rb_allOpen = new QRadioButton(QStringLiteral("All open ones"), when);
    ui.rb_allOpen->setObjectName(QStringLiteral("rb_allOpen"));
    ui.rb_allOpen->setChecked(true);
    ui.rb_period = new QRadioButton(QStringLiteral("From"), when);
    ui.rb_period->setObjectName(QStringLiteral("rb_period"));
    auto dateBox = [when](const char *name, const QDate &date) {
        auto *d = new QDateEdit(date, when);
        d->setObjectName(QLatin1String(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        return d;
    };
    // The period offered runs from today for one month. addMonths stays inside a shorter month: 31
    // January gives 28 or 29 February.
    ui.de_from = dateBox("de_from", Clock::today());
    ui.de_to = dateBox("de_to", Clock::today().addMonths(1));
    auto *periodRow = new QHBoxLayout;
    periodRow->addWidget(ui.rb_period);
    periodRow->addWidget(ui.de_from);
    periodRow->addWidget(new QLabel(QStringLiteral("to"), when));
    periodRow->addWidget(ui.de_to);
    periodRow->addStretch();
    whenLayout->addWidget(ui.rb_allOpen);
    whenLayout->addLayout(periodRow);
    layout->addWidget(when);
    // Editing either date counts as choosing the period; otherwise the dates entered would be
    // ignored while "All open ones" was still ticked.
    for (QDateEdit *d : {ui.de_from, ui.de_to})
        connect(d, &QDateEdit::dateChanged, this, [this] { ui.rb_period->setChecked(true); });

    auto *exportRow = new QHBoxLayout;
    exportRow->addStretch();
    ui.bb_export = NamedButton(this, "bb_export", QStringLiteral("Export..."),
                               QStringLiteral("Choose the file and write the events"));
    exportRow->addWidget(ui.bb_export);
    layout->addLayout(exportRow);

    auto *keep = new QGroupBox(QStringLiteral("Subscription"), this);
    auto *keepLayout = new QVBoxLayout(keep);
    ui.cb_keepUpToDate = new QCheckBox(QStringLiteral("Keep a calendar file up to date"), keep);
    ui.cb_keepUpToDate->setObjectName(QStringLiteral("cb_keepUpToDate"));
    keepLayout->addWidget(ui.cb_keepUpToDate);
    keepLayout->addWidget(
        new QLabel(QStringLiteral("Every open activity, deadline, birthday and anniversary, written again "
                                  "whenever they change,\nfor a calendar program or a synced folder to subscribe to."),
                   keep));
    auto *fileRow = new QHBoxLayout;
    ui.ed_calendarFile = new QLineEdit(keep);
    ui.ed_calendarFile->setObjectName(QStringLiteral("ed_calendarFile"));
    ui.ed_calendarFile->setReadOnly(true);
    ui.bb_chooseFile = NamedButton(keep, "bb_chooseFile", QStringLiteral("Choose..."),
                                   QStringLiteral("Choose the file to keep up to date"));
    fileRow->addWidget(ui.ed_calendarFile, 1);
    fileRow->addWidget(ui.bb_chooseFile);
    keepLayout->addLayout(fileRow);
    layout->addWidget(keep);
    // The path is filled in first because the tick depends on it: a stored Yes without a file
    // shows as unticked.
    ui.ed_calendarFile->setText(m_prefs.Get(QLatin1String(kCalendarFilePref)));
    ui.cb_keepUpToDate->setChecked(m_prefs.IsYes(QLatin1String(kKeepCalendarPref))
                                   && !ui.ed_calendarFile->text().isEmpty());

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ui.bb_close = NamedButton(this, "bb_close", QStringLiteral("Close"), QString());
    buttons->addWidget(ui.bb_close);
    layout->addLayout(buttons);

    // Connected after the stored values are loaded. With toggled connected earlier, restoring the
    // tick would run KeepToggled, which writes the preferences and calls the owner back merely
    // because the window was opened.
    connect(ui.bb_export, &QPushButton::clicked, this, &TFrmExportCalendar::Export);
    connect(ui.bb_chooseFile, &QPushButton::clicked, this, &TFrmExportCalendar::ChooseFile);
    connect(ui.cb_keepUpToDate, &QCheckBox::toggled, this, &TFrmExportCalendar::KeepToggled);
    connect(ui.bb_close, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmExportCalendar::Export()
{
    CalendarOptions options;
    options.activities = ui.cb_activities->isChecked();
    options.deadlines = ui.cb_deadlines->isChecked();
    options.occasions = ui.cb_occasions->isChecked();
    if (!options.activities && !options.deadlines && !options.occasions) {
        Ui().message(QStringLiteral("Please tick at least one kind of event."));
        return;
    }
    // The dates are set only for a chosen period; the writer applies a limit only when both are
    // valid. Equal dates pass the check and give a period of one day, since both ends are
    // included.
    if (ui.rb_period->isChecked()) {
        options.from = ui.de_from->date();
        options.to = ui.de_to->date();
        if (options.to < options.from) {
            Ui().message(QStringLiteral("The end of the period lies before its start."));
            return;
        }
    }
    const QString path = ChooseSaveFile(QStringLiteral("Export Calendar"), kFilter, QStringLiteral("vantorel.ics"));
    if (path.isEmpty())
        return;
    QProgressDialog progress(QStringLiteral("Writing events..."), QStringLiteral("Cancel"), 0, 1000, this);
    const ExportResult result = ExportCalendar(m_dm.AdsConnection1, options, path, DialogProgress(progress));
    // Closed before the report so that the progress window does not stay up behind its message.
    // The result is already fixed, so closing can no longer cancel anything.
    progress.close();
    ReportExport(result, path, QStringLiteral("event(s)"));
}

void TFrmExportCalendar::ChooseFile()
{
    const QString path = ChooseSaveFile(QStringLiteral("Keep a calendar file up to date"), kFilter,
                                        ui.ed_calendarFile->text().isEmpty() ? QStringLiteral("vantorel.ics")
                                                                             : ui.ed_calendarFile->text());
    if (path.isEmpty())
        return;
    // The path has to be in the field before the box is ticked: ticking runs KeepToggled, which
    // would find the field empty and ask for a file again. A box that is already ticked emits
    // nothing on setChecked, hence the direct store in the other branch.
    ui.ed_calendarFile->setText(path);
    if (!ui.cb_keepUpToDate->isChecked())
        ui.cb_keepUpToDate->setChecked(true);  // stores the preferences
    else
        storePreferences();
}

void TFrmExportCalendar::KeepToggled(bool on)
{
    if (on && ui.ed_calendarFile->text().isEmpty()) {
        ChooseFile();
        // Still no file means the choice was cancelled. Unticking emits toggled again, so a nested
        // KeepToggled(false) stores the preference as No, and the return keeps this outer call
        // from storing it once more.
        if (ui.ed_calendarFile->text().isEmpty()) {
            ui.cb_keepUpToDate->setChecked(false);
            return;
        }
    }
    storePreferences();
}

void TFrmExportCalendar::storePreferences()
{
    // Both values are written before the callback, so the owner reads a path and a switch that
    // belong together. Unticking leaves the path in place, ready for the next tick.
    m_prefs.Set(QLatin1String(kCalendarFilePref), ui.ed_calendarFile->text());
    m_prefs.Set(QLatin1String(kKeepCalendarPref),
                ui.cb_keepUpToDate->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
    if (m_preferencesChanged)
        m_preferencesChanged();
}
