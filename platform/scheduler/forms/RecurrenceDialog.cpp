/*
 * Edits the recurrence of a series: how often it repeats, on which days, and where it ends.
 * setPattern spreads a RecurrencePattern over the controls and pattern() gathers it again, so the
 * two must stay mirror images. Button ids, combo rows and page numbers stand for enum values and
 * field values, which makes the order of the name tables and of the widgets matter. accept() lets
 * a pattern through only when CheckPattern finds no failure. ExecuteRecurrence wraps the whole run
 * and tells a changed pattern, a removed recurrence and a cancel apart.
 */
#include "RecurrenceDialog.h"

#include "DragPanel.h"
#include "NullableDateEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using Frequency = RecurrencePattern::Frequency;
using Range = RecurrencePattern::Range;
using DayMode = RecurrencePattern::DayMode;

// Monday first, as in Qt::DayOfWeek: index 0 is day 1 and index 6 is day 7. The check boxes and
// the weekday combo both rely on this order.
const char *const kWeekdayNames[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
// Row 4 stands for RecurrencePattern::kLast; rows 0 to 3 stand for weeks 1 to 4. weekOfMonthIndex
// and pattern() convert between the two.
const char *const kWeekOfMonthNames[] = {"第一个", "第二个", "第三个", "第四个", "最后一个"};
// Indexed by the id of the checked frequency button, so the order must match kindNames in the
// constructor.
const char *const kUnits[] = {"天", "周", "个月", "年"};

QSpinBox *makeSpin(int minimum, int maximum, QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setMinimumWidth(64);
    return spin;
}

// The layout has no parent yet. Once the caller adds it to a layout that is installed on a widget,
// Qt moves the listed widgets under that widget. The stretch at the end keeps them packed to the
// left.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    for (QWidget *widget : widgets)
        line->addWidget(widget);
    line->addStretch(1);
    return line;
}

// Maps a week of the month to its combo row: 2 gives row 1 and kLast gives row 4. Other values are
// clamped to rows 0 to 3, so 0 gives row 0.
int weekOfMonthIndex(int weekOfMonth)
{
    return weekOfMonth == RecurrencePattern::kLast ? 4 : qBound(0, weekOfMonth - 1, 3);
}

} // namespace

