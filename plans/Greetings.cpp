/*
 * Fills the fields of a greeting and builds the mailto: or sms: URL that carries it. The URL
 * builders and the functions that explain a refusal share plainAddress() and smsNumber(), so a
 * contact reported as reachable also gets a URL. Nothing here keeps state between calls beyond a
 * compiled pattern.
 */
#include "plans/Greetings.h"

#include <QRegularExpression>

namespace {

// Control characters are turned into blanks first because simplified() handles whitespace alone;
// it then trims the ends and reduces runs of blanks to one.
QString singleLine(QString value)
{
    for (QChar &c : value)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return value.simplified();
}

bool plainAddress(const QString &a)
{
    // One "@" between a local part and a domain with a dot, nothing that ends or splits an
    // address in a mailto: (no blank, comma, semicolon, angle bracket, quote, "?", "&", "#",
    // "%" or control character).
    static const QRegularExpression form(QStringLiteral("^[^\\s@,;<>\"?&#%()\\[\\]\\\\]+@[^\\s@,;<>\"?&#%()\\[\\]\\\\]+"
                                                        "\\.[^\\s@,;<>\"?&#%()\\[\\]\\\\]+$"));
    // In the pattern, "$" also matches before a final line break, so control characters need this
    // second test.
    return form.match(a).hasMatch() && !a.contains(QRegularExpression(QStringLiteral("\\p{Cc}")));
}

// Returns the bare number, or an empty string when it is unusable: "+1 (555) 0100" becomes
// "+15550100", while "555 ext 4" is refused for its letters. A "+" after the first kept character
// is dropped.
QString smsNumber(const QString &number)
{
    QString n;
    for (const QChar c : number.trimmed()) {
        if (c.isDigit() && c.unicode() < 128)
            n += c;
        else if (c == QLatin1Char('+') && n.isEmpty())
            n += c;
        else if (c.isLetter())
            return QString();
        // Blanks, dashes, dots and brackets are the number's punctuation.
    }
    // Counts digits alone, so "+12" has two and is refused.
    return n.count(QRegularExpression(QStringLiteral("[0-9]"))) >= 3 ? n : QString();
}

}  // namespace

QString FillGreeting(const QString &text, const GreetingFields &f)
{
    const QList<QPair<QString, QString>> fields = {
        {QStringLiteral("{first names}"), f.firstNames}, {QStringLiteral("{full name}"), f.fullName},
        {QStringLiteral("{occasion}"), f.occasion},      {QStringLiteral("{years}"), f.years},
        {QStringLiteral("{my name}"), f.myName},         {QStringLiteral("{my phone}"), f.myPhone},
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        if (text.at(i) == QLatin1Char('{'))
            for (const auto &[name, value] : fields)
                if (QStringView(text).mid(i).startsWith(name, Qt::CaseInsensitive)) {
                    out += singleLine(value);
                    i += name.size();
                    replaced = true;
                    break;
                }
        // An unknown or unclosed brace is copied like any other character, which also moves the
        // loop on.
        if (!replaced)
            out += text.at(i++);
    }
    return out;
}

QUrl MailtoUrl(const QString &address, const QString &subject, const QString &body)
{
    const QString a = address.trimmed();
    if (!plainAddress(a))
        return QUrl();
    // Encoding keeps the text from ending its parameter: "Tea & cake" becomes "Tea%20%26%20cake".
    // The "@" stays readable.
    const QByteArray url = "mailto:" + QUrl::toPercentEncoding(a, "@") + "?subject=" + QUrl::toPercentEncoding(subject)
                           + "&body=" + QUrl::toPercentEncoding(body);
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

QUrl SmsUrl(const QString &number, const QString &body)
{
    const QString n = smsNumber(number);
    if (n.isEmpty())
        return QUrl();
    // The leading "+" of the number stays literal, but one in the body becomes "%2B". The string
    // is already encoded, hence fromEncoded.
    return QUrl::fromEncoded("sms:" + QUrl::toPercentEncoding(n, "+") + "?body=" + QUrl::toPercentEncoding(body),
                             QUrl::StrictMode);
}

// Trims and tests the address just as MailtoUrl() does; change both together.
QString MailProblem(const QString &address)
{
    if (address.trimmed().isEmpty())
        return QStringLiteral("This contact has no e-mail address.");
    return plainAddress(address.trimmed()) ? QString()
                                           : QStringLiteral("The contact's e-mail address is not one address.");
}

QString TextProblem(const QString &number)
{
    if (number.trimmed().isEmpty())
        return QStringLiteral("This contact has no mobile number.");
    return smsNumber(number).isEmpty() ? QStringLiteral("The contact's mobile number is not a number.") : QString();
}
