#include "AttachLauncher.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

AttachLauncher::~AttachLauncher() = default;

namespace {

class XdgLauncher : public AttachLauncher
{
public:
    bool launch(const QString &fileName, qint64 &pid, QString &error) override
    {
        pid = 0;
        const QFileInfo info(fileName);
        if (!info.isFile()) {
            error = QStringLiteral("%1文件不存在").arg(fileName);
            return false;
        }
        // An absolute path never starts with '-', so xdg-open cannot take it for an option.
        if (!QProcess::startDetached(QStringLiteral("xdg-open"), {info.absoluteFilePath()}, QString(), &pid)) {
            error = QStringLiteral("无法启动 xdg-open");
            return false;
        }
        return true;
    }
};

const QSet<QString> &refusedEndings()
{
    static const QSet<QString> endings{
        QStringLiteral("desktop"), QStringLiteral("appimage"), QStringLiteral("run"),   QStringLiteral("bin"),
        QStringLiteral("sh"),      QStringLiteral("bash"),     QStringLiteral("zsh"),   QStringLiteral("csh"),
        QStringLiteral("ksh"),     QStringLiteral("fish"),     QStringLiteral("command"), QStringLiteral("exe"),
        QStringLiteral("com"),     QStringLiteral("bat"),      QStringLiteral("cmd"),   QStringLiteral("msi"),
        QStringLiteral("scr"),     QStringLiteral("pif"),      QStringLiteral("vbs"),   QStringLiteral("ps1"),
        QStringLiteral("jar"),     QStringLiteral("deb"),      QStringLiteral("rpm"),   QStringLiteral("flatpakref"),
    };
    return endings;
}

// A desktop entry whatever its name: its first group, after blank and
// comment lines (and a byte order mark), is [Desktop Entry].
bool isDesktopEntry(const QByteArray &head)
{
    QByteArray text = head;
    if (text.startsWith("\xef\xbb\xbf"))
        text.remove(0, 3);
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        return line == "[Desktop Entry]";
    }
    return false;
}

} // namespace

std::shared_ptr<AttachLauncher> AttachLauncher::system()
{
    return std::make_shared<XdgLauncher>();
}

bool AttachLauncher::isRefused(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (refusedEndings().contains(info.suffix().toLower()))
        return true;
    // The executable bit says nothing here: files on Windows shares and NTFS
    // disks carry it throughout. What the file holds decides.
    QFile file(fileName);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4096);
    // ELF covers AppImages too; "MZ" is a Windows program, started by Wine where it is installed.
    if (head.startsWith("\x7f" "ELF") || head.startsWith("#!") || head.startsWith("MZ"))
        return true;
    return isDesktopEntry(head);
}
