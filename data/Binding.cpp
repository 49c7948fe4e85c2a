/*
 * Ties form widgets to the fields of one table cursor. A bind call records a pair of closures, one
 * that fills the widget from the field and one that writes it back, and connects the widget's
 * change signal. load() and store() run these closures for the whole form; in between, a change
 * passes through userChanged() to changed(), which carries it over to other widgets bound to the
 * same field. m_loading silences signals raised while code fills the widgets. The closures keep
 * plain widget pointers, so a bound widget must still exist whenever load() or store() runs.
 */
#include "data/Binding.h"

#include "data/Engine.h"
#include "data/FieldLimits.h"
#include "app/UserInteraction.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimeEdit>

FieldBinder::FieldBinder(TableCursor &cursor, QObject *parent) : QObject(parent), m_cursor(cursor) {}

int FieldBinder::add(const QString &field, std::function<void()> load, std::function<void()> store)
{
    // Appending leaves earlier positions unchanged, which matters because the signal handlers
    // capture the index returned here.
    m_bindings.append({field, std::move(load), std::move(store)});
    return int(m_bindings.size()) - 1;
}

void FieldBinder::changed(int index)
{
    if (m_loading)
        return;
    const Binding &source = m_bindings.at(index);
    QVector<int> others;
    // Names match without regard to case, so "Notes" and "NOTES" are one field. A field with a
    // single widget leaves others empty, and its value reaches the cursor only at store().
    for (int i = 0; i < m_bindings.size(); ++i)
        if (i != index && m_bindings.at(i).field.compare(source.field, Qt::CaseInsensitive) == 0)
            others.append(i);
    if (others.isEmpty())
        return;
    // Without a row there is no buffer to hold the value; store() has nothing to write then.
    if (m_cursor.state() == TableCursor::Inactive || (m_cursor.state() == TableCursor::Browse && m_cursor.eof()))
        return;
    if (m_cursor.state() == TableCursor::Browse)
        m_cursor.edit();
    source.store();
    // The other widgets' own change signals are not reported while they are filled.
    const QScopedValueRollback<bool> loading(m_loading, true);
    // These closures read back what source.store() has just put in the buffer. Without m_loading,
    // two widgets on one field would keep answering each other's signals.
    for (int i : std::as_const(others))
        m_bindings.at(i).load();
}

void FieldBinder::userChanged(int index)
{
    // Tested here as well as in changed(), which returns silently: otherwise edited() would go out
    // while load() fills the form.
    if (m_loading)
        return;
    changed(index);
    Q_EMIT edited();
}

// Every widget's change signal keeps a field bound twice in step (changed); edited reports
// only what the user did: textEdited and activated are user-only signals, the others are
// ignored while load() fills the widgets.

void FieldBinder::bindEdit(QLineEdit *w, const QString &field)
{
    const int index = add(
        field, [this, w, field] { w->setText(m_cursor.fieldText(field)); },
        [this, w, field] { m_cursor.setField(field, w->text()); });
    // Only ever lowers the limit: a box already set to 50 characters keeps 50 if the field limit
    // is higher.
    w->setMaxLength(int(qMin<qsizetype>(w->maxLength(), FieldLimits::kMaxTextChars)));
    connect(w, &QLineEdit::textChanged, this, [this, index] { changed(index); });
    connect(w, &QLineEdit::textEdited, this, [this, index] { userChanged(index); });
}

void FieldBinder::bindMemo(QPlainTextEdit *w, const QString &field)
{
    const int index = add(
        field, [this, w, field] { w->setPlainText(m_cursor.fieldText(field)); },
        [this, w, field] { m_cursor.setField(field, w->toPlainText()); });
    connect(w, &QPlainTextEdit::textChanged, this, [this, w, index] {
        // A field holds no more than a backup can carry: what is typed or pasted past that
        // is cut off, with a beep.
        if (w->document()->characterCount() - 1 > FieldLimits::kMaxTextChars) {
            // characterCount() includes the document's final paragraph mark, hence the 1 taken off
            // above. With five characters too many, the selection runs from the limit to the end
            // and removes those five. The removal changes the document, so this handler runs again
            // on the shortened text.
            QTextCursor cut(w->document());
            cut.setPosition(int(FieldLimits::kMaxTextChars));
            cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cut.removeSelectedText();
            Ui().beep();
        }
        userChanged(index);
    });
}

