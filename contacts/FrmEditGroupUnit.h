#pragma once
// The group editor: adds, renames and deletes groups; in its second use the user picks the
// group into which search results are put. Created for each use and shown modally.
#include <QDialog>

class Tdm;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFrmEditGroup : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEditGroup(Tdm &data, QWidget *parent = nullptr);

    // Management use: shows the editor modally. True when a group was added, renamed or
    // deleted (the caller then refreshes what lists groups).
    bool Manage();
    // Whether an import was undone, which removed contacts (the caller then reloads the
    // group it shows, as after any removal of contacts).
    bool contactsRemoved() const { return m_contactsRemoved; }
    // Pick mode: the user chooses the group to insert into; returns its id when it was
    // confirmed with OK, 0 when the window was closed any other way.
    int PickGroup();

    int chosenGroupId() const { return m_chosen; }
    bool pickMode() const { return m_pickMode; }

    void FillList();
    void AddClicked();
    // Selects the group of that name in the list, as the one chosen.
    void SelectGroupNamed(const QString &name);
    void RenameClicked();
    void DeleteClicked();
    void UndoImportClicked();
    void DoneClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Widgets {
        QLabel *lbl_Action = nullptr;
        QListWidget *lb_groups = nullptr;
        QLineEdit *Edit_Group = nullptr;
        QPushButton *bb_insert = nullptr;      // "Add"
        QPushButton *bb_rename = nullptr;      // "Rename"
        QPushButton *bb_delete = nullptr;      // "Delete"
        QPushButton *bb_undoImport = nullptr;  // "Undo import"
        QPushButton *btn_done = nullptr;       // "OK"
    };
    Widgets ui;
    Tdm &m_dm;

    void EntryClicked();
    void NameEdited();
    int selectedId() const;  // -1 when no entry is selected

    bool m_pickMode = false;
    int m_chosen = 0;
    bool m_changed = false;
    bool m_contactsRemoved = false;
    int m_undoCheckedId = -1;  // the entry whose undo was last checked; -1 after a refill
};
