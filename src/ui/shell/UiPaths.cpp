#include "UiPaths.h"
