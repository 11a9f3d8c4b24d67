/*
 * Builds the controls shared by the item editors and runs them from showing to closing.
 * buildShared() creates the groups selected by parts and leaves the other pointers null. OK goes
 * through accept(), which takes typed values, asks the attachments, checks and stores; done() then
 * ends the project transaction that btnProjectClick() may have opened. Status and percentage drive
 * each other through two slots, which settle because setting an unchanged value emits nothing.
 * Project and reminder choices live in members, not in their read-only edits, until a store copies
 * them.
 */
#include "TFmItemEdit.h"

#include "Clock.h"
#include "DragPanel.h"
#include "NullableEdit.h"
#include "TFmNewRemind.h"
#include "TFmSelProject.h"
#include "wqjTools.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

QWidget *dateAndTime(NullableDateEdit *date, NullableTimeEdit *time)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(date, 3);
    row->addWidget(time, 2);
    return box;
}

DropDownCombo *freeTextCombo(const QStringList &items, std::function<void(QString &)> read)
{
    auto *combo = new DropDownCombo;
    combo->addItems(items);
    // Adding items to an empty combo selects the first one, so the text is cleared to keep a
    // preset from looking like the user's choice.
    combo->setEditText(QString());
    FillOnFirstDropDown(combo, std::move(read));
    return combo;
}

// The sum is in days: date 45000 with time 0.375 gives 45000.375, which is 09:00. An empty date
// keeps the result negative even with a time, since a time is less than one day.
TDateTime editValue(const NullableDateEdit *date, const NullableTimeEdit *time)
{
    return date->date() + (time->isEmpty() ? 0.0 : time->time());
}

} // namespace

namespace ItemEditFields {

void showQualities(QComboBox *environment, QComboBox *energy, QComboBox *degreeLevel, QComboBox *labelTag,
                   const QString &environmentText, const QString &energyText, qint8 degree, const QString &labelText)
{
    environment->setEditText(environmentText);
    energy->setEditText(energyText);
    // Not set (-1, stored as 255) is the blank first item.
    degreeLevel->setCurrentIndex(degree + 1);
    labelTag->setEditText(labelText);
}

// Inverse of the index shift in showQualities(): the blank item at index 0 gives -1, and index 1
// gives degree 0.
qint8 degreeOf(const QComboBox *degreeLevel)
{
    return qint8(degreeLevel->currentIndex() - 1);
}

} // namespace ItemEditFields

