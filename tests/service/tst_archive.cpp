// The feedback archive: exact bytes, round trips, damaged archives and the lfb tool.
#include "service/LfbArchive.h"
#include "tests/service/ReferenceLzari.h"
#include "tests/service/SqlScript.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// The build must define LFB_PATH as a string literal naming the lfb program.
const QString kLfb = QStringLiteral(LFB_PATH);

// 2026-03-10 09:00:14 local time, and the same moment in DOS form.
const QDateTime kMtime(QDate(2026, 3, 10), QTime(9, 0, 14));
// DOS form counts years from 1980 and seconds in pairs: the upper half holds 46, 3 and 10 for the
// date, the lower half 9, 0 and 7 for the time. An odd number of seconds in kMtime could not be
// represented.
constexpr quint32 kMtimeDos = 0x5C6A4807;

std::string Path(const QString &path) { return path.toStdString(); }

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
    // Flushed before the time is set, since a write still waiting in the buffer would move the
    // modification time again when it reached the file.
    QVERIFY(file.flush());
    // The archive records the source's time, so a fixed one makes its header predictable.
    QVERIFY(file.setFileTime(kMtime, QFileDevice::FileModificationTime));
}

// An unopenable file gives a marker instead of an empty array, so a missing file cannot pass for
// an empty one. extractNeverReplaces relies on this for its dangling link.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every file below folder, as paths relative to it, sorted.
QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    // Hidden and special files are listed too, so that a leftover temporary file shows up whatever
    // its name. Directory order is unspecified, hence the sort below.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The stream the plain reference encoder makes of data.
QByteArray ReferenceStream(const QByteArray &data)
{
    std::FILE *in = std::tmpfile();
    std::fwrite(data.constData(), 1, static_cast<std::size_t>(data.size()), in);
    // A stream opened for update needs a repositioning between writing and reading; this one also
    // returns to the first byte.
    std::rewind(in);
    char *buffer = nullptr;
    std::size_t size = 0;
    std::FILE *out = open_memstream(&buffer, &size);
    ReferenceLzariEncode(in, out);
    // buffer and size are only settled by a flush or close, so out has to be closed before they
    // are read. The buffer then belongs to the caller and is freed once it has been copied.
    std::fclose(out);
    std::fclose(in);
    QByteArray stream(buffer, static_cast<qsizetype>(size));
    std::free(buffer);
    return stream;
}

