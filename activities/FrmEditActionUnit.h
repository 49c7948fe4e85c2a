#pragma once
// The activity editor: schedules a new activity for a contact or edits an open one. One
// instance lives for the whole run (ActivityEditors.h); each operation works on the data
// module's activity cursor: OK posts the row, Cancel drops it, Delete removes it.
#include <QDialog>

class Tdm;
class FieldBinder;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

class TFrmEditAction : public QDialog {
    Q_OBJECT
public:
    // Results of the dialog besides Accepted (OK) and Rejected (Cancel).
    enum { Deleted = 2 };

    explicit TFrmEditAction(Tdm &data, QWidget *parent = nullptr);

    // True when a new activity was stored.
    bool ScheduleActivity(int contactId);
    // True when the open activity was saved or deleted; false (nothing stored) when the row
    // no longer exists.
    bool EditActivity(int tickleId);

    void accept() override;
    void reject() override;

private:
    Tdm &m_dm;
    struct Widgets {
        QLabel *lbl_ScheduleAction = nullptr;
        QDateEdit *DBDateEdit1 = nullptr;
        QComboBox *DBLookupComboBox1 = nullptr;
        QPlainTextEdit *DBMemo1 = nullptr;
        QCheckBox *DB_UseTime = nullptr;
        QLabel *lbl_time = nullptr;
        QTimeEdit *JvDBTime = nullptr;
        QPushButton *bb_delete = nullptr;
        QPushButton *bb_cancel = nullptr;
        QPushButton *bb_done = nullptr;
    };
    Widgets ui;

    FieldBinder *m_binder = nullptr;
    void ShowTimeState(bool useTime);
    int Run();
    void DeleteClicked();
};
