-- Quorix Desk: the demo database QuorixDemo for the embedded engine.
--
-- Run in the context of master by the engine's administrator (the account
-- that owns the data folder), batch by batch at the GO lines, e.g.
--   quorixdb --data-dir DIR --script sql/embedded/CreateQuorixDemo.sql
-- The script refuses to run over an existing QuorixDemo: CREATE DATABASE
-- fails and nothing is touched. Drop the database first to rebuild it.
--
-- Dates of the sample records are counted from the day the script runs, so
-- that every band of days left (expired, 1-14, 15-29, 30-89, 90 and more) has
-- records in it whenever the database is made.
--
-- The same script makes an empty register (quorixdb --create-register NAME
-- --empty, the installer's "Empty register"): the lines between
-- "-- sample: begin" and "-- sample: end" are the demo's own (its sign-ins,
-- departments, categories, people and records) and are left out, and
-- QuorixDemo stands for the register's name.
--
-- sql/CreateQuorixDemo.sql is the same database for SQL Server; keep the two
-- in step (tests/sql compares their tables, columns and sample rows).

CREATE DATABASE QuorixDemo;
GO

-- sample: begin
-- Demo sign-ins, one per role (see the persons below). These passwords are
-- for the demo only: change them before the database holds real data, e.g.
--   ALTER LOGIN demo_admin WITH PASSWORD = 'a new secret';
-- or remove a login with DROP LOGIN demo_admin.
CREATE LOGIN IF NOT EXISTS [demo_admin] WITH PASSWORD = 'Quorix-demo-1';
CREATE LOGIN IF NOT EXISTS [demo_head] WITH PASSWORD = 'Quorix-demo-1';
CREATE LOGIN IF NOT EXISTS [demo_resp] WITH PASSWORD = 'Quorix-demo-1';
CREATE LOGIN IF NOT EXISTS [demo_observer] WITH PASSWORD = 'Quorix-demo-1';
GO
-- sample: end

USE QuorixDemo;
GO

-- ---------------------------------------------------------------------------
-- Tables
-- ---------------------------------------------------------------------------

-- Roles. The numbers are fixed: the client decides rights by them
-- (1 administrator, 2 head of department, 3 responsible person, 4 observer).
CREATE TABLE licUserRoles (
  ID        INTEGER PRIMARY KEY,
  RoleName  NVARCHAR(50) COLLATE CI_AS NOT NULL
);

-- Departments.
CREATE TABLE licDeparts (
  ID        INTEGER PRIMARY KEY,
  DeptName  NVARCHAR(100) COLLATE CI_AS NOT NULL
);

-- Categories. The client numbers new ones as max(catID)+1 and deletes them
-- softly by setting dtdelete.
CREATE TABLE licCategories (
  catID     INTEGER PRIMARY KEY,
  catName   NVARCHAR(50) COLLATE CI_AS NULL,
  dtcreate  DATETIME DEFAULT (GETDATE()),
  dtdelete  DATETIME NULL
);

-- Persons: users of the client (login set, unique) and contacts who may be
-- responsible for records but never sign in (login NULL).
CREATE TABLE licworkersContacts (
  workerID   INTEGER PRIMARY KEY,
  FIO        NVARCHAR(255) COLLATE CI_AS NULL,
  login      NVARCHAR(128) COLLATE CI_AS NULL,
  RoleID     INT NULL REFERENCES licUserRoles (ID),
  DeptID     INT NULL REFERENCES licDeparts (ID),
  Position   NVARCHAR(100) COLLATE CI_AS NULL,
  phone      NVARCHAR(50) COLLATE CI_AS NULL,
  WorkPhone  NVARCHAR(50) COLLATE CI_AS NULL,
  Email      NVARCHAR(255) COLLATE CI_AS NULL,
  -- How quorix-notify sends this person's digest: NULL as its --digest
  -- says, 0 daily, 1 to 7 weekly on that day (1 Monday ... 7 Sunday).
  DigestDay  INT NULL
);

-- The register: licences and contracts. Records are never removed, only
-- marked by dtdelete. daysleft is kept by the triggers below and brought up
-- to date by the first opening of each day. category and responsible refer
-- to licCategories and licworkersContacts, but the client's clone writes 0
-- for "none" into them, so the references are checked by triggers that
-- accept NULL and 0 rather than by foreign keys (which the engine enforces).
CREATE TABLE licenses (
  id              INTEGER PRIMARY KEY,
  name            NVARCHAR(255) COLLATE CI_AS NULL,
  DTstart         DATE NULL,
  DTexpire        DATE NULL,
  daysleft        INT NULL,
  url             NVARCHAR(500) COLLATE CI_AS NULL,
  notes           NVARCHAR(2000) COLLATE CI_AS NULL,
  cost            DECIMAL(18,2) NULL,
  Qty             INT NULL,
  exp15days       BIT DEFAULT 1,
  exp30days       BIT DEFAULT 1,
  exp90days       BIT DEFAULT 1,
  active          BIT DEFAULT 1,
  [type]          NVARCHAR(20) COLLATE CI_AS NULL,
  docName         NVARCHAR(100) COLLATE CI_AS NULL,
  agentName       NVARCHAR(255) COLLATE CI_AS NULL,
  category        INT NULL,
  responsible     INT NULL,
  DeptID          INT NULL REFERENCES licDeparts (ID),
  dtdelete        DATETIME NULL,
  lastChange      DATETIME NULL,
  lastChangeUser  NVARCHAR(128) COLLATE CI_AS NULL,
  -- Renewals: the notice period in days before the expiry (NULL: none; the
  -- last day to cancel is DTexpire - noticeDays), whether the contract renews
  -- by itself for renewMonths months when it expires undecided, and the
  -- ISO 4217 code of its cost (a new record takes LicSettings'
  -- DefaultCurrency, so changing that setting relabels no stored cost).
  noticeDays      INT NULL,
  autoRenew       BIT DEFAULT 0,
  renewMonths     INT NULL,
  currency        NVARCHAR(3) COLLATE CI_AS NULL,
  -- The decision on the current term (1 renew, 2 cancel, NULL or 0
  -- undecided), with its comment, who made it and when; it holds for the
  -- term whose expiry is decisionFor, so that a new term starts undecided.
  decision        INT NULL,
  decisionNote    NVARCHAR(500) COLLATE CI_AS NULL,
  decisionBy      NVARCHAR(128) COLLATE CI_AS NULL,
  decisionAt      DATETIME NULL,
  decisionFor     DATE NULL
);

