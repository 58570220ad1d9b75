#include <ft2build.h>
#include "framework/core/Own.h"
#include "platform/Allowed.h"
