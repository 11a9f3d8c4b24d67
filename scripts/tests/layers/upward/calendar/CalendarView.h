/*
 * Declares an empty class and passes Store.h on to its includers.
 */
#pragma once

#include "Store.h"

class CalendarView {};
