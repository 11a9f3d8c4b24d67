#pragma once

#include "DataInterface.h"
#include "RemindCheck.h"
#include "TFmModal.h"

#include <QStringList>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class RemindCommonPanel;
class RemindSchedulePanel;

// "提醒管理": gives one item (or several) exactly one reminder of any kind,
// changes its kind or removes it, and writes the reminder rows itself.
class TFmNewRemind : public TFmModal
{
    Q_OBJECT
public:
    TFmNewRemind(IDataInterface &data, QWidget *parentWindow = nullptr);
    ~TFmNewRemind() override;

    // Reads the item's reminder of kind by remindId (new records for the
    // other kinds) and shows it; a stored title or content replaces the given one.
    void LoadReminders(quint8 kind, const QString &remindId, quint8 jovType, const QStringList &itemIds,
                       const QString &title, const QString &content);

    // The checked kind, 0 for none.
    quint8 checkedKind() const;
    void checkKind(quint8 kind);
    // The chosen kind's reminder id; empty for none.
    QString chosenRemindId() const;

    // The batch command also points a single contact at its reminder (the
    // item editors store the returned id themselves).
    void setPointContacts(bool point) { m_pointContacts = point; }

    RemindCheck CheckControls() const;
    // Writes the rows in a transaction of its own (nested in the caller's);
    // false with the data interface's message, everything rolled back.
    bool SaveReminders(QString &errorText);

    QRadioButton *kindButton(quint8 kind) const { return m_kinds[kind]; }
    RemindSchedulePanel *schedule(quint8 kind) const { return m_schedules[kind]; }
    RemindCommonPanel *common() const { return m_common; }
    QGroupBox *gbTitle() const { return m_titleBox; }
    QLineEdit *edtTitle() const { return m_title; }
    QPlainTextEdit *mmoContent() const { return m_content; }

    void accept() override;
    void done(int result) override;

private:
    void showKind(quint8 kind);
    void readControls(const QString &itemId);
    void saveChosen(const QString &itemId);
    void saveForItems();

    IDataInterface &m_data;
    quint8 m_jovType = 0;
    bool m_pointContacts = false;
    QStringList m_itemIds;
    QString m_defaultTitle;
    QString m_defaultContent;
    TTimeRemind m_time;
    TDayRemind m_day;
    TWeekRemind m_week;
    TMonthRemind m_month;
    TYearRemind m_year;
    quint8 m_shownKind = 0xff;
    QRadioButton *m_kinds[6] = {};
    RemindSchedulePanel *m_schedules[6] = {};
    QWidget *m_dayGroup;
    RemindCommonPanel *m_common;
    QGroupBox *m_titleBox;
    QLineEdit *m_title;
    QPlainTextEdit *m_content;
};

// The dialog for one item of kind jovType. On OK the rows are written and
// kind and remindId name the item's reminder (0 and an empty id for none);
// false on cancel with both unchanged.
bool ExecuteItemRemind(quint8 &kind, QString &remindId, quint8 jovType, const QString &itemId, QWidget *owner,
                       const QString &title, const QString &content);
// The same for several items: each contact gets a reminder of its own and is
// pointed at it.
bool ExecuteRemindForItems(quint8 kind, quint8 jovType, const QStringList &itemIds, const QString &remindId,
                           const QString &title, const QString &content, QWidget *owner);
