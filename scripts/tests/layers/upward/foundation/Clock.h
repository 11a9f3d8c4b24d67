/*
 * Empty class at the end of the include chain from Store.h.
 */
#pragma once

class Clock {};
