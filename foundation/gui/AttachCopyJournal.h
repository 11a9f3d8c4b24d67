#pragma once

#include <QStringList>

// The files the attachment frame copies into the account's attachment folder
// while a transaction runs. The rows that name them go with a roll-back; the
// copies would stay behind, named by nothing. A journal scope lives as long
// as its transaction: a roll-back removes what was copied meanwhile, a commit
// keeps it (inside an enclosing scope, which still may roll back).
// Only files that did not exist before the copy are noted, so that a roll-back
// never takes a file another attachment already stood for.
class AttachCopyJournal
{
public:
    AttachCopyJournal();
    ~AttachCopyJournal();
    AttachCopyJournal(const AttachCopyJournal &) = delete;
    AttachCopyJournal &operator=(const AttachCopyJournal &) = delete;

    // The transaction committed: the files stay.
    void keep();
    // The transaction was rolled back: the files go.
    void removeFiles();

    // A copy made a new file; nothing is noted while no scope is open.
    static void noteCreated(const QString &path);

private:
    QStringList m_files;
    AttachCopyJournal *m_outer;
    bool m_closed = false;
};
