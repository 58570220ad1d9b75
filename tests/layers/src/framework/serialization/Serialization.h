#include "framework/serialization/Own.h"
#include "framework/gui/Upward.h"
