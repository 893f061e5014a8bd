#include "common/platform/fonts.h"

namespace hororo::platform {

// The package depends on the IPA fonts; fontconfig finds them.
int RegisterPackFonts() { return 0; }

}  // namespace hororo::platform
