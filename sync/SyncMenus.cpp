/*
 * Puts the phone sync into the main window: a menu item that opens its dialog, status-bar text, a
 * password question, a reload after a run that changed contacts, and a last sync when the window
 * closes. The controller reports by signals and the handlers here answer in the window. The close
 * path and the reload share m_closing: once it is set, neither the closing sync nor the reload
 * runs again.
 */
#include "sync/SyncMenus.h"

#include "app/Navigation.h"
#include "app/UserInteraction.h"
#include "data/DataModuleUnit.h"
#include "sync/FrmPhoneSync.h"
#include "sync/PhoneSyncController.h"

#include <QEvent>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

// The path function holds dm by reference, so dm must outlive the controller. It gives an empty
// path while no database is connected.
TSyncMenus::TSyncMenus(Tdm &dm, TPrefs &prefs, QMainWindow *window, INavigation *navigation)
    : QObject(window), m_dm(dm), m_window(window), m_navigation(navigation),
      m_controller(new PhoneSyncController(
          prefs, [&dm] { return dm.Connected() ? dm.AdsConnection1.path() : QString(); }, this))
{
    if (QMenu *file = window->menuBar()->findChild<QMenu *>(QStringLiteral("MFile"))) {
        // Before the separator that comes before Exit.
        QAction *before = nullptr;
        const QList<QAction *> actions = file->actions();
        // before stays null when no item is named MExit, and insertAction then appends the new
        // item at the end of the menu.
        for (int i = 0; i < actions.size(); ++i)
            if (actions[i]->objectName() == QLatin1String("MExit"))
                before = i > 0 && actions[i - 1]->isSeparator() ? actions[i - 1] : actions[i];
        MPhoneSync = new QAction(QStringLiteral("P&hone Sync..."), file);
        MPhoneSync->setObjectName(QStringLiteral("MPhoneSync"));
        file->insertAction(before, MPhoneSync);
        connect(MPhoneSync, &QAction::triggered, this, [this] {
            TFrmPhoneSync frm(m_dm, *m_controller, m_window);
            frm.exec();
        });
    }
    connect(m_controller, &PhoneSyncController::statusText, this,
            [this](const QString &text) { m_window->statusBar()->showMessage(text); });
    connect(m_controller, &PhoneSyncController::passwordNeeded, this, [this](const QString &why) {
        bool ok = false;
        const QString pw =
            QInputDialog::getText(m_window, QStringLiteral("Phone Sync"), why, QLineEdit::Password, QString(), &ok);
        // A cancelled or empty answer starts nothing. The password is set before syncNow so that
        // the new run can use it.
        if (ok && !pw.isEmpty()) {
            m_controller->setPassword(pw);
            m_controller->syncNow();
        }
    });
    // Contacts the phone changed are shown as they are now (the sync wrote them on its own
    // connection).
    connect(m_controller, &PhoneSyncController::finished, this, [this](const SyncResult &r) {
        if (r.in > 0 && m_navigation && !m_closing) {
            m_navigation->LoadGroup();
            m_navigation->LoadContact(true);
        }
    });
    window->installEventFilter(this);
    m_controller->confirmDeletes = [](int n, int total) {
        return Ui().confirm(
                   QStringLiteral("The phone sync would delete %1 of %2 contacts. Delete them?").arg(n).arg(total))
               == UserInteraction::Yes;
    };
}

bool TSyncMenus::eventFilter(QObject *watched, QEvent *event)
{
    // The last changes go to the phone at close, bounded to a few seconds.
    if (watched == m_window && event->type() == QEvent::Close && !m_closing) {
        // Set before the call, so that a run finishing during the wait does not reload the lists
        // and a second close event does not sync again.
        m_closing = true;
        m_window->statusBar()->showMessage(QStringLiteral("Syncing with the phone's server before closing..."));
        m_controller->syncAtClose(3000);
    }
    return QObject::eventFilter(watched, event);
}
