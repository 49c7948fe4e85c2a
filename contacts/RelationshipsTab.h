#pragma once
// The " Relationships " tab: the contacts the current contact sponsors, two levels deep,
// with the home address of a clicked one and a button that goes to that contact. The
// second level is read node by node as it comes into sight; a first level longer than a
// window is added a page at a time after the first paint.
#include "MainView.h"
#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

class TRelationshipsTab : public QWidget, public MainView {
    Q_OBJECT
public:
    explicit TRelationshipsTab(QWidget *parent = nullptr);
    ~TRelationshipsTab() override;

    // Every contact change resets the tab; the tree is built when the tab is next shown.
    void contactChanged(int contactId, bool force) override;
    void Reset();
    void BuildTree();
    // Reads the contacts of a first-level node once, when it is expanded or comes into sight.
    void BuildLevel(QTreeWidgetItem *item);
    // Adds the next page of the root's contacts at the next turn of the event loop, and so
    // on to the last page; a change of contact stops it.
    void ReadNextRootPage();
    void FillInSight();
    bool treeBuilt() const { return m_built; }
    void NodeClicked(QTreeWidgetItem *item);
    void LoadPersonClicked();

    QTreeWidget *TreeView1 = nullptr;
    QPushButton *btn_LoadDownlinePerson = nullptr;
    QTextBrowser *memo_downline = nullptr;
    QLabel *pnl_DownlineHelp = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceHelp();
    int m_contact = 0;
    int m_person = 0;  // the contact of the clicked node
    bool m_built = false;
    bool m_filling = false;
    QList<QTreeWidgetItem *> m_dropped;  // trees taken out of the view, destroyed when idle
    int m_generation = 0;  // counts the trees built; a page asked for an older one is dropped
};
