/*
 * Runs a calendar synchronisation from the frame's inputs. Connect() only checks that there is an
 * open account; Run() gathers user, password, dates and limits, lets the subclass add its options,
 * and then has the factory make the run. The run reports back through the frame's progress and
 * status methods.
 */
#include "TFmGCalendarSyncBase.h"

#include "LumaroApplication.h"
#include "SysSet.h"

namespace {

// Returned by reference so that setSettings() can assign to it; null means SysSetting() is used.
TSysSet *&settingsOverride()
{
    static TSysSet *settings = nullptr;
    return settings;
}

} // namespace

TFmGCalendarSyncBase::TFmGCalendarSyncBase(const Layout &layout, RunFactory makeRun, QWidget *parentWindow)
    : TFmSyncFrame(layout, parentWindow)
    , m_makeRun(std::move(makeRun))
    , m_data(LumaroApplication::dataInterface())
{
}

TFmGCalendarSyncBase::~TFmGCalendarSyncBase() = default;

void TFmGCalendarSyncBase::setSettings(TSysSet *settings)
{
    settingsOverride() = settings;
}

bool TFmGCalendarSyncBase::Connect(QString &message)
{
    if (m_data)
        return true;
    message = QStringLiteral("没有打开的账户");
    return false;
}

void TFmGCalendarSyncBase::fillOptions(GCalendarSyncOptions &) const
{
}

void TFmGCalendarSyncBase::CancelRun()
{
    if (m_run)
        m_run->cancel();
}

bool TFmGCalendarSyncBase::Run(QString &message)
{
    const TSysSet &settings = settingsOverride() ? *settingsOverride() : SysSetting();
    GCalendarSyncOptions options;
    options.user = settings.GCalendarUser();
    options.password = settings.GCalendarPassword();
    options.all = syncAll();
    options.begin = beginDate();
    options.end = endDate();
    options.recreate = recreate();
    options.limits = limits;
    fillOptions(options);
    std::unique_ptr<GCalendarSyncRun> run = m_makeRun(*m_data, options);
    run->setProgress([this](int overall, int pass) { reportProgress(overall, pass); });
    run->setStatus([this](const QString &text) { reportStatus(text); });
    // Lets CancelRun() reach the run while it works. The pointer is cleared before the local owner
    // destroys the run.
    m_run = run.get();
    QString error;
    const bool ok = run->run(error);
    m_run = nullptr;
    // A cancelled run gets its summary but no error message.
    if (!ok && !run->cancelled())
        ShowInfo(QStringLiteral("和Google日历同步出错，下列信息供参考：%1").arg(error));
    // After a failure the summary says so, with what was done before it.
    message = run->summary(!ok);
    return ok;
}
