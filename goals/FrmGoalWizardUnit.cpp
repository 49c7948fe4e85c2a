#include "goals/FrmGoalWizardUnit.h"

#include "goals/GoalRules.h"
#include "app/Prefs.h"
#include "app/UserInteraction.h"
#include "app/WidgetText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Flags are stored as these words. GoalsSet and TotalRevenue are compared with them exactly, case
// included, when they are read back.
const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");
QString yesNo(bool on) { return on ? kYes : kNo; }

const char *const kPageNames[] = {
    "ts_first",           "ts_hours",       "ts_activities",      "ts_indicators",      "ts_financial",
    "ts_summary",         "ts_phone",       "ts_FaceContacts",    "ts_ProductParties",  "ts_ProductDeliveries",
    "ts_ProductMailings", "ts_Referrals",   "ts_OtherActivities", "ts_NewProspects",    "ts_NewCustomers",
    "ts_NewAssociates",   "ts_SalesClosed", "ts_Contracts",       "ts_OtherIndicators", "ts_last"};

// The six activities of page 2, in order: caption, preference flag, target key, target box.
struct Tracked {
    const char *caption;
    const char *useKey;
    const char *goalKey;
    // Must begin with the five characters Edit_, because checkPage cuts them off to name the check
    // box: Edit_Phone gives cb_Phone.
    const char *boxName;
};
// The rows follow the pages from PPhone to PReferrals, since pageApplies and UpdatePageState use
// the page minus PPhone as the index: page 9 is row 3, Product Deliveries. The keys name stored
// preferences, so renaming one cuts it off from values already saved.
constexpr Tracked kActivities[6] = {
    {"Phone Calls", "UsePhoneCalls", "PhoneGoal", "Edit_Phone"},
    {"Face Contacts (Demos, visits, etc.)", "UseFaceContacts", "FaceGoal", "Edit_FaceContacts"},
    {"Product Parties", "UseParties", "ProductPartiesGoal", "Edit_ProductParties"},
    {"Product Deliveries", "UseProductDeliveries", "ProductDeliveryGoal", "Edit_ProductDeliveries"},
    {"Product Mailings", "UseProductMailings", "ProductMailingsGoal", "Edit_ProductMailings"},
    {"Referrals", "UseReferrals", "ReferralsGoal", "Edit_Referrals"},
};
// The same rule holds here, counted from PNewProspects: page 16 is row 3. The target key of that
// row is plain SalesClosed, without the Goal ending of the other rows.
constexpr Tracked kIndicators[5] = {
    {"New Prospects", "UseNewProspects", "NewProspectsGoal", "Edit_NewProspects"},
    {"New Customers", "UseNewCustomers", "NewCustomersGoal", "Edit_NewCustomers"},
    {"New Associates", "UseNewAssociates", "NewAssociatesGoal", "Edit_NewAssociates"},
    {"Sales Closed", "UseSalesClosed", "SalesClosed", "Edit_SalesClosed"},
    {"Contracts Signed", "UseContractsSigned", "ContractsSignedGoal", "Edit_ContractsSigned"},
};

// Puts the number of an "Other" entry into a preference key. Entries count from 1, so UseOtherA%1
// with 2 gives UseOtherA2.
QString key(const char *pattern, int n) { return QString::fromLatin1(pattern).arg(n); }

// Pages 6, 7 and 8: heading, explanation, the business type's line, question; and the
// business type's first-time suggestion.
struct TypePage {
    const char *heading;
    const char *explanation;
    // Indexed by the id of the chosen business type: 0 full time, 1 part time, 2 short hour. The
    // suggestions use the same index.
    const char *lines[3];
    int suggestion[3];
    const char *question;
};
constexpr TypePage kTypePages[3] = {
    {"Phone Calls:",
     "Phone calls are an important sales activity.",
     {"While every business is different, it is unusual that sales campaigns are successful with fewer than 50-70 "
      "phone calls each week.",
      "While every business is different, it is unusual that part-time sales campaigns are successful with fewer than "
      "30-50 phone calls each week.",
      "While every business is different, it is unusual that short-hour sales campaigns are successful with fewer than "
      "20-30 phone calls each week."},
     {60, 40, 25},
     "How many phone calls each week will it take for you to be successful in your business?"},
    {"Face Contacts:",
     "Face contacts are defined as any activity which takes place face-to-face with a prospect or client.  Some "
     "examples are:  cold calls, product demonstrations, and drop-by visits.",
     {"While every business is different, it is unusual that sales campaigns are successful with fewer than 10-15 face "
      "contacts each week.",
      "While every business is different, it is unusual that part-time sales campaigns are successful with fewer than "
      "7-10 face contacts each week.",
      "While every business is different, it is unusual that short-hour sales campaigns are successful with fewer than "
      "3-6 face contacts each week."},
     {12, 8, 5},
     "How many face contacts each week will it take for you to be successful in your business? "},
    {"Product Parties:",
     "Product parties are a fun way to demonstrate product and cultivate new relationships.",
     {"While every business is different, it typically requires 3-5 parties each week to be successful.",
      "While every part-time business is different, it typically requires 2-4 parties each week to be successful.",
      "While every short-hour business is different, it typically requires 1-2 parties each week to be successful."},
     {4, 3, 2},
     "How many product parties each week will it take for you to be successful in your business? "},
};

