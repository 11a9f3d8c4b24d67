/*
 * Imports contacts from a delimited text file in three steps: choose the file, map its columns to
 * contact fields, then store the records. LoadSourceFile reads the file on a worker thread into
 * m_import and lists its columns; MapSource and UnmapField move a column between the two lists.
 * StartImport freezes mapping and options, after which importNextBatch alternates between a thread
 * that splits records and this thread, which writes them, until finishImport reports. One worker
 * runs at a time: m_worker marks it, m_cancel asks it to stop, and m_importing keeps the loaded
 * file in place during the import.
 */
#include "TFmImportLinkman.h"

#include "LumaroApplication.h"
#include "MessageService.h"
#include "WaitCursor.h"
#include "items/LineList.h"
#include "wqjGuiTools.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString kFilter = QStringLiteral("文本文件(*.csv *.txt);;CSV文件(*.csv);;TXT文件(*.txt)");
// Rows of both lists keep their file column in these roles, so sourceOf reads either list. A row
// without data yields an empty name and index 0, and an index of 0 or less counts as no column.
constexpr int kNameRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;

TNameIndex sourceOf(const QTreeWidgetItem *item)
{
    return TNameIndex{item->data(0, kNameRole).toString(), item->data(0, kIndexRole).toInt()};
}

// Builds a list that can be dragged from and dropped on. The lists do not move rows on their own:
// eventFilter catches the drops and dropOn does the transfer.
QTreeWidget *makeList(const QString &name, const QStringList &headers)
{
    auto *list = new QTreeWidget;
    list->setObjectName(name);
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->viewport()->setAcceptDrops(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::CopyAction);
    list->header()->setSectionResizeMode(QHeaderView::Stretch);
    return list;
}

} // namespace

TFmImportLinkman::TFmImportLinkman(IDataInterface &data, LinkmanViewDialogs dialogs, QWidget *owner)
    : TFmModal(owner)
    , m_data(data)
    , m_dialogs(std::move(dialogs))
    , m_pages(new QStackedWidget)
{
    setObjectName(QStringLiteral("FmImportLinkman"));
    setWindowTitle(QStringLiteral("从文件中导入人脉"));
    resize(620, 460);

    // The order of the pages is the step number: 0 file, 1 mapping, 2 options. showStep uses
    // m_step directly as the page index.
    m_pages->addWidget(buildFilePage());
    m_pages->addWidget(buildMappingPage());
    m_pages->addWidget(buildOptionsPage());

    m_bottom = new QWidget;
    m_bottom->setObjectName(QStringLiteral("pnlBottom"));
    // Installed after the mapping page was built, because eventFilter dereferences m_src and m_map
    // for the events it does not handle at once.
    m_bottom->installEventFilter(this);
    auto *buttons = new QHBoxLayout(m_bottom);
    m_pre = new QPushButton(QStringLiteral("前一步"));
    m_pre->setObjectName(QStringLiteral("btnPre"));
    m_next = new QPushButton(QStringLiteral("后一步"));
    m_next->setObjectName(QStringLiteral("btnNext"));
    m_close = new QPushButton(QStringLiteral("关闭"));
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_cancelWork = new QPushButton(QStringLiteral("取消"));
    m_cancelWork->setObjectName(QStringLiteral("btnCancelWork"));
    m_cancelWork->setVisible(false);
    connect(m_cancelWork, &QPushButton::clicked, this, &TFmImportLinkman::CancelWork);
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_cancelWork);
    buttons->addStretch();
    buttons->addWidget(m_pre);
    buttons->addWidget(m_next);
    buttons->addWidget(m_close);
    connect(m_pre, &QPushButton::clicked, this, &TFmImportLinkman::PriorStep);
    connect(m_next, &QPushButton::clicked, this, &TFmImportLinkman::NextStep);
    connect(m_close, &QPushButton::clicked, this, &TFmImportLinkman::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_bottom);
}

