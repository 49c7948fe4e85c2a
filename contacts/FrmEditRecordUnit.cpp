#include "FrmEditRecordUnit.h"

#include "Binding.h"
#include "ContactRules.h"
#include "ContactStore.h"
#include "DataModuleUnit.h"
#include "HelpLinks.h"
#include "HintTiming.h"
#include "Prefs.h"
#include "GlobalsUnit.h"
#include "ProfileText.h"
#include "UserInteraction.h"
#include "WidgetText.h"

#include <QAbstractListModel>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

TFrmEditRecord *FrmEditRecord = nullptr;

TFrmEditRecord *EditRecordForm(QWidget *owner)
{
    if (!FrmEditRecord)
        new TFrmEditRecord(owner);  // registers itself
    return FrmEditRecord;
}

namespace {

const char *kChanged = "You have made changes to this contact.";
const int kEditorWidth = 820;
const char *kUnchanged = "You have made no changes to this contact since it was saved.";

// The sponsor list as a model: tens of thousands of contacts fill the drop-down at once.
class SponsorModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void reset(QVector<QPair<QString, int>> &&rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_rows[index.row()].first;
        if (role == Qt::UserRole)
            return m_rows[index.row()].second;
        return {};
    }

private:
    QVector<QPair<QString, int>> m_rows;
};

// One field of a profile section.
enum Kind { Text, Date, Choice, Company, Link };
struct Field {
    Kind kind;
    const char *label;
    const char *column;       // Link: the topic number as text
    QStringList choices = {};
    const char *hint = nullptr;
};
struct Box {
    const char *title;
    QVector<Field> fields;
};

QStringList pair(const char *a, const char *b) { return {QLatin1String(a), QLatin1String(b)}; }

