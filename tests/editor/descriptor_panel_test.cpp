#include "editor/descriptor_panel.h"
