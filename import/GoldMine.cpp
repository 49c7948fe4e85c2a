#include "import/GoldMine.h"
#include "import/TextDecode.h"

#include <QFile>
#include <QRegularExpression>
#include <dlfcn.h>

namespace {

// Texts pass to the library as UTF-8 and come back as UTF-8, or Windows-1252 when they
// are not valid UTF-8.
QByteArray Out(const QString &s) { return s.toUtf8(); }

// The most a value may claim to be; a larger length is taken for garbage.
constexpr int kMaxValue = 64 * 1024 * 1024;

}  // namespace

QString LineValue(const QStringList &lines, const QString &key)
{
    // The '=' is part of the prefix, so the key "home_phone" does not match a line
    // "home_phone_ext=12". A line "key=" with nothing after it looks the same as a missing key to
    // a caller that tests isEmpty().
    const QString prefix = key + QLatin1Char('=');
    for (const QString &l : lines)
        if (l.startsWith(prefix, Qt::CaseInsensitive))
            return l.mid(prefix.size());
    return {};
}

TGoldMine::TGoldMine(const ImportSettings &settings) : m_settings(settings) {}

TGoldMine::~TGoldMine() { Release(); }

QString TGoldMine::ResultText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("Success");
    case -1: return QStringLiteral("Cannot Load BDE");
    case -2: return QStringLiteral("Cannot Find Goldmine License");
    case -3: return QStringLiteral("Cannot Load Goldmine License");
    case -4: return QStringLiteral("Invalid Username / Password Combination");
    case -5: return QStringLiteral("No Cal Database Found");
    case -6: return QStringLiteral("No Contact1 Database Found");
    default: return QStringLiteral("Unknown Result");
    }
}

QStringList TGoldMine::FieldMap()
{
    return {QStringLiteral("CONTACT=fullname"),      QStringLiteral("ADDRESS1=home_addr1"),
            QStringLiteral("ADDRESS2=home_addr2"),   QStringLiteral("CITY=home_city"),
            QStringLiteral("COMPANY=business_name"), QStringLiteral("DEPARTMENT=present_work_location"),
            QStringLiteral("Email=home_email"),      QStringLiteral("FAX=home_fax"),
            QStringLiteral("LASTNAME=c1_lname"),     QStringLiteral("PHONE1=home_phone"),
            QStringLiteral("EXT1=home_phone_ext"),   QStringLiteral("PHONE2=home_mobile"),
            QStringLiteral("STATE=home_state"),      QStringLiteral("TITLE=title_id1"),
            QStringLiteral("WebSite=home_website"),  QStringLiteral("ZIP=home_zip")};
}

bool TGoldMine::Load()
{
    // An open library is kept: another dlopen() would raise its reference count, and the single
    // dlclose() in Release() would then not unload it.
    if (m_lib)
        return true;
    const QByteArray path = QFile::encodeName(m_settings.goldMineLibraryPath());
    // RTLD_NOW makes a library with unresolved functions fail here and not in a later call.
    // RTLD_LOCAL keeps its symbols out of the lookup for libraries loaded afterwards.
    m_lib = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_lib) {
        // dlerror() describes the latest failure and clears it, so it is read before any other dl
        // call; it can return null.
        const char *e = dlerror();
        m_loadError = e ? QString::fromLocal8Bit(e) : QString();
        return false;
    }
    // A name that is not found gives a null pointer and does not make Load() fail.
    auto sym = [this](const char *name) { return dlsym(m_lib, name); };
    m_LoadBDE = reinterpret_cast<FnLoadBDE>(sym("GMW_LoadBDE"));
    m_UnloadBDE = reinterpret_cast<FnUnloadBDE>(sym("GMW_UnloadBDE"));
    m_NvCreate = reinterpret_cast<FnNvCreate>(sym("GMW_NV_Create"));
    m_NvDelete = reinterpret_cast<FnNvHandle>(sym("GMW_NV_Delete"));
    m_NvSetValue = reinterpret_cast<FnNvSetValue>(sym("GMW_NV_SetValue"));
    m_NvGetValue = reinterpret_cast<FnNvGetValue>(sym("GMW_NV_GetValue"));
    m_NvEraseAll = reinterpret_cast<FnNvHandle>(sym("GMW_NV_EraseAll"));
    m_NvCount = reinterpret_cast<FnNvCount>(sym("GMW_NV_Count"));
    m_Execute = reinterpret_cast<FnExecute>(sym("GMW_Execute"));
    m_NvGetNameFromIndex = sym("GMW_NV_GetNameFromIndex");
    m_NvGetValueFromIndex = sym("GMW_NV_GetValueFromIndex");
    m_DbOpen = sym("GMW_DB_Open");
    m_DbClose = sym("GMW_DB_Close");
    m_DbIsSQL = sym("GMW_DB_IsSQL");
    return true;
}

