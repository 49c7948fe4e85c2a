/*
 * Fills a greeting template for one contact, lets the user edit it and hands the result to a mail
 * or messaging program as a URL. The constructor builds the widgets, loads the templates and both
 * people, and then selects a template; fill() writes that template into the two text fields, and
 * send() reads them back with the user's changes. The loaded data sits in ui beside the widgets,
 * so it has to be there before fill() runs. The activity is recorded after the URL has been
 * opened, not before.
 */
#include "plans/FrmSendGreeting.h"

#include "app/Clock.h"
#include "app/UserInteraction.h"
#include "data/ContactCare.h"
#include "data/DataModuleUnit.h"
#include "plans/Greetings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Activity types passed to RecordGreetingSent; a text message is recorded under the phone type.
const int kEmailType = 2, kPhoneType = 1;

// Any number other than 1 or 2 gives an empty string, so {occasion} then disappears from the text.
QString occasionName(int occasion)
{
    return occasion == 1 ? QStringLiteral("birthday") : occasion == 2 ? QStringLiteral("anniversary") : QString();
}
}  // namespace

struct TFrmSendGreeting::Widgets {
    QComboBox *cb_template;
    QLineEdit *ed_subject;
    QPlainTextEdit *ed_body;
    QPushButton *bb_email, *bb_text;
    QLabel *lb_reasons;
    // Row i of cb_template shows templates[i]. fill() uses the row as the index, so both must keep
    // the same order.
    QVector<GreetingTemplate> templates;
    // person receives the greeting; owner, loaded as contact 1, supplies {my name} and {my phone}.
    GreetingPerson person, owner;
};

