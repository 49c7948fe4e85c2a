#include "app/LineEditFilters.h"

#include "app/UserInteraction.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Swallows letter keys with a beep.
class LetterFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent *>(event)->text();
            if (t.size() == 1 && t[0].unicode() < 128 && t[0].isLetter()) {
                Ui().beep();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void RefuseLettersWithBeep(QLineEdit *edit) { edit->installEventFilter(new LetterFilter(edit)); }
