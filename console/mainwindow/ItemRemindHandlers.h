#pragma once

class IDataInterface;
struct RemindClickHandlers;

// A reminder of a to-do item, a task, a calendar item or a memo opens its
// item's editor through the edit operations; an item deleted since its
// reminder was set opens nothing.
void RegisterItemRemindHandlers(RemindClickHandlers &handlers, IDataInterface *data);
