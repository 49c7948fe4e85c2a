/*
 * Edits follow-up plans: the list on the left, the name and steps of the selected plan on the
 * right, and below them what a new order starts. There is no save button: savePlan writes the
 * shown plan back when another one is selected, a plan is added or the dialog closes, and each of
 * these stops when saving fails. ui->plans mirrors the stored plans in list order and ui->shown
 * tells which one the editor holds, so list rows, plans and shown have to change together, as
 * loadPlans does.
 */
#include "plans/FrmFollowUpPlans.h"

#include "app/GlobalsUnit.h"
#include "app/Prefs.h"
#include "app/UserInteraction.h"
#include "data/DataModuleUnit.h"
#include "plans/PlanSchedule.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
// ColCount comes last and so equals the number of columns, 5. The header labels in the constructor
// follow the same order.
enum { ColMonths, ColDays, ColType, ColTime, ColNote, ColCount };
}

// The widgets are children of the dialog and Qt frees them; deleting this struct drops the
// pointers and the loaded lists.
struct TFrmFollowUpPlans::Widgets {
    QListWidget *lv_plans;
    QPushButton *bb_addPlan, *bb_removePlan;
    QLineEdit *ed_name;
    QLabel *lb_kind;
    QTableWidget *sg_steps;
    QPushButton *bb_addStep, *bb_removeStep;
    QComboBox *cb_orderPlan;
    // The plans as last loaded or saved, not as edited: savePlan compares the editor with the
    // entry at shown to find changes.
    QVector<Plan> plans;
    // (type id, name) pairs that fill the type box of each step row.
    QVector<QPair<int, QString>> types;
    int shown = -1;  // row of plans shown in the editor
};

TFrmFollowUpPlans::TFrmFollowUpPlans(Tdm &db, QWidget *parent) : QDialog(parent), ui(new Widgets), m_db(db)
{
    setObjectName(QStringLiteral("FrmFollowUpPlans"));
    setWindowTitle(QStringLiteral("Follow-up Plans"));
    auto *top = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    top->addLayout(columns, 1);

    auto *left = new QVBoxLayout;
    ui->lv_plans = new QListWidget(this);
    ui->lv_plans->setObjectName(QStringLiteral("lv_plans"));
    auto *planButtons = new QHBoxLayout;
    ui->bb_addPlan = new QPushButton(QStringLiteral("&Add Plan"), this);
    ui->bb_addPlan->setObjectName(QStringLiteral("bb_addPlan"));
    ui->bb_removePlan = new QPushButton(QStringLiteral("&Remove Plan"), this);
    ui->bb_removePlan->setObjectName(QStringLiteral("bb_removePlan"));
    planButtons->addWidget(ui->bb_addPlan);
    planButtons->addWidget(ui->bb_removePlan);
    left->addWidget(new QLabel(QStringLiteral("Plans:"), this));
    left->addWidget(ui->lv_plans, 1);
    left->addLayout(planButtons);
    columns->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    auto *form = new QFormLayout;
    ui->ed_name = new QLineEdit(this);
    ui->ed_name->setObjectName(QStringLiteral("ed_name"));
    ui->ed_name->setMaxLength(60);
    ui->lb_kind = new QLabel(this);
    ui->lb_kind->setObjectName(QStringLiteral("lb_kind"));
    ui->lb_kind->setWordWrap(true);
    form->addRow(QStringLiteral("&Name:"), ui->ed_name);
    right->addLayout(form);
    right->addWidget(ui->lb_kind);
    ui->sg_steps = new QTableWidget(0, ColCount, this);
    ui->sg_steps->setObjectName(QStringLiteral("sg_steps"));
    ui->sg_steps->setHorizontalHeaderLabels({QStringLiteral("Months"), QStringLiteral("Days"), QStringLiteral("Type"),
                                             QStringLiteral("Time"), QStringLiteral("Note")});
    ui->sg_steps->horizontalHeader()->setSectionResizeMode(ColNote, QHeaderView::Stretch);
    for (const auto &[column, width] : {std::pair{ColMonths, 64}, {ColDays, 64}, {ColType, 130}, {ColTime, 76}})
        ui->sg_steps->setColumnWidth(column, width);
    ui->sg_steps->verticalHeader()->setVisible(false);
    ui->sg_steps->setSelectionBehavior(QAbstractItemView::SelectRows);
    right->addWidget(ui->sg_steps, 1);
    auto *stepButtons = new QHBoxLayout;
    ui->bb_addStep = new QPushButton(QStringLiteral("Add S&tep"), this);
    ui->bb_addStep->setObjectName(QStringLiteral("bb_addStep"));
    ui->bb_removeStep = new QPushButton(QStringLiteral("Remove St&ep"), this);
    ui->bb_removeStep->setObjectName(QStringLiteral("bb_removeStep"));
    stepButtons->addStretch(1);
    stepButtons->addWidget(ui->bb_addStep);
    stepButtons->addWidget(ui->bb_removeStep);
    right->addLayout(stepButtons);
    columns->addLayout(right, 3);

    auto *orders = new QFormLayout;
    ui->cb_orderPlan = new QComboBox(this);
    ui->cb_orderPlan->setObjectName(QStringLiteral("cb_orderPlan"));
    orders->addRow(QStringLiteral("A new &order starts:"), ui->cb_orderPlan);
    top->addLayout(orders);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("bb_close"));
    top->addWidget(buttons);

    // Close has the reject role in Qt, and reject ends in done, where the shown plan is saved.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->bb_addPlan, &QPushButton::clicked, this, &TFrmFollowUpPlans::addPlan);
    connect(ui->bb_removePlan, &QPushButton::clicked, this, &TFrmFollowUpPlans::removePlan);
    connect(ui->bb_addStep, &QPushButton::clicked, this, &TFrmFollowUpPlans::addStep);
    connect(ui->bb_removeStep, &QPushButton::clicked, this, &TFrmFollowUpPlans::removeStep);
    connect(ui->lv_plans, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row == ui->shown)
            return;
        // The list has already moved when this runs. If the shown plan cannot be saved, the
        // selection returns to its row, with signals blocked so that the move back does not enter
        // this handler again.
        if (!savePlan()) {
            const QSignalBlocker block(ui->lv_plans);
            ui->lv_plans->setCurrentRow(ui->shown);
            return;
        }
        showPlan(row);
    });
    connect(ui->cb_orderPlan, &QComboBox::activated, this, &TFrmFollowUpPlans::storeOrderChoice);

    // The types have to be there before loadPlans, because showing a plan builds a type box for
    // each step from them.
    try {
        ui->types = LoadPlanActivityTypes(m_db);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    loadPlans(0);
    // As wide as the steps need, within a small screen.
    const QRect screen = this->screen()->availableGeometry();
    resize(qMin(820, screen.width() - 40), qMin(460, screen.height() - 60));
}

