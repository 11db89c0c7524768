#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cstdlib>

#include "archive/archive_database.h"
#include "archive/archive_outbox.h"
#include "archive/archive_schema.h"
#include "support/batch_difference.h"
#include "support/temp_folder.h"
#include "support/test_postgres.h"

namespace {

class ArchiveOpening : public TempFolder {};

// Restores an environment variable when it goes.
class CScopedEnvironment {
public:
    CScopedEnvironment(const char* name, const char* value) : m_strName(name) {
        if (const char* old = std::getenv(name)) m_oOld = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~CScopedEnvironment() { m_oOld ? ::setenv(m_strName.c_str(), m_oOld->c_str(), 1) : ::unsetenv(m_strName.c_str()); }
    CScopedEnvironment(const CScopedEnvironment&) = delete;
    CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

private:
    std::string m_strName;
    std::optional<std::string> m_oOld;
};

}  // namespace

TEST(ArchiveServerUrl, NamesHostPortDatabaseAndUserButNeverAPassword) {
    std::string failure;
    auto server = ParseServerUrl("postgresql://qa@lab-db:5433/archive", failure);
    ASSERT_TRUE(server.has_value()) << failure;
    EXPECT_EQ(*server, (STArchiveServer{"lab-db", 5433, "archive", "qa"}));
    EXPECT_EQ(ServerUrl(*server), "postgresql://qa@lab-db:5433/archive");
    server = ParseServerUrl("postgresql://lab-db/archive", failure);
    ASSERT_TRUE(server.has_value()) << failure;
    EXPECT_EQ(*server, (STArchiveServer{"lab-db", 5432, "archive", ""}));

    for (const char* wrong : {"postgres://lab-db/archive", "postgresql://qa:secret@lab-db/archive",
                              "postgresql://lab-db:0/archive", "postgresql://lab-db:54x/archive",
                              "postgresql://lab-db", "postgresql:///archive", "postgresql://lab-db/a?sslmode=disable"}) {
        failure.clear();
        EXPECT_FALSE(ParseServerUrl(wrong, failure).has_value()) << wrong;
        EXPECT_NE(failure, "") << wrong;
    }
    ParseServerUrl("postgresql://qa:secret@lab-db/archive", failure);
    EXPECT_NE(failure.find("~/.pgpass"), std::string::npos) << failure;
}

TEST_F(ArchiveOpening, FailuresSayWhichArchiveAndWhy) {
    std::string failure;
    EXPECT_EQ(CArchiveDatabase::Open(PathOf("missing/archive.sqlite"), failure), nullptr);
    EXPECT_NE(failure.find(PathOf("missing/archive.sqlite")), std::string::npos) << failure;

    // Nothing listens on port 1.
    EXPECT_EQ(CArchiveDatabase::Open("postgresql://marlo@127.0.0.1:1/archive", failure), nullptr);
    EXPECT_NE(failure.find("postgresql://marlo@127.0.0.1:1/archive: "), std::string::npos) << failure;
    EXPECT_NE(failure.find("refused"), std::string::npos) << failure;

    EXPECT_EQ(CArchiveDatabase::Open("postgresql://marlo:pw@127.0.0.1/archive", failure), nullptr);
    EXPECT_NE(failure.find("~/.pgpass"), std::string::npos) << failure;
}

TEST_F(ArchiveOpening, AWrongOrMissingPasswordIsToldPlainly) {
    CTestPostgres& postgres = CTestPostgres::Shared();
    ASSERT_TRUE(postgres.Running());
    std::string failure;
    const STArchiveServer server = postgres.NewDatabase(failure);
    ASSERT_EQ(failure, "");
    const CScopedEnvironment noFile("PGPASSFILE", PathOf("no.pgpass").c_str());
    {
        const CScopedEnvironment wrong("PGPASSWORD", "not-the-password");
        EXPECT_EQ(CArchiveDatabase::OpenServer(server, failure), nullptr);
        EXPECT_EQ(failure, ServerUrl(server) +
                               ": the server refused the password of user \"marlo\""
                               " (Marlo takes it from ~/.pgpass or PGPASSWORD)");
    }
    {
        const CScopedEnvironment none("PGPASSWORD", nullptr);
        EXPECT_EQ(CArchiveDatabase::OpenServer(server, failure), nullptr);
        EXPECT_NE(failure.find("none was found"), std::string::npos) << failure;
    }
    // libpq's password file serves as well as the variable.
    WriteBytes("marlo.pgpass", "127.0.0.1:" + std::to_string(postgres.Port()) + ":*:marlo:" +
                                   CTestPostgres::kPassword + "\n");
    std::filesystem::permissions(PathOf("marlo.pgpass"), std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write);
    const CScopedEnvironment file("PGPASSFILE", PathOf("marlo.pgpass").c_str());
    const CScopedEnvironment none("PGPASSWORD", nullptr);
    EXPECT_NE(CArchiveDatabase::OpenServer(server, failure), nullptr) << failure;
}

// An archive of the first version, as a station that ran an earlier Marlo
// keeps it, is brought up to date with its batches kept.
TEST_F(ArchiveOpening, AnArchiveOfTheFirstVersionIsUpgradedWithItsBatches) {
    const std::string path = PathOf("archive.sqlite");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("first"));
        database.setDatabaseName(QString::fromStdString(path));
        ASSERT_TRUE(database.open());
        QSqlQuery query(database);
        for (const char* statement : {
                 "CREATE TABLE archive_schema (version INTEGER NOT NULL)",
                 "INSERT INTO archive_schema (version) VALUES (1)",
                 "CREATE TABLE batches (id INTEGER PRIMARY KEY, station TEXT NOT NULL, batch_key TEXT NOT NULL,"
                 " created INTEGER NOT NULL, model INTEGER NOT NULL, method INTEGER NOT NULL, lower_limit REAL,"
                 " upper_limit REAL, use_limit INTEGER NOT NULL, max REAL, min REAL, average REAL,"
                 " standard_deviation REAL, operator TEXT NOT NULL, item_count INTEGER NOT NULL,"
                 " archived INTEGER NOT NULL, UNIQUE (station, batch_key))",
                 "CREATE TABLE items (batch_id INTEGER NOT NULL REFERENCES batches (id) ON DELETE CASCADE,"
                 " position INTEGER NOT NULL, name TEXT NOT NULL, scale TEXT NOT NULL, average REAL,"
                 " pass INTEGER NOT NULL, readings TEXT NOT NULL, fields TEXT NOT NULL,"
                 " PRIMARY KEY (batch_id, position))",
                 "CREATE INDEX batches_by_time ON batches (created)",
                 "CREATE INDEX batches_by_method ON batches (method, created)",
                 "CREATE INDEX items_by_name ON items (name)",
                 "INSERT INTO batches VALUES (1, 'A', '1970-01-01 00:16:40', 1000, 0, 0, 440, 460, 1, 451, 451,"
                 " 451, 0, 'J. Smith', 1, 1000)",
                 "INSERT INTO items VALUES (1, 1, 'P1', 'HLD', 451, 1, '451 451', '{\"NAME\":\"P1\"}')",
             }) {
            ASSERT_TRUE(query.exec(QString::fromLatin1(statement))) << statement;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("first"));

    std::string failure;
    auto archive = CArchiveDatabase::OpenSqlite(path, failure);
    ASSERT_NE(archive, nullptr) << failure;
    QSqlDatabase database = archive->Database();
    EXPECT_EQ(ArchiveSchemaVersion(database), kArchiveSchemaVersion);
    STLedgermill batch;
    ASSERT_TRUE(LoadArchivedBatch(database, u"A", u"1970-01-01 00:16:40", batch, failure)) << failure;
    ASSERT_EQ(batch.m_itemVector.size(), 1u);
    EXPECT_EQ(batch.m_itemVector[0]->m_values, (std::vector<double>{451, 451}));
    EXPECT_EQ(QueuedBatchCount(database), 0);  // the queue came with the upgrade
}
