#pragma once
// The contact editor: adds, edits and deletes one contact record (one person or a couple,
// the home address, two work addresses, the sponsor and both personal profiles). It edits
// the data module's current-contact cursor and its two profile rows; nothing is stored
// until the user saves. One instance lives for the whole run.
#include <QDialog>
#include <QHash>
#include <QTimer>

class Tdm;
class TPrefs;
class FieldBinder;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class SponsorModel;

class TFrmEditRecord : public QDialog {
    Q_OBJECT
public:
    enum Result { Cancelled = 0, Saved = 1, Deleted = 2 };

    explicit TFrmEditRecord(Tdm &data, TPrefs &prefs, QWidget *parent = nullptr);
    ~TFrmEditRecord() override;

    // Adds a new contact; true when it was saved. Its id is then the module's dmTPeople "id".
    bool AddContact();
    Result EditContact(int id);
    // Opens on the personal information of contact 1 (primary) or contact 2.
    Result EditProfile(int id, bool primary);

    QString mode() const { return m_mode; }  // "Add", "Edit" or "EditPersonal"
    int contactId() const { return m_id; }
    bool edits(const Tdm &data) const { return &m_dm == &data; }  // made for that module

    // The 250 ms check: "&Save", "OK" and the status bar follow the rows' state.
    void CheckChanges();
    // The buttons, as the user presses them.
    void OkClicked();
    void SaveClicked();
    void CancelClicked();
    void DeleteClicked();
    void NoSponsorClicked();
    void FirstName1Left();
    void FirstName2Left();

    // The edit field bound to a column of people ("c1_fname") or of a profile row
    // ("birthplace", person 1 or 2); null when there is none.
    QLineEdit *edit(const QString &column) const { return m_edits.value(column); }
    QLineEdit *profileEdit(const QString &column, int person) const
    {
        return m_edits.value(column + QLatin1Char('#') + QString::number(person));
    }
    QButtonGroup *profileChoice(const QString &column, int person) const
    {
        return m_choices.value(column + QLatin1Char('#') + QString::number(person));
    }

    // Closed from code (the program ending with the editor open): the same as Cancel, so
    // nothing typed is half stored and a new contact's rows are taken back.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Tdm &m_dm;
    TPrefs &m_prefs;
    struct Widgets {
        QLabel *lbl_name = nullptr;
        QTabWidget *PageControl1 = nullptr;
        QStatusBar *StatusBar1 = nullptr;
        QWidget *TS_Contact1 = nullptr;
        QWidget *TS_Work1 = nullptr;
        QWidget *TS_Work2 = nullptr;
        QWidget *TS_Personal1 = nullptr;
        QWidget *TS_Personal2 = nullptr;
        QPushButton *bb_delete = nullptr;
        QPushButton *bb_cancel = nullptr;
        QPushButton *bb_save = nullptr;
        QPushButton *bb_ok = nullptr;
        QLabel *lbl_Sponsor = nullptr;
        QComboBox *DBLC_Sponsor = nullptr;
        QPushButton *btn_NoSponsor = nullptr;
        QComboBox *DBLC_Title1 = nullptr;
        QComboBox *DBLC_Title2 = nullptr;
        QLabel *lbl_Work1For = nullptr;
        QLabel *lbl_Work2For = nullptr;
        QLabel *lbl_Personal1For = nullptr;
        QLabel *lbl_Personal2For = nullptr;
        // the profile sections
        QStackedWidget *Sections1 = nullptr;
        QStackedWidget *Sections2 = nullptr;
        QButtonGroup *SectionButtons1 = nullptr;
        QButtonGroup *SectionButtons2 = nullptr;
    };
    Widgets ui;

    QWidget *BuildHomePage();
    QWidget *BuildWorkPage(int person);
    QWidget *BuildPersonalPage(int person);
    QWidget *BuildSection(int person, int section, FieldBinder *binder);
    void FillLookups();
    SponsorModel *sponsors() const;
    void LoadFields();
    void SetCaptions(int id);
    void CaptionPerson1(const QString &first);
    void ShowPerson2(const QString &first);
    bool Dirty() const;
    bool CheckLastName();
    bool SaveContact();
    void CancelEdits();
    int Run();

    QString m_mode;
    QString m_first1, m_first2;  // the first names the tab captions are built from
    void FitTabCaptions();
    int m_id = 0;
    bool m_lastDirty = false;
    bool m_dirtyKnown = false;
    bool m_edited = false;  // the user changed a field since the editor opened
    QTimer m_checkTimer;
    FieldBinder *m_people = nullptr;
    FieldBinder *m_x1 = nullptr;
    FieldBinder *m_x2 = nullptr;
    QHash<QString, QLineEdit *> m_edits;
    QHash<QString, QButtonGroup *> m_choices;
};

// The contact editor of the running program; null until it is prepared or first needed.
extern TFrmEditRecord *FrmEditRecord;
// The contact editor of data, created on first use as a child of owner (which ends it) and
// reused while the module stays the same; one made for another module is replaced.
TFrmEditRecord *EditRecordForm(Tdm &data, TPrefs &prefs, QWidget *owner);
// Builds the one editor ahead of its first use and lays it out (styles, fonts, sizes), so
// that its first opening costs no more than a later one. Nothing is shown or read.
void PrepareEditRecordForm(Tdm &data, TPrefs &prefs, QWidget *owner);
