/*
 * Declares an empty class and brings in Clock.h with it.
 */
#pragma once

#include "Clock.h"

class Grid {};
