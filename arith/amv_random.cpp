// Placeholder until the random generator lands: start-up calls these two.
#include "amv.h"

void RandSeedFromSystem() {}
void RandStir() {}
