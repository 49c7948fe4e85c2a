/*
 * Passes refresh calls from the rest of the program to the activity views that have registered
 * here, and brings a named contact page to the front.
 */
#include "activities/Tickler.h"

#include "activities/ContactTabs.h"
#include "activities/TicklePane.h"

#include <QPointer>
#include <QTabWidget>

namespace {
// A QPointer becomes null when its widget is destroyed, so the checks below also cover a view that
// registered and was later deleted, with no unregister call needed.
QPointer<TTicklePane> g_tickler;
QPointer<TActivitiesTab> g_activities;
QPointer<TNotesTab> g_notes;
}  // namespace

void setTickler(TTicklePane *pane) { g_tickler = pane; }
void setActivitiesTab(TActivitiesTab *tab) { g_activities = tab; }
void setNotesTab(TNotesTab *tab) { g_notes = tab; }

void RefreshTickleGrid()
{
    if (g_tickler)
        g_tickler->RefreshTickleGrid();
}

void RefreshDeadlines()
{
    if (g_tickler)
        g_tickler->RefreshDeadlines();
}

void RefreshContactActivity()
{
    if (g_activities)
        g_activities->RefreshContactActivity();
}

void LoadNotes()
{
    if (g_notes)
        g_notes->LoadNotes();
}

void ShowContactPage(QWidget *from, const char *pageName)
{
    if (!from)
        return;
    QWidget *top = from->window();
    auto *pages = top->findChild<QTabWidget *>(QStringLiteral("PageControlContact"));
    if (!pages)
        return;
    if (QWidget *page = pages->findChild<QWidget *>(QLatin1String(pageName)))
        pages->setCurrentWidget(page);
}