QStringList L(std::initializer_list<const char *> lines)
{
    QStringList out;
    for (const char *l : lines)
        out << QString::fromUtf8(l);
    return out;
}

}  // namespace

TFrmGoalWizard::TFrmGoalWizard(TPrefs &prefs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_prefs(prefs)
{
    setObjectName(QStringLiteral("FrmGoalWizard"));
    setWindowTitle(QStringLiteral("Goals Wizard"));
    setModal(true);
    resize(560, 420);

    auto *layout = new QVBoxLayout(this);
    ui.PageControl = new QStackedWidget(this);
    ui.PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(ui.PageControl, 1);
    buildPages();
    // The explanatory texts are broken by hand into lines of about seventy characters; the
    // dialog is made wide enough that such a line is not wrapped a second time.
    int widest = 0;
    for (const QLabel *text : m_texts)
        if (text)
            for (const QString &line : text->text().split(QLatin1Char('\n')))
                if (line.size() <= 80)
                    widest = std::max(widest, text->fontMetrics().horizontalAdvance(line));
    resize(std::max(width(), widest + 60), height());

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](QPushButton *&b, const char *name, const char *text, const char *hint) {
        b = NamedButton(this, name, QString::fromLatin1(text), QString::fromLatin1(hint));
        buttons->addWidget(b);
    };
    button(ui.bb_cancel, "bb_cancel", "&Cancel", "Undo changes and exit?");
    buttons->addStretch(1);
    button(ui.bb_back, "bb_back", "&Back", "Goto the previous page?");
    button(ui.bb_next, "bb_next", "&Next", "Goto the next page?");
    button(ui.bb_finished, "bb_finished", "Finished", "Save goals and exit?");
    // Finished keeps its own place to the right of Next while hidden, so that showing it
    // moves no button; Next is the default and has the focus when the wizard opens.
    QSizePolicy keepPlace = ui.bb_finished->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    ui.bb_finished->setSizePolicy(keepPlace);
    ui.bb_finished->hide();
    ui.bb_next->setDefault(true);
    layout->addLayout(buttons);
    connect(ui.bb_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui.bb_back, &QPushButton::clicked, this, &TFrmGoalWizard::Back);
    connect(ui.bb_next, &QPushButton::clicked, this, &TFrmGoalWizard::Next);
    connect(ui.bb_finished, &QPushButton::clicked, this, &TFrmGoalWizard::Finish);

    // Showing: page 0, the first-time flag, the page state, the texts of the later pages,
    // then the stored answers or the first-time values.
    ui.PageControl->setCurrentIndex(PFirst);
    m_firstTime = m_prefs.Get(QStringLiteral("GoalsSet")) != kYes;
    UpdatePageState();
    buildTargetPages();
    const int type = m_prefs.GetInt(QStringLiteral("BusinessType"));
    if (QAbstractButton *b = ui.typeGroup->button(type >= 0 && type <= 2 ? type : 0))
        b->setChecked(true);
    if (!m_firstTime) {
        LoadGoals();
        ui.bb_finished->show();
    } else {
        // Pages 9 to 18 start at 0; pages 6 to 8 get the business type's suggestions on
        // page 5.
        QVector<QLineEdit *> zeroed{ui.Edit_activityGoal[3], ui.Edit_activityGoal[4], ui.Edit_activityGoal[5]};
        zeroed << QVector<QLineEdit *>(ui.Edit_OtherAGoal.begin(), ui.Edit_OtherAGoal.end())
               << QVector<QLineEdit *>(ui.Edit_indicatorGoal.begin(), ui.Edit_indicatorGoal.end())
               << QVector<QLineEdit *>(ui.Edit_OtherIGoal.begin(), ui.Edit_OtherIGoal.end());
        for (QLineEdit *box : zeroed)
            box->setText(QStringLiteral("0"));
    }
}

