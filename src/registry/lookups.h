#pragma once
// The lists the register's records refer to, read on the main window's
// connection: the persons the user may make responsible, all departments,
// the departments the user may give a record, and the live categories.

#include "db/dataset.h"

namespace registry {

struct RegisterLookups {
  explicit RegisterLookups(db::Connection* connection);

  // Reads all four anew.
  void read();

  db::Dataset qContacts;     // WorkerID, FIO
  db::Dataset qDepts;        // ID, DeptName
  db::Dataset qAlowedDepts;  // ID, DeptName
  db::Dataset qCat;          // CatID, catName
};

}  // namespace registry
