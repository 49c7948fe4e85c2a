/*
 * Edits parties beside a list of them: details, guests, orders taken there, bookings and the
 * hostess reward. loadParties() reads the parties and showParty() copies the selected one into
 * ui->shown, which the other methods act on; an id of 0 there means no party. Text, date, time and
 * hostess wait for saveParty(), while ticking an order is written at once. Actions that reload the
 * fields or use the party's details, such as adding guests, booking, printing and following up,
 * call saveParty() first and stop if it fails. The reward and the printed summary are worked out
 * from what the lists show.
 */
#include "plans/FrmParties.h"

#include "app/Clock.h"
#include "app/GlobalsUnit.h"
#include "app/Navigation.h"
#include "app/Prefs.h"
#include "app/UserInteraction.h"
#include "data/DataModuleUnit.h"
#include "data/PartyStore.h"
#include "plans/HostessRewards.h"
#include "plans/PlanSchedule.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Formats cents as dollars from the absolute value, with the sign put in front, because % on a
// negative number gives a negative rest. For -1205 the whole is 12 and the part 5, padded to two
// digits: "-$12.05". The whole part gets the locale's grouping, but the decimal mark is a fixed
// point.
QString money(qint64 cents)
{
    const qint64 whole = (cents < 0 ? -cents : cents) / 100, part = (cents < 0 ? -cents : cents) % 100;
    return (cents < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + QLocale().toString(whole) + QLatin1Char('.')
           + QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'));
}

// Makes text fit for the HTML summary, where a "<" or "&" in a name would otherwise be read as
// markup.
QString esc(const QString &s) { return s.toHtmlEscaped(); }

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

// The widgets, owned by the dialog through Qt, together with the dialog's working data. Row i of
// lv_parties stands for parties[i], so the two must be changed together.
struct TFrmParties::Widgets {
    QListWidget *lv_parties;
    QPushButton *bb_newParty, *bb_deleteParty;
    QLineEdit *ed_partyName, *ed_place;
    QDateEdit *de_partyDate;
    QTimeEdit *te_partyTime;
    QLabel *lb_hostess;
    QPushButton *bb_setHostess, *bb_save;
    QListWidget *lv_guests, *lv_orders, *lv_bookings;
    QPushButton *bb_addGuest, *bb_addGroup, *bb_removeGuest, *bb_book, *bb_print, *bb_followUp;
    QLabel *lb_reward;
    QGroupBox *gb_party;
    QVector<Party> parties;
    // A copy of the selected party, not a reference into parties: the hostess can be changed here
    // without touching the list until saveParty() writes both.
    Party shown;
    HostessReward reward;
};

// Builds the list on the left and the party's group box on the right, connects the signals and
// loads the parties last, since showParty() writes to nearly all the widgets made here. navigation
// may be null; the actions that need the current contact or group then do nothing, and a new party
// starts without a hostess.
TFrmParties::TFrmParties(Tdm &db, INavigation *navigation, QWidget *parent)
    : QDialog(parent), ui(new Widgets), m_db(db), m_navigation(navigation)
{
    setObjectName(QStringLiteral("FrmParties"));
    setWindowTitle(QStringLiteral("Parties"));
    auto *top = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    ui->lv_parties = new QListWidget(this);
    ui->lv_parties->setObjectName(QStringLiteral("lv_parties"));
    left->addWidget(ui->lv_parties, 1);
    auto *partyButtons = new QHBoxLayout;
    ui->bb_newParty = button(QStringLiteral("&New Party"), "bb_newParty", this);
    ui->bb_deleteParty = button(QStringLiteral("&Delete Party"), "bb_deleteParty", this);
    partyButtons->addWidget(ui->bb_newParty);
    partyButtons->addWidget(ui->bb_deleteParty);
    left->addLayout(partyButtons);
    top->addLayout(left, 1);
    ui->lv_parties->setMinimumWidth(150);

    // Disabling this box disables the whole right side when no party is shown. New Party sits
    // outside it, so a first party can still be made.
    ui->gb_party = new QGroupBox(this);
    auto *right = new QVBoxLayout(ui->gb_party);
    auto *form = new QFormLayout;
    ui->ed_partyName = new QLineEdit(this);
    ui->ed_partyName->setObjectName(QStringLiteral("ed_partyName"));
    ui->ed_partyName->setMaxLength(60);
    ui->de_partyDate = new QDateEdit(this);
    ui->de_partyDate->setObjectName(QStringLiteral("de_partyDate"));
    ui->de_partyDate->setCalendarPopup(true);
    ui->te_partyTime = new QTimeEdit(this);
    ui->te_partyTime->setObjectName(QStringLiteral("te_partyTime"));
    // The lowest time doubles as "no time": the special text shows "None" at 00:00, and
    // saveParty() turns that value back into an invalid time.
    ui->te_partyTime->setMinimumTime(QTime(0, 0));
    ui->te_partyTime->setSpecialValueText(QStringLiteral("None"));
    ui->te_partyTime->setDisplayFormat(QStringLiteral("HH:mm"));
    ui->ed_place = new QLineEdit(this);
    ui->ed_place->setObjectName(QStringLiteral("ed_place"));
    ui->ed_place->setMaxLength(120);
    auto *hostess = new QHBoxLayout;
    ui->lb_hostess = new QLabel(this);
    ui->lb_hostess->setObjectName(QStringLiteral("lb_hostess"));
    // The hostess's name comes from the data, so it is shown literally, not tested for rich text.
    ui->lb_hostess->setTextFormat(Qt::PlainText);
    ui->bb_setHostess = button(QStringLiteral("C&urrent Contact"), "bb_setHostess", this);
    hostess->addWidget(ui->lb_hostess, 1);
    hostess->addWidget(ui->bb_setHostess);
    auto *when = new QHBoxLayout;
    when->addWidget(ui->de_partyDate);
    when->addWidget(ui->te_partyTime);
    form->addRow(QStringLiteral("Na&me:"), ui->ed_partyName);
    form->addRow(QStringLiteral("D&ate and time:"), when);
    form->addRow(QStringLiteral("&Place:"), ui->ed_place);
    form->addRow(QStringLiteral("Hostess:"), hostess);
    right->addLayout(form);

    auto *lists = new QGridLayout;
    ui->lv_guests = new QListWidget(this);
    ui->lv_guests->setObjectName(QStringLiteral("lv_guests"));
    ui->lv_orders = new QListWidget(this);
    ui->lv_orders->setObjectName(QStringLiteral("lv_orders"));
    ui->lv_bookings = new QListWidget(this);
    ui->lv_bookings->setObjectName(QStringLiteral("lv_bookings"));
    lists->addWidget(new QLabel(QStringLiteral("Guests:"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Orders (tick those taken at the party):"), this), 0, 1);
    lists->addWidget(ui->lv_guests, 1, 0);
    lists->addWidget(ui->lv_orders, 1, 1);
    auto *guestButtons = new QHBoxLayout;
    ui->bb_addGuest = button(QStringLiteral("Add &Contact"), "bb_addGuest", this);
    ui->bb_addGroup = button(QStringLiteral("Add &Group"), "bb_addGroup", this);
    ui->bb_removeGuest = button(QStringLiteral("&Remove"), "bb_removeGuest", this);
    ui->bb_book = button(QStringLiteral("&Book Her Party"), "bb_book", this);
    guestButtons->addWidget(ui->bb_addGuest);
    guestButtons->addWidget(ui->bb_addGroup);
    guestButtons->addWidget(ui->bb_removeGuest);
    guestButtons->addWidget(ui->bb_book);
    lists->addLayout(guestButtons, 2, 0);
    lists->addWidget(new QLabel(QStringLiteral("Parties booked at this one:"), this), 2, 1);
    lists->addWidget(ui->lv_bookings, 3, 1);
    ui->lb_reward = new QLabel(this);
    ui->lb_reward->setObjectName(QStringLiteral("lb_reward"));
    ui->lb_reward->setWordWrap(true);
    ui->lb_reward->setTextFormat(Qt::PlainText);
    lists->addWidget(ui->lb_reward, 3, 0);
    right->addLayout(lists, 1);
    auto *buttons = new QDialogButtonBox(this);
    ui->bb_save = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::ActionRole);
    ui->bb_save->setObjectName(QStringLiteral("bb_save"));
    ui->bb_followUp = buttons->addButton(QStringLiteral("&Follow Up"), QDialogButtonBox::ActionRole);
    ui->bb_followUp->setObjectName(QStringLiteral("bb_followUp"));
    ui->bb_followUp->setToolTip(QStringLiteral("Starts the plan \"Party follow-up\" for each guest whose order was "
                                               "taken at the party, from the party's day."));
    ui->bb_print = buttons->addButton(QStringLiteral("Pr&int Summary"), QDialogButtonBox::ActionRole);
    ui->bb_print->setObjectName(QStringLiteral("bb_print"));
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("bb_close"));
    right->addWidget(buttons);
    top->addWidget(ui->gb_party, 4);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->bb_newParty, &QPushButton::clicked, this, &TFrmParties::newParty);
    connect(ui->bb_deleteParty, &QPushButton::clicked, this, &TFrmParties::deleteParty);
    connect(ui->bb_save, &QPushButton::clicked, this, [this] {
        // Reloading after the save reads the list afresh from the database, and passing the id
        // keeps the same party selected. With no party shown saveParty() also succeeds, and the id
        // of 0 selects the first row, if there is one.
        if (saveParty())
            loadParties(ui->shown.id);
    });
    connect(ui->bb_setHostess, &QPushButton::clicked, this, [this] {
        const int id = m_navigation ? m_navigation->currentContactId() : 0;
        if (id <= 0)
            return;
        // The new hostess is held in shown and on the label; she reaches the database with the
        // next saveParty(), which starts from a copy of shown.
        ui->shown.hostessId = id;
        ui->shown.hostessName = m_db.GetContactName(id);
        ui->lb_hostess->setText(ui->shown.hostessName);
    });
    connect(ui->bb_addGuest, &QPushButton::clicked, this, [this] {
        if (m_navigation && m_navigation->currentContactId() > 0)
            addGuests({m_navigation->currentContactId()});
    });
    connect(ui->bb_addGroup, &QPushButton::clicked, this, [this] {
        if (!m_navigation)
            return;
        IdList members;
        m_db.GetGroupContacts(m_navigation->currentGroupId(), members);
        QVector<int> ids;
        // The contact id is the second half of the pair.
        for (const auto &m : std::as_const(members))
            ids << m.second;
        addGuests(ids);
    });
    connect(ui->bb_removeGuest, &QPushButton::clicked, this, &TFrmParties::removeGuest);
    connect(ui->bb_book, &QPushButton::clicked, this, &TFrmParties::bookParty);
    connect(ui->bb_print, &QPushButton::clicked, this, &TFrmParties::printSummary);
    connect(ui->bb_followUp, &QPushButton::clicked, this, &TFrmParties::followUp);
    // The row number is ignored because showParty() asks the list for it, which lets loadParties()
    // call it directly too.
    connect(ui->lv_parties, &QListWidget::currentRowChanged, this, [this](int) { showParty(); });
    // Ticking gives the order to the shown party and unticking sets its party to 0. This fires for
    // any change to an item, not just a click, so code that fills lv_orders has to block its
    // signals first.
    connect(ui->lv_orders, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (ui->shown.id == 0)
            return;
        try {
            SetOrderParty(m_db, item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked ? ui->shown.id : 0);
        } catch (const DbError &e) {
            Ui().error(e.text());
        }
        // The totals depend on which orders are ticked, so they are worked out again after each
        // change.
        showReward();
    });
    loadParties(0);
    const QRect screen = this->screen()->availableGeometry();
    // Caps the size to the free screen area less a margin: 900 wide normally, but 760 on a screen
    // with 800 available.
    resize(qMin(900, screen.width() - 40), qMin(560, screen.height() - 60));
}