TFmItemEdit::TFmItemEdit(IDataInterface *data, int parts, QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_data(data)
    , m_pickProject(ExecuteSelProject)
    , m_pickRemind(ExecuteItemRemind)
{
    setLoadSize(true);
    buildShared(parts);
}

// The data interface has to outlive the editor, because a rollback may still run here.
TFmItemEdit::~TFmItemEdit()
{
    // Closed without done(): whatever the picker added goes.
    if (m_projectTransaction)
        finishProjectTransaction(false);
}

const QStringList &TFmItemEdit::environmentItems()
{
    static const QStringList items{QStringLiteral("办公室"), QStringLiteral("餐厅"), QStringLiteral("电脑"),
                                   QStringLiteral("家里"), QStringLiteral("外出")};
    return items;
}

const QStringList &TFmItemEdit::energyItems()
{
    static const QStringList items{QStringLiteral("放松"), QStringLiteral("集中"), QStringLiteral("一般"),
                                   QStringLiteral("专注")};
    return items;
}

const QStringList &TFmItemEdit::degreeLevelItems()
{
    // The position is the stored value plus one, so reordering these items would change the
    // meaning of saved records.
    static const QStringList items{QString(), QStringLiteral("重要且紧急"), QStringLiteral("重要不紧急"),
                                   QStringLiteral("紧急不重要"), QStringLiteral("不紧急不重要")};
    return items;
}

const QStringList &TFmItemEdit::labelTagItems()
{
    static const QStringList items{QStringLiteral("VIP"),      QStringLiteral("策略"),     QStringLiteral("电话"),
                                   QStringLiteral("橙色类别"), QStringLiteral("红色类别"), QStringLiteral("蓝色类别"),
                                   QStringLiteral("绿色类别"), QStringLiteral("紫色类别")};
    return items;
}

const QStringList &TFmItemEdit::statusItems()
{
    // The order has to match the ItemStatus values: the combo index is compared with them and
    // stored as the record's Status.
    static const QStringList items{QStringLiteral("未开始"),   QStringLiteral("进行中"), QStringLiteral("暂停"),
                                   QStringLiteral("等待别人"), QStringLiteral("完成"),   QStringLiteral("挂起")};
    return items;
}

// Called once from the constructor. The order of the blocks is the order of the rows, and editors
// append their own rows afterwards through nextRow().
void TFmItemEdit::buildShared(int parts)
{
    m_top = new QVBoxLayout;
    m_top->setContentsMargins(12, 12, 12, 12);
    m_rows = new QGridLayout;
    m_rows->setColumnStretch(1, 1);
    m_rows->setColumnStretch(3, 1);
    m_title = new QLineEdit;
    if (parts & kTitleGroup) {
        auto *group = new QGroupBox(QStringLiteral("标题"));
        auto *inside = new QVBoxLayout(group);
        inside->addWidget(m_title);
        m_top->addWidget(group);
    } else {
        m_rows->addWidget(new QLabel(QStringLiteral("主题：")), 0, 0);
        m_rows->addWidget(m_title, 0, 1, 1, 3);
    }
    m_top->addLayout(m_rows);

    if (parts & kDates) {
        m_beginDate = new NullableDateEdit;
        m_beginTime = new NullableTimeEdit;
        m_completeDate = new NullableDateEdit;
        m_completeTime = new NullableTimeEdit;
        // Read once for both fields, since adding the first one can already raise the row count.
        const int row = nextRow();
        addField(QStringLiteral("开始时间："), dateAndTime(m_beginDate, m_beginTime), row, 0);
        addField(QStringLiteral("完成时间："), dateAndTime(m_completeDate, m_completeTime), row, 2);
    }
    // The rules connected below read and write the begin and completion edits, so an editor that
    // asks for kProgress has to ask for kDates as well.
    if (parts & kProgress) {
        m_intendDate = new NullableDateEdit;
        m_intendTime = new NullableTimeEdit;
        m_status = new QComboBox;
        m_status->addItems(statusItems());
        m_percent = new QSpinBox;
        // A percentage: the store keeps one byte, the rules read 0 and 100 as the ends.
        m_percent->setRange(0, 100);
        m_percent->setValue(1);
        m_percent->setSuffix(QStringLiteral(" %"));
        int row = nextRow();
        addField(QStringLiteral("预计完成时间："), dateAndTime(m_intendDate, m_intendTime), row, 0);
        addField(QStringLiteral("状态："), m_status, row, 2);
        addField(QStringLiteral("完成率："), m_percent, ++row, 0);
        // Connected after the initial values are set: otherwise setValue(1) would meet the status
        // at index 0 and switch it to in progress.
        connect(m_status, &QComboBox::currentIndexChanged, this, &TFmItemEdit::cbbStatusPropertiesChange);
        connect(m_percent, &QSpinBox::valueChanged, this, &TFmItemEdit::edtComPercentPropertiesChange);
    }
    if (parts & kQualities) {
        // The distinct values are read from the database by the callback, not while the dialog is
        // built. Without a data interface the presets are all there is.
        m_environment = freeTextCombo(environmentItems(), [this](QString &values) {
            if (m_data)
                m_data->GetDistinctEnvironment(values);
        });
        m_energy = freeTextCombo(energyItems(), [this](QString &values) {
            if (m_data)
                m_data->GetDistinctEnergy(values);
        });
        m_labelTag = freeTextCombo(labelTagItems(), [this](QString &values) {
            if (m_data)
                m_data->GetDistinctLabelTag(values);
        });
        m_degreeLevel = new QComboBox;
        m_degreeLevel->addItems(degreeLevelItems());
        int row = nextRow();
        addField(QStringLiteral("环境："), m_environment, row, 0);
        addField(QStringLiteral("精力："), m_energy, row, 2);
        ++row;
        addField(QStringLiteral("轻重缓急："), m_degreeLevel, row, 0);
        addField(QStringLiteral("标签："), m_labelTag, row, 2);
    }
    // Project and reminder share one row with fixed halves, so an editor with just one of them
    // leaves the other half empty.
    if (parts & (kProject | kRemind)) {
        const int row = nextRow();
        if (parts & kProject) {
            m_project = new ButtonEdit;
            m_project->setReadOnly(true);
            addField(QStringLiteral("项目："), m_project, row, 0);
            connect(m_project, &ButtonEdit::buttonClicked, this, &TFmItemEdit::btnProjectClick);
        }
        if (parts & kRemind) {
            m_remind = new ButtonEdit;
            m_remind->setReadOnly(true);
            addField(QStringLiteral("提醒："), m_remind, row, 2);
            connect(m_remind, &ButtonEdit::buttonClicked, this, &TFmItemEdit::btnRemindClick);
        }
    }

    m_pages = new QTabWidget;
    m_rich = new TRichEditor;
    m_linkmen = new TLinkmanEditor(m_data, LumaroApplication::icons());
    m_attach = new TAttachEditor;
    if (m_data)
        m_attach->setDataInterface(m_data);
    m_pages->addTab(m_rich, QStringLiteral("内容"));
    m_pages->addTab(m_linkmen, QStringLiteral("联系人"));
    m_pages->addTab(m_attach, QStringLiteral("附件"));
    m_top->addWidget(m_pages, 1);

    const OkCancelPanel bottom = MakeOkCancelPanel(this);
    m_ok = bottom.ok;
    m_cancel = bottom.cancel;
    StackAbovePanel(this, m_top, bottom.panel, true);
    resize(640, 560);
}

int TFmItemEdit::nextRow() const
{
    // An empty grid still reports one row, so the count is tested first. With the title in a group
    // the first field gets row 0; with the title row in the grid it gets row 1.
    return m_rows->count() == 0 ? 0 : m_rows->rowCount();
}

void TFmItemEdit::addField(const QString &label, QWidget *field, int row, int column)
{
    // Column 0 fills grid columns 0 and 1, column 2 fills 2 and 3; the fields thus land in the two
    // stretched columns.
    m_rows->addWidget(new QLabel(label), row, column);
    m_rows->addWidget(field, row, column + 1);
}

TDateTime TFmItemEdit::beginValue() const
{
    return editValue(m_beginDate, m_beginTime);
}

TDateTime TFmItemEdit::completeValue() const
{
    return editValue(m_completeDate, m_completeTime);
}

// Order is checked only when both dates are given, so a missing begin or completion passes here,
// as do equal values. An editor that requires both has to override this.
QString TFmItemEdit::CheckInput() const
{
    if (m_beginDate) {
        const TDateTime begin = beginValue();
        const TDateTime complete = completeValue();
        if (begin > 0 && complete > 0 && begin > complete)
            return QStringLiteral("完成时间不能在开始时间之后");
    }
    return QString();
}

void TFmItemEdit::accept()
{
    // This comes first because the checks and the store read the values of the edits. Each failing
    // step returns with the dialog still open.
    if (!NullableEdit::TakeTypedValues(this))
        return;
    if (!m_attach->CanClose())
        return;
    const QString failure = CheckInput();
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        focusFailure();
        return;
    }
    QString error;
    // Storing comes last since it writes a temporary file, which a later refusal would leave
    // behind.
    if (!StoreRecord(error)) {
        ShowInfo(error);
        return;
    }
    TFmModal::accept();
}

