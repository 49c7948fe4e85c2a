#pragma once
// The Goal Wizard: asks page by page how much the user works, which selling activities and
// productivity indicators they track, how they measure money, and a weekly target for each
// chosen item, and stores the answers as preferences.
#include <QDialog>
#include <QVector>
#include <array>

class TPrefs;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;

class TFrmGoalWizard : public QDialog {
    Q_OBJECT
public:
    // Page numbers, in order.
    enum Page {
        PFirst,
        PHours,
        PActivities,
        PIndicators,
        PFinancial,
        PSummary,
        PPhone,
        PFaceContacts,
        PProductParties,
        PProductDeliveries,
        PProductMailings,
        PReferrals,
        POtherActivities,
        PNewProspects,
        PNewCustomers,
        PNewAssociates,
        PSalesClosed,
        PContracts,
        POtherIndicators,
        PLast,
        PageCount
    };

    explicit TFrmGoalWizard(TPrefs &prefs, QWidget *parent = nullptr);

    int currentPage() const;
    bool firstTime() const { return m_firstTime; }
    // The explanatory text of a page, its lines joined by line breaks.
    QString pageText(int page) const;

    void UpdatePageState();
    bool ValidatePage();
    int NextPage(int direction) const;  // +1 forward, -1 back
    void SaveGoals();
    void Next();
    void Back();
    void Finish();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Widgets {
        QStackedWidget *PageControl = nullptr;
        std::array<QWidget *, PageCount> pages{};  // ts_first ... ts_last
        QPushButton *bb_cancel = nullptr, *bb_back = nullptr, *bb_next = nullptr, *bb_finished = nullptr;

        QGroupBox *rg_type = nullptr;
        QButtonGroup *typeGroup = nullptr;  // ids 0 FullTime, 1 PartTime, 2 Hobby

        // Page 2: the six activities, then the three "Other" ones with their name boxes.
        std::array<QCheckBox *, 6> cb_activities{};
        std::array<QCheckBox *, 3> cb_OtherA{};
        std::array<QLineEdit *, 3> Edit_OtherAName{};
        // Page 3: the five indicators, then the four "Other" ones.
        std::array<QCheckBox *, 5> cb_indicators{};
        std::array<QCheckBox *, 4> cb_OtherI{};
        std::array<QLineEdit *, 4> Edit_OtherIName{};
        // Page 4.
        QRadioButton *rb_TotalRevenue = nullptr, *rb_PersonalIncome = nullptr;
        QLineEdit *Edit_Rate = nullptr, *Edit_Amount = nullptr;
        // Target boxes: pages 6 to 11 (activities), 13 to 17 (indicators), and the rows of
        // pages 12 and 18 with their name labels.
        std::array<QLineEdit *, 6> Edit_activityGoal{};
        std::array<QLineEdit *, 5> Edit_indicatorGoal{};
        std::array<QLineEdit *, 3> Edit_OtherAGoal{};
        std::array<QLineEdit *, 4> Edit_OtherIGoal{};
        std::array<QLabel *, 3> lbl_OtherA{};
        std::array<QLabel *, 4> lbl_OtherI{};
    };
    Widgets ui;

    QWidget *addPage(int index, const char *name, const QStringList &lines = {});
    QLabel *textBox(QWidget *page, const QStringList &lines);
    void setText(int page, const QStringList &lines);
    QLineEdit *targetBox(QWidget *page, const char *name, int maxLength = 0);
    void buildPages();
    void buildTargetPages();
    void LoadGoals();
    void RefreshOtherRows(bool activities);
    void BuildOtherText(bool activities);
    void BuildTypePages();
    void CleanMoneyBoxes();
    void OtherToggled(QCheckBox *box, QLineEdit *name, int page, bool on);
    bool pageApplies(int page) const;
    void Go(int direction);

    TPrefs &m_prefs;
    bool m_firstTime = true;
    int m_otherActivities = 0;
    int m_otherIndicators = 0;
    std::array<QLabel *, PageCount> m_texts{};
    std::array<QWidget *, 3> m_otherARows{};
    std::array<QWidget *, 4> m_otherIRows{};
};
