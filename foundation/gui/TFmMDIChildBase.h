#pragma once

#include "TFmSkinBase.h"

#include <QPointer>

class QMimeData;

#include <utility>

// The base of the module views shown in the main window. A view announces
// itself to the view host when it is created (WM_CHILD_CREATED), when it is
// shown after being hidden (WM_CHILD_ACTIVATED) and every time the user opens
// it (WM_CHILD_SHOWN); its first data load waits for WM_LOAD_VIEW, posted by
// the open procedure, so that it runs after the view is on the screen.
// Closing a view destroys it.
class TFmMDIChildBase : public TFmSkinBase
{
    Q_OBJECT
public:
    // Creates the view (its constructor builds the widgets and sets the
    // caption), announces it to the view host, then runs FormCreate.
    template <class T, class... Args>
    static T *Create(Args &&...args)
    {
        T *view = new T(std::forward<Args>(args)...);
        TFmMDIChildBase *base = view;
        base->announceCreated();
        base->FormCreate();
        return view;
    }

    // The open procedure of a view: creates it on first use and posts
    // WM_LOAD_VIEW to it, then shows it with ShowView.
    template <class T, class... Args>
    static T *Open(QPointer<T> &view, Args &&...args)
    {
        if (!view) {
            view = Create<T>(std::forward<Args>(args)...);
            static_cast<TFmMDIChildBase *>(view.data())->PostLoadView();
        }
        static_cast<TFmMDIChildBase *>(view.data())->ShowView();
        return view;
    }

    // Shows the view (WM_CHILD_ACTIVATED when it was hidden), keeps its
    // caption and sends WM_CHILD_SHOWN.
    void ShowView();
    QString ShownCaption() const { return m_shownCaption; }

    // The main window calls these on the active view: reload the data; the
    // settings object changed. Empty here.
    virtual void RefreshData();
    virtual void ApplySettings();

    // The project tree tells the active view of its selection. A list of
    // items reloads for the project's subtree (empty: every project); the
    // project view shows the project. Empty here.
    virtual void SelectedProjectChanged(const QString &projectId);
    // Whether the project tree may move its selection now; a view holding
    // edits it cannot keep or drop says no. True here.
    virtual bool CanChangeProject();
    // Whether the view holds changes of a project not saved yet. False here.
    virtual bool HasUnsavedProjectEdits() const;
    // Rows of this view's grid dropped on a project of the tree (the drag's
    // data): the view files them under the project. False when the view
    // takes no rows, as here.
    virtual bool AssignProject(const QMimeData *rows, const QString &projectId, const QString &projectName);
    // Ctrl+F of the main window: a view with a search box puts the focus
    // there and says true. False here: the view has none.
    virtual bool FocusSearch();

    void PostLoadView();
    // WM_RECORD_COUNT: the grid of the view changed to this many records.
    void SendRecordCount(int count);

protected:
    explicit TFmMDIChildBase(QWidget *parent = nullptr);

    // The view's own create handler: runs once the view host has taken the view.
    virtual void FormCreate();
    // The first data load, on WM_LOAD_VIEW.
    virtual void LoadView();

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void announceCreated();

    QString m_shownCaption;
};
