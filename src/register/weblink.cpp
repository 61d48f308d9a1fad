#include "register/weblink.h"

#include <QUrl>

namespace registry {

bool looksLikeLink(const QString& text) {
  return text.contains(QLatin1String("http")) && text.contains(QLatin1String("://"));
}

bool isWebAddress(const QString& text) {
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

}  // namespace registry
