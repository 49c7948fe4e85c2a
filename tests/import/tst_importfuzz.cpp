// Random input for the CSV and vCard readers, bounded in time: mutated real-looking files
// must never crash or hang a reader, and generated files must read back what was written
// (fields with separators, quotes and line breaks; names folded at any point).
// VRN_FUZZ_SECONDS sets the time per test (default 2); VRN_FUZZ_SEED the random seed.
#include "import/CsvReader.h"
#include "import/VCardReader.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Unset, unreadable, zero and negative settings all give 2. The two read-back tests multiply by
// 500 instead of 1000, so each runs for half of this time.
int Seconds()
{
    const int s = qEnvironmentVariableIntValue("VRN_FUZZ_SECONDS");
    return s > 0 ? s : 2;
}

// The seed is fixed unless it is set, so a failure can be repeated: one seed yields one sequence
// of inputs, and only how far a run gets in its time differs. Zero or less means the default.
quint32 Seed()
{
    const int s = qEnvironmentVariableIntValue("VRN_FUZZ_SEED");
    return s > 0 ? quint32(s) : 20261215u;
}

const QByteArray kCard =
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BC=\r\nller;Jan;;;\r\n"
    "FN:Jan M\xc3\xbcller\r\nitem1.EMAIL;TYPE=INTERNET,pref:jan@x.org\r\nTEL;HOME;VOICE:555\r\n"
    "ADR;TYPE=home;LABEL=\"a\\nb\"\r\n :;Flat 2;1 Main\\nBack;Oslo;OS;0150;NO\r\n"
    "PHOTO;ENCODING=BASE64;JPEG:QUJD\r\n REVG\r\n\r\nNOTE;ENCODING=QUOTED-PRINTABLE:x=0D=\r\n=0Ay\r\nEND:VCARD\r\n";
const QByteArray kCsv = "\xEF\xBB\xBF"
                        "First Name,Last Name,E-mail Address,Home Street,Phone 1 - Value\r\n"
                        "Ann,Lee,a@x,\"1 Main\r\n\"\"B\"\"\",1\r\nBo;Roe,,,,\r\n";

// Makes 1 to 8 random edits on its own copy of the data. The loop ends early once the data is
// empty, because rng.bounded needs a range above zero to pick a position; truncating at position 0
// is one way to get there.
QByteArray Mutate(QByteArray data, QRandomGenerator &rng)
{
    static const QByteArray interesting[] = {
        "\r", "\n",    "\r\r\n",        " ",           "\t",   ":",    ";",    ",",  "=",     "\"",
        "\\", "=\r\n", "BEGIN:VCARD\n", "END:VCARD\n", "\xff", "\xc3", "\x00", "=0", "item1."};
    const int steps = 1 + rng.bounded(8);
    for (int i = 0; i < steps && !data.isEmpty(); ++i) {
        const qsizetype pos = rng.bounded(int(data.size()));
        switch (rng.bounded(5)) {
        case 0: data.remove(pos, 1 + rng.bounded(8)); break;
        case 1: data.insert(pos, interesting[rng.bounded(int(std::size(interesting)))]); break;
        case 2: data[pos] = char(rng.bounded(256)); break;
        case 3: data.insert(pos, data.mid(rng.bounded(int(data.size())), rng.bounded(64))); break;
        case 4: data.truncate(pos); break;
        }
    }
    return data;
}

// Draws 0 to 11 pieces. A line break is one piece and goes in as a whole CR LF pair, so the text
// never holds a lone CR or LF.
QString RandomText(QRandomGenerator &rng, bool allowBreaks)
{
    static const QString chars = QStringLiteral("abcXYZ 09,;:\"\\=-.\u00e9\u00df\u4e2d");
    QString s;
    const int n = rng.bounded(12);
    for (int i = 0; i < n; ++i) {
        if (allowBreaks && rng.bounded(10) == 0)
            s += QStringLiteral("\r\n");
        else
            s += chars.at(rng.bounded(int(chars.size())));
    }
    return s;
}

}  // namespace

