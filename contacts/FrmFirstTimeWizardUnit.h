#pragma once
// The first-time set-up wizard: shown when the program starts on an empty database. It
// asks for the owner's own contact data, which becomes contact 1, and sets the default
// preferences.
#include <QDialog>

class TPrefs;
class Tdm;

class FieldBinder;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;
class UpdateCheckDriver;

class TFrmFirstTimeWizard : public QDialog {
    Q_OBJECT
public:
    // prefs receive the defaults a finished set-up chooses.
    TFrmFirstTimeWizard(Tdm &data, TPrefs &prefs, QWidget *parent = nullptr);
    ~TFrmFirstTimeWizard() override;

    int currentPage() const;  // 0 ... 4
    void Next();
    void Back();
    // Writes the owner's record and the preferences; false when a rule refused it.
    bool Finish();

protected:
    void reject() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Widgets {
        QStackedWidget *PageControl = nullptr;
        QWidget *StepA = nullptr;
        QWidget *StepB = nullptr;
        QWidget *Step1 = nullptr;
        QWidget *Step2 = nullptr;
        QWidget *Step4 = nullptr;
        QLabel *lbl_check = nullptr;
        QLabel *lbl_Latest = nullptr;
        UpdateCheckDriver *updateCheck = nullptr;  // drives lbl_Latest
        QPushButton *bb_Restore = nullptr;
        QPushButton *BB_Back = nullptr;
        QPushButton *BB_Next = nullptr;
        QPushButton *bb_finished = nullptr;
        QComboBox *DBLC_Title1 = nullptr;
        QLineEdit *Edit_Firstname = nullptr;
        QLineEdit *DBEdit14 = nullptr;
        QLineEdit *Edit_Lastname = nullptr;
        QComboBox *DBLookupComboBox2 = nullptr;
        QLineEdit *DBEdit_c2_fname = nullptr;
        QLineEdit *DBEdit17 = nullptr;
        QLineEdit *DBEdit_c2_lname = nullptr;
        QLineEdit *DBEdit3 = nullptr;  // home business
        // address lines
        QLineEdit *DBEdit6 = nullptr;
        QLineEdit *DBEdit7 = nullptr;
        // city, state, zip
        QLineEdit *DBEdit8 = nullptr;
        QLineEdit *DBEdit9 = nullptr;
        QLineEdit *Edit_Zip = nullptr;
        // phone, fax, cell
        QLineEdit *DBEdit4 = nullptr;
        QLineEdit *DBEdit12 = nullptr;
        QLineEdit *DBEdit13 = nullptr;
        QLineEdit *Edit_email = nullptr;
    };
    Widgets ui;
    Tdm &m_dm;
    TPrefs &m_prefs;

    QWidget *BuildPage(const char *name, const QStringList &lines);
    QWidget *BuildOwnerPage();
    void ShowPage(int index);
    void StartRow();

    FieldBinder *m_binder = nullptr;
};
