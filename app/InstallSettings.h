#pragma once
// Installation settings: what the installation decides rather than the user (the update
// server, the mail server and feedback mailbox, the web site, the installer's public key,
// the GoldMine library and login of the import).
// They live in "install.ini" beside the program, in [section] key=value form; a key that
// is missing there takes its compiled-in default. Values may be secrets (the mail login):
// callers never trace or show them.
#include <QString>

// The file read by InstallSetting: "install.ini" in ConfigFolder().
QString InstallSettingsPath();
// The trimmed value of "section/key" (for example "mail/host"), or the compiled-in default
// when the file or the key is missing or the value is empty; empty for an unknown key.
QString InstallSetting(const QString &key);
// InstallSetting as a whole number; fallback when empty or not a number.
int InstallSettingInt(const QString &key, int fallback);
// The compiled-in default of a key; empty for an unknown key.
QString InstallSettingDefault(const QString &key);