QWidget *TFmImportLinkman::buildFilePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("rzpnlIndex1"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("第一步：选择要导入的文件（第一行为字段名）")));
    m_file = new QLineEdit;
    m_file->setObjectName(QStringLiteral("btnSelFile"));
    QAction *browse = m_file->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browse->setToolTip(QStringLiteral("选择文件"));
    connect(browse, &QAction::triggered, this, &TFmImportLinkman::chooseFile);
    // Typing, pasting and the browse button all end here, so a path is loaded however it was
    // entered. A text that is not yet a file only clears the former file's columns.
    connect(m_file, &QLineEdit::textChanged, this, [this] {
        LoadSourceFile();
        showStep();
    });
    layout->addWidget(m_file);
    auto *options = new QGroupBox(QStringLiteral("选项"));
    auto *optionLayout = new QVBoxLayout(options);
    static const char *const kCaptions[] = {"逗号分隔", "TAB分隔", "空格分隔"};
    // separator() relies on these positions: 1 is the tab, 2 the blank, and the comma at 0 is the
    // fallback.
    for (int i = 0; i < 3; ++i) {
        m_separators[i] = new QRadioButton(QString::fromUtf8(kCaptions[i]));
        m_separators[i]->setObjectName(QStringLiteral("rbSpeChar%1").arg(i + 1));
        optionLayout->addWidget(m_separators[i]);
        // The header is split again with the separator chosen, so that its
        // columns and the data records are always split alike.
        connect(m_separators[i], &QRadioButton::toggled, this, [this](bool on) {
            // A change of separator fires toggled twice, off for the old button and on for the new
            // one; only the second loads. The test for an empty path matters during construction
            // too: the setChecked below fires this handler while m_src and m_map do not exist yet.
            if (on && !m_file->text().isEmpty())
                LoadSourceFile();
        });
    }
    m_separators[0]->setChecked(true);
    auto *encodingRow = new QHBoxLayout;
    encodingRow->addWidget(new QLabel(QStringLiteral("编码")));
    m_encoding = new QComboBox;
    m_encoding->setObjectName(QStringLiteral("cbEncoding"));
    // The encoding travels as the item's data, and LoadSourceFile casts it back from there. The
    // order of the entries can change without affecting it.
    for (const auto encoding : {LinkmanImport::Encoding::Auto, LinkmanImport::Encoding::Utf8,
                                LinkmanImport::Encoding::Gb18030, LinkmanImport::Encoding::Utf16LE,
                                LinkmanImport::Encoding::Utf16BE})
        m_encoding->addItem(LinkmanImport::encodingName(encoding), int(encoding));
    encodingRow->addWidget(m_encoding, 1);
    optionLayout->addLayout(encodingRow);
    // Another encoding reads the file again.
    connect(m_encoding, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_file->text().isEmpty())
            LoadSourceFile();
    });
    layout->addWidget(options);
    m_reading = new QLabel;
    m_reading->setObjectName(QStringLiteral("lblReading"));
    m_reading->setWordWrap(true);
    layout->addWidget(m_reading);
    layout->addStretch();
    return page;
}

QWidget *TFmImportLinkman::buildMappingPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("rzpnlIndex2"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("第二步：把左边的文件字段拖到右边对应的本地字段上")));
    auto *lists = new QHBoxLayout;
    m_src = makeList(QStringLiteral("lvSrc"), {QStringLiteral("字段名"), QStringLiteral("索引")});
    m_map = makeList(QStringLiteral("lvPartnership"), {QStringLiteral("本地字段名"), QStringLiteral("映射字段名")});
    // Drag and drop events of an item view arrive at its viewport, so the filter is installed
    // there and not on the list.
    m_src->viewport()->installEventFilter(this);
    m_map->viewport()->installEventFilter(this);
    // One row per contact field, in field order: the row number is the field number throughout
    // this class. The rows stay for the dialog's lifetime; only their texts and data change.
    for (int field = 0; field < LinkmanImport::kFieldCount; ++field)
        new QTreeWidgetItem(m_map, {LinkmanImport::designedCaption(field), QString()});
    lists->addWidget(m_src, 2);
    lists->addWidget(m_map, 3);
    layout->addLayout(lists, 1);
    auto *row = new QHBoxLayout;
    auto *autoMap = new QPushButton(QStringLiteral("自动映射"));
    autoMap->setObjectName(QStringLiteral("btnAutoParentship"));
    auto *cancelMap = new QPushButton(QStringLiteral("取消映射"));
    cancelMap->setObjectName(QStringLiteral("btnCancelParentship"));
    row->addStretch();
    row->addWidget(autoMap);
    row->addWidget(cancelMap);
    layout->addLayout(row);
    connect(autoMap, &QPushButton::clicked, this, &TFmImportLinkman::AutoMap);
    connect(cancelMap, &QPushButton::clicked, this, &TFmImportLinkman::CancelMap);
    return page;
}

