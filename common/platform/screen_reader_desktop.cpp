// The desktop's screen readers reach the accessible tree through Qt's own bridge.
#include "common/platform/screen_reader.h"

namespace hororo::platform {

void StartScreenReaderSupport() {}

}  // namespace hororo::platform
