#include "framework/meta/OneUnitWithPrograms.h"
