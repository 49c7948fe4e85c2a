-- The rows that come with the main database. The seeding operations of the program
-- (Tdm::SeedDeadlineStatus, SeedIndicators, SeedTickleTypes) rewrite the dstatus, indicators
-- and tickle_type rows from the INSERT statements for those tables below.

INSERT INTO groups (id, name) VALUES (0, 'All');
INSERT INTO groups (id, name) VALUES (1, 'Customers');
INSERT INTO groups (id, name) VALUES (2, 'Prospects');

INSERT INTO title_type (id, name) VALUES (1, 'Mr.');
INSERT INTO title_type (id, name) VALUES (2, 'Mrs.');
INSERT INTO title_type (id, name) VALUES (3, 'Ms.');
INSERT INTO title_type (id, name) VALUES (4, 'Miss');
INSERT INTO title_type (id, name) VALUES (5, 'Dr.');
INSERT INTO title_type (id, name) VALUES (6, 'Prof.');
INSERT INTO title_type (id, name) VALUES (7, 'Rev.');
INSERT INTO title_type (id, name) VALUES (8, 'Hon.');
INSERT INTO title_type (id, name) VALUES (9, 'Capt.');
INSERT INTO title_type (id, name) VALUES (10, 'Mx.');

INSERT INTO dstatus (id, name) VALUES (1, 'Not Started');
INSERT INTO dstatus (id, name) VALUES (2, 'In Progress');
INSERT INTO dstatus (id, name) VALUES (3, 'Finished');

INSERT INTO indicators (id, name, isGoal) VALUES (0, 'New Prospects', 0);
INSERT INTO indicators (id, name, isGoal) VALUES (1, 'New Customers', 0);
INSERT INTO indicators (id, name, isGoal) VALUES (2, 'New Associates', 0);
INSERT INTO indicators (id, name, isGoal) VALUES (3, 'Sales Closed', 0);
INSERT INTO indicators (id, name, isGoal) VALUES (4, 'Contracts Signed', 0);
INSERT INTO indicators (id, name, isGoal) VALUES (5, 'Indicator 1', 0);
INSERT INTO indicators (id, name, isGoal) VALUES (6, 'Indicator 2', 0);
INSERT INTO indicators (id, name, isGoal) VALUES (7, 'Indicator 3', 0);
INSERT INTO indicators (id, name, isGoal) VALUES (8, 'Indicator 4', 0);

INSERT INTO tickle_type (id, name, isTickle, isGoal) VALUES (1, 'Phone', 1, 0);
INSERT INTO tickle_type (id, name, isTickle, isGoal) VALUES (2, 'Email', 1, 0);
INSERT INTO tickle_type (id, name, isTickle, isGoal) VALUES (3, 'Face to Face', 1, 0);
INSERT INTO tickle_type (id, name, isTickle, isGoal) VALUES (4, 'Fax', 1, 0);
INSERT INTO tickle_type (id, name, isTickle, isGoal) VALUES (5, 'Product Delivery', 1, 0);
INSERT INTO tickle_type (id, name, isTickle, isGoal) VALUES (6, 'Product Party', 1, 0);
INSERT INTO tickle_type (id, name, isTickle, isGoal) VALUES (7, 'Product Mailing', 1, 0);
INSERT INTO tickle_type (id, name, isTickle, isGoal) VALUES (8, 'Other - See Notes', 1, 0);
INSERT INTO tickle_type (id, name, isTickle, isGoal) VALUES (9, 'Other Activity 1', 0, 0);
INSERT INTO tickle_type (id, name, isTickle, isGoal) VALUES (10, 'Other Activity 2', 0, 0);
INSERT INTO tickle_type (id, name, isTickle, isGoal) VALUES (11, 'Other Activity 3', 0, 0);
INSERT INTO tickle_type (id, name, isTickle, isGoal) VALUES (12, 'Referrals', 0, 0);

