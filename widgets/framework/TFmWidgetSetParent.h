#pragma once

#include <QDialog>

// The base of the settings dialogs of widgets and of the bar: the window
// that opens it (or the application's active window) is its parent, so the
// dialog stays above the widget or the bar it belongs to.
class TFmWidgetSetParent : public QDialog
{
    Q_OBJECT
public:
    explicit TFmWidgetSetParent(QWidget *ownerWindow = nullptr);
};
