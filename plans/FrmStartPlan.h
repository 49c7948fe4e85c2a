#pragma once
// "Start a Plan": chooses a plan and its first day and starts it for one contact or for
// every contact of a group; for one contact it also lists the plans running for her, each
// of which "Stop this plan" ends.
#include <QDialog>
#include <QVector>

class Tdm;

class TFrmStartPlan : public QDialog {
    Q_OBJECT
public:
    // contactIds: the contacts the plan starts for; who names them in the title ("Ann Lee",
    // "the group Customers").
    TFrmStartPlan(Tdm &db, const QVector<int> &contactIds, const QString &who, QWidget *parent = nullptr);
    ~TFrmStartPlan() override;

private:
    void loadRuns();
    void showPreview();
    void startClicked();
    void stopClicked();

    struct Widgets;
    Widgets *ui;
    Tdm &m_db;
    QVector<int> m_contacts;
};
