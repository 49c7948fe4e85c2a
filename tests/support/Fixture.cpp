#include "tests/support/Fixture.h"

#include "data/DataModuleUnit.h"
#include "data/Engine.h"

#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <random>

namespace {

// Names with the shapes real address books hold: particles in lower case, apostrophes,
// "Mc" and "Mac" prefixes, double names and a few that sort only case-blind.
constexpr std::array kLastNames = {
    "Smith",    "Johnson",     "Williams", "Brown",    "Jones",     "Garcia",   "Miller",  "Davis",      "Rodriguez",
    "Martinez", "Hernandez",   "Lopez",    "Gonzalez", "Wilson",    "Anderson", "Thomas",  "Taylor",     "Moore",
    "Jackson",  "Martin",      "Lee",      "Perez",    "Thompson",  "White",    "Harris",  "Sanchez",    "Clark",
    "Ramirez",  "Lewis",       "Robinson", "Walker",   "Young",     "Allen",    "King",    "Wright",     "Scott",
    "Torres",   "Nguyen",      "Hill",     "Flores",   "O'Brien",   "McDonald", "MacLeod", "de la Cruz", "van Dyke",
    "d'Angelo", "Smith-Jones", "le Blanc", "Quinn",    "Underwood", "Vaughn",   "Xu",      "Yates",      "Zimmerman",
    "Ivers",    "Kowalski",    "ebert",    "Eaton",    "Fischer",   "Novak"};
constexpr std::array kFirstNames = {
    "James", "Mary",    "John",    "Patricia", "Robert", "Jennifer", "Michael", "Linda",  "William", "Elizabeth",
    "David", "Barbara", "Richard", "Susan",    "Joseph", "Jessica",  "Thomas",  "Sarah",  "Charles", "Karen",
    "Ann",   "Jo",      "Ed",      "Lucy",     "Mark",   "Nancy",    "Paul",    "Sandra", "Steven",  "Donna",
    "al",    "Zoe",     "Yvonne",  "Xavier",   "Walt",   "Vera",     "Uma",     "Ted",    "Rosa",    "Quentin"};
constexpr std::array kMiddle = {"", "", "", "A.", "B.", "J.", "Lee", "Marie", "R.", "T."};
constexpr std::array kCities = {"Springfield", "Riverside", "Franklin", "Greenville", "Clinton", "Madison",
                                "Georgetown",  "Salem",     "Fairview", "Bristol",    "Ashland", "Oxford"};
constexpr std::array kStates = {"AL", "CA", "CO", "FL", "GA", "IL", "MA", "NY", "OH", "OR", "TX", "WA"};
constexpr std::array kStreets = {"Main St", "Oak Ave", "Maple Dr",       "Cedar Ln",      "Park Rd",
                                 "Elm St",  "Pine Ct", "Lake View Blvd", "Hillcrest Way", "2nd St"};
constexpr std::array kCompanies = {"Acme Supply",   "Northwind Traders", "Blue Ridge Realty", "Summit Dental",
                                   "Harbor Bank",   "Greenleaf Foods",   "Pioneer Insurance", "Brightway Schools",
                                   "Keystone Auto", "Lakeside Clinic"};
constexpr std::array kHobbies = {"golf", "fishing", "gardening", "reading", "cooking", "tennis", "hiking", ""};
constexpr std::array kMarital = {"Single", "Married", "Divorced", "Widow/er", "Remarried", ""};

// COALESCE turns the NULL that MAX gives for an empty table into 0, so numbering then starts at 1.
// The table name is joined into the SQL, so it must be a fixed name from the code.
int maxId(Connection &c, const QString &table)
{
    QSqlQuery q = c.run(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM ") + table);
    return q.next() ? q.value(0).toInt() : 0;
}

// Preparing once and binding per row avoids parsing the same SQL for each contact. An SQL error
// surfaces here as DbError, before any row is written by that statement.
QSqlQuery prepared(Connection &c, const QString &sql)
{
    QSqlQuery q(c.db());
    if (!q.prepare(sql))
        throw DbError(q.lastError().text(), sql);
    return q;
}

// Values are bound by position, so their order must follow the question marks in the SQL; binding
// again replaces the values of the previous row.
void run(QSqlQuery &q, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw DbError(q.lastError().text(), q.lastQuery());
}

}  // namespace

void FillContacts(Tdm &dm, const FixtureOptions &options)
{
    Connection &c = dm.AdsConnection1;
    std::mt19937 rng(options.seed);
    auto chance = [&rng](int percent) { return int(rng() % 100) < percent; };
    auto pick = [&rng](const auto &list) { return QString::fromUtf8(list[rng() % list.size()]); };

    TransactionGuard guard(c);
    const int firstId = maxId(c, QStringLiteral("people")) + 1;
    int xId = maxId(c, QStringLiteral("people_x"));

    QSqlQuery people = prepared(
        c, QStringLiteral("INSERT INTO people (id, title_id1, title_id2, c1_fname, c1_mname, c1_lname, c2_fname, "
                          "c2_mname, c2_lname, business_name, home_addr1, home_addr2, home_city, home_state, home_zip, "
                          "home_phone, home_mobile, home_email, work1_company_name, work1_addr1, work1_city, "
                          "work1_state, work1_zip, work1_phone, work1_email, work2_company_name, work2_city, "
                          "work2_state, work2_phone, sponsor_id) "
                          "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    QSqlQuery profile =
        prepared(c, QStringLiteral("INSERT INTO people_x (id, people_id, isPrimary, birthdate, birthplace, "
                                   "hometown, marital_status, hobby1) VALUES (?,?,?,?,?,?,?,?)"));
    QSqlQuery member = prepared(c, QStringLiteral("INSERT INTO groupmembers (group_id, contact_id) VALUES (?, ?)"));

    for (int n = 0; n < options.contacts; ++n) {
        const int id = firstId + n;
        const QString first = pick(kFirstNames);
        const QString last = pick(kLastNames);
        const bool couple = options.withCouples && chance(25);
        const QString first2 = couple ? pick(kFirstNames) : QString();
        const QString last2 = couple ? (chance(70) ? last : pick(kLastNames)) : QString();
        const QString city = pick(kCities);
        const QString state = pick(kStates);
        const QString zip = QStringLiteral("%1").arg(10000 + rng() % 89999);
        const QString phone = QStringLiteral("555-%1").arg(1000 + rng() % 9000);
        const bool work1 = chance(30);
        const bool work2 = couple && chance(10);
        const int sponsor = options.withSponsors && n > 0 && chance(33) ? firstId + int(rng() % n) : 0;
        const QString mail =
            QString(first + QLatin1Char('.') + last).toLower().remove(QLatin1Char(' ')).remove(QLatin1Char('\''))
            + QStringLiteral("@example.com");
        run(people, {id,
                     1 + int(rng() % 5),
                     couple ? 1 + int(rng() % 5) : 0,
                     first,
                     pick(kMiddle),
                     last,
                     first2,
                     QString(),
                     last2,
                     chance(5) ? QStringLiteral("%1 Crafts").arg(last) : QString(),
                     QStringLiteral("%1 %2").arg(1 + rng() % 9999).arg(pick(kStreets)),
                     chance(15) ? QStringLiteral("Apt %1").arg(1 + rng() % 300) : QString(),
                     city,
                     state,
                     zip,
                     phone,
                     chance(60) ? QStringLiteral("555-%1").arg(1000 + rng() % 9000) : QString(),
                     mail,
                     work1 ? pick(kCompanies) : QString(),
                     work1 ? QStringLiteral("%1 %2").arg(1 + rng() % 999).arg(pick(kStreets)) : QString(),
                     work1 ? pick(kCities) : QString(),
                     work1 ? state : QString(),
                     work1 ? zip : QString(),
                     work1 ? phone : QString(),
                     work1 ? QStringLiteral("info@example.org") : QString(),
                     work2 ? pick(kCompanies) : QString(),
                     work2 ? pick(kCities) : QString(),
                     work2 ? state : QString(),
                     work2 ? QStringLiteral("555-0100") : QString(),
                     sponsor});
        for (int primary = 1; primary >= 0; --primary) {
            const QString birth = QStringLiteral("19%1-%2-%3")
                                      .arg(40 + rng() % 60)
                                      .arg(1 + rng() % 12, 2, 10, QLatin1Char('0'))
                                      .arg(1 + rng() % 28, 2, 10, QLatin1Char('0'));
            run(profile, {++xId, id, primary, primary || couple ? QVariant(birth) : QVariant(), pick(kCities),
                          pick(kCities), pick(kMarital), pick(kHobbies)});
        }
        if (options.withGroups) {
            run(member, {0, id});
            const int r = int(rng() % 4);
            if (r < 2)
                run(member, {1 + r, id});
        }
    }
    guard.commit();
    dm.UpdateLastValues();
    if (dm.dmTPeople.isActive())
        dm.dmTPeople.refresh();
}
