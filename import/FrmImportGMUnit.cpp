/*
 * Shows a fixed-size login form whose values go in through setLogin and come out through login.
 * The Test button hands the fields as they stand to the TGoldMine object, and the outcome decides
 * whether OK can be pressed. That object is held by reference, so it must outlive the dialog. The
 * contact count of the last test that succeeded stays in m_count for the caller to read.
 */
#include "import/FrmImportGMUnit.h"
#include "import/GoldMine.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmImportGM::TFrmImportGM(TGoldMine &gm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_gm(gm)
{
    setObjectName(QStringLiteral("FrmImportGM"));
    setWindowTitle(QStringLiteral("GoldMine Import Information"));
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    ui.Edit_SysDir = named(new QLineEdit(this), "Edit_SysDir");
    ui.Edit_GMBase = named(new QLineEdit(this), "Edit_GMBase");
    ui.Edit_CommonDir = named(new QLineEdit(this), "Edit_CommonDir");
    ui.cb_User = named(new QComboBox(this), "cb_User");
    ui.cb_User->setEditable(true);
    ui.Edit_Password = named(new QLineEdit(this), "Edit_Password");
    ui.Edit_Password->setEchoMode(QLineEdit::Password);
    ui.bb_test = named(new QPushButton(QStringLiteral("Test"), this), "bb_test");
    ui.memo_results = named(new QPlainTextEdit(this), "memo_results");
    ui.memo_results->setReadOnly(true);
    ui.BitBtn1 = named(new QPushButton(QStringLiteral("Cancel"), this), "BitBtn1");
    ui.BB_OK = named(new QPushButton(QStringLiteral("OK"), this), "BB_OK");
    // OK starts disabled; Test is the one place that turns it on.
    ui.BB_OK->setEnabled(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("GoldMine System Directory"), ui.Edit_SysDir);
    form->addRow(QStringLiteral("GoldMine Base Directory"), ui.Edit_GMBase);
    form->addRow(QStringLiteral("Common Directory"), ui.Edit_CommonDir);
    form->addRow(QStringLiteral("Username"), ui.cb_User);
    form->addRow(QStringLiteral("Password"), ui.Edit_Password);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ui.bb_test);
    buttons->addStretch();
    buttons->addWidget(ui.BB_OK);
    buttons->addWidget(ui.BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ui.memo_results);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(460, 340)));

    connect(ui.bb_test, &QPushButton::clicked, this, &TFrmImportGM::Test);
    connect(ui.BB_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui.BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmImportGM::setLogin(const GoldMineLogin &login, const QStringList &users)
{
    // The users go in first: filling an empty combo box selects its first entry, and setting the
    // current text afterwards puts the login's user in its place. The box is editable, so that
    // name need not be among the users.
    ui.cb_User->addItems(users);
    ui.Edit_SysDir->setText(login.sysDir);
    ui.Edit_GMBase->setText(login.baseDir);
    ui.Edit_CommonDir->setText(login.commonDir);
    ui.cb_User->setCurrentText(login.user);
    ui.Edit_Password->setText(login.password);
}

GoldMineLogin TFrmImportGM::login() const
{
    return {ui.Edit_SysDir->text(), ui.Edit_GMBase->text(), ui.Edit_CommonDir->text(), ui.cb_User->currentText(),
            ui.Edit_Password->text()};
}

void TFrmImportGM::Test()
{
    ui.memo_results->clear();
    int number = 0;
    // number has two meanings: the contact count after a success, and after a failure a result
    // code that ResultText turns into words. Only a success may therefore reach m_count.
    const bool ok = m_gm.TestLoginAndCount(ui.Edit_SysDir->text(), ui.Edit_GMBase->text(), ui.Edit_CommonDir->text(),
                                           ui.cb_User->currentText(), ui.Edit_Password->text(), number);
    if (ok) {
        ui.memo_results->appendPlainText(QStringLiteral("Success - %1 Contacts Found").arg(number));
        m_count = number;
    } else {
        ui.memo_results->appendPlainText(QStringLiteral("Fail: (%1)").arg(number));
        ui.memo_results->appendPlainText(TGoldMine::ResultText(number));
    }
    // A failed test also takes back the OK that an earlier success had given.
    ui.BB_OK->setEnabled(ok);
}
