#pragma once
// The " Groups " tab of the main window: the groups the current contact belongs to and the
// others, with buttons to move the contact between them and to manage the groups.
#include "app/MainView.h"
#include <QWidget>

class Tdm;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TGroupsTab : public QWidget, public MainView {
    Q_OBJECT
public:
    explicit TGroupsTab(Tdm &data, QWidget *parent = nullptr);

    void contactChanged(int contactId, bool force) override;
    void Refresh();

    void AddClicked();
    void RemoveClicked();
    void GroupsClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Tdm &m_dm;
    struct Widgets {
        QLabel *lbl_InGroups = nullptr;
        QListWidget *lb_InGroups = nullptr;
        QListWidget *lb_AvailGroups = nullptr;
        QPushButton *btn_AddToGroup = nullptr;       // "  Add"
        QPushButton *btn_RemoveFromGroup = nullptr;  // "Remove"
        QPushButton *btn_Groups = nullptr;           // "Groups"
        QLabel *pnl_GroupsHelp = nullptr;            // the help link
    };
    Widgets ui;

    int m_contact = 0;
    bool m_stale = true;
};
