// The contact editor's pages: the home page, the two work pages and the two personal
// pages with their seven profile sections, each field bound to its column.
#include "data/Binding.h"
#include "contacts/FrmEditRecordUnit.h"
#include "contacts/HelpLinks.h"
#include "contacts/SponsorModel.h"
#include "app/Clock.h"
#include "app/WidgetText.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The calendar of a date box that holds no date opens at today's month (the box's own "no
// date" is the earliest date it takes, far in the past); nothing is chosen until a day is.
class CalendarAtToday : public QObject {
public:
    // The date box becomes the parent and deletes this object with itself, so the caller need not
    // keep the pointer. calendarWidget() gives a calendar only once the box has its calendar popup
    // switched on, so setCalendarPopup(true) must come first.
    explicit CalendarAtToday(QDateEdit *edit) : QObject(edit), m_edit(edit)
    {
        edit->calendarWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The minimum is read at each showing, so it may be set before or after this filter is
        // installed. A box with a real date keeps the month of that date.
        if (event->type() == QEvent::Show && m_edit->date() == m_edit->minimumDate()) {
            const QDate today = Clock::today();
            // Changes the month on view but not the selected date, so opening and closing the
            // calendar leaves the field as it was. The cast holds because the filter is installed
            // on the calendar alone.
            static_cast<QCalendarWidget *>(watched)->setCurrentPage(today.year(), today.month());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDateEdit *m_edit;
};

// One field of a profile section.
enum Kind { Text, Date, Choice, Company, Link };
// One row of the table in sections(); kind decides how the rest is read. Choices and hint matter
// to Choice alone, and a Company row leaves column empty because BuildSection works out its column
// from the person. The pointers are not copied, so they must point to text that lives as long as
// the table, as string literals do.
struct Field {
    Kind kind;
    const char *label;
    const char *column;  // Link: the topic number as text
    QStringList choices = {};
    const char *hint = nullptr;
};
// A titled frame on a section page; its fields appear from top to bottom in the order listed.
struct Box {
    const char *title;
    QVector<Field> fields;
};

QStringList pair(const char *a, const char *b) { return {QLatin1String(a), QLatin1String(b)}; }

// Describes the seven profile sections as data: the outer index is the section, then come its
// boxes and their fields. The outer order must match kSectionNames, because BuildPersonalPage uses
// one number for both. Columns carry no person number; the same table serves both people, each
// with their own binder.
QVector<QVector<Box>> sections()
{
    const QStringList marital{QStringLiteral("Single"), QStringLiteral("Married"), QStringLiteral("Divorced"),
                              QStringLiteral("Widow/er"), QStringLiteral("Remarried")};
    QVector<Field> descriptors;
    const QVector<QStringList> pd{
        pair("Aggressive", "Passive"), pair("Cooperative", "Inflexible"),  pair("Detail-oriented", "Big-Picture"),
        pair("Confident", "Timid"),    pair("Personable", "Disagreeable"), pair("Serious", "Entertaining"),
        pair("Honest", "Insincere"),   pair("Efficient", "Disorganized")};
    // Runs parallel to pd, so the order of both lists decides which column stores which pair: i =
    // 2 joins PD_3 with "Detail-oriented" and "Big-Picture". Moving an entry in one list alone
    // would show saved answers under the wrong words.
    static const char *pdColumns[] = {"PD_1", "PD_2", "PD_3", "PD_4", "PD_5", "PD_6", "PD_7", "PD_8"};
    for (int i = 0; i < 8; ++i)
        descriptors.append({Choice, "", pdColumns[i], pd[i]});
    static const char *bsColumns[] = {"BS_1", "BS_2", "BS_3", "BS_4", "BS_5", "BS_6", "BS_7", "BS_8"};
    const QVector<QStringList> bs{pair("Extrovert", "Introvert"), pair("Sensory", "Intuitive"),
                                  pair("Feeling", "Thinking"),    pair("Perceptive", "Judgmental"),
                                  pair("Quality", "Sale/Value"),  pair("Necessity", "Pleasure"),
                                  pair("Logical", "Status"),      pair("Security", "Advanced")};
    // Pairs and headings alternate: a link, BS_1 to BS_4, a second link, then BS_5 to BS_8. The
    // two loops share one index into bs, so i = 4 gives BS_5 with "Quality" and "Sale/Value".
    QVector<Field> buying{{Link, "Decision Style", "372"}};
    for (int i = 0; i < 4; ++i)
        buying.append({Choice, "", bsColumns[i], bs[i]});
    buying.append({Link, "Purchase Motivators", "482"});
    for (int i = 4; i < 8; ++i)
        buying.append({Choice, "", bsColumns[i], bs[i]});

    auto goals = [](const char *title, const char *c1, const char *c2, const char *c3, const char *c4) {
        return Box{title,
                   {{Text, "Goal #1:", c1}, {Text, "Goal #2:", c2}, {Text, "Goal #3:", c3}, {Text, "Goal #4:", c4}}};
    };
    return {
        {{"Youth",
          {{Date, "Birthdate:", "birthdate"}, {Text, "Birthplace:", "birthplace"}, {Text, "Hometown:", "hometown"}}},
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
          {{Text, "Branch:", "military_branch"},
           {Text, "Rank:", "military_rank"},
           {Text, "Honors", "military_honors"}}}},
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

// Indexed by section number in step with sections(). The names also go into the buttons' object
// names, such as btn_Education_2, so rewording one changes that name too.
const char *kSectionNames[] = {"Biographical", "Education", "Employment", "Affiliations",
                               "Interests",    "Goals",     "Personality"};

// QLabel guesses by default whether a text is rich text; fixing it as plain makes a name that
// holds markup characters appear as typed.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

// Lays out both contacts' names, the shared home address and the sponsor in one grid. Text fields
// are recorded in m_edits under their bare column name, and each field is bound to m_people if
// there is one; without it the page is still built, just unbound.
QWidget *TFrmEditRecord::BuildHomePage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TS_Contact1"));
    auto *grid = new QGridLayout(page);
    // Creates, records and binds a field in one step. A column has to pass through here before
    // edit() is asked for it further down.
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
    ui.DBLC_Title1 = title("DBLC_Title1", "title_id1");
    grid->addWidget(ui.DBLC_Title1, 1, 1);
    grid->addWidget(lineEdit("c1_fname"), 1, 2);
    grid->addWidget(lineEdit("c1_mname"), 1, 3);
    grid->addWidget(lineEdit("c1_lname"), 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Contact Two"), page), 2, 0);
    ui.DBLC_Title2 = title("DBLC_Title2", "title_id2");
    grid->addWidget(ui.DBLC_Title2, 2, 1);
    grid->addWidget(lineEdit("c2_fname"), 2, 2);
    grid->addWidget(lineEdit("c2_mname"), 2, 3);
    grid->addWidget(lineEdit("c2_lname"), 2, 4);
    edit(QStringLiteral("c1_mname"))->setMaximumWidth(70);
    edit(QStringLiteral("c2_mname"))->setMaximumWidth(70);
    // editingFinished comes when Enter is pressed or the field loses focus, so the handler does
    // not run at each keystroke.
    connect(edit(QStringLiteral("c1_fname")), &QLineEdit::editingFinished, this, &TFrmEditRecord::FirstName1Left);
    connect(edit(QStringLiteral("c2_fname")), &QLineEdit::editingFinished, this, &TFrmEditRecord::FirstName2Left);

    // Rows 0 to 2 hold the captions and the two name lines. From here the counter moves on with
    // each line added: business name 3, addresses 4 and 5, city 6, phones 7, email 8, sponsor 9.
    int row = 3;
    // The field spans columns 1 to 4 to line up with the name columns above. Row is captured by
    // reference, so each call moves the shared counter on.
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

    ui.lbl_Sponsor = new QLabel(QStringLiteral("Sponsor"), page);
    ui.lbl_Sponsor->setObjectName(QStringLiteral("lbl_SponsorTitle"));
    ui.lbl_Sponsor->setTextFormat(Qt::PlainText);
    ui.DBLC_Sponsor = new QComboBox(page);
    ui.DBLC_Sponsor->setObjectName(QStringLiteral("DBLC_Sponsor"));
    // The combo box is the model's parent and so deletes it. The model is in place before
    // bindCombo is called, so the binder meets the combo box with its final model.
    ui.DBLC_Sponsor->setModel(new SponsorModel(ui.DBLC_Sponsor));
    ui.DBLC_Sponsor->setMaxVisibleItems(20);
    if (m_people)
        m_people->bindCombo(ui.DBLC_Sponsor, QStringLiteral("sponsor_id"));
    ui.btn_NoSponsor = new QPushButton(QStringLiteral("No Sponsor"), page);
    ui.btn_NoSponsor->setObjectName(QStringLiteral("btn_NoSponsor"));
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a text field
    // could then press it and act on the sponsor.
    ui.btn_NoSponsor->setAutoDefault(false);
    connect(ui.btn_NoSponsor, &QPushButton::clicked, this, &TFrmEditRecord::NoSponsorClicked);
    auto *sponsor = new QHBoxLayout;
    sponsor->addWidget(ui.DBLC_Sponsor, 1);
    sponsor->addWidget(ui.btn_NoSponsor);
    grid->addWidget(ui.lbl_Sponsor, row, 0);
    grid->addLayout(sponsor, row++, 1, 1, 4);
    // Row is now one past the sponsor line; this empty row takes the spare height and keeps the
    // fields together at the top.
    grid->setRowStretch(row, 1);
    // Spare width goes to the first and last name columns, while the titles and middle names stay
    // narrow.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    return page;
}

// Builds the work page for person 1 or 2. The two pages differ in their object names, in the
// heading they fill and in the column prefix, so a field added here appears for both people and
// needs both a work1_ and a work2_ column.
QWidget *TFrmEditRecord::BuildWorkPage(int person)
{
    auto *page = new QWidget(this);
    page->setObjectName(person == 1 ? QStringLiteral("TS_Work1") : QStringLiteral("TS_Work2"));
    auto *grid = new QGridLayout(page);
    // A reference to the member pointer, so the assignment below stores the label in ui for the
    // person concerned.
    QLabel *&heading = person == 1 ? ui.lbl_Work1For : ui.lbl_Work2For;
    heading = plainLabel(QString(), page);
    heading->setObjectName(QStringLiteral("lbl_Work%1For").arg(person));
    // The label's own width is ignored, so a long name is cut off and does not force the whole
    // page wider.
    heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 0, 0, 1, 2);
    // For person 2, "city" becomes work2_city. The person is thus part of the column name, and the
    // m_edits keys of the two pages cannot clash without any further suffix.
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

// Builds a column of seven section buttons beside a stack of seven pages. Button id, stack index
// and section number are the same value, which is what lets a click be wired straight to the
// stack. The pages are all created here, so fields of a section the user never opens are bound as
// well.
QWidget *TFrmEditRecord::BuildPersonalPage(int person)
{
    auto *page = new QWidget(this);
    page->setObjectName(person == 1 ? QStringLiteral("TS_Personal1") : QStringLiteral("TS_Personal2"));
    auto *outer = new QVBoxLayout(page);
    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(4);
    auto *label = new QLabel(QStringLiteral("Information for "), page);
    QLabel *&name = person == 1 ? ui.lbl_Personal1For : ui.lbl_Personal2For;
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
    (person == 1 ? ui.SectionButtons1 : ui.SectionButtons2) = group;
    auto *stack = new QStackedWidget(page);
    stack->setObjectName(QStringLiteral("Sections%1").arg(person));
    (person == 1 ? ui.Sections1 : ui.Sections2) = stack;
    // The profile columns are bound through a binder per person, chosen here; it may be null, in
    // which case BuildSection leaves those fields unbound.
    FieldBinder *binder = person == 1 ? m_x1 : m_x2;
    // The count must equal the entries of both kSectionNames and sections(); a section added to
    // one needs the other and this limit changed too.
    for (int i = 0; i < 7; ++i) {
        auto *b = new QPushButton(QLatin1String(kSectionNames[i]), page);
        b->setObjectName(QStringLiteral("btn_%1_%2").arg(QLatin1String(kSectionNames[i])).arg(person));
        b->setCheckable(true);
        b->setFlat(true);
        b->setAutoDefault(false);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 2px 6px; }"
                                        "QPushButton:checked { border: 1px solid black; }"));
        // The explicit id is the page's index in the stack; buttons and pages must therefore be
        // added in the same order.
        group->addButton(b, i);
        buttons->addWidget(b);
        stack->addWidget(BuildSection(person, i, binder));
    }
    buttons->addStretch(1);
    // Matches the stack, which shows its first page from the start. Checking a button in code does
    // not emit idClicked, so the page on view and the marked button agree only because both begin
    // at 0.
    group->button(0)->setChecked(true);
    connect(group, &QButtonGroup::idClicked, stack, &QStackedWidget::setCurrentIndex);
    row->addWidget(stack, 1);
    return page;
}

