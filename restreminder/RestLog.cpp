/*
 * Defines the log category; by default, info messages and above pass.
 */
#include "RestLog.h"

Q_LOGGING_CATEGORY(lcRest, "lumaro.restreminder", QtInfoMsg)
