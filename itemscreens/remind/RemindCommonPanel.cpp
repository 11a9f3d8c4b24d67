/*
 * Lays out the shared reminder controls and moves their values to and from a reminder record. The
 * load and store templates of the header split a record into the ways to remind and, except for
 * one-time reminders, the period, and call the load and store functions here. Two flags, periodic
 * and active, together with the check boxes decide what is enabled, and updateEnabled() works that
 * out again after each change. The reminder id has to be set before a sound is stored or
 * previewed, because both look it up by that id.
 */
#include "RemindCommonPanel.h"

#include "ButtonEdit.h"
#include "FileDialogs.h"
#include "LumaroApplication.h"
#include "MessageService.h"
#include "NullableDateEdit.h"
#include "RemindMailCheck.h"
#include "RemindMusic.h"
#include "RemindSchedulePanel.h"
#include "TFmShowRemind.h"
#include "WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Turns an empty edit, or a date that is not positive, into 0, the value that stands for no bound.
TDateTime dateOf(const NullableDateEdit *edit)
{
    return !edit->isEmpty() && edit->date() > 0 ? edit->date() : 0;
}

// Clears first, so that a value of 0 leaves the edit empty instead of showing the date of the
// reminder loaded before.
void setDateOf(NullableDateEdit *edit, TDateTime value)
{
    edit->clearValue();
    if (value > 0)
        edit->setDate(value);
}

} // namespace

// The two row widgets are parents of later members, so they must stay declared before them in the
// class. Both radio buttons share the parent m_whenRow, which makes them exclude each other
// without a button group.
RemindCommonPanel::RemindCommonPanel(IDataInterface &data, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_whenRow(new QWidget(this))
    , m_rangeRow(new QWidget(this))
    , m_start(new QRadioButton(QStringLiteral("开机提醒"), m_whenRow))
    , m_speTime(new QRadioButton(QStringLiteral("指定时间提醒"), m_whenRow))
    , m_hour(NumberCombo(0, 23, m_whenRow))
    , m_minute(NumberCombo(0, 59, m_whenRow))
    , m_count(new QSpinBox(this))
    , m_interval(new QSpinBox(this))
    , m_frm(new QCheckBox(QStringLiteral("弹出提示窗体"), this))
    , m_music(new QCheckBox(QStringLiteral("播放音乐文件"), this))
    , m_email(new QCheckBox(QStringLiteral("发送电子邮件"), this))
    , m_mailNotice(new QLabel(this))
    , m_musicFile(new ButtonEdit(this))
    , m_previewFrm(new QPushButton(QStringLiteral("预览"), this))
    , m_previewMusic(new QPushButton(QStringLiteral("试听"), this))
    , m_beginDT(new NullableDateEdit(m_rangeRow))
    , m_endDT(new NullableDateEdit(m_rangeRow))
{
    m_count->setRange(1, 9999);
    m_count->setValue(1);
    m_interval->setRange(0, 9999);
    m_musicFile->setReadOnly(true);
    m_start->setChecked(true);
    // Said while the box is checked: a mail that cannot go out is dropped.
    TEmail account;
    m_data.GetEmailSetting(account);
    m_mailNotice->setObjectName(QStringLiteral("lblMailNotice"));
    // Worked out once, when the panel is built; a change to the mail settings afterwards does not
    // alter the text of an open panel.
    m_mailNotice->setText(RemindMailCheck::blocker(LumaroApplication::settings(), account));
    m_mailNotice->setWordWrap(true);
    m_mailNotice->setStyleSheet(QStringLiteral("color: #c00000;"));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);

    auto *when = new QHBoxLayout(m_whenRow);
    when->setContentsMargins(0, 0, 0, 0);
    when->addWidget(m_start);
    when->addWidget(m_speTime);
    when->addWidget(m_hour);
    when->addWidget(new QLabel(QStringLiteral("时"), m_whenRow));
    when->addWidget(m_minute);
    when->addWidget(new QLabel(QStringLiteral("分"), m_whenRow));
    when->addStretch();
    grid->addWidget(m_whenRow, 0, 0, 1, 4);

    grid->addWidget(new QLabel(QStringLiteral("提醒次数"), this), 1, 0);
    grid->addWidget(m_count, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("提醒间隔(分)"), this), 1, 2);
    grid->addWidget(m_interval, 1, 3);

    grid->addWidget(m_frm, 2, 0, 1, 3);
    grid->addWidget(m_previewFrm, 2, 3);
    grid->addWidget(m_music, 3, 0);
    grid->addWidget(m_musicFile, 3, 1, 1, 2);
    grid->addWidget(m_previewMusic, 3, 3);
    grid->addWidget(m_email, 4, 0);
    grid->addWidget(m_mailNotice, 4, 1, 1, 3);

    auto *range = new QHBoxLayout(m_rangeRow);
    range->setContentsMargins(0, 0, 0, 0);
    range->addWidget(new QLabel(QStringLiteral("起始时间"), m_rangeRow));
    range->addWidget(m_beginDT, 1);
    range->addWidget(new QLabel(QStringLiteral("终止时间"), m_rangeRow));
    range->addWidget(m_endDT, 1);
    grid->addWidget(m_rangeRow, 5, 0, 1, 4);

    // One radio button is enough here: the two exclude each other, so choosing start-up also
    // toggles this one off.
    connect(m_speTime, &QRadioButton::toggled, this, &RemindCommonPanel::updateEnabled);
    connect(m_music, &QCheckBox::toggled, this, &RemindCommonPanel::updateEnabled);
    connect(m_email, &QCheckBox::toggled, this, &RemindCommonPanel::updateEnabled);
    connect(m_musicFile, &ButtonEdit::buttonClicked, this, &RemindCommonPanel::chooseMusic);
    connect(m_previewMusic, &QPushButton::clicked, this, &RemindCommonPanel::PreviewMusic);
    connect(m_previewFrm, &QPushButton::clicked, this, &RemindCommonPanel::previewFrmClicked);
    updateEnabled();
}

