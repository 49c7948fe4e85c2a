-- Memberships' sort keys and letters: cleared whenever a name or a membership changes, so
-- any writer leaves them right or pending (data/NameOrder.cpp computes the cleared ones).
CREATE TRIGGER IF NOT EXISTS people_name_changed AFTER UPDATE OF id, c1_lname, c1_fname, c2_lname, c2_fname ON people
WHEN old.id IS NOT new.id OR old.c1_lname IS NOT new.c1_lname OR old.c1_fname IS NOT new.c1_fname
  OR old.c2_lname IS NOT new.c2_lname OR old.c2_fname IS NOT new.c2_fname
BEGIN
  UPDATE groupmembers SET sortkey = NULL, letter = NULL WHERE contact_id IN (old.id, new.id);
END;
CREATE TRIGGER IF NOT EXISTS people_added AFTER INSERT ON people
BEGIN
  UPDATE groupmembers SET sortkey = NULL, letter = NULL WHERE contact_id = new.id;
END;
CREATE TRIGGER IF NOT EXISTS people_removed AFTER DELETE ON people
BEGIN
  UPDATE groupmembers SET sortkey = NULL, letter = NULL WHERE contact_id = old.id;
END;
CREATE TRIGGER IF NOT EXISTS groupmembers_added AFTER INSERT ON groupmembers WHEN new.sortkey IS NOT NULL OR new.letter IS NOT NULL
BEGIN
  UPDATE groupmembers SET sortkey = NULL, letter = NULL WHERE id = new.id;
END;
CREATE TRIGGER IF NOT EXISTS groupmembers_moved AFTER UPDATE OF contact_id ON groupmembers
BEGIN
  UPDATE groupmembers SET sortkey = NULL, letter = NULL WHERE id = new.id;
END;