-- Change log of the register, written by the triggers on licenses and read
-- by the log viewer (newest first). OldValues and NewValues are JSON objects
-- of the columns that changed.
CREATE TABLE LicLogs (
  ID              INTEGER PRIMARY KEY,
  LogDate         DATETIME NOT NULL DEFAULT (GETDATE()),
  UserName        NVARCHAR(128) COLLATE CI_AS NULL,
  UserRole        NVARCHAR(50) COLLATE CI_AS NULL,
  UserDepartment  NVARCHAR(100) COLLATE CI_AS NULL,
  ActionType      NVARCHAR(10) COLLATE CI_AS NOT NULL,
  TableName       NVARCHAR(128) COLLATE CI_AS NOT NULL,
  RecordID        INT NULL,
  LicenseName     NVARCHAR(255) COLLATE CI_AS NULL,
  ContractNumber  NVARCHAR(100) COLLATE CI_AS NULL,
  OldValues       NVARCHAR(4000) COLLATE CI_AS NULL,
  NewValues       NVARCHAR(4000) COLLATE CI_AS NULL,
  Comment         NVARCHAR(500) COLLATE CI_AS NULL,
  ComputerName    NVARCHAR(128) COLLATE CI_AS NULL,
  AppVersion      NVARCHAR(128) COLLATE CI_AS NULL
);

-- Expiry notices already mailed by quorix-notify: one row per record, notice
-- window (90, 30, 15 days, 0 once expired) and the expiry date it was sent
-- for, so that nobody gets the same notice twice and a record whose date is
-- moved later is notified again. SentTo is the address that took the mail.
-- quorix-notify gives a database made before this table the same table,
-- index and grant (db::SqlDialect::noticeTable): a change here goes there
-- too, and the notify tests compare the two.
CREATE TABLE LicNotices (
  ID              INTEGER PRIMARY KEY,
  RecordID        INT NOT NULL REFERENCES licenses (id),
  NoticeWindow    INT NOT NULL,
  DTexpire        DATE NOT NULL,
  SentAt          DATETIME NOT NULL DEFAULT (GETDATE()),
  SentTo          NVARCHAR(255) COLLATE CI_AS NOT NULL
);

-- The terms a record has had: each renewal (Renew... in the client, or the
-- rollover of an auto-renewing contract, Renewal 'auto') closes the current
-- term, keeping its dates, cost, currency, quantity and contract number
-- here, before the record takes the next term's values.
CREATE TABLE LicTerms (
  ID              INTEGER PRIMARY KEY,
  RecordID        INT NOT NULL REFERENCES licenses (id),
  DTstart         DATE NULL,
  DTexpire        DATE NULL,
  cost            DECIMAL(18,2) NULL,
  currency        NVARCHAR(3) COLLATE CI_AS NULL,
  Qty             INT NULL,
  docName         NVARCHAR(100) COLLATE CI_AS NULL,
  Renewal         NVARCHAR(10) COLLATE CI_AS NOT NULL,
  ClosedAt        DATETIME NOT NULL DEFAULT (GETDATE()),
  ClosedBy        NVARCHAR(128) COLLATE CI_AS NULL
);

-- Settings of the register that every client and quorix-notify share
-- (DefaultCurrency, EscalationDays...), one row per name.
CREATE TABLE LicSettings (
  Name            NVARCHAR(64) COLLATE CI_AS NOT NULL PRIMARY KEY,
  Value           NVARCHAR(255) COLLATE CI_AS NULL
);

-- A login belongs to one person at most; contacts have none.
CREATE UNIQUE INDEX UX_licworkersContacts_login ON licworkersContacts (login) WHERE login IS NOT NULL;
CREATE INDEX IX_licworkersContacts_RoleID ON licworkersContacts (RoleID);
CREATE INDEX IX_licworkersContacts_DeptID ON licworkersContacts (DeptID);

CREATE INDEX IX_licenses_daysleft ON licenses (daysleft);
-- The list reads live records in the order of their days left.
CREATE INDEX IX_licenses_list ON licenses (dtdelete, daysleft);
CREATE INDEX IX_licenses_dtdelete ON licenses (dtdelete);
CREATE INDEX IX_licenses_DTexpire ON licenses (DTexpire);
CREATE INDEX IX_licenses_category ON licenses (category);
CREATE INDEX IX_licenses_responsible ON licenses (responsible);
CREATE INDEX IX_licenses_DeptID ON licenses (DeptID);

CREATE INDEX IX_LicLogs_LogDate ON LicLogs (LogDate);
CREATE INDEX IX_LicLogs_RecordID ON LicLogs (TableName, RecordID);
CREATE INDEX IX_LicNotices_RecordID ON LicNotices (RecordID, DTexpire);
CREATE INDEX IX_LicTerms_RecordID ON LicTerms (RecordID);
GO

-- ---------------------------------------------------------------------------
-- Triggers of licenses
-- ---------------------------------------------------------------------------

-- Days left of a new record, and of a record whose expiry date changed.
-- They write daysleft only, which no other trigger watches, so nothing
-- fires again and the change log stays quiet.
CREATE TRIGGER TR_licenses_daysleft_insert AFTER INSERT ON licenses
BEGIN
  UPDATE licenses SET daysleft = DATEDIFF(DAY, GETDATE(), NEW.DTexpire) WHERE id = NEW.id;
END;

CREATE TRIGGER TR_licenses_daysleft_update AFTER UPDATE OF DTexpire ON licenses
BEGIN
  UPDATE licenses SET daysleft = DATEDIFF(DAY, GETDATE(), NEW.DTexpire) WHERE id = NEW.id;
END;

-- References of a record to its category and responsible person: NULL and
-- 0 mean none; any other number must exist. A category or person that
-- records refer to cannot be removed (the client only marks categories
-- deleted).
CREATE TRIGGER TR_licenses_refs_insert BEFORE INSERT ON licenses
WHEN (NEW.category IS NOT NULL AND NEW.category <> 0
      AND NOT EXISTS (SELECT 1 FROM licCategories WHERE catID = NEW.category))
  OR (NEW.responsible IS NOT NULL AND NEW.responsible <> 0
      AND NOT EXISTS (SELECT 1 FROM licworkersContacts WHERE workerID = NEW.responsible))
BEGIN
  SELECT RAISE(ABORT, 'The record refers to a category or responsible person that does not exist.');