void TGoldMine::Release()
{
    if (m_lib)
        dlclose(m_lib);
    // The pointers lead into the library's code and would dangle after dlclose(), so they are
    // cleared along with the handle. A second call then finds nothing to close. No logout happens
    // here; after a successful login UnloadBDE() has to come first.
    m_lib = nullptr;
    m_LoadBDE = nullptr;
    m_UnloadBDE = nullptr;
    m_NvCreate = nullptr;
    m_NvDelete = nullptr;
    m_NvSetValue = nullptr;
    m_NvGetValue = nullptr;
    m_NvEraseAll = nullptr;
    m_NvCount = nullptr;
    m_Execute = nullptr;
    m_NvGetNameFromIndex = m_NvGetValueFromIndex = m_DbOpen = m_DbClose = m_DbIsSQL = nullptr;
}

int TGoldMine::LoadBDE(const QString &sys, const QString &gold, const QString &common, const QString &user,
                       const QString &password)
{
    if (!m_LoadBDE)
        return 0;
    return m_LoadBDE(Out(sys).constData(), Out(gold).constData(), Out(common).constData(), Out(user).constData(),
                     Out(password).constData());
}

int TGoldMine::UnloadBDE() { return m_UnloadBDE ? m_UnloadBDE() : 0; }

std::intptr_t TGoldMine::NvCreate() { return m_NvCreate ? m_NvCreate() : 0; }

void TGoldMine::NvDelete(std::intptr_t h)
{
    if (m_NvDelete)
        m_NvDelete(h);
}

void TGoldMine::NvSetValue(std::intptr_t h, const QString &name, const QString &value)
{
    if (m_NvSetValue)
        m_NvSetValue(h, Out(name).constData(), Out(value).constData());
}

QString TGoldMine::NvGetValue(std::intptr_t h, const QString &name, const QString &def)
{
    if (!m_NvGetValue)
        return def;
    const QByteArray n = Out(name), d = Out(def);
    QByteArray buf(256, '\0');
    // The first try offers 256 bytes, the second the reported length plus one for the zero. A
    // value of 255 bytes fits at once; one of 300 bytes returns 300, the buffer grows to 301 and
    // the second call gets it whole. If it still does not fit, the default is returned.
    for (int attempt = 0; attempt < 2; ++attempt) {
        buf.fill('\0');
        const int len = m_NvGetValue(h, n.constData(), d.constData(), buf.data(), int(buf.size()));
        // This limit also keeps len + 1 below from overflowing and the resize from asking for a
        // huge block.
        if (len < 0 || len > kMaxValue)
            return def;
        if (len < buf.size()) {
            // Never trust the length beyond the terminating zero inside the buffer.
            const qsizetype end = buf.indexOf('\0');
            return DecodeText(buf.left(end < 0 ? qMin<qsizetype>(len, buf.size()) : qMin<qsizetype>(len, end)));
        }
        buf.resize(len + 1);
    }
    return def;
}

void TGoldMine::NvEraseAll(std::intptr_t h)
{
    if (m_NvEraseAll)
        m_NvEraseAll(h);
}

int TGoldMine::NvCount(std::intptr_t h) { return m_NvCount ? m_NvCount(h) : 0; }

int TGoldMine::Execute(const QString &function, std::intptr_t h)
{
    return m_Execute ? m_Execute(Out(function).constData(), h) : 0;
}

bool TGoldMine::SqlStream(std::intptr_t h, const QString &sql, int maxRecords, QStringList &lines)
{
    NvSetValue(h, QStringLiteral("SQL"), sql);
    NvSetValue(h, QStringLiteral("GetRecs"), QString::number(maxRecords));
    if (Execute(QStringLiteral("SQLStream"), h) <= 0)
        return false;
    // The pair \r\n comes first in the pattern so that it counts as one break; otherwise it would
    // leave an empty line after each record.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    lines = NvGetValue(h, QStringLiteral("OutPut"), QString()).split(breaks);
    return true;
}

bool TGoldMine::IsInstalled()
{
    const bool ok = Load();
    Release();
    return ok;
}

QString TGoldMine::InstallationFolder() const { return m_settings.goldMineFolder; }

bool TGoldMine::UserList(const QString &sysDir, QStringList &list)
{
    // A library that was already loaded before this call stays loaded; only one loaded here is
    // released at the end.
    const bool loadedHere = !m_lib;
    if (loadedHere && !Load())
        return false;
    LoadBDE(sysDir, QString(), QString(), m_settings.goldMineUser, m_settings.goldMinePassword);
    bool ok = false;
    if (const std::intptr_t h = NvCreate()) {
        if (Execute(QStringLiteral("GetUsersList"), h) > 0) {
            list.clear();
            // Names are trimmed and blank ones dropped, so "anna, ,bob" gives anna and bob.
            for (const QString &u : NvGetValue(h, QStringLiteral("UserList"), QString()).split(QLatin1Char(',')))
                if (!u.trimmed().isEmpty())
                    list.append(u.trimmed());
            ok = true;
        }
        NvDelete(h);
    }
    UnloadBDE();
    if (loadedHere)
        Release();
    return ok;
}

