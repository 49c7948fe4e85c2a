#pragma once
// Installation settings of the import: the "import/..." keys of the installation settings
// ("install.ini" beside the program).
#include <QString>

struct ImportSettings {
    QString goldMineLibrary = QStringLiteral("libgm5s32.so");  // file name of the GoldMine library
    QString goldMineLibraryFolder;  // folder of the library; empty = the system's search path
    QString goldMineFolder;         // GoldMine's own folder (the system directory default)
    QString goldMineUser = QStringLiteral("MASTER");
    QString goldMinePassword;  // empty unless the installation sets one
    QString fallbackDatabase;  // database used when the program folder has none

    // The settings of this installation.
    static ImportSettings load();
    // The library's full path (or its bare name for the search path).
    QString goldMineLibraryPath() const;
};