QWidget *TFmImportLinkman::buildOptionsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("rzpnlIndex3"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("第三步：设置重复人脉的处理方式和人脉类别，然后开始导入")));
    auto *rule = new QGroupBox(QStringLiteral("根据名字进行重复性检查"));
    auto *ruleLayout = new QVBoxLayout(rule);
    m_update = new QRadioButton(QStringLiteral("如果存在则更新"));
    m_update->setObjectName(QStringLiteral("rbExiststUpdate"));
    m_noImport = new QRadioButton(QStringLiteral("如果存在则不导入"));
    m_noImport->setObjectName(QStringLiteral("rbExiststNoImport"));
    m_update->setChecked(true);
    ruleLayout->addWidget(m_update);
    ruleLayout->addWidget(m_noImport);
    layout->addWidget(rule);
    auto *typeRow = new QHBoxLayout;
    auto *selectType = new QPushButton(QStringLiteral("同步到指定人脉类别"));
    selectType->setObjectName(QStringLiteral("btnSelectLinkmanType"));
    m_types = new QLineEdit;
    m_types->setObjectName(QStringLiteral("edtSelectLinkmanType"));
    // The text is for display only. The chosen ids and names live in m_typeIds and m_typeNames, so
    // editing it would have no effect on the import.
    m_types->setReadOnly(true);
    typeRow->addWidget(selectType);
    typeRow->addWidget(m_types, 1);
    layout->addLayout(typeRow);
    connect(selectType, &QPushButton::clicked, this, &TFmImportLinkman::SelectLinkmanType);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("pbImport"));
    m_progress->setRange(0, 100);
    m_progress->setVisible(false);
    layout->addWidget(m_progress);
    m_start = new QPushButton(QStringLiteral("开始导入"));
    m_start->setObjectName(QStringLiteral("btnStart"));
    connect(m_start, &QPushButton::clicked, this, &TFmImportLinkman::StartImport);
    auto *startRow = new QHBoxLayout;
    startRow->addStretch();
    startRow->addWidget(m_start);
    layout->addLayout(startRow);
    layout->addStretch();
    return page;
}

// Returns the reason why a step cannot be left, or an empty text when it can. It works from its
// arguments alone. For example, step 1 with no mapped column gives the message about the mapping,
// and step 2 has no condition.
QString TFmImportLinkman::CheckStep(int step, const QString &fileName, int mappedCount)
{
    if (step == 0 && (fileName.isEmpty() || !QFileInfo(fileName).isFile()))
        return QStringLiteral("请选择要导入的文件");
    if (step == 1 && mappedCount == 0)
        return QStringLiteral("请设置字段的对应关系");
    return QString();
}

// Has to run before the dialog is shown. It replaces the designed captions with those from the
// settings, which are also the names AutoMap compares with the file's columns.
void TFmImportLinkman::ResetWizard()
{
    m_step = 0;
    const QStringList captions = LinkmanImport::fieldCaptions(LumaroApplication::settings());
    for (int field = 0; field < LinkmanImport::kFieldCount; ++field)
        m_map->topLevelItem(field)->setText(0, captions[field]);
    showStep();
    m_next->setEnabled(false);
}

QChar TFmImportLinkman::separator() const
{
    if (m_separators[1]->isChecked())
        return QLatin1Char('\t');
    if (m_separators[2]->isChecked())
        return QLatin1Char(' ');
    return QLatin1Char(',');
}

void TFmImportLinkman::chooseFile()
{
    const QString path = m_dialogs.openFile ? m_dialogs.openFile(this, kFilter) : QString();
    if (path.isEmpty())
        return;
    // Loading needs no call here, since setting the text fires textChanged.
    m_file->setText(path);
}

TFmImportLinkman::~TFmImportLinkman()
{
    if (m_worker) {
        // The thread reads only what it was handed, and stops when asked.
        m_cancel = true;
        // The work reads m_cancel and m_import, so the thread has to be over before these members
        // are destroyed. While a batch is being split the flag is not looked at, so the wait can
        // last until that batch is done.
        m_worker->wait();
        delete m_worker;
    }
}

