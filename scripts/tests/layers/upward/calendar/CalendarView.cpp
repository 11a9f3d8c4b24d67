#include "CalendarView.h"

#include "ContactList.h"
#include <QString>
