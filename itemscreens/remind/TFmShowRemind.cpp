/*
 * Puts reminders up as pop-ups, plays their sound and answers clicks on them. TRemindPop makes the
 * windows and sends two signals back: msnpClick stops the music, while msnpURLClick reads the
 * reminder's record to find the item it belongs to and runs the handler registered for that item's
 * type, or for the reminder's kind when it has no item. A failure reported by a handler travels as
 * an exception and ends in a message. The preview functions reach the same code through
 * g_previewHost.
 */
#include "TFmShowRemind.h"

#include "DataInterface.h"
#include "LumaroApplication.h"
#include "MediaMusicPlayer.h"
#include "SysSet.h"
#include "TFmRemindPop.h"
#include "TRemindPop.h"
#include "wqjTools.h"

#include <QFileInfo>
#include <QPointer>

#include <exception>
#include <stdexcept>

namespace {

// Not owned; the destructor clears it so that no preview call reaches a freed host.
TFmShowRemind *g_previewHost = nullptr;

enum RemindKind { kTimeRemind = 1, kDayRemind, kWeekRemind, kMonthRemind, kYearRemind };
// JovType is a signed byte, so 255 is held as -1 and must be cast to quint8 before the comparison.
constexpr quint8 kNoItem = 255;

struct RemindOwner
{
    QString JovID;
    qint8 JovType = 0;
};

// Each reminder kind has its own record type; a fresh one is filled by read and only the two
// fields naming the item are kept.
template <typename Remind, typename Read>
RemindOwner ownerOf(Read read)
{
    Remind remind;
    read(remind);
    return {remind.JovID, remind.JovType};
}

// A reminder that is not there reads as one of JovType 0, which opens nothing.
RemindOwner readOwner(IDataInterface &data, int kind, const QString &id)
{
    switch (kind) {
    case kTimeRemind:
        return ownerOf<TTimeRemind>([&](TTimeRemind &r) { data.GetTimeRemind(r, id); });
    case kDayRemind:
        return ownerOf<TDayRemind>([&](TDayRemind &r) { data.GetDayRemind(r, id); });
    case kWeekRemind:
        return ownerOf<TWeekRemind>([&](TWeekRemind &r) { data.GetWeekRemind(r, id); });
    case kMonthRemind:
        return ownerOf<TMonthRemind>([&](TMonthRemind &r) { data.GetMonthRemind(r, id); });
    case kYearRemind:
        return ownerOf<TYearRemind>([&](TYearRemind &r) { data.GetYearRemind(r, id); });
    default:
        return {};
    }
}

void deleteRemind(IDataInterface &data, int kind, const QString &id)
{
    QString error;
    switch (kind) {
    case kTimeRemind:
        data.DeleteTimeRemind(id, error);
        break;
    case kDayRemind:
        data.DeleteDayRemind(id, error);
        break;
    case kWeekRemind:
        data.DeleteWeekRemind(id, error);
        break;
    case kMonthRemind:
        data.DeleteMonthRemind(id, error);
        break;
    case kYearRemind:
        data.DeleteYearRemind(id, error);
        break;
    default:
        break;
    }
}

// For item types outside this list msnpURLClick runs no handler, even if one is registered.
bool isItemKind(int jovType)
{
    switch (jovType) {
    case 2: case 3: case 4: case 5: case 6: case 9: case 10:
        return true;
    default:
        return false;
    }
}

} // namespace

TFmShowRemind::TFmShowRemind(QWidget *parent)
    : TFmBase(parent)
    , m_msnp(new TRemindPop(this))
    , m_handlers(&RemindClickHandlers::standard())
{
    setObjectName(QStringLiteral("FmShowRemind"));
    m_msnp->setObjectName(QStringLiteral("msnp"));
    m_msnp->setNoticeLook();
    connect(m_msnp, &TRemindPop::OnClick, this, &TFmShowRemind::msnpClick);
    connect(m_msnp, &TRemindPop::OnURLClick, this, &TFmShowRemind::msnpURLClick);
}

