#include <X11/Xlib.h>
#include "framework/core/Own.h"
#include "platform/Allowed.h"
