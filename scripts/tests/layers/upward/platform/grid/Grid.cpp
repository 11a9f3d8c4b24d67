#include "Grid.h"
#include "Store.h"