// Low byte first whatever the machine's byte order: 0x4807 is appended as 07 48.
void Append16(QByteArray &out, quint32 v) { out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
void Append32(QByteArray &out, quint32 v)
{
    Append16(out, v & 0xFFFF);
    Append16(out, v >> 16);
}

// A whole archive, laid out field by field.
QByteArray ArchiveBytes(const QByteArray &storedName, quint32 size, quint32 storedChecksum, const QByteArray &stream)
{
    QByteArray a = QByteArray::fromHex("4C4642FF0000"
                                       "FFAA464C"
                                       "0000"
                                       "0000"
                                       "77"
                                       "03");
    Append32(a, quint32(stream.size()));
    Append32(a, size);
    Append32(a, kMtimeDos);
    Append32(a, storedChecksum);
    // The length includes one terminating zero. The other two zeros appended below are not counted
    // in it.
    Append16(a, quint32(storedName.size() + 1));
    a += storedName;
    a.append('\0').append('\0').append('\0');
    return a + stream;
}

// The sequence of std::mt19937 is fixed by the C++ standard, so a seed gives the same bytes on
// each platform.
QByteArray RandomBytes(int size, quint32 seed)
{
    std::mt19937 rng(seed);
    QByteArray bytes(size, '\0');
    for (char &c : bytes)
        c = char(rng());
    return bytes;
}

// Random blocks, then copies of earlier bytes from distances around the far end of the
// window (a match can reach back 4035 bytes; 4036 and more are out of reach).
QByteArray FarMatches()
{
    std::mt19937 rng(7);
    // The 6000 starting bytes exceed the largest distance, 4095, so the index below cannot go
    // negative.
    QByteArray bytes = RandomBytes(6000, 3);
    const int distances[] = {4035, 4036, 4034, 4095, 4000, 3};
    while (bytes.size() < 60000) {
        const int distance = distances[rng() % 6];
        // Lengths run from 3 to 72, on both sides of the longest codable match of 60 bytes.
        const int length = 3 + int(rng() % 70);
        // The array grows with each append, so the distance stays constant. With distance 3 the
        // copy overlaps itself and repeats the last three bytes.
        for (int i = 0; i < length; ++i)
            bytes.append(bytes.at(bytes.size() - distance));
        // A random byte after each copy usually ends the match there and varies where the next one
        // starts.
        bytes.append(char(rng()));
    }
    return bytes;
}

QByteArray Sql(std::size_t bytes, quint32 seed)
{
    const std::string text = SqlScript(bytes, seed);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// What one run of the tool left behind. An exit code of -1 means it did not start, crashed or ran
// out of time, so a comparison with an expected status fails.
struct LfbRun {
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray rawOut;  // stdout and stderr as written
};

LfbRun RunLfb(const QStringList &arguments, const QString &workingFolder = QString())
{
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(kLfb, arguments);
    LfbRun run;
    // The time limit turns a tool that hangs into a failed test instead of a stalled suite.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    run.out = QString::fromLocal8Bit(out);
    run.err = QString::fromLocal8Bit(err);
    // The bytes are kept undecoded as well, because decoding could replace just the malformed
    // sequences that toolEscapesControlCharacters looks for.
    run.rawOut = out + err;
    return run;
}

}  // namespace

// Qt Test runs the private slots as tests. A slot named with the suffix _data supplies the rows
// for its namesake, and init runs before each row, so each row starts in an empty folder of its
// own.
class TestArchive : public QObject {
    Q_OBJECT

private slots:
    void init();

    void storedName_data();
    void storedName();
    void exactBytes_data();
    void exactBytes();
    void sameSourceSameArchive();
    void roundTrip_data();
    void roundTrip();
    void failedCompressKeepsArchive_data();
    void failedCompressKeepsArchive();
    void damaged_data();
    void damaged();
    void toolRoundTrip();
    void toolHostileName_data();
    void toolHostileName();
    void toolErrors_data();
    void toolErrors();
    void toolRefusesFifo();
    void toolEscapesControlCharacters_data();
    void toolEscapesControlCharacters();
    void extractNeverReplaces_data();
    void extractNeverReplaces();
    void compressRefusesALink();

private:
    // Owns the folder on disk: replacing or destroying the object removes the folder with its
    // contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;  // ends with '/'
};

void TestArchive::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = m_dir->path() + '/';
}

void TestArchive::storedName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("stored");
    QTest::newRow("drive letter") << "C:\\Vantorel\\backup.sql"
                                  << "Vantorel\\backup.sql";
    QTest::newRow("absolute") << "/home/ann/backup.sql"
                              << "/home/ann/backup.sql";
    QTest::newRow("relative") << "backup.sql"
                              << "backup.sql";
    // The cut is made at the first colon, together with the backslash after it; the colon inside
    // a:b belongs to the name and stays.
    QTest::newRow("first colon only") << "D:\\a:b\\c.sql"
                                      << "a:b\\c.sql";
    QTest::newRow("drive alone") << "C:"
                                 << "";
}

void TestArchive::storedName()
{
    QFETCH(QString, path);
    QFETCH(QString, stored);
    QCOMPARE(QString::fromStdString(lfb::StoredName(Path(path))), stored);
}

