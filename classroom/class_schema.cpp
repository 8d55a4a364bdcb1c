/*
 * Defines the server schema as ordered lists of SQL statements, one list per version step, and
 * applies them in one transaction. initSchema takes a lock, reads the version with
 * serverSchemaVersion and creates the two group roles if missing. It then runs each step from the
 * found version up to kServerSchemaVersion, rebuilds the row-level security policies on every row
 * table and records the new version. Any failing statement returns Failed, and the guard rolls
 * back everything, roles included. kMigrations[n] brings version n to n + 1, so a database with no
 * schema (version 0) runs every step.
 */
#include "classroom/class_schema.h"

#include "results/readiness_rule.h"

#include <span>

namespace quizdesk::classroom {

namespace {

// The version row starts at 0 and initSchema's final UPDATE sets it. UNIQUE (uuid, owner) is what
// the child tables' foreign keys point at, so a child row's owner must equal its attempt's.
// Candidates get only SELECT and INSERT.
const char *const kVersion1[] = {
    "CREATE SCHEMA quillmark",
    "CREATE TABLE quillmark.schema_version (version integer NOT NULL)",
    "INSERT INTO quillmark.schema_version VALUES (0)",
    "CREATE TABLE quillmark.attempts ("
    " uuid uuid PRIMARY KEY,"
    " owner text NOT NULL DEFAULT current_user,"
    " edition text NOT NULL, exam integer NOT NULL, candidate text NOT NULL,"
    " started timestamptz NOT NULL, ended timestamptz NOT NULL,"
    " seconds_used bigint NOT NULL, paused_seconds bigint NOT NULL, pauses integer NOT NULL,"
    " score integer NOT NULL, passed boolean NOT NULL, question_count integer NOT NULL,"
    " retake boolean NOT NULL, finished boolean NOT NULL, practice text NOT NULL DEFAULT '',"
    " received timestamptz NOT NULL DEFAULT now(),"
    " UNIQUE (uuid, owner))",
    "CREATE INDEX attempts_by_owner ON quillmark.attempts (owner, edition, ended)",
    // The owner is repeated in the rows of an attempt, and must be the attempt's.
    "CREATE TABLE quillmark.category_results ("
    " attempt uuid NOT NULL, owner text NOT NULL DEFAULT current_user,"
    " category integer NOT NULL, description text NOT NULL, right_count integer NOT NULL, total integer NOT NULL,"
    " PRIMARY KEY (attempt, category),"
    " FOREIGN KEY (attempt, owner) REFERENCES quillmark.attempts (uuid, owner))",
    "CREATE TABLE quillmark.answers ("
    " attempt uuid NOT NULL, owner text NOT NULL DEFAULT current_user,"
    " position integer NOT NULL, question_id integer NOT NULL, category integer NOT NULL, marked text NOT NULL,"
    " is_right boolean NOT NULL, show_answer boolean NOT NULL, flagged boolean NOT NULL,"
    " PRIMARY KEY (attempt, position),"
    " FOREIGN KEY (attempt, owner) REFERENCES quillmark.attempts (uuid, owner))",
    "REVOKE ALL ON SCHEMA quillmark FROM PUBLIC",
    "GRANT USAGE ON SCHEMA quillmark TO quillmark_candidate, quillmark_instructor",
    "GRANT SELECT ON quillmark.schema_version TO quillmark_candidate, quillmark_instructor",
    "GRANT SELECT, INSERT ON quillmark.attempts, quillmark.category_results, quillmark.answers TO quillmark_candidate",
    "GRANT SELECT ON quillmark.attempts, quillmark.category_results, quillmark.answers TO quillmark_instructor",
};

// Version 2: the answers readiness counts, kept apart as they arrive: per
// attempt and category, right or wrong of each ('1' or '0', the last question
// first), with the attempt's edition and end. The report then reads each
// category's newest ones through an index instead of every answer ever sent.
// A trigger fills it from each statement's new answers, so every sender, of
// any version, is covered; the answers already there are copied in. It runs
// with the sender's rights: the table's row-level security checks its rows.
#define QUIZDESK_READINESS_RUNS_FROM(answers) \
    "INSERT INTO quillmark.readiness_runs (attempt, owner, edition, category, ended, last_position, rights) " \
    "SELECT a.attempt, a.owner, t.edition, a.category, t.ended, max(a.position), " \
    "string_agg(CASE WHEN a.is_right THEN '1' ELSE '0' END, '' ORDER BY a.position DESC) " \
    "FROM " answers " a JOIN quillmark.attempts t ON t.uuid = a.attempt WHERE " QUIZDESK_COUNTS_TOWARD_READINESS_SQL " " \
    "GROUP BY a.attempt, a.owner, t.edition, a.category, t.ended"
// The CHECK keeps rights to one or more '0'/'1' characters, which the report parses one per
// answer. The index follows the report's ORDER BY and INCLUDEs rights, so the newest runs are read
// from the index. The plain INSERT copies answers already stored, and the trigger covers later
// ones. It is per statement over the new rows, so an attempt whose answers arrive in two
// statements gets two runs per category; last_position tells them apart.
const char *const kVersion2[] = {
    "CREATE TABLE quillmark.readiness_runs ("
    " attempt uuid NOT NULL, owner text NOT NULL DEFAULT current_user,"
    " edition text NOT NULL, category integer NOT NULL, ended timestamptz NOT NULL,"
    " last_position integer NOT NULL, rights text NOT NULL CHECK (rights ~ '^[01]+$'))",
    "CREATE INDEX readiness_newest ON quillmark.readiness_runs "
    "(owner, edition, category, ended DESC, attempt DESC, last_position DESC) INCLUDE (rights)",
    QUIZDESK_READINESS_RUNS_FROM("quillmark.answers"),
    "CREATE FUNCTION quillmark.keep_readiness_runs() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    QUIZDESK_READINESS_RUNS_FROM("new_answers") "; RETURN NULL; END $$",
    "CREATE TRIGGER answers_keep_readiness AFTER INSERT ON quillmark.answers REFERENCING NEW TABLE AS new_answers "
    "FOR EACH STATEMENT EXECUTE FUNCTION quillmark.keep_readiness_runs()",
    "GRANT SELECT, INSERT ON quillmark.readiness_runs TO quillmark_candidate",
    "GRANT SELECT ON quillmark.readiness_runs TO quillmark_instructor",
};
#undef QUIZDESK_READINESS_RUNS_FROM

// The static_assert ties the step count to kServerSchemaVersion, so a new version without its step
// does not compile.
const std::span<const char *const> kMigrations[] = {kVersion1, kVersion2};
static_assert(std::size(kMigrations) == kServerSchemaVersion);

// Every owner-carrying table; one left out of this list gets no policies.
const char *const kRowTables[] = {"quillmark.attempts", "quillmark.category_results", "quillmark.answers",
                                  "quillmark.readiness_runs"};

// Policies are made anew after every step, so that a table added by a later
// version gets them too.
QStringList policyStatements()
{
    // Each policy is dropped if present and made again, so running init on a current schema
    // replaces them instead of failing on an existing name.
    QStringList statements;
    for (const char *table : kRowTables) {
        const QString t = QString::fromLatin1(table);
        statements << QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(t);
        for (const char *policy : {"candidate_reads_own", "candidate_adds_own", "instructor_reads_all"})
            statements << QStringLiteral("DROP POLICY IF EXISTS %1 ON %2").arg(QLatin1String(policy), t);
        statements << QStringLiteral("CREATE POLICY candidate_reads_own ON %1 FOR SELECT TO quillmark_candidate "
                                     "USING (owner = current_user::text)")
                          .arg(t)
                   << QStringLiteral("CREATE POLICY candidate_adds_own ON %1 FOR INSERT TO quillmark_candidate "
                                     "WITH CHECK (owner = current_user::text)")
                          .arg(t)
                   << QStringLiteral("CREATE POLICY instructor_reads_all ON %1 FOR SELECT TO quillmark_instructor "
                                     "USING (true)")
                          .arg(t);
    }
    return statements;
}

} // namespace

// to_regclass gives null rather than an error for a missing table, so a database without the
// schema reads as version 0.
int serverSchemaVersion(PgConnection &db, QString *error)
{
    PgResult exists;
    if (!db.run(QStringLiteral("SELECT to_regclass('quillmark.schema_version') IS NOT NULL"), {}, error, &exists))
        return -1;
    if (!exists.toBool(0, 0))
        return 0;
    PgResult version;
    if (!db.run(QStringLiteral("SELECT max(version) FROM quillmark.schema_version"), {}, error, &version))
        return -1;
    return version.toInt(0, 0);
}

InitOutcome initSchema(PgConnection &db, int *version, QString *error)
{
    if (!db.run(QStringLiteral("BEGIN"), {}, error))
        return InitOutcome::Failed;
    // Rolled back unless committed below.
    struct Rollback {
        PgConnection &db;
        bool done = false;
        ~Rollback()
        {
            if (!done)
                db.exec(QStringLiteral("ROLLBACK"));
        }
    } rollback{db};
    // Two administrators running init at once take turns.
    if (!db.run(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('quillmark schema'))"), {}, error))
        return InitOutcome::Failed;
    const int current = serverSchemaVersion(db, error);
    if (current < 0)
        return InitOutcome::Failed;
    *version = current;
    // A schema newer than this program knows is left untouched, with `version` giving what was
    // found.
    if (current > kServerSchemaVersion)
        return InitOutcome::Newer;
    // The group roles belong to the whole server: a second class database
    // shares them.
    for (const char *role : {kCandidateRole, kInstructorRole}) {
        PgResult found;
        if (!db.run(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1"), {QByteArray(role)}, error, &found))
            return InitOutcome::Failed;
        if (found.rows() == 0
            && !db.run(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(QLatin1String(role)), {}, error))
            return InitOutcome::Failed;
    }
    // From version 1 only kMigrations[1] runs; from 0 both steps run.
    for (int step = current; step < kServerSchemaVersion; ++step)
        for (const char *statement : kMigrations[step])
            if (!db.run(QString::fromUtf8(statement), {}, error))
                return InitOutcome::Failed;
    for (const QString &statement : policyStatements())
        if (!db.run(statement, {}, error))
            return InitOutcome::Failed;
    // Sets every row of the version table, which the first step filled with a single row.
    if (!db.run(QStringLiteral("UPDATE quillmark.schema_version SET version = $1"), {param(kServerSchemaVersion)}, error)
        || !db.run(QStringLiteral("COMMIT"), {}, error))
        return InitOutcome::Failed;
    rollback.done = true;
    *version = kServerSchemaVersion;
    // Current even though the policies were rebuilt and committed.
    if (current == kServerSchemaVersion)
        return InitOutcome::Current;
    return current == 0 ? InitOutcome::Created : InitOutcome::Upgraded;
}

} // namespace quizdesk::classroom
