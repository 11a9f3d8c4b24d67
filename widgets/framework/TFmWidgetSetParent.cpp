/*
 * Gives the dialog a parent window and drops the title bar's help button.
 */
#include "TFmWidgetSetParent.h"

#include <QApplication>

TFmWidgetSetParent::TFmWidgetSetParent(QWidget *ownerWindow)
    : QDialog(ownerWindow ? ownerWindow : QApplication::activeWindow())
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}
