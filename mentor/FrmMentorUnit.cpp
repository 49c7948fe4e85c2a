/*
 * Shows knowledge-base topics as HTML in a modal window and lets the user move between them. The
 * constructor prepares the placeholder values and the connection once; after that the first topic,
 * a clicked topic link and a history choice all go through LoadTopic, which builds the page, shows
 * it and records the visit. When the connection could not be made, the window object still exists,
 * but LoadTopic reports the DbError of its first read and ShowTopic does not open the window.
 */
#include "mentor/FrmMentorUnit.h"
#include "app/WidgetText.h"

#include "data/DataModuleUnit.h"
#include "mentor/DmMentorUnit.h"
#include "app/GlobalsUnit.h"
#include "app/Navigation.h"
#include "app/UserInteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The hourglass while a page is built.
struct WaitCursor {
    // Set and restore are paired by the object's lifetime, so the cursor comes back also when
    // building the page throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The flags ask for a title bar without a close button; btn_close and Escape end the dialog.
TFrmMentor::TFrmMentor(Tdm &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      dm_Mentor(std::make_unique<Tdm_Mentor>())
{
    setObjectName(QStringLiteral("FrmMentor"));
    setWindowTitle(QStringLiteral("Vantorel"));
    resize(760, 600);

    ui.html_top = new QTextBrowser(this);
    ui.html_top->setObjectName(QStringLiteral("html_top"));
    // With link opening off, the browser does not navigate by itself; anchorClicked still fires,
    // and linkClicked decides what happens.
    ui.html_top->setOpenLinks(false);
    ui.html_top->setOpenExternalLinks(false);
    ui.html_top->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(11);
    ui.html_top->document()->setDefaultFont(font);
    connect(ui.html_top, &QTextBrowser::anchorClicked, this, &TFrmMentor::linkClicked);

    ui.lbl_history = new QLabel(QStringLiteral("History"), this);
    ui.lbl_history->setObjectName(QStringLiteral("lbl_history"));
    ui.cb_history = new QComboBox(this);
    ui.cb_history->setObjectName(QStringLiteral("cb_history"));
    ui.cb_history->setMaxVisibleItems(10);
    ui.cb_history->setMinimumContentsLength(30);
    ui.cb_history->setToolTip(QStringLiteral("History - Select to return to these topics"));
    ui.lbl_history->setBuddy(ui.cb_history);
    connect(ui.cb_history, &QComboBox::activated, this, &TFrmMentor::historyChosen);

    ui.btn_close = new QPushButton(QStringLiteral("Close"), this);
    ui.btn_close->setObjectName(QStringLiteral("btn_close"));
    ui.btn_close->setToolTip(QStringLiteral("Close?"));
    // Otherwise Qt could make this the dialog's default button, and Enter would close the window
    // while links are followed by keyboard.
    ui.btn_close->setAutoDefault(false);
    connect(ui.btn_close, &QPushButton::clicked, this, &QDialog::accept);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ui.lbl_history);
    bottom->addWidget(ui.cb_history);
    bottom->addStretch(1);
    bottom->addWidget(ui.btn_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ui.html_top, 1);
    layout->addLayout(bottom);

    // The placeholders speak of the contact the main window shows when the window opens.
    try {
        m_placeholders = MentorPlaceholders(&dm, Navigation() ? Navigation()->currentContactId() : 0);
    } catch (const DbError &) {
        // A failed lookup falls back to the table without names, so the topics can still be read.
        m_placeholders = MentorPlaceholders(nullptr, 0);
    }
    try {
        dm_Mentor->Connect(AppFolder);
    } catch (const DbError &e) {
        Ui().error(e.text());
    }
}

TFrmMentor::~TFrmMentor() = default;

bool TFrmMentor::LoadTopic(int topic)
{
    MentorPage page;
    try {
        // Ends with the try block, so the error message below appears under the normal cursor.
        WaitCursor wait;
        page = BuildTopicPage(*dm_Mentor, topic, m_placeholders);
    } catch (const DbError &e) {
        Ui().error(e.text());
        return false;
    }
    ui.html_top->setHtml(KeepLinkTitlesWhole(page.html()));
    // The "cannot be found" page is on screen by now, but it enters neither the history nor the
    // caption.
    if (!page.found)
        return true;
    m_history.Visit(page.title, page.topic);
    // The box is refilled in the order of m_history, because historyChosen uses its index to look
    // up the entry. Qt emits activated for user choices only, so refilling does not load a topic
    // again.
    ui.cb_history->clear();
    for (const MentorHistory::Entry &e : m_history.entries())
        ui.cb_history->addItem(e.name, e.topic);
    ui.cb_history->setCurrentIndex(0);
    setWindowTitle(QStringLiteral("Vantorel - ") + WithoutTradeMark(page.title));
    return true;
}

void TFrmMentor::ShowTopic(int topic)
{
    if (LoadTopic(topic)) {
        FitToScreen(this);  // 760 x 600 is more than a short screen holds at large fonts
        exec();
    }
}

void TFrmMentor::linkClicked(const QUrl &url)
{
    const MentorLink link = ParseMentorLink(url);
    switch (link.kind) {
    case MentorLink::Nothing: break;
    case MentorLink::Topic: LoadTopic(link.topic); break;
    case MentorLink::BadTopic: Ui().error(BadTopicMessage(link)); break;
    case MentorLink::WebPage: Ui().openUrl(url); break;
    case MentorLink::Refused: Ui().beep(); break;
    }
}

// The chosen topic moves to the top through Visit: with 7, 3, 1 listed, index 2 loads topic 1 and
// leaves 1, 7, 3.
void TFrmMentor::historyChosen(int index)
{
    if (index >= 0 && index < m_history.entries().size())
        LoadTopic(m_history.entries().at(index).topic);
}

// The form can live on the stack because exec returns only when the window closes. dm is
// dereferenced here, so the start-up must have set it.
void ShowMentor(int topicId, QWidget *parent)
{
    TFrmMentor form(*dm, parent);
    form.ShowTopic(topicId);
}
