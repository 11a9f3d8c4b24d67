/*
 * Holds the album tree and the playing controls, and passes their values to the linked album view.
 * Selecting an album shows its folder in the view; a changed control goes through the matching
 * apply method. LoadAlbums fills the tree, then reads the stored settings; SaveSettings writes
 * both back and does nothing before that load. The view is held by a QPointer and may be absent:
 * the controls keep their values then, and setAlbumView hands them over later.
 */
#include "TFmAlbumTree.h"

#include "AppFolders.h"
#include "LastCondition.h"
#include "LumaroApplication.h"
#include "TFmAlbum.h"
#include "TFmAlbumPath.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

const QString TFmAlbumTree::kSection = QStringLiteral("TFmAlbumTree");

namespace {

const QString kOrderKey = QStringLiteral("PictureOrder");
const QString kStyleKey = QStringLiteral("PictureStyle");
const QString kIntervalKey = QStringLiteral("PictureInterval");

// An album "Trip" in "/pics/trip" reads "Trip[/pics/trip]".
QString nodeText(const TPicPath &album)
{
    return album.Name + QLatin1Char('[') + album.Path + QLatin1Char(']');
}

// A stored index that names no choice reads as the default, like a value that is no number.
int choiceOf(const QButtonGroup *group, int value, int def)
{
    // The group of two order buttons has the ids 0 and 1, so a stored 7 finds no button and gives
    // def.
    return group->button(value) ? value : def;
}

} // namespace

AlbumNode::AlbumNode(const TPicPath &album)
    : QTreeWidgetItem(kType)
{
    setAlbum(album);
    setIcon(0, QApplication::style()->standardIcon(QStyle::SP_DirIcon));
}

// Text and tooltip are made from the album, so a change has to come through here to keep the three
// in step.
void AlbumNode::setAlbum(const TPicPath &album)
{
    m_album = album;
    setText(0, nodeText(album));
    setToolTip(0, nodeText(album));
}

TFmAlbumTree::TFmAlbumTree(QWidget *parent)
    : QWidget(parent)
    , m_tree(new QTreeWidget(this))
    , m_order(new QButtonGroup(this))
    , m_style(new QButtonGroup(this))
    , m_interval(new QSpinBox(this))
    , m_pause(new QCheckBox(QStringLiteral("暂停播放"), this))
    , m_menu(new QMenu(this))
    , m_pathDialog(ExecuteAlbumPath)
{
    setObjectName(QStringLiteral("FmAlbumTree"));
    m_tree->setObjectName(QStringLiteral("tvPath"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setColumnCount(1);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_interval->setObjectName(QStringLiteral("seInterval"));
    // The spin box holds every value to this range, so the view gets an interval from one second
    // to one hour.
    m_interval->setRange(1, 3600);
    m_interval->setValue(1);
    m_pause->setObjectName(QStringLiteral("chkPaus"));

    m_menu->setObjectName(QStringLiteral("rpmAlbum"));
    m_new = m_menu->addAction(QStringLiteral("新建"));
    m_new->setObjectName(QStringLiteral("btnNew"));
    m_delete = m_menu->addAction(QStringLiteral("删除"));
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    m_edit = m_menu->addAction(QStringLiteral("编辑"));
    m_edit->setObjectName(QStringLiteral("btnEdit"));

    QGroupBox *order = radioGroup(QStringLiteral("rgPicOrder"), QStringLiteral("相片顺序"),
                                  {QStringLiteral("随机播放"), QStringLiteral("顺序播放")}, m_order);
    QGroupBox *style = radioGroup(QStringLiteral("rgStyleControl"), QStringLiteral("相片播放效果"),
                                  {QStringLiteral("循环出现相片播放效果"), QStringLiteral("随机出现相片播放效果"),
                                   QStringLiteral("固定当前相片播放效果")},
                                  m_style);
    // Each group needs a checked button from the start, because checkedId() would otherwise be -1
    // when setAlbumView or SaveSettings asks for it.
    m_order->button(0)->setChecked(true);
    m_style->button(0)->setChecked(true);

    auto *intervalRow = new QHBoxLayout;
    intervalRow->addWidget(new QLabel(QStringLiteral("播放间隔(s)"), this));
    intervalRow->addWidget(m_interval, 1);

    // The navigation pane gives its group little height on a small screen:
    // the frame scrolls then instead of making the main window taller.
    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    // The stretch gives the tree whatever height the controls below leave over.
    rows->addWidget(m_tree, 1);
    rows->addWidget(order);
    rows->addWidget(style);
    rows->addLayout(intervalRow);
    rows->addWidget(m_pause);
    m_tree->setMinimumHeight(60);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the size of the scroll area, down to its minimum height; below that the
    // area scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(m_new, &QAction::triggered, this, &TFmAlbumTree::NewAlbum);
    connect(m_edit, &QAction::triggered, this, &TFmAlbumTree::EditAlbum);
    connect(m_delete, &QAction::triggered, this, &TFmAlbumTree::DeleteAlbum);
    // The commands are brought up to date first, so that edit and delete are greyed when the menu
    // opens without a selected album.
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        updateCommands();
        m_menu->popup(m_tree->viewport()->mapToGlobal(at));
    });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &TFmAlbumTree::selectionChanged);
    // A change of choice toggles two buttons, the old one off and the new one on; only the second
    // report carries the new index.
    connect(m_order, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            applyOrder(id);
    });
    connect(m_style, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            applyStyle(id);
    });
    connect(m_interval, &QSpinBox::valueChanged, this, &TFmAlbumTree::applyInterval);
    connect(m_pause, &QCheckBox::toggled, this, &TFmAlbumTree::pauseChanged);
    updateCommands();
}

