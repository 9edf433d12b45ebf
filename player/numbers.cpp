#include "player/numbers.h"
