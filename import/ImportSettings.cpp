#include "import/ImportSettings.h"
#include "app/InstallSettings.h"

#include <QDir>

ImportSettings ImportSettings::load()
{
    ImportSettings s;
    s.goldMineLibrary = InstallSetting(QStringLiteral("import/goldmine_library"));
    s.goldMineLibraryFolder = InstallSetting(QStringLiteral("import/goldmine_library_folder"));
    s.goldMineFolder = InstallSetting(QStringLiteral("import/goldmine_folder"));
    s.goldMineUser = InstallSetting(QStringLiteral("import/goldmine_user"));
    s.goldMinePassword = InstallSetting(QStringLiteral("import/goldmine_password"));
    s.fallbackDatabase = InstallSetting(QStringLiteral("import/fallback_database"));
    return s;
}

QString ImportSettings::goldMineLibraryPath() const
{
    // QDir takes an empty path as the current directory, so the bare name is returned early to
    // keep dlopen() searching the system's path.
    if (goldMineLibraryFolder.isEmpty())
        return goldMineLibrary;
    return QDir(goldMineLibraryFolder).filePath(goldMineLibrary);
}
