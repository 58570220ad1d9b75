#include "meters/level/SameLayer.h"
#include "product/Allowed.h"
