#pragma once

#include <QLoggingCategory>

// The rest reminder's log; its minute lines show with
// QT_LOGGING_RULES="lumaro.restreminder.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcRest)
