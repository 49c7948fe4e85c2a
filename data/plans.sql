-- Follow-up plans (version 11). A plan is a named list of steps; each step falls a number of
-- months and days after the day the plan starts (months first, a day past the end of a
-- shorter month falls on its last day). kind 1 is the reorder reminder: one step at each
-- item's due day, from the contact's last purchases, with the type and note of its one step.
-- A run is one plan started for one contact (and the order that started it, if any); each
-- activity it scheduled is an ordinary row of tickle, linked to the run in planactivities
-- (id is the activity's id). Stopping a run removes its open activities and nothing else.
-- Relationships are kept by the program, like those of the other tables.
CREATE TABLE IF NOT EXISTS plans (
  id   INTEGER PRIMARY KEY,
  name TEXT DEFAULT '',
  kind INTEGER DEFAULT 0
);
CREATE TABLE IF NOT EXISTS plansteps (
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
CREATE INDEX IF NOT EXISTS plansteps_plan ON plansteps (plan_id, line);
CREATE TABLE IF NOT EXISTS planruns (
  id         INTEGER PRIMARY KEY,
  plan_id    INTEGER DEFAULT 0,
  contact_id INTEGER DEFAULT 0,
  order_id   INTEGER DEFAULT 0,
  started    TEXT,
  stopped    INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS planruns_contact ON planruns (contact_id);
CREATE INDEX IF NOT EXISTS planruns_order ON planruns (order_id) WHERE order_id > 0;
CREATE TABLE IF NOT EXISTS planactivities (
  id     INTEGER PRIMARY KEY,
  run_id INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS planactivities_run ON planactivities (run_id);
-- Staying in touch: a contact (id is the contact's) whom the user means to reach every
-- days days. The tickler's "Keep in touch" rows are counted from it, never stored.
CREATE TABLE IF NOT EXISTS keepintouch (
  id   INTEGER PRIMARY KEY,
  days INTEGER DEFAULT 0
);
-- Greeting templates, one or more per occasion (1 birthday, 2 anniversary, 0 any other);
-- their fields ({first names}, {full name}, {occasion}, {years}, {my name}, {my phone}) are
-- filled for the person when the greeting is sent.
CREATE TABLE IF NOT EXISTS greetings (
  id       INTEGER PRIMARY KEY,
  occasion INTEGER DEFAULT 0,
  name     TEXT DEFAULT '',
  subject  TEXT DEFAULT '',
  body     TEXT DEFAULT ''
);
-- Parties (a party plan's home parties): when and where, the hostess (a contact), and the
-- party at which it was booked (bookedat_id, 0 for none). Guests are contacts; an order taken
-- at a party is linked in partyorders (id is the order's). A hostess cannot be deleted while
-- one of her parties exists.
CREATE TABLE IF NOT EXISTS parties (
  id          INTEGER PRIMARY KEY,
  name        TEXT DEFAULT '',
  date        TEXT,
  time        TEXT,
  place       TEXT DEFAULT '',
  hostess_id  INTEGER DEFAULT 0,
  bookedat_id INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS parties_hostess ON parties (hostess_id);
CREATE INDEX IF NOT EXISTS parties_bookedat ON parties (bookedat_id) WHERE bookedat_id > 0;
CREATE TABLE IF NOT EXISTS partyguests (
  id         INTEGER PRIMARY KEY,
  party_id   INTEGER DEFAULT 0,
  contact_id INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS partyguests_party ON partyguests (party_id, contact_id);
CREATE INDEX IF NOT EXISTS partyguests_contact ON partyguests (contact_id);
CREATE TABLE IF NOT EXISTS partyorders (
  id       INTEGER PRIMARY KEY,
  party_id INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS partyorders_party ON partyorders (party_id);
