#pragma once

#include "DataInterface.h"
#include "SchedulerEvent.h"

#include <QDate>

#include <functional>

class QWidget;
class SchedulerEventModel;

// The calendar's holiday commands on its event model; [from, to] are the
// days whose years the holidays are shown for. Call them with the model's
// before-post hook detached.
namespace Holidays {

// The holiday dialog; ExecuteFeastEdit unless a test puts another in.
using FeastEditor = std::function<bool(TFeastDay &holiday, QWidget *owner)>;
FeastEditor DefaultFeastEditor();

// A new holiday: edited, stored and shown at once. True when stored.
bool NewFeast(IDataInterface &data, SchedulerEventModel &model, const QDate &from, const QDate &to,
              QWidget *owner, const FeastEditor &editor = DefaultFeastEditor());
// Opens the stored holiday a row shows; computed holidays open nothing. On
// a successful save its rows move and are renamed. True when stored.
bool OpenFeast(IDataInterface &data, SchedulerEventModel &model, const SchedulerEvent &row, const QDate &from,
               const QDate &to, QWidget *owner, const FeastEditor &editor = DefaultFeastEditor());
// Asks first; on yes deletes the stored holiday of the row and takes its
// rows of every year out of the model. False when the user said no.
bool DeleteFeast(IDataInterface &data, SchedulerEventModel &model, const SchedulerEvent &row, QWidget *owner);

} // namespace Holidays
