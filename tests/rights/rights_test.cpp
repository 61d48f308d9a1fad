// Every right of every role, without a window: the commands a role may use
// and the rows it may change.

#include <gtest/gtest.h>

#include "rights/rights.h"

namespace {

using rights::Role;
using rights::RoleRecord;

QString q(const char* s) { return QString::fromUtf8(s); }

TEST(Rights, RoleNumbers) {
  EXPECT_EQ(rights::roleFromId(1), Role::Administrator);
  EXPECT_EQ(rights::roleFromId(2), Role::DepartmentHead);
  EXPECT_EQ(rights::roleFromId(3), Role::Responsible);
  EXPECT_EQ(rights::roleFromId(4), Role::Observer);
  // A number that is no role rights nothing.
  for (int unknown : {0, 5, -1}) EXPECT_EQ(rights::roleFromId(unknown), Role::Observer) << unknown;
}

TEST(Rights, CommandsOfEachRole) {
  struct Case {
    Role role;
    bool administer, editCells, manageCategories, changeRecords, newIsOwn;
    int newDepartment;                // of a user in department 7
    bool assignOwnDept, assignOther;  // bulk edit: department 7, department 8
  };
  const Case cases[] = {
      {Role::Administrator, true, true, true, true, false, 0, true, true},
      {Role::DepartmentHead, false, false, true, true, false, 7, true, false},
      {Role::Responsible, false, false, false, true, true, 0, false, false},
      {Role::Observer, false, false, false, false, false, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.role));
    const RoleRecord user{true, c.role, {}, 7, q("demo")};
    EXPECT_EQ(rights::mayAdminister(c.role), c.administer);
    EXPECT_EQ(rights::mayEditCells(c.role), c.editCells);
    EXPECT_EQ(rights::mayManageCategories(c.role), c.manageCategories);
    EXPECT_EQ(rights::mayChangeRecords(c.role), c.changeRecords);
    EXPECT_EQ(rights::newRecordIsOwn(c.role), c.newIsOwn);
    EXPECT_EQ(rights::newRecordDepartment(user), c.newDepartment);
    EXPECT_EQ(rights::mayAssignDepartment(user, 7), c.assignOwnDept);
    EXPECT_EQ(rights::mayAssignDepartment(user, 8), c.assignOther);
  }
  // A head of department without a department starts new records without one.
  EXPECT_EQ(rights::newRecordDepartment(RoleRecord{true, Role::DepartmentHead, {}, 0, {}}), 0);
}

TEST(Rights, RowRuleOfEachRole) {
  struct Case {
    Role role;
    QVariant rowDept;
    QVariant rowLogin;
    bool allowed;
  };
  const Case cases[] = {
      {Role::Administrator, QVariant(), QVariant(), true},  // any row
      {Role::DepartmentHead, 7, q("x"), true},              // own department
      {Role::DepartmentHead, 8, q("x"), false},             //   another department
      {Role::DepartmentHead, QVariant(), q("x"), false},    //   no department
      {Role::Responsible, 8, q("Demo_Resp"), true},         // own login, any case
      {Role::Responsible, 7, q("someone"), false},          //   another person's row
      {Role::Responsible, 7, QVariant(), false},            //   no responsible person
      {Role::Observer, 7, q("demo_resp"), false},           // nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.role));
    EXPECT_EQ(rights::mayChangeRow(RoleRecord{true, c.role, {}, 7, q("demo_resp")}, c.rowDept, c.rowLogin), c.allowed);
  }
  // A head of department without a department (0) may change the rows of
  // department 0 only.
  const RoleRecord noDept{true, Role::DepartmentHead, {}, 0, {}};
  EXPECT_TRUE(rights::mayChangeRow(noDept, 0, {}));
  EXPECT_FALSE(rights::mayChangeRow(noDept, 7, {}));
  // A responsible person whose login is unknown owns nothing, not even rows
  // without a login.
  EXPECT_FALSE(rights::mayChangeRow(RoleRecord{true, Role::Responsible, {}, 0, {}}, 1, QString()));
}

TEST(Rights, DecisionOfEachRole) {
  // The user is in department 7 with login demo_resp; the record is theirs
  // (they are its responsible person) or another person's, in department 7
  // or 8.
  struct Case {
    Role role;
    bool ownHere, ownElsewhere, otherHere, otherElsewhere;
  };
  const Case cases[] = {
      {Role::Administrator, true, true, true, true},
      {Role::DepartmentHead, true, true, true, false},  // responsible for a record of another department
      {Role::Responsible, true, true, false, false},
      {Role::Observer, false, false, false, false},  // an observer changes nothing, not even their own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.role));
    const RoleRecord user{true, c.role, {}, 7, q("demo_resp")};
    EXPECT_EQ(rights::mayDecide(user, 7, q("Demo_Resp")), c.ownHere);
    EXPECT_EQ(rights::mayDecide(user, 8, q("demo_resp")), c.ownElsewhere);
    EXPECT_EQ(rights::mayDecide(user, 7, q("someone")), c.otherHere);
    EXPECT_EQ(rights::mayDecide(user, 8, q("someone")), c.otherElsewhere);
    // Without a responsible person only the row rule decides.
    EXPECT_EQ(rights::mayDecide(user, 8, QVariant()), c.otherElsewhere);
  }
  // A user whose login is unknown is nobody's responsible person.
  EXPECT_FALSE(rights::mayDecide(RoleRecord{true, Role::DepartmentHead, {}, 7, {}}, 8, QString()));
}

}  // namespace
