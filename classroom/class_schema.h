#pragma once

#include "classroom/pg_client.h"

// The class's tables on the PostgreSQL server, kept in the schema "quillmark"
// and versioned as the history file is: each step brings version n to n + 1.
//
// Every row carries its owner, the login that sent it. Row-level security lets
// a candidate (a member of quillmark_candidate) add rows and read only those
// they own; an instructor (quillmark_instructor) reads every row. Neither may
// change or delete a row: no such privilege is granted.
namespace quizdesk::classroom {

constexpr int kServerSchemaVersion = 2;
inline constexpr char kCandidateRole[] = "quillmark_candidate";
inline constexpr char kInstructorRole[] = "quillmark_instructor";

enum class InitOutcome { Created, Upgraded, Current, Newer, Failed };

// Makes or brings up to date the schema and the two group roles, in one
// transaction. `version` is set to the version found (Newer) or now in place.
InitOutcome initSchema(PgConnection &db, int *version, QString *error);

// The schema version of the database; 0 when it has none, -1 with `error` set
// when it cannot be read.
int serverSchemaVersion(PgConnection &db, QString *error);

} // namespace quizdesk::classroom
