#pragma once
// "Send Greeting": a template filled for the contact, to change before sending as an e-mail
// or a text through the user's own programs; a completed "Greeting sent" activity records it.
#include <QDate>
#include <QDialog>

class Tdm;

class TFrmSendGreeting : public QDialog {
    Q_OBJECT
public:
    // occasion: 1 birthday, 2 anniversary, 0 none (the first template of it is chosen);
    // on: the day the occasion falls on (for the years of an anniversary).
    TFrmSendGreeting(Tdm &db, int contactId, int occasion = 0, const QDate &on = QDate(), QWidget *parent = nullptr);
    ~TFrmSendGreeting() override;

private:
    void fill();
    void send(bool byMail);

    struct Widgets;
    Widgets *ui;
    Tdm &m_db;
    int m_contactId;
    int m_occasion;
    QDate m_on;
};
