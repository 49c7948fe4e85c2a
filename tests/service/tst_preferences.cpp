// The preferences dialog: how the four keys select its controls, and what OK, "&Save" and
// Cancel store.
#include "service/FrmPreferencesUnit.h"
#include "app/Prefs.h"
#include "tests/support/Widgets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

// Opens the preferences dialog on a TPrefs built in memory, operates its controls by object name
// and then reads the four keys back from the same object. prefsWith() supplies the starting values
// and pair() condenses two radio buttons into one letter, so a whole state fits in a short string.
// The dialog writes into the caller's TPrefs, which therefore is declared before the dialog and
// outlives it.
class TestPreferences : public QObject {
    Q_OBJECT

    static TPrefs prefsWith(const QString &invoices, const QString &network, const QString &hide,
                            const QString &sponsor = QStringLiteral("Sponsor"))
    {
        TPrefs p;
        // The values go in exactly as given, so an empty string makes a key that is present
        // without a value, and odd spellings reach the dialog unchanged.
        p.lines = {QStringLiteral("UseInvoices=") + invoices, QStringLiteral("UseNetwork=") + network,
                   QStringLiteral("HideBldMsg=") + hide, QStringLiteral("SponsorTitle=") + sponsor};
        return p;
    }
    // "y" / "n" / "-" (neither) for a Yes/No pair.
    static QString pair(const QRadioButton *yes, const QRadioButton *no)
    {
        if (yes->isChecked() && !no->isChecked())
            return QStringLiteral("y");
        if (no->isChecked() && !yes->isChecked())
            return QStringLiteral("n");
        // Reports "both" as well, so that a pair that has lost its exclusiveness shows up as such
        // in a failed comparison.
        return yes->isChecked() ? QStringLiteral("both") : QStringLiteral("-");
    }

private Q_SLOTS:
    void loading_data()
    {
        QTest::addColumn<QString>("value");    // the same value in all three flag keys
        QTest::addColumn<QString>("flags");    // invoices, network as y/n/-
        QTest::addColumn<QString>("display");  // the build-message question as y/n/-
        QTest::newRow("Yes") << "Yes"
                             << "yy"
                             << "n";
        QTest::newRow("No") << "No"
                            << "nn"
                            << "y";
        // An empty value counts as Yes for invoices and network but as No for HideBldMsg, so the
        // messages are displayed.
        QTest::newRow("empty") << ""
                               << "yy"
                               << "y";
        // The comparison is case-sensitive: "yes" is neither Yes nor No, and both buttons of each
        // pair stay unselected.
        QTest::newRow("other value selects neither") << "yes"
                                                     << "--"
                                                     << "-";
    }
    void loading()
    {
        QFETCH(QString, value);
        QFETCH(QString, flags);
        QFETCH(QString, display);
        TPrefs prefs = prefsWith(value, value, value);
        TFrmPreferences d(prefs);
        // Joins the two answers, invoices first: "yy" means Yes is selected in both pairs.
        QCOMPARE(pair(child<QRadioButton>(&d, QStringLiteral("rb_invoices")),
                      child<QRadioButton>(&d, QStringLiteral("rb_NoInvoices")))
                     + pair(child<QRadioButton>(&d, QStringLiteral("rb_Network")),
                            child<QRadioButton>(&d, QStringLiteral("rb_NoNetwork"))),
                 flags);
        // HideBldMsg "Yes" selects the "No" answer to "Display update messages?".
        QCOMPARE(pair(child<QRadioButton>(&d, QStringLiteral("rb_ShowBldMsgYes")),
                      child<QRadioButton>(&d, QStringLiteral("rb_ShowBldMsgNo"))),
                 display);
        QCOMPARE(child<QLineEdit>(&d, QStringLiteral("Edit_Sponsor"))->text(), QStringLiteral("Sponsor"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Preferences"));
        QCOMPARE(child<QTabWidget>(&d, QStringLiteral("PageControl1"))
                     ->tabText(child<QTabWidget>(&d, QStringLiteral("PageControl1"))->currentIndex()),
                 QStringLiteral("General"));
        // Filling the controls while loading must not count as a change by the user, so there is
        // nothing to save yet.
        QVERIFY(!child<QPushButton>(&d, QStringLiteral("bb_apply"))->isEnabled());
        QCOMPARE(child<QPushButton>(&d, QStringLiteral("bb_apply"))->text(), QStringLiteral("&Save"));
    }

    void okStoresEveryKey()
    {
        // Each flag starts out opposite to what is chosen below, with the empty HideBldMsg loading
        // as "display", so every stored value must come from the controls.
        TPrefs prefs = prefsWith(QStringLiteral("Yes"), QStringLiteral("Yes"), QString());
        TFrmPreferences d(prefs);
        child<QRadioButton>(&d, QStringLiteral("rb_NoInvoices"))->setChecked(true);
        child<QRadioButton>(&d, QStringLiteral("rb_NoNetwork"))->setChecked(true);
        // The question is put the other way round from the key: not displaying the messages is
        // stored as HideBldMsg=Yes.
        child<QRadioButton>(&d, QStringLiteral("rb_ShowBldMsgNo"))->setChecked(true);
        child<QLineEdit>(&d, QStringLiteral("Edit_Sponsor"))->setText(QStringLiteral("  Upline "));
        QVERIFY(child<QPushButton>(&d, QStringLiteral("bb_apply"))->isEnabled());
        // OK stores the changes itself; "&Save" has not been clicked before.
        QTest::mouseClick(child<QPushButton>(&d, QStringLiteral("bb_ok")), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(prefs.Get(QStringLiteral("UseInvoices")), QStringLiteral("No"));
        QCOMPARE(prefs.Get(QStringLiteral("UseNetwork")), QStringLiteral("No"));
        QCOMPARE(prefs.Get(QStringLiteral("HideBldMsg")), QStringLiteral("Yes"));
        QCOMPARE(prefs.Get(QStringLiteral("SponsorTitle")), QStringLiteral("  Upline "));  // not trimmed
    }

    void blankSponsorBecomesReferrerAndNeitherFlagMeansNo()
    {
        // "maybe" leaves all three pairs unselected, and the sponsor consists of blanks only.
        TPrefs prefs =
            prefsWith(QStringLiteral("maybe"), QStringLiteral("maybe"), QStringLiteral("maybe"), QStringLiteral("   "));
        TFrmPreferences d(prefs);
        QTest::mouseClick(child<QPushButton>(&d, QStringLiteral("bb_ok")), Qt::LeftButton);
        // The replacement is also put into the edit field, not just into the stored key.
        QCOMPARE(child<QLineEdit>(&d, QStringLiteral("Edit_Sponsor"))->text(), QStringLiteral("Referrer"));
        QCOMPARE(prefs.Get(QStringLiteral("SponsorTitle")), QStringLiteral("Referrer"));
        QCOMPARE(prefs.Get(QStringLiteral("UseInvoices")), QStringLiteral("No"));
        QCOMPARE(prefs.Get(QStringLiteral("UseNetwork")), QStringLiteral("No"));
        // An unselected pair is taken as the answer No. For the display question that means
        // hiding, so this key becomes Yes while the other two become No.
        QCOMPARE(prefs.Get(QStringLiteral("HideBldMsg")), QStringLiteral("Yes"));
    }

    void saveThenChangeThenCancelKeepsOnlyTheSavedChange()
    {
        TPrefs prefs = prefsWith(QStringLiteral("Yes"), QStringLiteral("Yes"), QStringLiteral("No"));
        TFrmPreferences d(prefs);
        child<QRadioButton>(&d, QStringLiteral("rb_NoInvoices"))->setChecked(true);
        QTest::mouseClick(child<QPushButton>(&d, QStringLiteral("bb_apply")), Qt::LeftButton);
        // Saving turns the button off again until the next change, which the check after the
        // second edit confirms.
        QVERIFY(!child<QPushButton>(&d, QStringLiteral("bb_apply"))->isEnabled());
        QCOMPARE(prefs.Get(QStringLiteral("UseInvoices")), QStringLiteral("No"));
        child<QRadioButton>(&d, QStringLiteral("rb_NoNetwork"))->setChecked(true);
        QVERIFY(child<QPushButton>(&d, QStringLiteral("bb_apply"))->isEnabled());
        QTest::mouseClick(child<QPushButton>(&d, QStringLiteral("bb_cancel")), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // Cancel drops only what was changed after the last save: the invoices stay at No, while
        // the network, changed later, keeps its Yes.
        QCOMPARE(prefs.Get(QStringLiteral("UseInvoices")), QStringLiteral("No"));
        QCOMPARE(prefs.Get(QStringLiteral("UseNetwork")), QStringLiteral("Yes"));
    }
};

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
