/*
 * Asks for a day and a scheduler view, and hands both back when the user confirms. ExecuteGoToDate
 * builds the dialog, fills it through setChoice, runs it and reads date() and kind() back only
 * after an accepted close. The OK path runs through accept(), which keeps the dialog open until
 * CheckDate returns an empty text. The combo carries each view as an int in its item data, so rows
 * are found by value and not by position.
 */
#include "GoToDateDialog.h"

#include "DateTimeUtils.h"
#include "DragPanel.h"
#include "NullableDateEdit.h"

#include <QComboBox>
#include <QFormLayout>

namespace {

struct KindName
{
    SchedulerViewKind kind;
    const char *name;
};
const KindName kKinds[] = {
    {SchedulerViewKind::Day, "日视图"},
    {SchedulerViewKind::WorkWeek, "工作周视图"},
    {SchedulerViewKind::Week, "周视图"},
    {SchedulerViewKind::Month, "月视图"},
};

} // namespace

GoToDateDialog::GoToDateDialog(QWidget *owner)
    : TFmModal(owner)
    , m_date(new NullableDateEdit(this))
    , m_kind(new QComboBox(this))
{
    setObjectName(QStringLiteral("GoToDateDialog"));
    setWindowTitle(QStringLiteral("转到日期"));
    setWindowFlags((windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
                   & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    m_date->setObjectName(QStringLiteral("deDate"));
    m_kind->setObjectName(QStringLiteral("cbbView"));
    for (const KindName &k : kKinds)
        m_kind->addItem(QString::fromUtf8(k.name), int(k.kind));

    auto *rows = new QFormLayout;
    rows->setContentsMargins(16, 14, 16, 14);
    rows->setSpacing(10);
    rows->addRow(QStringLiteral("日期："), m_date);
    rows->addRow(QStringLiteral("显示："), m_kind);
    StackAbovePanel(this, rows, MakeOkCancelPanel(this).panel);
    setChoice(QDate::currentDate(), SchedulerViewKind::Day);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

QString GoToDateDialog::CheckDate(const QDate &date)
{
    return date.isValid() ? QString() : QStringLiteral("请输入日期");
}

void GoToDateDialog::setChoice(const QDate &date, SchedulerViewKind kind)
{
    if (date.isValid())
        m_date->setDate(DateTimeUtils::fromDate(date));
    else
        m_date->clearValue();
    // Only the time line is added on demand. The findData test keeps a second call from adding it
    // twice; it lands in row 4, after the four kinds of kKinds.
    if (kind == SchedulerViewKind::TimeGrid && m_kind->findData(int(kind)) < 0)
        m_kind->addItem(QStringLiteral("时间线"), int(kind));
    // findData gives -1 for a kind that is not listed, and max turns that into row 0, the day
    // view.
    m_kind->setCurrentIndex(std::max(0, m_kind->findData(int(kind))));
}

QDate GoToDateDialog::date() const
{
    return m_date->isEmpty() ? QDate() : DateTimeUtils::toDate(m_date->date());
}

SchedulerViewKind GoToDateDialog::kind() const
{
    return SchedulerViewKind(m_kind->currentData().toInt());
}

void GoToDateDialog::accept()
{
    // Typed text has to be taken over first, because date() below reads the editor's value.
    if (!NullableEdit::TakeTypedValues(this))
        return;
    const QString failure = CheckDate(date());
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        return;
    }
    TFmModal::accept();
}

bool ExecuteGoToDate(QDate &date, SchedulerViewKind &kind, QWidget *owner)
{
    GoToDateDialog dialog(owner);
    dialog.setChoice(date, kind);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Written only after acceptance, so a cancelled dialog leaves the caller's values as they
    // were.
    date = dialog.date();
    kind = dialog.kind();
    return true;
}
