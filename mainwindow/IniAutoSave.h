#pragma once
// Keeps "vrn.ini" in step with the settings while the program runs, so that a crash or a
// kill loses nothing: a changed preference or history is written as soon as the event loop
// is free again (many changes in one step give one write), typing in the reminders after a
// pause.
#include <QObject>
#include <QTimer>
#include <functional>

class TIniAutoSave : public QObject {
    Q_OBJECT
public:
    static constexpr int kTypingPauseMs = 1500;

    TIniAutoSave(std::function<void()> save, QObject *parent = nullptr);
    void soon();
    void afterTyping();
    // Nothing pending any more (the caller saves itself, or the program ends).
    void stop();

private:
    void run();
    std::function<void()> m_save;
    QTimer m_soon, m_typing;
};
