-- Main database of Vantorel ("data/five.add").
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
CREATE TRIGGER people_name_changed AFTER UPDATE OF id, c1_lname, c1_fname, c2_lname, c2_fname ON people
WHEN old.id IS NOT new.id OR old.c1_lname IS NOT new.c1_lname OR old.c1_fname IS NOT new.c1_fname
  OR old.c2_lname IS NOT new.c2_lname OR old.c2_fname IS NOT new.c2_fname
BEGIN
  UPDATE groupmembers SET sortkey = NULL, letter = NULL WHERE contact_id IN (old.id, new.id);
END;
CREATE TRIGGER people_added AFTER INSERT ON people
BEGIN
  UPDATE groupmembers SET sortkey = NULL, letter = NULL WHERE contact_id = new.id;
END;
CREATE TRIGGER people_removed AFTER DELETE ON people
BEGIN
  UPDATE groupmembers SET sortkey = NULL, letter = NULL WHERE contact_id = old.id;
END;
CREATE TRIGGER groupmembers_added AFTER INSERT ON groupmembers WHEN new.sortkey IS NOT NULL OR new.letter IS NOT NULL
BEGIN
  UPDATE groupmembers SET sortkey = NULL, letter = NULL WHERE id = new.id;
END;
CREATE TRIGGER groupmembers_moved AFTER UPDATE OF contact_id ON groupmembers
BEGIN
  UPDATE groupmembers SET sortkey = NULL, letter = NULL WHERE id = new.id;
END;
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
CREATE TRIGGER groupletters_added AFTER INSERT ON groupmembers
WHEN new.letter >= 0 AND new.group_id IS NOT NULL
BEGIN
  INSERT INTO groupletters (group_id, letter, members) SELECT new.group_id, new.letter, 1
  WHERE NOT EXISTS (SELECT 1 FROM groupmembers WHERE contact_id = new.contact_id AND +group_id = new.group_id
                    AND +letter = new.letter AND id <> new.id)
  ON CONFLICT (group_id, letter) DO UPDATE SET members = members + 1;
END;
CREATE TRIGGER groupletters_removed AFTER DELETE ON groupmembers
WHEN old.letter >= 0 AND old.group_id IS NOT NULL
BEGIN
  INSERT INTO groupletters (group_id, letter, members) SELECT old.group_id, old.letter, -1
  WHERE NOT EXISTS (SELECT 1 FROM groupmembers WHERE contact_id = old.contact_id AND +group_id = old.group_id
                    AND +letter = old.letter AND id <> old.id)
  ON CONFLICT (group_id, letter) DO UPDATE SET members = members - 1;
END;
CREATE TRIGGER groupletters_changed AFTER UPDATE OF group_id, contact_id, letter ON groupmembers
WHEN old.group_id IS NOT new.group_id OR old.contact_id IS NOT new.contact_id OR old.letter IS NOT new.letter
BEGIN
  INSERT INTO groupletters (group_id, letter, members) SELECT old.group_id, old.letter, -1
  WHERE old.letter >= 0 AND old.group_id IS NOT NULL
    AND NOT EXISTS (SELECT 1 FROM groupmembers WHERE contact_id = old.contact_id AND +group_id = old.group_id
                    AND +letter = old.letter AND id <> old.id)
  ON CONFLICT (group_id, letter) DO UPDATE SET members = members - 1;
  INSERT INTO groupletters (group_id, letter, members) SELECT new.group_id, new.letter, 1
  WHERE new.letter >= 0 AND new.group_id IS NOT NULL
    AND NOT EXISTS (SELECT 1 FROM groupmembers WHERE contact_id = new.contact_id AND +group_id = new.group_id
                    AND +letter = new.letter AND id <> new.id)
  ON CONFLICT (group_id, letter) DO UPDATE SET members = members + 1;
END;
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

