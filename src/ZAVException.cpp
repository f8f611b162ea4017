#include "ZAVException.h"
