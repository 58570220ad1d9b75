#include "framework/audio/Allowed.h"
#include "framework/programs/Allowed.h"
#include "platform/vst2/OnlyForHosts.h"