// Runs work on a new thread and then done on the dialog's thread. Only work may run beside the
// user interface, so it must not touch widgets; done is the place for that. Callers must make sure
// that no other worker is running, because m_worker holds just one.
void TFmImportLinkman::runOffThread(std::function<void()> work, std::function<void()> done)
{
    QThread *thread = QThread::create(std::move(work));
    m_worker = thread;
    // Connected before start(), so a very short piece of work cannot finish unnoticed. The dialog
    // is the context object, which brings the handler to its thread and drops it when the dialog
    // is gone.
    connect(thread, &QThread::finished, this, [this, thread, done = std::move(done)] {
        // Cleared before done() runs, because done may start the next worker through
        // LoadSourceFile or importNextBatch. Clearing it afterwards would lose the new thread.
        m_worker = nullptr;
        thread->deleteLater();
        done();
    });
    thread->start();
}

// A status text shows the cancel button and an empty one hides it. The button is enabled again
// each time, since CancelWork disables it.
void TFmImportLinkman::setWorking(const QString &status)
{
    m_status->setText(status);
    m_cancelWork->setVisible(!status.isEmpty());
    m_cancelWork->setEnabled(true);
}

// Only raises the flag and returns at once. The reading or the batch handler notices it later, and
// the disabled button shows meanwhile that the request was taken.
void TFmImportLinkman::CancelWork()
{
    if (!busy())
        return;
    m_cancel = true;
    m_cancelWork->setEnabled(false);
}

void TFmImportLinkman::LoadSourceFile()
{
    // The records being imported are read from the file loaded.
    if (m_importing)
        return;
    // The mapped indexes refer to columns of the former file or of the former way of splitting it,
    // so they are dropped with it.
    for (int field = 0; field < LinkmanImport::kFieldCount; ++field)
        setMapping(field, TNameIndex());
    m_src->clear();
    m_import.clear();
    m_reading->clear();
    if (m_worker) {
        // The file being read is no longer the one wanted: read again once
        // that reading has stopped.
        m_reloadPending = true;
        // Several changes during one reading lead to a single new one: the flag stays set, and the
        // path, separator and encoding are taken from the controls when the old thread has ended.
        m_cancel = true;
        return;
    }
    const QString path = m_file->text();
    if (!QFileInfo(path).isFile()) {
        showStep();
        Q_EMIT sourceLoaded();
        return;
    }
    // A flag left from an earlier cancel would stop the new reading at its start.
    m_cancel = false;
    // The thread fills these objects and the closing handler picks them up. Both hold shared
    // pointers, so m_import is not touched while the file is being read. The separator and the
    // encoding are read from the controls here, because the thread must not access widgets.
    auto loaded = std::make_shared<LinkmanImport>();
    auto error = std::make_shared<QString>();
    auto ok = std::make_shared<bool>(false);
    const QChar sep = separator();
    const auto encoding = LinkmanImport::Encoding(m_encoding->currentData().toInt());
    setWorking(QStringLiteral("正在读取文件……"));
    runOffThread([=, this] { *ok = loaded->Load(path, sep, *error, encoding, &m_cancel); },
                 [=, this] {
                     setWorking(QString());
                     // Tested before the result is looked at: the reading was overtaken, so
                     // neither its columns nor its error may be shown.
                     if (m_reloadPending) {
                         m_reloadPending = false;
                         LoadSourceFile();
                         return;
                     }
                     // Three outcomes are told apart: success, a failure with an error text, and a
                     // failure without one, which stands for a cancelled reading.
                     if (*ok) {
                         m_import = std::move(*loaded);
                         for (const TNameIndex &source : m_import.sources())
                             addSource(source);
                         m_reading->setText(m_import.readingText());
                     } else if (!error->isEmpty()) {
                         LumaroApplication::messages().info(this, *error);
                     } else {
                         m_reading->setText(QStringLiteral("读取文件已取消。"));
                     }
                     showStep();
                     Q_EMIT sourceLoaded();
                 });
    showStep();
}

void TFmImportLinkman::addSource(const TNameIndex &source, int beforeRow)
{
    auto *item = new QTreeWidgetItem({source.Name, QString::number(source.Index)});
    item->setData(0, kNameRole, source.Name);
    item->setData(0, kIndexRole, source.Index);
    // A row outside the list, negative or past the end, appends the column; row 0 would put it
    // first.
    if (beforeRow < 0 || beforeRow >= m_src->topLevelItemCount())
        m_src->addTopLevelItem(item);
    else
        m_src->insertTopLevelItem(beforeRow, item);
}

