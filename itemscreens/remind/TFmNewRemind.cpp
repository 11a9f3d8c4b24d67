/*
 * Lets the user choose one reminder kind, or none, for one or several items, and saves the choice
 * on OK. The dialog holds a record for each kind: choosing a kind loads its record into the
 * controls, and saving reads the controls back into that record alone. A single item gets the
 * chosen row while its rows of the other kinds are deleted; several contacts each get a new row
 * with an id of their own. The saves share one transaction, and a failed step leaves it by an
 * exception. LoadReminders must run before the dialog is shown, since it sets the items and their
 * type.
 */
#include "TFmNewRemind.h"

#include "DataTransaction.h"
#include "DragPanel.h"
#include "NullableEdit.h"
#include "LumaroApplication.h"
#include "RemindCommonPanel.h"
#include "RemindMusic.h"
#include "RemindSchedulePanel.h"
#include "TFmShowRemind.h"
#include "WaitCursor.h"
#include "wqjTools.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Turns a failed step into an exception, which is how the code inside RunInTransaction reports an
// error. An empty message is replaced because SaveReminders takes an empty text for success.
void ensure(bool ok, const QString &error)
{
    if (!ok)
        throw std::runtime_error((error.isEmpty() ? QStringLiteral("未知错误") : error).toStdString());
}

// Changes only the two ids, so a record filled once from the controls can be saved again for the
// next item.
template <typename R>
void stamp(R &remind, const QString &remindId, const QString &itemId)
{
    remind.RemindID = remindId;
    remind.JovID = itemId;
}

} // namespace