QVector<QVector<Box>> sections() {
    const QStringList marital{QStringLiteral("Single"), QStringLiteral("Married"), QStringLiteral("Divorced"),
                              QStringLiteral("Widow/er"), QStringLiteral("Remarried")};
    QVector<Field> descriptors;
    const QVector<QStringList> pd{pair("Aggressive", "Passive"),   pair("Cooperative", "Inflexible"),
                                  pair("Detail-oriented", "Big-Picture"), pair("Confident", "Timid"),
                                  pair("Personable", "Disagreeable"), pair("Serious", "Entertaining"),
                                  pair("Honest", "Insincere"),     pair("Efficient", "Disorganized")};
    static const char *pdColumns[] = {"PD_1", "PD_2", "PD_3", "PD_4", "PD_5", "PD_6", "PD_7", "PD_8"};
    for (int i = 0; i < 8; ++i)
        descriptors.append({Choice, "", pdColumns[i], pd[i]});
    static const char *bsColumns[] = {"BS_1", "BS_2", "BS_3", "BS_4", "BS_5", "BS_6", "BS_7", "BS_8"};
    const QVector<QStringList> bs{pair("Extrovert", "Introvert"), pair("Sensory", "Intuitive"),
                                  pair("Feeling", "Thinking"),    pair("Perceptive", "Judgmental"),
                                  pair("Quality", "Sale/Value"),  pair("Necessity", "Pleasure"),
                                  pair("Logical", "Status"),      pair("Security", "Advanced")};
    QVector<Field> buying{{Link, "Decision Style", "372"}};
    for (int i = 0; i < 4; ++i)
        buying.append({Choice, "", bsColumns[i], bs[i]});
    buying.append({Link, "Purchase Motivators", "482"});
    for (int i = 4; i < 8; ++i)
        buying.append({Choice, "", bsColumns[i], bs[i]});

    auto goals = [](const char *title, const char *c1, const char *c2, const char *c3, const char *c4) {
        return Box{title, {{Text, "Goal #1:", c1}, {Text, "Goal #2:", c2}, {Text, "Goal #3:", c3}, {Text, "Goal #4:", c4}}};
    };
    return {
        {{"Youth", {{Date, "Birthdate:", "birthdate"}, {Text, "Birthplace:", "birthplace"}, {Text, "Hometown:", "hometown"}}},
         {"Marriage",
          {{Choice, "Marriage Status:", "marital_status", marital, "Select Marriage Status"},
           {Date, "Anniversary:", "anniversary"}}},
         {"Family", {{Text, "Children:", "children"}, {Text, "Pets:", "pets"}}}},
        {{"High School", {{Text, "High School:", "highschool"}, {Text, "Class of:", "hs_classOf"}}},
         {"Under-Graduate",
          {{Text, "College:", "college"},
           {Text, "Class of:", "college_classOf"},
           {Text, "Degree(s):", "college_degrees"},
           {Text, "Honors:", "college_honors"},
           {Text, "Fraternity/Sorority:", "college_clubs"}}},
         {"Post-Graduate",
          {{Text, "College:", "grad_college"},
           {Text, "Class of:", "grad_college_classOf"},
           {Text, "Degree(s):", "grad_college_degrees"},
           {Text, "Honors:", "grad_college_honors"},
           {Text, "Emphasis:", "grad_college_emphasis"}}}},
        {{"Current Employment",
          {{Company, "Company:", ""},
           {Text, "Title:", "present_work_title"},
           {Text, "Start Date:", "present_work_startdate"},
           {Text, "Location:", "present_work_location"},
           {Text, "Responsibilities:", "present_work_responsibilities"}}},
         {"Previous Employment",
          {{Text, "Company:", "previouswork1"},
           {Text, "Title:", "previouswork1title"},
           {Text, "Yrs", "previouswork1_yrs"},
           {Text, "Company:", "previouswork2"},
           {Text, "Title:", "previouswork2title"},
           {Text, "Yrs", "previouswork2_yrs"}}},
         {"Military Service",
          {{Text, "Branch:", "military_branch"}, {Text, "Rank:", "military_rank"}, {Text, "Honors", "military_honors"}}}},
        {{"Religion",
          {{Text, "Religion:", "religion"},
           {Text, "Church:", "religion_church"},
           {Text, "Positions:", "religion_positions"},
           {Text, "Honors:", "religion_honors"}}},
         {"Service",
          {{Text, "Association:", "service_association"},
           {Text, "Title:", "service_title"},
           {Text, "Since:", "service_year"},
           {Text, "Positions:", "service_positions"},
           {Text, "Honors:", "service_honors"}}},
         {"Political",
          {{Text, "Party:", "political_party"},
           {Choice, "", "political_active", pair("Active", "Not Active")},
           {Text, "Offices /\nHonors", "political_offices"},
           {Text, "Notes:", "political_notes"}}}},
        {{"Hobbies",
          {{Text, "Hobby:", "hobby1"},
           {Text, "Frequency:", "hobby1_frequency"},
           {Text, "Hobby:", "hobby2"},
           {Text, "Frequency:", "hobby2_frequency"}}},
         {"Favorites",
          {{Text, "Favorite #1:", "favorites_1"},
           {Text, "Favorite #2:", "favorites_2"},
           {Text, "Favorite #3:", "favorites_3"},
           {Text, "Favorite #4:", "favorites_4"}}},
         {"Gift Ideas",
          {{Text, "Birthday:", "gift_idea_birthday"},
           {Text, "Anniversary:", "gift_idea_anniversary"},
           {Text, "Other 1:", "gift_idea_other1"},
           {Text, "Other 2:", "gift_idea_other2"}}}},
        {goals("Short Range Goals", "SR_Goal_1", "SR_Goal_2", "SR_Goal_3", "SR_Goal_4"),
         goals("Mid Range Goals", "MR_Goal_1", "MR_Goal_2", "MR_Goal_3", "MR_Goal_4"),
         goals("Long Range Goals", "LR_Goal_1", "LR_Goal_2", "LR_Goal_3", "LR_Goal_4")},
        {{"Personal Descriptors", descriptors}, {"Buying Style", buying}},
    };
}

const char *kSectionNames[] = {"Biographical", "Education", "Employment", "Affiliations", "Interests", "Goals",
                               "Personality"};

