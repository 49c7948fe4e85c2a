#pragma once
// A small knowledge base in a test program folder: a root with sections, a heading-only
// topic, a trade-marked name, a deep topic, a parent loop and an orphan.
#include "data/Engine.h"

#include <QString>

// Runs a script of our own statements on the program folder's knowledge base.
inline void ExecMentor(const QString &programFolder, const QString &script)
{
    Connection c;
    c.open(programFolder + QStringLiteral("data/mentor.add"));
    Query(c).executeScript(script);
}

inline void WriteMentorFixture(const QString &programFolder)
{
    ExecMentor(programFolder, QStringLiteral(R"SQL(
DELETE FROM salesmentor;
DELETE FROM salesmentorsa;
INSERT INTO salesmentor VALUES (1, 0, 'Sales Mentor', 'Welcome, [USER].', NULL, NULL, 0);
INSERT INTO salesmentor VALUES (2, 1, 'Closing', 'Ask [TITLE] [LASTNAME] for the order, [FIRSTNAME].', 'Say <i>yes</i>.', 'Try it [USERNAME].', 2);
INSERT INTO salesmentor VALUES (3, 1, 'Prospecting', 'Find people.', NULL, NULL, 1);
INSERT INTO salesmentor VALUES (4, 1, 'Heading only', NULL, NULL, NULL, 3);
INSERT INTO salesmentor VALUES (5, 2, 'Assumptive Close&trade;', 'Assume it.', NULL, 'Practise.', 1);
INSERT INTO salesmentor VALUES (6, 5, 'Deep', 'Deep text.', 'An example.', NULL, 1);
INSERT INTO salesmentor VALUES (7, 8, 'Loop A', 'a', NULL, NULL, 0);
INSERT INTO salesmentor VALUES (8, 7, 'Loop B', 'b', NULL, NULL, 0);
INSERT INTO salesmentor VALUES (9, 50, 'Orphan', 'o', NULL, NULL, 0);
INSERT INTO salesmentor VALUES (10, 1, '', 'Nameless.', NULL, NULL, 9);
INSERT INTO salesmentorsa VALUES (2, 6);
INSERT INTO salesmentorsa VALUES (2, 4);
INSERT INTO salesmentorsa VALUES (2, 3);
INSERT INTO salesmentorsa VALUES (2, 99);
)SQL"));
}
