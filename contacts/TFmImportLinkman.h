#pragma once

#include "LinkmanImport.h"
#include "LinkmanViewDialogs.h"
#include "TFmModal.h"

#include <atomic>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QThread;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "从文件中导入人脉": a wizard of three steps that maps the columns of a
// delimited text file onto the contact fields and saves every data record as
// a contact. The file is read and split on a thread of its own; the records
// are written a batch at a time, each batch one transaction, between which the
// dialog answers, shows the progress and may be cancelled ("取消").
class TFmImportLinkman : public TFmModal
{
    Q_OBJECT
public:
    static constexpr int kBatchRecords = 500;

    TFmImportLinkman(IDataInterface &data, LinkmanViewDialogs dialogs, QWidget *owner = nullptr);
    ~TFmImportLinkman() override;

    // The first failure text for leaving a step forward, empty when it may be left.
    static QString CheckStep(int step, const QString &fileName, int mappedCount);

    void ResetWizard();
    // Reads the file named in the box off this thread; sourceLoaded follows.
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
    // Starts importing every data record; importFinished follows. The dialog
    // ends with OK when all were imported. The closing message counts the
    // contacts added and updated, the records skipped and the values that
    // could not be read. False when a file is still being read.
    bool StartImport();
    // Asks the file's reading or the import to stop (after the batch being
    // written); what was written before stays.
    void CancelWork();
    // True once a batch was kept, also of an import that failed or was cancelled.
    bool storedAny() const { return m_storedAny; }
    bool busy() const { return m_worker != nullptr || m_importing; }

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
    QPushButton *btnCancelWork() const { return m_cancelWork; }
    QComboBox *cbEncoding() const { return m_encoding; }
    QLabel *lblReading() const { return m_reading; }

    void reject() override;

Q_SIGNALS:
    void sourceLoaded();
    void importFinished(bool completed);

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
    // Runs work on a thread of its own, then done on this one.
    void runOffThread(std::function<void()> work, std::function<void()> done);
    void setWorking(const QString &status);
    void importNextBatch();
    void finishImport(const QString &error, bool cancelled);

    IDataInterface &m_data;
    LinkmanViewDialogs m_dialogs;
    LinkmanImport m_import;
    int m_step = 0;
    bool m_importing = false;
    bool m_reloadPending = false;
    bool m_storedAny = false;
    std::atomic<bool> m_cancel = false;
    QThread *m_worker = nullptr;
    QList<TNameIndex> m_fields;
    LinkmanImport::Options m_options;
    LinkmanImport::Tally m_tally;
    QString m_typeIds;
    QString m_typeNames;
    QStackedWidget *m_pages;
    QLineEdit *m_file;
    QRadioButton *m_separators[3];
    QComboBox *m_encoding;
    QLabel *m_reading;
    QLabel *m_status;
    QPushButton *m_cancelWork;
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

// Shows the wizard; true when an import completed or kept some of the file.
bool ExecuteImportLinkman(IDataInterface &data, const LinkmanViewDialogs &dialogs, QWidget *owner);