void TestArchive::exactBytes_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    // The whole path contains the temporary folder, which does not exist yet when the rows are
    // built, so a row can only ask for it by leaving this empty.
    QTest::addColumn<QString>("stored");  // empty: the whole path
    QTest::addColumn<quint32>("checksum");
    QTest::addColumn<QByteArray>("stream");
    QTest::newRow("empty source") << "backup.sql" << QByteArray() << "" << 0u << QByteArray();
    // The stream is longer than its source: with 314 equally likely symbols at the start, each
    // letter costs a little over 8 bits, and the ending adds more.
    QTest::newRow("abc") << "backup.sql" << QByteArray("abc") << "" << 0x00813B26u << QByteArray::fromHex("B0A8C200");
    // On Unix the colon and backslashes are ordinary characters, so this is a single file in the
    // test folder. The stored name loses all that precedes the colon, the temporary folder
    // included.
    QTest::newRow("drive prefix") << "C:\\Vantorel\\backup.sql" << QByteArray("abc") << "Vantorel\\backup.sql"
                                  << 0x00813B26u << QByteArray::fromHex("B0A8C200");
}

void TestArchive::exactBytes()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, stored);
    QFETCH(quint32, checksum);
    QFETCH(QByteArray, stream);
    const QString source = m_root + fileName;
    WriteFile(source, content);
    lfb::Compress(Path(source), Path(m_root + "backup.lfb"));
    const QByteArray name = (stored.isEmpty() ? source : stored).toUtf8();
    // Compared as hexadecimal text so that a failure shows the differing bytes in readable form.
    QCOMPARE(ReadFile(m_root + "backup.lfb").toHex(),
             ArchiveBytes(name, quint32(content.size()), checksum, stream).toHex());
}

// The two archives differ in name and moment of writing, so neither may find its way into the
// bytes. The source is large enough to take the coder through many matches and not just a header.
void TestArchive::sameSourceSameArchive()
{
    WriteFile(m_root + "backup.sql", Sql(300000, 11));
    lfb::Compress(Path(m_root + "backup.sql"), Path(m_root + "one.lfb"));
    lfb::Compress(Path(m_root + "backup.sql"), Path(m_root + "two.lfb"));
    QCOMPARE(ReadFile(m_root + "one.lfb"), ReadFile(m_root + "two.lfb"));
}

void TestArchive::roundTrip_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("x");
    // The coder's window starts out filled with blanks, so this whole text is a single match
    // against it.
    QTest::newRow("59 blanks") << QByteArray(59, ' ');
    // One literal, then a match of 59 that overlaps its own source at distance 1.
    QTest::newRow("60 bytes") << QByteArray(60, 'a');
    // One byte more makes that match 60 long, the greatest length there is a code for.
    QTest::newRow("61 bytes") << QByteArray(61, 'a');
    // Near the end the match search reads bytes of the window that were never written.
    QTest::newRow("two bytes, 59 blanks") << QByteArray("xx") + QByteArray(59, ' ');
    QTest::newRow("long run") << QByteArray(100000, '\0');
    QTest::newRow("far matches") << FarMatches();
    // Almost all literals, so the model's total grows by one per byte from 314 to its limit of
    // 32767 and is halved several times on the way.
    QTest::newRow("random") << RandomBytes(100000, 5);
    // Three MiB of realistic text, which passes through the 4096-byte window hundreds of times.
    QTest::newRow("sql script") << Sql(3 << 20, 1);
}

// Compressing writes exactly the reference coder's stream, and the decoder gives the
// source back.
void TestArchive::roundTrip()
{
    QFETCH(QByteArray, content);
    WriteFile(m_root + "backup.sql", content);
    lfb::Compress(Path(m_root + "backup.sql"), Path(m_root + "backup.lfb"));
    const lfb::EntryInfo entry = lfb::ReadEntry(Path(m_root + "backup.lfb"));
    QCOMPARE(entry.size, quint32(content.size()));
    // Everything from dataOffset to the end of the file counts as the stream, so stray bytes after
    // it would also make the comparison fail.
    const QByteArray stream = ReadFile(m_root + "backup.lfb").mid(qsizetype(entry.dataOffset));
    QVERIFY(stream == ReferenceStream(content));

    lfb::Extract(Path(m_root + "backup.lfb"), Path(m_root + "out.sql"));
    QVERIFY(ReadFile(m_root + "out.sql") == content);
}

