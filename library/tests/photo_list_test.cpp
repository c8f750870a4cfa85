#include "library/testing/fixtures.h"
