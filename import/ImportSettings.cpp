#include "ImportSettings.h"
#include "GlobalsUnit.h"
#include "IniFile.h"

#include <QDir>

ImportSettings ImportSettings::load(const QString &folder)
{
    ImportSettings s;
    const TIniFile ini(QDir(folder.isEmpty() ? AppFolder : folder).filePath(QStringLiteral("install.ini")));
    const QString section = QStringLiteral("Import");
    s.goldMineLibrary = ini.ReadString(section, QStringLiteral("GoldMineLibrary"), s.goldMineLibrary);
    s.goldMineLibraryFolder = ini.ReadString(section, QStringLiteral("GoldMineLibraryFolder"), s.goldMineLibraryFolder);
    s.goldMineFolder = ini.ReadString(section, QStringLiteral("GoldMineFolder"), s.goldMineFolder);
    s.goldMineUser = ini.ReadString(section, QStringLiteral("GoldMineUser"), s.goldMineUser);
    s.goldMinePassword = ini.ReadString(section, QStringLiteral("GoldMinePassword"), s.goldMinePassword);
    s.fallbackDatabase = ini.ReadString(section, QStringLiteral("FallbackDatabase"), s.fallbackDatabase);
    return s;
}

QString ImportSettings::goldMineLibraryPath() const
{
    if (goldMineLibraryFolder.isEmpty())
        return goldMineLibrary;
    return QDir(goldMineLibraryFolder).filePath(goldMineLibrary);
}
