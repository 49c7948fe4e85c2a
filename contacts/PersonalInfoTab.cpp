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

TPersonalInfoTab::TPersonalInfoTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PersonalInfoTab"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);

    auto *left = new QVBoxLayout;
    grid->addLayout(left, 0, 0);
    rb_contact1 = new QRadioButton(this);
    rb_contact1->setObjectName(QStringLiteral("rb_contact1"));
    rb_contact2 = new QRadioButton(this);
    rb_contact2->setObjectName(QStringLiteral("rb_contact2"));
    rb_contact1->setChecked(true);
    // The persons' first names are cut to the column of the section buttons: a long name
    // never widens the column and squeezes the profile.
    for (QRadioButton *rb : {rb_contact1, rb_contact2})
        rb->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    left->addWidget(rb_contact1);
    left->addWidget(rb_contact2);

    sectionButtons = new QButtonGroup(this);
    const char *captions[] = {"All",          "Biographical", "Education", "Employment",
                              "Affiliations", "Interests",    "Goals",     "Personality"};
    for (int i = 0; i < 8; ++i) {
        auto *b = new QPushButton(QLatin1String(captions[i]), this);
        b->setObjectName(QStringLiteral("btn_section") + QString::number(i));
        b->setCheckable(true);
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 1px 4px; }"
                                        "QPushButton:checked { border: 1px solid black; }"));
        sectionButtons->addButton(b, i);
        left->addWidget(b);
    }
    sectionButtons->setExclusive(true);
    sectionButtons->button(m_section)->setChecked(true);
    left->addStretch(1);
    btn_EditPersonal = new QPushButton(QStringLiteral("Edit"), this);
    btn_EditPersonal->setObjectName(QStringLiteral("btn_EditPersonal"));
    btn_EditPersonal->setToolTip(QStringLiteral("Click here to edit personal information for this contact"));
    left->addWidget(btn_EditPersonal);

    HTML_Personal = new QTextBrowser(this);
    HTML_Personal->setObjectName(QStringLiteral("HTML_Personal"));
    HTML_Personal->setOpenLinks(false);
    HTML_Personal->setOpenExternalLinks(false);
    grid->addWidget(HTML_Personal, 0, 1);
    grid->setColumnStretch(1, 1);

    connect(sectionButtons, &QButtonGroup::idClicked, this, &TPersonalInfoTab::ShowSection);
    connect(rb_contact1, &QRadioButton::clicked, this, [this] { ShowSection(m_section); });
    connect(rb_contact2, &QRadioButton::clicked, this, [this] { ShowSection(m_section); });
    connect(btn_EditPersonal, &QPushButton::clicked, this, &TPersonalInfoTab::EditClicked);
    // Profile links carry "#" + a knowledge-base topic.
    connect(HTML_Personal, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        bool ok = false;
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
    if (!dm)
        return;
    SetElidedText(rb_contact1, dm->GetFirstName(m_contact));
    dm->SelectContact(m_contact);
    const QString second = dm->GetSecondFirstName().trimmed();
    if (!second.isEmpty()) {
        SetElidedText(rb_contact2, second);
        rb_contact2->show();
    } else {
        rb_contact2->hide();
        rb_contact1->setChecked(true);
    }
    ShowSection(m_section);
}

void TPersonalInfoTab::ShowSection(int section)
{
    m_section = section;
    if (QAbstractButton *b = sectionButtons->button(section))
        b->setChecked(true);
    if (!dm)
        return;
    QStringList lines;
    try {
        GetProfileHtml(*dm, m_contact, rb_contact1->isChecked(), lines, section);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    HTML_Personal->setHtml(lines.join(QLatin1Char('\n')));
}

void TPersonalInfoTab::EditClicked()
{
    if (!dm || m_contact <= 0)
        return;
    EditRecordForm(window())->EditProfile(m_contact, rb_contact1->isChecked());
    Refresh();
}
