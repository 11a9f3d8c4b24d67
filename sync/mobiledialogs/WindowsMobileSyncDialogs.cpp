/*
 * Gives the shared sync dialog its four concrete forms, each a pair of captions and a runPass that
 * picks one pass of WindowsMobileSync. The base class calls runPass in the middle of its Run, when
 * link and sync object already exist. The task upload adds a row of options, which it turns into a
 * filter just before its pass. The Execute functions at the end build a form, run it modally and
 * report whether it was accepted.
 */
#include "WindowsMobileSyncDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The text names the side the run writes to: a download asks about items deleted here, an upload
// about items deleted on the phone.
const QString kDownRecreate = QStringLiteral("如果本地被删除则重新创建");
const QString kUpRecreate = QStringLiteral("如果手机被删除则重新创建");

// The form lives on the stack and is destroyed on return, so a caller learns whether it was
// accepted but cannot read its summary or outcome.
template <typename Form>
bool executeModal(QWidget *parentWindow)
{
    Form form(parentWindow);
    return form.exec() == QDialog::Accepted;
}

} // namespace

TFmWindowsMobileSyncDownContacts::TFmWindowsMobileSyncDownContacts(QWidget *parentWindow)
    : TFmWindowsMobileSyncBase(QStringLiteral("同步Windows Mobile人脉到软件"), kDownRecreate, parentWindow)
{
}

WindowsMobileSync::Outcome TFmWindowsMobileSyncDownContacts::runPass(WindowsMobileSync &sync)
{
    return sync.downloadContacts();
}

TFmWindowsMobileSyncUpContacts::TFmWindowsMobileSyncUpContacts(QWidget *parentWindow)
    : TFmWindowsMobileSyncBase(QStringLiteral("同步人脉到Windows Mobile"), kUpRecreate, parentWindow)
{
}

WindowsMobileSync::Outcome TFmWindowsMobileSyncUpContacts::runPass(WindowsMobileSync &sync)
{
    return sync.uploadContacts();
}

TFmWindowsMobileSyncDownTask::TFmWindowsMobileSyncDownTask(QWidget *parentWindow)
    : TFmWindowsMobileSyncBase(QStringLiteral("同步Windows Mobile事务到软件"), kDownRecreate, parentWindow)
{
}

WindowsMobileSync::Outcome TFmWindowsMobileSyncDownTask::runPass(WindowsMobileSync &sync)
{
    return sync.downloadTasks();
}

TFmWindowsMobileSyncUpTask::TFmWindowsMobileSyncUpTask(QWidget *parentWindow)
    : TFmWindowsMobileSyncBase(QStringLiteral("同步事务到Windows Mobile"), kUpRecreate, parentWindow)
{
    chkSyncOptions = new QCheckBox(QStringLiteral("选项"));
    chkSyncOptions->setObjectName(QStringLiteral("chkSyncOptions"));
    cbbOptions = new QComboBox;
    cbbOptions->setObjectName(QStringLiteral("cbbOptions"));
    // uploadFilter goes by position, so a change of order here needs the same change in its
    // switch. The last entry, index 3, has no case there and falls through to All.
    cbbOptions->addItems({QStringLiteral("待处理事务"), QStringLiteral("本周处理的事务"),
                          QStringLiteral("本月处理的事务"), QStringLiteral("全部事务")});
    cbbOptions->setEnabled(false);
    auto *row = new QHBoxLayout;
    row->addWidget(chkSyncOptions);
    row->addWidget(cbbOptions, 1);
    // Index 0 puts the row above what the frame has laid out already. Inserting it is also what
    // gives the two widgets their parent.
    if (auto *main = qobject_cast<QVBoxLayout *>(layout()))
        main->insertLayout(0, row);
    connect(chkSyncOptions, &QCheckBox::toggled, this, &TFmWindowsMobileSyncUpTask::chkSyncOptionsClick);
}

void TFmWindowsMobileSyncUpTask::chkSyncOptionsClick()
{
    cbbOptions->setEnabled(chkSyncOptions->isChecked());
}

MobileUploadFilter TFmWindowsMobileSyncUpTask::uploadFilter() const
{
    // The unticked box wins over the list: with index 1 still selected the answer is All, not
    // ThisWeek.
    if (!chkSyncOptions->isChecked())
        return MobileUploadFilter::All;
    switch (cbbOptions->currentIndex()) {
    case 0:
        return MobileUploadFilter::Open;
    case 1:
        return MobileUploadFilter::ThisWeek;
    case 2:
        return MobileUploadFilter::ThisMonth;
    default:
        break;
    }
    return MobileUploadFilter::All;
}

WindowsMobileSync::Outcome TFmWindowsMobileSyncUpTask::runPass(WindowsMobileSync &sync)
{
    // The filter has to be in place before uploadTasks starts.
    sync.setUploadFilter(uploadFilter());
    // The choice stays as it is while the run goes on.
    chkSyncOptions->setEnabled(false);
    cbbOptions->setEnabled(false);
    const WindowsMobileSync::Outcome outcome = sync.uploadTasks();
    chkSyncOptions->setEnabled(true);
    // Not a plain setEnabled(true): the list comes back enabled only if the box is ticked.
    chkSyncOptionsClick();
    return outcome;
}

bool ExecuteWindowsMobileSyncDownContacts(QWidget *parentWindow)
{
    return executeModal<TFmWindowsMobileSyncDownContacts>(parentWindow);
}

bool ExecuteWindowsMobileSyncUpContacts(QWidget *parentWindow)
{
    return executeModal<TFmWindowsMobileSyncUpContacts>(parentWindow);
}

bool ExecuteWindowsMobileSyncDownTask(QWidget *parentWindow)
{
    return executeModal<TFmWindowsMobileSyncDownTask>(parentWindow);
}

bool ExecuteWindowsMobileSyncUpTask(QWidget *parentWindow)
{
    return executeModal<TFmWindowsMobileSyncUpTask>(parentWindow);
}
