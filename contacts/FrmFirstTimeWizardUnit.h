#pragma once
// The first-time set-up wizard: shown when the program starts on an empty database. It
// asks for the owner's own contact data, which becomes contact 1, and sets the default
// preferences.
#include <QDialog>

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
    explicit TFrmFirstTimeWizard(QWidget *parent = nullptr);
    ~TFrmFirstTimeWizard() override;

    QStackedWidget *PageControl = nullptr;
    QWidget *StepA = nullptr, *StepB = nullptr, *Step1 = nullptr, *Step2 = nullptr, *Step4 = nullptr;
    QLabel *lbl_check = nullptr;
    QLabel *lbl_Latest = nullptr;
    UpdateCheckDriver *updateCheck = nullptr;  // drives lbl_Latest
    QPushButton *bb_Restore = nullptr;
    QPushButton *BB_Back = nullptr;
    QPushButton *BB_Next = nullptr;
    QPushButton *bb_finished = nullptr;

    QComboBox *DBLC_Title1 = nullptr;
    QLineEdit *Edit_Firstname = nullptr, *DBEdit14 = nullptr, *Edit_Lastname = nullptr;
    QComboBox *DBLookupComboBox2 = nullptr;
    QLineEdit *DBEdit_c2_fname = nullptr, *DBEdit17 = nullptr, *DBEdit_c2_lname = nullptr;
    QLineEdit *DBEdit3 = nullptr;                                            // home business
    QLineEdit *DBEdit6 = nullptr, *DBEdit7 = nullptr;                        // address lines
    QLineEdit *DBEdit8 = nullptr, *DBEdit9 = nullptr, *Edit_Zip = nullptr;   // city, state, zip
    QLineEdit *DBEdit4 = nullptr, *DBEdit12 = nullptr, *DBEdit13 = nullptr;  // phone, fax, cell
    QLineEdit *Edit_email = nullptr;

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
    QWidget *BuildPage(const char *name, const QStringList &lines);
    QWidget *BuildOwnerPage();
    void ShowPage(int index);
    void StartRow();

    FieldBinder *m_binder = nullptr;
};
