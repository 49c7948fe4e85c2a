#include "Binding.h"

#include "Engine.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>

FieldBinder::FieldBinder(TableCursor &cursor, QObject *parent) : QObject(parent), m_cursor(cursor) {}

// Every widget signal below reports only what the user did: textEdited and activated are
// user-only signals; the others are ignored while load() fills the widgets.

void FieldBinder::bindEdit(QLineEdit *w, const QString &field)
{
    m_bindings.append({[this, w, field] { w->setText(m_cursor.fieldText(field)); },
                       [this, w, field] { m_cursor.setField(field, w->text()); }});
    connect(w, &QLineEdit::textEdited, this, [this] { Q_EMIT edited(); });
}

void FieldBinder::bindMemo(QPlainTextEdit *w, const QString &field)
{
    m_bindings.append({[this, w, field] { w->setPlainText(m_cursor.fieldText(field)); },
                       [this, w, field] { m_cursor.setField(field, w->toPlainText()); }});
    connect(w, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            Q_EMIT edited();
    });
}

void FieldBinder::bindCombo(QComboBox *w, const QString &field)
{
    m_bindings.append({[this, w, field] {
                           // Stored values compare as text, so 3 and "3" find the same entry.
                           const QVariant v = m_cursor.field(field);
                           int index = -1;
                           if (!v.isNull()) {
                               const QString key = trimRight(v.toString());
                               for (int i = 0; i < w->count() && index < 0; ++i)
                                   if (w->itemData(i).toString() == key)
                                       index = i;
                           }
                           w->setCurrentIndex(index);
                       },
                       [this, w, field] {
                           if (w->currentIndex() >= 0)
                               m_cursor.setField(field, w->currentData());
                       }});
    connect(w, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            Q_EMIT edited();
    });
}

void FieldBinder::bindCheck(QCheckBox *w, const QString &field)
{
    m_bindings.append({[this, w, field] { w->setChecked(m_cursor.fieldInt(field) != 0); },
                       [this, w, field] { m_cursor.setField(field, w->isChecked()); }});
    connect(w, &QCheckBox::toggled, this, [this] {
        if (!m_loading)
            Q_EMIT edited();
    });
}

void FieldBinder::bindDate(QDateEdit *w, const QString &field)
{
    m_bindings.append({[this, w, field] {
                           const QDate d = dateFromDb(m_cursor.field(field));
                           w->setDate(d.isValid() ? d : w->minimumDate());
                       },
                       [this, w, field] {
                           const QDate d = w->date();
                           m_cursor.setField(field, d == w->minimumDate() ? QVariant() : QVariant(d));
                       }});
    connect(w, &QDateEdit::dateChanged, this, [this] {
        if (!m_loading)
            Q_EMIT edited();
    });
}

void FieldBinder::bindTime(QTimeEdit *w, const QString &field)
{
    m_bindings.append({[this, w, field] {
                           const QTime t = timeFromDb(m_cursor.field(field));
                           w->setTime(t.isValid() ? t : w->minimumTime());
                       },
                       [this, w, field] { m_cursor.setField(field, w->time()); }});
    connect(w, &QTimeEdit::timeChanged, this, [this] {
        if (!m_loading)
            Q_EMIT edited();
    });
}

void FieldBinder::bindChoice(QButtonGroup *g, const QString &field)
{
    m_bindings.append({[this, g, field] {
                           const QString value = m_cursor.fieldText(field);
                           QAbstractButton *match = nullptr;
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
                       }});
    connect(g, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *, bool checked) {
        if (checked && !m_loading)
            Q_EMIT edited();
    });
}

void FieldBinder::load()
{
    m_loading = true;
    try {
        for (const Binding &b : std::as_const(m_bindings))
            b.load();
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
}

void FieldBinder::store()
{
    if (m_cursor.state() == TableCursor::Browse)
        m_cursor.edit();
    for (const Binding &b : std::as_const(m_bindings))
        b.store();
}