void TestArchive::failedCompressKeepsArchive_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("missing source") << "missing.sql";
    QTest::newRow("source is a folder") << ".";
}

void TestArchive::failedCompressKeepsArchive()
{
    QFETCH(QString, source);
    WriteFile(m_root + "backup.sql", "previous");
    lfb::Compress(Path(m_root + "backup.sql"), Path(m_root + "backup.lfb"));
    // The archive from the successful run serves as the earlier backup that the failing run must
    // leave byte for byte as it is.
    const QByteArray before = ReadFile(m_root + "backup.lfb");
    try {
        lfb::Compress(Path(m_root + source), Path(m_root + "backup.lfb"));
        QFAIL("no error raised");
    } catch (const lfb::ArchiveError &error) {
        QCOMPARE(error.kind(), lfb::ErrorKind::Io);
        QVERIFY2(QString(error.what()).contains(source), error.what());
    }
    QCOMPARE(ReadFile(m_root + "backup.lfb"), before);
    // The full listing also reveals a temporary file left beside the archive.
    QCOMPARE(FilesBelow(m_root), QStringList({"backup.lfb", "backup.sql"}));
}

// SetByte replaces the byte at offset with value, and CutTo keeps just the first offset bytes.
// AddBytes lengthens the file by value zero bytes, or shortens it when value is negative, and
// ignores offset. AddTo32 adds value to the little-endian 32-bit field at offset.
enum class Damage { SetByte, CutTo, AddBytes, AddTo32 };
// Qt needs both enums registered before they can be columns of a test table.
Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(lfb::ErrorKind)

void TestArchive::damaged_data()
{
    using K = lfb::ErrorKind;
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<lfb::ErrorKind>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("archive signature") << Damage::SetByte << 3 << 0 << K::BadSignature
                                       << "bad signature, not an LFB archive";
    QTest::newRow("entry signature") << Damage::SetByte << 6 << 0 << K::BadSignature << "bad signature of the entry";
    QTest::newRow("never completed") << Damage::SetByte << 15 << 0 << K::UnknownMethod
                                     << "unknown compression method 0";
    QTest::newRow("other method") << Damage::SetByte << 15 << 5 << K::UnknownMethod << "unknown compression method 5";
    // Byte 30 lies in the middle of the checksum field, before the name length has been reached.
    QTest::newRow("cut in the header") << Damage::CutTo << 30 << 0 << K::TruncatedStream
                                       << "ends inside the entry header";
    QTest::newRow("cut in the stream") << Damage::AddBytes << 0 << -100 << K::TruncatedStream << "truncated stream";
    // The field claims one byte more than the file holds after the header.
    QTest::newRow("compressed size too large")
        << Damage::AddTo32 << 16 << 1 << K::TruncatedStream << "truncated stream";
    // The compressed size is right here, but the stream runs out of symbols before the claimed
    // 1000 extra bytes are produced.
    QTest::newRow("size too large") << Damage::AddTo32 << 20 << 1000 << K::TruncatedStream << "truncated stream";
    QTest::newRow("bytes appended") << Damage::AddBytes << 0 << 4 << K::SizeMismatch << "size mismatch";
    QTest::newRow("compressed size too small") << Damage::AddTo32 << 16 << -1 << K::SizeMismatch << "size mismatch";
    // The closing match is then one byte longer than the room left under the stated size. That is
    // why the source must end in a match.
    QTest::newRow("size too small") << Damage::AddTo32 << 20 << -1 << K::SizeMismatch << "size mismatch";
    // Decoding succeeds in full and just the final comparison can notice this.
    QTest::newRow("checksum") << Damage::AddTo32 << 28 << 1 << K::ChecksumMismatch << "checksum mismatch";
}

