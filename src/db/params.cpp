#include "db/params.h"

#include "db/error.h"

namespace db {
namespace {

template <typename Map>
auto find(Map& params, QStringView name) {
  auto it = params.begin();
  while (it != params.end() && QStringView(it.key()).compare(name, Qt::CaseInsensitive) != 0) ++it;
  return it;
}

}  // namespace

Params::iterator findParam(Params& params, QStringView name) { return find(params, name); }

Params::const_iterator findParam(const Params& params, QStringView name) { return find(params, name); }

const QVariant& paramValue(const Params& params, QStringView name) {
  const auto it = findParam(params, name);
  if (it == params.end()) throw Error(QStringLiteral("No value given for parameter :%1.").arg(name));
  return it.value();
}

}  // namespace db