int TFrmGoalWizard::currentPage() const { return ui.PageControl->currentIndex(); }

QString TFrmGoalWizard::pageText(int page) const
{
    return (page >= 0 && page < PageCount && m_texts[page]) ? m_texts[page]->text() : QString();
}

QWidget *TFrmGoalWizard::addPage(int index, const char *name, const QStringList &lines)
{
    auto *page = new QWidget(ui.PageControl);
    page->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    ui.PageControl->insertWidget(index, page);
    ui.pages[index] = page;
    m_texts[index] = textBox(page, lines);
    layout->addWidget(m_texts[index]);
    return page;
}

QLabel *TFrmGoalWizard::textBox(QWidget *page, const QStringList &lines)
{
    auto *text = new QLabel(lines.join(QLatin1Char('\n')), page);
    text->setObjectName(QStringLiteral("memo_") + page->objectName());
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The page texts use the dialog's font, as its controls do.
    return text;
}

void TFrmGoalWizard::setText(int page, const QStringList &lines)
{
    m_texts[page]->setText(lines.join(QLatin1Char('\n')));
}

QLineEdit *TFrmGoalWizard::targetBox(QWidget *page, const char *name, int maxLength)
{
    auto *box = new QLineEdit(page);
    box->setObjectName(QLatin1String(name));
    box->setFixedWidth(60);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    // A target is a whole number or nothing: anything else becomes "0" at once.
    connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
        const QString clean = Goals::CleanTarget(text);
        if (clean != text)
            box->setText(clean);
    });
    return box;
}

