#pragma once
// The preferences dialog: whether the program handles orders and invoices, whether the
// business works with sponsors and downlines, what a sponsor is called, and whether the main
// window shows the build message panel. It reads and writes the four keys in Prefs; the
// caller applies their effects after the dialog closes, whatever its result.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TPrefs;

class TFrmPreferences : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPreferences(TPrefs &prefs, QWidget *parent = nullptr);

    // Writes the four keys from the controls (OK and "&Save" both do this).
    void Save();

private:
    struct Widgets {
        QTabWidget *PageControl = nullptr;
        QRadioButton *rb_invoices = nullptr, *rb_NoInvoices = nullptr;
        QRadioButton *rb_Network = nullptr, *rb_NoNetwork = nullptr;
        QLineEdit *Edit_Sponsor = nullptr;
        QRadioButton *rb_ShowBldMsgYes = nullptr, *rb_ShowBldMsgNo = nullptr;
        QPushButton *bb_ok = nullptr, *bb_apply = nullptr, *bb_cancel = nullptr;
    };
    Widgets ui;
    void Load();
    void Changed();
    TPrefs &m_prefs;
    bool m_loading = false;
};