END;

CREATE TRIGGER TR_licenses_refs_update BEFORE UPDATE OF category, responsible ON licenses
WHEN (NEW.category IS NOT NULL AND NEW.category <> 0
      AND NOT EXISTS (SELECT 1 FROM licCategories WHERE catID = NEW.category))
  OR (NEW.responsible IS NOT NULL AND NEW.responsible <> 0
      AND NOT EXISTS (SELECT 1 FROM licworkersContacts WHERE workerID = NEW.responsible))
BEGIN
  SELECT RAISE(ABORT, 'The record refers to a category or responsible person that does not exist.');
END;

CREATE TRIGGER TR_licCategories_refs_delete BEFORE DELETE ON licCategories
WHEN EXISTS (SELECT 1 FROM licenses WHERE category = OLD.catID)
BEGIN
  SELECT RAISE(ABORT, 'The category is used by records of the register and cannot be removed.');
END;

CREATE TRIGGER TR_licworkersContacts_refs_delete BEFORE DELETE ON licworkersContacts
WHEN EXISTS (SELECT 1 FROM licenses WHERE responsible = OLD.workerID)
BEGIN
  SELECT RAISE(ABORT, 'The person is responsible for records of the register and cannot be removed.');
END;

-- Change log. The user's role and department come from the person whose
-- login is the connection's login (a login the register does not know is an
-- observer without a department).

-- A new record: NewValues holds every column given a value.
CREATE TRIGGER TR_licenses_log_insert AFTER INSERT ON licenses
BEGIN
  INSERT INTO LicLogs (LogDate, UserName, UserRole, UserDepartment, ActionType, TableName,
                       RecordID, LicenseName, ContractNumber, OldValues, NewValues, Comment,
                       ComputerName, AppVersion)
  SELECT GETDATE(), SUSER_NAME(),
         COALESCE((SELECT r.RoleName FROM licUserRoles r
                     INNER JOIN licworkersContacts w ON w.RoleID = r.ID
                    WHERE w.login = SUSER_NAME()), 'Наблюдатель'),
         (SELECT d.DeptName FROM licDeparts d
            INNER JOIN licworkersContacts w ON w.DeptID = d.ID
           WHERE w.login = SUSER_NAME()),
         'INSERT', 'licenses', NEW.id, NEW.name, NEW.docName,
         NULL, ch.NewValues, NULL,
         HOST_NAME(), APP_NAME()
    FROM (SELECT json_group_object(col, newValue) AS NewValues
            FROM (SELECT 'name' AS col, NEW.name AS newValue
                  UNION ALL SELECT 'DTstart', NEW.DTstart
                  UNION ALL SELECT 'DTexpire', NEW.DTexpire
                  UNION ALL SELECT 'url', NEW.url
                  UNION ALL SELECT 'notes', NEW.notes
                  UNION ALL SELECT 'cost', NEW.cost
                  UNION ALL SELECT 'Qty', NEW.Qty
                  UNION ALL SELECT 'exp15days', NEW.exp15days
                  UNION ALL SELECT 'exp30days', NEW.exp30days
                  UNION ALL SELECT 'exp90days', NEW.exp90days
                  UNION ALL SELECT 'active', NEW.active
                  UNION ALL SELECT 'type', NEW.[type]
                  UNION ALL SELECT 'docName', NEW.docName
                  UNION ALL SELECT 'agentName', NEW.agentName
                  UNION ALL SELECT 'category', NEW.category
                  UNION ALL SELECT 'responsible', NEW.responsible
                  UNION ALL SELECT 'DeptID', NEW.DeptID
                  UNION ALL SELECT 'dtdelete', NEW.dtdelete
                  UNION ALL SELECT 'lastChange', NEW.lastChange
                  UNION ALL SELECT 'lastChangeUser', NEW.lastChangeUser
                  UNION ALL SELECT 'noticeDays', NEW.noticeDays
                  UNION ALL SELECT 'autoRenew', NEW.autoRenew
                  UNION ALL SELECT 'renewMonths', NEW.renewMonths
                  UNION ALL SELECT 'currency', NEW.currency
                  UNION ALL SELECT 'decision', NEW.decision
                  UNION ALL SELECT 'decisionNote', NEW.decisionNote
                  UNION ALL SELECT 'decisionBy', NEW.decisionBy
                  UNION ALL SELECT 'decisionAt', NEW.decisionAt
                  UNION ALL SELECT 'decisionFor', NEW.decisionFor)
           WHERE newValue IS NOT NULL) AS ch;
END;

-- A change: OldValues and NewValues hold the columns whose value changed
-- (a change of letter case counts). Setting dtdelete on a live record is the
-- client's delete and is logged as DELETE; clearing it again as a restore.
-- daysleft is left out of the column list, so its recomputation is not
-- logged; an update that changes nothing writes no row.
CREATE TRIGGER TR_licenses_log_update
AFTER UPDATE OF name, DTstart, DTexpire, url, notes, cost, Qty, exp15days, exp30days,
                exp90days, active, [type], docName, agentName, category, responsible,
                DeptID, dtdelete, lastChange, lastChangeUser, id, noticeDays, autoRenew,
                renewMonths, currency, decision, decisionNote, decisionBy, decisionAt, decisionFor
