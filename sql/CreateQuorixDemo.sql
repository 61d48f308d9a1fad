-- Quorix Desk: the demo database QuorixDemo for Microsoft SQL Server.
--
-- Run in the context of master by a server administrator signed in with
-- Windows authentication, batch by batch at the GO lines: the installer does
-- so, or by hand e.g.
--   sqlcmd -S .\SQLEXPRESS -E -b -f 65001 -i sql/CreateQuorixDemo.sql
-- (-b stops at the first failing batch as the installer does; -f 65001 reads
-- the file as UTF-8, which it is, without a byte-order mark).
-- Needs SQL Server 2017 or later (STRING_AGG, STRING_ESCAPE, THROW), or
-- Babelfish for PostgreSQL 4.3 or later, whose differences are handled where
-- they arise (see "Users and rights").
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
-- sql/embedded/CreateQuorixDemo.sql is the same database for the embedded
-- engine: both make the same tables and columns, in the same order, and the
-- same sample rows (tests/sql compares them).

-- Case-insensitive, so that statements may spell names in any letter case,
-- and with a Cyrillic code page, so that non-Unicode Russian literals in the
-- client's statements compare as they read.
CREATE DATABASE QuorixDemo COLLATE Cyrillic_General_CI_AS;
GO

-- sample: begin
-- Demo sign-ins, one per role (see the persons below). They are SQL logins,
-- so signing in with them needs the server's mixed-mode authentication
-- (SQL Server and Windows). These passwords are for the demo only: change
-- them before the database holds real data, e.g.
--   ALTER LOGIN demo_admin WITH PASSWORD = 'a new secret';
-- or remove a login with DROP LOGIN demo_admin (and its user in QuorixDemo).
-- A login left over from an earlier QuorixDemo is kept as it is.
IF NOT EXISTS (SELECT 1 FROM sys.server_principals WHERE name = N'demo_admin')
  CREATE LOGIN demo_admin WITH PASSWORD = N'Quorix-demo-1', DEFAULT_DATABASE = QuorixDemo;
IF NOT EXISTS (SELECT 1 FROM sys.server_principals WHERE name = N'demo_head')
  CREATE LOGIN demo_head WITH PASSWORD = N'Quorix-demo-1', DEFAULT_DATABASE = QuorixDemo;
IF NOT EXISTS (SELECT 1 FROM sys.server_principals WHERE name = N'demo_resp')
  CREATE LOGIN demo_resp WITH PASSWORD = N'Quorix-demo-1', DEFAULT_DATABASE = QuorixDemo;
IF NOT EXISTS (SELECT 1 FROM sys.server_principals WHERE name = N'demo_observer')
  CREATE LOGIN demo_observer WITH PASSWORD = N'Quorix-demo-1', DEFAULT_DATABASE = QuorixDemo;
GO
-- sample: end

USE QuorixDemo;

-- Session options that the filtered index on logins needs, both to be made
-- and whenever its table is written, and that the triggers keep from the
-- moment they are made. sqlcmd starts with QUOTED_IDENTIFIER OFF (unless
-- given -I); the others are the usual defaults, set here for certain. They
-- hold for the rest of this connection.
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
SET ANSI_PADDING ON;
SET ANSI_WARNINGS ON;
SET ARITHABORT ON;
SET CONCAT_NULL_YIELDS_NULL ON;
SET NUMERIC_ROUNDABORT OFF;
GO

-- ---------------------------------------------------------------------------
-- Tables
-- ---------------------------------------------------------------------------

-- Roles. The numbers are fixed: the client decides rights by them
-- (1 administrator, 2 head of department, 3 responsible person, 4 observer).
-- ID is an identity because the users window puts missing roles back with
-- SET IDENTITY_INSERT.
CREATE TABLE dbo.licUserRoles (
  ID        int IDENTITY(1,1) NOT NULL,
  RoleName  nvarchar(50) NOT NULL,
  CONSTRAINT PK_licUserRoles PRIMARY KEY (ID)
);

-- Departments.
CREATE TABLE dbo.licDeparts (
  ID        int IDENTITY(1,1) NOT NULL,
  DeptName  nvarchar(100) NOT NULL,
  CONSTRAINT PK_licDeparts PRIMARY KEY (ID)
);

-- Categories. The client numbers new ones as max(catID)+1 (so catID is no
-- identity) and deletes them softly by setting dtdelete.
CREATE TABLE dbo.licCategories (
  catID     int NOT NULL,
  catName   nvarchar(50) NULL,
  dtcreate  datetime NULL CONSTRAINT DF_licCategories_dtcreate DEFAULT (GETDATE()),
  dtdelete  datetime NULL,
  CONSTRAINT PK_licCategories PRIMARY KEY (catID)
);

-- Persons: users of the client (login set, unique) and contacts who may be
-- responsible for records but never sign in (login NULL).
CREATE TABLE dbo.licworkersContacts (
  workerID   int IDENTITY(1,1) NOT NULL,
  FIO        nvarchar(255) NULL,
  login      nvarchar(128) NULL,
  RoleID     int NULL,
  DeptID     int NULL,
  Position   nvarchar(100) NULL,
  phone      nvarchar(50) NULL,
  WorkPhone  nvarchar(50) NULL,
  Email      nvarchar(255) NULL,
  -- How quorix-notify sends this person's digest: NULL as its --digest
  -- says, 0 daily, 1 to 7 weekly on that day (1 Monday ... 7 Sunday).
  DigestDay  int NULL,
  CONSTRAINT PK_licworkersContacts PRIMARY KEY (workerID),
  CONSTRAINT FK_licworkersContacts_RoleID FOREIGN KEY (RoleID) REFERENCES dbo.licUserRoles (ID),
  CONSTRAINT FK_licworkersContacts_DeptID FOREIGN KEY (DeptID) REFERENCES dbo.licDeparts (ID)
);

-- The register: licences and contracts. Records are never removed, only
-- marked by dtdelete.
-- The days left to expiry are not stored: every statement that reads them
-- computes DATEDIFF(DAY, GETDATE(), DTexpire), so they are right on any day
-- without a job that recomputes them.
-- category and responsible refer to licCategories and licworkersContacts,
-- but the client's clone writes 0 for "none" into them, so the references
-- are checked by triggers that accept NULL and 0 rather than by foreign keys.
CREATE TABLE dbo.licenses (
  id              int IDENTITY(1,1) NOT NULL,
  name            nvarchar(255) NULL,
  DTstart         date NULL,
  DTexpire        date NULL,
  url             nvarchar(500) NULL,
  notes           nvarchar(2000) NULL,
  cost            decimal(18,2) NULL,
  Qty             int NULL,
  exp15days       bit NULL CONSTRAINT DF_licenses_exp15days DEFAULT (1),
  exp30days       bit NULL CONSTRAINT DF_licenses_exp30days DEFAULT (1),
  exp90days       bit NULL CONSTRAINT DF_licenses_exp90days DEFAULT (1),
  active          bit NULL CONSTRAINT DF_licenses_active DEFAULT (1),
  [type]          nvarchar(20) NULL,
  docName         nvarchar(100) NULL,
  agentName       nvarchar(255) NULL,
  category        int NULL,
  responsible     int NULL,
  DeptID          int NULL,
  dtdelete        datetime NULL,
  lastChange      datetime NULL,
  lastChangeUser  nvarchar(128) NULL,
  -- Renewals: the notice period in days before the expiry (NULL: none; the
  -- last day to cancel is DTexpire - noticeDays), whether the contract renews
  -- by itself for renewMonths months when it expires undecided, and the
  -- ISO 4217 code of its cost (a new record takes LicSettings'
  -- DefaultCurrency, so changing that setting relabels no stored cost).
  noticeDays      int NULL,
  autoRenew       bit NULL CONSTRAINT DF_licenses_autoRenew DEFAULT (0),
  renewMonths     int NULL,
  currency        nvarchar(3) NULL,
  -- The decision on the current term (1 renew, 2 cancel, NULL or 0
  -- undecided), with its comment, who made it and when; it holds for the
  -- term whose expiry is decisionFor, so that a new term starts undecided.
  decision        int NULL,
  decisionNote    nvarchar(500) NULL,
  decisionBy      nvarchar(128) NULL,
  decisionAt      datetime NULL,
  decisionFor     date NULL,
  CONSTRAINT PK_licenses PRIMARY KEY (id),
  CONSTRAINT FK_licenses_DeptID FOREIGN KEY (DeptID) REFERENCES dbo.licDeparts (ID)
);

