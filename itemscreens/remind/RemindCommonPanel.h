#pragma once

#include "DataInterface.h"
#include "RemindCheck.h"

#include <QWidget>

#include <type_traits>

class ButtonEdit;
class NullableDateEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The controls every reminder kind shares: start-up or a time of day, count
// and interval, the ways to remind (pop-up, sound file, e-mail) with their
// previews, and the date range of the periodic kinds. The sound file is
// stored as an attachment of the reminder named by remindId at once, inside
// whatever transaction the caller holds.
class RemindCommonPanel : public QWidget
{
    Q_OBJECT
public:
    explicit RemindCommonPanel(IDataInterface &data, QWidget *parent = nullptr);

    // One-time reminders have no start-up choice, time of day or date range.
    void setPeriodic(bool periodic);
    bool periodic() const { return m_periodic; }
    // The same, with those controls not shown at all.
    void hidePeriodic();
    // Enables or disables every control; enabling follows the kind and the boxes.
    void setActive(bool active);

    void setRemindId(const QString &remindId) { m_remindId = remindId; }
    QString remindId() const { return m_remindId; }

    template <typename R>
    void load(const R &remind);
    template <typename R>
    void store(R &remind) const;

    // Start-up or a time; with a time, the hour and the minute.
    RemindCheck checkStartTime() const;
    // One of the ways, and a file when a sound is to be played; the file
    // control gets the focus only with musicFocus.
    RemindCheck checkWay(bool musicFocus) const;

    // Stores the chosen file as the reminder's sound; false (the message
    // shown) when that failed.
    bool StoreMusicFile(const QString &path);
    // Plays the reminder's sound through the preview host.
    void PreviewMusic();

    QRadioButton *rbStart() const { return m_start; }
    QRadioButton *rbSpeTime() const { return m_speTime; }
    QComboBox *cbbHour() const { return m_hour; }
    QComboBox *cbbMinute() const { return m_minute; }
    QSpinBox *edtCount() const { return m_count; }
    QSpinBox *edtInvMinute() const { return m_interval; }
    QCheckBox *chkFrm() const { return m_frm; }
    QCheckBox *chkMusic() const { return m_music; }
    QCheckBox *chkEmail() const { return m_email; }
    // Why a reminder mail would not be sent, shown while chkEmail is checked.
    QLabel *lblMailNotice() const { return m_mailNotice; }
    ButtonEdit *btnMusic() const { return m_musicFile; }
    QPushButton *btnPreviewFrm() const { return m_previewFrm; }
    QPushButton *btnPreviewMusic() const { return m_previewMusic; }
    NullableDateEdit *edtBeginDT() const { return m_beginDT; }
    NullableDateEdit *edtEndDT() const { return m_endDT; }

Q_SIGNALS:
    void previewFrmClicked();

private:
    void updateEnabled();
    void chooseMusic();
    void loadWays(bool isFrm, bool isMusic, bool isEmail, const QString &fileName, int count, int interval);
    void loadPeriod(bool withWindow, int hour, int minute, TDateTime begin, TDateTime end);
    void storeWays(bool &isFrm, bool &isMusic, bool &isEmail, QString &fileName, int &count, int &interval) const;
    // An empty date edit clears its bound (0: no bound).
    void storePeriod(bool &withWindow, int &hour, int &minute, TDateTime &begin, TDateTime &end) const;

    IDataInterface &m_data;
    QString m_remindId;
    bool m_periodic = true;
    bool m_active = true;
    QWidget *m_whenRow;
    QWidget *m_rangeRow;
    QRadioButton *m_start;
    QRadioButton *m_speTime;
    QComboBox *m_hour;
    QComboBox *m_minute;
    QSpinBox *m_count;
    QSpinBox *m_interval;
    QCheckBox *m_frm;
    QCheckBox *m_music;
    QCheckBox *m_email;
    QLabel *m_mailNotice;
    ButtonEdit *m_musicFile;
    QPushButton *m_previewFrm;
    QPushButton *m_previewMusic;
    NullableDateEdit *m_beginDT;
    NullableDateEdit *m_endDT;
};

template <typename R>
void RemindCommonPanel::load(const R &remind)
{
    m_remindId = remind.RemindID;
    loadWays(remind.IsFrm, remind.IsMusic, remind.IsEmail, remind.MP3FileName, remind.RemindCount,
             remind.RemindInterval);
    if constexpr (!std::is_same_v<R, TTimeRemind>)
        loadPeriod(remind.RemindWithWindow, remind.StartHour, remind.StartMinute, remind.BeginDT, remind.EndDT);
}

template <typename R>
void RemindCommonPanel::store(R &remind) const
{
    storeWays(remind.IsFrm, remind.IsMusic, remind.IsEmail, remind.MP3FileName, remind.RemindCount,
              remind.RemindInterval);
    if constexpr (!std::is_same_v<R, TTimeRemind>)
        storePeriod(remind.RemindWithWindow, remind.StartHour, remind.StartMinute, remind.BeginDT, remind.EndDT);
}
