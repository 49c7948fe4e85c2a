#include "sync/FrmPhoneSync.h"

#include "app/UserInteraction.h"
#include "data/DataModuleUnit.h"
#include "data/SyncStore.h"
#include "sync/PhoneSyncController.h"
#include "sync/SyncSecrets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

struct TFrmPhoneSync::Widgets {
    QLineEdit *server, *user, *password;
    QCheckBox *keepFile;
    QPushButton *test, *create, *syncNow, *swap, *close;
    QComboBox *book, *group;
    QLabel *status;
    QTreeWidget *conflicts;
};

TFrmPhoneSync::TFrmPhoneSync(Tdm &dm, PhoneSyncController &controller, QWidget *parent)
    : QDialog(parent), w(new Widgets), m_dm(dm), m_controller(controller)
{
    setObjectName(QStringLiteral("FrmPhoneSync"));
    setWindowTitle(QStringLiteral("Phone Sync"));
    auto named = [](QWidget *widget, const char *name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    w->server = static_cast<QLineEdit *>(named(new QLineEdit, "ed_server"));
    w->server->setPlaceholderText(QStringLiteral("https://dav.example.org, a host, or your e-mail address"));
    w->user = static_cast<QLineEdit *>(named(new QLineEdit, "ed_user"));
    w->password = static_cast<QLineEdit *>(named(new QLineEdit, "ed_password"));
    w->password->setEchoMode(QLineEdit::Password);
    w->keepFile = static_cast<QCheckBox *>(
        named(new QCheckBox(QStringLiteral("Keep it in a file only I can read")), "cb_keepfile"));
    w->test = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("&Test Connection")), "bb_test"));
    w->status = static_cast<QLabel *>(named(new QLabel, "lb_status"));
    w->status->setWordWrap(true);
    w->book = static_cast<QComboBox *>(named(new QComboBox, "cb_book"));
    w->create = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("&Create \"Vantorel\"")), "bb_create"));
    w->group = static_cast<QComboBox *>(named(new QComboBox, "cb_group"));
    w->conflicts = static_cast<QTreeWidget *>(named(new QTreeWidget, "lv_conflicts"));
    w->conflicts->setHeaderLabels({QStringLiteral("Contact"), QStringLiteral("Field"), QStringLiteral("Kept"),
                                   QStringLiteral("Other value"), QStringLiteral("Lost on")});
    w->conflicts->setRootIsDecorated(false);
    w->swap = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("S&wap Back")), "bb_swap"));
    w->syncNow = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("&Sync Now")), "bb_syncnow"));
    w->close = static_cast<QPushButton *>(named(new QPushButton(QStringLiteral("Close")), "bb_close"));

    auto *account = new QGroupBox(QStringLiteral("Server"));
    auto *form = new QFormLayout(account);
    form->addRow(QStringLiteral("Server &address:"), w->server);
    form->addRow(QStringLiteral("&User name:"), w->user);
    form->addRow(QStringLiteral("&Password or app password:"), w->password);
    form->addRow(QString(), w->keepFile);
    auto *testRow = new QHBoxLayout;
    testRow->addWidget(w->test);
    testRow->addWidget(w->status, 1);
    form->addRow(testRow);
    auto *bookRow = new QHBoxLayout;
    bookRow->addWidget(w->book, 1);
    bookRow->addWidget(w->create);
    auto *bookLabel = new QLabel(QStringLiteral("Address &book:"));
    bookLabel->setBuddy(w->book);
    form->addRow(bookLabel, bookRow);
    form->addRow(QStringLiteral("&Group that goes:"), w->group);

    auto *conflictBox = new QGroupBox(QStringLiteral("Sync Conflicts"));
    auto *cl = new QVBoxLayout(conflictBox);
    cl->addWidget(w->conflicts);
    auto *swapRow = new QHBoxLayout;
    swapRow->addStretch();
    swapRow->addWidget(w->swap);
    cl->addLayout(swapRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(w->syncNow);
    buttons->addWidget(w->close);
    auto *top = new QVBoxLayout(this);
    top->addWidget(account);
    top->addWidget(conflictBox, 1);
    top->addLayout(buttons);

    const SyncAccount a = controller.account();
    w->server->setText(a.address);
    w->user->setText(a.user);
    if (!a.bookUrl.isEmpty())
        w->book->addItem(a.bookUrl, a.bookUrl);
    w->create->setEnabled(false);
    IdList groups;
    m_dm.GetGroups(groups);
    for (const auto &[name, id] : groups)
        w->group->addItem(name, id);
    w->group->setCurrentIndex(qMax(0, w->group->findData(a.groupId)));
    loadConflicts();
    resize(720, 560);

    connect(w->test, &QPushButton::clicked, this, &TFrmPhoneSync::testConnection);
    connect(w->create, &QPushButton::clicked, this, &TFrmPhoneSync::createBook);
    connect(w->syncNow, &QPushButton::clicked, this, &TFrmPhoneSync::syncNow);
    connect(w->swap, &QPushButton::clicked, this, &TFrmPhoneSync::swapBack);
    connect(w->close, &QPushButton::clicked, this, [this] {
        save();
        accept();
    });
    connect(&controller.worker(), &SyncWorker::discovered, this, &TFrmPhoneSync::onDiscovered);
    connect(&controller.worker(), &SyncWorker::bookCreated, this, [this](const QString &url, const SyncResult &r) {
        if (url.isEmpty()) {
            setStatus(r.message);
            return;
        }
        w->book->addItem(QStringLiteral("Vantorel"), url);
        w->book->setCurrentIndex(w->book->count() - 1);
        w->create->setEnabled(false);
        setStatus(QStringLiteral("The address book \"Vantorel\" was made."));
    });
    connect(&controller, &PhoneSyncController::finished, this, [this](const SyncResult &r) {
        setStatus(SyncSummary(r));
        loadConflicts();
    });
}

