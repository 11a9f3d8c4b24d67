#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh home folder for one test: sets $LUMARO_HOME and forgets the cached
// folders; the previous value comes back when it goes out of scope. The test
// main gives every test one of these already.
class TestHome
{
public:
    TestHome();
    ~TestHome();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// The home folder of the running test (set up by the test main).
QString currentTestHome();