void TFrmGoalWizard::buildPages()
{
    addPage(PFirst, kPageNames[PFirst],
            L({"Welcome to the Goals Wizard.  ", "",
               "Setting and keeping realistic goals are important parts of running a ", "successful business.", "",
               "The following questions are designed to help you identify and measure ",
               "the activities that will help you be successful.", "",
               "You can return to this wizard at any time by selecting Goals -> Goal ", "Wizard from the main menu."}));
    static_cast<QVBoxLayout *>(ui.pages[PFirst]->layout())->addStretch(1);

    QWidget *hours =
        addPage(PHours, kPageNames[PHours], L({"How many hours (on average) do you dedicate to work each week?"}));
    ui.rg_type = new QGroupBox(QStringLiteral("Business Type"), hours);
    ui.rg_type->setObjectName(QStringLiteral("rg_type"));
    ui.rg_type->setToolTip(QStringLiteral("Please select what best represents your business."));
    ui.typeGroup = new QButtonGroup(this);
    auto *typeLayout = new QVBoxLayout(ui.rg_type);
    const char *types[] = {"Full Time (35+ Hours Per Week)", "Part Time (15 - 25 Hours Per Week)",
                           "Short Hour (5 - 10 Hours Per Week)"};
    const char *typeNames[] = {"rb_FullTime", "rb_PartTime", "rb_Hobby"};
    for (int i = 0; i < 3; ++i) {
        auto *rb = new QRadioButton(QString::fromLatin1(types[i]), ui.rg_type);
        rb->setObjectName(QLatin1String(typeNames[i]));
        ui.typeGroup->addButton(rb, i);
        typeLayout->addWidget(rb);
    }
    hours->layout()->addWidget(ui.rg_type);
    static_cast<QVBoxLayout *>(hours->layout())->addStretch(1);

    // Pages 2 and 3: check boxes, then the "Other" boxes with their name boxes.
    auto checkPage = [this](int index, const QStringList &text, const Tracked *tracked, int n, auto &boxes,
                            auto &others, auto &names, const char *otherName) {
        QWidget *page = addPage(index, kPageNames[index], text);
        auto *grid = new QGridLayout;
        for (int i = 0; i < n; ++i) {
            auto *cb = new QCheckBox(QString::fromLatin1(tracked[i].caption), page);
            cb->setObjectName(QStringLiteral("cb_") + QLatin1String(tracked[i].boxName).mid(5));
            cb->setChecked(true);
            boxes[static_cast<size_t>(i)] = cb;
            grid->addWidget(cb, i, 0, 1, 2);
        }
        for (size_t i = 0; i < others.size(); ++i) {
            auto *cb = new QCheckBox(QStringLiteral("Other"), page);
            cb->setObjectName(QStringLiteral("cb_%1%2").arg(QLatin1String(otherName)).arg(i + 1));
            auto *name = new QLineEdit(page);
            name->setObjectName(QStringLiteral("Edit_%1%2Name").arg(QLatin1String(otherName)).arg(i + 1));
            name->setMaxLength(29);
            others[i] = cb;
            names[i] = name;
            grid->addWidget(cb, n + int(i), 0);
            grid->addWidget(name, n + int(i), 1);
            OtherToggled(cb, name, index, false);
            connect(cb, &QCheckBox::toggled, this,
                    [this, cb, name, index](bool on) { OtherToggled(cb, name, index, on); });
        }
        grid->setColumnStretch(1, 1);
        static_cast<QVBoxLayout *>(page->layout())->addLayout(grid);
        static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
    };
    checkPage(PActivities, L({"What prospecting or selling activities do you use in your business?"}), kActivities, 6,
              ui.cb_activities, ui.cb_OtherA, ui.Edit_OtherAName, "OtherA");
    checkPage(PIndicators, L({"What productivity indicators will help you measure your success?"}), kIndicators, 5,
              ui.cb_indicators, ui.cb_OtherI, ui.Edit_OtherIName, "OtherI");

    QWidget *fin = addPage(PFinancial, kPageNames[PFinancial],
                           L({"How do you prefer to track the financial success of your business?"}));
    ui.rb_TotalRevenue = new QRadioButton(QStringLiteral("Total Revenue"), fin);
    ui.rb_TotalRevenue->setObjectName(QStringLiteral("rb_TotalRevenue"));
    ui.rb_TotalRevenue->setChecked(true);
    ui.rb_PersonalIncome = new QRadioButton(QStringLiteral("Personal Income - My commission rate is "), fin);
    ui.rb_PersonalIncome->setObjectName(QStringLiteral("rb_PersonalIncome"));
    ui.Edit_Rate = new QLineEdit(QStringLiteral("20"), fin);
    ui.Edit_Rate->setObjectName(QStringLiteral("Edit_Rate"));
    ui.Edit_Rate->setFixedWidth(50);
    ui.Edit_Amount = new QLineEdit(QStringLiteral("0"), fin);
    ui.Edit_Amount->setObjectName(QStringLiteral("Edit_Amount"));
    ui.Edit_Amount->setAccessibleName(QStringLiteral("Amount"));
    ui.Edit_Amount->setFixedWidth(120);
    auto *finLayout = static_cast<QVBoxLayout *>(fin->layout());
    finLayout->addWidget(ui.rb_TotalRevenue);
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(ui.rb_PersonalIncome);
    rateRow->addWidget(ui.Edit_Rate);
    rateRow->addWidget(new QLabel(QStringLiteral("percent."), fin));
    rateRow->addStretch(1);
    finLayout->addLayout(rateRow);
    finLayout->addWidget(textBox(
        fin, L({"Using your selection above to track your goal,",
                "how much money will you have to make each week for you to be ", "successful in your business? "})));
    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(new QLabel(QStringLiteral("Amount"), fin));
    amountRow->addWidget(ui.Edit_Amount);
    amountRow->addStretch(1);
    finLayout->addLayout(amountRow);
    finLayout->addStretch(1);
    for (QLineEdit *box : {ui.Edit_Rate, ui.Edit_Amount}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::editingFinished, this, &TFrmGoalWizard::CleanMoneyBoxes);
    }
    connect(ui.rb_TotalRevenue, &QRadioButton::clicked, ui.Edit_Amount, [this] { ui.Edit_Amount->setFocus(); });
    connect(ui.rb_PersonalIncome, &QRadioButton::clicked, ui.Edit_Rate, [this] { ui.Edit_Rate->setFocus(); });

    addPage(PSummary, kPageNames[PSummary],
            L({"Now that you have identified the activities which are most important to ",
               "your business, lets identify what it will take to be successful."}));
    static_cast<QVBoxLayout *>(ui.pages[PSummary]->layout())->addStretch(1);

    // The target pages: a text, then the box (and the "Other" rows on pages 12 and 18).
    const int activityPages[6] = {PPhone,           PFaceContacts, PProductParties, PProductDeliveries,
                                  PProductMailings, PReferrals};
    for (int i = 0; i < 6; ++i) {
        QWidget *page = addPage(activityPages[i], kPageNames[activityPages[i]]);
        ui.Edit_activityGoal[size_t(i)] = targetBox(page, kActivities[i].boxName);
        auto *row = new QHBoxLayout;
        row->addWidget(ui.Edit_activityGoal[size_t(i)]);
        row->addWidget(new QLabel(QStringLiteral("per week."), page));
        row->addStretch(1);
        static_cast<QVBoxLayout *>(page->layout())->addLayout(row);
        static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
    }
    const int indicatorPages[5] = {PNewProspects, PNewCustomers, PNewAssociates, PSalesClosed, PContracts};
    for (int i = 0; i < 5; ++i) {
        QWidget *page = addPage(indicatorPages[i], kPageNames[indicatorPages[i]]);
        ui.Edit_indicatorGoal[size_t(i)] = targetBox(page, kIndicators[i].boxName);
        auto *row = new QHBoxLayout;
        row->addWidget(ui.Edit_indicatorGoal[size_t(i)]);
        row->addWidget(new QLabel(QStringLiteral("per week."), page));
        row->addStretch(1);
        static_cast<QVBoxLayout *>(page->layout())->addLayout(row);
        static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
    }
    auto otherPage = [this](int index, auto &labels, auto &boxes, auto &rows, const char *prefix) {
        QWidget *page = addPage(index, kPageNames[index]);
        for (size_t i = 0; i < labels.size(); ++i) {
            auto *row = new QWidget(page);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            labels[i] = new QLabel(row);
            labels[i]->setObjectName(QStringLiteral("lbl_%1%2").arg(QLatin1String(prefix)).arg(i + 1));
            labels[i]->setTextFormat(Qt::PlainText);
            labels[i]->setMinimumWidth(200);
            boxes[i] = targetBox(row, "", 4);
            boxes[i]->setObjectName(QStringLiteral("Edit_%1%2Goal").arg(QLatin1String(prefix)).arg(i + 1));
            h->addWidget(labels[i]);
            h->addWidget(boxes[i]);
            h->addWidget(new QLabel(QStringLiteral("per week."), row));
            h->addStretch(1);
            rows[i] = row;
            page->layout()->addWidget(row);
        }
        static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
    };
    otherPage(POtherActivities, ui.lbl_OtherA, ui.Edit_OtherAGoal, m_otherARows, "OtherA");
    otherPage(POtherIndicators, ui.lbl_OtherI, ui.Edit_OtherIGoal, m_otherIRows, "OtherI");

    addPage(PLast, kPageNames[PLast],
            L({"You have completed the Goals Wizard.  ", "",
               "The \"Goals\" tab in the right hand pane of the main window will help you ",
               "measure your progress against these goals.", "",
               "You may run the Goals Wizard at any time by selecting Goals -> Goal ", "Wizard from the main menu."}));
    static_cast<QVBoxLayout *>(ui.pages[PLast]->layout())->addStretch(1);
}

