/*
 * Shows one dialog class for five reminder kinds and passes a record through it. A show function
 * loads the record into the controls, runs the dialog and stores the controls back only after OK,
 * so a cancelled dialog leaves the caller's record as it was. Title and content are handled here,
 * the schedule and the remaining settings by two child panels. OK first takes over typed text and
 * then runs the checks in the kind's order; the dialog closes only when they pass.
 */
#include "TFmKindRemind.h"

#include "DragPanel.h"
#include "NullableEdit.h"
#include "LumaroApplication.h"
#include "RemindCommonPanel.h"
#include "RemindSchedulePanel.h"
#include "TFmShowRemind.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <functional>
#include <type_traits>

// The child panels belong to the dialog through their parent. The data interface is handed on to
// the common panel, so it has to outlive the dialog.
TFmKindRemind::TFmKindRemind(quint8 kind, IDataInterface &data, QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_kind(kind)
    , m_title(new QLineEdit(this))
    , m_content(new QPlainTextEdit(this))
    , m_schedule(new RemindSchedulePanel(kind, this))
    , m_common(new RemindCommonPanel(data, this))
{
    static const char *const names[] = {"TFmTimeRemind", "TFmDayRemind", "TFmWeekRemind", "TFmMonthRemind",
                                        "TFmYearRemind"};
    // Kinds count from 1 and the names from 0; the test keeps any other kind from reading outside
    // the array.
    if (kind >= RemindType::kTime && kind <= RemindType::kYear)
        setObjectName(QLatin1String(names[kind - 1]));
    setWindowTitle(captionOf(kind));
    m_content->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_content->setFixedHeight(80);
    // A one-time reminder takes its date and time from the schedule panel, so the periodic
    // settings are not shown.
    if (kind == RemindType::kTime)
        m_common->hidePeriodic();
    // The daily schedule panel has no controls, but it is still created so that m_schedule is
    // never null.
    if (kind == RemindType::kDay)
        m_schedule->hide();

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(16, 14, 16, 12);
    rows->setSpacing(10);
    auto *texts = new QFormLayout;
    texts->addRow(QStringLiteral("提醒标题"), m_title);
    texts->addRow(QStringLiteral("内容"), m_content);
    rows->addLayout(texts);
    rows->addWidget(m_schedule);
    rows->addWidget(m_common);

    // The texts are read at the click, so the preview shows what is typed at that moment, not the
    // loaded record.
    connect(m_common, &RemindCommonPanel::previewFrmClicked, this,
            [this] { PreviewRemindPopup(m_title->text(), m_content->toPlainText()); });

    StackAbovePanel(this, rows, MakeOkCancelPanel(this).panel);
    // Width is at least 460 and the 0 leaves the height to the layout. This comes after the hiding
    // above because hidden widgets take no room in the size hint.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

TFmKindRemind::~TFmKindRemind() = default;

QString TFmKindRemind::captionOf(quint8 kind)
{
    switch (kind) {
    case RemindType::kTime:
        return QStringLiteral("定时提醒");
    case RemindType::kDay:
        return QStringLiteral("天天提醒");
    case RemindType::kWeek:
        return QStringLiteral("每周提醒");
    case RemindType::kMonth:
        return QStringLiteral("每月提醒");
    // Any value other than the first four kinds gets the yearly caption.
    default:
        return QStringLiteral("每年提醒");
    }
}

// The schedule panel has no load overload for TDayRemind, so that call must vanish at compile
// time; an ordinary if would not compile. R has to match the kind the dialog was built with.
template <typename R>
void TFmKindRemind::LoadRemind(const R &remind)
{
    m_title->setText(remind.Title);
    m_content->setPlainText(remind.Content);
    if constexpr (!std::is_same_v<R, TDayRemind>)
        m_schedule->load(remind);
    m_common->load(remind);
}

// Meant to run after the checks have passed, and on the record that was loaded. The daily type
// skips the schedule panel for the same reason as in LoadRemind.
template <typename R>
void TFmKindRemind::StoreRemind(R &remind) const
{
    remind.Title = m_title->text();
    remind.Content = m_content->toPlainText();
    if constexpr (!std::is_same_v<R, TDayRemind>)
        m_schedule->store(remind);
    m_common->store(remind);
}

// Puts the checks into a list and runs them until one fails, so the user sees one message at a
// time. A weekly reminder is asked for its week days, then the start time, title and content, and
// last the way of reminding.
RemindCheck TFmKindRemind::CheckControls() const
{
    const auto title = [this]() -> RemindCheck {
        // Text made only of spaces counts as empty here, although StoreRemind keeps the text
        // untrimmed.
        if (m_title->text().trimmed().isEmpty())
            return {QStringLiteral("请输入提醒标题"), m_title};
        if (m_content->toPlainText().trimmed().isEmpty())
            return {QStringLiteral("请输入提醒内容"), m_content};
        return {};
    };
    // Each kind asks in its own order; the sound file gets the focus only
    // in the one-time and monthly dialogs.
    QList<std::function<RemindCheck()>> order;
    const auto schedule = [this] { return m_schedule->check(); };
    const auto start = [this] { return m_common->checkStartTime(); };
    const bool musicFocus = m_kind == RemindType::kTime || m_kind == RemindType::kMonth;
    const auto way = [this, musicFocus] { return m_common->checkWay(musicFocus); };
    // No start time check for this kind, because its schedule check already covers the time.
    if (m_kind == RemindType::kTime)
        order = {schedule, title, way};
    else if (m_kind == RemindType::kDay)
        order = {title, start, way};
    else
        order = {schedule, start, title, way};
    for (const auto &check : order) {
        const RemindCheck result = check();
        if (result.failed())
            return result;
    }
    return {};
}

// The typed values are taken over first so that the checks see them. If that fails, the checks are
// not run; in either failing case the dialog stays open.
void TFmKindRemind::accept()
{
    StopPreviewMusic();
    if (!NullableEdit::TakeTypedValues(this) || CheckControls().report(*this))
        return;
    TFmModal::accept();
}

// QDialog sends both acceptance and rejection through done, so the preview music also stops on
// cancel.
void TFmKindRemind::done(int result)
{
    StopPreviewMusic();
    TFmModal::done(result);
}

// The template bodies are in this file only, so each record type must be instantiated here; a
// further type without its two lines would fail to link.
template void TFmKindRemind::LoadRemind(const TTimeRemind &);
template void TFmKindRemind::LoadRemind(const TDayRemind &);
template void TFmKindRemind::LoadRemind(const TWeekRemind &);
template void TFmKindRemind::LoadRemind(const TMonthRemind &);
template void TFmKindRemind::LoadRemind(const TYearRemind &);
template void TFmKindRemind::StoreRemind(TTimeRemind &) const;
template void TFmKindRemind::StoreRemind(TDayRemind &) const;
template void TFmKindRemind::StoreRemind(TWeekRemind &) const;
template void TFmKindRemind::StoreRemind(TMonthRemind &) const;
template void TFmKindRemind::StoreRemind(TYearRemind &) const;

namespace {

// The controls are read after exec has returned, which works because the dialog object lives until
// the end of this function.
template <typename R>
bool executeKind(quint8 kind, R &remind, QWidget *owner)
{
    IDataInterface *data = LumaroApplication::dataInterface();
    if (!data)
        return false;
    TFmKindRemind dialog(kind, *data, owner);
    dialog.LoadRemind(remind);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.StoreRemind(remind);
    return true;
}

} // namespace

bool ExecuteTimeRemind(TTimeRemind &remind, QWidget *owner)
{
    return executeKind(RemindType::kTime, remind, owner);
}

bool ExecuteDayRemind(TDayRemind &remind, QWidget *owner)
{
    return executeKind(RemindType::kDay, remind, owner);
}

bool ExecuteWeekRemind(TWeekRemind &remind, QWidget *owner)
{
    return executeKind(RemindType::kWeek, remind, owner);
}

bool ExecuteMonthRemind(TMonthRemind &remind, QWidget *owner)
{
    return executeKind(RemindType::kMonth, remind, owner);
}

bool ExecuteYearRemind(TYearRemind &remind, QWidget *owner)
{
    return executeKind(RemindType::kYear, remind, owner);
}
