#include "editions/Allowed.h"
#include "hosts/rtas/OtherHost.h"
#include "platform/vst2/Allowed.h"
