#pragma once

#include "IRemindDisplay.h"
#include "RemindClickHandlers.h"
#include "TFmBase.h"

#include <memory>

class IMusicPlayer;
class TFmRemindPop;
class TRemindPop;

// The reminder display host: a form that is never shown. It puts reminders
// up as pop-ups, plays their music and opens what a reminder belongs to when
// the text of its pop-up is clicked. The program has two: the preview host of
// the reminder dialogs and the reminder engine's own.
class TFmShowRemind : public TFmBase, public IRemindDisplay
{
    Q_OBJECT
public:
    explicit TFmShowRemind(QWidget *parent = nullptr);
    ~TFmShowRemind() override;

    // A pop-up with the reminder's id and kind; it stays until clicked when
    // the settings say reminders close only on a click.
    void ShowPopup(const QString &RemindID, int Kind, const QString &Title, const QString &Content) override;
    // Stops what plays and plays the file; a file that does not exist or
    // cannot be played plays nothing and shows nothing.
    void PlayMusic(const QString &FileName) override;
    void StopMusic() override;

    // A pop-up or its title was clicked.
    void msnpClick();
    // The text of a pop-up was clicked: opens the item the reminder belongs
    // to, or the reminder itself when it belongs to none. Only the low 7 bits
    // of the kind count; previews (-1) and kind 0 open nothing.
    void msnpURLClick(TFmRemindPop *sender, const QString &RemindID, int Kind);

    TRemindPop *msnp() const { return m_msnp; }

    // The sound player; Qt Multimedia unless a test sets one.
    IMusicPlayer &player();
    void setPlayer(std::unique_ptr<IMusicPlayer> player);
    // RemindClickHandlers::standard() unless a test sets others.
    void setHandlers(RemindClickHandlers *handlers) { m_handlers = handlers; }

    // The host of the previews, made at start-up; nullptr when none.
    static TFmShowRemind *previewHost();
    static void setPreviewHost(TFmShowRemind *host);

private:
    void runHandler(const RecordEditHandler *handler, const QString &id);

    TRemindPop *m_msnp;
    std::unique_ptr<IMusicPlayer> m_player;
    RemindClickHandlers *m_handlers;
};

// The reminder dialogs' previews, all on the preview host; without one they
// do nothing.
void PreviewRemindPopup(const QString &Title, const QString &Content);
void PreviewRemindMusic(const QString &FileName);
void StopPreviewMusic();