ON licenses
BEGIN
  INSERT INTO LicLogs (LogDate, UserName, UserRole, UserDepartment, ActionType, TableName,
                       RecordID, LicenseName, ContractNumber, OldValues, NewValues, Comment,
                       ComputerName, AppVersion)
  SELECT GETDATE(), SUSER_NAME(),
         COALESCE((SELECT r.RoleName FROM licUserRoles r
                     INNER JOIN licworkersContacts w ON w.RoleID = r.ID
                    WHERE w.login = SUSER_NAME()), 'Наблюдатель'),
         (SELECT d.DeptName FROM licDeparts d
            INNER JOIN licworkersContacts w ON w.DeptID = d.ID
           WHERE w.login = SUSER_NAME()),
         CASE WHEN OLD.dtdelete IS NULL AND NEW.dtdelete IS NOT NULL THEN 'DELETE' ELSE 'UPDATE' END,
         'licenses', NEW.id, NEW.name, NEW.docName,
         ch.OldValues, ch.NewValues,
         CASE WHEN OLD.dtdelete IS NULL AND NEW.dtdelete IS NOT NULL THEN 'Запись помечена как удалённая'
              WHEN OLD.dtdelete IS NOT NULL AND NEW.dtdelete IS NULL THEN 'Запись восстановлена'
         END,
         HOST_NAME(), APP_NAME()
    FROM (SELECT count(*) AS changed,
                 json_group_object(col, oldValue) AS OldValues,
                 json_group_object(col, newValue) AS NewValues
            FROM (SELECT 'id' AS col, OLD.id AS oldValue, NEW.id AS newValue
                  UNION ALL SELECT 'name', OLD.name, NEW.name
                  UNION ALL SELECT 'DTstart', OLD.DTstart, NEW.DTstart
                  UNION ALL SELECT 'DTexpire', OLD.DTexpire, NEW.DTexpire
                  UNION ALL SELECT 'url', OLD.url, NEW.url
                  UNION ALL SELECT 'notes', OLD.notes, NEW.notes
                  UNION ALL SELECT 'cost', OLD.cost, NEW.cost
                  UNION ALL SELECT 'Qty', OLD.Qty, NEW.Qty
                  UNION ALL SELECT 'exp15days', OLD.exp15days, NEW.exp15days
                  UNION ALL SELECT 'exp30days', OLD.exp30days, NEW.exp30days
                  UNION ALL SELECT 'exp90days', OLD.exp90days, NEW.exp90days
                  UNION ALL SELECT 'active', OLD.active, NEW.active
                  UNION ALL SELECT 'type', OLD.[type], NEW.[type]
                  UNION ALL SELECT 'docName', OLD.docName, NEW.docName
                  UNION ALL SELECT 'agentName', OLD.agentName, NEW.agentName
                  UNION ALL SELECT 'category', OLD.category, NEW.category
                  UNION ALL SELECT 'responsible', OLD.responsible, NEW.responsible
                  UNION ALL SELECT 'DeptID', OLD.DeptID, NEW.DeptID
                  UNION ALL SELECT 'dtdelete', OLD.dtdelete, NEW.dtdelete
                  UNION ALL SELECT 'lastChange', OLD.lastChange, NEW.lastChange
                  UNION ALL SELECT 'lastChangeUser', OLD.lastChangeUser, NEW.lastChangeUser
                  UNION ALL SELECT 'noticeDays', OLD.noticeDays, NEW.noticeDays
                  UNION ALL SELECT 'autoRenew', OLD.autoRenew, NEW.autoRenew
                  UNION ALL SELECT 'renewMonths', OLD.renewMonths, NEW.renewMonths
                  UNION ALL SELECT 'currency', OLD.currency, NEW.currency
                  UNION ALL SELECT 'decision', OLD.decision, NEW.decision
                  UNION ALL SELECT 'decisionNote', OLD.decisionNote, NEW.decisionNote
                  UNION ALL SELECT 'decisionBy', OLD.decisionBy, NEW.decisionBy
                  UNION ALL SELECT 'decisionAt', OLD.decisionAt, NEW.decisionAt
                  UNION ALL SELECT 'decisionFor', OLD.decisionFor, NEW.decisionFor)
           WHERE oldValue IS NOT newValue COLLATE BINARY) AS ch
   WHERE ch.changed > 0;
END;

-- The client never removes a record; a row removed by hand is logged too.
CREATE TRIGGER TR_licenses_log_delete AFTER DELETE ON licenses
BEGIN
  INSERT INTO LicLogs (LogDate, UserName, UserRole, UserDepartment, ActionType, TableName,
                       RecordID, LicenseName, ContractNumber, OldValues, NewValues, Comment,
                       ComputerName, AppVersion)
  SELECT GETDATE(), SUSER_NAME(),
         COALESCE((SELECT r.RoleName FROM licUserRoles r
                     INNER JOIN licworkersContacts w ON w.RoleID = r.ID
                    WHERE w.login = SUSER_NAME()), 'Наблюдатель'),
         (SELECT d.DeptName FROM licDeparts d
            INNER JOIN licworkersContacts w ON w.DeptID = d.ID
           WHERE w.login = SUSER_NAME()),
         'DELETE', 'licenses', OLD.id, OLD.name, OLD.docName,
         json_object('id', OLD.id, 'name', OLD.name, 'DTstart', OLD.DTstart,
                     'DTexpire', OLD.DTexpire, 'type', OLD.[type], 'docName', OLD.docName,
                     'agentName', OLD.agentName, 'category', OLD.category,
                     'responsible', OLD.responsible, 'DeptID', OLD.DeptID,
                     'dtdelete', OLD.dtdelete),
         NULL, 'Запись удалена из таблицы',
         HOST_NAME(), APP_NAME();
END;

-- A closed term is logged as a renewal of its record: OldValues holds the
-- term as it was kept, Comment whether a user renewed it or it rolled over
-- by itself.
CREATE TRIGGER TR_LicTerms_log_insert AFTER INSERT ON LicTerms
BEGIN
  INSERT INTO LicLogs (LogDate, UserName, UserRole, UserDepartment, ActionType, TableName,
                       RecordID, LicenseName, ContractNumber, OldValues, NewValues, Comment,
                       ComputerName, AppVersion)
  SELECT GETDATE(), SUSER_NAME(),
         COALESCE((SELECT r.RoleName FROM licUserRoles r
                     INNER JOIN licworkersContacts w ON w.RoleID = r.ID
                    WHERE w.login = SUSER_NAME()), 'Наблюдатель'),
         (SELECT d.DeptName FROM licDeparts d
            INNER JOIN licworkersContacts w ON w.DeptID = d.ID
           WHERE w.login = SUSER_NAME()),
         'RENEW', 'licenses', NEW.RecordID, (SELECT l.name FROM licenses l WHERE l.id = NEW.RecordID), NEW.docName,
         json_object('DTstart', NEW.DTstart, 'DTexpire', NEW.DTexpire, 'cost', NEW.cost,
                     'currency', NEW.currency, 'Qty', NEW.Qty, 'docName', NEW.docName),
         NULL,
         CASE WHEN NEW.Renewal = 'auto' THEN 'Автопродление: срок закрыт' ELSE 'Продление: срок закрыт' END,
         HOST_NAME(), APP_NAME();
END;
GO

-- ---------------------------------------------------------------------------
-- Reference data
-- ---------------------------------------------------------------------------

INSERT INTO licUserRoles (ID, RoleName) VALUES
  (1, 'Администратор'),
  (2, 'Руководитель отдела'),
  (3, 'Ответственный'),
  (4, 'Наблюдатель');

