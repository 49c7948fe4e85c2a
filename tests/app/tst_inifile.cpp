// TIniFile: reading, the insertion rules of WriteString, sections, saving, damaged files,
// and the comma text of the reminders.
#include "app/IniFile.h"
#include "tests/app/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// Drives TIniFile through real files in a temporary folder and compares the bytes on disk, the
// lines in memory and the values read back. The usual course is to write starting bytes to m_path,
// build a TIniFile on it, change or read it, and then look at the file or open it with a second
// object. init() removes test.ini before each test function and data row, so a row that writes
// nothing starts without a file. Outside batch mode WriteString saves at once; in batch mode the
// change waits for UpdateFile, or for EraseSection, which saves in either mode. The comma text
// functions are checked both alone and through such a file.
class TestIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("test.ini"));
        QFile::remove(m_path);
    }

    void readString_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        const QString def = QStringLiteral("def");
        QTest::newRow("value is trimmed") << QByteArray("[S]\nk=  v w \t\n") << "v w";
        QTest::newRow("missing file or section") << QByteArray() << def;
        QTest::newRow("missing key") << QByteArray("[S]\nother=1\n") << def;
        // The value is trimmed first, and a value with nothing left counts as missing, so a caller
        // cannot tell a blank value from an absent key.
        QTest::newRow("blank value takes the default") << QByteArray("[S]\nk=   \n") << def;
        QTest::newRow("section and key in any case") << QByteArray("[s]\nK=v\n") << "v";
        // A header is found only when its bracket stands in the first column. An indented bracket
        // still ends the section above it, as the row with "  [x" shows, so the two rules must not
        // be merged into one.
        QTest::newRow("indented header is no header") << QByteArray(" [S]\nk=v\n") << def;
        QTest::newRow("key ends at the first equals sign") << QByteArray("[S]\nk=a=b\n") << "a=b";
        QTest::newRow("comment line is no key") << QByteArray("[S]\n;k=c\n") << def;
        QTest::newRow("section ends at an indented bracket line") << QByteArray("[S]\n  [x\nk=v\n") << def;
        QTest::newRow("first of two equal sections") << QByteArray("[S]\nk=1\n[S]\nk=2\n") << "1";
        QTest::newRow("key of another section") << QByteArray("[T]\nk=v\n[S]\n") << def;
        QTest::newRow("CR LF line ends") << QByteArray("[S]\r\nk=v\r\n") << "v";
        QTest::newRow("CR line ends") << QByteArray("[S]\rk=v\r") << "v";
        QTest::newRow("UTF-8 byte order mark") << QByteArray("\xEF\xBB\xBF[S]\nk=v\n") << "v";
        // Marks at the start are dropped however many there are. One left over would stand before
        // the bracket, and [S] would no longer begin in the first column.
        QTest::newRow("several byte order marks")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[S]\nk=v\n") << "v";
        QTest::newRow("UTF-8 text") << QByteArray("[S]\nk=Zo\xC3\xAB\n") << QStringLiteral("Zo\u00EB");
        // E9 followed by a line end is no valid UTF-8 sequence. It is read as the replacement
        // character U+FFFD, and the text around it is kept.
        QTest::newRow("invalid UTF-8 byte") << QByteArray("[S]\nk=caf\xE9\n") << QStringLiteral("caf\uFFFD");
        // QByteArrayLiteral takes its length from the literal, so the NUL and the text behind it
        // reach the file. A QByteArray built from a plain char pointer would end at the NUL.
        QTest::newRow("NUL byte") << QByteArrayLiteral("[S]\nk=a\0b\n") << QStringLiteral("a\uFFFDb");
    }
    void readString()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        // A default-built QByteArray is null, so that row leaves the file absent instead of
        // writing an empty one.
        if (!content.isNull())
            writeBytes(m_path, content);
        QCOMPARE(TIniFile(m_path).ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("def")),
                 expected);
    }

    // A file read and saved reads back line for line, and saving again changes nothing.
    void savedFileReadsBackTheSame_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("one byte order mark") << QByteArray("\xEF\xBB\xBF[S]\nk=v\n");
        QTest::newRow("three byte order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[S]\nk=v\n");
        QTest::newRow("a mark inside the first line") << QByteArray("[S\xEF\xBB\xBF]\nk=v\n");
    }
    void savedFileReadsBackTheSame()
    {
        QFETCH(QByteArray, content);
        writeBytes(m_path, content);
        TIniFile ini(m_path);
        ini.WriteString(QStringLiteral("T"), QStringLiteral("n"), QStringLiteral("1"));
        QVERIFY(ini.UpdateFile());
        const QByteArray saved = readBytes(m_path);
        TIniFile again(m_path);
        // Compares the lines held by the object that saved with those of a fresh load. If the
        // first load kept a leading mark as text, or the save added marks of its own that were not
        // dropped again, the two lists would differ here.
        QCOMPARE(again.lines(), ini.lines());
        again.WriteString(QStringLiteral("T"), QStringLiteral("n"), QStringLiteral("1"));
        QVERIFY(again.UpdateFile());
        QCOMPARE(readBytes(m_path), saved);
    }

    void readBoolAndInteger_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("asBool");    // default true
        QTest::addColumn<int>("asInteger");  // default 7
        QTest::newRow("zero") << "0" << false << 0;
        QTest::newRow("one") << "1" << true << 1;
        QTest::newRow("empty takes the defaults") << "" << true << 7;
        // False needs the exact text 0. "00" is another text and so reads as true, although
        // ReadInteger parses the same value to 0.
        QTest::newRow("double zero is true") << "00" << true << 0;
        QTest::newRow("word") << "yes" << true << 7;
        QTest::newRow("negative with blanks") << "  -12 " << true << -12;
        // The whole value must be a decimal number. "12abc" is not cut down to 12, and "0x10" is
        // taken neither as 16 nor as 0.
        QTest::newRow("trailing letters") << "12abc" << true << 7;
        QTest::newRow("hexadecimal") << "0x10" << true << 7;
        // 99999999999 lies above 2147483647, the largest 32-bit int, so the default is used rather
        // than a wrapped number.
        QTest::newRow("beyond int") << "99999999999" << true << 7;
    }
    void readBoolAndInteger()
    {
        QFETCH(QString, value);
        QFETCH(bool, asBool);
        QFETCH(int, asInteger);
        writeBytes(m_path, "[S]\nk=" + value.toUtf8() + "\n");
        const TIniFile ini(m_path);
        QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("k"), true), asBool);
        QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 7), asInteger);
    }

    void writeString_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file") << QByteArray() << "k"
                                  << "v" << QByteArray("[S]\nk=v\n");
        // The file ends in two empty lines. An empty line, the header and k=v are put in right
        // after a=1, and the two old empty lines end up behind the new section.
        QTest::newRow("new section after the last non-empty line, behind one empty line")
            << QByteArray("[A]\na=1\n\n\n") << "k"
            << "v" << QByteArray("[A]\na=1\n\n[S]\nk=v\n\n\n");
        // The whole line is rewritten, so the key takes the caller's spelling: K=old becomes
        // k=new, still ahead of x=1. TPrefs::Set differs here and keeps the name as stored.
        QTest::newRow("key replaced in place whatever its case") << QByteArray("[S]\nK=old\nx=1\n") << "k"
                                                                 << "new" << QByteArray("[S]\nk=new\nx=1\n");
        // k=v goes in before the empty line, so the gap in front of [T] stays where it was.
        QTest::newRow("new key after the last non-empty line of the section")
            << QByteArray("[S]\na=1\n\n[T]\nb=2\n") << "k"
            << "v" << QByteArray("[S]\na=1\nk=v\n\n[T]\nb=2\n");
        // No line below the header has text, so the header itself is the last non-empty line and
        // the key goes directly under it.
        QTest::newRow("new key in a section of empty lines") << QByteArray("[S]\n\n\n[T]\n") << "k"
                                                             << "v" << QByteArray("[S]\nk=v\n\n\n[T]\n");
        QTest::newRow("same key in another section untouched") << QByteArray("[T]\nk=1\n[S]\n") << "k"
                                                               << "v" << QByteArray("[T]\nk=1\n[S]\nk=v\n");
        QTest::newRow("CR LF file written with LF") << QByteArray("[S]\r\nk=1\r\n") << "k"
                                                    << "2" << QByteArray("[S]\nk=2\n");
        // CR and LF turn into one blank each, so "a\r\nb" is stored with two. If the break were
        // kept, the rest of the value would be read back as a line of its own, which could even
        // look like a header.
        QTest::newRow("line breaks in the value become blanks") << QByteArray() << "k"
                                                                << "a\r\nb" << QByteArray("[S]\nk=a  b\n");
    }
    void writeString()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        if (!before.isNull())
            writeBytes(m_path, before);
        TIniFile ini(m_path);
        ini.WriteString(QStringLiteral("S"), key, value);
        // There is no call to UpdateFile: BatchMode is off unless set, so WriteString has saved by
        // now.
        QCOMPARE(readBytes(m_path), after);
    }

    void batchModeSavesOnlyOnUpdateFile()
    {
        TIniFile ini(m_path);
        ini.BatchMode = true;
        ini.WriteBool(QStringLiteral("S"), QStringLiteral("b"), false);
        ini.WriteInteger(QStringLiteral("S"), QStringLiteral("i"), -5);
        QVERIFY(!QFile::exists(m_path));
        QVERIFY(ini.UpdateFile());
        // The first write creates [S] and the second finds it in memory and appends to it. False
        // is stored as 0, the text that ReadBool takes as false.
        QCOMPARE(readBytes(m_path), QByteArray("[S]\nb=0\ni=-5\n"));
    }

    void readSectionValues()
    {
        writeBytes(m_path, "[A]\na=1\n[P]\nX=1\n\n   \n;note\n  Y = 2\nloose\n[B]\nb=2\n");
        // The old entry shows that the list is replaced, not added to. A missing section empties
        // it too, so a caller never goes on with the lines of an earlier call.
        QStringList list{QStringLiteral("stale")};
        TIniFile(m_path).ReadSectionValues(QStringLiteral("p"), list);
        // Lines come back raw: the comment, the line without an equals sign and the blanks around
        // "Y = 2" are kept. Only the lines that are empty or hold nothing but blanks are left out.
        QCOMPARE(list, (QStringList{"X=1", ";note", "  Y = 2", "loose"}));
        TIniFile(m_path).ReadSectionValues(QStringLiteral("missing"), list);
        QVERIFY(list.isEmpty());
    }

    void eraseSection_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // The header, the key line and the loose line go. What stays falls to the section before
        // it, so ";keep" now stands under [A].
        QTest::newRow("keeps comments and empty lines")
            << QByteArray("[A]\na=1\n[P]\n;keep\nx=1\n\nloose\n  ; also kept\n[B]\nb=2\n")
            << QByteArray("[A]\na=1\n;keep\n\n  ; also kept\n[B]\nb=2\n");
        // A read stops at the first of two equal sections, but erasing must take both. Otherwise
        // the second would come into view on the next read, and the section would seem to be still
        // there.
        QTest::newRow("every occurrence, any case")
            << QByteArray("[P]\nx=1\n[A]\na=1\n[p]\ny=2\n") << QByteArray("[A]\na=1\n");
        // No file exists here, since the first array is null. The save still happens and leaves an
        // empty file.
        QTest::newRow("missing section still saves") << QByteArray() << QByteArray("");
    }
    void eraseSection()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        if (!before.isNull())
            writeBytes(m_path, before);
        TIniFile ini(m_path);
        ini.BatchMode = true;  // EraseSection saves whatever BatchMode says
        ini.EraseSection(QStringLiteral("P"));
        QVERIFY(QFile::exists(m_path));
        QCOMPARE(readBytes(m_path), after);
    }

    void writeSectionValuesSavesOnlyThroughEraseSection()
    {
        writeBytes(m_path, "[P]\nx=1\n[A]\na=1\n");
        TIniFile ini(m_path);
        // The old section is erased first, and that step saves by itself; the new lines are then
        // added in memory only. Although BatchMode is off, the file has no [P] until the next
        // save, so a caller must follow up with UpdateFile.
        ini.WriteSectionValues(QStringLiteral("P"), {QStringLiteral("y=2"), QStringLiteral("z=3")});
        QCOMPARE(ini.lines(), (QStringList{"[A]", "a=1", "[P]", "y=2", "z=3"}));
        QCOMPARE(readBytes(m_path), QByteArray("[A]\na=1\n"));
        QVERIFY(ini.UpdateFile());
        QCOMPARE(readBytes(m_path), QByteArray("[A]\na=1\n[P]\ny=2\nz=3\n"));
    }

    void replaceSectionNeverSaves()
    {
        writeBytes(m_path, "[P]\nx=1\n[A]\na=1\n");
        TIniFile ini(m_path);
        // The lines in memory change as they do with WriteSectionValues, with the section moving
        // to the end, but the file keeps its old content until something else saves.
        ini.ReplaceSection(QStringLiteral("P"), {QStringLiteral("y=2")});
        QCOMPARE(ini.lines(), (QStringList{"[A]", "a=1", "[P]", "y=2"}));
        QCOMPARE(readBytes(m_path), QByteArray("[P]\nx=1\n[A]\na=1\n"));
    }

    void updateFileIsReadableByUserOnly_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("file readable by all before") << true;
    }
    void updateFileIsReadableByUserOnly()
    {
        QFETCH(bool, existing);
        if (existing) {
            writeBytes(m_path, "[S]\nk=1\n");
            // Sets mode 0644 explicitly, so that the starting point does not depend on the umask
            // of the person running the tests.
            QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        TIniFile ini(m_path);
        ini.BatchMode = true;
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
        QVERIFY(ini.UpdateFile());
        QCOMPARE(unixMode(m_path), 0600);
        // Hidden files are listed as well, so a helper file left behind by the save would show up
        // next to test.ini.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.ini"});
    }

    // Another user may lay a link where the file is to be saved (the import's staging file
    // lies in a temporary folder): the save is refused, the link stays a link and what it
    // points to is neither changed nor made.
    void updateFileNeverWritesThroughALink_data()
    {
        QTest::addColumn<bool>("victimExists");
        QTest::newRow("link to a file of the user's") << true;
        QTest::newRow("link to a name not yet taken") << false;
    }
    void updateFileNeverWritesThroughALink()
    {
        QFETCH(bool, victimExists);
        const QString victim = m_dir.filePath(QStringLiteral("victim.rc"));
        // init() removes test.ini but not this file, so a row that stopped early could leave it
        // behind and spoil the second row, which needs the name to be free.
        QFile::remove(victim);
        if (victimExists)
            writeBytes(victim, "alias ls='ls -F'\n");
        // On Unix this makes a symbolic link, which may point to a name that does not exist yet.
        // The second row relies on that.
        QVERIFY(QFile::link(victim, m_path));
        TIniFile ini(m_path);
        ini.BatchMode = true;
        ini.WriteString(QStringLiteral("1"), QStringLiteral("c1_fname"), QStringLiteral("Bob$(id > f)"));
        QVERIFY(!ini.UpdateFile());
        // Leaving batch mode takes the other route to the disk, the save inside WriteString. It
        // hands back no result here, so the checks below are what show that it was refused too.
        ini.BatchMode = false;
        ini.WriteString(QStringLiteral("1"), QStringLiteral("c1_lname"), QStringLiteral("Lee"));  // saves at once
        QCOMPARE(readBytes(victim), victimExists ? QByteArray("alias ls='ls -F'\n") : QByteArray());
        QCOMPARE(QFileInfo::exists(victim), victimExists);
        // symLinkTarget() is empty for an ordinary file, so this also fails if the link was
        // replaced by a new file.
        QCOMPARE(QFileInfo(m_path).symLinkTarget(), victim);
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral(".vrn-*")}, QDir::Files | QDir::Hidden), QStringList());
        // Removing a link deletes the link and not its target, so the two need a call each.
        QFile::remove(m_path);
        QFile::remove(victim);
    }

    void updateFileFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("folder does not exist") << QStringLiteral("missing/test.ini");
        QTest::newRow("path is a folder") << QString();
    }
    void updateFileFails()
    {
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        TIniFile ini(path);
        ini.BatchMode = true;
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        QVERIFY(!ini.UpdateFile());
        ini.BatchMode = false;
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("w"));  // no throw
        // A failed save does not undo the change: memory holds "w", and reads go on seeing it.
        QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("w"));
    }

    // Whatever the bytes, the file loads, every read takes its default and the file can be
    // written and read back.
    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("random bytes") << randomBytes(64 * 1024, 20260310);
        QTest::newRow("NUL bytes and lone CRs") << QByteArrayLiteral("\0\0\r\r[\0=\r\n=\0\xff\xfe\r");
        // "[S" has no closing bracket and must not count as section S. Otherwise the lines "=" and
        // "==" below it would come back as its values, and the list would not be empty.
        QTest::newRow("headers without names or ends") << QByteArray("[\n[]\n]\n[S\n=\n==\n[");
        // 4 MiB without a line end make a single line. Its first character is the equals sign, so
        // the key is empty and does not match k.
        QTest::newRow("one long line") << QByteArray(4 * 1024 * 1024, '=');
    }
    void damagedFile()
    {
        QFETCH(QByteArray, content);
        writeBytes(m_path, content);
        TIniFile ini(m_path);
        QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 3), 3);
        QStringList section;
        ini.ReadSectionValues(QStringLiteral("S"), section);
        QVERIFY(section.isEmpty());
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        // A new object reads the value from disk, which shows that the added section can be found
        // behind the damaged content.
        QCOMPARE(TIniFile(m_path).ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("v"));
    }

    void commaTextRoundTrip_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no lines") << QStringList();
        QTest::newRow("one empty line") << QStringList{""};
        QTest::newRow("only empty lines") << QStringList{"", "", ""};
        QTest::newRow("empty lines first and last") << QStringList{"", "a", ""};
        QTest::newRow("commas") << QStringList{"a,b", ",", "c,"};
        QTest::newRow("quotes") << QStringList{"say \"hi\"", "\"", "\"\"", "\"quoted\""};
        // ReadString trims the value, so a blank at the very start or end of the text survives
        // only because the item is put in quotes.
        QTest::newRow("blanks") << QStringList{" lead", "trail ", "in side", " "};
        QTest::newRow("control characters")
            << QStringList{"tab\there", QStringLiteral("bell\u0007"), QStringLiteral("del\u007F")};
        // Qt counts U+00A0 as a space, and trimming would remove it from the end of the value if
        // the item were not quoted.
        QTest::newRow("non-breaking space at the end") << QStringList{QStringLiteral("a\u00A0")};
        QTest::newRow("the default reminders")
            << QStringList{"Put Reminders Here", "", "This window is for putting various notes to yourself", "",
                           "Or anything else you wish to remember"};
    }
    // Through the ini value, as the reminders travel: written, saved, read back (trimmed).
    void commaTextRoundTrip()
    {
        QFETCH(QStringList, lines);
        TIniFile ini(m_path);
        ini.WriteString(QStringLiteral("R"), QStringLiteral("k"), toCommaText(lines));
        QCOMPARE(fromCommaText(TIniFile(m_path).ReadString(QStringLiteral("R"), QStringLiteral("k"), QString())),
                 lines);
    }

    void commaTextForm_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no lines") << QStringList() << "";
        // Among other items an empty one is written as nothing. Alone it would then give the same
        // text as no lines at all, so it is written as a pair of quotes.
        QTest::newRow("one empty line") << QStringList{""} << "\"\"";
        QTest::newRow("plain items and empty ones") << QStringList{"a", "", "b"} << "a,,b";
        // Inside a quoted item each quote is doubled: say "hi" becomes "say ""hi""", where the
        // last three quotes are a doubled one and the closing one.
        QTest::newRow("blank, comma and quote quoted")
            << QStringList{"b c", "d,e", "say \"hi\""} << "\"b c\",\"d,e\",\"say \"\"hi\"\"\"";
    }
    void commaTextForm()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        QCOMPARE(toCommaText(lines), expected);
    }

    // Text written by hand rather than by toCommaText.
    void readHandWrittenCommaText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("blanks only") << "   " << QStringList();
        // Outside quotes a blank separates items just as a comma does, so "a b,c" holds three.
        // This is why toCommaText has to quote an item with a blank in it.
        QTest::newRow("a blank ends an unquoted item") << "a b,c" << QStringList{"a", "b", "c"};
        QTest::newRow("blanks around items skipped") << "  a ,  b  " << QStringList{"a", "b"};
        // The closing quote ends the item even without a separator, and the b starts a new one.
        QTest::newRow("text right after a closing quote") << "\"a\"b" << QStringList{"a", "b"};
        QTest::newRow("unclosed quote runs to the end") << "x,\"a, b" << QStringList{"x", "a, b"};
        // A comma promises one more item, even if nothing follows: "a," gives two items and ",,"
        // gives three.
        QTest::newRow("comma at the end") << "a," << QStringList{"a", ""};
        QTest::newRow("commas only") << ",," << QStringList{"", "", ""};
        QTest::newRow("empty quotes") << "\"\"" << QStringList{""};
    }
    void readHandWrittenCommaText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(fromCommaText(text), expected);
    }

    // The section index must follow every change: writes into earlier sections (which
    // move the later ones), new sections, erased and replaced sections, clearing.
    void manySectionsStayFindable()
    {
        TIniFile ini(m_path);
        ini.BatchMode = true;
        // The model takes the same steps as the file, keyed by section and key, such as "7/k0". A
        // key missing on both sides gives "-", so one loop can check present and removed keys
        // alike.
        QHash<QString, QString> model;
        for (int round = 0; round < 3; ++round)
            for (int s = 1; s <= 60; ++s) {
                // 37 and 60 share no factor, so each round visits all 60 sections once, in
                // scattered order. Round 0 starts with 37 % 60 + 1 = 38 and then 74 % 60 + 1 = 15.
                // Later rounds add keys to sections in the middle of the file and so move those
                // behind them.
                const int sec = (s * 37 + round * 11) % 60 + 1;
                const QString key = QStringLiteral("k%1").arg(round);
                const QString value = QStringLiteral("%1-%2").arg(sec).arg(round);
                ini.WriteString(QString::number(sec), key, value);
                model.insert(QString::number(sec) + QLatin1Char('/') + key, value);
                // In round 1 section 8 had its turn at s = 8, so its k1 is already there and is
                // lost in the replacement. Section 7 comes at s = 55, after the erasure, and must
                // be created anew by that write.
                if (s == 30 && round == 1) {
                    ini.EraseSection(QStringLiteral("7"));
                    for (const QString &k : {QStringLiteral("k0"), QStringLiteral("k1")})
                        model.remove(QStringLiteral("7/") + k);
                    ini.ReplaceSection(QStringLiteral("8"), {QStringLiteral("k9=x")});
                    model.remove(QStringLiteral("8/k0"));
                    model.remove(QStringLiteral("8/k1"));
                    model.insert(QStringLiteral("8/k9"), QStringLiteral("x"));
                }
            }
        for (int sec = 1; sec <= 60; ++sec)
            for (const QString &key :
                 {QStringLiteral("k0"), QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k9")})
                QCOMPARE(ini.ReadString(QString::number(sec), key, QStringLiteral("-")),
                         model.value(QString::number(sec) + QLatin1Char('/') + key, QStringLiteral("-")));
        ini.Clear();
        // An index entry that outlived Clear() would point at a line that is gone. The write that
        // follows has to build section 1 from nothing.
        QCOMPARE(ini.ReadString(QStringLiteral("1"), QStringLiteral("k0"), QStringLiteral("-")), QStringLiteral("-"));
        ini.WriteString(QStringLiteral("1"), QStringLiteral("k0"), QStringLiteral("new"));
        QCOMPARE(ini.ReadString(QStringLiteral("1"), QStringLiteral("k0"), QStringLiteral("-")), QStringLiteral("new"));
    }

    // A long batch moves finished sections to a spool file beside the file: reads, writes
    // into spooled sections, saving and the other section operations give what the same
    // steps give on a file held wholly in memory. The spool goes with the object.
    void spooledSectionsBehaveAsHeld()
    {
        const QString held = m_dir.filePath(QStringLiteral("held.ini")),
                      spooled = m_dir.filePath(QStringLiteral("spooled.ini"));
        for (const QString &path : {held, spooled})
            writeBytes(path, QByteArray(";note\n[S]\nk=1\n\n[S]\nk=2\n"));
        // The spool may have no name in the folder at all (an unnamed temporary file): what
        // the folder must show is that nothing is left behind.
        auto leftovers = [this] {
            // The pattern also finds names with text before or after "ed.ini", hidden ones
            // included, so a file named after spooled.ini would show up here.
            QStringList names = QDir(m_dir.path()).entryList({QStringLiteral("*ed.ini*")}, QDir::Files | QDir::Hidden);
            names.removeAll(QStringLiteral("held.ini"));
            names.removeAll(QStringLiteral("spooled.ini"));
            return names;
        };
        {
            TIniFile a(held), b(spooled);
            // Forty new sections of four lines each, counting the empty line before the header, go
            // far beyond this limit. The other object keeps its own setting and serves as the
            // reference.
            b.SpoolLines = 8;
            auto both = [&a, &b](const std::function<void(TIniFile &)> &step) {
                step(a);
                step(b);
            };
            auto same = [&a, &b](const QStringList &sections) {
                // On a mismatch QCOMPARE returns from the lambda only. The test is marked as
                // failed, but the steps after the call still run.
                QCOMPARE(b.lines(), a.lines());
                for (const QString &sec : sections)
                    for (const QString &key : {QStringLiteral("k"), QStringLiteral("first"), QStringLiteral("last"),
                                               QStringLiteral("added")}) {
                        QCOMPARE(b.ReadString(sec, key, QStringLiteral("-")),
                                 a.ReadString(sec, key, QStringLiteral("-")));
                        QStringList la, lb;
                        a.ReadSectionValues(sec, la);
                        b.ReadSectionValues(sec, lb);
                        QCOMPARE(lb, la);
                    }
            };
            // "S" and "s" name the same section and "none" does not exist, so lookups in any case
            // and misses are compared as well.
            QStringList sections{QStringLiteral("S"), QStringLiteral("s"), QStringLiteral("none")};
            both([](TIniFile &f) { f.BatchMode = true; });
            for (int i = 1; i <= 40; ++i) {
                sections << QString::number(i);
                both([i](TIniFile &f) {
                    f.WriteString(QString::number(i), QStringLiteral("first"), QStringLiteral("Ann %1").arg(i));
                    // The accented letter takes two bytes in UTF-8, so a place in the spool
                    // counted in characters would be wrong. The line break must become two blanks
                    // in both files.
                    f.WriteString(QString::number(i), QStringLiteral("last"), QStringLiteral("Lée\r\n%1").arg(i));
                });
            }
            both([](TIniFile &f) {
                f.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("3"));  // the first [S]
                // Sections 2 and 3 were written long before, so these steps reach back into
                // finished sections: one changes a stored key, the next adds a new one.
                f.WriteString(QStringLiteral("2"), QStringLiteral("last"), QStringLiteral("Roe"));
                f.WriteString(QStringLiteral("3"), QStringLiteral("added"), QStringLiteral("yes"));
                f.BatchMode = false;
                QVERIFY(f.UpdateFile());
            });
            same(sections);
            QCOMPARE(readBytes(spooled), readBytes(held));
            both([](TIniFile &f) {
                // BatchMode was switched off above, so this single write saves the whole file
                // again, spooled sections included.
                f.WriteString(QStringLiteral("4"), QStringLiteral("added"), QStringLiteral("saved"));
            });
            QCOMPARE(readBytes(spooled), readBytes(held));
            // EraseSection saves by itself, so the two files can be compared without a call to
            // UpdateFile.
            both([](TIniFile &f) { f.EraseSection(QStringLiteral("5")); });
            same(sections);
            QCOMPARE(readBytes(spooled), readBytes(held));
        }
        // Both objects ended with the block above. The check has to wait for that, as the spool
        // lives as long as its object.
        QCOMPARE(leftovers(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