-- Change log of the register, written by the triggers on licenses and read
-- by the log viewer (newest first). OldValues and NewValues are JSON objects
-- of the columns that changed; they have no length limit, since a log row
-- that did not fit would fail, and so undo, the user's own change.
CREATE TABLE dbo.LicLogs (
  ID              int IDENTITY(1,1) NOT NULL,
  LogDate         datetime NOT NULL CONSTRAINT DF_LicLogs_LogDate DEFAULT (GETDATE()),
  UserName        nvarchar(128) NULL,
  UserRole        nvarchar(50) NULL,
  UserDepartment  nvarchar(100) NULL,
  ActionType      nvarchar(10) NOT NULL,
  TableName       nvarchar(128) NOT NULL,
  RecordID        int NULL,
  LicenseName     nvarchar(255) NULL,
  ContractNumber  nvarchar(100) NULL,
  OldValues       nvarchar(max) NULL,
  NewValues       nvarchar(max) NULL,
  Comment         nvarchar(500) NULL,
  ComputerName    nvarchar(128) NULL,
  AppVersion      nvarchar(128) NULL,
  CONSTRAINT PK_LicLogs PRIMARY KEY (ID)
);

-- Expiry notices already mailed by quorix-notify: one row per record, notice
-- window (90, 30, 15 days, 0 once expired) and the expiry date it was sent
-- for, so that nobody gets the same notice twice and a record whose date is
-- moved later is notified again. SentTo is the address that took the mail.
-- quorix-notify gives a database made before this table the same table,
-- index and grant (db::SqlDialect::noticeTable): a change here goes there
-- too, and the notify tests compare the two.
CREATE TABLE dbo.LicNotices (
  ID              int IDENTITY(1,1) NOT NULL,
  RecordID        int NOT NULL,
  NoticeWindow    int NOT NULL,
  DTexpire        date NOT NULL,
  SentAt          datetime NOT NULL CONSTRAINT DF_LicNotices_SentAt DEFAULT (GETDATE()),
  SentTo          nvarchar(255) NOT NULL,
  CONSTRAINT PK_LicNotices PRIMARY KEY (ID),
  CONSTRAINT FK_LicNotices_RecordID FOREIGN KEY (RecordID) REFERENCES dbo.licenses (id)
);

-- The terms a record has had: each renewal (Renew... in the client, or the
-- rollover of an auto-renewing contract, Renewal 'auto') closes the current
-- term, keeping its dates, cost, currency, quantity and contract number
-- here, before the record takes the next term's values.
CREATE TABLE dbo.LicTerms (
  ID              int IDENTITY(1,1) NOT NULL,
  RecordID        int NOT NULL,
  DTstart         date NULL,
  DTexpire        date NULL,
  cost            decimal(18,2) NULL,
  currency        nvarchar(3) NULL,
  Qty             int NULL,
  docName         nvarchar(100) NULL,
  Renewal         nvarchar(10) NOT NULL,
  ClosedAt        datetime NOT NULL CONSTRAINT DF_LicTerms_ClosedAt DEFAULT (GETDATE()),
  ClosedBy        nvarchar(128) NULL,
  CONSTRAINT PK_LicTerms PRIMARY KEY (ID),
  CONSTRAINT FK_LicTerms_RecordID FOREIGN KEY (RecordID) REFERENCES dbo.licenses (id)
);

-- Settings of the register that every client and quorix-notify share
-- (DefaultCurrency, EscalationDays...), one row per name.
CREATE TABLE dbo.LicSettings (
  Name            nvarchar(64) NOT NULL,
  Value           nvarchar(255) NULL,
  CONSTRAINT PK_LicSettings PRIMARY KEY (Name)
);

-- A login belongs to one person at most; contacts have none.
CREATE UNIQUE INDEX UX_licworkersContacts_login ON dbo.licworkersContacts (login) WHERE login IS NOT NULL;
CREATE INDEX IX_licworkersContacts_RoleID ON dbo.licworkersContacts (RoleID);
CREATE INDEX IX_licworkersContacts_DeptID ON dbo.licworkersContacts (DeptID);

CREATE INDEX IX_licenses_dtdelete ON dbo.licenses (dtdelete);
CREATE INDEX IX_licenses_DTexpire ON dbo.licenses (DTexpire);
CREATE INDEX IX_licenses_category ON dbo.licenses (category);
CREATE INDEX IX_licenses_responsible ON dbo.licenses (responsible);
CREATE INDEX IX_licenses_DeptID ON dbo.licenses (DeptID);
-- The list reads live records in the order of their days left, which is
-- the order of their expiry dates.
CREATE INDEX IX_licenses_list ON dbo.licenses (dtdelete, DTexpire);

CREATE INDEX IX_LicLogs_LogDate ON dbo.LicLogs (LogDate);
CREATE INDEX IX_LicLogs_RecordID ON dbo.LicLogs (TableName, RecordID);
CREATE INDEX IX_LicNotices_RecordID ON dbo.LicNotices (RecordID, DTexpire);
CREATE INDEX IX_LicTerms_RecordID ON dbo.LicTerms (RecordID);
GO

-- ---------------------------------------------------------------------------
-- Triggers
-- ---------------------------------------------------------------------------
-- Every trigger starts with SET NOCOUNT ON: the client reads the count of
-- rows its own statement touched, and the counts of what a trigger reads or
-- writes must not reach it.
-- Each trigger is dropped first when it is there, then made anew, so that
-- these batches also bring a database made by an earlier version of this
-- script up to date (CREATE OR ALTER TRIGGER would do both, but Babelfish
-- knows only CREATE TRIGGER, and SQL Server before 2016 SP1 neither).

-- References of a record to its category and responsible person: NULL and
-- 0 mean none; any other number must exist. A category or person that
-- records refer to cannot be removed (the client only marks categories
-- deleted).
IF OBJECT_ID(N'dbo.TR_licenses_refs', N'TR') IS NOT NULL DROP TRIGGER dbo.TR_licenses_refs;
GO

CREATE TRIGGER dbo.TR_licenses_refs ON dbo.licenses
AFTER INSERT, UPDATE
AS
BEGIN
  SET NOCOUNT ON;
  IF NOT (UPDATE(category) OR UPDATE(responsible)) RETURN;
  IF EXISTS (SELECT 1 FROM inserted i
              WHERE (i.category IS NOT NULL AND i.category <> 0
                     AND NOT EXISTS (SELECT 1 FROM dbo.licCategories c WHERE c.catID = i.category))
                 OR (i.responsible IS NOT NULL AND i.responsible <> 0
                     AND NOT EXISTS (SELECT 1 FROM dbo.licworkersContacts w WHERE w.workerID = i.responsible)))
    THROW 50001, N'The record refers to a category or responsible person that does not exist.', 1;
END;
GO

IF OBJECT_ID(N'dbo.TR_licCategories_refs_delete', N'TR') IS NOT NULL DROP TRIGGER dbo.TR_licCategories_refs_delete;
GO

CREATE TRIGGER dbo.TR_licCategories_refs_delete ON dbo.licCategories
AFTER DELETE
AS
BEGIN
  SET NOCOUNT ON;
  IF EXISTS (SELECT 1 FROM deleted d INNER JOIN dbo.licenses l ON l.category = d.catID)
    THROW 50002, N'The category is used by records of the register and cannot be removed.', 1;
END;
GO

IF OBJECT_ID(N'dbo.TR_licworkersContacts_refs_delete', N'TR') IS NOT NULL DROP TRIGGER dbo.TR_licworkersContacts_refs_delete;
GO

