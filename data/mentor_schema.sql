-- Sales Mentor knowledge base ("data/mentor.add"); the program only reads it.

-- One topic; parent_id 0 for a top-level topic, displayorder orders siblings.
CREATE TABLE salesmentor (
  id           INTEGER PRIMARY KEY,
  parent_id    INTEGER DEFAULT 0,
  name         TEXT DEFAULT '',
  description  TEXT DEFAULT '',
  example      TEXT DEFAULT '',
  practice     TEXT DEFAULT '',
  displayorder INTEGER DEFAULT 0
);
CREATE INDEX salesmentor_parent_id ON salesmentor (parent_id, displayorder);

-- "See also" links from a topic to related topics.
CREATE TABLE salesmentorsa (
  salesmentor_id INTEGER DEFAULT 0,
  see_also_id    INTEGER DEFAULT 0
);
CREATE INDEX salesmentorsa_salesmentor_id ON salesmentorsa (salesmentor_id);

-- The version of the topics this file holds (one row). The installation replaces a knowledge
-- base only with newer content.
CREATE TABLE content_version (
  version INTEGER NOT NULL
);

PRAGMA user_version = 2;
