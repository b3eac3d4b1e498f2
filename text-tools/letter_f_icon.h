#pragma once
// The window's and the program's icon: a bright red capital F.

#include "forms/picture.h"

extern const forms::Picture kLetterFIcon;
