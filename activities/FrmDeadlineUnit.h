#pragma once
// The deadline dialog: adds a deadline or edits (or deletes) one. Made for one use.
#include <QDialog>

class Tdm;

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
    explicit TFrmDeadline(Tdm &data, QWidget *parent = nullptr);

    bool NewDeadline();         // true when a deadline was stored
    bool EditDeadline(int id);  // true when it was saved or deleted; false when it is gone

    void accept() override;
    void reject() override;

private:
    struct Widgets {
        QComboBox *DBLookupComboBox_status = nullptr;
        QLineEdit *DBEdit_description = nullptr;
        QDateEdit *DBDateEdit_date = nullptr;
        QPlainTextEdit *DBMemo_note = nullptr;
        QPushButton *bb_delete = nullptr;
        QPushButton *bb_cancel = nullptr;
        QPushButton *bb_ok = nullptr;
    };
    Widgets ui;
    Tdm &m_dm;

    FieldBinder *m_binder = nullptr;
    int Run();
    void DeleteClicked();
};