void RemindCommonPanel::setPeriodic(bool periodic)
{
    m_periodic = periodic;
    updateEnabled();
}

void RemindCommonPanel::hidePeriodic()
{
    setPeriodic(false);
    m_whenRow->hide();
    m_rangeRow->hide();
}

void RemindCommonPanel::setActive(bool active)
{
    m_active = active;
    updateEnabled();
}

// Computes every enabled state afresh from the flags and boxes, so callers may change them in any
// order. The hour and minute need all three: an active panel, a periodic kind and the time-of-day
// button checked.
void RemindCommonPanel::updateEnabled()
{
    const bool periodic = m_active && m_periodic;
    for (QWidget *w : {static_cast<QWidget *>(m_start), static_cast<QWidget *>(m_speTime),
                       static_cast<QWidget *>(m_beginDT), static_cast<QWidget *>(m_endDT)})
        w->setEnabled(periodic);
    m_hour->setEnabled(periodic && m_speTime->isChecked());
    m_minute->setEnabled(periodic && m_speTime->isChecked());
    for (QWidget *w : {static_cast<QWidget *>(m_count), static_cast<QWidget *>(m_interval),
                       static_cast<QWidget *>(m_frm), static_cast<QWidget *>(m_music),
                       static_cast<QWidget *>(m_email), static_cast<QWidget *>(m_previewFrm)})
        w->setEnabled(m_active);
    m_musicFile->setEnabled(m_active && m_music->isChecked());
    m_previewMusic->setEnabled(m_active && m_music->isChecked());
    // Depends on the box alone, so an inactive panel still shows the notice while e-mail is
    // checked.
    m_mailNotice->setVisible(m_email->isChecked() && !m_mailNotice->text().isEmpty());
}

// The spin boxes clamp to their ranges: a record with count 0 shows 1, and one with interval -5
// shows 0. A later store writes the clamped numbers, not the loaded ones.
void RemindCommonPanel::loadWays(bool isFrm, bool isMusic, bool isEmail, const QString &fileName, int count,
                                 int interval)
{
    m_frm->setChecked(isFrm);
    m_music->setChecked(isMusic);
    m_email->setChecked(isEmail);
    m_musicFile->setText(fileName);
    m_count->setValue(count);
    m_interval->setValue(interval);
    updateEnabled();
}