QLabel *plainLabel(const QString &text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

TFrmEditRecord::TFrmEditRecord(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmEditRecord"));
    setWindowTitle(QStringLiteral("Edit Contact Information"));
    setModal(true);
    if (!FrmEditRecord)
        FrmEditRecord = this;

    // The binders exist only with a data module; the start-up creates the editor after it.
    if (dm) {
        m_people = new FieldBinder(dm->dmTPeople, this);
        m_x1 = new FieldBinder(dm->dmTPeopleX1, this);
        m_x2 = new FieldBinder(dm->dmTPeopleX2, this);
        // The first change of a row starts its edit, so "&Save" knows there is something to save.
        for (FieldBinder *b : {m_people, m_x1, m_x2})
            connect(b, &FieldBinder::edited, this, [b] { b->store(); });
    }

    auto *layout = new QVBoxLayout(this);
    lbl_name = new QLabel(this);
    lbl_name->setObjectName(QStringLiteral("lbl_name"));
    lbl_name->setTextFormat(Qt::PlainText);
    QFont bold = lbl_name->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 3);
    lbl_name->setFont(bold);
    lbl_name->setStyleSheet(QStringLiteral("color: maroon;"));
    // The heading and the name captions are cut to the dialog's fixed width, never widen it.
    lbl_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(lbl_name);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);
    TS_Contact1 = BuildHomePage();
    TS_Work1 = BuildWorkPage(1);
    TS_Work2 = BuildWorkPage(2);
    TS_Personal1 = BuildPersonalPage(1);
    TS_Personal2 = BuildPersonalPage(2);
    PageControl1->addTab(TS_Contact1, QStringLiteral("Home Information"));
    PageControl1->addTab(TS_Work1, QStringLiteral("Work Information"));
    PageControl1->addTab(TS_Work2, QStringLiteral("Work Information"));
    PageControl1->addTab(TS_Personal1, QStringLiteral("Personal Information"));
    PageControl1->addTab(TS_Personal2, QStringLiteral("Personal Information"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto button = [this, bottom](const char *name, const QString &caption, const QString &hint) {
        QPushButton *b = NamedButton(this, name, caption, hint);
        bottom->addWidget(b);
        return b;
    };
    bb_delete = button("bb_delete", QStringLiteral("Delete"), QStringLiteral("Delete this contact?"));
    bb_cancel = button("bb_cancel", QStringLiteral("Cancel"), QStringLiteral("Cancel editing?"));
    bb_save = button("bb_save", QStringLiteral("&Save"), QStringLiteral("Apply changes?"));
    bb_ok = button("bb_ok", QStringLiteral("OK"), QStringLiteral("Done?"));
    layout->addLayout(bottom);
    connect(bb_delete, &QPushButton::clicked, this, &TFrmEditRecord::DeleteClicked);
    connect(bb_cancel, &QPushButton::clicked, this, &TFrmEditRecord::CancelClicked);
    connect(bb_save, &QPushButton::clicked, this, &TFrmEditRecord::SaveClicked);
    connect(bb_ok, &QPushButton::clicked, this, &TFrmEditRecord::OkClicked);

    m_checkTimer.setInterval(250);
    connect(&m_checkTimer, &QTimer::timeout, this, &TFrmEditRecord::CheckChanges);
    // The width never grows with the names shown; the height is the layout's.
    setFixedWidth(kEditorWidth);
    resize(kEditorWidth, 560);
}

TFrmEditRecord::~TFrmEditRecord() {
    if (FrmEditRecord == this)
        FrmEditRecord = nullptr;
}

// ---------------------------------------------------------------------------------------
// Layout

QWidget *TFrmEditRecord::BuildHomePage() {
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TS_Contact1"));
    auto *grid = new QGridLayout(page);
    auto lineEdit = [this, page](const char *column) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QStringLiteral("DBEdit_") + QLatin1String(column));
        m_edits.insert(QLatin1String(column), e);
        if (m_people)
            m_people->bindEdit(e, QLatin1String(column));
        return e;
    };
    auto title = [this, page](const char *name, const char *column) {
        auto *c = new QComboBox(page);
        c->setObjectName(QLatin1String(name));
        if (m_people)
            m_people->bindCombo(c, QLatin1String(column));
        return c;
    };

    grid->addWidget(new QLabel(QStringLiteral("Title"), page), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("First Name"), page), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Middle"), page), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Last Name"), page), 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Contact One"), page), 1, 0);
    DBLC_Title1 = title("DBLC_Title1", "title_id1");
    grid->addWidget(DBLC_Title1, 1, 1);
    grid->addWidget(lineEdit("c1_fname"), 1, 2);
    grid->addWidget(lineEdit("c1_mname"), 1, 3);
    grid->addWidget(lineEdit("c1_lname"), 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Contact Two"), page), 2, 0);
    DBLC_Title2 = title("DBLC_Title2", "title_id2");
    grid->addWidget(DBLC_Title2, 2, 1);
    grid->addWidget(lineEdit("c2_fname"), 2, 2);
    grid->addWidget(lineEdit("c2_mname"), 2, 3);
    grid->addWidget(lineEdit("c2_lname"), 2, 4);
    edit(QStringLiteral("c1_mname"))->setMaximumWidth(70);
    edit(QStringLiteral("c2_mname"))->setMaximumWidth(70);
    connect(edit(QStringLiteral("c1_fname")), &QLineEdit::editingFinished, this, &TFrmEditRecord::FirstName1Left);
    connect(edit(QStringLiteral("c2_fname")), &QLineEdit::editingFinished, this, &TFrmEditRecord::FirstName2Left);

    int row = 3;
    auto wide = [&](const char *label, const char *column) {
        grid->addWidget(new QLabel(QLatin1String(label), page), row, 0);
        grid->addWidget(lineEdit(column), row, 1, 1, 4);
        ++row;
    };
    wide("Home Business", "business_name");
    wide("Address", "home_addr1");
    wide("Address", "home_addr2");

    auto *city = new QHBoxLayout;
    city->addWidget(lineEdit("home_city"), 1);
    city->addWidget(new QLabel(QStringLiteral("State"), page));
    city->addWidget(lineEdit("home_state"));
    edit(QStringLiteral("home_state"))->setMaximumWidth(60);
    city->addWidget(new QLabel(QStringLiteral("Zip"), page));
    city->addWidget(lineEdit("home_zip"));
    edit(QStringLiteral("home_zip"))->setMaximumWidth(90);
    grid->addWidget(new QLabel(QStringLiteral("City"), page), row, 0);
    grid->addLayout(city, row++, 1, 1, 4);

    auto *phones = new QHBoxLayout;
    phones->addWidget(lineEdit("home_phone"), 1);
    phones->addWidget(new QLabel(QStringLiteral("Fax"), page));
    phones->addWidget(lineEdit("home_fax"), 1);
    phones->addWidget(new QLabel(QStringLiteral("Cell"), page));
    phones->addWidget(lineEdit("home_mobile"), 1);
    grid->addWidget(new QLabel(QStringLiteral("Phone"), page), row, 0);
    grid->addLayout(phones, row++, 1, 1, 4);
    wide("Email", "home_email");

    lbl_Sponsor = new QLabel(QStringLiteral("Sponsor"), page);
    lbl_Sponsor->setObjectName(QStringLiteral("lbl_SponsorTitle"));
    lbl_Sponsor->setTextFormat(Qt::PlainText);
    DBLC_Sponsor = new QComboBox(page);
    DBLC_Sponsor->setObjectName(QStringLiteral("DBLC_Sponsor"));
    DBLC_Sponsor->setModel(new SponsorModel(DBLC_Sponsor));
    DBLC_Sponsor->setMaxVisibleItems(20);
    if (m_people)
        m_people->bindCombo(DBLC_Sponsor, QStringLiteral("sponsor_id"));
    btn_NoSponsor = new QPushButton(QStringLiteral("No Sponsor"), page);
    btn_NoSponsor->setObjectName(QStringLiteral("btn_NoSponsor"));
    btn_NoSponsor->setAutoDefault(false);
    connect(btn_NoSponsor, &QPushButton::clicked, this, &TFrmEditRecord::NoSponsorClicked);
    auto *sponsor = new QHBoxLayout;
    sponsor->addWidget(DBLC_Sponsor, 1);
    sponsor->addWidget(btn_NoSponsor);
    grid->addWidget(lbl_Sponsor, row, 0);
    grid->addLayout(sponsor, row++, 1, 1, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    return page;
}

QWidget *TFrmEditRecord::BuildWorkPage(int person) {
    auto *page = new QWidget(this);
    page->setObjectName(person == 1 ? QStringLiteral("TS_Work1") : QStringLiteral("TS_Work2"));
    auto *grid = new QGridLayout(page);
    QLabel *&heading = person == 1 ? lbl_Work1For : lbl_Work2For;
    heading = plainLabel(QString(), page);
    heading->setObjectName(QStringLiteral("lbl_Work%1For").arg(person));
    heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 0, 0, 1, 2);
    const QString prefix = QStringLiteral("work%1_").arg(person);
    int row = 1;
    auto lineEdit = [&](const QString &column) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QStringLiteral("DBEdit_") + column);
        m_edits.insert(column, e);
        if (m_people)
            m_people->bindEdit(e, column);
        return e;
    };
    auto wide = [&](const char *label, const char *suffix) {
        grid->addWidget(new QLabel(QLatin1String(label), page), row, 0);
        grid->addWidget(lineEdit(prefix + QLatin1String(suffix)), row++, 1);
    };
    wide("Company", "company_name");
    wide("Address", "addr1");
    wide("Address", "addr2");
    auto *city = new QHBoxLayout;
    city->addWidget(lineEdit(prefix + QStringLiteral("city")), 1);
    city->addWidget(new QLabel(QStringLiteral("State"), page));
    city->addWidget(lineEdit(prefix + QStringLiteral("state")));
    city->addWidget(new QLabel(QStringLiteral("Zip"), page));
    city->addWidget(lineEdit(prefix + QStringLiteral("zip")));
    grid->addWidget(new QLabel(QStringLiteral("City"), page), row, 0);
    grid->addLayout(city, row++, 1);
    auto *phones = new QHBoxLayout;
    phones->addWidget(lineEdit(prefix + QStringLiteral("phone")), 1);
    phones->addWidget(new QLabel(QStringLiteral("Fax"), page));
    phones->addWidget(lineEdit(prefix + QStringLiteral("fax")), 1);
    phones->addWidget(new QLabel(QStringLiteral("Cell"), page));
    phones->addWidget(lineEdit(prefix + QStringLiteral("mobile")), 1);
    grid->addWidget(new QLabel(QStringLiteral("Phone"), page), row, 0);
    grid->addLayout(phones, row++, 1);
    wide("Email", "email");
    grid->setRowStretch(row, 1);
    return page;
}

