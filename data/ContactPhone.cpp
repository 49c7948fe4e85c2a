/*
 * Tries the numbers in array order, so that order is the precedence: a blank home and a cell of "
 * 123 " give "Cell" and "123".
 */
#include "data/ContactPhone.h"

LabelledPhone FirstPhone(const QString &home, const QString &cell, const QString &work)
{
    const struct {
        const char *label;
        const QString &number;
    } numbers[] = {{"Home", home}, {"Cell", cell}, {"Work", work}};
    for (const auto &n : numbers) {
        const QString trimmed = n.number.trimmed();
        if (!trimmed.isEmpty())
            return {QString::fromLatin1(n.label), trimmed};
    }
    return {};
}