TFrmFollowUpPlans::~TFrmFollowUpPlans() { delete ui; }

// Reads the plans again and selects the one with id selectId, or the first when none has it. An
// empty list gives row -1. Whatever the editor held is dropped, so a caller that wants to keep it
// saves first, as addPlan does.
void TFrmFollowUpPlans::loadPlans(int selectId)
{
    try {
        ui->plans = LoadPlans(m_db);
    } catch (const DbError &e) {
        Ui().error(e.text());
        ui->plans.clear();
    }
    // Clearing and selecting would fire currentRowChanged, and its handler could save the old
    // editor contents into a plan of the new list. showPlan is called directly instead.
    const QSignalBlocker block(ui->lv_plans);
    ui->lv_plans->clear();
    int select = ui->plans.isEmpty() ? -1 : 0;
    for (int i = 0; i < ui->plans.size(); ++i) {
        ui->lv_plans->addItem(ui->plans.at(i).name);
        if (ui->plans.at(i).id == selectId)
            select = i;
    }
    ui->lv_plans->setCurrentRow(select);
    showPlan(select);
    fillOrderChoice();
}

// Fills the editor from ui->plans without saving what it held. A row outside the list, such as -1,
// empties and disables it.
void TFrmFollowUpPlans::showPlan(int row)
{
    ui->shown = row;
    const bool any = row >= 0 && row < ui->plans.size();
    for (QWidget *w : {static_cast<QWidget *>(ui->ed_name), static_cast<QWidget *>(ui->sg_steps),
                       static_cast<QWidget *>(ui->bb_addStep), static_cast<QWidget *>(ui->bb_removeStep),
                       static_cast<QWidget *>(ui->bb_removePlan)})
        w->setEnabled(any);
    // The old rows go first, so that addStep starts again at row 0 and table row r matches step r
    // below.
    ui->sg_steps->setRowCount(0);
    if (!any) {
        ui->ed_name->clear();
        ui->lb_kind->clear();
        return;
    }
    const Plan &plan = ui->plans.at(row);
    ui->ed_name->setText(plan.name);
    const bool reorder = plan.kind == PlanReorder;
    ui->lb_kind->setText(reorder ? QStringLiteral("One activity on the day each item bought is due again, from "
                                                  "the item's turn rate; the note is followed by the item's name.")
                                 : QStringLiteral("Each step falls the months and days given after the plan starts "
                                                  "(for an order: after its date)."));
    // A reorder plan takes its days from the turn rate, so months and days are hidden and its
    // steps cannot be added or removed. The hidden boxes still hold the step's values, and
    // savePlan reads them.
    ui->sg_steps->setColumnHidden(ColMonths, reorder);
    ui->sg_steps->setColumnHidden(ColDays, reorder);
    // This has to follow the loop above, which has just enabled both buttons.
    ui->bb_addStep->setEnabled(!reorder);
    ui->bb_removeStep->setEnabled(!reorder);
    for (int r = 0; r < plan.steps.size(); ++r)
        addStep();
    for (int r = 0; r < plan.steps.size(); ++r) {
        const PlanStep &s = plan.steps.at(r);
        qobject_cast<QSpinBox *>(ui->sg_steps->cellWidget(r, ColMonths))->setValue(s.months);
        qobject_cast<QSpinBox *>(ui->sg_steps->cellWidget(r, ColDays))->setValue(s.days);
        auto *type = qobject_cast<QComboBox *>(ui->sg_steps->cellWidget(r, ColType));
        // findData returns -1 for an id that is not in the box; qMax then picks the first entry.
        type->setCurrentIndex(qMax(0, type->findData(s.typeId)));
        auto *time = qobject_cast<QTimeEdit *>(ui->sg_steps->cellWidget(r, ColTime));
        time->setTime(s.useTime && s.time.isValid() ? s.time : time->minimumTime());
        ui->sg_steps->item(r, ColNote)->setText(s.note);
    }
}