void TFrmGoalWizard::buildTargetPages()
{
    setText(PProductDeliveries,
            L({"Product Deliveries:", "",
               "Product deliveries are a necessary part of many businesses.  They are also an excellent time to "
               "cultivate relationships--and the next sale!",
               "Since the number of product deliveries is closely related to the number of sales closed previously, "
               "these goals should be closely related.",
               "", "How many product deliveries each week will it take for you to be successful in your business? "}));
    setText(PProductMailings,
            L({"Product Mailings:", "",
               "Product mailings are an important marketing tool for many businesses.  With proper follow-up, they can "
               "dramatically increase your pool of customers.",
               "",
               "Generally, smaller weekly mailings are more effective than larger monthly mailings.  They are also "
               "make follow-up easier.",
               "", "How may pieces of direct mail will it take each week for you to be successful in your business?"}));
    setText(PReferrals,
            L({"Referrals:", "",
               "Regardless of your business, referrals are the most effective way to increase your customer base.  "
               "Better still, they are generally cultivated by simply asking.",
               "While referrals should be part of your sales stategy, the actual number of referrals required to be "
               "successful will depend on your industry.",
               "", "How many referrals will it take each week for you to be successful in your business?"}));
    BuildOtherText(true);
    setText(PNewProspects,
            L({"New Prospects:", "",
               "The number of new prospects you identify and contact each week is an important measure of sales "
               "success.  The flow of new prospects is a significant indicator of business vitality and future growth.",
               "", "How many new prospects each week are necessary for success in your business?"}));
    setText(PNewCustomers,
            L({"New Customers:", "",
               "The number of new customers you add each week is an important measure of your sales efforts.  A "
               "healthy flow of new customers critical to keeping a business a long-term success.",
               "", "How many new customers must you add each week to ensure longterm success in your business?"}));
    setText(PNewAssociates,
            L({"New Associates:", "",
               "The number of new associates you add each week is an important measure of your sales efforts.  A "
               "healthy flow of new associates is critical to keeping your business a long-term success.",
               "", "How many new associates must you add each week to ensure long-term success in your business?"}));
    setText(PSalesClosed,
            L({"Sales Closed:", "",
               "The number of sales you close each week is an important measure of your sales efforts.  In the "
               "long-run, closing sales is the most important measure of the effectiveness of your efforts.",
               "", "How many sales must you close each week to ensure long-term success in your business?"}));
    setText(PContracts,
            L({"Contracts Signed:", "",
               "The number of contracts you sign each week is an important measure of your sales efforts.", "",
               "How many contracts must you sign each week to ensure long-term success in your business?"}));
    BuildOtherText(false);
}