TFrmSendGreeting::TFrmSendGreeting(Tdm &db, int contactId, int occasion, const QDate &on, QWidget *parent)
    : QDialog(parent), ui(new Widgets), m_db(db), m_contactId(contactId), m_occasion(occasion),
      m_on(on.isValid() ? on : Clock::today())
{
    setObjectName(QStringLiteral("FrmSendGreeting"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    ui->cb_template = new QComboBox(this);
    ui->cb_template->setObjectName(QStringLiteral("cb_template"));
    ui->ed_subject = new QLineEdit(this);
    ui->ed_subject->setObjectName(QStringLiteral("ed_subject"));
    ui->ed_body = new QPlainTextEdit(this);
    ui->ed_body->setObjectName(QStringLiteral("ed_body"));
    ui->ed_body->setTabChangesFocus(true);
    form->addRow(QStringLiteral("&Greeting:"), ui->cb_template);
    form->addRow(QStringLiteral("&Subject:"), ui->ed_subject);
    form->addRow(QStringLiteral("&Text:"), ui->ed_body);
    layout->addLayout(form, 1);
    ui->lb_reasons = new QLabel(this);
    ui->lb_reasons->setObjectName(QStringLiteral("lb_reasons"));
    ui->lb_reasons->setTextFormat(Qt::PlainText);
    ui->lb_reasons->setWordWrap(true);
    layout->addWidget(ui->lb_reasons);
    auto *buttons = new QDialogButtonBox(this);
    ui->bb_email = buttons->addButton(QStringLiteral("Send &E-mail"), QDialogButtonBox::ActionRole);
    ui->bb_email->setObjectName(QStringLiteral("bb_email"));
    ui->bb_text = buttons->addButton(QStringLiteral("Send Te&xt"), QDialogButtonBox::ActionRole);
    ui->bb_text->setObjectName(QStringLiteral("bb_text"));
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("bb_close"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->bb_email, &QPushButton::clicked, this, [this] { send(true); });
    connect(ui->bb_text, &QPushButton::clicked, this, [this] { send(false); });
    // Adding the first item to the empty box makes it current and already calls fill(), so the
    // loading below must come before the items are added.
    connect(ui->cb_template, &QComboBox::currentIndexChanged, this, &TFrmSendGreeting::fill);

    // A failed load is reported and the dialog still opens. Without the contact her address and
    // number stay empty, which leaves both send buttons disabled.
    try {
        ui->templates = LoadGreetingTemplates(m_db);
        ui->person = LoadGreetingPerson(m_db, contactId);
        ui->owner = LoadGreetingPerson(m_db, 1);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
    setWindowTitle(QStringLiteral("Send Greeting to %1").arg(ui->person.fullName));
    // An empty text means that way of sending is possible; otherwise the same text disables the
    // button, becomes its tooltip and shows in the label.
    const QString mail = MailProblem(ui->person.email), text = TextProblem(ui->person.mobile);
    ui->bb_email->setEnabled(mail.isEmpty());
    ui->bb_text->setEnabled(text.isEmpty());
    ui->bb_email->setToolTip(mail);
    ui->bb_text->setToolTip(text);
    // The join puts a blank between the two reasons; trimming removes it when one or both are
    // empty.
    ui->lb_reasons->setText(QStringList({mail, text}).join(QLatin1Char(' ')).trimmed());
    ui->lb_reasons->setVisible(!ui->lb_reasons->text().isEmpty());
    int chosen = -1;
    for (int i = 0; i < ui->templates.size(); ++i) {
        ui->cb_template->addItem(ui->templates.at(i).name, ui->templates.at(i).id);
        // The first template of the occasion wins; when none matches, row 0 is used.
        if (chosen < 0 && ui->templates.at(i).occasion == occasion)
            chosen = i;
    }
    ui->cb_template->setCurrentIndex(qMax(0, chosen));
    // Selecting the row that is already current emits no signal, so the fields are filled here
    // explicitly.
    fill();
    resize(520, 420);
}

TFrmSendGreeting::~TFrmSendGreeting() { delete ui; }

// Runs on every change of template and replaces whatever was typed in both fields. With no
// templates the index is -1 and the fields stay untouched.
void TFrmSendGreeting::fill()
{
    const int i = ui->cb_template->currentIndex();
    if (i < 0 || i >= ui->templates.size())
        return;
    const GreetingTemplate &g = ui->templates.at(i);
    GreetingFields f;
    f.firstNames = ui->person.firstNames;
    f.fullName = ui->person.fullName;
    // The template's own occasion goes first; a template with occasion 0 takes the one the dialog
    // was opened for.
    f.occasion = occasionName(g.occasion ? g.occasion : m_occasion);
    const QDate anniversary = ui->person.anniversary;
    // Counts calendar years: an anniversary in 2010 and a day in 2025 give "15". A missing date,
    // or one in the same or a later year, gives an empty text instead of "0" or a negative number.
    f.years = anniversary.isValid() && m_on.year() > anniversary.year()
                  ? QString::number(m_on.year() - anniversary.year())
                  : QString();
    f.myName = ui->owner.fullName;
    f.myPhone = ui->owner.mobile.isEmpty() ? ui->owner.phone : ui->owner.mobile;
    ui->ed_subject->setText(FillGreeting(g.subject, f));
    ui->ed_body->setPlainText(FillGreeting(g.body, f));
}

void TFrmSendGreeting::send(bool byMail)
{
    const QString subject = ui->ed_subject->text(), body = ui->ed_body->toPlainText();
    // An sms: URL has no subject, so the subject becomes the first line of the message.
    const QUrl url = byMail ? MailtoUrl(ui->person.email, subject, body)
                            : SmsUrl(ui->person.mobile, subject + QLatin1Char('\n') + body);
    // An empty URL means the address or number was refused, and openUrl is then not called. Either
    // failure keeps the dialog open with the edited text and records nothing.
    if (url.isEmpty() || !Ui().openUrl(url)) {
        Ui().message(byMail ? QStringLiteral("The greeting could not be handed to your e-mail program.")
                            : QStringLiteral("The greeting could not be handed to your messaging program."));
        return;
    }
    try {
        RecordGreetingSent(m_db, m_contactId, byMail ? kEmailType : kPhoneType,
                           QStringLiteral("Greeting sent: ") + subject, Clock::today());
    } catch (const DbError &e) {
        // The greeting has already been handed over here, so a failed record is reported and the
        // dialog still closes with accept().
        Ui().error(QStringLiteral("The greeting was sent, but it could not be recorded.\n") + e.text());
    }
    accept();
}
