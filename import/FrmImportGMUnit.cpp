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
    Edit_SysDir = named(new QLineEdit(this), "Edit_SysDir");
    Edit_GMBase = named(new QLineEdit(this), "Edit_GMBase");
    Edit_CommonDir = named(new QLineEdit(this), "Edit_CommonDir");
    cb_User = named(new QComboBox(this), "cb_User");
    cb_User->setEditable(true);
    Edit_Password = named(new QLineEdit(this), "Edit_Password");
    Edit_Password->setEchoMode(QLineEdit::Password);
    bb_test = named(new QPushButton(QStringLiteral("Test"), this), "bb_test");
    memo_results = named(new QPlainTextEdit(this), "memo_results");
    memo_results->setReadOnly(true);
    BitBtn1 = named(new QPushButton(QStringLiteral("Cancel"), this), "BitBtn1");
    BB_OK = named(new QPushButton(QStringLiteral("OK"), this), "BB_OK");
    BB_OK->setEnabled(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("GoldMine System Directory"), Edit_SysDir);
    form->addRow(QStringLiteral("GoldMine Base Directory"), Edit_GMBase);
    form->addRow(QStringLiteral("Common Directory"), Edit_CommonDir);
    form->addRow(QStringLiteral("Username"), cb_User);
    form->addRow(QStringLiteral("Password"), Edit_Password);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bb_test);
    buttons->addStretch();
    buttons->addWidget(BB_OK);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(memo_results);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(460, 340)));

    connect(bb_test, &QPushButton::clicked, this, &TFrmImportGM::Test);
    connect(BB_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmImportGM::Test()
{
    memo_results->clear();
    int number = 0;
    const bool ok = m_gm.TestLoginAndCount(Edit_SysDir->text(), Edit_GMBase->text(), Edit_CommonDir->text(),
                                           cb_User->currentText(), Edit_Password->text(), number);
    if (ok) {
        memo_results->appendPlainText(QStringLiteral("Success - %1 Contacts Found").arg(number));
        m_count = number;
    } else {
        memo_results->appendPlainText(QStringLiteral("Fail: (%1)").arg(number));
        memo_results->appendPlainText(TGoldMine::ResultText(number));
    }
    BB_OK->setEnabled(ok);
}