void TFrmGoalWizard::BuildOtherText(bool activities)
{
    if (activities) {
        setText(POtherActivities,
                QStringList{
                    QStringLiteral("Other:"), QString(),
                    m_otherActivities == 1
                        ? QStringLiteral(
                            "You have indicated that the following is an important sales activity for your business.")
                        : QStringLiteral(
                            "You have indicated that the following are important sales activities for your business."),
                    QStringLiteral("Set a weekly target for each activity so you can track your progress.")});
    } else {
        setText(
            POtherIndicators,
            QStringList{
                QStringLiteral("Other:"), QString(),
                m_otherIndicators == 1
                    ? QStringLiteral("You have indicated that the following is an important measure for your business.")
                    : QStringLiteral("You have indicated that the following are important measures for your business."),
                QString(), QStringLiteral("Set a weekly target for each measure so you can track your success")});
    }
}

void TFrmGoalWizard::BuildTypePages()
{
    const int type = std::max(0, ui.typeGroup->checkedId());
    const int typePages[3] = {PPhone, PFaceContacts, PProductParties};
    for (int i = 0; i < 3; ++i) {
        const TypePage &p = kTypePages[i];
        setText(typePages[i], L({p.heading, "", p.explanation, "", p.lines[type], "", p.question}));
        if (m_firstTime)
            ui.Edit_activityGoal[size_t(i)]->setText(QString::number(p.suggestion[type]));
    }
}

void TFrmGoalWizard::LoadGoals()
{
    auto yes = [this](const QString &k) { return m_prefs.IsYes(k); };
    for (int i = 0; i < 6; ++i) {
        ui.cb_activities[size_t(i)]->setChecked(yes(QLatin1String(kActivities[i].useKey)));
        ui.Edit_activityGoal[size_t(i)]->setText(m_prefs.Get(QLatin1String(kActivities[i].goalKey)));
    }
    for (int i = 0; i < 5; ++i) {
        ui.cb_indicators[size_t(i)]->setChecked(yes(QLatin1String(kIndicators[i].useKey)));
        ui.Edit_indicatorGoal[size_t(i)]->setText(m_prefs.Get(QLatin1String(kIndicators[i].goalKey)));
    }
    for (int i = 0; i < 3; ++i) {
        ui.cb_OtherA[size_t(i)]->setChecked(yes(key("UseOtherA%1", i + 1)));
        ui.Edit_OtherAName[size_t(i)]->setText(m_prefs.Get(key("OtherActivity%1Name", i + 1)));
        ui.Edit_OtherAGoal[size_t(i)]->setText(m_prefs.Get(key("OtherActivity%1Goal", i + 1)));
    }
    for (int i = 0; i < 4; ++i) {
        ui.cb_OtherI[size_t(i)]->setChecked(yes(key("UseOtherI%1", i + 1)));
        ui.Edit_OtherIName[size_t(i)]->setText(m_prefs.Get(key("OtherIndicator%1Name", i + 1)));
        ui.Edit_OtherIGoal[size_t(i)]->setText(m_prefs.Get(key("OtherIndicator%1Goal", i + 1)));
    }
    const QString total = m_prefs.Get(QStringLiteral("TotalRevenue"));
    if (total == kYes)
        ui.rb_TotalRevenue->setChecked(true);
    else if (total == kNo)
        ui.rb_PersonalIncome->setChecked(true);
    ui.Edit_Amount->setText(m_prefs.Get(QStringLiteral("RevenueGoal")));
    ui.Edit_Rate->setText(m_prefs.Get(QStringLiteral("CommissionRate")));
}