// The data interface is used until the dialog ends, so it has to outlive it.
TFmNewRemind::TFmNewRemind(IDataInterface &data, QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_data(data)
    , m_dayGroup(new QWidget(this))
    , m_common(new RemindCommonPanel(data, this))
    , m_titleBox(new QGroupBox(this))
    , m_title(new QLineEdit(m_titleBox))
    , m_content(new QPlainTextEdit(m_titleBox))
{
    setWindowTitle(QStringLiteral("提醒管理"));
    // The position of a caption is its kind number, with 0 for no reminder; the same number is the
    // button's id and its index in m_kinds.
    static const char *const captions[] = {"无提醒", "定时提醒", "每天提醒", "每周提醒", "每月提醒", "每年提醒"};
    auto *kinds = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    for (quint8 kind = 0; kind <= RemindType::kYear; ++kind) {
        m_kinds[kind] = new QRadioButton(QString::fromUtf8(captions[kind]), this);
        group->addButton(m_kinds[kind], kind);
        kinds->addWidget(m_kinds[kind]);
        // A change of choice toggles two buttons, one off and one on; only the one switched on
        // shows its kind.
        connect(m_kinds[kind], &QRadioButton::toggled, this, [this, kind](bool on) {
            if (on)
                showKind(kind);
        });
    }
    kinds->addStretch();

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(16, 14, 16, 12);
    rows->setSpacing(10);
    rows->addLayout(kinds);
    // The daily kind has no schedule panel, so code that walks or indexes m_schedules has to test
    // for null.
    m_schedules[RemindType::kDay] = nullptr;
    for (quint8 kind : {RemindType::kTime, RemindType::kWeek, RemindType::kMonth, RemindType::kYear}) {
        m_schedules[kind] = new RemindSchedulePanel(kind, this);
        m_schedules[kind]->hide();
        rows->addWidget(m_schedules[kind]);
    }
    m_dayGroup->hide();
    rows->addWidget(m_dayGroup);
    rows->addWidget(m_common);

    auto *texts = new QFormLayout(m_titleBox);
    m_content->setFixedHeight(70);
    texts->addRow(QStringLiteral("标题"), m_title);
    texts->addRow(QStringLiteral("内容"), m_content);
    rows->addWidget(m_titleBox);

    connect(m_common, &RemindCommonPanel::previewFrmClicked, this, [this] {
        // While the title box is in use, the typed texts replace the defaults before the preview.
        // Otherwise the preview shows the texts from LoadReminders.
        if (!m_titleBox->isHidden()) {
            m_defaultTitle = m_title->text();
            m_defaultContent = m_content->toPlainText();
        }
        PreviewRemindPopup(m_defaultTitle, m_defaultContent);
    });

    StackAbovePanel(this, rows, MakeOkCancelPanel(this).panel);
    // The manager offers no music preview: the kind dialogs do.
    m_common->btnPreviewMusic()->hide();
    // All five records are initialised, so that the user can switch to any kind, not just the one
    // that was stored.
    m_data.InitTimeRemind(m_time);
    m_data.InitDayRemind(m_day);
    m_data.InitWeekRemind(m_week);
    m_data.InitMonthRemind(m_month);
    m_data.InitYearRemind(m_year);
    // No button is checked yet, so this reaches showKind through the toggled signal.
    checkKind(RemindType::kNone);
}

TFmNewRemind::~TFmNewRemind() = default;

// Reads only the record of the given kind; the other four stay as they were initialised. An
// unknown kind is treated as none and nothing is read.
void TFmNewRemind::LoadReminders(quint8 kind, const QString &remindId, quint8 jovType, const QStringList &itemIds,
                                 const QString &title, const QString &content)
{
    m_jovType = jovType;
    m_itemIds = itemIds;
    m_defaultTitle = title;
    m_defaultContent = content;
    QString storedTitle;
    QString storedContent;
    // One generic lambda serves the five record types. It copies the two texts out so that the
    // code after the switch need not know which record was read.
    const auto read = [&](auto &remind, auto get) {
        (m_data.*get)(remind, remindId);
        storedTitle = remind.Title;
        storedContent = remind.Content;
    };
    switch (kind) {
    case RemindType::kTime:
        read(m_time, &IDataInterface::GetTimeRemind);
        break;
    case RemindType::kDay:
        read(m_day, &IDataInterface::GetDayRemind);
        break;
    case RemindType::kWeek:
        read(m_week, &IDataInterface::GetWeekRemind);
        break;
    case RemindType::kMonth:
        read(m_month, &IDataInterface::GetMonthRemind);
        break;
    case RemindType::kYear:
        read(m_year, &IDataInterface::GetYearRemind);
        break;
    default:
        kind = RemindType::kNone;
        break;
    }
    // Stored text wins over the caller's only when it holds more than spaces: a stored title of "
    // " leaves the caller's title in place.
    if (!storedTitle.trimmed().isEmpty())
        m_defaultTitle = storedTitle;
    if (!storedContent.trimmed().isEmpty())
        m_defaultContent = storedContent;
    // A value that is no kind, so that showKind does not return early. Without it, loading a
    // record of the kind already on show would leave the old values in the controls.
    m_shownKind = 0xff;
    checkKind(kind);
    // Only contacts have a title and content that can be edited here; for other types the box is
    // hidden and the record's texts are left alone.
    if (jovType == JovType::kLinkman) {
        m_title->setText(m_defaultTitle);
        m_content->setPlainText(m_defaultContent);
        m_titleBox->show();
    } else {
        m_titleBox->hide();
    }
    // The title box changes the height the rows need.
    setMinimumSize(0, 0);
    // setFixedSize pins both the minimum and the maximum, so both are lifted before a new size is
    // worked out.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Drops the cached sizes, so that the hint below counts the title box as it is now, shown or
    // hidden.
    layout()->invalidate();
    layout()->activate();
    // At least 480 wide; the 0 leaves the height to the rows.
    setFixedSize(layout()->sizeHint().expandedTo(QSize(480, 0)));
}

quint8 TFmNewRemind::checkedKind() const
{
    for (quint8 kind = 0; kind <= RemindType::kYear; ++kind) {
        if (m_kinds[kind]->isChecked())
            return kind;
    }
    return RemindType::kNone;
}

// Checking a button that is already checked emits no toggled signal, so that case calls showKind
// itself. The kind is used as an index and must be between 0 and the yearly kind.
void TFmNewRemind::checkKind(quint8 kind)
{
    if (m_kinds[kind]->isChecked())
        showKind(kind);
    else
        m_kinds[kind]->setChecked(true);
}

// Gives the id from the record held in the dialog, or an empty text for no reminder. The result
// changes once saveForItems stamps new ids on the records.
QString TFmNewRemind::chosenRemindId() const
{
    switch (checkedKind()) {
    case RemindType::kTime:
        return m_time.RemindID;
    case RemindType::kDay:
        return m_day.RemindID;
    case RemindType::kWeek:
        return m_week.RemindID;
    case RemindType::kMonth:
        return m_month.RemindID;
    case RemindType::kYear:
        return m_year.RemindID;
    default:
        return QString();
    }
}

// Loads the controls from the held record, not from the database. Nothing is read back from the
// kind shown before, so returning to a kind shows its held record again.
void TFmNewRemind::showKind(quint8 kind)
{
    if (kind == m_shownKind)
        return;
    m_shownKind = kind;
    for (RemindSchedulePanel *panel : m_schedules) {
        if (panel)
            panel->setVisible(panel->kind() == kind);
    }
    m_dayGroup->setVisible(kind == RemindType::kDay);
    m_common->setActive(kind != RemindType::kNone);
    // A one-time reminder has its time in the schedule panel; the other kinds use the periodic
    // settings of the common panel.
    m_common->setPeriodic(kind != RemindType::kTime);
    switch (kind) {
    case RemindType::kTime:
        m_schedules[kind]->load(m_time);
        m_common->load(m_time);
        break;
    case RemindType::kDay:
        m_common->load(m_day);
        break;
    case RemindType::kWeek:
        m_schedules[kind]->load(m_week);
        m_common->load(m_week);
        break;
    case RemindType::kMonth:
        m_schedules[kind]->load(m_month);
        m_common->load(m_month);
        break;
    case RemindType::kYear:
        m_schedules[kind]->load(m_year);
        m_common->load(m_year);
        break;
    default:
        // There is no record to load, so the id of the kind shown before is cleared from the
        // common panel.
        m_common->setRemindId(QString());
        break;
    }
}

// No reminder needs no checks. Otherwise the order is schedule, start time and way, and the first
// failure is returned.
RemindCheck TFmNewRemind::CheckControls() const
{
    const quint8 kind = checkedKind();
    if (kind == RemindType::kNone)
        return {};
    if (m_schedules[kind]) {
        const RemindCheck failure = m_schedules[kind]->check();
        if (failure.failed())
            return failure;
    }
    // The one-time schedule check has already asked for the time.
    if (kind != RemindType::kTime) {
        const RemindCheck failure = m_common->checkStartTime();
        if (failure.failed())
            return failure;
    }
    return m_common->checkWay(false);
}

// Updates only the record of the chosen kind, and none when no reminder is chosen. The way
// settings go through the lambda for all kinds, while the schedule is stored beside it because the
// daily kind has no panel.
void TFmNewRemind::readControls(const QString &itemId)
{
    const bool ownText = m_jovType == JovType::kLinkman;
    const auto read = [&](auto &remind) {
        m_common->store(remind);
        remind.JovID = itemId;
        remind.JovType = qint8(m_jovType);
        // For other types the title box is hidden and was not filled, so reading it would
        // overwrite the record's texts.
        if (ownText) {
            remind.Title = m_title->text();
            remind.Content = m_content->toPlainText();
        }
    };
    switch (checkedKind()) {
    case RemindType::kTime:
        m_schedules[RemindType::kTime]->store(m_time);
        read(m_time);
        break;
    case RemindType::kDay:
        read(m_day);
        break;
    case RemindType::kWeek:
        m_schedules[RemindType::kWeek]->store(m_week);
        read(m_week);
        break;
    case RemindType::kMonth:
        m_schedules[RemindType::kMonth]->store(m_month);
        read(m_month);
        break;
    case RemindType::kYear:
        m_schedules[RemindType::kYear]->store(m_year);
        read(m_year);
        break;
    default:
        break;
    }
}

// Saves the chosen kind's row for the item and deletes the rows of the other
// kinds by the ids held; deleting a row that does not exist succeeds.
void TFmNewRemind::saveChosen(const QString &itemId)
{
    const quint8 kind = checkedKind();
    QString error;
    // Called once per record type and either saves or deletes. With the weekly kind chosen, the
    // week row is saved and the other four are deleted; with none chosen, all five are deleted.
    // The first failure throws, and the remaining calls are not made.
    const auto keep = [&](quint8 own, auto &remind, auto save, auto remove) {
        if (kind == own) {
            remind.JovID = itemId;
            ensure((m_data.*save)(remind, error), error);
        } else {
            ensure((m_data.*remove)(remind.RemindID, error), error);
        }
    };
    keep(RemindType::kTime, m_time, &IDataInterface::SaveTimeRemind, &IDataInterface::DeleteTimeRemind);
    keep(RemindType::kDay, m_day, &IDataInterface::SaveDayRemind, &IDataInterface::DeleteDayRemind);
    keep(RemindType::kWeek, m_week, &IDataInterface::SaveWeekRemind, &IDataInterface::DeleteWeekRemind);
    keep(RemindType::kMonth, m_month, &IDataInterface::SaveMonthRemind, &IDataInterface::DeleteMonthRemind);
    keep(RemindType::kYear, m_year, &IDataInterface::SaveYearRemind, &IDataInterface::DeleteYearRemind);
}

// Every contact gets a reminder of its own, with its own copy of the sound
// file; the file chosen in the dialog hangs on an id that no row keeps.
void TFmNewRemind::saveForItems()
{
    WaitCursor wait;
    const quint8 kind = checkedKind();
    // Kept before the loop, because stamping gives every record a new id and the sound file still
    // hangs on this one.
    const QString chosenId = chosenRemindId();
    // The first item's id is only a start value here; stamp replaces it for each contact.
    readControls(m_itemIds.first());
    if (m_jovType != JovType::kLinkman)
        return;
    QString error;
    for (const QString &itemId : std::as_const(m_itemIds)) {
        // One id per contact links its row, its copy of the sound and the entry in the contact
        // itself.
        const QString remindId = CreateGUIDString();
        stamp(m_time, remindId, itemId);
        stamp(m_day, remindId, itemId);
        stamp(m_week, remindId, itemId);
        stamp(m_month, remindId, itemId);
        stamp(m_year, remindId, itemId);
        if (kind != RemindType::kNone) {
            bool saved = true;
            switch (kind) {
            case RemindType::kTime:
                saved = m_data.SaveTimeRemind(m_time, error);
                break;
            case RemindType::kDay:
                saved = m_data.SaveDayRemind(m_day, error);
                break;
            case RemindType::kWeek:
                saved = m_data.SaveWeekRemind(m_week, error);
                break;
            case RemindType::kMonth:
                saved = m_data.SaveMonthRemind(m_month, error);
                break;
            default:
                saved = m_data.SaveYearRemind(m_year, error);
                break;
            }
            ensure(saved, error);
            // An exception here leaves the loop at once, so contacts later in the list are not
            // reached.
            ensure(RemindMusic::copy(m_data, chosenId, remindId, error), error);
        }
        // Choosing no reminder writes an empty id and kind 0 to the contact instead of the new id,
        // for which no row was saved.
        m_data.SetLinkmanRemind(itemId, kind == RemindType::kNone ? QString() : remindId, kind);
    }
    // Must come after the loop, since every copy reads the sound from this id. The id is empty
    // when no reminder was chosen, and then there is nothing to delete.
    if (!chosenId.isEmpty())
        m_data.DeleteItemAttachs(chosenId);
}

// Without items there is nothing to write and the result is success. One item goes through
// readControls and saveChosen, more than one through saveForItems.
bool TFmNewRemind::SaveReminders(QString &errorText)
{
    if (m_itemIds.isEmpty())
        return true;
    const QString failure = RunInTransaction(m_data, [this] {
        if (m_itemIds.size() > 1) {
            saveForItems();
            return;
        }
        const QString itemId = m_itemIds.first();
        readControls(itemId);
        saveChosen(itemId);
        // The contact is pointed at its reminder here only if setPointContacts asked for it.
        // ExecuteItemRemind does not, and hands the kind and id back to its caller instead.
        if (m_pointContacts && m_jovType == JovType::kLinkman)
            m_data.SetLinkmanRemind(itemId, chosenRemindId(), checkedKind());
    });
    // An empty text from RunInTransaction means success, so errorText is also emptied in that
    // case.
    errorText = failure;
    return failure.isEmpty();
}

// Saving happens before the dialog closes: if it fails, the message is shown and the dialog stays
// open with the entries intact, so the user can try again or cancel.
void TFmNewRemind::accept()
{
    StopPreviewMusic();
    if (!NullableEdit::TakeTypedValues(this) || CheckControls().report(*this))
        return;
    QString error;
    if (!SaveReminders(error)) {
        ShowInfo(QStringLiteral("保存失败，下列信息供参看:%1").arg(error));
        return;
    }
    TFmModal::accept();
}

// Stops the preview on every way of closing that passes through done, cancel included.
void TFmNewRemind::done(int result)
{
    StopPreviewMusic();
    TFmModal::done(result);
}

// kind and remindId go both ways: they choose what is loaded and are overwritten only after OK,
// when the row is already saved. Choosing no reminder returns kind 0 and an empty id.
bool ExecuteItemRemind(quint8 &kind, QString &remindId, quint8 jovType, const QString &itemId, QWidget *owner,
                       const QString &title, const QString &content)
{
    IDataInterface *data = LumaroApplication::dataInterface();
    if (!data)
        return false;
    TFmNewRemind dialog(*data, owner);
    dialog.LoadReminders(kind, remindId, jovType, QStringList{itemId}, title, content);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    kind = dialog.checkedKind();
    remindId = dialog.chosenRemindId();
    return true;
}

// The chosen kind and id are not handed back, so pointing the contacts has to be switched on
// before exec. That matters for a list of one item; for several, saveForItems does it regardless.
bool ExecuteRemindForItems(quint8 kind, quint8 jovType, const QStringList &itemIds, const QString &remindId,
                           const QString &title, const QString &content, QWidget *owner)
{
    IDataInterface *data = LumaroApplication::dataInterface();
    if (!data)
        return false;
    TFmNewRemind dialog(*data, owner);
    dialog.LoadReminders(kind, remindId, jovType, itemIds, title, content);
    dialog.setPointContacts(true);
    return dialog.exec() == QDialog::Accepted;
}
