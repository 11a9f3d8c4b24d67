#pragma once

#include "AlbumList.h"

#include <QPointer>
#include <QTreeWidgetItem>
#include <QWidget>

#include <functional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QMenu;
class QSpinBox;
class QTreeWidget;
class TFmAlbum;

// A node of the album tree, owning its album.
class AlbumNode : public QTreeWidgetItem
{
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 12;
    explicit AlbumNode(const TPicPath &album);
    TPicPath album() const { return m_album; }
    void setAlbum(const TPicPath &album);

private:
    TPicPath m_album;
};

// The album frame on the main window's album group: the albums, and how the
// album view plays them (order, effects, interval, pause).
class TFmAlbumTree : public QWidget
{
    Q_OBJECT
public:
    explicit TFmAlbumTree(QWidget *parent = nullptr);

    // The album dialog; ExecuteAlbumPath unless a test puts another in.
    using PathDialog = std::function<bool(QString &name, QString &path)>;
    void setPathDialog(PathDialog dialog) { m_pathDialog = std::move(dialog); }

    // Links the view and gives it the playing settings the controls show.
    void setAlbumView(TFmAlbum *view);
    TFmAlbum *albumView() const { return m_view; }

    void LoadAlbums();
    void LoadSettings();
    // Writes the settings and the album list; nothing before the albums were
    // loaded, so that an empty tree never replaces the list.
    void SaveSettings();
    bool isLoaded() const { return m_loaded; }

    QList<TPicPath> albums() const;
    AlbumNode *selectedNode() const;

    void NewAlbum();
    void EditAlbum();
    void DeleteAlbum();

    QTreeWidget *tvPath() const { return m_tree; }
    QButtonGroup *rgPicOrder() const { return m_order; }
    QButtonGroup *rgStyleControl() const { return m_style; }
    QSpinBox *seInterval() const { return m_interval; }
    QCheckBox *chkPaus() const { return m_pause; }
    QMenu *rpmAlbum() const { return m_menu; }
    QAction *btnNew() const { return m_new; }
    QAction *btnDelete() const { return m_delete; }
    QAction *btnEdit() const { return m_edit; }

    static const QString kSection;

Q_SIGNALS:
    // chkPaus changed; the main window passes it on to the album view.
    void pauseChanged(bool paused);

private:
    void applyOrder(int index);
    void applyStyle(int index);
    void applyInterval(int seconds);
    void selectionChanged();
    void updateCommands();
    QGroupBox *radioGroup(const QString &name, const QString &caption, const QStringList &items, QButtonGroup *group);

    QTreeWidget *m_tree;
    QButtonGroup *m_order;
    QButtonGroup *m_style;
    QSpinBox *m_interval;
    QCheckBox *m_pause;
    QMenu *m_menu;
    QAction *m_new;
    QAction *m_delete;
    QAction *m_edit;
    QPointer<TFmAlbum> m_view;
    PathDialog m_pathDialog;
    bool m_loaded = false;
};
