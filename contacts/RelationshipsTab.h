#pragma once
// The " Relationships " tab: the contacts the current contact sponsors, two levels deep,
// with the home address of a clicked one and a button that goes to that contact. The
// second level is read node by node as it comes into sight; a first level longer than a
// page is read a page at a time as scrolling nears the end of what is read (End reads it
// all).
#include "app/MainView.h"
#include <QWidget>

class Tdm;
class QLabel;
class QPushButton;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

class TRelationshipsTab : public QWidget, public MainView {
    Q_OBJECT
public:
    explicit TRelationshipsTab(Tdm &data, QWidget *parent = nullptr);
    ~TRelationshipsTab() override;

    // Every contact change resets the tab; the tree is built when the tab is next shown.
    void contactChanged(int contactId, bool force) override;
    void Reset();
    void BuildTree();
    // Reads the contacts of a first-level node once, when it is expanded or comes into sight.
    void BuildLevel(QTreeWidgetItem *item);
    // Adds the next page of the root's contacts; false when the last page was read before.
    bool ReadNextRootPage();
    // Reads the level of each first-level node in sight, and the root's next page when the
    // view comes near the end of the nodes read so far.
    void FillInSight();
    // Before End moves the view: reads the rest of the first level and the levels of its last
    // screenful.
    void FillToEnd();
    bool treeBuilt() const { return m_built; }
    void NodeClicked(QTreeWidgetItem *item);
    void LoadPersonClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Tdm &m_dm;
    struct Widgets {
        QTreeWidget *TreeView1 = nullptr;
        QPushButton *btn_LoadDownlinePerson = nullptr;
        QTextBrowser *memo_downline = nullptr;
        QLabel *pnl_DownlineHelp = nullptr;
    };
    Widgets ui;

    void PlaceHelp();
    int RowsInSight() const;
    int m_contact = 0;
    int m_person = 0;  // the contact of the clicked node
    bool m_built = false;
    bool m_filling = false;
    bool m_rootMore = false;             // the root's last page read was full: more may follow
    QList<QTreeWidgetItem *> m_dropped;  // trees taken out of the view, destroyed when idle
};