QGroupBox *TFmAlbumTree::radioGroup(const QString &name, const QString &caption, const QStringList &items,
                                    QButtonGroup *group)
{
    auto *box = new QGroupBox(caption, this);
    box->setObjectName(name);
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(8, 2, 8, 2);
    rows->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), box);
        // The id is the position in items. It is also the number stored in the settings and the
        // one applyOrder and applyStyle translate, so reordering the captions would change what
        // stored values mean.
        group->addButton(button, i);
        rows->addWidget(button);
    }
    return box;
}

void TFmAlbumTree::LoadAlbums()
{
    m_tree->setUpdatesEnabled(false);
    {
        // Clearing a tree with a selected album would otherwise run selectionChanged in the middle
        // of the rebuild. The block ends before LoadSettings.
        const QSignalBlocker quiet(m_tree);
        m_tree->clear();
        for (const TPicPath &album : AlbumList::Read(AlbumList::FilePath()))
            m_tree->addTopLevelItem(new AlbumNode(album));
    }
    m_tree->setUpdatesEnabled(true);
    // Set even when the file gave no albums, so that a first list can be saved.
    m_loaded = true;
    // The blocked signals did not update the commands, and the old selection is gone.
    updateCommands();
    LoadSettings();
}

void TFmAlbumTree::LoadSettings()
{
    const IniFile ini = lastConditionFile();
    const int order = choiceOf(m_order, ini.readInteger(kSection, kOrderKey, 0), 0);
    const int style = choiceOf(m_style, ini.readInteger(kSection, kStyleKey, 0), 0);
    m_order->button(order)->setChecked(true);
    m_style->button(style)->setChecked(true);
    // A stored 0 becomes 1 and a stored 9000 becomes 3600, which is why the value is read back
    // from the spin box below.
    m_interval->setValue(ini.readInteger(kSection, kIntervalKey, 1));
    // The view takes the values even where a control kept its state.
    applyOrder(order);
    applyStyle(style);
    applyInterval(m_interval->value());
}

