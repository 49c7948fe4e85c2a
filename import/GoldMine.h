#pragma once
// Access layer over GoldMine's programming library, loaded by name at run time. Every
// operation loads the library, logs in, works through name-value containers and the
// library's Execute call, logs out and releases the library. A function the library lacks
// does nothing and gives 0 (GetValue gives its default).
//
// The library's functions, as this layer calls them (C calling convention, texts as
// zero-terminated 8-bit strings):
//   int      GMW_LoadBDE(sysDir, goldDir, commonDir, user, password)
//   int      GMW_UnloadBDE()
//   intptr_t GMW_NV_Create()                   0 = failure
//   void     GMW_NV_Delete(h)
//   void     GMW_NV_SetValue(h, name, value)
//   int      GMW_NV_GetValue(h, name, default, buffer, size)
//              copies the value (or the default), cut to size - 1 bytes and zero-ended,
//              and returns the value's full length
//   void     GMW_NV_EraseAll(h)
//   int      GMW_NV_Count(h)
//   int      GMW_Execute(functionName, h)
#include "import/ImportSettings.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TGoldMine {
public:
    explicit TGoldMine(const ImportSettings &settings);
    ~TGoldMine();
    TGoldMine(const TGoldMine &) = delete;
    TGoldMine &operator=(const TGoldMine &) = delete;

    // The text of a login result code.
    static QString ResultText(int code);
    // The field map, as lines "FIELD=key".
    static QStringList FieldMap();

    bool IsInstalled();                  // the library can be loaded (released at once)
    QString InstallationFolder() const;  // the configured GoldMine folder; empty when none
    bool UserList(const QString &sysDir, QStringList &list);
    // success, and number := the contact count (or the failing login code)
    bool TestLoginAndCount(const QString &sysDir, const QString &baseDir, const QString &commonDir, const QString &user,
                           const QString &password, int &number);
    bool Open(const QString &sysDir, const QString &baseDir, const QString &commonDir, const QString &user,
              const QString &password);
    bool ListRecordIds(QStringList &list);
    bool ReadContact(const QString &recId, QStringList &lines);
    void Close();

    bool loaded() const { return m_lib != nullptr; }
    QString loadError() const { return m_loadError; }

private:
    bool Load();
    void Release();
    int LoadBDE(const QString &sys, const QString &gold, const QString &common, const QString &user,
                const QString &password);
    int UnloadBDE();
    std::intptr_t NvCreate();
    void NvDelete(std::intptr_t h);
    void NvSetValue(std::intptr_t h, const QString &name, const QString &value);
    QString NvGetValue(std::intptr_t h, const QString &name, const QString &def);
    void NvEraseAll(std::intptr_t h);
    int NvCount(std::intptr_t h);
    int Execute(const QString &function, std::intptr_t h);
    // Runs "SQLStream" and gives the lines of its output; false when it fails.
    bool SqlStream(std::intptr_t h, const QString &sql, int maxRecords, QStringList &lines);

    ImportSettings m_settings;
    void *m_lib = nullptr;
    QString m_loadError;
    using FnLoadBDE = int (*)(const char *, const char *, const char *, const char *, const char *);
    using FnUnloadBDE = int (*)();
    using FnNvCreate = std::intptr_t (*)();
    using FnNvHandle = void (*)(std::intptr_t);
    using FnNvSetValue = void (*)(std::intptr_t, const char *, const char *);
    using FnNvGetValue = int (*)(std::intptr_t, const char *, const char *, char *, int);
    using FnNvCount = int (*)(std::intptr_t);
    using FnExecute = int (*)(const char *, std::intptr_t);
    FnLoadBDE m_LoadBDE = nullptr;
    FnUnloadBDE m_UnloadBDE = nullptr;
    FnNvCreate m_NvCreate = nullptr;
    FnNvHandle m_NvDelete = nullptr;
    FnNvSetValue m_NvSetValue = nullptr;
    FnNvGetValue m_NvGetValue = nullptr;
    FnNvHandle m_NvEraseAll = nullptr;
    FnNvCount m_NvCount = nullptr;
    FnExecute m_Execute = nullptr;
    // Looked up as the library offers them, but never called.
    void *m_NvGetNameFromIndex = nullptr, *m_NvGetValueFromIndex = nullptr, *m_DbOpen = nullptr, *m_DbClose = nullptr,
         *m_DbIsSQL = nullptr;
};

// The value of the first line "key=..." of a list of lines; empty when there is none.
QString LineValue(const QStringList &lines, const QString &key);
