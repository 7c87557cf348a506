// Main-menu keys O and T: show and delete KORVANTE.PRO.
#pragma once

void ViewProtocolFile();
void DeleteProtocolFile();