// Overwrites the field's row and nothing else. MapSource and UnmapField deal with the source list
// themselves. An empty TNameIndex clears the row.
void TFmImportLinkman::setMapping(int field, const TNameIndex &source)
{
    QTreeWidgetItem *item = m_map->topLevelItem(field);
    item->setData(0, kNameRole, source.Name);
    item->setData(0, kIndexRole, source.Index);
    item->setText(1, source.Name);
}

// Entry i belongs to field i. Unmapped fields are included with their empty column, so that the
// positions stay right.
QList<TNameIndex> TFmImportLinkman::mapping() const
{
    QList<TNameIndex> list;
    for (int field = 0; field < LinkmanImport::kFieldCount; ++field)
        list << sourceOf(m_map->topLevelItem(field));
    return list;
}

int TFmImportLinkman::mappedCount() const
{
    int count = 0;
    for (const TNameIndex &source : mapping())
        count += source.Index > 0 ? 1 : 0;
    return count;
}

// Gives a column to a field and takes it out of the source list, so it cannot be dragged a second
// time. If field 3 holds "Phone" and "Mobile" is dropped on it, "Phone" is appended to the source
// list, row 3 takes "Mobile", and the source row of "Mobile" is deleted. A row or field out of
// range changes nothing.
void TFmImportLinkman::MapSource(int sourceRow, int field)
{
    QTreeWidgetItem *source = m_src->topLevelItem(sourceRow);
    if (!source || field < 0 || field >= LinkmanImport::kFieldCount)
        return;
    const TNameIndex previous = sourceOf(m_map->topLevelItem(field));
    if (previous.Index > 0)
        addSource(previous);
    setMapping(field, sourceOf(source));
    // Deleting the item also removes it from the list. It comes last because its data is read just
    // before.
    delete source;
}

// The reverse of MapSource: the column returns to the source list in front of beforeRow and the
// field is cleared. A field without a column is left alone, so CancelMap can call this for every
// field.
void TFmImportLinkman::UnmapField(int field, int beforeRow)
{
    if (field < 0 || field >= LinkmanImport::kFieldCount)
        return;
    const TNameIndex current = sourceOf(m_map->topLevelItem(field));
    if (current.Index <= 0)
        return;
    addSource(current, beforeRow);
    setMapping(field, TNameIndex());
}

void TFmImportLinkman::AutoMap()
{
    WaitCursor wait;
    for (int field = 0; field < LinkmanImport::kFieldCount; ++field) {
        const QString caption = m_map->topLevelItem(field)->text(0);
        for (int row = 0; row < m_src->topLevelItemCount(); ++row) {
            QTreeWidgetItem *source = m_src->topLevelItem(row);
            // The whole caption has to match, letter case aside: "EMAIL" matches "Email" but not
            // "Email 2". The first match in list order wins, and since it leaves the list, later
            // fields cannot take it too.
            if (source->text(0).compare(caption, Qt::CaseInsensitive) == 0) {
                setMapping(field, sourceOf(source));
                delete source;
                // The item was just deleted and the rows behind it moved up, so the search for
                // this field has to end here.
                break;
            }
        }
    }
}

void TFmImportLinkman::CancelMap()
{
    WaitCursor wait;
    for (int field = 0; field < LinkmanImport::kFieldCount; ++field)
        UnmapField(field);
}

// Sets page and buttons from the current state, so it is called after every change of step or
// file. Going back is barred only during an import; going on also needs an existing file and no
// work under way. While a file is read on step 1, the user can therefore go back but not forward.
void TFmImportLinkman::showStep()
{
    m_pages->setCurrentIndex(m_step);
    m_pre->setEnabled(m_step > 0 && !m_importing);
    m_next->setEnabled(m_step < 2 && !busy() && QFileInfo(m_file->text()).isFile());
}

void TFmImportLinkman::NextStep()
{
    if (m_step >= 2)
        return;
    // The check concerns the page being left. If it fails, m_step stays and the user remains on
    // that page.
    const QString failure = CheckStep(m_step, m_file->text(), mappedCount());
    if (!failure.isEmpty()) {
        LumaroApplication::messages().info(this, failure);
        return;
    }
    ++m_step;
    showStep();
}

