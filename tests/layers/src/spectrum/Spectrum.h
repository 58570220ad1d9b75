#include "product/Allowed.h"
#include "meters/level/SameLayer.h"
