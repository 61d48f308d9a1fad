#pragma once
// Named parameters of a statement, ":name" in its text, and their look-up.

#include <QStringView>
#include <QVariant>
#include <QVariantMap>

namespace db {

// The values of a statement's parameters by name. Names are compared without
// regard to letter case.
using Params = QVariantMap;

// The entry of `name`, its letter case ignored; end() when there is none.
Params::iterator findParam(Params& params, QStringView name);
Params::const_iterator findParam(const Params& params, QStringView name);

// The value of `name`, its letter case ignored; throws db::Error when the
// statement's caller gave none.
const QVariant& paramValue(const Params& params, QStringView name);

}  // namespace db