// A new view starts with its own defaults, so it is given all three settings at once. Before the
// first LoadAlbums these are the controls' initial values; LoadSettings then sends the stored
// ones.
void TFmAlbumTree::setAlbumView(TFmAlbum *view)
{
    m_view = view;
    applyOrder(m_order->checkedId());
    applyStyle(m_style->checkedId());
    applyInterval(m_interval->value());
}

void TFmAlbumTree::SaveSettings()
{
    if (!m_loaded)
        return;
    IniFile ini = lastConditionFile();
    ini.beginUpdate();
    ini.writeInteger(kSection, kOrderKey, m_order->checkedId());
    ini.writeInteger(kSection, kStyleKey, m_style->checkedId());
    ini.writeInteger(kSection, kIntervalKey, m_interval->value());
    ini.endUpdate();
    QString error;
    // A failure goes to the log alone; the settings above have been handed over by then.
    if (!AlbumList::Write(AlbumList::FilePath(), albums(), error))
        LumaroApplication::logException(QStringLiteral("相册列表无法保存: ") + error);
}

// Gives the albums in tree order, which becomes the order of lines in the file and so the order at
// the next load.
QList<TPicPath> TFmAlbumTree::albums() const
{
    QList<TPicPath> list;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (const auto *node = dynamic_cast<const AlbumNode *>(m_tree->topLevelItem(i)))
            list << node->album();
    }
    return list;
}

// Null when nothing is selected. The node still belongs to the tree, and DeleteAlbum makes earlier
// pointers to it invalid.
AlbumNode *TFmAlbumTree::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    return selected.isEmpty() ? nullptr : dynamic_cast<AlbumNode *>(selected.first());
}

void TFmAlbumTree::NewAlbum()
{
    QString name;
    QString path;
    if (!m_pathDialog(name, path))
        return;
    // The node is added at the end and not selected here, so the view keeps its present folder.
    m_tree->addTopLevelItem(new AlbumNode({name, path}));
    updateCommands();
}

void TFmAlbumTree::EditAlbum()
{
    AlbumNode *node = selectedNode();
    if (!node)
        return;
    // The dialog works on a copy, so a cancelled edit leaves the node as it was.
    TPicPath album = node->album();
    if (!m_pathDialog(album.Name, album.Path))
        return;
    // The view is told directly, because a changed node text is no change of selection. After a
    // mere renaming the folder is the same, and SetFolder lets the show go on.
    node->setAlbum(album);
    if (m_view)
        m_view->ShowFolder(AppFolders::resolveStoredPath(album.Path));
}

void TFmAlbumTree::DeleteAlbum()
{
    // Deleting an item also takes it out of its tree; with no selection this deletes a null
    // pointer, which does nothing.
    delete selectedNode();
    updateCommands();
}

void TFmAlbumTree::selectionChanged()
{
    updateCommands();
    const AlbumNode *node = selectedNode();
    // Clearing the selection gives a null node, and the view goes on with the folder it has. The
    // stored path is resolved before use, while the node keeps it as entered.
    if (node && m_view)
        m_view->ShowFolder(AppFolders::resolveStoredPath(node->album().Path));
}

void TFmAlbumTree::updateCommands()
{
    const bool selected = selectedNode() != nullptr;
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected);
}

void TFmAlbumTree::applyOrder(int index)
{
    // The button index is translated by hand: 0 is random, anything else in order.
    if (m_view)
        m_view->setOrder(index == 0 ? TFmAlbum::RandomOrder : TFmAlbum::InOrder);
}

void TFmAlbumTree::applyStyle(int index)
{
    if (!m_view)
        return;
    // Index 0 takes the effects in turn, 1 draws them at random, and any other keeps the present
    // one.
    m_view->setEffectMode(index == 0   ? TFmAlbum::EffectsInTurn
                          : index == 1 ? TFmAlbum::RandomEffect
                                       : TFmAlbum::KeepEffect);
}

void TFmAlbumTree::applyInterval(int seconds)
{
    if (m_view)
        m_view->SetInterval(seconds);
}
