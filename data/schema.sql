-- Main database of Vantorel ("data/five.add").
--
-- The triggers are not here: each family of them is a file of data/triggers/, applied after
-- this script in file-name order (scripts/make-db.sh, the test harness) and by the upgrade
-- steps that bring an older database to the version that has them.
--
-- Storage of the column kinds:
--   integer          INTEGER
--   text, memo       TEXT, default '' so that reads are never null (trailing blanks are
--                    trimmed by the program when it writes)
--   logical          INTEGER 0/1, default 0
--   date             TEXT 'yyyy-MM-dd', NULL when there is no date
--   time             TEXT 'HH:mm:ss', NULL when there is no time
--   money, number    REAL
-- Keys handed out by the program (table lastvalues) are INTEGER PRIMARY KEY; the keys of
-- groupmembers, productivity and order_item are assigned by the engine (AUTOINCREMENT, so a
-- deleted key is never handed out again).
-- Columns are nullable on purpose: a restored backup may write NULL into any column.
-- Relationships between the tables are kept by the program, not by foreign keys.

-- One contact record: contact 1 and optionally contact 2, a home and two work addresses.
CREATE TABLE people (
  id                 INTEGER PRIMARY KEY,
  title_id1          INTEGER DEFAULT 0,
  title_id2          INTEGER DEFAULT 0,
  c1_fname           TEXT DEFAULT '',
  c1_mname           TEXT DEFAULT '',
  c1_lname           TEXT DEFAULT '',
  c2_fname           TEXT DEFAULT '',
  c2_mname           TEXT DEFAULT '',
  c2_lname           TEXT DEFAULT '',
  business_name      TEXT DEFAULT '',
  home_addr1         TEXT DEFAULT '',
  home_addr2         TEXT DEFAULT '',
  home_city          TEXT DEFAULT '',
  home_state         TEXT DEFAULT '',
  home_zip           TEXT DEFAULT '',
  home_phone         TEXT DEFAULT '',
  home_fax           TEXT DEFAULT '',
  home_mobile        TEXT DEFAULT '',
  home_email         TEXT DEFAULT '',
  home_website       TEXT DEFAULT '',
  work1_company_name TEXT DEFAULT '',
  work1_addr1        TEXT DEFAULT '',
  work1_addr2        TEXT DEFAULT '',
  work1_city         TEXT DEFAULT '',
  work1_state        TEXT DEFAULT '',
  work1_zip          TEXT DEFAULT '',
  work1_phone        TEXT DEFAULT '',
  work1_fax          TEXT DEFAULT '',
  work1_mobile       TEXT DEFAULT '',
  work1_email        TEXT DEFAULT '',
  work1_website      TEXT DEFAULT '',
  work2_company_name TEXT DEFAULT '',
  work2_addr1        TEXT DEFAULT '',
  work2_addr2        TEXT DEFAULT '',
  work2_city         TEXT DEFAULT '',
  work2_state        TEXT DEFAULT '',
  work2_zip          TEXT DEFAULT '',
  work2_phone        TEXT DEFAULT '',
  work2_fax          TEXT DEFAULT '',
  work2_mobile       TEXT DEFAULT '',
  work2_email        TEXT DEFAULT '',
  sponsor_id         INTEGER DEFAULT 0
);
CREATE INDEX people_sponsor_id ON people (sponsor_id);
-- The order of a group's contact list and of the letter bar: last name, first name, case-blind.
CREATE INDEX people_name ON people (c1_lname COLLATE NOCASE, c1_fname COLLATE NOCASE);

