// A stand-in for GoldMine's programming library, for the tests: the same functions, served
// from a fixture file named by GM_STANDIN_FIXTURE. Each call is appended to the file named
// by GM_STANDIN_LOG, so a test sees the call sequence. Fixture lines:
//   login=<result of GMW_LoadBDE>      users=<comma list>      sql=fail | garbage
//   create=fail                        read=fail | garbage
//   contact=<RecID>|FIELD=value|FIELD=value...
// Built twice: complete, and without GMW_Execute (a library lacking a function).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// The default state is a library in which things work: empty strings for sql, create and read mean
// no failure was asked for. An empty users list is the exception, since GetUsersList then reports
// failure.
struct Fixture {
    int login = 0;
    std::string users, sql, create, read;
    // Kept as a list and not as a map, so record identifiers are served in the order of the
    // fixture file.
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> contacts;
};

Fixture &fixture()
{
    // Read again whenever the test names another fixture file.
    static Fixture f;
    // Starts as a value that no test uses as a path, so the first call always counts as a change
    // and loads.
    static std::string loadedPath = "\x01";
    const char *env = std::getenv("GM_STANDIN_FIXTURE");
    const std::string path = env ? env : "";
    // The file is read once per path. A test that wants other data must name another file, since
    // rewriting the same one goes unnoticed.
    if (path != loadedPath) {
        loadedPath = path;
        f = Fixture();
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            const auto eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            // Split at the first equals sign alone, so the rest of a contact line keeps its own
            // ones for the field split below.
            const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
            if (key == "login")
                f.login = std::atoi(value.c_str());
            else if (key == "users")
                f.users = value;
            else if (key == "sql")
                f.sql = value;
            else if (key == "create")
                f.create = value;
            else if (key == "read")
                f.read = value;
            else if (key == "contact") {
                std::map<std::string, std::string> fields;
                std::string id;
                size_t start = 0;
                bool first = true;
                // Worked through for "A1|CITY=Oslo", 12 characters: the first part, "A1", becomes
                // the identifier and start moves to 3. The second gives CITY the value Oslo, and
                // start becomes 13, which ends the loop. A later part without an equals sign is
                // ignored.
                while (start <= value.size()) {
                    size_t bar = value.find('|', start);
                    if (bar == std::string::npos)
                        bar = value.size();
                    const std::string part = value.substr(start, bar - start);
                    if (first)
                        id = part;
                    else if (const auto e = part.find('='); e != std::string::npos)
                        fields[part.substr(0, e)] = part.substr(e + 1);
                    first = false;
                    start = bar + 1;
                }
                f.contacts.push_back({id, fields});
            }
        }
    }
    return f;
}

// The file is opened for appending and closed again on each call, so the lines are on disk as soon
// as the call returns. Without the variable nothing is written.
void log(const std::string &call)
{
    if (const char *path = std::getenv("GM_STANDIN_LOG")) {
        std::ofstream out(path, std::ios::app);
        out << call << '\n';
    }
}

std::map<std::intptr_t, std::map<std::string, std::string>> containers;
// Raised before use, so the first handle is 1001. Zero is kept free to mean that creation failed.
std::intptr_t nextHandle = 1000;
std::string garbage;  // a value returned for "garbage" fixtures

}  // namespace

extern "C" {

int GMW_LoadBDE(const char *sys, const char *gold, const char *common, const char *user, const char *password)
{
    log(std::string("LoadBDE ") + sys + "|" + gold + "|" + common + "|" + user + "|" + password);
    return fixture().login;
}

int GMW_UnloadBDE()
{
    log("UnloadBDE");
    return 1;
}

std::intptr_t GMW_NV_Create()
{
    log("NV_Create");
    if (fixture().create == "fail")
        return 0;
    containers[++nextHandle];
    return nextHandle;
}

void GMW_NV_Delete(std::intptr_t h)
{
    log("NV_Delete");
    containers.erase(h);
}

void GMW_NV_SetValue(std::intptr_t h, const char *name, const char *value)
{
    log(std::string("NV_SetValue ") + name + "=" + value);
    containers[h][name] = value;
}

// Returns the full length even when the copy is cut: "Hamilton" with a size of 5 copies "Hami" and
// a terminator but returns 8. Two marker values return a negative or a huge length and leave the
// buffer untouched, so a caller that believes the length is put to the test. Reads are not logged.
int GMW_NV_GetValue(std::intptr_t h, const char *name, const char *def, char *buffer, int size)
{
    auto &c = containers[h];
    const auto it = c.find(name);
    const std::string value = it == c.end() ? std::string(def) : it->second;
    if (value == "\x01negative")
        return -5;
    if (value == "\x01huge")
        return 0x7fffffff;
    if (size > 0) {
        const size_t n = std::min<size_t>(value.size(), size_t(size) - 1);
        std::memcpy(buffer, value.data(), n);
        buffer[n] = '\0';
    }
    return int(value.size());
}

void GMW_NV_EraseAll(std::intptr_t h)
{
    log("NV_EraseAll");
    containers[h].clear();
}

int GMW_NV_Count(std::intptr_t h) { return int(containers[h].size()); }

#ifndef GM_STANDIN_NO_EXECUTE
int GMW_Execute(const char *function, std::intptr_t h)
{
    const std::string f = function;
    log("Execute " + f);
    auto &c = containers[h];
    const Fixture &fx = fixture();
    if (f == "SQLStream") {
        if (fx.sql == "fail")
            return 0;
        if (fx.sql == "garbage") {
            c["OutPut"] = "\x01huge";
            return 1;
        }
        // The limit arrives as text, and a missing one counts as 0, which yields the heading
        // without any records. The count query does not look at it.
        const int max = std::atoi(c["GetRecs"].c_str());
        if (c["SQL"] == "Select count(RecID) From Contact1") {
            c["OutPut"] = "COUNT\r\n" + std::to_string(fx.contacts.size());
            return 1;
        }
        if (c["SQL"] == "Select RecID From Contact1") {
            std::string out = "RECID";
            int n = 0;
            for (const auto &contact : fx.contacts)
                if (n++ < max)
                    out += "\r\n" + contact.first;
            c["OutPut"] = out;
            return 1;
        }
        return -1;
    }
    if (f == "GetUsersList") {
        if (fx.users.empty())
            return 0;
        c["UserList"] = fx.users;
        c["UserCount"] = "2";
        return 1;
    }
    if (f == "ReadContact") {
        if (fx.read == "fail")
            return 0;
        for (const auto &contact : fx.contacts)
            if (contact.first == c["RecID"]) {
                // The contact's fields replace the whole container, the requested RecID included.
                // The loop must therefore end here, since its condition reads that entry again.
                c = contact.second;
                if (fx.read == "garbage")
                    c["LASTNAME"] = "\x01negative";
                return 1;
            }
        return 0;
    }
    return 0;
}
#endif

// Looked up by the program but never called.
int GMW_NV_GetNameFromIndex() { return 0; }
int GMW_NV_GetValueFromIndex() { return 0; }
int GMW_DB_Open() { return 0; }
int GMW_DB_Close() { return 0; }
int GMW_DB_IsSQL() { return 0; }
}
