#pragma once

#include "LinkmanImport.h"
#include "LinkmanViewDialogs.h"
#include "TFmModal.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "从文件中导入人脉": a wizard of three steps that maps the columns of a
// delimited text file onto the contact fields and saves every data record as
// a contact. The whole import is one transaction: it is kept only when every
// record was saved.
class TFmImportLinkman : public TFmModal
{
    Q_OBJECT
public:
    TFmImportLinkman(IDataInterface &data, LinkmanViewDialogs dialogs, QWidget *owner = nullptr);

    // The first failure text for leaving a step forward, empty when it may be left.
    static QString CheckStep(int step, const QString &fileName, int mappedCount);

    void ResetWizard();
    void LoadSourceFile();
    // Maps the source item at sourceRow onto a local field; a source the field
    // had before goes back to the end of the source list.
    void MapSource(int sourceRow, int field);
    // Gives a local field's source back to the source list before beforeRow
    // (at the end when it is -1).
    void UnmapField(int field, int beforeRow = -1);
    void AutoMap();
    void CancelMap();
    void NextStep();
    void PriorStep();
    void SelectLinkmanType();
    // Imports every data record; true when all were kept and the dialog ended
    // with OK. The closing message counts the contacts added and updated and
    // the records skipped.
    bool StartImport();

    int step() const { return m_step; }
    QChar separator() const;
    QList<TNameIndex> mapping() const;
    int mappedCount() const;

    QLineEdit *btnSelFile() const { return m_file; }
    QRadioButton *rbSpeChar(int n) const { return m_separators[n - 1]; }
    QTreeWidget *lvSrc() const { return m_src; }
    QTreeWidget *lvPartnership() const { return m_map; }
    QRadioButton *rbExiststUpdate() const { return m_update; }
    QRadioButton *rbExiststNoImport() const { return m_noImport; }
    QLineEdit *edtSelectLinkmanType() const { return m_types; }
    QProgressBar *pbImport() const { return m_progress; }
    QPushButton *btnPre() const { return m_pre; }
    QPushButton *btnNext() const { return m_next; }
    QPushButton *btnStart() const { return m_start; }
    QPushButton *btnClose() const { return m_close; }

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildFilePage();
    QWidget *buildMappingPage();
    QWidget *buildOptionsPage();
    void chooseFile();
    void showStep();
    void addSource(const TNameIndex &source, int beforeRow = -1);
    void setMapping(int field, const TNameIndex &source);
    bool dropOn(QTreeWidget *list, const QPoint &pos, QObject *source);

    IDataInterface &m_data;
    LinkmanViewDialogs m_dialogs;
    LinkmanImport m_import;
    int m_step = 0;
    bool m_importing = false;
    QString m_typeIds;
    QString m_typeNames;
    QStackedWidget *m_pages;
    QLineEdit *m_file;
    QRadioButton *m_separators[3];
    QTreeWidget *m_src;
    QTreeWidget *m_map;
    QRadioButton *m_update;
    QRadioButton *m_noImport;
    QLineEdit *m_types;
    QProgressBar *m_progress;
    QPushButton *m_start;
    QPushButton *m_pre;
    QPushButton *m_next;
    QPushButton *m_close;
    QWidget *m_bottom;
};

// Shows the wizard; true when an import completed.
bool ExecuteImportLinkman(IDataInterface &data, const LinkmanViewDialogs &dialogs, QWidget *owner);