-- The tickler's counts (version 7), kept by the triggers below for every writer, so that a
-- view reads at most 366 days per kind and two numbers instead of counting every profile
-- and activity (data/TicklerCounts.cpp writes these statements; the refill statements there
-- count both tables afresh). occasioncounts holds, for each kind (0 birthday, 1 anniversary)
-- and month and day that exists (the expression of people_x_birthday_day), the number of
-- birthdays, and of contacts with that anniversary (once for a couple). orphancounts holds
-- the number of profiles without a contact and of open activities without a contact or a
-- type. Neither is part of the backup script.
CREATE TABLE occasioncounts (kind INTEGER NOT NULL, day TEXT NOT NULL, people INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (kind, day));
CREATE TRIGGER occasioncounts_added AFTER INSERT ON people_x BEGIN INSERT INTO occasioncounts (kind, day, people) SELECT 0, d, 1 FROM (SELECT CASE WHEN new.birthdate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(new.birthdate, 1, 4) <> '0000' AND substr(new.birthdate, 6, 2) BETWEEN '01' AND '12' AND substr(new.birthdate, 9, 2) BETWEEN '01' AND CASE substr(new.birthdate, 6, 2) WHEN '02' THEN CASE WHEN substr(new.birthdate, 1, 4) % 4 = 0 AND (substr(new.birthdate, 1, 4) % 100 <> 0 OR substr(new.birthdate, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(new.birthdate, 6, 5) END AS d) WHERE d IS NOT NULL ON CONFLICT (kind, day) DO UPDATE SET people = people + excluded.people;INSERT INTO occasioncounts (kind, day, people) SELECT 1, d, 1 FROM (SELECT CASE WHEN new.anniversary GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(new.anniversary, 1, 4) <> '0000' AND substr(new.anniversary, 6, 2) BETWEEN '01' AND '12' AND substr(new.anniversary, 9, 2) BETWEEN '01' AND CASE substr(new.anniversary, 6, 2) WHEN '02' THEN CASE WHEN substr(new.anniversary, 1, 4) % 4 = 0 AND (substr(new.anniversary, 1, 4) % 100 <> 0 OR substr(new.anniversary, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(new.anniversary, 6, 5) END AS d) WHERE d IS NOT NULL AND new.people_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM people_x WHERE CASE WHEN anniversary GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(anniversary, 1, 4) <> '0000' AND substr(anniversary, 6, 2) BETWEEN '01' AND '12' AND substr(anniversary, 9, 2) BETWEEN '01' AND CASE substr(anniversary, 6, 2) WHEN '02' THEN CASE WHEN substr(anniversary, 1, 4) % 4 = 0 AND (substr(anniversary, 1, 4) % 100 <> 0 OR substr(anniversary, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(anniversary, 6, 5) END = d AND people_id = new.people_id AND id <> new.id) ON CONFLICT (kind, day) DO UPDATE SET people = people + excluded.people; END;
CREATE TRIGGER occasioncounts_removed AFTER DELETE ON people_x BEGIN INSERT INTO occasioncounts (kind, day, people) SELECT 0, d, -1 FROM (SELECT CASE WHEN old.birthdate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(old.birthdate, 1, 4) <> '0000' AND substr(old.birthdate, 6, 2) BETWEEN '01' AND '12' AND substr(old.birthdate, 9, 2) BETWEEN '01' AND CASE substr(old.birthdate, 6, 2) WHEN '02' THEN CASE WHEN substr(old.birthdate, 1, 4) % 4 = 0 AND (substr(old.birthdate, 1, 4) % 100 <> 0 OR substr(old.birthdate, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(old.birthdate, 6, 5) END AS d) WHERE d IS NOT NULL ON CONFLICT (kind, day) DO UPDATE SET people = people + excluded.people;INSERT INTO occasioncounts (kind, day, people) SELECT 1, d, -1 FROM (SELECT CASE WHEN old.anniversary GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(old.anniversary, 1, 4) <> '0000' AND substr(old.anniversary, 6, 2) BETWEEN '01' AND '12' AND substr(old.anniversary, 9, 2) BETWEEN '01' AND CASE substr(old.anniversary, 6, 2) WHEN '02' THEN CASE WHEN substr(old.anniversary, 1, 4) % 4 = 0 AND (substr(old.anniversary, 1, 4) % 100 <> 0 OR substr(old.anniversary, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(old.anniversary, 6, 5) END AS d) WHERE d IS NOT NULL AND old.people_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM people_x WHERE CASE WHEN anniversary GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(anniversary, 1, 4) <> '0000' AND substr(anniversary, 6, 2) BETWEEN '01' AND '12' AND substr(anniversary, 9, 2) BETWEEN '01' AND CASE substr(anniversary, 6, 2) WHEN '02' THEN CASE WHEN substr(anniversary, 1, 4) % 4 = 0 AND (substr(anniversary, 1, 4) % 100 <> 0 OR substr(anniversary, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(anniversary, 6, 5) END = d AND people_id = old.people_id AND id <> old.id) ON CONFLICT (kind, day) DO UPDATE SET people = people + excluded.people; END;
CREATE TRIGGER occasioncounts_changed AFTER UPDATE OF people_id, birthdate, anniversary ON people_x WHEN (CASE WHEN old.birthdate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(old.birthdate, 1, 4) <> '0000' AND substr(old.birthdate, 6, 2) BETWEEN '01' AND '12' AND substr(old.birthdate, 9, 2) BETWEEN '01' AND CASE substr(old.birthdate, 6, 2) WHEN '02' THEN CASE WHEN substr(old.birthdate, 1, 4) % 4 = 0 AND (substr(old.birthdate, 1, 4) % 100 <> 0 OR substr(old.birthdate, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(old.birthdate, 6, 5) END) IS NOT (CASE WHEN new.birthdate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(new.birthdate, 1, 4) <> '0000' AND substr(new.birthdate, 6, 2) BETWEEN '01' AND '12' AND substr(new.birthdate, 9, 2) BETWEEN '01' AND CASE substr(new.birthdate, 6, 2) WHEN '02' THEN CASE WHEN substr(new.birthdate, 1, 4) % 4 = 0 AND (substr(new.birthdate, 1, 4) % 100 <> 0 OR substr(new.birthdate, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(new.birthdate, 6, 5) END) OR ((CASE WHEN old.anniversary GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(old.anniversary, 1, 4) <> '0000' AND substr(old.anniversary, 6, 2) BETWEEN '01' AND '12' AND substr(old.anniversary, 9, 2) BETWEEN '01' AND CASE substr(old.anniversary, 6, 2) WHEN '02' THEN CASE WHEN substr(old.anniversary, 1, 4) % 4 = 0 AND (substr(old.anniversary, 1, 4) % 100 <> 0 OR substr(old.anniversary, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(old.anniversary, 6, 5) END) IS NOT (CASE WHEN new.anniversary GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(new.anniversary, 1, 4) <> '0000' AND substr(new.anniversary, 6, 2) BETWEEN '01' AND '12' AND substr(new.anniversary, 9, 2) BETWEEN '01' AND CASE substr(new.anniversary, 6, 2) WHEN '02' THEN CASE WHEN substr(new.anniversary, 1, 4) % 4 = 0 AND (substr(new.anniversary, 1, 4) % 100 <> 0 OR substr(new.anniversary, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(new.anniversary, 6, 5) END) OR old.people_id IS NOT new.people_id) BEGIN INSERT INTO occasioncounts (kind, day, people) SELECT 0, d, -1 FROM (SELECT CASE WHEN old.birthdate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(old.birthdate, 1, 4) <> '0000' AND substr(old.birthdate, 6, 2) BETWEEN '01' AND '12' AND substr(old.birthdate, 9, 2) BETWEEN '01' AND CASE substr(old.birthdate, 6, 2) WHEN '02' THEN CASE WHEN substr(old.birthdate, 1, 4) % 4 = 0 AND (substr(old.birthdate, 1, 4) % 100 <> 0 OR substr(old.birthdate, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(old.birthdate, 6, 5) END AS d) WHERE d IS NOT NULL AND (CASE WHEN old.birthdate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(old.birthdate, 1, 4) <> '0000' AND substr(old.birthdate, 6, 2) BETWEEN '01' AND '12' AND substr(old.birthdate, 9, 2) BETWEEN '01' AND CASE substr(old.birthdate, 6, 2) WHEN '02' THEN CASE WHEN substr(old.birthdate, 1, 4) % 4 = 0 AND (substr(old.birthdate, 1, 4) % 100 <> 0 OR substr(old.birthdate, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(old.birthdate, 6, 5) END) IS NOT (CASE WHEN new.birthdate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(new.birthdate, 1, 4) <> '0000' AND substr(new.birthdate, 6, 2) BETWEEN '01' AND '12' AND substr(new.birthdate, 9, 2) BETWEEN '01' AND CASE substr(new.birthdate, 6, 2) WHEN '02' THEN CASE WHEN substr(new.birthdate, 1, 4) % 4 = 0 AND (substr(new.birthdate, 1, 4) % 100 <> 0 OR substr(new.birthdate, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(new.birthdate, 6, 5) END) ON CONFLICT (kind, day) DO UPDATE SET people = people + excluded.people;INSERT INTO occasioncounts (kind, day, people) SELECT 0, d, 1 FROM (SELECT CASE WHEN new.birthdate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(new.birthdate, 1, 4) <> '0000' AND substr(new.birthdate, 6, 2) BETWEEN '01' AND '12' AND substr(new.birthdate, 9, 2) BETWEEN '01' AND CASE substr(new.birthdate, 6, 2) WHEN '02' THEN CASE WHEN substr(new.birthdate, 1, 4) % 4 = 0 AND (substr(new.birthdate, 1, 4) % 100 <> 0 OR substr(new.birthdate, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(new.birthdate, 6, 5) END AS d) WHERE d IS NOT NULL AND (CASE WHEN old.birthdate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(old.birthdate, 1, 4) <> '0000' AND substr(old.birthdate, 6, 2) BETWEEN '01' AND '12' AND substr(old.birthdate, 9, 2) BETWEEN '01' AND CASE substr(old.birthdate, 6, 2) WHEN '02' THEN CASE WHEN substr(old.birthdate, 1, 4) % 4 = 0 AND (substr(old.birthdate, 1, 4) % 100 <> 0 OR substr(old.birthdate, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(old.birthdate, 6, 5) END) IS NOT (CASE WHEN new.birthdate GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(new.birthdate, 1, 4) <> '0000' AND substr(new.birthdate, 6, 2) BETWEEN '01' AND '12' AND substr(new.birthdate, 9, 2) BETWEEN '01' AND CASE substr(new.birthdate, 6, 2) WHEN '02' THEN CASE WHEN substr(new.birthdate, 1, 4) % 4 = 0 AND (substr(new.birthdate, 1, 4) % 100 <> 0 OR substr(new.birthdate, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(new.birthdate, 6, 5) END) ON CONFLICT (kind, day) DO UPDATE SET people = people + excluded.people;INSERT INTO occasioncounts (kind, day, people) SELECT 1, d, -1 FROM (SELECT CASE WHEN old.anniversary GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(old.anniversary, 1, 4) <> '0000' AND substr(old.anniversary, 6, 2) BETWEEN '01' AND '12' AND substr(old.anniversary, 9, 2) BETWEEN '01' AND CASE substr(old.anniversary, 6, 2) WHEN '02' THEN CASE WHEN substr(old.anniversary, 1, 4) % 4 = 0 AND (substr(old.anniversary, 1, 4) % 100 <> 0 OR substr(old.anniversary, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(old.anniversary, 6, 5) END AS d) WHERE d IS NOT NULL AND old.people_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM people_x WHERE CASE WHEN anniversary GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(anniversary, 1, 4) <> '0000' AND substr(anniversary, 6, 2) BETWEEN '01' AND '12' AND substr(anniversary, 9, 2) BETWEEN '01' AND CASE substr(anniversary, 6, 2) WHEN '02' THEN CASE WHEN substr(anniversary, 1, 4) % 4 = 0 AND (substr(anniversary, 1, 4) % 100 <> 0 OR substr(anniversary, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(anniversary, 6, 5) END = d AND people_id = old.people_id AND id <> old.id) AND ((CASE WHEN old.anniversary GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(old.anniversary, 1, 4) <> '0000' AND substr(old.anniversary, 6, 2) BETWEEN '01' AND '12' AND substr(old.anniversary, 9, 2) BETWEEN '01' AND CASE substr(old.anniversary, 6, 2) WHEN '02' THEN CASE WHEN substr(old.anniversary, 1, 4) % 4 = 0 AND (substr(old.anniversary, 1, 4) % 100 <> 0 OR substr(old.anniversary, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(old.anniversary, 6, 5) END) IS NOT (CASE WHEN new.anniversary GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(new.anniversary, 1, 4) <> '0000' AND substr(new.anniversary, 6, 2) BETWEEN '01' AND '12' AND substr(new.anniversary, 9, 2) BETWEEN '01' AND CASE substr(new.anniversary, 6, 2) WHEN '02' THEN CASE WHEN substr(new.anniversary, 1, 4) % 4 = 0 AND (substr(new.anniversary, 1, 4) % 100 <> 0 OR substr(new.anniversary, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(new.anniversary, 6, 5) END) OR old.people_id IS NOT new.people_id) ON CONFLICT (kind, day) DO UPDATE SET people = people + excluded.people;INSERT INTO occasioncounts (kind, day, people) SELECT 1, d, 1 FROM (SELECT CASE WHEN new.anniversary GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(new.anniversary, 1, 4) <> '0000' AND substr(new.anniversary, 6, 2) BETWEEN '01' AND '12' AND substr(new.anniversary, 9, 2) BETWEEN '01' AND CASE substr(new.anniversary, 6, 2) WHEN '02' THEN CASE WHEN substr(new.anniversary, 1, 4) % 4 = 0 AND (substr(new.anniversary, 1, 4) % 100 <> 0 OR substr(new.anniversary, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(new.anniversary, 6, 5) END AS d) WHERE d IS NOT NULL AND new.people_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM people_x WHERE CASE WHEN anniversary GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(anniversary, 1, 4) <> '0000' AND substr(anniversary, 6, 2) BETWEEN '01' AND '12' AND substr(anniversary, 9, 2) BETWEEN '01' AND CASE substr(anniversary, 6, 2) WHEN '02' THEN CASE WHEN substr(anniversary, 1, 4) % 4 = 0 AND (substr(anniversary, 1, 4) % 100 <> 0 OR substr(anniversary, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(anniversary, 6, 5) END = d AND people_id = new.people_id AND id <> new.id) AND ((CASE WHEN old.anniversary GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(old.anniversary, 1, 4) <> '0000' AND substr(old.anniversary, 6, 2) BETWEEN '01' AND '12' AND substr(old.anniversary, 9, 2) BETWEEN '01' AND CASE substr(old.anniversary, 6, 2) WHEN '02' THEN CASE WHEN substr(old.anniversary, 1, 4) % 4 = 0 AND (substr(old.anniversary, 1, 4) % 100 <> 0 OR substr(old.anniversary, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(old.anniversary, 6, 5) END) IS NOT (CASE WHEN new.anniversary GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(new.anniversary, 1, 4) <> '0000' AND substr(new.anniversary, 6, 2) BETWEEN '01' AND '12' AND substr(new.anniversary, 9, 2) BETWEEN '01' AND CASE substr(new.anniversary, 6, 2) WHEN '02' THEN CASE WHEN substr(new.anniversary, 1, 4) % 4 = 0 AND (substr(new.anniversary, 1, 4) % 100 <> 0 OR substr(new.anniversary, 1, 4) % 400 = 0) THEN '29' ELSE '28' END WHEN '04' THEN '30' WHEN '06' THEN '30' WHEN '09' THEN '30' WHEN '11' THEN '30' ELSE '31' END THEN substr(new.anniversary, 6, 5) END) OR old.people_id IS NOT new.people_id) ON CONFLICT (kind, day) DO UPDATE SET people = people + excluded.people; END;
CREATE TABLE orphancounts (kind TEXT PRIMARY KEY, n INTEGER NOT NULL DEFAULT 0);
CREATE INDEX tickle_open_contact ON tickle (contact_id, completed, tickletype_id) WHERE completed = 0;
CREATE TRIGGER orphancounts_profile_added AFTER INSERT ON people_x BEGIN UPDATE orphancounts SET n = n + (CASE WHEN NOT EXISTS (SELECT 1 FROM people WHERE id = new.people_id) THEN 1 ELSE 0 END) WHERE kind = 'profiles'; END;
CREATE TRIGGER orphancounts_profile_removed AFTER DELETE ON people_x BEGIN UPDATE orphancounts SET n = n + -(CASE WHEN NOT EXISTS (SELECT 1 FROM people WHERE id = old.people_id) THEN 1 ELSE 0 END) WHERE kind = 'profiles'; END;
CREATE TRIGGER orphancounts_profile_moved AFTER UPDATE OF people_id ON people_x WHEN old.people_id IS NOT new.people_id BEGIN UPDATE orphancounts SET n = n + (CASE WHEN NOT EXISTS (SELECT 1 FROM people WHERE id = new.people_id) THEN 1 ELSE 0 END) - (CASE WHEN NOT EXISTS (SELECT 1 FROM people WHERE id = old.people_id) THEN 1 ELSE 0 END) WHERE kind = 'profiles'; END;
CREATE TRIGGER orphancounts_contact_added AFTER INSERT ON people BEGIN UPDATE orphancounts SET n = n + -(SELECT COUNT(*) FROM people_x WHERE people_id = new.id) WHERE kind = 'profiles'; UPDATE orphancounts SET n = n + -(SELECT COUNT(*) FROM tickle t WHERE t.completed = 0 AND t.contact_id = new.id AND EXISTS (SELECT 1 FROM tickle_type y WHERE y.id = t.tickletype_id)) WHERE kind = 'activities'; END;
CREATE TRIGGER orphancounts_contact_removed AFTER DELETE ON people BEGIN UPDATE orphancounts SET n = n + (SELECT COUNT(*) FROM people_x WHERE people_id = old.id) WHERE kind = 'profiles'; UPDATE orphancounts SET n = n + (SELECT COUNT(*) FROM tickle t WHERE t.completed = 0 AND t.contact_id = old.id AND EXISTS (SELECT 1 FROM tickle_type y WHERE y.id = t.tickletype_id)) WHERE kind = 'activities'; END;
CREATE TRIGGER orphancounts_contact_renumbered AFTER UPDATE OF id ON people WHEN old.id IS NOT new.id BEGIN UPDATE orphancounts SET n = n + (SELECT COUNT(*) FROM people_x WHERE people_id = old.id) - (SELECT COUNT(*) FROM people_x WHERE people_id = new.id) WHERE kind = 'profiles'; UPDATE orphancounts SET n = n + (SELECT COUNT(*) FROM tickle t WHERE t.completed = 0 AND t.contact_id = old.id AND EXISTS (SELECT 1 FROM tickle_type y WHERE y.id = t.tickletype_id)) - (SELECT COUNT(*) FROM tickle t WHERE t.completed = 0 AND t.contact_id = new.id AND EXISTS (SELECT 1 FROM tickle_type y WHERE y.id = t.tickletype_id)) WHERE kind = 'activities'; END;
CREATE TRIGGER orphancounts_activity_added AFTER INSERT ON tickle WHEN (new.completed = 0 AND (NOT EXISTS (SELECT 1 FROM people WHERE id = new.contact_id) OR NOT EXISTS (SELECT 1 FROM tickle_type WHERE id = new.tickletype_id))) BEGIN UPDATE orphancounts SET n = n + 1 WHERE kind = 'activities'; END;
CREATE TRIGGER orphancounts_activity_removed AFTER DELETE ON tickle WHEN (old.completed = 0 AND (NOT EXISTS (SELECT 1 FROM people WHERE id = old.contact_id) OR NOT EXISTS (SELECT 1 FROM tickle_type WHERE id = old.tickletype_id))) BEGIN UPDATE orphancounts SET n = n + -1 WHERE kind = 'activities'; END;
CREATE TRIGGER orphancounts_activity_changed AFTER UPDATE OF contact_id, tickletype_id, completed ON tickle WHEN old.contact_id IS NOT new.contact_id OR old.tickletype_id IS NOT new.tickletype_id OR old.completed IS NOT new.completed BEGIN UPDATE orphancounts SET n = n + (CASE WHEN (new.completed = 0 AND (NOT EXISTS (SELECT 1 FROM people WHERE id = new.contact_id) OR NOT EXISTS (SELECT 1 FROM tickle_type WHERE id = new.tickletype_id))) THEN 1 ELSE 0 END) - (CASE WHEN (old.completed = 0 AND (NOT EXISTS (SELECT 1 FROM people WHERE id = old.contact_id) OR NOT EXISTS (SELECT 1 FROM tickle_type WHERE id = old.tickletype_id))) THEN 1 ELSE 0 END) WHERE kind = 'activities'; END;
CREATE TRIGGER orphancounts_type_added AFTER INSERT ON tickle_type BEGIN UPDATE orphancounts SET n = n + -(SELECT COUNT(*) FROM tickle t WHERE t.completed = 0 AND +t.tickletype_id = new.id AND EXISTS (SELECT 1 FROM people p WHERE p.id = t.contact_id)) WHERE kind = 'activities'; END;
CREATE TRIGGER orphancounts_type_removed AFTER DELETE ON tickle_type BEGIN UPDATE orphancounts SET n = n + (SELECT COUNT(*) FROM tickle t WHERE t.completed = 0 AND +t.tickletype_id = old.id AND EXISTS (SELECT 1 FROM people p WHERE p.id = t.contact_id)) WHERE kind = 'activities'; END;
CREATE TRIGGER orphancounts_type_renumbered AFTER UPDATE OF id ON tickle_type WHEN old.id IS NOT new.id BEGIN UPDATE orphancounts SET n = n + (SELECT COUNT(*) FROM tickle t WHERE t.completed = 0 AND +t.tickletype_id = old.id AND EXISTS (SELECT 1 FROM people p WHERE p.id = t.contact_id)) - (SELECT COUNT(*) FROM tickle t WHERE t.completed = 0 AND +t.tickletype_id = new.id AND EXISTS (SELECT 1 FROM people p WHERE p.id = t.contact_id)) WHERE kind = 'activities'; END;

INSERT INTO orphancounts (kind, n) VALUES ('profiles', 0), ('activities', 0);

-- The search's stored field order (version 8; data/FieldOrder.cpp writes these statements).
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
CREATE TRIGGER orderkeys_profile_added AFTER INSERT ON people_x BEGIN INSERT OR REPLACE INTO orderkeys (field_id, profile_id, sortkey) SELECT id, new.id, NULL FROM orderfields WHERE new.isPrimary = 1; END;
CREATE TRIGGER orderkeys_profile_removed AFTER DELETE ON people_x BEGIN DELETE FROM orderkeys WHERE field_id IN (SELECT id FROM orderfields) AND profile_id = old.id; END;
CREATE TRIGGER orderkeys_profile_changed AFTER UPDATE ON people_x BEGIN DELETE FROM orderkeys WHERE field_id IN (SELECT id FROM orderfields) AND profile_id = old.id; INSERT OR REPLACE INTO orderkeys (field_id, profile_id, sortkey) SELECT id, new.id, NULL FROM orderfields WHERE new.isPrimary = 1; END;
CREATE TRIGGER orderkeys_contact_added AFTER INSERT ON people BEGIN UPDATE orderkeys SET sortkey = NULL WHERE field_id IN (SELECT id FROM orderfields) AND profile_id IN (SELECT id FROM people_x WHERE people_id = new.id) AND +sortkey IS NOT NULL; END;
CREATE TRIGGER orderkeys_contact_removed AFTER DELETE ON people BEGIN UPDATE orderkeys SET sortkey = NULL WHERE field_id IN (SELECT id FROM orderfields) AND profile_id IN (SELECT id FROM people_x WHERE people_id = old.id) AND +sortkey IS NOT NULL; END;
CREATE TRIGGER orderkeys_contact_changed AFTER UPDATE ON people BEGIN UPDATE orderkeys SET sortkey = NULL WHERE field_id IN (SELECT id FROM orderfields) AND profile_id IN (SELECT id FROM people_x WHERE people_id = old.id) AND +sortkey IS NOT NULL; UPDATE orderkeys SET sortkey = NULL WHERE field_id IN (SELECT id FROM orderfields) AND profile_id IN (SELECT id FROM people_x WHERE people_id = new.id) AND +sortkey IS NOT NULL; END;

-- Each contact's last purchase of each item (version 8), kept by the triggers below for
-- every writer, so that the due-to-repurchase search reads its rows in due order from an
-- index instead of grouping every order line (data/LastPurchases.cpp writes these
-- statements; its refill statement derives the table afresh). lastdate is the latest date
-- of the contact's orders holding the item, dueday that date plus the item's turn rate in
-- days, NULL while the item has no turn rate above 0 or is not in the catalogue. Not part of
-- the backup script.
CREATE TABLE lastpurchases (contact_id INTEGER NOT NULL, item_id INTEGER NOT NULL, lastdate TEXT NOT NULL, dueday TEXT, PRIMARY KEY (contact_id, item_id)) WITHOUT ROWID;
CREATE INDEX lastpurchases_due ON lastpurchases (dueday) WHERE dueday IS NOT NULL;
CREATE INDEX lastpurchases_item_due ON lastpurchases (item_id, dueday);
CREATE INDEX lastpurchases_item_last ON lastpurchases (item_id, lastdate);
CREATE TRIGGER lastpurchases_line_added AFTER INSERT ON order_item BEGIN INSERT INTO lastpurchases (contact_id, item_id, lastdate, dueday) SELECT o.contact_id, new.item_id, o.date, (SELECT CASE WHEN t.turnrate > 0 THEN date(o.date, '+' || t.turnrate || ' days') END FROM item t WHERE t.id = new.item_id) FROM orders o WHERE o.id = new.order_id AND o.contact_id IS NOT NULL AND o.date IS NOT NULL AND new.item_id IS NOT NULL ON CONFLICT (contact_id, item_id) DO UPDATE SET lastdate = excluded.lastdate, dueday = excluded.dueday WHERE excluded.lastdate > lastpurchases.lastdate; END;
CREATE TRIGGER lastpurchases_line_removed AFTER DELETE ON order_item BEGIN DELETE FROM lastpurchases WHERE contact_id IN (SELECT contact_id FROM orders WHERE id IN (old.order_id)) AND item_id IN (old.item_id); INSERT INTO lastpurchases (contact_id, item_id, lastdate, dueday) SELECT c, i, m, (SELECT CASE WHEN t.turnrate > 0 THEN date(m, '+' || t.turnrate || ' days') END FROM item t WHERE t.id = i) FROM (SELECT o.contact_id AS c, oi.item_id AS i, MAX(o.date) AS m FROM orders o JOIN order_item oi ON oi.order_id = o.id WHERE o.contact_id IN (SELECT contact_id FROM orders WHERE id IN (old.order_id)) AND +oi.item_id IN (old.item_id) AND o.date IS NOT NULL GROUP BY o.contact_id, oi.item_id); END;
CREATE TRIGGER lastpurchases_line_changed AFTER UPDATE OF order_id, item_id ON order_item WHEN old.order_id IS NOT new.order_id OR old.item_id IS NOT new.item_id BEGIN DELETE FROM lastpurchases WHERE contact_id IN (SELECT contact_id FROM orders WHERE id IN (old.order_id, new.order_id)) AND item_id IN (old.item_id, new.item_id); INSERT INTO lastpurchases (contact_id, item_id, lastdate, dueday) SELECT c, i, m, (SELECT CASE WHEN t.turnrate > 0 THEN date(m, '+' || t.turnrate || ' days') END FROM item t WHERE t.id = i) FROM (SELECT o.contact_id AS c, oi.item_id AS i, MAX(o.date) AS m FROM orders o JOIN order_item oi ON oi.order_id = o.id WHERE o.contact_id IN (SELECT contact_id FROM orders WHERE id IN (old.order_id, new.order_id)) AND +oi.item_id IN (old.item_id, new.item_id) AND o.date IS NOT NULL GROUP BY o.contact_id, oi.item_id); END;
CREATE TRIGGER lastpurchases_order_added AFTER INSERT ON orders WHEN EXISTS (SELECT 1 FROM order_item WHERE order_id IN (new.id)) BEGIN DELETE FROM lastpurchases WHERE contact_id IN (new.contact_id) AND item_id IN (SELECT item_id FROM order_item WHERE order_id IN (new.id)); INSERT INTO lastpurchases (contact_id, item_id, lastdate, dueday) SELECT c, i, m, (SELECT CASE WHEN t.turnrate > 0 THEN date(m, '+' || t.turnrate || ' days') END FROM item t WHERE t.id = i) FROM (SELECT o.contact_id AS c, oi.item_id AS i, MAX(o.date) AS m FROM orders o JOIN order_item oi ON oi.order_id = o.id WHERE o.contact_id IN (new.contact_id) AND +oi.item_id IN (SELECT item_id FROM order_item WHERE order_id IN (new.id)) AND o.date IS NOT NULL GROUP BY o.contact_id, oi.item_id); END;
CREATE TRIGGER lastpurchases_order_removed AFTER DELETE ON orders WHEN EXISTS (SELECT 1 FROM order_item WHERE order_id IN (old.id)) BEGIN DELETE FROM lastpurchases WHERE contact_id IN (old.contact_id) AND item_id IN (SELECT item_id FROM order_item WHERE order_id IN (old.id)); INSERT INTO lastpurchases (contact_id, item_id, lastdate, dueday) SELECT c, i, m, (SELECT CASE WHEN t.turnrate > 0 THEN date(m, '+' || t.turnrate || ' days') END FROM item t WHERE t.id = i) FROM (SELECT o.contact_id AS c, oi.item_id AS i, MAX(o.date) AS m FROM orders o JOIN order_item oi ON oi.order_id = o.id WHERE o.contact_id IN (old.contact_id) AND +oi.item_id IN (SELECT item_id FROM order_item WHERE order_id IN (old.id)) AND o.date IS NOT NULL GROUP BY o.contact_id, oi.item_id); END;
CREATE TRIGGER lastpurchases_order_changed AFTER UPDATE OF id, contact_id, date ON orders WHEN (old.id IS NOT new.id OR old.contact_id IS NOT new.contact_id OR old.date IS NOT new.date) AND EXISTS (SELECT 1 FROM order_item WHERE order_id IN (old.id, new.id)) BEGIN DELETE FROM lastpurchases WHERE contact_id IN (old.contact_id, new.contact_id) AND item_id IN (SELECT item_id FROM order_item WHERE order_id IN (old.id, new.id)); INSERT INTO lastpurchases (contact_id, item_id, lastdate, dueday) SELECT c, i, m, (SELECT CASE WHEN t.turnrate > 0 THEN date(m, '+' || t.turnrate || ' days') END FROM item t WHERE t.id = i) FROM (SELECT o.contact_id AS c, oi.item_id AS i, MAX(o.date) AS m FROM orders o JOIN order_item oi ON oi.order_id = o.id WHERE o.contact_id IN (old.contact_id, new.contact_id) AND +oi.item_id IN (SELECT item_id FROM order_item WHERE order_id IN (old.id, new.id)) AND o.date IS NOT NULL GROUP BY o.contact_id, oi.item_id); END;
CREATE TRIGGER lastpurchases_item_added AFTER INSERT ON item BEGIN UPDATE lastpurchases SET dueday = (SELECT CASE WHEN t.turnrate > 0 THEN date(lastpurchases.lastdate, '+' || t.turnrate || ' days') END FROM item t WHERE t.id = lastpurchases.item_id) WHERE item_id IN (new.id); END;
CREATE TRIGGER lastpurchases_item_removed AFTER DELETE ON item BEGIN UPDATE lastpurchases SET dueday = (SELECT CASE WHEN t.turnrate > 0 THEN date(lastpurchases.lastdate, '+' || t.turnrate || ' days') END FROM item t WHERE t.id = lastpurchases.item_id) WHERE item_id IN (old.id); END;
CREATE TRIGGER lastpurchases_item_changed AFTER UPDATE OF id, turnrate ON item WHEN old.id IS NOT new.id OR old.turnrate IS NOT new.turnrate BEGIN UPDATE lastpurchases SET dueday = (SELECT CASE WHEN t.turnrate > 0 THEN date(lastpurchases.lastdate, '+' || t.turnrate || ' days') END FROM item t WHERE t.id = lastpurchases.item_id) WHERE item_id IN (old.id, new.id); END;

-- The open activities per due date (version 8), kept by the triggers below for every
-- writer, so that a tickler view counts its activities from one row per date instead of
-- reading every open activity (data/TicklerCounts.cpp writes these statements; its refill
-- statement counts the table afresh). duecounts holds, for each due date value (NULL
-- included), the number of activities with completed = 0 and priority = 0; a date whose
-- count falls to 0 leaves the table. It is not part of the backup script.
CREATE TABLE duecounts (day, n INTEGER NOT NULL DEFAULT 0);
CREATE INDEX duecounts_day ON duecounts (day);
CREATE TRIGGER duecounts_added AFTER INSERT ON tickle WHEN new.completed = 0 AND new.priority = 0 BEGIN INSERT INTO duecounts (day, n) SELECT new.date, 0 WHERE NOT EXISTS (SELECT 1 FROM duecounts WHERE day IS new.date); UPDATE duecounts SET n = n + 1 WHERE day IS new.date; END;
CREATE TRIGGER duecounts_removed AFTER DELETE ON tickle WHEN old.completed = 0 AND old.priority = 0 BEGIN UPDATE duecounts SET n = n - 1 WHERE day IS old.date; DELETE FROM duecounts WHERE day IS old.date AND n <= 0; END;
CREATE TRIGGER duecounts_changed AFTER UPDATE OF completed, priority, date ON tickle WHEN (old.completed = 0 AND old.priority = 0) OR (new.completed = 0 AND new.priority = 0) BEGIN UPDATE duecounts SET n = n - 1 WHERE day IS old.date AND old.completed = 0 AND old.priority = 0; DELETE FROM duecounts WHERE day IS old.date AND n <= 0; INSERT INTO duecounts (day, n) SELECT new.date, 0 WHERE new.completed = 0 AND new.priority = 0 AND NOT EXISTS (SELECT 1 FROM duecounts WHERE day IS new.date); UPDATE duecounts SET n = n + 1 WHERE day IS new.date AND new.completed = 0 AND new.priority = 0; END;

-- Follow-up plans (version 11). A plan is a named list of steps; each step falls a number of
-- months and days after the day the plan starts (months first, a day past the end of a
-- shorter month falls on its last day). kind 1 is the reorder reminder: one step at each
-- item's due day, from the contact's last purchases, with the type and note of its one step.
-- A run is one plan started for one contact (and the order that started it, if any); each
-- activity it scheduled is an ordinary row of tickle, linked to the run in planactivities
-- (id is the activity's id). Stopping a run removes its open activities and nothing else.
-- Relationships are kept by the program, like those of the other tables.
CREATE TABLE plans (
  id   INTEGER PRIMARY KEY,
  name TEXT DEFAULT '',
  kind INTEGER DEFAULT 0
);
CREATE TABLE plansteps (
  id            INTEGER PRIMARY KEY,
  plan_id       INTEGER DEFAULT 0,
  line          INTEGER DEFAULT 0,
  months        INTEGER DEFAULT 0,
  days          INTEGER DEFAULT 0,
  tickletype_id INTEGER DEFAULT 0,
  note          TEXT DEFAULT '',
  useTime       INTEGER DEFAULT 0,
  time          TEXT
);
CREATE INDEX plansteps_plan ON plansteps (plan_id, line);
CREATE TABLE planruns (
  id         INTEGER PRIMARY KEY,
  plan_id    INTEGER DEFAULT 0,
  contact_id INTEGER DEFAULT 0,
  order_id   INTEGER DEFAULT 0,
  started    TEXT,
  stopped    INTEGER DEFAULT 0
);
CREATE INDEX planruns_contact ON planruns (contact_id);
CREATE INDEX planruns_order ON planruns (order_id) WHERE order_id > 0;
CREATE TABLE planactivities (
  id     INTEGER PRIMARY KEY,
  run_id INTEGER DEFAULT 0
);
CREATE INDEX planactivities_run ON planactivities (run_id);

PRAGMA user_version = 11;
