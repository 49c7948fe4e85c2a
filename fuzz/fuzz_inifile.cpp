// The ini reader on arbitrary files ("vrn.ini", "install.ini", the import's staging file):
// every read of every section and key found, then writes in memory and a save, checked
// against what the reader gives back.
#include "fuzz/FuzzSupport.h"
#include "app/IniFile.h"

namespace {

const QString kFallback = QStringLiteral("\x01fallback");

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::WriteSeed(QStringLiteral("vrn.ini"),
                    "; written by the program\n[Preferences]\nShowTips=1\nTickleDays=14\nLastUser=Ann \xc3\x9cnal\n\n"
                    "[Reminders]\nR1=\"2026-03-10 09:00\",\"Call \"\"Bo\"\"\",1\nR2=a, b "
                    ",,c\n[History]\n[preferences]\nShowTips=0\n");
    fuzz::WriteSeed(
        QStringLiteral("install.ini"),
        "\xef\xbb\xbf[update]\r\nserver=http://127.0.0.1:9\r\npublic_key=AbC=\r\n[mail]\rhost=mail\rport=x25\r");
    fuzz::WriteSeed(
        QStringLiteral("staging.ini"),
        "[1]\nSource=3\nc1_lname=Lee\nc1_fname=\nfullname=Ann Lee\n\n[2]\nSource=1\n;comment\n  [3]\nSource=\n");
    static const char binary[] = "[a]\x00k=\xff\xfe\n[\x00]\nk\x00=v";
    fuzz::WriteSeed(QStringLiteral("binary.ini"), QByteArray(binary, sizeof binary - 1));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QString path = fuzz::InputFile(QStringLiteral("fuzz.ini"), data, size);
    TIniFile ini(path);
    ini.BatchMode = true;

    // Every section the file names, with each key of it.
    QStringList sections;
    for (const QString &line : ini.lines())
        if (line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))
            && sections.size() < 8)
            sections << line.mid(1, line.size() - 2);
    sections << QStringLiteral("fuzz");
    for (const QString &section : std::as_const(sections)) {
        QStringList values;
        ini.ReadSectionValues(section, values);
        for (const QString &line : std::as_const(values).mid(0, 16)) {
            FUZZ_CHECK(!line.trimmed().isEmpty());
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString key = line.left(eq);
            const QString text = ini.ReadString(section, key, kFallback);
            ini.ReadInteger(section, key, -1);
            ini.ReadBool(section, key, true);
            const QStringList items = fromCommaText(text);
            FUZZ_CHECK(fromCommaText(toCommaText(items)) == items);
        }
        FUZZ_CHECK(fromCommaText(toCommaText(values)) == values);

        // A written value reads back as written (line breaks become blanks).
        if (!values.isEmpty() && values.first().indexOf(QLatin1Char('=')) > 0) {
            const QString key = values.first().left(values.first().indexOf(QLatin1Char('=')));
            ini.WriteString(section, key, QStringLiteral("new\nvalue"));
            FUZZ_CHECK(ini.ReadString(section, key, kFallback) == QStringLiteral("new value"));
        }
        ini.WriteInteger(section, QStringLiteral("FuzzNumber"), -42);
        FUZZ_CHECK(ini.ReadInteger(section, QStringLiteral("fuzznumber"), 0) == -42);

        // A replaced section holds exactly the lines given.
        ini.ReplaceSection(section, values);
        QStringList again;
        ini.ReadSectionValues(section, again);
        FUZZ_CHECK(again == values);
    }

    // What is saved reads back line for line.
    FUZZ_CHECK(ini.UpdateFile());
    const TIniFile reloaded(path);
    FUZZ_CHECK(reloaded.lines() == ini.lines());

    // An erased section is gone, whatever else the file holds.
    ini.EraseSection(sections.first());
    FUZZ_CHECK(ini.ReadString(sections.first(), QStringLiteral("FuzzNumber"), kFallback) == kFallback);
    return 0;
}