// A damaged archive is refused with its own message, and extracting it leaves no file.
void TestArchive::damaged()
{
    QFETCH(Damage, damage);
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(lfb::ErrorKind, kind);
    QFETCH(QString, message);

    // Ends with a repeat, so its last symbol is a match.
    WriteFile(m_root + "backup.sql", Sql(20000, 3) + Sql(200, 3));
    lfb::Compress(Path(m_root + "backup.sql"), Path(m_root + "backup.lfb"));
    QByteArray bytes = ReadFile(m_root + "backup.lfb");
    switch (damage) {
    case Damage::SetByte: bytes[offset] = char(value); break;
    case Damage::CutTo: bytes.truncate(offset); break;
    case Damage::AddBytes: bytes.resize(bytes.size() + value, '\0'); break;
    case Damage::AddTo32: {
        quint32 field = qFromLittleEndian<quint32>(bytes.constData() + offset);
        // The sum wraps modulo 2^32, so adding quint32(-1) to 100 gives 99 and one operation
        // serves for both directions.
        qToLittleEndian<quint32>(field + quint32(value), bytes.data() + offset);
        break;
    }
    }
    QFile::remove(m_root + "backup.lfb");
    WriteFile(m_root + "backup.lfb", bytes);
    QVERIFY(QDir().mkdir(m_root + "out"));

    // Testing and extracting must report the same error. The lfb:: qualification matters in the
    // first case, because inside this class the bare name TestArchive means the test class itself.
    for (const bool extract : {false, true}) {
        try {
            if (extract)
                lfb::Extract(Path(m_root + "backup.lfb"), Path(m_root + "out/backup.sql"));
            else
                lfb::TestArchive(Path(m_root + "backup.lfb"));
            QFAIL("damage not noticed");
        } catch (const lfb::ArchiveError &error) {
            QVERIFY2(QString(error.what()).contains(message), error.what());
            QCOMPARE(error.kind(), kind);
        }
    }
    // Neither a partial output nor a temporary file may remain in the target folder.
    QCOMPARE(FilesBelow(m_root + "out"), QStringList());
}

void TestArchive::toolRoundTrip()
{
    const QByteArray content = Sql(50000, 9);
    WriteFile(m_root + "backup.sql", content);
    QCOMPARE(RunLfb({"c", m_root + "backup.sql", m_root + "backup.lfb"}).exitCode, 0);
    QCOMPARE(RunLfb({"t", m_root + "backup.lfb"}).exitCode, 0);
    const LfbRun list = RunLfb({"l", m_root + "backup.lfb"});
    QCOMPARE(list.exitCode, 0);
    // The listing must show the time that WriteFile set, the full stored path and the size before
    // compression.
    QVERIFY2(list.out.contains("2026-03-10 09:00:14") && list.out.contains(m_root + "backup.sql")
                 && list.out.contains(QString::number(content.size())),
             qPrintable(list.out));
    QVERIFY(QDir().mkdir(m_root + "out"));
    // Default folder: the current one.
    QCOMPARE(RunLfb({"x", m_root + "backup.lfb"}, m_root + "out").exitCode, 0);
    // The archive stores the absolute path of backup.sql, yet the file lands in the current folder
    // under the last part of that path.
    QVERIFY(ReadFile(m_root + "out/backup.sql") == content);
}

