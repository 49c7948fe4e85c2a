#pragma once
// Ties editor widgets to fields of a table cursor: load() fills the widgets from the
// cursor's current row (or insert buffer), store() writes them into the cursor's buffer.
// OK posts the cursor, Cancel cancels it; the binder only moves values.
//
// A field may be bound to more than one widget (one column shown on two pages). Such
// widgets hold one value: when one of them changes, by the user or by the program, its
// value goes into the cursor's buffer at once and the others show it, so no widget still
// showing the old value can write it back.
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>

class QLineEdit;
class QComboBox;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QTimeEdit;
class QPlainTextEdit;
class TableCursor;

class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(TableCursor &cursor, QObject *parent = nullptr);
    void bindEdit(QLineEdit *w, const QString &field);
    void bindMemo(QPlainTextEdit *w, const QString &field);
    // The combo's item data holds the stored value (for lookups, the id).
    void bindCombo(QComboBox *w, const QString &field);
    void bindCheck(QCheckBox *w, const QString &field);
    void bindDate(QDateEdit *w, const QString &field);  // an empty field shows the minimum date
    void bindTime(QTimeEdit *w, const QString &field);
    // A group of radio buttons storing the text of the checked one; an empty field checks
    // none, and no checked button stores an empty text.
    void bindChoice(QButtonGroup *g, const QString &field);
    void load();
    // Writes every bound widget into the cursor; starts Edit when the cursor is browsing.
    void store();

Q_SIGNALS:
    // The user changed a bound widget (the wizard starts its row on the first change).
    void edited();

private:
    struct Binding {
        QString field;
        std::function<void()> load;
        std::function<void()> store;
    };
    // Adds a binding; returns its index.
    int add(const QString &field, std::function<void()> load, std::function<void()> store);
    // The widget of binding index changed (not while loading): a field bound more than once
    // takes its value, and the field's other widgets show it.
    void changed(int index);
    // Reports a change the user made (not while loading).
    void userChanged(int index);

    TableCursor &m_cursor;
    QVector<Binding> m_bindings;
    bool m_loading = false;
};
