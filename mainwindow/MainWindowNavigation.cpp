// The main window's navigation: the letter bar, the group selector, previous/next with its
// repeat, the history and the contact panel's loading. The group's contacts are read
// through ContactBrowser, a few at a time.
#include "mainwindow/FrmMainFormUnit.h"

#include "app/Clock.h"
#include "app/GlobalsUnit.h"
#include "app/Prefs.h"
#include "mainwindow/IniAutoSave.h"
#include "data/TextFold.h"
#include "app/Trace.h"
#include "app/UserInteraction.h"
#include "app/WidgetText.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTextBrowser>
#include <algorithm>

namespace {

// The disabled rule greys the letters that LoadGroup disables because no name in the group begins
// with them.
const char *kLetterNormal = "QLabel { color: black; font-weight: bold; border: none; }"
                            "QLabel:disabled { color: gray; }";
const char *kLetterHighlighted = "QLabel { color: red; font-weight: bold; text-decoration: underline;"
                                 " border: 1px inset gray; }";

QString num(int n) { return QString::number(n); }

}  // namespace

void TFrmMainForm::CreateLetters()
{
    TraceFlow(QStringLiteral("Entering Create Letters"));
    for (int i = 0; i < 26; ++i) {
        const QChar letter(QLatin1Char(char('A' + i)));
        auto *label = new ClickLabel(QStringLiteral(" %1 ").arg(letter), ui.pnl_letters);
        label->setObjectName(QStringLiteral("Lbl_") + letter);
        // Numbers run from 1 for A to 26 for Z; the label's index in ui.Letters is one less.
        label->number = i + 1;
        label->setStyleSheet(QLatin1String(kLetterNormal));
        label->setCursor(Qt::PointingHandCursor);
        label->setToolTip(QStringLiteral("Select Records Starting with ") + letter);
        label->setGeometry(4, 12 + 18 * i, 26, 17);
        label->show();
        connect(label, &ClickLabel::clicked, this, [this, label] { LetterClicked(label->number); });
        ui.Letters.append(label);
    }
    TraceFlow(QStringLiteral("Leaving Create Letters"));
}

void TFrmMainForm::RefreshGroupList()
{
    IdList groups;
    m_dm.GetGroups(groups);
    std::stable_sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    // Clearing and filling the box changes its current index; with signals blocked this does not
    // pass for a user's choice of group.
    const QSignalBlocker block(ui.cb_groups);
    ui.cb_groups->clear();
    for (const auto &g : groups)
        ui.cb_groups->addItem(g.first, g.second);
    SelectGroupEntry(CurrentGroupId);
}

// Shows a group in the box without signalling a choice; an id that is not listed leaves the
// selection as it was.
void TFrmMainForm::SelectGroupEntry(int groupId)
{
    const QSignalBlocker block(ui.cb_groups);
    const int index = ui.cb_groups->findData(groupId);
    if (index >= 0)
        ui.cb_groups->setCurrentIndex(index);
}

