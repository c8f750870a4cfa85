// Everything a view needs from the gui layer.
#pragma once

#include "gui/app.h"
#include "gui/canvas.h"
#include "gui/channel.h"
#include "gui/color.h"
#include "gui/div.h"
#include "gui/element.h"
#include "gui/img.h"
#include "gui/svg.h"
#include "gui/text.h"
#include "gui/window.h"