void TestArchive::toolHostileName_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("extracted");
    QTest::newRow("absolute path") << QByteArray("/tmp/lfb-hostile.sql") << "lfb-hostile.sql";
    // Run from a/b/target this would land in a, which is still inside the test folder, so the
    // listing in the test would show the stray file.
    QTest::newRow("parent folders") << QByteArray("../../escape.sql") << "escape.sql";
    // Both kinds of slash count as separators, also on systems where a backslash may be part of a
    // file name.
    QTest::newRow("backslashes") << QByteArray("..\\..\\escape.sql") << "escape.sql";
    QTest::newRow("drive and folders") << QByteArray("D:\\Windows\\escape.sql") << "escape.sql";
    // There is no slash to split at, so the colon has to end the drive part by itself.
    QTest::newRow("drive, no separator") << QByteArray("C:escape.sql") << "escape.sql";
    // Nothing usable as a file name is left, so a fixed name takes its place; the same goes for
    // the empty name below.
    QTest::newRow("parent only") << QByteArray("..") << "lfb-entry";
    QTest::newRow("empty") << QByteArray() << "lfb-entry";
    // 255 bytes is the usual limit for one name on Unix file systems. It must work for the output
    // even though a temporary name formed by adding a suffix would be too long.
    QTest::newRow("name of 255 bytes") << QByteArray(255, 'n') << QString(255, 'n');
    // Seven bytes short of that limit, so a short suffix would still fit and a longer one would
    // not.
    QTest::newRow("name of 248 bytes") << QByteArray(244, 'n') + ".sql" << QString(244, 'n') + ".sql";
}

