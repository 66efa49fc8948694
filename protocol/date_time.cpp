#include "protocol/date_time.h"
