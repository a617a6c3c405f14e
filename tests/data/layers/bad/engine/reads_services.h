#pragma once
#include "engine/convert.h"
#include "platform/words.h"
#include "services/texts.h"