CREATE TRIGGER dbo.TR_licworkersContacts_refs_delete ON dbo.licworkersContacts
AFTER DELETE
AS
BEGIN
  SET NOCOUNT ON;
  IF EXISTS (SELECT 1 FROM deleted d INNER JOIN dbo.licenses l ON l.responsible = d.workerID)
    THROW 50003, N'The person is responsible for records of the register and cannot be removed.', 1;
END;
GO

-- Change log. One row per record touched, however many rows a statement
-- touches. The user's role and department come from the person whose login
-- is the connection's login (a login the register does not know is an
-- observer without a department). Values are written as JSON: text and
-- dates quoted (dates yyyy-mm-dd, date-times yyyy-mm-dd hh:mi:ss.mmm),
-- numbers and flags bare, a missing value as null. STRING_ESCAPE writes / as
-- \/, which JSON allows but does not need; it is put back, so that addresses
-- and contract numbers read as typed in the log viewer. daysleft is not
-- logged.
-- LicLogs and these triggers both belong to dbo, so SQL Server checks no
-- right of the user when a trigger writes the log: users need none on it.
-- Babelfish does check them (see "Users and rights").

-- A new record: NewValues holds every column given a value.
IF OBJECT_ID(N'dbo.TR_licenses_log_insert', N'TR') IS NOT NULL DROP TRIGGER dbo.TR_licenses_log_insert;
GO

CREATE TRIGGER dbo.TR_licenses_log_insert ON dbo.licenses
AFTER INSERT
AS
BEGIN
  SET NOCOUNT ON;
  IF NOT EXISTS (SELECT 1 FROM inserted) RETURN;

  DECLARE @role nvarchar(50), @dept nvarchar(100);
  SELECT @role = r.RoleName, @dept = d.DeptName
    FROM dbo.licworkersContacts w
    LEFT JOIN dbo.licUserRoles r ON r.ID = w.RoleID
    LEFT JOIN dbo.licDeparts d ON d.ID = w.DeptID
   WHERE w.login = SUSER_NAME();

  INSERT INTO dbo.LicLogs (LogDate, UserName, UserRole, UserDepartment, ActionType, TableName,
                           RecordID, LicenseName, ContractNumber, OldValues, NewValues, Comment,
                           ComputerName, AppVersion)
  SELECT GETDATE(), SUSER_NAME(), COALESCE(@role, N'Наблюдатель'), @dept,
         N'INSERT', N'licenses', i.id, i.name, i.docName,
         NULL, ch.NewValues, NULL,
         HOST_NAME(), APP_NAME()
    FROM inserted i
   CROSS APPLY (
     SELECT N'{' + COALESCE(STRING_AGG(CAST(N'"' + v.col + N'":' + v.val AS nvarchar(max)), N',')
                              WITHIN GROUP (ORDER BY v.ord), N'') + N'}' AS NewValues
       FROM (VALUES
              (1,  N'name',           N'"' + REPLACE(STRING_ESCAPE(i.name, 'json'), N'\/', N'/') + N'"'),
              (2,  N'DTstart',        N'"' + CONVERT(nvarchar(10), i.DTstart, 23) + N'"'),
              (3,  N'DTexpire',       N'"' + CONVERT(nvarchar(10), i.DTexpire, 23) + N'"'),
              (4,  N'url',            N'"' + REPLACE(STRING_ESCAPE(i.url, 'json'), N'\/', N'/') + N'"'),
              (5,  N'notes',          N'"' + REPLACE(STRING_ESCAPE(i.notes, 'json'), N'\/', N'/') + N'"'),
              (6,  N'cost',           CAST(i.cost AS nvarchar(40))),
              (7,  N'Qty',            CAST(i.Qty AS nvarchar(20))),
              (8,  N'exp15days',      CAST(i.exp15days AS nvarchar(1))),
              (9,  N'exp30days',      CAST(i.exp30days AS nvarchar(1))),
              (10, N'exp90days',      CAST(i.exp90days AS nvarchar(1))),
              (11, N'active',         CAST(i.active AS nvarchar(1))),
              (12, N'type',           N'"' + REPLACE(STRING_ESCAPE(i.[type], 'json'), N'\/', N'/') + N'"'),
              (13, N'docName',        N'"' + REPLACE(STRING_ESCAPE(i.docName, 'json'), N'\/', N'/') + N'"'),
              (14, N'agentName',      N'"' + REPLACE(STRING_ESCAPE(i.agentName, 'json'), N'\/', N'/') + N'"'),
              (15, N'category',       CAST(i.category AS nvarchar(20))),
              (16, N'responsible',    CAST(i.responsible AS nvarchar(20))),
              (17, N'DeptID',         CAST(i.DeptID AS nvarchar(20))),
              (18, N'dtdelete',       N'"' + CONVERT(nvarchar(23), i.dtdelete, 121) + N'"'),
              (19, N'lastChange',     N'"' + CONVERT(nvarchar(23), i.lastChange, 121) + N'"'),
              (20, N'lastChangeUser', N'"' + REPLACE(STRING_ESCAPE(i.lastChangeUser, 'json'), N'\/', N'/') + N'"'),
              (21, N'noticeDays',     CAST(i.noticeDays AS nvarchar(20))),
              (22, N'autoRenew',      CAST(i.autoRenew AS nvarchar(1))),
              (23, N'renewMonths',    CAST(i.renewMonths AS nvarchar(20))),
              (24, N'currency',       N'"' + REPLACE(STRING_ESCAPE(i.currency, 'json'), N'\/', N'/') + N'"'),
              (25, N'decision',       CAST(i.decision AS nvarchar(20))),
              (26, N'decisionNote',   N'"' + REPLACE(STRING_ESCAPE(i.decisionNote, 'json'), N'\/', N'/') + N'"'),
              (27, N'decisionBy',     N'"' + REPLACE(STRING_ESCAPE(i.decisionBy, 'json'), N'\/', N'/') + N'"'),
              (28, N'decisionAt',     N'"' + CONVERT(nvarchar(23), i.decisionAt, 121) + N'"'),
              (29, N'decisionFor',    N'"' + CONVERT(nvarchar(10), i.decisionFor, 23) + N'"')
            ) AS v (ord, col, val)
      WHERE v.val IS NOT NULL
   ) AS ch;
END;
GO

-- A change: OldValues and NewValues hold the columns whose value changed; a
-- change of letter case counts, so the JSON texts are compared byte for
-- byte. Setting dtdelete on a live record is the client's delete and is
-- logged as DELETE; clearing it again as a restore. An update that changes
-- nothing writes no row. id is an identity and never changes.
IF OBJECT_ID(N'dbo.TR_licenses_log_update', N'TR') IS NOT NULL DROP TRIGGER dbo.TR_licenses_log_update;
GO

