#pragma once
// The first start of a packaged install: each user's databases are copies of the templates
// the package ships (see app/DataLocations.h for where they go).
#include "app/DataLocations.h"

// Makes the user's folders of a packaged install (owner only) and fills data/ from the
// templates: the main database is copied only when the user has none (an existing one is
// never touched, however old: the ordered upgrade steps bring it up to date when it is
// opened); the knowledge base is copied when missing and replaces the user's copy only when
// the shipped content version is newer. Each copy is made under a temporary name and moved
// into place, so an interrupted start leaves no half-copied database. Nothing to do for a
// portable install. Returns a sentence for the user on failure, empty on success.
QString PrepareUserData(const DataLocations &where);

// The knowledge base's content version (the largest content_version.version), 0 when the
// file is missing, unreadable or has none.
int KnowledgeBaseContentVersion(const QString &path);
