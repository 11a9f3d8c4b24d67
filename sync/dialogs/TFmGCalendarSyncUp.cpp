/*
 * Extends the calendar frame with a group of three check boxes that choose what is sent. The base
 * Run() calls fillOptions() before it makes the run, so the boxes are read once at the start.
 */
#include "TFmGCalendarSyncUp.h"

#include "GCalendarSyncUp.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFmGCalendarSyncUp::TFmGCalendarSyncUp(QWidget *parentWindow)
    : TFmGCalendarSyncBase({QStringLiteral("同步本地数据到Google日历"), QStringLiteral("如果Google日历中被删除则重新创建"), true, true},
                           runOf<GCalendarSyncUp>(), parentWindow)
{
    // The kinds group goes by grp3 on this form; the progress group by grp4.
    grp3->setObjectName(QStringLiteral("grp4"));
    // The progress group was renamed first, so no two groups share an object name; the member grp3
    // still points to the progress group.
    grpKinds = new QGroupBox(QStringLiteral("同步内容"));
    grpKinds->setObjectName(QStringLiteral("grp3"));
    auto *row = new QHBoxLayout(grpKinds);
    const auto kind = [row](const char *name, const QString &caption) {
        auto *box = new QCheckBox(caption);
        box->setObjectName(QLatin1String(name));
        box->setChecked(true);
        row->addWidget(box);
        return box;
    };
    chkWorkLog = kind("chkWorkLog", QStringLiteral("工作任务"));
    chkTask = kind("chkTask", QStringLiteral("委托任务"));
    chkCalendar = kind("chkCalendar", QStringLiteral("日程"));
    row->addStretch(1);
    // Taking the index of grp2 puts the kinds just above the buttons; the layout also makes the
    // dialog their parent.
    if (auto *main = qobject_cast<QVBoxLayout *>(layout()))
        main->insertWidget(main->indexOf(grp2), grpKinds);
}

bool TFmGCalendarSyncUp::Run(QString &message)
{
    // The kinds are fixed while a run goes on, like the other options.
    grpKinds->setEnabled(false);
    const bool ok = TFmGCalendarSyncBase::Run(message);
    // Reached after success, failure and cancel alike, since the base reports all three by
    // returning.
    grpKinds->setEnabled(true);
    return ok;
}

void TFmGCalendarSyncUp::fillOptions(GCalendarSyncOptions &options) const
{
    options.workTasks = chkWorkLog->isChecked();
    options.delegatedTasks = chkTask->isChecked();
    options.calendars = chkCalendar->isChecked();
}

bool ExecuteGCalendarSyncUp(QWidget *parentWindow)
{
    TFmGCalendarSyncUp dialog(parentWindow);
    return dialog.exec() == QDialog::Accepted;
}