void TFmImportLinkman::PriorStep()
{
    if (m_step <= 0)
        return;
    --m_step;
    showStep();
}

void TFmImportLinkman::SelectLinkmanType()
{
    // The dialog works on copies, so cancelling keeps the earlier choice, whatever it did to them.
    QString ids = m_typeIds;
    QString names = m_typeNames;
    if (!m_dialogs.selectTypes || !m_dialogs.selectTypes(ids, names, this))
        return;
    m_typeIds = ids;
    m_typeNames = names;
    // Each name is followed by a semicolon, the last one too: the names A and B are shown as
    // "A;B;".
    QString shown;
    for (const QString &name : LineList::split(names))
        shown += name + QLatin1Char(';');
    m_types->setText(shown);
}

// Starts the import and returns. True means it has begun; the outcome comes later with
// importFinished. False means that other work is still running.
bool TFmImportLinkman::StartImport()
{
    if (busy())
        return false;
    m_options.rule =
        m_noImport->isChecked() ? LinkmanImport::DuplicateRule::NoImport : LinkmanImport::DuplicateRule::Update;
    m_options.typeIds = m_typeIds;
    m_options.typeNames = m_typeNames;
    // Mapping and options are read once here, so all batches of a run are stored by the same
    // rules.
    m_fields = mapping();
    m_tally = LinkmanImport::Tally{};
    // An earlier run may have stopped part way, after a cancel or an error. Without the rewind,
    // the new one would go on from there instead of from the first record.
    m_import.rewind();
    m_cancel = false;
    // From here on LoadSourceFile refuses to replace m_import, from which the worker takes its
    // records.
    m_importing = true;
    for (QPushButton *button : {m_pre, m_close, m_start, m_next})
        button->setEnabled(false);
    m_progress->setValue(0);
    m_progress->setVisible(true);
    setWorking(QStringLiteral("正在导入……"));
    importNextBatch();
    return true;
}

void TFmImportLinkman::importNextBatch()
{
    // The records are split off this thread while it answers; they are
    // written here, where the data interface lives.
    auto batch = std::make_shared<QList<LinkmanImport::Record>>();
    LinkmanImport *import = &m_import;
    // The worker advances m_import's reading position while this thread leaves the object alone;
    // this thread uses it again only once the worker has finished.
    runOffThread([batch, import] { *batch = import->nextRecords(kBatchRecords); },
                 [this, batch] {
                     // An empty batch marks the end of the file. It is tested before the cancel
                     // flag, so a cancel that comes when nothing is left still ends as a completed
                     // import.
                     if (batch->isEmpty()) {
                         finishImport(QString(), false);
                         return;
                     }
                     QString error;
                     if (!LinkmanImport::ImportRecords(m_data, *batch, m_fields, m_options, m_tally, error)) {
                         finishImport(error, false);
                         return;
                     }
                     // Stays set when a later batch fails or the user cancels, so that
                     // ExecuteImportLinkman can report the change to its caller.
                     m_storedAny = true;
                     const int lines = m_import.dataCount() + 1;
                     // The header line counts as done, so one is added on both sides. With 199
                     // records there are 200 lines; after 99 records the bar shows 100 * 100 / 200
                     // = 50, and after all 199 it shows 100. Fractions are rounded up, and the cap
                     // keeps the value within the bar's range.
                     m_progress->setValue(std::min(100, int(std::ceil((m_tally.records + 1) * 100.0 / lines))));
                     // The flag is looked at only after the batch was stored, so a cancel falls
                     // between two batches and the tally matches what was written.
                     if (m_cancel) {
                         finishImport(QString(), true);
                         return;
                     }
                     // The calls do not nest: the next handler runs from the event loop after its
                     // thread has ended, which also lets the window repaint and take a cancel
                     // click.
                     importNextBatch();
                 });
}