CREATE TRIGGER dbo.TR_licenses_log_update ON dbo.licenses
AFTER UPDATE
AS
BEGIN
  SET NOCOUNT ON;
  IF NOT EXISTS (SELECT 1 FROM inserted) RETURN;

  DECLARE @role nvarchar(50), @dept nvarchar(100);
  SELECT @role = r.RoleName, @dept = d.DeptName
    FROM dbo.licworkersContacts w
    LEFT JOIN dbo.licUserRoles r ON r.ID = w.RoleID
    LEFT JOIN dbo.licDeparts d ON d.ID = w.DeptID
   WHERE w.login = SUSER_NAME();

  INSERT INTO dbo.LicLogs (LogDate, UserName, UserRole, UserDepartment, ActionType, TableName,
                           RecordID, LicenseName, ContractNumber, OldValues, NewValues, Comment,
                           ComputerName, AppVersion)
  SELECT GETDATE(), SUSER_NAME(), COALESCE(@role, N'Наблюдатель'), @dept,
         CASE WHEN o.dtdelete IS NULL AND i.dtdelete IS NOT NULL THEN N'DELETE' ELSE N'UPDATE' END,
         N'licenses', i.id, i.name, i.docName,
         ch.OldValues, ch.NewValues,
         CASE WHEN o.dtdelete IS NULL AND i.dtdelete IS NOT NULL THEN N'Запись помечена как удалённая'
              WHEN o.dtdelete IS NOT NULL AND i.dtdelete IS NULL THEN N'Запись восстановлена'
         END,
         HOST_NAME(), APP_NAME()
    FROM inserted i
   INNER JOIN deleted o ON o.id = i.id
   CROSS APPLY (
     SELECT COUNT(*) AS changed,
            N'{' + STRING_AGG(CAST(N'"' + v.col + N'":' + v.oldVal AS nvarchar(max)), N',')
                     WITHIN GROUP (ORDER BY v.ord) + N'}' AS OldValues,
            N'{' + STRING_AGG(CAST(N'"' + v.col + N'":' + v.newVal AS nvarchar(max)), N',')
                     WITHIN GROUP (ORDER BY v.ord) + N'}' AS NewValues
       FROM (VALUES
              (1,  N'name',
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(o.name, 'json'), N'\/', N'/') + N'"', N'null'),
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(i.name, 'json'), N'\/', N'/') + N'"', N'null')),
              (2,  N'DTstart',
                   COALESCE(N'"' + CONVERT(nvarchar(10), o.DTstart, 23) + N'"', N'null'),
                   COALESCE(N'"' + CONVERT(nvarchar(10), i.DTstart, 23) + N'"', N'null')),
              (3,  N'DTexpire',
                   COALESCE(N'"' + CONVERT(nvarchar(10), o.DTexpire, 23) + N'"', N'null'),
                   COALESCE(N'"' + CONVERT(nvarchar(10), i.DTexpire, 23) + N'"', N'null')),
              (4,  N'url',
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(o.url, 'json'), N'\/', N'/') + N'"', N'null'),
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(i.url, 'json'), N'\/', N'/') + N'"', N'null')),
              (5,  N'notes',
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(o.notes, 'json'), N'\/', N'/') + N'"', N'null'),
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(i.notes, 'json'), N'\/', N'/') + N'"', N'null')),
              (6,  N'cost',
                   COALESCE(CAST(o.cost AS nvarchar(40)), N'null'),
                   COALESCE(CAST(i.cost AS nvarchar(40)), N'null')),
              (7,  N'Qty',
                   COALESCE(CAST(o.Qty AS nvarchar(20)), N'null'),
                   COALESCE(CAST(i.Qty AS nvarchar(20)), N'null')),
              (8,  N'exp15days',
                   COALESCE(CAST(o.exp15days AS nvarchar(1)), N'null'),
                   COALESCE(CAST(i.exp15days AS nvarchar(1)), N'null')),
              (9,  N'exp30days',
                   COALESCE(CAST(o.exp30days AS nvarchar(1)), N'null'),
                   COALESCE(CAST(i.exp30days AS nvarchar(1)), N'null')),
              (10, N'exp90days',
                   COALESCE(CAST(o.exp90days AS nvarchar(1)), N'null'),
                   COALESCE(CAST(i.exp90days AS nvarchar(1)), N'null')),
              (11, N'active',
                   COALESCE(CAST(o.active AS nvarchar(1)), N'null'),
                   COALESCE(CAST(i.active AS nvarchar(1)), N'null')),
              (12, N'type',
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(o.[type], 'json'), N'\/', N'/') + N'"', N'null'),
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(i.[type], 'json'), N'\/', N'/') + N'"', N'null')),
              (13, N'docName',
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(o.docName, 'json'), N'\/', N'/') + N'"', N'null'),
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(i.docName, 'json'), N'\/', N'/') + N'"', N'null')),
              (14, N'agentName',
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(o.agentName, 'json'), N'\/', N'/') + N'"', N'null'),
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(i.agentName, 'json'), N'\/', N'/') + N'"', N'null')),
              (15, N'category',
                   COALESCE(CAST(o.category AS nvarchar(20)), N'null'),
                   COALESCE(CAST(i.category AS nvarchar(20)), N'null')),
              (16, N'responsible',
                   COALESCE(CAST(o.responsible AS nvarchar(20)), N'null'),
                   COALESCE(CAST(i.responsible AS nvarchar(20)), N'null')),
              (17, N'DeptID',
                   COALESCE(CAST(o.DeptID AS nvarchar(20)), N'null'),
                   COALESCE(CAST(i.DeptID AS nvarchar(20)), N'null')),
              (18, N'dtdelete',
                   COALESCE(N'"' + CONVERT(nvarchar(23), o.dtdelete, 121) + N'"', N'null'),
                   COALESCE(N'"' + CONVERT(nvarchar(23), i.dtdelete, 121) + N'"', N'null')),
              (19, N'lastChange',
                   COALESCE(N'"' + CONVERT(nvarchar(23), o.lastChange, 121) + N'"', N'null'),
                   COALESCE(N'"' + CONVERT(nvarchar(23), i.lastChange, 121) + N'"', N'null')),
              (20, N'lastChangeUser',
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(o.lastChangeUser, 'json'), N'\/', N'/') + N'"', N'null'),
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(i.lastChangeUser, 'json'), N'\/', N'/') + N'"', N'null')),
              (21, N'noticeDays',
                   COALESCE(CAST(o.noticeDays AS nvarchar(20)), N'null'),
                   COALESCE(CAST(i.noticeDays AS nvarchar(20)), N'null')),
              (22, N'autoRenew',
                   COALESCE(CAST(o.autoRenew AS nvarchar(1)), N'null'),
                   COALESCE(CAST(i.autoRenew AS nvarchar(1)), N'null')),
              (23, N'renewMonths',
                   COALESCE(CAST(o.renewMonths AS nvarchar(20)), N'null'),
                   COALESCE(CAST(i.renewMonths AS nvarchar(20)), N'null')),
              (24, N'currency',
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(o.currency, 'json'), N'\/', N'/') + N'"', N'null'),
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(i.currency, 'json'), N'\/', N'/') + N'"', N'null')),
              (25, N'decision',
                   COALESCE(CAST(o.decision AS nvarchar(20)), N'null'),
                   COALESCE(CAST(i.decision AS nvarchar(20)), N'null')),
              (26, N'decisionNote',
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(o.decisionNote, 'json'), N'\/', N'/') + N'"', N'null'),
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(i.decisionNote, 'json'), N'\/', N'/') + N'"', N'null')),
              (27, N'decisionBy',
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(o.decisionBy, 'json'), N'\/', N'/') + N'"', N'null'),
                   COALESCE(N'"' + REPLACE(STRING_ESCAPE(i.decisionBy, 'json'), N'\/', N'/') + N'"', N'null')),
              (28, N'decisionAt',
                   COALESCE(N'"' + CONVERT(nvarchar(23), o.decisionAt, 121) + N'"', N'null'),
                   COALESCE(N'"' + CONVERT(nvarchar(23), i.decisionAt, 121) + N'"', N'null')),
              (29, N'decisionFor',
                   COALESCE(N'"' + CONVERT(nvarchar(10), o.decisionFor, 23) + N'"', N'null'),
                   COALESCE(N'"' + CONVERT(nvarchar(10), i.decisionFor, 23) + N'"', N'null'))
            ) AS v (ord, col, oldVal, newVal)
      WHERE v.oldVal <> v.newVal COLLATE Latin1_General_BIN2
   ) AS ch
   WHERE ch.changed > 0;
END;
GO

-- The client never removes a record; a row removed by hand is logged too.
IF OBJECT_ID(N'dbo.TR_licenses_log_delete', N'TR') IS NOT NULL DROP TRIGGER dbo.TR_licenses_log_delete;
GO