// Reads the group named by CurrentGroupId, falling back to group 0 when the read fails, then
// refreshes the letter bar and shows the first contact. Callers set CurrentGroupId first.
void TFrmMainForm::LoadGroup()
{
    TraceFlow(QStringLiteral("Entering Load Group ") + num(CurrentGroupId));
    const int group = CurrentGroupId;
    ui.pnl_letters->setUpdatesEnabled(false);
    SelectGroupEntry(CurrentGroupId);

    if (!ContactList.load(m_dm, CurrentGroupId)) {
        // A group that no longer exists (its import was undone) has no name to report: the
        // view simply returns to "All".
        const QString name = m_dm.GetGroupName(CurrentGroupId);
        if (!name.isEmpty())
            Ui().message(name + QStringLiteral(" is Empty"));
        CurrentGroupId = 0;
        SelectGroupEntry(0);
        ContactList.load(m_dm, 0);
    }

    // Each name counts for the letter it begins with, an accented Latin letter for its base
    // letter. Names in other scripts, or beginning with a digit or a quote, are ordinary
    // contacts with no letter of their own: they are only traced.
    const auto &counts = ContactList.letterCounts();
    // Slot 0 counts the names without a letter, so the copy starts at 1: the count for A moves
    // from counts[1] to LetterCounts[0].
    std::copy(counts.begin() + 1, counts.end(), LetterCounts.begin());
    if (counts[0] > 0)
        TraceDetail(QStringLiteral("Load Group ") + num(CurrentGroupId) + QStringLiteral(": ") + num(counts[0])
                    + QStringLiteral(" names begin with no letter A-Z"));
    for (int i = 0; i < ui.Letters.size(); ++i) {
        const int count = LetterCounts[i];
        ui.Letters[i]->setEnabled(count > 0);
        if (count > 0)
            ui.Letters[i]->setToolTip(num(count)
                                      + (count == 1 ? QStringLiteral(" Record") : QStringLiteral(" Records")));
    }

    ContactIndex = 0;
    m_place = ContactList.firstPlace().value_or(ContactBrowser::Place{});
    CurrentContactId = m_place.id;
    ui.pnl_letters->setUpdatesEnabled(true);
    // Forced, because the first contact may be the one already loaded while its neighbours in the
    // new group differ.
    LoadContact(true);
    TraceFlow(QStringLiteral("Leaving Load Group ") + num(group));
}

void TFrmMainForm::PlaceCurrentContact()
{
    // The place of the current contact in the group's order: kept by the steps, looked up
    // when the contact was set from elsewhere or may have been renamed.
    const std::optional<ContactBrowser::Place> place = ContactList.find(CurrentContactId);
    // Outside the loaded group the place keeps the id with an empty key, so that m_place does not
    // go on describing an earlier contact.
    if (!place) {
        m_place = ContactBrowser::Place{QByteArray(), CurrentContactId};
        return;
    }
    // The same id with a different key means the contact has moved in the order, so the counted
    // index no longer holds.
    if (place->id != m_place.id || place->key != m_place.key) {
        m_place = *place;
        ContactIndex.forget();
    }
}

// Fills the whole contact panel from CurrentContactId. Without force a contact already loaded is
// skipped; force is for changes to the data or the group under the same id.
void TFrmMainForm::LoadContact(bool force)
{
    const int id = CurrentContactId;
    TraceFlow(QStringLiteral("Starting Load Contact ") + num(id));
    if (id == m_lastLoaded && !force)
        return;
    m_lastLoaded = id;

    m_dm.SelectContact(id);
    // Must come before m_shownContact is replaced below: the history takes the contact being left,
    // not the one being loaded.
    UpdateHistory();

    const int sponsor = m_dm.GetSponsorId();
    const QString firstName = m_dm.GetFirstName(id);

    QStringList lines;
    m_dm.GetHomeHtml(id, lines);
    ShowHtml(lines);
    const QString editHint = QStringLiteral("Edit ") + firstName + QStringLiteral("'s Information");
    const QString contactName = m_dm.GetContactName(id);
    SetElidedText(ui.lbl_contact, contactName, editHint);
    ui.bb_edit->setToolTip(PlainHint(editHint));
    m_shownContact = id;

    SelectAddressButton(0);
    ui.bb_work1->setVisible(m_dm.HasWork1());
    ui.bb_work2->setVisible(m_dm.HasWork2());
    ui.bb_home->setToolTip(PlainHint(m_dm.GetFirstNames() + QStringLiteral("'s Home Information")));
    const QString work1 = firstName + QStringLiteral("'s Work");
    const QString work2 = m_dm.GetSecondFirstName() + QStringLiteral("'s Work");
    SetElidedText(ui.bb_work1, work1, work1 + QStringLiteral(" Information"));
    SetElidedText(ui.bb_work2, work2, work2 + QStringLiteral(" Information"));

    QString sponsorText;
    if (sponsor > 0) {
        const QString title = m_prefs.Get(QStringLiteral("SponsorTitle")) + QStringLiteral(": ");
        const QString name = m_dm.GetContactName(sponsor);
        if (!name.isEmpty())
            sponsorText = title + name;
    }
    SetElidedText(ui.lbl_Sponsor, sponsorText);

    // The neighbours are looked up from m_place, so it has to match the current contact first.
    PlaceCurrentContact();
    const std::optional<ContactBrowser::Place> previous = ContactList.neighbour(m_place, -1);
    const std::optional<ContactBrowser::Place> next = ContactList.neighbour(m_place, +1);
    ui.bb_previous->setEnabled(previous.has_value());
    ui.bb_previous->setToolTip(previous ? PlainHint(QStringLiteral("Go to ") + ContactList.listName(previous->id))
                                        : QStringLiteral("This is the First Contact in this group"));
    ui.bb_next->setEnabled(next.has_value());
    ui.bb_next->setToolTip(next ? PlainHint(QStringLiteral("Go to ") + ContactList.listName(next->id))
                                : QStringLiteral("This is the Last Contact in this group"));

    HighlightLetter(contactName);
    for (MainView *v : m_views)
        v->contactChanged(id, force);
    TraceFlow(QStringLiteral("Ending Load Contact ") + num(id) + QLatin1Char(' ') + firstName);
}

