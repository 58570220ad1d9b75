#include <vector>
#include "platform/NotStdOnly.h"
