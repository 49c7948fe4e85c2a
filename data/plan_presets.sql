-- The plans that come with the program.
INSERT OR IGNORE INTO plans (id, name, kind) VALUES (1, '2+2+2 after a sale', 0), (2, 'Reorder reminder', 1);
INSERT OR IGNORE INTO plansteps (id, plan_id, line, months, days, tickletype_id, note) VALUES
  (1, 1, 1, 0, 2, 1, 'Thank-you call: is everything as she hoped?'),
  (2, 1, 2, 0, 14, 1, 'Two-week call: how is she using it? Anything to add?'),
  (3, 1, 3, 0, 60, 1, 'Two-month call: time to reorder? Ask for a referral.'),
  (4, 2, 1, 0, 0, 1, 'Reorder reminder: ');
INSERT INTO lastvalues (tablename, lastvalue) VALUES ('plans', 2), ('plansteps', 4), ('planruns', 0), ('planactivities', 0)
  ON CONFLICT (tablename) DO UPDATE SET lastvalue = MAX(lastvalue, excluded.lastvalue);
