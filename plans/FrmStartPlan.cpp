/*
 * Previews a follow-up plan, starts it for the given contacts and, for a single contact, lists her
 * running plans and stops them. Changing the plan or the first day leads to showPreview(), which
 * also decides whether Start is enabled. Starting and stopping go through the database functions
 * and end in loadRuns(), so the list is read afresh after either. The number of contacts, fixed at
 * construction, decides between the list of runs and the progress dialog.
 */
#include "plans/FrmStartPlan.h"

#include "app/Clock.h"
#include "app/UserInteraction.h"
#include "data/DataModuleUnit.h"
#include "plans/PlanSchedule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

struct TFrmStartPlan::Widgets {
    QComboBox *cb_plan;
    QDateEdit *de_start;
    QLabel *lb_steps;
    QPushButton *bb_start;
    QGroupBox *gb_running;
    QListWidget *lv_runs;
    QPushButton *bb_stop;
    // In the order of the rows of cb_plan; showPreview() and startClicked() use the current row as
    // the index.
    QVector<Plan> plans;
};

TFrmStartPlan::TFrmStartPlan(Tdm &db, const QVector<int> &contactIds, const QString &who, QWidget *parent)
    : QDialog(parent), ui(new Widgets), m_db(db), m_contacts(contactIds)
{
    setObjectName(QStringLiteral("FrmStartPlan"));
    setWindowTitle(QStringLiteral("Start a Plan for %1").arg(who));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    ui->cb_plan = new QComboBox(this);
    ui->cb_plan->setObjectName(QStringLiteral("cb_plan"));
    ui->de_start = new QDateEdit(Clock::today(), this);
    ui->de_start->setObjectName(QStringLiteral("de_start"));
    ui->de_start->setCalendarPopup(true);
    form->addRow(QStringLiteral("&Plan:"), ui->cb_plan);
    form->addRow(QStringLiteral("&First day:"), ui->de_start);
    layout->addLayout(form);
    ui->lb_steps = new QLabel(this);
    ui->lb_steps->setObjectName(QStringLiteral("lb_steps"));
    ui->lb_steps->setWordWrap(true);
    ui->lb_steps->setTextFormat(Qt::PlainText);
    layout->addWidget(ui->lb_steps);
    ui->bb_start = new QPushButton(QStringLiteral("&Start"), this);
    ui->bb_start->setObjectName(QStringLiteral("bb_start"));
    ui->bb_start->setDefault(true);

    ui->gb_running = new QGroupBox(QStringLiteral("Plans running"), this);
    auto *running = new QVBoxLayout(ui->gb_running);
    ui->lv_runs = new QListWidget(ui->gb_running);
    ui->lv_runs->setObjectName(QStringLiteral("lv_runs"));
    ui->bb_stop = new QPushButton(QStringLiteral("S&top this plan"), ui->gb_running);
    ui->bb_stop->setObjectName(QStringLiteral("bb_stop"));
    running->addWidget(ui->lv_runs);
    running->addWidget(ui->bb_stop, 0, Qt::AlignRight);
    layout->addWidget(ui->gb_running);
    // Running plans are shown for exactly one contact; loadRuns() tests the same condition and
    // leaves the list empty otherwise.
    ui->gb_running->setVisible(m_contacts.size() == 1);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(ui->bb_start, QDialogButtonBox::ActionRole);
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("bb_close"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->bb_start, &QPushButton::clicked, this, &TFrmStartPlan::startClicked);
    connect(ui->bb_stop, &QPushButton::clicked, this, &TFrmStartPlan::stopClicked);
    // The first item added below already triggers showPreview(), so the widgets it touches must
    // exist and ui->plans must be loaded by then.
    connect(ui->cb_plan, &QComboBox::currentIndexChanged, this, &TFrmStartPlan::showPreview);
    connect(ui->de_start, &QDateEdit::dateChanged, this, &TFrmStartPlan::showPreview);
    // Clearing the list moves the current row to -1, which disables the button through this
    // connection.
    connect(ui->lv_runs, &QListWidget::currentRowChanged, this, [this](int row) { ui->bb_stop->setEnabled(row >= 0); });

    try {
        ui->plans = LoadPlans(m_db);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    // as_const keeps the range-for from detaching the implicitly shared vector.
    for (const Plan &p : std::as_const(ui->plans))
        ui->cb_plan->addItem(p.name, p.id);
    // With no plans no index change is signalled, so without this call the hint to add a plan
    // would not appear.
    showPreview();
    loadRuns();
    resize(460, m_contacts.size() == 1 ? 420 : 220);
}

TFrmStartPlan::~TFrmStartPlan() { delete ui; }

// Handles the cases from the most limiting down: no plan, no steps, a reorder plan, then dated
// steps. Each early return leaves the Start button set to match its message.
void TFrmStartPlan::showPreview()
{
    const int i = ui->cb_plan->currentIndex();
    if (i < 0 || i >= ui->plans.size()) {
        ui->lb_steps->setText(QStringLiteral("There is no plan yet: add one in File > Follow-up Plans."));
        ui->bb_start->setEnabled(false);
        return;
    }
    const Plan &plan = ui->plans.at(i);
    // A reorder plan takes its days from the items bought, so the first day cannot be edited for
    // it.
    ui->de_start->setEnabled(plan.kind != PlanReorder);
    if (plan.steps.isEmpty()) {
        ui->lb_steps->setText(QStringLiteral("This plan has no steps."));
        ui->bb_start->setEnabled(false);
        return;
    }
    // An empty group still gets the preview, but the plan cannot be started for it.
    ui->bb_start->setEnabled(!m_contacts.isEmpty());
    if (plan.kind == PlanReorder) {
        ui->lb_steps->setText(QStringLiteral("One activity on the day each item bought is due again, from the "
                                             "item's turn rate."));
        return;
    }
    QStringList lines;
    const QDate today = Clock::today();
    for (const PlanActivity &a : ScheduleSteps(plan, ui->de_start->date())) {
        // A day already past is shown as today with a remark. If today is 10 May, an activity
        // dated 7 May is listed under 10 May, and one dated 12 May keeps its day.
        QString line = QLocale().toString(qMax(a.date, today), QLocale::ShortFormat);
        if (a.date < today)
            line += QStringLiteral(" (today: its day has passed)");
        lines << line + QStringLiteral(": ") + a.note;
    }
    ui->lb_steps->setText(lines.join(QLatin1Char('\n')));
}

// Rebuilds the list from the database. Clearing it first prevents duplicates, and the button stays
// disabled unless a row ends up selected.
void TFrmStartPlan::loadRuns()
{
    ui->lv_runs->clear();
    ui->bb_stop->setEnabled(false);
    if (m_contacts.size() != 1)
        return;
    try {
        for (const PlanRunRow &r : LoadContactPlanRuns(m_db, m_contacts.first())) {
            // Giving the list as parent both appends the item and makes the list its owner.
            auto *item = new QListWidgetItem(QStringLiteral("%1, started %2: %3 open, %4 done")
                                                 .arg(r.planName, QLocale().toString(r.started, QLocale::ShortFormat))
                                                 .arg(r.open)
                                                 .arg(r.done),
                                             ui->lv_runs);
            // The run's id travels with the row; stopClicked() reads it from here.
            item->setData(Qt::UserRole, r.id);
        }
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    if (ui->lv_runs->count() > 0)
        ui->lv_runs->setCurrentRow(0);
    // Covers the empty list too, where the current row is -1.
    ui->bb_stop->setEnabled(ui->lv_runs->currentRow() >= 0);
}

// Starts the plan with the date in the field, whether or not that field can be edited. Progress is
// shown for two or more contacts; for one, report stays empty.
void TFrmStartPlan::startClicked()
{
    const int i = ui->cb_plan->currentIndex();
    if (i < 0 || i >= ui->plans.size())
        return;
    const Plan &plan = ui->plans.at(i);
    PlanProgress report;
    std::unique_ptr<QProgressDialog> progress;
    if (m_contacts.size() > 1) {
        // The empty button text leaves out a cancel button. The range 0 to 1 holds until the first
        // report brings the real total.
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Scheduling the plan's activities..."), QString(),
                                                     0, 1, this);
        progress->setObjectName(QStringLiteral("pd_start"));
        progress->setWindowModality(Qt::WindowModal);
        // Shows the dialog without the usual delay of a few seconds.
        progress->setMinimumDuration(0);
        report = [&progress](int done, int total) {
            // The maximum must be set before the value. At 1 of 40, setting the value first would
            // reach the initial maximum of 1, and the dialog would reset and hide itself.
            progress->setMaximum(total);
            progress->setValue(done);
        };
    }
    try {
        const PlanStart start = StartPlan(m_db, plan, m_contacts, 0, ui->de_start->date(), report);
        // The progress dialog is window-modal, so it is removed before the message appears; the
        // error path does the same.
        progress.reset();
        Ui().message(PlanStartText(start));
    } catch (const DbError &e) {
        progress.reset();
        Ui().error(QStringLiteral("The plan could not be started; nothing was scheduled.\n") + e.text());
    }
    loadRuns();
}

void TFrmStartPlan::stopClicked()
{
    QListWidgetItem *item = ui->lv_runs->currentItem();
    if (!item)
        return;
    // Any answer but Yes leaves the plan running.
    if (Ui().confirm(QStringLiteral("Stop this plan? Its open activities are removed from the tickler; those "
                                    "already done stay."))
        != UserInteraction::Yes)
        return;
    try {
        // The count returned chooses the wording: 1 gives "activity was", while 0 or 3 gives
        // "activities were".
        const int removed = StopPlanRun(m_db, item->data(Qt::UserRole).toInt());
        Ui().message(QStringLiteral("The plan was stopped; %1 open %2 removed.")
                         .arg(removed)
                         .arg(removed == 1 ? QStringLiteral("activity was") : QStringLiteral("activities were")));
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    // Also runs after an error, so the list shows what the database holds now.
    loadRuns();
}
