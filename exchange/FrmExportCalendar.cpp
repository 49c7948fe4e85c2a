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

TFrmExportCalendar::TFrmExportCalendar(std::function<void()> preferencesChanged, QWidget *parent)
    : QDialog(parent), m_preferencesChanged(std::move(preferencesChanged))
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
    cb_activities = check("cb_activities", QStringLiteral("Open activities"));
    cb_deadlines = check("cb_deadlines", QStringLiteral("Deadlines"));
    cb_occasions = check("cb_occasions", QStringLiteral("Birthdays and anniversaries (every year)"));
    layout->addWidget(what);

    auto *when = new QGroupBox(QStringLiteral("Period"), this);
    auto *whenLayout = new QVBoxLayout(when);
    rb_allOpen = new QRadioButton(QStringLiteral("All open ones"), when);
    rb_allOpen->setObjectName(QStringLiteral("rb_allOpen"));
    rb_allOpen->setChecked(true);
    rb_period = new QRadioButton(QStringLiteral("From"), when);
    rb_period->setObjectName(QStringLiteral("rb_period"));
    auto dateBox = [when](const char *name, const QDate &date) {
        auto *d = new QDateEdit(date, when);
        d->setObjectName(QLatin1String(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        return d;
    };
    de_from = dateBox("de_from", Clock::today());
    de_to = dateBox("de_to", Clock::today().addMonths(1));
    auto *periodRow = new QHBoxLayout;
    periodRow->addWidget(rb_period);
    periodRow->addWidget(de_from);
    periodRow->addWidget(new QLabel(QStringLiteral("to"), when));
    periodRow->addWidget(de_to);
    periodRow->addStretch();
    whenLayout->addWidget(rb_allOpen);
    whenLayout->addLayout(periodRow);
    layout->addWidget(when);
    for (QDateEdit *d : {de_from, de_to})
        connect(d, &QDateEdit::dateChanged, this, [this] { rb_period->setChecked(true); });

    auto *exportRow = new QHBoxLayout;
    exportRow->addStretch();
    bb_export = NamedButton(this, "bb_export", QStringLiteral("Export..."),
                            QStringLiteral("Choose the file and write the events"));
    exportRow->addWidget(bb_export);
    layout->addLayout(exportRow);

    auto *keep = new QGroupBox(QStringLiteral("Subscription"), this);
    auto *keepLayout = new QVBoxLayout(keep);
    cb_keepUpToDate = new QCheckBox(QStringLiteral("Keep a calendar file up to date"), keep);
    cb_keepUpToDate->setObjectName(QStringLiteral("cb_keepUpToDate"));
    keepLayout->addWidget(cb_keepUpToDate);
    keepLayout->addWidget(
        new QLabel(QStringLiteral("Every open activity, deadline, birthday and anniversary, written again "
                                  "whenever they change,\nfor a calendar program or a synced folder to subscribe to."),
                   keep));
    auto *fileRow = new QHBoxLayout;
    ed_calendarFile = new QLineEdit(keep);
    ed_calendarFile->setObjectName(QStringLiteral("ed_calendarFile"));
    ed_calendarFile->setReadOnly(true);
    bb_chooseFile = NamedButton(keep, "bb_chooseFile", QStringLiteral("Choose..."),
                                QStringLiteral("Choose the file to keep up to date"));
    fileRow->addWidget(ed_calendarFile, 1);
    fileRow->addWidget(bb_chooseFile);
    keepLayout->addLayout(fileRow);
    layout->addWidget(keep);
    if (Prefs) {
        ed_calendarFile->setText(Prefs->Get(QLatin1String(kCalendarFilePref)));
        cb_keepUpToDate->setChecked(Prefs->IsYes(QLatin1String(kKeepCalendarPref))
                                    && !ed_calendarFile->text().isEmpty());
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bb_close = NamedButton(this, "bb_close", QStringLiteral("Close"), QString());
    buttons->addWidget(bb_close);
    layout->addLayout(buttons);

    connect(bb_export, &QPushButton::clicked, this, &TFrmExportCalendar::Export);
    connect(bb_chooseFile, &QPushButton::clicked, this, &TFrmExportCalendar::ChooseFile);
    connect(cb_keepUpToDate, &QCheckBox::toggled, this, &TFrmExportCalendar::KeepToggled);
    connect(bb_close, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmExportCalendar::Export()
{
    CalendarOptions options;
    options.activities = cb_activities->isChecked();
    options.deadlines = cb_deadlines->isChecked();
    options.occasions = cb_occasions->isChecked();
    if (!options.activities && !options.deadlines && !options.occasions) {
        Ui().message(QStringLiteral("Please tick at least one kind of event."));
        return;
    }
    if (rb_period->isChecked()) {
        options.from = de_from->date();
        options.to = de_to->date();
        if (options.to < options.from) {
            Ui().message(QStringLiteral("The end of the period lies before its start."));
            return;
        }
    }
    const QString path = Ui().saveFileName(QStringLiteral("Export Calendar"), kFilter, QStringLiteral("vantorel.ics"));
    if (path.isEmpty())
        return;
    QProgressDialog progress(QStringLiteral("Writing events..."), QStringLiteral("Cancel"), 0, 1000, this);
    const ExportResult result = ExportCalendar(dm->AdsConnection1, options, path, DialogProgress(progress));
    progress.close();
    ReportExport(result, path, QStringLiteral("event(s)"));
}

void TFrmExportCalendar::ChooseFile()
{
    const QString path =
        Ui().saveFileName(QStringLiteral("Keep a calendar file up to date"), kFilter,
                          ed_calendarFile->text().isEmpty() ? QStringLiteral("vantorel.ics") : ed_calendarFile->text());
    if (path.isEmpty())
        return;
    ed_calendarFile->setText(path);
    if (!cb_keepUpToDate->isChecked())
        cb_keepUpToDate->setChecked(true);  // stores the preferences
    else
        storePreferences();
}

void TFrmExportCalendar::KeepToggled(bool on)
{
    if (on && ed_calendarFile->text().isEmpty()) {
        ChooseFile();
        if (ed_calendarFile->text().isEmpty()) {
            cb_keepUpToDate->setChecked(false);
            return;
        }
    }
    storePreferences();
}

void TFrmExportCalendar::storePreferences()
{
    if (!Prefs)
        return;
    Prefs->Set(QLatin1String(kCalendarFilePref), ed_calendarFile->text());
    Prefs->Set(QLatin1String(kKeepCalendarPref),
               cb_keepUpToDate->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
    if (m_preferencesChanged)
        m_preferencesChanged();
}
