#pragma once
// The record's link (field url): when the link button offers to open it,
// and what may be handed to the desktop to open.

#include <QString>

namespace registry {

// The link button's test: the text has "http" and "://" in it (anywhere,
// letter case as written).
bool looksLikeLink(const QString& text);
// Whether the text is a web address (http or https, with a host) that may
// be handed to the desktop to open.
bool isWebAddress(const QString& text);

}  // namespace registry
