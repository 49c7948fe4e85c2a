#pragma once
// Test harness: a temporary program folder with a fresh database made from the schema,
// the clock set, and a recorder in place of the user-interaction service.
#include "app/UserInteraction.h"
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class Tdm;
class Connection;

// The rows a statement returns, one "value|value|..." text per row (for checking table
// contents in tests). Throws DbError.
QStringList SqlRows(const Connection &conn, const QString &sql);

// Records every message and answers confirmations and file choices from scripted queues.
class RecordingUi : public UserInteraction {
public:
    QStringList messages;                               // message() and error() texts, in order
    QStringList confirms;                               // confirm() and confirmDestructive() texts
    QStringList destructive;                            // confirmDestructive() texts (also in confirms)
    QStringList yesNo;                                  // confirmYesNo() texts (also in confirms)
    std::function<void(const QString &)> whileAsking;   // called as each question is asked
    std::function<void(const QString &)> whileTelling;  // called as each message is shown
    QList<Answer> answers;                              // next confirm() answers; Cancel when empty
    QStringList fileNames;                              // next file-dialog answers; "" (cancel) when empty
    int beeps = 0;
    QStringList fileDefaults;  // the name each save dialog was opened with, in order
    // Next print-dialog answers: a PDF file to print to; "" (cancel) when empty. Each
    // dialog's page count is recorded; pageRanges, when not empty, gives the next range.
    QStringList printFiles;
    QList<int> printPageCounts;
    QList<QPair<int, int>> pageRanges;
    QList<QUrl> opened;
    // Print previews shown; the user prints from each as from the print dialog (printFiles).
    int previews = 0;

    void message(const QString &text) override;
    void error(const QString &text) override;
    Answer confirm(const QString &text) override;
    Answer confirmDestructive(const QString &text) override;
    Answer confirmYesNo(const QString &text) override;  // Cancel in answers reads as No
    QString openFileName(const QString &, const QString &, const QString &) override;
    QString saveFileName(const QString &, const QString &, const QString &) override;
    void beep() override;
    bool choosePrinter(QPrinter &printer, int pageCount) override;
    bool openUrl(const QUrl &url) override;
    bool previewPrint(QPrinter &printer, const std::function<void(QPrinter *)> &paint) override;
};

// The text of a PDF file (pdftotext, layout kept); empty when it cannot be read.
QString PdfText(const QString &path);

// Creates "data/five.add" (schema and the rows that come with it) and "data/mentor.add"
// (the knowledge base with its topics) in folder when they are missing. Throws std::runtime_error on failure.
void CreateProgramDatabases(const QString &folder);

class TestProgram {
public:
    // Makes the folder, the databases (unless withDatabase is false), installs a
    // RecordingUi and fixes the clock at 'now' (default 2026-03-10 09:00, a Tuesday).
    explicit TestProgram(bool withDatabase = true, const QDateTime &now = QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    ~TestProgram();
    QString folder() const;        // ends with '/'
    QString databasePath() const;  // folder + "data/five.add"
    RecordingUi &ui() { return *m_ui; }
    // A data module connected to this folder's database with its tables open; installed as dm.
    // A second call replaces the first module (for example after changing the file).
    Tdm &openDm();

private:
    QTemporaryDir m_dir;
    RecordingUi *m_ui = nullptr;
    std::unique_ptr<UserInteraction> m_previousUi;
    std::unique_ptr<Tdm> m_dm;
};

// A test program with its data module open, and shortcuts for setting up and checking its
// tables. Tests create one in init() and drop it in cleanup().
class DmTest {
public:
    DmTest();
    TestProgram program;
    Tdm &dm;
    void exec(const QString &script);      // a script of our own statements on dm's connection
    QStringList rows(const QString &sql);  // SqlRows on dm's connection
};
