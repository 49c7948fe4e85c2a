#pragma once
// "Parties": each party with its date, time, place and hostess, its guests, the orders taken
// at it, the parties booked at it and the reward its hostess earned, and the printed summary.
#include <QDialog>
#include <QStringList>

class INavigation;
class Tdm;

class TFrmParties : public QDialog {
    Q_OBJECT
public:
    TFrmParties(Tdm &db, INavigation *navigation, QWidget *parent = nullptr);
    ~TFrmParties() override;

    QString summaryHtml() const;  // the printed summary of the party shown

private:
    void loadParties(int selectId);
    void showParty();
    bool saveParty();
    void newParty();
    void deleteParty();
    void addGuests(const QVector<int> &ids);
    void removeGuest();
    void bookParty();
    void printSummary();
    void followUp();  // "Party follow-up" for the guests who ordered
    void showReward();

    struct Widgets;
    Widgets *ui;
    Tdm &m_db;
    INavigation *m_navigation;
};