TFmShowRemind::~TFmShowRemind()
{
    if (g_previewHost == this)
        g_previewHost = nullptr;
}

TFmShowRemind *TFmShowRemind::previewHost()
{
    return g_previewHost;
}

void TFmShowRemind::setPreviewHost(TFmShowRemind *host)
{
    g_previewHost = host;
}

IMusicPlayer &TFmShowRemind::player()
{
    // Made on first use: the media back end is loaded only when something plays.
    if (!m_player)
        m_player = std::make_unique<MediaMusicPlayer>();
    return *m_player;
}

void TFmShowRemind::setPlayer(std::unique_ptr<IMusicPlayer> player)
{
    m_player = std::move(player);
}

void TFmShowRemind::ShowPopup(const QString &RemindID, int Kind, const QString &Title, const QString &Content)
{
    const TSysSet *settings = LumaroApplication::settings();
    m_msnp->Popup(RemindID, Kind, Title, Content, settings && settings->RemindClickHide());
}

void TFmShowRemind::PlayMusic(const QString &FileName)
{
    try {
        // The old music stops even when the new file turns out to be missing.
        player().stop();
        if (!QFileInfo(FileName).isFile())
            return;
        player().play(FileName);
    } catch (...) {
        // Music is an extra; the reminder shows without it.
    }
}

void TFmShowRemind::StopMusic()
{
    try {
        // Tested directly rather than through player(), which would load the media back end just
        // to stop nothing.
        if (m_player)
            m_player->stop();
    } catch (...) {
    }
}

void TFmShowRemind::msnpClick()
{
    StopMusic();
}

void TFmShowRemind::runHandler(const RecordEditHandler *handler, const QString &id)
{
    if (!handler)
        return;
    QString error;
    // A refusal without a message passes silently; one with a message is thrown and shown by
    // msnpURLClick.
    if (!(*handler)(id, this, error) && !error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

void TFmShowRemind::msnpURLClick(TFmRemindPop *sender, const QString &RemindID, int Kind)
{
    // -1 becomes 127 and falls outside 1 to 5, so a preview ends here; 0x83 becomes 3, which is
    // kWeekRemind.
    const int kind = Kind & 0x7F;
    if (kind < kTimeRemind || kind > kYearRemind)
        return;
    IDataInterface *data = LumaroApplication::dataInterface();
    if (!data)
        return;
    try {
        const RemindOwner owner = readOwner(*data, kind, RemindID);
        // No item is attached, so the reminder is opened by its own id with a handler looked up by
        // kind, not by item type.
        if (quint8(owner.JovType) == kNoItem) {
            runHandler(m_handlers->reminds.find(kind), RemindID);
            return;
        }
        if (owner.JovType == 2) {
            TAwait await;
            data->GetAwait(await, owner.JovID);
            // A blank id after the read is taken to mean that the item is gone. The user then
            // decides whether the reminder goes too, and no handler runs either way.
            if (IsBlank(await.AwaitID)) {
                // The pop-up may time out and free itself while the question is up.
                const QPointer<TFmRemindPop> window(sender);
                if (ShowQuestion(QStringLiteral("关联的待办事项已被删除，是否删除提醒?"))) {
                    if (window)
                        window->StartHide();
                    deleteRemind(*data, kind, RemindID);
                }
                return;
            }
        }
        if (isItemKind(owner.JovType))
            runHandler(m_handlers->items.find(owner.JovType), owner.JovID);
    } catch (const std::exception &error) {
        ShowInfo(QStringLiteral("保存失败，下列信息供参看:%1").arg(QString::fromStdString(error.what())));
    }
}

void PreviewRemindPopup(const QString &Title, const QString &Content)
{
    if (TFmShowRemind *host = TFmShowRemind::previewHost())
        host->ShowPopup(QString(), -1, Title, Content);
}

void PreviewRemindMusic(const QString &FileName)
{
    if (TFmShowRemind *host = TFmShowRemind::previewHost())
        host->PlayMusic(FileName);
}

void StopPreviewMusic()
{
    if (TFmShowRemind *host = TFmShowRemind::previewHost())
        host->StopMusic();
}
