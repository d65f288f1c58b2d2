// File names as the companion reads them: the extension that chooses a reader or a format.
#pragma once

#include <string>

// The extension of the name's last part, with its dot, in lower case ("T.PNG" gives ".png");
// empty when it has none.
std::string ExtensionEnMinusculas(const std::string& ruta);
