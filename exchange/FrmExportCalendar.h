#pragma once
// The calendar export window: open activities, deadlines and birthdays/anniversaries of a
// period (or all open ones) to one .ics file, and the preference that keeps a calendar file
// up to date.
#include <QDialog>
#include <functional>

class QCheckBox;
class TPrefs;
class Tdm;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFrmExportCalendar : public QDialog {
    Q_OBJECT
public:
    // preferencesChanged is called after the "keep up to date" preference was changed.
    TFrmExportCalendar(Tdm &dm, TPrefs &prefs, std::function<void()> preferencesChanged, QWidget *parent = nullptr);

    void Export();      // the Export button
    void ChooseFile();  // the Choose button of the kept file
    void KeepToggled(bool on);

private:
    struct Widgets {
        QCheckBox *cb_activities = nullptr;
        QCheckBox *cb_deadlines = nullptr;
        QCheckBox *cb_occasions = nullptr;
        QRadioButton *rb_allOpen = nullptr;
        QRadioButton *rb_period = nullptr;
        QDateEdit *de_from = nullptr;
        QDateEdit *de_to = nullptr;
        QPushButton *bb_export = nullptr;
        QCheckBox *cb_keepUpToDate = nullptr;
        QLineEdit *ed_calendarFile = nullptr;
        QPushButton *bb_chooseFile = nullptr;
        QPushButton *bb_close = nullptr;
    };
    Widgets ui;
    Tdm &m_dm;
    TPrefs &m_prefs;
    std::function<void()> m_preferencesChanged;
    void storePreferences();
};
