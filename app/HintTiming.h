#pragma once
// How long hints wait before they appear and how long they stay up, for the whole program.
// Hints appear after 250 ms and stay up for 2.5 seconds; a window with long hints (the
// contact editor) raises the display time while it is open.

#include <QObject>

class QApplication;

constexpr int kHintPause = 250;
constexpr int kHintHidePause = 2500;

// Installs the hint timing on the application (call once, after the QApplication exists).
void InstallHintTiming(QApplication &app);

int HintHidePause();
void SetHintHidePause(int ms);

// Sets the display time for as long as it lives, then puts the previous one back.
class HintHidePauseScope {
public:
    explicit HintHidePauseScope(int ms);
    ~HintHidePauseScope();
    HintHidePauseScope(const HintHidePauseScope &) = delete;
    HintHidePauseScope &operator=(const HintHidePauseScope &) = delete;

private:
    int m_previous;
};