-- The register's own settings, with their defaults.
INSERT INTO LicSettings (Name, Value) VALUES
  ('DefaultCurrency', 'RUB'),
  ('EscalationDays', '7');

-- sample: begin
INSERT INTO licDeparts (ID, DeptName) VALUES
  (1, 'Отдел информационных технологий'),
  (2, 'Бухгалтерия'),
  (3, 'Отдел продаж'),
  (4, 'Юридический отдел');

INSERT INTO licCategories (catID, catName, dtcreate) VALUES
  (1, 'Операционные системы', GETDATE()),
  (2, 'Офисные приложения', GETDATE()),
  (3, 'Информационная безопасность', GETDATE()),
  (4, 'Учётные системы', GETDATE()),
  (5, 'Средства разработки', GETDATE()),
  (6, 'Облачные сервисы', GETDATE()),
  (7, 'Сопровождение и поддержка', GETDATE());

-- Persons 1-4 sign in with the demo logins, one per role; the head of
-- department and the responsible person work in the same department.
-- Persons 5-10 are contacts only.
INSERT INTO licworkersContacts (workerID, FIO, login, RoleID, DeptID, Position, phone, WorkPhone, Email) VALUES
  (1, 'Соколов Андрей Викторович', 'demo_admin', 1, 1, 'Системный администратор', '+7 900 100-01-01', '101', 'a.sokolov@example.com'),
  (2, 'Кузнецова Марина Олеговна', 'demo_head', 2, 1, 'Руководитель отдела ИТ', '+7 900 100-02-02', '102', 'm.kuznetsova@example.com'),
  (3, 'Белов Сергей Игоревич', 'demo_resp', 3, 1, 'Инженер по лицензированию ПО', '+7 900 100-03-03', '103', 's.belov@example.com'),
  (4, 'Орлова Татьяна Михайловна', 'demo_observer', 4, 3, 'Аналитик отдела продаж', '+7 900 100-04-04', '301', 't.orlova@example.com'),
  (5, 'Петров Игорь Семёнович', NULL, 3, 2, 'Главный бухгалтер', '+7 900 200-05-05', '201', 'i.petrov@example.com'),
  (6, 'Васильева Елена Андреевна', NULL, 3, 3, 'Руководитель группы закупок', '+7 900 300-06-06', '302', 'e.vasilyeva@example.com'),
  (7, 'Морозов Денис Павлович', NULL, 3, 4, 'Юрисконсульт', '+7 900 400-07-07', '401', 'd.morozov@example.com'),
  (8, 'Никитина Ольга Сергеевна', NULL, 3, 1, 'Инженер технической поддержки', '+7 900 100-08-08', '104', 'o.nikitina@example.com'),
  (9, 'ООО «Кварцевый Мост» (сервисная служба)', NULL, 4, 1, 'Подрядчик по обслуживанию', '+7 800 000-09-09', NULL, 'service@kvarts-most.example'),
  (10, 'Гусев Артём Николаевич', NULL, 3, 2, 'Бухгалтер', '+7 900 200-10-10', '202', 'a.gusev@example.com');
-- sample: end

-- The account that creates the database administers it, in the first
-- department when there is one.
INSERT INTO licworkersContacts (FIO, login, RoleID, DeptID, Position)
SELECT SUSER_NAME(), SUSER_NAME(), 1, (SELECT MIN(ID) FROM licDeparts), 'Администратор базы данных'
 WHERE SUSER_NAME() IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM licworkersContacts WHERE login = SUSER_NAME());
GO

-- ---------------------------------------------------------------------------
-- Users and rights
-- ---------------------------------------------------------------------------
-- The same database users, roles and permissions as on SQL Server: the
-- engine enforces them for every SQL login, the administrator (the account
-- that owns the data folder) keeps every right. The client decides what a
-- user may do from the role of the person whose login is the user's login;
-- the database grants no more than the client needs for that role:
--   QuorixReaders  read the register and its reference tables (everyone);
--   QuorixEditors  add and change records and categories (never delete them:
--                  the client deletes by setting dtdelete);
--   QuorixAdmins   maintain persons and departments, put back missing roles, read the change
--                  log and back the database up. ALTER on licUserRoles is
--                  what SQL Server needs for SET IDENTITY_INSERT; the engine
--                  records it and needs only INSERT.
-- Nobody is granted anything on LicLogs but reading: its rows are written by
-- the triggers of licenses, and what a trigger does is not checked against
-- the user's rights.
-- A real user needs a login, a user here, the roles that fit the person's
-- role, and a person whose login is that login.

-- sample: begin
CREATE USER demo_admin FOR LOGIN demo_admin WITH DEFAULT_SCHEMA = dbo;
CREATE USER demo_head FOR LOGIN demo_head WITH DEFAULT_SCHEMA = dbo;
CREATE USER demo_resp FOR LOGIN demo_resp WITH DEFAULT_SCHEMA = dbo;
CREATE USER demo_observer FOR LOGIN demo_observer WITH DEFAULT_SCHEMA = dbo;
-- sample: end

CREATE ROLE QuorixReaders AUTHORIZATION dbo;
CREATE ROLE QuorixEditors AUTHORIZATION dbo;
CREATE ROLE QuorixAdmins AUTHORIZATION dbo;

GRANT SELECT ON licenses TO QuorixReaders;
GRANT SELECT ON licCategories TO QuorixReaders;
GRANT SELECT ON licworkersContacts TO QuorixReaders;
GRANT SELECT ON licDeparts TO QuorixReaders;
GRANT SELECT ON licUserRoles TO QuorixReaders;

GRANT INSERT, UPDATE ON licenses TO QuorixEditors;
GRANT INSERT, UPDATE ON licCategories TO QuorixEditors;

GRANT INSERT, UPDATE, DELETE ON licworkersContacts TO QuorixAdmins;
GRANT INSERT, UPDATE, DELETE ON licDeparts TO QuorixAdmins;
GRANT INSERT, ALTER ON licUserRoles TO QuorixAdmins;
GRANT SELECT ON LicLogs TO QuorixAdmins;
GRANT SELECT, INSERT ON LicNotices TO QuorixAdmins;
GRANT SELECT ON LicTerms TO QuorixReaders;
GRANT INSERT ON LicTerms TO QuorixEditors;
GRANT SELECT ON LicSettings TO QuorixReaders;
GRANT INSERT, UPDATE ON LicSettings TO QuorixAdmins;
GRANT BACKUP DATABASE TO QuorixAdmins;

