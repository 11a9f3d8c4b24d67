#include "AttachCopyJournal.h"

#include <QFile>

namespace {

// Scopes nest with the transactions, all on the GUI thread.
AttachCopyJournal *g_innermost = nullptr;

} // namespace

AttachCopyJournal::AttachCopyJournal()
    : m_outer(g_innermost)
{
    g_innermost = this;
}

AttachCopyJournal::~AttachCopyJournal()
{
    // Left without a verdict: nothing says the rows are gone, so the files stay.
    keep();
    if (g_innermost == this)
        g_innermost = m_outer;
}

void AttachCopyJournal::keep()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_outer)
        m_outer->m_files += m_files;
    m_files.clear();
}

void AttachCopyJournal::removeFiles()
{
    if (m_closed)
        return;
    m_closed = true;
    for (const QString &path : std::as_const(m_files))
        QFile::remove(path);
    m_files.clear();
}

void AttachCopyJournal::noteCreated(const QString &path)
{
    AttachCopyJournal *scope = g_innermost;
    while (scope && scope->m_closed)
        scope = scope->m_outer;
    if (scope)
        scope->m_files << path;
}