TFrmParties::~TFrmParties() { delete ui; }

// Reads the parties again, rebuilds the list and shows the party with id selectId. If that id is
// not found, as with the 0 passed at the start and after a deletion, the first party is chosen; an
// empty list gets row -1, which showParty() treats as no party.
void TFrmParties::loadParties(int selectId)
{
    try {
        ui->parties = LoadParties(m_db);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    // Clearing and filling the list moves the current row, and each move would run showParty()
    // halfway through. The signals stay blocked and the one call at the end does the work.
    const QSignalBlocker block(ui->lv_parties);
    ui->lv_parties->clear();
    int select = ui->parties.isEmpty() ? -1 : 0;
    for (int i = 0; i < ui->parties.size(); ++i) {
        const Party &p = ui->parties.at(i);
        ui->lv_parties->addItem(QLocale().toString(p.date, QLocale::ShortFormat) + QStringLiteral("  ") + p.name);
        if (p.id == selectId)
            select = i;
    }
    ui->lv_parties->setCurrentRow(select);
    showParty();
}

// Copies the selected party into shown and fills the right side from it, replacing whatever the
// fields held. Callers that want to keep edits must therefore run saveParty() first.
void TFrmParties::showParty()
{
    const int row = ui->lv_parties->currentRow();
    // A row of -1 gives an empty Party, which also clears the fields below.
    ui->shown = row >= 0 && row < ui->parties.size() ? ui->parties.at(row) : Party();
    const bool any = ui->shown.id != 0;
    ui->gb_party->setEnabled(any);
    ui->bb_deleteParty->setEnabled(any);
    ui->ed_partyName->setText(ui->shown.name);
    // The date field cannot be empty, so a party without a valid date shows today.
    ui->de_partyDate->setDate(ui->shown.date.isValid() ? ui->shown.date : Clock::today());
    ui->te_partyTime->setTime(ui->shown.time.isValid() ? ui->shown.time : QTime(0, 0));
    ui->ed_place->setText(ui->shown.place);
    ui->lb_hostess->setText(ui->shown.hostessName.isEmpty() ? QStringLiteral("(none)") : ui->shown.hostessName);
    ui->lv_guests->clear();
    ui->lv_bookings->clear();
    {
        const QSignalBlocker block(ui->lv_orders);
        ui->lv_orders->clear();
    }
    // With no party there is nothing to query; the lists are already empty and the old reward text
    // goes as well.
    if (!any) {
        ui->lb_reward->clear();
        return;
    }
    try {
        for (const PartyGuest &g : LoadPartyGuests(m_db, ui->shown.id)) {
            auto *item = new QListWidgetItem(g.name, ui->lv_guests);
            item->setData(Qt::UserRole, g.contactId);
        }
        // Items join the list as they are constructed, so setting their data, flags and ticks
        // would each raise itemChanged and write the order's party back to the database. The block
        // lasts to the end of the try.
        const QSignalBlocker block(ui->lv_orders);
        for (const PartyOrder &o : LoadPartyOrderChoices(m_db, ui->shown.id)) {
            auto *item = new QListWidgetItem(QStringLiteral("%1  %2  %3  %4")
                                                 .arg(QLocale().toString(o.date, QLocale::ShortFormat), o.contactName,
                                                      money(o.totalCents), o.invoice),
                                             ui->lv_orders);
            // Three values travel with the item: the order id for ticking, the total in cents for
            // the reward and the contact id for followUp(). The visible text is never parsed.
            item->setData(Qt::UserRole, o.orderId);
            item->setData(Qt::UserRole + 1, o.totalCents);
            item->setData(Qt::UserRole + 2, o.contactId);
            // An order taken at another party stays with it.
            item->setFlags(o.partyId != 0 && o.partyId != ui->shown.id ? Qt::NoItemFlags
                                                                       : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // Orders of no party and those held by another party both start unticked, so the tick
            // alone tells which ones count for this party.
            item->setCheckState(o.partyId == ui->shown.id ? Qt::Checked : Qt::Unchecked);
        }
        for (const Party &b : LoadPartyBookings(m_db, ui->shown.id))
            new QListWidgetItem(QLocale().toString(b.date, QLocale::ShortFormat) + QStringLiteral("  ") + b.name
                                    + QStringLiteral(" (") + b.hostessName + QLatin1Char(')'),
                                ui->lv_bookings);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    showReward();
}

// Works the reward out from the ticked rows and the number of bookings listed, without asking the
// database for them, so both lists must be filled before it runs. The text it leaves in lb_reward
// is also what the summary prints.
void TFrmParties::showReward()
{
    QVector<RewardCents> totals;
    for (int i = 0; i < ui->lv_orders->count(); ++i)
        if (ui->lv_orders->item(i)->checkState() == Qt::Checked)
            totals << ui->lv_orders->item(i)->data(Qt::UserRole + 1).toLongLong();
    // Prefs may be null, and the rule is then parsed from an empty string.
    const HostessRule rule = ParseHostessRule(Prefs ? Prefs->Get(QLatin1String(kHostessRulePref)) : QString());
    ui->reward = ComputeHostessReward(rule, totals, ui->lv_bookings->count());
    const HostessReward &r = ui->reward;
    QString text = QStringLiteral("Party sales: %1 from %2 %3.")
                       .arg(money(r.sales))
                       .arg(totals.size())
                       .arg(totals.size() == 1 ? QStringLiteral("order") : QStringLiteral("orders"));
    // A negative level means that no reward level has been reached.
    text += r.level >= 0 ? QStringLiteral(" Free product earned: %1.").arg(money(r.freeProduct))
                         : QStringLiteral(" No free product yet.");
    // The distance to the next level is mentioned when there is one left to cover; at 0 the
    // sentence is dropped.
    if (r.toNextLevel > 0)
        text += QStringLiteral(" %1 more to reach the next level.").arg(money(r.toNextLevel));
    text += QStringLiteral(" Half-price items: %1.").arg(r.halfPriceItems);
    ui->lb_reward->setText(text);
}

// Writes the fields to the database and returns false, after telling the user why, if the name is
// blank or the write fails. With no party shown it returns true, so newParty() can go on from an
// empty list.
bool TFrmParties::saveParty()
{
    if (ui->shown.id == 0)
        return true;
    // Working on a copy leaves shown as it was when the save stops early, while still carrying
    // over its id, hostess and booking link.
    Party p = ui->shown;
    p.name = ui->ed_partyName->text().trimmed();
    if (p.name.isEmpty()) {
        Ui().message(QStringLiteral("Please give the party a name."));
        ui->ed_partyName->setFocus();
        return false;
    }
    p.date = ui->de_partyDate->date();
    // The reverse of what showParty() does: 00:00, shown as "None", is stored as an invalid time,
    // and 19:30 is stored as it is.
    p.time = ui->te_partyTime->time() == ui->te_partyTime->minimumTime() ? QTime() : ui->te_partyTime->time();
    p.place = ui->ed_place->text().trimmed();
    try {
        SaveParty(m_db, p);
    } catch (const DbError &e) {
        Ui().error(e.text());
        return false;
    }
    ui->shown = p;
    // The list shows the party as saved, and showing it again reads this.
    const int row = ui->lv_parties->currentRow();
    // The row is checked because the text and the cached party are both found by it.
    if (row >= 0 && row < ui->parties.size()) {
        ui->parties[row] = p;
        ui->lv_parties->item(row)->setText(QLocale().toString(p.date, QLocale::ShortFormat) + QStringLiteral("  ")
                                           + p.name);
    }
    return true;
}

// Saves the shown party, creates a new one in the database straight away and selects it by the id
// that SaveParty() returns. The save comes first because loadParties() overwrites the fields.
void TFrmParties::newParty()
{
    if (!saveParty())
        return;
    Party p;
    p.name = QStringLiteral("New party");
    p.date = Clock::today();
    // The current contact is taken as hostess; no contact, or a negative id, becomes 0.
    p.hostessId = m_navigation ? qMax(0, m_navigation->currentContactId()) : 0;
    try {
        loadParties(SaveParty(m_db, p));
    } catch (const DbError &e) {
        Ui().error(e.text());
        return;
    }
    // With the placeholder name selected, the first key typed replaces it.
    ui->ed_partyName->setFocus();
    ui->ed_partyName->selectAll();
}

void TFrmParties::deleteParty()
{
    if (ui->shown.id == 0)
        return;
    // Anything but a clear Yes leaves the party alone.
    if (Ui().confirm(QStringLiteral("Delete the party \"%1\"? Its guests and orders stay; only the party goes.")
                         .arg(ui->shown.name))
        != UserInteraction::Yes)
        return;
    try {
        DeleteParty(m_db, ui->shown.id);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    loadParties(0);
}

// Adds the contacts to the shown party, for one contact or a whole group alike. The fields are
// saved first since showParty() at the end refills them, and it reads the guests back from the
// database, so the list shows what was stored.
void TFrmParties::addGuests(const QVector<int> &ids)
{
    if (ui->shown.id == 0 || !saveParty())
        return;
    try {
        AddPartyGuests(m_db, ui->shown.id, ids);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    showParty();
}

void TFrmParties::removeGuest()
{
    // Null when no guest is selected, and there is then nobody to remove.
    QListWidgetItem *item = ui->lv_guests->currentItem();
    if (!item || ui->shown.id == 0)
        return;
    try {
        RemovePartyGuest(m_db, ui->shown.id, item->data(Qt::UserRole).toInt());
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    showParty();
}

// Creates a party with the selected guest as hostess, linked to the shown one as the place it was
// booked.
void TFrmParties::bookParty()
{
    QListWidgetItem *item = ui->lv_guests->currentItem();
    if (!item || ui->shown.id == 0 || !saveParty())
        return;
    Party p;
    p.name = item->text() + QStringLiteral(" party");
    // Two weeks after the shown party: one held on 1 March gives 15 March. saveParty() has just
    // put the edited date into shown, so the count starts from what the user sees.
    p.date = ui->shown.date.addDays(14);
    p.hostessId = item->data(Qt::UserRole).toInt();
    p.bookedAtId = ui->shown.id;
    try {
        SaveParty(m_db, p);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    // Stays on the original party, not the new one, so its bookings and reward are read again with
    // the booking included.
    loadParties(ui->shown.id);
}

// Builds the page from shown for the name, date, time and place, and from the widgets for the
// rest. The two agree once saveParty() has run, which printSummary() sees to. Every piece of text
// from the data passes through esc().
QString TFrmParties::summaryHtml() const
{
    const Party &p = ui->shown;
    QStringList h;
    h << QStringLiteral("<html><body><h2>") + esc(p.name) + QStringLiteral("</h2>");
    h << QStringLiteral("<p>") + esc(QLocale().toString(p.date, QLocale::LongFormat))
             + (p.time.isValid() ? QStringLiteral(", ") + esc(p.time.toString(QStringLiteral("HH:mm"))) : QString())
             + (p.place.isEmpty() ? QString() : QStringLiteral("<br>") + esc(p.place)) + QStringLiteral("<br>Hostess: ")
             + esc(ui->lb_hostess->text()) + QStringLiteral("</p>");
    h << QStringLiteral("<h3>Guests (%1)</h3><ul>").arg(ui->lv_guests->count());
    for (int i = 0; i < ui->lv_guests->count(); ++i)
        h << QStringLiteral("<li>") + esc(ui->lv_guests->item(i)->text()) + QStringLiteral("</li>");
    h << QStringLiteral("</ul><h3>Orders</h3><ul>");
    for (int i = 0; i < ui->lv_orders->count(); ++i)
        if (ui->lv_orders->item(i)->checkState() == Qt::Checked)
            h << QStringLiteral("<li>") + esc(ui->lv_orders->item(i)->text()) + QStringLiteral("</li>");
    h << QStringLiteral("</ul><h3>Bookings</h3><ul>");
    for (int i = 0; i < ui->lv_bookings->count(); ++i)
        h << QStringLiteral("<li>") + esc(ui->lv_bookings->item(i)->text()) + QStringLiteral("</li>");
    h << QStringLiteral("</ul><h3>Hostess reward</h3><p>") + esc(ui->lb_reward->text())
             + QStringLiteral("</p></body></html>");
    return h.join(QLatin1Char('\n'));
}

void TFrmParties::printSummary()
{
    if (ui->shown.id == 0 || !saveParty())
        return;
    QPrinter printer;
    // Declining the printer choice ends it here, though the party has been saved by then.
    if (!Ui().choosePrinter(printer))
        return;
    QTextDocument doc;
    doc.setHtml(summaryHtml());
    doc.print(&printer);
}

// Starts the plan named "Party follow-up" for the contacts behind the ticked orders, counted from
// the party's date. Guests without a ticked order are left out.
void TFrmParties::followUp()
{
    if (ui->shown.id == 0 || !saveParty())
        return;
    QVector<int> buyers;
    for (int i = 0; i < ui->lv_orders->count(); ++i)
        if (ui->lv_orders->item(i)->checkState() == Qt::Checked)
            buyers << ui->lv_orders->item(i)->data(Qt::UserRole + 2).toInt();
    if (buyers.isEmpty()) {
        Ui().message(QStringLiteral("Tick the orders taken at the party first: the follow-up calls those guests."));
        return;
    }
    try {
        Plan plan;
        // The name is matched without regard to case, and as the loop runs to the end, the last
        // match is used if several plans share it. An id still at 0 afterwards means none matched.
        for (const Plan &p : LoadPlans(m_db))
            if (p.name.compare(QLatin1String("Party follow-up"), Qt::CaseInsensitive) == 0)
                plan = p;
        if (plan.id == 0) {
            Ui().message(QStringLiteral("There is no plan named \"Party follow-up\" (File > Follow-up Plans)."));
            return;
        }
        // shown.date is the date just saved, so an edit made right before the click counts.
        Ui().message(PlanStartText(StartPlan(m_db, plan, buyers, 0, ui->shown.date)));
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
}