// A refusal by the attachments returns before the transaction is touched, so the editor stays open
// with its inserted projects intact. Otherwise the transaction is ended before the dialog closes,
// and the caller of exec() finds it settled.
void TFmItemEdit::done(int result)
{
    // accept() has asked the attachments already.
    if (result != QDialog::Accepted && !m_attach->CanClose())
        return;
    if (m_projectTransaction)
        finishProjectTransaction(result == QDialog::Accepted);
    TFmModal::done(result);
}

void TFmItemEdit::finishProjectTransaction(bool keep)
{
    // Cleared before the attempt, so that the destructor does not end the same transaction again
    // if this one fails.
    m_projectTransaction = false;
    try {
        if (keep)
            m_data->CommitTrans();
        else
            m_data->RollbackTrans();
    } catch (const std::exception &e) {
        // A failed commit is followed by a rollback so the nested transaction is not left open
        // under the caller's. The error is shown, but closing goes on with its original result.
        if (keep) {
            try {
                m_data->RollbackTrans();
            } catch (const std::exception &) {
                // the first failure is the one shown
            }
        }
        ShowInfo(QString::fromUtf8(e.what()));
    }
}

void TFmItemEdit::btnProjectClick()
{
    // One transaction covers all openings of the picker. It stays open when the picker is
    // cancelled, because an earlier opening may have inserted a project. If BeginTrans() throws,
    // the flag stays false and the next click tries again.
    if (!m_projectTransaction && m_data) {
        try {
            m_data->BeginTrans();
        } catch (const std::exception &e) {
            ShowInfo(QString::fromUtf8(e.what()));
            return;
        }
        m_projectTransaction = true;
    }
    // The picker works on copies, so a cancelled choice leaves the members and the caption as they
    // were.
    QString id = m_projectId;
    QString name = m_projectName;
    if (!m_pickProject(id, name, this))
        return;
    m_projectId = id;
    m_projectName = name;
    m_project->setText(name);
}

