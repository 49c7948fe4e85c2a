/*
 * Merges requests to save into single calls of the callback through two single-shot timers;
 * whichever fires first cancels both.
 */
#include "mainwindow/IniAutoSave.h"

TIniAutoSave::TIniAutoSave(std::function<void()> save, QObject *parent) : QObject(parent), m_save(std::move(save))
{
    m_soon.setSingleShot(true);
    m_soon.setInterval(0);
    m_typing.setSingleShot(true);
    m_typing.setInterval(kTypingPauseMs);
    connect(&m_soon, &QTimer::timeout, this, &TIniAutoSave::run);
    connect(&m_typing, &QTimer::timeout, this, &TIniAutoSave::run);
}

void TIniAutoSave::soon()
{
    if (!m_soon.isActive())
        m_soon.start();
}

// Starting a running timer restarts it, so the write comes 1500 ms after the last call.
void TIniAutoSave::afterTyping() { m_typing.start(); }

void TIniAutoSave::stop()
{
    m_soon.stop();
    m_typing.stop();
}

void TIniAutoSave::run()
{
    // One write takes everything changed so far, typed reminders included.
    stop();
    m_save();
}
