#pragma once
// The GoldMine login dialog: directories, user and password, and a test that logs in and
// counts the contacts. OK is offered only after a test succeeded.
#include "import/ImportStaging.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TGoldMine;

class TFrmImportGM : public QDialog {
    Q_OBJECT
public:
    TFrmImportGM(TGoldMine &gm, QWidget *parent = nullptr);

    // Fills the fields from login, offering users in the user list.
    void setLogin(const GoldMineLogin &login, const QStringList &users);
    GoldMineLogin login() const;
    int contactCount() const { return m_count; }
    void Test();

private:
    struct Widgets {
        QLineEdit *Edit_SysDir = nullptr, *Edit_GMBase = nullptr, *Edit_CommonDir = nullptr, *Edit_Password = nullptr;
        QComboBox *cb_User = nullptr;
        QPushButton *bb_test = nullptr, *BitBtn1 = nullptr, *BB_OK = nullptr;
        QPlainTextEdit *memo_results = nullptr;
    };
    Widgets ui;
    TGoldMine &m_gm;
    int m_count = 0;
};
