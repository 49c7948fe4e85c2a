// The CSV reader on arbitrary files: the contacts export as the import reads it, and the
// plain record splitter with each separator it can guess.
#include "import/CsvReader.h"
#include "fuzz/FuzzSupport.h"

// Each seed covers a different layout or encoding; without VRN_FUZZ_SEED_DIR these calls write
// nothing.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The byte order mark is a separate literal because the F of "First" would otherwise be read
    // as part of the hex escape.
    fuzz::WriteSeed(QStringLiteral("google.csv"), "\xEF\xBB\xBF"
                                                  "First Name,Last Name,E-mail Address,Home Street,Phone 1 - Value\r\n"
                                                  "Ann,Lee,a@x,\"1 Main\r\n\"\"B\"\"\",1\r\nBo;Roe,,,,\r\n");
    fuzz::WriteSeed(QStringLiteral("google-new.csv"),
                    "Name,Given Name,Family Name,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,"
                    "Address 1 - Street,Address 1 - City,Address 1 - Postal Code\n"
                    "Ann Lee,Ann,Lee,* Home,a@x ::: b@y,Mobile,+47 1,\"2 Side\nBack\",Bergen,5003\n");
    // The umlauts are single Latin-1 bytes, which are not valid UTF-8.
    fuzz::WriteSeed(
        QStringLiteral("outlook.csv"),
        "\"Title\",\"First Name\",\"Middle Name\",\"Last Name\",\"Company\",\"Business Street\","
        "\"Home Phone\",\"Mobile Phone\",\"E-mail Address\",\"Notes\"\r\n"
        "\"\",\"J\xf6rg\",\"\",\"M\xfcller\",\"Gamma\",\"1 Main\",\"555\",\"\",\"j@x\",\"a \"\"b\"\"\r\nc\"\r\n");
    fuzz::WriteSeed(
        QStringLiteral("thunderbird.csv"),
        "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Work Phone,Home Phone,"
        "Fax Number,Mobile Number,Home Address,Home Address 2,Home City,Home State,Home ZipCode,"
        "Home Country,Work Address,Work City,Organization,Notes\r\n"
        "Ann,Lee,Ann Lee,,a@x,,+47 2,555,556,+47 1,1 Main,Flat 2,Oslo,,0150,NO,2 Side,Bergen,Gamma,\"x,\r\ny\"\r\n");
    // Holds a blank line and a record with fewer fields than the header.
    fuzz::WriteSeed(QStringLiteral("semicolon.csv"), "First Name;Last Name;E-mail Address\nAnn;Lee;a@x\n\nBo\n");
    static const char utf16[] = "\xff\xfe"
                                "F\0i\0r\0s\0t\0 \0N\0a\0m\0e\0\t\0L\0\n\0A\0\t\0B\0";
    // The explicit length keeps the embedded zero bytes, where a plain C string would end after
    // the first F; minus one drops the literal's own terminator.
    fuzz::WriteSeed(QStringLiteral("utf16.csv"), QByteArray(utf16, sizeof utf16 - 1));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QByteArray bytes = fuzz::Bytes(data, size);
    const CsvContacts contacts = ReadContactsCsv(bytes);
    // A reported error must not come with a partial list of contacts.
    if (!contacts.error.isEmpty())
        FUZZ_CHECK(contacts.contacts.isEmpty());

    const QString text = CsvText(bytes);
    const QChar separator = GuessCsvSeparator(text);
    FUZZ_CHECK(separator == QLatin1Char(',') || separator == QLatin1Char(';') || separator == QLatin1Char('\t'));
    // The streaming and the collecting parser must find the same number of records; the fields
    // themselves are not compared.
    qsizetype streamed = 0;
    ForEachCsvRecord(text, separator, [&streamed](const QStringList &) { ++streamed; });
    FUZZ_CHECK(streamed == ParseCsv(text, separator).size());
    return 0;
}
