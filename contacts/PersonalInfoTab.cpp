/*
 * Displays the profile of one of the two persons of a contact as HTML, limited to a chosen
 * section. Contact changes, section buttons, person buttons and the return from the editor all end
 * in ShowSection, which builds the page from three pieces of state: the contact id, the section
 * number and which radio button is checked. Refresh comes before it whenever the contact or its
 * names may have changed, since it decides whether a second person can be chosen at all.
 */
#include "contacts/PersonalInfoTab.h"

#include "data/DataModuleUnit.h"
#include "contacts/FrmEditRecordUnit.h"
#include "contacts/HelpLinks.h"
#include "data/ProfileText.h"
#include "app/UserInteraction.h"
#include "app/WidgetText.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TPersonalInfoTab::TPersonalInfoTab(Tdm &data, TPrefs &prefs, QWidget *parent)
    : QWidget(parent), m_dm(data), m_prefs(prefs)
{
    setObjectName(QStringLiteral("PersonalInfoTab"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);

    auto *left = new QVBoxLayout;
    grid->addLayout(left, 0, 0);
    // Both radio buttons share this widget as parent, so Qt keeps them exclusive without a button
    // group: checking one clears the other.
    ui.rb_contact1 = new QRadioButton(this);
    ui.rb_contact1->setObjectName(QStringLiteral("rb_contact1"));
    ui.rb_contact2 = new QRadioButton(this);
    ui.rb_contact2->setObjectName(QStringLiteral("rb_contact2"));
    ui.rb_contact1->setChecked(true);
    // The persons' first names are cut to the column of the section buttons: a long name
    // never widens the column and squeezes the profile.
    for (QRadioButton *rb : {ui.rb_contact1, ui.rb_contact2})
        rb->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    left->addWidget(ui.rb_contact1);
    left->addWidget(ui.rb_contact2);

    ui.sectionButtons = new QButtonGroup(this);
    const char *captions[] = {"All",          "Biographical", "Education", "Employment",
                              "Affiliations", "Interests",    "Goals",     "Personality"};
    // The loop index becomes the button's id and is passed on unchanged as the section number, so
    // the order of the captions matters: Education, at index 2, asks for section 2.
    for (int i = 0; i < 8; ++i) {
        auto *b = new QPushButton(QLatin1String(captions[i]), this);
        b->setObjectName(QStringLiteral("btn_section") + QString::number(i));
        b->setCheckable(true);
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 1px 4px; }"
                                        "QPushButton:checked { border: 1px solid black; }"));
        ui.sectionButtons->addButton(b, i);
        left->addWidget(b);
    }
    ui.sectionButtons->setExclusive(true);
    ui.sectionButtons->button(m_section)->setChecked(true);
    left->addStretch(1);
    ui.btn_EditPersonal = new QPushButton(QStringLiteral("Edit"), this);
    ui.btn_EditPersonal->setObjectName(QStringLiteral("btn_EditPersonal"));
    ui.btn_EditPersonal->setToolTip(QStringLiteral("Click here to edit personal information for this contact"));
    left->addWidget(ui.btn_EditPersonal);

    ui.HTML_Personal = new QTextBrowser(this);
    ui.HTML_Personal->setObjectName(QStringLiteral("HTML_Personal"));
    // Keeps the browser from following a link itself, which would replace the profile;
    // anchorClicked is still emitted and handled below.
    ui.HTML_Personal->setOpenLinks(false);
    ui.HTML_Personal->setOpenExternalLinks(false);
    grid->addWidget(ui.HTML_Personal, 0, 1);
    grid->setColumnStretch(1, 1);

    connect(ui.sectionButtons, &QButtonGroup::idClicked, this, &TPersonalInfoTab::ShowSection);
    // clicked fires for the user's action but not for setChecked, so Refresh can switch back to
    // the first person without loading the profile twice.
    connect(ui.rb_contact1, &QRadioButton::clicked, this, [this] { ShowSection(m_section); });
    connect(ui.rb_contact2, &QRadioButton::clicked, this, [this] { ShowSection(m_section); });
    connect(ui.btn_EditPersonal, &QPushButton::clicked, this, &TPersonalInfoTab::EditClicked);
    // Profile links carry "#" + a knowledge-base topic.
    connect(ui.HTML_Personal, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        bool ok = false;
        // A link to "#439" has the fragment "439" and opens topic 439. A missing or non-numeric
        // fragment leaves ok false and the click is ignored.
        const int topic = url.fragment().toInt(&ok);
        if (ok)
            OpenHelpTopic(topic, this);
    });
}

void TPersonalInfoTab::contactChanged(int contactId, bool force)
{
    (void)force;
    m_contact = contactId;
    if (isVisible())
        Refresh();
}

void TPersonalInfoTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Refresh();
}

void TPersonalInfoTab::Refresh()
{
    if (!m_dm.Connected())
        return;
    SetElidedText(ui.rb_contact1, m_dm.GetFirstName(m_contact));
    m_dm.SelectContact(m_contact);
    // A second name made only of blanks counts as no second person.
    const QString second = m_dm.GetSecondFirstName().trimmed();
    if (!second.isEmpty()) {
        SetElidedText(ui.rb_contact2, second);
        ui.rb_contact2->show();
    } else {
        ui.rb_contact2->hide();
        // If the second person was chosen for the previous contact, the hidden button would stay
        // checked and ShowSection would ask for someone who does not exist here.
        ui.rb_contact1->setChecked(true);
    }
    ShowSection(m_section);
}

void TPersonalInfoTab::ShowSection(int section)
{
    // Remembered before the connection check, so the choice survives and the next Refresh shows
    // it.
    m_section = section;
    // Calls from code arrive without a click, so the matching button is marked here. The group
    // returns null for an id it does not hold.
    if (QAbstractButton *b = ui.sectionButtons->button(section))
        b->setChecked(true);
    if (!m_dm.Connected())
        return;
    QStringList lines;
    try {
        GetProfileHtml(m_dm, m_contact, ui.rb_contact1->isChecked(), lines, section);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    // Runs after an error too, so the profile shown before does not remain under the newly chosen
    // contact or section.
    ui.HTML_Personal->setHtml(lines.join(QLatin1Char('\n')));
}

void TPersonalInfoTab::EditClicked()
{
    if (!m_dm.Connected() || m_contact <= 0)
        return;
    // The editor opens for the person whose profile is on display; the reload afterwards picks up
    // changed names as well as the profile text.
    EditRecordForm(m_dm, m_prefs, window())->EditProfile(m_contact, ui.rb_contact1->isChecked());
    Refresh();
}
