/*
 * Builds a modal dialog in which a calendar day and a radio button for the kind of entry together
 * give the title. A new day or a click on a kind runs ApplyTitleRule, which overwrites the title
 * field, so text typed by hand lasts only until the next such change. accept() keeps the dialog
 * open while no kind is checked. ExecuteSelDate runs the dialog for callers and writes to their
 * variables only after OK.
 */
#include "TFmSelDate.h"

#include "Clock.h"
#include "DragPanel.h"
#include "LunarMonthCalendar.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFmSelDate::TFmSelDate(QWidget *owner)
    : TFmModal(owner)
    , m_calendar(new LunarMonthCalendar(this))
    , m_title(new QLineEdit(this))
    , m_kinds(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("TFmSelDate"));
    setWindowTitle(QStringLiteral("选择日期"));
    m_calendar->setObjectName(QStringLiteral("cncar1"));
    m_title->setObjectName(QStringLiteral("edtTitle"));

    // The position in this array becomes the button id and is read back as a Kind, so the order
    // must match the enum: index 3 is "rbSeason" and Season is 3.
    const struct
    {
        const char *name;
        const char *caption;
    } kinds[] = {{"rbDay", "日记"}, {"rbWeek", "周报"}, {"rbMonth", "月报"}, {"rbSeason", "季报"}, {"rbYear", "年终总结"}};
    auto *kindRow = new QHBoxLayout;
    kindRow->setSpacing(14);
    for (int i = 0; i < 5; ++i) {
        auto *button = new QRadioButton(QString::fromUtf8(kinds[i].caption), this);
        button->setObjectName(QLatin1String(kinds[i].name));
        m_kinds->addButton(button, i);
        kindRow->addWidget(button);
    }
    kindRow->addStretch();
    kindButton(Day)->setChecked(true);

    auto *form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->addRow(QStringLiteral("标题"), m_title);

    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(16, 16, 16, 12);
    rows->setSpacing(10);
    rows->addWidget(m_calendar);
    rows->addLayout(form);
    rows->addLayout(kindRow);

    const OkCancelPanel panel = MakeOkCancelPanel(this);
    m_ok = panel.ok;
    m_cancel = panel.cancel;
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    StackAbovePanel(this, rows, panel.panel);
    // The minimum width is 420; the 0 leaves the height to the size hint.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));

    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &TFmSelDate::ApplyTitleRule);
    // idClicked reports clicks by the user only, not setChecked, which is why setKind has to apply
    // the title rule itself.
    connect(m_kinds, &QButtonGroup::idClicked, this, &TFmSelDate::ApplyTitleRule);
}

QString TFmSelDate::ProposedTitle(Kind kind, const QDate &day)
{
    switch (kind) {
    case Day:
        return QStringLiteral("日记") + QLocale().toString(day, QLocale::ShortFormat);
    case Week:
        // weekNumber() is the ISO week, so days near New Year can belong to a week of the
        // neighbouring year: 31 December 2024 gives week 1.
        return QStringLiteral("第%1周周报").arg(day.weekNumber());
    case Month:
        return QStringLiteral("%1月月报").arg(day.month());
    case Season: {
        static const char *const seasons[] = {"第一季度季报", "第二季度季报", "第三季度季报", "第四季度季报"};
        // Integer division groups the months by three: March gives 2 / 3 = 0, April 3 / 3 = 1 and
        // December 11 / 3 = 3, the last index.
        return QString::fromUtf8(seasons[(day.month() - 1) / 3]);
    }
    case Year:
        return QStringLiteral("%1年终总结").arg(day.year());
    case NoKind:
        break;
    }
    return QString();
}

QString TFmSelDate::CheckKind(Kind kind)
{
    if (kind == NoKind)
        return QStringLiteral("请选择一种日记(日记、周报、月报、季报、年终总结)");
    return QString();
}

TFmSelDate::Kind TFmSelDate::checkedKind() const
{
    const int id = m_kinds->checkedId();
    // checkedId() is -1 when no button is checked; that and an id outside the enum both come back
    // as NoKind.
    return id >= Day && id <= Year ? static_cast<Kind>(id) : NoKind;
}

void TFmSelDate::setKind(Kind kind)
{
    if (kind == NoKind) {
        // An exclusive group never lets its last button go by itself.
        m_kinds->setExclusive(false);
        if (QAbstractButton *checked = m_kinds->checkedButton())
            checked->setChecked(false);
        m_kinds->setExclusive(true);
    } else {
        kindButton(kind)->setChecked(true);
    }
    ApplyTitleRule();
}

QRadioButton *TFmSelDate::kindButton(Kind kind) const
{
    return qobject_cast<QRadioButton *>(m_kinds->button(kind));
}

void TFmSelDate::ApplyTitleRule()
{
    const Kind kind = checkedKind();
    if (kind != NoKind)
        m_title->setText(ProposedTitle(kind, m_calendar->selectedDate()));
}

TDateTime TFmSelDate::date() const
{
    return DateTimeUtils::fromDate(m_calendar->selectedDate());
}

void TFmSelDate::setDate(TDateTime date)
{
    // A missing date opens the dialog on today as Clock tells it, so a clock set by a test is
    // respected.
    const QDate day = DateTimeUtils::isNoDate(date) ? Clock::today() : DateTimeUtils::toDate(date);
    // When the day differs from the one selected, this emits selectionChanged and so replaces the
    // title too.
    m_calendar->setSelectedDate(day);
    m_calendar->setCurrentPage(day.year(), day.month());
}

void TFmSelDate::accept()
{
    const QString failure = CheckKind(checkedKind());
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        return;
    }
    TFmModal::accept();
}

bool ExecuteSelDate(TDateTime &Date, QString &Title)
{
    // The kind chosen last is offered again, as long as the program runs.
    static TFmSelDate::Kind lastKind = TFmSelDate::Day;
    TFmSelDate dialog;
    dialog.setDate(Date);
    dialog.setKind(lastKind);
    dialog.edtTitle()->setText(Title);
    dialog.ApplyTitleRule();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Stored before the result is looked at, so a kind chosen in a cancelled dialog is offered
    // again as well.
    if (dialog.checkedKind() != TFmSelDate::NoKind)
        lastKind = dialog.checkedKind();
    if (!accepted)
        return false;
    Title = dialog.edtTitle()->text();
    Date = dialog.date();
    return true;
}
