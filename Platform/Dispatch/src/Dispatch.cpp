#include "Dispatch/Dispatch.h"
