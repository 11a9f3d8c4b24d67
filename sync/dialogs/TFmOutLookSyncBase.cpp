/*
 * Runs an Outlook synchronisation in the three steps the frame calls: Connect() makes a session
 * and logs on, Run() builds the run from the frame's inputs, and Disconnect() lets the session go.
 * The session factory is shared by all dialogs of this class.
 */
#include "TFmOutLookSyncBase.h"

#include "FolderOutLookStore.h"
#include "LumaroApplication.h"
#include "SysSet.h"

namespace {

TFmOutLookSyncBase::SessionFactory &sessionFactory()
{
    static TFmOutLookSyncBase::SessionFactory factory;
    return factory;
}

} // namespace

TFmOutLookSyncBase::TFmOutLookSyncBase(const Layout &layout, RunFactory makeRun, QWidget *parentWindow)
    : TFmSyncFrame(layout, parentWindow)
    , m_makeRun(std::move(makeRun))
    , m_data(LumaroApplication::dataInterface())
{
}

TFmOutLookSyncBase::~TFmOutLookSyncBase() = default;

void TFmOutLookSyncBase::setSessionFactory(SessionFactory factory)
{
    sessionFactory() = std::move(factory);
}

std::shared_ptr<OutLookSession> TFmOutLookSyncBase::makeSession()
{
    // An empty factory means the default store on the folder from the settings.
    if (sessionFactory())
        return sessionFactory()();
    return std::make_shared<FolderOutLookStore>(SysSetting().OutLookFolder());
}

bool TFmOutLookSyncBase::Connect(QString &message)
{
    m_session = makeSession();
    QString error;
    if (!m_data)
        error = QStringLiteral("没有打开的账户");
    else if (m_session && m_session->Logon(error))
        return true;
    message = QStringLiteral("链接OutLook失败,请确认是否安装了OutLook,请参考：%1").arg(error);
    return false;
}

// Needs a Connect() that returned true, as both pointers are dereferenced. The run is destroyed on
// return, before the frame calls Disconnect().
bool TFmOutLookSyncBase::Run(QString &message)
{
    OutLookSyncOptions options;
    options.all = syncAll();
    options.begin = beginDate();
    options.end = endDate();
    options.recreate = recreate();
    std::unique_ptr<OutLookSyncRun> run = m_makeRun(*m_data, *m_session, options);
    run->setProgress([this](int overall, int pass) { reportProgress(overall, pass); });
    QString error;
    if (!run->run(error)) {
        message = QStringLiteral("和OutLook同步出错，下列信息供参考：%1").arg(error);
        return false;
    }
    message = run->summary();
    return true;
}

void TFmOutLookSyncBase::Disconnect()
{
    // Also called after a failed Connect(), when a session may exist without a logon.
    m_session.reset();
}
