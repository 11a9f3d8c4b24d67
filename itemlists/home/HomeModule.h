#pragma once

#include <QObject>

#include <functional>

class IDataInterface;
class QToolBar;
class TFmHome;
class TFmMDIChildBase;

// The collect basket as the main window hosts it: its ribbon commands reach
// the view while it is the active one.
class HomeModule : public QObject
{
    Q_OBJECT
public:
    using ToolBarOf = std::function<QToolBar *(const char *name)>;

    HomeModule(IDataInterface &data, const ToolBarOf &barOf, QObject *parent = nullptr);

    void OpenHomeView();
    static bool owns(const TFmMDIChildBase *view);
    static TFmHome *activeView();

private:
    IDataInterface &m_data;
};
