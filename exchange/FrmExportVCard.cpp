/*
 * Lets the user pick whose cards to write, the contact passed in or a group, and the vCard
 * version, then exports them to one file. Export turns the choice into a ContactScope, makes sure
 * it holds contacts, asks for the path and runs ExportVCards under a progress dialog. Everything
 * is read from the widgets at the moment of the click, except the contact's id, which is fixed at
 * construction.
 */
#include "exchange/FrmExportVCard.h"
#include "data/DataModuleUnit.h"
#include "exchange/ExchangeWidgets.h"
#include "app/UserInteraction.h"
#include "exchange/VCardWriter.h"
#include "app/WidgetText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// A currentContactId of zero or less means there is no current contact. dm is kept by reference
// and must outlive the dialog.
TFrmExportVCard::TFrmExportVCard(Tdm &dm, int currentContactId, int currentGroupId, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_contactId(currentContactId)
{
    setObjectName(QStringLiteral("FrmExportVCard"));
    setWindowTitle(QStringLiteral("Export Contacts to vCard"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Write contacts to a vCard file that phones and address books read.\n"
                                                "A couple becomes two cards, one for each person."),
                                 this));

    ui.rb_contact = new QRadioButton(QStringLiteral("The current contact"), this);
    ui.rb_contact->setObjectName(QStringLiteral("rb_contact"));
    ui.rb_group = new QRadioButton(QStringLiteral("The group"), this);
    ui.rb_group->setObjectName(QStringLiteral("rb_group"));
    ui.cb_group = new QComboBox(this);
    ui.cb_group->setObjectName(QStringLiteral("cb_group"));
    FillGroups(m_dm, ui.cb_group, currentGroupId);
    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(ui.rb_group);
    groupRow->addWidget(ui.cb_group, 1);
    layout->addWidget(ui.rb_contact);
    layout->addLayout(groupRow);
    // Without a current contact its button is disabled and the group is ticked instead, so Export
    // always finds one of the two chosen.
    ui.rb_contact->setEnabled(currentContactId > 0);
    (currentContactId > 0 ? ui.rb_contact : ui.rb_group)->setChecked(true);
    // activated fires only when the user picks an entry, unlike currentIndexChanged, so a
    // selection made by code does not switch the choice to the group.
    connect(ui.cb_group, &QComboBox::activated, this, [this] { ui.rb_group->setChecked(true); });

    auto *form = new QFormLayout;
    ui.cb_version = new QComboBox(this);
    ui.cb_version->setObjectName(QStringLiteral("cb_version"));
    // The order matters: Export takes index 1 as version 3.0 and any other index as 4.0.
    ui.cb_version->addItem(QStringLiteral("vCard 4.0"));
    ui.cb_version->addItem(QStringLiteral("vCard 3.0 (older phones)"));
    form->addRow(QStringLiteral("Format:"), ui.cb_version);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ui.bb_export = NamedButton(this, "bb_export", QStringLiteral("Export..."),
                               QStringLiteral("Choose the file and write the cards"));
    ui.bb_close = NamedButton(this, "bb_close", QStringLiteral("Close"), QString());
    buttons->addWidget(ui.bb_export);
    buttons->addWidget(ui.bb_close);
    layout->addLayout(buttons);
    ui.bb_export->setDefault(true);  // Enter exports
    connect(ui.bb_export, &QPushButton::clicked, this, &TFrmExportVCard::Export);
    connect(ui.bb_close, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmExportVCard::Export()
{
    ContactScope scope;
    if (ui.rb_contact->isChecked()) {
        scope = {ContactScope::OneContact, m_contactId};
    } else {
        // The group's id travels as the entry's item data. With no entry selected, currentData is
        // invalid and toInt gives 0.
        scope = {ContactScope::Group, ui.cb_group->currentData().toInt()};
    }
    try {
        // Counted before the file is asked for, so nobody chooses a path for an empty export. A
        // database error here is shown and ends the export too.
        if (CountContacts(m_dm.AdsConnection1, scope) == 0) {
            Ui().message(QStringLiteral("There are no contacts to export."));
            return;
        }
    } catch (const DbError &e) {
        Ui().error(e.text());
        return;
    }
    const QString path = ChooseSaveFile(QStringLiteral("Export Contacts to vCard"),
                                        QStringLiteral("vCard files (*.vcf)"), QStringLiteral("contacts.vcf"));
    if (path.isEmpty())
        return;
    QProgressDialog progress(QStringLiteral("Writing contacts..."), QStringLiteral("Cancel"), 0, 1000, this);
    const ExportResult result = ExportVCards(m_dm.AdsConnection1, scope,
                                             ui.cb_version->currentIndex() == 1 ? VCardVersion::V3 : VCardVersion::V4,
                                             path, DialogProgress(progress));
    // The progress window goes away first, so that the report is not shown beside it.
    progress.close();
    ReportExport(result, path, QStringLiteral("contact(s)"));
}
