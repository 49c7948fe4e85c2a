#pragma once
// The note editor: writes a note or priority note, completes an open activity, and edits
// or deletes a completed row, with an optional attached file. One instance lives for the
// whole run (ActivityEditors.h) and works on the data module's activity cursor.
#include <QDialog>

class Tdm;
class FieldBinder;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFrmAddNote : public QDialog {
    Q_OBJECT
public:
    enum { Deleted = 2 };

    explicit TFrmAddNote(Tdm &data, QWidget *parent = nullptr);

    bool AddNote(int contactId, bool priority);  // true when a new note was stored
    bool CompleteActivity(int tickleId);         // true when the activity was completed
    bool EditNote(int tickleId);                 // true when the row was saved or deleted

    void accept() override;
    // Escape: asks before throwing away what the user changed ("&Cancel" does not ask).
    void reject() override;

private:
    Tdm &m_dm;
    struct Widgets {
        QCheckBox *DBCB_Priority = nullptr;
        QComboBox *DBCB_notetype = nullptr;
        QPlainTextEdit *DBMemo_note = nullptr;
        QLineEdit *DBEdit_Attach = nullptr;
        QPushButton *btn_attach = nullptr;
        QPushButton *bb_view = nullptr;
        QPushButton *bb_clear = nullptr;
        QPushButton *bb_delete = nullptr;
        QPushButton *bb_cancel = nullptr;
        QPushButton *bb_apply = nullptr;
    };
    Widgets ui;

    FieldBinder *m_binder = nullptr;
    bool m_completing = false;
    bool m_edited = false;  // the user changed something since the dialog opened
    int Run(const QString &caption, const QString &applyText, bool canDelete);
    void BrowseClicked();
    void ViewClicked();
    void ClearClicked();
    void DeleteClicked();
    void CancelClicked();
};