// Appends one blank row, for the button as well as for showPlan. The four cell widgets and the
// note item must all be created here, because showPlan and savePlan use them in every row.
void TFrmFollowUpPlans::addStep()
{
    const int r = ui->sg_steps->rowCount();
    ui->sg_steps->insertRow(r);
    auto *months = new QSpinBox(ui->sg_steps);
    // The box limits what it is given: setValue(130) would leave 120.
    months->setRange(0, 120);
    auto *days = new QSpinBox(ui->sg_steps);
    days->setRange(0, 3650);
    auto *type = new QComboBox(ui->sg_steps);
    for (const auto &[id, name] : std::as_const(ui->types))
        type->addItem(name, id);
    auto *time = new QTimeEdit(ui->sg_steps);
    // The earliest time stands for "no time".
    time->setMinimumTime(QTime(0, 0));
    time->setSpecialValueText(QStringLiteral("None"));
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    ui->sg_steps->setCellWidget(r, ColMonths, months);
    ui->sg_steps->setCellWidget(r, ColDays, days);
    ui->sg_steps->setCellWidget(r, ColType, type);
    ui->sg_steps->setCellWidget(r, ColTime, time);
    ui->sg_steps->setItem(r, ColNote, new QTableWidgetItem);
    // Makes the new row current, so that Remove Step acts on it.
    ui->sg_steps->setCurrentCell(r, ColNote);
}

void TFrmFollowUpPlans::removeStep()
{
    // The row is -1 when no cell is current. A removed step leaves the database at the next
    // savePlan.
    const int r = ui->sg_steps->currentRow();
    if (r >= 0)
        ui->sg_steps->removeRow(r);
}

