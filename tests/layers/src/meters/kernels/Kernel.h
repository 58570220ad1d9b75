#include "dsp/Allowed.h"
#include "framework/core/NotStdOnly.h"
