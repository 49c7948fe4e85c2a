// Stored text shown literally (shortcut marks, hints) and dialogs placed on the screen.
#include "app/WidgetText.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>
#include <QtTest>

class TestWidgetText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shortcutsAndHints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcutSafe");
        QTest::addColumn<bool>("hintEscaped");
        QTest::newRow("plain") << "Ann"
                               << "Ann" << false;
        QTest::newRow("ampersand") << "Tom & Jerry"
                                   << "Tom && Jerry" << false;
        QTest::newRow("markup") << "L<b>Bold</b>"
                                << "L<b>Bold</b>" << true;
        QTest::newRow("entity") << "A &amp; B"
                                << "A &&amp; B" << false;  // not markup: shown as it is
    }
    void shortcutsAndHints()
    {
        QFETCH(QString, text);
        QFETCH(QString, shortcutSafe);
        QFETCH(bool, hintEscaped);
        QCOMPARE(ShortcutSafe(text), shortcutSafe);
        const QString hint = PlainHint(text);
        if (!hintEscaped) {
            QCOMPARE(hint, text);
        } else {
            // Shown as rich text, the hint must read exactly as the stored text.
            QTextDocument doc;
            doc.setHtml(hint);
            QCOMPARE(doc.toPlainText(), text);
        }
    }

    void centredOnParentAndKeptOnScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget parent;
        parent.setGeometry(screen.x() + 100, screen.y() + 100, 400, 300);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        QDialog small(&parent);
        small.resize(200, 100);
        CentreWindow(&small);
        QCOMPARE(small.pos(), QPoint(screen.x() + 200, screen.y() + 200));

        // Taller and wider than its parent near the top left corner: the dialog stays whole
        // on the screen instead of losing its title row above the top edge.
        parent.move(screen.topLeft());
        QDialog large(&parent);
        large.resize(500, 400);
        CentreWindow(&large);
        QCOMPARE(large.pos(), screen.topLeft());
    }

    // A name too long for its label or button is cut with an ellipsis and shown whole in the
    // hint; a name that fits is shown as it is, with the hint alone.
    void namesCutWithTheWholeNameAsHint_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << QStringLiteral("Tom & Jerry") << false;
        QTest::newRow("long couple") << QStringLiteral(
            "Featherstonehaugh-Wolfeschlegelsteinhausen, Bartholomew & Anastasia")
                                     << true;
        QTest::newRow("Cyrillic") << QStringLiteral("Долгорукова-Воронцова, Екатерина и Константин Вячеславович")
                                  << true;
    }
    void namesCutWithTheWholeNameAsHint()
    {
        QFETCH(QString, name);
        QFETCH(bool, cut);
        QWidget window;
        auto *label = new QLabel(&window);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(0, 0, 200, 24);
        auto *button = new QPushButton(&window);
        button->setGeometry(0, 30, 150, 24);
        SetElidedText(label, name, QStringLiteral("Edit"));
        SetElidedText(button, name, QStringLiteral("Work"));
        const QString buttonText = QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
        QCOMPARE(label->text() != name, cut);
        QCOMPARE(buttonText != name, cut);
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= 200);
        if (cut) {
            QVERIFY(label->text().endsWith(QChar(0x2026)));
            QVERIFY(buttonText.endsWith(QChar(0x2026)));
            QCOMPARE(label->toolTip(), PlainHint(name + QStringLiteral("\nEdit")));
            QCOMPARE(button->toolTip(), PlainHint(name + QStringLiteral("\nWork")));
        } else {
            QCOMPARE(label->toolTip(), QStringLiteral("Edit"));
            QCOMPARE(button->text(), QStringLiteral("Tom && Jerry"));  // '&' shown as typed
        }
    }
};

QTEST_MAIN(TestWidgetText)
#include "tst_widgettext.moc"
