#include "platform/Allowed.h"
#include "platform/rtas/OnlyForHosts.h"
