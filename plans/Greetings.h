#pragma once
// A greeting filled for its person, and the address that hands it to the user's mail or
// messaging program: a mailto: with subject and body, or an sms: with the body. Window-free.
#include <QString>
#include <QUrl>

struct GreetingFields {
    QString firstNames, fullName, occasion, years, myName, myPhone;
};

// The text with each field ({first names}, {full name}, {occasion}, {years}, {my name},
// {my phone}) replaced by its value, in one pass: a value is never read for fields again,
// and a value's line breaks and other control characters become spaces. Any other brace
// text stays as it is.
QString FillGreeting(const QString &text, const GreetingFields &fields);

// mailto:address?subject=...&body=..., every part percent-encoded; empty (invalid) when the
// address is no single plain address.
QUrl MailtoUrl(const QString &address, const QString &subject, const QString &body);
// sms:number?body=..., the number of its digits and a leading "+"; empty when it has fewer
// than three digits or holds a letter.
QUrl SmsUrl(const QString &number, const QString &body);

// Why a greeting cannot go by e-mail or text ("This contact has no e-mail address."); empty
// when it can.
QString MailProblem(const QString &address);
QString TextProblem(const QString &number);
