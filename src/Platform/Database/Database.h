#pragma once

#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace plat::db {

enum class FieldType { String, Date };

struct Field {
    std::string name;
    FieldType type;
    bool required;
    bool indexed;
    // What records stored before the field existed get when it is added to their
    // table, and what such a record's empty required field is filled with. A
    // required field without one drops those records.
    Value fill{};
};

// One record class: a table with the listed fields and no primary key of its own.
struct Schema {
    std::string className;
    std::vector<Field> fields;
    const Field* field(const std::string& name) const;
};

struct Configuration {
    std::string path;
    std::uint64_t schemaVersion = 0;
    std::vector<Schema> schemas;
    // Asked once when the file is opened, with its total and used sizes in bytes;
    // true compacts the file.
    std::function<bool(std::uint64_t totalBytes, std::uint64_t usedBytes)> shouldCompactOnLaunch;
    // How long a statement waits while another connection (another process) holds
    // the write lock, before it fails as "database is locked".
    double busyTimeout = 2.0;
    // Called each time a statement finds the store locked, before it waits one
    // pause of `kBusyPauseMs`.
    std::function<void()> whileLocked;
    static constexpr int kBusyPauseMs = 10;

    // "default.realm" in the application's data folder.
    static Configuration defaultConfiguration();
};

class Database;
class Statement;

// A record. Once added to a database it is live: the database hands out one
// object per stored record, and setting a field inside a write transaction
// writes it through. Field values are strings, dates (`Value::Date`) or null.
class Object {
public:
    explicit Object(std::string className);

    const std::string& className() const { return className_; }
    Value get(const std::string& field) const;
    // Outside a write transaction a live record refuses changes (logged).
    void set(const std::string& field, Value value);
    bool isManaged() const { return rowId_ != 0; }
    // The record was deleted from its database.
    bool isInvalidated() const { return invalidated_; }

private:
    friend class Database;
    std::string className_;
    std::map<std::string, Value> values_;
    std::weak_ptr<Database> database_;
    std::int64_t rowId_ = 0;
    bool invalidated_ = false;
};

enum class Comparison { Equal, Less };

// A selection: the records of one class that meet one condition, optionally
// sorted by one field. It is read when asked, so it always reflects the store.
class Results {
public:
    Results sortedBy(const std::string& field, bool ascending) const;
    std::shared_ptr<Object> first() const;
    std::vector<std::shared_ptr<Object>> all() const;
    std::size_t count() const;

private:
    friend class Database;
    std::shared_ptr<Database> database_;
    std::string className_;
    std::string field_;
    Comparison comparison_ = Comparison::Equal;
    Value value_;
    std::string sortField_;
    bool ascending_ = true;
};

// The record store over SQLite: one table per record class, WAL journal,
// prepared statements, and writes only inside a transaction.
class Database : public std::enable_shared_from_this<Database> {
public:
    // Nothing (with the reason in `error`) when the file cannot be opened or its
    // tables cannot be made. A file that is not a database or fails the page check
    // is moved aside ("<path>.corrupt", logged) and a new, empty store is made. A
    // table of another shape (one that lacks a field's column, or has a required
    // column the schema does not know) is rebuilt to the schema, keeping its
    // records and the columns the schema knows (logged once, with the records
    // kept and dropped), once a copy of the store as it was is made beside it
    // ("<path>.before-rebuild", or "-2", -3, … when taken); a store that cannot
    // be copied is not rebuilt. The shape is judged again under the write lock,
    // so a table that another process rebuilt meanwhile is left as it is. The
    // copy is written under a temporary name ("<path>.partial-copy") and renamed
    // once whole: a copy that fails or is cut short never takes the copy's name.
    // Column names are compared as SQLite does, ignoring case.
    static std::shared_ptr<Database> open(const Configuration& configuration, std::string* error = nullptr);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Results objects(const std::string& className, const std::string& field, Comparison comparison, Value value);

    // Runs `changes` in one write transaction. False (with the reason in `error`)
    // when any write in it failed; then nothing of it is stored and live records
    // read what the store holds.
    bool transaction(const std::function<void()>& changes, std::string* error = nullptr);
    bool isInWriteTransaction() const { return inWrite_; }

    // Inside a write transaction only.
    void add(const std::shared_ptr<Object>& object);
    void deleteObjects(const Results& results);

    // Makes every later write fail, as a full or locked disk would.
    void setQueryOnly(bool queryOnly);

    const std::string& path() const { return path_; }

private:
    // The columns of a table, and those of them that are required (NOT NULL
    // without a default).
    struct TableShape {
        std::vector<std::string> columns;
        std::vector<std::string> requiredColumns;
    };

    Database(sqlite3* handle, Configuration configuration);
    static std::shared_ptr<Database> openChecked(const Configuration& configuration, std::string& reason, bool& damaged);
    static int waitWhileLocked(void* database, int attempts);
    std::optional<TableShape> readShape(const std::string& table);
    bool fits(const Schema& schema, const TableShape& shape) const;
    // What a rebuild under the write lock came to.
    struct Rebuild {
        bool done = false;       // the table was made anew (else it fit by then, or the rebuild failed)
        std::string copy;        // the copy of the store as it was, once made
        std::string copyFailure; // why no copy could be made
        int before = 0;          // records in the table before
        int kept = 0;            // of them, in the new table
    };

    bool fitTable(const Schema& schema, std::string& reason);
    bool rebuildTable(const Schema& schema, std::string& reason);
    Rebuild rebuildUnderLock(const Schema& schema);
    std::optional<int> copyRecords(const Schema& schema, const TableShape& shape, const std::string& table,
                                   std::string& failure);
    int countRecords(const std::string& table, std::string& error);
    std::optional<std::string> copyStore(std::string& error);

    bool execute(const std::string& sql, std::string* error = nullptr);
    Statement* prepare(const std::string& sql); // cached; reset before it is handed out
    std::vector<std::shared_ptr<Object>> select(const Results& results, bool onlyFirst);
    std::string whereClause(const Results& results) const;
    const Schema* schema(const std::string& className) const;
    std::shared_ptr<Object> liveObject(const Schema& schema, std::int64_t rowId, std::map<std::string, Value> values);
    bool writeField(Object& object, const std::string& field, const Value& value);
    void refreshLiveObjects();
    void failWrite(const std::string& reason);

    friend class Object;
    friend class Results;

    sqlite3* handle_;
    Configuration configuration_;
    std::string path_;
    std::map<std::pair<std::string, std::int64_t>, std::weak_ptr<Object>> live_; // one object per record
    std::map<std::string, std::unique_ptr<Statement>> statements_;
    bool inWrite_ = false;
    std::optional<std::string> writeFailure_;
    std::vector<std::shared_ptr<Object>> deletedInWrite_; // restored if the transaction fails
};

} // namespace plat::db