CREATE TRIGGER dbo.TR_licenses_log_delete ON dbo.licenses
AFTER DELETE
AS
BEGIN
  SET NOCOUNT ON;
  IF NOT EXISTS (SELECT 1 FROM deleted) RETURN;

  DECLARE @role nvarchar(50), @dept nvarchar(100);
  SELECT @role = r.RoleName, @dept = d.DeptName
    FROM dbo.licworkersContacts w
    LEFT JOIN dbo.licUserRoles r ON r.ID = w.RoleID
    LEFT JOIN dbo.licDeparts d ON d.ID = w.DeptID
   WHERE w.login = SUSER_NAME();

  INSERT INTO dbo.LicLogs (LogDate, UserName, UserRole, UserDepartment, ActionType, TableName,
                           RecordID, LicenseName, ContractNumber, OldValues, NewValues, Comment,
                           ComputerName, AppVersion)
  SELECT GETDATE(), SUSER_NAME(), COALESCE(@role, N'Наблюдатель'), @dept,
         N'DELETE', N'licenses', o.id, o.name, o.docName,
         ch.OldValues, NULL, N'Запись удалена из таблицы',
         HOST_NAME(), APP_NAME()
    FROM deleted o
   CROSS APPLY (
     SELECT N'{' + STRING_AGG(CAST(N'"' + v.col + N'":' + v.val AS nvarchar(max)), N',')
                     WITHIN GROUP (ORDER BY v.ord) + N'}' AS OldValues
       FROM (VALUES
              (1,  N'id',          CAST(o.id AS nvarchar(20))),
              (2,  N'name',        COALESCE(N'"' + REPLACE(STRING_ESCAPE(o.name, 'json'), N'\/', N'/') + N'"', N'null')),
              (3,  N'DTstart',     COALESCE(N'"' + CONVERT(nvarchar(10), o.DTstart, 23) + N'"', N'null')),
              (4,  N'DTexpire',    COALESCE(N'"' + CONVERT(nvarchar(10), o.DTexpire, 23) + N'"', N'null')),
              (5,  N'type',        COALESCE(N'"' + REPLACE(STRING_ESCAPE(o.[type], 'json'), N'\/', N'/') + N'"', N'null')),
              (6,  N'docName',     COALESCE(N'"' + REPLACE(STRING_ESCAPE(o.docName, 'json'), N'\/', N'/') + N'"', N'null')),
              (7,  N'agentName',   COALESCE(N'"' + REPLACE(STRING_ESCAPE(o.agentName, 'json'), N'\/', N'/') + N'"', N'null')),
              (8,  N'category',    COALESCE(CAST(o.category AS nvarchar(20)), N'null')),
              (9,  N'responsible', COALESCE(CAST(o.responsible AS nvarchar(20)), N'null')),
              (10, N'DeptID',      COALESCE(CAST(o.DeptID AS nvarchar(20)), N'null')),
              (11, N'dtdelete',    COALESCE(N'"' + CONVERT(nvarchar(23), o.dtdelete, 121) + N'"', N'null'))
            ) AS v (ord, col, val)
   ) AS ch;
END;
GO

-- A closed term is logged as a renewal of its record: OldValues holds the
-- term as it was kept, Comment whether a user renewed it or it rolled over
-- by itself.
IF OBJECT_ID(N'dbo.TR_LicTerms_log_insert', N'TR') IS NOT NULL DROP TRIGGER dbo.TR_LicTerms_log_insert;
GO

CREATE TRIGGER dbo.TR_LicTerms_log_insert ON dbo.LicTerms
AFTER INSERT
AS
BEGIN
  SET NOCOUNT ON;
  IF NOT EXISTS (SELECT 1 FROM inserted) RETURN;

  DECLARE @role nvarchar(50), @dept nvarchar(100);
  SELECT @role = r.RoleName, @dept = d.DeptName
    FROM dbo.licworkersContacts w
    LEFT JOIN dbo.licUserRoles r ON r.ID = w.RoleID
    LEFT JOIN dbo.licDeparts d ON d.ID = w.DeptID
   WHERE w.login = SUSER_NAME();

  INSERT INTO dbo.LicLogs (LogDate, UserName, UserRole, UserDepartment, ActionType, TableName,
                           RecordID, LicenseName, ContractNumber, OldValues, NewValues, Comment,
                           ComputerName, AppVersion)
  SELECT GETDATE(), SUSER_NAME(), COALESCE(@role, N'Наблюдатель'), @dept,
         N'RENEW', N'licenses', t.RecordID, l.name, t.docName,
         ch.OldValues, NULL,
         CASE WHEN t.Renewal = N'auto' THEN N'Автопродление: срок закрыт' ELSE N'Продление: срок закрыт' END,
         HOST_NAME(), APP_NAME()
    FROM inserted t
    LEFT JOIN dbo.licenses l ON l.id = t.RecordID
   CROSS APPLY (
     SELECT N'{' + STRING_AGG(CAST(N'"' + v.col + N'":' + v.val AS nvarchar(max)), N',')
                     WITHIN GROUP (ORDER BY v.ord) + N'}' AS OldValues
       FROM (VALUES
              (1, N'DTstart',  COALESCE(N'"' + CONVERT(nvarchar(10), t.DTstart, 23) + N'"', N'null')),
              (2, N'DTexpire', COALESCE(N'"' + CONVERT(nvarchar(10), t.DTexpire, 23) + N'"', N'null')),
              (3, N'cost',     COALESCE(CAST(t.cost AS nvarchar(40)), N'null')),
              (4, N'currency', COALESCE(N'"' + REPLACE(STRING_ESCAPE(t.currency, 'json'), N'\/', N'/') + N'"', N'null')),
              (5, N'Qty',      COALESCE(CAST(t.Qty AS nvarchar(20)), N'null')),
              (6, N'docName',  COALESCE(N'"' + REPLACE(STRING_ESCAPE(t.docName, 'json'), N'\/', N'/') + N'"', N'null'))
            ) AS v (ord, col, val)
   ) AS ch;
END;
GO

-- ---------------------------------------------------------------------------
-- Reference data
-- ---------------------------------------------------------------------------

SET IDENTITY_INSERT dbo.licUserRoles ON;
INSERT INTO dbo.licUserRoles (ID, RoleName) VALUES
  (1, N'Администратор'),
  (2, N'Руководитель отдела'),
  (3, N'Ответственный'),
  (4, N'Наблюдатель');
SET IDENTITY_INSERT dbo.licUserRoles OFF;

-- The register's own settings, with their defaults.
INSERT INTO dbo.LicSettings (Name, Value) VALUES
  (N'DefaultCurrency', N'RUB'),
  (N'EscalationDays', N'7');

-- sample: begin
SET IDENTITY_INSERT dbo.licDeparts ON;
INSERT INTO dbo.licDeparts (ID, DeptName) VALUES
  (1, N'Отдел информационных технологий'),
  (2, N'Бухгалтерия'),
  (3, N'Отдел продаж'),
  (4, N'Юридический отдел');
SET IDENTITY_INSERT dbo.licDeparts OFF;

INSERT INTO dbo.licCategories (catID, catName, dtcreate) VALUES
  (1, N'Операционные системы', GETDATE()),
  (2, N'Офисные приложения', GETDATE()),
  (3, N'Информационная безопасность', GETDATE()),
  (4, N'Учётные системы', GETDATE()),
  (5, N'Средства разработки', GETDATE()),
  (6, N'Облачные сервисы', GETDATE()),
  (7, N'Сопровождение и поддержка', GETDATE());