RecurrenceDialog::RecurrenceDialog(QWidget *owner)
    : TFmModal(owner)
    , m_frequencies(new QButtonGroup(this))
    , m_interval(makeSpin(1, 999, this))
    , m_unit(new QLabel(this))
    , m_pages(new QStackedWidget(this))
    , m_monthLabel(new QLabel(QStringLiteral("月份"), this))
    , m_month(new QComboBox(this))
    , m_onDay(new QRadioButton(QStringLiteral("第"), this))
    , m_day(makeSpin(1, 31, this))
    , m_onWeekday(new QRadioButton(this))
    , m_weekOfMonth(new QComboBox(this))
    , m_weekday(new QComboBox(this))
    , m_startLabel(new QLabel(this))
    , m_ranges(new QButtonGroup(this))
    , m_count(makeSpin(1, 999, this))
    , m_until(new NullableDateEdit(this))
    , m_remove(new QPushButton(QStringLiteral("删除循环")))
{
    setObjectName(QStringLiteral("RecurrenceDialog"));
    setWindowTitle(QStringLiteral("循环"));
    setWindowFlags((windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
                   & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));

    // Pattern: the kind at the left, its details at the right.
    auto *patternBox = new QGroupBox(QStringLiteral("循环模式"), this);
    auto *kinds = new QVBoxLayout;
    const char *kindNames[] = {"按天", "按周", "按月", "按年"};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QRadioButton(QString::fromUtf8(kindNames[i]), patternBox);
        // The id doubles as the Frequency value: frequencyButton() and pattern() cast between the
        // two. Reordering the names without the enum would store the wrong frequency.
        m_frequencies->addButton(button, i);
        kinds->addWidget(button);
    }
    kinds->addStretch(1);

    auto *every = new QLabel(QStringLiteral("每"), patternBox);
    m_unit->setMinimumWidth(40);

    // Page order matters to showFrequency: 0 is daily, 1 weekly, and 2 is shared by monthly and
    // yearly.
    m_pages->addWidget(new QWidget(m_pages)); // daily: the interval says it all
    auto *weekPage = new QWidget(m_pages);
    auto *weekGrid = new QGridLayout(weekPage);
    weekGrid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 7; ++i) {
        m_weekdays[i] = new QCheckBox(QString::fromUtf8(kWeekdayNames[i]), weekPage);
        // Four boxes to a row: Thursday (i = 3) ends row 0, and Sunday (i = 6) goes to row 1,
        // column 2.
        weekGrid->addWidget(m_weekdays[i], i / 4, i % 4);
    }
    m_pages->addWidget(weekPage);

    auto *monthPage = new QWidget(m_pages);
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(QStringLiteral("%1月").arg(m));
    for (const char *name : kWeekOfMonthNames)
        m_weekOfMonth->addItem(QString::fromUtf8(name));
    for (const char *name : kWeekdayNames)
        m_weekday->addItem(QString::fromUtf8(name));
    // The group makes the two ways of naming a day exclude each other, apart from the frequency
    // and range buttons, which have groups of their own.
    auto *dayGroup = new QButtonGroup(monthPage);
    dayGroup->addButton(m_onDay);
    dayGroup->addButton(m_onWeekday);
    auto *monthRows = new QVBoxLayout(monthPage);
    monthRows->setContentsMargins(0, 0, 0, 0);
    monthRows->addLayout(row({m_monthLabel, m_month}));
    monthRows->addLayout(row({m_onDay, m_day, new QLabel(QStringLiteral("天"), monthPage)}));
    monthRows->addLayout(row({m_onWeekday, m_weekOfMonth, m_weekday}));
    monthRows->addStretch(1);
    m_pages->addWidget(monthPage);

    auto *details = new QVBoxLayout;
    details->addLayout(row({every, m_interval, m_unit}));
    details->addWidget(m_pages);
    auto *patternRows = new QHBoxLayout(patternBox);
    patternRows->addLayout(kinds);
    auto *rule = new QFrame(patternBox);
    rule->setFrameShape(QFrame::VLine);
    rule->setFrameShadow(QFrame::Sunken);
    patternRows->addWidget(rule);
    patternRows->addLayout(details, 1);

    // Range: from the series' start, open-ended, a number of times or up to a day.
    auto *rangeBox = new QGroupBox(QStringLiteral("重复范围"), this);
    auto *noEnd = new QRadioButton(QStringLiteral("无结束日期"), rangeBox);
    auto *times = new QRadioButton(QStringLiteral("重复"), rangeBox);
    auto *until = new QRadioButton(QStringLiteral("结束于"), rangeBox);
    // Range values serve as button ids, so pattern() can cast the checked id straight back.
    m_ranges->addButton(noEnd, static_cast<int>(Range::NoEnd));
    m_ranges->addButton(times, static_cast<int>(Range::Count));
    m_ranges->addButton(until, static_cast<int>(Range::Until));
    m_until->setMinimumWidth(140);
    auto *rangeRows = new QVBoxLayout(rangeBox);
    rangeRows->addWidget(m_startLabel);
    rangeRows->addWidget(noEnd);
    rangeRows->addLayout(row({times, m_count, new QLabel(QStringLiteral("次"), rangeBox)}));
    rangeRows->addLayout(row({until, m_until}));

    m_interval->setObjectName(QStringLiteral("edtInterval"));
    m_day->setObjectName(QStringLiteral("edtDay"));
    m_count->setObjectName(QStringLiteral("edtCount"));
    m_until->setObjectName(QStringLiteral("deUntil"));
    m_remove->setObjectName(QStringLiteral("btnRemoveRecurrence"));
    m_remove->setEnabled(false);
    // done() closes the dialog with its own result code and does not pass through accept(), so
    // removal works even when the fields hold an invalid pattern.
    connect(m_remove, &QPushButton::clicked, this, [this] { done(kRemoved); });

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(16, 14, 16, 14);
    rows->setSpacing(10);
    rows->addWidget(patternBox);
    rows->addWidget(rangeBox);
    StackAbovePanel(this, rows, MakeOkCancelPanel(this, {m_remove}).panel);

    // idClicked comes only from user clicks, not from setChecked, which is why setPattern calls
    // showFrequency itself.
    connect(m_frequencies, &QButtonGroup::idClicked, this, [this] { showFrequency(); });
    // The start has to be set first, since the default pattern on the next line is derived from
    // m_start.
    setSeriesStart(QDate::currentDate());
    setPattern(RecurrencePattern::defaultFor(m_start));
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

