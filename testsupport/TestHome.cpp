/*
 * Points LUMARO_HOME at a temporary folder while a TestHome lives, then puts the earlier value
 * back, resetting AppFolders after each change. Instances may nest if they are destroyed in
 * reverse order of creation.
 */
#include "TestHome.h"

#include "AppFolders.h"

#include <QDir>

namespace {
QString g_current;
}

TestHome::TestHome()
    : m_dir(QDir::tempPath() + QStringLiteral("/lumaro-test-XXXXXX"))
{
    m_hadPrevious = qEnvironmentVariableIsSet("LUMARO_HOME");
    m_previous = qgetenv("LUMARO_HOME");
    qputenv("LUMARO_HOME", QFile::encodeName(m_dir.path()));
    AppFolders::reset();
    g_current = m_dir.path();
}

TestHome::~TestHome()
{
    // An unset variable must become unset again, not empty.
    if (m_hadPrevious)
        qputenv("LUMARO_HOME", m_previous);
    else
        qunsetenv("LUMARO_HOME");
    AppFolders::reset();
    g_current = m_hadPrevious ? QString::fromLocal8Bit(m_previous) : QString();
}

QString TestHome::filePath(const QString &relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

QString currentTestHome()
{
    return g_current;
}
