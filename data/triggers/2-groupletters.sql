-- The letter counts of each group (groupletters), kept in step with every change of a
-- membership's group, contact or letter.
CREATE TRIGGER IF NOT EXISTS groupletters_added AFTER INSERT ON groupmembers
WHEN new.letter >= 0 AND new.group_id IS NOT NULL
BEGIN
  INSERT INTO groupletters (group_id, letter, members) SELECT new.group_id, new.letter, 1
  WHERE NOT EXISTS (SELECT 1 FROM groupmembers WHERE contact_id = new.contact_id AND +group_id = new.group_id
                    AND +letter = new.letter AND id <> new.id)
  ON CONFLICT (group_id, letter) DO UPDATE SET members = members + 1;
END;
CREATE TRIGGER IF NOT EXISTS groupletters_removed AFTER DELETE ON groupmembers
WHEN old.letter >= 0 AND old.group_id IS NOT NULL
BEGIN
  INSERT INTO groupletters (group_id, letter, members) SELECT old.group_id, old.letter, -1
  WHERE NOT EXISTS (SELECT 1 FROM groupmembers WHERE contact_id = old.contact_id AND +group_id = old.group_id
                    AND +letter = old.letter AND id <> old.id)
  ON CONFLICT (group_id, letter) DO UPDATE SET members = members - 1;
END;
CREATE TRIGGER IF NOT EXISTS groupletters_changed AFTER UPDATE OF group_id, contact_id, letter ON groupmembers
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
