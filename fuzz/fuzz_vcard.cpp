// The vCard reader on arbitrary files: every card, every property read as text, as
// components and as the address-book properties the import stores.
#include "fuzz/FuzzSupport.h"
#include "import/VCardReader.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The real exports of /work/shared/import-samples are a second seed folder; these add
    // the forms the readers' own tests meet.
    fuzz::WriteSeed(
        QStringLiteral("v21.vcf"),
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BC=\r\nller;Jan;;;\r\n"
        "FN:Jan M\xc3\xbcller\r\nitem1.EMAIL;TYPE=INTERNET,pref:jan@x.org\r\nTEL;HOME;VOICE:555\r\n"
        "ADR;TYPE=home;LABEL=\"a\\nb\"\r\n :;Flat 2;1 Main\\nBack;Oslo;OS;0150;NO\r\n"
        "PHOTO;ENCODING=BASE64;JPEG:QUJD\r\n "
        "REVG\r\n\r\nNOTE;ENCODING=QUOTED-PRINTABLE:x=0D=\r\n=0Ay\r\nEND:VCARD\r\n");
    fuzz::WriteSeed(QStringLiteral("v30-v40.vcf"),
                    "BEGIN:VCARD\nVERSION:3.0\nFN:Ann Lee\nORG:Gamma Ltd\\, Inc;Sales\nTEL;type=CELL;type=pref:+47 1\n"
                    "ADR;TYPE=work:;;2 Side\\; St;Bergen;;5003;Norway\nBDAY:1970-01-02\nEND:VCARD\n"
                    "BEGIN:VCARD\rVERSION:4.0\rN:Roe;Bo;;Dr.;\rEMAIL;PREF=1:bo@x\rNOTE:one\\ntwo\rEND:VCARD\r");
    fuzz::WriteSeed(
        QStringLiteral("cp1252.vcf"),
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=windows-1252:M\xfcller;J\xf6rg\r\nFN:J\xf6rg\r\nEND:VCARD\r\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const VCardFile file = ParseVCards(fuzz::Bytes(data, size));
    for (const VCard &card : file.cards) {
        for (const VCardProperty &p : card.properties) {
            p.types();
            p.isBinary();
            p.text();
            p.components();
        }
        for (const QString &line : VCardToProperties(card))
            FUZZ_CHECK(line.indexOf(QLatin1Char('=')) > 0);
        VCardDisplayName(card);
    }
    return 0;
}
