#pragma once
// Drives the result label of an update check (the About box and the set-up wizard): shows
// "Checking For Updates" while the check runs, then the outcome in the window's own words;
// a label offering an update reports clicks.
#include "app/FeatureLinks.h"
#include "service/UpdateCheck.h"

#include <QObject>
#include <QString>

class QLabel;

struct UpdateCheckTexts {
    QString noConnection;
    QString upToDate;
    QString offered;
};
UpdateCheckTexts AboutUpdateTexts();
UpdateCheckTexts WizardUpdateTexts();

class UpdateCheckLabel : public UpdateCheckDriver {
    Q_OBJECT
public:
    enum State { Idle, Checking, NoConnection, UpToDate, UpdateOffered };
    UpdateCheckLabel(QLabel *label, const UpdateCheckTexts &texts, QObject *parent = nullptr);
    // Starts a check of FileVersion, unless one is running.
    void start() override;
    State state() const { return m_state; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const QString &text, const char *colour, bool offer);
    void done(UpdateCheckOutcome outcome);
    QLabel *m_label;
    UpdateCheckTexts m_texts;
    TUpdateCheck m_check;
    State m_state = Idle;
};
