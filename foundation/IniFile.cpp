#include "IniFile.h"

#include "IniDocument.h"
#include "LegacyCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

// flock on a side file rather than on the ini file itself: the ini file is
// replaced by rename on every write, so a lock on it would guard a file that
// is no longer there.
class WriteLock
{
public:
    explicit WriteLock(const QString &lockPath)
    {
        m_fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = QStringLiteral("无法打开锁文件 %1：%2").arg(lockPath, systemError());
            return;
        }
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno == EINTR)
                continue;
            m_error = QStringLiteral("无法锁定 %1：%2").arg(lockPath, systemError());
            ::close(m_fd);
            m_fd = -1;
            return;
        }
    }
    ~WriteLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    bool isLocked() const { return m_fd >= 0; }
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

QString lockPathFor(const QString &path)
{
    const QFileInfo info(path);
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".lock"));
}

// A missing file is an empty document; an unreadable one is an error, so that
// a write never replaces a file it could not read.
bool readDocument(const QString &path, IniDocument &doc, QString &error)
{
    QFile file(path);
    if (!file.exists()) {
        doc = IniDocument();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法读取设置文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    doc = IniDocument::parse(LegacyCodec::decodeAuto(file.readAll()));
    return true;
}

} // namespace

struct IniFile::Batch
{
    explicit Batch(const QString &lockPath)
        : lock(lockPath)
    {
    }
    WriteLock lock;
    IniDocument doc;
    int depth = 1;
    bool dirty = false;
};

IniFile::IniFile(const QString &path)
    : m_path(path)
{
}

QString IniFile::path() const
{
    return m_path;
}

QString IniFile::lastError() const
{
    return m_lastError;
}

IniDocument IniFile::load() const
{
    m_lastError.clear();
    if (m_batch)
        return m_batch->doc;
    if (m_held)
        return *m_held;
    IniDocument doc;
    readDocument(m_path, doc, m_lastError);
    return doc;
}

bool IniFile::update(const std::function<bool(IniDocument &)> &change)
{
    m_lastError.clear();
    m_held.reset();
    if (m_batch) {
        if (change(m_batch->doc))
            m_batch->dirty = true;
        return true;
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_lastError = QStringLiteral("无法创建文件夹 %1").arg(folder);
        return false;
    }
    const WriteLock lock(lockPathFor(m_path));
    if (!lock.isLocked()) {
        m_lastError = lock.error();
        return false;
    }
    // Read again under the lock: another program may have written since.
    IniDocument doc;
    if (!readDocument(m_path, doc, m_lastError))
        return false;
    if (!change(doc))
        return true;
    return store(doc);
}

bool IniFile::store(const IniDocument &doc)
{
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly)) {
        m_lastError = QStringLiteral("无法写入设置文件 %1：%2").arg(m_path, out.errorString());
        return false;
    }
    const QByteArray bytes = doc.toText().toUtf8();
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        m_lastError = QStringLiteral("无法写入设置文件 %1：%2").arg(m_path, out.errorString());
        out.cancelWriting();
        return false;
    }
    return true;
}

void IniFile::holdReads() const
{
    auto held = std::make_shared<IniDocument>();
    m_lastError.clear();
    readDocument(m_path, *held, m_lastError);
    m_held = std::move(held);
}

void IniFile::releaseReads() const
{
    m_held.reset();
}

bool IniFile::beginUpdate()
{
    m_lastError.clear();
    if (m_batch) {
        ++m_batch->depth;
        return true;
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_lastError = QStringLiteral("无法创建文件夹 %1").arg(folder);
        return false;
    }
    auto batch = std::make_shared<Batch>(lockPathFor(m_path));
    if (!batch->lock.isLocked()) {
        m_lastError = batch->lock.error();
        return false;
    }
    if (!readDocument(m_path, batch->doc, m_lastError))
        return false;
    m_batch = std::move(batch);
    return true;
}

bool IniFile::endUpdate()
{
    m_lastError.clear();
    if (!m_batch)
        return true;
    if (--m_batch->depth > 0)
        return true;
    const std::shared_ptr<Batch> batch = std::move(m_batch);
    m_batch.reset();
    return !batch->dirty || store(batch->doc);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return load().value(section, key, def);
}