// Null when no button has that id. setPattern uses the result without a test, so the frequency it
// is given must be one of the four offered.
QRadioButton *RecurrenceDialog::frequencyButton(Frequency frequency) const
{
    return qobject_cast<QRadioButton *>(m_frequencies->button(static_cast<int>(frequency)));
}

QRadioButton *RecurrenceDialog::rangeButton(Range range) const
{
    return qobject_cast<QRadioButton *>(m_ranges->button(static_cast<int>(range)));
}

void RecurrenceDialog::setRemovable(bool removable)
{
    m_remove->setEnabled(removable);
}

// Brings the unit, the page and the month row in line with the checked frequency. For yearly (id
// 3) the unit is kUnits[3], the page is 2 and the month combo is visible; monthly (id 2) shows the
// same page without it.
void RecurrenceDialog::showFrequency()
{
    // checkedId() is -1 while nothing is checked; that is treated as daily, which also keeps the
    // index into kUnits valid.
    const int kind = qMax(0, m_frequencies->checkedId());
    m_unit->setText(QString::fromUtf8(kUnits[kind]));
    m_pages->setCurrentIndex(qMin(kind, 2));
    const bool yearly = kind == static_cast<int>(Frequency::Yearly);
    m_monthLabel->setVisible(yearly);
    m_month->setVisible(yearly);
}

// Besides the label, the start feeds the defaults in pattern() and the end date check in accept().
void RecurrenceDialog::setSeriesStart(const QDate &start)
{
    m_start = start;
    m_startLabel->setText(QStringLiteral("开始：") + start.toString(QStringLiteral("yyyy-MM-dd")));
}

// Fills all controls, including those the current frequency hides. Values out of range are pulled
// in by the spin boxes and qBound, so an interval of 0 is shown, and later read back, as 1.
void RecurrenceDialog::setPattern(const RecurrencePattern &pattern)
{
    frequencyButton(pattern.frequency)->setChecked(true);
    m_interval->setValue(pattern.interval);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        weekdayBox(day)->setChecked(pattern.weekdays & RecurrencePattern::weekdayBit(day));
    m_month->setCurrentIndex(qBound(1, pattern.month, 12) - 1);
    (pattern.dayMode == DayMode::DayOfMonth ? m_onDay : m_onWeekday)->setChecked(true);
    m_day->setValue(pattern.dayOfMonth);
    m_weekOfMonth->setCurrentIndex(weekOfMonthIndex(pattern.weekOfMonth));
    m_weekday->setCurrentIndex(qBound(1, pattern.weekday, 7) - 1);
    rangeButton(pattern.range)->setChecked(true);
    m_count->setValue(pattern.count);
    if (pattern.until.isValid())
        m_until->setDate(DateTimeUtils::fromDate(pattern.until));
    else
        m_until->clearValue();
    showFrequency();
}

