#include "sync/FieldMerge.h"

FieldMap MergeFields(const FieldMap &base, const FieldMap &desktop, const FieldMap &phone, bool desktopNewer,
                     QVector<FieldConflict> *conflicts)
{
    FieldMap out;
    QStringList names = desktop.keys() + phone.keys();
    names.removeDuplicates();
    for (const QString &f : names) {
        const QString b = base.value(f), d = desktop.value(f), p = phone.value(f);
        if (d == p || p == b) {
            out.insert(f, d);
        } else if (d == b) {
            out.insert(f, p);
        } else {
            out.insert(f, desktopNewer ? d : p);
            if (conflicts)
                conflicts->append({f, desktopNewer ? d : p, desktopNewer ? p : d, !desktopNewer});
        }
    }
    return out;
}