// True means the caller may go on: no plan was shown, nothing had changed, or the save worked.
// False means the user has been told why and the editor keeps its contents.
bool TFrmFollowUpPlans::savePlan()
{
    if (ui->shown < 0 || ui->shown >= ui->plans.size())
        return true;
    // Starts from a copy of the stored plan, so that its id and kind, which the editor cannot
    // change, carry over.
    Plan plan = ui->plans.at(ui->shown);
    plan.name = ui->ed_name->text().trimmed();
    if (plan.name.isEmpty()) {
        Ui().message(QStringLiteral("Please give the plan a name."));
        ui->ed_name->setFocus();
        return false;
    }
    plan.steps.clear();
    for (int r = 0; r < ui->sg_steps->rowCount(); ++r) {
        PlanStep s;
        s.months = qobject_cast<QSpinBox *>(ui->sg_steps->cellWidget(r, ColMonths))->value();
        s.days = qobject_cast<QSpinBox *>(ui->sg_steps->cellWidget(r, ColDays))->value();
        s.typeId = qobject_cast<QComboBox *>(ui->sg_steps->cellWidget(r, ColType))->currentData().toInt();
        auto *time = qobject_cast<QTimeEdit *>(ui->sg_steps->cellWidget(r, ColTime));
        // 00:00 is the minimum and stands for no time: 09:30 gives useTime with 09:30, while 00:00
        // gives useTime false and a null time.
        s.useTime = time->time() != time->minimumTime();
        s.time = s.useTime ? time->time() : QTime();
        s.note = ui->sg_steps->item(r, ColNote)->text().trimmed();
        plan.steps.append(s);
    }
    const Plan &stored = ui->plans.at(ui->shown);
    // Equal sizes are checked first, which keeps at(i) below within both lists. Steps are compared
    // by position, so the same steps in another order count as a change.
    bool same = stored.name == plan.name && stored.steps.size() == plan.steps.size();
    for (int i = 0; same && i < plan.steps.size(); ++i) {
        PlanStep a = stored.steps.at(i), b = plan.steps.at(i);
        // The ids are left out of the comparison, because steps rebuilt from the table do not
        // carry the stored ones.
        a.id = b.id = 0;
        same = a == b;
    }
    if (same)
        return true;
    try {
        SavePlan(m_db, plan);
        // Reads the steps back, so that ui->plans holds them as the database does when the next
        // comparison is made.
        plan.steps = LoadPlan(m_db, plan.id).steps;
        ui->plans[ui->shown] = plan;
        if (QListWidgetItem *item = ui->lv_plans->item(ui->shown))
            item->setText(plan.name);
        // The name may have changed, and the order choice lists the plans by name.
        fillOrderChoice();
    } catch (const DbError &e) {
        Ui().error(e.text());
        return false;
    }
    return true;
}

// The shown plan is saved first, since loadPlans refills the editor. The new plan is stored at
// once under a provisional name, selected by its id, and the name is marked for typing over.
void TFrmFollowUpPlans::addPlan()
{
    if (!savePlan())
        return;
    Plan plan;
    plan.name = QStringLiteral("New plan");
    try {
        const int id = SavePlan(m_db, plan);
        loadPlans(id);
    } catch (const DbError &e) {
        Ui().error(e.text());
        return;
    }
    ui->ed_name->setFocus();
    ui->ed_name->selectAll();
}

void TFrmFollowUpPlans::removePlan()
{
    if (ui->shown < 0 || ui->shown >= ui->plans.size())
        return;
    const Plan plan = ui->plans.at(ui->shown);
    if (Ui().confirm(QStringLiteral("Remove the plan \"%1\"? Activities it already scheduled stay in the tickler.")
                         .arg(plan.name))
        != UserInteraction::Yes)
        return;
    try {
        DeletePlan(m_db, plan.id);
    } catch (const DbError &e) {
        Ui().error(e.text());
        return;
    }
    // The editor still holds the deleted plan; with no row shown, savePlan has nothing to write
    // back.
    ui->shown = -1;
    // The order choice is stored as the plan's id in text form, such as "7". If it names the
    // removed plan it is reset before loadPlans fills the box from it again.
    if (Prefs && Prefs->Get(QLatin1String(kOrderPlanPref)) == QString::number(plan.id))
        Prefs->Set(QLatin1String(kOrderPlanPref), QString());
    loadPlans(0);
}

// Rebuilds the box from ui->plans and selects the stored choice; one that matches no entry shows
// as "No plan". Filling the box emits no activated, so storeOrderChoice does not run and the
// preference stays as it is.
void TFrmFollowUpPlans::fillOrderChoice()
{
    const QString current = Prefs ? Prefs->Get(QLatin1String(kOrderPlanPref)) : QString();
    ui->cb_orderPlan->clear();
    ui->cb_orderPlan->addItem(QStringLiteral("No plan"), QString());
    ui->cb_orderPlan->addItem(QStringLiteral("Ask each time"), QLatin1String(kOrderPlanAsk));
    for (const Plan &p : std::as_const(ui->plans))
        ui->cb_orderPlan->addItem(p.name, QString::number(p.id));
    ui->cb_orderPlan->setCurrentIndex(qMax(0, ui->cb_orderPlan->findData(current)));
}

// Stores the choice as soon as the user makes it, apart from savePlan, so it is kept even if the
// shown plan cannot be saved.
void TFrmFollowUpPlans::storeOrderChoice()
{
    if (Prefs)
        Prefs->Set(QLatin1String(kOrderPlanPref), ui->cb_orderPlan->currentData().toString());
}

// Close and Escape both end here through reject, so one override covers them. A plan that cannot
// be saved keeps the dialog open, for instance one whose name is blank.
void TFrmFollowUpPlans::done(int result)
{
    if (!savePlan())
        return;
    QDialog::done(result);
}
