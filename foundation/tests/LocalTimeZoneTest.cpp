/*
 * Checks where the zone name for TZ comes from, using a made-up zone folder, timezone file and
 * localtime link in a temporary directory instead of the system's. Each row clears what the
 * previous one left, lays out its sources, sets or unsets TZ and calls nameInEnvironment once. TZ
 * belongs to the whole process, so a guard object restores it after each row.
 */
#include "LocalTimeZone.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>

namespace {

// Puts TZ back as the test found it.
class SavedTimeZone
{
public:
    // qgetenv gives an empty value for an unset variable too, so whether it was set is kept
    // separately.
    SavedTimeZone() : m_set(qEnvironmentVariableIsSet("TZ")), m_value(qgetenv("TZ")) {}
    ~SavedTimeZone()
    {
        if (m_set)
            qputenv("TZ", m_value);
        else
            qunsetenv("TZ");
        // Makes the C library take up the restored value.
        tzset();
    }

private:
    bool m_set;
    QByteArray m_value;
};

TEST(LocalTimeZone, NamesTheSystemZoneOnlyWhenTzIsUnset)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    const QString zones = dir.filePath(QStringLiteral("zoneinfo"));
    for (const char *zone : {"Asia/Shanghai", "Europe/Berlin"}) {
        const QString path = QDir(zones).filePath(QString::fromLatin1(zone));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // This file really exists, so "../secret" must be rejected for leaving the zone folder, not
    // for being missing.
    QFile outside(dir.filePath(QStringLiteral("secret")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));

    struct Case
    {
        const char *name;
        const char *tz;            // nullptr: unset
        const char *timezoneFile;  // nullptr: no such file
        const char *linkTarget;    // below the temporary folder; nullptr: no link
        const char *expected;      // TZ afterwards, nullptr: unset
    };
    // An existing TZ wins even when empty, then the timezone file, then the link.
    const Case cases[] = {
        {"set TZ stays", "Asia/Tokyo", "Asia/Shanghai\n", "zoneinfo/Europe/Berlin", "Asia/Tokyo"},
        {"empty TZ stays", "", "Asia/Shanghai\n", nullptr, ""},
        {"timezone file", nullptr, "Asia/Shanghai\n", "zoneinfo/Europe/Berlin", "Asia/Shanghai"},
        {"link", nullptr, nullptr, "zoneinfo/Europe/Berlin", "Europe/Berlin"},
        {"unknown name, then link", nullptr, "Mars/Olympus\n", "zoneinfo/Europe/Berlin", "Europe/Berlin"},
        {"name leaving the folder", nullptr, "../secret\n", nullptr, nullptr},
        {"link outside the folder", nullptr, nullptr, "secret", nullptr},
        {"nothing", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SavedTimeZone saved;
        LocalTimeZone::Sources sources;
        sources.zoneFolder = zones;
        sources.timezoneFile = dir.filePath(QStringLiteral("timezone"));
        sources.localtimeLink = dir.filePath(QStringLiteral("localtime"));
        QFile::remove(sources.timezoneFile);
        // Removes the link itself, not the zone file it points to.
        QFile::remove(sources.localtimeLink);
        if (c.timezoneFile) {
            QFile file(sources.timezoneFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.timezoneFile);
        }
        if (c.linkTarget)
            ASSERT_TRUE(QFile::link(dir.filePath(QString::fromLatin1(c.linkTarget)), sources.localtimeLink));
        if (c.tz)
            qputenv("TZ", c.tz);
        else
            qunsetenv("TZ");

        const bool named = LocalTimeZone::nameInEnvironment(sources);
        // True only if the call set TZ itself: "set TZ stays" expects Asia/Tokyo afterwards but
        // false here.
        EXPECT_EQ(named, !c.tz && c.expected) << c.name;
        EXPECT_EQ(qEnvironmentVariableIsSet("TZ"), c.expected != nullptr) << c.name;
        if (c.expected)
            EXPECT_EQ(qgetenv("TZ"), QByteArray(c.expected)) << c.name;
    }
}

} // namespace