-- The personal profile of one person of a contact record: the primary row (isPrimary 1)
-- belongs to contact 1, the secondary row (isPrimary 0) to contact 2.
CREATE TABLE people_x (
  id                            INTEGER PRIMARY KEY,
  people_id                     INTEGER DEFAULT 0,
  isPrimary                     INTEGER DEFAULT 0,
  birthdate                     TEXT,
  anniversary                   TEXT,
  birthplace                    TEXT DEFAULT '',
  hometown                      TEXT DEFAULT '',
  children                      TEXT DEFAULT '',
  pets                          TEXT DEFAULT '',
  marital_status                TEXT DEFAULT '',
  highschool                    TEXT DEFAULT '',
  hs_classOf                    TEXT DEFAULT '',
  college                       TEXT DEFAULT '',
  college_classOf               TEXT DEFAULT '',
  college_degrees               TEXT DEFAULT '',
  college_honors                TEXT DEFAULT '',
  college_clubs                 TEXT DEFAULT '',
  grad_college                  TEXT DEFAULT '',
  grad_college_classOf          TEXT DEFAULT '',
  grad_college_degrees          TEXT DEFAULT '',
  grad_college_honors           TEXT DEFAULT '',
  grad_college_emphasis         TEXT DEFAULT '',
  present_work_title            TEXT DEFAULT '',
  present_work_startdate        TEXT DEFAULT '',
  present_work_location         TEXT DEFAULT '',
  present_work_responsibilities TEXT DEFAULT '',
  previouswork1                 TEXT DEFAULT '',
  previouswork1title            TEXT DEFAULT '',
  previouswork1_yrs             TEXT DEFAULT '',
  previouswork2                 TEXT DEFAULT '',
  previouswork2title            TEXT DEFAULT '',
  previouswork2_yrs             TEXT DEFAULT '',
  military_branch               TEXT DEFAULT '',
  military_rank                 TEXT DEFAULT '',
  military_honors               TEXT DEFAULT '',
  religion                      TEXT DEFAULT '',
  religion_church               TEXT DEFAULT '',
  religion_positions            TEXT DEFAULT '',
  religion_honors               TEXT DEFAULT '',
  service_association           TEXT DEFAULT '',
  service_title                 TEXT DEFAULT '',
  service_year                  TEXT DEFAULT '',
  service_positions             TEXT DEFAULT '',
  service_honors                TEXT DEFAULT '',
  political_party               TEXT DEFAULT '',
  political_active              TEXT DEFAULT '',
  political_offices             TEXT DEFAULT '',
  political_notes               TEXT DEFAULT '',
  hobby1                        TEXT DEFAULT '',
  hobby1_frequency              TEXT DEFAULT '',
  hobby2                        TEXT DEFAULT '',
  hobby2_frequency              TEXT DEFAULT '',
  favorites_1                   TEXT DEFAULT '',
  favorites_2                   TEXT DEFAULT '',
  favorites_3                   TEXT DEFAULT '',
  favorites_4                   TEXT DEFAULT '',
  gift_idea_birthday            TEXT DEFAULT '',
  gift_idea_anniversary         TEXT DEFAULT '',
  gift_idea_other1              TEXT DEFAULT '',
  gift_idea_other2              TEXT DEFAULT '',
  SR_Goal_1                     TEXT DEFAULT '',
  SR_Goal_2                     TEXT DEFAULT '',
  SR_Goal_3                     TEXT DEFAULT '',
  SR_Goal_4                     TEXT DEFAULT '',
  MR_Goal_1                     TEXT DEFAULT '',
  MR_Goal_2                     TEXT DEFAULT '',
  MR_Goal_3                     TEXT DEFAULT '',
  MR_Goal_4                     TEXT DEFAULT '',
  LR_Goal_1                     TEXT DEFAULT '',
  LR_Goal_2                     TEXT DEFAULT '',
  LR_Goal_3                     TEXT DEFAULT '',
  LR_Goal_4                     TEXT DEFAULT '',
  PD_1                          TEXT DEFAULT '',
  PD_2                          TEXT DEFAULT '',
  PD_3                          TEXT DEFAULT '',
  PD_4                          TEXT DEFAULT '',
  PD_5                          TEXT DEFAULT '',
  PD_6                          TEXT DEFAULT '',
  PD_7                          TEXT DEFAULT '',
  PD_8                          TEXT DEFAULT '',
  BS_1                          TEXT DEFAULT '',
  BS_2                          TEXT DEFAULT '',
  BS_3                          TEXT DEFAULT '',
  BS_4                          TEXT DEFAULT '',
  BS_5                          TEXT DEFAULT '',
  BS_6                          TEXT DEFAULT '',
  BS_7                          TEXT DEFAULT '',
  BS_8                          TEXT DEFAULT ''
);
CREATE INDEX people_x_people_id ON people_x (people_id);
-- Birthdays and anniversaries by month and day (the tickler lists those of a period).
CREATE INDEX people_x_birthday ON people_x (substr(birthdate, 6, 5));
CREATE INDEX people_x_anniversary ON people_x (substr(anniversary, 6, 5));

