#include "platform/Allowed.h"
#include "framework/core/Own.h"
#include <X11/Xlib.h>
