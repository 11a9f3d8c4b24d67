#pragma once

#include <QRect>
#include <QString>
#include <QtPlugin>

class QWidget;

// The contract between the sidebar (the host) and a widget plug-in.
//
// A widget is a Qt plug-in library Widgets/<name>/Widget.so in the share
// folder. Its root object implements IWidgetLibrary; its JSON metadata
// (Name, Icon, Version, Description, Type, Author, URL, UpdateHistory, Logo)
// can be read without running any of its code (WidgetMetadata), which is how
// the gallery lists it. The interface id carries a version: a host loads only
// libraries built against the interface it speaks (WidgetLoader).
//
// Host and widgets run in one process on the GUI thread. The host never keeps
// an IWidget as a bare pointer: it keeps the widget's form (GetHandle) in a
// guarded pointer and compares the IWidget of a notice only with the widgets
// it holds (WidgetRecords).

// Where a widget or the bar stands, in screen pixels: GetRight is left +
// width, GetBottom top + height.
class IWindowBounds
{
public:
    virtual ~IWindowBounds() = default;

    virtual int GetLeft() const = 0;
    virtual int GetTop() const = 0;
    virtual int GetRight() const = 0;
    virtual int GetBottom() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
};

// IWindowBounds (or an interface built on it) answered from the geometry of
// Form, the widget class that derives from it.
template <class Interface, class Form>
class FormBounds : public Interface
{
public:
    int GetLeft() const override { return form().x(); }
    int GetTop() const override { return form().y(); }
    int GetRight() const override { return form().x() + form().width(); }
    int GetBottom() const override { return form().y() + form().height(); }
    int GetWidth() const override { return form().width(); }
    int GetHeight() const override { return form().height(); }

private:
    const Form &form() const { return static_cast<const Form &>(*this); }
};

// A widget as the host sees it. Implemented by every widget form (TFmWidgetParent).
class IWidget : public IWindowBounds
{
public:
    // The full file name of the widget's library.
    virtual QString GetModulePath() const = 0;
    // The widget's form; it stays alive until the widget is destroyed.
    virtual QWidget *GetHandle() = 0;
    // As the library's metadata says.
    virtual QString GetName() const = 0;
    virtual QString GetIcon() const = 0;
    virtual int GetWidgetType() const = 0;
    virtual QString GetDescription() const = 0;
    virtual QString GetUpdateHistory() const = 0;
    virtual QString GetAuthor() const = 0;
    virtual QString GetLogo() const = 0;
    virtual QString GetURL() const = 0;
    // Closes the widget; its form deletes itself.
    virtual void Close() = 0;
    virtual void SetBounds(int left, int top, int width, int height) = 0;
    // The widget is docked in the bar.
    virtual bool GetLocked() const = 0;
    virtual bool GetVisible() const = 0;
};

// The host as a widget sees it. Implemented by the bar.
//
// The notices are direct calls made on the GUI thread while the widget is
// alive; the IWidget they carry identifies the widget and is valid for the
// call. A host that gets a notice for a widget it does not hold ignores it.
class ISidebar : public IWindowBounds
{
public:
    // The bar's window: the parent window of every widget form, so that
    // widgets stay above the bar and go with it.
    virtual QWidget *GetHandle() = 0;
    // The docked place of the widget; false when the host does not hold it.
    virtual bool GetWidgetRect(IWidget *widget, QRect &rect) = 0;
    // The index of the screen the bar stands on; -1 before it has been placed.
    virtual int GetMonitor() const = 0;
    // The suite's proxy setting; true when a proxy is to be used.
    virtual bool GetProxy(QString &server, QString &port) const = 0;

    // The widget's form was made and has read its settings.
    virtual void WidgetCreated(IWidget *widget) = 0;
    // The widget's form is going away; it has saved its settings.
    virtual void WidgetDestroyed(IWidget *widget) = 0;
    virtual void WidgetShown(IWidget *widget) = 0;
    // The widget left the bar and floats.
    virtual void WidgetUnlocked(IWidget *widget) = 0;
    // The widget was dragged into the bar and is docked.
    virtual void WidgetLocked(IWidget *widget) = 0;
    // A docked widget is being dragged over the bar.
    virtual void WidgetDragOver(IWidget *widget) = 0;
};

// The root object of a widget library.
class IWidgetLibrary
{
public:
    virtual ~IWidgetLibrary() = default;

    // Makes one widget for this host, shows it and returns it. Instance
    // numbers (1, 2, ...) tell apart several widgets of one library: each
    // keeps its own settings, and the host gives a widget the same number at
    // every start.
    virtual IWidget *CreateWidget(ISidebar *sidebar, int instance) = 0;
};

#define LumaroWidgetLibrary_iid "org.lumaro.Sivane.IWidgetLibrary/1.0"
Q_DECLARE_INTERFACE(IWidgetLibrary, LumaroWidgetLibrary_iid)
