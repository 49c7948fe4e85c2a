#include "app/InstallSettings.h"

#include "app/DataLocations.h"
#include "app/GlobalsUnit.h"

#include "app/IniFile.h"

namespace {
struct Default {
    const char *key;
    const char *value;
};

// The values a fresh installation runs with. The installer's public key has no default:
// until the installation names one, no downloaded installer is ever started.
constexpr Default kDefaults[] = {
    {"update/server", "https://www.vantorel.com"},
    {"update/timeout_seconds", "20"},
    {"update/public_key", ""},
    {"web/site", "https://www.vantorel.com"},
    {"mail/host", "mail.vantorel.com"},
    {"mail/port", "25"},
    {"mail/fallback_port", "5190"},
    {"mail/mailbox", "feedback@vantorel.com"},
    {"mail/starttls", "Yes"},
    {"mail/user", ""},
    {"mail/password", ""},
    {"mail/timeout_seconds", "60"},
    {"import/goldmine_library", "libgm5s32.so"},
    {"import/goldmine_library_folder", ""},
    {"import/goldmine_folder", ""},
    {"import/goldmine_user", "MASTER"},
    {"import/goldmine_password", ""},
    {"import/fallback_database", ""},
};
}  // namespace

QString InstallSettingsPath() { return ConfigFolder() + QStringLiteral("install.ini"); }

QString InstallSettingDefault(const QString &key)
{
    for (const Default &d : kDefaults) {
        // Case matters here but not in the ini lookup, so "Mail/Host" finds a stored value yet has
        // no default.
        if (key == QLatin1String(d.key))
            return QString::fromUtf8(d.value);
    }
    return QString();
}

QString InstallSetting(const QString &key)
{
    // For "mail/host" slash is 4, giving section "mail" and key "host".
    const int slash = key.indexOf(QLatin1Char('/'));
    const TIniFile file(InstallSettingsPath());
    return file.ReadString(key.left(slash), key.mid(slash + 1), InstallSettingDefault(key));
}

int InstallSettingInt(const QString &key, int fallback)
{
    bool ok = false;
    const int value = InstallSetting(key).trimmed().toInt(&ok);
    // With "mail/port" absent from the file this yields 25, not fallback; a stored "abc" yields
    // fallback, not 25.
    return ok ? value : fallback;
}