// A checked button of an exclusive pair cannot be unchecked directly, so both are set: whichever
// call passes true checks its button and unchecks the other. An hour or minute is used as an
// index, which fits because both lists start at 0.
void RemindCommonPanel::loadPeriod(bool withWindow, int hour, int minute, TDateTime begin, TDateTime end)
{
    m_start->setChecked(withWindow);
    m_speTime->setChecked(!withWindow);
    SetComboIndex(m_hour, hour);
    SetComboIndex(m_minute, minute);
    setDateOf(m_beginDT, begin);
    setDateOf(m_endDT, end);
    updateEnabled();
}

void RemindCommonPanel::storeWays(bool &isFrm, bool &isMusic, bool &isEmail, QString &fileName, int &count,
                                  int &interval) const
{
    isFrm = m_frm->isChecked();
    isMusic = m_music->isChecked();
    isEmail = m_email->isChecked();
    fileName = m_musicFile->text();
    count = m_count->value();
    interval = m_interval->value();
}

// The index is the value itself, 7 for seven o'clock, and -1 when nothing is selected;
// checkStartTime() should therefore pass before a time of day is stored.
void RemindCommonPanel::storePeriod(bool &withWindow, int &hour, int &minute, TDateTime &begin,
                                    TDateTime &end) const
{
    withWindow = m_start->isChecked();
    hour = m_hour->currentIndex();
    minute = m_minute->currentIndex();
    begin = dateOf(m_beginDT);
    end = dateOf(m_endDT);
}

// Returns at the first failure, in the order of the controls. With start-up checked the combos are
// not looked at; with a time of 7 and no minute, the result names the minute and focuses its
// combo.
RemindCheck RemindCommonPanel::checkStartTime() const
{
    if (!m_start->isChecked() && !m_speTime->isChecked())
        return {QStringLiteral("请选择是开机提醒还是特定时间提醒"), nullptr};
    if (m_speTime->isChecked() && m_hour->currentIndex() < 0)
        return {QStringLiteral("请输入提醒时间的小时"), m_hour};
    if (m_speTime->isChecked() && m_minute->currentIndex() < 0)
        return {QStringLiteral("请输入提醒时间的分钟"), m_minute};
    return {};
}

// A file name is required only while the sound box is checked, and one made of blanks counts as
// missing.
RemindCheck RemindCommonPanel::checkWay(bool musicFocus) const
{
    if (!m_frm->isChecked() && !m_music->isChecked() && !m_email->isChecked())
        return {QStringLiteral("请选择一种提醒方式【弹出窗体、播放音乐、发送邮件】"), nullptr};
    if (m_music->isChecked() && m_musicFile->text().trimmed().isEmpty())
        return {QStringLiteral("请选择MP3音乐文件"), musicFocus ? m_musicFile : nullptr};
    return {};
}

void RemindCommonPanel::chooseMusic()
{
    const QString path = FileDialogs::openFile(window(), QString(), RemindMusic::fileFilter());
    // An empty path means that no file was chosen; the present sound then stays.
    if (!path.isEmpty())
        StoreMusicFile(path);
}

// The name changes only after the store succeeded, so a failure leaves the previous one showing.
// Just the file name is kept, without its folder: "D:/sounds/ring.mp3" shows as "ring.mp3".
bool RemindCommonPanel::StoreMusicFile(const QString &path)
{
    WaitCursor wait;
    QString error;
    if (!RemindMusic::store(m_data, m_remindId, path, error)) {
        LumaroApplication::messages().info(window(), QStringLiteral("保存失败，下列信息供参看:%1").arg(error));
        return false;
    }
    m_musicFile->setText(QFileInfo(path).fileName());
    return true;
}

// Plays a file extracted from the stored attachment, not the one the user picked. An empty path
// ends the preview without a message; a path with no file behind it is reported.
void RemindCommonPanel::PreviewMusic()
{
    const QString path = RemindMusic::extractForPreview(m_data, m_remindId, m_musicFile->text());
    if (path.isEmpty())
        return;
    if (QFile::exists(path))
        PreviewRemindMusic(path);
    else
        LumaroApplication::messages().info(window(), QStringLiteral("%1文件不存在").arg(path));
}
