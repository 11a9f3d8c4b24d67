/*
 * Edits a recurring note paper together with the rule that says when it recurs. The constructor
 * adds its own fields to the shared ones of TFmItemEdit and builds the rule box, with one stacked
 * page per kind. SetRecord copies the two records in and ShowRecord fills the controls; checkRule
 * judges the controls, both for the message and for the focus, and StoreRecord writes them back to
 * the copies. ExecuteAutoNotePaperEdit wraps this in a modal dialog and returns the copies only on
 * acceptance. One number serves as kind button id, page index and AutoKind value, so these three
 * must keep the same order.
 */
#include "TFmAutoNotePaperEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// cbbAutoType's items and the item kinds they make.
const struct
{
    const char *caption;
    // The values do not follow the list positions, so loading and storing both go through this
    // table: position 0 holds 3 and position 3 holds 0.
    qint8 autoType;
} kAutoTypes[] = {{"工作任务", 3}, {"委托任务", 4}, {"日程", 5}, {"工作篮", 0}};

// Texts from 1 to last, so that position + 1 is the number shown: with 31, position 30 reads "31".
QStringList numbers(int last)
{
    QStringList items;
    for (int i = 1; i <= last; ++i)
        items << QString::number(i);
    return items;
}

// The position + 1 is the stored week number, so 1 to 4 count from the start of the month and 5
// stands for the last one.
const QStringList &weekNumbers()
{
    static const QStringList items{QStringLiteral("第一个"), QStringLiteral("第二个"), QStringLiteral("第三个"),
                                   QStringLiteral("第四个"), QStringLiteral("最后一个")};
    return items;
}

// Sunday first: position + 1 is the stored weekday (1 Sunday to 7 Saturday).
const QStringList &weekDayNames()
{
    static const QStringList items{QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
                                   QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
                                   QStringLiteral("星期六")};
    return items;
}

const QStringList &monthNames()
{
    static const QStringList items{QStringLiteral("一"), QStringLiteral("二"),   QStringLiteral("三"),
                                   QStringLiteral("四"), QStringLiteral("五"),   QStringLiteral("六"),
                                   QStringLiteral("七"), QStringLiteral("八"),   QStringLiteral("九"),
                                   QStringLiteral("十"), QStringLiteral("十一"), QStringLiteral("十二")};
    return items;
}

QComboBox *fixedList(const QStringList &items)
{
    auto *combo = new QComboBox;
    combo->addItems(items);
    // Adding items to an empty combo box selects the first; -1 undoes that, so that checkRule can
    // tell a missing choice from a made one.
    combo->setCurrentIndex(-1);
    return combo;
}

// Intervals count from one: a rule every zero days would never come due.
QSpinBox *intervalSpin()
{
    auto *spin = new QSpinBox;
    spin->setRange(1, 999);
    spin->setValue(1);
    return spin;
}

QWidget *intervalRow(QSpinBox *spin, const QString &unit)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("每")));
    layout->addWidget(spin);
    layout->addWidget(new QLabel(unit));
    layout->addStretch(1);
    return row;
}

QHBoxLayout *optionRow(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    row->addStretch(1);
    return row;
}

// Turns a stored number counted from one into a list position. A stored 0 gives -1, which clears
// the combo box; valueOf turns that back into 0, so an unset value survives loading and storing.
int positionOf(int value)
{
    return value - 1;
}

int valueOf(const QComboBox *combo)
{
    return combo->currentIndex() + 1;
}

} // namespace

