#include "protocol/ini_file.h"