void FieldBinder::bindCombo(QComboBox *w, const QString &field)
{
    const int index = add(
        field,
        [this, w, field] {
            // Stored values compare as text, so 3 and "3" find the same entry.
            const QVariant v = m_cursor.field(field);
            int found = -1;
            if (!v.isNull()) {
                const QString key = trimRight(v.toString());
                for (int i = 0; i < w->count() && found < 0; ++i)
                    if (w->itemData(i).toString() == key)
                        found = i;
            }
            // NULL or a value without an entry gives -1, which shows no selection.
            w->setCurrentIndex(found);
        },
        [this, w, field] {
            // With nothing selected the field is left alone, so a stored value that the list
            // doesn't offer survives a load and store.
            if (w->currentIndex() >= 0)
                m_cursor.setField(field, w->currentData());
        });
    connect(w, &QComboBox::currentIndexChanged, this, [this, index] { userChanged(index); });
}

void FieldBinder::bindCheck(QCheckBox *w, const QString &field)
{
    const int index = add(
        field, [this, w, field] { w->setChecked(m_cursor.fieldInt(field) != 0); },
        [this, w, field] { m_cursor.setField(field, w->isChecked()); });
    connect(w, &QCheckBox::toggled, this, [this, index] { userChanged(index); });
}

void FieldBinder::bindDate(QDateEdit *w, const QString &field)
{
    const int index = add(
        field,
        [this, w, field] {
            const QDate d = dateFromDb(m_cursor.field(field));
            // The minimum date stands for "no date" in both directions, so it must lie below every
            // real date the field can hold.
            w->setDate(d.isValid() ? d : w->minimumDate());
        },
        [this, w, field] {
            const QDate d = w->date();
            m_cursor.setField(field, d == w->minimumDate() ? QVariant() : QVariant(d));
        });
    connect(w, &QDateEdit::dateChanged, this, [this, index] { userChanged(index); });
}

void FieldBinder::bindTime(QTimeEdit *w, const QString &field)
{
    const int index = add(
        field,
        [this, w, field] {
            const QTime t = timeFromDb(m_cursor.field(field));
            // No time stands for NULL on the way back: the store closure writes whatever the
            // widget shows.
            w->setTime(t.isValid() ? t : w->minimumTime());
        },
        [this, w, field] { m_cursor.setField(field, w->time()); });
    connect(w, &QTimeEdit::timeChanged, this, [this, index] { userChanged(index); });
}

void FieldBinder::bindChoice(QButtonGroup *g, const QString &field)
{
    const int index = add(
        field,
        [this, g, field] {
            const QString value = m_cursor.fieldText(field);
            QAbstractButton *match = nullptr;
            // The caption is the stored value, so changing a button's text changes what is matched
            // and saved. An empty field matches no button.
            for (QAbstractButton *b : g->buttons())
                if (!value.isEmpty() && b->text() == value)
                    match = b;
            if (match) {
                match->setChecked(true);
            } else {
                // An exclusive group keeps one button checked; uncheck all
                // with exclusivity switched off for a moment.
                const bool exclusive = g->exclusive();
                g->setExclusive(false);
                for (QAbstractButton *b : g->buttons())
                    b->setChecked(false);
                g->setExclusive(exclusive);
            }
        },
        [this, g, field] {
            QAbstractButton *b = g->checkedButton();
            m_cursor.setField(field, b ? b->text() : QString());
        });
    // Moving the choice in an exclusive group toggles one button off and another on; reacting only
    // to the checked one reports a single change.
    connect(g, &QButtonGroup::buttonToggled, this, [this, index](QAbstractButton *, bool checked) {
        if (checked)
            userChanged(index);
    });
}

void FieldBinder::load()
{
    const QScopedValueRollback<bool> loading(m_loading, true);
    for (const Binding &b : std::as_const(m_bindings))
        b.load();
}

void FieldBinder::store()
{
    // Only a browsing cursor is switched to editing; one already being edited keeps its state and
    // its buffer.
    if (m_cursor.state() == TableCursor::Browse)
        m_cursor.edit();
    for (const Binding &b : std::as_const(m_bindings))
        b.store();
}
