#include "CalendarView.h"
#include "ContactList.h"
