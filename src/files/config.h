// KORVANTE.CFG and the configuration menu.
#pragma once

void ReadConfiguration();
void SaveConfiguration();
void ConfigurationMenu();