void TestArchive::toolHostileName()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, extracted);
    const QByteArray content("INSERT INTO contacts VALUES (1);\n");
    lfb::Checksum checksum;
    // The checksum matches the content, so the archive is sound in all but its name and a refusal
    // cannot come from anything else.
    checksum.update(reinterpret_cast<const unsigned char *>(content.constData()), std::size_t(content.size()));
    WriteFile(m_root + "hostile.lfb",
              ArchiveBytes(stored, quint32(content.size()), checksum.stored(), ReferenceStream(content)));
    QVERIFY(QDir().mkpath(m_root + "a/b/target"));

    const LfbRun run = RunLfb({"x", m_root + "hostile.lfb", m_root + "a/b/target"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The listing covers the whole test folder, not just the target, so a file written one or two
    // levels up is found as well.
    QCOMPARE(FilesBelow(m_root), QStringList({"a/b/target/" + extracted, "hostile.lfb"}));
    QCOMPARE(ReadFile(m_root + "a/b/target/" + extracted), content);
}

void TestArchive::toolErrors_data()
{
    // The test folder is created anew for each row, after this table has been built, so its path
    // is filled in when the row runs.
    QTest::addColumn<QStringList>("arguments");  // {root} stands for the test folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Status 0 goes with requested help, 2 with a command line that cannot be understood and 1
    // with an operation that failed.
    QTest::newRow("help") << QStringList{"--help"} << 0 << "lfb x ARCHIVE [FOLDER]";
    QTest::newRow("no arguments") << QStringList{} << 2 << "Usage";
    QTest::newRow("unknown command") << QStringList{"q", "{root}good.lfb"} << 2 << "Usage";
    QTest::newRow("missing archive") << QStringList{"l", "{root}missing.lfb"} << 1 << "cannot open";
    QTest::newRow("missing source") << QStringList{"c", "{root}missing.sql", "{root}new.lfb"} << 1 << "cannot open";
    QTest::newRow("damaged, test") << QStringList{"t", "{root}bad.lfb"} << 1 << "checksum mismatch";
    QTest::newRow("damaged, extract") << QStringList{"x", "{root}bad.lfb", "{root}out"} << 1 << "checksum mismatch";
    // good.lfb was made from backup.sql in this very folder, so extracting it there meets its own
    // source.
    QTest::newRow("existing file") << QStringList{"x", "{root}good.lfb", "{root}"} << 1 << "already exists";
    QTest::newRow("missing folder") << QStringList{"x", "{root}good.lfb", "{root}nowhere"} << 1 << "cannot use folder";
}

// Every error ends lfb with a message and a non-zero status, and changes no file.
void TestArchive::toolErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    WriteFile(m_root + "backup.sql", Sql(5000, 4));
    lfb::Compress(Path(m_root + "backup.sql"), Path(m_root + "good.lfb"));
    QByteArray bad = ReadFile(m_root + "good.lfb");
    // Six bytes of archive header plus 22 of the entry give offset 28, the lowest byte of the
    // stored checksum. Flipping one bit guarantees a different value, whatever was there.
    bad[6 + 22] = char(bad[6 + 22] ^ 1);
    WriteFile(m_root + "bad.lfb", bad);
    QVERIFY(QDir().mkdir(m_root + "out"));
    const QStringList before = FilesBelow(m_root);

    for (QString &argument : arguments)
        argument.replace("{root}", m_root);
    const LfbRun run = RunLfb(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // Help that was asked for goes to standard output, while errors and the usage text after a
    // mistake go to standard error.
    QVERIFY2((exitCode == 0 ? run.out : run.err).contains(message), qPrintable(run.err));
    QCOMPARE(FilesBelow(m_root), before);
}

// A FIFO given as the archive is refused at once instead of waiting for a writer.
void TestArchive::toolRefusesFifo()
{
    const QByteArray fifo = QFile::encodeName(m_root + "pipe.lfb");
    // Nothing opens this pipe for writing, so a plain blocking open for reading would wait for
    // good. RunLfb would then give up after a minute with exit code -1, and the comparison below
    // would fail.
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    for (const QStringList &arguments :
         {QStringList{"t", m_root + "pipe.lfb"}, QStringList{"x", m_root + "pipe.lfb", m_root}}) {
        const LfbRun run = RunLfb(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("not a regular file"), qPrintable(run.err));
    }
}

// A stored name is the archive's to choose: listed, tested or extracted, its control
// characters reach the terminal escaped, and a plain non-Latin name stays readable.
void TestArchive::toolEscapesControlCharacters_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("clear screen") << QByteArray("a\x1b[2J\x1b]0;owned\x07.sql") << R"(a\x1B[2J\x1B]0;owned\x07.sql)";
    QTest::newRow("carriage return") << QByteArray("real.sql\rfake.sql") << R"(real.sql\x0Dfake.sql)";
    QTest::newRow("delete") << QByteArray("x\x7f.sql") << R"(x\x7F.sql)";
    // The literal is split because a hexadecimal escape takes in all the hex digits that follow,
    // and 31 would become part of it. The two bytes encode U+009B, which some terminals treat like
    // ESC followed by a bracket.
    QTest::newRow("C1 control in UTF-8") << QByteArray("c\xc2\x9b"
                                                       "31m.sql")
                                         << R"(c\xC2\x9B31m.sql)";
    // A lone 0x9B is not valid UTF-8, so a check on decoded characters alone would not see the
    // control code.
    QTest::newRow("C1 control as a byte") << QByteArray("c\x9b"
                                                        "31m.sql")
                                          << R"(c\x9B31m.sql)";
    // These letters contain bytes from 0x80 up as well, so escaping all such bytes would be wrong.
    QTest::newRow("non-Latin name kept") << QByteArray("Zo\xc3\xab \xe7\x8e\x8b.sql")
                                         << QString::fromUtf8("Zo\u00eb \u738b.sql");
}

void TestArchive::toolEscapesControlCharacters()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    const QByteArray content("INSERT INTO people VALUES (1);\n");
    lfb::Checksum checksum;
    checksum.update(reinterpret_cast<const unsigned char *>(content.constData()), std::size_t(content.size()));
    WriteFile(m_root + "hostile.lfb",
              ArchiveBytes(stored, quint32(content.size()), checksum.stored(), ReferenceStream(content)));
    QVERIFY(QDir().mkdir(m_root + "out"));
    // Extraction is listed twice on purpose: the first run creates the file, so the second finds
    // the name taken and has to print it in an error message.
    for (const QStringList &arguments :
         {QStringList{"l", m_root + "hostile.lfb"}, QStringList{"t", m_root + "hostile.lfb"},
          QStringList{"x", m_root + "hostile.lfb", m_root + "out"},
          QStringList{"x", m_root + "hostile.lfb", m_root + "out"}}) {
        const LfbRun run = RunLfb(arguments);
        // Bytes from 0x80 up pass here because readable names need them; the comparison with shown
        // is what covers the C1 codes.
        for (const char c : run.rawOut)
            QVERIFY2(c == '\n' || (uchar(c) >= 0x20 && uchar(c) != 0x7F), qPrintable(arguments.join(' ')));
        QVERIFY2(QString::fromUtf8(run.rawOut).contains(shown), run.rawOut.constData());
    }
}