TFrmPhoneSync::~TFrmPhoneSync() = default;

void TFrmPhoneSync::setStatus(const QString &text) { w->status->setText(text); }

void TFrmPhoneSync::testConnection()
{
    SyncAccount a = m_controller.account();
    a.address = w->server->text().trimmed();
    a.user = w->user->text().trimmed();
    if (!w->password->text().isEmpty())
        m_controller.setPassword(w->password->text());
    if (!m_controller.havePassword()) {
        setStatus(QStringLiteral("Type the password first."));
        return;
    }
    setStatus(QStringLiteral("Looking for the address books..."));
    w->test->setEnabled(false);
    m_controller.worker().discover(a, m_controller.password());
}

void TFrmPhoneSync::onDiscovered(const Discovery &d)
{
    w->test->setEnabled(true);
    if (d.result.outcome == SyncOutcome::TlsUntrusted && !d.result.fingerprint.isEmpty()) {
        // Accepted only after the user compared the fingerprint; then pinned.
        const QString q = QStringLiteral("This computer does not trust the server's certificate.\n\n"
                                         "Its SHA-256 fingerprint is:\n%1\n\nCompare it with the one your server's "
                                         "administrator gives you. Trust this certificate?")
                              .arg(d.result.fingerprint);
        if (Ui().confirm(q) == UserInteraction::Yes) {
            SyncAccount a = m_controller.account();
            a.address = w->server->text().trimmed();
            a.user = w->user->text().trimmed();
            a.pinnedFingerprint = d.result.fingerprint;
            m_controller.saveAccount(a);
            testConnection();
        } else {
            setStatus(d.result.message);
        }
        return;
    }
    if (!d.result.ok()) {
        setStatus(d.result.message);
        return;
    }
    m_homeUrl = d.homeUrl;
    const QString current = w->book->currentData().toString();
    w->book->clear();
    bool haveVantorel = false;
    for (const AddressBook &b : d.books) {
        w->book->addItem(b.name.isEmpty() ? b.url : b.name, b.url);
        haveVantorel = haveVantorel || b.name == QLatin1String("Vantorel");
    }
    if (w->book->findData(current) >= 0)
        w->book->setCurrentIndex(w->book->findData(current));
    w->create->setEnabled(!haveVantorel && !m_homeUrl.isEmpty());
    setStatus(d.books.isEmpty() ? QStringLiteral("Connected. The server has no address book yet: create \"Vantorel\".")
                                : QStringLiteral("Connected: %1 address books.").arg(d.books.size()));
}

void TFrmPhoneSync::createBook()
{
    SyncAccount a = m_controller.account();
    a.user = w->user->text().trimmed();
    m_controller.worker().createBook(a, m_controller.password(), m_homeUrl, QStringLiteral("Vantorel"));
}

void TFrmPhoneSync::save()
{
    SyncAccount a = m_controller.account();
    a.address = w->server->text().trimmed();
    a.user = w->user->text().trimmed();
    a.bookUrl = w->book->currentData().toString();
    a.groupId = w->group->currentData().toInt();
    m_controller.saveAccount(a);
    if (!w->password->text().isEmpty()) {
        m_controller.setPassword(w->password->text());
        m_controller.secrets().write(w->password->text(), w->keepFile->isChecked(),
                                     [this](bool, const QString &message) { setStatus(message); });
    }
}

void TFrmPhoneSync::syncNow()
{
    save();
    if (!m_controller.configured()) {
        setStatus(QStringLiteral("Choose an address book first (Test Connection lists them)."));
        return;
    }
    setStatus(QStringLiteral("Syncing..."));
    m_controller.syncNow();
}

void TFrmPhoneSync::loadConflicts()
{
    w->conflicts->clear();
    try {
        for (const SyncConflictRow &c : SyncStore(m_dm.AdsConnection1).conflicts()) {
            auto *item = new QTreeWidgetItem({c.contactName, c.field, c.kept, c.other,
                                              c.lostSide == QLatin1String("desktop") ? QStringLiteral("this computer")
                                                                                     : QStringLiteral("the phone")});
            item->setData(0, Qt::UserRole, c.id);
            w->conflicts->addTopLevelItem(item);
        }
    } catch (const DbError &e) {
        setStatus(e.text());
    }
    w->swap->setEnabled(w->conflicts->topLevelItemCount() > 0);
}

void TFrmPhoneSync::swapBack()
{
    QTreeWidgetItem *item = w->conflicts->currentItem();
    if (!item)
        return;
    try {
        SyncStore(m_dm.AdsConnection1).swapBack(item->data(0, Qt::UserRole).toInt());
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    loadConflicts();
}