// All ways out of an import end here: an error text means failure, cancelled means the user
// stopped it, and neither means the file was read to its end. After a failure or a cancel the
// wizard stays open for another try; only a completed import closes it.
void TFmImportLinkman::finishImport(const QString &error, bool cancelled)
{
    m_importing = false;
    setWorking(QString());
    m_progress->setVisible(false);
    for (QPushButton *button : {m_pre, m_close, m_start})
        button->setEnabled(true);
    m_next->setEnabled(false);
    const QString done = m_tally.text();
    QString reading;
    // The note on unreadable text is added to the messages for a finished or cancelled import, not
    // to the one for a failure.
    if (m_import.unreadable() > 0)
        reading = m_import.readingText();
    if (!error.isEmpty()) {
        // With no record tallied the first batch failed, so the message says that nothing was
        // imported. Otherwise it tells how many lines were stored before. The second message fills
        // its three places in a single arg() call, so a "%2" inside the error text is not taken
        // for a place to fill.
        if (m_tally.records == 0)
            LumaroApplication::messages().info(
                this, QStringLiteral("导入失败，文件中的人脉都没有导入，下列信息供参考:%1").arg(error));
        else
            LumaroApplication::messages().info(
                this, QStringLiteral("导入失败，下列信息供参考:%1\n此前的%2行已经导入：%3。出错的一批及其后的行没有导入。")
                          .arg(error, QString::number(m_tally.records), done));
        Q_EMIT importFinished(false);
        return;
    }
    if (cancelled) {
        LumaroApplication::messages().info(
            this, QStringLiteral("导入已取消。已导入%1行：%2；其余的行没有导入。%3").arg(QString::number(m_tally.records), done, reading));
        Q_EMIT importFinished(false);
        return;
    }
    LumaroApplication::messages().info(this, QStringLiteral("从文件导入人脉完成：") + done + QStringLiteral("。") + reading);
    // Closes the dialog with Accepted before the signal goes out, so listeners see the wizard
    // already finished.
    accept();
    Q_EMIT importFinished(true);
}

void TFmImportLinkman::reject()
{
    // Esc while the file is read or imported asks the work to stop.
    if (busy()) {
        // The dialog stays open after this, and a second attempt closes it once the work has
        // stopped. The close button comes here as well, and it remains enabled while a file is
        // being read.
        CancelWork();
        return;
    }
    TFmModal::reject();
}

// Carries out a drop between the two lists. It returns true for each drag that came from the other
// list, even when it ended on empty space and changed nothing; false means the drag came from
// elsewhere. The dragged row is taken to be the source list's current one, as only one row can be
// selected.
bool TFmImportLinkman::dropOn(QTreeWidget *list, const QPoint &pos, QObject *source)
{
    QTreeWidgetItem *target = list->itemAt(pos);
    if (list == m_map && source == m_src) {
        QTreeWidgetItem *dragged = m_src->currentItem();
        if (target && dragged)
            MapSource(m_src->indexOfTopLevelItem(dragged), m_map->indexOfTopLevelItem(target));
        return true;
    }
    if (list == m_src && source == m_map) {
        QTreeWidgetItem *dragged = m_map->currentItem();
        if (target && dragged)
            UnmapField(m_map->indexOfTopLevelItem(dragged), m_src->indexOfTopLevelItem(target));
        return true;
    }
    return false;
}

bool TFmImportLinkman::eventFilter(QObject *watched, QEvent *event)
{
    // Pressing the left button on the bottom panel moves the window, as a title bar would.
    if (watched == m_bottom && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        return StartWindowDrag(this);
    for (QTreeWidget *list : {m_src, m_map}) {
        if (watched != list->viewport())
            continue;
        QTreeWidget *other = list == m_src ? m_map : m_src;
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            // Only drags from the opposite list are accepted, so rows cannot be reordered within a
            // list and nothing can be dropped from other windows.
            if (drag->source() == other) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            // Returning true keeps the event from the tree widget, whose own drag handling would
            // otherwise decide on it again.
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (dropOn(list, drop->position().toPoint(), drop->source())) {
                // The lists change themselves; the drag must not move items.
                drop->setDropAction(Qt::IgnoreAction);
                drop->accept();
            } else {
                drop->ignore();
            }
            return true;
        }
        default:
            break;
        }
    }
    return TFmModal::eventFilter(watched, event);
}

// Tells the caller whether contacts may have changed, so that it can refresh its list. ResetWizard
// goes first because it sets the captions and the first page.
bool ExecuteImportLinkman(IDataInterface &data, const LinkmanViewDialogs &dialogs, QWidget *owner)
{
    TFmImportLinkman dialog(data, dialogs, owner);
    dialog.ResetWizard();
    // Batches kept by an import that failed or was cancelled are shown too.
    return dialog.exec() == QDialog::Accepted || dialog.storedAny();
}
