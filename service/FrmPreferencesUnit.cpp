#include "service/FrmPreferencesUnit.h"

#include "app/Prefs.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kUseInvoices = QStringLiteral("UseInvoices");
const QString kUseNetwork = QStringLiteral("UseNetwork");
const QString kSponsorTitle = QStringLiteral("SponsorTitle");
const QString kHideBldMsg = QStringLiteral("HideBldMsg");

// Label texts carry CR LF line breaks; a label shows LF.
QLabel *question(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A Yes/No pair of radio buttons in their own group, so each question is answered apart.
void yesNo(QWidget *page, QVBoxLayout *layout, QRadioButton *&yes, const char *yesName, QRadioButton *&no,
           const char *noName)
{
    auto *row = new QHBoxLayout;
    yes = new QRadioButton(QStringLiteral("Yes"), page);
    yes->setObjectName(QLatin1String(yesName));
    no = new QRadioButton(QStringLiteral("No"), page);
    no->setObjectName(QLatin1String(noName));
    auto *group = new QButtonGroup(page);
    group->addButton(yes);
    group->addButton(no);
    row->addSpacing(20);
    row->addWidget(yes);
    row->addWidget(no);
    row->addStretch(1);
    layout->addLayout(row);
}
}  // namespace

TFrmPreferences::TFrmPreferences(TPrefs &prefs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_prefs(prefs)
{
    setObjectName(QStringLiteral("FrmPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl, 1);

    auto *general = new QWidget(PageControl);
    general->setObjectName(QStringLiteral("TS_General"));
    auto *gl = new QVBoxLayout(general);
    gl->addWidget(
        question(QStringLiteral("Will you be using Vantorel to \r\nhandle invoices and track orders?"), general));
    yesNo(general, gl, rb_invoices, "rb_invoices", rb_NoInvoices, "rb_NoInvoices");
    gl->addSpacing(8);
    gl->addWidget(question(
        QStringLiteral("Does your business have the concept of \r\na Downline or Sponsors or a Network?"), general));
    yesNo(general, gl, rb_Network, "rb_Network", rb_NoNetwork, "rb_NoNetwork");
    gl->addSpacing(8);
    gl->addWidget(
        question(QStringLiteral("It is important to track relationships in business.\r\nWhat do you want to call "
                                "someone who provides\r\nyou with a contact?  \r\nFor example: Referrer or Sponsor"),
                 general));
    Edit_Sponsor = new QLineEdit(general);
    Edit_Sponsor->setObjectName(QStringLiteral("Edit_Sponsor"));
    QFont larger = Edit_Sponsor->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.3);
    Edit_Sponsor->setFont(larger);
    gl->addWidget(Edit_Sponsor);
    gl->addStretch(1);
    PageControl->addTab(general, QStringLiteral("General"));

    auto *misc = new QWidget(PageControl);
    misc->setObjectName(QStringLiteral("TS_Miscellaneous"));
    auto *ml = new QVBoxLayout(misc);
    ml->addWidget(question(QStringLiteral("Display update messages on main screen?"), misc));
    yesNo(misc, ml, rb_ShowBldMsgYes, "rb_ShowBldMsgYes", rb_ShowBldMsgNo, "rb_ShowBldMsgNo");
    auto *note =
        question(QStringLiteral("The first time you run Vantorel after an update, this \r\nsetting is ignored."), misc);
    note->setObjectName(QStringLiteral("lbl_bldMsgNote"));
    note->setEnabled(false);
    ml->addWidget(note);
    ml->addStretch(1);
    PageControl->addTab(misc, QStringLiteral("Miscellaneous"));
    PageControl->setCurrentIndex(0);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bb_ok = new QPushButton(QStringLiteral("OK"), this);
    bb_ok->setObjectName(QStringLiteral("bb_ok"));
    bb_ok->setToolTip(QStringLiteral("Save and close?"));
    bb_ok->setDefault(true);
    bb_apply = new QPushButton(QStringLiteral("&Save"), this);
    bb_apply->setObjectName(QStringLiteral("bb_apply"));
    bb_apply->setToolTip(QStringLiteral("Save changes?"));
    bb_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    bb_cancel->setObjectName(QStringLiteral("bb_cancel"));
    bb_cancel->setToolTip(QStringLiteral("Cancel editing?"));
    for (QPushButton *b : {bb_ok, bb_apply, bb_cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(bb_ok, &QPushButton::clicked, this, [this] {
        Save();
        accept();
    });
    connect(bb_apply, &QPushButton::clicked, this, [this] {
        Save();
        bb_apply->setEnabled(false);
    });
    connect(bb_cancel, &QPushButton::clicked, this, &QDialog::reject);

    Load();
    for (QRadioButton *rb : {rb_invoices, rb_NoInvoices, rb_Network, rb_NoNetwork, rb_ShowBldMsgYes, rb_ShowBldMsgNo})
        connect(rb, &QRadioButton::toggled, this, &TFrmPreferences::Changed);
    connect(Edit_Sponsor, &QLineEdit::textChanged, this, &TFrmPreferences::Changed);
    bb_apply->setEnabled(false);
}

void TFrmPreferences::Load()
{
    const QString invoices = m_prefs.Get(kUseInvoices);
    rb_invoices->setChecked(invoices == QLatin1String("Yes") || invoices.isEmpty());
    rb_NoInvoices->setChecked(invoices == QLatin1String("No"));
    const QString network = m_prefs.Get(kUseNetwork);
    rb_Network->setChecked(network == QLatin1String("Yes") || network.isEmpty());
    rb_NoNetwork->setChecked(network == QLatin1String("No"));
    const QString hide = m_prefs.Get(kHideBldMsg);
    rb_ShowBldMsgYes->setChecked(hide == QLatin1String("No") || hide.isEmpty());
    rb_ShowBldMsgNo->setChecked(hide == QLatin1String("Yes"));
    Edit_Sponsor->setText(m_prefs.Get(kSponsorTitle));
}

void TFrmPreferences::Changed() { bb_apply->setEnabled(true); }

void TFrmPreferences::Save()
{
    if (Edit_Sponsor->text().trimmed().isEmpty())
        Edit_Sponsor->setText(QStringLiteral("Referrer"));
    const auto flag = [](bool yes) { return yes ? QStringLiteral("Yes") : QStringLiteral("No"); };
    m_prefs.Set(kUseInvoices, flag(rb_invoices->isChecked()));
    m_prefs.Set(kSponsorTitle, Edit_Sponsor->text());
    m_prefs.Set(kUseNetwork, flag(rb_Network->isChecked()));
    m_prefs.Set(kHideBldMsg, flag(!rb_ShowBldMsgYes->isChecked()));
}