// Reads every control whatever the frequency, so a weekly pattern also carries the month page's
// values. Starting from defaultFor() gives a value to any field that has no control here.
RecurrencePattern RecurrenceDialog::pattern() const
{
    RecurrencePattern p = RecurrencePattern::defaultFor(m_start);
    p.frequency = static_cast<Frequency>(qMax(0, m_frequencies->checkedId()));
    p.interval = m_interval->value();
    // Cleared first, since the default may already hold weekday bits that the user has unchecked.
    p.weekdays = 0;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        if (weekdayBox(day)->isChecked())
            p.weekdays |= RecurrencePattern::weekdayBit(day);
    }
    p.month = m_month->currentIndex() + 1;
    p.dayMode = m_onWeekday->isChecked() ? DayMode::NthWeekday : DayMode::DayOfMonth;
    p.dayOfMonth = m_day->value();
    // The reverse of weekOfMonthIndex: row 4 becomes kLast, and row 1 becomes week 2.
    p.weekOfMonth = m_weekOfMonth->currentIndex() == 4 ? RecurrencePattern::kLast : m_weekOfMonth->currentIndex() + 1;
    p.weekday = m_weekday->currentIndex() + 1;
    p.range = static_cast<Range>(qMax(0, m_ranges->checkedId()));
    p.count = m_count->value();
    p.until = m_until->isEmpty() ? QDate() : DateTimeUtils::toDate(m_until->date());
    return p;
}

// Returns the text of the first rule broken, or an empty string when the pattern can be taken.
// Only fields that the chosen frequency and range use are tested, so leftovers in the others do no
// harm.
QString RecurrenceDialog::CheckPattern(const RecurrencePattern &pattern, const QDate &start)
{
    if (pattern.interval < 1 || pattern.interval > 999)
        return QStringLiteral("间隔必须在1到999之间");
    switch (pattern.frequency) {
    case Frequency::Daily:
        break;
    case Frequency::Weekly:
        // Only the low seven bits count as weekdays; a mask with nothing but higher bits is
        // refused as empty.
        if ((pattern.weekdays & 0x7f) == 0)
            return QStringLiteral("请至少选择一个星期几");
        break;
    case Frequency::Monthly:
    case Frequency::Yearly:
        // For monthly, day 31 passes although some months are shorter. Yearly has a fixed month,
        // so 31 April is refused below.
        if (pattern.dayMode == DayMode::DayOfMonth) {
            if (pattern.dayOfMonth < 1 || pattern.dayOfMonth > 31)
                return QStringLiteral("日期必须在1到31之间");
            // 2000 is a leap year: 29 February passes, 30 February does not.
            if (pattern.frequency == Frequency::Yearly && !QDate(2000, pattern.month, pattern.dayOfMonth).isValid())
                return QStringLiteral("所选月份没有这一天");
        }
        break;
    }
    if (pattern.range == Range::Count && pattern.count < 1)
        return QStringLiteral("重复次数必须大于0");
    if (pattern.range == Range::Until) {
        if (!pattern.until.isValid())
            return QStringLiteral("请输入结束日期");
        // An end on the start day itself passes. With an invalid start there is nothing to compare
        // with, and the test is skipped.
        if (start.isValid() && pattern.until < start)
            return QStringLiteral("结束日期不能早于开始日期");
    }
    return QString();
}

void RecurrenceDialog::accept()
{
    // Comes before pattern() so that an end date still being typed is part of what gets checked.
    // On false the dialog stays open.
    if (!NullableEdit::TakeTypedValues(this))
        return;
    const QString failure = CheckPattern(pattern(), m_start);
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        return;
    }
    TFmModal::accept();
}

RecurrenceChoice ExecuteRecurrence(RecurrencePattern &pattern, const QDate &start, bool removable, QWidget *owner)
{
    RecurrenceDialog dialog(owner);
    dialog.setSeriesStart(start);
    dialog.setPattern(pattern);
    dialog.setRemovable(removable);
    // The dialog's result code decides the answer. The caller's pattern is overwritten only on
    // Accepted; after removal or cancel it keeps its old value.
    switch (dialog.exec()) {
    case QDialog::Accepted:
        pattern = dialog.pattern();
        return RecurrenceChoice::Changed;
    case RecurrenceDialog::kRemoved:
        return RecurrenceChoice::Removed;
    default:
        return RecurrenceChoice::Cancelled;
    }
}