QWidget *TFrmEditRecord::BuildPersonalPage(int person) {
    auto *page = new QWidget(this);
    page->setObjectName(person == 1 ? QStringLiteral("TS_Personal1") : QStringLiteral("TS_Personal2"));
    auto *outer = new QVBoxLayout(page);
    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(4);
    auto *label = new QLabel(QStringLiteral("Information for "), page);
    QLabel *&name = person == 1 ? lbl_Personal1For : lbl_Personal2For;
    name = plainLabel(QString(), page);
    name->setObjectName(QStringLiteral("lbl_Personal%1For").arg(person));
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    name->setFont(bold);
    headingRow->addWidget(label);
    headingRow->addWidget(name, 1);
    outer->addLayout(headingRow);

    auto *row = new QHBoxLayout;
    outer->addLayout(row, 1);
    auto *buttons = new QVBoxLayout;
    row->addLayout(buttons);
    auto *group = new QButtonGroup(page);
    group->setExclusive(true);
    (person == 1 ? SectionButtons1 : SectionButtons2) = group;
    auto *stack = new QStackedWidget(page);
    stack->setObjectName(QStringLiteral("Sections%1").arg(person));
    (person == 1 ? Sections1 : Sections2) = stack;
    FieldBinder *binder = person == 1 ? m_x1 : m_x2;
    for (int i = 0; i < 7; ++i) {
        auto *b = new QPushButton(QLatin1String(kSectionNames[i]), page);
        b->setObjectName(QStringLiteral("btn_%1_%2").arg(QLatin1String(kSectionNames[i])).arg(person));
        b->setCheckable(true);
        b->setFlat(true);
        b->setAutoDefault(false);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 2px 6px; }"
                                        "QPushButton:checked { border: 1px solid black; }"));
        group->addButton(b, i);
        buttons->addWidget(b);
        stack->addWidget(BuildSection(person, i, binder));
    }
    buttons->addStretch(1);
    group->button(0)->setChecked(true);
    connect(group, &QButtonGroup::idClicked, stack, &QStackedWidget::setCurrentIndex);
    row->addWidget(stack, 1);
    return page;
}