void TFmItemEdit::btnRemindClick()
{
    quint8 kind = m_remindType;
    QString id = m_remindId;
    // The reminder dialog gets the title and text as they stand in the controls, which may not be
    // stored yet.
    if (!m_pickRemind(kind, id, remindJovType(), itemId(), this, m_title->text(), m_rich->redtRecord()->toPlainText()))
        return;
    m_remindType = kind;
    m_remindId = id;
    setRemindCaption(kind);
}

void TFmItemEdit::setRemindCaption(quint8 kind)
{
    m_remind->setText(RemindKindCaption(kind));
}

void TFmItemEdit::showRichText(const QString &formatContent)
{
    // Cleared first so that a record without a readable file shows an empty page instead of the
    // previous record's text.
    m_rich->redtRecord()->clear();
    if (!formatContent.isEmpty() && QFileInfo::exists(formatContent)) {
        QString error;
        m_rich->redtRecord()->LoadFromFile(formatContent, error);
    }
}

bool TFmItemEdit::storeRichText(QString &content, QString &formatContent, QString &error) const
{
    // A new private file each time (mode 0600 in the suite's own temporary
    // folder); the store reads it and removes it.
    const QString file = GetUniqueTempFileName(QStringLiteral(".rtf"));
    if (file.isEmpty()) {
        error = QStringLiteral("无法创建临时文件");
        return false;
    }
    if (!m_rich->redtRecord()->SaveToFile(file, error)) {
        // A failed save may leave a partial file, and nobody else would learn its name.
        QFile::remove(file);
        return false;
    }
    // The outputs are set only after the save succeeded. content is the plain text, whereas
    // formatContent is the path of the file, not its text.
    content = m_rich->redtRecord()->toPlainText();
    formatContent = file;
    return true;
}

// Setting the percentage runs edtComPercentPropertiesChange() before the next line here. It reads
// the new status, so the two agree: choosing paused at 100 % sets 99, and the nested call leaves
// paused alone.
void TFmItemEdit::cbbStatusPropertiesChange(int status)
{
    const TDateTime now = Clock::nowDateTime();
    if (status == ItemStatus::kComplete || status == ItemStatus::kSuspended) {
        // An existing completion is kept. The date is filled before the percentage so that the
        // nested call finds it present.
        if (!(completeValue() > 0)) {
            m_completeDate->setDate(DateTimeUtils::dateOf(now));
            m_completeTime->setTime(DateTimeUtils::timeOf(now));
        }
        m_percent->setValue(100);
    }
    if (status == ItemStatus::kInProgress && !(beginValue() > 0)) {
        m_beginDate->setDate(DateTimeUtils::dateOf(now));
        m_beginTime->setTime(DateTimeUtils::timeOf(now));
    }
    if (status == ItemStatus::kNotStarted)
        m_percent->setValue(0);
    // These states are neither unstarted nor finished, so the percentage is moved off its ends: 0
    // becomes 1 and 100 becomes 99, while 40 stays.
    if (status == ItemStatus::kInProgress || status == ItemStatus::kPaused || status == ItemStatus::kWaiting
        || status == ItemStatus::kSuspended) {
        if (m_percent->value() == 0)
            m_percent->setValue(1);
        else if (m_percent->value() == 100)
            m_percent->setValue(99);
    }
}

// The other direction of the coupling, run for user input and for changes made by
// cbbStatusPropertiesChange(). Paused, waiting and suspended survive any percentage from 1 to 99.
void TFmItemEdit::edtComPercentPropertiesChange(int percent)
{
    const int status = m_status->currentIndex();
    if (percent == 100) {
        if (!(completeValue() > 0)) {
            const TDateTime now = Clock::nowDateTime();
            m_completeDate->setDate(DateTimeUtils::dateOf(now));
            m_completeTime->setTime(DateTimeUtils::timeOf(now));
        }
        // Suspended is exempt because cbbStatusPropertiesChange() itself sets 100 for it; without
        // the exemption that call would turn it into complete.
        if (status != ItemStatus::kComplete && status != ItemStatus::kSuspended)
            m_status->setCurrentIndex(ItemStatus::kComplete);
    } else if (percent == 0) {
        m_status->setCurrentIndex(ItemStatus::kNotStarted);
    } else if (status == ItemStatus::kNotStarted || status == ItemStatus::kComplete) {
        // Lowering a completed item from 100 to 80 lands here; the status change then also fills
        // in a missing begin. The completion date is not cleared.
        m_status->setCurrentIndex(ItemStatus::kInProgress);
    }
}
