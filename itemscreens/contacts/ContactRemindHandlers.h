#pragma once

class IDataInterface;
struct RemindClickHandlers;

// What a click on a contact's or a contact-log entry's reminder opens: the
// entry's editor, then its save (without a transaction).
void RegisterContactRemindHandlers(RemindClickHandlers &handlers, IDataInterface *data);
