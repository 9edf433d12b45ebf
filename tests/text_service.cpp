// Test programs measure and draw text before any App exists (or without
// one): they use the back ends' text service from the start.
#include "backend/ttf/ttf_text.h"

namespace {
const bool installed = (rt::install_text_service(rt::ttf_text()), true);
}  // namespace