-- The columns offered by the contact search. The search joins each contact's primary
-- profile row, so the people_x fields are those of contact 1.
INSERT INTO fieldmap (id, displayname, fieldname, tablename, isSearchable) VALUES
  (1,  'Last Name',             'c1_lname',             'people',   1),
  (2,  'First Name',            'c1_fname',             'people',   1),
  (3,  'Middle Name',           'c1_mname',             'people',   1),
  (4,  'Contact 2 Last Name',   'c2_lname',             'people',   1),
  (5,  'Contact 2 First Name',  'c2_fname',             'people',   1),
  (6,  'Home Business',         'business_name',        'people',   1),
  (7,  'Address',               'home_addr1',           'people',   1),
  (8,  'Address 2',             'home_addr2',           'people',   1),
  (9,  'City',                  'home_city',            'people',   1),
  (10, 'State',                 'home_state',           'people',   1),
  (11, 'Zip',                   'home_zip',             'people',   1),
  (12, 'Home Phone',            'home_phone',           'people',   1),
  (13, 'Cell Phone',            'home_mobile',          'people',   1),
  (14, 'Email',                 'home_email',           'people',   1),
  (15, 'Web Site',              'home_website',         'people',   1),
  (16, 'Work 1 Company',        'work1_company_name',   'people',   1),
  (17, 'Work 1 City',           'work1_city',           'people',   1),
  (18, 'Work 1 State',          'work1_state',          'people',   1),
  (19, 'Work 1 Phone',          'work1_phone',          'people',   1),
  (20, 'Work 1 Email',          'work1_email',          'people',   1),
  (21, 'Work 2 Company',        'work2_company_name',   'people',   1),
  (22, 'Work 2 City',           'work2_city',           'people',   1),
  (23, 'Work 2 State',          'work2_state',          'people',   1),
  (24, 'Birthplace',            'birthplace',           'people_x', 1),
  (25, 'Hometown',              'hometown',             'people_x', 1),
  (26, 'Children',              'children',             'people_x', 1),
  (27, 'Pets',                  'pets',                 'people_x', 1),
  (28, 'Marital Status',        'marital_status',       'people_x', 1),
  (29, 'High School',           'highschool',           'people_x', 1),
  (30, 'College',               'college',              'people_x', 1),
  (31, 'College Degrees',       'college_degrees',      'people_x', 1),
  (32, 'Fraternity / Sorority', 'college_clubs',        'people_x', 1),
  (33, 'Graduate School',       'grad_college',         'people_x', 1),
  (34, 'Job Title',             'present_work_title',   'people_x', 1),
  (35, 'Work Location',         'present_work_location','people_x', 1),
  (36, 'Previous Employer',     'previouswork1',        'people_x', 1),
  (37, 'Military Branch',       'military_branch',      'people_x', 1),
  (38, 'Religion',              'religion',             'people_x', 1),
  (39, 'Church',                'religion_church',      'people_x', 1),
  (40, 'Service Association',   'service_association',  'people_x', 1),
  (41, 'Political Party',       'political_party',      'people_x', 1),
  (42, 'Hobby',                 'hobby1',               'people_x', 1),
  (43, 'Second Hobby',          'hobby2',               'people_x', 1),
  (44, 'Favorite Thing',        'favorites_1',          'people_x', 1);

-- Counters in step with the rows above, as Tdm::UpdateLastValues would set them.
INSERT INTO lastvalues (tablename, lastvalue) VALUES
  ('people', 0), ('people_x', 0), ('tickle', 0), ('deadline', 0), ('tickle_type', 12),
  ('groups', 2), ('item', 0), ('orders', 0), ('groupmembers', 0), ('dstatus', 3),
  ('productivity', 0), ('indicators', 8), ('order_item', 0);

-- The plans and greetings that come with the program: plan_presets.sql, which a new
-- database takes after this file, as the upgrade to version 11 does.