TFmAutoNotePaperEdit::TFmAutoNotePaperEdit(IDataInterface *data, QWidget *parentWindow)
    : TFmItemEdit(data, kQualities | kProject, parentWindow)
    , m_timeBegin(new NullableTimeEdit)
    , m_timeEnd(new NullableTimeEdit)
    , m_autoType(new QComboBox)
{
    setWindowTitle(QStringLiteral("自动工作篮"));
    for (const auto &type : kAutoTypes)
        m_autoType->addItem(QString::fromUtf8(type.caption));
    // Stays without a choice until ShowRecord finds the record's type in kAutoTypes.
    m_autoType->setCurrentIndex(-1);
    // Beside the project, and the times of the items made, after the shared rows.
    const int projectRow = nextRow() - 1;
    addField(QStringLiteral("转换类型："), m_autoType, projectRow, 2);
    const int row = nextRow();
    addField(QStringLiteral("开始时间："), m_timeBegin, row, 0);
    addField(QStringLiteral("完成时间："), m_timeEnd, row, 2);
    // Goes in ahead of the layout's last entry, which stays at the bottom.
    topLayout()->insertWidget(topLayout()->count() - 1, buildRule());
    resize(660, 680);
}

QWidget *TFmAutoNotePaperEdit::buildRule()
{
    auto *rule = new QGroupBox(QStringLiteral("规则"));
    auto *columns = new QHBoxLayout;
    auto *kinds = new QVBoxLayout;
    m_kindButtons = new QButtonGroup(this);
    const char *kindCaptions[] = {"每天", "每周", "每月", "每年"};
    for (int kind = 0; kind < 4; ++kind) {
        m_kinds[kind] = new QRadioButton(QString::fromUtf8(kindCaptions[kind]));
        // The id given here is what checkedKind returns and what the AutoKind cases are compared
        // with.
        m_kindButtons->addButton(m_kinds[kind], kind);
        kinds->addWidget(m_kinds[kind]);
        // Uses clicked, which setChecked does not emit, so code that ticks a kind must call
        // rbKindClick itself to turn the page, as ShowRecord does.
        connect(m_kinds[kind], &QRadioButton::clicked, this, [this, kind] { rbKindClick(kind); });
    }
    kinds->addStretch(1);
    columns->addLayout(kinds);

    // The pages must be added in the order of the kinds, day, week, month, year, because
    // rbKindClick uses the kind as page index.
    m_kindGroups = new QStackedWidget;
    // Daily.
    m_dayInv = intervalSpin();
    auto *day = new QWidget;
    auto *dayRows = new QVBoxLayout(day);
    dayRows->addWidget(intervalRow(m_dayInv, QStringLiteral("天")));
    dayRows->addStretch(1);
    m_kindGroups->addWidget(day);

    // Weekly.
    m_weekInv = intervalSpin();
    auto *week = new QWidget;
    auto *weekRows = new QVBoxLayout(week);
    weekRows->addWidget(intervalRow(m_weekInv, QStringLiteral("周")));
    m_weekDayGroup = new QWidget;
    // checkRule names this container as the focus target when no weekday is ticked, so it accepts
    // focus itself.
    m_weekDayGroup->setFocusPolicy(Qt::StrongFocus);
    auto *weekDays = new QGridLayout(m_weekDayGroup);
    weekDays->setContentsMargins(0, 0, 0, 0);
    // Monday first, unlike weekDayNames. The day arrays in ShowRecord and StoreRecord follow this
    // same order and have to change with it.
    const char *dayCaptions[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    for (int i = 0; i < 7; ++i) {
        m_weekDays[i] = new QCheckBox(QString::fromUtf8(dayCaptions[i]));
        // Four boxes to a row: Friday, i = 4, starts the second row at column 0, and Sunday, i =
        // 6, lands in its column 2.
        weekDays->addWidget(m_weekDays[i], i / 4, i % 4);
    }
    weekRows->addWidget(m_weekDayGroup);
    weekRows->addStretch(1);
    m_kindGroups->addWidget(week);

    // Monthly.
    m_monthInv = intervalSpin();
    m_monthDay = new QRadioButton(QStringLiteral("天"));
    m_monthWeek = new QRadioButton(QStringLiteral("在"));
    m_monthLastDay = new QRadioButton(QStringLiteral("月最后一天"));
    m_monthDays = fixedList(numbers(31));
    m_monthWeekNo = fixedList(weekNumbers());
    m_monthWeekDay = fixedList(weekDayNames());
    // The group makes the three options exclusive. Ticking one unticks another, and toggled then
    // fires for both; the slot reads the state of the buttons afresh, so running twice does no
    // harm.
    auto *monthOptions = new QButtonGroup(this);
    for (QRadioButton *option : {m_monthDay, m_monthWeek, m_monthLastDay}) {
        monthOptions->addButton(option);
        // Unlike the kinds this uses toggled, which setChecked also emits, so ShowRecord needs no
        // extra call to enable the right lists.
        connect(option, &QRadioButton::toggled, this, &TFmAutoNotePaperEdit::rbMonthOptionClick);
    }
    auto *month = new QWidget;
    auto *monthRows = new QVBoxLayout(month);
    monthRows->addWidget(intervalRow(m_monthInv, QStringLiteral("月")));
    monthRows->addLayout(optionRow({m_monthDay, m_monthDays}));
    monthRows->addLayout(optionRow({m_monthWeek, m_monthWeekNo, m_monthWeekDay}));
    monthRows->addLayout(optionRow({m_monthLastDay}));
    monthRows->addStretch(1);
    m_kindGroups->addWidget(month);

    // Yearly: no interval.
    m_month = fixedList(monthNames());
    m_yearDay = new QRadioButton(QStringLiteral("天"));
    m_yearWeek = new QRadioButton(QStringLiteral("在"));
    m_yearLastDay = new QRadioButton(QStringLiteral("月最后一天"));
    m_yearDays = fixedList(numbers(31));
    // Belongs to the day option only, so rbYearOptionClick enables it together with the list of
    // days.
    m_cnDate = new QCheckBox(QStringLiteral("农历日期"));
    m_yearWeekNo = fixedList(weekNumbers());
    m_yearWeekDay = fixedList(weekDayNames());
    auto *yearOptions = new QButtonGroup(this);
    for (QRadioButton *option : {m_yearDay, m_yearWeek, m_yearLastDay}) {
        yearOptions->addButton(option);
        connect(option, &QRadioButton::toggled, this, &TFmAutoNotePaperEdit::rbYearOptionClick);
    }
    auto *year = new QWidget;
    auto *yearRows = new QVBoxLayout(year);
    yearRows->addLayout(optionRow({m_month, new QLabel(QStringLiteral("月"))}));
    yearRows->addLayout(optionRow({m_yearDay, m_yearDays, m_cnDate}));
    yearRows->addLayout(optionRow({m_yearWeek, m_yearWeekNo, m_yearWeekDay}));
    yearRows->addLayout(optionRow({m_yearLastDay}));
    yearRows->addStretch(1);
    m_kindGroups->addWidget(year);
    columns->addWidget(m_kindGroups, 1);

    auto *range = new QGroupBox(QStringLiteral("范围"));
    m_beginDT = new NullableDateEdit;
    m_endDT = new NullableDateEdit;
    auto *rangeRows = new QGridLayout(range);
    rangeRows->addWidget(new QLabel(QStringLiteral("开始时间")), 0, 0);
    rangeRows->addWidget(m_beginDT, 0, 1);
    rangeRows->addWidget(new QLabel(QStringLiteral("结束时间")), 1, 0);
    rangeRows->addWidget(m_endDT, 1, 1);
    rangeRows->setRowStretch(2, 1);
    columns->addWidget(range);

    // Setting the finished layout makes the widgets in it children of the rule box, which then
    // owns them.
    rule->setLayout(columns);
    // No option is ticked yet, so these two calls disable all the dependent lists. They need the
    // controls of both pages to exist.
    rbMonthOptionClick();
    rbYearOptionClick();
    return rule;
}

void TFmAutoNotePaperEdit::rbKindClick(int kind)
{
    m_kindGroups->setCurrentIndex(kind);
}

void TFmAutoNotePaperEdit::rbMonthOptionClick()
{
    m_monthDays->setEnabled(m_monthDay->isChecked());
    m_monthWeekNo->setEnabled(m_monthWeek->isChecked());
    m_monthWeekDay->setEnabled(m_monthWeek->isChecked());
}

void TFmAutoNotePaperEdit::rbYearOptionClick()
{
    m_yearDays->setEnabled(m_yearDay->isChecked());
    m_cnDate->setEnabled(m_yearDay->isChecked());
    m_yearWeekNo->setEnabled(m_yearWeek->isChecked());
    m_yearWeekDay->setEnabled(m_yearWeek->isChecked());
}

// Works on copies; the caller's records are not touched by the dialog.
void TFmAutoNotePaperEdit::SetRecord(const TNotePaper &record, const TAutoNotePaperInfo &info)
{
    m_notePaper = record;
    m_info = info;
    AttachEditor()->SetForeignID(m_notePaper.NotePaperID);
    ShowRecord();
}

void TFmAutoNotePaperEdit::ShowRecord()
{
    showShared(m_notePaper);
    // Zero stands for no date and leaves the edit as it is. dateOf drops the time of day, as the
    // edit holds only a date.
    if (m_notePaper.BeginDT > 0)
        m_beginDT->setDate(DateTimeUtils::dateOf(m_notePaper.BeginDT));
    if (m_notePaper.EndDT > 0)
        m_endDT->setDate(DateTimeUtils::dateOf(m_notePaper.EndDT));
    if (m_notePaper.TimeBegin > 0)
        m_timeBegin->setTime(m_notePaper.TimeBegin);
    if (m_notePaper.TimeEnd > 0)
        m_timeEnd->setTime(m_notePaper.TimeEnd);

    // A type that is not in the table leaves the box without a choice, and StoreRecord then keeps
    // the record's own value.
    m_autoType->setCurrentIndex(-1);
    for (int i = 0; i < int(std::size(kAutoTypes)); ++i) {
        if (kAutoTypes[i].autoType == m_notePaper.AutoType)
            m_autoType->setCurrentIndex(i);
    }

    const TAutoNotePaperInfo &r = m_info;
    // Fills only the page of the stored kind; the controls of the other pages keep the values they
    // have.
    switch (r.AutoKind) {
    case AutoKind::kDay:
        // The spin box holds 1 to 999 and clamps what it is given, so a stored 0 shows as 1 and is
        // stored as 1 when this kind is accepted.
        m_dayInv->setValue(r.DayInv);
        break;
    case AutoKind::kWeek: {
        m_weekInv->setValue(r.WeekInv);
        const bool days[] = {r.Mon, r.Tues, r.Wed, r.Thurs, r.Friday, r.Sat, r.Sun};
        for (int i = 0; i < 7; ++i)
            m_weekDays[i]->setChecked(days[i]);
        break;
    }
    case AutoKind::kMonth:
        m_monthInv->setValue(r.MonthInv);
        (r.MonthIsDay ? m_monthDay : m_monthWeek)->setChecked(true);
        m_monthDays->setCurrentIndex(positionOf(r.MonthDays));
        m_monthWeekNo->setCurrentIndex(positionOf(r.MonthWeekNo));
        m_monthWeekDay->setCurrentIndex(positionOf(r.MonthWeekDay));
        // Must follow the choice of day or week above: ticking the last day unticks that one
        // through the button group. For a record with MonthIsDay false and MonthLastDay true, "在"
        // is ticked first and then gives way to "月最后一天".
        m_monthLastDay->setChecked(r.MonthLastDay);
        break;
    case AutoKind::kYear:
        (r.YearIsDay ? m_yearDay : m_yearWeek)->setChecked(true);
        m_month->setCurrentIndex(positionOf(r.YearMonths));
        m_yearDays->setCurrentIndex(positionOf(r.YearDays));
        m_cnDate->setChecked(r.YearIsCnDate);
        m_yearWeekNo->setCurrentIndex(positionOf(r.YearWeekNo));
        m_yearWeekDay->setCurrentIndex(positionOf(r.YearWeekDay));
        // Comes after the day or week choice for the same reason as in the monthly rule.
        m_yearLastDay->setChecked(r.YearLastDay);
        break;
    default:
        return; // no kind is ticked
    }
    // The kind is used directly as index into the four buttons; the default case above has already
    // returned for a value that is not one of the kinds.
    m_kinds[r.AutoKind]->setChecked(true);
    rbKindClick(r.AutoKind);
}

// -1 when no kind is ticked, which falls into the default case of the switches.
int TFmAutoNotePaperEdit::checkedKind() const
{
    return m_kindButtons->checkedId();
}

// Returns the message of the first failure, or an empty string when the rule can be stored. focus
// may be null; otherwise a failure sets it to the control to go to, or to nullptr when no single
// control is to blame. Success leaves it unchanged.
QString TFmAutoNotePaperEdit::checkRule(QWidget **focus) const
{
    auto fail = [focus](const QString &text, QWidget *widget = nullptr) {
        if (focus)
            *focus = widget;
        return text;
    };
    // "天" and "在" of a monthly or yearly rule.
    auto checkDayOrWeek = [&](QRadioButton *dayOption, QComboBox *days, QRadioButton *weekOption, QComboBox *weekNo,
                              QComboBox *weekDay) -> QString {
        // A list matters only while its option is ticked. With the last day ticked neither option
        // is, so all three tests pass and the lists may be empty.
        if (dayOption->isChecked() && days->currentIndex() < 0)
            return fail(QStringLiteral("请选择日期"), days);
        if (weekOption->isChecked() && weekNo->currentIndex() < 0)
            return fail(QStringLiteral("请选择第几周"), weekNo);
        if (weekOption->isChecked() && weekDay->currentIndex() < 0)
            return fail(QStringLiteral("请选择星期"), weekDay);
        return QString();
    };
    switch (checkedKind()) {
    case AutoKind::kDay:
        break;
    case AutoKind::kWeek: {
        bool any = false;
        for (QCheckBox *box : m_weekDays)
            any = any || box->isChecked();
        if (!any)
            return fail(QStringLiteral("请选择星期"), m_weekDayGroup);
        break;
    }
    case AutoKind::kMonth: {
        if (!m_monthDay->isChecked() && !m_monthWeek->isChecked() && !m_monthLastDay->isChecked())
            return fail(QStringLiteral("请选择一种自动方式"));
        const QString failure = checkDayOrWeek(m_monthDay, m_monthDays, m_monthWeek, m_monthWeekNo, m_monthWeekDay);
        if (!failure.isEmpty())
            return failure;
        break;
    }
    case AutoKind::kYear: {
        if (!m_yearDay->isChecked() && !m_yearWeek->isChecked() && !m_yearLastDay->isChecked())
            return fail(QStringLiteral("请选择一种自动方式"));
        // The month is needed for all three yearly options, so it is asked for before the lists of
        // the chosen option.
        if (m_month->currentIndex() < 0)
            return fail(QStringLiteral("请选择月份"), m_month);
        const QString failure = checkDayOrWeek(m_yearDay, m_yearDays, m_yearWeek, m_yearWeekNo, m_yearWeekDay);
        if (!failure.isEmpty())
            return failure;
        break;
    }
    default:
        return fail(QStringLiteral("请选择一种自动方式[每天，每周、每月、每年]"));
    }
    const TDateTime begin = m_beginDT->date();
    const TDateTime end = m_endDT->date();
    // The dates are compared only when both are set, so either end of the range may stay open, and
    // the same day at both ends passes.
    if (begin > 0 && end > 0 && begin > end)
        return fail(QStringLiteral("完成时间不能在开始时间之后"));
    return QString();
}

QString TFmAutoNotePaperEdit::CheckInput() const
{
    return checkRule(nullptr);
}

// Runs the check again to find the control, so the focus goes to the same failure that CheckInput
// reports.
void TFmAutoNotePaperEdit::focusFailure()
{
    QWidget *focus = nullptr;
    checkRule(&focus);
    if (focus)
        focus->setFocus();
}

// Builds both records in local copies and assigns them at the end, so when storeShared fails the
// dialog's records stay as they were. The rule itself is not checked here; that is the job of
// CheckInput.
bool TFmAutoNotePaperEdit::StoreRecord(QString &error)
{
    TNotePaper note = m_notePaper;
    if (!storeShared(note, error))
        return false;
    note.BeginDT = m_beginDT->date();
    note.EndDT = m_endDT->date();
    // An empty time edit is midnight, the items' "no time of day".
    note.TimeBegin = m_timeBegin->isEmpty() ? 0 : m_timeBegin->time();
    note.TimeEnd = m_timeEnd->isEmpty() ? 0 : m_timeEnd->time();
    if (m_autoType->currentIndex() >= 0)
        note.AutoType = kAutoTypes[m_autoType->currentIndex()].autoType;

    // Starts from the present rule, so the fields of the kinds that are not ticked carry over
    // unchanged.
    TAutoNotePaperInfo r = m_info;
    switch (checkedKind()) {
    case AutoKind::kDay:
        r.AutoKind = AutoKind::kDay;
        r.DayInv = m_dayInv->value();
        break;
    case AutoKind::kWeek: {
        r.AutoKind = AutoKind::kWeek;
        r.WeekInv = m_weekInv->value();
        // Pointers to the seven flags in the order of the boxes, so that one loop can write them.
        bool *days[] = {&r.Mon, &r.Tues, &r.Wed, &r.Thurs, &r.Friday, &r.Sat, &r.Sun};
        for (int i = 0; i < 7; ++i)
            *days[i] = m_weekDays[i]->isChecked();
        break;
    }
    case AutoKind::kMonth:
        r.AutoKind = AutoKind::kMonth;
        r.MonthInv = m_monthInv->value();
        // False both for a weekday rule and for the last day; MonthLastDay below tells these two
        // apart. The lists are stored even while disabled, and one without a choice gives 0.
        r.MonthIsDay = m_monthDay->isChecked();
        r.MonthDays = valueOf(m_monthDays);
        r.MonthWeekNo = valueOf(m_monthWeekNo);
        r.MonthWeekDay = valueOf(m_monthWeekDay);
        r.MonthLastDay = m_monthLastDay->isChecked();
        break;
    case AutoKind::kYear:
        r.AutoKind = AutoKind::kYear;
        r.YearIsDay = m_yearDay->isChecked();
        r.YearMonths = valueOf(m_month);
        r.YearDays = valueOf(m_yearDays);
        r.YearIsCnDate = m_cnDate->isChecked();
        r.YearWeekNo = valueOf(m_yearWeekNo);
        r.YearWeekDay = valueOf(m_yearWeekDay);
        r.YearLastDay = m_yearLastDay->isChecked();
        break;
    default:
        break;
    }
    m_notePaper = note;
    m_info = r;
    return true;
}

// True when the user accepted; only then are both arguments overwritten. After a cancel they keep
// their values.
bool ExecuteAutoNotePaperEdit(TNotePaper &notePaper, TAutoNotePaperInfo &info, QWidget *owner)
{
    TFmAutoNotePaperEdit dialog(LumaroApplication::dataInterface(), owner);
    dialog.SetRecord(notePaper, info);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    notePaper = dialog.record();
    info = dialog.info();
    return true;
}
