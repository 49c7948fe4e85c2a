#pragma once
// The vCard export window: the current contact or a group, vCard 4.0 or 3.0, to one file.
#include <QDialog>

class QComboBox;
class Tdm;
class QPushButton;
class QRadioButton;

class TFrmExportVCard : public QDialog {
    Q_OBJECT
public:
    TFrmExportVCard(Tdm &dm, int currentContactId, int currentGroupId, QWidget *parent = nullptr);

    // Asks for the file and writes it; what the Export button does.
    void Export();

private:
    struct Widgets {
        QRadioButton *rb_contact = nullptr;
        QRadioButton *rb_group = nullptr;
        QComboBox *cb_group = nullptr;
        QComboBox *cb_version = nullptr;
        QPushButton *bb_export = nullptr;
        QPushButton *bb_close = nullptr;
    };
    Widgets ui;
    Tdm &m_dm;
    int m_contactId;
};
