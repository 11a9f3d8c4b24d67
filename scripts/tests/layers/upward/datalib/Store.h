/*
 * Declares an empty class and brings in Grid.h with it.
 */
#pragma once

#include "Grid.h"

class Store {};
