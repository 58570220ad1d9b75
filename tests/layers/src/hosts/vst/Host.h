#include "editions/Allowed.h"
#include "hosts/rtas/OtherHost.h"