-- Titles offered for contact 1 and 2 (read only for the program).
CREATE TABLE title_type (
  id   INTEGER PRIMARY KEY,
  name TEXT DEFAULT ''
);

-- Scheduled activities, completed activities and notes.
CREATE TABLE tickle (
  id            INTEGER PRIMARY KEY,
  contact_id    INTEGER DEFAULT 0,
  tickletype_id INTEGER DEFAULT 0,
  completed     INTEGER DEFAULT 0,
  priority      INTEGER DEFAULT 0,
  date          TEXT,
  donedate      TEXT,
  note          TEXT DEFAULT '',
  attach        TEXT DEFAULT '',
  useTime       INTEGER DEFAULT 0,
  time          TEXT
);
CREATE INDEX tickle_contact_id ON tickle (contact_id);
CREATE INDEX tickle_date ON tickle (date);
CREATE INDEX tickle_donedate ON tickle (donedate);
CREATE INDEX tickle_completed ON tickle (completed, donedate);
-- Open activities by due date: the tickler lists them without reading the completed ones.
CREATE INDEX tickle_open ON tickle (completed, date);

-- Activity types; rows 1 to 12 are written by the program's seeding.
CREATE TABLE tickle_type (
  id       INTEGER PRIMARY KEY,
  name     TEXT DEFAULT '',
  isTickle INTEGER DEFAULT 0,
  isGoal   INTEGER DEFAULT 0
);

CREATE TABLE deadline (
  id          INTEGER PRIMARY KEY,
  dstatus_id  INTEGER DEFAULT 0,
  date        TEXT,
  description TEXT DEFAULT '',
  note        TEXT DEFAULT ''
);
CREATE INDEX deadline_date ON deadline (date);

-- Deadline statuses; 3 is "Finished".
CREATE TABLE dstatus (
  id   INTEGER PRIMARY KEY,
  name TEXT DEFAULT ''
);

-- Group 0 is "All" and holds every contact.
CREATE TABLE groups (
  id   INTEGER PRIMARY KEY,
  name TEXT DEFAULT ''
);

CREATE TABLE groupmembers (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  group_id   INTEGER DEFAULT 0,
  contact_id INTEGER DEFAULT 0,
  sortkey    BLOB,
  letter     INTEGER
);
CREATE INDEX groupmembers_group_contact ON groupmembers (group_id, contact_id);
CREATE INDEX groupmembers_contact_id ON groupmembers (contact_id);

CREATE TABLE orders (
  id         INTEGER PRIMARY KEY,
  contact_id INTEGER DEFAULT 0,
  date       TEXT,
  invoice    TEXT DEFAULT '',
  tax        REAL DEFAULT 0,
  shipping   REAL DEFAULT 0,
  discount   REAL DEFAULT 0,
  total      REAL DEFAULT 0
);
CREATE INDEX orders_contact_id ON orders (contact_id);
CREATE INDEX orders_date ON orders (date);

CREATE TABLE order_item (
  id       INTEGER PRIMARY KEY AUTOINCREMENT,
  order_id INTEGER DEFAULT 0,
  item_id  INTEGER DEFAULT 0,
  qty      REAL DEFAULT 0,
  price    REAL DEFAULT 0,
  line     INTEGER DEFAULT 0
);
CREATE INDEX order_item_order_id ON order_item (order_id);
CREATE INDEX order_item_item_id ON order_item (item_id);

