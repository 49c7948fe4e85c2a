/*
 * Shows one contact's call interval above a table of the contacts due a call as of today's date.
 * Setting the interval or scheduling a call writes through the data layer and then runs loadDue()
 * again, so the table, the count and the buttons are rebuilt from the database and no state is
 * patched by hand. The contact id kept in a row's first cell is what scheduling and navigation
 * work from. Database failures in these steps are caught here and reported to the user, and the
 * dialog stays open.
 */
#include "plans/FrmKeepInTouch.h"

#include "app/Clock.h"
#include "app/Navigation.h"
#include "app/UserInteraction.h"
#include "data/ContactCare.h"
#include "data/DataModuleUnit.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

// Holds pointers to widgets that Qt parents to the dialog, so deleting this struct frees the
// pointers and leaves the widgets to Qt.
struct TFrmKeepInTouch::Widgets {
    QSpinBox *sp_days;
    QPushButton *bb_setDays;
    QLabel *lb_count;
    QTableWidget *sg_due;
    QPushButton *bb_schedule, *bb_goTo;
};

// Builds the widgets, connects them, then reads the interval and the due list. loadDue() has to
// come after the widgets exist, since it fills the table and sets the label and both action
// buttons. navigation may be null: the row can then still be scheduled, but not gone to.
TFrmKeepInTouch::TFrmKeepInTouch(Tdm &db, int contactId, INavigation *navigation, QWidget *parent)
    : QDialog(parent), ui(new Widgets), m_db(db), m_contactId(contactId), m_navigation(navigation)
{
    setObjectName(QStringLiteral("FrmKeepInTouch"));
    setWindowTitle(QStringLiteral("Keep in Touch"));
    auto *layout = new QVBoxLayout(this);
    auto *days = new QHBoxLayout;
    QString name;
    // A name that cannot be read is no reason to stop the dialog: it stays empty and the label
    // shows "-" in its place.
    try {
        name = contactId > 0 ? m_db.GetContactName(contactId) : QString();
    } catch (const DbError &) {
    }
    auto *who = new QLabel(
        QStringLiteral("Keep in touch with %1 every").arg(name.isEmpty() ? QStringLiteral("-") : name), this);
    // Plain text keeps a name that contains markup characters from being rendered as rich text.
    who->setTextFormat(Qt::PlainText);
    ui->sp_days = new QSpinBox(this);
    ui->sp_days->setObjectName(QStringLiteral("sp_days"));
    ui->sp_days->setRange(0, 3650);
    // The special text replaces the minimum of the range, so 0 reads "never" while 30 reads "30
    // days".
    ui->sp_days->setSpecialValueText(QStringLiteral("never"));
    ui->sp_days->setSuffix(QStringLiteral(" days"));
    who->setBuddy(ui->sp_days);
    ui->bb_setDays = new QPushButton(QStringLiteral("&Set"), this);
    ui->bb_setDays->setObjectName(QStringLiteral("bb_setDays"));
    days->addWidget(who);
    days->addWidget(ui->sp_days);
    days->addWidget(ui->bb_setDays);
    days->addStretch(1);
    layout->addLayout(days);
    // Without a contact there is nothing to set an interval on, and setDays() relies on this: it
    // passes m_contactId on without checking it. The due list below works either way.
    for (QWidget *w : {static_cast<QWidget *>(ui->sp_days), static_cast<QWidget *>(ui->bb_setDays)})
        w->setEnabled(contactId > 0);

    ui->lb_count = new QLabel(this);
    ui->lb_count->setObjectName(QStringLiteral("lb_count"));
    layout->addWidget(ui->lb_count);
    ui->sg_due = new QTableWidget(0, 3, this);
    ui->sg_due->setObjectName(QStringLiteral("sg_due"));
    ui->sg_due->setHorizontalHeaderLabels(
        {QStringLiteral("Contact"), QStringLiteral("Every"), QStringLiteral("Last contact")});
    ui->sg_due->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui->sg_due->verticalHeader()->setVisible(false);
    ui->sg_due->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->sg_due->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->sg_due->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(ui->sg_due, 1);

    auto *buttons = new QDialogButtonBox(this);
    ui->bb_schedule = buttons->addButton(QStringLiteral("Schedule &Call"), QDialogButtonBox::ActionRole);
    ui->bb_schedule->setObjectName(QStringLiteral("bb_schedule"));
    ui->bb_goTo = buttons->addButton(QStringLiteral("&Go to Contact"), QDialogButtonBox::ActionRole);
    ui->bb_goTo->setObjectName(QStringLiteral("bb_goTo"));
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("bb_close"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->bb_setDays, &QPushButton::clicked, this, &TFrmKeepInTouch::setDays);
    connect(ui->bb_schedule, &QPushButton::clicked, this, &TFrmKeepInTouch::schedule);
    // The row and column the signal carries are dropped; schedule() reads the current row, which
    // the double click has just set.
    connect(ui->sg_due, &QTableWidget::cellDoubleClicked, this, &TFrmKeepInTouch::schedule);
    connect(ui->bb_goTo, &QPushButton::clicked, this, [this] {
        const int r = ui->sg_due->currentRow();
        if (r < 0 || !m_navigation)
            return;
        // The id must be read before accept() closes the dialog, and from column 0, the one cell
        // of the row that carries it.
        m_navigation->GoToContact(ui->sg_due->item(r, 0)->data(Qt::UserRole).toInt());
        m_navigation->LoadContact(false);
        accept();
    });
    try {
        ui->sp_days->setValue(contactId > 0 ? KeepInTouchDays(m_db, contactId) : 0);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    loadDue();
    resize(560, 420);
}

TFrmKeepInTouch::~TFrmKeepInTouch() { delete ui; }

// Refills the table from the database and puts the selection back on the first row, so after a
// call is scheduled the next click acts on whoever now heads the list.
void TFrmKeepInTouch::loadDue()
{
    QVector<KeepInTouchRow> rows;
    try {
        rows = LoadKeepInTouchDue(m_db, Clock::today());
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    // Rows beyond the new count are deleted here; in the rows that stay, setItem() replaces and
    // frees the old cells.
    ui->sg_due->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const KeepInTouchRow &k = rows.at(r);
        auto *name = new QTableWidgetItem(k.lastName + QStringLiteral(", ") + k.firstName);
        name->setData(Qt::UserRole, k.contactId);
        ui->sg_due->setItem(r, 0, name);
        ui->sg_due->setItem(r, 1, new QTableWidgetItem(QStringLiteral("%1 days").arg(k.days)));
        // An invalid date means there is no last contact to show, and the cell says "never".
        ui->sg_due->setItem(r, 2,
                            new QTableWidgetItem(k.lastDone.isValid()
                                                     ? QLocale().toString(k.lastDone, QLocale::ShortFormat)
                                                     : QStringLiteral("never")));
    }
    ui->lb_count->setText(
        rows.isEmpty() ? QStringLiteral("Nobody is due a call.")
                       : QStringLiteral("Keep in touch: %1 %2 due a call.")
                             .arg(rows.size())
                             .arg(rows.size() == 1 ? QStringLiteral("contact is") : QStringLiteral("contacts are")));
    if (!rows.isEmpty())
        ui->sg_due->setCurrentCell(0, 0);
    ui->bb_schedule->setEnabled(!rows.isEmpty());
    ui->bb_goTo->setEnabled(!rows.isEmpty() && m_navigation);
}

// Stores the interval shown in the spin box, 0 included, then reloads, because a shorter or longer
// interval can change who is due.
void TFrmKeepInTouch::setDays()
{
    try {
        SetKeepInTouch(m_db, m_contactId, ui->sp_days->value());
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    loadDue();
}

void TFrmKeepInTouch::schedule()
{
    const int r = ui->sg_due->currentRow();
    // An empty table has current row -1, and item() would then return null.
    if (r < 0)
        return;
    try {
        ScheduleKeepInTouchCall(m_db, ui->sg_due->item(r, 0)->data(Qt::UserRole).toInt(), Clock::today());
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    loadDue();
}