class TestImportFuzz : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mutatedInputNeverBreaksTheReaders()
    {
        QRandomGenerator rng(Seed());
        QElapsedTimer timer;
        timer.start();
        int runs = 0;
        while (timer.elapsed() < Seconds() * 1000) {
            const QByteArray vcf = Mutate(kCard + kCard, rng);
            const VCardFile f = ParseVCards(vcf);
            // The cards are bounded by the BEGINs that survive the mutation: the doubled sample,
            // unchanged, has two of them and so allows up to 4 cards.
            QVERIFY(f.cards.size() <= vcf.count("BEGIN:") + vcf.count("begin:") + 2);
            for (const VCard &card : f.cards)
                for (const QString &line : VCardToProperties(card))
                    QVERIFY(line.contains(QLatin1Char('=')));
            const CsvContacts c = ReadContactsCsv(Mutate(kCsv, rng));
            // An error and contacts exclude each other, so a refused file must not hand over part
            // of its rows.
            QVERIFY(c.error.isEmpty() || c.contacts.isEmpty());
            ++runs;
        }
        qInfo("%d mutated inputs", runs);
    }

    void csvReadsBackWhatWasWritten()
    {
        QRandomGenerator rng(Seed() + 1);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < Seconds() * 500) {
            const QChar sep = rng.bounded(2) ? QLatin1Char(',') : QLatin1Char(';');
            QList<QStringList> table;
            const int cols = 1 + rng.bounded(5);
            // The limit is drawn again before each row but is at least 1, so the table always has
            // a first row.
            for (int r = 0; r < 1 + rng.bounded(5); ++r) {
                QStringList row;
                for (int c = 0; c < cols; ++c)
                    row.append(RandomText(rng, true));
                table.append(row);
            }
            QString text;
            for (const QStringList &row : table) {
                QStringList quoted;
                // Every field is quoted and its own quotes are doubled, so a separator or a line
                // break inside it stays data.
                for (const QString &f : row)
                    quoted.append(QLatin1Char('"') + QString(f).replace(QLatin1String("\""), QLatin1String("\"\""))
                                  + QLatin1Char('"'));
                text += quoted.join(sep) + QStringLiteral("\r\n");
            }
            QCOMPARE(ParseCsv(text, sep), table);
        }
    }

    void vcardReadsBackWhatWasWritten()
    {
        QRandomGenerator rng(Seed() + 2);
        QElapsedTimer timer;
        timer.start();
        // The backslash has to be escaped first. Done last, it would also double the backslashes
        // just put before semicolons and commas, and a;b would read back as a backslash and a
        // separator.
        auto escape = [](QString s) {
            s.replace(QLatin1String("\\"), QLatin1String("\\\\"));
            s.replace(QLatin1String(";"), QLatin1String("\\;"));
            s.replace(QLatin1String(","), QLatin1String("\\,"));
            return s;
        };
        while (timer.elapsed() < Seconds() * 500) {
            const QString family = RandomText(rng, false).trimmed(), given = RandomText(rng, false).trimmed();
            QByteArray line = ("N:" + escape(family) + ";" + escape(given) + ";;;").toUtf8();
            // Fold at a random point that does not split a UTF-8 sequence.
            QByteArray folded;
            for (qsizetype i = 0; i < line.size(); ++i) {
                const bool boundary = (static_cast<unsigned char>(line.at(i)) & 0xC0) != 0x80;
                // Index 0 and 1 are "N:", so the first fold can come after the first byte of the
                // value at the earliest.
                if (i > 2 && boundary && rng.bounded(6) == 0)
                    folded += "\r\n ";
                folded += line.at(i);
            }
            const VCardFile f = ParseVCards("BEGIN:VCARD\r\nVERSION:3.0\r\n" + folded + "\r\nEND:VCARD\r\n");
            QCOMPARE(f.cards.size(), 1);
            const QStringList c = f.cards.first().all("N").first()->components();
            QCOMPARE(c.value(0).trimmed(), family);
            QCOMPARE(c.value(1).trimmed(), given);
        }
    }
};

QTEST_GUILESS_MAIN(TestImportFuzz)
#include "tst_importfuzz.moc"