// Turns one section of the table into widgets, a frame per box and a case per field kind. Text
// fields are recorded in m_edits and choice groups in m_choices, while date boxes and the company
// field are reached through their binders alone. Section must lie between 0 and 6.
QWidget *TFrmEditRecord::BuildSection(int person, int section, FieldBinder *binder)
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both people's pages use the same column names and share m_edits and m_choices. With the
    // suffix the keys are hobby1#1 and hobby1#2; without it the second page built would replace
    // the entries of the first.
    const QString suffix = QLatin1Char('#') + QString::number(person);
    // Built at the first call and kept, since the same table is read again for each section of
    // both people.
    static const QVector<QVector<Box>> all = sections();
    for (const Box &box : all.at(section)) {
        auto *frame = new QGroupBox(QLatin1String(box.title), page);
        auto *grid = new QGridLayout(frame);
        grid->setVerticalSpacing(2);
        int row = 0;
        // Used by the two-to-a-row layout alone; elsewhere it stays 0.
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
                // Bound through m_people and not through the person's profile binder, because the
                // column belongs to the main record. The field is left out of m_edits, where
                // work1_company_name already stands for the one on the work page.
                const QString companyColumn = QStringLiteral("work%1_company_name").arg(person);
                auto *e = new QLineEdit(frame);
                e->setObjectName(QStringLiteral("DBEdit_current_company_%1").arg(person));
                // The same column as the company field of the work page: the binder keeps
                // the two in step, whichever the user types into.
                if (m_people)
                    m_people->bindEdit(e, companyColumn);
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
                // A single space, because Qt takes an empty special text to mean there is none and
                // would then show 01/01/1800.
                d->setSpecialValueText(QStringLiteral(" "));
                // Must follow setCalendarPopup, as the calendar does not exist for the box before
                // that.
                new CalendarAtToday(d);
                if (binder)
                    binder->bindDate(d, column);
                grid->addWidget(plainLabel(QLatin1String(f.label), frame), row, 0);
                grid->addWidget(d, row++, 1, Qt::AlignLeft);
                break;
            }
            case Choice: {
                // Radio buttons with the same parent exclude one another by default. As the lines
                // of a box share one frame, each line needs its own group, or choosing in one line
                // would clear another.
                auto *g = new QButtonGroup(frame);
                g->setExclusive(true);
                auto *line = new QHBoxLayout;
                for (const QString &choice : f.choices) {
                    auto *rb = new QRadioButton(choice, frame);
                    // The number of buttons already in the group serves as the position, as this
                    // one is added below: for person 1, "Single" is rb_marital_status_1_0 and
                    // "Married" rb_marital_status_1_1.
                    rb->setObjectName(QStringLiteral("rb_%1_%2_%3").arg(column).arg(person).arg(g->buttons().size()));
                    if (f.hint)
                        rb->setToolTip(QLatin1String(f.hint));
                    // Added without an id, so QButtonGroup assigns negative ones from -2
                    // downwards; a button's id is not its position among the choices.
                    g->addButton(rb);
                    line->addWidget(rb);
                }
                line->addStretch(1);
                m_choices.insert(column + suffix, g);
                if (binder)
                    binder->bindChoice(g, column);
                // The label is left out in this layout, which costs nothing as the pairs of this
                // section have empty ones. Eight descriptors fill rows 0 to 3, two to a row.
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
                // Starts a new row if the last pair left one half full, since the link spans both
                // columns and would cover that pair. In Buying Style the four pairs before the
                // second link fill rows 1 and 2 exactly, so the link takes row 3 as it is.
                if (col != 0) {
                    col = 0;
                    ++row;
                }
                // For links the column text is a help topic number; text that is not a number
                // would give 0.
                const int topic = QByteArray(f.column).toInt();
                // The label becomes part of the markup, so unlike the plain labels it must not
                // hold characters such as < or & unescaped.
                auto *link =
                    new QLabel(QStringLiteral("<a href=\"#%1\">%2</a>").arg(topic).arg(QLatin1String(f.label)), frame);
                link->setObjectName(QStringLiteral("lbl_link%1_%2").arg(topic).arg(person));
                link->setTextFormat(Qt::RichText);
                link->setCursor(Qt::PointingHandCursor);
                // QLabel does not open links by itself unless told to, so the click arrives here
                // as a signal. The topic is captured by value because the variable is gone by the
                // time of the click.
                connect(link, &QLabel::linkActivated, this, [this, topic] { OpenHelpTopic(topic, this); });
                grid->addWidget(link, row++, 0, 1, 2);
                break;
            }
            }
        }
        grid->setColumnStretch(1, 1);
        layout->addWidget(frame);
    }
    // Takes the spare height, so a section with few fields keeps its frames at the top.
    layout->addStretch(1);
    return page;
}
