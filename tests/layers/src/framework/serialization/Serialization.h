#include "framework/gui/Upward.h"
#include "framework/serialization/Own.h"