void TFrmMainForm::UpdateHistory()
{
    const QDateTime now = Clock::now();
    // The gap is measured from the previous load, not from the last entry: with loads at 0, 8 and
    // 19 seconds, the one at 8 records nothing and the one at 19 records the contact shown since
    // 8.
    if (!m_lastLoadTime.isValid() || m_lastLoadTime.msecsTo(now) > 10000) {
        // The contact that was on screen until now joins the history; an empty panel (the
        // first load after start-up) adds nothing, so the saved history is not pushed down.
        if (m_shownContact != 0) {
            std::array<int, 10> updated{};
            int n = 0;
            updated[n++] = m_shownContact;
            // The old entries follow without the repeated one: 7 joining 5, 7, 9 gives 7, 5, 9.
            // With ten other entries the last drops out.
            for (int entry : History) {
                if (n >= 10)
                    break;
                if (entry != m_shownContact)
                    updated[n++] = entry;
            }
            // Compared before the assignment; soon() only starts a timer, so the write runs after
            // History has its new value.
            if (History != updated && m_iniAutoSave)
                m_iniAutoSave->soon();
            History = updated;
        }
        RebuildHistoryMenu();
    }
    m_lastLoadTime = now;
}

void TFrmMainForm::RebuildHistoryMenu()
{
    for (int i = 0; i < 10; ++i) {
        // Names are read afresh, so a renamed contact shows its new name, and an entry without a
        // name is hidden but keeps its slot.
        const QString caption = History[i] != 0 && m_dm.Connected() ? m_dm.GetContactName(History[i]) : QString();
        ui.MHistory[i]->setText(ShortcutSafe(caption));
        ui.MHistory[i]->setVisible(!caption.isEmpty());
    }
}

void TFrmMainForm::HistoryClicked(int slot)
{
    if (slot < 0 || slot >= 10 || History[slot] == 0)
        return;
    GoToContact(History[slot]);
    LoadContact(false);
}

void TFrmMainForm::HighlightLetter(const QString &name)
{
    const int number = BaseLetterNumber(name);
    if (m_highlighted == number)
        return;
    if (m_highlighted > 0 && m_highlighted <= ui.Letters.size())
        ui.Letters[m_highlighted - 1]->setStyleSheet(QLatin1String(kLetterNormal));
    m_highlighted = number;
    // A name whose number is out of range leaves no letter highlighted.
    if (number > 0 && number <= ui.Letters.size())
        ui.Letters[number - 1]->setStyleSheet(QLatin1String(kLetterHighlighted));
}

