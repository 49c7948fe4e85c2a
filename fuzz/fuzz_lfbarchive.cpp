// The feedback archive reader on arbitrary files: header checks, the full test and, for an
// archive that passes, the extraction, which must give back exactly the bytes tested.
#include "fuzz/FuzzSupport.h"
#include "service/LfbArchive.h"

#include <QFile>

namespace {

std::string local(const QString &path) { return QFile::encodeName(path).toStdString(); }

// An archive made by the program itself from bytes.
QByteArray archiveOf(const QString &name, const QByteArray &plain)
{
    // The source is written first and then packed, both in the scratch folder. The same seed.lfb
    // path serves each call, so the bytes are read back before the next one. An archive that can't
    // be opened gives an empty array.
    const QString source = fuzz::ScratchPath(name);
    const QString archive = fuzz::ScratchPath(QStringLiteral("seed.lfb"));
    fuzz::WriteFile(source, plain);
    lfb::Compress(local(source), local(archive));
    QFile f(archive);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // WriteSeed would drop the seeds without a folder, but only after they had been compressed;
    // leaving early saves that work.
    if (qEnvironmentVariableIsEmpty("VRN_FUZZ_SEED_DIR"))
        return 0;
    fuzz::WriteSeed(QStringLiteral("empty.lfb"), archiveOf(QStringLiteral("empty.sql"), QByteArray()));
    fuzz::WriteSeed(QStringLiteral("backup.lfb"),
                    archiveOf(QStringLiteral("newbackup.sql"),
                              "INSERT INTO people\r\n  (id,lastname)\r\nVALUES\r\n  (1,'O''Brien');\r\n\r\n"
                              "INSERT INTO people\r\n  (id,lastname)\r\nVALUES\r\n  (2,'Zo\xc3\xab');\r\n\r\n"));
    // The 400 short lines repeat after every 17, which gives the coder long matches to find.
    QByteArray repeated;
    for (int i = 0; i < 400; ++i)
        repeated += "line " + QByteArray::number(i % 17) + "\n";
    fuzz::WriteSeed(QStringLiteral("repeated.lfb"), archiveOf(QStringLiteral("notes.txt"), repeated));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 128 * 1024)
        return 0;
    const QString path = fuzz::InputFile(QStringLiteral("fuzz.lfb"), data, size);
    const std::string archive = local(path);
    try {
        // An ArchiveError from the calls below ends the work on this input quietly. FUZZ_CHECK
        // aborts instead of throwing, so the catch can't hide a failed check.
        const lfb::EntryInfo head = lfb::ReadEntry(archive);
        const std::string name = lfb::SafeFileName(head.storedName);
        FUZZ_CHECK(name.find('/') == std::string::npos && name.find('\\') == std::string::npos);
        FUZZ_CHECK(name != "." && name != "..");
        FUZZ_CHECK(lfb::FormatDosDateTime(head.dosTime).size() == 19);

        const lfb::EntryInfo tested = lfb::TestArchive(archive);
        const std::string out = local(fuzz::ScratchPath(QStringLiteral("extracted")));
        const lfb::EntryInfo extracted = lfb::Extract(archive, out);
        FUZZ_CHECK(extracted.size == tested.size);
        QFile f(QString::fromStdString(out));
        FUZZ_CHECK(f.open(QIODevice::ReadOnly) && f.size() == qint64(tested.size));
        // The checksum is worked out anew from the bytes on disk, so the comparison doesn't rest
        // on what Extract reports.
        lfb::Checksum sum;
        const QByteArray bytes = f.readAll();
        sum.update(reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()));
        FUZZ_CHECK(sum.stored() == tested.storedChecksum);
    } catch (const lfb::ArchiveError &) {
        // A refused archive is the expected answer to most inputs.
    }
    return 0;
}
