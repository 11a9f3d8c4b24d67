#include "TFmSelectIndex.h"

#include "DragPanel.h"
#include "LumaroApplication.h"
#include "TIM.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QSize kShownIconSize(32, 32);
}

TFmSelectIndex::TFmSelectIndex(TIM *icons, QWidget *parentWindow)
    : TFmModal(parentWindow)
    , m_icons(icons)
    , m_list(new QListWidget(this))
    , m_defaultImage(new QLabel)
    , m_setDefault(new QPushButton(QStringLiteral("设为默认图标")))
{
    setWindowTitle(QStringLiteral("选择图标"));

    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(kShownIconSize);
    m_list->setGridSize(QSize(48, 48));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    // The selection stays plain to see, also while the list has no focus.
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget { padding: 6px; background: white; }"
        "QListWidget::item { border: 1px solid transparent; border-radius: 4px; }"
        "QListWidget::item:hover { background: #eef4fb; border-color: #c5d9f1; }"
        "QListWidget::item:selected { background: #d4e6fa; border-color: #3d7dd8; }"));
    if (icons) {
        const ImageList &all = icons->ilAll();
        for (int i = 0; i < all.count(); ++i) {
            // The same picture when selected: the list's tint would blur a small icon.
            const QPixmap picture = all.pixmap(i, kShownIconSize);
            QIcon icon(picture);
            icon.addPixmap(picture, QIcon::Selected);
            auto *item = new QListWidgetItem(icon, QString(), m_list);
            item->setData(Qt::UserRole, i);
            item->setSizeHint(QSize(48, 48));
        }
    }
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TFmSelectIndex::accept);

    auto *caption = new QLabel(QStringLiteral("默认图标"));
    m_defaultImage->setFixedSize(kShownIconSize);
    m_defaultImage->setAlignment(Qt::AlignCenter);
    connect(m_setDefault, &QPushButton::clicked, this, &TFmSelectIndex::btnSetDefaultClick);
    const OkCancelPanel bottom = MakeOkCancelPanel(this, {caption, m_defaultImage, m_setDefault});
    m_ok = bottom.ok;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list, 1);
    layout->addWidget(bottom.panel);
    resize(480, 360);
}

void TFmSelectIndex::setKind(int kind)
{
    m_kind = kind;
    showDefault(m_icons ? m_icons->GetDefaultIcon(kind) : -1);
}

int TFmSelectIndex::selectedIndex() const
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : selected.constFirst()->data(Qt::UserRole).toInt();
}

void TFmSelectIndex::selectIndex(int index)
{
    m_list->clearSelection();
    if (QListWidgetItem *item = m_list->item(index)) {
        item->setSelected(true);
        m_list->setCurrentItem(item);
    }
}

QString TFmSelectIndex::CheckSelection() const
{
    if (selectedIndex() < 0)
        return QStringLiteral("请选择你要设置的图标");
    return QString();
}

void TFmSelectIndex::btnSetDefaultClick()
{
    const QString failure = CheckSelection();
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        return;
    }
    const int index = selectedIndex();
    showDefault(index);
    if (m_icons)
        m_icons->SetDefaultIcon(m_kind, index);
}

void TFmSelectIndex::accept()
{
    // OK with nothing chosen would hand the caller no icon at all: ask for one instead.
    const QString failure = CheckSelection();
    if (!failure.isEmpty()) {
        ShowInfo(failure);
        return;
    }
    TFmModal::accept();
}

void TFmSelectIndex::showDefault(int index)
{
    const QPixmap picture = m_icons ? m_icons->ilAll().pixmap(index, kShownIconSize) : QPixmap();
    m_defaultImage->setPixmap(picture);
}

bool SelectIconIndex(int &index, int kind)
{
    index = -1;
    static QPointer<TFmSelectIndex> dialog;
    TIM *icons = LumaroApplication::icons();
    if (dialog && dialog->icons() != icons)
        delete dialog;
    if (!dialog)
        dialog = new TFmSelectIndex(icons);
    dialog->setKind(kind);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    index = dialog->selectedIndex();
    return true;
}
