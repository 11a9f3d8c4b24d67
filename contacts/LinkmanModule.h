#pragma once

#include "IModule.h"
#include "LinkmanViewDialogs.h"

#include <QObject>
#include <QPointer>

class IDataInterface;
class QAction;
class QMenu;
class QToolBar;
class QWidget;
class TFmLinkman;
class TFmMDIChildBase;
class TLinkmanTypeEditor;

// The contacts module as the main window hosts it: the category tree in the
// navigation group's area, the contacts view, and the ribbon's contact
// commands that reach the view.
class LinkmanModule : public QObject, public IModule
{
    Q_OBJECT
public:
    // The tool bars: dxbLinkmanEdit, dxbLinkmanOutIn, dxbLinkmanView,
    // dxbLinkmanPrintPreview, dxbLinkmanReview (any may be null).
    LinkmanModule(IDataInterface &data, QWidget *groupArea, const QList<QToolBar *> &bars, QObject *parent = nullptr,
                  LinkmanViewDialogs dialogs = LinkmanViewDialogs::standard());

    // OpenLinkmanView: the view is made on first use and shown.
    void OpenLinkmanView();
    static bool owns(const TFmMDIChildBase *view);
    explicit LinkmanModule(const ModuleContext &context)
        : LinkmanModule(context.data, context.groupArea("nbpContact"),
                        {context.barOf("dxbLinkmanEdit"), context.barOf("dxbLinkmanOutIn"), context.barOf("dxbLinkmanView"),
                         context.barOf("dxbLinkmanPrintPreview"), context.barOf("dxbLinkmanReview")},
                        context.parent)
    {
    }

    // IModule
    QStringList groups() const override { return {QStringLiteral("nbpContact")}; }
    void OpenView(const QString &) override { OpenLinkmanView(); }
    bool ownsView(const QString &, const TFmMDIChildBase *view) const override { return owns(view); }
    void GroupActivated(const QString &) override { GroupActivated(); }
    void SaveState() override { SaveSelectedType(); }
    // The group was made active: the tree is filled the first time, on the
    // category chosen last.
    void GroupActivated();
    // The chosen category is kept for the next start.
    void SaveSelectedType() const;
    void FocusSearch();

    TLinkmanTypeEditor *frame() const { return m_frame; }
    TFmLinkman *view() const;
    QAction *command(const QString &name) const;

private:
    void addGroupingMenu(QToolBar *bar);
    void addReviewMenus(QToolBar *bar);
    template <class F>
    QAction *addCommand(QToolBar *bar, const char *name, const QString &caption, const char *icon, F call);

    IDataInterface &m_data;
    LinkmanViewDialogs m_dialogs;
    TLinkmanTypeEditor *m_frame;
    QPointer<TFmLinkman> m_view;
    QList<QAction *> m_commands;
};
