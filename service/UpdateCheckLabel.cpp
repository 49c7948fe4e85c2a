#include "service/UpdateCheckLabel.h"

#include "app/GlobalsUnit.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {
QString labelText(const char *text)
{
    // Texts carry CR LF line breaks; a label shows LF.
    return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
}  // namespace

UpdateCheckTexts AboutUpdateTexts()
{
    return {labelText("Connection not available"), labelText("No Updates Available"),
            labelText("Updated Software Available\r\nClick here to update")};
}

UpdateCheckTexts WizardUpdateTexts()
{
    return {labelText("Internet connection not available \r\nCheck later by selecting Help -> Check for "
                      "Updates\r\nfrom the main menu"),
            labelText("No Update Available - Vantorel is up to date."),
            labelText("Updated Software Available - Click Here to Update")};
}

UpdateCheckLabel::UpdateCheckLabel(QLabel *label, const UpdateCheckTexts &texts, QObject *parent)
    : UpdateCheckDriver(parent), m_label(label), m_texts(texts)
{
    m_label->setTextFormat(Qt::PlainText);
    m_label->installEventFilter(this);
    connect(&m_check, &TUpdateCheck::finished, this, &UpdateCheckLabel::done);
}

void UpdateCheckLabel::show(const QString &text, const char *colour, bool offer)
{
    m_label->setText(text);
    m_label->setStyleSheet(
        QStringLiteral("QLabel { color: %1; %2 }")
            .arg(QLatin1String(colour), offer ? QStringLiteral("text-decoration: underline;") : QString()));
    m_label->setCursor(offer ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_label->setToolTip(offer ? QStringLiteral("Click here to download the latest updates") : QString());
    m_label->setVisible(true);
    m_label->repaint();
}

void UpdateCheckLabel::start()
{
    if (m_check.running())
        return;
    // Leaving UpdateOffered here stops clicks on an earlier offer while the new check runs.
    m_state = Checking;
    show(QStringLiteral("Checking For Updates"), "green", false);
    m_label->window()->setCursor(Qt::BusyCursor);
    m_check.start(FileVersion);
}

void UpdateCheckLabel::done(UpdateCheckOutcome outcome)
{
    m_label->window()->unsetCursor();
    switch (outcome) {
    case UpdateCheckOutcome::NoConnection:
        m_state = NoConnection;
        show(m_texts.noConnection, "red", false);
        break;
    case UpdateCheckOutcome::UpToDate:
        m_state = UpToDate;
        show(m_texts.upToDate, "red", false);
        break;
    case UpdateCheckOutcome::UpdateOffered:
        m_state = UpdateOffered;
        show(m_texts.offered, "navy", true);
        break;
    }
    Q_EMIT finished();
}

bool UpdateCheckLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonPress && m_state == UpdateOffered) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            Q_EMIT offerClicked();
            // Consumes the press; other buttons, states and events take the default path below.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
