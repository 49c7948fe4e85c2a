#include "app/MenuPlacement.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// The action a feature's item goes before: the separator above Exit (or Exit itself when
// nothing separates it); null in a menu without Exit, where items go at the end.
QAction *ExitPlace(QMenu *menu)
{
    const QList<QAction *> items = menu->actions();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i)->objectName() != QLatin1String("MExit"))
            continue;
        return i > 0 && items.at(i - 1)->isSeparator() ? items.at(i - 1) : items.at(i);
    }
    return nullptr;
}

QAction *Place(QMenu *menu, QAction *action)
{
    menu->insertAction(ExitPlace(menu), action);  // a null place appends
    return action;
}

}  // namespace

QMenu *NamedMenu(QMenuBar *bar, const QString &objectName)
{
    return bar ? bar->findChild<QMenu *>(objectName) : nullptr;
}

QAction *AddFeatureItem(QMenu *menu, const QString &text, const QString &objectName)
{
    auto *action = new QAction(text, menu);
    action->setObjectName(objectName);
    return Place(menu, action);
}

QAction *AddFeatureSeparator(QMenu *menu)
{
    auto *separator = new QAction(menu);
    separator->setSeparator(true);
    return Place(menu, separator);
}
