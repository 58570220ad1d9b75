#include "editions/Allowed.h"
#include "platform/vst2/Allowed.h"
#include "hosts/rtas/OtherHost.h"
