#pragma once
// Opening a document or a web address with the program the desktop
// associates with it (the "open" verb). What happens then is the desktop's
// matter: the result is not examined.

#include <QString>
#include <functional>

namespace platform {

// A file path or a URL ("https://...").
bool shellOpen(const QString& target);

// Test hook: while set, shellOpen only calls it.
void setShellOpenHook(std::function<void(const QString&)> hook);

}  // namespace platform
