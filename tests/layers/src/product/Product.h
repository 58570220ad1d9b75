// Not built: a tree for the include-layer check, with one forbidden include per rule.
#include "framework/core/Allowed.h"
#include "meters/level/Upward.h"