// Makes a contact current and finds its place, changing to group 0 if the loaded group lacks it.
// The caller runs LoadContact afterwards; the panel is filled here only by LoadGroup, with the
// first contact.
void TFrmMainForm::GoToContact(int id)
{
    CurrentContactId = id;
    std::optional<ContactBrowser::Place> place = ContactList.find(id);
    if (!place) {
        Ui().message(
            QStringLiteral("This Contact is not in the current Group . . .\r\n\r\nChanging Group View to 'All'"));
        CurrentGroupId = 0;
        LoadGroup();
        place = ContactList.find(id);
        // LoadGroup has made the first contact current, so the requested id is put back.
        CurrentContactId = id;
    }
    if (!place) {
        // The contact no longer exists: stay on the first contact of the list.
        place = ContactList.firstPlace();
        CurrentContactId = place ? place->id : 0;
    }
    m_place = place.value_or(ContactBrowser::Place{});
    // A jump does not tell how far it went, so the index counted by steps is dropped.
    ContactIndex.forget();
}

void TFrmMainForm::LetterClicked(int number)
{
    if (number < 1 || number > 26)
        return;
    const std::optional<ContactBrowser::Place> place = ContactList.firstOfLetter(number);
    if (!place)
        return;
    m_place = *place;
    ContactIndex.forget();
    CurrentContactId = m_place.id;
    LoadContact(false);
}

void TFrmMainForm::GroupChosen(int index)
{
    const int group = ui.cb_groups->itemData(index).toInt();
    // Tested before CurrentGroupId changes, so a refused choice leaves the loaded group alone and
    // only the box has to be set back.
    if (m_dm.HasGroupMembers(group)) {
        CurrentGroupId = group;
        LoadGroup();
    } else {
        Ui().message(QStringLiteral("That group is Empty"));
        SelectGroupEntry(CurrentGroupId);
    }
}

void TFrmMainForm::SponsorClicked()
{
    const int sponsor = m_dm.GetSponsorId();
    if (sponsor <= 0)
        return;
    GoToContact(sponsor);
    LoadContact(false);
}

// Previous and next: one step at once, then repeating every 500, 400, 300, 200 and then
// 100 ms while the button is held; only the name is read per step, the full load runs when
// the button is released.
bool TFrmMainForm::Step(int direction)
{
    // A step leaves m_lastLoaded alone, which lets the unforced load in StepReleased see that the
    // contact has changed.
    const std::optional<ContactBrowser::Place> target = ContactList.neighbour(m_place, direction);
    if (!target)
        return false;
    m_place = *target;
    ContactIndex.step(direction);
    CurrentContactId = m_place.id;
    ShowNameOnly();
    return true;
}

void TFrmMainForm::StepPressed(int direction)
{
    Step(direction);
    m_repeatDirection = direction;
    m_repeatInterval = 500;
    m_repeatTimer.start(m_repeatInterval);
}

void TFrmMainForm::RepeatTick()
{
    m_repeatTimer.stop();
    // At the end of the list the timer goes on, so each further tick beeps until the button is
    // released.
    if (!Step(m_repeatDirection))
        Ui().beep();
    // The first tick comes after 500 ms and sets 400 for the next; once at 100 the value stays
    // there.
    m_repeatInterval = std::max(100, m_repeatInterval - 100);
    m_repeatTimer.start(m_repeatInterval);
}

void TFrmMainForm::StepReleased()
{
    m_repeatTimer.stop();
    // Without force nothing is read again when no step succeeded, as at the end of the list.
    LoadContact(false);
}

void TFrmMainForm::ShowNameOnly()
{
    // The page still shows the contact last loaded, which would not match the new name.
    ui.Viewer->clear();
    SetElidedText(ui.lbl_contact, m_dm.GetContactName(CurrentContactId));
}