void TFrmGoalWizard::OtherToggled(QCheckBox *box, QLineEdit *name, int page, bool on)
{
    (void)box;
    name->setEnabled(on);
    QPalette pal = name->palette();
    pal.setColor(QPalette::Base, QApplication::palette().color(on ? QPalette::Base : QPalette::Button));
    name->setPalette(pal);
    if (on && currentPage() == page)
        name->setFocus();
}

void TFrmGoalWizard::RefreshOtherRows(bool activities)
{
    if (activities) {
        m_otherActivities = 0;
        for (int i = 0; i < 3; ++i) {
            const QString name = ui.Edit_OtherAName[size_t(i)]->text();
            m_prefs.Set(key("OtherActivity%1Name", i + 1), name);
            ui.lbl_OtherA[size_t(i)]->setText(name);
            const bool on = ui.cb_OtherA[size_t(i)]->isChecked();
            m_otherActivities += on ? 1 : 0;
            m_otherARows[size_t(i)]->setVisible(on);
        }
    } else {
        m_otherIndicators = 0;
        for (int i = 0; i < 4; ++i) {
            const QString name = ui.Edit_OtherIName[size_t(i)]->text();
            m_prefs.Set(key("OtherIndicator%1Name", i + 1), name);
            ui.lbl_OtherI[size_t(i)]->setText(name);
            const bool on = ui.cb_OtherI[size_t(i)]->isChecked();
            m_otherIndicators += on ? 1 : 0;
            m_otherIRows[size_t(i)]->setVisible(on);
        }
    }
}

void TFrmGoalWizard::UpdatePageState()
{
    const int page = currentPage();
    // Finished shows and becomes the default before Next is disabled on the last page, so
    // that the focus and Enter go to it rather than to Back.
    const bool last = page == PLast;
    ui.bb_finished->setVisible(last || !m_firstTime);
    ui.bb_finished->setDefault(last);
    ui.bb_next->setDefault(!last);
    ui.bb_next->setEnabled(!last);
    ui.bb_back->setEnabled(page != PFirst);

    if (page == PActivities || page == PFinancial)
        RefreshOtherRows(false);
    if (page == PHours || page == PIndicators)
        RefreshOtherRows(true);
    if (page == POtherActivities)
        BuildOtherText(true);
    if (page == POtherIndicators)
        BuildOtherText(false);
    if (page == PSummary)
        BuildTypePages();

    QWidget *focus = nullptr;
    if (page == PFinancial)
        focus = ui.Edit_Amount;
    else if (page >= PPhone && page <= PReferrals)
        focus = ui.Edit_activityGoal[size_t(page - PPhone)];
    else if (page >= PNewProspects && page <= PContracts)
        focus = ui.Edit_indicatorGoal[size_t(page - PNewProspects)];
    if (!focus)
        focus = last ? ui.bb_finished : ui.bb_next;
    focus->setFocus();
}

bool TFrmGoalWizard::ValidatePage()
{
    const int page = currentPage();
    if (page == PActivities) {
        for (int i = 0; i < 3; ++i)
            if (ui.cb_OtherA[size_t(i)]->isChecked() && ui.Edit_OtherAName[size_t(i)]->text().isEmpty()) {
                Ui().message(QStringLiteral("Other Activity is selected, please name this activity"));
                return false;
            }
    } else if (page == PIndicators) {
        for (int i = 0; i < 4; ++i)
            if (ui.cb_OtherI[size_t(i)]->isChecked() && ui.Edit_OtherIName[size_t(i)]->text().isEmpty()) {
                Ui().message(QStringLiteral("Other Indicator is selected, please name this indicator"));
                return false;
            }
    }
    return true;
}

bool TFrmGoalWizard::pageApplies(int page) const
{
    if (page >= PPhone && page <= PReferrals)
        return ui.cb_activities[size_t(page - PPhone)]->isChecked();
    if (page == POtherActivities)
        return std::any_of(ui.cb_OtherA.begin(), ui.cb_OtherA.end(), [](QCheckBox *b) { return b->isChecked(); });
    if (page >= PNewProspects && page <= PContracts)
        return ui.cb_indicators[size_t(page - PNewProspects)]->isChecked();
    if (page == POtherIndicators)
        return std::any_of(ui.cb_OtherI.begin(), ui.cb_OtherI.end(), [](QCheckBox *b) { return b->isChecked(); });
    return true;
}

