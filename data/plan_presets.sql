-- The plans that come with the program.
INSERT OR IGNORE INTO plans (id, name, kind) VALUES (1, '2+2+2 after a sale', 0), (2, 'Reorder reminder', 1),
  (3, 'Hostess coaching', 0), (4, 'Party follow-up', 0);
INSERT OR IGNORE INTO plansteps (id, plan_id, line, months, days, tickletype_id, note) VALUES
  (1, 1, 1, 0, 2, 1, 'Thank-you call: is everything as she hoped?'),
  (2, 1, 2, 0, 14, 1, 'Two-week call: how is she using it? Anything to add?'),
  (3, 1, 3, 0, 60, 1, 'Two-month call: time to reorder? Ask for a referral.'),
  (4, 2, 1, 0, 0, 1, 'Reorder reminder: '),
  (5, 3, 1, 0, 1, 1, 'Coaching call: her guest list and the invitations.'),
  (6, 3, 2, 0, 7, 1, 'Coaching call: reminders to guests, outside orders, a booking of her own.'),
  (7, 3, 3, 0, 12, 1, 'Confirm the party: how many are coming, what to prepare.'),
  (8, 4, 1, 0, 2, 1, 'Thank-you call: how is she enjoying her order? Would she like to host?');
INSERT OR IGNORE INTO greetings (id, occasion, name, subject, body) VALUES
  (1, 1, 'Happy birthday', 'Happy birthday, {first names}!', 'Dear {first names},

Happy birthday! I hope your day is full of the people and things you love.

Warm wishes,
{my name}
{my phone}'),
  (2, 2, 'Happy anniversary', 'Happy anniversary, {first names}!', 'Dear {first names},

Congratulations on {years} years together! Wishing you a wonderful anniversary.

All the best,
{my name}
{my phone}'),
  (3, 0, 'Thinking of you', 'Thinking of you, {first names}', 'Hi {first names},

It has been a while and I wanted to say hello. How are you? Call me any time at {my phone}.

{my name}');
INSERT INTO lastvalues (tablename, lastvalue) VALUES ('plans', 4), ('plansteps', 8), ('planruns', 0), ('planactivities', 0),
  ('keepintouch', 0), ('greetings', 3), ('parties', 0), ('partyguests', 0), ('partyorders', 0)
  ON CONFLICT (tablename) DO UPDATE SET lastvalue = MAX(lastvalue, excluded.lastvalue);
