#include "core/game_constant.h"