QWidget *TFrmEditRecord::BuildSection(int person, int section, FieldBinder *binder) {
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString suffix = QLatin1Char('#') + QString::number(person);
    static const QVector<QVector<Box>> all = sections();
    for (const Box &box : all.at(section)) {
        auto *frame = new QGroupBox(QLatin1String(box.title), page);
        auto *grid = new QGridLayout(frame);
        grid->setVerticalSpacing(2);
        int row = 0;
        int col = 0;
        // Choice pairs of the personality section sit two to a row.
        const bool compact = section == 6;
        for (const Field &f : box.fields) {
            const QString column = QLatin1String(f.column);
            switch (f.kind) {
            case Text: {
                auto *e = new QLineEdit(frame);
                e->setObjectName(QStringLiteral("DBEdit_%1_%2").arg(column).arg(person));
                m_edits.insert(column + suffix, e);
                if (binder)
                    binder->bindEdit(e, column);
                grid->addWidget(plainLabel(QLatin1String(f.label), frame), row, 0);
                grid->addWidget(e, row++, 1);
                break;
            }
            case Company: {
                const QString companyColumn = QStringLiteral("work%1_company_name").arg(person);
                auto *e = new QLineEdit(frame);
                e->setObjectName(QStringLiteral("DBEdit_current_company_%1").arg(person));
                if (m_people)
                    m_people->bindEdit(e, companyColumn);
                // The same column as the company field of the work page: the two show one
                // value, whichever the user types into.
                if (QLineEdit *work = edit(companyColumn)) {
                    connect(e, &QLineEdit::textChanged, work, [work](const QString &text) {
                        if (work->text() != text)
                            work->setText(text);
                    });
                    connect(work, &QLineEdit::textChanged, e, [e](const QString &text) {
                        if (e->text() != text)
                            e->setText(text);
                    });
                }
                grid->addWidget(plainLabel(QLatin1String(f.label), frame), row, 0);
                grid->addWidget(e, row++, 1);
                break;
            }
            case Date: {
                auto *d = new QDateEdit(frame);
                d->setObjectName(QStringLiteral("DBDate_%1_%2").arg(column).arg(person));
                d->setCalendarPopup(true);
                d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
                // The earliest date stands for "no date" and shows blank.
                d->setMinimumDate(QDate(1800, 1, 1));
                d->setSpecialValueText(QStringLiteral(" "));
                if (binder)
                    binder->bindDate(d, column);
                grid->addWidget(plainLabel(QLatin1String(f.label), frame), row, 0);
                grid->addWidget(d, row++, 1, Qt::AlignLeft);
                break;
            }
            case Choice: {
                auto *g = new QButtonGroup(frame);
                g->setExclusive(true);
                auto *line = new QHBoxLayout;
                for (const QString &choice : f.choices) {
                    auto *rb = new QRadioButton(choice, frame);
                    rb->setObjectName(QStringLiteral("rb_%1_%2_%3").arg(column).arg(person).arg(g->buttons().size()));
                    if (f.hint)
                        rb->setToolTip(QLatin1String(f.hint));
                    g->addButton(rb);
                    line->addWidget(rb);
                }
                line->addStretch(1);
                m_choices.insert(column + suffix, g);
                if (binder)
                    binder->bindChoice(g, column);
                if (compact) {
                    auto *holder = new QWidget(frame);
                    holder->setLayout(line);
                    line->setContentsMargins(0, 0, 0, 0);
                    grid->addWidget(holder, row, col);
                    if (++col == 2) {
                        col = 0;
                        ++row;
                    }
                } else {
                    grid->addWidget(plainLabel(QLatin1String(f.label), frame), row, 0);
                    grid->addLayout(line, row++, 1);
                }
                break;
            }
            case Link: {
                if (col != 0) {
                    col = 0;
                    ++row;
                }
                const int topic = QByteArray(f.column).toInt();
                auto *link = new QLabel(QStringLiteral("<a href=\"#%1\">%2</a>").arg(topic).arg(QLatin1String(f.label)), frame);
                link->setObjectName(QStringLiteral("lbl_link%1_%2").arg(topic).arg(person));
                link->setTextFormat(Qt::RichText);
                link->setCursor(Qt::PointingHandCursor);
                connect(link, &QLabel::linkActivated, this, [this, topic] { OpenHelpTopic(topic, this); });
                grid->addWidget(link, row++, 0, 1, 2);
                break;
            }
            }
        }
        grid->setColumnStretch(1, 1);
        layout->addWidget(frame);
    }
    layout->addStretch(1);
    return page;
}