-- sample: begin
ALTER ROLE QuorixReaders ADD MEMBER demo_admin;
ALTER ROLE QuorixEditors ADD MEMBER demo_admin;
ALTER ROLE QuorixAdmins ADD MEMBER demo_admin;
ALTER ROLE QuorixReaders ADD MEMBER demo_head;
ALTER ROLE QuorixEditors ADD MEMBER demo_head;
ALTER ROLE QuorixReaders ADD MEMBER demo_resp;
ALTER ROLE QuorixEditors ADD MEMBER demo_resp;
ALTER ROLE QuorixReaders ADD MEMBER demo_observer;
-- sample: end
GO

-- sample: begin
-- ---------------------------------------------------------------------------
-- Sample register
-- ---------------------------------------------------------------------------
-- Departments: 1 ИТ, 2 бухгалтерия, 3 продажи, 4 юридический отдел.
-- Responsible: 1 demo_admin, 2 demo_head, 3 demo_resp, 4 demo_observer,
-- 5-10 contacts.

INSERT INTO licenses ([type], name, DTstart, DTexpire, cost, Qty, url, notes, docName, agentName,
                      category, responsible, DeptID, active, exp15days, exp30days, exp90days,
                      currency, noticeDays, autoRenew, renewMonths) VALUES
-- expired, or expiring today
  ('Лицензия', 'Фьордекс ОС Рабочая станция 10, корпоративная', date(GETDATE(), '-1495 days'), date(GETDATE(), '-400 days'), 184000.00, 40, 'https://fjordex.example/os/workstation', 'Прежняя версия ОС рабочих станций, заменена в ходе обновления парка.', NULL, 'ООО «Фьордекс Рус»', 1, 8, 1, 0, 0, 0, 0, 'RUB', NULL, 0, NULL),
  ('Договор', 'Сопровождение сервера печати', date(GETDATE(), '-485 days'), date(GETDATE(), '-120 days'), 36000.00, 1, 'https://kvarts-most.example', 'Договор не продлевался: серверы печати выведены из эксплуатации.', 'КМ-118/С', 'ООО «Кварцевый Мост»', 7, 9, 1, 0, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Веримакс Щит Корпоративный, прошлый период', date(GETDATE(), '-400 days'), date(GETDATE(), '-35 days'), 210000.00, 150, 'https://verimax.example/shield', 'Срок истёк, продление оформлено отдельной записью.', NULL, 'АО «Веримакс»', 3, 3, 1, 0, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Облачное хранилище Orbilane Drive для отдела продаж', date(GETDATE(), '-372 days'), date(GETDATE(), '-7 days'), 48000.00, 20, 'https://orbilane.example/drive', 'Счёт на продление не оплачен, доступ ограничен до оплаты.', 'ОБ-2207', 'ООО «Орбилейн»', 6, 6, 3, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Zelmora Макет Студия', date(GETDATE(), '-366 days'), date(GETDATE(), '-1 days'), 27500.00, 2, 'https://zelmora.example/mockup', 'Подготовка рекламных макетов. Нужно решение о продлении.', NULL, NULL, NULL, 6, 3, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Тальвирон: Учёт и зарплата, дополнительные рабочие места', date(GETDATE(), '-365 days'), date(GETDATE(), '+0 days'), 56000.00, 5, 'https://talviron.example/uchet', 'Истекает сегодня. Заявка на продление у главного бухгалтера.', NULL, 'АО «Тальвирон»', 4, 5, 2, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Поддержка сайта компании', date(GETDATE(), '-365 days'), date(GETDATE(), '+0 days'), 96000.00, 1, 'https://veresk-it.example', 'Абонентская поддержка и доработки сайта, 10 часов в месяц.', 'ВР-045/23', 'ООО «Вереск-ИТ»', 7, 6, 3, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
-- 1 to 14 days left
  ('Лицензия', 'Стратокод IDE Профессиональная', date(GETDATE(), '-364 days'), date(GETDATE(), '+1 days'), 312000.00, 12, 'https://stratocode.example/ide', 'Среда разработки для группы внутренних систем.', NULL, 'ООО «Стратокод»', 5, 2, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Резервный интернет-канал 100 Мбит/с', date(GETDATE(), '-362 days'), date(GETDATE(), '+3 days'), 84000.00, 1, 'https://lyra-net.example', 'Второй канал для главного офиса, автоматическое переключение.', 'ЛН-7731', 'ООО «Лира-Нет»', NULL, 1, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Пихтабит CRM, подписка на 25 пользователей', date(GETDATE(), '-358 days'), date(GETDATE(), '+7 days'), 270000.00, 25, 'https://pikhtabit.example/crm', 'Годовая подписка, оплата по счёту.', NULL, 'ООО «Пихтабит»', 6, 6, 3, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Справочная правовая система «Правовед-Онлайн»', date(GETDATE(), '-355 days'), date(GETDATE(), '+10 days'), 132000.00, 3, 'https://pravoved-online.example', 'Три одновременных подключения для юридического отдела.', 'ПО-301/Ю', 'ООО «Правовед-Онлайн»', 6, 7, 4, 1, 1, 1, 1, 'RUB', 30, 0, NULL),
  ('Лицензия', 'Ладогрид Офис Стандарт', date(GETDATE(), '-360 days'), date(GETDATE(), '+5 days'), 74000.00, 8, 'https://ladogrid.example/office', 'Подписка для бухгалтерии.', NULL, 'ООО «Ладогрид Дистрибуция»', 2, 10, 2, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Обслуживание копировальной техники', date(GETDATE(), '-353 days'), date(GETDATE(), '+12 days'), 42000.00, 1, NULL, 'Заправка картриджей и ремонт МФУ бухгалтерии.', 'КТ-12/08', 'ИП Громов А. В.', 7, 5, 2, 1, 1, 1, 0, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Крамвель Бэкап Сервер', date(GETDATE(), '-351 days'), date(GETDATE(), '+14 days'), 158000.00, 2, 'https://kramvel.example/backup', 'Резервное копирование серверов, два узла.', NULL, 'ООО «Крамвель Системс»', 3, 3, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
-- 15 to 29 days left
  ('Лицензия', 'Веримакс Щит Корпоративный', date(GETDATE(), '-350 days'), date(GETDATE(), '+15 days'), 225000.00, 160, 'https://verimax.example/shield', 'Антивирусная защита рабочих станций, продление на год.', NULL, 'АО «Веримакс»', 3, 3, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Техническая поддержка учётной системы Тальвирон', date(GETDATE(), '-347 days'), date(GETDATE(), '+18 days'), 120000.00, 1, 'https://talviron.example/support', 'Линия поддержки и обновления конфигурации.', 'ТВ-556/П', 'АО «Тальвирон»', 7, 5, 2, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Nimbrava Видеосвязь, тариф «Бизнес»', date(GETDATE(), '-343 days'), date(GETDATE(), '+22 days'), 64000.00, 10, 'https://nimbrava.example/meet', 'Видеовстречи с клиентами.', NULL, 'ООО «Нимбрава»', 6, 4, 3, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Стратокод Анализатор кода', date(GETDATE(), '-340 days'), date(GETDATE(), '+25 days'), 98000.00, 5, 'https://stratocode.example/analyzer', 'Статический анализ в сборочном конвейере.', NULL, 'ООО «Стратокод»', 5, 2, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Выпуск сертификатов электронной подписи', date(GETDATE(), '-336 days'), date(GETDATE(), '+29 days'), 18000.00, 6, 'https://udostoverka.example', 'Сертификаты руководителей и бухгалтерии.', 'УЦ-0093', 'ООО «Удостоверяющий центр Пригорье»', NULL, 7, 4, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Фьордекс ОС Сервер Стандарт', date(GETDATE(), '-345 days'), date(GETDATE(), '+20 days'), 146000.00, 4, 'https://fjordex.example/os/server', 'Подписка на обновления для четырёх физических серверов.', NULL, 'ООО «Фьордекс Рус»', 1, 1, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Ладогрид Таблицы Про', date(GETDATE(), '-338 days'), date(GETDATE(), '+27 days'), 21000.00, 3, 'https://ladogrid.example/sheets', 'Аналитика продаж и отчёты для руководства.', NULL, NULL, 2, 6, 3, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
-- 30 to 89 days left
  ('Договор', 'Сопровождение локальной сети', date(GETDATE(), '-335 days'), date(GETDATE(), '+30 days'), 216000.00, 1, 'https://kvarts-most.example', 'Выезд инженера по заявке, плановый осмотр раз в квартал.', 'КМ-204/С', 'ООО «Кварцевый Мост»', 7, 9, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Пихтабит Телефония', date(GETDATE(), '-330 days'), date(GETDATE(), '+35 days'), 39000.00, 15, 'https://pikhtabit.example/voice', 'Облачная АТС для отдела продаж.', NULL, 'ООО «Пихтабит»', 6, 6, 3, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Тальвирон: Кадры', date(GETDATE(), '-320 days'), date(GETDATE(), '+45 days'), 47000.00, 2, 'https://talviron.example/kadry', 'Кадровый учёт.', NULL, 'АО «Тальвирон»', 4, 10, 2, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Облачная бухгалтерия для филиала', date(GETDATE(), '-313 days'), date(GETDATE(), '+52 days'), 30000.00, 1, 'https://talviron.example/cloud', 'Учёт обособленного подразделения.', 'ТВ-612/О', 'АО «Тальвирон»', 4, 5, 2, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Zelmora Вектор', date(GETDATE(), '-305 days'), date(GETDATE(), '+60 days'), 33000.00, 2, 'https://zelmora.example/vector', 'Векторная графика для коммерческих предложений.', NULL, NULL, 2, 6, 3, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Стратокод База данных, редакция для разработчиков', date(GETDATE(), '-290 days'), date(GETDATE(), '+75 days'), 0.00, 10, 'https://stratocode.example/db', 'Бесплатная редакция, ежегодная перерегистрация.', NULL, 'ООО «Стратокод»', 5, 3, 1, 1, 0, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Хостинг корпоративной почты', date(GETDATE(), '-276 days'), date(GETDATE(), '+89 days'), 72000.00, 120, 'https://pochtovik.example', '120 ящиков, антиспам включён.', 'ПЧ-88/21', 'ООО «Почтовик Хостинг»', 6, 1, 1, 1, 1, 1, 1, 'RUB', 60, 1, 12),
  ('Лицензия', 'Правовед-Онлайн: модуль «Арбитраж»', date(GETDATE(), '-325 days'), date(GETDATE(), '+40 days'), 44000.00, 1, 'https://pravoved-online.example/arbitr', 'Подборки судебной практики.', NULL, 'ООО «Правовед-Онлайн»', NULL, 7, 4, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Веримакс Почтовый фильтр', date(GETDATE(), '-299 days'), date(GETDATE(), '+66 days'), 58000.00, 120, 'https://verimax.example/mail', 'Фильтрация вложений на почтовом шлюзе.', NULL, 'АО «Веримакс»', 3, 2, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Поставка лицензий Ладогрид Офис', date(GETDATE(), '-285 days'), date(GETDATE(), '+80 days'), 415000.00, 60, 'https://ladogrid.example/office', 'Рамочный договор поставки с фиксированной ценой.', 'ЛГ-1502/Д', 'ООО «Ладогрид Дистрибуция»', 2, 2, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
-- 90 days and more
  ('Лицензия', 'Фьордекс ОС Рабочая станция 11, корпоративная', date(GETDATE(), '-275 days'), date(GETDATE(), '+90 days'), 236000.00, 45, 'https://fjordex.example/os/workstation', 'Корпоративная подписка для всех рабочих мест.', NULL, 'ООО «Фьордекс Рус»', 1, 8, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Абонентское ИТ-обслуживание офиса продаж', date(GETDATE(), '-245 days'), date(GETDATE(), '+120 days'), 180000.00, 1, 'https://veresk-it.example', 'Поддержка пользователей удалённого офиса.', 'ВР-071/24', 'ООО «Вереск-ИТ»', 7, 6, 3, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Крамвель Бэкап Агент для рабочих станций', date(GETDATE(), '-215 days'), date(GETDATE(), '+150 days'), 67000.00, 50, 'https://kramvel.example/agent', 'Агенты резервного копирования ноутбуков.', NULL, 'ООО «Крамвель Системс»', 3, 3, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Ладогрид Офис Профессиональный', date(GETDATE(), '-185 days'), date(GETDATE(), '+180 days'), 52000.00, 6, 'https://ladogrid.example/office', 'Рабочие места юридического отдела.', NULL, 'ООО «Ладогрид Дистрибуция»', 2, 7, 4, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Аренда виртуальных серверов', date(GETDATE(), '-165 days'), date(GETDATE(), '+200 days'), 540000.00, 8, 'https://oblakovo.example', 'Восемь виртуальных машин, ежемесячная оплата по факту.', 'ОВ-3321', 'АО «Облаково»', 6, 2, 1, 1, 1, 1, 1, 'RUB', 30, 1, 12),
  ('Лицензия', 'Тальвирон: Склад и торговля', date(GETDATE(), '-125 days'), date(GETDATE(), '+240 days'), 89000.00, 4, 'https://talviron.example/sklad', 'Учёт остатков и отгрузок.', NULL, 'АО «Тальвирон»', 4, 6, 3, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Стратокод Хранилище версий, сервер', date(GETDATE(), '-65 days'), date(GETDATE(), '+300 days'), 125000.00, 1, 'https://stratocode.example/vcs', 'Сервер хранилища исходных текстов с отказоустойчивой копией.', NULL, 'ООО «Стратокод»', 5, 2, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Годовая поддержка учётной системы', date(GETDATE(), '-1 days'), date(GETDATE(), '+365 days'), 132000.00, 1, 'https://talviron.example/support', 'Новый период поддержки с расширенной линией консультаций.', 'ТВ-702/П', 'АО «Тальвирон»', 7, 10, 2, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Nimbrava Вебинары', date(GETDATE(), '-30 days'), date(GETDATE(), '+400 days'), 51000.00, 1, 'https://nimbrava.example/webinar', 'Не используется: вебинары перенесены в тариф «Бизнес».', NULL, 'ООО «Нимбрава»', 6, 4, 3, 0, 0, 0, 0, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Фьордекс ОС Сервер, клиентские лицензии подключения', date(GETDATE(), '-230 days'), date(GETDATE(), '+500 days'), 94000.00, 150, 'https://fjordex.example/os/cal', 'Лицензии подключения пользователей к серверам.', NULL, 'ООО «Фьордекс Рус»', 1, 1, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Электронный документооборот с контрагентами', date(GETDATE(), '-5 days'), date(GETDATE(), '+730 days'), 60000.00, 1, 'https://dokobmen.example', 'Обмен счетами и актами, договор на два года.', 'ЭД-1184', 'ООО «Докобмен»', 6, 7, 4, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Zelmora Вёрстка', date(GETDATE(), '-20 days'), date(GETDATE(), '+1095 days'), 76000.00, 2, 'https://zelmora.example/layout', 'Трёхлетняя подписка для вёрстки каталогов.', NULL, NULL, 2, 6, 3, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Пакет шрифтов «Гарнитура Северная»', date(GETDATE(), '-400 days'), date(GETDATE(), '+3650 days'), 15000.00, 10, 'https://garnitura.example', 'Бессрочная лицензия; срок указан условно.', NULL, 'ИП Лебедева К. С.', 2, 6, 3, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Веримакс Щит для серверов', date(GETDATE(), '-255 days'), date(GETDATE(), '+110 days'), 88000.00, 12, 'https://verimax.example/server', 'Защита файловых серверов и серверов приложений.', NULL, 'АО «Веримакс»', 3, 3, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Правовед-Онлайн, основной комплект', date(GETDATE(), '-95 days'), date(GETDATE(), '+270 days'), 99000.00, 3, 'https://pravoved-online.example', 'Базовый комплект правовой системы.', NULL, 'ООО «Правовед-Онлайн»', NULL, 7, 4, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Обучение пользователей учётной системы', date(GETDATE(), '-10 days'), date(GETDATE(), '+95 days'), 45000.00, 12, 'https://talviron.example/edu', 'Курс для новых сотрудников бухгалтерии, 12 слушателей.', 'ТВ-715/О', 'АО «Тальвирон»', 4, 5, 2, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
-- records deleted below
  ('Лицензия', 'Orbilane Sync, пробная версия', date(GETDATE(), '-20 days'), date(GETDATE(), '+10 days'), 0.00, 5, 'https://orbilane.example/sync', 'Пробный период синхронизации файлов.', NULL, 'ООО «Орбилейн»', 6, 3, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Договор', 'Поставка лицензий Ладогрид Офис (ошибочная запись)', date(GETDATE(), '-285 days'), date(GETDATE(), '+80 days'), 415000.00, 60, NULL, 'Дубль записи о рамочном договоре.', 'ЛГ-1502/Д', 'ООО «Ладогрид Дистрибуция»', 2, 2, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL),
  ('Лицензия', 'Стратокод IDE Базовая', date(GETDATE(), '-300 days'), date(GETDATE(), '+60 days'), 54000.00, 4, 'https://stratocode.example/ide', 'Заменена профессиональной редакцией.', NULL, 'ООО «Стратокод»', 5, 3, 1, 1, 1, 1, 1, 'RUB', NULL, 0, NULL);
GO

-- A few later changes, as the client makes them: an enlarged subscription,
-- a prolonged licence, a new responsible person, notices switched off for a
-- perpetual licence, and three records deleted (a trial, a duplicate and a
-- replaced licence).
UPDATE licenses
   SET name = 'Пихтабит CRM, подписка на 30 пользователей', Qty = 30, cost = 324000.00,
       lastChange = GETDATE(), lastChangeUser = SUSER_NAME()
 WHERE name = 'Пихтабит CRM, подписка на 25 пользователей';

UPDATE licenses
   SET DTexpire = date(GETDATE(), '+390 days'), cost = 104000.00,
       notes = 'Статический анализ в сборочном конвейере. Продлено на год по новому счёту.',
       lastChange = GETDATE(), lastChangeUser = SUSER_NAME()
 WHERE name = 'Стратокод Анализатор кода';

UPDATE licenses
   SET responsible = 3, lastChange = GETDATE(), lastChangeUser = SUSER_NAME()
 WHERE name = 'Сопровождение локальной сети';

UPDATE licenses
   SET exp15days = 0, exp30days = 0, exp90days = 0, lastChange = GETDATE(), lastChangeUser = SUSER_NAME()
 WHERE name = 'Пакет шрифтов «Гарнитура Северная»';

UPDATE licenses
   SET dtdelete = GETDATE()
 WHERE name IN ('Orbilane Sync, пробная версия',
                'Поставка лицензий Ладогрид Офис (ошибочная запись)',
                'Стратокод IDE Базовая');
-- sample: end
GO