void TestArchive::extractNeverReplaces_data()
{
    QTest::addColumn<QString>("laid");
    QTest::newRow("a file") << "file";
    QTest::newRow("a link to a file of the user's") << "link";
    // The target does not exist, so an existence check that follows links would take the output's
    // name for free.
    QTest::newRow("a link to a name not yet taken") << "dangling link";
}

// Whatever has the output's name, whether it was there before or laid there while the
// archive was decoded, stays as it was: the file is moved into place only while the name
// is free.
void TestArchive::extractNeverReplaces()
{
    QFETCH(QString, laid);
    WriteFile(m_root + "backup.sql", Sql(5000, 2));
    lfb::Compress(Path(m_root + "backup.sql"), Path(m_root + "backup.lfb"));
    const QString output = m_root + "out.sql";
    const QString victim = m_root + "victim";
    if (laid == "file")
        WriteFile(output, "mine");
    else
        QVERIFY(QFile::link(victim, output));
    if (laid == "link")
        WriteFile(victim, "mine");
    try {
        lfb::Extract(Path(m_root + "backup.lfb"), Path(output));
        QFAIL("the name was taken over");
    } catch (const lfb::ArchiveError &error) {
        QVERIFY2(QString(error.what()).contains("already exists"), error.what());
    }
    // The link itself must survive with its target unchanged, not be replaced by a regular file.
    if (laid != "file")
        QCOMPARE(QFileInfo(output).symLinkTarget(), victim);
    // For the dangling link the marker from ReadFile shows that extraction did not create victim
    // by writing through the link.
    QCOMPARE(ReadFile(laid == "file" ? output : victim),
             laid == "dangling link" ? QByteArray("<unreadable>") : QByteArray("mine"));
    // No file with either pattern of temporary name may be left behind. The archive itself does
    // not count, since backup.lfb has no second dot after the extension.
    QCOMPARE(FilesBelow(m_root).filter(".lfb.").size() + FilesBelow(m_root).filter(".vrn-").size(), 0);
}

// The archive is written beside its name and renamed into place: a name that is a link is
// refused, and the link and what it points to stay as they were.
void TestArchive::compressRefusesALink()
{
    WriteFile(m_root + "backup.sql", Sql(2000, 2));
    WriteFile(m_root + "victim", "mine");
    QVERIFY(QFile::link(m_root + "victim", m_root + "backup.lfb"));
    try {
        lfb::Compress(Path(m_root + "backup.sql"), Path(m_root + "backup.lfb"));
        QFAIL("written over a link");
    } catch (const lfb::ArchiveError &error) {
        QVERIFY2(QString(error.what()).contains("symbolic link"), error.what());
    }
    QCOMPARE(QFileInfo(m_root + "backup.lfb").symLinkTarget(), m_root + "victim");
    QCOMPARE(ReadFile(m_root + "victim"), QByteArray("mine"));
    // The link is still listed under the archive's name, and no temporary file has stayed beside
    // it.
    QCOMPARE(FilesBelow(m_root), QStringList({"backup.lfb", "backup.sql", "victim"}));
}

// Provides a main with a core application and no windows, so the tests run without a display. The
// class is defined in a .cpp file, so its generated meta-object code has to be included below.
QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
