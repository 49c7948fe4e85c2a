/*
 * Shows four stored preferences as two tabs of controls and writes them back as "Yes"/"No" texts
 * and one free text. The constructor builds the controls, fills them through Load and only then
 * connects the change signals, so that loading does not count as an edit. After that, a change
 * goes to Changed, which enables the "&Save" button. Both OK and "&Save" call Save, and Cancel
 * does not take back what "&Save" has already written.
 */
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
// These are the key names in the stored preferences. Load and Save share them, and a changed
// spelling would make existing settings read as empty and fall back to their defaults.
const QString kUseInvoices = QStringLiteral("UseInvoices");
const QString kUseNetwork = QStringLiteral("UseNetwork");
const QString kSponsorTitle = QStringLiteral("SponsorTitle");
const QString kHideBldMsg = QStringLiteral("HideBldMsg");

// Label texts carry CR LF line breaks; a label shows LF.
QLabel *question(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), parent);
    // Plain text keeps the line breaks as they are and stops Qt from taking the text for markup.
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
    // Radio buttons with the same parent exclude each other by default. The invoice and network
    // questions share a page, so without a group for each pair, answering one would clear the
    // other.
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
    ui.PageControl = new QTabWidget(this);
    ui.PageControl->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(ui.PageControl, 1);

    auto *general = new QWidget(ui.PageControl);
    general->setObjectName(QStringLiteral("TS_General"));
    auto *gl = new QVBoxLayout(general);
    gl->addWidget(
        question(QStringLiteral("Will you be using Vantorel to \r\nhandle invoices and track orders?"), general));
    yesNo(general, gl, ui.rb_invoices, "rb_invoices", ui.rb_NoInvoices, "rb_NoInvoices");
    gl->addSpacing(8);
    gl->addWidget(question(
        QStringLiteral("Does your business have the concept of \r\na Downline or Sponsors or a Network?"), general));
    yesNo(general, gl, ui.rb_Network, "rb_Network", ui.rb_NoNetwork, "rb_NoNetwork");
    gl->addSpacing(8);
    gl->addWidget(
        question(QStringLiteral("It is important to track relationships in business.\r\nWhat do you want to call "
                                "someone who provides\r\nyou with a contact?  \r\nFor example: Referrer or Sponsor"),
                 general));
    ui.Edit_Sponsor = new QLineEdit(general);
    ui.Edit_Sponsor->setObjectName(QStringLiteral("Edit_Sponsor"));
    // The enlargement is relative to the user's own font: 10 points become 13.
    QFont larger = ui.Edit_Sponsor->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.3);
    ui.Edit_Sponsor->setFont(larger);
    gl->addWidget(ui.Edit_Sponsor);
    gl->addStretch(1);
    ui.PageControl->addTab(general, QStringLiteral("General"));

    auto *misc = new QWidget(ui.PageControl);
    misc->setObjectName(QStringLiteral("TS_Miscellaneous"));
    auto *ml = new QVBoxLayout(misc);
    ml->addWidget(question(QStringLiteral("Display update messages on main screen?"), misc));
    yesNo(misc, ml, ui.rb_ShowBldMsgYes, "rb_ShowBldMsgYes", ui.rb_ShowBldMsgNo, "rb_ShowBldMsgNo");
    auto *note =
        question(QStringLiteral("The first time you run Vantorel after an update, this \r\nsetting is ignored."), misc);
    note->setObjectName(QStringLiteral("lbl_bldMsgNote"));
    note->setEnabled(false);
    ml->addWidget(note);
    ml->addStretch(1);
    ui.PageControl->addTab(misc, QStringLiteral("Miscellaneous"));
    ui.PageControl->setCurrentIndex(0);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ui.bb_ok = new QPushButton(QStringLiteral("OK"), this);
    ui.bb_ok->setObjectName(QStringLiteral("bb_ok"));
    ui.bb_ok->setToolTip(QStringLiteral("Save and close?"));
    ui.bb_ok->setDefault(true);
    ui.bb_apply = new QPushButton(QStringLiteral("&Save"), this);
    ui.bb_apply->setObjectName(QStringLiteral("bb_apply"));
    ui.bb_apply->setToolTip(QStringLiteral("Save changes?"));
    ui.bb_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ui.bb_cancel->setObjectName(QStringLiteral("bb_cancel"));
    ui.bb_cancel->setToolTip(QStringLiteral("Cancel editing?"));
    for (QPushButton *b : {ui.bb_ok, ui.bb_apply, ui.bb_cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    // Save comes before accept, so the new values are already stored when the caller sees the
    // dialog close.
    connect(ui.bb_ok, &QPushButton::clicked, this, [this] {
        Save();
        accept();
    });
    // The button is disabled after Save, not before it: Save may fill in a blank sponsor title,
    // and that edit triggers Changed, which would enable the button again.
    connect(ui.bb_apply, &QPushButton::clicked, this, [this] {
        Save();
        ui.bb_apply->setEnabled(false);
    });
    connect(ui.bb_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Load must run before the connections below, or filling the controls would already mark the
    // dialog as changed.
    Load();
    // Both buttons of a pair are connected, so one click calls Changed twice. That does no harm,
    // since it only enables a button.
    for (QRadioButton *rb :
         {ui.rb_invoices, ui.rb_NoInvoices, ui.rb_Network, ui.rb_NoNetwork, ui.rb_ShowBldMsgYes, ui.rb_ShowBldMsgNo})
        connect(rb, &QRadioButton::toggled, this, &TFrmPreferences::Changed);
    connect(ui.Edit_Sponsor, &QLineEdit::textChanged, this, &TFrmPreferences::Changed);
    ui.bb_apply->setEnabled(false);
}

// An empty value counts as the default: invoices yes, network yes, build messages shown. The
// comparison is exact, so a value such as "yes" in small letters ticks neither button of its pair,
// and the next Save then stores what an unticked Yes button means.
void TFrmPreferences::Load()
{
    const QString invoices = m_prefs.Get(kUseInvoices);
    ui.rb_invoices->setChecked(invoices == QLatin1String("Yes") || invoices.isEmpty());
    ui.rb_NoInvoices->setChecked(invoices == QLatin1String("No"));
    const QString network = m_prefs.Get(kUseNetwork);
    ui.rb_Network->setChecked(network == QLatin1String("Yes") || network.isEmpty());
    ui.rb_NoNetwork->setChecked(network == QLatin1String("No"));
    // The stored key says "hide" while the question asks "display", so the answers are crossed: a
    // stored "Yes" ticks the No button. Save has to turn the value round in the same way.
    const QString hide = m_prefs.Get(kHideBldMsg);
    ui.rb_ShowBldMsgYes->setChecked(hide == QLatin1String("No") || hide.isEmpty());
    ui.rb_ShowBldMsgNo->setChecked(hide == QLatin1String("Yes"));
    ui.Edit_Sponsor->setText(m_prefs.Get(kSponsorTitle));
}

void TFrmPreferences::Changed() { ui.bb_apply->setEnabled(true); }

void TFrmPreferences::Save()
{
    // The title may not be blank, so spaces alone are replaced by "Referrer", visibly in the
    // field. Other text is stored as typed, with any spaces around it.
    if (ui.Edit_Sponsor->text().trimmed().isEmpty())
        ui.Edit_Sponsor->setText(QStringLiteral("Referrer"));
    const auto flag = [](bool yes) { return yes ? QStringLiteral("Yes") : QStringLiteral("No"); };
    m_prefs.Set(kUseInvoices, flag(ui.rb_invoices->isChecked()));
    m_prefs.Set(kSponsorTitle, ui.Edit_Sponsor->text());
    m_prefs.Set(kUseNetwork, flag(ui.rb_Network->isChecked()));
    // With the Yes button ticked, isChecked is true, the negation gives false and "No" is stored:
    // do not hide.
    m_prefs.Set(kHideBldMsg, flag(!ui.rb_ShowBldMsgYes->isChecked()));
}
