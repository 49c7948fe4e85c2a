-- The phone sync's state beside the contacts it follows.
-- The address books synced, with the server's sync token of the last run.
CREATE TABLE IF NOT EXISTS syncbooks (id INTEGER PRIMARY KEY, url TEXT NOT NULL UNIQUE, synctoken TEXT DEFAULT '');
-- One row per server resource: its contact, ETag, the server's text as last synced (what
-- the next change is merged into, so that what the program has no place for survives) and
-- the hash of the contact's fields as last synced (a different hash: changed here).
CREATE TABLE IF NOT EXISTS syncitems (
  book_id    INTEGER NOT NULL,
  href       TEXT NOT NULL,
  contact_id INTEGER DEFAULT 0,
  etag       TEXT DEFAULT '',
  card       TEXT DEFAULT '',
  fieldhash  TEXT DEFAULT '',
  PRIMARY KEY (book_id, href)
);
CREATE INDEX IF NOT EXISTS syncitems_contact ON syncitems (contact_id);
-- Values that lost when both sides changed one field, for the user to swap back.
CREATE TABLE IF NOT EXISTS syncconflicts (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  contact_id INTEGER DEFAULT 0,
  field      TEXT DEFAULT '',
  kept       TEXT DEFAULT '',
  other      TEXT DEFAULT '',
  lost_side  TEXT DEFAULT '',
  noted      TEXT
);
-- When each contact last changed (UTC), kept by triggers: the newer side wins a conflict.
CREATE TABLE IF NOT EXISTS syncstamps (contact_id INTEGER PRIMARY KEY, changed TEXT NOT NULL);
CREATE TRIGGER IF NOT EXISTS syncstamps_people_added AFTER INSERT ON people BEGIN
  INSERT INTO syncstamps (contact_id, changed) VALUES (new.id, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
  ON CONFLICT (contact_id) DO UPDATE SET changed = excluded.changed;
END;
CREATE TRIGGER IF NOT EXISTS syncstamps_people_changed AFTER UPDATE ON people BEGIN
  INSERT INTO syncstamps (contact_id, changed) VALUES (new.id, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
  ON CONFLICT (contact_id) DO UPDATE SET changed = excluded.changed;
END;
CREATE TRIGGER IF NOT EXISTS syncstamps_profile_changed AFTER UPDATE ON people_x BEGIN
  INSERT INTO syncstamps (contact_id, changed) VALUES (new.people_id, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
  ON CONFLICT (contact_id) DO UPDATE SET changed = excluded.changed;
END;
CREATE TRIGGER IF NOT EXISTS syncstamps_people_removed AFTER DELETE ON people BEGIN
  DELETE FROM syncstamps WHERE contact_id = old.id;
END;