bool IniFile::parseInteger(const QString &text, int &value)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    bool ok = false;
    qint64 magnitude = 0;
    if (t.startsWith(QLatin1Char('$')) || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = t.mid(t.front() == QLatin1Char('$') ? 1 : 2);
        if (digits.isEmpty() || digits.front() == QLatin1Char('-') || digits.front() == QLatin1Char('+'))
            return false;
        const quint64 raw = digits.toULongLong(&ok, 16);
        // Hexadecimal covers all 32 bits, as colour values are stored.
        if (!ok || raw > 0xFFFFFFFFull)
            return false;
        magnitude = qint32(quint32(raw));
    } else {
        if (t.isEmpty() || !t.front().isDigit())
            return false;
        magnitude = t.toLongLong(&ok, 10);
        if (!ok)
            return false;
    }
    const qint64 result = negative ? -magnitude : magnitude;
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        return false;
    value = int(result);
    return true;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    int value = def;
    return parseInteger(readString(section, key), value) ? value : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const QString text = readString(section, key).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    int value = 0;
    return parseInteger(text, value) ? value != 0 : def;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    QString text = readString(section, key).trimmed();
    bool ok = false;
    double value = text.toDouble(&ok);
    if (!ok) {
        // Written with a decimal comma under some Windows locales.
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        value = text.toDouble(&ok);
    }
    return ok && std::isfinite(value) ? value : def;
}

bool IniFile::parseDateTime(const QString &text, TDateTime &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // The whole text must have the ISO shape: the ISO parser alone would take
    // "2009-03-05 4:02" for a date without its time.
    static const QRegularExpression iso(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,3})?)?)?$"));
    if (iso.match(t).hasMatch() && DateTimeUtils::fromIsoText(t, value))
        return true;
    static const char *const dateTimeForms[] = {
        "yyyy-M-d H:mm:ss", "yyyy/M/d H:mm:ss", "yyyy-M-d H:mm", "yyyy/M/d H:mm",
    };
    for (const char *form : dateTimeForms) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(form));
        if (dt.isValid()) {
            value = DateTimeUtils::fromQDateTime(dt);
            return true;
        }
    }
    static const char *const dateForms[] = {"yyyy-M-d", "yyyy/M/d"};
    for (const char *form : dateForms) {
        const QDate d = QDate::fromString(t, QLatin1String(form));
        if (d.isValid()) {
            value = DateTimeUtils::fromDate(d);
            return true;
        }
    }
    // A value with a zero date part was written as the time alone.
    static const char *const timeForms[] = {"H:mm:ss", "H:mm"};
    for (const char *form : timeForms) {
        const QTime tm = QTime::fromString(t, QLatin1String(form));
        if (tm.isValid()) {
            value = DateTimeUtils::fromTime(tm);
            return true;
        }
    }
    const QLocale locale = QLocale::system();
    const QDateTime local = locale.toDateTime(t, QLocale::ShortFormat);
    if (local.isValid()) {
        value = DateTimeUtils::fromQDateTime(local);
        return true;
    }
    return false;
}

TDateTime IniFile::readDateTime(const QString &section, const QString &key, TDateTime def) const
{
    TDateTime value = def;
    return parseDateTime(readString(section, key), value) ? value : def;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString problem = IniDocument::writeProblem(section, key, value);
    if (!problem.isEmpty()) {
        m_lastError = problem;
        return false;
    }
    return update([&](IniDocument &doc) { return doc.setValue(section, key, value); });
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    return writeString(section, key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

bool IniFile::writeDateTime(const QString &section, const QString &key, TDateTime value)
{
    return writeString(section, key, DateTimeUtils::toIsoText(value));
}

QStringList IniFile::readSection(const QString &section) const
{
    return load().keys(section);
}

QStringList IniFile::readSections() const
{
    return load().sections();
}

bool IniFile::sectionExists(const QString &section) const
{
    return load().hasSection(section);
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return load().hasKey(section, key);
}

bool IniFile::eraseSection(const QString &section)
{
    m_lastError.clear();
    if (!QFileInfo::exists(m_path))
        return true;
    return update([&](IniDocument &doc) { return doc.removeSection(section); });
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    m_lastError.clear();
    if (!QFileInfo::exists(m_path))
        return true;
    return update([&](IniDocument &doc) { return doc.removeKey(section, key); });
}