// ---------------------------------------------------------------------------------------
// Opening

void TFrmEditRecord::FillLookups() {
    for (QComboBox *c : {DBLC_Title1, DBLC_Title2}) {
        const QSignalBlocker block(c);
        c->clear();
        c->addItem(QString(), 0);
        for (dm->dmTTitle.first(); !dm->dmTTitle.eof(); dm->dmTTitle.next())
            c->addItem(dm->dmTTitle.fieldText(QStringLiteral("name")), dm->dmTTitle.fieldInt(QStringLiteral("id")));
    }
    // The sponsor list is read again for each use, so that it holds every current contact.
    QVector<QPair<QString, int>> rows{{QString(), 0}};
    try {
        dm->ReadSponsorList(rows);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    const QSignalBlocker block(DBLC_Sponsor);
    static_cast<SponsorModel *>(DBLC_Sponsor->model())->reset(std::move(rows));

    const bool network = Prefs && Prefs->IsYes(QStringLiteral("UseNetwork"));
    const QString title = Prefs ? Prefs->Get(QStringLiteral("SponsorTitle")) : QString();
    lbl_Sponsor->setText(title);
    btn_NoSponsor->setText(ShortcutSafe(QStringLiteral("No ") + title));
    for (QWidget *w : {static_cast<QWidget *>(lbl_Sponsor), static_cast<QWidget *>(DBLC_Sponsor),
                       static_cast<QWidget *>(btn_NoSponsor)})
        w->setVisible(network);
}

void TFrmEditRecord::LoadFields() {
    for (FieldBinder *b : {m_people, m_x1, m_x2})
        b->load();
    for (QButtonGroup *g : {SectionButtons1, SectionButtons2})
        g->button(0)->setChecked(true);
    Sections1->setCurrentIndex(0);
    Sections2->setCurrentIndex(0);
    m_dirtyKnown = false;
    CheckChanges();
    // A long stored text shows from its start, not from its end.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->setCursorPosition(0);
}

void TFrmEditRecord::CaptionPerson1(const QString &first) {
    m_first1 = first.trimmed().isEmpty() ? QString() : first;
    FitTabCaptions();
    SetElidedText(lbl_Work1For, QStringLiteral("Work Information for ") + first);
    SetElidedText(lbl_Personal1For, first);
}

void TFrmEditRecord::FitTabCaptions() {
    // Each name tab reads the first name + a fixed ending. When the five captions are wider
    // than the bar, the names (not the endings) are cut, all to the same width, until the
    // tabs fit; the whole caption is then the tab's hint.
    QTabBar *bar = PageControl1->tabBar();
    const int room = kEditorWidth - 2 * 12;
    const QFontMetrics fm = bar->fontMetrics();
    struct Tab {
        QWidget *page;
        const QString *name;
        const char *ending;
        const char *unnamed;
    };
    const Tab tabs[] = {{TS_Work1, &m_first1, "'s Work", "Work Information"},
                        {TS_Personal1, &m_first1, "'s Personal Information", "Personal Information"},
                        {TS_Work2, &m_first2, "'s Work", "Work Information"},
                        {TS_Personal2, &m_first2, "'s Personal Information", "Personal Information"}};
    int longest = std::max(fm.horizontalAdvance(m_first1), fm.horizontalAdvance(m_first2));
    for (int budget = longest;; budget = std::max(budget - 8, 24)) {
        for (const Tab &t : tabs) {
            const int i = PageControl1->indexOf(t.page);
            if (t.name->isEmpty()) {
                PageControl1->setTabText(i, QLatin1String(t.unnamed));
                PageControl1->setTabToolTip(i, QString());
                continue;
            }
            const QString whole = *t.name + QLatin1String(t.ending);
            const QString shown = ElideText(*t.name, fm, budget) + QLatin1String(t.ending);
            PageControl1->setTabText(i, ShortcutSafe(shown));
            PageControl1->setTabToolTip(i, shown == whole ? QString() : PlainHint(whole));
        }
        if (bar->sizeHint().width() <= room || budget <= 24)
            break;
    }
}

void TFrmEditRecord::ShowPerson2(const QString &first) {
    const bool shown = !first.trimmed().isEmpty();
    PageControl1->setTabVisible(PageControl1->indexOf(TS_Work2), shown);
    PageControl1->setTabVisible(PageControl1->indexOf(TS_Personal2), shown);
    m_first2 = shown ? first : QString();
    FitTabCaptions();
    if (!shown)
        return;
    SetElidedText(lbl_Work2For, QStringLiteral("Work Information for ") + first);
    SetElidedText(lbl_Personal2For, first);
}

void TFrmEditRecord::SetCaptions(int id) {
    SetElidedText(lbl_name, dm->GetContactName(id));
    ShowPerson2(edit(QStringLiteral("c2_fname"))->text());
    CaptionPerson1(edit(QStringLiteral("c1_fname"))->text());
}

int TFrmEditRecord::Run() {
    // The editor's hints are long; they stay up longer while it is open.
    const HintHidePauseScope hints(4500);
    m_checkTimer.start();
    const int result = exec();
    m_checkTimer.stop();
    return result;
}

bool TFrmEditRecord::AddContact() {
    m_mode = QStringLiteral("Add");
    FillLookups();
    SetElidedText(lbl_name, QStringLiteral("New Contact Information"));
    bb_delete->setEnabled(false);
    try {
        m_id = dm->NextValue(QStringLiteral("people"));
        dm->dmTPeople.setFilter(QStringLiteral("id=") + QString::number(m_id));
        dm->dmTPeople.setFiltered(true);
        dm->dmTPeople.append();
        dm->dmTPeople.setField(QStringLiteral("id"), m_id);
        dm->dmTPeople.setField(QStringLiteral("sponsor_id"), 0);
        dm->AddGroupMember(m_id, 0);
        int primary = 1;
        for (TableCursor *x : {&dm->dmTPeopleX1, &dm->dmTPeopleX2}) {
            x->append();
            x->setField(QStringLiteral("id"), dm->NextValue(QStringLiteral("people_x")));
            x->setField(QStringLiteral("isPrimary"), primary--);
        }
    } catch (const DbError &e) {
        CancelEdits();
        Ui().error(e.text());
        return false;
    }
    LoadFields();
    PageControl1->setCurrentWidget(TS_Contact1);
    ShowPerson2(QString());
    CaptionPerson1(QString());
    DBLC_Title1->setFocus();
    const int result = Run();
    if (result == Saved)
        return true;
    if (result == Cancelled) {
        try {
            dm->DelGroupMember(m_id, 0);
        } catch (const DbError &e) {
            Ui().error(e.text());
        }
    }
    return false;
}

TFrmEditRecord::Result TFrmEditRecord::EditContact(int id) {
    m_mode = QStringLiteral("Edit");
    m_id = id;
    FillLookups();
    bb_delete->setEnabled(true);
    dm->SelectContact(id);
    try {
        // Missing profile rows are made at once, as showing the profile does.
        EnsureProfileRows(*dm);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    LoadFields();
    PageControl1->setCurrentWidget(TS_Contact1);
    SetCaptions(id);
    edit(QStringLiteral("c1_fname"))->setFocus();
    return Result(Run());
}

TFrmEditRecord::Result TFrmEditRecord::EditProfile(int id, bool primary) {
    m_mode = QStringLiteral("EditPersonal");
    m_id = id;
    FillLookups();
    bb_delete->setEnabled(true);
    dm->SelectContact(id);
    try {
        EnsureProfileRows(*dm);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    LoadFields();
    SetCaptions(id);
    PageControl1->setCurrentWidget(primary ? TS_Personal1 : TS_Personal2);
    return Result(Run());
}

void TFrmEditRecord::showEvent(QShowEvent *event) {
    CentreWindow(this);
    QDialog::showEvent(event);
    // Placed again once the window manager has framed it: at the first showing the frame's
    // size is not known yet, and the title bar could end above the screen's top.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            CentreWindow(this);
    });
}

void TFrmEditRecord::hideEvent(QHideEvent *event) {
    m_checkTimer.stop();
    QDialog::hideEvent(event);
}

void TFrmEditRecord::keyPressEvent(QKeyEvent *event) {
    // The editor closes only through its buttons: Escape would throw away what was typed.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmEditRecord::closeEvent(QCloseEvent *event) {
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------
// While open

bool TFrmEditRecord::Dirty() const {
    for (const TableCursor *c : {&dm->dmTPeople, &dm->dmTPeopleX1, &dm->dmTPeopleX2})
        if (c->state() == TableCursor::Edit || c->state() == TableCursor::Insert)
            return true;
    return false;
}

void TFrmEditRecord::CheckChanges() {
    if (!dm)
        return;
    const bool dirty = Dirty();
    bb_save->setEnabled(dirty);
    if (!m_dirtyKnown || dirty != m_lastDirty)
        StatusBar1->showMessage(QLatin1String(dirty ? kChanged : kUnchanged));
    m_lastDirty = dirty;
    m_dirtyKnown = true;
    const bool named = !edit(QStringLiteral("c1_lname"))->text().trimmed().isEmpty()
                       && !edit(QStringLiteral("c1_fname"))->text().trimmed().isEmpty();
    bb_ok->setEnabled(named);
    if (!named)
        bb_save->setEnabled(false);
}

void TFrmEditRecord::FirstName1Left() {
    CaptionPerson1(edit(QStringLiteral("c1_fname"))->text());
}

void TFrmEditRecord::FirstName2Left() {
    const QString first = edit(QStringLiteral("c2_fname"))->text();
    if (first.trimmed().isEmpty())
        return;
    ShowPerson2(first);
    QLineEdit *last2 = edit(QStringLiteral("c2_lname"));
    if (last2->text().isEmpty()) {
        // Contact 1's last name as it will be stored (trimmed, capital first letter), so
        // the couple's names compare equal.
        const QString last1 = edit(QStringLiteral("c1_lname"))->text();
        QString normalised;
        last2->setText(NormaliseLastName(last1, normalised) ? normalised : last1);
        m_people->store();
    }
}

void TFrmEditRecord::NoSponsorClicked() {
    DBLC_Sponsor->setCurrentIndex(0);  // the empty entry, id 0
    m_people->store();
    dm->dmTPeople.setField(QStringLiteral("sponsor_id"), 0);
}

bool TFrmEditRecord::CheckLastName() {
    QLineEdit *last = edit(QStringLiteral("c1_lname"));
    QString name;
    if (!NormaliseLastName(last->text(), name)) {
        Ui().message(LastNameMessage());
        PageControl1->setCurrentWidget(TS_Contact1);
        last->setFocus();
        return false;
    }
    if (last->text() != name) {
        last->setText(name);
        m_people->store();
    }
    return true;
}

bool TFrmEditRecord::SaveContact() {
    try {
        TransactionGuard transaction(dm->AdsConnection1);
        for (TableCursor *c : {&dm->dmTPeople, &dm->dmTPeopleX1, &dm->dmTPeopleX2})
            if (c->state() != TableCursor::Browse)
                c->post();
        transaction.commit();
    } catch (const DbError &e) {
        Ui().error(e.text());
        return false;
    }
    return true;
}

void TFrmEditRecord::CancelEdits() {
    // The profile rows first: cancelling the contact row makes its detail rows follow it,
    // which would store their pending changes.
    dm->dmTPeopleX1.cancel();
    dm->dmTPeopleX2.cancel();
    dm->dmTPeople.cancel();
}

void TFrmEditRecord::OkClicked() {
    CheckChanges();
    if (!bb_ok->isEnabled() || !CheckLastName())
        return;
    if (!SaveContact())
        return;
    done(Saved);
}

void TFrmEditRecord::SaveClicked() {
    CheckChanges();
    if (!bb_save->isEnabled() || !CheckLastName())
        return;
    if (SaveContact()) {
        SetElidedText(lbl_name, dm->GetContactName(m_id));
        LoadFields();
    }
}

void TFrmEditRecord::CancelClicked() {
    CancelEdits();
    done(Cancelled);
}

void TFrmEditRecord::DeleteClicked() {
    if (m_id == 1) {
        Ui().message(QStringLiteral("You cannot delete this contact"));
        return;
    }
    if (Ui().confirm(QStringLiteral("Are you sure you wish to delete this contact?\r\nYou will lose all associated Notes, "
                                    "Reminders, etc."))
        != UserInteraction::Yes)
        return;
    CancelEdits();
    try {
        DeleteContactRecord(*dm, m_id);
    } catch (const DbError &e) {
        Ui().error(e.text());
        return;
    }
    done(Deleted);
}