bool TGoldMine::TestLoginAndCount(const QString &sysDir, const QString &baseDir, const QString &commonDir,
                                  const QString &user, const QString &password, int &number)
{
    number = 0;
    if (!Load())
        return false;
    const int login = LoadBDE(sysDir, baseDir, commonDir, user, password);
    if (login < 0) {
        // The negative code, such as -4, goes out through number so that ResultText() can explain
        // it. If the library did not load, number stays 0.
        number = login;
        Release();
        return false;
    }
    number = login;
    bool ok = false;
    if (const std::intptr_t h = NvCreate()) {
        QStringList lines;
        if (SqlStream(h, QStringLiteral("Select count(RecID) From Contact1"), 1, lines)) {
            bool isNumber = false;
            // value(1) gives an empty text when the output has no second line; toInt() then fails
            // and number becomes 0.
            const int n = lines.value(1).trimmed().toInt(&isNumber);
            number = isNumber ? n : 0;
        }
        NvDelete(h);
        ok = true;
    }
    UnloadBDE();
    Release();
    return ok;
}

bool TGoldMine::Open(const QString &sysDir, const QString &baseDir, const QString &commonDir, const QString &user,
                     const QString &password)
{
    if (!Load())
        return false;
    if (LoadBDE(sysDir, baseDir, commonDir, user, password) < 0) {
        Release();
        return false;
    }
    return true;
}

bool TGoldMine::ListRecordIds(QStringList &list)
{
    const std::intptr_t h = NvCreate();
    if (!h)
        return false;
    QStringList lines;
    const bool ok = SqlStream(h, QStringLiteral("Select RecID From Contact1"), 9999, lines);
    if (ok) {
        list.clear();
        for (qsizetype i = 1; i < lines.size() && list.size() < 9999; ++i)
            if (!lines.at(i).trimmed().isEmpty())
                list.append(lines.at(i).trimmed());
    }
    NvDelete(h);
    return ok;
}

// Lines are appended without clearing the list, and LineValue() takes the first match, so each
// record needs an empty list. Each way out after NvCreate() has to delete the container.
bool TGoldMine::ReadContact(const QString &recId, QStringList &lines)
{
    const std::intptr_t h = NvCreate();
    if (!h)
        return false;
    if (recId.isEmpty()) {
        NvDelete(h);
        return false;
    }
    NvEraseAll(h);
    NvSetValue(h, QStringLiteral("RecID"), recId);
    if (Execute(QStringLiteral("ReadContact"), h) < 1) {
        NvDelete(h);
        return false;
    }
    if (NvCount(h) > 0)
        for (const QString &pair : FieldMap()) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            lines.append(pair.mid(eq + 1) + QLatin1Char('=') + NvGetValue(h, pair.left(eq), QString()));
        }
    const QString last = LineValue(lines, QStringLiteral("c1_lname"));
    QString first = LineValue(lines, QStringLiteral("fullname"));
    // Taking the last name out of the full name leaves the given names: "Mary Ann Smith" without
    // "Smith" becomes "Mary Ann" once trimmed.
    if (!last.isEmpty())
        first.remove(last);
    first = first.trimmed();
    lines.append(QStringLiteral("c1_fname=") + first);
    const QString ext = LineValue(lines, QStringLiteral("home_phone_ext"));
    if (!ext.isEmpty())
        for (QString &l : lines)
            if (l.startsWith(QLatin1String("home_phone="))) {
                // "555-0100" with extension "12" becomes "555-0100 12"; the home_phone_ext line
                // stays in the list as well.
                l += QLatin1Char(' ') + ext;
                break;
            }
    const QStringList words = first.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto set = [&lines](const QString &key, const QString &value) {
        const QString prefix = key + QLatin1Char('=');
        for (QString &l : lines)
            if (l.startsWith(prefix)) {
                l = prefix + value;
                return;
            }
        lines.append(prefix + value);
    };
    // A single word stays whole in c1_fname and no c1_mname line is made. "Mary Ann" gives first
    // name Mary and middle name Ann. With more words the last one is the middle name, so "Mary Ann
    // Lee" gives "Mary Ann" and "Lee".
    if (words.size() == 2) {
        set(QStringLiteral("c1_fname"), words.at(0));
        set(QStringLiteral("c1_mname"), words.at(1));
    } else if (words.size() > 2) {
        set(QStringLiteral("c1_mname"), words.last());
        set(QStringLiteral("c1_fname"), words.mid(0, words.size() - 1).join(QLatin1Char(' ')));
    }
    NvDelete(h);
    return true;
}

void TGoldMine::Close()
{
    // The logout goes first because Release() clears the pointer it is called through.
    UnloadBDE();
    Release();
}
