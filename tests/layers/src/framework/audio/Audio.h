#include "framework/core/Allowed.h"
#include "framework/plugin/Upward.h"
