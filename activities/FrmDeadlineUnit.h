#pragma once
// The deadline dialog: adds a deadline or edits (or deletes) one. Made for one use.
#include <QDialog>

class FieldBinder;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFrmDeadline : public QDialog {
    Q_OBJECT
public:
    enum { Deleted = 2 };
    explicit TFrmDeadline(QWidget *parent = nullptr);

    bool NewDeadline();         // true when a deadline was stored
    bool EditDeadline(int id);  // true when it was saved or deleted; false when it is gone

    QComboBox *DBLookupComboBox_status = nullptr;
    QLineEdit *DBEdit_description = nullptr;
    QDateEdit *DBDateEdit_date = nullptr;
    QPlainTextEdit *DBMemo_note = nullptr;
    QPushButton *bb_delete = nullptr;
    QPushButton *bb_cancel = nullptr;
    QPushButton *bb_ok = nullptr;

    void accept() override;
    void reject() override;

private:
    FieldBinder *m_binder = nullptr;
    int Run();
    void DeleteClicked();
};