-- Persons 1-4 sign in with the demo logins, one per role; the head of
-- department and the responsible person work in the same department.
-- Persons 5-10 are contacts only.
SET IDENTITY_INSERT dbo.licworkersContacts ON;
INSERT INTO dbo.licworkersContacts (workerID, FIO, login, RoleID, DeptID, Position, phone, WorkPhone, Email) VALUES
  (1, N'Соколов Андрей Викторович', N'demo_admin', 1, 1, N'Системный администратор', N'+7 900 100-01-01', N'101', N'a.sokolov@example.com'),
  (2, N'Кузнецова Марина Олеговна', N'demo_head', 2, 1, N'Руководитель отдела ИТ', N'+7 900 100-02-02', N'102', N'm.kuznetsova@example.com'),
  (3, N'Белов Сергей Игоревич', N'demo_resp', 3, 1, N'Инженер по лицензированию ПО', N'+7 900 100-03-03', N'103', N's.belov@example.com'),
  (4, N'Орлова Татьяна Михайловна', N'demo_observer', 4, 3, N'Аналитик отдела продаж', N'+7 900 100-04-04', N'301', N't.orlova@example.com'),
  (5, N'Петров Игорь Семёнович', NULL, 3, 2, N'Главный бухгалтер', N'+7 900 200-05-05', N'201', N'i.petrov@example.com'),
  (6, N'Васильева Елена Андреевна', NULL, 3, 3, N'Руководитель группы закупок', N'+7 900 300-06-06', N'302', N'e.vasilyeva@example.com'),
  (7, N'Морозов Денис Павлович', NULL, 3, 4, N'Юрисконсульт', N'+7 900 400-07-07', N'401', N'd.morozov@example.com'),
  (8, N'Никитина Ольга Сергеевна', NULL, 3, 1, N'Инженер технической поддержки', N'+7 900 100-08-08', N'104', N'o.nikitina@example.com'),
  (9, N'ООО «Кварцевый Мост» (сервисная служба)', NULL, 4, 1, N'Подрядчик по обслуживанию', N'+7 800 000-09-09', NULL, N'service@kvarts-most.example'),
  (10, N'Гусев Артём Николаевич', NULL, 3, 2, N'Бухгалтер', N'+7 900 200-10-10', N'202', N'a.gusev@example.com');
SET IDENTITY_INSERT dbo.licworkersContacts OFF;
-- sample: end

-- The account that creates the database administers it (it takes the next
-- number: 11 in the demo, 1 in an empty register), in the first department
-- when there is one.
INSERT INTO dbo.licworkersContacts (FIO, login, RoleID, DeptID, Position)
SELECT SUSER_NAME(), SUSER_NAME(), 1, (SELECT MIN(ID) FROM dbo.licDeparts), N'Администратор базы данных'
 WHERE SUSER_NAME() IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM dbo.licworkersContacts WHERE login = SUSER_NAME());
GO

-- ---------------------------------------------------------------------------
-- Users and rights
-- ---------------------------------------------------------------------------
-- The client decides what a user may do from the role of the person whose
-- login is the user's login; the database grants no more than the client
-- needs for that role:
--   QuorixReaders  read the register and its reference tables (everyone);
--   QuorixEditors  add and change records and categories (never delete them:
--                  the client deletes by setting dtdelete);
--   QuorixAdmins   maintain persons and departments, put back missing roles (the users window
--                  does so with SET IDENTITY_INSERT, which needs ALTER on the
--                  table), read the change log and back the database up.
-- On SQL Server nobody is granted anything on LicLogs but reading: its rows
-- are written by the triggers of licenses, which, like the tables, belong to
-- dbo, so the server does not check the user's rights there (on Babelfish,
-- see below).
-- A real user needs a login, a user here, the roles that fit the person's
-- role, and a person whose login is that login.

-- sample: begin
CREATE USER demo_admin FOR LOGIN demo_admin WITH DEFAULT_SCHEMA = dbo;
CREATE USER demo_head FOR LOGIN demo_head WITH DEFAULT_SCHEMA = dbo;
CREATE USER demo_resp FOR LOGIN demo_resp WITH DEFAULT_SCHEMA = dbo;
CREATE USER demo_observer FOR LOGIN demo_observer WITH DEFAULT_SCHEMA = dbo;
-- sample: end

CREATE ROLE QuorixReaders;
CREATE ROLE QuorixEditors;
CREATE ROLE QuorixAdmins;

GRANT SELECT ON dbo.licenses TO QuorixReaders;
GRANT SELECT ON dbo.licCategories TO QuorixReaders;
GRANT SELECT ON dbo.licworkersContacts TO QuorixReaders;
GRANT SELECT ON dbo.licDeparts TO QuorixReaders;
GRANT SELECT ON dbo.licUserRoles TO QuorixReaders;

GRANT INSERT, UPDATE ON dbo.licenses TO QuorixEditors;
GRANT INSERT, UPDATE ON dbo.licCategories TO QuorixEditors;

GRANT INSERT, UPDATE, DELETE ON dbo.licworkersContacts TO QuorixAdmins;
GRANT INSERT, UPDATE, DELETE ON dbo.licDeparts TO QuorixAdmins;
GRANT INSERT ON dbo.licUserRoles TO QuorixAdmins;
GRANT SELECT ON dbo.LicLogs TO QuorixAdmins;
GRANT SELECT, INSERT ON dbo.LicNotices TO QuorixAdmins;
GRANT SELECT ON dbo.LicTerms TO QuorixReaders;
GRANT INSERT ON dbo.LicTerms TO QuorixEditors;
GRANT SELECT ON dbo.LicSettings TO QuorixReaders;
GRANT INSERT, UPDATE ON dbo.LicSettings TO QuorixAdmins;

