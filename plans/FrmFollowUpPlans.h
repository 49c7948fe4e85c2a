#pragma once
// "Follow-up Plans": the plans and their steps, to add, edit and remove, and the plan a new
// order starts. Changes to a plan are saved when another plan is chosen and on closing.
#include <QDialog>

class Tdm;

class TFrmFollowUpPlans : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFollowUpPlans(Tdm &db, QWidget *parent = nullptr);
    ~TFrmFollowUpPlans() override;

    void done(int result) override;

private:
    void loadPlans(int selectId);
    void showPlan(int row);
    bool savePlan();  // false (and said so) when the shown plan cannot be saved
    void addPlan();
    void removePlan();
    void addStep();
    void removeStep();
    void fillOrderChoice();
    void storeOrderChoice();

    struct Widgets;
    Widgets *ui;
    Tdm &m_db;
};