int TFrmGoalWizard::NextPage(int direction) const
{
    int page = currentPage() + direction;
    while (page > PFirst && page < PLast && !pageApplies(page))
        page += direction;
    return std::clamp(page, int(PFirst), int(PLast));
}

void TFrmGoalWizard::Go(int direction)
{
    CleanMoneyBoxes();
    if (!ValidatePage())
        return;
    ui.PageControl->setCurrentIndex(NextPage(direction));
    UpdatePageState();
}

void TFrmGoalWizard::Next() { Go(1); }
void TFrmGoalWizard::Back() { Go(-1); }

void TFrmGoalWizard::Finish()
{
    CleanMoneyBoxes();
    if (!ValidatePage())
        return;
    SaveGoals();
    accept();
}

void TFrmGoalWizard::SaveGoals()
{
    TPrefs &p = m_prefs;
    p.Set(QStringLiteral("BusinessType"), QString::number(std::max(0, ui.typeGroup->checkedId())));
    p.Set(QStringLiteral("GoalsSet"), kYes);
    for (int i = 0; i < 6; ++i)
        p.Set(QLatin1String(kActivities[i].useKey), yesNo(ui.cb_activities[size_t(i)]->isChecked()));
    for (int i = 0; i < 3; ++i)
        p.Set(key("UseOtherA%1", i + 1), yesNo(ui.cb_OtherA[size_t(i)]->isChecked()));
    p.Set(QStringLiteral("TotalRevenue"), yesNo(ui.rb_TotalRevenue->isChecked()));
    p.Set(QStringLiteral("RevenueGoal"), ui.Edit_Amount->text());
    p.Set(QStringLiteral("CommissionRate"), ui.Edit_Rate->text());
    for (int i = 0; i < 6; ++i)
        p.Set(QLatin1String(kActivities[i].goalKey), ui.Edit_activityGoal[size_t(i)]->text());
    for (int i = 0; i < 3; ++i)
        p.Set(key("OtherActivity%1Goal", i + 1), ui.Edit_OtherAGoal[size_t(i)]->text());
    for (int i = 0; i < 3; ++i)
        p.Set(key("OtherActivity%1Name", i + 1), ui.Edit_OtherAName[size_t(i)]->text());
    for (int i = 0; i < 5; ++i)
        p.Set(QLatin1String(kIndicators[i].useKey), yesNo(ui.cb_indicators[size_t(i)]->isChecked()));
    for (int i = 0; i < 4; ++i)
        p.Set(key("UseOtherI%1", i + 1), yesNo(ui.cb_OtherI[size_t(i)]->isChecked()));
    for (int i = 0; i < 5; ++i)
        p.Set(QLatin1String(kIndicators[i].goalKey), ui.Edit_indicatorGoal[size_t(i)]->text());
    for (int i = 0; i < 4; ++i)
        p.Set(key("OtherIndicator%1Goal", i + 1), ui.Edit_OtherIGoal[size_t(i)]->text());
    for (int i = 0; i < 4; ++i)
        p.Set(key("OtherIndicator%1Name", i + 1), ui.Edit_OtherIName[size_t(i)]->text());
}

void TFrmGoalWizard::CleanMoneyBoxes()
{
    bool beep = false;
    for (QLineEdit *box : {ui.Edit_Amount, ui.Edit_Rate}) {
        bool changed = false;
        const QString clean =
            box == ui.Edit_Amount ? Goals::CleanAmount(box->text(), &changed) : Goals::CleanRate(box->text(), &changed);
        if (clean != box->text())
            box->setText(clean);
        beep = beep || changed;
    }
    if (beep)
        Ui().beep();
}

bool TFrmGoalWizard::eventFilter(QObject *watched, QEvent *event)
{
    // The amount and rate boxes refuse letters as they are typed.
    if ((watched == ui.Edit_Amount || watched == ui.Edit_Rate) && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.size() == 1
            && ((text[0] >= QLatin1Char('a') && text[0] <= QLatin1Char('z'))
                || (text[0] >= QLatin1Char('A') && text[0] <= QLatin1Char('Z')))) {
            Ui().beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