-- What differs between the servers, decided by what the server says it is.
-- SQL Server: ALTER on licUserRoles for SET IDENTITY_INSERT, BACKUP
-- DATABASE, and ALTER on the three roles, so that a new register role of a
-- person with a sign-in moves the person's memberships with it (Babelfish
-- lets the members of a role add and drop its members without a grant). Babelfish grants neither (it has no BACKUP DATABASE, and
-- SET IDENTITY_INSERT there needs the rights of the table's owner), and runs
-- a trigger with the rights
-- of the user whose statement fired it, with no ownership chaining: an
-- editor's change reaches the change log only if the editor may add rows to
-- LicLogs. So on Babelfish editors are granted INSERT on LicLogs, which also
-- lets them add rows of their own to the log through any client; they still
-- cannot read, change or remove any.
IF SERVERPROPERTY('Babelfish') IS NULL
  EXEC (N'GRANT ALTER ON dbo.licUserRoles TO QuorixAdmins; GRANT BACKUP DATABASE TO QuorixAdmins;
         GRANT ALTER ON ROLE::QuorixReaders TO QuorixAdmins; GRANT ALTER ON ROLE::QuorixEditors TO QuorixAdmins;
         GRANT ALTER ON ROLE::QuorixAdmins TO QuorixAdmins;');
ELSE
  EXEC (N'GRANT INSERT ON dbo.LicLogs TO QuorixEditors;');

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

DECLARE @today date = CAST(GETDATE() AS date);

INSERT INTO dbo.licenses ([type], name, DTstart, DTexpire, cost, Qty, url, notes, docName, agentName,
                          category, responsible, DeptID, active, exp15days, exp30days, exp90days,
                          currency, noticeDays, autoRenew, renewMonths) VALUES
-- expired, or expiring today
  (N'Лицензия', N'Фьордекс ОС Рабочая станция 10, корпоративная', DATEADD(DAY, -1495, @today), DATEADD(DAY, -400, @today), 184000.00, 40, N'https://fjordex.example/os/workstation', N'Прежняя версия ОС рабочих станций, заменена в ходе обновления парка.', NULL, N'ООО «Фьордекс Рус»', 1, 8, 1, 0, 0, 0, 0, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Сопровождение сервера печати', DATEADD(DAY, -485, @today), DATEADD(DAY, -120, @today), 36000.00, 1, N'https://kvarts-most.example', N'Договор не продлевался: серверы печати выведены из эксплуатации.', N'КМ-118/С', N'ООО «Кварцевый Мост»', 7, 9, 1, 0, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Веримакс Щит Корпоративный, прошлый период', DATEADD(DAY, -400, @today), DATEADD(DAY, -35, @today), 210000.00, 150, N'https://verimax.example/shield', N'Срок истёк, продление оформлено отдельной записью.', NULL, N'АО «Веримакс»', 3, 3, 1, 0, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Облачное хранилище Orbilane Drive для отдела продаж', DATEADD(DAY, -372, @today), DATEADD(DAY, -7, @today), 48000.00, 20, N'https://orbilane.example/drive', N'Счёт на продление не оплачен, доступ ограничен до оплаты.', N'ОБ-2207', N'ООО «Орбилейн»', 6, 6, 3, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Zelmora Макет Студия', DATEADD(DAY, -366, @today), DATEADD(DAY, -1, @today), 27500.00, 2, N'https://zelmora.example/mockup', N'Подготовка рекламных макетов. Нужно решение о продлении.', NULL, NULL, NULL, 6, 3, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Тальвирон: Учёт и зарплата, дополнительные рабочие места', DATEADD(DAY, -365, @today), DATEADD(DAY, 0, @today), 56000.00, 5, N'https://talviron.example/uchet', N'Истекает сегодня. Заявка на продление у главного бухгалтера.', NULL, N'АО «Тальвирон»', 4, 5, 2, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Поддержка сайта компании', DATEADD(DAY, -365, @today), DATEADD(DAY, 0, @today), 96000.00, 1, N'https://veresk-it.example', N'Абонентская поддержка и доработки сайта, 10 часов в месяц.', N'ВР-045/23', N'ООО «Вереск-ИТ»', 7, 6, 3, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
-- 1 to 14 days left
  (N'Лицензия', N'Стратокод IDE Профессиональная', DATEADD(DAY, -364, @today), DATEADD(DAY, 1, @today), 312000.00, 12, N'https://stratocode.example/ide', N'Среда разработки для группы внутренних систем.', NULL, N'ООО «Стратокод»', 5, 2, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Резервный интернет-канал 100 Мбит/с', DATEADD(DAY, -362, @today), DATEADD(DAY, 3, @today), 84000.00, 1, N'https://lyra-net.example', N'Второй канал для главного офиса, автоматическое переключение.', N'ЛН-7731', N'ООО «Лира-Нет»', NULL, 1, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Пихтабит CRM, подписка на 25 пользователей', DATEADD(DAY, -358, @today), DATEADD(DAY, 7, @today), 270000.00, 25, N'https://pikhtabit.example/crm', N'Годовая подписка, оплата по счёту.', NULL, N'ООО «Пихтабит»', 6, 6, 3, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Справочная правовая система «Правовед-Онлайн»', DATEADD(DAY, -355, @today), DATEADD(DAY, 10, @today), 132000.00, 3, N'https://pravoved-online.example', N'Три одновременных подключения для юридического отдела.', N'ПО-301/Ю', N'ООО «Правовед-Онлайн»', 6, 7, 4, 1, 1, 1, 1, N'RUB', 30, 0, NULL),
  (N'Лицензия', N'Ладогрид Офис Стандарт', DATEADD(DAY, -360, @today), DATEADD(DAY, 5, @today), 74000.00, 8, N'https://ladogrid.example/office', N'Подписка для бухгалтерии.', NULL, N'ООО «Ладогрид Дистрибуция»', 2, 10, 2, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Обслуживание копировальной техники', DATEADD(DAY, -353, @today), DATEADD(DAY, 12, @today), 42000.00, 1, NULL, N'Заправка картриджей и ремонт МФУ бухгалтерии.', N'КТ-12/08', N'ИП Громов А. В.', 7, 5, 2, 1, 1, 1, 0, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Крамвель Бэкап Сервер', DATEADD(DAY, -351, @today), DATEADD(DAY, 14, @today), 158000.00, 2, N'https://kramvel.example/backup', N'Резервное копирование серверов, два узла.', NULL, N'ООО «Крамвель Системс»', 3, 3, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
-- 15 to 29 days left
  (N'Лицензия', N'Веримакс Щит Корпоративный', DATEADD(DAY, -350, @today), DATEADD(DAY, 15, @today), 225000.00, 160, N'https://verimax.example/shield', N'Антивирусная защита рабочих станций, продление на год.', NULL, N'АО «Веримакс»', 3, 3, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Техническая поддержка учётной системы Тальвирон', DATEADD(DAY, -347, @today), DATEADD(DAY, 18, @today), 120000.00, 1, N'https://talviron.example/support', N'Линия поддержки и обновления конфигурации.', N'ТВ-556/П', N'АО «Тальвирон»', 7, 5, 2, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Nimbrava Видеосвязь, тариф «Бизнес»', DATEADD(DAY, -343, @today), DATEADD(DAY, 22, @today), 64000.00, 10, N'https://nimbrava.example/meet', N'Видеовстречи с клиентами.', NULL, N'ООО «Нимбрава»', 6, 4, 3, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Стратокод Анализатор кода', DATEADD(DAY, -340, @today), DATEADD(DAY, 25, @today), 98000.00, 5, N'https://stratocode.example/analyzer', N'Статический анализ в сборочном конвейере.', NULL, N'ООО «Стратокод»', 5, 2, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Выпуск сертификатов электронной подписи', DATEADD(DAY, -336, @today), DATEADD(DAY, 29, @today), 18000.00, 6, N'https://udostoverka.example', N'Сертификаты руководителей и бухгалтерии.', N'УЦ-0093', N'ООО «Удостоверяющий центр Пригорье»', NULL, 7, 4, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Фьордекс ОС Сервер Стандарт', DATEADD(DAY, -345, @today), DATEADD(DAY, 20, @today), 146000.00, 4, N'https://fjordex.example/os/server', N'Подписка на обновления для четырёх физических серверов.', NULL, N'ООО «Фьордекс Рус»', 1, 1, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Ладогрид Таблицы Про', DATEADD(DAY, -338, @today), DATEADD(DAY, 27, @today), 21000.00, 3, N'https://ladogrid.example/sheets', N'Аналитика продаж и отчёты для руководства.', NULL, NULL, 2, 6, 3, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
-- 30 to 89 days left
  (N'Договор', N'Сопровождение локальной сети', DATEADD(DAY, -335, @today), DATEADD(DAY, 30, @today), 216000.00, 1, N'https://kvarts-most.example', N'Выезд инженера по заявке, плановый осмотр раз в квартал.', N'КМ-204/С', N'ООО «Кварцевый Мост»', 7, 9, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Пихтабит Телефония', DATEADD(DAY, -330, @today), DATEADD(DAY, 35, @today), 39000.00, 15, N'https://pikhtabit.example/voice', N'Облачная АТС для отдела продаж.', NULL, N'ООО «Пихтабит»', 6, 6, 3, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Тальвирон: Кадры', DATEADD(DAY, -320, @today), DATEADD(DAY, 45, @today), 47000.00, 2, N'https://talviron.example/kadry', N'Кадровый учёт.', NULL, N'АО «Тальвирон»', 4, 10, 2, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Облачная бухгалтерия для филиала', DATEADD(DAY, -313, @today), DATEADD(DAY, 52, @today), 30000.00, 1, N'https://talviron.example/cloud', N'Учёт обособленного подразделения.', N'ТВ-612/О', N'АО «Тальвирон»', 4, 5, 2, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Zelmora Вектор', DATEADD(DAY, -305, @today), DATEADD(DAY, 60, @today), 33000.00, 2, N'https://zelmora.example/vector', N'Векторная графика для коммерческих предложений.', NULL, NULL, 2, 6, 3, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Стратокод База данных, редакция для разработчиков', DATEADD(DAY, -290, @today), DATEADD(DAY, 75, @today), 0.00, 10, N'https://stratocode.example/db', N'Бесплатная редакция, ежегодная перерегистрация.', NULL, N'ООО «Стратокод»', 5, 3, 1, 1, 0, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Хостинг корпоративной почты', DATEADD(DAY, -276, @today), DATEADD(DAY, 89, @today), 72000.00, 120, N'https://pochtovik.example', N'120 ящиков, антиспам включён.', N'ПЧ-88/21', N'ООО «Почтовик Хостинг»', 6, 1, 1, 1, 1, 1, 1, N'RUB', 60, 1, 12),
  (N'Лицензия', N'Правовед-Онлайн: модуль «Арбитраж»', DATEADD(DAY, -325, @today), DATEADD(DAY, 40, @today), 44000.00, 1, N'https://pravoved-online.example/arbitr', N'Подборки судебной практики.', NULL, N'ООО «Правовед-Онлайн»', NULL, 7, 4, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Веримакс Почтовый фильтр', DATEADD(DAY, -299, @today), DATEADD(DAY, 66, @today), 58000.00, 120, N'https://verimax.example/mail', N'Фильтрация вложений на почтовом шлюзе.', NULL, N'АО «Веримакс»', 3, 2, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Поставка лицензий Ладогрид Офис', DATEADD(DAY, -285, @today), DATEADD(DAY, 80, @today), 415000.00, 60, N'https://ladogrid.example/office', N'Рамочный договор поставки с фиксированной ценой.', N'ЛГ-1502/Д', N'ООО «Ладогрид Дистрибуция»', 2, 2, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
-- 90 days and more
  (N'Лицензия', N'Фьордекс ОС Рабочая станция 11, корпоративная', DATEADD(DAY, -275, @today), DATEADD(DAY, 90, @today), 236000.00, 45, N'https://fjordex.example/os/workstation', N'Корпоративная подписка для всех рабочих мест.', NULL, N'ООО «Фьордекс Рус»', 1, 8, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Абонентское ИТ-обслуживание офиса продаж', DATEADD(DAY, -245, @today), DATEADD(DAY, 120, @today), 180000.00, 1, N'https://veresk-it.example', N'Поддержка пользователей удалённого офиса.', N'ВР-071/24', N'ООО «Вереск-ИТ»', 7, 6, 3, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Крамвель Бэкап Агент для рабочих станций', DATEADD(DAY, -215, @today), DATEADD(DAY, 150, @today), 67000.00, 50, N'https://kramvel.example/agent', N'Агенты резервного копирования ноутбуков.', NULL, N'ООО «Крамвель Системс»', 3, 3, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Ладогрид Офис Профессиональный', DATEADD(DAY, -185, @today), DATEADD(DAY, 180, @today), 52000.00, 6, N'https://ladogrid.example/office', N'Рабочие места юридического отдела.', NULL, N'ООО «Ладогрид Дистрибуция»', 2, 7, 4, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Аренда виртуальных серверов', DATEADD(DAY, -165, @today), DATEADD(DAY, 200, @today), 540000.00, 8, N'https://oblakovo.example', N'Восемь виртуальных машин, ежемесячная оплата по факту.', N'ОВ-3321', N'АО «Облаково»', 6, 2, 1, 1, 1, 1, 1, N'RUB', 30, 1, 12),
  (N'Лицензия', N'Тальвирон: Склад и торговля', DATEADD(DAY, -125, @today), DATEADD(DAY, 240, @today), 89000.00, 4, N'https://talviron.example/sklad', N'Учёт остатков и отгрузок.', NULL, N'АО «Тальвирон»', 4, 6, 3, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Стратокод Хранилище версий, сервер', DATEADD(DAY, -65, @today), DATEADD(DAY, 300, @today), 125000.00, 1, N'https://stratocode.example/vcs', N'Сервер хранилища исходных текстов с отказоустойчивой копией.', NULL, N'ООО «Стратокод»', 5, 2, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Годовая поддержка учётной системы', DATEADD(DAY, -1, @today), DATEADD(DAY, 365, @today), 132000.00, 1, N'https://talviron.example/support', N'Новый период поддержки с расширенной линией консультаций.', N'ТВ-702/П', N'АО «Тальвирон»', 7, 10, 2, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Nimbrava Вебинары', DATEADD(DAY, -30, @today), DATEADD(DAY, 400, @today), 51000.00, 1, N'https://nimbrava.example/webinar', N'Не используется: вебинары перенесены в тариф «Бизнес».', NULL, N'ООО «Нимбрава»', 6, 4, 3, 0, 0, 0, 0, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Фьордекс ОС Сервер, клиентские лицензии подключения', DATEADD(DAY, -230, @today), DATEADD(DAY, 500, @today), 94000.00, 150, N'https://fjordex.example/os/cal', N'Лицензии подключения пользователей к серверам.', NULL, N'ООО «Фьордекс Рус»', 1, 1, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Электронный документооборот с контрагентами', DATEADD(DAY, -5, @today), DATEADD(DAY, 730, @today), 60000.00, 1, N'https://dokobmen.example', N'Обмен счетами и актами, договор на два года.', N'ЭД-1184', N'ООО «Докобмен»', 6, 7, 4, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Zelmora Вёрстка', DATEADD(DAY, -20, @today), DATEADD(DAY, 1095, @today), 76000.00, 2, N'https://zelmora.example/layout', N'Трёхлетняя подписка для вёрстки каталогов.', NULL, NULL, 2, 6, 3, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Пакет шрифтов «Гарнитура Северная»', DATEADD(DAY, -400, @today), DATEADD(DAY, 3650, @today), 15000.00, 10, N'https://garnitura.example', N'Бессрочная лицензия; срок указан условно.', NULL, N'ИП Лебедева К. С.', 2, 6, 3, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Веримакс Щит для серверов', DATEADD(DAY, -255, @today), DATEADD(DAY, 110, @today), 88000.00, 12, N'https://verimax.example/server', N'Защита файловых серверов и серверов приложений.', NULL, N'АО «Веримакс»', 3, 3, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Правовед-Онлайн, основной комплект', DATEADD(DAY, -95, @today), DATEADD(DAY, 270, @today), 99000.00, 3, N'https://pravoved-online.example', N'Базовый комплект правовой системы.', NULL, N'ООО «Правовед-Онлайн»', NULL, 7, 4, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Обучение пользователей учётной системы', DATEADD(DAY, -10, @today), DATEADD(DAY, 95, @today), 45000.00, 12, N'https://talviron.example/edu', N'Курс для новых сотрудников бухгалтерии, 12 слушателей.', N'ТВ-715/О', N'АО «Тальвирон»', 4, 5, 2, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
-- records deleted below
  (N'Лицензия', N'Orbilane Sync, пробная версия', DATEADD(DAY, -20, @today), DATEADD(DAY, 10, @today), 0.00, 5, N'https://orbilane.example/sync', N'Пробный период синхронизации файлов.', NULL, N'ООО «Орбилейн»', 6, 3, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Договор', N'Поставка лицензий Ладогрид Офис (ошибочная запись)', DATEADD(DAY, -285, @today), DATEADD(DAY, 80, @today), 415000.00, 60, NULL, N'Дубль записи о рамочном договоре.', N'ЛГ-1502/Д', N'ООО «Ладогрид Дистрибуция»', 2, 2, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL),
  (N'Лицензия', N'Стратокод IDE Базовая', DATEADD(DAY, -300, @today), DATEADD(DAY, 60, @today), 54000.00, 4, N'https://stratocode.example/ide', N'Заменена профессиональной редакцией.', NULL, N'ООО «Стратокод»', 5, 3, 1, 1, 1, 1, 1, N'RUB', NULL, 0, NULL);
GO

-- A few later changes, as the client makes them: an enlarged subscription,
-- a prolonged licence, a new responsible person, notices switched off for a
-- perpetual licence, and three records deleted (a trial, a duplicate and a
-- replaced licence).
UPDATE dbo.licenses
   SET name = N'Пихтабит CRM, подписка на 30 пользователей', Qty = 30, cost = 324000.00,
       lastChange = GETDATE(), lastChangeUser = SUSER_NAME()
 WHERE name = N'Пихтабит CRM, подписка на 25 пользователей';

UPDATE dbo.licenses
   SET DTexpire = DATEADD(DAY, 390, CAST(GETDATE() AS date)), cost = 104000.00,
       notes = N'Статический анализ в сборочном конвейере. Продлено на год по новому счёту.',
       lastChange = GETDATE(), lastChangeUser = SUSER_NAME()
 WHERE name = N'Стратокод Анализатор кода';

UPDATE dbo.licenses
   SET responsible = 3, lastChange = GETDATE(), lastChangeUser = SUSER_NAME()
 WHERE name = N'Сопровождение локальной сети';

UPDATE dbo.licenses
   SET exp15days = 0, exp30days = 0, exp90days = 0, lastChange = GETDATE(), lastChangeUser = SUSER_NAME()
 WHERE name = N'Пакет шрифтов «Гарнитура Северная»';

UPDATE dbo.licenses
   SET dtdelete = GETDATE()
 WHERE name IN (N'Orbilane Sync, пробная версия',
                N'Поставка лицензий Ладогрид Офис (ошибочная запись)',
                N'Стратокод IDE Базовая');
-- sample: end
GO