-- Catalogue items; turnrate is the number of days after which a buyer is due to buy again.
CREATE TABLE item (
  id           INTEGER PRIMARY KEY,
  name         TEXT DEFAULT '',
  sku          TEXT DEFAULT '',
  description  TEXT DEFAULT '',
  defaultprice REAL DEFAULT 0,
  turnrate     INTEGER DEFAULT 0
);

-- Productivity indicators; rows 0 to 8 are written by the program's seeding.
CREATE TABLE indicators (
  id     INTEGER PRIMARY KEY,
  name   TEXT DEFAULT '',
  isGoal INTEGER DEFAULT 0
);

CREATE TABLE productivity (
  id           INTEGER PRIMARY KEY AUTOINCREMENT,
  indicator_id INTEGER DEFAULT 0,
  date         TEXT,
  amount       INTEGER DEFAULT 0
);
CREATE INDEX productivity_date ON productivity (date);

-- The last key handed out per table (see Tdm::NextValue); one row per table name.
CREATE TABLE lastvalues (
  tablename TEXT DEFAULT '',
  lastvalue INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX lastvalues_tablename ON lastvalues (tablename);

-- The columns the contact search offers, with the names shown for them.
CREATE TABLE fieldmap (
  id           INTEGER PRIMARY KEY,
  displayname  TEXT DEFAULT '',
  fieldname    TEXT DEFAULT '',
  tablename    TEXT DEFAULT '',
  isSearchable INTEGER DEFAULT 0
);

-- The contacts each import run created, by the group the run made, with a fingerprint of
-- each contact as it was imported; an import can be undone while every fingerprint still
-- matches. (Version 2.)
CREATE TABLE importlog (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  group_id    INTEGER DEFAULT 0,
  contact_id  INTEGER DEFAULT 0,
  fingerprint TEXT DEFAULT ''
);
CREATE INDEX importlog_group_id ON importlog (group_id);

-- Each merge of two contacts, until it is undone: both contacts' rows as they were and the
-- rows the merge moved (data, JSON), and a fingerprint of the merged contact as the merge
-- left it; the merge can be undone while the fingerprint still matches. (Version 4.)
CREATE TABLE mergelog (
  id           INTEGER PRIMARY KEY AUTOINCREMENT,
  kept_id      INTEGER DEFAULT 0,
  removed_id   INTEGER DEFAULT 0,
  merged_on    TEXT,
  kept_name    TEXT DEFAULT '',
  removed_name TEXT DEFAULT '',
  data         TEXT DEFAULT '',
  fingerprint  TEXT DEFAULT ''
);

-- The contact browser's order (version 5). Each membership carries its contact's place in the
-- name order (sortkey: compared byte by byte it orders as last name, then first name, in
-- the NAMEORDER collation) and the letter-bar letter of its list name (1 for A ... 26 for
-- Z, 0 for none, -1 for a membership whose contact does not exist). The program computes
-- both; NULL means "not computed yet". The triggers clear them whenever a name or a
-- membership changes, so any writer, the program or not, leaves them right or pending.
-- The backup script does not hold them: restored memberships start pending.
CREATE INDEX groupmembers_order ON groupmembers (group_id, sortkey, contact_id, letter);
CREATE INDEX groupmembers_letter ON groupmembers (group_id, letter, sortkey, contact_id);
CREATE INDEX groupmembers_pending ON groupmembers (contact_id) WHERE sortkey IS NULL;
-- The activity type of each activity: the start-up's check for activities of the old
-- numbering reads it instead of every activity (version 5).
CREATE INDEX tickle_tickletype_id ON tickle (tickletype_id);
-- Each contact's order totals in contact order: the totals search reads the amounts of every
-- contact from this index alone (version 6).
CREATE INDEX orders_contact_total ON orders (contact_id, total);

-- The letter counts of each group (version 6): groupletters holds, for each group and
-- letter, the number of contacts of the group whose membership carries that letter (each
-- contact once, however often it is entered in the group). The triggers keep it in step
-- with every change of a membership's group, contact or letter, by any writer, so the letter
-- bar reads 27 rows instead of counting the group. Letters that are pending (NULL) or belong
-- to no contact (-1) are not counted. Not part of the backup script. The check for another
-- entry of the same contact in the group reads the contact's few memberships (the unary "+"
-- keeps the engine off the group's letter index, which would read every contact of the
-- letter).
CREATE TABLE groupletters (
  group_id INTEGER NOT NULL,
  letter   INTEGER NOT NULL,
  members  INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (group_id, letter)
);
-- Activities completed by day and type: the weekly chart counts twelve weeks of them from
-- this index alone (version 6).
CREATE INDEX tickle_done_type ON tickle (completed, donedate, tickletype_id);
-- Open activities with what the tickler counts them by: it counts each due date's rows
-- from this index alone and reads the rows when they are shown (version 6).
CREATE INDEX tickle_open_rows ON tickle (completed, date, priority, contact_id, tickletype_id) WHERE completed = 0;
-- Birthdays and anniversaries by month and day, only of dates that exist, with the contact:
-- the tickler counts each day's occasions from these alone and reads a day when it is shown
-- (version 6). The expression is OccasionDayExpr (data/OccasionDays.cpp).
CREATE INDEX people_x_birthday_day ON people_x ((CASE WHEN birthdate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(birthdate, 1, 4) <> '0000' AND substr(birthdate, 6, 2) BETWEEN '01' AND '12' AND substr(birthdate, 9, 2) BETWEEN '01' AND CASE substr(birthdate, 6, 2) WHEN '02' THEN CASE WHEN substr(birthdate, 1, 4) % 4 = 0 AND (substr(birthdate, 1, 4) % 100 <> 0 OR substr(birthdate, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(birthdate, 6, 5) END), people_id);
CREATE INDEX people_x_anniversary_day ON people_x ((CASE WHEN anniversary GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(anniversary, 1, 4) <> '0000' AND substr(anniversary, 6, 2) BETWEEN '01' AND '12' AND substr(anniversary, 9, 2) BETWEEN '01' AND CASE substr(anniversary, 6, 2) WHEN '02' THEN CASE WHEN substr(anniversary, 1, 4) % 4 = 0 AND (substr(anniversary, 1, 4) % 100 <> 0 OR substr(anniversary, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(anniversary, 6, 5) END), people_id);

-- The tickler's counts (version 7), kept by the triggers in data/triggers/ for every writer, so that a
-- view reads at most 366 days per kind and two numbers instead of counting every profile
-- and activity (the refill statements of data/TicklerCounts.cpp
-- count both tables afresh). occasioncounts holds, for each kind (0 birthday, 1 anniversary)
-- and month and day that exists (the expression of people_x_birthday_day), the number of
-- birthdays, and of contacts with that anniversary (once for a couple). orphancounts holds
-- the number of profiles without a contact and of open activities without a contact or a
-- type. Neither is part of the backup script.
CREATE TABLE occasioncounts (kind INTEGER NOT NULL, day TEXT NOT NULL, people INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (kind, day));
CREATE TABLE orphancounts (kind TEXT PRIMARY KEY, n INTEGER NOT NULL DEFAULT 0);
CREATE INDEX tickle_open_contact ON tickle (contact_id, completed, tickletype_id) WHERE completed = 0;

INSERT INTO orphancounts (kind, n) VALUES ('profiles', 0), ('activities', 0);

-- The search's stored field order (version 8; its triggers are in data/triggers/).
-- For each field a search has been ordered by (orderfields) and each primary profile row,
-- orderkeys holds the sort key of the field's value (compared byte by byte it orders as the
-- NAMEORDER collation; NULL means "not computed yet"). The triggers keep a row per primary
-- profile and clear the keys whenever a profile row or its contact changes; the program
-- computes the cleared ones before a search reads. Neither is part of the backup script.
-- The contact triggers (version 9) seek a contact's keys by field and profile row ("+sortkey"
-- keeps the engine off the order index, which would walk every computed key of the field).
CREATE TABLE orderfields (id INTEGER PRIMARY KEY, field TEXT NOT NULL UNIQUE);
CREATE TABLE orderkeys (field_id INTEGER NOT NULL, profile_id INTEGER NOT NULL, sortkey BLOB, PRIMARY KEY (field_id, profile_id)) WITHOUT ROWID;
CREATE INDEX orderkeys_order ON orderkeys (field_id, sortkey, profile_id);
CREATE INDEX orderkeys_pending ON orderkeys (field_id, profile_id) WHERE sortkey IS NULL;

-- Each contact's last purchase of each item (version 8), kept by the triggers in data/triggers/ for
-- every writer, so that the due-to-repurchase search reads its rows in due order from an
-- index instead of grouping every order line (data/LastPurchases.cpp holds the refill
-- statement that derives the table afresh). lastdate is the latest date
-- of the contact's orders holding the item, dueday that date plus the item's turn rate in
-- days, NULL while the item has no turn rate above 0 or is not in the catalogue. Not part of
-- the backup script.
CREATE TABLE lastpurchases (contact_id INTEGER NOT NULL, item_id INTEGER NOT NULL, lastdate TEXT NOT NULL, dueday TEXT, PRIMARY KEY (contact_id, item_id)) WITHOUT ROWID;
CREATE INDEX lastpurchases_due ON lastpurchases (dueday) WHERE dueday IS NOT NULL;
CREATE INDEX lastpurchases_item_due ON lastpurchases (item_id, dueday);
CREATE INDEX lastpurchases_item_last ON lastpurchases (item_id, lastdate);

-- The open activities per due date (version 8), kept by the triggers in data/triggers/ for every
-- writer, so that a tickler view counts its activities from one row per date instead of
-- reading every open activity (data/TicklerCounts.cpp holds the refill statement that
-- counts the table afresh). duecounts holds, for each due date value (NULL
-- included), the number of activities with completed = 0 and priority = 0; a date whose
-- count falls to 0 leaves the table. It is not part of the backup script.
CREATE TABLE duecounts (day, n INTEGER NOT NULL DEFAULT 0);
CREATE INDEX duecounts_day ON duecounts (day);

-- The phone sync's state beside the contacts it follows.
-- The address books synced, with the server's sync token of the last run.
CREATE TABLE syncbooks (id INTEGER PRIMARY KEY, url TEXT NOT NULL UNIQUE, synctoken TEXT DEFAULT '');
-- One row per server resource: its contact, ETag, the server's text as last synced (what
-- the next change is merged into, so that what the program has no place for survives) and
-- the hash of the contact's fields as last synced (a different hash: changed here).
CREATE TABLE syncitems (
  book_id    INTEGER NOT NULL,
  href       TEXT NOT NULL,
  contact_id INTEGER DEFAULT 0,
  etag       TEXT DEFAULT '',
  card       TEXT DEFAULT '',
  fieldhash  TEXT DEFAULT '',
  PRIMARY KEY (book_id, href)
);
CREATE INDEX syncitems_contact ON syncitems (contact_id);
-- Values that lost when both sides changed one field, for the user to swap back.
CREATE TABLE syncconflicts (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  contact_id INTEGER DEFAULT 0,
  field      TEXT DEFAULT '',
  kept       TEXT DEFAULT '',
  other      TEXT DEFAULT '',
  lost_side  TEXT DEFAULT '',
  noted      TEXT
);
-- When each contact last changed (UTC), kept by triggers: the newer side wins a conflict.
CREATE TABLE syncstamps (contact_id INTEGER PRIMARY KEY, changed TEXT NOT NULL);

-- The follow-up plans, staying in touch, greetings and parties (version 11): plans.sql, which
-- a new database takes after this file and the triggers, as the upgrade to version 11 does.

PRAGMA user_version = 11;
