#include "support/machine_fixture.hpp"
