-- When each contact last changed (syncstamps), for the phone sync.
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
