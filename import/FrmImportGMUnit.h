#pragma once
// The GoldMine login dialog: directories, user and password, and a test that logs in and
// counts the contacts. OK is offered only after a test succeeded.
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

    QLineEdit *Edit_SysDir, *Edit_GMBase, *Edit_CommonDir, *Edit_Password;
    QComboBox *cb_User;
    QPushButton *bb_test, *BitBtn1, *BB_OK;
    QPlainTextEdit *memo_results;

    int contactCount() const { return m_count; }
    void Test();

private:
    TGoldMine &m_gm;
    int m_count = 0;
};
