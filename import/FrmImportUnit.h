#pragma once
// The import wizard: five pages that find the sources, stage their contacts in
// "tempVRN.ini" (in a private folder of the run's own), let the user correct and choose rows in a grid, and import the chosen
// ones into a new group in one run.
#include "import/ImportSettings.h"
#include "import/ImportStaging.h"

#include <QDialog>
#include <QTemporaryDir>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class TAdvGrid;
class TIniFile;
class TPrefs;
class TOutlookConnect;
class TWinAddressBook;
class TdmImport;
class TGoldMine;

class TFrm_Import : public QDialog {
    Q_OBJECT
public:
    // databasePath empty: the program's own database.
    // prefs: where the sources' file names are kept between runs.
    explicit TFrm_Import(TPrefs &prefs, QWidget *parent = nullptr, const QString &databasePath = {},
                         const ImportSettings &settings = ImportSettings::load());
    ~TFrm_Import() override;

    // "tempVRN.ini" in the staging folder; empty when that folder could not be made (the
    // staged contacts are then kept in memory only).
    QString stagingPath() const;
    QString newGroupName() const { return m_groupName; }
    bool imported() const { return m_imported; }
    GoldMineLogin goldMineLogin() const { return m_login; }
    // Makes the TdmImport fail before its n-th contact (tests).
    void failImportBeforeContact(int n);

    void Next();
    void Back();
    // What a click on a data row shows in the three memos.
    void ShowRow(int row);

private:
    struct Widgets {
        QStackedWidget *PageControl1 = nullptr;
        QWidget *TS_Step1 = nullptr, *TS_Step2 = nullptr, *TS_Step3 = nullptr, *TS_Step4 = nullptr, *TS_Step5 = nullptr;
        QPushButton *bb_back = nullptr, *bb_Next = nullptr, *bb_cancel = nullptr, *bb_ok = nullptr;
        // Page 1: the files the sources read.
        QLineEdit *Edit_OutlookFile = nullptr, *Edit_AddressBook = nullptr;
        QPushButton *btn_OutlookFile = nullptr, *btn_AddressBookFile = nullptr, *btn_AddressBookFolder = nullptr;
        // Page 2.
        QListWidget *clb_importable = nullptr;
        QLabel *lbl_ProcessStatus = nullptr;
        // Page 3.
        TAdvGrid *sg1 = nullptr;
        QCheckBox *cb_ImportAll = nullptr;
        QLabel *Label2 = nullptr;
        QPlainTextEdit *Memo_vrn = nullptr, *Memo_import = nullptr, *memo_comments = nullptr;
        // Page 4.
        QLabel *lbl_ImportInfo = nullptr, *lbl_newGroup = nullptr;
        // Page 5.
        QLabel *lbl_importProgress = nullptr;
        QLabel *memo_finished = nullptr;
        QLabel *lbl_notImported = nullptr;
        QPlainTextEdit *memo_notImported = nullptr;
    };
    Widgets ui;
    void IdentifySources();
    bool Retrieve();
    bool Summarise();
    bool Import();
    void sourceItemChanged(QListWidgetItem *item);
    void cellEdited(int col, int row);
    void checkToggled(int col, int row, bool checked);
    void importAllToggled(bool checked);
    void progress(QLabel *label, const QString &text, bool force = false);
    TImportStatus rowStatus(int row) const;
    // The status of a row from its cells, the database's keys and the rows before it.
    TImportStatus statusOf(int row) const;
    // After an edit of a section: the rows whose repeat of an earlier row may have changed.
    void refreshRepeated(int section);
    void sizeColumns();

    std::unique_ptr<QTemporaryDir> m_stagingDir;
    std::unique_ptr<TIniFile> m_ini;
    std::unique_ptr<TdmImport> m_store;
    std::unique_ptr<TOutlookConnect> m_outlook;
    std::unique_ptr<TWinAddressBook> m_wab;
    std::unique_ptr<TGoldMine> m_gm;
    TPrefs &m_prefs;
    ImportSettings m_settings;
    TKeyList m_emailKeys, m_lastNameKeys;
    TRepeatIndex m_repeats;  // the rows that repeat an earlier row of the file
    GoldMineLogin m_login;
    int m_row = 1;
    QString m_groupName;
    bool m_imported = false;
    bool m_changingSources = false;
    qint64 m_lastPaint = 0;
};
